// The state-revenue form driven as a user would: a receipt typed and saved,
// the checks of the receipt tab with their messages, a deposit of part of
// two types with the holdings grid's check, a remittance with the cash
// pre-selection, and the refusals for shared documents.

#include "common/thai.h"
#include "data/datautil.h"
#include "entry/staterevenue.h"
#include "gui/datefield.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/registers/registerforms.h"
#include "gui/registers/rewfrm.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Reads a date written as "25681105" through TextToDate.
QDate D(const char* text) {
    return TextToDate(QString::fromLatin1(text));
}

// Selects the item whose key number, read from its text by ItemKeyNumber, equals key. If none
// matches, QFAIL records a failure and returns from this helper only.
void SelectKey(QComboBox* c, qint64 key) {
    for (int i = 0; i < c->count(); ++i)
        if (ItemKeyNumber(c->itemText(i)).toLongLong() == key) {
            c->setCurrentIndex(i);
            return;
        }
    QFAIL("item not found");
}

// Finds the grid row whose first column holds the revenue kind's number, or returns -1.
int GridRowOf(QTableWidget* g, qint64 kind) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text().toLongLong() == kind) return r;
    return -1;
}

} // namespace

class TstRewFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void receiptTypedAndSaved();
    void receiptChecks_data();
    void receiptChecks();
    void depositOfTwoTypes();
    void remittancePreselectsCash();
    void sharedDocumentsAreNotEditedAsReceipts();
    void menuEntryHasItsWindow();

private:
    void receive(qint64 kind, int money, int purse = rpCash);
    std::unique_ptr<LedgerYear> y;
    std::unique_ptr<Msg::ScriptedResponder> msg;
    // Keys of the bank account and of the two revenue kinds that init creates for each test.
    qint64 bank = 0, fines = 0, sales = 0;
};

// Each test gets a fresh year with one bank account and two revenue kinds, plus a responder that
// records messages and gives queued answers.
void TstRewFrm::init() {
    y = std::make_unique<LedgerYear>();
    bank = y->AddBank(QStringLiteral("111-1-11111-1"));
    fines = y->AddRevenueKind(QStringLiteral("ค่าปรับ"));
    sales = y->AddRevenueKind(QStringLiteral("ขายเอกสาร"));
    msg = std::make_unique<Msg::ScriptedResponder>();
}

void TstRewFrm::cleanup() {
    // The responder is released before the year, the reverse of the order in init.
    msg.reset();
    y.reset();
}

// Saves a receipt of B(money) dated 5 November 2568 directly through SaveRevenueReceipt, without
// the form; a bank account is set only for a bank purse.
void TstRewFrm::receive(qint64 kind, int money, int purse) {
    TRevenueReceipt r;
    r.Kind = kind;
    r.BillNo = QStringLiteral("ร");
    r.Date = D("25681105");
    r.Amount = B(money);
    r.Purse = purse;
    r.Bank = purse == rpBank ? bank : 0;
    SaveRevenueReceipt(y->db(), LedgerYear::Year, -1, r);
}

