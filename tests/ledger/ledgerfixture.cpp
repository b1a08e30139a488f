/*
 * Gives each test a fresh ledger year, either on the embedded engine or on a private Firebird or
 * MariaDB server, and writes bookings straight into the year's tables. Process-wide state
 * (g_engine and g_servers) is set by UseEngine before any fixture is built. Each LedgerYear
 * constructor claims a free server slot, writes a connect file into its own directory, removes any
 * year of the same name and opens the year; the destructor releases the slot. Most booking helpers
 * follow the same order inside one TTransaction: insert the TB_BUDGET line through RawLine, insert
 * the linked rows, write back the cross-links, adjust balances, recalculate the activity and
 * commit. Reading helpers let tests compare states and look for broken links, and failOn installs
 * triggers that make chosen writes fail until clearFailures or the destructor drops them.
 */
#include "ledgerfixture.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/privateserver.h"
#include "data/query.h"
#include "entry/payment.h"
#include "entry/receipt.h"
#include "ledger/ledger.h"
#include "ledger/maintenance.h"
#include "registers/bankaccounts.h"
#include "registers/categories.h"
#include "support/testservers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <ibase.h>

#include <string>
#include <vector>

// Runs the statement and turns each row into one string, with its cells joined by '|', so tests
// can compare whole result sets as plain text lists.
QStringList RowTexts(TDataUtil& db, const QString& statement) {
    QStringList out;
    QSqlQuery q = Select(db, statement);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Double columns go through Money and are printed with two decimals, so amounts are
            // compared as money text rather than as raw floating values; every other cell loses
            // its leading and trailing blanks.
            cells << (v.typeId() == QMetaType::Double ? Money::fromSqlValue(v).toFixedString(2)
                                                      : v.toString().trimmed());
        }
        out << cells.join(u'|');
    }
    return out;
}

// Parses a literal amount for a test. Text that does not parse aborts the whole test process
// through qFatal instead of yielding some default amount.
Money Amt(const char* text) {
    const auto m = Money::parse(QString::fromLatin1(text));
    if (!m) qFatal("bad amount %s", text);
    return *m;
}

// Two balance triples are equal only when cash, bank and goven all match; together with toString
// this lets QCOMPARE check them directly.
bool operator==(const LedgerYear::P& a, const LedgerYear::P& b) {
    return a.cash == b.cash && a.bank == b.bank && a.goven == b.goven;
}

// QTest prints a mismatching P through this overload and frees the buffer with delete[], which
// matches the new[] allocation that qstrdup makes.
char* toString(const LedgerYear::P& p) {
    const QByteArray b =
        QStringLiteral("(cash %1, bank %2, goven %3)")
            .arg(p.cash.toFixedString(2), p.bank.toFixedString(2), p.goven.toFixedString(2))
            .toUtf8();
    return qstrdup(b.constData());
}

namespace {

// A Money carried in a QVariant is turned into its SQL form before binding, and every other
// variant passes unchanged, so one column map may mix Mv(...) values with plain ones.
QVariant Sql(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toSqlValue();
    return v;
}

// Wraps a Money so it can sit in a QVariantMap or QVariantList and still be recognised by Sql.
QVariant Mv(Money m) {
    return QVariant::fromValue(m);
}

// A test database need not survive a power cut: without forced writes the
// engine does not wait for the disk at every commit, which makes the long
// tests many times faster. Transactions and rollbacks behave the same.
void SetAsyncWrites(const QString& file) {
    // Builds a Firebird database parameter buffer: a version byte, then items made of a tag, a
    // one-byte length and the bytes. Here that is the user name, then isc_dpb_force_write with the
    // single value 0.
    std::string dpb;
    dpb += char(isc_dpb_version1);
    dpb += char(isc_dpb_user_name);
    // The length byte has to match the text that follows, and "SYSDBA" is 6 characters long.
    dpb += char(6);
    dpb += "SYSDBA";
    dpb += char(isc_dpb_force_write);
    dpb += char(1);
    dpb += char(0);
    const QByteArray path = file.toLocal8Bit();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    // A failed attach only logs a warning. The year stays usable with forced writes still on, so
    // the tests run as before, only more slowly.
    if (isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()), dpb.data())) {
        qWarning("cannot switch off forced writes on %s", path.constData());
        return;
    }
    isc_detach_database(status, &handle);
}

// Sets the engine for every fixture built from now on. UseEngine changes it, and StopEngine puts
// it back to the embedded engine.
TDataType g_engine = tdtEmbed;
// The private servers of this process. A fixture takes one that no other
// living fixture uses (a test may open a second year while its first is
// still open); another server is started only when all are taken.
struct ServerSlot {
    // The slot owns the server wrapper, so removing a slot from g_servers destroys its TestServer.
    std::unique_ptr<TestServer> server;
    // The constructor sets this while a fixture holds the slot, and that fixture's destructor
    // clears it.
    bool inUse = false;
};
// The front slot holds the server that UseEngine starts or reuses. Constructors append more slots
// only when every slot is busy.
std::vector<ServerSlot> g_servers;

