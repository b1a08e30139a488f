// What the reports share: the report table (orientation, page numbers), the
// page set-up of a run, the common header, the activity and category cells,
// and the reports this build does not compose yet.

#include "reportkit.h"
#include "reports/reportsql.h"

#include "common/errors.h"
#include "ledger/ledger.h"

#include <QTest>

using rt::D;

// Qt Test runs each slot once per row added by its matching _data slot, fetching the columns by
// name. The LedgerYear behind Year() is built on first use and then read by every slot and row
// until the object is destroyed.
class TstReportFramework : public QObject {
    Q_OBJECT
private slots:
    // Fonts are loaded before anything is composed, because the layout checks below measure text
    // with QFontMetricsF. LEDGER_SELECT_ENGINE runs once here and is paired with
    // LEDGER_STOP_ENGINE in cleanupTestCase.
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void reportTable_data();
    void reportTable();
    void pageSetup_data();
    void pageSetup();
    void header_data();
    void header();
    void activityCell_data();
    void activityCell();
    void categoryCell_data();
    void categoryCell();
    void notAvailable_data();
    void notAvailable();
    void plainAmount_data();
    void plainAmount();

private:
    // Created by Year() from inside a test slot, so it always comes into being after initTestCase
    // has selected the engine.
    std::unique_ptr<LedgerYear> m_year;
    LedgerYear& Year() {
        if (!m_year) m_year = std::make_unique<LedgerYear>();
        return *m_year;
    }
};

// Each row states how one report is laid out. The kind is cast to TReportKind, and
// ReportDatesAsked is compared as an int. For example, row "7 daily remaining money" expects
// portrait, page numbers, and one date.
void TstReportFramework::reportTable_data() {
    QTest::addColumn<int>("kind"); // 0 numbered, 1 register, 2 register by category
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("pageNumbers");
    QTest::addColumn<int>("dates"); // 0 none, 1 single, 2 range
    QTest::addColumn<bool>("available");
    QTest::newRow("0 bank balances") << 0 << 0 << false << true << 0 << true;
    QTest::newRow("1 one bank account") << 0 << 1 << true << true << 2 << true;
    QTest::newRow("3 advances") << 0 << 3 << true << true << 0 << true;
    QTest::newRow("7 daily remaining money") << 0 << 7 << false << true << 1 << true;
    QTest::newRow("8 balance summary") << 0 << 8 << false << true << 0 << true;
    QTest::newRow("9 contract guarantees") << 0 << 9 << true << true << 0 << true;
    QTest::newRow("10 opening balances") << 0 << 10 << true << true << 0 << true;
    QTest::newRow("12 safekeeping") << 0 << 12 << false << true << 1 << true;
    QTest::newRow("13 cash book") << 0 << 13 << true << true << 2 << true;
    QTest::newRow("17 payment evidence") << 0 << 17 << true << true << 2 << true;
    // Reports 19 and 20 are the only rows that expect no page numbers.
    QTest::newRow("19 loan contract") << 0 << 19 << false << false << 0 << true;
    QTest::newRow("20 repayment list") << 0 << 20 << false << false << 0 << true;
    // The register kinds carry number 0 and are checked only through the Report* functions, never
    // through FindReport.
    QTest::newRow("register") << 1 << 0 << true << true << 2 << true;
    QTest::newRow("register by category") << 2 << 0 << true << true << 2 << true;
}

void TstReportFramework::reportTable() {
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(bool, landscape);
    QFETCH(bool, pageNumbers);
    QFETCH(int, dates);
    QFETCH(bool, available);
    TReportParams p;
    // Relies on TReportKind's values 0, 1 and 2 matching the kind column's legend.
    p.Kind = TReportKind(kind);
    p.ReportNo = number;
    QCOMPARE(ReportLandscape(p), landscape);
    QCOMPARE(ReportPageNumbers(p), pageNumbers);
    QCOMPARE(int(ReportDatesAsked(p)), dates);
    QCOMPARE(ReportAvailable(p), available);
    // Only numbered reports have a table entry. Its Landscape flag must agree with ReportLandscape
    // for the same number.
    if (kind == 0) {
        QVERIFY(FindReport(number));
        QCOMPARE(FindReport(number)->Landscape, landscape);
    }
}

// Every report prints on the orientation of its number, with "หน้า n" in
// light grey at the right margin half an inch below the paper's top.
void TstReportFramework::pageSetup_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("title");
    QTest::newRow("cash book") << 0 << 13 << true << QStringLiteral("สมุดเงินสด");
    QTest::newRow("daily report") << 0 << 7 << false << QStringLiteral("รายงานเงินคงเหลือประจำวัน");
    QTest::newRow("register") << 1 << 0 << true << QStringLiteral("ทะเบียนเงินนอกงบประมาณ");
}

