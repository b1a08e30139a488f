// The loan contract of an advance stored and read back on a real year
// database: its row, the packed item list with user text that holds the
// separators, the link to the payment line, one row per saved advance, the
// contract counter, and a list too long for its column refused before
// anything is written.

#include "common/errors.h"
#include "data/config.h"
#include "data/datautil.h"
#include "entry/loancontract.h"
#include "entry/payment.h"
#include "ledgerfixture.h"

#include <QTest>

namespace {

// Saves loan contracts with SaveLoanContract on one LedgerYear database shared by every case, then
// reads them back by id or through their payment line and compares row text, the config counter
// and loaded fields. Each case builds a World, which adds a fresh activity holding a 10,000
// receipt, and World::contract fills a two-item form for it. initTestCase must set g_year before
// any World is made, and cleanupTestCase clears it before the database goes. Refusals are checked
// by comparing whole-database snapshots taken before and after the failed save.
LedgerYear* g_year = nullptr;
// Counts Worlds made so far; the number goes into each activity's name so names stay distinct on
// the shared database.
int g_case = 0;

struct World {
    LedgerYear& y;
    Act act;
    World() : y(*g_year) {
        ++g_case;
        act = {y.AddMain(QStringLiteral("ทดสอบใบยืม %1").arg(g_case)), 0};
        y.Receipt(act, QStringLiteral("25681001"), B(10000), 0);
    }
    TLoanContract contract(qint64 line) const {
        TLoanContract c = NewLoanContract(line, act.main, act.sub, QStringLiteral(" 41 "),
                                          QStringLiteral(" นางสมศรี "),
                                          QStringLiteral("โรงเรียนบ้านทดสอบ"), QDate(2025, 12, 15));
        c.Position = QStringLiteral("ครู");
        c.Purpose = QStringLiteral("เดินทางไปราชการ");
        c.Items = {{QStringLiteral("ค่าพาหนะ"), B(500)}, {QStringLiteral("ค่าที่พัก"), B(1200)}};
        return c;
    }
    // Counts contract rows tied to a payment line through BDID, to show a second save did not add
    // one.
    qint64 contractRows(qint64 line) {
        return y.count(QStringLiteral("SELECT COUNT(*) FROM TB_8500 WHERE BDID=%1").arg(line));
    }
};

} // namespace

class TstLoanContract : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }
    void newContractIsLinkedByThePayment();
    void separatorsInTextRoundTrip();
    void savedAdvanceWithoutRowGetsOne();
    void tooLongIsRefused_data();
    void tooLongIsRefused();
    void newContractDefaults();

private:
    std::unique_ptr<LedgerYear> m_year;
};

void TstLoanContract::newContractIsLinkedByThePayment() {
    World w;
    TLoanContract c = w.contract(-1);
    // SaveLoanContract also writes the new id back into c.Id, which the next comparison relies on.
    const qint64 id = SaveLoanContract(w.y.db(), LedgerYear::Year, c);
    QCOMPARE(c.Id, id);
    // DETAIL packs items as description;amount joined by |. EDATE is XDATE plus XDAY: 15 December
    // plus 15 days gives 20251230.
    QCOMPARE(RowTexts(w.y.db(),
                      QStringLiteral(
                          "SELECT BDID, BLNO, NAME, XDATE, EDATE, XDAY, PRICE, DETAIL FROM TB_8500 "
                          "WHERE ID=%1")
                          .arg(id)),
             QStringList{QStringLiteral(
                 "0|41|นางสมศรี|20251215|20251230|15|1700.00|ค่าพาหนะ;500|ค่าที่พัก;1200")});
    // Saving the contract also stores its number as the contract counter under System/BudNo.
    QCOMPARE(TConfig(w.y.db()).ReadInteger(QStringLiteral("System"), QStringLiteral("BudNo"), 0),
             41);
    // The advance names the contract only by id; LoanContractOfLine must then find it from the
    // saved line.
    TPayment p = w.y.payment(w.act, QStringLiteral("25681215"), B(1700), 1);
    p.Advance = true;
    p.Borrower = QStringLiteral("นางสมศรี");
    p.Contract = id;
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, p);
    const std::optional<TLoanContract> back = LoanContractOfLine(w.y.db(), line);
    QVERIFY(back.has_value());
    QCOMPARE(back->Id, id);
    QCOMPARE(back->Date, QDate(2025, 12, 15));
    QCOMPARE(back->Items.size(), 2);
    QCOMPARE(back->Items[1].Description, QStringLiteral("ค่าที่พัก"));
    QCOMPARE(back->Items[1].Amount, B(1200));
    QCOMPARE(back->Total(), B(1700));
    QCOMPARE(back->Position, QStringLiteral("ครู"));
}

