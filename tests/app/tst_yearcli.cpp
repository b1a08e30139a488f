// The "close-year" command: wrong arguments, a missing year, a year with a
// few thousand lines closed into the next one (both years consistent after),
// and the refusal once the next year holds bookings of its own.

#include "app/ledgercli.h"
#include "app/yearcli.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/query.h"
#include "ledger/ledger.h"
#include "ledger/maintenance.h"
#include "ledgerfixture.h"

#include <QFile>
#include <QTest>

namespace {

// Drives the close-year and check commands in-process by calling their entry functions with a
// folder, arguments and two string-backed streams, then checks the exit code, stdout and stderr.
// Run flushes both streams before returning so that buffered text reaches the strings. The main
// test books a year 2569 of 3,000 raw lines plus one bank receipt and closes it into 2570. It then
// checks both years and the carried totals, books one line into 2570, and expects a second close
// to be refused with that line intact.
struct Result {
    int code;
    QString out, err;
};

// The command is passed as a function pointer, so the close-year and check commands share this
// wrapper.
Result Run(int (*command)(const QString&, const QStringList&, QTextStream&, QTextStream&),
           const QString& dir, const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(dir, args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

} // namespace

class TstYearCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row must be refused as an argument error with code 2: no year, two years, a non-number,
    // or zero.
    void wrongArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no year") << QStringList{};
        QTest::newRow("two years") << QStringList{"2569", "2570"};
        QTest::newRow("not a number") << QStringList{"ปี"};
        QTest::newRow("zero") << QStringList{"0"};
    }
    void wrongArguments() {
        QFETCH(QStringList, args);
        TestFolder dir;
        QCOMPARE(Run(RunCloseYearCommand, dir.path(), args).code, 2);
    }

    void missingYear() {
        TestFolder dir;
        const Result r = Run(RunCloseYearCommand, dir.path(), {"2569"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("orvanta: there is no database of the year 2569\n"));
        // A failed close creates the database file of neither year.
        QVERIFY(!QFile::exists(dir.file("ORVANTA2569.FDB")));
        QVERIFY(!QFile::exists(dir.file("ORVANTA2570.FDB")));
    }

    void closesAYearOfThousandsOfLines() {
        LedgerYear y;
        const qint64 bank = y.AddBank(QStringLiteral("CLI-1"), B(1000));
        {
            TTransaction tx(y.db());
            // 3,000 lines in one transaction, spread over activities 1 to 6 (i % 6), months 10 to
            // 12 of 2568 and days 01 to 28. Line i receives 100 + 37·i units, for example 137 for
            // i = 1, and RESERV1 alternates between 0 and 1.
            for (int i = 0; i < 3000; ++i) {
                const Act a{1 + i % 6, 0};
                const QString date = QStringLiteral("2568%1%2")
                                         .arg(10 + i % 3)
                                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
                y.RawLine(a, date, bfReceipt,
                          {{"RECEIVE", QVariant::fromValue(Money::fromUnits(100 + i * 37))},
                           {"RESERV1", i % 2}});
            }
            tx.Commit();
        }
        // Receipt of 250 into the bank account opened with 1,000, so 2570 must carry 1,250.
        y.Receipt({1, 0}, QStringLiteral("25681105"), B(250), 1, bank);
        // The progress callback is ignored.
        RecalcAll(y.db(), [](const QString&, int, int) {});
        // The recalculated sum of CASH, BANK and GOVEN is the figure the close must report and
        // carry into 2570's TB_BUDGET.
        const Money total = Money::fromSqlValue(
            Scalar(y.db(), QStringLiteral("SELECT SUM(CASH+BANK+GOVEN) FROM TB_REGIS1")));
        const QString folder = y.folder();
        y.close();

        Result r = Run(RunCloseYearCommand, folder, {"2569"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(
                     QStringLiteral(
                         "year 2569 closed into 2570: 29 activities (total %1), 1 bank accounts")
                         .arg(total.toFixedString(2))),
                 qPrintable(r.out + r.err));
        // The output is exactly one line.
        QCOMPARE(r.out.count(u'\n'), 1);
        QCOMPARE(Run(RunCheckCommand, folder, {"2569"}).code, 0);
        QCOMPARE(Run(RunCheckCommand, folder, {"2570"}).code, 0);
        {
            TDatFrm dm(folder);
            dm.OpenYear(2570);
            QCOMPARE(Money::fromSqlValue(Scalar(
                         dm.Data(), QStringLiteral("SELECT SUM(CASH+BANK+GOVEN) FROM TB_BUDGET"))),
                     total);
            QCOMPARE(BankBalance(dm.Data(), 1), B(1250));
            // One line booked directly into 2570, dated 2 October 2569, makes 2570 no longer
            // empty.
            InsertRow(dm.Data(), QStringLiteral("TB_BUDGET"),
                      {{"R1ID", 1},
                       {"R2ID", 0},
                       {"BILLNO", "N1"},
                       {"BILLDATE", "25691002"},
                       {"SCRIPT", "รับ"},
                       {"RECEIVE", B(9).toSqlValue()},
                       {"FLAGS", 1}});
            dm.Data().Disconnect();
        }
        // The second close must be refused and leave 2570's booking untouched, which the count of
        // N1 below confirms.
        r = Run(RunCloseYearCommand, folder, {"2569"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err,
                 QStringLiteral("orvanta: ปี 2570 มีรายการที่บันทึกไว้แล้ว 1 รายการ ไม่สามารถปิดบัญชีซ้ำทับได้ "
                                "ข้อมูลของปี 2570 ยังอยู่ครบตามเดิม\n"));
        TDatFrm dm(folder);
        dm.OpenYear(2570);
        QCOMPARE(
            Scalar(dm.Data(), QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE BILLNO='N1'"))
                .toInt(),
            1);
        dm.Data().Disconnect();
    }
};

QTEST_MAIN(TstYearCli)
#include "tst_yearcli.moc"
