// The bank deposit/withdrawal, bank interest and refund forms driven as a
// user would, with the message responder answering the questions: the save
// question, each failed check with its exact message and focus, the
// description rules, and the edit load with a rebooking.

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/bankmove.h"
#include "entry/interest.h"
#include "entry/refund.h"
#include "gui/datefield.h"
#include "gui/entry/debfrm.h"
#include "gui/entry/rpyfrm.h"
#include "gui/entry/widfrm.h"
#include "gui/formconventions.h"
#include "gui/guidriver.h"
#include "gui/messages.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/bankaccounts.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

LedgerYear* g_year = nullptr;
// Counter bumped by each World before it builds names, so test functions sharing the one year get
// distinct activity and account names; nameA and nameB must read it after the bump to match the
// saved accounts.
int g_case = 0;

using Kind = Msg::Kind;

// An activity with 5,000 in cash; account A holds 1,000, B 200.
struct World {
    // Bound to the shared year from initTestCase, so a World may only be built while that year
    // exists.
    LedgerYear& y;
    // The activity every form in a case is loaded for; main holds the key returned by AddMain.
    Act act;
    // Keys returned by SaveBankAccount for accounts A and B, used to select combo items and read
    // balances.
    qint64 a = 0;
    qint64 b = 0;
    // Each construction adds a new activity, two accounts and a receipt of 5,000 dated 25681001 to
    // the one shared year, so earlier cases' rows stay in the database.
    World() : y(*g_year) {
        ++g_case;
        act = {y.AddMain(QStringLiteral("กิจกรรมฝากถอน %1").arg(g_case)), 0};
        a = SaveBankAccount(
            y.db(), LedgerYear::Year, -1,
            {QStringLiteral("A-%1").arg(g_case), QStringLiteral("กรุงไทย"), B(1000)});
        b = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                            {QStringLiteral("B-%1").arg(g_case), QStringLiteral("ออมสิน"), B(200)});
        y.Receipt(act, QStringLiteral("25681001"), B(5000), 0);
    }
    // The year outlives every World, so clearFailures runs on it as each case ends.
    ~World() { y.clearFailures(); }
    // Passed unchanged to each form constructor: the year's database, the year constant and 0.
    TEntryContext context() const { return {&y.db(), LedgerYear::Year, 0}; }
    Money balance(qint64 account) { return y.money("TB_BANK", account, "BALANCE"); }
    // The combo text the forms show for the account; generated descriptions end with exactly this
    // text, so tests build expected descriptions from it.
    QString nameA() const { return QStringLiteral("A-%1 :: กรุงไทย").arg(g_case); }
    QString nameB() const { return QStringLiteral("B-%1 :: ออมสิน").arg(g_case); }
    // Every case that saves expects both lists empty after the save.
    QStringList problems() { return y.orphans() + y.differences(); }
};

// Waits for activation because focus checks through QApplication::focusWidget depend on an active
// window; a failed QVERIFY here returns only from this helper, yet the test is still marked
// failed.
void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QWidget* Focus() {
    return QApplication::focusWidget();
}

// Reads the key from the visible item text; toLongLong gives 0 when that part is not a number.
qint64 Key(QComboBox* c) {
    return ItemKeyNumber(c->currentText()).toLongLong();
}

// Writes <dir>/<name>.png only when ORV_GRAB_DIR is set; otherwise no file is written.
void Grab(QWidget& w, const QString& name) {
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
}

// Saves and expects exactly one error box with the message, the focus on the field.
void ExpectError(Msg::ScriptedResponder& answers, TEntryFrame& f, QWidget* focus,
                 const QString& error) {
    // Cleared first so the comparisons below see only this save's messages.
    answers.clear();
    // The save question is asked before the checks but is not compared here, since only Error and
    // Information texts are checked.
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList{error});
    QCOMPARE(answers.texts(Kind::Information), QStringList());
    QCOMPARE(Focus(), focus);
    // A failed check leaves the form open, whereas a successful save hides it, as
    // depositIsSavedAfterTheQuestion shows.
    QVERIFY(f.isVisible());
}

} // namespace

class TstMoveForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The font is applied before any form exists; g_year is set only after m_year owns the year,
    // and cleanupTestCase clears it before the reset so no World can see a freed year.
    void initTestCase() {
        ApplyThaiFont();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
    }

    // QtTest runs private slots in declaration order; all of these share one year, and each builds
    // its own World on top of what earlier cases left.
    void depositIsSavedAfterTheQuestion();
    void bankMoveQuestionAnsweredNo();
    void bankMoveFailedChecks();
    void bankMoveEditLoadsAndRebooks();

    void interestIsSaved();
    void interestFailedChecks();
    void interestEditLoadsAndRebooks();

    void refundOfTheOnlyPayment();
    void refundPicksOnePaymentAtATime();
    void refundFailedChecks();
    void refundEditLoadsAndRebooks();

private:
    // Owns the shared year; g_year is only a raw alias to it.
    std::unique_ptr<LedgerYear> m_year;
};

// --- bank moves -------------------------------------------------------------------------

void TstMoveForms::depositIsSavedAfterTheQuestion() {
    World w;
    Msg::ScriptedResponder answers;
    TWidFrm f(w.context());
    // An ID of -1 opens an empty new entry, which Label 15 then reports as "ID: -1".
    QVERIFY(f.Load(-1, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("ฝาก/ถอนเงินฝากธนาคาร"));
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 4, ID: -1"));
    QVERIFY(f.RadioButton1()->isChecked());
    // Checks that the document number field lies below the tab bar of Panel2.
    QVERIFY(f.Edit1()->geometry().top() >= f.Panel2()->tabRect().bottom());

    SelectItemByKey(f.ComboBox1(), w.b);
    // Label 13 shows the chosen account's stored balance: 200.00 for B.
    QCOMPARE(f.Label(13)->text(), QStringLiteral("200.00"));
    // Choosing an account alone keeps the description; the number and the direction rewrite it.
    f.Edit1()->setFocus();
    // gui::Type drives the edit like key presses, so the number's change handler builds the
    // deposit description naming B.
    gui::Type(f.Edit1(), QStringLiteral("ฝ 3/2569"));
    QCOMPARE(f.Edit3()->text(), QStringLiteral("นำเงินฝากเข้าบัญชี ") + w.nameB());
    // Switching direction replaces the deposit prefix with the withdrawal prefix but keeps the
    // account text.
    QTest::mouseClick(f.RadioButton2(), Qt::LeftButton);
    QCOMPARE(f.Edit3()->text(), QStringLiteral("ถอนเงินฝากจากบัญชี ") + w.nameB());
    QTest::mouseClick(f.RadioButton1(), Qt::LeftButton);
    SelectItemByKey(f.ComboBox1(), w.a);
    // Picking A afterwards leaves the description naming B, while the balance label follows A.
    QCOMPARE(f.Edit3()->text(), QStringLiteral("นำเงินฝากเข้าบัญชี ") + w.nameB());
    QCOMPARE(f.Label(13)->text(), QStringLiteral("1,000.00"));
    f.Date1()->setDate(QDate(2025, 12, 1));
    // The thousands separator is accepted in the amount.
    f.Edit2()->setText(QStringLiteral("1,250.75"));
    Grab(f, QStringLiteral("widfrm-new"));

    // A real click on the button, so the button's signal connection to the save handler is
    // exercised too.
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QCOMPARE(answers.texts(Kind::Question), QStringList{QStringLiteral("บันทึกการฝาก/ถอนใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QVERIFY(!f.isVisible());
    const qint64 line = f.Line();
    QCOMPARE(w.y.value("TB_BUDGET", line, "FLAGS").toInt(), int(bfBankMove));
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), Amt("1250.75"));
    // The date is stored as Buddhist-era text: 2025 + 543 = 2568, giving 25681201.
    QCOMPARE(w.y.value("TB_BUDGET", line, "BILLDATE").toString(), QStringLiteral("25681201"));
    QCOMPARE(w.y.value("TB_BUDGET", line, "SCRIPT").toString(),
             QStringLiteral("นำเงินฝากเข้าบัญชี ") + w.nameB());
    // A's 1,000 plus the deposit of 1,250.75 gives 2,250.75.
    QCOMPARE(w.balance(w.a), Amt("2250.75"));
    // Cash falls from 5,000 to 3,749.25 and the bank column rises by 1,250.75.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{Amt("3749.25"), Amt("1250.75"), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

void TstMoveForms::bankMoveQuestionAnsweredNo() {
    World w;
    Msg::ScriptedResponder answers;
    // A single queued "no" answers the save question.
    answers.queueAnswers({false});
    TWidFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    f.Edit2()->setText(QStringLiteral("10"));
    // Snapshot taken after loading, so only the save attempt could change it.
    const QStringList before = w.y.snapshot();
    f.SpeedButton1Click();
    // With no kind given, the one text of any kind is the question: nothing was checked or saved
    // after "no".
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("บันทึกการฝาก/ถอนใช่หรือไม่ ?")});
    QVERIFY(f.isVisible());
    QCOMPARE(w.y.snapshot(), before);
}

void TstMoveForms::bankMoveFailedChecks() {
    World w;
    Msg::ScriptedResponder answers;
    TWidFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    const QStringList before = w.y.snapshot();
    // Nothing typed yet, so the empty amount is the first check to fail.
    ExpectError(answers, f, f.Edit2(), QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน"));
    f.Edit2()->setText(QStringLiteral("หนึ่งพัน"));
    // Text that is not a number gets the same message as an empty amount.
    ExpectError(answers, f, f.Edit2(), QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน"));

    SelectItemByKey(f.ComboBox1(), w.b);
    f.RadioButton2()->click();
    f.Edit2()->setText(QStringLiteral("200.01"));
    // Withdrawal limit: B holds 200, so 200.01 is refused.
    ExpectError(answers, f, f.Edit2(), QStringLiteral("จำนวนเงินที่ถอนมากกว่ายอดคงเหลือในบัญชี"));
    f.RadioButton1()->click();
    f.Edit2()->setText(QStringLiteral("5000.01"));
    // Deposit limit: the activity holds 5,000 in cash, so 5,000.01 is refused.
    ExpectError(answers, f, f.Edit2(), QStringLiteral("จำนวนเงินที่ฝากมากกว่าเงินสดคงเหลือของกิจกรรม"));
    // 200 passes both limits, letting the later checks be reached.
    f.Edit2()->setText(QStringLiteral("200"));

    // With no account the form asks a question instead of showing an error; the queued yes passes
    // the save question and the no declines adding an account.
    f.ComboBox1()->setCurrentIndex(-1);
    answers.clear();
    answers.queueAnswers({true, false});
    // Focus is put on another field first so the focus check proves the form moved it to the
    // account combo.
    f.Edit1()->setFocus();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Question),
             (QStringList{QStringLiteral("บันทึกการฝาก/ถอนใช่หรือไม่ ?"),
                          QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?")}));
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(Focus(), f.ComboBox1());

    SelectItemByKey(f.ComboBox1(), w.b);
    // 21 characters against the 20-character limit of the document number.
    f.Edit1()->setText(QString(21, u'1'));
    ExpectError(answers, f, f.Edit1(),
                QStringLiteral("ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร"));
    f.Edit1()->setText(QStringLiteral("1"));
    // 201 characters against the 200-character limit of the description.
    f.Edit3()->setText(QString(201, u'ฝ'));
    ExpectError(answers, f, f.Edit3(),
                QStringLiteral("ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร"));
    // None of the refused attempts wrote anything.
    QCOMPARE(w.y.snapshot(), before);

    // A withdrawal of exactly what the account holds is taken.
    f.RadioButton2()->click();
    answers.clear();
    // Withdrawing exactly 200 from B passes, so the balance limit is not exceeded at equality.
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    // B's 200 minus 200 leaves zero, which equals a default Money.
    QCOMPARE(w.balance(w.b), Money());
    QCOMPARE(w.problems(), QStringList());
}

void TstMoveForms::bankMoveEditLoadsAndRebooks() {
    World w;
    Msg::ScriptedResponder answers;
    TBankMove m;
    m.Main = w.act.main;
    m.BillNo = QStringLiteral("ฝ 9");
    m.Date = QDate(2025, 11, 20);
    m.Script = QStringLiteral("นำเงินค่าอาหารกลางวันฝากธนาคาร");
    m.Amount = B(1000);
    m.Bank = w.a;
    // SaveBankMove with -1 adds a new line and returns its key; A goes from 1,000 to 2,000.
    const qint64 line = SaveBankMove(w.y.db(), LedgerYear::Year, -1, m);
    QCOMPARE(w.balance(w.a), B(2000));

    TWidFrm f(w.context());
    QVERIFY(f.Load(line, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 4, ID: %1").arg(line));
    QCOMPARE(f.Edit1()->text(), m.BillNo);
    // The stored amount is shown plainly, without separators or decimals.
    QCOMPARE(f.Edit2()->text(), QStringLiteral("1000"));
    QCOMPARE(f.Edit3()->text(), m.Script);
    QCOMPARE(f.Date1()->date(), m.Date);
    QVERIFY(f.RadioButton1()->isChecked());
    QCOMPARE(Key(f.ComboBox1()), w.a);
    // The balance label includes this line's own 1,000.
    QCOMPARE(f.Label(13)->text(), QStringLiteral("2,000.00"));

    // Now a withdrawal of 150 from B: A gets its 1,000 back, B gives 150.
    SelectItemByKey(f.ComboBox1(), w.b);
    f.RadioButton2()->click();
    // In edit mode too, changing the direction rewrites the stored description.
    QCOMPARE(f.Edit3()->text(), QStringLiteral("ถอนเงินฝากจากบัญชี ") + w.nameB());
    f.Edit2()->setText(QStringLiteral("150"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    // The edit updates the same line rather than adding another.
    QCOMPARE(f.Line(), line);
    QCOMPARE(w.balance(w.a), B(1000));
    QCOMPARE(w.balance(w.b), B(50));
    // Rebooking from the 1,000 deposit to a 150 withdrawal: cash 5,000 + 150 = 5,150 and bank
    // -150.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5150), B(-150), Money()}));
    QCOMPARE(w.problems(), QStringList());

    // Another kind of line is not opened here.
    answers.clear();
    // A receipt line is another kind, so Load refuses it and returns false.
    const qint64 receipt = w.y.Receipt(w.act, QStringLiteral("25681101"), B(1));
    TWidFrm g(w.context());
    QVERIFY(!g.Load(receipt, w.act.main, 0));
    QCOMPARE(answers.texts(Kind::Error),
             QStringList{QStringLiteral("รายการนี้ไม่ใช่รายการฝาก/ถอนเงินฝากธนาคาร")});
}

// --- interest ---------------------------------------------------------------------------

void TstMoveForms::interestIsSaved() {
    World w;
    Msg::ScriptedResponder answers;
    TDebFrm f(w.context());
    QVERIFY(f.Load(-1, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("บันทึกรับดอกเบี้ยเงินฝากธนาคาร"));
    // Tag 2 marks this form's entries, against 4 for the deposit/withdrawal form.
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 2, ID: -1"));
    SelectItemByKey(f.ComboBox1(), w.b);
    // This form shows the balance in Label 12, not 13.
    QCOMPARE(f.Label(12)->text(), QStringLiteral("200.00"));
    // Choosing the account alone fills the default interest description naming it.
    QCOMPARE(f.Edit3()->text(),
             QStringLiteral("รับดอกเบี้ยเงินฝากจากบัญชี ") + w.nameB() + QStringLiteral(" เข้าบัญชี"));
    // Text typed over the default is what gets saved, as the SCRIPT check below confirms.
    f.Edit3()->setText(QStringLiteral("ดอกเบี้ยครึ่งปีแรก"));
    f.Edit2()->setText(QStringLiteral("120.50"));
    Grab(f, QStringLiteral("debfrm-new"));
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QCOMPARE(answers.texts(Kind::Question),
             QStringList{QStringLiteral("บันทึกรับดอกเบี้ยเงินฝากธนาคารใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QVERIFY(!f.isVisible());
    // B's 200 plus 120.50 interest gives 320.50.
    QCOMPARE(w.balance(w.b), Amt("320.50"));
    QCOMPARE(w.y.value("TB_BUDGET", f.Line(), "SCRIPT").toString(),
             QStringLiteral("ดอกเบี้ยครึ่งปีแรก"));
    QVERIFY(IsInterestLine(w.y.db(), f.Line()));
    // Cash stays at 5,000; only the bank column takes the 120.50.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000), Amt("120.50"), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

void TstMoveForms::interestFailedChecks() {
    World w;
    Msg::ScriptedResponder answers;
    TDebFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    const QStringList before = w.y.snapshot();
    // The account is checked before the amount.
    f.ComboBox1()->setCurrentIndex(-1);
    // Yes to the save question, then no to adding an account, which returns focus to the combo.
    answers.queueAnswers({true, false});
    f.Edit1()->setFocus();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Question),
             (QStringList{QStringLiteral("บันทึกรับดอกเบี้ยเงินฝากธนาคารใช่หรือไม่ ?"),
                          QStringLiteral("ยังไม่ได้กำหนดบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?")}));
    QCOMPARE(Focus(), f.ComboBox1());
    SelectItemByKey(f.ComboBox1(), w.a);
    // This form's empty-amount message differs from the deposit/withdrawal form's.
    ExpectError(answers, f, f.Edit2(), QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน"));
    // A letter O in place of a zero is not a number and is refused like an empty amount.
    f.Edit2()->setText(QStringLiteral("1O"));
    ExpectError(answers, f, f.Edit2(), QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน"));
    f.Edit2()->setText(QStringLiteral("10"));
    // 21 Thai digits count as 21 characters against the 20-character limit.
    f.Edit1()->setText(QString(21, u'๒'));
    ExpectError(answers, f, f.Edit1(),
                QStringLiteral("ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร"));
    QCOMPARE(w.y.snapshot(), before);
}

void TstMoveForms::interestEditLoadsAndRebooks() {
    World w;
    Msg::ScriptedResponder answers;
    TInterest t;
    t.Main = w.act.main;
    t.BillNo = QStringLiteral("ด 2");
    t.Date = QDate(2026, 3, 31);
    t.Script = QStringLiteral("ดอกเบี้ยที่พิมพ์เอง");
    t.Amount = Amt("120.50");
    t.Bank = w.a;
    // SaveInterest adds 120.50 to A, giving 1,120.50, which the form shows below.
    const qint64 line = SaveInterest(w.y.db(), LedgerYear::Year, -1, t);

    TDebFrm f(w.context());
    QVERIFY(f.Load(line, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 2, ID: %1").arg(line));
    QCOMPARE(f.Edit1()->text(), t.BillNo);
    // The loaded amount drops the trailing zero: 120.50 shows as 120.5.
    QCOMPARE(f.Edit2()->text(), QStringLiteral("120.5"));
    QCOMPARE(f.Edit3()->text(), t.Script); // the stored description is kept
    QCOMPARE(f.Date1()->date(), t.Date);
    QCOMPARE(Key(f.ComboBox1()), w.a);
    // The balance shown includes this line's own interest.
    QCOMPARE(f.Label(12)->text(), QStringLiteral("1,120.50"));
    f.Edit2()->setText(QStringLiteral("100"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    // Rebooking to 100 replaces the earlier 120.50: 1,000 + 100 = 1,100.
    QCOMPARE(w.balance(w.a), B(1100));
    // The stored description survives the resave unchanged.
    QCOMPARE(w.y.value("TB_BUDGET", line, "SCRIPT").toString(), t.Script);
    QCOMPARE(w.problems(), QStringList());
}

// --- refunds ----------------------------------------------------------------------------

void TstMoveForms::refundOfTheOnlyPayment() {
    World w;
    Msg::ScriptedResponder answers;
    // A 1,000 expense under category 3; its key is the one the grid must list.
    const qint64 payment = w.y.Expense(w.act, QStringLiteral("25681115"), B(1000), 3);
    w.y.Advance(w.act, QStringLiteral("25681116"), B(300), 2); // not listed
    // Category 3's balance is read after the expense, so the refund's effect can be measured from
    // it.
    const Money category = w.y.money("TB_MATH", 3, "BALANCE");
    TRPyFrm f(w.context());
    QVERIFY(f.Load(-1, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("รับคืนเงินจ่ายไม่หมด"));
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 7, ID: -1"));
    QCOMPARE(f.NGrid()->rowCount(), 1);
    // With one payment in the grid it is ticked without user action.
    QCOMPARE(f.TickedRow(), 0);
    QCOMPARE(f.NGrid()->item(0, 1)->text(), QString::number(payment));
    // The stored date 25681115 shows as a short Thai date.
    QCOMPARE(f.NGrid()->item(0, 2)->text(), QStringLiteral("15 พ.ย.68"));
    QCOMPARE(f.NGrid()->item(0, 6)->text(), QStringLiteral("1,000.00"));
    // The category combo follows the ticked payment's category.
    QCOMPARE(Key(f.ComboBox1()), qint64(3));
    // The default description uses the payment's trimmed document number and its date.
    QCOMPARE(f.Edit3()->text(),
             QStringLiteral("คืนเงินจ่ายไม่หมดจากเอกสารเลขที่ %1 ลว.15 พ.ย.68")
                 .arg(w.y.value("TB_BUDGET", payment, "BILLNO").toString().trimmed()));
    // The amount is not prefilled with the payment's 1,000.
    QVERIFY(f.Edit2()->text().isEmpty());
    f.Edit2()->setText(QStringLiteral("150"));
    Grab(f, QStringLiteral("rpyfrm-new"));
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QCOMPARE(answers.texts(Kind::Question),
             QStringList{QStringLiteral("บันทึกรับคืนเงินจ่ายไม่หมดใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    const qint64 line = f.Line();
    // The refund is stored as -150 in MATCH and as 150 in RESERV4.
    QCOMPARE(w.y.money("TB_BUDGET", line, "MATCH"), B(-150));
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), B(150));
    QCOMPARE(w.y.value("TB_BUDGET", line, "MATNAME").toString(),
             ItemName(f.ComboBox1()->currentText()));
    // The category's balance drops by the 150 refunded.
    QCOMPARE(w.y.money("TB_MATH", 3, "BALANCE"), category - B(150));
    // Cash: 5,000 - 1,000 expense - 300 advance + 150 refund = 3,850.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(3850), Money(), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

void TstMoveForms::refundPicksOnePaymentAtATime() {
    World w;
    Msg::ScriptedResponder answers;
    w.y.Expense(w.act, QStringLiteral("25681201"), B(400), 5);
    // Entered after the December payment but dated 1 November, so ordering by date puts it in row
    // 0.
    w.y.Expense(w.act, QStringLiteral("25681101"), B(700), 2);
    TRPyFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    QCOMPARE(f.NGrid()->rowCount(), 2);
    // With two payments nothing is ticked until the user picks one.
    QCOMPARE(f.TickedRow(), -1);
    QCOMPARE(f.NGrid()->item(0, 6)->text(), QStringLiteral("700.00")); // oldest first
    // Ticking row 1, the 400 payment, switches the category to its 5.
    f.Tick(1);
    QCOMPARE(f.TickedRow(), 1);
    QCOMPARE(Key(f.ComboBox1()), qint64(5));
    f.Tick(0);
    QCOMPARE(f.TickedRow(), 0);
    // Ticking row 0 unticks row 1, so at most one payment is ticked.
    QCOMPARE(f.NGrid()->item(1, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(Key(f.ComboBox1()), qint64(2));
    // The description follows the newly ticked payment's date.
    QVERIFY(f.Edit3()->text().endsWith(QStringLiteral("ลว.1 พ.ย.68")));
}

void TstMoveForms::refundFailedChecks() {
    World w;
    Msg::ScriptedResponder answers;
    {
        // Without expense payments there is nothing to pick.
        TRPyFrm f(w.context());
        f.Load(-1, w.act.main, 0);
        ShowActive(f);
        QCOMPARE(f.NGrid()->rowCount(), 0);
        f.Edit2()->setText(QStringLiteral("10"));
        // With an empty grid the error puts focus on the grid itself.
        ExpectError(answers, f, f.NGrid(), QStringLiteral("ยังไม่ได้เลือกรายการจ่ายที่ต้องการส่งคืนเงิน"));
    }
    // One 400 payment, so the new form ticks it and the amount checks are reached.
    w.y.Expense(w.act, QStringLiteral("25681201"), B(400), 5);
    const QStringList before = w.y.snapshot();
    TRPyFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    ExpectError(answers, f, f.Edit2(), QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน"));
    f.Edit2()->setText(QStringLiteral("400.01"));
    // 400.01 exceeds the 400 paid and is refused; exactly 400 is then used.
    ExpectError(answers, f, f.Edit2(), QStringLiteral("จำนวนเงินที่รับคืนมากกว่าจำนวนเงินที่จ่าย"));
    f.Edit2()->setText(QStringLiteral("400"));
    f.ComboBox1()->setCurrentIndex(-1);
    answers.clear();
    // Yes to the save question, no to adding a category, leaving focus on the combo.
    answers.queueAnswers({true, false});
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Question),
             (QStringList{QStringLiteral("บันทึกรับคืนเงินจ่ายไม่หมดใช่หรือไม่ ?"),
                          QStringLiteral("ยังไม่ได้เลือกหมวดรายจ่าย ต้องการเพิ่มหมวดรายจ่ายก่อนหรือไม่ ?")}));
    QCOMPARE(Focus(), f.ComboBox1());
    SelectItemByKey(f.ComboBox1(), 5);
    f.Edit3()->setText(QString(201, u'ค'));
    ExpectError(answers, f, f.Edit3(),
                QStringLiteral("ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร"));
    // None of these refusals wrote anything.
    QCOMPARE(w.y.snapshot(), before);
}

void TstMoveForms::refundEditLoadsAndRebooks() {
    World w;
    Msg::ScriptedResponder answers;
    TRefund r;
    r.Main = w.act.main;
    r.BillNo = QStringLiteral("คืน 4");
    r.Date = QDate(2026, 1, 10);
    r.Script = QStringLiteral("คืนค่าวัสดุที่เหลือ");
    r.Amount = B(150);
    r.Category = 4;
    // Category 4's balance is read before the refund is saved, so the final check covers both the
    // first booking and the rebooking.
    const Money category = w.y.money("TB_MATH", 4, "BALANCE");
    const qint64 line = SaveRefund(w.y.db(), LedgerYear::Year, -1, r);
    TRPyFrm f(w.context());
    QVERIFY(f.Load(line, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 7, ID: %1").arg(line));
    QCOMPARE(f.NGrid()->rowCount(), 1);
    // In edit mode the grid holds one row keyed by the refund's own line, and it is ticked.
    QCOMPARE(f.NGrid()->item(0, 1)->text(), QString::number(line));
    QCOMPARE(f.TickedRow(), 0);
    QCOMPARE(f.Edit1()->text(), r.BillNo);
    QCOMPARE(f.Edit2()->text(), QStringLiteral("150"));
    QCOMPARE(f.Edit3()->text(), r.Script);
    QCOMPARE(Key(f.ComboBox1()), qint64(4));
    f.Edit2()->setText(QStringLiteral("100"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    // After the rebook the category is only 100 lower than before the refund existed, so the first
    // 150 was taken back.
    QCOMPARE(w.y.money("TB_MATH", 4, "BALANCE"), category - B(100));
    // Cash: 5,000 + 100 = 5,100.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5100), Money(), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstMoveForms)
#include "tst_moveforms.moc"
