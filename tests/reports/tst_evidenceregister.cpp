// The registers of receipt and payment evidence (reports 5, 6 and 17) and the
// voucher register (report 15), read back from their pages: amounts by purse,
// month and year-to-date rows, the category cell of each line, pages that
// end in the middle of a month, and an empty range. Built once per engine.

#include "reportkit.h"

#include "entry/payment.h"
#include "ledger/ledger.h"

#include <QTest>

using rt::D;

namespace {

constexpr qint64 Land = 7; // seeded category "ค่าที่ดินสิ่งก่อสร้าง", numbered like the revenue activity
constexpr qint64 Wages = 1; // seeded category "ลูกจ้างชั่วคราว"

const rt::Grid Receipts{{0.6, 0.8, 3.0, 0.9, 0.8, 0.8, 2.6, 0.8}};
const rt::Grid Payments{{0.6, 0.8, 3.0, 0.8, 0.9, 0.8, 2.6, 0.8}};
const rt::Grid Payments17{{0.6, 0.8, 3.8, 0.9, 0.8, 2.6, 0.8}};
const rt::Grid Vouchers{{0.7, 0.8, 0.8, 3.4, 1.0, 0.8}};

qint64 Pay(LedgerYear& y, Act a, const char* date, Money amount, qint64 category,
           const QString& no) {
    TPayment p = y.payment(a, QString::fromLatin1(date), amount, category);
    p.BillNo = no;
    return SavePayment(y.db(), LedgerYear::Year, -1, p);
}

// One activity with an opening balance, receipts into cash and into the
// bank, a transfer from cash to the bank and payments in October and
// November, a state-revenue remittance among them.
qint64 Build(LedgerYear& y) {
    const qint64 a = y.AddMain(QStringLiteral("กิจกรรมทดสอบ"));
    const qint64 bank = y.AddBank(QStringLiteral("B-1"));
    y.Opening({a, 0}, B(1000), Money(), Money());
    y.Receipt({a, 0}, "25681005", B(500));
    y.Receipt({a, 0}, "25681006", B(300), 1, bank);
    y.BankMove({a, 0}, "25681010", B(200), 0, bank);
    y.Receipt({a, 0}, "25681102", B(100));
    Pay(y, {a, 0}, "25681007", B(50), Land, QStringLiteral("บค.1"));
    y.Advance({a, 0}, "25681008", B(40), Wages, 0, nullptr, true);
    y.RevenueLine("25681103", 4, 0, B(30));
    Pay(y, {a, 0}, "25681104", B(20), Wages, QStringLiteral("  บจ.2"));
    return a;
}

// The rows of a table, cells trimmed and joined by "|", after the lower
// heading row (which holds `heading`).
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

TReportParams Year(int no) {
    return TReportParams::Numbered(no, D("25681001"), D("25690930"));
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

class TstEvidenceRegister : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void registers_data();
    void registers();
    void oneDay();
    void pageEndsInsideAMonth();
    void emptyRange();
    void vouchers_data();
    void vouchers();
    void voucherPagesKeepTheirTotals();

private:
    rt::SharedYear m_year;
};

void TstEvidenceRegister::registers_data() {
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    const QString act = QStringLiteral("กิจกรรมทดสอบ");
    QTest::newRow("5 receipts") << 5 << QStringLiteral("ทะเบียนคุมหลักฐานการรับเงิน")
                                << QStringList{
                                       "1 ต.ค.68|D1|รายการ|1,000.00|||" + act + "|",
                                       "5 ต.ค.68|D2|รายการ|500.00|||" + act + "|",
                                       "6 ต.ค.68|D3|รายการ||300.00||" + act + "|",
                                       "10 ต.ค.68|D4|รายการ|(200.00)|200.00||" + act + "|",
                                       "||รวมเดือนตุลาคม 2568|1,300.00|500.00|||",
                                       "||รวมตั้งแต่ต้นปี 2568|1,300.00|500.00|||",
                                       "2 พ.ย.68|D5|รายการ|100.00|||" + act + "|",
                                       "||รวมเดือนพฤศจิกายน 2568|100.00||||",
                                       "||รวมตั้งแต่ต้นปี 2568|1,400.00|500.00|||",
                                   };
    // The expense in category 7 names it; the remittance of state revenue
    // (whose MCODE holds the revenue activity's number) names none.
    QTest::newRow("6 payments") << 6 << QStringLiteral("ทะเบียนคุมหลักฐานการจ่ายเงิน")
                                << QStringList{
                                       "7 ต.ค.68|บค.1|รายการ||ค่าที่ดินสิ่งก่อสร้าง|50.00|" + act + "|",
                                       "8 ต.ค.68|D7|รายการ|40.00|ลูกจ้างชั่วคราว||" + act + "|",
                                       "||รวมเดือนตุลาคม 2568|40.00||50.00||",
                                       "||รวมตั้งแต่ต้นปี 2568|40.00||50.00||",
                                       "3 พ.ย.68|D8|รายการ|||30.00|เงินรายได้แผ่นดิน|",
                                       "4 พ.ย.68|บจ.2|รายการ||ลูกจ้างชั่วคราว|20.00|" + act + "|",
                                       "||รวมเดือนพฤศจิกายน 2568|||50.00||",
                                       "||รวมตั้งแต่ต้นปี 2568|40.00||100.00||",
                                   };
    QTest::newRow("17 payments, one amount")
        << 17 << QStringLiteral("ทะเบียนคุมหลักฐานการจ่ายเงิน")
        << QStringList{
               "7 ต.ค.68|บค.1|รายการ|ค่าที่ดินสิ่งก่อสร้าง|50.00|" + act + "|",
               "8 ต.ค.68|D7|รายการ|ลูกจ้างชั่วคราว|40.00|" + act + "|",
               "||รวมเดือนตุลาคม 2568||90.00||",
               "||รวมตั้งแต่ต้นปี 2568||90.00||",
               "3 พ.ย.68|D8|รายการ||30.00|เงินรายได้แผ่นดิน|",
               "4 พ.ย.68|บจ.2|รายการ|ลูกจ้างชั่วคราว|20.00|" + act + "|",
               "||รวมเดือนพฤศจิกายน 2568||50.00||",
               "||รวมตั้งแต่ต้นปี 2568||140.00||",
           };
}

void TstEvidenceRegister::registers() {
    QFETCH(int, report);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    LedgerYear& y = m_year.get(QStringLiteral("evidence"), Build);
    rt::CountingProgress progress;
    const auto c = rt::Compose(rt::Env(y, &progress), Year(report));
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QCOMPARE(c->PageCount(), 1);
    QVERIFY(ReportLandscape(Year(report)));
    QCOMPARE(progress.caption, QStringLiteral("ทะเบียนเงินนอกงบประมาณ"));
    QCOMPARE(progress.steps, report == 5 ? 5 : 4);
    const std::vector<rt::Row> page = rt::Rows(*c, 1);
    QVERIFY2(rt::FindRow(page, title + QStringLiteral("  ปีงบประมาณ  2569")) >= 0,
             qPrintable(rt::Dump(*c)));
    QVERIFY(rt::FindRow(page, QStringLiteral("ระหว่างวันที่  1 ตุลาคม 2568  ถึงวันที่  30 กันยายน 2569")) >=
            0);
    const rt::Grid& g = report == 5 ? Receipts : report == 6 ? Payments : Payments17;
    QCOMPARE(TableRows(*c, 1, g, QStringLiteral("เลขที่")), rows);
    QVERIFY(page[size_t(rt::FindRow(page, QStringLiteral("รวมเดือนพฤศจิกายน 2568")))].bold());
}

// One day queries that day alone and heads the page with it.
void TstEvidenceRegister::oneDay() {
    LedgerYear& y = m_year.get(QStringLiteral("evidence"), Build);
    const auto c =
        rt::Compose(rt::Env(y), TReportParams::Numbered(5, D("25681006"), D("25681006")));
    const std::vector<rt::Row> page = rt::Rows(*c, 1);
    QVERIFY(rt::FindRow(page, QStringLiteral("ประจำวันที่  6 ตุลาคม 2568")) >= 0);
    QCOMPARE(TableRows(*c, 1, Receipts, QStringLiteral("เลขที่")),
             (QStringList{"6 ต.ค.68|D3|รายการ||300.00||กิจกรรมทดสอบ|",
                          "||รวมเดือนตุลาคม 2568||300.00|||", "||รวมตั้งแต่ต้นปี 2568||300.00|||"}));
}

// Seventy payments of one month: each page but the last closes with the
// month and the year carried forward ("ยกไป"); the last closes the month.
void TstEvidenceRegister::pageEndsInsideAMonth() {
    LedgerYear y;
    const qint64 a = y.AddMain(QStringLiteral("กิจกรรม"));
    y.Receipt({a, 0}, "25681001", B(100000));
    for (int i = 1; i <= 70; ++i)
        y.Expense({a, 0}, "25681015", B(i), Wages);
    const auto c = rt::Compose(rt::Env(y), Year(6));
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    int lines = 0;
    for (int p = 1; p <= c->PageCount(); ++p) {
        const QStringList rows = TableRows(*c, p, Payments, QStringLiteral("เลขที่"));
        QVERIFY(rt::CountRows(rt::Rows(*c, p), QStringLiteral("ทะเบียนคุมหลักฐานการจ่ายเงิน")) == 1);
        for (const QString& r : rows)
            if (r.startsWith(QStringLiteral("15 ต.ค.68|"))) ++lines;
        const QString last = rows.value(rows.size() - 1), month = rows.value(rows.size() - 2);
        if (p < c->PageCount()) {
            QVERIFY2(month.startsWith(QStringLiteral("||ยกไปเดือนตุลาคม 2568|")), qPrintable(month));
            QVERIFY2(last.startsWith(QStringLiteral("||ยกไปตั้งแต่ต้นปี 2568|")), qPrintable(last));
        } else {
            // 1 + 2 + ... + 70
            QCOMPARE(month, QStringLiteral("||รวมเดือนตุลาคม 2568|||2,485.00||"));
            QCOMPARE(last, QStringLiteral("||รวมตั้งแต่ต้นปี 2568|||2,485.00||"));
        }
    }
    QCOMPARE(lines, 70);
}

// A range without lines still prints its heading and zero totals.
void TstEvidenceRegister::emptyRange() {
    LedgerYear& y = m_year.get(QStringLiteral("evidence"), Build);
    const auto c =
        rt::Compose(rt::Env(y), TReportParams::Numbered(5, D("25690101"), D("25690131")));
    QCOMPARE(c->PageCount(), 1);
    QCOMPARE(TableRows(*c, 1, Receipts, QStringLiteral("เลขที่")),
             (QStringList{"||รวมเดือนมกราคม 2569|||||", "||รวมตั้งแต่ต้นปี 2569|||||"}));
}

void TstEvidenceRegister::vouchers_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("rows");
    // The advance's remark is its loan contract number; the document that
    // begins with บจ after blanks goes to the second series.
    QTest::newRow("whole year")
        << QStringLiteral("25681001")
        << QStringList{
               "7 ต.ค.68|บค.1||รายการ|50.00|",   "8 ต.ค.68|D7||รายการ|40.00|1",
               "|||รวมเดือนตุลาคม 2568|90.00|",    "|||รวมตั้งแต่ต้นปี 2568|90.00|",
               "3 พ.ย.68|D8||รายการ|30.00|",     "4 พ.ย.68||บจ.2|รายการ|20.00|",
               "|||รวมเดือนพฤศจิกายน 2568|50.00|", "|||รวมตั้งแต่ต้นปี 2568|140.00|",
           };
    // From November the year to date starts with October's payments.
    QTest::newRow("from November") << QStringLiteral("25681101")
                                   << QStringList{
                                          "3 พ.ย.68|D8||รายการ|30.00|",
                                          "4 พ.ย.68||บจ.2|รายการ|20.00|",
                                          "|||รวมเดือนพฤศจิกายน 2568|50.00|",
                                          "|||รวมตั้งแต่ต้นปี 2568|140.00|",
                                      };
}

