// The off-budget money register of one activity, read back from its pages.

#include "reportkit.h"

#include "data/datautil.h"
#include "ledger/ledger.h"

#include <QTest>

using rt::D;

namespace {

// Category id passed to every advance, expense and refund booked in these tests.
constexpr qint64 Cat = 3;
// Widths of the eleven register columns, in the order of the column heading row: date, number,
// item, receive, debtor, expense, total paid, cash, bank, parent agency and remark.
const rt::Grid Cols{{0.6, 0.8, 2.5, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.7}};
// Main activity 1 with sub 0, which reaches the main activity as a whole.
const Act A{1, 0};

TReportParams Register(qint64 main, qint64 sub, const char* from, const char* to) {
    // The dates are given as Buddhist-era yyyymmdd text, the form D reads.
    return TReportParams::Register(main, sub, D(from), D(to));
}

// The rows of every page that print a ledger line (a document number in column 2).
QList<QStringList> LineRows(const TPrintControl& c) {
    // Column 2 of a ledger line holds its document number, which starts with D or K. Header,
    // heading and total rows do not, so only ledger lines are collected, page after page.
    QList<QStringList> out;
    for (int p = 1; p <= c.PageCount(); ++p)
        for (const rt::Row& r : rt::Rows(c, p)) {
            const QStringList cells = Cols.Cells(r);
            if (cells.at(1).startsWith(u'D') || cells.at(1).startsWith(u'K')) out << cells;
        }
    return out;
}

// Label and amounts (columns 3 to 10) of the bold totals rows of every page.
QStringList Totals(const TPrintControl& c) {
    QStringList out;
    for (int p = 1; p <= c.PageCount(); ++p)
        for (const rt::Row& r : rt::Rows(c, p)) {
            const QStringList cells = Cols.Cells(r);
            const QString label = cells.at(2);
            if (label.startsWith(QStringLiteral("รวม")) ||
                label.startsWith(QStringLiteral("ยอด"))) {
                // A totals row that is not bold ends the scan with a single "not bold: " entry, so
                // the comparison fails and names the label.
                if (!r.bold()) return {QStringLiteral("not bold: ") + label};
                // mid(2, 8) keeps the label and the seven amount columns from receive through
                // parent agency, joined with "|" like the expected strings.
                out << cells.mid(2, 8).join(u'|');
            }
        }
    return out;
}

// A cash receipt of 10.00 without recomputation (many lines, then one
// recomputation of the activity).
void Cash(LedgerYear& y, const QString& date) {
    // RawLine writes the line without recomputing the activity's balances, so callers must run
    // RecalcActivity once after the last line, as pageBreaks does.
    y.RawLine(A, date, bfReceipt, {{"RECEIVE", "10"}, {"RESERV1", 0}, {"RESERV4", "10"}});
}

} // namespace

class TstRegister : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void header();
    void lines_data();
    void lines();
    void ranges_data();
    void ranges();
    void beforeRangeNotPositive();
    void noLines();
    void activities_data();
    void activities();
    void pageBreaks();

private:
    // Years built once under a key and handed back to the later rows of the same data-driven test,
    // so each row reuses the bookings instead of making its own.
    rt::SharedYear m_shared;
};

