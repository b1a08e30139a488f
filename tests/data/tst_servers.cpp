// One table of checks for the data layer, run once per engine kind
// (ORV_TEST_ENGINE): the embedded engine, a Firebird server, a MariaDB
// server (the MySQL kind) and the program's own private MariaDB. The server
// kinds start a private server of their own on a free port of 127.0.0.1 and
// stop it at the end.

#include "common/errors.h"
#include "data/config.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "support/testservers.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The engine kind under test, from ORV_TEST_ENGINE (set in initTestCase,
// before any other test function or its data runs).
TDataType g_kind = tdtEmbed;
// True for both MySQL kinds, the private server included, which commandLineOpensTheYear writes as
// private-mysql. The MySQL-only checks therefore also run against the private server.
bool OnMySQL() {
    return g_kind == tdtWinMySQL || g_kind == tdtLXMySQL;
}

// Runs a statement and expects the access layer to raise an error whose
// message contains the fragment; the message is left in `message`.
#define EXPECT_ERROR_WITH(stmt, fragment, message)                                                 \
    do {                                                                                           \
        try {                                                                                      \
            stmt;                                                                                  \
            QFAIL("no error raised");                                                              \
        } catch (const OrvError& e) {                                                              \
            message = e.message();                                                                 \
            QVERIFY2(message.contains(fragment), qPrintable(message));                             \
        }                                                                                          \
    } while (0)

// Every table an opened year must have, with the migrated tables included. Snapshot walks this
// list, and openYearCreatesTheWholeYear compares the number of InnoDB tables with its size.
const QStringList kYearTables = {
    "TB_BUDGET",   "TB_REGIS1", "TB_REGIS2", "TB_MATH",  "TB_BANK",    "TB_DEPOSIT", "TB_DEBT",
    "TB_DOCUMENT", "TB_GOVEN",  "TB_INSURE", "TB_RREWD", "TB_RDETAIL", "TB_CONFIG",  "TB_CASH",
    "TB_ACCOUNT",  "TB_BDDEBT", "TB_CHEQUE", "TB_8500",  "TB_HISTORY"};

// Columns the program adds to a year itself, after the schema script.
const QStringList kMigratedColumns = {
    "TB_BUDGET.MATNAME",  "TB_BUDGET.FLAGX",     "TB_RDETAIL.SBALANCE", "TB_RDETAIL.RESERV1",
    "TB_RDETAIL.RESERV2", "TB_RDETAIL.RESERV3",  "TB_RDETAIL.RESERV4",  "TB_DEBT.BILLNO2",
    "TB_DEPOSIT.CHECKNO", "TB_DEPOSIT.USECHECK", "TB_DEPOSIT.PAYCHECK", "TB_BDDEBT.BD3ID",
    "TB_BDDEBT.BD4ID",    "TB_8500.XDAY"};

// A failed statement yields the single entry "error: " plus the statement. A QCOMPARE against
// expected names then shows which statement failed instead of showing an empty list.
QStringList Column0(TDataUtil& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.NewQuery();
    if (!q.exec(sql)) return {QStringLiteral("error: ") + sql};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The row count of a whole table.
qint64 Count(TDataUtil& db, const QString& table) {
    return db.ScalarValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// Everything an open of a year could change: every table's columns, row
// count and record numbering, and the seeded names.
QStringList Snapshot(TDataUtil& db) {
    // Columns are upper-cased so that a name's letter case, which engines may report differently,
    // does not count as a change. Two equal snapshots mean that no table of kYearTables gained or
    // lost a column, a row or a number handed out, and that the three seeded lists read the same.
    QStringList out;
    for (const QString& t : kYearTables) {
        QStringList cols;
        for (const TDataUtil::ColumnInfo& c : db.TableColumns(t))
            cols << c.name.toUpper();
        out << QStringLiteral("%1(%2) rows=%3 seq=%4")
                   .arg(t, cols.join(u','))
                   .arg(Count(db, t))
                   .arg(db.GetSequence(t));
    }
    out << Column0(db, "SELECT RNAME FROM TB_REGIS1 ORDER BY ID");
    out << Column0(db, "SELECT RNAME FROM TB_REGIS2 ORDER BY ID");
    out << Column0(db, "SELECT MNAME FROM TB_MATH ORDER BY ID");
    return out;
}

} // namespace

// One test server serves every test in this run. Each test works in a new folder and on a year or
// database name that no earlier test used.
class TstServers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Year databases, through the data module.
    void openYearCreatesTheWholeYear();
    void secondOpenChangesNothing();
    void readingOpenChangesNothing_data();
    void readingOpenChangesNothing();
    void databaseExists();
    void commandLineOpensTheYear();
    void configurationStore();

    // The access layer on a scratch database.
    void sequences();
    void layoutChangesRefusedInTransaction();
    void executeDataDefaults();
    void fillList();
    void searchQuery_data();
    void searchQuery();
    void openQueryLocateAndDelete();
    void failedTransactionRollsBack();
    void lostConnectionIsSaidAndNothingKept();
    void thaiTextRoundTrip();
    void amounts_data();
    void amounts();
    void amountOutOfRange();

    // Connecting.
    void connectFailures_data();
    void connectFailures();
    void hostAndPort();
    void firebirdServerFiles_data();
    void firebirdServerFiles();
    void firebirdFolderProblems();
    void privateServerFolder();
    void mysqlStatementText_data();
    void mysqlStatementText();

private:
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<TestFolder> m_dir;
    // NextYear and NextName share this counter, so a year number and a scratch name never come
    // from the same count twice, even though every test runs on the same long-running server.
    int m_serial = 0;

    // The first call gives 2601, and the next call of either helper moves the count on.
    int NextYear() { return 2601 + m_serial++; }
    QString NextName() { return QStringLiteral("ORVANTA_T%1").arg(m_serial++); }
    // A data module on the test folder (CONNECT.conf naming this engine).
    std::unique_ptr<TDatFrm> DataModule() {
        // The override sends the module to the test server's free port instead of the standard
        // port for the kind.
        auto dm = std::make_unique<TDatFrm>(m_dir->path());
        dm->Data().SetServerPortOverride(m_server->Port());
        return dm;
    }
    // A new, empty database on this engine, connected.
    std::unique_ptr<TDataUtil> Scratch() {
        // Returns null when the database cannot be created or connected; every caller checks the
        // result with QVERIFY before using it.
        auto db = m_server->MakeDataUtil(m_dir->path());
        if (!db->OpenDatabase(NextName(), QString(), true)) return nullptr;
        return db;
    }
};

// g_kind is set here, before any _data function reads it through OnMySQL. An unknown engine name
// fails the run. Missing programs skip it, and then no server is made at all.
void TstServers::initTestCase() {
    QString unknown;
    g_kind = TestEngine(&unknown);
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown));
    const QString missing = TestServer::MissingPrograms(g_kind);
    if (!missing.isEmpty()) QSKIP(qPrintable(missing));
    m_server = std::make_unique<TestServer>(g_kind);
    QElapsedTimer t;
    t.start();
    const QString why = m_server->Start();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    if (g_kind != tdtEmbed)
        qInfo("%s server on %s ready after %lld ms", qPrintable(TDataUtil::TypeName(g_kind)),
              qPrintable(m_server->HostPort()), t.elapsed());
}