void TstReportFramework::pageSetup() {
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(bool, landscape);
    QFETCH(QString, title);
    // D takes yyyymmdd text, so this range runs from day 1 to day 30 of month 11 of year 2568.
    TReportParams p = TReportParams::Numbered(number, D("25681101"), D("25681130"));
    // The register row ignores the number and builds Register params over the same month.
    if (kind == 1) p = TReportParams::Register(1, 0, D("25681101"), D("25681130"));
    // Report 7 asks for a single date (dates 1 in reportTable), so its range collapses to the last
    // day.
    if (number == 7) p.DateFrom = p.DateTo;
    rt::CountingProgress progress;
    auto c = rt::Compose(rt::Env(Year(), &progress), p);
    const TDeviceMetrics& m = c->Metrics();
    // Orientation is read from the device's paper size, not from any report flag.
    QCOMPARE(m.paperWidth > m.paperHeight, landscape);
    QCOMPARE(c->Title(), title);
    QVERIFY(!c->AutoPaging());
    QVERIFY(c->PageNumber());
    QCOMPARE(c->LeftMargin(), 0.5);
    QCOMPARE(c->TopMargin(), 0.5);
    // The bottom limit is the paper height less a half-inch bottom margin.
    QCOMPARE(c->BottomLimit(), m.paperHeightInches - 0.5);
    QVERIFY(c->PageCount() >= 1);
    // Pages are numbered from 1. Every page must carry its own number text at y = 0.5 in 14-point
    // Laksaman.
    for (int page = 1; page <= c->PageCount(); ++page) {
        const auto texts = printtest::Texts(*c, page);
        const printtest::PageText* n = printtest::Find(texts, QStringLiteral("หน้า %1").arg(page));
        QVERIFY2(n, qPrintable(rt::Dump(*c)));
        QCOMPARE(n->y, 0.5);
        QCOMPARE(n->points, 14.0);
        QCOMPARE(n->family, QStringLiteral("Laksaman"));
        // Drawn last, when the page is finished, right-aligned at the right margin.
        const TPageRecording::TextRun& last = c->Pages().page(page)->texts().back();
        QCOMPARE(last.text, n->text);
        QCOMPARE(last.color, QColor(192, 192, 192));
        // The run's width is measured on the text after StripThaiMarks and divided by 300 to match
        // the unit of n->x. The right edge x + w must then land within 0.02 of paperWidthInches -
        // 0.5.
        const double w =
            QFontMetricsF(last.font).horizontalAdvance(StripThaiMarks(last.text)) / 300.0;
        QVERIFY2(qAbs(n->x + w - (m.paperWidthInches - 0.5)) < 0.02,
                 qPrintable(QString::number(n->x + w)));
        // Nothing below the bottom margin.
        for (const QLineF& l : printtest::Lines(*c, page))
            QVERIFY(qMax(l.y1(), l.y2()) <= c->BottomLimit() + 0.06);
    }
    // One compose reports exactly one start and one finish, and its steps reach the announced
    // maximum.
    QCOMPARE(progress.starts, 1);
    QCOMPARE(progress.finishes, 1);
    QCOMPARE(progress.steps, progress.maximum);
}

// The first expected line is the title passed to PrintHeader followed by text taken from the year.
// A range and a single day produce different date lines. With withDates false the date line is
// dropped, leaving two lines.
void TstReportFramework::header_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("withDates");
    QTest::addColumn<QStringList>("lines");
    const QString title = QStringLiteral("ทะเบียนทดสอบ  ปีงบประมาณ  2569");
    const QString unit = QStringLiteral("หน่วย โรงเรียนบ้านทดสอบ  สังกัด สำนักงานเขตทดสอบ");
    QTest::newRow("range") << D("25681101") << D("25690228") << true
                           << QStringList{title,
                                          QStringLiteral(
                                              "ระหว่างวันที่  1 พฤศจิกายน 2568  ถึงวันที่  28 กุมภาพันธ์ 2569"),
                                          unit};
    QTest::newRow("one day") << D("25690115") << D("25690115") << true
                             << QStringList{title, QStringLiteral("ประจำวันที่  15 มกราคม 2569"),
                                            unit};
    QTest::newRow("without dates")
        << D("25681101") << D("25690228") << false << QStringList{title, unit};
}

