// The receipt and payment forms driven as a user would, with the message
// responder answering the questions: the save question, each failed check
// with its message and focus, the description rule, the edit load, and a
// save that the engine refuses half-way.

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/payment.h"
#include "entry/receipt.h"
#include "gui/datefield.h"
#include "gui/entry/payfrm.h"
#include "gui/entry/recfrm.h"
#include "gui/formconventions.h"
#include "gui/guidriver.h"
#include "gui/messages.h"
#include "gui/print/printwindows.h"
#include "gui/registers/banfrm.h"
#include "gui/registers/matfrm.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/bankaccounts.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Tests the receipt and payment entry forms on one shared ledger by driving their widgets,
// answering message boxes through a scripted responder and then checking the ledger tables. Each
// test builds a World, which adds a fresh main activity, two bank accounts and one opening receipt
// to the shared LedgerYear, so tests stay apart without a new database. A test then loads a form,
// fills its fields, presses the save button and compares the questions, errors, focus, balances
// and rows that result. Snapshots taken before a refused save show that nothing was written, and
// World's destructor clears any failure injected into the engine. The date tests feed typed dates
// through both forms from a data table.
LedgerYear* g_year = nullptr;
// Counter bumped by every World so that activity names and account numbers differ between tests on
// the shared ledger.
int g_case = 0;
// Handed to the forms through the context; a new payment offers the next loan number, 7 + 1 = 8,
// as paymentNewDefaults and paymentLoanContractHandOver expect.
constexpr qint64 kLastLoanNo = 7;

using Kind = Msg::Kind;

// Per-test fixture on top of the shared year: A opens at 1,000, B at 200, and a cash receipt of
// 5,000 dated 25681001 is booked on the new main activity, so its register starts at 5,000.
struct World {
    LedgerYear& y;
    Act act;
    qint64 a = 0; // 1,000 opening
    qint64 b = 0; // 200 opening
    // Requires initTestCase to have set g_year; constructing a World outside a test run
    // dereferences a null pointer.
    World() : y(*g_year) {
        ++g_case;
        act = {y.AddMain(QStringLiteral("กิจกรรมทดสอบ %1").arg(g_case)), 0};
        a = SaveBankAccount(
            y.db(), LedgerYear::Year, -1,
            {QStringLiteral("A-%1").arg(g_case), QStringLiteral("กรุงไทย"), B(1000)});
        b = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                            {QStringLiteral("B-%1").arg(g_case), QStringLiteral("ออมสิน"), B(200)});
        // The 5,000 is the baseline behind every later register check, for example P{5000,
        // 1500.50, 0} after a bank receipt of 1,500.50.
        y.Receipt(act, QStringLiteral("25681001"), B(5000), 0);
    }
    // Clears any failOn injection so that a refused save in one test cannot make later writes
    // fail.
    ~World() { y.clearFailures(); }
    // The year, database and last loan number that both forms read on Load and save into.
    TEntryContext context() const { return {&y.db(), LedgerYear::Year, kLastLoanNo}; }
    // Reads the BALANCE column of the account's TB_BANK row, so it shows what each save has
    // already posted.
    Money balance(qint64 account) { return y.money("TB_BANK", account, "BALANCE"); }
    // Empty when every booking row has its linked rows and the stored totals agree; most tests end
    // by requiring that.
    QStringList problems() { return y.orphans() + y.differences(); }
};

// Waits until the window manager activates the window, since the focus and key-click checks need
// an active window.
void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QWidget* Focus() {
    return QApplication::focusWidget();
}

// Combo items carry their key before "..", as in "12..name"; this turns the current item back into
// that number.
qint64 Key(QComboBox* c) {
    return ItemKeyNumber(c->currentText()).toLongLong();
}

// Saves a screenshot only when ORV_GRAB_DIR is set, as <dir>/<name>.png; otherwise it does
// nothing.
void Grab(QWidget& w, const QString& name) {
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
}

} // namespace

// One private slot per scenario; QTest runs them in declaration order against the single
// LedgerYear built in initTestCase.
class TstEntryForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void receiptIsSavedAfterTheQuestion();
    void receiptQuestionAnsweredNo();
    void receiptFailedChecks();
    void receiptAddsAnAccountFromTheQuestion();
    void receiptDescriptionRule();
    void receiptEditLoadsAndRebooks();
    void receiptRefusedByTheEngineStaysOpen();
    void receiptOnSubActivity();

    void paymentNewDefaults();
    void paymentIsSavedAfterTheQuestion();
    void paymentFailedChecks();
    void paymentDescriptionRule();
    void paymentEditLoadsAndRebooks();
    void paymentEditComparesWithWhatTheAccountHeld();
    void paymentLoanContractHandOver();

    void newEntryStartsInTheOpenYear();
    void typedDateRules_data();
    void typedDateRules();

private:
    // Owns the shared ledger for the whole run; g_year is only a raw view of it.
    std::unique_ptr<LedgerYear> m_year;
};

// The print-window setup and the Thai font come first so that forms built later in the run pick
// them up, then the ledger is created and published through g_year.
void TstEntryForms::initTestCase() {
    InstallPrintWindows();
    ApplyThaiFont();
    m_year = std::make_unique<LedgerYear>();
    g_year = m_year.get();
}

// Clears the global before freeing the ledger so nothing is left pointing at a destroyed object.
void TstEntryForms::cleanupTestCase() {
    g_year = nullptr;
    m_year.reset();
}

// --- receipts ---------------------------------------------------------------------------

