// The "recalc" and "check" commands.

#include "app/ledgercli.h"
#include "app/reportcli.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datautil.h"
#include "data/query.h"
#include "data/yearlock.h"
#include "ledgerfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

namespace {

struct Result {
    int code;
    QString out, err;
};

// Calls a command entry point in this process with the data folder and arguments, capturing its
// two streams into strings. The flushes come before the return because QTextStream buffers its
// writes, and without them the captured text could be incomplete.
Result Run(int (*command)(const QString&, const QStringList&, QTextStream&, QTextStream&),
           const QString& dir, const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(dir, args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// Returns the hex SHA-256 of the file's bytes, or an empty array when the file cannot be opened
// for reading.
QByteArray FileHash(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// A year with a bank account, a receipt and an expense, closed so that
// another process may open it.
void BookSmallYear(LedgerYear& y) {
    // Receipt with purse 1 and this bank id goes into the bank. Tests using this booking expect
    // the balance to be 1000 + 250 = 1250.
    const qint64 bank = y.AddBank("RO-1", B(1000));
    const Act a{LedgerYear::SchoolMain, y.SchoolSub(1)};
    y.Receipt(a, "25681105", B(250), 1, bank);
    y.Expense(a, "25681106", B(100), 3);
}

} // namespace

// Each private slot runs as one test. A slot ending in _data supplies the rows for the slot of the
// same name, and every test builds its own year or folder.
class TstLedgerCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wrongArguments_data();
    void wrongArguments();
    void missingYearIsNotCreated();
    void checkFindsAValueAlteredByHand();
    void recalcCorrectsWhatCheckFinds();
    void checkListsRowsDatedOutsideTheYear();
    void checkWhileTheProgramHasTheYearOpen();
    void readingSessionRefusesWrites();
    void readingRefusesAYearThatNeedsAnUpgrade_data();
    void readingRefusesAYearThatNeedsAnUpgrade();
    void archiveOnAReadOnlyMedium();
    void findPrintsTheLines_data();
    void findPrintsTheLines();
    void findWrongArguments_data();
    void findWrongArguments();
};

// Every row must be refused as a wrong argument: none, two, non-numeric, zero, a year in the
// Western count, and one above four digits.
void TstLedgerCli::wrongArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no year") << QStringList{};
    QTest::newRow("two years") << QStringList{"2569", "2570"};
    QTest::newRow("not a number") << QStringList{"ปี"};
    QTest::newRow("zero") << QStringList{"0"};
    QTest::newRow("Western year") << QStringList{"2026"};
    QTest::newRow("above 9999") << QStringList{"10000"};
}

// The folder is empty, so exit code 2 from both commands has to be decided from the arguments
// alone, before any year is looked up.
void TstLedgerCli::wrongArguments() {
    QFETCH(QStringList, args);
    TestFolder dir;
    QCOMPARE(Run(RunRecalcCommand, dir.path(), args).code, 2);
    QCOMPARE(Run(RunCheckCommand, dir.path(), args).code, 2);
}

// A well-formed year that has no database is a failure (1), not a wrong argument (2).
void TstLedgerCli::missingYearIsNotCreated() {
    TestFolder dir;
    const Result r = Run(RunRecalcCommand, dir.path(), {"2570"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("2570"));
    // A failure, not a wrong argument: exit 1 like every other command.
    const Result check = Run(RunCheckCommand, dir.path(), {"2570"});
    QCOMPARE(check.code, 1);
    QVERIFY(check.err.contains("there is no database of the year 2570"));
    // Neither command may create the year file as a side effect of looking for it.
    QVERIFY(!QFile::exists(dir.file("ORVANTA2570.FDB")));
}

// A balance changed behind the program's back, with the engine's own tool.
void TstLedgerCli::checkFindsAValueAlteredByHand() {
    // findExecutable returns an empty string when the engine's command-line client is not on the
    // PATH, so the test is skipped rather than failed.
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty()) QSKIP("isql-fb is not installed");
    LedgerYear y;
    const qint64 bank = y.AddBank("CLI-1", B(1000));
    const Act a{LedgerYear::SchoolMain, y.SchoolSub(1)};
    y.Receipt(a, "25681105", B(250), 1, bank);
    y.Expense(a, "25681106", B(100), 3);
    const QString file = y.file();
    const QString folder = y.folder();
    // The year is closed so that both the check command and the external client can open the file.
    y.close();

    // A baseline taken before the edit shows the booking itself checks clean, so the later
    // difference comes only from the edit.
    Result r = Run(RunCheckCommand, folder, {QString::number(LedgerYear::Year)});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("no difference"));

