// Every report on a dense year: long Thai descriptions and activity names
// that wrap onto several lines, many rows a day for weeks, amounts in the
// hundreds of thousands with totals in the millions, and ranges that end in
// the middle of a page. Whatever the data, every text and rule of every page
// lies on the paper (checked for every composed report by the test kit) and
// every block, month and report closes with its totals.
//
// The page layout does not depend on the engine the rows come from (each
// report's own test reads its rows on all three engines), so this runs on
// the embedded engine only.

#include "reportkit.h"

#include "entry/loancontract.h"
#include "entry/repayment.h"
#include "registers/reconscenario.h"

#include <QTest>

using rt::D;

namespace {

constexpr qint64 Cat = 3;

// A description of the i-th line: long, Thai, and different from line to
// line so that rows wrap onto two, three or four lines.
QString LongText(int i) {
    static const QStringList parts = {
        QStringLiteral("ค่าจัดซื้อวัสดุอุปกรณ์การเรียนการสอน"),
        QStringLiteral("สำหรับนักเรียนชั้นประถมศึกษาปีที่หก"),
        QStringLiteral("ตามโครงการพัฒนาคุณภาพการศึกษาขั้นพื้นฐาน"),
        QStringLiteral("และกิจกรรมส่งเสริมการอ่านของห้องสมุดโรงเรียน"),
        QStringLiteral("ภาคเรียนที่สองปีการศึกษาสองพันห้าร้อยหกสิบแปด"),
    };
    QString t = QStringLiteral("รายการที่ %1 ").arg(i);
    for (int k = 0; k <= i % parts.size(); ++k)
        t += parts[(i + k) % parts.size()];
    return t.left(150); // what a description holds
}

// Dates of the dense weeks: 1 October 2568 onwards, one per day.
QString Day(int d) {
    return DateToText(QDate(2025, 10, 1).addDays(d));
}

struct Dense {
    Act a, s1, s2, b;
    qint64 bank = 0;
    qint64 debtor = 0;
    qint64 contract = 0;
    qint64 reconAccount = 0;
    int days = 0;
};

// The dense year. Every day a large receipt and a large payment on two
// activities, and in turn deposits, parent-agency sends, guarantees, state
// revenue, advances with their clearings and loans between activities.
Dense Build(LedgerYear& y) {
    Dense n;
    n.days = 45;
    const QString longName =
        QStringLiteral("กิจกรรมพัฒนาคุณภาพผู้เรียนและส่งเสริมสุขภาวะนักเรียนในโรงเรียนขนาดเล็กตามนโยบายเขตพื้นที่");
    n.a = {y.AddMain(longName), 0};
    n.s1 = {n.a.main,
            y.AddSub(n.a.main, QStringLiteral("อาหารกลางวันนักเรียนชั้นอนุบาลและประถมศึกษาทุกระดับชั้น"))};
    n.s2 = {n.a.main,
            y.AddSub(n.a.main, QStringLiteral("ค่าปัจจัยพื้นฐานสำหรับนักเรียนยากจนตามโครงการสนับสนุน"))};
    n.b = {y.AddMain(QStringLiteral("กิจกรรมเรียนฟรีสิบห้าปีอย่างมีคุณภาพ ค่าจัดการเรียนการสอนรายหัว")), 0};
    n.bank = y.AddBank(QStringLiteral("123-4-56789-0"), Amt("543210.98"));
    QList<qint64> kinds;
    for (const char* k :
         {"ค่าขายของเบ็ดเตล็ดและวัสดุที่ไม่ใช้แล้วของทางราชการ", "ดอกเบี้ยเงินฝากธนาคารของเงินงบประมาณ",
          "ค่าปรับผิดสัญญาซื้อขายและจ้างทำของ", "เงินเหลือจ่ายปีเก่าส่งคืนคลัง"})
        kinds << y.AddRevenueKind(QString::fromUtf8(k));
    y.Opening(n.b, Amt("98765.43"), Money(), Money());

    QList<qint64> debtors;
    for (int d = 0; d < n.days; ++d) {
        const QString date = Day(d);
        y.Receipt(n.s1, date, Amt("99876.54"));
        y.Receipt(n.b, date, Amt("45678.90"));
        y.Expense(n.s1, date, Amt("98765.43"), Cat);
        y.Expense(n.b, date, Amt("44321.09"), Cat);
        if (d % 2 == 0) y.Receipt(n.s2, date, Amt("12345.67"));
        if (d % 3 == 0) {
            y.RevenueLine(date, 1, 0, Amt("7654.32"));
            y.RevenueRow(kinds[(d / 3) % kinds.size()], date, Amt("7654.32"),
                         d % 6 == 0 ? Amt("1234.56") : Money());
        }
        if (d % 4 == 0) y.BankMove(n.s1, date, Amt("1000.25"), 0, n.bank);
        if (d % 5 == 0) y.GuaranteeLine(date, 1, 0, Amt("25000.50"));
        if (d % 6 == 1) {
            qint64 debtor = 0;
            y.Advance(n.b, date, Amt("3456.78"), Cat, 0, &debtor);
            debtors << debtor;
        }
        if (d % 6 == 4 && !debtors.isEmpty())
            y.Clearing(debtors.takeFirst(), date, Amt("3456.78"), d % 12 == 4 ? 0 : 1);
        if (d % 7 == 2) y.Borrow(n.s2, n.b, date, Amt("2500.75"));
        if (d % 7 == 3) y.Borrow(n.b, n.s1, date, Amt("1750.00"));
        if (d % 8 == 5) y.Send(n.s1, date, Amt("1500.00"));
    }
    // One advance repaid in many parts for its repayment list.
    y.Advance(n.b, Day(n.days), Amt("90000.00"), Cat, 0, &n.debtor);
    for (int i = 0; i < 30; ++i) {
        TRepayment r;
        r.Debtor = n.debtor;
        r.BillNo = QStringLiteral("คืน%1").arg(i + 1);
        r.Date = TextToDate(Day(n.days + 1 + i / 3));
        r.Script = LongText(i);
        r.Amount = Amt("1234.56");
        r.Kind = i % 2 ? ckCash : ckDocument;
        SaveRepayment(y.db(), LedgerYear::Year, -1, r);
    }

    // The descriptions the forms took, made long.
    const QStringList ids =
        RowTexts(y.db(), QStringLiteral("SELECT ID FROM TB_BUDGET ORDER BY ID"));
    for (const QString& id : ids)
        y.exec(QStringLiteral("UPDATE TB_BUDGET SET SCRIPT=? WHERE ID=?"),
               {LongText(id.toInt()), id.toLongLong()});
    const QStringList rev =
        RowTexts(y.db(), QStringLiteral("SELECT ID FROM TB_RDETAIL ORDER BY ID"));
    for (const QString& id : rev)
        y.exec(QStringLiteral("UPDATE TB_RDETAIL SET SCRIPT=? WHERE ID=?"),
               {LongText(id.toInt()), id.toLongLong()});

    // A contract of eight items with long descriptions.
    TLoanContract k = NewLoanContract(
        -1, n.b.main, 0, QStringLiteral("99"), QStringLiteral("นางสาวสมศรี มีทรัพย์มากมาย"),
        QStringLiteral("โรงเรียนบ้านทดสอบวิทยาคารสามัคคีพัฒนาศึกษา"), D("25690115"));
    for (int i = 0; i < 8; ++i)
        k.Items.append(
            {LongText(i + 1).mid(12, 12), Amt("9999.99")}); // the form keeps 250 characters
    k.Purpose = QStringLiteral("จัดการแข่งขันทักษะวิชาการระดับเขตพื้นที่การศึกษา");
    n.contract = SaveLoanContract(y.db(), LedgerYear::Year, k);

    // A current account with many cheques outstanding at the end of March.
    QStringList steps;
    for (int i = 0; i < 40; ++i)
        steps << QStringLiteral("pay C%1 %2.25 256903%3").arg(100 + i).arg(50 + i).arg(10 + i % 19);
    n.reconAccount = recon::Book(y, steps, QStringLiteral("987-6-54321-0"), n.b);
    return n;
}

} // namespace

