// The reports by expense category, read back from their pages: the stored
// totals (report 4), what the ledger lines spent (report 16) and one
// activity's payments in a column per category with month and year rows.
// State-revenue remittances carry the revenue activity's number where a
// category would be and are never counted as one; a year without categories
// still prints. Built once per engine.

#include "reportkit.h"

#include "ledger/ledger.h"

#include <QTest>

using rt::D;

namespace {

constexpr qint64 Wages = 1, Pay = 2, Use = 3, Land = 7;

struct Names {
    qint64 act = 0, parent = 0, sub = 0;
};

Names Build(LedgerYear& y) {
    Names n;
    n.act = y.AddMain(QStringLiteral("กิจกรรมหมวด"));
    n.parent = y.AddMain(QStringLiteral("มีกิจกรรมย่อย"));
    n.sub = y.AddSub(n.parent, QStringLiteral("ย่อย"));
    y.Receipt({n.act, 0}, "25681001", B(10000));
    y.Receipt({n.parent, n.sub}, "25681001", B(1000));
    y.Expense({n.act, 0}, "25681005", B(100), Wages);
    y.Expense({n.act, 0}, "25681006", B(70), Land);
    y.RevenueLine("25681007", 4, 0, B(30)); // remittance, MCODE 7
    y.Advance({n.act, 0}, "25681008", B(60), Pay);
    y.Refund({n.act, 0}, "25681010", B(20), Wages);
    y.Expense({n.parent, n.sub}, "25681009", B(15), Wages);
    y.Expense({n.act, 0}, "25681105", B(40), Use);
    return n;
}

QStringList TableRows(const TPrintControl& c, int page, const rt::Grid& g, const QString& heading) {
    QStringList out;
    bool in = false;
    for (const rt::Row& r : rt::Rows(c, page)) {
        QStringList cells = g.Cells(r);
        for (QString& s : cells)
            s = s.trimmed();
        if (!in) {
            in = cells.contains(heading);
            continue;
        }
        // A text too long for its cell goes on over the next line: cell by
        // cell onto the row it belongs to.
        if (cells.value(0).isEmpty() && cells.value(1).isEmpty() && cells.value(2).isEmpty() &&
            (out.isEmpty() || !r.bold())) {
            if (out.isEmpty()) continue; // the heading's own second line
            QStringList previous = out.takeLast().split(u'|');
            for (int i = 0; i < cells.size(); ++i)
                previous[i] += cells[i];
            out << previous.join(u'|');
            continue;
        }
        out << cells.join(u'|');
    }
    return out;
}

TReportParams Numbered(int no) {
    return TReportParams::Numbered(no, D("25681001"), D("25690930"));
}

// The grid of the report by category: document, date, description and one
// column per category sharing the rest of the paper.
rt::Grid CategoryGrid(const TPrintControl& c, int categories) {
    rt::Grid g{{0.7, 0.6, 2.5}};
    const double w = (c.RightLimit() - c.LeftMargin() - 3.8) / std::max(1, categories);
    for (int i = 0; i < std::max(1, categories); ++i)
        g.widths << w;
    return g;
}

// With ORV_PDF_DIR set, the composed report is kept there as a PDF to be
// looked at, named after the test and its data row.
void Keep(TPrintControl& c) {
    if (!qEnvironmentVariableIsSet("ORV_PDF_DIR")) return;
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += u'-' + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_');
    c.SaveAsPdf(qEnvironmentVariable("ORV_PDF_DIR") + u'/' + name + QStringLiteral(".pdf"));
}

} // namespace

class TstCategoryReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void summaries_data();
    void summaries();
    void byCategory_data();
    void byCategory();
    void noCategories_data();
    void noCategories();
    void longRegisterBreaksPages();

private:
    rt::SharedYear m_year;
    Names m_names;
    LedgerYear& Year() {
        return m_year.get(QStringLiteral("categories"),
                          [this](LedgerYear& y) { m_names = Build(y); });
    }
};

void TstCategoryReports::summaries_data() {
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    // Stored totals: the refund took back 20 from wages; the advance is not
    // an expense.
    QTest::newRow("4 stored totals")
        << 4 << QStringLiteral("บัญชีสรุปรายจ่ายตามหมวดรายจ่าย  ปีงบประมาณ  2569")
        << QStringList{"1.|ลูกจ้างชั่วคราว|95.00|",   "2.|ค่าตอบแทน||",
                       "3.|ค่าใช้สอย|40.00|",       "4.|ค่าวัสดุ||",
                       "5.|ค่าสาธารณูปโภค||",       "6.|ค่าครุภัณฑ์||",
                       "7.|ค่าที่ดินสิ่งก่อสร้าง|70.00|", "|รวมทั้งสิ้น|205.00|"};
    // Spent by the lines: the state-revenue remittance is not land.
    QTest::newRow("16 spent by the lines")
        << 16 << QStringLiteral("บัญชีสรุปการจ่ายเงินนอกงบประมาณ ตามหมวดรายจ่าย")
        << QStringList{
               "ลูกจ้างชั่วคราว|95.00|", "ค่าตอบแทน||", "ค่าใช้สอย|40.00|",       "ค่าวัสดุ||",
               "ค่าสาธารณูปโภค||",     "ค่าครุภัณฑ์||",  "ค่าที่ดินสิ่งก่อสร้าง|70.00|", "รวมทั้งสิ้น|205.00|"};
}