    QProcess p;
    // The SQL is fed on standard input. closeWriteChannel sends end of input, and COMMIT makes the
    // change last past the client's exit.
    p.start(isql, {"-q", "-user", "SYSDBA", file});
    QVERIFY(p.waitForStarted());
    p.write(QStringLiteral("UPDATE TB_BANK SET BALANCE=1 WHERE ID=%1;\nCOMMIT;\nEXIT;\n")
                .arg(bank)
                .toUtf8());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);

    r = Run(RunCheckCommand, folder, {QString::number(LedgerYear::Year)});
    // A difference gives exit 1. The first line names the table, row id and column, with stored
    // and expected values to four decimals: 1 against 1000 + 250 = 1250.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).first(),
             QStringLiteral("TB_BANK %1 BALANCE: stored 1.0000, expected 1250.0000").arg(bank));
    QVERIFY(r.out.contains("1 difference"));
}

void TstLedgerCli::recalcCorrectsWhatCheckFinds() {
    LedgerYear y;
    const Act a{y.AddMain("CLI"), 0};
    const qint64 l = y.Receipt(a, "25681105", B(250));
    y.Expense(a, "25681106", B(100), 3);
    // Two stored values are corrupted directly: the receipt line's CASH and the BALANCE of TB_MATH
    // row 3.
    y.exec("UPDATE TB_BUDGET SET CASH=0 WHERE ID=?", {l});
    y.exec("UPDATE TB_MATH SET BALANCE=0 WHERE ID=3");
    const QString folder = y.folder();
    y.close();
    const QString year = QString::number(LedgerYear::Year);
    Result r = Run(RunCheckCommand, folder, {year});
    QCOMPARE(r.code, 1);
    // Three non-empty output lines for the two altered rows.
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).size(), 3);
    r = Run(RunRecalcCommand, folder, {year});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains("2 rows corrected"), qPrintable(r.out));
    // After recalc the same check is clean again, so recalc corrects exactly the set that check
    // reports.
    QCOMPARE(Run(RunCheckCommand, folder, {year}).code, 0);
}

// A line, a passbook row and a borrowing dated outside the year (written
// before the bookings kept to it, or by hand) are listed; an advance carried
// in from an earlier year keeps its date and is not.
void TstLedgerCli::checkListsRowsDatedOutsideTheYear() {
    // For the year 2569, 25681105 lies inside while 25680930 and 25691001 lie outside. So the year
    // starts after 30 September 2568 and ends before 1 October 2569.
    LedgerYear y;
    const qint64 bank = y.AddBank("DT-1", B(1000));
    const Act cash{y.AddMain("นอกปีเงินสด"), 0}, banked{y.AddMain("นอกปีธนาคาร"), 0};
    const Act borrower{y.AddMain("ผู้ยืมนอกปี"), 0}, lender{y.AddMain("ผู้ให้ยืมนอกปี"), 0};
    const qint64 line = y.Receipt(cash, "25681105", B(250), 0);
    const qint64 bankLine = y.Receipt(banked, "25681105", B(100), 1, bank);
    y.Receipt(lender, "25681105", B(100), 0);
    const qint64 record = y.Borrow(borrower, lender, "25681110", B(10));
    // This carried-in advance gets an earlier date below, yet it must not appear in the listing.
    const qint64 carried = y.OpeningAdvance(cash, B(70));
    const QString folder = y.folder();
    // Dates are moved after booking, by direct SQL, into TB_BUDGET, TB_DEPOSIT, TB_BDDEBT and
    // TB_DEBT.
    y.exec("UPDATE TB_BUDGET SET BILLDATE='25691217' WHERE ID=?", {line});
    y.exec("UPDATE TB_DEPOSIT SET BILLDATE='25680930' WHERE RESERV=?", {bankLine});
    y.exec("UPDATE TB_BDDEBT SET BILLDATE='25700101' WHERE ID=?", {record});
    y.exec("UPDATE TB_DEBT SET BILLDATE='25680501' WHERE ID=?", {carried});
    // The listing reports the deposit row's own ID, not the line id it refers to through RESERV.
    // It is read here, before the year is closed.
    const qint64 row =
        y.db().ScalarValue("SELECT ID FROM TB_DEPOSIT WHERE RESERV=?", {bankLine}).toLongLong();
    y.close();
    const Result r = Run(RunCheckCommand, folder, {"2569"});
    QCOMPARE(r.code, 1);
    // Only lines containing "outside" are kept. The summary line contains the word too, so it
    // comes last, and the order is TB_BUDGET, TB_DEPOSIT, then TB_BDDEBT.
    QStringList dated;
    for (const QString& l : r.out.split(u'\n'))
        if (l.contains("outside")) dated << l;
    QCOMPARE(
        dated,
        (QStringList{
            QStringLiteral("TB_BUDGET %1 BILLDATE: 25691217 outside the year 2569").arg(line),
            QStringLiteral("TB_DEPOSIT %1 BILLDATE: 25680930 outside the year 2569").arg(row),
            QStringLiteral("TB_BDDEBT %1 BILLDATE: 25700101 outside the year 2569").arg(record),
            "year 2569: 3 rows dated outside the year (correct their dates in the program)"}));
}

