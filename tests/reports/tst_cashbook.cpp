// The printed cash book (report 13), read back from its recorded pages.

#include "reportkit.h"

#include "ledger/ledger.h"

#include <QTest>

using rt::D;

namespace {

constexpr qint64 Cat = 3;
const rt::Grid Lower{{0.7, 0.55, 1.25, 0.7, 0.5, 0.7, 0.7, 0.7, 0.55, 1.25, 0.7, 0.5, 0.7, 0.7}};
const rt::Grid Upper{{1.25, 1.25, 0.7, 1.9, 1.25, 1.25, 0.7, 1.9}};

TReportParams CashBook(const char* from, const char* to) {
    return TReportParams::Numbered(13, D(from), D(to));
}

// The cells of a row in the fourteen columns, empty ones as "".
QStringList Cells(const rt::Row& r) {
    return Lower.Cells(r);
}

QString BillNo(LedgerYear& y, qint64 line) {
    return y.value("TB_BUDGET", line, "BILLNO").toString();
}

} // namespace

class TstCashBook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void titleAndHeadings();
    void blocksSideBySide();
    void pageBreak();
    void emptyRange();
    void legibleDates();
};

void TstCashBook::titleAndHeadings() {
    LedgerYear y;
    y.Receipt({1, 0}, "25681101", B(100));
    auto c = rt::Compose(rt::Env(y), CashBook("25681101", "25681130"));
    const auto rows = rt::Rows(*c, 1);
    QVERIFY(rows.size() > 4);
    QCOMPARE(rows[0].runs.front().text, QStringLiteral("โรงเรียนบ้านทดสอบ    สำนักงานเขตทดสอบ"));
    QCOMPARE(rows[0].runs.front().points, 16.0);
    QVERIFY(rows[0].runs.front().bold);
    QCOMPARE(rows[1].text(), QStringLiteral("สมุดเงินสด"));
    // Upper headings: the groups of both sides.
    QCOMPARE(Upper.Cells(rows[2]),
             (QStringList{"เอกสาร", "", "เดบิต", "เครดิต", "เอกสาร", "", "เครดิต", "เดบิต"}));
    QCOMPARE(rows[2].runs.front().points, 10.0);
    QVERIFY(rows[2].bold());
    // The two-line band below: three placed rows.
    QCOMPARE(Cells(rows[3]), (QStringList{"", "", "รายการ", "", "เงินงบ", "รายได้", "เงินนอก", "", "",
                                          "รายการ", "", "เงินงบ", "รายได้", "เงินนอก"}));
    QCOMPARE(Cells(rows[4]), (QStringList{"วันที่", "เลขที่", "", "เงินสด", "", "", "", "วันที่", "เลขที่", "",
                                          "เงินสด", "", "", ""}));
    QCOMPARE(Cells(rows[5]), (QStringList{"", "", "", "", "ประมาณ", "แผ่นดิน", "งบประมาณ", "", "", "",
                                          "", "ประมาณ", "แผ่นดิน", "งบประมาณ"}));
    QVERIFY(qAbs((rows[4].y - rows[3].y) - (rows[5].y - rows[4].y)) <
            0.01); // half a line apart each
    // The first row of the book is regular type, 10 points, the date too.
    QVERIFY(!rows[6].bold());
    QCOMPARE(rows[6].runs.size(), size_t(6)); // the budget-money cell is empty
    QCOMPARE(rows[6].runs[2].text, QStringLiteral("รายการ"));
    QCOMPARE(rows[6].runs[2].points, 10.0);
    QCOMPARE(rows[6].runs[0].text, QStringLiteral("1 พ.ย.68"));
    QCOMPARE(rows[6].runs[0].points, 10.0);
}