// When the run was skipped before a server was made, there is nothing to stop.
void TstServers::cleanupTestCase() {
    if (!m_server) return;
    QElapsedTimer t;
    t.start();
    m_server->Stop();
    QVERIFY(!m_server->Running());
    if (g_kind != tdtEmbed) qInfo("server stopped after %lld ms", t.elapsed());
}

// Each test starts with a CONNECT.conf that points at this run's server; some tests then overwrite
// it with a file of their own.
void TstServers::init() {
    m_dir = std::make_unique<TestFolder>();
    m_server->WriteConnectFile(m_dir->path());
}

void TstServers::cleanup() {
    m_dir.reset();
}

// ----------------------------------------------------------------------------
// Year databases

void TstServers::openYearCreatesTheWholeYear() {
    // A year that does not exist yet is created by the open, and then checked table by table,
    // migrated column by migrated column, and list by list.
    const int year = NextYear();
    const QString name = TDatFrm::YearDatabaseName(year);
    auto dm = DataModule();
    TDataUtil& db = dm->Data();
    QCOMPARE(db.DataType(), g_kind);
    dm->OpenYear(year);
    QVERIFY(db.Connected());
    // Where the year lives depends on the engine kind, so the expected value comes from the test
    // server.
    QCOMPARE(db.ConnectedDatabase(), m_server->YearLocation(m_dir->path(), name));

    for (const QString& t : kYearTables)
        QVERIFY2(db.TableExists(t), qPrintable(t));
    for (const QString& tc : kMigratedColumns) {
        const QStringList p = tc.split(u'.');
        QVERIFY2(db.FieldExists(p[0], p[1]), qPrintable(tc));
    }
    QStringList borrowing;
    for (const TDataUtil::ColumnInfo& c : db.TableColumns("TB_BDDEBT"))
        borrowing << c.name.toUpper();
    QCOMPARE(borrowing,
             (QStringList{"ID",     "R1ID_1", "R2ID_1", "R1NM_1",   "R2NM_1", "R1ID_2", "R2ID_2",
                          "R1NM_2", "R2NM_2", "BILLNO", "BILLDATE", "SCRIPT", "CASH",   "PAYDATE",
                          "PAYNO",  "TYPES",  "BD1ID",  "BD2ID",    "FLAGS",  "BD3ID",  "BD4ID"}));
    // DECIMAL is the type's name, and FieldKind sorts columns into text and integer.
    QCOMPARE(db.FieldTypeName("TB_BUDGET", "RECEIVE"), QStringLiteral("DECIMAL"));
    QCOMPARE(db.FieldKind("TB_BUDGET", "SCRIPT"), TFieldKind::Text);
    QCOMPARE(db.FieldKind("TB_BUDGET", "FLAGS"), TFieldKind::Integer);

    // The seeded lists, numbered from 1 in list order.
    QCOMPARE(Column0(db, "SELECT RNAME FROM TB_REGIS1 ORDER BY ID"), SeedMainActivities());
    QCOMPARE(Column0(db, "SELECT RNAME FROM TB_REGIS2 ORDER BY ID"), SeedSubActivities());
    QCOMPARE(Column0(db, "SELECT MNAME FROM TB_MATH ORDER BY ID"), SeedCategories());
    QCOMPARE(Column0(db, "SELECT MIN(ID) FROM TB_REGIS1"), QStringList{"1"});
    QCOMPARE(Column0(db, "SELECT DISTINCT R1ID FROM TB_REGIS2"), QStringList{"11"});
    // Each list's numbering stands at its row count after seeding: 14, 16 and 7. A new year's
    // budget table has handed out no number yet.
    QCOMPARE(db.GetSequence("TB_REGIS1"), qint64(14));
    QCOMPARE(db.GetSequence("TB_REGIS2"), qint64(16));
    QCOMPARE(db.GetSequence("TB_MATH"), qint64(7));
    QCOMPARE(db.GetSequence("TB_BUDGET"), qint64(0));

    // The schema script declares money as DECIMAL(10,4), but on MySQL the column holds two
    // decimals, as amounts_data also shows.
    if (OnMySQL()) {
        // Transactional tables, and money with two decimals.
        QCOMPARE(
            db.ScalarValue("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=? "
                           "AND ENGINE='InnoDB'",
                           {name})
                .toInt(),
            int(kYearTables.size()));
        QCOMPARE(db.ScalarValue(
                       "SELECT NUMERIC_SCALE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=? "
                       "AND TABLE_NAME='TB_BUDGET' AND COLUMN_NAME='RECEIVE'",
                       {name})
                     .toInt(),
                 2);
    }
}

// A year that already holds a budget row is opened a second time, and then once more from a new
// data module. Neither open may change anything that Snapshot records.
void TstServers::secondOpenChangesNothing() {
    const int year = NextYear();
    auto dm = DataModule();
    TDataUtil& db = dm->Data();
    dm->OpenYear(year);
    db.AddExecData("R1ID", 3);
    db.AddExecData("SCRIPT", QStringLiteral("รับเงินบริจาค"));
    // Amounts go in as Money values. Columns left out of the pending data get the defaults that
    // executeDataDefaults checks.
    db.AddExecData("RECEIVE", Money::fromBaht(1500));
    db.AddExecData("MATCH", *Money::parse(u"250.50"));
    db.AddExecData("FLAGS", 1);
    db.ExecuteData("TB_BUDGET", QString());
    QCOMPARE(Money::fromSqlValue(db.ScalarValue("SELECT SUM(MATCH) FROM TB_BUDGET WHERE MATCH<>0")),
             *Money::parse(u"250.50"));
    const QStringList before = Snapshot(db);
    // A snapshot built from empty column lists would also compare equal, so this line checks that
    // real columns were read.
    QVERIFY(before.join(u'\n').contains("TB_BUDGET(ID,R1ID,"));
    // The year is closed so that the next OpenYear does a full open and not a reuse of the live
    // connection.
    db.Disconnect();

    int opened = 0;
    // Counts the opens. Exactly one callback is expected for the single OpenYear that follows.
    dm->OnAfterOpen = [&](TDatFrm&) { ++opened; };
    dm->OpenYear(year);
    QCOMPARE(opened, 1);
    QCOMPARE(Snapshot(db), before);
    // A second data module (another start of the program) sees the same.
    db.Disconnect();
    auto again = DataModule();
    again->OpenYear(year);
    QCOMPARE(Snapshot(again->Data()), before);
}

// The item named in each row is removed from a year before it is opened for reading; dotted names
// are columns, and the others are indexes of TB_BUDGET.
void TstServers::readingOpenChangesNothing_data() {
    // What is taken from the year first; empty: nothing (a current year).
    QTest::addColumn<QString>("missing");
    QTest::newRow("current year") << QString();
    QTest::newRow("a lookup index") << "IX_BUDGET_DATE";
    QTest::newRow("a column") << "TB_RDETAIL.SAMOUNT";
}