// The window of the program holds the year (the embedded engine of another
// process): the command says so in Thai and what to do, nothing else.
void TstLedgerCli::checkWhileTheProgramHasTheYearOpen() {
    // The year stays open in this process while a separate program process tries to check it.
    LedgerYear y;
    BookSmallYear(y);
    QVERIFY(y.db().Connected());
    QProcess p;
    // The child runs the built program with --data-dir and waits up to two minutes. Its stderr
    // must be exactly one prefixed line naming the file, and its stdout must be empty.
    p.start(BuildProgramFolder() + "/orvanta",
            {"--data-dir", y.folder(), "check", QString::number(LedgerYear::Year)});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             "orvanta: " + YearHeldByProgramMessage.arg(y.file()) + "\n");
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString());
}

// check and report open the year for reading: whatever tries to write in
// such a session is refused before it reaches the database.
void TstLedgerCli::readingSessionRefusesWrites() {
    // The year is closed first so TDatFrm can open it afresh in reading mode.
    LedgerYear y;
    BookSmallYear(y);
    const QString folder = y.folder();
    y.close();
    {
        TDatFrm dm(folder);
        dm.OpenYearForReading(LedgerYear::Year);
        QCOMPARE(dm.OpenYearNumber(), LedgerYear::Year);
        // Reads still work in the reading session: the booked year holds exactly one TB_BUDGET row
        // with FLAGS=1.
        QCOMPARE(Scalar(dm.Data(), "SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=1").toInt(), 1);
        QString message;
        try {
            // This two-argument Run takes a data object and SQL. It is not the command runner
            // defined above.
            Run(dm.Data(), "UPDATE TB_BANK SET BALANCE=0");
        } catch (const OrvError& e) {
            message = e.message();
        }
        // The SQL write and the configuration write must fail with the same message. message is
        // cleared between them so the second comparison cannot pass on the first one's leftover.
        QCOMPARE(message, TDataUtil::ReadOnlyMessage);
        message.clear();
        try {
            dm.Config().WriteString("System", "Money", "ผู้ใด");
        } catch (const OrvError& e) {
            message = e.message();
        }
        QCOMPARE(message, TDataUtil::ReadOnlyMessage);
        // Opening it the ordinary way makes it a working year again.
        dm.OpenYear(LedgerYear::Year);
        // The update succeeds in working mode, but the transaction goes out of scope without a
        // commit.
        TTransaction tx(dm.Data());
        Run(dm.Data(), "UPDATE TB_BANK SET BALANCE=0");
    } // rolled back
    // A fresh data module confirms that nothing persisted: the balance is still 1250 and the
    // configuration key reads back as its "-" default.
    TDatFrm dm(folder);
    dm.OpenYear(LedgerYear::Year);
    QCOMPARE(Money::fromSqlValue(Scalar(dm.Data(), "SELECT BALANCE FROM TB_BANK")), B(1250));
    QCOMPARE(dm.Config().ReadString("System", "Money", "-"), QStringLiteral("-"));
}