void TstEvidenceRegister::vouchers() {
    QFETCH(QString, from);
    QFETCH(QStringList, rows);
    LedgerYear& y = m_year.get(QStringLiteral("evidence"), Build);
    const TReportParams p = TReportParams::Numbered(15, TextToDate(from), D("25690930"));
    const auto c = rt::Compose(rt::Env(y), p);
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QVERIFY(!ReportLandscape(p));
    QCOMPARE(c->PageCount(), 1);
    const std::vector<rt::Row> page = rt::Rows(*c, 1);
    QVERIFY(rt::FindRow(page, QStringLiteral("ทะเบียนคุมใบสำคัญคู่จ่าย")) >= 0);
    QVERIFY(rt::FindRow(page, QStringLiteral("ปีงบประมาณ 2569")) >= 0);
    QCOMPARE(TableRows(*c, 1, Vouchers, QStringLiteral("บจ.")), rows);
}

// Ninety payments on three days of one month: the date shows on the first
// row of each day only, also after a page break, and the month total counts
// every row once.
void TstEvidenceRegister::voucherPagesKeepTheirTotals() {
    LedgerYear y;
    const qint64 a = y.AddMain(QStringLiteral("กิจกรรม"));
    y.Receipt({a, 0}, "25681001", B(100000));
    for (int i = 0; i < 90; ++i)
        y.Expense({a, 0}, i < 30 ? "25681210" : i < 60 ? "25681211" : "25681212", B(10), Wages);
    y.Expense({a, 0}, "25690105", B(5), Wages);
    const auto c = rt::Compose(rt::Env(y), Year(15));
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    int rows = 0, dated = 0;
    QStringList totals;
    for (int p = 1; p <= c->PageCount(); ++p) {
        for (const QString& r : TableRows(*c, p, Vouchers, QStringLiteral("บจ."))) {
            if (r.contains(QStringLiteral("รวม"))) {
                totals << r;
                continue;
            }
            ++rows;
            if (!r.startsWith(u'|')) ++dated;
        }
    }
    QCOMPARE(rows, 91);
    QCOMPARE(dated, 4);
    QCOMPARE(totals, (QStringList{"|||รวมเดือนธันวาคม 2568|900.00|", "|||รวมตั้งแต่ต้นปี 2568|900.00|",
                                  "|||รวมเดือนมกราคม 2569|5.00|", "|||รวมตั้งแต่ต้นปี 2569|905.00|"}));
}

QTEST_MAIN(TstEvidenceRegister)
#include "tst_evidenceregister.moc"