void TstRegister::header() {
    LedgerYear y;
    // A single receipt in the range gives one ledger line under the heading rows.
    y.Receipt(A, "25681005", B(500));
    rt::CountingProgress progress;
    auto c = rt::Compose(rt::Env(y, &progress), Register(1, 0, "25681001", "25681130"));
    const auto rows = rt::Rows(*c, 1);
    QCOMPARE(rows[0].runs.front().text,
             QStringLiteral(
                 "ทะเบียนเงินนอกงบประมาณ  เงินอุดหนุนการจัดการศึกษาขั้นพื้นฐาน - รายหัว  ปีงบประมาณ  2569"));
    QVERIFY(rows[0].contains(QStringLiteral("หน้า 1")));
    QCOMPARE(rows[1].text(), QStringLiteral("ระหว่างวันที่  1 ตุลาคม 2568  ถึงวันที่  30 พฤศจิกายน 2568"));
    QCOMPARE(rows[2].text(), QStringLiteral("หน่วย โรงเรียนบ้านทดสอบ  สังกัด สำนักงานเขตทดสอบ"));
    // The two heading lines: groups above, columns below, three headings across both.
    const rt::Grid upper{{1.4, 2.5, 0.8, 2.4, 2.4, 0.7}};
    QCOMPARE(upper.Cells(rows[3]), (QStringList{"เอกสารจ่าย", "", "", "รายจ่าย", "คงเหลือ", ""}));
    QCOMPARE(upper.Cells(rows[4]), (QStringList{"", "รายการ", "รับ", "", "", "หมายเหตุ"}));
    QCOMPARE(Cols.Cells(rows[5]), (QStringList{"วันที่", "เลขที่", "", "", "ลูกหนี้", "ค่าใช้จ่าย", "รวมจ่าย",
                                               "เงินสด", "ธนาคาร", "ส่วนราชการ", ""}));
    // The middle heading row sits between the other two, since item, receive and remark are titled
    // across both rows.
    QVERIFY(rows[4].y > rows[3].y && rows[4].y < rows[5].y);
    QVERIFY(rows[3].bold() && rows[5].bold());
    // The row after the headings is the ledger line; its third run prints at 12 points.
    QCOMPARE(rows[6].runs[2].points, 12.0);
    QCOMPARE(progress.caption, QStringLiteral("ทะเบียนเงินนอกงบประมาณ"));
    QCOMPARE(progress.maximum, 1);
    QCOMPARE(progress.steps, 1);
}

// One line of each kind, after an opening balance of 1,000.00 in cash: its
// amounts in the right columns, the balances after it and the remark.
void TstRegister::lines_data() {
    // The booking index picks both the main activity from the table in lines and the kind of line
    // booked on it.
    QTest::addColumn<int>("booking");
    QTest::addColumn<QStringList>("cells"); // columns 3 to 11
    QTest::newRow("receipt") << 0
                             << QStringList{"รายการ", "500.00", "", "", "", "1,500.00", "", "", ""};
    // An advance of 100.00 shows under debtor and total paid and takes cash from 1,000.00 to
    // 900.00. The contract shows as "1" in the remark column.
    QTest::newRow("advance with its contract")
        << 1 << QStringList{"รายการ", "", "100.00", "", "100.00", "900.00", "", "", "1"};
    // With the contract number blanked, the remark falls back to the advance's own document
    // number, which lines fills in for "<no>".
    QTest::newRow("advance without a contract number")
        << 2 << QStringList{"รายการ", "", "100.00", "",    "100.00",
                            "900.00", "", "",       "<no>"}; // the advance's document
    QTest::newRow("expense") << 3 << QStringList{"รายการ", "", "", "250.00", "250.00",
                                                 "750.00", "", "", ""};
    // The cash repayment of the advance booked three days earlier reverses it: debtor and total
    // paid appear in brackets, and cash is back at 1,000.00.
    QTest::newRow("cash repayment")
        << 4 << QStringList{"รายการ", "", "(100.00)", "", "(100.00)", "1,000.00", "", "", ""};
    // When the advance is repaid by documents, the bracketed debtor amount and the 100.00 expense
    // cancel, so total paid is empty and cash stays at 900.00.
    QTest::newRow("repayment by documents")
        << 5 << QStringList{"รายการ", "", "(100.00)", "100.00", "", "900.00", "", "", ""};
    // A refund shows as a bracketed expense and raises cash from 1,000.00 to 1,030.00.
    QTest::newRow("refund") << 6 << QStringList{"รายการ",   "", "", "(30.00)", "(30.00)",
                                                "1,030.00", "", "", ""};
    // Money received into the bank leaves cash at 1,000.00 and shows 400.00 under bank.
    QTest::newRow("bank receipt") << 7 << QStringList{"รายการ",   "400.00", "", "", "",
                                                      "1,000.00", "400.00", "", ""};
    // Sending 200.00 takes cash to 800.00 and shows the amount in the parent-agency column.
    QTest::newRow("sent to the parent agency")
        << 8 << QStringList{"รายการ", "", "", "", "", "800.00", "", "200.00", ""};
}