void TstLoanContract::separatorsInTextRoundTrip() {
    World w;
    TLoanContract c = w.contract(-1);
    // The first description holds both packing separators; the second is only a space.
    c.Items = {{QStringLiteral("ค่ารถ|ไป;กลับ"), Amt("350.25")},
               {QStringLiteral(" "), B(99)},
               {QStringLiteral("ค่าอาหาร"), B(120)}};
    SaveLoanContract(w.y.db(), LedgerYear::Year, c);
    const std::optional<TLoanContract> back = LoanContractById(w.y.db(), c.Id);
    QVERIFY(back.has_value());
    // The two items with a description come back whole; the blank one still
    // counted in the total.
    QCOMPARE(back->Items.size(), 2);
    // The separators come back as / and , so the packed list still splits into the same items.
    QCOMPARE(back->Items[0].Description, QStringLiteral("ค่ารถ/ไป,กลับ"));
    QCOMPARE(back->Items[0].Amount, Amt("350.25"));
    QCOMPARE(back->Items[1].Amount, B(120));
    // PRICE keeps all three amounts: 350.25 + 99 + 120 = 569.25.
    QCOMPARE(w.y.money("TB_8500", c.Id, "PRICE"), Amt("569.25"));
}

void TstLoanContract::savedAdvanceWithoutRowGetsOne() {
    World w;
    const qint64 line = w.y.Advance(w.act, QStringLiteral("25681215"), B(900), 1);
    QVERIFY(!LoanContractOfLine(w.y.db(), line));
    TLoanContract c = w.contract(line);
    SaveLoanContract(w.y.db(), LedgerYear::Year, c);
    QCOMPARE(w.contractRows(line), 1);
    // Saved again from a fresh form: the same row.
    TLoanContract again = w.contract(line);
    // A different number on the fresh form shows the existing row is rewritten, not kept as it
    // was.
    again.LoanNo = 42;
    SaveLoanContract(w.y.db(), LedgerYear::Year, again);
    QCOMPARE(again.Id, c.Id);
    QCOMPARE(w.contractRows(line), 1);
    QCOMPARE(w.y.value("TB_8500", c.Id, "BLNO").toLongLong(), 42);
}

void TstLoanContract::tooLongIsRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("item list")
        << "items"
        << "รายละเอียดค่าใช้จ่ายในใบยืมยาวเกินไป (257 ตัวอักษร ใส่ได้ไม่เกิน 250) กรุณาย่อรายการให้สั้นลง";
    QTest::newRow("borrower") << "name"
                              << "ช่อง \"ชื่อผู้ยืม\" ยาวเกินไป ใส่ได้ไม่เกิน 150 ตัวอักษร";
}

void TstLoanContract::tooLongIsRefused() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    World w;
    TLoanContract c = w.contract(-1);
    // Packed, these make 122 + 1 + 122 + 1 + 11 = 257 characters, each amount written as one digit
    // after its ;, over the 250 the column takes.
    if (what == "items")
        c.Items = {{QString(120, u'ก'), B(1)},
                   {QString(120, u'ข'), B(2)},
                   {QStringLiteral("ค่าที่พัก"), B(3)}};
    // One character over the 150 the borrower column takes.
    if (what == "name") c.Name = QString(151, u'ส');
    // Taken after World has written its own rows, so anything the refused save left behind would
    // show as a difference.
    const QStringList before = w.y.snapshot();
    try {
        SaveLoanContract(w.y.db(), LedgerYear::Year, c);
        QFAIL("the contract was stored");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(w.y.snapshot(), before);
}

void TstLoanContract::newContractDefaults() {
    // Line -1 becomes 0 and the number text 8 becomes LoanNo 8; the form starts with 15 days and
    // five preset items.
    const TLoanContract c = NewLoanContract(-1, 3, 4, QStringLiteral("8"), QStringLiteral("ก"),
                                            QStringLiteral("หน่วย"), QDate(2026, 1, 1));
    QCOMPARE(c.Line, 0);
    QCOMPARE(c.LoanNo, 8);
    QCOMPARE(c.Days, 15);
    QCOMPARE(c.Unit, QStringLiteral("หน่วย"));
    QCOMPARE(c.Items.size(), 5);
    QCOMPARE(c.Items[0].Description, QStringLiteral("ค่าเบี้ยเลี้ยง"));
    QCOMPARE(c.Items[3].Description, QStringLiteral("ค่าที่พัก"));
}

QTEST_GUILESS_MAIN(TstLoanContract)
#include "tst_loancontract.moc"