// Every fixture starts from a new year: a year left on the shared server by
// an earlier fixture of the same process is removed first.
void DropServerYear(const TestServer& server, const QString& name) {
    // On Firebird the year is a database on the server, reached through a "host/port:file"
    // connection string. The code attaches with the server's credentials and then drops that
    // database.
    if (server.Kind() == tdtFirebird) {
        const QString file = server.YearLocation(QString(), name);
        const QByteArray path = QStringLiteral("%1/%2:%3")
                                    .arg(server.Host())
                                    .arg(server.Port())
                                    .arg(file)
                                    .toLocal8Bit();
        const QByteArray user = server.UserName().toLatin1();
        const QByteArray password = server.Password().toLatin1();
        // Same buffer layout as in SetAsyncWrites, but with this server's user name and password,
        // each preceded by its length byte.
        std::string dpb;
        dpb += char(isc_dpb_version1);
        dpb += char(isc_dpb_user_name);
        dpb += char(user.size());
        dpb += user.toStdString();
        dpb += char(isc_dpb_password);
        dpb += char(password.size());
        dpb += password.toStdString();
        ISC_STATUS_ARRAY status;
        isc_db_handle handle = 0;
        if (isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()),
                                dpb.data()))
            return; // none
        // If the drop fails the handle is still attached, so it is detached before the process
        // aborts.
        if (isc_drop_database(status, &handle)) {
            isc_detach_database(status, &handle);
            qFatal("cannot remove the year %s left on the Firebird server", path.constData());
        }
    } else if (server.Kind() == tdtWinMySQL || server.Kind() == tdtLXMySQL) {
        // A separately named connection leaves the program's other connections alone. Its
        // QSqlDatabase lives in the inner block because removeDatabase must only run once no copy
        // of the connection object remains.
        const QString connection = QStringLiteral("orvanta-fixture-drop");
        QString why;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connection);
            // A private server fills in the connection settings itself through Configure.
            // Otherwise host, port and credentials come from the TestServer.
            if (server.PrivateServer()) {
                server.PrivateServer()->Configure(c);
            } else {
                c.setHostName(server.Host());
                c.setPort(server.Port());
                c.setUserName(server.UserName());
                c.setPassword(server.Password());
            }
            if (!c.open()) {
                why = c.lastError().text();
            } else {
                QSqlQuery q(c);
                // IF EXISTS makes dropping a year that was never created succeed, so only real
                // errors end up in why.
                if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)))
                    why = q.lastError().text();
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(connection);
        // Any error while opening or dropping aborts the process, because the fixture could not be
        // sure it starts from a new year.
        if (!why.isEmpty())
            qFatal("cannot remove the year %s on the MariaDB server: %s", qPrintable(name),
                   qPrintable(why));
    }
}

} // namespace

// Selects the engine for the fixtures built after this call. It returns an empty string on
// success, or the reason the engine cannot be used. g_engine changes before any check, so a failed
// call still leaves the new kind selected. The embedded engine needs no server.
QString LedgerYear::UseEngine(TDataType kind) {
    g_engine = kind;
    if (kind == tdtEmbed) return QString();
    const QString missing = TestServer::MissingPrograms(kind);
    if (!missing.isEmpty()) return missing;
    // A running server of the same kind in the front slot is reused. Otherwise every slot is
    // discarded and one new server is started, so after a successful call the front slot always
    // matches g_engine.
    if (g_servers.empty() || g_servers.front().server->Kind() != kind ||
        !g_servers.front().server->Running()) {
        g_servers.clear();
        auto server = std::make_unique<TestServer>(kind);
        const QString why = server->Start();
        if (!why.isEmpty()) return why;
        // The new slot starts out free, and the first fixture built will claim it.
        g_servers.push_back({std::move(server), false});
    }
    return QString();
}

// Reports which programs the given engine kind needs but lacks, without starting anything or
// changing g_engine.
QString LedgerYear::MissingEngine(TDataType kind) {
    return TestServer::MissingPrograms(kind);
}

// Stops every server, including those that constructors added for fixtures open side by side, then
// returns to the embedded engine.
void LedgerYear::StopEngine() {
    for (ServerSlot& s : g_servers)
        s.server->Stop();
    g_servers.clear();
    g_engine = tdtEmbed;
}

TDataType LedgerYear::Engine() {
    return g_engine;
}

LedgerYear::LedgerYear() {
    // On a server engine the fixture takes the first free slot. For example, a test with two years
    // open at once holds slots 0 and 1.
    if (g_engine != tdtEmbed) {
        if (g_servers.empty())
            qFatal("the fixture's server is not running (LedgerYear::UseEngine)");
        // -1 means no free slot has been found yet; the loop stops at the first free one.
        m_slot = -1;
        for (size_t i = 0; i < g_servers.size() && m_slot < 0; ++i)
            if (!g_servers[i].inUse) m_slot = int(i);
        // When every slot is busy, another server of the same kind is started and claimed. A start
        // failure aborts the process.
        if (m_slot < 0) {
            auto server = std::make_unique<TestServer>(g_engine);
            const QString why = server->Start();
            if (!why.isEmpty()) qFatal("cannot start another server: %s", qPrintable(why));
            g_servers.push_back({std::move(server), false});
            m_slot = int(g_servers.size()) - 1;
        }
        g_servers[m_slot].inUse = true;
        const TestServer& server = *g_servers[m_slot].server;
        // TDatFrm reads its settings from the fixture's directory. The port override and the
        // private folder then point the session at this slot's server.
        server.WriteConnectFile(m_dir.path());
        m_dm = std::make_unique<TDatFrm>(m_dir.path());
        m_dm->Data().SetServerPortOverride(server.Port());
        if (server.PrivateServer())
            m_dm->Data().SetPrivateServerFolder(server.PrivateServer()->Folder());
        // Aborts when the connect file names a different engine, so the test cannot run against
        // some other database.
        if (m_dm->Data().DataType() != g_engine)
            qFatal("CONNECT.conf does not name the fixture's engine");
        // The old year is dropped before OpenYear, so the test gets a newly created year rather
        // than one an earlier fixture left on the same server.
        DropServerYear(server, TDatFrm::YearDatabaseName(Year));
        m_dm->OpenYear(Year);
        // Returning here keeps the embedded-only steps below from running on a server.
        return;
    }
    m_dm = std::make_unique<TDatFrm>(m_dir.path());
    m_dm->OpenYear(Year);
    // On the embedded engine the year is opened once so its file exists, closed so forced writes
    // can be switched off on that file, and then opened again.
    if (db().DataType() == tdtEmbed) {
        const QString file = db().ConnectedDatabase();
        db().Disconnect();
        SetAsyncWrites(file);
        m_dm->OpenYear(Year);
    }
}

LedgerYear::~LedgerYear() {
    try {
        // Injected triggers live in the year, so they are dropped while the connection is still
        // open. An exception from that is swallowed, because a destructor that throws would end
        // the program.
        clearFailures();
    } catch (...) {
    }
    m_dm.reset(); // lets go of the server before another fixture may take it
    // The bounds check covers StopEngine having cleared g_servers while this fixture was still
    // alive. A negative m_slot means no slot was claimed.
    if (m_slot >= 0 && m_slot < int(g_servers.size())) g_servers[m_slot].inUse = false;
}

QString LedgerYear::OneRowTable() {
    // Gives a table with exactly one row, for SELECTs of constant expressions: DUAL on MySQL or
    // MariaDB, RDB$DATABASE on Firebird.
    return OnMySQL() ? QStringLiteral("DUAL") : QStringLiteral("RDB$DATABASE");
}