void TstRegister::lines() {
    QFETCH(int, booking);
    QFETCH(QStringList, cells);
    // Every case books on a main activity of its own (not the state-revenue
    // or guarantee ones), after an opening balance; one year serves them all.
    static const qint64 activity[] = {1, 2, 3, 4, 5, 6, 9, 10, 12};
    // Static so that the line ids recorded while the shared year is built stay available to later
    // rows; the builder clears it before filling it.
    static QList<qint64> bookedLine;
    LedgerYear& y = m_shared.get(QStringLiteral("lines"), [](LedgerYear& y) {
        bookedLine.clear();
        const char* day = "25681105";
        // The loop index equals the booking column, so bookedLine[b] is the line booked for case
        // b.
        for (int b = 0; b < 9; ++b) {
            const Act a{activity[b], 0};
            y.Opening(a, B(1000), Money(), Money());
            qint64 line = 0, debtor = 0;
            switch (b) {
            case 0:
                line = y.Receipt(a, day, B(500));
                break;
            case 1:
                // The trailing true is the only difference between case 1 and case 2; debtor
                // receives the id of the debt record.
                line = y.Advance(a, day, B(100), Cat, 0, &debtor, true);
                break;
            case 2:
                line = y.Advance(a, day, B(100), Cat, 0, &debtor);
                // The blank contract number is what makes case 2 print the advance's document in
                // the remark.
                y.exec("UPDATE TB_DEBT SET BILLNO2=' ' WHERE ID=?", {debtor});
                break;
            case 3:
                line = y.Expense(a, day, B(250), Cat);
                break;
            case 4:
                // For both repayments the advance is booked on 2 November, and the clearing line
                // on the 5th is the one looked up.
                y.Advance(a, "25681102", B(100), Cat, 0, &debtor);
                line = y.Clearing(debtor, day, B(100), 0);
                break;
            case 5:
                y.Advance(a, "25681102", B(100), Cat, 0, &debtor);
                line = y.Clearing(debtor, day, B(100), 1);
                break;
            case 6:
                line = y.Refund(a, day, B(30), Cat);
                break;
            case 7:
                // The receipt goes to a newly added bank account, so its amount lands in the bank
                // column.
                line = y.Receipt(a, day, B(400), 1, y.AddBank("111-1-11111-1"));
                break;
            case 8:
                line = y.Send(a, day, B(200));
                break;
            }
            bookedLine << line;
        }
    });
    auto c = rt::Compose(rt::Env(y), Register(activity[booking], 0, "25681001", "25681130"));
    // The BILLNO of the booked line is the document number printed in column 2, and the printed
    // row is found by it.
    const QString no = y.value("TB_BUDGET", bookedLine[booking], "BILLNO").toString();
    const QList<QStringList> rows = LineRows(*c);
    QStringList found;
    for (const QStringList& r : rows)
        if (r.at(1) == no) found = r;
    QVERIFY2(!found.isEmpty(), qPrintable(rt::Dump(*c)));
    // 25681105 prints as day, abbreviated month and two-digit Buddhist-era year.
    QCOMPARE(found.at(0), QStringLiteral("5 พ.ย.68"));
    cells.replaceInStrings(QStringLiteral("<no>"), no);
    QCOMPARE(found.mid(2), cells);
    // Every activity starts with its opening line: 1,000.00 in cash and nothing under bank or
    // parent agency.
    QCOMPARE(rows.first().mid(7, 3), (QStringList{"1,000.00", "", ""})); // the opening line
}

