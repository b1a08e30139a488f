// The spreadsheets of the report menu (daily balance sheet, cash book,
// payment voucher register), read back from the written files by openpyxl:
// headings, merges, borders, amounts as numbers, the rows of each sheet; the
// cash book's balances brought forward and carried forward against the
// printed book's; a failed export leaving the earlier file as it was; and
// "orvanta export YEAR daily|cashbook|vouchers".

#include "../reports/reportkit.h"
#include "sheetreader.h"

#include "common/errors.h"
#include "export/bookexports.h"
#include "ledger/ledger.h"
#include "reports/cashbookwalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

using rt::D;

namespace {

// The category passed to every Expense call in these tests; no test checks what it stands for.
constexpr qint64 Cat = 3;
// The number format every amount cell is expected to carry, compared with Cell::format as the
// reader reports it.
const QString kMoney = QStringLiteral("###,###,###,##0.00");

// Turns a 0-based column and a 1-based row into a cell reference, e.g. Ref(3, 9) is "D9". Only one
// letter is made, so columns 0 to 25 work; the widest sheet here uses 14 (A to N).
QString Ref(int col, int row) {
    return QStringLiteral("%1%2").arg(QChar(u'A' + col)).arg(row);
}
// The trimmed RNAME of a row of the given table, so that expected labels match the sheet whatever
// padding the stored name has.
QString Name(LedgerYear& y, const char* table, qint64 id) {
    return y.value(QString::fromLatin1(table), id, "RNAME").toString().trimmed();
}
// The trimmed BILLNO of a TB_BUDGET line, as the cash book is expected to show it in its document
// columns.
QString BillNo(LedgerYear& y, qint64 line) {
    return y.value("TB_BUDGET", line, "BILLNO").toString().trimmed();
}

// Lists the files ending in ".part", hidden ones included. Every export test expects an empty list
// afterwards, after success and after failure alike.
QStringList PartFiles(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

// A state-revenue row of a type, received through the revenue line.
void Revenue(LedgerYear& y, qint64 kind, qint64 line, const char* date) {
    // RECEIVE copies the revenue line's RESERV4 amount, so the detail row holds the same sum as
    // the line. RESERV1 points back to that line, and RID takes the kind whose id shows in the
    // daily sheet's "7.<id>" labels.
    y.insert("TB_RDETAIL", {{"RID", kind},
                            {"RNAME", "รายได้"},
                            {"BILLNO", "RV"},
                            {"BILLDATE", date},
                            {"SCRIPT", "รายได้"},
                            {"RECEIVE", y.money("TB_BUDGET", line, "RESERV4").toSqlValue()},
                            {"PAY", 0},
                            {"FLAGS", 0},
                            {"RESERV1", line},
                            {"RESERV2", 0},
                            {"RESERV3", 0},
                            {"RESERV4", 0}});
}

// The book's figures as "in"/"r"/"p"/"total"/"out" lines, from the printed
// pages and from the sheet, so that the two can be compared line by line.
const rt::Grid Lower{{0.7, 0.55, 1.25, 0.7, 0.5, 0.7, 0.7, 0.7, 0.55, 1.25, 0.7, 0.5, 0.7, 0.7}};

// Walks every page of the printed book and turns each row into a figure line that SheetFigures
// builds the same way from the sheet. A row whose description is "ยอดยกมา" gives "in", "รวมเงิน"
// gives "total" with the receipt columns 3, 5, 6 and the payment columns 10, 12, 13, and "ยอดยกไป"
// on the payment side gives "out". Any other row gives its receipt and payment parts.
QStringList PrintedFigures(const TPrintControl& c) {
    QStringList out;
    for (int page = 1; page <= c.PageCount(); ++page) {
        const auto rows = rt::Rows(c, page);
        // The first six rows of every page are not compared.
        for (size_t i = 6; i < rows.size(); ++i) {
            // Lower splits a printed row into 14 cells by its column widths, so the indices match
            // the sheet's columns A to N: 2 and 9 are the descriptions, 1 and 8 the document
            // numbers.
            const QStringList x = Lower.Cells(rows[i]);
            // The order matters: brought-forward, total and carried-forward rows are matched
            // first, so that their amounts never fall into the receipt/payment branch.
            if (x.at(2) == QStringLiteral("ยอดยกมา"))
                out << QStringLiteral("in ") + x.at(3);
            else if (x.at(2) == QStringLiteral("รวมเงิน"))
                out << QStringLiteral("total %1 %2 %3 | %4 %5 %6")
                           .arg(x.at(3), x.at(5), x.at(6), x.at(10), x.at(12), x.at(13));
            else if (x.at(9) == QStringLiteral("ยอดยกไป"))
                out << QStringLiteral("out ") + x.at(10);
            else {
                // A document number in column 1 marks a receipt. One row can hold a receipt and a
                // payment side by side, and then it gives an "r" line followed by a "p" line, as
                // on row 7 of cashBookCells.
                if (!x.at(1).isEmpty())
                    out << QStringLiteral("r %1 %2 %3 %4").arg(x.at(1), x.at(3), x.at(5), x.at(6));
                // The payment side's document number sits in column 8; its amounts are read from
                // 10, 12 and 13.
                if (!x.at(8).isEmpty())
                    out << QStringLiteral("p %1 %2 %3 %4")
                               .arg(x.at(8), x.at(10), x.at(12), x.at(13));
            }
        }
    }
    return out;
}

// Makes the same figure lines from the sheet's rows 6 to maxRow. The sheet's amounts are stored as
// numbers, so they go through Money and PlainAmount; the test needs that text to equal the printed
// text cell for cell.
QStringList SheetFigures(const sheet::Book& b) {
    QStringList out;
    // Reads an amount cell through Book::amount, so an empty cell counts as Money().
    auto a = [&](int col, int row) { return PlainAmount(b.amount(Ref(col, row))); };
    for (int r = 6; r <= b.maxRow; ++r) {
        if (b.text(Ref(2, r)) == QStringLiteral("ยอดยกมา"))
            out << QStringLiteral("in ") + a(3, r);
        else if (b.text(Ref(2, r)) == QStringLiteral("รวมเงิน"))
            out << QStringLiteral("total %1 %2 %3 | %4 %5 %6")
                       .arg(a(3, r), a(5, r), a(6, r), a(10, r), a(12, r), a(13, r));
        else if (b.text(Ref(9, r)) == QStringLiteral("ยอดยกไป"))
            out << QStringLiteral("out ") + a(10, r);
        else {
            // Column B holds the receipt's document number; with text there the row yields an "r"
            // line.
            if (!b.text(Ref(1, r)).isEmpty())
                out << QStringLiteral("r %1 %2 %3 %4")
                           .arg(b.text(Ref(1, r)), a(3, r), a(5, r), a(6, r));
            if (!b.text(Ref(8, r)).isEmpty())
                out << QStringLiteral("p %1 %2 %3 %4")
                           .arg(b.text(Ref(8, r)), a(10, r), a(12, r), a(13, r));
        }
    }
    return out;
}

// Receipts and payments of 1 November side by side after a balance brought
// forward, state revenue among them, and a payment alone on 3 November.
struct SideBySide {
    // Ids of the rows Build adds, kept so that cashBookCells can look up their BILLNO for the
    // expected cells.
    qint64 r1 = 0, rev = 0, p1 = 0, p2 = 0;
    void Build(LedgerYear& y) {
        const Act a{1, 0};
        // The 15 October receipt lies before the range, so it appears only as the 1000.0000
        // brought forward on row 6.
        y.Receipt(a, "25681015", B(1000)); // before the range
        // The fraction .25 is carried through to "1500.2500" in the cash and the non-budget
        // columns.
        r1 = y.Receipt(a, "25681101", Amt("1500.25"));
        // The revenue line of 50 shows in both the cash and the state-revenue columns, so the cash
        // total of the first block is 1000 + 1500.25 + 50 = 2550.25.
        rev = y.RevenueLine("25681101", 1, 1, B(50));
        // A payment of the same day as r1 shares its row on the sheet.
        p1 = y.Expense(a, "25681101", B(200), Cat);
        // The payment of 3 November starts a second block: it brings forward 2550.25 − 200 =
        // 2350.25 and carries forward 2350.25 − 300 = 2050.25.
        p2 = y.Expense(a, "25681103", B(300), Cat);
    }
};

// One data row of cashBookAsPrinted: a row name, the ledger to build, and the range as eight
// digits, year, month and day, as D takes them.
struct BookCase {
    const char* name;
    std::function<void(LedgerYear&)> build;
    const char* from;
    const char* to;
};

// Built once as a static, so cashBookAsPrinted_data and cashBookAsPrinted index the same list.
const std::vector<BookCase>& BookCases() {
    static const std::vector<BookCase> cases = {
        {"side by side after a balance brought forward",
         [](LedgerYear& y) { SideBySide().Build(y); }, "25681101", "25681130"},
        {"receipts only, nothing before",
         [](LedgerYear& y) {
             y.Receipt({1, 0}, "25681102", B(10));
             y.Receipt({1, 0}, "25681102", B(20));
             // A receipt in activity 4 of 0.25 beside two receipts of the same day in activity 1.
             y.Receipt({4, 0}, "25681109", Amt("0.25"));
         },
         "25681101", "25681130"},
        {"payments only after an opening balance",
         [](LedgerYear& y) {
             // An opening balance of 5000 with no receipts in the range, so the payments follow a
             // balance brought forward alone.
             y.Opening({1, 0}, B(5000), Money(), Money());
             y.Expense({1, 0}, "25681104", B(70), Cat);
             y.Expense({1, 0}, "25681106", B(30), Cat);
         },
         "25681101", "25681130"},
        {"receipts of the 1st and 5th around a payment of the 3rd",
         [](LedgerYear& y) {
             // Two receipt dates around a payment date, so the two sides of the sheet fill
             // different rows.
             y.Receipt({1, 0}, "25681201", B(100));
             y.Expense({1, 0}, "25681203", B(40), Cat);
             y.Receipt({1, 0}, "25681205", B(60));
         },
         "25681201", "25681231"},
        {"opening lines in the range, refunds and lines without amounts",
         [](LedgerYear& y) {
             y.Opening({1, 0}, B(900), Money(),
                       Money()); // in the range: neither written nor counted
             // Lines dated inside the range that carry no amount, an odd flag value, a refund and
             // a revenue line under Reward. The expected result is whatever the printed book
             // shows, not fixed figures.
             y.RawLine({1, 0}, "25681002", bfReceipt, {{"RECEIVE", 0}, {"RESERV4", 0}});
             y.RawLine({1, 0}, "25681002", 8, {{"RESERV4", Amt("12.50").toSqlValue()}});
             y.RawLine({1, 0}, "25681003", bfRefund, {{"RESERV4", B(5).toSqlValue()}});
             y.RawLine({LedgerYear::Reward, 0}, "25681003", bfRevenue,
                       {{"RESERV2", 4}, {"RESERV4", B(7).toSqlValue()}});
         },
         "25681001", "25681031"},
        {"a balance of nothing carried",
         [](LedgerYear& y) {
             // The receipt and the payment of 100 on the 10th leave nothing, so the block of that
             // day carries forward nothing into that of the 12th.
             y.Receipt({1, 0}, "25690110", B(100));
             y.Expense({1, 0}, "25690110", B(100), Cat);
             y.Receipt({1, 0}, "25690112", B(30));
         },
         "25690101", "25690131"},
    };
    return cases;
}

// A year with money in several activities on 31 December 2568.
struct DailyYear {
    // Ids of the two revenue kinds and the two school sub-activities, which appear in dailySheet's
    // expected labels.
    qint64 fines = 0, sales = 0, sub1 = 0, sub2 = 0;
    void Build(LedgerYear& y) {
        const Act a1{1, 0};
        y.Receipt(a1, "25681101", B(1000));
        // A receipt of 500 into a new bank account shows in the bank column of row "1.".
        y.Receipt(a1, "25681102", B(500), 1, y.AddBank("222-2-22222-2"));
        // The 200 sent leaves cash at 1000 − 200 = 800 and shows in the fourth column, so the row
        // total stays 1500.
        y.Send(a1, "25681103", B(200));
        y.Expense({3, 0}, "25681104", B(100), Cat); // 100 short: left out
        // Activity 4 shows 50 in cash alone.
        y.Receipt({4, 0}, "25681105", B(50));
        y.Receipt({4, 0}, "25690105", B(999)); // after the day
        // The ids AddRevenueKind returns are written into the detail labels as "7.<id>".
        fines = y.AddRevenueKind(QStringLiteral("ค่าปรับ"));
        sales = y.AddRevenueKind(QStringLiteral("ค่าขายของ"));
        // Fines give 80 in cash and sales give 40 in the bank column, so row "7." sums to 120 and
        // its two detail rows split it.
        Revenue(y, fines, y.RevenueLine("25681105", 1, 1, B(80)), "25681105");
        Revenue(y, sales, y.RevenueLine("25681106", 1, 2, B(40)), "25681106");
        // Two sub-activities under SchoolMain with receipts of 300 and 200 give row "11." 500 and
        // one detail row each.
        sub1 = y.SchoolSub(1);
        sub2 = y.SchoolSub(2);
        y.Receipt({LedgerYear::SchoolMain, sub1}, "25681107", B(300));
        y.Receipt({LedgerYear::SchoolMain, sub2}, "25681108", B(200));
    }
};

// A progress that fails on its n-th step, as a failure in the middle of an
// export would.
struct FailingProgress : TReportProgress {
    // The 1-based call of Step that throws. steps counts every call, the throwing one included.
    int failAt = 1;
    int steps = 0;
    void Start(const QString&, int) override {}
    void Step() override {
        // steps is raised before the comparison, so with failAt 2 the second call throws and steps
        // ends at 2, as failureKeepsEarlierFile checks. The OrvError leaves the export through its
        // call to Step.
        if (++steps == failAt) throw OrvError(QStringLiteral("failure in the middle"));
    }
    void Finish() override {}
};

// Writes the marker text that failureKeepsEarlierFile expects to find unchanged after a failed
// export.
void WriteOld(const QString& file) {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("the earlier export");
}

// Returns an empty array when the file can't be opened, so a removed file never equals the marker.
QByteArray Contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstBookExports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any slot: loads the fonts used by the printed reports and selects the
    // ledger engine that cleanupTestCase stops after the last slot.
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void dailySheet();
    void dailyBeforeEveryLine();
    void cashBookCells();
    // As QtTest does, each _data slot feeds rows to the slot of the same name, which reads them
    // with QFETCH.
    void cashBookAsPrinted_data();
    void cashBookAsPrinted();
    void cashBookEmptyRange();
    void voucherSheet();
    void voucherEmptyRange();
    void failureKeepsEarlierFile_data();
    void failureKeepsEarlierFile();
    void commandLine_data();
    void commandLine();
};

void TstBookExports::dailySheet() {
    LedgerYear y;
    DailyYear d;
    d.Build(y);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("เงินคงเหลือ.xlsx")); // a Thai file name
    rt::CountingProgress progress;
    // The count returned equals the eight body rows checked below (rows 5 to 12).
    QCOMPARE(ExportDailySheet(rt::Env(y, &progress), D("25681231"), file), 8);
    const sheet::Book b = sheet::Read(file);
    QVERIFY2(b.ok(), qPrintable(b.error));
    QCOMPARE(b.sheets, QStringList{QStringLiteral("Daily")});
    QCOMPARE(b.text("A1"), QStringLiteral("รายงานเงินคงเหลือประจำวัน"));
    QCOMPARE(b.text("A2"), QStringLiteral("ประจำวันที่  31 ธันวาคม 2568"));
    QCOMPARE(b.text("A3"), QStringLiteral("หน่วย โรงเรียนบ้านทดสอบ  สังกัด สำนักงานเขตทดสอบ"));
    // The three heading rows are centred; the merges checked below span them across A to E.
    for (const char* r : {"A1", "A2", "A3"})
        QCOMPARE(b.cell(QString::fromLatin1(r)).align, QStringLiteral("center"));
    QCOMPARE(b.row(4, 5), (QStringList{"รายการ", "เงินสด", "ธนาคาร", "ส่วนราชการ", "รวมเงิน"}));
    for (int c = 0; c < 5; ++c) {
        QVERIFY(b.cell(Ref(c, 4)).bold);
        QCOMPARE(b.cell(Ref(c, 4)).borders, QStringLiteral("LRTB"));
    }