Q_DECLARE_METATYPE(TReportParams)

class TstDenseReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyReportKeepsItsPages_data();
    void everyReportKeepsItsPages();

private:
    std::unique_ptr<LedgerYear> m_year;
    Dense m_n;
};

void TstDenseReports::initTestCase() {
    printtest::LoadTestFonts();
    m_year = std::make_unique<LedgerYear>();
    m_n = Build(*m_year);
}

void TstDenseReports::everyReportKeepsItsPages_data() {
    QTest::addColumn<TReportParams>("params");
    QTest::addColumn<int>("minPages");
    QTest::addColumn<QStringList>("closing"); // texts the report must print at least once
    QTest::addColumn<QStringList>(
        "blocks"); // labels of one block's closing rows: printed equally often
    QTest::addColumn<int>("minBlocks");

    const QDate from = D("25681001"), to = D("25690930"), mid = D("25681027");
    const auto n = [&](int no, const QDate& f, const QDate& t) {
        return TReportParams::Numbered(no, f, t);
    };
    const auto rec = [](TReportParams p, qint64 record) {
        p.Record = record;
        return p;
    };
    const Dense& d = m_n;
    // The cash book: one block per date with rows.
    QTest::newRow("13 cash book, the year") << n(13, from, to) << 10 << QStringList{}
                                            << QStringList{"รวมเงิน", "ยอดยกไป"} << d.days + 11;
    QTest::newRow("13 cash book, to mid-month")
        << n(13, from, mid) << 5 << QStringList{} << QStringList{"รวมเงิน", "ยอดยกไป"} << 27;
    QTest::newRow("11 state revenue")
        << n(11, from, to) << 2 << QStringList{} << QStringList{"รวมเดือน", "รวมแต่ต้นปี"} << 4;
    QTest::newRow("12 safekeeping")
        << n(12, mid, mid) << 1
        << QStringList{"รวมทั้งสิ้น", "เจ้าหน้าที่การเงิน", "ประกอบรายงานเงินคงเหลือประจำวัน"} << QStringList{}
        << 0;
    QTest::newRow("14 borrowing") << n(14, from, to) << 1 << QStringList{"ค้างชำระคืนทั้งหมด"}
                                  << QStringList{} << 0;
    QTest::newRow("0 bank balances") << n(0, from, to) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("1 bank movements")
        << rec(n(1, from, to), d.bank) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("2 parent deposits")
        << n(2, from, to) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("3 advances") << n(3, from, to) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("4 by category") << n(4, from, to) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("5 receipt evidence")
        << n(5, from, to) << 3 << QStringList{} << QStringList{} << 0;
    QTest::newRow("6 payment evidence")
        << n(6, from, to) << 3 << QStringList{} << QStringList{} << 0;
    QTest::newRow("6 payment evidence, to mid-month")
        << n(6, from, mid) << 2 << QStringList{} << QStringList{} << 0;
    QTest::newRow("7 daily") << n(7, mid, mid) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("8 balance summary")
        << n(8, from, to) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("9 guarantees") << n(9, from, to) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("10 opening list") << n(10, from, to) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("15 vouchers") << n(15, from, to) << 2 << QStringList{} << QStringList{} << 0;
    QTest::newRow("16 off-budget by category")
        << n(16, from, to) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("17 payment evidence, second layout")
        << n(17, from, to) << 2 << QStringList{} << QStringList{} << 0;
    QTest::newRow("18 reconciliation") << rec(n(18, D("25690301"), D("25690331")), d.reconAccount)
                                       << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("19 loan contract")
        << rec(n(19, from, to), d.contract) << 1 << QStringList{"ใบรับเงิน"} << QStringList{} << 0;
    QTest::newRow("20 repayments")
        << rec(n(20, from, to), d.debtor) << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("register of a sub-activity")
        << TReportParams::Register(d.s1.main, d.s1.sub, from, to) << 3 << QStringList{}
        << QStringList{} << 0;
    QTest::newRow("register of a main activity, to mid-month")
        << TReportParams::Register(d.a.main, 0, from, mid) << 2 << QStringList{} << QStringList{}
        << 0;
    QTest::newRow("register by category")
        << TReportParams::RegisterByCategory(d.b.main, 0, from, to) << 1 << QStringList{}
        << QStringList{} << 0;
}

