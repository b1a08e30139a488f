// The "recalc" and "check" commands.

#include "common/errors.h"
#include "data/datautil.h"
#include "data/query.h"
#include "data/yearlock.h"
#include "app/ledgercli.h"
#include "app/reportcli.h"
#include "ledgerfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

namespace {

struct Result {
    int code;
    QString out, err;
};

Result Run(int (*command)(const QString&, const QStringList&, QTextStream&, QTextStream&), const QString& dir,
           const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(dir, args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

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
    const qint64 bank = y.AddBank("RO-1", B(1000));
    const Act a{LedgerYear::SchoolMain, y.SchoolSub(1)};
    y.Receipt(a, "25681105", B(250), 1, bank);
    y.Expense(a, "25681106", B(100), 3);
}

} // namespace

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
};

void TstLedgerCli::wrongArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no year") << QStringList{};
    QTest::newRow("two years") << QStringList{"2569", "2570"};
    QTest::newRow("not a number") << QStringList{"ปี"};
    QTest::newRow("zero") << QStringList{"0"};
    QTest::newRow("Western year") << QStringList{"2026"};
    QTest::newRow("above 9999") << QStringList{"10000"};
}

void TstLedgerCli::wrongArguments() {
    QFETCH(QStringList, args);
    TestFolder dir;
    QCOMPARE(Run(RunRecalcCommand, dir.path(), args).code, 2);
    QCOMPARE(Run(RunCheckCommand, dir.path(), args).code, 2);
}

void TstLedgerCli::missingYearIsNotCreated() {
    TestFolder dir;
    const Result r = Run(RunRecalcCommand, dir.path(), {"2570"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("2570"));
    // A failure, not a wrong argument: exit 1 like every other command.
    const Result check = Run(RunCheckCommand, dir.path(), {"2570"});
    QCOMPARE(check.code, 1);
    QVERIFY(check.err.contains("there is no database of the year 2570"));
    QVERIFY(!QFile::exists(dir.file("ORVANTA2570.FDB")));
}

// A balance changed behind the program's back, with the engine's own tool.
void TstLedgerCli::checkFindsAValueAlteredByHand() {
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty()) QSKIP("isql-fb is not installed");
    LedgerYear y;
    const qint64 bank = y.AddBank("CLI-1", B(1000));
    const Act a{LedgerYear::SchoolMain, y.SchoolSub(1)};
    y.Receipt(a, "25681105", B(250), 1, bank);
    y.Expense(a, "25681106", B(100), 3);
    const QString file = y.file();
    const QString folder = y.folder();
    y.close();

    Result r = Run(RunCheckCommand, folder, {QString::number(LedgerYear::Year)});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("no difference"));

    QProcess p;
    p.start(isql, {"-q", "-user", "SYSDBA", file});
    QVERIFY(p.waitForStarted());
    p.write(QStringLiteral("UPDATE TB_BANK SET BALANCE=1 WHERE ID=%1;\nCOMMIT;\nEXIT;\n").arg(bank).toUtf8());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);

    r = Run(RunCheckCommand, folder, {QString::number(LedgerYear::Year)});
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
    y.exec("UPDATE TB_BUDGET SET CASH=0 WHERE ID=?", {l});
    y.exec("UPDATE TB_MATH SET BALANCE=0 WHERE ID=3");
    const QString folder = y.folder();
    y.close();
    const QString year = QString::number(LedgerYear::Year);
    Result r = Run(RunCheckCommand, folder, {year});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).size(), 3);
    r = Run(RunRecalcCommand, folder, {year});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains("2 rows corrected"), qPrintable(r.out));
    QCOMPARE(Run(RunCheckCommand, folder, {year}).code, 0);
}