    // Columns B to E of a row as PlainAmount text. An absent or empty cell gives "", so blank
    // columns compare as empty strings in the expected lists.
    auto amounts = [&](int row) {
        QStringList out;
        for (int c = 1; c < 5; ++c)
            out << (b.has(Ref(c, row)) && !b.text(Ref(c, row)).isEmpty()
                        ? PlainAmount(b.amount(Ref(c, row)))
                        : QString());
        return out;
    };
    const QString reward = Name(y, "TB_REGIS1", LedgerYear::Reward);
    const QString school = Name(y, "TB_REGIS1", LedgerYear::SchoolMain);
    // Label and four amounts of each body row, starting at row 5. Main rows read "N.   name";
    // detail rows are indented by seven spaces and read "N.<id>   name".
    const QList<QPair<QString, QStringList>> expected = {
        {QStringLiteral("1.   ") + Name(y, "TB_REGIS1", 1),
         {"800.00", "500.00", "200.00", "1,500.00"}},
        {QStringLiteral("4.   ") + Name(y, "TB_REGIS1", 4), {"50.00", "", "", "50.00"}},
        {QStringLiteral("7.   ") + reward, {"80.00", "40.00", "", "120.00"}},
        {QStringLiteral("       7.%1   ค่าปรับ").arg(d.fines), {"80.00", "", "", "80.00"}},
        {QStringLiteral("       7.%1   ค่าขายของ").arg(d.sales), {"", "40.00", "", "40.00"}},
        {QStringLiteral("11.   ") + school, {"500.00", "", "", "500.00"}},
        {QStringLiteral("       11.%1   ").arg(d.sub1) + Name(y, "TB_REGIS2", d.sub1),
         {"300.00", "", "", "300.00"}},
        {QStringLiteral("       11.%1   ").arg(d.sub2) + Name(y, "TB_REGIS2", d.sub2),
         {"200.00", "", "", "200.00"}},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const int row = 5 + i;
        QCOMPARE(b.text(Ref(0, row)), expected[i].first);
        QCOMPARE(amounts(row), expected[i].second);
        // A detail row is known by its seven-space indent; its cells must be italic and those of a
        // main row must not.
        const bool detail = expected[i].first.startsWith(QStringLiteral("       "));
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(b.cell(Ref(c, row)).borders, QStringLiteral("LR"));
            // Column D (index 3) has its italic checked only when it holds text.
            if (c != 3 || !b.text(Ref(c, row)).isEmpty())
                QCOMPARE(b.cell(Ref(c, row)).italic, detail);
        }
    }
    // B5 stands for the body's amounts: a stored number with the money format, not text.
    QVERIFY(b.cell("B5").number);
    QCOMPARE(b.cell("B5").format, kMoney);

    // The grand total counts state revenue once, through its activity's row.
    const int t = 13;
    // Row 13 follows directly after the eight body rows, 5 to 12.
    QCOMPARE(b.text(Ref(0, t)), QStringLiteral("รวมทั้งสิ้น"));
    QCOMPARE(b.cell(Ref(0, t)).align, QStringLiteral("center"));
    // Only main rows are summed. Cash: 800 + 50 + 80 + 500 = 1430. Bank: 500 + 40 = 540. Column D:
    // 200. Total: 1500 + 50 + 120 + 500 = 2170. The detail rows under "7." and "11." are not added
    // again.
    QCOMPARE(amounts(t), (QStringList{"1,430.00", "540.00", "200.00", "2,170.00"}));
    for (int c = 0; c < 5; ++c) {
        QVERIFY(b.cell(Ref(c, t)).bold);
        QCOMPARE(b.cell(Ref(c, t)).borders, QStringLiteral("LRTB"));
    }
    // The printed report's grand total is the same.
    TReportParams p = TReportParams::Numbered(7, D("25681231"), D("25681231"));
    p.DailyScope = dsWithMoney;
    p.DailyZeros = dzZeroText;
    // Report 7 composed for the same single day. Its grand-total row, split by a label column and
    // four amount columns, must give the sheet's four amounts once mid(1) drops the label.
    auto printed = rt::Compose(rt::Env(y), p);
    const auto rows = rt::Rows(*printed, 1);
    const int total = rt::FindRow(rows, QStringLiteral("รวมทั้งสิ้น"));
    // FindRow gives a negative index when no row matches, so the index is checked before it is
    // used.
    QVERIFY(total >= 0);
    const rt::Grid dailyColumns{{3.3, 1.0, 1.0, 1.0, 1.0}};
    QCOMPARE(dailyColumns.Cells(rows[size_t(total)]).mid(1), amounts(t));

    // The signature blocks under it.
    QCOMPARE(b.text(Ref(0, t + 2)),
             QStringLiteral("ลงชื่อ                                ผู้จัดทำรายงาน"));
    // The signature lines sit at fixed offsets from the total row: t+2, t+6, t+9, t+10 and t+13.
    QCOMPARE(b.text(Ref(0, t + 6)),
             QStringLiteral("กรรมการ                       กรรมการ                       กรรมการ"));
    QCOMPARE(b.text(Ref(0, t + 9)), QStringLiteral("     (  นายใหญ่ ใจดี  )"));
    QCOMPARE(b.text(Ref(0, t + 10)), QStringLiteral("ผู้อำนวยการโรงเรียน"));
    QCOMPARE(b.text(Ref(0, t + 13)), QStringLiteral("ลงชื่อ                              ผู้รับเงิน"));
    QCOMPARE(b.text(Ref(2, t + 13)), QStringLiteral("ลงชื่อ                              ผู้จ่ายเงิน"));
    QCOMPARE(b.cell(Ref(0, t + 13)).align, QStringLiteral("center"));
    // The last written row is the receiver/payer line at t + 13 = 26.
    QCOMPARE(b.maxRow, t + 13);
    // The three headings and every signature line span A to E, except t+13, where only the payer's
    // C to E is merged. Both lists are sorted, so the reader's order of merges doesn't matter.
    QStringList merges = {"A1:E1", "A2:E2", "A3:E3"};
    for (int k : {2, 3, 4, 6, 8, 9, 10, 11})
        merges << QStringLiteral("A%1:E%1").arg(t + k);
    merges << QStringLiteral("C%1:E%1").arg(t + 13);
    merges.sort();
    QStringList got = b.merges;
    got.sort();
    QCOMPARE(got, merges);
    // Widths as openpyxl reports them, compared within 1: column A is about 40 and B to E about
    // 15.
    QVERIFY(qAbs(b.widths.value("A") - 40) < 1);
    for (const char* c : {"B", "C", "D", "E"})
        QVERIFY(qAbs(b.widths.value(QString::fromLatin1(c)) - 15) < 1);
    // One step per main activity; the window is closed before the file is written.
    QCOMPARE(progress.maximum, int(y.count("SELECT COUNT(*) FROM TB_REGIS1")));
    QCOMPARE(progress.steps, progress.maximum);
    QCOMPARE(progress.finishes, 1);
    // A successful export leaves no ".part" file beside the workbook.
    QCOMPARE(PartFiles(dir.path()), QStringList());
}