void TstCategoryReports::summaries() {
    QFETCH(int, report);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    LedgerYear& y = Year();
    const auto c = rt::Compose(rt::Env(y), Numbered(report));
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QVERIFY(!ReportLandscape(Numbered(report)));
    QCOMPARE(c->PageCount(), 1);
    QVERIFY2(rt::FindRow(rt::Rows(*c, 1), title) >= 0, qPrintable(rt::Dump(*c)));
    const rt::Grid g = report == 4 ? rt::Grid{{1.0, 3.0, 1.5, 1.8}} : rt::Grid{{4.0, 1.5, 2.0}};
    QCOMPARE(TableRows(*c, 1, g, QStringLiteral("จำนวนเงิน")), rows);
}

namespace {
// A row of the report by category: three texts, then the seven category
// cells with the amounts given by category number.
QString R(const QString& no, const QString& date, const QString& text,
          const QMap<int, QString>& amounts) {
    QStringList cells{no, date, text};
    for (int k = 1; k <= 7; ++k)
        cells << amounts.value(k);
    return cells.join(u'|');
}
} // namespace

void TstCategoryReports::byCategory_data() {
    QTest::addColumn<int>("who"); // 0 the activity, 1 the main activity of the sub-activity
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("rows");
    const QString item = QStringLiteral("รายการ"), october = QStringLiteral("รวมเดือนตุลาคม 2568"),
                  november = QStringLiteral("รวมเดือนพฤศจิกายน 2568"),
                  year = QStringLiteral("รวมตั้งแต่ต้นปี");
    // The advance (nothing spent yet) and the remittance of state revenue
    // are not listed.
    QTest::newRow("whole year") << 0 << QStringLiteral("25681001")
                                << QStringList{
                                       R("D3", "5 ต.ค.68", item, {{1, "100.00"}}),
                                       R("D4", "6 ต.ค.68", item, {{7, "70.00"}}),
                                       R("D7", "10 ต.ค.68", item, {{1, "(20.00)"}}),
                                       R("", "", october, {{1, "80.00"}, {7, "70.00"}}),
                                       R("", "", year, {{1, "80.00"}, {7, "70.00"}}),
                                       R("D9", "5 พ.ย.68", item, {{3, "40.00"}}),
                                       R("", "", november, {{3, "40.00"}}),
                                       R("", "", year, {{1, "80.00"}, {3, "40.00"}, {7, "70.00"}})};
    // What was spent before the range is brought forward.
    QTest::newRow("from November")
        << 0 << QStringLiteral("25681101")
        << QStringList{R("", "", QStringLiteral("ยอดยกมา"), {{1, "80.00"}, {7, "70.00"}}),
                       R("D9", "5 พ.ย.68", item, {{3, "40.00"}}),
                       R("", "", november, {{3, "40.00"}}),
                       R("", "", year, {{1, "80.00"}, {3, "40.00"}, {7, "70.00"}})};
    QTest::newRow("main activity with its sub-activity")
        << 1 << QStringLiteral("25681001")
        << QStringList{R("D8", "9 ต.ค.68", item, {{1, "15.00"}}),
                       R("", "", october, {{1, "15.00"}}), R("", "", year, {{1, "15.00"}})};
}

void TstCategoryReports::byCategory() {
    QFETCH(int, who);
    QFETCH(QString, from);
    QFETCH(QStringList, rows);
    LedgerYear& y = Year();
    const TReportParams p = TReportParams::RegisterByCategory(
        who == 0 ? m_names.act : m_names.parent, 0, TextToDate(from), D("25690930"));
    rt::CountingProgress progress;
    const auto c = rt::Compose(rt::Env(y, &progress), p);
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QVERIFY(ReportLandscape(p));
    QCOMPARE(c->PageCount(), 1);
    QCOMPARE(progress.caption, QStringLiteral("ทะเบียนเงินนอกงบประมาณ"));
    const QString name = who == 0 ? QStringLiteral("กิจกรรมหมวด") : QStringLiteral("มีกิจกรรมย่อย");
    QVERIFY2(rt::FindRow(rt::Rows(*c, 1), QStringLiteral("บัญชีจ่ายเงินนอกงบประมาณ ") + name +
                                              QStringLiteral(" ตามหมวดรายจ่าย  ปีงบประมาณ  2569")) >=
                 0,
             qPrintable(rt::Dump(*c)));
    const rt::Grid g = CategoryGrid(*c, 7);
    QCOMPARE(TableRows(*c, 1, g, QStringLiteral("วันที่")), rows);
}