// A line, a passbook row and a borrowing dated outside the year (written
// before the bookings kept to it, or by hand) are listed; an advance carried
// in from an earlier year keeps its date and is not.
void TstLedgerCli::checkListsRowsDatedOutsideTheYear() {
    LedgerYear y;
    const qint64 bank = y.AddBank("DT-1", B(1000));
    const Act cash{y.AddMain("นอกปีเงินสด"), 0}, banked{y.AddMain("นอกปีธนาคาร"), 0};
    const Act borrower{y.AddMain("ผู้ยืมนอกปี"), 0}, lender{y.AddMain("ผู้ให้ยืมนอกปี"), 0};
    const qint64 line = y.Receipt(cash, "25681105", B(250), 0);
    const qint64 bankLine = y.Receipt(banked, "25681105", B(100), 1, bank);
    y.Receipt(lender, "25681105", B(100), 0);
    const qint64 record = y.Borrow(borrower, lender, "25681110", B(10));
    const qint64 carried = y.OpeningAdvance(cash, B(70));
    const QString folder = y.folder();
    y.exec("UPDATE TB_BUDGET SET BILLDATE='25691217' WHERE ID=?", {line});
    y.exec("UPDATE TB_DEPOSIT SET BILLDATE='25680930' WHERE RESERV=?", {bankLine});
    y.exec("UPDATE TB_BDDEBT SET BILLDATE='25700101' WHERE ID=?", {record});
    y.exec("UPDATE TB_DEBT SET BILLDATE='25680501' WHERE ID=?", {carried});
    const qint64 row = y.db().ScalarValue("SELECT ID FROM TB_DEPOSIT WHERE RESERV=?", {bankLine}).toLongLong();
    y.close();
    const Result r = Run(RunCheckCommand, folder, {"2569"});
    QCOMPARE(r.code, 1);
    QStringList dated;
    for (const QString& l : r.out.split(u'\n'))
        if (l.contains("outside")) dated << l;
    QCOMPARE(dated, (QStringList{QStringLiteral("TB_BUDGET %1 BILLDATE: 25691217 outside the year 2569").arg(line),
                                 QStringLiteral("TB_DEPOSIT %1 BILLDATE: 25680930 outside the year 2569").arg(row),
                                 QStringLiteral("TB_BDDEBT %1 BILLDATE: 25700101 outside the year 2569").arg(record),
                                 "year 2569: 3 rows dated outside the year (correct their dates in the program)"}));
}

// The window of the program holds the year (the embedded engine of another
// process): the command says so in Thai and what to do, nothing else.
void TstLedgerCli::checkWhileTheProgramHasTheYearOpen() {
    LedgerYear y;
    BookSmallYear(y);
    QVERIFY(y.db().Connected());
    QProcess p;
    p.start(BuildProgramFolder() + "/orvanta", {"--data-dir", y.folder(), "check", QString::number(LedgerYear::Year)});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), "orvanta: " + YearHeldByProgramMessage.arg(y.file()) + "\n");
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString());
}

// check and report open the year for reading: whatever tries to write in
// such a session is refused before it reaches the database.
void TstLedgerCli::readingSessionRefusesWrites() {
    LedgerYear y;
    BookSmallYear(y);
    const QString folder = y.folder();
    y.close();
    {
        TDatFrm dm(folder);
        dm.OpenYearForReading(LedgerYear::Year);
        QCOMPARE(dm.OpenYearNumber(), LedgerYear::Year);
        QCOMPARE(Scalar(dm.Data(), "SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=1").toInt(), 1);
        QString message;
        try {
            Run(dm.Data(), "UPDATE TB_BANK SET BALANCE=0");
        } catch (const OrvError& e) {
            message = e.message();
        }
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
        TTransaction tx(dm.Data());
        Run(dm.Data(), "UPDATE TB_BANK SET BALANCE=0");
    } // rolled back
    TDatFrm dm(folder);
    dm.OpenYear(LedgerYear::Year);
    QCOMPARE(Money::fromSqlValue(Scalar(dm.Data(), "SELECT BALANCE FROM TB_BANK")), B(1250));
    QCOMPARE(dm.Config().ReadString("System", "Money", "-"), QStringLiteral("-"));
}