// A year opened for reading is never upgraded. If it lacks something the migrations would add, the
// open fails and leaves nothing connected. If it is current, the open succeeds, but any write is
// refused and nothing changes.
void TstServers::readingOpenChangesNothing() {
    QFETCH(QString, missing);
    const int year = NextYear();
    const QString name = TDatFrm::YearDatabaseName(year);
    {
        auto dm = DataModule();
        dm->OpenYear(year);
        TDataUtil& db = dm->Data();
        // "TABLE.COLUMN" is split at the dot. MySQL wants the table in DROP INDEX, and Firebird
        // does not.
        if (missing.contains(u'.'))
            db.QueryExecSQL("ALTER TABLE " + missing.section(u'.', 0, 0) + " DROP " +
                            missing.section(u'.', 1));
        else if (!missing.isEmpty())
            db.QueryExecSQL(OnMySQL() ? "DROP INDEX " + missing + " ON TB_BUDGET"
                                      : "DROP INDEX " + missing);
        db.Disconnect();
    }
    auto dm = DataModule();
    TDataUtil& db = dm->Data();
    QString message;
    try {
        dm->OpenYearForReading(year);
    } catch (const OrvError& e) {
        message = e.message();
    }
    if (!missing.isEmpty()) {
        QCOMPARE(message, TDatFrm::UpgradeNeededMessage.arg(db.FullDatabaseName(name)));
        QCOMPARE(dm->OpenYearNumber(), 0);
        QVERIFY(!db.Connected());
        // Still missing: nothing was added.
        auto raw = m_server->MakeDataUtil(m_dir->path());
        raw->OpenDatabase(name, QString(), false);
        if (missing.contains(u'.'))
            QVERIFY(!raw->FieldExists(missing.section(u'.', 0, 0), missing.section(u'.', 1)));
        else
            QVERIFY(!raw->IndexExists(missing));
        return;
    }
    QCOMPARE(message, QString());
    QCOMPARE(dm->OpenYearNumber(), year);
    const QStringList before = Snapshot(db);
    try {
        db.QueryExecSQL("UPDATE TB_REGIS1 SET CASH=1");
    } catch (const OrvError& e) {
        message = e.message();
    }
    // The refusal happens before anything is written, so the count of writes stays zero and the
    // snapshot is unchanged.
    QCOMPARE(message, TDataUtil::ReadOnlyMessage);
    QCOMPARE(db.WriteCount(), quint64(0));
    QCOMPARE(Snapshot(db), before);
}

// DatabaseExists must answer without creating the database it asks about and without dropping the
// connection that is already open.
void TstServers::databaseExists() {
    const int year = NextYear();
    const QString name = TDatFrm::YearDatabaseName(year);
    const QString other = TDatFrm::YearDatabaseName(NextYear());
    auto dm = DataModule();
    TDataUtil& db = dm->Data();
    QVERIFY(!db.DatabaseExists(name));
    QVERIFY(!db.Connected());
    dm->OpenYear(year);
    QVERIFY(db.DatabaseExists(name));
    // Asking about another database keeps the open one open.
    const QString open = db.ConnectedDatabase();
    QVERIFY(!db.DatabaseExists(other));
    QVERIFY(db.Connected());
    QCOMPARE(db.ConnectedDatabase(), open);
    QCOMPARE(Count(db, "TB_REGIS1"), qint64(14));
    // Only a real open makes one.
    db.Disconnect();
    QVERIFY(!db.DatabaseExists(other));
}

// Drives the real program: write-connect creates CONNECT.conf for this kind, and then open-year
// runs twice on the same year. On the server kinds with a login, a wrong password must fail with
// exit code 1, the program's prefix and the host and port, and neither password may appear in the
// output.
void TstServers::commandLineOpensTheYear() {
    const int year = NextYear();
    const QString name = TDatFrm::YearDatabaseName(year);
    const QString program = BuildProgramFolder() + "/orvanta";
    QProcess p;
    p.setProcessEnvironment(m_server->ProgramEnvironment());
    // CONNECT.conf made by the program's own tool, the password on standard input.
    const TConnectRecord r = m_server->ConnectRecord();
    QStringList connectArgs{"--data-dir", m_dir->path(), "write-connect"};
    // For example, a Firebird server gets "firebird", the host, the user and the server folder
    // kept in Database. The two kinds without a login get only their kind word.
    connectArgs << (g_kind == tdtEmbed     ? QStringList{"embedded"}
                    : g_kind == tdtLXMySQL ? QStringList{"private-mysql"}
                    : OnMySQL()            ? QStringList{"mysql", r.HostName, r.UserName}
                                : QStringList{"firebird", r.HostName, r.UserName, r.Database});
    // The file from init is removed, so the comparison below reads what the tool wrote.
    QFile::remove(m_dir->file("CONNECT.conf"));
    p.start(program, connectArgs);
    // The password is written on standard input for every kind, including the kinds that need no
    // login.
    p.write((r.Password + "\n").toUtf8());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QFile written(m_dir->file("CONNECT.conf"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The tool's file must be byte for byte what the record encodes to.
    QCOMPARE(written.readAll(), r.encode());
    written.close();

    const QStringList args{"--data-dir", m_dir->path(), "open-year", QString::number(year)};
    for (int run = 0; run < 2; ++run) {
        p.start(program, args);
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 m_server->YearLocation(m_dir->path(), name));
    }
    {
        auto dm = DataModule();
        // The open-year runs leave the year behind as the last one used, and a new data module
        // reads it back.
        QCOMPARE(dm->ReadLastYear(), year);
        dm->OpenYear(year);
        QCOMPARE(Count(dm->Data(), "TB_REGIS1"), qint64(14));
    }
    // The embedded and private kinds have no password, so there is no wrong login to try.
    if (g_kind == tdtEmbed || g_kind == tdtLXMySQL) return; // no login to get wrong
    const QString wrong = QStringLiteral("Wrong-pw-Qx4");
    m_server->WriteConnectFile(m_dir->path(), wrong);
    p.start(program, args);
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.startsWith("orvanta: ") && err.contains(m_server->HostPort()), qPrintable(err));
    QVERIFY2(!err.contains(wrong) && !err.contains(m_server->Password()), qPrintable(err));
    QVERIFY(!QString::fromUtf8(p.readAllStandardOutput()).contains(wrong));
}

// Settings live in the year's TB_CONFIG, keyed by sector and item. Writing a key again replaces
// its row instead of adding one. A key never written gives back the caller's default.
void TstServers::configurationStore() {
    const int year = NextYear();
    auto dm = DataModule();
    dm->OpenYear(year);
    TConfig& c = dm->Config();
    const QString company = QStringLiteral("โรงเรียนบ้านหนองบัว (ประชาสามัคคี)");
    c.WriteString("System", "Company", company);
    c.WriteMoney("System", "Limit", *Money::parse(u"12345.67"));
    c.WriteInteger("System", "BudNo", 42);
    c.WriteString("System", "Company", company + " 2");
    QCOMPARE(c.ReadString("System", "Company", QString()), company + " 2");
    QCOMPARE(c.ReadMoney("System", "Limit", Money()), *Money::parse(u"12345.67"));
    QCOMPARE(c.ReadInteger("System", "BudNo", 0), qint64(42));
    QCOMPARE(c.ReadString("System", "Missing", "default"), QStringLiteral("default"));
    // The company was written twice, yet only one row holds it.
    QCOMPARE(dm->Data()
                 .ScalarValue("SELECT COUNT(*) FROM TB_CONFIG WHERE SECTOR=? AND ITEMS=?",
                              {"System", "Company"})
                 .toInt(),
             1);
    // The data module reads its settings from the same store on the next open.
    dm->Data().Disconnect();
    auto again = DataModule();
    again->OpenYear(year);
    // The data module's Settings are filled from the same keys when the year is opened.
    QCOMPARE(again->Settings().Company, company + " 2");
    QCOMPARE(again->Settings().BudNo, qint64(42));
}