TDataUtil& LedgerYear::db() {
    return m_dm->Data();
}

QString LedgerYear::file() {
    // The full name of the year database as the data layer spells it, either a file path or a
    // database name on the server.
    return db().FullDatabaseName(TDatFrm::YearDatabaseName(Year));
}

// Opens a second, independent session on the same year from the fixture's connect directory. It
// points at this fixture's server slot the same way the constructor does, and reading chooses the
// read-only open. The caller owns the returned session.
std::unique_ptr<TDatFrm> LedgerYear::OpenSession(bool reading) {
    auto dm = std::make_unique<TDatFrm>(m_dir.path());
    if (m_slot >= 0) {
        const TestServer& server = *g_servers[m_slot].server;
        dm->Data().SetServerPortOverride(server.Port());
        if (server.PrivateServer())
            dm->Data().SetPrivateServerFolder(server.PrivateServer()->Folder());
    }
    if (reading)
        dm->OpenYearForReading(Year);
    else
        dm->OpenYear(Year);
    return dm;
}

// Triggers are dropped before disconnecting, because DROP TRIGGER needs the connection.
void LedgerYear::close() {
    clearFailures();
    db().Disconnect();
}

// Each parameter passes through Sql first, so Money values can be bound to the '?' placeholders in
// order.
void LedgerYear::exec(const QString& statement, const QVariantList& params) {
    QVariantList p;
    for (const QVariant& v : params)
        p << Sql(v);
    db().QueryExecSQL(statement, p);
}

// The column order follows the QVariantMap's sorted keys, with names and values kept in step. The
// return value is the new row's ID as given by InsertReturningId.
qint64 LedgerYear::insert(const QString& table, const QVariantMap& columns) {
    QStringList names;
    QVariantList values;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        values << Sql(it.value());
    }
    return db().InsertReturningId(table, names, values);
}

// --- registers -------------------------------------------------------------------

qint64 LedgerYear::AddMain(const QString& name) {
    // A new main activity starts with all three purse balances and its flags at zero.
    return insert("TB_REGIS1",
                  {{"RNAME", name}, {"CASH", 0}, {"BANK", 0}, {"GOVEN", 0}, {"FLAGS", 0}});
}

// A sub-activity is tied to its main activity through R1ID and also starts with zero balances.
qint64 LedgerYear::AddSub(qint64 main, const QString& name) {
    return insert(
        "TB_REGIS2",
        {{"R1ID", main}, {"RNAME", name}, {"CASH", 0}, {"BANK", 0}, {"GOVEN", 0}, {"FLAGS", 0}});
}

qint64 LedgerYear::AddBank(const QString& number, Money opening) {
    // The account's display name is built from a fixed prefix and its number, and the opening
    // amount is passed through unchanged.
    return SaveBankAccount(db(), Year, -1, {number, QStringLiteral("บัญชี ") + number, opening});
}

qint64 LedgerYear::AddRevenueKind(const QString& name) {
    return SaveCategory(db(), cmRevenue, -1, name);
}

// Returns the n-th sub-activity of SchoolMain in ascending ID order, counting from 1. For example,
// with sub IDs 4, 9 and 12, SchoolSub(2) steps twice and returns 9. Having fewer than n rows
// aborts the process.
qint64 LedgerYear::SchoolSub(int n) {
    QSqlQuery q = db().NewQuery();
    q.exec(
        QStringLiteral("SELECT ID FROM TB_REGIS2 WHERE R1ID=%1 ORDER BY ID ASC").arg(SchoolMain));
    for (int i = 0; i < n; ++i)
        if (!q.next()) qFatal("no sub-activity %d", n);
    return q.value(0).toLongLong();
}

// --- bookings -------------------------------------------------------------------------

void LedgerYear::recalc(Act a, qint64 line) {
    // Passes the activity and the changed line to RecalcActivity. Every booking helper calls this
    // after its rows are in place and before it commits.
    RecalcActivity(db(), a.main, a.sub, line);
}

// Writes a TB_BUDGET line directly. Activity, date and flags always override whatever columns
// holds, while BILLNO and SCRIPT are only defaults the caller may replace.
qint64 LedgerYear::RawLine(Act a, const QString& date, int flags, const QVariantMap& columns) {
    QVariantMap c = columns;
    c["R1ID"] = a.main;
    c["R2ID"] = a.sub;
    c["BILLDATE"] = date;
    c["FLAGS"] = flags;
    // Each default bill number takes the next value of m_docNo (D1, D2, and so on). Receipt,
    // payment, Clearing and Withdraw draw from the same counter, so generated numbers never repeat
    // within one fixture.
    if (!c.contains("BILLNO")) c["BILLNO"] = QStringLiteral("D%1").arg(++m_docNo);
    if (!c.contains("SCRIPT")) c["SCRIPT"] = QStringLiteral("รายการ");
    return insert("TB_BUDGET", c);
}

// Saves through SaveReceipt rather than raw inserts. The bank is kept only for the rkBank purse
// and is written as 0 for any other purse.
qint64 LedgerYear::Receipt(Act a, const QString& date, Money amount, int purse, qint64 bank) {
    TReceipt r;
    r.Main = a.main;
    r.Sub = a.sub;
    r.BillNo = QStringLiteral("D%1").arg(++m_docNo);
    r.Date = TextToDate(date);
    r.Script = QStringLiteral("รายการ");
    r.Amount = amount;
    r.Kind = purse;
    r.Bank = purse == rkBank ? bank : 0;
    return SaveReceipt(db(), Year, -1, r);
}

// Books interest as a receipt line plus a TB_DEPOSIT passbook row that point at each other. The
// deposit's RESERV holds the line ID, and the line's RESERV2 is set afterwards to the deposit ID,
// because neither ID exists before its own insert. The bank balance, the recalculation and the
// commit follow in the same transaction.
qint64 LedgerYear::Interest(Act a, const QString& date, Money amount, qint64 bank) {
    TTransaction tx(db());
    const qint64 line =
        RawLine(a, date, bfReceipt,
                {{"RECEIVE", Mv(amount)}, {"RESERV1", 1}, {"RESERV3", 1}, {"RESERV4", Mv(amount)}});
    const qint64 dep = insert("TB_DEPOSIT", {{"BKID", bank},
                                             {"R1ID", a.main},
                                             {"R2ID", a.sub},
                                             {"BILLNO", "I"},
                                             {"BILLDATE", date},
                                             {"SCRIPT", "ดอกเบี้ย"},
                                             {"RECEIVE", Mv(amount)},
                                             {"RESERV", line}});
    exec("UPDATE TB_BUDGET SET RESERV2=? WHERE ID=?", {dep, line});
    AdjustBankBalance(db(), bank, amount, Year);
    recalc(a, line);
    tx.Commit();
    return line;
}