void TstRewFrm::receiptTypedAndSaved() {
    TRewFrm f(y->db(), LedgerYear::Year);
    f.Load();
    QCOMPARE(f.windowTitle(), QStringLiteral("บัญชีเงินรายได้แผ่นดิน"));
    QCOMPARE(f.ComboBox(1)->itemText(0), QStringLiteral("0..แสดงทั้งหมดทุกรายการ"));
    QCOMPARE(f.IdLabel()->text(), QStringLiteral("Tag: 10, ID: -1"));
    // MenuItem1 starts a receipt with cash preselected, so the account list stays disabled.
    f.MenuItem1Click();
    QCOMPARE(f.CurrentMode(), TRewFrm::mdReceipt);
    QVERIFY(f.RadioButton(1)->isChecked());
    QVERIFY(!f.ComboBox(3)->isEnabled());
    SelectKey(f.ComboBox(2), sales);
    f.Date(1)->setDate(D("25681105"));
    // Typing the bill number fills the description from the type, purse, number and date; choosing
    // the bank purse rewrites it.
    QTest::keyClicks(f.Edit(1), QStringLiteral("12"));
    QCOMPARE(f.Edit(3)->text(), QStringLiteral("รับขายเอกสารเป็นเงินสด ตามเอกสารเลขที่ 12 ลว.5 พ.ย.68"));
    f.RadioButton(2)->setChecked(true);
    QVERIFY(f.ComboBox(3)->isEnabled());
    SelectKey(f.ComboBox(3), bank);
    QCOMPARE(f.Edit(3)->text(),
             QStringLiteral("รับขายเอกสารเป็นเงินฝากธนาคาร ตามเอกสารเลขที่ 12 ลว.5 พ.ย.68"));
    // The typed amount may carry thousands separators.
    f.Edit(2)->setText(QStringLiteral("1,250.50"));
    f.SpeedButton7Click();
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList());
    QCOMPARE(msg->texts(Msg::Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QCOMPARE(f.CurrentMode(), TRewFrm::mdList);
    // The list shows the saved type, its balance and the row.
    QCOMPARE(ItemKeyNumber(f.ComboBox(1)->currentText()).toLongLong(), sales);
    QCOMPARE(f.Label(7)->text(), QStringLiteral("1,250.50"));
    QCOMPARE(f.List()->rowCount(), 1);
    QCOMPARE(f.List()->item(0, 1)->text(), QStringLiteral("12"));
    QCOMPARE(f.List()->item(0, 3)->text(), QStringLiteral("1,250.50"));
    QCOMPARE(f.List()->item(0, 7)->text(), QStringLiteral("ธนาคาร"));
    // A bank-purse receipt adds to the account's balance, and differences() is expected to stay
    // empty after each change.
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), Amt("1250.50"));
    QCOMPARE(y->differences(), QStringList());

    // Edited: the amount only.
    f.List()->setCurrentCell(0, 0);
    f.MenuItem2Click();
    QCOMPARE(f.CurrentMode(), TRewFrm::mdReceipt);
    // Loaded for editing, the amount shows without separators, and the bank purse is checked
    // again.
    QCOMPARE(f.Edit(2)->text(), QStringLiteral("1250.50"));
    QVERIFY(f.RadioButton(2)->isChecked());
    f.Edit(2)->setText(QStringLiteral("1000"));
    f.SpeedButton7Click();
    // Saving the edit replaces the amount, so the balance is 1,000 rather than 2,250.50.
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), B(1000));
    QCOMPARE(f.Label(7)->text(), QStringLiteral("1,000.00"));
    QCOMPARE(y->differences(), QStringList());
}

// Each row breaks one check. A missing or non-numeric amount is an error; a missing type or bank
// account raises a question offering to add one first.
void TstRewFrm::receiptChecks_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("kind");
    QTest::addColumn<bool>("bankPurse");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("question");
    QTest::newRow("no amount") << "" << true << false << "ยังไม่ได้ระบุจำนวนเงิน"
                               << "";
    QTest::newRow("not a number") << "สิบ" << true << false << "ยังไม่ได้ระบุจำนวนเงิน"
                                  << "";
    QTest::newRow("no type")
        << "10" << false << false << ""
        << "ยังไม่ได้เลือกประเภทของเงินรายได้แผ่นดิน ต้องการเพิ่มประเภทเงินรายได้แผ่นดินก่อนหรือไม่ ?";
    QTest::newRow("bank without account") << "10" << true << true << ""
                                          << "ยังไม่ได้เลือกบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?";
}