// ----------------------------------------------------------------------------
// The access layer

void TstServers::sequences() {
    // GetSequence reports the last number handed out for a table. Table names are matched in any
    // letter case. EmptyTable resets the count to zero, and SetSequence(n) makes the next insert
    // get n+1.
    auto db = Scratch();
    QVERIFY(db && db->Connected());
    // The table gets an ID column besides NAME, as the MIN(ID) check below shows.
    db->RunSchemaScript({"#NTB_SEQ", "NAME VARCHAR(20)", "#E"});
    QCOMPARE(db->GetSequence("TB_SEQ"), qint64(0));
    // A table that is not there: no generator on Firebird, no counter on MySQL.
    QCOMPARE(db->GetSequence("TB_NOPE"), OnMySQL() ? qint64(0) : qint64(-1));
    db->AddExecData("NAME", "a");
    db->ExecuteData("TB_SEQ", QString());
    QCOMPARE(db->ScalarValue("SELECT MIN(ID) FROM TB_SEQ").toLongLong(), qint64(1));
    QCOMPARE(db->GetSequence("TB_SEQ"), qint64(1));
    QCOMPARE(db->InsertReturningId("TB_SEQ", {"NAME"}, {"b"}), qint64(2));
    QCOMPARE(db->GetSequence("tb_seq"), qint64(2));
    db->EmptyTable("TB_SEQ");
    QCOMPARE(Count(*db, "TB_SEQ"), qint64(0));
    QCOMPARE(db->GetSequence("TB_SEQ"), qint64(0));
    QCOMPARE(db->InsertReturningId("TB_SEQ", {"NAME"}, {"c"}), qint64(1));
    // The value set is the last number handed out, on every engine.
    db->SetSequence("TB_SEQ", 40);
    QCOMPARE(db->GetSequence("TB_SEQ"), qint64(40));
    QCOMPARE(db->InsertReturningId("TB_SEQ", {"NAME"}, {"d"}), qint64(41));
    QCOMPARE(db->GetSequence("TB_SEQ"), qint64(41));
}

// Statements that change the layout or reset numbering are refused while a transaction is open,
// because they would commit on their own. The transaction here ends without Commit, so its pending
// row is rolled back.
void TstServers::layoutChangesRefusedInTransaction() {
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_X", "NAME VARCHAR(20)", "#E"});
    db->InsertReturningId("TB_X", {"NAME"}, {"kept"});
    QString message;
    {
        TTransaction tx(*db);
        db->InsertReturningId("TB_X", {"NAME"}, {"pending"});
        EXPECT_ERROR_WITH(db->SetSequence("TB_X", 0),
                          "<SetSequence>: not allowed inside a transaction", message);
        EXPECT_ERROR_WITH(db->EmptyTable("TB_X"), "<EmptyTable>: not allowed inside a transaction",
                          message);
        EXPECT_ERROR_WITH(db->AddField("TB_X", "EXTRA", "INTEGER"), "<AddField>: not allowed",
                          message);
        EXPECT_ERROR_WITH(db->RunSchemaScript({"#NTB_Y", "A INTEGER", "#E"}),
                          "<RunSchemaScript>: not allowed", message);
        // Nothing was committed behind the transaction's back.
    }
    QCOMPARE(Column0(*db, "SELECT NAME FROM TB_X ORDER BY ID"), QStringList{"kept"});
    QVERIFY(!db->FieldExists("TB_X", "EXTRA"));
    QVERIFY(!db->TableExists("TB_Y"));
    // Numbers once handed out are not given back by a rollback.
    QCOMPARE(db->GetSequence("TB_X"), qint64(2));
}

// ExecuteData writes the pending values as one row. A blank condition inserts a new row, and any
// other condition updates the rows it selects. Field names match in any letter case, text is
// trimmed, and an empty or unset text becomes one space. Unset integers become 0, never NULL, and
// a date is stored as yyyyMMdd text.
void TstServers::executeDataDefaults() {
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_X", "R1ID INTEGER", "NAME VARCHAR(20)", "NOTE VARCHAR(50)",
                         "AMT DECIMAL(10,4)", "D VARCHAR(8)", "FLAGS INTEGER", "#E"});
    db->AddExecData("name", "  สมชาย  ");
    db->AddExecData("AMT", Money::fromBaht(125));
    db->AddExecData("D", QDate(2014, 1, 31));
    // A condition of spaces alone counts as blank, so this call inserts row 1.
    db->ExecuteData("TB_X", "  ");
    // The pending values are used up by the call.
    QVERIFY(db->PendingData().isEmpty());
    QSqlQuery q = db->NewQuery();
    QVERIFY(q.exec("SELECT * FROM TB_X"));
    QVERIFY(q.next());
    QCOMPARE(q.value("ID").toInt(), 1);
    QCOMPARE(q.value("NAME").toString(), QStringLiteral("สมชาย"));
    QCOMPARE(q.value("NOTE").toString(), QStringLiteral(" "));
    QVERIFY(!q.value("R1ID").isNull());
    QCOMPARE(q.value("R1ID").toInt(), 0);
    QVERIFY(!q.value("FLAGS").isNull());
    QCOMPARE(q.value("FLAGS").toInt(), 0);
    QCOMPARE(Money::fromSqlValue(q.value("AMT")), Money::fromBaht(125));
    QCOMPARE(q.value("D").toString(), QStringLiteral("20140131"));
    QVERIFY(!q.next());

    // Update: an empty text becomes one space; other rows stay as they are.
    db->AddExecData("NAME", "zz");
    // A second row, ID 2, which the update below must leave alone.
    db->ExecuteData("TB_X", QString());
    db->AddExecData("NAME", "");
    db->AddExecData("AMT", *Money::parse(u"-5.25"));
    db->ExecuteData("TB_X", "ID=1");
    QCOMPARE(db->ScalarValue("SELECT NAME FROM TB_X WHERE ID=1").toString(), QStringLiteral(" "));
    QCOMPARE(Money::fromSqlValue(db->ScalarValue("SELECT AMT FROM TB_X WHERE ID=1")),
             *Money::parse(u"-5.25"));
    QCOMPARE(db->ScalarValue("SELECT NAME FROM TB_X WHERE ID=2").toString(), QStringLiteral("zz"));
    QString message;
    db->AddExecData("NAME", "x");
    // A table that does not exist is reported by name in the message.
    EXPECT_ERROR_WITH(db->ExecuteData("TB_NONE", QString()),
                      "<ExecuteData>: Table \"TB_NONE\" is not found!", message);
}