// Month totals and year-to-date totals, and ranges that start after some lines.
void TstRegister::ranges_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The printed count includes the opening line when the range starts on the first day of the
    // year. For two months it is 4: the opening, two October lines and one November line.
    QTest::addColumn<int>("printed");
    QTest::addColumn<QStringList>("totals"); // label|receive|debt|match|paid|cash|bank|parent
    // Worked through: the opening 1,000.00, October's receipt of 500.00 and expense of 200.00
    // leave 1,300.00 in cash. November's 300.00 brings cash to 1,600.00 and the year's receipts to
    // 800.00. The 999.00 on activity 2 is never counted.
    QTest::newRow("two months") << "25681001"
                                << "25681130" << 4
                                << QStringList{"รวมเดือนตุลาคม 2568|500.00||200.00|200.00|1,300.00||",
                                               "รวมแต่ต้นปี|500.00||200.00|200.00|1,300.00||",
                                               "รวมเดือนพฤศจิกายน 2568|300.00||||1,600.00||",
                                               "รวมแต่ต้นปี|800.00||200.00|200.00|1,600.00||"};
    // Starting in November, October's figures come in as one carried year-to-date row instead of a
    // month total, and only the November receipt is printed.
    QTest::newRow("after some lines")
        << "25681101"
        << "25681130" << 1
        << QStringList{"ยอดแต่ต้นปียกมา|500.00||200.00|200.00|1,300.00||",
                       "รวมเดือนพฤศจิกายน 2568|300.00||||1,600.00||",
                       "รวมแต่ต้นปี|800.00||200.00|200.00|1,600.00||"};
    // Ending in October leaves November's receipt out of both the lines and the totals.
    QTest::newRow("ends before the last line")
        << "25681001"
        << "25681031" << 3
        << QStringList{"รวมเดือนตุลาคม 2568|500.00||200.00|200.00|1,300.00||",
                       "รวมแต่ต้นปี|500.00||200.00|200.00|1,300.00||"};
    // An empty month still prints its month total row, all blank, between the carried row and the
    // year-to-date row.
    QTest::newRow("nothing in the range")
        << "25681201"
        << "25681231" << 0
        << QStringList{"ยอดแต่ต้นปียกมา|800.00||200.00|200.00|1,600.00||", "รวมเดือนธันวาคม 2568|||||||",
                       "รวมแต่ต้นปี|800.00||200.00|200.00|1,600.00||"};
}

void TstRegister::ranges() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, printed);
    QFETCH(QStringList, totals);
    // All four rows share this year; only the range changes.
    LedgerYear& y = m_shared.get(QStringLiteral("ranges"), [](LedgerYear& y) {
        y.Opening(A, B(1000), Money(), Money());
        y.Receipt(A, "25681005", B(500));
        y.Expense(A, "25681010", B(200), Cat);
        y.Receipt(A, "25681102", B(300));
        y.Receipt({2, 0}, "25681103", B(999)); // another activity
    });
    auto c =
        rt::Compose(rt::Env(y), TReportParams::Register(1, 0, TextToDate(from), TextToDate(to)));
    QCOMPARE(LineRows(*c).size(), printed);
    QCOMPARE(Totals(*c), totals);
}

// Lines before the range that leave nothing (or less) in the purses carry no
// "ยอดแต่ต้นปียกมา" row; the year-to-date total still counts them.
void TstRegister::beforeRangeNotPositive() {
    LedgerYear y;
    // With no opening, the October expense leaves cash at -200.00, so no carried row is printed.
    // November's 300.00 brings cash to 100.00, and the year-to-date row still counts the 200.00
    // expense.
    y.Expense(A, "25681010", B(200), Cat);
    y.Receipt(A, "25681102", B(300));
    auto c = rt::Compose(rt::Env(y), Register(1, 0, "25681101", "25681130"));
    QCOMPARE(Totals(*c), (QStringList{"รวมเดือนพฤศจิกายน 2568|300.00||||100.00||",
                                      "รวมแต่ต้นปี|300.00||200.00|200.00|100.00||"}));
}

void TstRegister::noLines() {
    LedgerYear y;
    // The only receipt belongs to activity 1, so activity 5 has no lines.
    y.Receipt(A, "25681102", B(300));
    auto c = rt::Compose(rt::Env(y), Register(5, 0, "25681001", "25681130"));
    QCOMPARE(c->PageCount(), 1);
    const auto rows = rt::Rows(*c, 1);
    QCOMPARE(int(rows.size()), 6); // three header lines and three heading rows
    QCOMPARE(Cols.Cells(rows[5]).at(0), QStringLiteral("วันที่"));
    // Without lines, no month or year-to-date totals are printed either.
    QVERIFY(Totals(*c).isEmpty());
}