// Builds the TPayment shared by Expense and Advance without saving it. A nonzero bank makes a
// cheque payment numbered C1, and bank 0 makes a cash payment with no cheque number.
TPayment LedgerYear::payment(Act a, const QString& date, Money amount, qint64 category,
                             qint64 bank) {
    TPayment p;
    p.Main = a.main;
    p.Sub = a.sub;
    p.BillNo = QStringLiteral("D%1").arg(++m_docNo);
    p.Date = TextToDate(date);
    p.Script = QStringLiteral("รายการ");
    p.Amount = amount;
    p.Method = bank ? pmCheque : pmCash;
    p.Bank = bank;
    p.ChequeNo = bank ? QStringLiteral("C1") : QString();
    p.Category = category;
    p.CategoryName = QStringLiteral("หมวด");
    return p;
}

qint64 LedgerYear::Expense(Act a, const QString& date, Money amount, qint64 category, qint64 bank) {
    // Saves the payment through SavePayment, passing -1 as the record ID, the same call Advance
    // makes.
    return SavePayment(db(), Year, -1, payment(a, date, amount, category, bank));
}

// Turns the payment into an advance with a fixed borrower and loan number. With withContract, the
// TB_8500 contract row is inserted first and its ID is put into the payment, all inside one
// transaction.
qint64 LedgerYear::Advance(Act a, const QString& date, Money amount, qint64 category, qint64 bank,
                           qint64* debtor, bool withContract) {
    TPayment p = payment(a, date, amount, category, bank);
    p.Advance = true;
    p.Borrower = QStringLiteral("ผู้ยืม");
    p.LoanNo = QStringLiteral("1");
    TTransaction tx(db());
    // The loan-contract form saves its contract before the payment is saved.
    if (withContract)
        p.Contract = insert("TB_8500", {{"R1ID", a.main},
                                        {"R2ID", a.sub},
                                        {"BDID", 0},
                                        {"BLNO", 1},
                                        {"NAME", "ผู้ยืม"},
                                        {"PRICE", Mv(amount)}});
    const qint64 line = SavePayment(db(), Year, -1, p);
    tx.Commit();
    // The advance is looked up from the saved line after the commit, and only when the caller
    // asked for it.
    if (debtor) *debtor = AdvanceOfLine(db(), line);
    return line;
}

// Clears an advance. The activity is read from the advance's own TB_DEBT row. For a linked advance
// the category comes from the MCODE of the payment line that TB_DEBT.RESERV names; otherwise mcode
// stays 0.
qint64 LedgerYear::Clearing(qint64 debtor, const QString& date, Money amount, int kind,
                            const QString& no) {
    TTransaction tx(db());
    const Act a{value("TB_DEBT", debtor, "R1ID").toLongLong(),
                value("TB_DEBT", debtor, "R2ID").toLongLong()};
    qint64 mcode = 0;
    if (DebtorIsLinked(db(), debtor))
        mcode = value("TB_BUDGET", value("TB_DEBT", debtor, "RESERV").toLongLong(), "MCODE")
                    .toLongLong();
    // A number the caller gives is used as it is. Otherwise the bill number is K followed by the
    // next document number.
    const QString billNo = no.isEmpty() ? QStringLiteral("K%1").arg(++m_docNo) : no;
    // DEBT holds the amount negated and RESERV4 holds it as given. For example, clearing 300
    // writes DEBT -300 and RESERV4 300.
    QVariantMap c{{"BILLNO", billNo}, {"DEBT", Mv(-amount)},   {"MCODE", mcode},
                  {"RESERV1", kind},  {"RESERV4", Mv(amount)}, {"MATNAME", "หมวด"}};
    // Only kind 1 also writes MATCH, and only kind 1 with a known category adjusts that category's
    // balance by the amount.
    if (kind == 1) c["MATCH"] = Mv(amount);
    const qint64 line = RawLine(a, date, bfRepayment, c);
    // The TB_DOCUMENT row ties the line (BID) to the advance (DID). The orphan checks expect every
    // repayment line and every document to have both of these.
    insert("TB_DOCUMENT", {{"BID", line},
                           {"DID", debtor},
                           {"BILLDATE", date},
                           {"BILLNO", billNo},
                           {"SCRIPT", "ส่งใช้"},
                           {"RECEIVE", Mv(amount)},
                           {"FLAGS", kind}});
    if (kind == 1 && mcode > 0) AdjustCategoryBalance(db(), mcode, amount);
    // RebuildDebtor runs after the document insert, so it sees the new document.
    RebuildDebtor(db(), debtor);
    recalc(a, line);
    tx.Commit();
    return line;
}

// Moves money between the activity and a bank account. Direction 0 writes RECEIVE on the passbook
// row and raises the balance; any other direction writes PAY and lowers it. For example, direction
// 1 with 500 writes PAY 500 and adjusts the balance by -500.
qint64 LedgerYear::BankMove(Act a, const QString& date, Money amount, int direction, qint64 bank) {
    TTransaction tx(db());
    const qint64 line =
        RawLine(a, date, bfBankMove, {{"RESERV1", direction}, {"RESERV4", Mv(amount)}});
    QVariantMap d{{"BKID", bank},     {"R1ID", a.main},     {"R2ID", a.sub}, {"BILLNO", "B"},
                  {"BILLDATE", date}, {"SCRIPT", "ฝากถอน"}, {"RESERV", line}};
    d[direction == 0 ? "RECEIVE" : "PAY"] = Mv(amount);
    // The new passbook row's ID and the line are handed to LinkLastDeposit together, so the line
    // can be linked to its row.
    LinkLastDeposit(db(), line, insert("TB_DEPOSIT", d));
    AdjustBankBalance(db(), bank, direction == 0 ? amount : -amount, Year);
    recalc(a, line);
    tx.Commit();
    return line;
}

