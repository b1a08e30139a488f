// The daily remaining-money report (report 7), read back from its pages.

#include "reportkit.h"

#include "entry/staterevenue.h"

#include "ledger/ledger.h"

#include <QRegularExpression>
#include <QTest>

using rt::D;

namespace {

constexpr qint64 Cat = 3;
// The label column, then four amount columns that everyActivity reads as cash, bank, the third
// amount and the row total.
const rt::Grid Cols{{3.3, 1.0, 1.0, 1.0, 1.0}};

// A year with money in several activities on 31 December 2568.
void Revenue(LedgerYear& y, qint64 kind, qint64 line, const char* date) {
    // The received amount is read from the ledger line's RESERV4, so the line must already exist;
    // RESERV1 holds that line's id, which ties the revenue-kind row to it.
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

// With money on 31 December: activity 1 has 1000 cash less 200 sent, giving 800, plus 500 in the
// bank and 200 in the third column, for 1,500. Activity 4 has 50. Revenue has 80 in cash and 40 in
// the bank. The school has 300 and 200. Together that is 1,430 cash, 540 bank, 200 and 2,170.
void BuildDaily(LedgerYear& y) {
    const Act a1{1, 0};
    y.Receipt(a1, "25681101", B(1000));
    y.Receipt(a1, "25681102", B(500), 1, y.AddBank("222-2-22222-2"));
    y.Send(a1, "25681103", B(200));
    y.Expense({3, 0}, "25681104", B(100), Cat); // 100 short
    y.Receipt({4, 0}, "25681105", B(50));
    y.Receipt({4, 0}, "25690105", B(999)); // after the day
    const qint64 fines = y.AddRevenueKind(QStringLiteral("ค่าปรับ"));
    const qint64 sales = y.AddRevenueKind(QStringLiteral("ค่าขายของ"));
    Revenue(y, fines, y.RevenueLine("25681105", 1, 1, B(80)), "25681105");
    Revenue(y, sales, y.RevenueLine("25681106", 1, 2, B(40)), "25681106");
    y.Receipt({LedgerYear::SchoolMain, y.SchoolSub(1)}, "25681107", B(300));
    y.Receipt({LedgerYear::SchoolMain, y.SchoolSub(2)}, "25681108", B(200));
}

// Both ends of the range are the report's one day, so the receipt dated 25690105 falls outside it.
// In the expected rows, zeros 0 prints zero amounts as 0.00 and zeros 1 leaves them blank.
TReportParams Daily(int scope, int zeros) {
    TReportParams p = TReportParams::Numbered(7, D("25681231"), D("25681231"));
    p.DailyScope = scope;
    p.DailyZeros = zeros;
    return p;
}

// Removes every blank, including the indentation of sub-rows, so that comparisons do not depend on
// where the font breaks a label.
QString Squeezed(QString s) {
    return s.remove(u' ');
}

QStringList Squeezed(QStringList l) {
    for (QString& s : l)
        s = Squeezed(s);
    return l;
}

// The table rows (label and four amounts) of a page, between the heading
// and the grand total.
QStringList TableRows(const TPrintControl& c, int page) {
    // Collecting starts after the row whose label is the heading text and stops at the grand total
    // or the carried-forward row, so rows of the signature blocks and the page header never count.
    QStringList out;
    bool in = false;
    for (const rt::Row& r : rt::Rows(c, page)) {
        const QStringList cells = Cols.Cells(r);
        if (cells.at(0) == QStringLiteral("รายการ")) {
            in = true;
            continue;
        }
        if (!in) continue;
        if (cells.at(0) == QStringLiteral("รวมทั้งสิ้น") || cells.at(0) == QStringLiteral("ยอดยกไป"))
            break;
        // A label too long for its cell goes on over the next line.
        static const QRegularExpression numbered(QStringLiteral("^ *\\d+\\.\\d* "));
        // A row is merged into the one above only if its label lacks a number such as "1." or
        // "4.1" and all its amounts are empty. The number test keeps an activity with every amount
        // blank, as in the blank-zero case, on a row of its own.
        if (!out.isEmpty() && !numbered.match(cells.at(0)).hasMatch() &&
            cells.mid(1).join(QString()).isEmpty()) {
            QStringList previous = out.takeLast().split(u'|');
            previous[0] += cells.at(0);
            out << previous.join(u'|');
            continue;
        }
        out << cells.join(u'|');
    }
    // Where a long label breaks depends on the font: compare labels without blanks.
    for (QString& r : out)
        r = Squeezed(r);
    return out;
}

// Whether the text that starts so is in italics.
bool Italic(const TPrintControl& c, int page, const QString& text) {
    // Looks at the first text on the page that starts with the prefix and returns false when no
    // text starts so.
    for (const auto& t : c.Pages().page(page)->texts())
        if (t.text.startsWith(text)) return t.font.italic();
    return false;
}

} // namespace

// The fonts are loaded and the engine chosen before any year is built. Every test except
// revenueSplitByType reads the one year stored under the key "daily".
class TstDailyReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void activitiesWithMoney_data();
    void activitiesWithMoney();
    void everyActivity_data();
    void everyActivity();
    void totalsAndSignatures();
    void revenueSplitByType();

private:
    rt::SharedYear m_shared;
};

