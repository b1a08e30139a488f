// The bank reconciliation statement (report 18), read back from its page.

#include "reportkit.h"

#include "common/errors.h"
#include "registers/reconscenario.h"

#include <QTest>

using namespace recon;

namespace {

// The month reconciled as the officer leaves it, then the statement.
std::unique_ptr<TPrintControl> Statement(LedgerYear& y, const QStringList& bookings,
                                         const QStringList& steps, const char* statement,
                                         qint64* account = nullptr) {
    // Book returns the id of the bank account the bookings went to, and it is handed back through
    // account when the caller asks for it.
    const qint64 a = Book(y, bookings);
    if (account) *account = a;
    const TReconMonth m = March(a);
    // The month must be opened before Reconcile applies the steps. The balances are read back
    // after that, so only the statement amount and date are overwritten.
    OpenReconMonth(y.db(), m);
    Reconcile(y, m, steps);
    if (statement) {
        TReconBalances b = ReadReconBalances(y.db(), m);
        // The amount text becomes the statement balance, e.g. "9680" prints as 9,680.00.
        b.Statement = Baht(QString::fromLatin1(statement));
        // 31 March 2026 prints as "31 มีนาคม 2569", the Buddhist-era year being 543 more.
        b.StatementDate = QDate(2026, 3, 31);
        SaveReconBalances(y.db(), m, b);
    }
    // The report covers exactly the reconciled month, and Record picks the bank account to print.
    TReportParams p = TReportParams::Numbered(18, m.FirstDay(), m.LastDay());
    p.Record = a;
    return rt::Compose(rt::Env(y), p);
}

// Every row of the page as text, blanks squeezed (where they fall depends
// on the font).
QStringList Lines(const TPrintControl& c, int page = 1) {
    QStringList out;
    // simplified trims each row and collapses runs of blanks into one, so every expected line is
    // written with single spaces.
    for (const rt::Row& r : rt::Rows(c, page))
        out << r.text().simplified();
    return out;
}

} // namespace

class TstReconStatement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }

    void balancesAgree();
    void emptyMonth();
    void differenceIsShown();
    void monthNeverOpened();
    void unknownAccount();
};

// An uncashed cheque, a receipt the bank has not credited, interest and a
// charge only the bank has booked, a cheque cashed in the month.
void TstReconStatement::balancesAgree() {
    LedgerYear y;
    // Worked through: the statement's 9,680.00 less the uncashed C200 2,500.00 and the unbooked
    // interest 30.00, plus the uncredited R300 4,000.00 and the unbooked charge 50.00, gives
    // 11,200.00. That equals the register balance. C100 is cleared by its step and C400 falls in
    // April, so neither is listed.
    const auto c =
        Statement(y,
                  {"pay C100 1000 25690305", "pay C200 2500 25690320", "rcv R300 4000 25690330",
                   "rcv - 700 25690310", "pay C400 300 25690402"},
                  {"both C100", "charge 50", "interest 30"}, "9680");
    QCOMPARE(c->PageCount(), 1);
    QCOMPARE(c->Orientation(), TPrinterOrientation::Portrait);
    const QStringList lines = Lines(*c);
    const QStringList expected = {
        "งบเทียบยอดเงินฝากธนาคาร | หน้า 1",
        "โรงเรียนบ้านทดสอบ สำนักงานเขตทดสอบ",
        "ประเภทกระแสรายวัน เลขที่บัญชี 111-2-33333-4",
        "ณ วันที่ 31 มีนาคม 2569",
        "บาท",
        "ยอดคงเหลือตามใบแจ้งยอดจากธนาคาร (Bank Statement) | 9,680.00",
        "หัก | 1. เช็คสั่งจ่ายที่ยังไม่ได้นำไปขึ้นธนาคาร",
        "เลขที่เช็ค/ใบโอน C200 | จำนวนเงิน | 2,500.00 | บาท | 2,500.00",
        "2. เงินที่โอนเข้าบัญชีธนาคารแต่โรงเรียนยังไม่บันทึกรับ",
        "ดอกเบี้ยเงินฝาก | จำนวนเงิน | 30.00 | บาท | 30.00",
        "บวก | 1. เงินที่โรงเรียนบันทึกรับแล้วแต่ธนาคารยังไม่ได้บันทึกรับ",
        "เลขที่เช็ค/ใบโอน R300 | จำนวนเงิน | 4,000.00 | บาท | 4,000.00",
        "2. เงินที่ธนาคารหักจากบัญชีแต่โรงเรียนยังไม่บันทึกจ่าย",
        "ค่าธรรมเนียมธนาคาร | จำนวนเงิน | 50.00 | บาท | 50.00",
        "ยอดคงเหลือตามบัญชีเงินฝากธนาคารหลังปรับปรุงแล้ว | 11,200.00",
        "ยอดคงเหลือตามทะเบียนบัญชีเงินฝาก | 11,200.00",
    };
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // With both balances equal, no difference line is printed anywhere on the page.
    QVERIFY2(!lines.join(u'\n').contains(QStringLiteral("ผลต่าง")), qPrintable(rt::Dump(*c)));
    // Three lines follow the body: the signature line ending with the preparer label and, two
    // lines further on, the position line.
    QCOMPARE(lines.mid(expected.size(), 3).size(), 3);
    QVERIFY(lines.at(expected.size()).startsWith(QStringLiteral("(ลงชื่อ) | ....")));
    QVERIFY(lines.at(expected.size()).endsWith(QStringLiteral("| ผู้จัดทำ")));
    QVERIFY(lines.at(expected.size() + 2).startsWith(QStringLiteral("ตำแหน่ง | ....")));
    // Title lines bold 16 points, the body regular 14.
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    // Lines maps rows one to one, so rows[5] is the bank statement line of the expected list.
    QVERIFY(rows[0].runs[0].bold); // the page number beside it is not
    QCOMPARE(rows[0].runs[0].points, 16.0);
    QVERIFY(!rows[5].bold());
    QCOMPARE(rows[5].runs[0].points, 14.0);
}