// Sends money to the parent agency as a TB_GOVEN row linked both ways with its line: RESERV on the
// deposit and RESERV3 on the line. RESERV2 and FLAGS1 record 1 when a source bank is given and 0
// when it is not. Only a nonzero source adds a passbook PAY row and lowers that bank's balance.
qint64 LedgerYear::Send(Act a, const QString& date, Money amount, qint64 source, qint64* deposit) {
    TTransaction tx(db());
    const qint64 line = RawLine(
        a, date, bfParentMove,
        {{"RESERV1", 0}, {"RESERV2", source ? 1 : 0}, {"RESERV4", Mv(amount)}, {"FLAGX", source}});
    const qint64 g = insert("TB_GOVEN", {{"R1ID", a.main},
                                         {"R2ID", a.sub},
                                         {"BILLNO", "S"},
                                         {"BILLDATE", date},
                                         {"SCRIPT", "ฝากต้นสังกัด"},
                                         {"RECEIVE", Mv(amount)},
                                         {"FLAGS1", source ? 1 : 0},
                                         {"FLAGS2", 0},
                                         {"RESERV", line},
                                         {"WITHDRAWAL", 0}});
    exec("UPDATE TB_BUDGET SET RESERV3=? WHERE ID=?", {g, line});
    if (source) {
        insert("TB_DEPOSIT", {{"BKID", source},
                              {"R1ID", a.main},
                              {"R2ID", a.sub},
                              {"BILLNO", "S"},
                              {"BILLDATE", date},
                              {"SCRIPT", "ส่ง"},
                              {"PAY", Mv(amount)},
                              {"RESERV", line},
                              {"CHECKNO", " "},
                              {"USECHECK", 0},
                              {"PAYCHECK", 0}});
        AdjustBankBalance(db(), source, -amount, Year);
    }
    recalc(a, line);
    tx.Commit();
    // The TB_GOVEN ID is handed back so a later Withdraw can take money out of that deposit.
    if (deposit) *deposit = g;
    return line;
}

// Takes money back from a TB_GOVEN deposit. The line copies the deposit's FLAGS1 into RESERV2 and
// names the deposit in RESERV3.
qint64 LedgerYear::Withdraw(Act a, const QString& date, qint64 deposit, Money amount, qint64 target,
                            const QString& no) {
    TTransaction tx(db());
    const QString billNo = no.isEmpty() ? QStringLiteral("W%1").arg(++m_docNo) : no;
    const qint64 line = RawLine(a, date, bfParentMove,
                                {{"BILLNO", billNo},
                                 {"RESERV1", 1},
                                 {"RESERV2", value("TB_GOVEN", deposit, "FLAGS1")},
                                 {"RESERV3", deposit},
                                 {"RESERV4", Mv(amount)},
                                 {"FLAGX", target}});
    // The running total is read before the UPDATE. For example, 1000 already withdrawn plus 250
    // stores 1250, and WNUMB and WDATE keep only the latest withdrawal.
    const Money withdrawn = money("TB_GOVEN", deposit, "WITHDRAWAL") + amount;
    exec("UPDATE TB_GOVEN SET WITHDRAWAL=?, WNUMB=?, WDATE=? WHERE ID=?",
         {Mv(withdrawn), billNo, date, deposit});
    // A nonzero target bank gets a passbook RECEIVE row and its balance raised by the amount.
    if (target) {
        insert("TB_DEPOSIT", {{"BKID", target},
                              {"R1ID", a.main},
                              {"R2ID", a.sub},
                              {"BILLNO", billNo},
                              {"BILLDATE", date},
                              {"SCRIPT", "ถอน"},
                              {"RECEIVE", Mv(amount)},
                              {"RESERV", line},
                              {"CHECKNO", " "},
                              {"USECHECK", 0},
                              {"PAYCHECK", 0}});
        AdjustBankBalance(db(), target, amount, Year);
    }
    recalc(a, line);
    tx.Commit();
    return line;
}

// A refund writes a negative MATCH and lowers the category balance. For example, refunding 200
// writes MATCH -200 and RESERV4 200 and adjusts the category by -200.
qint64 LedgerYear::Refund(Act a, const QString& date, Money amount, qint64 category) {
    TTransaction tx(db());
    const qint64 line = RawLine(a, date, bfRefund,
                                {{"MATCH", Mv(-amount)},
                                 {"MCODE", category},
                                 {"MATNAME", "หมวด"},
                                 {"RESERV1", 0},
                                 {"RESERV4", Mv(amount)}});
    AdjustCategoryBalance(db(), category, -amount);
    recalc(a, line);
    tx.Commit();
    return line;
}

// Opening balances always carry the same fixed date. The bank part is also written as a passbook
// row, and added to the account, only when an account is given and the bank amount is not zero.
qint64 LedgerYear::Opening(Act a, Money cash, Money bank, Money goven, qint64 account) {
    TTransaction tx(db());
    const qint64 line = RawLine(a, QStringLiteral("25681001"), bfOpening,
                                {{"CASH", Mv(cash)}, {"BANK", Mv(bank)}, {"GOVEN", Mv(goven)}});
    if (account && !bank.isZero()) {
        insert("TB_DEPOSIT", {{"BKID", account},
                              {"R1ID", a.main},
                              {"R2ID", a.sub},
                              {"BILLNO", "O"},
                              {"BILLDATE", "25681001"},
                              {"SCRIPT", "ยอดยกมา"},
                              {"RECEIVE", Mv(bank)},
                              {"RESERV", line}});
        AdjustBankBalance(db(), account, bank, Year);
    }
    recalc(a, line);
    tx.Commit();
    return line;
}

// An advance brought forward has no payment line. RESERV 7 takes the place of a line ID, and the
// orphan check for advances skips that value. This is a single insert with no transaction and no
// recalculation.
qint64 LedgerYear::OpeningAdvance(Act a, Money amount) {
    return insert("TB_DEBT", {{"R1ID", a.main},
                              {"R2ID", a.sub},
                              {"BILLNO", "OA"},
                              {"BILLDATE", "25681001"},
                              {"SCRIPT", "ลูกหนี้ยกมา"},
                              {"RECEIVE", Mv(amount)},
                              {"RESERV", 7},
                              {"CASH", 0},
                              {"DOCU", 0}});
}