// Receipts and payments of a date side by side, the balance brought
// forward, the totals and the balance carried to the next block.
void TstCashBook::blocksSideBySide() {
    LedgerYear y;
    const Act a{1, 0};
    y.Receipt(a, "25681015", B(1000)); // before the range
    const qint64 r1 = y.Receipt(a, "25681101", Amt("1500.25"));
    const qint64 rev = y.RevenueLine("25681101", 1, 1, B(50)); // state revenue
    const qint64 p1 = y.Expense(a, "25681101", B(200), Cat);
    const qint64 p2 = y.Expense(a, "25681103", B(300), Cat);
    rt::CountingProgress progress;
    auto c = rt::Compose(rt::Env(y, &progress), CashBook("25681101", "25681130"));
    QCOMPARE(c->PageCount(), 1);
    const auto rows = rt::Rows(*c, 1);
    const QString dump = rt::Dump(*c);

    int i = rt::FindRow(rows, QStringLiteral("ยอดยกมา"));
    QVERIFY2(i == 6, qPrintable(dump));
    QCOMPARE(Cells(rows[i]).mid(2, 2), (QStringList{"ยอดยกมา", "1,000.00"}));
    // Block 1: the two receipts and the payment of 1 November.
    const QString date = QStringLiteral("1 พ.ย.68");
    QCOMPARE(Cells(rows[i + 1]),
             (QStringList{date, BillNo(y, r1), "รายการ", "1,500.25", "", "0.00", "1,500.25", date,
                          BillNo(y, p1), "รายการ", "200.00", "", "0.00", "200.00"}));
    QCOMPARE(Cells(rows[i + 2]), (QStringList{date, BillNo(y, rev), "รายการ", "50.00", "", "50.00",
                                              "0.00", "", "", "", "", "", "", ""}));
    QCOMPARE(Cells(rows[i + 3]), (QStringList{"", "", "รวมเงิน", "2,550.25", "", "50.00", "1,500.25",
                                              "", "", "รวมเงิน", "200.00", "", "0.00", "200.00"}));
    QVERIFY(rows[i + 3].bold());
    QCOMPARE(Cells(rows[i + 4]).mid(9, 2), (QStringList{"ยอดยกไป", "2,350.25"}));
    QCOMPARE(Cells(rows[i + 4]).mid(0, 9).join(QString()), QString());
    // Block 2: the payment of 3 November alone, after the balance carried in.
    QCOMPARE(Cells(rows[i + 5]).mid(2, 2), (QStringList{"ยอดยกมา", "2,350.25"}));
    QCOMPARE(Cells(rows[i + 6]), (QStringList{"", "", "", "", "", "", "", "3 พ.ย.68", BillNo(y, p2),
                                              "รายการ", "300.00", "", "0.00", "300.00"}));
    QCOMPARE(Cells(rows[i + 7]), (QStringList{"", "", "รวมเงิน", "2,350.25", "", "0.00", "0.00", "",
                                              "", "รวมเงิน", "300.00", "", "0.00", "300.00"}));
    QCOMPARE(Cells(rows[i + 8]).mid(9, 2), (QStringList{"ยอดยกไป", "2,050.25"}));
    QCOMPARE(int(rows.size()), i + 9);
    QVERIFY(rows[0].contains(QStringLiteral("หน้า 1"))); // level with the title

    // Every block is closed by a rule under its amounts, and the column
    // lines run down to the last row.
    const auto lines = printtest::Lines(*c, 1);
    double bottom = 0;
    for (const QLineF& l : lines)
        bottom = qMax(bottom, qMax(l.y1(), l.y2()));
    QVERIFY(bottom > rows[i + 8].y);
    int verticalsToBottom = 0, rulesAtBottom = 0;
    for (const QLineF& l : lines) {
        if (l.x1() == l.x2() && qAbs(qMax(l.y1(), l.y2()) - bottom) < 0.005) ++verticalsToBottom;
        if (l.y1() == l.y2() && qAbs(l.y1() - bottom) < 0.005) ++rulesAtBottom;
    }
    QCOMPARE(verticalsToBottom, 15);
    QCOMPARE(rulesAtBottom, 1);

    QCOMPARE(progress.caption, QStringLiteral("สมุดเงินสด"));
    QCOMPARE(progress.maximum, 4);
    QCOMPARE(progress.steps, 4);
}

// A book longer than a page continues on the next page under the title and
// the headings again, with the page's number; no row lies below the limit.
void TstCashBook::pageBreak() {
    LedgerYear y;
    const Act a{1, 0};
    QStringList numbers;
    for (int i = 0; i < 45; ++i)
        numbers << BillNo(
            y, y.Receipt(a, QStringLiteral("256811%1").arg(i / 3 + 1, 2, 10, QLatin1Char('0')),
                         B(10)));
    auto c = rt::Compose(rt::Env(y), CashBook("25681101", "25681130"));
    const QString dump = rt::Dump(*c);
    QVERIFY2(c->PageCount() >= 2, qPrintable(dump));
    QStringList printed;
    for (int page = 1; page <= c->PageCount(); ++page) {
        const auto rows = rt::Rows(*c, page);
        QCOMPARE(rows[1].text(), QStringLiteral("สมุดเงินสด"));
        QCOMPARE(Cells(rows[3]).at(2), QStringLiteral("รายการ"));
        QVERIFY(rows[0].contains(QStringLiteral("หน้า %1").arg(page)));
        for (const rt::Row& r : rows) {
            const QString no = Cells(r).at(1);
            if (numbers.contains(no)) printed << no;
            QVERIFY2(r.y + c->LineHeight() <= c->BottomLimit(), qPrintable(dump));
        }
    }
    QCOMPARE(printed, numbers);
    // The last block's totals sit on the last page.
    const auto last = rt::Rows(*c, c->PageCount());
    const int t = rt::FindRow(last, QStringLiteral("ยอดยกไป"));
    QVERIFY(t > 0);
    QCOMPARE(Cells(last[size_t(t)]).at(10), QStringLiteral("450.00"));
}