void TstDailyReport::activitiesWithMoney_data() {
    QTest::addColumn<int>("zeros");
    QTest::addColumn<QStringList>("rows");
    const QString activity1 =
        QStringLiteral("1.   เงินอุดหนุนการจัดการศึกษาขั้นพื้นฐาน - รายหัว|800.00|500.00|200.00|1,500.00");
    // Revenue has no amount in the third column, so that cell stays empty even when zeros print as
    // 0.00.
    const QString revenue = QStringLiteral("4.   เงินรายได้แผ่นดิน|80.00|40.00||120.00");
    // The school row's zero amounts become blanks in the second data row.
    const QString school = QStringLiteral("5.   เงินรายได้สถานศึกษา|500.00|0.00|0.00|500.00");
    QTest::newRow("zero as 0.00")
        << 0
        << QStringList{
               activity1,
               // activity 3 is 100 short: no row, but its number is used up
               QStringLiteral("3.   เงินอุดหนุนโรงเรียนในฝัน|50.00|0.00|0.00|50.00"), revenue,
               QStringLiteral("      4.1   ค่าปรับ|80.00|0.00||80.00"),
               QStringLiteral("      4.2   ค่าขายของ|0.00|40.00||40.00"), school,
               QStringLiteral("      5.1   บำรุงการศึกษา - ระดมทรัพยากร|300.00|0.00|0.00|300.00"),
               QStringLiteral("      5.2   รายได้จากการหาประโยชน์ในทรัพย์สินฯ|200.00|0.00|0.00|200.00")};
    QTest::newRow("zero as a blank")
        << 1
        << QStringList{activity1,
                       QStringLiteral("3.   เงินอุดหนุนโรงเรียนในฝัน|50.00|||50.00"),
                       revenue,
                       QStringLiteral("      4.1   ค่าปรับ|80.00|||80.00"),
                       QStringLiteral("      4.2   ค่าขายของ||40.00||40.00"),
                       QStringLiteral("5.   เงินรายได้สถานศึกษา|500.00|||500.00"),
                       QStringLiteral("      5.1   บำรุงการศึกษา - ระดมทรัพยากร|300.00|||300.00"),
                       QStringLiteral("      5.2   รายได้จากการหาประโยชน์ในทรัพย์สินฯ|200.00|||200.00")};
}