// One activity lends to another. First a TB_BDDEBT record is written, then a borrow-in line for
// the borrower (RECEIVE) and a borrow-out line for the lender (DEBT), both naming the record in
// RESERV2. BD1ID and BD2ID start at 0 and are filled in only once both lines exist.
qint64 LedgerYear::Borrow(Act borrower, Act lender, const QString& date, Money amount, int types) {
    TTransaction tx(db());
    const qint64 rec = insert("TB_BDDEBT", {{"R1ID_1", borrower.main},
                                            {"R2ID_1", borrower.sub},
                                            {"R1NM_1", "ผู้ยืม"},
                                            {"R2NM_1", " "},
                                            {"R1ID_2", lender.main},
                                            {"R2ID_2", lender.sub},
                                            {"R1NM_2", "ผู้ให้ยืม"},
                                            {"R2NM_2", " "},
                                            {"BILLNO", "L"},
                                            {"BILLDATE", date},
                                            {"SCRIPT", "ยืม"},
                                            {"CASH", Mv(amount)},
                                            {"PAYDATE", " "},
                                            {"PAYNO", " "},
                                            {"TYPES", types},
                                            {"FLAGS", 0},
                                            {"BD1ID", 0},
                                            {"BD2ID", 0},
                                            {"BD3ID", 0},
                                            {"BD4ID", 0}});
    const qint64 l1 = RawLine(
        borrower, date, bfBorrowIn,
        {{"RECEIVE", Mv(amount)}, {"RESERV1", types}, {"RESERV2", rec}, {"RESERV4", Mv(amount)}});
    recalc(borrower, l1);
    const qint64 l2 = RawLine(
        lender, date, bfBorrowOut,
        {{"DEBT", Mv(amount)}, {"RESERV1", types}, {"RESERV2", rec}, {"RESERV4", Mv(amount)}});
    recalc(lender, l2);
    exec("UPDATE TB_BDDEBT SET BD1ID=?, BD2ID=? WHERE ID=?", {l1, l2, rec});
    tx.Commit();
    return rec;
}

// Repays a loan in full from its record. Both activities, the amount and the types are read back,
// and the record is marked paid with FLAGS 1 and PAYNO RP. Then the reverse lines are written,
// with the flags swapped compared with Borrow: a borrow-out line with MATCH for the borrower and a
// borrow-in line with negative DEBT for the lender. Their IDs go into BD3ID and BD4ID.
void LedgerYear::Repay(qint64 rec, const QString& date) {
    TTransaction tx(db());
    const Act borrower{value("TB_BDDEBT", rec, "R1ID_1").toLongLong(),
                       value("TB_BDDEBT", rec, "R2ID_1").toLongLong()};
    const Act lender{value("TB_BDDEBT", rec, "R1ID_2").toLongLong(),
                     value("TB_BDDEBT", rec, "R2ID_2").toLongLong()};
    const Money amount = money("TB_BDDEBT", rec, "CASH");
    const int types = value("TB_BDDEBT", rec, "TYPES").toInt();
    exec("UPDATE TB_BDDEBT SET PAYNO=?, PAYDATE=?, FLAGS=1 WHERE ID=?",
         {QStringLiteral("RP"), date, rec});
    const qint64 l3 = RawLine(
        borrower, date, bfBorrowOut,
        {{"MATCH", Mv(amount)}, {"RESERV1", types}, {"RESERV2", rec}, {"RESERV4", Mv(amount)}});
    recalc(borrower, l3);
    const qint64 l4 = RawLine(
        lender, date, bfBorrowIn,
        {{"DEBT", Mv(-amount)}, {"RESERV1", types}, {"RESERV2", rec}, {"RESERV4", Mv(amount)}});
    recalc(lender, l4);
    exec("UPDATE TB_BDDEBT SET BD3ID=?, BD4ID=? WHERE ID=?", {l3, l4, rec});
    tx.Commit();
}

// Books on the Insure activity with sub 0. Sub-kinds 1 and 3 write the amount as RECEIVE and any
// other sub-kind as MATCH. The TB_INSURE row points at the line through BID, and the line's
// RESERV3 is set to that row afterwards.
qint64 LedgerYear::GuaranteeLine(const QString& date, int subKind, int purse, Money amount) {
    TTransaction tx(db());
    const Act a{Insure, 0};
    QVariantMap c{{"RESERV1", purse}, {"RESERV2", subKind}, {"RESERV4", Mv(amount)}};
    c[subKind == 1 || subKind == 3 ? "RECEIVE" : "MATCH"] = Mv(amount);
    const qint64 line = RawLine(a, date, bfGuarantee, c);
    const qint64 ins = insert("TB_INSURE", {{"R1ID", Insure},
                                            {"R2ID", 0},
                                            {"BID", line},
                                            {"BILLNO", "G"},
                                            {"BILLDATE", date},
                                            {"RECEIVE", Mv(amount)},
                                            {"RESERV", 1}});
    exec("UPDATE TB_BUDGET SET RESERV3=? WHERE ID=?", {ins, line});
    recalc(a, line);
    tx.Commit();
    return line;
}

// Books on the Reward activity with sub 0. Unlike GuaranteeLine it adds no linked row.
qint64 LedgerYear::RevenueLine(const QString& date, int subKind, int purse, Money amount) {
    TTransaction tx(db());
    const Act a{Reward, 0};
    QVariantMap c{{"RESERV1", purse}, {"RESERV2", subKind}, {"RESERV4", Mv(amount)}};
    if (subKind == 4) {
        // Remittances name the revenue activity's number as their "category".
        c["MATCH"] = Mv(amount);
        c["MCODE"] = 7;
    } else {
        c["RECEIVE"] = Mv(amount);
    }
    const qint64 line = RawLine(a, date, bfRevenue, c);
    recalc(a, line);
    tx.Commit();
    return line;
}

