// The "recalc" and "check" commands.

#include "data/datautil.h"
#include "app/ledgercli.h"
#include "ledgerfixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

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

} // namespace

class TstLedgerCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wrongArguments_data();
    void wrongArguments();
    void missingYearIsNotCreated();
    void checkFindsAValueAlteredByHand();
    void recalcCorrectsWhatCheckFinds();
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

QTEST_MAIN(TstLedgerCli)
#include "tst_ledgercli.moc"