void TstLedgerCli::readingRefusesAYearThatNeedsAnUpgrade_data() {
    // What an older version's year lacks; afterwards it must still lack it.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("stillLacking");
    QTest::newRow("a lookup index") << "DROP INDEX IX_BUDGET_DATE"
                                    << "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME='IX_BUDGET_DATE'";
    QTest::newRow("a column") << "ALTER TABLE TB_RDETAIL DROP SAMOUNT"
                              << "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='TB_RDETAIL' "
                                 "AND RDB$FIELD_NAME='SAMOUNT'";
    QTest::newRow("a line's sub-activity link") << "UPDATE TB_BUDGET SET R2ID=NULL WHERE FLAGS=2"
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
    const QString expected = "orvanta: " + TDatFrm::UpgradeNeededMessage.arg(file) + "\n";
    const QString year = QString::number(LedgerYear::Year);
    Result r = Run(RunCheckCommand, folder, {year});
    QCOMPARE(r.err, expected);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    TestFolder out;
    r = Run(RunReportCommand, folder, {year, "13", "--pdf", out.file("r.pdf")});
    QCOMPARE(r.err, expected);
    QCOMPARE(r.code, 1);
    QVERIFY(!QFile::exists(out.file("r.pdf")));
    // Nothing was added: the year lacks it still.
    auto db = MakeDataUtil(folder);
    db->OpenDatabase(TDatFrm::YearDatabaseName(LedgerYear::Year), QString(), false);
    QCOMPARE(Scalar(*db, stillLacking).toInt(), 0);
}

// A year on a medium that cannot be written (a bind mount remounted
// read-only in a mount namespace of the child's own, so that even root
// cannot write there): check and report work and leave the file as it was.
void TstLedgerCli::archiveOnAReadOnlyMedium() {
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty()) QSKIP("unshare is not installed");
    LedgerYear y;
    BookSmallYear(y);
    const QString file = y.file();
    y.close();
    TestFolder archive, out;
    const QString name = QFileInfo(file).fileName();
    QVERIFY(QFile::copy(file, archive.file(name)));
    const QByteArray hash = FileHash(archive.file(name));
    const QStringList entries = QDir(archive.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    // Exit 97: the folder could not be made read-only; 98: it is still writable.
    const QString script = QStringLiteral(
        "mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" || exit 97\n"
        "touch \"$1/probe\" 2>/dev/null && exit 98\n"
        "dir=$1; shift\n"
        "exec \"$@\"\n");
    const QStringList unshareArgs = ::getuid() == 0 ? QStringList{"-m"} : QStringList{"-r", "-m"};
    TestFolder runtime; // Qt's runtime folder, so that it has nothing to say
    auto runReadOnly = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        p.setProcessEnvironment(env);
        p.start(unshare, unshareArgs + QStringList{"sh", "-c", script, "sh", archive.path(), BuildProgramFolder() + "/orvanta",
                                                   "--data-dir", archive.path()} + args);
        const bool finished = p.waitForFinished(300000);
        if (!finished) p.kill();
        return Result{finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    };
    const QString year = QString::number(LedgerYear::Year);
    Result r = runReadOnly({"check", year});
    if (r.code == 97) QSKIP(qPrintable("this system lets no process mount a folder read-only: " + r.err));
    QVERIFY2(r.code != 98, "the read-only mount can still be written");
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("year %1: no difference\n").arg(year));
    QCOMPARE(r.code, 0);

    const QString pdf = out.file("cashbook.pdf");
    r = runReadOnly({"report", year, "13", "--pdf", pdf});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, pdf + ": 1 page\n");
    QCOMPARE(r.code, 0);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");

    const QString sheet = out.file("cashbook.xlsx");
    r = runReadOnly({"export", year, "cashbook", "--xlsx", sheet});
    QCOMPARE(r.err, QString());
    QVERIFY2(r.out.startsWith(sheet + ": "), qPrintable(r.out));
    QCOMPARE(r.code, 0);
    QVERIFY(QFileInfo(sheet).size() > 0);

    // Writing commands fail there instead, with the engine's reason.
    r = runReadOnly({"recalc", year});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("read-write access"), qPrintable(r.err));

    QCOMPARE(FileHash(archive.file(name)), hash);
    QCOMPARE(QDir(archive.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
}

QTEST_MAIN(TstLedgerCli)
#include "tst_ledgercli.moc"