// A main activity lists the lines of all its sub-activities; a sub-activity
// its own. Record numbers of 100 and more reach their own activity.
void TstRegister::activities_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("amounts");
    QTest::newRow("main activity with its sub-activities")
        << 0 << QStringLiteral("เงินรายได้สถานศึกษา") << QStringList{"300.00", "70.00"};
    QTest::newRow("one sub-activity")
        << 1 << QStringLiteral("เงินรายได้สถานศึกษา - บริจาคไม่ระบุวัตถุประสงค์") << QStringList{"70.00"};
    QTest::newRow("sub-activity 105 of main activity 3")
        << 2 << QStringLiteral("เงินอุดหนุนอาหารกลางวัน - ค่ายวิชาการ") << QStringList{"45.00"};
    QTest::newRow("main activity 120")
        << 3 << QStringLiteral("กิจกรรมที่หนึ่งร้อยยี่สิบ") << QStringList{"55.00"};
}

void TstRegister::activities() {
    QFETCH(int, which);
    QFETCH(QString, name);
    QFETCH(QStringList, amounts);
    LedgerYear& y = m_shared.get(QStringLiteral("activities"), [](LedgerYear& y) {
        y.Receipt({LedgerYear::SchoolMain, y.SchoolSub(1)}, "25681102", B(300));
        y.Receipt({LedgerYear::SchoolMain, y.SchoolSub(3)}, "25681103", B(70));
        // Set so that the next sub-activity gets id 105, a three-digit number.
        y.db().SetSequence("TB_REGIS2", 104);
        const qint64 big = y.AddSub(3, QStringLiteral("ค่ายวิชาการ"));
        y.Receipt({3, big}, "25681104", B(45));
        // These lines on activity 4 and on {4, 5} must not show in the register of sub-activity
        // 105 of activity 3, whose only amount is 45.00.
        y.Receipt({4, 0}, "25681104",
                  B(46)); // 3 x 100 + 105 would read as activity 4, sub-activity 5
        y.RawLine({4, 5}, "25681104", bfReceipt, {{"RECEIVE", "47"}, {"RESERV4", "47"}});
        // Likewise, the next main activity gets id 120.
        y.db().SetSequence("TB_REGIS1", 119);
        const qint64 main120 = y.AddMain(QStringLiteral("กิจกรรมที่หนึ่งร้อยยี่สิบ"));
        y.Receipt({main120, 0}, "25681105", B(55));
        // A line booked on activity 1, sub 20 must not appear in the register of main activity
        // 120, whose only amount is 55.00.
        y.RawLine({1, 20}, "25681105", bfReceipt,
                  {{"RECEIVE", "56"}, {"RESERV4", "56"}}); // 120 x 100 = 12000
    });
    // MAX(ID) confirms that the set sequences gave the ids 105 and 120 the cases rely on.
    const qint64 big = y.count("SELECT MAX(ID) FROM TB_REGIS2");
    const qint64 main120 = y.count("SELECT MAX(ID) FROM TB_REGIS1");
    QCOMPARE(big, qint64(105));
    QCOMPARE(main120, qint64(120));

    // The order matches the which column of activities_data.
    const Act acts[] = {{LedgerYear::SchoolMain, 0},
                        {LedgerYear::SchoolMain, y.SchoolSub(3)},
                        {3, big},
                        {main120, 0}};
    const Act a = acts[which];
    auto c = rt::Compose(rt::Env(y), Register(a.main, a.sub, "25681001", "25681130"));
    QCOMPARE(rt::Rows(*c, 1)[0].runs.front().text,
             QStringLiteral("ทะเบียนเงินนอกงบประมาณ  ") + name + QStringLiteral("  ปีงบประมาณ  2569"));
    QStringList got;
    for (const QStringList& r : LineRows(*c))
        got << r.at(3);
    QCOMPARE(got, amounts);
}