void TstDenseReports::everyReportKeepsItsPages() {
    QFETCH(TReportParams, params);
    QFETCH(int, minPages);
    QFETCH(QStringList, closing);
    QFETCH(QStringList, blocks);
    QFETCH(int, minBlocks);
    params.FinanceOfficer = QStringLiteral("นางสาวการเงิน ละเอียดรอบคอบ");
    params.DailyScope = 1;
    params.DailyZeros = 0;
    const auto c =
        rt::Compose(rt::Env(*m_year), params); // fails the test for anything off the paper
    if (QTest::currentTestFailed()) return;
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    // Not a check: the pages as PDF for a person to look at.
    if (qEnvironmentVariableIsSet("ORV_PDF_DIR"))
        c->SaveAsPdf(qEnvironmentVariable("ORV_PDF_DIR") + u'/' +
                     QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    QVERIFY2(c->PageCount() >= minPages,
             qPrintable(QStringLiteral("%1 pages").arg(c->PageCount())));

    std::vector<rt::Row> rows;
    for (int p = 1; p <= c->PageCount(); ++p)
        for (const rt::Row& r : rt::Rows(*c, p))
            rows.push_back(r);
    for (const QString& text : closing)
        QVERIFY2(rt::FindRow(rows, text) >= 0, qPrintable(text + u'\n' + rt::Dump(*c)));
    for (const QString& label : blocks) {
        const int count = rt::CountRows(rows, label);
        QVERIFY2(count >= minBlocks,
                 qPrintable(QStringLiteral("%1: %2 of %3").arg(label).arg(count).arg(minBlocks)));
        QCOMPARE(count, rt::CountRows(rows, blocks.first()));
    }
}

QTEST_MAIN(TstDenseReports)
#include "tst_densereports.moc"