// Worked examples of the field list: the first field is followed by "..", a field's value is
// trimmed, an entry starting with ">" is inserted as the text after it, an empty entry adds
// nothing, and "-" shows as " - " between two values.
void TstServers::fillList() {
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_BANK", "BACC VARCHAR(30)", "BNAME VARCHAR(100)", "#E"});
    QCOMPARE(db->FillItems("SELECT * FROM TB_BANK ORDER BY ID", {"ID", "BNAME"}), QStringList{});
    db->InsertReturningId("TB_BANK", {"BACC", "BNAME"}, {" 123-4-56789 ", "ออมทรัพย์"});
    db->InsertReturningId("TB_BANK", {"BACC", "BNAME"}, {"999", "กระแสรายวัน"});
    QCOMPARE(db->FillItems("SELECT * FROM TB_BANK ORDER BY ID", {"ID", "BACC", "> :: ", "BNAME"}),
             (QStringList{QStringLiteral("1..123-4-56789 :: ออมทรัพย์"),
                          QStringLiteral("2..999 :: กระแสรายวัน")}));
    QCOMPARE(
        db->FillItems("SELECT * FROM TB_BANK ORDER BY ID DESC", {"ID", "", "BNAME", "-", "BACC"}),
        (QStringList{QStringLiteral("2..กระแสรายวัน - 999"),
                     QStringLiteral("1..ออมทรัพย์ - 123-4-56789")}));
}

// Rows with mode 3 expect a match of the whole value, with letter case ignored.
void TstServers::searchQuery_data() {
    // Every engine builds the same search: 0 ends with, 1 starts with, else
    // contains; letter case is ignored and the text's own % and _ are plain
    // characters.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    const QString thaiA = QStringLiteral("ค่าวัสดุ"), thaiB = QStringLiteral("วัสดุสำนักงาน");
    QTest::newRow("contains, any case") << 2 << "chai" << QStringList{"Somchai", "somCHAIyo"};
    QTest::newRow("ends with") << 0 << QStringLiteral("วัสดุ") << QStringList{thaiA};
    QTest::newRow("starts with") << 1 << QStringLiteral("วัสดุ") << QStringList{thaiB};
    QTest::newRow("starts with, any case") << 1 << "SOM" << QStringList{"Somchai", "somCHAIyo"};
    QTest::newRow("ends with, any case") << 0 << "CHAI" << QStringList{"Somchai"};
    QTest::newRow("no match") << 2 << "xyz" << QStringList{};
    QTest::newRow("percent is a character") << 2 << "%" << QStringList{"50% off"};
    QTest::newRow("underscore is a character") << 2 << "a_b" << QStringList{"a_b"};
    // The text is bound as data, so quote marks and SQL in it are just characters to search for
    // and find nothing.
    QTest::newRow("quotes are data") << 1 << "') OR 1=1 --" << QStringList{};
    QTest::newRow("exact, any case") << 3 << "SOMCHAI" << QStringList{"Somchai"};
    QTest::newRow("exact, not a part") << 3 << "chai" << QStringList{};
    QTest::newRow("exact, Thai") << 3 << QStringLiteral("ค่าวัสดุ") << QStringList{thaiA};
    // Letters count as written on every engine: an accent or a Thai tone
    // mark is no other letter's twin.
    QTest::newRow("accent is a letter")
        << 2 << QStringLiteral("é") << QStringList{QStringLiteral("Café")};
    QTest::newRow("plain e is not é") << 2 << "fe" << QStringList{};
    QTest::newRow("tone mark counts") << 2 << QStringLiteral("ค่า") << QStringList{thaiA};
    QTest::newRow("without the tone mark") << 2 << QStringLiteral("คา") << QStringList{};
}

// Both lists are sorted because SearchQuery promises no row order.
void TstServers::searchQuery() {
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_X", "NAME VARCHAR(40)", "#E"});
    for (const char* n :
         {"Somchai", "ค่าวัสดุ", "วัสดุสำนักงาน", "somCHAIyo", "Other", "50% off", "a_b", "axb", "Café"})
        db->InsertReturningId("TB_X", {"NAME"}, {QString::fromUtf8(n)});
    QSqlQuery q = db->NewQuery();
    db->SearchQuery(q, "TB_X", mode, text, "NAME");
    QStringList names;
    while (q.next())
        names << q.value("NAME").toString();
    names.sort();
    found.sort();
    QCOMPARE(names, found);
}

// OpenQuery positions the query at 2, which holds b here. DeleteRecord with -1 deletes the row the
// query is on and then leaves the query on the remaining rows, read from the start. Given a
// number, DeleteRecord removes that row (a) even with a query that was never opened, and
// afterwards the query reads the rows that remain.
void TstServers::openQueryLocateAndDelete() {
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_X", "NAME VARCHAR(20)", "#E"});
    for (const char* n : {"a", "b", "c"})
        db->InsertReturningId("TB_X", {"NAME"}, {n});
    QSqlQuery q = db->NewQuery();
    db->OpenQuery(q, "SELECT * FROM TB_X ORDER BY ID", {}, 2);
    QCOMPARE(q.value("NAME").toString(), QStringLiteral("b"));
    db->DeleteRecord(q, "TB_X", -1);
    QStringList names;
    while (q.next())
        names << q.value("NAME").toString();
    QCOMPARE(names, (QStringList{"a", "c"}));
    QSqlQuery fresh = db->NewQuery();
    db->DeleteRecord(fresh, "TB_X", 1);
    names.clear();
    while (fresh.next())
        names << fresh.value("NAME").toString();
    QCOMPARE(names, QStringList{"c"});
}

// An error inside a TTransaction leaves it without Commit, and it then rolls back everything done
// in it, the update of an earlier committed row included. After that, no transaction is open.
void TstServers::failedTransactionRollsBack() {
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_X", "NAME VARCHAR(20)", "AMT DECIMAL(10,4)", "#E"});
    {
        TTransaction tx(*db);
        db->InsertReturningId("TB_X", {"NAME"}, {"kept"});
        tx.Commit();
    }
    try {
        TTransaction tx(*db);
        db->InsertReturningId("TB_X", {"NAME"}, {"lost"});
        db->QueryExecSQL("UPDATE TB_X SET AMT=7 WHERE NAME=?", {"kept"});
        db->QueryExecSQL("INSERT INTO TB_NOPE (A) VALUES (1)");
        tx.Commit();
        QFAIL("the failing statement raised nothing");
    } catch (const OrvError&) {
    }
    QVERIFY(!db->InTransaction());
    QCOMPARE(Column0(*db, "SELECT NAME FROM TB_X"), QStringList{"kept"});
    // The kept row's AMT was never set, so it reads as an empty Money once the UPDATE to 7 is
    // undone.
    QCOMPARE(Money::fromSqlValue(db->ScalarValue("SELECT AMT FROM TB_X")), Money());
    // An inner step that ends without committing spoils the outer one.
    try {
        TTransaction outer(*db);
        db->InsertReturningId("TB_X", {"NAME"}, {"outer"});
        {
            TTransaction inner(*db);
            db->InsertReturningId("TB_X", {"NAME"}, {"inner"});
        }
        outer.Commit();
        QFAIL("a spoilt transaction was committed");
    } catch (const OrvError&) {
    }
    // A new connection sees the same.
    db->Disconnect();
    db->ConnectDB();
    QCOMPARE(Column0(*db, "SELECT NAME FROM TB_X"), QStringList{"kept"});
}