// Adds a detail row for a revenue kind and then recalculates that kind. It returns the TB_RDETAIL
// ID, not a TB_BUDGET line.
qint64 LedgerYear::RevenueRow(qint64 kind, const QString& date, Money receive, Money pay) {
    TTransaction tx(db());
    const qint64 id = insert("TB_RDETAIL", {{"RID", kind},
                                            {"RNAME", "รายได้"},
                                            {"BILLNO", "RV"},
                                            {"BILLDATE", date},
                                            {"SCRIPT", "รายได้"},
                                            {"RECEIVE", Mv(receive)},
                                            {"PAY", Mv(pay)},
                                            {"FLAGS", 0}});
    RecalcRevenue(db(), kind);
    tx.Commit();
    return id;
}

// --- reading -------------------------------------------------------------------

QVariant LedgerYear::value(const QString& table, qint64 id, const QString& column) {
    // Reads one column of one row by ID. The table and column are spliced into the SQL, while the
    // ID is bound as a parameter.
    QSqlQuery q = db().NewQuery();
    q.prepare(db().Sql(QStringLiteral("SELECT %1 FROM %2 WHERE ID=?").arg(column, table)));
    q.addBindValue(qlonglong(id));
    // A failed read or a missing row throws OrvError instead of returning a null variant, so
    // isNull and money only ever see a row that really exists.
    if (!q.exec())
        throw OrvError(QStringLiteral("fixture: cannot read %1.%2: %3")
                           .arg(table, column, q.lastError().text()));
    if (!q.next())
        throw OrvError(QStringLiteral("fixture: %1 %2 does not exist").arg(table).arg(id));
    return q.value(0);
}

Money LedgerYear::money(const QString& table, qint64 id, const QString& column) {
    return Money::fromSqlValue(value(table, id, column));
}

bool LedgerYear::isNull(const QString& table, qint64 id, const QString& column) {
    return value(table, id, column).isNull();
}

qint64 LedgerYear::count(const QString& statement) {
    // Returns the first column of the first result row as an integer, as COUNT(*) statements need.
    const QVariant v = db().ScalarValue(statement);
    return v.toLongLong();
}

bool LedgerYear::exists(const QString& table, qint64 id) {
    return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID=%2").arg(table).arg(id)) > 0;
}

LedgerYear::P LedgerYear::line(qint64 id) {
    // The three purse amounts of a TB_BUDGET line as a P, ready for QCOMPARE.
    return {money("TB_BUDGET", id, "CASH"), money("TB_BUDGET", id, "BANK"),
            money("TB_BUDGET", id, "GOVEN")};
}

LedgerYear::P LedgerYear::regis(int level, qint64 id) {
    // Level 1 reads TB_REGIS1 and level 2 reads TB_REGIS2.
    const QString t = QStringLiteral("TB_REGIS%1").arg(level);
    return {money(t, id, "CASH"), money(t, id, "BANK"), money(t, id, "GOVEN")};
}

// Dumps every row of the listed tables, ordered by ID, as "TABLE:cell|cell". Two snapshots can
// then be compared line by line, for example before and after a booking that was made to fail.
QStringList LedgerYear::snapshot() {
    QStringList out;
    for (const char* t : {"TB_BUDGET", "TB_REGIS1", "TB_REGIS2", "TB_MATH", "TB_BANK", "TB_DEPOSIT",
                          "TB_DEBT", "TB_DOCUMENT", "TB_GOVEN", "TB_INSURE", "TB_RREWD",
                          "TB_RDETAIL", "TB_BDDEBT", "TB_CHEQUE", "TB_8500", "TB_ACCOUNT"}) {
        QSqlQuery q = db().NewQuery();
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QString::fromLatin1(t))))
            throw OrvError(QStringLiteral("fixture: cannot read %1").arg(QString::fromLatin1(t)));
        while (q.next()) {
            QStringList cells;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("NULL")
                          : r.field(i).metaType().id() == QMetaType::Double
                              ? Money::fromSqlValue(q.value(i)).toFixedString(4)
                              : q.value(i).toString());
            out << QString::fromLatin1(t) + u':' + cells.join(u'|');
        }
    }
    return out;
}