void TstLedgerCli::readingRefusesAYearThatNeedsAnUpgrade_data() {
    // What an older version's year lacks; afterwards it must still lack it.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("stillLacking");
    // Each row pairs a change that makes the year look older with a query that returns 0 while the
    // year still lacks what the change removed.
    QTest::newRow("a lookup index")
        << "DROP INDEX IX_BUDGET_DATE"
        << "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME='IX_BUDGET_DATE'";
    QTest::newRow("a column")
        << "ALTER TABLE TB_RDETAIL DROP SAMOUNT"
        << "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='TB_RDETAIL' "
           "AND RDB$FIELD_NAME='SAMOUNT'";
    // 1 - COUNT(*) is 0 only when exactly one line has R2ID null, the one the change nulled.
    QTest::newRow("a line's sub-activity link")
        << "UPDATE TB_BUDGET SET R2ID=NULL WHERE FLAGS=2"
        << "SELECT 1 - COUNT(*) FROM TB_BUDGET WHERE R2ID IS NULL";
}

void TstLedgerCli::readingRefusesAYearThatNeedsAnUpgrade() {
    QFETCH(QString, change);
    QFETCH(QString, stillLacking);
    LedgerYear y;
    BookSmallYear(y);
    y.exec(change);
    const QString folder = y.folder();
    const QString file = y.file();
    y.close();
    // The check command and the report command must both print this single line and nothing else.
    const QString expected = "orvanta: " + TDatFrm::UpgradeNeededMessage.arg(file) + "\n";
    const QString year = QString::number(LedgerYear::Year);
    Result r = Run(RunCheckCommand, folder, {year});
    QCOMPARE(r.err, expected);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    TestFolder out;
    // The report also refuses, and it must not leave a PDF behind.
    r = Run(RunReportCommand, folder, {year, "13", "--pdf", out.file("r.pdf")});
    QCOMPARE(r.err, expected);
    QCOMPARE(r.code, 1);
    QVERIFY(!QFile::exists(out.file("r.pdf")));
    // Nothing was added: the year lacks it still.
    auto db = MakeDataUtil(folder);
    // The year is opened directly by database name, not through the year-opening path the commands
    // use, so the system tables can be queried.
    db->OpenDatabase(TDatFrm::YearDatabaseName(LedgerYear::Year), QString(), false);
    QCOMPARE(Scalar(*db, stillLacking).toInt(), 0);
}