// The server ends the session in the middle of a transaction (as when it is
// stopped or its machine goes away): the operation fails with the Thai
// message, and what the transaction had written is not in the year.
void TstServers::lostConnectionIsSaidAndNothingKept() {
    // The test uses two connections to one database. The second ends the first one's session from
    // inside the server while the first has uncommitted writes.
    const QString name = NextName();
    auto db = m_server->MakeDataUtil(m_dir->path());
    QVERIFY(db->OpenDatabase(name, QString(), true));
    db->RunSchemaScript({"#NTB_X", "NAME VARCHAR(20)", "AMT DECIMAL(10,4)", "#E"});
    {
        TTransaction tx(*db);
        db->InsertReturningId("TB_X", {"NAME"}, {"kept"});
        tx.Commit();
    }
    auto other = m_server->MakeDataUtil(m_dir->path());
    QVERIFY(other->OpenDatabase(name, QString(), false));
    QString said;
    try {
        TTransaction tx(*db);
        db->InsertReturningId("TB_X", {"NAME"}, {"lost"});
        db->QueryExecSQL("UPDATE TB_X SET AMT=7 WHERE NAME=?", {"kept"});
        // The session's number comes from the server itself.
        if (OnMySQL()) {
            // The session is ended with KILL CONNECTION from the other connection.
            const qlonglong session = db->ScalarValue("SELECT CONNECTION_ID()").toLongLong();
            other->QueryExecSQL(QStringLiteral("KILL CONNECTION %1").arg(session));
        } else {
            // On Firebird, deleting the attachment's row in MON$ATTACHMENTS ends that session.
            const qlonglong session =
                db->ScalarValue("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong();
            other->QueryExecSQL("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=?", {session});
        }
        // This statement is the first to meet the dead session, so it is the one that raises.
        db->QueryExecSQL("UPDATE TB_X SET AMT=8 WHERE NAME=?", {"kept"});
        tx.Commit();
        QFAIL("the lost session raised nothing");
    } catch (const OrvError& e) {
        said = e.message();
    }
    QCOMPARE(said, ConnectionLostMessage);
    QVERIFY(!db->InTransaction());
    // The other connection sees only the committed row, with its AMT never set.
    QCOMPARE(Column0(*other, "SELECT NAME FROM TB_X"), QStringList{"kept"});
    QCOMPARE(Money::fromSqlValue(other->ScalarValue("SELECT AMT FROM TB_X")), Money());
}

// Thai text has to come back unchanged from a plain write, from a bound insert, and through LIKE
// and equality with bound values.
void TstServers::thaiTextRoundTrip() {
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_X", "NAME VARCHAR(50)", "#E"});
    // Tone marks, above and below vowels, and a full-width column.
    const QString thai = QStringLiteral("เงินอุดหนุนอาหารกลางวัน ผู้ที่ น้ำ ฤๅษี ๑๒๓");
    const QString full = QString(QStringLiteral("ก่")).repeated(25); // 50 characters
    db->AddExecData("NAME", thai);
    db->ExecuteData("TB_X", QString());
    db->InsertReturningId("TB_X", {"NAME"}, {full});
    QCOMPARE(db->ScalarValue("SELECT NAME FROM TB_X WHERE ID=1").toString(), thai);
    // Twenty-five repeats of a consonant with its tone mark fill the VARCHAR(50) exactly, so the
    // column's length is counted in the same units as the QString.
    QCOMPARE(db->ScalarValue("SELECT NAME FROM TB_X WHERE ID=2").toString(), full);
    QCOMPARE(db->ScalarValue("SELECT NAME FROM TB_X WHERE NAME LIKE ?", {QStringLiteral("%อาหาร%")})
                 .toString(),
             thai);
    QCOMPARE(db->ScalarValue("SELECT COUNT(*) FROM TB_X WHERE NAME=?", {thai}).toInt(), 1);
}

// Each row gives the amount written, then what comes back on Firebird, then what comes back on
// MySQL.
void TstServers::amounts_data() {
    // Money columns are DECIMAL(10,4) on Firebird and DECIMAL(10,2) on
    // MySQL: two decimals are exact everywhere; MySQL rounds the rest.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("onFirebird");
    QTest::addColumn<QString>("onMySQL");
    QTest::newRow("0.29") << "0.29"
                          << "0.29"
                          << "0.29";
    QTest::newRow("-4.35") << "-4.35"
                           << "-4.35"
                           << "-4.35";
    QTest::newRow("one satang") << "-0.01"
                                << "-0.01"
                                << "-0.01";
    QTest::newRow("largest MySQL amount") << "99999999.99"
                                          << "99999999.99"
                                          << "99999999.99";
    QTest::newRow("four decimals") << "123.4567"
                                   << "123.4567"
                                   << "123.46";
    // At two decimals, 0.005 is rounded up to 0.01, and -0.0001 becomes 0.
    QTest::newRow("half a satang") << "0.005"
                                   << "0.005"
                                   << "0.01";
    QTest::newRow("below a satang") << "-0.0001"
                                    << "-0.0001"
                                    << "0";
}

// Each amount is written into a DECIMAL(10,4) column and read back through Money. The comparison
// then uses the engine's own expected value.
void TstServers::amounts() {
    QFETCH(QString, amount);
    QFETCH(QString, onFirebird);
    QFETCH(QString, onMySQL);
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_M", "AMT DECIMAL(10,4)", "#E"});
    const Money m = *Money::parse(amount);
    db->AddExecData("AMT", m);
    db->ExecuteData("TB_M", QString());
    const Money back = Money::fromSqlValue(db->ScalarValue("SELECT AMT FROM TB_M WHERE ID=1"));
    QCOMPARE(back, *Money::parse(OnMySQL() ? onMySQL : onFirebird));
    // Sums are exact in SQL.
    for (const char* t : {"0.1", "0.2"})
        db->InsertReturningId("TB_M", {"AMT"}, {Money::parse(QString(t))->toSqlValue()});
    QCOMPARE(Money::fromSqlValue(db->ScalarValue("SELECT SUM(AMT) FROM TB_M WHERE ID>1")),
             *Money::parse(u"0.3"));
    // A bound 0.1 equals the stored 0.1 exactly.
    QCOMPARE(db->ScalarValue("SELECT COUNT(*) FROM TB_M WHERE AMT=? AND ID>1",
                             {Money::parse(u"0.1")->toSqlValue()})
                 .toInt(),
             1);
}

void TstServers::amountOutOfRange() {
    // MySQL's DECIMAL(10,2) ends at 99,999,999.99: a larger amount is refused
    // (the program's session is strict even on a lenient server), never
    // clipped. Firebird keeps it.
    auto db = Scratch();
    QVERIFY(db);
    db->RunSchemaScript({"#NTB_M", "AMT DECIMAL(10,4)", "#E"});
    const Money big = *Money::parse(u"100000000.00");
    if (OnMySQL()) {
        QString message;
        // The error names the column that was out of range, and no row is stored.
        EXPECT_ERROR_WITH(db->InsertReturningId("TB_M", {"AMT"}, {big.toSqlValue()}), "AMT",
                          message);
        QCOMPARE(Count(*db, "TB_M"), qint64(0));
    } else {
        db->InsertReturningId("TB_M", {"AMT"}, {big.toSqlValue()});
        QCOMPARE(Money::fromSqlValue(db->ScalarValue("SELECT AMT FROM TB_M")), big);
    }
}

// ----------------------------------------------------------------------------
// Connecting

namespace {

// A port whose host never answers a new connection: a listener that accepts
// nothing and whose queue is already full, so the system drops every further
// attempt (as a host behind a firewall does).
class SilentListener {
public:
    // The listener is bound to a port the system picks and accepts nothing, and its queue is
    // filled by one connection of its own. If any step fails, Port() stays 0, which
    // connectFailures checks before using it.
    SilentListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads back the port chosen at bind, because the zeroed address asked for any
        // port.
        socklen_t len = sizeof a;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // The one connection the queue takes.
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Without the filling connection the port might still answer, so a failed connect gives
        // the port up.
        if (m_filler < 0 || ::connect(m_filler, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            m_port = 0;
    }
    // Closing both sockets frees the port when the test ends.
    ~SilentListener() {
        if (m_filler >= 0) ::close(m_filler);
        if (m_listener >= 0) ::close(m_listener);
    }
    quint16 Port() const { return m_port; }

private:
    int m_listener = -1, m_filler = -1;
    quint16 m_port = 0;
};

} // namespace

// Each row makes exactly one thing wrong: the password in CONNECT.conf, the port, or a host that
// never answers.
void TstServers::connectFailures_data() {
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<bool>("silentHost");
    QTest::newRow("wrong password") << true << false << false;
    QTest::newRow("nothing listening on the port") << false << true << false;
    QTest::newRow("a host that does not answer") << false << false << true;
}

void TstServers::connectFailures() {
    if (g_kind == tdtEmbed) QSKIP("the embedded engine has no server to refuse a login");
    if (g_kind == tdtLXMySQL)
        QSKIP("the private server is the program's own, with no login in CONNECT.conf");
    QFETCH(bool, wrongPassword);
    QFETCH(bool, closedPort);
    QFETCH(bool, silentHost);
    const QString wrong = QStringLiteral("Wrong-pw-Jv8");
    m_server->WriteConnectFile(m_dir->path(), wrongPassword ? wrong : QString());
    SilentListener silent;
    // FreePort supplies a port with nothing listening on it, and the silent listener's port holds
    // the connection without ever answering it.
    const quint16 port = closedPort   ? TestServer::FreePort()
                         : silentHost ? silent.Port()
                                      : m_server->Port();
    QVERIFY(port != 0);
    const int year = NextYear();
    const QString name = TDatFrm::YearDatabaseName(year);

    TDatFrm dm(m_dir->path());
    TDataUtil& db = dm.Data();
    db.SetServerPortOverride(port);
    // The client gives up after the time set, not after the system's minutes.
    db.SetConnectTimeoutSeconds(1);
    QElapsedTimer clock;
    clock.start();
    QList<bool> connects;
    db.OnConnect = [&](TDataUtil&, bool ok) { connects << ok; };
    QString message;
    EXPECT_ERROR_WITH(dm.OpenYear(year), QStringLiteral("127.0.0.1:%1").arg(port), message);
    QVERIFY2(!message.contains(wrong) && !message.contains(m_server->Password()),
             qPrintable(message));
    if (silentHost) {
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        if (g_kind == tdtFirebird)
            QVERIFY2(message.contains(QLatin1String("no answer within 1 s")), qPrintable(message));
    }
    QVERIFY(!db.Connected());
    QVERIFY(!connects.contains(true));
    // Also the plain connect says where it tried.
    db.SetDatabase(name);
    EXPECT_ERROR_WITH(db.ConnectDB(),
                      QStringLiteral("<ConnectDB>: Cannot connect to \"127.0.0.1:%1\"").arg(port),
                      message);
    QVERIFY(!db.Connected());

    // The layer stays usable: with the right settings the same object opens
    // the year, which the failed attempt did not create.
    db.SetPassword(m_server->Password());
    db.SetServerPortOverride(m_server->Port());
    db.SetConnectTimeoutSeconds(15);
    QVERIFY(!db.DatabaseExists(name));
    dm.OpenYear(year);
    QVERIFY(db.Connected());
    QCOMPARE(db.Port(), m_server->Port());
    QCOMPARE(Count(db, "TB_REGIS1"), qint64(14));
}

// Checks how the host and port are derived without connecting. No host means 127.0.0.1.
// "LocalHost" in any letter case becomes 127.0.0.1. An override of 0 falls back to the kind's
// standard port. The embedded kind ignores overrides.
void TstServers::hostAndPort() {
    if (g_kind == tdtLXMySQL)
        QSKIP("the private server is reached through its socket, not a host and port");
    // A port left in the runner's environment would otherwise change the expected ports.
    qunsetenv("ORVANTA_DB_PORT");
    TDataUtil db;
    db.SetDataType(g_kind);
    if (g_kind == tdtEmbed) {
        db.SetServerPortOverride(4000);
        QCOMPARE(db.HostPort(), QStringLiteral("127.0.0.1:3050"));
        QCOMPARE(db.ServerPort(), quint16(0));
        return;
    }
    const quint16 standard = g_kind == tdtFirebird ? 3050 : 3306;
    QCOMPARE(TDataUtil::StandardPort(g_kind), standard);
    QCOMPARE(db.ServerPort(), standard);
    QCOMPARE(db.HostPort(),
             QStringLiteral("127.0.0.1:%1").arg(standard)); // no host: this machine, over TCP
    db.SetHostName("LocalHost");
    QCOMPARE(db.HostName(), QStringLiteral("127.0.0.1"));
    db.SetHostName("db.school.local");
    db.SetServerPortOverride(4000);
    QCOMPARE(db.HostPort(), QStringLiteral("db.school.local:4000"));
    db.SetServerPortOverride(0);
    QCOMPARE(db.HostPort(), QStringLiteral("db.school.local:%1").arg(standard));
    // The override can come from the environment.
    qputenv("ORVANTA_DB_PORT", "4111");
    // The environment variable is removed right after construction, yet the port is still 4111, so
    // the value is read when the object is made.
    TDataUtil fromEnv;
    qunsetenv("ORVANTA_DB_PORT");
    fromEnv.SetDataType(g_kind);
    QCOMPARE(fromEnv.ServerPort(), quint16(4111));
    qputenv("ORVANTA_DB_PORT", "not a port");
    TDataUtil badEnv;
    qunsetenv("ORVANTA_DB_PORT");
    badEnv.SetDataType(g_kind);
    // A value that is not a port is ignored, and the standard port stays.
    QCOMPARE(badEnv.ServerPort(), standard);
}

// The server folder from CONNECT.conf with the year name gives the file on the server. ".FDB" is
// added only when the name has no extension of its own. A name that is already a path keeps its
// folder. A Windows folder is joined with a backslash.
void TstServers::firebirdServerFiles_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("year in the folder") << "/srv/fb"
                                        << "ORVANTA2569"
                                        << "/srv/fb/ORVANTA2569.FDB";
    QTest::newRow("folder with slash") << "/srv/fb/"
                                       << "ORVANTA2569"
                                       << "/srv/fb/ORVANTA2569.FDB";
    QTest::newRow("own extension") << "/srv/fb"
                                   << "year.gdb"
                                   << "/srv/fb/year.gdb";
    QTest::newRow("own folder") << "/srv/fb"
                                << "/other/ORVANTA2569"
                                << "/other/ORVANTA2569.FDB";
    QTest::newRow("windows server") << "D:\\Data\\Orvanta"
                                    << "ORVANTA2569"
                                    << "D:\\Data\\Orvanta\\ORVANTA2569.FDB";
}

// CONNECT.conf is written with the folder in the Database field, and is then loaded directly,
// without a data module.
void TstServers::firebirdServerFiles() {
    if (g_kind != tdtFirebird) QSKIP("year files on the server belong to the Firebird server kind");
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, file);
    TConnectRecord r = m_server->ConnectRecord();
    r.Database = folder;
    QFile f(m_dir->file("CONNECT.conf"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(r.encode());
    f.close();
    TDataUtil db;
    db.SetPath(m_dir->path());
    db.LoadConnectSettings(m_dir->file("CONNECT.conf"));
    // Only a trailing '/' is dropped from the folder.
    QCOMPARE(db.ServerFolder(), folder.endsWith('/') ? folder.chopped(1) : folder);
    db.SetDatabase(name);
    QCOMPARE(db.Database(), name); // the name itself is kept as it is
    QCOMPARE(db.ServerDatabaseFile(name), file);
}

// Two bad folders must each fail before connecting and say why, with the server's host and port.
// The first is no folder at all; the second is one the server lacks. A correct folder then opens
// the year in the same test folder.
void TstServers::firebirdFolderProblems() {
    if (g_kind != tdtFirebird) QSKIP("year files on the server belong to the Firebird server kind");
    const int year = NextYear();
    QString message;
    {
        // No folder in CONNECT.conf.
        TConnectRecord r = m_server->ConnectRecord();
        r.Database.clear();
        QFile f(m_dir->file("CONNECT.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.encode());
        f.close();
        auto dm = DataModule();
        EXPECT_ERROR_WITH(dm->OpenYear(year), "No folder on the server", message);
        QVERIFY(message.contains(m_server->HostPort()));
        QVERIFY(!dm->Data().Connected());
    }
    {
        // A folder the server does not have.
        TConnectRecord r = m_server->ConnectRecord();
        r.Database = m_server->DatabaseField() + "/missing";
        QFile f(m_dir->file("CONNECT.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.encode());
        f.close();
        auto dm = DataModule();
        // The message names the year file it tried to create, in the folder that is missing.
        EXPECT_ERROR_WITH(dm->OpenYear(year), "<CreateDatabase>: The server", message);
        QVERIFY2(message.contains(r.Database + "/ORVANTA") &&
                     message.contains(m_server->HostPort()),
                 qPrintable(message));
        QVERIFY(!dm->Data().Connected());
    }
    // The right folder still works afterwards.
    m_server->WriteConnectFile(m_dir->path());
    auto dm = DataModule();
    dm->OpenYear(year);
    // The test server's folder is on this machine, so the year's file can be checked directly.
    QVERIFY(QFile::exists(m_server->YearLocation(QString(), TDatFrm::YearDatabaseName(year))));
}

// Without a setting, the private server's folder is "mysql" in the data folder. A folder given to
// SetPrivateServerFolder loses its trailing slash. ORVANTA_PRIVATE_DB_DIR, read when the object is
// made, takes precedence.
void TstServers::privateServerFolder() {
    if (g_kind != tdtLXMySQL) QSKIP("belongs with the private MySQL kind");
    // Beside the year databases unless named otherwise; this test names it
    // through the environment so all its checks share one server.
    const QByteArray shared = qgetenv("ORVANTA_PRIVATE_DB_DIR");
    QVERIFY(!shared.isEmpty());
    qunsetenv("ORVANTA_PRIVATE_DB_DIR");
    TDataUtil db;
    db.SetPath(m_dir->path());
    QCOMPARE(db.PrivateServerFolder(), m_dir->path() + "/mysql");
    db.SetPrivateServerFolder(m_dir->file("elsewhere/"));
    QCOMPARE(db.PrivateServerFolder(), m_dir->path() + "/elsewhere");
    qputenv("ORVANTA_PRIVATE_DB_DIR", shared);
    TDataUtil fromEnv;
    QCOMPARE(fromEnv.PrivateServerFolder(), QString::fromLocal8Bit(shared));
    // The same statements as on the MySQL server, through the socket.
    fromEnv.SetDataType(tdtLXMySQL);
    // The private kind uses the same Qt MySQL driver and statement rewriting as a MySQL server.
    QCOMPARE(fromEnv.Dialect().DriverName(), QStringLiteral("QMYSQL"));
    QCOMPARE(fromEnv.Sql("SELECT MATCH FROM TB_BUDGET"),
             QStringLiteral("SELECT `MATCH` FROM TB_BUDGET"));
    fromEnv.SetDatabase("ORVANTA_NONE");
    QString message;
    // A failed connect names the server folder here, not a host and port.
    EXPECT_ERROR_WITH(
        fromEnv.ConnectDB(),
        QStringLiteral("<ConnectDB>: Cannot connect to \"%1\"").arg(QString::fromLocal8Bit(shared)),
        message);
    QVERIFY(!fromEnv.Connected());
}

// MATCH is wrapped in backquotes only when it stands as a whole word outside quotes. Words that
// merely contain it, text in single or double quotes, names already in backquotes, a
// backslash-escaped quote inside a literal, and an unterminated literal all stay as written.
void TstServers::mysqlStatementText_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("onMySQL");
    QTest::newRow("column") << "SELECT MCODE, MATCH FROM TB_BUDGET WHERE MATCH<>0"
                            << "SELECT MCODE, `MATCH` FROM TB_BUDGET WHERE `MATCH`<>0";
    QTest::newRow("any case, qualified") << "UPDATE TB_BUDGET b SET b.match=?"
                                         << "UPDATE TB_BUDGET b SET b.`match`=?";
    QTest::newRow("part of a longer name") << "SELECT P_MATCH, MATCHES, MATCH_1 FROM T"
                                           << "SELECT P_MATCH, MATCHES, MATCH_1 FROM T";
    QTest::newRow("inside literals") << "SELECT 'MATCH', 'it''s MATCH', \"MATCH\" FROM T"
                                     << "SELECT 'MATCH', 'it''s MATCH', \"MATCH\" FROM T";
    QTest::newRow("already quoted") << "SELECT `MATCH` FROM T"
                                    << "SELECT `MATCH` FROM T";
    QTest::newRow("escaped quote") << "SELECT 'a\\' MATCH' , MATCH"
                                   << "SELECT 'a\\' MATCH' , `MATCH`";
    QTest::newRow("unterminated literal") << "SELECT 'MATCH"
                                          << "SELECT 'MATCH";
    QTest::newRow("column definition") << "MATCH DECIMAL(10,2)"
                                       << "`MATCH` DECIMAL(10,2)";
}

// The rewrite is checked through the static MySQLStatement function and through Sql for a MySQL
// object; Sql on a Firebird object passes the statement through unchanged. None of this touches
// the server.
void TstServers::mysqlStatementText() {
    if (!OnMySQL()) QSKIP("only MySQL reserves the word");
    QFETCH(QString, statement);
    QFETCH(QString, onMySQL);
    QCOMPARE(TDataUtil::MySQLStatement(statement), onMySQL);
    TDataUtil db;
    db.SetDataType(tdtWinMySQL);
    QCOMPARE(db.Sql(statement), onMySQL);
    db.SetDataType(tdtFirebird);
    QCOMPARE(db.Sql(statement), statement);
}

QTEST_MAIN(TstServers)
#include "tst_servers.moc"
