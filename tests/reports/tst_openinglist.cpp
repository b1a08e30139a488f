// The opening balances list (report 10), read back from its pages, and the
// opening state revenue as the daily remaining-money report counts it.

#include "reportkit.h"

#include "ledger/ledger.h"
#include "year/opening.h"

#include <QTest>

using rt::D;

namespace {

// Widths of the five columns that Cols.Cells cuts a printed row into: activity, cash, bank
// account, bank amount and parent agency. This is the order the heading check in emptyYear
// expects.
const rt::Grid Cols{{4.1, 1.0, 3.5, 1.0, 1.0}};
const QString kHeading = QStringLiteral("กิจกรรมหลัก/กิจกรรมย่อย");

// The table rows of a page, cells joined with "|", below the heading.
QStringList TableRows(const TPrintControl& c, int page) {
    QStringList out;
    // Rows are collected only once the heading row has been seen, so the title lines above the
    // table are skipped. On each later page the repeated heading turns collecting on again, and a
    // page without a heading gives an empty list.
    bool in = false;
    for (const rt::Row& r : rt::Rows(c, page)) {
        const QStringList cells = Cols.Cells(r);
        // The heading row itself switches collecting on but is not returned.
        if (cells.at(0) == kHeading) {
            in = true;
            continue;
        }
        // Where blanks fall depends on the font: compared without them.
        if (in && !cells.join(QString()).contains(QStringLiteral("หน้า")))
            out << cells.join(u'|').remove(u' ');
    }
    return out;
}

// Applies the same blank removal as TableRows to the expected strings, so the literals can keep
// their spaces and indentation.
QStringList Squeezed(QStringList l) {
    for (QString& s : l)
        s.remove(u' ');
    return l;
}

// The range is the fiscal year that the title prints as 2569, from 1 October 2568 to 30 September
// 2569 in Buddhist-era yyyymmdd text.
TReportParams Report10() {
    // No dates are asked; the command line and the menu give the year's.
    return TReportParams::Numbered(10, D("25681001"), D("25690930"));
}

// Opening takes an activity, then cash, bank and parent-agency amounts, then optionally a bank
// account. Each call below gives one expected row of openingLines, in the same order.
void BuildOpenings(LedgerYear& y) {
    const qint64 bank = y.AddBank(QStringLiteral("111-1-11111-1"));
    const qint64 later = y.AddBank(QStringLiteral("999-9-99999-9"));
    y.Opening({1, 0}, B(1000), B(500), B(0), bank); // cash and bank with its passbook row
    y.Opening({2, 0}, B(200), B(0), B(0));          // cash only
    // A bank amount with no account at all prints "ไม่พบข้อมูล" in the account column.
    y.Opening({3, 0}, B(0), B(300), B(0));          // bank without any passbook row
    y.Opening({4, 0}, B(0), B(700), B(50), later);
    y.Opening({5, 0}, B(0), B(400), B(0));          // carried in without a row of its own:
    y.Receipt({5, 0}, "25681101", B(10), 1, later); // the earliest movement names the account
    // School-income sub-activities print as indented "- " rows under their main activity, whose
    // own row carries no amounts.
    y.Opening({LedgerYear::SchoolMain, y.SchoolSub(2)}, B(300), B(0), B(0));
    y.Opening({LedgerYear::SchoolMain, y.SchoolSub(5)}, B(0), B(0), B(120));
    const qint64 other = y.AddMain(QStringLiteral("กิจกรรมพิเศษ"));
    // A sub-activity without opening amounts is left out, while its main activity still prints
    // because another of its subs has a balance.
    y.AddSub(other, QStringLiteral("ย่อยไม่มียอด"));
    const qint64 sub = y.AddSub(other, QStringLiteral("ย่อยมียอด"));
    y.Opening({other, sub}, B(1234), B(0), B(0));
    // A main activity without any opening does not appear in the list.
    y.AddMain(QStringLiteral("กิจกรรมไม่มียอดยกมา"));
}

} // namespace

class TstOpeningList : public QObject {
    Q_OBJECT
private slots:
    // Fonts are loaded before any report is composed, since where text falls on the page depends
    // on the font.
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void emptyYear();
    void openingLines();
    void runsOverPages();
    void dailyReportShowsOpeningRevenue();
};

// A year without openings still gives one page with the title, the fiscal year and the column
// heading, but no table rows and no date-range line.
void TstOpeningList::emptyYear() {
    LedgerYear y;
    rt::CountingProgress progress;
    auto c = rt::Compose(rt::Env(y, &progress), Report10());
    QCOMPARE(c->PageCount(), 1);
    const auto rows = rt::Rows(*c, 1);
    QVERIFY2(rt::FindRow(rows, QStringLiteral("รายการเปิดบัญชี  ปีงบประมาณ  2569")) >= 0,
             qPrintable(rt::Dump(*c)));
    const int heading = rt::FindRow(rows, kHeading);
    QVERIFY(heading >= 0);
    QCOMPARE(Cols.Cells(rows[size_t(heading)]),
             (QStringList{kHeading, "เงินสด", "เลข : ชื่อบัญชีธนาคาร", "ธนาคาร", "ต้นสังกัด"}));
    // The same heading height is checked on every page in runsOverPages.
    QVERIFY(qAbs(rows[size_t(heading)].y - 1.22) < 0.15);
    QCOMPARE(TableRows(*c, 1), QStringList());
    // No date line.
    QCOMPARE(rt::FindRow(rows, QStringLiteral("ระหว่างวันที่")), -1);
    QCOMPARE(progress.caption, QStringLiteral("รายการเปิดบัญชี"));
    // Maximum and steps are compared with the same count, so the progress is driven to its end
    // even when there is nothing to list.
    QCOMPARE(progress.maximum, 14);
    QCOMPARE(progress.steps, 14);
}