// Each check counts rows whose link across tables is broken.
QStringList LedgerYear::orphans() {
    const QList<QPair<QString, QString>> checks = {
        {"passbook row of a missing line",
         "SELECT COUNT(*) FROM TB_DEPOSIT d WHERE d.RESERV>0 AND NOT EXISTS (SELECT 1 FROM "
         "TB_BUDGET b WHERE b.ID=d.RESERV)"},
        {"passbook row of a missing account", "SELECT COUNT(*) FROM TB_DEPOSIT d WHERE NOT EXISTS "
                                              "(SELECT 1 FROM TB_BANK k WHERE k.ID=d.BKID)"},
        {"line linked to a missing passbook row",
         "SELECT COUNT(*) FROM TB_BUDGET b WHERE ((b.FLAGS=1 AND b.RESERV1=1) OR b.FLAGS=3 OR "
         "(b.FLAGS=2 AND b.RESERV1=1)) "
         "AND NOT EXISTS (SELECT 1 FROM TB_DEPOSIT d WHERE d.ID=b.RESERV2 AND d.RESERV=b.ID)"},
        {"clearing document of a missing line",
         "SELECT COUNT(*) FROM TB_DOCUMENT c WHERE NOT EXISTS (SELECT 1 FROM TB_BUDGET b WHERE "
         "b.ID=c.BID)"},
        {"clearing document of a missing advance",
         "SELECT COUNT(*) FROM TB_DOCUMENT c WHERE NOT EXISTS (SELECT 1 FROM TB_DEBT d WHERE "
         "d.ID=c.DID)"},
        {"repayment line without its document",
         "SELECT COUNT(*) FROM TB_BUDGET b WHERE b.FLAGS=6 AND NOT EXISTS (SELECT 1 FROM "
         "TB_DOCUMENT c WHERE c.BID=b.ID)"},
        {"advance of a missing payment line",
         "SELECT COUNT(*) FROM TB_DEBT d WHERE d.RESERV<>7 AND NOT EXISTS (SELECT 1 FROM TB_BUDGET "
         "b WHERE b.ID=d.RESERV)"},
        {"payment line linked to a missing advance",
         "SELECT COUNT(*) FROM TB_BUDGET b WHERE b.FLAGS=2 AND b.RESERV3>0 AND NOT EXISTS (SELECT "
         "1 FROM TB_DEBT d WHERE d.ID=b.RESERV3)"},
        {"parent-agency deposit of a missing line",
         "SELECT COUNT(*) FROM TB_GOVEN g WHERE g.FLAGS2<>7 AND NOT EXISTS (SELECT 1 FROM "
         "TB_BUDGET b WHERE b.ID=g.RESERV)"},
        {"parent-agency line of a missing deposit",
         "SELECT COUNT(*) FROM TB_BUDGET b WHERE b.FLAGS=4 AND NOT EXISTS (SELECT 1 FROM TB_GOVEN "
         "g WHERE g.ID=b.RESERV3)"},
        {"loan contract of a missing line", "SELECT COUNT(*) FROM TB_8500 c WHERE c.BDID>0 AND NOT "
                                            "EXISTS (SELECT 1 FROM TB_BUDGET b WHERE b.ID=c.BDID)"},
        {"borrowing line of a missing record",
         "SELECT COUNT(*) FROM TB_BUDGET b WHERE (b.FLAGS=13 OR b.FLAGS=14) AND NOT EXISTS (SELECT "
         "1 FROM TB_BDDEBT r WHERE r.ID=b.RESERV2)"},
        {"borrowing record with a missing line",
         "SELECT COUNT(*) FROM TB_BDDEBT r WHERE "
         "(r.BD1ID>0 AND NOT EXISTS (SELECT 1 FROM TB_BUDGET b WHERE b.ID=r.BD1ID)) OR "
         "(r.BD2ID>0 AND NOT EXISTS (SELECT 1 FROM TB_BUDGET b WHERE b.ID=r.BD2ID)) OR "
         "(r.BD3ID>0 AND NOT EXISTS (SELECT 1 FROM TB_BUDGET b WHERE b.ID=r.BD3ID)) OR "
         "(r.BD4ID>0 AND NOT EXISTS (SELECT 1 FROM TB_BUDGET b WHERE b.ID=r.BD4ID))"},
        // Earlier repayments of a loan paid back in parts are told by their
        // lines naming each other.
        {"borrowing line not noted in its record",
         "SELECT COUNT(*) FROM TB_BUDGET b JOIN TB_BDDEBT r ON r.ID=b.RESERV2 WHERE (b.FLAGS=13 OR "
         "b.FLAGS=14) "
         "AND b.ID<>r.BD1ID AND b.ID<>r.BD2ID AND b.ID<>r.BD3ID AND b.ID<>r.BD4ID AND NOT EXISTS "
         "(SELECT 1 FROM "
         "TB_BUDGET p WHERE p.ID=b.RESERV3 AND p.RESERV3=b.ID AND p.RESERV2=b.RESERV2 AND "
         "p.ID<>b.ID)"},
        {"repayment line without its other line",
         "SELECT COUNT(*) FROM TB_BUDGET b JOIN TB_BDDEBT r ON r.ID=b.RESERV2 WHERE (b.FLAGS=13 OR "
         "b.FLAGS=14) "
         "AND b.RESERV3>0 AND NOT EXISTS (SELECT 1 FROM TB_BUDGET p WHERE p.ID=b.RESERV3 AND "
         "p.RESERV3=b.ID)"},
        // Compared by size: the random sequences also write loans of negative
        // amounts straight into the tables, which no booking would accept.
        {"loan repaid beyond its amount",
         "SELECT COUNT(*) FROM TB_BDDEBT r WHERE ABS(r.CASH) < ABS((SELECT "
         "COALESCE(SUM(b.RESERV4), 0) FROM TB_BUDGET b "
         "WHERE b.RESERV2=r.ID AND b.FLAGS=14 AND b.ID<>r.BD2ID AND b.R1ID=r.R1ID_1 AND "
         "b.R2ID=r.R2ID_1))"},
    };
    // Only checks that find rows are reported, as "description: count", so an empty list means
    // every link holds.
    QStringList out;
    for (const auto& [what, sql] : checks) {
        const qint64 n = count(sql);
        if (n) out << QStringLiteral("%1: %2").arg(what).arg(n);
    }
    return out;
}

QStringList LedgerYear::differences() {
    // Collects the text of every difference CheckConsistency reports; its progress callback does
    // nothing here.
    QStringList out;
    for (const TDifference& d : CheckConsistency(db(), [](const QString&, int, int) {}))
        out << d.Text();
    return out;
}

// Installs a BEFORE trigger that makes the given event on the table fail, either for one row ID
// or, when id is negative, for every row. INSERT events test NEW.ID and all others test OLD.ID.
// Trigger names count up from TST_FAIL_1 by the number of triggers already installed.
void LedgerYear::failOn(const QString& table, const QString& event, qint64 id) {
    if (OnMySQL()) {
        const QString name = QStringLiteral("TST_FAIL_%1").arg(m_triggers.size() + 1);
        const QString rec = event.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("NEW")
                                : QStringLiteral("OLD");
        const QString cond =
            id < 0 ? QStringLiteral("1=1") : QStringLiteral("%1.ID=%2").arg(rec).arg(id);
        // On MySQL or MariaDB the trigger raises SQLSTATE 45000 with a fixed message, and the
        // write fails.
        exec(QStringLiteral(
                 "CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF (%4) THEN "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='injected failure'; END IF; END")
                 .arg(name, event, table, cond));
        m_triggers << name;
        return;
    }
    // On Firebird the trigger raises the exception TST_FAIL. It is created only when missing,
    // because clearFailures drops the triggers but leaves the exception in the database.
    if (count("SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME='TST_FAIL'") == 0)
        exec("CREATE EXCEPTION TST_FAIL 'injected failure'");
    const QString name = QStringLiteral("TST_FAIL_%1").arg(m_triggers.size() + 1);
    const QString rec = event.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("NEW")
                            : QStringLiteral("OLD");
    const QString cond =
        id < 0 ? QStringLiteral("1=1") : QStringLiteral("%1.ID=%2").arg(rec).arg(id);
    exec(QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE %3 POSITION 5 AS BEGIN IF (%4) "
                        "THEN EXCEPTION TST_FAIL; END")
             .arg(name, table, event, cond));
    m_triggers << name;
}

// Drops every trigger installed through failOn and forgets their names, so a second call does
// nothing and new triggers are numbered from 1 again.
void LedgerYear::clearFailures() {
    for (const QString& t : m_triggers)
        exec(QStringLiteral("DROP TRIGGER ") + t);
    m_triggers.clear();
}