// A register longer than a page: the page ends with the amounts carried
// ("ยกไป"), the next one starts under the header and headings again with the
// amounts brought in ("ยกมา"). A month that ends with the page is closed
// there, and the next page opens without a month total.
void TstRegister::pageBreaks() {
    int firstPageLines = 0;
    {
        LedgerYear y;
        // Sixty receipts of 10.00, three a day from 1 to 20 October: i / 3 + 1 gives the day,
        // zero-padded to two digits.
        for (int i = 0; i < 60; ++i)
            Cash(y, QStringLiteral("256810%1").arg(i / 3 + 1, 2, 10, QLatin1Char('0')));
        // One recomputation after all the raw lines sets the balances the register prints.
        RecalcActivity(y.db(), A.main, A.sub);
        auto c = rt::Compose(rt::Env(y), Register(1, 0, "25681001", "25681130"));
        const QString dump = rt::Dump(*c);
        QVERIFY2(c->PageCount() >= 2, qPrintable(dump));
        QCOMPARE(LineRows(*c).size(), 60);
        for (int p = 1; p <= c->PageCount(); ++p) {
            const auto rows = rt::Rows(*c, p);
            QVERIFY(rows[0].contains(QStringLiteral("หน้า %1").arg(p)));
            QCOMPARE(Cols.Cells(rows[5]).at(0), QStringLiteral("วันที่"));
            // No row on any page may reach past BottomLimit by its own line height.
            for (const rt::Row& r : rows)
                QVERIFY2(r.y + c->LineHeight() <= c->BottomLimit(), qPrintable(dump));
        }
        const auto page1 = rt::Rows(*c, 1);
        // Counts the ledger lines on page 1. Each adds 10.00, so 30 lines, for example, make the
        // carried amount "300.00".
        for (const rt::Row& r : page1)
            if (Cols.Cell(r, 2).startsWith(u'D')) ++firstPageLines;
        const QString carried = QStringLiteral("%1.00").arg(firstPageLines * 10);
        const QStringList totals = Totals(*c);
        QCOMPARE(totals.mid(0, 4),
                 (QStringList{"ยอดเดือนตุลาคม 2568 ยกไป|" + carried + "||||" + carried + "||",
                              "ยอดแต่ต้นปียกไป|" + carried + "||||" + carried + "||",
                              "ยอดเดือนตุลาคม 2568 ยกมา|" + carried + "||||" + carried + "||",
                              "ยอดแต่ต้นปียกมา|" + carried + "||||" + carried + "||"}));
        // All sixty lines total 600.00, both for October and for the year.
        QCOMPARE(totals.mid(totals.size() - 2), (QStringList{"รวมเดือนตุลาคม 2568|600.00||||600.00||",
                                                             "รวมแต่ต้นปี|600.00||||600.00||"}));
        // The carried rows close page 1; the brought rows open page 2.
        QCOMPARE(rt::FindRow(page1, QStringLiteral("ยอดแต่ต้นปียกไป")), int(page1.size()) - 1);
        // Index 6 is the first row after the three header lines and three heading rows.
        QCOMPARE(rt::FindRow(rt::Rows(*c, 2), QStringLiteral("ยอดเดือนตุลาคม 2568 ยกมา")), 6);
    }
    // The second year depends on firstPageLines, measured in the first block, being a real run of
    // lines.
    QVERIFY(firstPageLines > 10);
    {
        LedgerYear y;
        // As many October lines as filled page 1 before, then three on 5 November, so October ends
        // exactly where page 1 ends.
        for (int i = 0; i < firstPageLines; ++i)
            Cash(y, QStringLiteral("256810%1").arg(i / 3 + 1, 2, 10, QLatin1Char('0')));
        for (int i = 0; i < 3; ++i)
            Cash(y, "25681105");
        RecalcActivity(y.db(), A.main, A.sub);
        auto c = rt::Compose(rt::Env(y), Register(1, 0, "25681001", "25681130"));
        QCOMPARE(c->PageCount(), 2);
        const QString oct = QStringLiteral("%1.00").arg(firstPageLines * 10);
        const QString all = QStringLiteral("%1.00").arg(firstPageLines * 10 + 30);
        // October closes on page 1 with its month total and no month carried row. Page 2 brings in
        // only the year-to-date amount, and November's 30.00 adds to it, e.g. 300.00 + 30.00 =
        // 330.00 for the year.
        QCOMPARE(Totals(*c), (QStringList{"รวมเดือนตุลาคม 2568|" + oct + "||||" + oct + "||",
                                          "ยอดแต่ต้นปียกไป|" + oct + "||||" + oct + "||",
                                          "ยอดแต่ต้นปียกมา|" + oct + "||||" + oct + "||",
                                          "รวมเดือนพฤศจิกายน 2568|30.00||||" + all + "||",
                                          "รวมแต่ต้นปี|" + all + "||||" + all + "||"}));
    }
}

QTEST_MAIN(TstRegister)
#include "tst_register.moc"