// A day before every line: the headings, a total row without amounts and the footer.
void TstBookExports::dailyBeforeEveryLine() {
    LedgerYear y;
    y.Receipt({1, 0}, "25681101", B(10));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.xlsx"));
    // The only line is dated 1 November, after 31 October, so no body row is written and the count
    // is 0.
    QCOMPARE(ExportDailySheet(rt::Env(y), D("25681031"), file), 0);
    const sheet::Book b = sheet::Read(file);
    QVERIFY2(b.ok(), qPrintable(b.error));
    // With no body rows the total row comes straight after the headings, at row 5.
    QCOMPARE(b.text("A5"), QStringLiteral("รวมทั้งสิ้น"));
    for (const char* r : {"B5", "C5", "D5", "E5"}) {
        QCOMPARE(b.text(QString::fromLatin1(r)), QString());
        QCOMPARE(b.cell(QString::fromLatin1(r)).borders, QStringLiteral("LRTB"));
    }
    QCOMPARE(b.text("A7"), QStringLiteral("ลงชื่อ                                ผู้จัดทำรายงาน"));
    // The same offsets as in dailySheet with t = 5: the first signature line at 7 and the last row
    // at 5 + 13 = 18.
    QCOMPARE(b.maxRow, 18);
}

void TstBookExports::cashBookCells() {
    LedgerYear y;
    SideBySide s;
    s.Build(y);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("สมุดเงินสด.xlsx"));
    rt::CountingProgress progress;
    // Four lines fall in the range (r1, rev, p1, p2); the October receipt is not counted.
    QCOMPARE(ExportCashBookSheet(rt::Env(y, &progress), D("25681101"), D("25681130"), file), 4);
    const sheet::Book b = sheet::Read(file);
    QVERIFY2(b.ok(), qPrintable(b.error));
    QCOMPARE(b.sheets, QStringList{QStringLiteral("CashBook")});
    QCOMPARE(b.text("A1"), QStringLiteral("สมุดเงินสด"));
    QCOMPARE(b.text("A2"), QStringLiteral("ระหว่างวันที่  1 พฤศจิกายน 2568 ถึง 30 พฤศจิกายน 2568"));
    QCOMPARE(b.text("A3"), QStringLiteral("โรงเรียนบ้านทดสอบ    สำนักงานเขตทดสอบ"));
    for (const char* r : {"A1", "A2", "A3"}) {
        QVERIFY(b.cell(QString::fromLatin1(r)).bold);
        QCOMPARE(b.cell(QString::fromLatin1(r)).align, QStringLiteral("center"));
    }
    // Cells covered by a merge read as "", so the 14 texts of row 4 show only the first cell of
    // each merged heading.
    QCOMPARE(b.row(4, 14), (QStringList{"เอกสาร", "", "รายการ", "เดบิต", "เครดิต", "", "", "เอกสาร",
                                        "", "รายการ", "เครดิต", "เดบิต", "", ""}));
    QCOMPARE(b.row(5, 14), (QStringList{"วันที่", "ที่เอกสาร", "", "เงินสด", "เงินงบประมาณ", "รายได้แผ่นดิน",
                                        "เงินนอกงบประมาณ", "วันที่", "ที่เอกสาร", "", "เงินสด",
                                        "เงินงบประมาณ", "รายได้แผ่นดิน", "เงินนอกงบประมาณ"}));
    // "เดบิต"/"เครดิต" over "เงินสด" read as one heading: no rule between them.
    QCOMPARE(b.cell("D4").borders, QStringLiteral("LRT"));
    QCOMPARE(b.cell("D5").borders, QStringLiteral("LRB"));
    QCOMPARE(b.cell("K4").borders, QStringLiteral("LRT"));
    QCOMPARE(b.cell("K5").borders, QStringLiteral("LRB"));
    // All other heading cells are fully boxed and bold.
    for (const char* r : {"A4", "C4", "E4", "A5", "E5", "N5"}) {
        QCOMPARE(b.cell(QString::fromLatin1(r)).borders, QStringLiteral("LRTB"));
        QVERIFY(b.cell(QString::fromLatin1(r)).bold);
    }
    QCOMPARE(b.cell("C4").valign, QStringLiteral("center"));
    QStringList merges = b.merges;
    merges.sort();
    QStringList expected = {"A1:N1", "A2:N2", "A3:N3", "A4:B4", "C4:C5",
                            "E4:G4", "H4:I4", "J4:J5", "L4:N4"};
    expected.sort();
    QCOMPARE(merges, expected);
    // The two description columns are widened to about 40; column A keeps no width of its own.
    QVERIFY(qAbs(b.widths.value("C") - 40) < 1);
    QVERIFY(qAbs(b.widths.value("J") - 40) < 1);
    QVERIFY(!b.widths.contains("A"));

    const QString nov1 = QStringLiteral("1 พ.ย.68");
    // The reader gives numbers with four decimals, so 1000 reads as "1000.0000".
    QCOMPARE(b.row(6, 14),
             (QStringList{"", "", "ยอดยกมา", "1000.0000", "", "", "", "", "", "", "", "", "", ""}));
    // The receipt and the payment of 1 November share row 7; the non-budget columns G and N repeat
    // the amounts of D and K.
    QCOMPARE(b.row(7, 14),
             (QStringList{nov1, BillNo(y, s.r1), "รายการ", "1500.2500", "", "", "1500.2500", nov1,
                          BillNo(y, s.p1), "รายการ", "200.0000", "", "", "200.0000"}));
    // The date shows on the first row of the date only.
    QCOMPARE(b.row(8, 14), (QStringList{"", BillNo(y, s.rev), "รายการ", "50.0000", "", "50.0000",
                                        "", "", "", "", "", "", "", ""}));
    // Receipt totals: cash 1000 + 1500.25 + 50 = 2550.25, state revenue 50, non-budget 1500.25.
    // Payments: 200 in K and N.
    QCOMPARE(b.row(9, 14), (QStringList{"", "", "รวมเงิน", "2550.2500", "", "50.0000", "1500.2500",
                                        "", "", "รวมเงิน", "200.0000", "", "", "200.0000"}));
    // Carried forward is 2550.25 − 200 = 2350.25, and row 11 brings it forward into the block of 3
    // November.
    QCOMPARE(b.row(10, 14),
             (QStringList{"", "", "", "", "", "", "", "", "", "ยอดยกไป", "2350.2500", "", "", ""}));
    QCOMPARE(b.row(11, 14),
             (QStringList{"", "", "ยอดยกมา", "2350.2500", "", "", "", "", "", "", "", "", "", ""}));
    // 3 November has a payment only, so the receipt half of the row stays empty.
    QCOMPARE(b.row(12, 14), (QStringList{"", "", "", "", "", "", "", "3 พ.ย.68", BillNo(y, s.p2),
                                         "รายการ", "300.0000", "", "", "300.0000"}));
    // The receipt total of the second block is the 2350.25 brought forward alone.
    QCOMPARE(b.row(13, 14), (QStringList{"", "", "รวมเงิน", "2350.2500", "", "", "", "", "",
                                         "รวมเงิน", "300.0000", "", "", "300.0000"}));
    // 2350.25 − 300 = 2050.25 carried forward ends the sheet at row 14.
    QCOMPARE(b.row(14, 14),
             (QStringList{"", "", "", "", "", "", "", "", "", "ยอดยกไป", "2050.2500", "", "", ""}));
    QCOMPARE(b.maxRow, 14);
    // Within a block, line rows have side rules only. The total row is bold with a rule above, and
    // the carried-forward row has a rule below that closes the block.
    for (int c = 0; c < 14; ++c) {
        QCOMPARE(b.cell(Ref(c, 8)).borders, QStringLiteral("LR"));
        QCOMPARE(b.cell(Ref(c, 9)).borders, QStringLiteral("LRT"));
        QVERIFY(b.cell(Ref(c, 9)).bold);
        QCOMPARE(b.cell(Ref(c, 10)).borders, QStringLiteral("LRB"));
    }
    // QVERIFY2 names the cell that isn't stored as a number.
    for (const char* r : {"D7", "G7", "K7", "N7", "D9", "K10"}) {
        QVERIFY2(b.cell(QString::fromLatin1(r)).number, r);
        QCOMPARE(b.cell(QString::fromLatin1(r)).format, kMoney);
    }
    // One step per line in the range and a single Finish, under the caption "สมุดเงินสด".
    QCOMPARE(progress.caption, QStringLiteral("สมุดเงินสด"));
    QCOMPARE(progress.maximum, 4);
    QCOMPARE(progress.steps, 4);
    QCOMPARE(progress.finishes, 1);
}