void TstRewFrm::receiptChecks() {
    QFETCH(QString, amount);
    QFETCH(bool, kind);
    QFETCH(bool, bankPurse);
    QFETCH(QString, error);
    QFETCH(QString, question);
    TRewFrm f(y->db(), LedgerYear::Year);
    f.Load();
    f.MenuItem1Click();
    if (!kind) f.ComboBox(2)->setCurrentIndex(-1);
    if (bankPurse) {
        f.RadioButton(2)->setChecked(true);
        f.ComboBox(3)->setCurrentIndex(-1);
    }
    f.Edit(2)->setText(amount);
    // The queued false declines that offer, so the form stays in receipt mode and nothing is
    // written, as the snapshot comparison checks.
    msg->queueAnswers({false});
    const QStringList before = y->snapshot();
    f.SpeedButton7Click();
    QCOMPARE(msg->texts(Msg::Kind::Error), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(msg->texts(Msg::Kind::Question),
             question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(f.CurrentMode(), TRewFrm::mdReceipt);
    QCOMPARE(y->snapshot(), before);
}

void TstRewFrm::depositOfTwoTypes() {
    // Fines hold 100 and sales hold 50, both in cash.
    receive(fines, 100);
    receive(sales, 50);
    TRewFrm f(y->db(), LedgerYear::Year);
    f.Load();
    f.List()->setCurrentCell(0, 0);
    // With a receipt selected, entries 5 and 8 are enabled, entry 6 is not, and entry 3 names the
    // bill.
    f.PrepareMenu();
    QVERIFY(f.MenuItem(5)->isEnabled());
    QVERIFY(!f.MenuItem(6)->isEnabled());
    QVERIFY(f.MenuItem(8)->isEnabled());
    QCOMPARE(f.MenuItem(3)->text(), QStringLiteral("ลบ \"เลขที่ ร\""));
    // MenuItem5Click(4) opens the transfer grid; column 2 holds each type's cash and column 4 the
    // amount to deposit.
    f.MenuItem5Click(4);
    QCOMPARE(f.CurrentMode(), TRewFrm::mdTransfer);
    QTableWidget* g = f.RGrid();
    QCOMPARE(g->horizontalHeaderItem(4)->text(), QStringLiteral("จำนวนส่งฝาก"));
    const int rf = GridRowOf(g, fines), rs = GridRowOf(g, sales);
    QCOMPARE(g->item(rf, 2)->text(), QStringLiteral("100.00"));
    QCOMPARE(g->item(rs, 2)->text(), QStringLiteral("50.00"));
    // More than the type holds in cash is refused and emptied.
    g->item(rs, 4)->setText(QStringLiteral("60"));
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{QStringLiteral("ไม่มีเงินในมือส่งฝากธนาคารได้")});
    QCOMPARE(g->item(rs, 4)->text(), QString());
    msg->clear();
    // 60 from fines and 20 from sales make 80 in Label(30).
    g->item(rf, 4)->setText(QStringLiteral("60"));
    g->item(rs, 4)->setText(QStringLiteral("20"));
    QCOMPARE(f.Label(30)->text(), QStringLiteral("80.00"));
    // No account: refused, the account list gets the focus.
    f.ComboBox(4)->setCurrentIndex(-1);
    const QStringList before = y->snapshot();
    f.SpeedButton7Click();
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{RevenueNoAccount});
    QCOMPARE(y->snapshot(), before);
    msg->clear();
    SelectKey(f.ComboBox(4), bank);
    // With the account chosen the deposit saves: fines keep 40 in cash and 60 in the bank, sales
    // keep 30 and 20, and the account holds 80.
    f.SpeedButton7Click();
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList());
    QCOMPARE(f.CurrentMode(), TRewFrm::mdList);
    const QList<TRevenueHolding> h = RevenueHoldings(y->db());
    QCOMPARE(h[0].Cash, B(40));
    QCOMPARE(h[0].Bank, B(60));
    QCOMPARE(h[1].Cash, B(30));
    QCOMPARE(h[1].Bank, B(20));
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), B(80));
    QCOMPARE(y->differences(), QStringList());
}