// The progress counts 14 steps, the same number of activities that everyActivity counts.
void TstDailyReport::activitiesWithMoney() {
    QFETCH(int, zeros);
    QFETCH(QStringList, rows);
    LedgerYear& y = m_shared.get(QStringLiteral("daily"), BuildDaily);
    rt::CountingProgress progress;
    auto c = rt::Compose(rt::Env(y, &progress), Daily(dsWithMoney, zeros));
    QVERIFY2(c->PageCount() == 1, qPrintable(rt::Dump(*c)));
    QCOMPARE(TableRows(*c, 1), Squeezed(rows));
    // Checked on the raw rows because TableRows squeezes the indentation away.
    QVERIFY(rt::FindRow(rt::Rows(*c, 1), QStringLiteral("      5.1   ")) >
            0); // sub-activities indented
    // Sub-activities and revenue kinds in italics, activities upright.
    QVERIFY(Italic(*c, 1, QStringLiteral("      4.1   ")));
    QVERIFY(Italic(*c, 1, QStringLiteral("      5.2   ")));
    QVERIFY(!Italic(*c, 1, QStringLiteral("5.   ")));
    QVERIFY(!Italic(*c, 1, QStringLiteral("4.   ")));
    QCOMPARE(progress.caption, QStringLiteral("พิมพ์เงินคงเหลือประจำวัน"));
    QCOMPARE(progress.maximum, 14);
    QCOMPARE(progress.steps, 14);
}

// Every activity and sub-activity gets a row; the list runs over the page
// at 9.6 inches with the totals so far, and the next page repeats the header.
void TstDailyReport::everyActivity_data() {
    QTest::addColumn<int>("zeros");
    QTest::addColumn<QString>("empty"); // the row of an activity without lines
    // The amounts of activity 2, which has no lines, are all zero.
    QTest::newRow("zero as 0.00") << 0
                                  << QStringLiteral("2.   เงินอุดหนุนปัจจัยพื้นฐาน|0.00|0.00|0.00|0.00");
    QTest::newRow("zero as a blank") << 1 << QStringLiteral("2.   เงินอุดหนุนปัจจัยพื้นฐาน||||");
}