// Each row carries only an index into BookCases(), and the case's name labels the row.
void TstBookExports::cashBookAsPrinted_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(BookCases().size()); ++i)
        QTest::newRow(BookCases()[size_t(i)].name) << i;
}

// The sheet and the printed book walk the same blocks: the same rows, the
// same totals, the same balances brought forward and carried forward.
void TstBookExports::cashBookAsPrinted() {
    QFETCH(int, index);
    const BookCase& k = BookCases()[size_t(index)];
    LedgerYear y;
    k.build(y);
    // The printed cash book is report 13 over the same range.
    auto printed = rt::Compose(rt::Env(y), TReportParams::Numbered(13, D(k.from), D(k.to)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.xlsx"));
    // The count returned isn't checked here; only the figures are compared.
    ExportCashBookSheet(rt::Env(y), D(k.from), D(k.to), file);
    const sheet::Book b = sheet::Read(file);
    QVERIFY2(b.ok(), qPrintable(b.error));
    const QStringList fromPrint = PrintedFigures(*printed);
    // At least three figure lines are needed, so two empty lists can't pass; on failure the
    // printed book is dumped.
    QVERIFY2(fromPrint.size() >= 3, qPrintable(rt::Dump(*printed)));
    QCOMPARE(SheetFigures(b), fromPrint);
}

// Neither list has rows: the headings alone, whatever the balance before.
void TstBookExports::cashBookEmptyRange() {
    LedgerYear y;
    y.Receipt({1, 0}, "25681101", B(10));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.xlsx"));
    // The receipt before the range leaves a balance, yet no row is written: count 0 and only the
    // five heading rows.
    QCOMPARE(ExportCashBookSheet(rt::Env(y), D("25681201"), D("25681231"), file), 0);
    const sheet::Book b = sheet::Read(file);
    QVERIFY2(b.ok(), qPrintable(b.error));
    QCOMPARE(b.maxRow, 5);
}

void TstBookExports::voucherSheet() {
    LedgerYear y;
    // Adds a raw line with the given number, text, amount and sub-activity. Revenue lines go to
    // the Reward activity and all others to activity 1.
    auto pay = [&](const char* date, const QString& no, const QString& script, Money amount,
                   int flags = bfPayment, int sub = 0) {
        QVariantMap c{
            {"BILLNO", no}, {"SCRIPT", script}, {"RESERV4", amount.toSqlValue()}, {"RESERV2", sub}};
        return y.RawLine({flags == bfRevenue ? LedgerYear::Reward : 1, 0},
                         QString::fromLatin1(date), flags, c);
    };
    // Padded number and text, shown trimmed on row 6.
    pay("25681105", QStringLiteral("  บจ.5/2569"), QStringLiteral("  จ่ายค่าไฟ  "), Amt("1234.5"));
    // A payment without an amount still gets a row, with E7 left empty.
    pay("25681105", QStringLiteral("บค.1"), QStringLiteral("ไม่มีเงิน"), Money());
    // A number of digits only lands in column B as text, as B8 checks.
    pay("25681105", QStringLiteral("123"), QStringLiteral("ตัวเลข"), B(3));
    // A blank number fills neither document column; the new date shows on row 9.
    pay("25681106", QStringLiteral(" "), QStringLiteral("ไม่มีเลขที่"), B(4));
    pay("25681106", QStringLiteral("บจ.X"), QStringLiteral("รับเงิน"), B(9),
        bfReceipt); // not a payment
    // A revenue line of February 2569 counts as a payment and lands on row 10.
    pay("25690201", QStringLiteral("บจ.9"), QStringLiteral("นำส่งรายได้"), B(7), bfRevenue, 4);
    pay("25690301", QStringLiteral("บจ.10"), QStringLiteral("หลังช่วง"), B(8)); // after the range
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ทะเบียนคุม.xlsx"));
    // Five rows: the receipt and the March payment are left out.
    QCOMPARE(ExportVoucherSheet(rt::Env(y), D("25681101"), D("25690228"), file), 5);
    const sheet::Book b = sheet::Read(file);
    QVERIFY2(b.ok(), qPrintable(b.error));
    QCOMPARE(b.sheets, QStringList{QStringLiteral("PayRegis")});
    QCOMPARE(b.text("A1"), QStringLiteral("ทะเบียนคุมใบสำคัญคู่จ่าย"));
    QCOMPARE(b.text("A2"), QStringLiteral("หน่วย โรงเรียนบ้านทดสอบ  สังกัด สำนักงานเขตทดสอบ"));
    // The range from November 2568 to February 2569 is headed as fiscal year 2569.
    QCOMPARE(b.text("A3"), QStringLiteral("ปีงบประมาณ 2569"));
    QVERIFY(b.cell("A3").bold);
    QCOMPARE(b.row(4, 6), (QStringList{"วันที่", "ใบสำคัญคู่จ่าย", "", "รายการ", "จำนวนเงิน", "หมายเหตุ"}));
    QCOMPARE(b.row(5, 6), (QStringList{"", "บค.", "บจ.", "", "", ""}));
    // Every heading is boxed; a heading over two rows is one box.
    for (int c = 0; c < 6; ++c)
        for (int r : {4, 5}) {
            // The reader gives the covered cells of a merged box its outer sides.
            const bool lowerHalf = r == 5 && c != 1 && c != 2;
            const bool rightHalf = r == 4 && c == 2;
            QCOMPARE(b.cell(Ref(c, r)).borders, lowerHalf   ? QStringLiteral("LRB")
                                                : rightHalf ? QStringLiteral("RTB")
                                                            : QStringLiteral("LRTB"));
            if (!lowerHalf && !rightHalf) QVERIFY(b.cell(Ref(c, r)).bold);
        }
    QCOMPARE(b.cell("D4").valign, QStringLiteral("center"));
    QStringList merges = b.merges;
    merges.sort();
    QStringList expected = {"A1:F1", "A2:F2", "A3:F3", "A4:A5", "B4:C4", "D4:D5", "E4:E5", "F4:F5"};
    expected.sort();
    QCOMPARE(merges, expected);
    QVERIFY(qAbs(b.widths.value("D") - 40) < 1);

    // A date shows only on the first row of its day. Numbers beginning "บจ." fill column C, the
    // others fill B, and a blank number fills neither.
    QCOMPARE(b.row(6, 6), (QStringList{"5 พ.ย.68", "", "บจ.5/2569", "จ่ายค่าไฟ", "1234.5000", ""}));
    QCOMPARE(b.row(7, 6), (QStringList{"", "บค.1", "", "ไม่มีเงิน", "", ""}));
    QCOMPARE(b.row(8, 6), (QStringList{"", "123", "", "ตัวเลข", "3.0000", ""}));
    QCOMPARE(b.row(9, 6), (QStringList{"6 พ.ย.68", "", "", "ไม่มีเลขที่", "4.0000", ""}));
    QCOMPARE(b.row(10, 6), (QStringList{"1 ก.พ.69", "", "บจ.9", "นำส่งรายได้", "7.0000", ""}));
    QVERIFY(b.cell("E6").number);
    QCOMPARE(b.cell("E6").format, kMoney);
    QVERIFY(!b.cell("B8").number); // a document number stays text
    // Body rows have side rules only. Row 11, after the last body row, gets a top rule alone that
    // closes the table and is the last row.
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(b.cell(Ref(c, 7)).borders, QStringLiteral("LR"));
        QCOMPARE(b.cell(Ref(c, 11)).borders, QStringLiteral("T"));
    }
    QCOMPARE(b.maxRow, 11);
}

void TstBookExports::voucherEmptyRange() {
    LedgerYear y;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("v.xlsx"));
    // Without rows the closing top rule falls on row 6, right under the headings.
    QCOMPARE(ExportVoucherSheet(rt::Env(y), D("25681101"), D("25681130"), file), 0);
    const sheet::Book b = sheet::Read(file);
    QVERIFY2(b.ok(), qPrintable(b.error));
    for (int c = 0; c < 6; ++c)
        QCOMPARE(b.cell(Ref(c, 6)).borders, QStringLiteral("T"));
    QCOMPARE(b.maxRow, 6);
}