void TstCashBook::emptyRange() {
    LedgerYear y;
    y.Receipt({1, 0}, "25681015", B(1000)); // a balance before the range, nothing in it
    auto c = rt::Compose(rt::Env(y), CashBook("25681101", "25681130"));
    QCOMPARE(c->PageCount(), 1);
    const auto rows = rt::Rows(*c, 1);
    QCOMPARE(int(rows.size()), 6); // the title block and the heading rows
    QCOMPARE(rt::FindRow(rows, QStringLiteral("รวมเงิน")), -1);
    QCOMPARE(rt::FindRow(rows, QStringLiteral("ยอดยกมา")), -1);
}

// No text of the book is set below 80 % of its size: the widest dates of
// the year ("30 พ.ย.68", "28 ธ.ค.68") print at the full 10 points, and long
// document numbers at no less than 8.
void TstCashBook::legibleDates() {
    LedgerYear y;
    const Act a{1, 0};
    y.Receipt(a, "25681130", B(1000));
    y.Receipt(a, "25681228", B(2000));
    y.Expense(a, "25681130", B(300), Cat);
    y.Expense(a, "25681229", B(400), Cat);
    y.Receipt(a, "25681229", B(50));
    y.RevenueLine("25681229", 1, 1, B(75));
    const qint64 long_ = y.Expense(a, "25681229", B(120), Cat);
    y.db().QueryExecSQL(
        QStringLiteral("UPDATE TB_BUDGET SET SCRIPT=? WHERE ID=?"),
        {QStringLiteral("ค่าวัสดุสำนักงานและค่าถ่ายเอกสารประกอบการประชุมผู้ปกครองนักเรียนประจำภาคเรียนที่ 2"),
         qlonglong(long_)});
    auto c = rt::Compose(rt::Env(y), CashBook("25681101", "25681231"));
    const QString dump = rt::Dump(*c);
    QStringList dates;
    for (int page = 1; page <= c->PageCount(); ++page) {
        for (const auto& t : printtest::Texts(*c, page)) {
            QVERIFY2(t.points >= 8.0,
                     qPrintable(t.text + QStringLiteral(" at %1 pt").arg(t.points)));
            if (t.text.contains(QStringLiteral(" พ.ย.")) ||
                t.text.contains(QStringLiteral(" ธ.ค."))) {
                dates << t.text;
                QVERIFY2(t.points == 10.0,
                         qPrintable(t.text + QStringLiteral(" at %1 pt").arg(t.points)));
            }
        }
    }
    for (const char* d : {"30 พ.ย.68", "28 ธ.ค.68", "29 ธ.ค.68"})
        QVERIFY2(dates.contains(QString::fromUtf8(d)), qPrintable(dump));
    // One rule for zero amounts: every amount cell of a line or total row is
    // filled, zero as 0.00, but for the budget-money column, which this book
    // leaves empty.
    const auto bookRows = rt::Rows(*c, 1);
    QVERIFY(bookRows.size() > 6);
    for (size_t i = 6; i < bookRows.size(); ++i) { // below the title and the headings
        const QStringList cells = Cells(bookRows[i]);
        for (int side : {0, 7}) {
            const bool line = !cells.at(side + 1).isEmpty();
            const bool total = cells.at(side + 2) == QStringLiteral("รวมเงิน");
            if (!line && !total) continue;
            for (int col : {3, 5, 6})
                QVERIFY2(!cells.at(side + col).isEmpty(), qPrintable(cells.join(u'|')));
            QVERIFY2(cells.at(side + 4).isEmpty(), qPrintable(cells.join(u'|')));
        }
    }
    // Not a check: the book as a PDF for a person to look at.
    if (qEnvironmentVariableIsSet("ORV_SHOTS"))
        c->SaveAsPdf(qEnvironmentVariable("ORV_SHOTS") + QStringLiteral("/cashbook.pdf"));
}

QTEST_MAIN(TstCashBook)
#include "tst_cashbook.moc"