void TstEntryForms::receiptIsSavedAfterTheQuestion() {
    World w;
    Msg::ScriptedResponder answers;
    TRecFrm f(w.context());
    // Line -1 with sub 0 opens a new entry on a main activity that has no sub-activities, so Load
    // succeeds.
    QVERIFY(f.Load(-1, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("บันทึกการรับโอน"));
    QCOMPARE(f.Label(3)->text(), QStringLiteral("%1..กิจกรรมทดสอบ %2").arg(w.act.main).arg(g_case));
    QCOMPARE(f.Label(4)->text(), QStringLiteral("0..ไม่มีกิจกรรมย่อย"));
    QVERIFY(!f.Label(4)->isEnabled());
    QVERIFY(!f.Label(2)->isEnabled());
    // A new receipt shows tag 1 and ID -1; after an edit load the ID becomes the booking line.
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 1, ID: -1"));
    // The panels' fields lie below their caption tabs.
    QVERIFY(f.Label(1)->geometry().top() >= f.Panel1()->tabRect().bottom());
    QVERIFY(f.Edit1()->geometry().top() >= f.Panel2()->tabRect().bottom());
    // Radio 1 is the default kind, and it keeps the account combo and the cheque field disabled
    // until radio 2 is chosen.
    QVERIFY(f.RadioButton(1)->isChecked());
    QVERIFY(!f.ComboBox1()->isEnabled());
    QVERIFY(!f.Edit4()->isEnabled());

    f.Edit1()->setFocus();
    gui::Type(f.Edit1(), QStringLiteral("ศธ 04002/15"));
    f.Date1()->setDate(QDate(2026, 1, 5));
    // A real mouse click on radio 2 both enables the account and cheque fields and rewrites the
    // description from the number and date.
    QTest::mouseClick(f.RadioButton(2), Qt::LeftButton);
    QVERIFY(f.ComboBox1()->isEnabled());
    QVERIFY(f.Edit4()->isEnabled());
    // The date 5 January 2026 appears with the Buddhist year 2569 (2026 + 543) shortened to 69.
    QCOMPARE(f.Edit3()->text(),
             QStringLiteral("รับโอนเงินฝากธนาคาร ตามเอกสารเลขที่ ศธ 04002/15 ลว.5 ม.ค.69"));
    SelectItemByKey(f.ComboBox1(), w.a);
    // Label 14 follows the chosen account and shows A's opening 1,000 with thousands separators.
    QCOMPARE(f.Label(14)->text(), QStringLiteral("1,000.00"));
    // The amount is typed with a thousands separator, which the save must accept as 1500.50.
    f.Edit2()->setText(QStringLiteral("1,500.50"));
    f.Edit4()->setText(QStringLiteral("0099"));
    Grab(f, QStringLiteral("recfrm-new"));

    // With no queued answers the responder accepts the question, so one click runs the whole save
    // and shows the completion message.
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QCOMPARE(answers.texts(Kind::Question), QStringList{QStringLiteral("บันทึกการรับโอนใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    // A successful save closes the form as accepted, and Line then holds the new TB_BUDGET id.
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(!f.isVisible());
    const qint64 line = f.Line();
    QVERIFY(line > 0);
    QCOMPARE(w.y.money("TB_BUDGET", line, "RECEIVE"), Amt("1500.50"));
    QCOMPARE(w.y.value("TB_BUDGET", line, "SCRIPT").toString(), f.Edit3()->text());
    // Account A goes from 1,000 to 1,000 + 1,500.50 = 2,500.50.
    QCOMPARE(w.balance(w.a), Amt("2500.50"));
    // The bank amount lands in the second register figure, while the first keeps the World's 5,000
    // cash receipt.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000), Amt("1500.50"), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

void TstEntryForms::receiptQuestionAnsweredNo() {
    World w;
    Msg::ScriptedResponder answers;
    // A single "no" to the save question must stop the save before anything else is asked or
    // written.
    answers.queueAnswers({false});
    TRecFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    f.Edit2()->setText(QStringLiteral("10"));
    // The snapshot is taken after the amount is typed, so any difference afterwards can only come
    // from the click.
    const QStringList before = w.y.snapshot();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("บันทึกการรับโอนใช่หรือไม่ ?")});
    QVERIFY(f.isVisible());
    QCOMPARE(w.y.snapshot(), before);
}

void TstEntryForms::receiptFailedChecks() {
    World w;
    Msg::ScriptedResponder answers;
    TRecFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    const QStringList before = w.y.snapshot();
    // Focus is first put on Edit1, so a match with the expected widget afterwards shows the failed
    // check moved focus to its field; each call clears earlier answers so only this attempt's
    // messages are compared.
    auto save = [&](QWidget* focus, const QString& error) {
        answers.clear();
        f.Edit1()->setFocus();
        f.SpeedButton1Click();
        QCOMPARE(answers.texts(Kind::Error), QStringList{error});
        QCOMPARE(answers.texts(Kind::Information), QStringList());
        QCOMPARE(Focus(), focus);
        QVERIFY(f.isVisible());
    };
    // An empty amount, a word and a number with trailing letters all fail the same amount check.
    save(f.Edit2(), QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน"));
    f.Edit2()->setText(QStringLiteral("สองร้อย"));
    save(f.Edit2(), QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน"));
    f.Edit2()->setText(QStringLiteral("12a"));
    save(f.Edit2(), QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน"));

    f.Edit2()->setText(QStringLiteral("200"));
    // 201 characters are one over the description limit, so this check fails while the amount is
    // now valid.
    f.Edit3()->setText(QString(201, u'ก'));
    save(f.Edit3(), QStringLiteral("ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร"));
    f.Edit1()->setText(QString(21, u'1')); // rewrites the description, which fits again
    save(f.Edit1(), QStringLiteral("ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร"));
    f.Edit1()->setText(QStringLiteral("1"));

    // A receipt into a bank account without an account chosen.
    f.RadioButton(2)->click();
    // With the account combo emptied, Label 14 falls back to 0.00.
    f.ComboBox1()->setCurrentIndex(-1);
    QCOMPARE(f.Label(14)->text(), QStringLiteral("0.00"));
    answers.clear();
    // Yes to the save question, then no to the offer of adding an account: the save stops and
    // focus goes to the account combo.
    answers.queueAnswers({true, false});
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Question),
             (QStringList{QStringLiteral("บันทึกการรับโอนใช่หรือไม่ ?"),
                          QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?")}));
    QCOMPARE(Focus(), f.ComboBox1());

    SelectItemByKey(f.ComboBox1(), w.b);
    // Account B is chosen first so that only the 21-character cheque number, one over its limit of
    // 20, can fail.
    f.Edit4()->setText(QString(21, u'9'));
    save(f.Edit4(), QStringLiteral("ช่อง \"เลขที่เช็ค\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร"));
    // None of the refused attempts above wrote anything to the ledger.
    QCOMPARE(w.y.snapshot(), before);
}

void TstEntryForms::receiptAddsAnAccountFromTheQuestion() {
    World w;
    Msg::ScriptedResponder answers;
    TRecFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    f.RadioButton(2)->click();
    f.ComboBox1()->setCurrentIndex(-1);
    f.Edit2()->setText(QStringLiteral("75"));
    const QString number = QStringLiteral("C-%1").arg(g_case);
    // OnModal runs the lambda once the bank-account form opens modally from inside the receipt
    // save; it fills number, name and an opening of 40 between clicks of that form's buttons, and
    // done reports that the lambda ran.
    const auto done = gui::OnModal<TBanFrm>([number](TBanFrm* r) {
        r->SpeedButton1Click();
        r->Edit1()->setText(number);
        r->Edit2()->setText(QStringLiteral("บัญชีที่เพิ่มระหว่างรับเงิน"));
        r->Edit3()->setText(QStringLiteral("40"));
        r->SpeedButton1Click();
        r->SpeedButton2Click();
    });
    // Yes to saving and yes to adding an account, which opens the bank-account form handled above.
    answers.queueAnswers({true, true});
    f.SpeedButton1Click();
    // Adding the account ends this save attempt; the form stays open with the new account chosen,
    // and a second click saves.
    QVERIFY(*done);
    // Nothing saved yet; the new account is chosen and its balance shown.
    QVERIFY(f.isVisible());
    QCOMPARE(f.ComboBox1()->currentText().section(QStringLiteral(".."), 1),
             number + QStringLiteral(" :: บัญชีที่เพิ่มระหว่างรับเงิน"));
    QCOMPARE(f.Label(14)->text(), QStringLiteral("40.00"));
    answers.clear();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    // The new account opened at 40 and receives 75, so 40 + 75 = 115.
    QCOMPARE(w.balance(Key(f.ComboBox1())), B(115));
}

void TstEntryForms::receiptDescriptionRule() {
    World w;
    Msg::ScriptedResponder answers;
    TRecFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    f.Date1()->setDate(QDate(2025, 10, 1));
    f.Edit1()->setText(QStringLiteral("77"));
    // With radio 1 left chosen, the description is built from the cash wording, the number 77 and
    // the date 1 October 2568.
    QCOMPARE(f.Edit3()->text(), QStringLiteral("รับโอนเงินสด ตามเอกสารเลขที่ 77 ลว.1 ต.ค.68"));
    f.RadioButton(3)->click();
    QCOMPARE(f.Edit3()->text(), QStringLiteral("รับโอนเงินฝากต้นสังกัด ตามเอกสารเลขที่ 77 ลว.1 ต.ค.68"));
    // A description typed by hand is kept until the number, date or kind changes.
    f.Edit3()->setText(QStringLiteral("เงินบริจาคจากชุมชน"));
    f.Edit2()->setText(QStringLiteral("5"));
    QCOMPARE(f.Edit3()->text(), QStringLiteral("เงินบริจาคจากชุมชน"));
    // Changing the date discards the hand-typed text and builds the description again.
    f.Date1()->setDate(QDate(2025, 10, 2));
    QCOMPARE(f.Edit3()->text(), QStringLiteral("รับโอนเงินฝากต้นสังกัด ตามเอกสารเลขที่ 77 ลว.2 ต.ค.68"));
}

void TstEntryForms::receiptEditLoadsAndRebooks() {
    World w;
    Msg::ScriptedResponder answers;
    TReceipt r;
    r.Main = w.act.main;
    r.BillNo = QStringLiteral("ศธ 9/2569");
    r.Date = QDate(2025, 11, 20);
    r.Script = QStringLiteral("รับเงินค่าอาหารกลางวัน งวดที่ 2");
    r.Amount = Amt("1234.56");
    r.Kind = rkBank;
    r.Bank = w.b;
    r.ChequeNo = QStringLiteral("CQ-1");
    // Saved directly through the engine, so the form below must rebuild every field from the
    // stored row; B becomes 200 + 1,234.56 = 1,434.56.
    const qint64 line = SaveReceipt(w.y.db(), LedgerYear::Year, -1, r);
    QCOMPARE(w.balance(w.b), Amt("1434.56"));

    TRecFrm f(w.context());
    QVERIFY(f.Load(line, w.act.main, 0));
    ShowActive(f);
    // The loaded form shows the booking line as its ID instead of -1.
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 1, ID: %1").arg(line));
    QCOMPARE(f.Edit1()->text(), r.BillNo);
    // The amount comes back without thousands separators.
    QCOMPARE(f.Edit2()->text(), QStringLiteral("1234.56"));
    QCOMPARE(f.Edit3()->text(), r.Script);
    QCOMPARE(f.Date1()->date(), r.Date);
    QVERIFY(f.RadioButton(2)->isChecked());
    QVERIFY(f.ComboBox1()->isEnabled());
    QCOMPARE(Key(f.ComboBox1()), w.b);
    // The balance label shows B as it stands, already including this receipt.
    QCOMPARE(f.Label(14)->text(), QStringLiteral("1,434.56"));
    QCOMPARE(f.Edit4()->text(), QStringLiteral("CQ-1"));
    Grab(f, QStringLiteral("recfrm-edit"));

    // Moved to account A with another amount.
    SelectItemByKey(f.ComboBox1(), w.a);
    f.Edit2()->setText(QStringLiteral("100"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QCOMPARE(f.Line(), line);
    QCOMPARE(w.balance(w.a), B(1100));
    QCOMPARE(w.balance(w.b), B(200));
    // The stored description stays as first saved even though the amount and account changed.
    QCOMPARE(w.y.value("TB_BUDGET", line, "SCRIPT").toString(), r.Script);
    QCOMPARE(w.problems(), QStringList());

    // Opened again and turned into cash: the passbook row goes.
    TRecFrm g(w.context());
    g.Load(line, w.act.main, 0);
    QCOMPARE(Key(g.ComboBox1()), w.a);
    // Choosing cash disables the account combo, and the save must remove the line's TB_DEPOSIT row
    // and take the 100 back off A.
    g.RadioButton(1)->click();
    QVERIFY(!g.ComboBox1()->isEnabled());
    g.SpeedButton1Click();
    QCOMPARE(w.balance(w.a), B(1000));
    QCOMPARE(w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(line)),
             qint64(0));
    // As cash the 100 joins the first register figure, 5,000 + 100 = 5,100, and the bank figure
    // returns to zero.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5100), Money(), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

void TstEntryForms::receiptRefusedByTheEngineStaysOpen() {
    World w;
    Msg::ScriptedResponder answers;
    TRecFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    f.RadioButton(2)->click();
    SelectItemByKey(f.ComboBox1(), w.a);
    f.Edit2()->setText(QStringLiteral("300"));
    // Makes the engine fail the TB_DEPOSIT insert, which comes after the booking row would be
    // written, so the whole save has to roll back.
    w.y.failOn("TB_DEPOSIT", "INSERT", -1);
    const QStringList before = w.y.snapshot();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList());
    // The engine's failure text reaches the user as a single error.
    QCOMPARE(answers.texts(Kind::Error).size(), 1);
    QVERIFY(answers.texts(Kind::Error).first().contains(QStringLiteral("injected failure")));
    QVERIFY(f.isVisible());
    // Line stays -1, so the retry below inserts a new entry rather than editing a half-written
    // one.
    QCOMPARE(f.Line(), qint64(-1));
    QCOMPARE(w.y.snapshot(), before);

    // Once the engine takes it, the same form saves one receipt.
    w.y.clearFailures();
    answers.clear();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    // Two receipt rows on the activity, the World's opening one and this retry, show the failed
    // attempt left no row behind.
    QCOMPARE(w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE R1ID=%1 AND FLAGS=1")
                           .arg(w.act.main)),
             qint64(2));
    // A gets only the one 300, 1,000 + 300 = 1,300.
    QCOMPARE(w.balance(w.a), B(1300));
}

void TstEntryForms::receiptOnSubActivity() {
    World w;
    Msg::ScriptedResponder answers;
    // A second main activity with one sub-activity is made inside this World, separate from w.act.
    const qint64 main = w.y.AddMain(QStringLiteral("หลักมีย่อย %1").arg(g_case));
    const qint64 sub = w.y.AddSub(main, QStringLiteral("ย่อยที่หนึ่ง"));
    {
        // A main activity with sub-activities takes no lines of its own.
        TRecFrm f(w.context());
        // Loading on such a main activity with sub 0 is refused with an error, and the form is not
        // usable.
        QVERIFY(!f.Load(-1, main, 0));
        QCOMPARE(answers.texts(Kind::Error), QStringList{QStringLiteral("ยังไม่ได้เลือกกิจกรรมย่อย")});
    }
    answers.clear();
    TRecFrm f(w.context());
    QVERIFY(f.Load(-1, main, sub));
    QCOMPARE(f.Label(4)->text(), QStringLiteral("%1..ย่อยที่หนึ่ง").arg(sub));
    QVERIFY(f.Label(2)->isEnabled());
    f.Edit2()->setText(QStringLiteral("60"));
    f.SpeedButton1Click();
    // A 60 cash receipt on the sub-activity counts in both the sub register (level 2) and its
    // main's register (level 1).
    QCOMPARE(w.y.regis(2, sub), (LedgerYear::P{B(60), Money(), Money()}));
    QCOMPARE(w.y.regis(1, main), (LedgerYear::P{B(60), Money(), Money()}));
}

// --- payments ---------------------------------------------------------------------------

void TstEntryForms::paymentNewDefaults() {
    World w;
    Msg::ScriptedResponder answers;
    TPayFrm f(w.context());
    QVERIFY(f.Load(-1, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("บันทึกการจ่ายเงิน"));
    // Payments carry tag 3 where receipts carry tag 1.
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 3, ID: -1"));
    // The loan-number suffix shows the open year, 2569.
    QCOMPARE(f.Label(19)->text(), QStringLiteral("/2569"));
    // The next loan number, kLastLoanNo + 1 = 8, is filled in before the advance option is chosen.
    QCOMPARE(f.Edit5()->text(), QStringLiteral("8"));
    QCOMPARE(f.RadioGroup1()->ItemIndex(), 0);
    QCOMPARE(f.RadioGroup2()->ItemIndex(), 0);
    QVERIFY(f.RadioGroup2()->isEnabled());
    // With the cash method and the expense kind, the account, cheque, borrower and loan-number
    // controls all start disabled.
    for (QWidget* off : std::initializer_list<QWidget*>{f.ComboBox2(), f.SpeedButton4(), f.Edit6(),
                                                        f.Edit4(), f.Edit5(), f.SpeedButton5()})
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    QCOMPARE(f.ComboBox1()->currentIndex(), 0);
    // The number is still empty, hence the double space before the date part.
    QVERIFY(f.Edit3()->text().startsWith(QStringLiteral("จ่ายค่าใช้จ่ายเป็นเงินสด ตามเอกสารเลขที่  ลว.")));

    // The bank method enables the account combo, its add button, the cheque field and the balance
    // label.
    f.RadioGroup1()->Item(1)->click();
    for (QWidget* on :
         std::initializer_list<QWidget*>{f.ComboBox2(), f.SpeedButton4(), f.Edit6(), f.Label(13)})
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    // The advance kind enables the borrower and loan-number fields.
    f.RadioGroup2()->Item(1)->click();
    QVERIFY(f.Edit4()->isEnabled());
    QVERIFY(f.Edit5()->isEnabled());
    // Without a loan-contract form the button stays off.
    QVERIFY(!f.SpeedButton5()->isEnabled());
    SelectItemByKey(f.ComboBox2(), w.a);
    QCOMPARE(f.Label(13)->text(), QStringLiteral("1,000.00"));
    f.Edit1()->setText(QStringLiteral("บจ 12/2569"));
    f.Edit2()->setText(QStringLiteral("750"));
    f.Edit4()->setText(QStringLiteral("นายสมชาย รักเรียน"));
    f.Edit6()->setText(QStringLiteral("5551234"));
    Grab(f, QStringLiteral("payfrm-new"));
}

void TstEntryForms::paymentIsSavedAfterTheQuestion() {
    World w;
    Msg::ScriptedResponder answers;
    TPayFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    // Category key 3 must end up in MCODE and its name in MATNAME.
    SelectItemByKey(f.ComboBox1(), 3);
    f.RadioGroup1()->Item(1)->click();
    SelectItemByKey(f.ComboBox2(), w.a);
    f.Edit2()->setText(QStringLiteral("1000")); // the whole balance
    // The spaces around the cheque number are trimmed before it is stored.
    f.Edit6()->setText(QStringLiteral(" 777 "));
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QCOMPARE(answers.texts(Kind::Question), QStringList{QStringLiteral("ต้องการบันทึกข้อมูลใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QVERIFY(!f.isVisible());
    const qint64 line = f.Line();
    QCOMPARE(w.y.money("TB_BUDGET", line, "MATCH"), B(1000));
    QCOMPARE(w.y.value("TB_BUDGET", line, "MCODE").toLongLong(), qint64(3));
    QCOMPARE(w.y.value("TB_BUDGET", line, "MATNAME").toString(),
             ItemName(f.ComboBox1()->currentText()));
    // Paying A's whole 1,000 leaves exactly zero; a payment equal to the balance passes the
    // balance check.
    QCOMPARE(w.balance(w.a), Money());
    // RESERV2 on the booking row holds the id of the TB_DEPOSIT row written for the cheque.
    const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "CHECKNO").toString(), QStringLiteral("777"));
    QCOMPARE(w.problems(), QStringList());
}

void TstEntryForms::paymentFailedChecks() {
    World w;
    Msg::ScriptedResponder answers;
    TPayFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    const QStringList before = w.y.snapshot();
    // Same pattern as the receipt checks: focus starts on Edit1 and must end on the field whose
    // check failed.
    auto save = [&](QWidget* focus, const QString& error) {
        answers.clear();
        f.Edit1()->setFocus();
        f.SpeedButton1Click();
        QCOMPARE(answers.texts(Kind::Error), QStringList{error});
        QCOMPARE(answers.texts(Kind::Information), QStringList());
        QCOMPARE(Focus(), focus);
    };
    // Yes to the save question, then no to the offer to add what is missing; focus must go to the
    // empty combo.
    auto ask = [&](QWidget* focus, const QString& question) {
        answers.clear();
        answers.queueAnswers({true, false});
        f.Edit1()->setFocus();
        f.SpeedButton1Click();
        QCOMPARE(answers.texts(Kind::Question),
                 (QStringList{QStringLiteral("ต้องการบันทึกข้อมูลใช่หรือไม่ ?"), question}));
        QCOMPARE(answers.texts(Kind::Information), QStringList());
        QCOMPARE(Focus(), focus);
    };
    // Each step below repairs the field it just broke, so only the next check can fail.
    save(f.Edit2(), QStringLiteral("ไม่ได้ระบุจำนวนเงินที่จ่าย"));
    f.Edit2()->setText(QStringLiteral("x"));
    save(f.Edit2(), QStringLiteral("ไม่ได้ระบุจำนวนเงินที่จ่าย"));

    f.RadioGroup1()->Item(1)->click();
    SelectItemByKey(f.ComboBox2(), w.a);
    // A holds 1,000, so 1,000.01 is one satang over and is refused.
    f.Edit2()->setText(QStringLiteral("1000.01"));
    save(f.Edit2(), QStringLiteral("จำนวนเงินที่จ่ายมากกว่ายอดคงเหลือในธนาคาร"));
    f.Edit2()->setText(QStringLiteral("100"));

    f.RadioGroup2()->Item(1)->click();
    // A borrower made only of spaces counts as no borrower.
    f.Edit4()->setText(QStringLiteral("   "));
    save(f.Edit4(), QStringLiteral("ไม่ได้ระบุชื่อผู้ยืม"));
    f.Edit4()->setText(QStringLiteral("นางมานี"));

    // The account check asks instead of refusing outright, offering to add an account first.
    f.ComboBox2()->setCurrentIndex(-1);
    ask(f.ComboBox2(), QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?"));
    SelectItemByKey(f.ComboBox2(), w.b);

    f.ComboBox1()->setCurrentIndex(-1);
    ask(f.ComboBox1(), QStringLiteral("ยังไม่ได้เลือกหมวดรายจ่าย ต้องการเพิ่มหมวดรายจ่ายก่อนหรือไม่ ?"));
    f.ComboBox1()->setCurrentIndex(0);

    // Cheque number, loan number, borrower and description are each set one over their limit of
    // 20, 20, 200 and 200 characters, and the first three are reset to valid values afterwards.
    f.Edit6()->setText(QString(21, u'5'));
    save(f.Edit6(), QStringLiteral("ช่อง \"เลขที่เช็ค\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร"));
    f.Edit6()->clear();
    f.Edit5()->setText(QString(21, u'8'));
    save(f.Edit5(), QStringLiteral("ช่อง \"เลขใบยืม\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร"));
    f.Edit5()->setText(QStringLiteral("8"));
    f.Edit4()->setText(QString(201, u'ม'));
    save(f.Edit4(), QStringLiteral("ช่อง \"ชื่อผู้ยืม\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร"));
    f.Edit4()->setText(QStringLiteral("นางมานี"));
    f.Edit3()->setText(QString(201, u'ม'));
    save(f.Edit3(), QStringLiteral("ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร"));
    QCOMPARE(w.y.snapshot(), before);

    // With the description shortened the advance is saved.
    f.Edit3()->setText(QStringLiteral("ยืมเงินไปราชการ"));
    answers.clear();
    // The advance of 100 comes from B: 200 − 100 = 100.
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QCOMPARE(w.balance(w.b), B(100));
    QCOMPARE(w.problems(), QStringList());
}

void TstEntryForms::paymentDescriptionRule() {
    World w;
    Msg::ScriptedResponder answers;
    TPayFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    f.Date1()->setDate(QDate(2026, 2, 14));
    f.Edit1()->setText(QStringLiteral("3"));
    QCOMPARE(f.Edit3()->text(), QStringLiteral("จ่ายค่าใช้จ่ายเป็นเงินสด ตามเอกสารเลขที่ 3 ลว.14 ก.พ.69"));
    f.RadioGroup1()->Item(1)->click();
    QCOMPARE(f.Edit3()->text(),
             QStringLiteral("จ่ายค่าใช้จ่ายเป็นเงินฝากธนาคาร ตามเอกสารเลขที่ 3 ลว.14 ก.พ.69"));
    f.RadioGroup2()->Item(1)->click();
    QCOMPARE(f.Edit3()->text(),
             QStringLiteral("จ่ายเงินยืมเป็นเงินฝากธนาคาร ตามเอกสารเลขที่ 3 ลว.14 ก.พ.69"));

    // A saved payment's description is never rewritten.
    TPayment p;
    p.Main = w.act.main;
    p.BillNo = QStringLiteral("เดิม");
    p.Date = QDate(2026, 2, 1);
    p.Script = QStringLiteral("ค่าซ่อมหลังคาอาคารเรียน");
    p.Amount = B(10);
    p.Category = 1;
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, p);
    TPayFrm g(w.context());
    g.Load(line, w.act.main, 0);
    // An edit load keeps the stored description, and the number, date and method changes below
    // leave it as it is.
    QCOMPARE(g.Edit3()->text(), p.Script);
    g.Edit1()->setText(QStringLiteral("ใหม่"));
    g.Date1()->setDate(QDate(2026, 2, 2));
    g.RadioGroup1()->Item(1)->click();
    QCOMPARE(g.Edit3()->text(), p.Script);
}

void TstEntryForms::paymentEditLoadsAndRebooks() {
    World w;
    Msg::ScriptedResponder answers;
    TPayment p;
    p.Main = w.act.main;
    p.BillNo = QStringLiteral("ย 4/2569");
    p.Date = QDate(2026, 3, 3);
    p.Script = QStringLiteral("ยืมเงินจัดกิจกรรมกีฬาสี");
    p.Amount = B(150);
    p.Method = pmCheque;
    p.Bank = w.b;
    p.ChequeNo = QStringLiteral("CH-55");
    p.Advance = true;
    p.Borrower = QStringLiteral("นายวิชัย ขยัน");
    p.LoanNo = QStringLiteral("3");
    p.Category = 2;
    // B pays the 150 cheque: 200 − 150 = 50.
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, p);
    QCOMPARE(w.balance(w.b), B(50));

    TPayFrm f(w.context());
    QVERIFY(f.Load(line, w.act.main, 0));
    ShowActive(f);
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 3, ID: %1").arg(line));
    QCOMPARE(f.Edit1()->text(), p.BillNo);
    QCOMPARE(f.Edit2()->text(), QStringLiteral("150"));
    QCOMPARE(f.Edit3()->text(), p.Script);
    QCOMPARE(f.Date1()->date(), p.Date);
    QCOMPARE(f.RadioGroup1()->ItemIndex(), 1);
    QCOMPARE(f.RadioGroup2()->ItemIndex(), 1);
    QCOMPARE(Key(f.ComboBox1()), qint64(2));
    QCOMPARE(Key(f.ComboBox2()), w.b);
    // The label shows B after the cheque, 50, not the 200 it held before.
    QCOMPARE(f.Label(13)->text(), QStringLiteral("50.00"));
    QCOMPARE(f.Edit6()->text(), QStringLiteral("CH-55"));
    QCOMPARE(f.Edit4()->text(), p.Borrower);
    QCOMPARE(f.Edit5()->text(), QStringLiteral("3")); // the stored loan number, not the next one
    QVERIFY(f.Edit4()->isEnabled());
    Grab(f, QStringLiteral("payfrm-edit"));

    // Now an expense paid in cash: the debtor row and the passbook row go.
    f.RadioGroup2()->Item(0)->click();
    f.RadioGroup1()->Item(0)->click();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QCOMPARE(w.balance(w.b), B(200));
    QCOMPARE(w.y.money("TB_BUDGET", line, "MATCH"), B(150));
    // As an expense the amount stays in MATCH while DEBT goes back to zero.
    QCOMPARE(w.y.money("TB_BUDGET", line, "DEBT"), Money());
    QCOMPARE(w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEBT WHERE RESERV=%1").arg(line)),
             qint64(0));
    QCOMPARE(w.problems(), QStringList());
}

void TstEntryForms::paymentEditComparesWithWhatTheAccountHeld() {
    World w;
    Msg::ScriptedResponder answers;
    TPayment p;
    p.Main = w.act.main;
    p.Date = QDate(2026, 3, 3);
    p.Amount = B(900);
    p.Method = pmCheque;
    p.Bank = w.a;
    p.Category = 1;
    // A pays 900 by cheque, leaving 100.
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, p);
    QCOMPARE(w.balance(w.a), B(100));

    TPayFrm f(w.context());
    f.Load(line, w.act.main, 0);
    ShowActive(f);
    // Moved to account B (200 left): more than it holds.
    SelectItemByKey(f.ComboBox2(), w.b);
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error),
             QStringList{QStringLiteral("จำนวนเงินที่จ่ายมากกว่ายอดคงเหลือในธนาคาร")});
    QCOMPARE(Focus(), f.Edit2());
    // On the same account the saved cheque's own 900 counts as available
    // again: 1,000 in all, so 1,200 is refused and 1,000 saved.
    answers.clear();
    SelectItemByKey(f.ComboBox2(), w.a);
    f.Edit2()->setText(QStringLiteral("1200"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error),
             QStringList{QStringLiteral("จำนวนเงินที่จ่ายมากกว่ายอดคงเหลือในธนาคาร")});
    QCOMPARE(Focus(), f.Edit2());
    QCOMPARE(w.balance(w.a), B(100));
    answers.clear();
    f.Edit2()->setText(QStringLiteral("1000"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(w.balance(w.a), Money());
    QCOMPARE(w.problems(), QStringList());
}

void TstEntryForms::paymentLoanContractHandOver() {
    World w;
    Msg::ScriptedResponder answers;
    // The TLoanHandOver values passed in when the loan-contract button is clicked.
    TLoanHandOver seen;
    qint64 seenLine = 0;
    qint64 contract = 0;
    // Installs the static hook that the button calls; it records what it gets, inserts a TB_8500
    // row with BDID 0, writes a new loan number and borrower back into the hand-over and returns
    // the row id.
    TPayFrm::LoanContractForm() = [&](TLoanHandOver& h, qint64 line, QWidget*) {
        seen = h;
        seenLine = line;
        contract = w.y.insert(
            "TB_8500",
            {{"R1ID", h.Main}, {"R2ID", h.Sub}, {"BDID", 0}, {"BLNO", 9}, {"NAME", "x"}});
        h.LoanNo = QStringLiteral("9");
        h.Borrower = QStringLiteral("นางสาวใจดี | มีสุข");
        return contract;
    };
    // The destructor clears the hook at scope exit, also when a failed QCOMPARE returns early, so
    // later tests see no loan-contract form.
    struct Reset {
        ~Reset() { TPayFrm::LoanContractForm() = nullptr; }
    } reset;

    TPayFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    ShowActive(f);
    // The button stays off until the advance kind is chosen, even with the hook installed.
    QVERIFY(!f.SpeedButton5()->isEnabled());
    f.RadioGroup2()->Item(1)->click();
    QVERIFY(f.SpeedButton5()->isEnabled());
    // The borrower is typed with spaces around it, and the hand-over receives it trimmed.
    f.Edit4()->setText(QStringLiteral("  นางสาวใจดี  "));
    QTest::mouseClick(f.SpeedButton5(), Qt::LeftButton);
    QCOMPARE(seenLine, qint64(-1));
    // The hand-over carries the offered next number, 8, and -1 as the line of an unsaved entry.
    QCOMPARE(seen.LoanNo, QStringLiteral("8"));
    QCOMPARE(seen.Borrower, QStringLiteral("นางสาวใจดี"));
    QCOMPARE(seen.Main, w.act.main);
    QCOMPARE(seen.Sub, qint64(0));
    QCOMPARE(seen.MainLabel, f.Label(3)->text());
    QCOMPARE(seen.SubLabel, QStringLiteral("0..ไม่มีกิจกรรมย่อย"));
    // The id returned by the hook becomes the form's contract, and the changed loan number and
    // borrower are copied back into the fields.
    QCOMPARE(f.ContractId(), contract);
    QCOMPARE(f.Edit5()->text(), QStringLiteral("9"));
    QCOMPARE(f.Edit4()->text(), QStringLiteral("นางสาวใจดี | มีสุข"));

    f.Edit2()->setText(QStringLiteral("400"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    // After the save the contract row's BDID points at the new booking line instead of 0.
    QCOMPARE(w.y.value("TB_8500", contract, "BDID").toLongLong(), f.Line());
    // RESERV3 links the booking row to its TB_DEBT row, which takes the borrower and loan number
    // from the hand-over.
    const qint64 debtor = w.y.value("TB_BUDGET", f.Line(), "RESERV3").toLongLong();
    QCOMPARE(w.y.value("TB_DEBT", debtor, "SCRIPT").toString(), QStringLiteral("นางสาวใจดี | มีสุข"));
    QCOMPARE(w.y.value("TB_DEBT", debtor, "BILLNO2").toString(), QStringLiteral("9"));
}

// --- dates ------------------------------------------------------------------------------

// A new entry starts on today's date only when today lies in the open year;
// otherwise on the year's nearer end.
void TstEntryForms::newEntryStartsInTheOpenYear() {
    World w;
    TRecFrm r(w.context());
    QVERIFY(r.Load(-1, w.act.main, 0));
    // DefaultDateInYear gives the expected start date, and the receipt form and then the payment
    // form must show it.
    QCOMPARE(r.Date1()->date(), DefaultDateInYear(LedgerYear::Year));
    QVERIFY(DateInFiscalYear(r.Date1()->date(), LedgerYear::Year));
    TPayFrm p(w.context());
    QVERIFY(p.Load(-1, w.act.main, 0));
    QCOMPARE(p.Date1()->date(), DefaultDateInYear(LedgerYear::Year));
    // An older year opened today gets its last day.
    TEntryContext older = w.context();
    // 2557 ended long before any date these tests run on, so the start date is its last day, 30
    // September 2557.
    older.Year = 2557;
    TRecFrm o(older);
    QVERIFY(o.Load(-1, w.act.main, 0));
    QCOMPARE(o.Date1()->Edit()->text(), QStringLiteral("30/09/2557"));
}

// The date typed with the keys into either form: the stored date text, or
// the error box with the focus back on the date and nothing written.
void TstEntryForms::typedDateRules_data() {
    // Each row names the form, the keys typed, the BILLDATE expected as yyyymmdd, or instead the
    // error message expected.
    QTest::addColumn<bool>("payment");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    // The out-of-year message for the open year, used by every row that lies outside it.
    const QString outside = DateOutsideYearMessage(LedgerYear::Year);
    for (bool pay : {false, true}) {
        const char* f = pay ? "payment: " : "receipt: ";
        QTest::addRow("%sslashes", f) << pay << "15/10/2568"
                                      << "25681015" << QString();
        QTest::addRow("%sno separators", f) << pay << "15102568"
                                            << "25681015" << QString();
        // Day and month without leading zeros and a two-digit year 69 read as 5 January 2569.
        QTest::addRow("%stwo-digit year", f) << pay << "5/1/69"
                                             << "25690105" << QString();
        // The open year runs from 1 October 2568 to 30 September 2569, and dashes and dots
        // separate the parts as well as slashes do.
        QTest::addRow("%sthe year's first day", f) << pay << "01-10-2568"
                                                   << "25681001" << QString();
        QTest::addRow("%sthe year's last day", f) << pay << "30.09.2569"
                                                  << "25690930" << QString();
        // One day either side of that range is refused with the out-of-year message.
        QTest::addRow("%sthe day before the year", f)
            << pay << "30/09/2568" << QString() << outside;
        QTest::addRow("%sthe day after the year", f) << pay << "01/10/2569" << QString() << outside;
        QTest::addRow("%stoday, in a later year", f) << pay << "16/12/2569" << QString() << outside;
        // An impossible day and an empty field both give BadDateMessage rather than the
        // out-of-year one.
        QTest::addRow("%s31 February", f) << pay << "31/02/2569" << QString() << BadDateMessage;
        QTest::addRow("%sempty", f) << pay << "" << QString() << BadDateMessage;
    }
}

void TstEntryForms::typedDateRules() {
    QFETCH(bool, payment);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    World w;
    Msg::ScriptedResponder answers;
    // Holds either form through the shared TEntryFrame base, so the save, Line and snapshot checks
    // below are the same for both.
    std::unique_ptr<TEntryFrame> form;
    TDateField* date = nullptr;
    QLineEdit* amount = nullptr;
    if (payment) {
        auto* f = new TPayFrm(w.context());
        form.reset(f);
        QVERIFY(f->Load(-1, w.act.main, 0));
        date = f->Date1();
        amount = f->Edit2();
    } else {
        auto* f = new TRecFrm(w.context());
        form.reset(f);
        QVERIFY(f->Load(-1, w.act.main, 0));
        date = f->Date1();
        amount = f->Edit2();
    }
    ShowActive(*form);
    // A valid amount is set first so that only the date can fail.
    amount->setText(QStringLiteral("100"));
    date->setFocus();
    // The old date is selected and deleted so the typed keys are the field's whole text.
    date->Edit()->selectAll();
    QTest::keyClick(date->Edit(), Qt::Key_Delete);
    QTest::keyClicks(date->Edit(), typed);
    // Taken after typing and before saving, so a refused save must leave the ledger exactly as it
    // is now.
    const QStringList before = w.y.snapshot();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier); // "บันทึก (S)"
    // The button answers its key with an animated click.
    QTRY_VERIFY(!answers.texts(message.isEmpty() ? Kind::Information : Kind::Error).isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(answers.texts(Kind::Error), QStringList());
        QVERIFY(form->Line() > 0);
        // Reads the stored date back by the form's line and compares it with the expected yyyymmdd
        // text.
        QCOMPARE(w.y.db()
                     .ScalarValue(QStringLiteral("SELECT BILLDATE FROM TB_BUDGET WHERE ID=?"),
                                  {qlonglong(form->Line())})
                     .toString(),
                 stored);
    } else {
        QCOMPARE(answers.texts(Kind::Error), QStringList{message});
        // A refused date puts focus back in the date's own line edit and leaves the form open.
        QCOMPARE(Focus(), date->Edit());
        QVERIFY(form->isVisible());
        QCOMPARE(w.y.snapshot(), before);
    }
    QCOMPARE(w.problems(), QStringList());
}

QTEST_MAIN(TstEntryForms)
#include "tst_entryforms.moc"