void TstRewFrm::remittancePreselectsCash() {
    // Fines are held in cash and sales in the bank.
    receive(fines, 100);
    receive(sales, 50, rpBank);
    TRewFrm f(y->db(), LedgerYear::Year);
    f.Load();
    f.MenuItem8Click();
    QTableWidget* g = f.XGrid();
    const int rf = GridRowOf(g, fines), rs = GridRowOf(g, sales);
    // The cash row starts checked with its full 100 and the bank row unchecked; typing 50 for
    // sales brings the total in Label(46) to 150.
    QCOMPARE(g->item(rf, 5)->checkState(), Qt::Checked);
    QCOMPARE(g->item(rf, 4)->text(), QStringLiteral("100.00"));
    QCOMPARE(g->item(rs, 5)->checkState(), Qt::Unchecked);
    QCOMPARE(f.Label(46)->text(), QStringLiteral("100.00"));
    g->item(rs, 4)->setText(QStringLiteral("50"));
    QCOMPARE(f.Label(46)->text(), QStringLiteral("150.00"));
    f.ComboBox(7)->setCurrentIndex(-1);
    // Money sent from the bank needs an account, so saving without one is an error and the form
    // stays in remittance mode.
    f.SpeedButton7Click();
    QCOMPARE(msg->texts(Msg::Kind::Error),
             QStringList{QStringLiteral("มียอดส่งจากธนาคาร และยังไม่ได้ระบุบัญชีธนาคาร")});
    QCOMPARE(f.CurrentMode(), TRewFrm::mdRemittance);
    msg->clear();
    SelectKey(f.ComboBox(7), bank);
    f.SpeedButton7Click();
    QCOMPARE(msg->texts(Msg::Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    // After the remittance every type holds nothing in cash or in the bank, and the cash of
    // y->regis(1, LedgerYear::Reward) is zero.
    for (const TRevenueHolding& h : RevenueHoldings(y->db())) {
        QCOMPARE(h.Cash, Money());
        QCOMPARE(h.Bank, Money());
    }
    QCOMPARE(y->regis(1, LedgerYear::Reward).cash, Money());
    QCOMPARE(y->differences(), QStringList());
}

void TstRewFrm::sharedDocumentsAreNotEditedAsReceipts() {
    receive(fines, 100);
    TRevenueTransfer t;
    t.SubKind = rsToBank;
    t.BillNo = QStringLiteral("ฝ1");
    t.Date = D("25681106");
    t.Bank = bank;
    // The transfer sends 60 of the fines' 100 to the bank, so the list shows the receipt and the
    // transfer.
    t.Shares = {{fines, B(60), false}};
    SaveRevenueTransfer(y->db(), LedgerYear::Year, t);
    TRewFrm f(y->db(), LedgerYear::Year);
    f.Load();
    QCOMPARE(f.List()->rowCount(), 2);
    f.List()->setCurrentCell(1, 0);
    // Row 1 is the transfer, which the receipt editor refuses.
    f.MenuItem2Click();
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{RevenueOnlyReceipts});
    QCOMPARE(f.CurrentMode(), TRewFrm::mdList);
    msg->clear();
    // The receipt whose money went to the bank cannot go.
    f.List()->setCurrentCell(0, 0);
    msg->queueAnswers({true});
    // Even with yes queued, a receipt whose money went into a transfer is refused, and both rows
    // stay.
    f.MenuItem3Click();
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{RevenueSpent});
    QCOMPARE(f.List()->rowCount(), 2);
    msg->clear();
    // The transfer goes as a whole.
    f.List()->setCurrentCell(1, 0);
    msg->queueAnswers({true});
    // Deleting the transfer asks first, removes its row and takes the 60 back off the account.
    f.MenuItem3Click();
    QCOMPARE(msg->texts(Msg::Kind::Question),
             QStringList{QStringLiteral("ลบ \"เลขที่ ฝ1\" ใช่หรือไม่ ?")});
    QCOMPARE(f.List()->rowCount(), 1);
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), Money());
    QCOMPARE(y->differences(), QStringList());
}

void TstRewFrm::menuEntryHasItsWindow() {
    // The opener is cleared first, so the check shows that RegisterRegisterForms sets it.
    MainOpeners().RevenueRegister = nullptr;
    RegisterRegisterForms();
    QVERIFY(bool(MainOpeners().RevenueRegister));
}

QTEST_MAIN(TstRewFrm)
#include "tst_rewfrm.moc"