void TstReconStatement::emptyMonth() {
    LedgerYear y;
    // With no bookings and no steps, each of the four item groups prints a "---" placeholder, and
    // both balances stay at the statement's 10,000.00.
    const auto c = Statement(y, {}, {}, "10000");
    const QStringList lines = Lines(*c);
    QCOMPARE(lines.count(QStringLiteral("---")), 4);
    QVERIFY(lines.contains(QStringLiteral("ยอดคงเหลือตามบัญชีเงินฝากธนาคารหลังปรับปรุงแล้ว | 10,000.00")));
    QVERIFY(lines.contains(QStringLiteral("ยอดคงเหลือตามทะเบียนบัญชีเงินฝาก | 10,000.00")));
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("ผลต่าง")));
}

void TstReconStatement::differenceIsShown() {
    LedgerYear y;
    // C200 marked as cashed although the bank has not paid it.
    const auto c = Statement(y, {"pay C200 2500 25690320"}, {"both C200"}, "10000");
    const QStringList lines = Lines(*c);
    // Marking C200 cleared drops it from the uncashed cheques, so the adjusted balance stays at
    // 10,000.00. The register, after paying 2,500.00, shows 7,500.00, and the 2,500.00 gap is
    // printed on a bold difference line.
    QVERIFY2(lines.contains(QStringLiteral("ยอดคงเหลือตามบัญชีเงินฝากธนาคารหลังปรับปรุงแล้ว | 10,000.00")),
             qPrintable(rt::Dump(*c)));
    QVERIFY(lines.contains(QStringLiteral("ยอดคงเหลือตามทะเบียนบัญชีเงินฝาก | 7,500.00")));
    QVERIFY2(lines.contains(
                 QStringLiteral("ผลต่าง (ยอดทั้งสองยังไม่เท่ากัน ตรวจสอบรายการกระทบยอด) | 2,500.00")),
             qPrintable(rt::Dump(*c)));
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    const int diff = rt::FindRow(rows, QStringLiteral("ผลต่าง"));
    QVERIFY(rows[size_t(diff)].bold());
}

// Printed from the command line for a month nobody opened: the items the
// set-up would make and the passbook's balance, and nothing is written.
void TstReconStatement::monthNeverOpened() {
    LedgerYear y;
    // Only bookings are made; OpenReconMonth is never called for March.
    const qint64 a = Book(y, {"pay C200 2500 25690320"});
    const QStringList before = y.snapshot();
    TReportParams p = TReportParams::Numbered(18, QDate(2026, 3, 1), QDate(2026, 3, 31));
    p.Record = a;
    const auto c = rt::Compose(rt::Env(y), p);
    const QStringList lines = Lines(*c);
    QVERIFY(lines.contains(QStringLiteral("ณ วันที่ 31 มีนาคม 2569")));
    QVERIFY(lines.contains(
        QStringLiteral("เลขที่เช็ค/ใบโอน C200 | จำนวนเงิน | 2,500.00 | บาท | 2,500.00")));
    QVERIFY(lines.contains(QStringLiteral("ยอดคงเหลือตามทะเบียนบัญชีเงินฝาก | 7,500.00")));
    // The snapshot taken before composing must be unchanged afterwards, so printing the statement
    // writes nothing to the database.
    QCOMPARE(y.snapshot(), before);
}

void TstReconStatement::unknownAccount() {
    LedgerYear y;
    TReportParams p = TReportParams::Numbered(18, QDate(2026, 3, 1), QDate(2026, 3, 31));
    p.Record = 999;
    // ComposeReport is called directly onto a fixed device so that the error it throws reaches the
    // test; returning normally is a failure.
    TPrintControl c(std::make_unique<printtest::FixedDevice>());
    try {
        ComposeReport(rt::Env(y), p, c);
        QFAIL("composed");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("Report: bank account 999 does not exist"));
    }
}

QTEST_MAIN(TstReconStatement)
#include "tst_reconstatement.moc"