// All activities are shown, so activity 3 appears at -100 and the revenue activity becomes number
// 7.
void TstDailyReport::everyActivity() {
    QFETCH(int, zeros);
    QFETCH(QString, empty);
    LedgerYear& y = m_shared.get(QStringLiteral("daily"), BuildDaily);
    auto c = rt::Compose(rt::Env(y), Daily(dsAllActivities, zeros));
    const QString dump = rt::Dump(*c);
    QVERIFY2(c->PageCount() >= 2, qPrintable(dump));
    QStringList rows;
    for (int p = 1; p <= c->PageCount(); ++p)
        rows << TableRows(*c, p);
    // There are 14 activities, 2 revenue kinds and 16 sub-activities, 32 rows in all across the
    // pages.
    QVERIFY2(rows.size() == 14 + 2 + 16,
             qPrintable(dump)); // activities, revenue kinds, sub-activities
    QCOMPARE(rows.at(1), Squeezed(empty));
    QVERIFY2(rows.at(2).startsWith(Squeezed(QStringLiteral("3.   เงินอุดหนุนอาหารกลางวัน|-100.00|"))),
             qPrintable(rows.at(2)));
    QVERIFY(
        rows.at(6).startsWith(Squeezed(QStringLiteral("7.   เงินรายได้แผ่นดิน|80.00|40.00||120.00"))));
    // The amounts part of the empty row, starting at its first '|', is reused for the other
    // activity and sub-activity that have no lines.
    const QString nothing = empty.mid(empty.indexOf(u'|'));
    QVERIFY(rows.contains(Squeezed(QStringLiteral("14.   เงินอุดหนุนนักเรียนประจำพักนอน") + nothing)));
    QVERIFY(rows.contains(Squeezed(QStringLiteral("      11.16   เงินอื่น ๆ") + nothing)));

    // Page 1 ends with the amounts so far; page 2 starts with the header.
    const auto page1 = rt::Rows(*c, 1);
    const int carried = rt::FindRow(page1, QStringLiteral("ยอดยกไป"));
    QVERIFY2(carried > 0, qPrintable(dump));
    QVERIFY(page1[size_t(carried)].bold());
    // The last table row before the carried-forward row must start no lower than 9.6 inches, with
    // a tolerance of 0.1.
    QVERIFY(page1[size_t(carried) - 1].y < 9.6 + 0.1);
    Money cash, bank, goven;
    for (const QString& r : TableRows(*c, 1)) {
        // Rows are squeezed, so sub-rows read like "4.1ค่าปรับ" and match this pattern, while a
        // top-level "1.เงิน" has no digit after its dot.
        static const QRegularExpression sub(QStringLiteral("^\\d+\\.\\d"));
        if (sub.match(r).hasMatch()) continue; // sub-activities and revenue kinds add nothing
        const QStringList cells = r.split(u'|');
        // An empty cell counts as zero. Commas are removed before parsing, so "1,500.00" reads as
        // 1500.
        const auto amount = [](const QString& t) {
            return t.isEmpty() ? Money() : *Money::parse(QString(t).remove(u','));
        };
        cash += amount(cells.at(1));
        bank += amount(cells.at(2));
        goven += amount(cells.at(3));
    }
    // The carried-forward row holds the page-1 sums and then their total.
    QCOMPARE(Cols.Cells(page1[size_t(carried)]).mid(1),
             (QStringList{PlainAmount(cash), PlainAmount(bank), PlainAmount(goven),
                          PlainAmount(cash + bank + goven)}));
    const auto page2 = rt::Rows(*c, 2);
    QCOMPARE(page2[0].runs.front().text, QStringLiteral("รายงานเงินคงเหลือประจำวัน  ปีงบประมาณ  2569"));
    QVERIFY(page2[0].contains(QStringLiteral("หน้า 2")));
    QCOMPARE(page2[1].text(), QStringLiteral("ประจำวันที่  31 ธันวาคม 2568"));
    // The heading row is the fourth row of page 2, after the title with the page number, the date
    // line and one more row.
    QCOMPARE(Cols.Cells(page2[3]).at(0), QStringLiteral("รายการ"));
    // Every row shown counts: the activity that is 100 short as well.
    QStringList totals;
    for (int p = 1; p <= c->PageCount(); ++p)
        for (const rt::Row& r : rt::Rows(*c, p))
            if (Cols.Cell(r, 1) == QStringLiteral("รวมทั้งสิ้น"))
                totals << Cols.Cells(r).mid(1).join(u'|');
    // The total appears once across all pages. It is 1,330 because activity 3's -100 is counted:
    // 1,430 - 100.
    QCOMPARE(totals, QStringList{"1,330.00|540.00|200.00|2,070.00"});
}