// A year on a medium that cannot be written (a bind mount remounted
// read-only in a mount namespace of the child's own, so that even root
// cannot write there): check and report work and leave the file as it was.
void TstLedgerCli::archiveOnAReadOnlyMedium() {
    // Without the unshare utility no private mount namespace can be made, so the test is skipped.
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty()) QSKIP("unshare is not installed");
    LedgerYear y;
    BookSmallYear(y);
    const QString file = y.file();
    y.close();
    TestFolder archive, out;
    const QString name = QFileInfo(file).fileName();
    // The test works on a copy in a separate folder. Its hash and the folder listing, which
    // includes hidden entries, are taken now and compared after all the runs.
    QVERIFY(QFile::copy(file, archive.file(name)));
    const QByteArray hash = FileHash(archive.file(name));
    const QStringList entries =
        QDir(archive.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    // Exit 97: the folder could not be made read-only; 98: it is still writable.
    const QString script =
        QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" || exit 97\n"
                       "touch \"$1/probe\" 2>/dev/null && exit 98\n"
                       "dir=$1; shift\n"
                       "exec \"$@\"\n");
    // Root only needs a new mount namespace. Other users also need -r, which maps them to root in
    // a new user namespace so that mount is allowed there.
    const QStringList unshareArgs = ::getuid() == 0 ? QStringList{"-m"} : QStringList{"-r", "-m"};
    TestFolder runtime; // Qt's runtime folder, so that it has nothing to say
    // In the shell command, "sh" becomes $0 and the archive folder becomes $1. The script's shift
    // drops $1, so "$@" is the program and its arguments, and exec makes their exit code the
    // shell's.
    auto runReadOnly = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        p.setProcessEnvironment(env);
        p.start(unshare,
                unshareArgs +
                    QStringList{"sh", "-c", script, "sh", archive.path(),
                                BuildProgramFolder() + "/orvanta", "--data-dir", archive.path()} +
                    args);
        // The run gets up to five minutes. A timeout or an abnormal exit yields code -1, which can
        // match neither 0, 97 nor 98.
        const bool finished = p.waitForFinished(300000);
        if (!finished) p.kill();
        return Result{finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError())};
    };
    const QString year = QString::number(LedgerYear::Year);
    Result r = runReadOnly({"check", year});
    // Code 97 means the read-only mount could not be made at all, so the test is skipped with the
    // shell's reason.
    if (r.code == 97)
        QSKIP(qPrintable("this system lets no process mount a folder read-only: " + r.err));
    QVERIFY2(r.code != 98, "the read-only mount can still be written");
    QCOMPARE(r.err, QString());
    // A clean check prints exactly one summary line.
    QCOMPARE(r.out, QStringLiteral("year %1: no difference\n").arg(year));
    QCOMPARE(r.code, 0);

    const QString pdf = out.file("cashbook.pdf");
    r = runReadOnly({"report", year, "13", "--pdf", pdf});
    QCOMPARE(r.err, QString());
    // The report on the read-only year writes its PDF elsewhere and reports one page. The file
    // must begin with the PDF signature.
    QCOMPARE(r.out, pdf + ": 1 page\n");
    QCOMPARE(r.code, 0);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");

    const QString sheet = out.file("cashbook.xlsx");
    // Export also only reads the year. Its output goes to the other folder and must be non-empty.
    r = runReadOnly({"export", year, "cashbook", "--xlsx", sheet});
    QCOMPARE(r.err, QString());
    QVERIFY2(r.out.startsWith(sheet + ": "), qPrintable(r.out));
    QCOMPARE(r.code, 0);
    QVERIFY(QFileInfo(sheet).size() > 0);

    // Writing commands fail there instead, with the engine's reason.
    r = runReadOnly({"recalc", year});
    // recalc needs to write, so it exits 1 and its stderr carries text containing "read-write
    // access".
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("read-write access"), qPrintable(r.err));

    // None of the four runs changed a byte of the archived year or added a file, such as a lock,
    // beside it.
    QCOMPARE(FileHash(archive.file(name)), hash);
    QCOMPARE(QDir(archive.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System),
             entries);
}

// The same search through the program as a child process would print:
// tab-separated rows under a header, only the lines asked for.
void TstLedgerCli::findPrintsTheLines_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("documents"); // the second column of each row, in order
    QTest::newRow("an amount") << QStringList{"--amount", "12500"} << QStringList{"FA-1", "FA-3"};
    // The option is given in the equals form with two decimals and matches the same lines as
    // 12500.
    QTest::newRow("an amount with satang")
        << QStringList{"--amount=12500.00"} << QStringList{"FA-1", "FA-3"};
    // The range 100..250 keeps only the 250 expense.
    QTest::newRow("a range") << QStringList{"--min", "100", "--max", "250"} << QStringList{"fa-2"};
    // A partial bill number matches all three lines whatever their case.
    QTest::newRow("a document, any case")
        << QStringList{"--bill", "fa-"} << QStringList{"FA-1", "fa-2", "FA-3"};
    // --exact still ignores case: "FA-2" finds "fa-2".
    QTest::newRow("a document, exact")
        << QStringList{"--bill", "FA-2", "--exact"} << QStringList{"fa-2"};
    QTest::newRow("Thai text") << QStringList{"--text", QStringLiteral("อาหาร")}
                               << QStringList{"FA-3"};
    // The date bounds are inclusive: the 25681106 expense and the 25681120 receipt fall within
    // them.
    QTest::newRow("dates") << QStringList{"--from", "25681106", "--to", "25681130"}
                           << QStringList{"fa-2", "FA-3"};
    // ACT is a placeholder, replaced before the run with the first activity's id, which is only
    // known after AddMain.
    QTest::newRow("an activity") << QStringList{"--activity", "ACT"} << QStringList{"FA-1", "fa-2"};
    // No match still exits 0, printing the header with no rows.
    QTest::newRow("nothing found") << QStringList{"--amount", "1"} << QStringList{};
}