void TstReportFramework::header() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, withDates);
    QFETCH(QStringList, lines);
    // BeginDoc must precede any printing. The margins are half an inch on all four sides, matching
    // the centre check below.
    TPrintControl c(std::make_unique<printtest::FixedDevice>());
    c.SetMargins(0.5, 0.5, 0.5, 0.5);
    c.BeginDoc();
    const TReportEnv env = rt::Env(Year());
    const TReportParams p = TReportParams::Numbered(13, from, to);
    TReportRun run(env, p, c);
    // PrintHeader returns the y below the header, which must equal the control's cursor. It leaves
    // the font at 14-point bold, while the header rows themselves are 16-point.
    const double y = run.PrintHeader(QStringLiteral("ทะเบียนทดสอบ"), withDates);
    QCOMPARE(y, c.GetY());
    QCOMPARE(c.CurrentFont().size, 14.0);
    QCOMPARE(c.CurrentFont().style, TFontStyles(fsBold));
    const auto rows = rt::Rows(c, 1);
    QStringList got;
    for (const rt::Row& r : rows) {
        got << r.text();
        QVERIFY(r.bold());
        QCOMPARE(r.runs.front().points, 16.0);
        // Centred between the margins.
        const double w = QFontMetricsF(c.Pages().page(1)->texts().front().font)
                             .horizontalAdvance(StripThaiMarks(r.text())) /
                         300.0;
        // Each row's centre, x + w/2, must sit within 0.02 of the midpoint of the margins. For
        // example, an 11-inch-wide page gives (0.5 + 10.5) / 2 = 5.5.
        QVERIFY2(qAbs(r.runs.front().x + w / 2 - (0.5 + (c.Metrics().paperWidthInches - 0.5)) / 2) <
                     0.02,
                 qPrintable(r.text()));
    }
    QCOMPARE(got, lines);
    // The first header row starts exactly at the top margin.
    QCOMPARE(rows.front().y, 0.5);
}

// The main column is an activity id. The sub column is an index that Year().SchoolSub turns into
// an id, and 0 means no sub-activity. Id 999 does not exist, so nothing may be printed for it.
void TstReportFramework::activityCell_data() {
    QTest::addColumn<qint64>("main");
    QTest::addColumn<int>("sub"); // the n-th seeded sub-activity of the school's own money, 0 none
    QTest::addColumn<bool>("bracketed");
    QTest::addColumn<QString>("text");
    QTest::newRow("main activity")
        << qint64(3) << 0 << false << QStringLiteral("เงินอุดหนุนอาหารกลางวัน");
    QTest::newRow("with sub-activity")
        << LedgerYear::SchoolMain << 2 << false
        << QStringLiteral("เงินรายได้สถานศึกษา - รายได้จากการหาประโยชน์ในทรัพย์สินฯ");
    QTest::newRow("bracketed") << LedgerYear::SchoolMain << 2 << true
                               << QStringLiteral(
                                      "เงินรายได้สถานศึกษา [รายได้จากการหาประโยชน์ในทรัพย์สินฯ]");
    QTest::newRow("missing activity") << qint64(999) << 0 << false << QString();
}

void TstReportFramework::activityCell() {
    QFETCH(qint64, main);
    QFETCH(int, sub);
    QFETCH(bool, bracketed);
    QFETCH(QString, text);
    TPrintControl c(std::make_unique<printtest::FixedDevice>());
    c.BeginDoc();
    c.SetFont(QStringLiteral("Laksaman"), 12, fsNone, Qt::black);
    c.DefineColumns({1.0, 6.0});
    const TReportEnv env = rt::Env(Year());
    const TReportParams p = TReportParams::Numbered(13, D("25681101"), D("25681101"));
    TReportRun run(env, p, c);
    // The cell is drawn in column 2 of the two defined. With bracketed set, the sub-activity is
    // written in square brackets; otherwise it follows " - ".
    run.PrintActivityCell(main, sub ? Year().SchoolSub(sub) : 0, 2, bracketed);
    const auto rows = rt::Rows(c, 1);
    QCOMPARE(rows.empty() ? QString() : rows.front().text(), text);
    // Text starts 0.03 right of column 2's left edge, with a tolerance of 0.01.
    if (!rows.empty()) QVERIFY(qAbs(rows.front().runs.front().x - (c.ColumnLeft(2) + 0.03)) < 0.01);
}