void TstOpeningList::openingLines() {
    LedgerYear y;
    BuildOpenings(y);
    auto c = rt::Compose(rt::Env(y), Report10());
    QCOMPARE(c->PageCount(), 1);
    // Amounts print with a thousands separator and two decimals, and zero amounts print as empty
    // cells. The account column shows the number, a colon, then the account name.
    QCOMPARE(
        TableRows(*c, 1),
        Squeezed(QStringList{
            QStringLiteral("เงินอุดหนุนการจัดการศึกษาขั้นพื้นฐาน - รายหัว|1,000.00|111-1-11111-1 : บัญชี "
                           "111-1-11111-1|500.00|"),
            QStringLiteral("เงินอุดหนุนปัจจัยพื้นฐาน|200.00|||"),
            QStringLiteral("เงินอุดหนุนอาหารกลางวัน||ไม่พบข้อมูล|300.00|"),
            QStringLiteral("เงินอุดหนุนโรงเรียนในฝัน||999-9-99999-9 : บัญชี 999-9-99999-9|700.00|50.00"),
            QStringLiteral("เงินอุดหนุนสนับสนุน อบต.||999-9-99999-9 : บัญชี 999-9-99999-9|400.00|"),
            QStringLiteral("เงินรายได้สถานศึกษา||||"),
            QStringLiteral("     - รายได้จากการหาประโยชน์ในทรัพย์สินฯ|300.00|||"),
            QStringLiteral("     - บริจาคทุนการศึกษา||||120.00"),
            QStringLiteral("กิจกรรมพิเศษ||||"),
            QStringLiteral("     - ย่อยมียอด|1,234.00|||"),
        }));
}

void TstOpeningList::runsOverPages() {
    LedgerYear y;
    // Forty-five main activities, each with a cash opening equal to its number in baht, are more
    // than one page holds.
    for (int i = 1; i <= 45; ++i) {
        const qint64 m = y.AddMain(QStringLiteral("กิจกรรมที่ %1").arg(i));
        y.Opening({m, 0}, B(i), B(0), B(0));
    }
    auto c = rt::Compose(rt::Env(y), Report10());
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    QStringList all;
    for (int p = 1; p <= c->PageCount(); ++p) {
        const auto rows = rt::Rows(*c, p);
        // Every page repeats the table heading at the same height; only the first has the title.
        const int heading = rt::FindRow(rows, kHeading);
        QVERIFY(heading >= 0);
        QVERIFY(qAbs(rows[size_t(heading)].y - 1.22) < 0.15);
        // Only page 1 carries the fiscal-year line.
        QCOMPARE(rt::FindRow(rows, QStringLiteral("ปีงบประมาณ")) >= 0, p == 1);
        all << TableRows(*c, p);
    }
    // The rows spread over the pages add up to exactly 45, starting with activity 1 and ending
    // with activity 45.
    QCOMPARE(all.size(), 45);
    // TableRows removes blanks, so the name reads without its space.
    QCOMPARE(all.first(), QStringLiteral("กิจกรรมที่1|1.00|||"));
    QCOMPARE(all.last(), QStringLiteral("กิจกรรมที่45|45.00|||"));
}

// Two opening revenue entries of one kind, 80.00 without a bank account and 40.00 on one, must
// appear in the daily report as cash 80.00, bank 40.00 and 120.00 in all.
void TstOpeningList::dailyReportShowsOpeningRevenue() {
    LedgerYear y;
    const qint64 bank = y.AddBank(QStringLiteral("111-1-11111-1"));
    const qint64 fines = y.AddRevenueKind(QStringLiteral("ค่าปรับ"));
    TOpening o;
    o.BillNo = QStringLiteral("ยก1");
    o.Date = D("25681001");
    o.Script = QStringLiteral("ยอดยกมา");
    o.Revenue
        << TOpeningRevenue{0,
                           0,
                           D("25681001"),
                           QStringLiteral("RV1"),
                           fines,
                           QStringLiteral("ค่าปรับ"),
                           B(80),
                           0}
        << TOpeningRevenue{
               0,     0,   D("25681001"), QStringLiteral("RV2"), fines, QStringLiteral("ค่าปรับ"),
               B(40), bank};
    SaveOpening(y.db(), TOpeningSetup{LedgerYear::Year, LedgerYear::Reward, LedgerYear::Insure}, o);
    // The daily report is asked for a single day well after the opening date, yet the opening
    // amounts still appear in it.
    TReportParams p = TReportParams::Numbered(7, D("25681231"), D("25681231"));
    p.DailyScope = dsWithMoney;
    p.DailyZeros = dzZeroText;
    auto c = rt::Compose(rt::Env(y), p);
    // The daily report has its own column widths; mid(1) below drops the label column so only the
    // amounts are compared.
    const rt::Grid daily{{3.3, 1.0, 1.0, 1.0, 1.0}};
    const auto rows = rt::Rows(*c, 1);
    const int revenue = rt::FindRow(rows, QStringLiteral("เงินรายได้แผ่นดิน"));
    QVERIFY2(revenue >= 0, qPrintable(rt::Dump(*c)));
    QCOMPARE(daily.Cells(rows[size_t(revenue)]).mid(1),
             (QStringList{"80.00", "40.00", "", "120.00"}));
    const int total = rt::FindRow(rows, QStringLiteral("รวมทั้งสิ้น"));
    QVERIFY(total >= 0);
    // The grand total row prints 0.00 in the third column, where the revenue row leaves it empty.
    QCOMPARE(daily.Cells(rows[size_t(total)]).mid(1),
             (QStringList{"80.00", "40.00", "0.00", "120.00"}));
}

QTEST_MAIN(TstOpeningList)
#include "tst_openinglist.moc"