void TstLedgerCli::findPrintsTheLines() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, documents);
    LedgerYear y;
    const Act a{y.AddMain(QStringLiteral("ค้นหา")), 0};
    const Act other{y.AddMain(QStringLiteral("อื่น")), 0};
    const qint64 l1 = y.Receipt(a, "25681105", B(12500));
    const qint64 l2 = y.Expense(a, "25681106", B(250), 3);
    const qint64 l3 = y.Receipt(other, "25681120", B(12500));
    // Bill numbers are set by SQL, one of them in lower case, so the case rules of --bill can be
    // tested.
    y.exec("UPDATE TB_BUDGET SET BILLNO='FA-1' WHERE ID=?", {l1});
    y.exec("UPDATE TB_BUDGET SET BILLNO='fa-2' WHERE ID=?", {l2});
    y.exec(QStringLiteral("UPDATE TB_BUDGET SET BILLNO='FA-3', SCRIPT='ค่าอาหารกลางวัน' WHERE ID=?"),
           {l3});
    const QString folder = y.folder();
    y.close();
    for (QString& o : options)
        o.replace(QLatin1String("ACT"), QString::number(a.main));
    const Result r =
        Run(RunFindCommand, folder, QStringList{QString::number(LedgerYear::Year)} + options);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // Every run prints this tab-separated header first.
    QCOMPARE(lines.first(),
             QStringLiteral("date\tdocument\tactivity\tkind\tamount\tpurse\tdescription\tid"));
    // value(1) takes the document column, giving an empty string for a row without a tab.
    QStringList found;
    for (const QString& line : lines.mid(1))
        found << line.split(u'\t').value(1);
    QCOMPARE(found, documents);
    // For the amount rows, the second data row is l3, checked field by field, including the amount
    // with two decimals and its id.
    if (documents == QStringList{"FA-1", "FA-3"})
        QCOMPARE(lines.at(2),
                 QStringLiteral("25681120\tFA-3\tอื่น\tรับเงิน / ดอกเบี้ยเงินฝาก\t12500.00\tเงินสด\t"
                                "ค่าอาหารกลางวัน\t%1")
                     .arg(l3));
}

// Each row must exit 2, and the first stderr line must be the prefixed message.
void TstLedgerCli::findWrongArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no year") << QStringList{"--amount", "1"} << "give one year";
    QTest::newRow("no condition") << QStringList{"2569"} << "give at least one condition";
    QTest::newRow("amount and range") << QStringList{"2569", "--amount", "1", "--min", "0"}
                                      << "give --amount or --min/--max, not both";
    // A grouping comma or a minus sign makes the value no amount.
    QTest::newRow("grouped amount")
        << QStringList{"2569", "--amount", "12,500"} << "not an amount: 12,500";
    QTest::newRow("negative amount") << QStringList{"2569", "--min", "-5"} << "not an amount: -5";
    // A date in the Western count is not a date of this program.
    QTest::newRow("not a date") << QStringList{"2569", "--from", "20251101"}
                                << "not a date: 20251101";
    // 25691001 is the first day after the year 2569.
    QTest::newRow("date outside the year")
        << QStringList{"2569", "--to", "25691001"}
        << QStringLiteral("25691001: ") + DateOutsideYearMessage(2569);
    QTest::newRow("dates reversed")
        << QStringList{"2569", "--from", "25681201", "--to", "25681101"} << "--from is after --to";
    QTest::newRow("activity") << QStringList{"2569", "--activity", "x/1"} << "not an activity: x/1";
    QTest::newRow("kind") << QStringList{"2569", "--kind", "9"} << "not a kind of line: 9";
    QTest::newRow("exact alone") << QStringList{"2569", "--exact", "--text", "a"}
                                 << "--exact belongs to --bill";
    QTest::newRow("missing value")
        << QStringList{"2569", "--bill"} << "--bill needs a document number";
    QTest::newRow("unknown option") << QStringList{"2569", "--sum", "1"} << "unknown option --sum";
}

void TstLedgerCli::findWrongArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TestFolder dir;
    const Result r = Run(RunFindCommand, dir.path(), args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err.split(u'\n').first(), QStringLiteral("orvanta: ") + message);
    // Argument errors must never create the year's database.
    QVERIFY(!QFile::exists(dir.file("ORVANTA2569.FDB")));
}

QTEST_MAIN(TstLedgerCli)
#include "tst_ledgercli.moc"