// The category cell is decided by the line: guarantee and state-revenue lines
// have none, whatever MCODE holds, even when the category's number equals the
// number of the state-revenue or guarantee activity.
void TstReportFramework::categoryCell_data() {
    QTest::addColumn<qint64>("category");
    QTest::addColumn<int>("flags");
    QTest::addColumn<qint64>("main");
    QTest::addColumn<QString>("text");
    // Only a known category on an ordinary line prints a name. Category 8 does not exist, so its
    // row expects nothing.
    QTest::newRow("category 7 of an ordinary payment")
        << qint64(7) << int(bfPayment) << qint64(1) << QStringLiteral("ค่าที่ดินสิ่งก่อสร้าง");
    QTest::newRow("category 8 of an ordinary payment")
        << qint64(8) << int(bfPayment) << qint64(1) << QString(); // no such category
    QTest::newRow("category 3") << qint64(3) << int(bfRepayment) << qint64(2)
                                << QStringLiteral("ค่าใช้สอย");
    QTest::newRow("old remittance line naming 7")
        << qint64(7) << int(bfRevenue) << LedgerYear::Reward << QString();
    QTest::newRow("guarantee line")
        << qint64(3) << int(bfGuarantee) << LedgerYear::Insure << QString();
    // Lines booked while another activity held the state revenue.
    QTest::newRow("revenue line of another activity")
        << qint64(7) << int(bfRevenue) << qint64(1) << QString();
    QTest::newRow("guarantee line of another activity")
        << qint64(3) << int(bfGuarantee) << qint64(2) << QString();
    // Payment lines whose main activity is Reward or Insure also expect an empty cell. So either
    // the flags or the activity can blank it.
    QTest::newRow("payment of the revenue activity")
        << qint64(3) << int(bfPayment) << LedgerYear::Reward << QString();
    QTest::newRow("payment of the guarantee activity")
        << qint64(3) << int(bfPayment) << LedgerYear::Insure << QString();
    QTest::newRow("no category") << qint64(0) << int(bfPayment) << qint64(1) << QString();
}

void TstReportFramework::categoryCell() {
    QFETCH(qint64, category);
    QFETCH(int, flags);
    QFETCH(qint64, main);
    QFETCH(QString, text);
    TPrintControl c(std::make_unique<printtest::FixedDevice>());
    c.BeginDoc();
    c.SetFont(QStringLiteral("Laksaman"), 12, fsNone, Qt::black);
    c.DefineColumns({1.0, 3.0});
    const TReportEnv env = rt::Env(Year());
    // Report 6 is used only to give the run its params. The cell output is what is checked.
    const TReportParams p = TReportParams::Numbered(6, D("25681101"), D("25681101"));
    TReportRun run(env, p, c);
    run.PrintCategoryCell(category, flags, main, 2);
    const auto rows = rt::Rows(c, 1);
    QCOMPARE(rows.empty() ? QString() : rows.front().text(), text);
}

void TstReportFramework::notAvailable_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<qint64>("main");
    QTest::addColumn<qint64>("sub");
    QTest::addColumn<QString>("message");
    QTest::newRow("report 21") << 0 << 21 << qint64(0) << qint64(0)
                               << QStringLiteral(
                                      "Report: report 21 is not available in this version");
    QTest::newRow("by category, missing activity")
        << 2 << 0 << qint64(99) << qint64(0)
        << QStringLiteral("Report: activity 99 does not exist");
    QTest::newRow("missing activity") << 1 << 0 << qint64(99) << qint64(0)
                                      << QStringLiteral("Report: activity 99 does not exist");
    QTest::newRow("sub-activity of another activity")
        << 1 << 0 << qint64(3) << qint64(1)
        << QStringLiteral("Report: sub-activity 1 of activity 3 does not exist");
}

void TstReportFramework::notAvailable() {
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(qint64, main);
    QFETCH(qint64, sub);
    QFETCH(QString, message);
    // Numbered params are built first and their kind is then overwritten, so register kinds reuse
    // the same dates. Main and Sub select the activity that is missing or mismatched.
    TReportParams p = TReportParams::Numbered(number, D("25681101"), D("25681130"));
    p.Kind = TReportKind(kind);
    p.Main = main;
    p.Sub = sub;
    TPrintControl c(std::make_unique<printtest::FixedDevice>());
    try {
        // ComposeReport must throw an OrvError with exactly the expected message. It must throw
        // before drawing, since no page may be left in the control.
        ComposeReport(rt::Env(Year()), p, c);
        QFAIL("no error");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(c.PageCount(), 0);
}

// Amounts are rounded to two decimals, grouped by thousands with commas, and keep their sign. For
// example, "1234567.891" becomes "1,234,567.89" and "0.0040" becomes "0.00".
void TstReportFramework::plainAmount_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << "0"
                          << "0.00";
    QTest::newRow("tiny") << "0.0040"
                          << "0.00";
    QTest::newRow("small") << "0.5"
                           << "0.50";
    QTest::newRow("grouped") << "1234567.891"
                             << "1,234,567.89";
    QTest::newRow("negative") << "-1500"
                              << "-1,500.00";
}

void TstReportFramework::plainAmount() {
    QFETCH(QString, amount);
    QFETCH(QString, text);
    // Money::parse's result is dereferenced directly, so every row must hold parseable text.
    QCOMPARE(PlainAmount(*Money::parse(amount)), text);
}

// The moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstReportFramework)
#include "tst_reportframework.moc"