// The grand total never starts above 6.3 inches; the signature blocks follow.
void TstDailyReport::totalsAndSignatures() {
    LedgerYear& y = m_shared.get(QStringLiteral("daily"), BuildDaily);
    auto c = rt::Compose(rt::Env(y), Daily(dsWithMoney, dzZeroText));
    const auto rows = rt::Rows(*c, 1);
    const QString dump = rt::Dump(*c);
    QCOMPARE(rows[1].text(), QStringLiteral("ประจำวันที่  31 ธันวาคม 2568"));
    const int total = rt::FindRow(rows, QStringLiteral("รวมทั้งสิ้น"));
    QVERIFY2(total > 0, qPrintable(dump));
    QVERIFY(rows[size_t(total)].bold());
    // The grand total must start between 6.3 and 6.5 inches.
    QVERIFY2(rows[size_t(total)].y >= 6.3 && rows[size_t(total)].y < 6.3 + 0.2, qPrintable(dump));
    QCOMPARE(Cols.Cells(rows[size_t(total)]),
             (QStringList{"รวมทั้งสิ้น", "1,430.00", "540.00", "200.00", "2,170.00"}));

    // The signature blocks, in order, on the pages that follow the total.
    QStringList texts;
    // Takes every row below the total on page 1 and every row on the later pages.
    for (int p = 1; p <= c->PageCount(); ++p)
        for (const rt::Row& r : rt::Rows(*c, p))
            if (p > 1 || r.y > rows[size_t(total)].y) texts << r.text();
    const QStringList expected = {
        QStringLiteral("ลงชื่อ..................................................ผู้จัดทำรายงาน"),
        QStringLiteral("คณะกรรมการเก็บรักษาเงิน"),
        QStringLiteral("กรรมการ | กรรมการ | กรรมการ"),
        QStringLiteral("ลงชื่อ | หัวหน้าหน่วยราชการ"),
        QStringLiteral("( | นายใหญ่ ใจดี | )"),
        QStringLiteral("ผู้อำนวยการโรงเรียน"),
        QStringLiteral("ข้าพเจ้า/ผู้ได้รับมอบหมาย"),
        QStringLiteral("ผู้รับเงิน"),
    };
    // The position is never reset, so each expected text must be found at or after the row where
    // the previous one was found. A match only needs to contain the text.
    int at = 0;
    for (const QString& e : expected) {
        while (at < texts.size() && !texts.at(at).contains(e))
            ++at;
        QVERIFY2(at < texts.size(), qPrintable(e + u'\n' + dump));
    }
    QVERIFY(texts.last().contains(QStringLiteral("ผู้จ่ายเงิน")));
    for (int p = 1; p <= c->PageCount(); ++p)
        for (const rt::Row& r : rt::Rows(*c, p))
            QVERIFY2(r.y + c->LineHeight() <= c->BottomLimit(), qPrintable(dump));
}

// A deposit of two revenue types in one document: each type's row shows
// its own part in cash and in the bank, and they add up to the activity's.
void TstDailyReport::revenueSplitByType() {
    // A fresh year holding only revenue, so no other activity adds rows.
    LedgerYear y;
    const qint64 fines = y.AddRevenueKind(QStringLiteral("ค่าปรับ"));
    const qint64 sales = y.AddRevenueKind(QStringLiteral("ค่าขายของ"));
    const qint64 bank = y.AddBank(QStringLiteral("333-3-33333-3"));
    for (const auto& [kind, amount] : {std::pair{fines, 100}, std::pair{sales, 50}}) {
        TRevenueReceipt r;
        r.Kind = kind;
        r.BillNo = QStringLiteral("ร");
        r.Date = D("25681105");
        r.Amount = B(amount);
        // Both receipts go into cash: 100 for fines and 50 for sales.
        SaveRevenueReceipt(y.db(), LedgerYear::Year, -1, r);
    }
    TRevenueTransfer t;
    t.BillNo = QStringLiteral("ฝ");
    t.Date = D("25681110");
    t.Bank = bank;
    t.Shares = {{fines, B(60), false}, {sales, B(20), false}};
    // The transfer moves 60 of fines and 20 of sales to the bank. That leaves cash at 40 and 30,
    // 70 in all, with 80 in the bank and a total of 150.
    SaveRevenueTransfer(y.db(), LedgerYear::Year, t);
    auto c = rt::Compose(rt::Env(y), Daily(dsWithMoney, 0));
    QCOMPARE(TableRows(*c, 1),
             Squeezed(QStringList{QStringLiteral("1.   เงินรายได้แผ่นดิน|70.00|80.00||150.00"),
                                  QStringLiteral("      1.1   ค่าปรับ|40.00|60.00||100.00"),
                                  QStringLiteral("      1.2   ค่าขายของ|30.00|20.00||50.00")}));
}

QTEST_MAIN(TstDailyReport)
#include "tst_dailyreport.moc"