void TstBookExports::failureKeepsEarlierFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("midway"); // else the database is gone
    // In the "database gone" rows the year is closed before the export runs. Only vouchers has no
    // midway row.
    QTest::newRow("daily, database gone") << "daily" << false;
    QTest::newRow("cash book, database gone") << "cashbook" << false;
    QTest::newRow("vouchers, database gone") << "vouchers" << false;
    QTest::newRow("daily, failing midway") << "daily" << true;
    QTest::newRow("cash book, failing midway") << "cashbook" << true;
}

// An export that fails leaves the file that was there as it was, and no
// temporary file behind.
void TstBookExports::failureKeepsEarlierFile() {
    QFETCH(QString, kind);
    QFETCH(bool, midway);
    LedgerYear y;
    // Three days of lines give the exports several progress steps, so a failure on the second
    // falls in the middle.
    for (const char* d : {"25681101", "25681102", "25681103"}) {
        y.Receipt({1, 0}, QString::fromLatin1(d), B(10));
        y.Expense({1, 0}, QString::fromLatin1(d), B(1), Cat);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("เดิม.xlsx"));
    WriteOld(file);
    FailingProgress failing;
    failing.failAt = 2;
    // The environment is built while the year is still open; only midway rows get the failing
    // progress.
    const TReportEnv env = rt::Env(y, midway ? &failing : nullptr);
    if (!midway) y.close();
    // Each export must throw OrvError with a message; returning normally fails the row.
    try {
        if (kind == QLatin1String("daily"))
            ExportDailySheet(env, D("25681231"), file);
        else if (kind == QLatin1String("cashbook"))
            ExportCashBookSheet(env, D("25681101"), D("25681130"), file);
        else
            ExportVoucherSheet(env, D("25681101"), D("25681130"), file);
        QFAIL("the export did not fail");
    } catch (const OrvError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    // The marker must survive unchanged, with no ".part" left in the folder.
    QCOMPARE(Contents(file), QByteArray("the earlier export"));
    QCOMPARE(PartFiles(dir.path()), QStringList());
    // Steps ending at 2 shows the failure came from the second Step and not from elsewhere.
    if (midway) QCOMPARE(failing.steps, 2);
}

void TstBookExports::commandLine_data() {
    // The arguments after "export 2569", the expected exit code, the sheet that must be written
    // (empty when no file may exist), and the text that must follow the file path on stdout.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("sheet"); // the sheet written, or empty
    QTest::addColumn<QString>("output");
    // Only activity 1 has money, hence one row.
    QTest::newRow("daily") << QStringList{"daily", "--to", "25681231"} << 0 << "Daily"
                           << ": 1 row";
    // The two receipts and the payment of November give three rows.
    QTest::newRow("cash book") << QStringList{"cashbook", "--from", "25681101", "--to", "25681130"}
                               << 0 << "CashBook"
                               << ": 3 rows";
    // Without dates the vouchers cover the whole year; the one expense is the only row.
    QTest::newRow("vouchers, whole year") << QStringList{"vouchers"} << 0 << "PayRegis"
                                          << ": 1 row";
    // Rows that must end with exit code 2 and leave no file: a daily sheet over two days, a bad
    // date, a date outside 2569, a start after its end, and guarantees given dates.
    QTest::newRow("daily of two days")
        << QStringList{"daily", "--from", "25681101", "--to", "25681102"} << 2 << ""
        << "";
    QTest::newRow("not a date") << QStringList{"cashbook", "--from", "2568-11-01"} << 2 << ""
                                << "";
    QTest::newRow("outside the year") << QStringList{"vouchers", "--to", "25700101"} << 2 << ""
                                      << "";
    QTest::newRow("from after to")
        << QStringList{"cashbook", "--from", "25681201", "--to", "25681101"} << 2 << ""
        << "";
    QTest::newRow("guarantees with dates")
        << QStringList{"guarantees", "--from", "25681101"} << 2 << ""
        << "";
}

void TstBookExports::commandLine() {
    // The program opens the year on the embedded engine only, so other engines skip this test.
    if (LedgerYear::Engine() != tdtEmbed)
        QSKIP("the command line opens the year on the embedded engine");
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, sheet);
    QFETCH(QString, output);
    LedgerYear y;
    y.Receipt({1, 0}, "25681101", B(100));
    y.Receipt({1, 0}, "25681102", B(50));
    y.Expense({1, 0}, "25681102", B(30), Cat);
    // The data folder is where the year's database lives. The test disconnects before starting the
    // program, which opens that same folder.
    const QString folder = QFileInfo(y.db().ConnectedDatabase()).absolutePath();
    y.db().Disconnect();
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("ส่งออก.xlsx"));
    QProcess p;
    QStringList all{"--data-dir", folder, "export", "2569"};
    all << args << "--xlsx" << file;
    p.start(BuildProgramFolder() + QStringLiteral("/orvanta"), all);
    QVERIFY(p.waitForFinished(120000));
    // On a wrong exit code the program's stderr is shown.
    QVERIFY2(p.exitCode() == exitCode, p.readAllStandardError().constData());
    // Rows that must fail must leave no file behind.
    if (sheet.isEmpty()) {
        QVERIFY(!QFile::exists(file));
        return;
    }
    // On success stdout, trimmed, is the file path followed by the row count text, e.g. ": 3
    // rows".
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), file + output);
    const sheet::Book b = sheet::Read(file);
    QVERIFY2(b.ok(), qPrintable(b.error));
    QCOMPARE(b.sheets, QStringList{sheet});
}

QTEST_MAIN(TstBookExports)
#include "tst_bookexports.moc"