void TstCategoryReports::noCategories_data() {
    QTest::addColumn<int>("report"); // -1 by category of one activity
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("total");
    QTest::newRow("4") << 4 << QStringLiteral("ชื่อหมวดรายจ่าย") << QStringLiteral("รวมทั้งสิ้น");
    QTest::newRow("16") << 16 << QStringLiteral("หมวดรายจ่าย") << QStringLiteral("รวมทั้งสิ้น");
    QTest::newRow("by category") << -1 << QStringLiteral("หมวดรายจ่าย") << QString();
}

// Without categories each report prints its heading (and an empty total);
// the report by category prints one empty category column.
void TstCategoryReports::noCategories() {
    QFETCH(int, report);
    QFETCH(QString, heading);
    QFETCH(QString, total);
    LedgerYear y;
    const qint64 a = y.AddMain(QStringLiteral("กิจกรรม"));
    y.Receipt({a, 0}, "25681001", B(100));
    y.exec(QStringLiteral("DELETE FROM TB_MATH"));
    const TReportParams p =
        report < 0 ? TReportParams::RegisterByCategory(a, 0, D("25681001"), D("25690930"))
                   : Numbered(report);
    const auto c = rt::Compose(rt::Env(y), p);
    QCOMPARE(c->PageCount(), 1);
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    QVERIFY2(rt::FindRow(rows, heading) >= 0, qPrintable(rt::Dump(*c)));
    if (!total.isEmpty()) {
        const int i = rt::FindRow(rows, total);
        QVERIFY(i >= 0);
        QCOMPARE(rows[size_t(i)].runs.size(), size_t(1)); // no amount
        return;
    }
    // The one category column spans what the three first columns leave.
    const rt::Grid g = CategoryGrid(*c, 0);
    QVERIFY(std::abs(g.Right(4) - c->RightLimit()) < 1e-6);
    QVERIFY(rt::FindRow(rows, QStringLiteral("รวมเดือน")) < 0);
}

// Eighty payments in two months, the report from the second: every page
// starts with what was spent before it, the totals count every payment once.
void TstCategoryReports::longRegisterBreaksPages() {
    LedgerYear y;
    const qint64 a = y.AddMain(QStringLiteral("กิจกรรมยาว"));
    y.Receipt({a, 0}, "25681001", B(100000));
    for (int i = 1; i <= 80; ++i)
        y.Expense({a, 0}, i <= 40 ? "25681015" : "25681115", B(i), i % 2 ? Wages : Use);
    const auto c = rt::Compose(
        rt::Env(y), TReportParams::RegisterByCategory(a, 0, D("25681101"), D("25690930")));
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    const rt::Grid g = CategoryGrid(*c, 7);
    int lines = 0;
    QStringList totals, forward;
    for (int p = 1; p <= c->PageCount(); ++p) {
        const QStringList rows = TableRows(*c, p, g, QStringLiteral("วันที่"));
        forward << rows.value(0);
        for (const QString& r : rows) {
            if (r.startsWith(u'D')) ++lines;
            if (r.contains(QStringLiteral("รวม"))) totals << r;
        }
    }
    QCOMPARE(lines, 40);
    // Odd amounts are wages, even ones use: October 1..40, November 41..80.
    QCOMPARE(forward.value(0),
             R("", "", QStringLiteral("ยอดยกมา"), {{1, "400.00"}, {3, "420.00"}}));
    for (int p = 1; p < forward.size(); ++p) {
        QVERIFY2(forward[p].startsWith(QStringLiteral("||ยอดยกมา|")), qPrintable(forward[p]));
        QVERIFY(forward[p] != forward[p - 1]); // the pages before count
    }
    QCOMPARE(totals, (QStringList{R("", "", QStringLiteral("รวมเดือนพฤศจิกายน 2568"),
                                    {{1, "1,200.00"}, {3, "1,220.00"}}),
                                  R("", "", QStringLiteral("รวมตั้งแต่ต้นปี"),
                                    {{1, "1,600.00"}, {3, "1,640.00"}})}));
}

QTEST_MAIN(TstCategoryReports)
#include "tst_categoryreports.moc"
