// The borrowing form driven as a user would, with the message responder
// answering: 5,000 lent from one activity to another and paid back in two
// parts with both purses right at every step, the refusals with their Thai
// messages, the purse choice following the paying activity's money, the
// lender lists, and the main window's opener.

#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/borrowing.h"
#include "gui/datefield.h"
#include "gui/entry/dbtfrm.h"
#include "gui/entry/entryforms.h"
#include "gui/formconventions.h"
#include "gui/guidriver.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"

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

// The one ledger year all tests share, set in initTestCase and read by every World.
LedgerYear* g_year = nullptr;
// Counts Worlds, so each test's activities get names of their own in the shared year.
int g_case = 0;
using Kind = Msg::Kind;
using P = LedgerYear::P;

// Adds a fresh set of activities to the shared year: a borrower, a lender, a poor activity and a
// parent with two sub-activities. The lender receives 10,000 in cash, and the poor activity's only
// money is 700 in its own bank account.
struct World {
    LedgerYear& y;
    Act borrower, lender, poor, parent, sub1, sub2;
    World() : y(*g_year) {
        ++g_case;
        borrower = {y.AddMain(QStringLiteral("ผู้ยืม %1").arg(g_case)), 0};
        lender = {y.AddMain(QStringLiteral("ผู้ให้ยืม %1").arg(g_case)), 0};
        poor = {y.AddMain(QStringLiteral("มีแต่เงินฝาก %1").arg(g_case)), 0};
        parent = {y.AddMain(QStringLiteral("มีกิจกรรมย่อย %1").arg(g_case)), 0};
        sub1 = {parent.main, y.AddSub(parent.main, QStringLiteral("ย่อยหนึ่ง"))};
        sub2 = {parent.main, y.AddSub(parent.main, QStringLiteral("ย่อยสอง"))};
        y.Receipt(lender, QStringLiteral("25681001"), B(10000), 0);
        y.Receipt(poor, QStringLiteral("25681001"), B(700), 1,
                  y.AddBank(QStringLiteral("D-%1").arg(g_case)));
    }
    TEntryContext context() const { return {&y.db(), LedgerYear::Year, 0}; }
    // An empty list means the shared year has no orphan lines and no differences after the test's
    // bookings.
    QStringList problems() { return y.orphans() + y.differences(); }
};

// Waits until the form is the active window, so the focus checks in the tests see real focus.
void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Picks the item whose data is the activity id, and fails the test if it is not listed.
void Choose(QComboBox* c, qint64 id) {
    const int i = c->findData(qlonglong(id));
    QVERIFY2(i >= 0, "the activity is not listed");
    c->setCurrentIndex(i);
}

QList<qint64> Listed(QComboBox* c) {
    QList<qint64> out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemData(i).toLongLong();
    return out;
}

QString CellText(QTableWidget* g, int row, int column) {
    QTableWidgetItem* i = g->item(row, column);
    return i ? i->text() : QStringLiteral("<none>");
}

// Saves a picture of the form only when ORV_GRAB_DIR is set; otherwise does nothing.
void Grab(QWidget& w, const QString& name) {
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
}

} // namespace

class TstDbtFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One year for the whole class; each test builds its own World inside it.
    void initTestCase() {
        ApplyThaiFont();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    // The global is cleared before the year it points to is destroyed.
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
    }
    void lendAndRepayInTwoParts();
    void refusalsShowTheirMessages();
    void purseFollowsThePayersMoney();
    void lenderLists();
    void mainWindowOpensTheForm();

private:
    std::unique_ptr<LedgerYear> m_year;
};

// Borrows 5,000 of the lender's 10,000 and pays back 2,000, then 3,000. The borrower's cash goes
// 5,000, 3,000, 0 and the lender's goes 5,000, 7,000, 10,000.
void TstDbtFrm::lendAndRepayInTwoParts() {
    World w;
    Msg::ScriptedResponder answers;
    TDbtFrm f(w.context());
    QVERIFY(f.Load(w.borrower.main, 0));
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("ยืม/รับคืนเงินจากกิจกรรมอื่น"));
    QCOMPARE(f.Label(3)->text(), QStringLiteral("%1..ผู้ยืม %2").arg(w.borrower.main).arg(g_case));
    QCOMPARE(f.DBGrid1()->rowCount(), 0);
    // A fresh form is on a new borrowing; paying back stays disabled until a loan row is picked.
    QVERIFY(f.RadioButton(1)->isChecked());
    QVERIFY(!f.RadioButton(2)->isEnabled());
    QCOMPARE(f.ComboBox1()->currentIndex(), -1);

    Choose(f.ComboBox1(), w.lender.main);
    // The lender has no sub-activities, so its sub-activity list stays disabled.
    QVERIFY(!f.ComboBox2()->isEnabled());
    QCOMPARE(f.Edit3()->text(), QStringLiteral("บันทึกยืมจากกิจกรรมผู้ให้ยืม %1").arg(g_case));
    // The lender holds cash only, so cash is chosen and bank is disabled.
    QVERIFY(f.RadioButton(3)->isEnabled() && f.RadioButton(3)->isChecked());
    QVERIFY(!f.RadioButton(4)->isEnabled());
    QCOMPARE(f.Label(13)->text(),
             QStringLiteral("ผู้ให้ยืมมีเงินสด 10,000.00 บาท  เงินฝากธนาคาร 0.00 บาท"));
    f.Edit1()->setText(QStringLiteral("ยืม 1/2569"));
    f.Date1()->setDate(QDate(2025, 11, 5));
    // Typed with a thousands separator; the amount saved is 5,000.
    f.Edit2()->setText(QStringLiteral("5,000"));
    Grab(f, QStringLiteral("dbtfrm-borrow"));
    // Saved by a real mouse click here; later saves call SpeedButton1Click directly.
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QCOMPARE(answers.texts(Kind::Question), QStringList{QStringLiteral("บันทึกข้อมูลใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QCOMPARE(w.y.regis(1, w.borrower.main), (P{B(5000), Money(), Money()}));
    QCOMPARE(w.y.regis(1, w.lender.main), (P{B(5000), Money(), Money()}));
    // The form stays open on a new, empty borrowing: nothing is left that
    // one more key would book again, and the focus is on no writing button.
    QVERIFY(f.isVisible());
    QCOMPARE(f.DBGrid1()->currentRow(), -1);
    QVERIFY(f.RadioButton(1)->isChecked());
    QCOMPARE(f.ComboBox1()->currentIndex(), -1);
    QCOMPARE(f.Edit1()->text(), QString());
    QCOMPARE(f.Edit2()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), f.ComboBox1());

    // The new loan is listed; picked, it is ready to be paid back.
    QCOMPARE(f.DBGrid1()->rowCount(), 1);
    // Picking the loan switches to paying back, locks the lender choice and proposes the whole
    // 5,000 still open, written without separators.
    f.DBGrid1()->setCurrentCell(0, 0);
    QCOMPARE(CellText(f.DBGrid1(), 0, 0), QStringLiteral("ผู้ให้ยืม %1").arg(g_case));
    // 5 November 2025 is shown in Thai short form with the Buddhist-era year cut to two digits:
    // 2568 gives 68.
    QCOMPARE(CellText(f.DBGrid1(), 0, 2), QStringLiteral("5 พ.ย.68"));
    QCOMPARE(CellText(f.DBGrid1(), 0, 3), QStringLiteral("ยืม 1/2569"));
    QCOMPARE(CellText(f.DBGrid1(), 0, 4), QStringLiteral("5,000.00"));
    QCOMPARE(CellText(f.DBGrid1(), 0, 5), QStringLiteral("5,000.00"));
    QCOMPARE(CellText(f.DBGrid1(), 0, 6), QString());
    QCOMPARE(CellText(f.DBGrid1(), 0, 7), QStringLiteral("เงินสด"));
    QVERIFY(f.RadioButton(2)->isChecked());
    QVERIFY(!f.ComboBox1()->isEnabled());
    QCOMPARE(f.DBText1()->text(), QStringLiteral("ผู้ให้ยืม %1").arg(g_case));
    QCOMPARE(f.Edit2()->text(), QStringLiteral("5000"));
    QVERIFY(f.Edit2()->isEnabled());
    QCOMPARE(f.Edit3()->text(), QStringLiteral("บันทึกคืนเงินยืมจากกิจกรรมผู้ให้ยืม %1").arg(g_case));
    QCOMPARE(f.Label(13)->text(), QStringLiteral("ผู้ยืมมีเงินสด 5,000.00 บาท  เงินฝากธนาคาร 0.00 บาท"));

    // First part: 2,000.
    answers.clear();
    f.Edit1()->setText(QStringLiteral("คืน 1/2569"));
    f.Date1()->setDate(QDate(2025, 12, 1));
    f.Edit2()->setText(QStringLiteral("2,000"));
    Grab(f, QStringLiteral("dbtfrm-repay"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QCOMPARE(w.y.regis(1, w.borrower.main), (P{B(3000), Money(), Money()}));
    QCOMPARE(w.y.regis(1, w.lender.main), (P{B(7000), Money(), Money()}));
    // Column 5 holds what is still owed; column 6 stays empty until the loan is paid in full.
    QCOMPARE(CellText(f.DBGrid1(), 0, 5), QStringLiteral("3,000.00"));
    QCOMPARE(CellText(f.DBGrid1(), 0, 6), QString());
    QVERIFY(f.RadioButton(1)->isChecked()); // a new entry again
    QCOMPARE(f.Edit2()->text(), QString());
    // After each save the form is back on a new entry, so the loan must be picked again; it now
    // proposes the 3,000 left.
    f.DBGrid1()->setCurrentCell(0, 0);
    QVERIFY(f.RadioButton(2)->isChecked());
    QCOMPARE(f.Edit2()->text(), QStringLiteral("3000"));

    // More than is open is refused.
    answers.clear();
    // 0.01 over the 3,000 still owed is refused, and the registers stay as they were.
    f.Edit2()->setText(QStringLiteral("3000.01"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error),
             QStringList{QStringLiteral(
                 "เงินที่ใช้คืน \"3,000.01\" มากกว่ายอดค้างชำระคืน \"3,000.00\" ไม่สามารถทำรายการได้")});
    QCOMPARE(w.y.regis(1, w.borrower.main), (P{B(3000), Money(), Money()}));

    // The rest: 3,000 closes the loan.
    answers.clear();
    f.Edit1()->setText(QStringLiteral("คืน 2/2569"));
    f.Date1()->setDate(QDate(2026, 1, 15));
    f.Edit2()->setText(QStringLiteral("3000"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(w.y.regis(1, w.borrower.main), (P{Money(), Money(), Money()}));
    QCOMPARE(w.y.regis(1, w.lender.main), (P{B(10000), Money(), Money()}));
    // Paid in full: nothing is owed, column 6 shows 15 January 2026 as 15 ม.ค.69, and paying back
    // can no longer be chosen.
    QCOMPARE(CellText(f.DBGrid1(), 0, 5), QString());
    QCOMPARE(CellText(f.DBGrid1(), 0, 6), QStringLiteral("15 ม.ค.69"));
    QVERIFY(!f.RadioButton(2)->isEnabled());
    QVERIFY(f.RadioButton(1)->isChecked());
    QVERIFY(f.ComboBox1()->isEnabled());
    QCOMPARE(w.problems(), QStringList());
    // The second button closes the form.
    f.SpeedButton2Click();
    QVERIFY(!f.isVisible());
}

// Each refusal must raise exactly one error and no information, leave the form open and leave the
// year's rows unchanged. The checks run in this order: no lender, no amount, a negative amount,
// more than the lender holds, a parent without its sub-activity chosen, then a date outside the
// year.
void TstDbtFrm::refusalsShowTheirMessages() {
    World w;
    Msg::ScriptedResponder answers;
    TDbtFrm f(w.context());
    QVERIFY(f.Load(w.borrower.main, 0));
    ShowActive(f);
    const QStringList before = w.y.snapshot();
    auto save = [&](const QString& error) {
        answers.clear();
        f.SpeedButton1Click();
        QCOMPARE(answers.texts(Kind::Error), QStringList{error});
        QCOMPARE(answers.texts(Kind::Information), QStringList());
        QVERIFY(f.isVisible());
        QCOMPARE(w.y.snapshot(), before);
    };
    f.Edit2()->setText(QStringLiteral("100"));
    save(QStringLiteral("ยังไม่ได้เลือกกิจกรรมที่ให้ยืม"));
    Choose(f.ComboBox1(), w.lender.main);
    save(QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน")); // choosing a lender empties the amount
    f.Edit2()->setText(QStringLiteral("-5"));
    save(QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน"));
    f.Edit2()->setText(QStringLiteral("10000.01"));
    // 10,000.01 is 0.01 more than the lender's 10,000 in cash.
    save(QStringLiteral("เงินที่ยืม \"10,000.01\" มากกว่าในทะเบียน ไม่สามารถทำรายการได้"));
    Choose(f.ComboBox1(), w.parent.main);
    QVERIFY(f.ComboBox2()->isEnabled());
    f.Edit2()->setText(QStringLiteral("1"));
    save(QStringLiteral("ยังไม่ได้เลือกกิจกรรมย่อยที่ให้ยืม"));

    // The date starts in the open year; one outside it is refused, the focus on the date.
    QCOMPARE(f.Date1()->date(), DefaultDateInYear(LedgerYear::Year));
    Choose(f.ComboBox1(), w.lender.main);
    f.Edit2()->setText(QStringLiteral("1"));
    // 17 December 2026 lies after fiscal 2569, which ends on 30 September 2026.
    f.Date1()->setDate(QDate(2026, 12, 17));
    save(DateOutsideYearMessage(LedgerYear::Year));
    QCOMPARE(QApplication::focusWidget(), f.Date1()->Edit());
    // Back inside the year, so the next save is stopped by the No answer and not by the date.
    f.Date1()->setDate(DefaultDateInYear(LedgerYear::Year));

    // Answered No: nothing happens.
    answers.clear();
    // The single queued No answers the save question, so nothing is written.
    answers.queueAnswers({false});
    Choose(f.ComboBox1(), w.lender.main);
    f.Edit2()->setText(QStringLiteral("1"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("บันทึกข้อมูลใช่หรือไม่ ?")});
    QCOMPARE(w.y.snapshot(), before);
}

// The poor activity has 700 in the bank and no cash, so the loan goes from bank to bank. Paying
// back then proposes the 700 and the bank again, since the borrower holds no cash either.
void TstDbtFrm::purseFollowsThePayersMoney() {
    World w;
    Msg::ScriptedResponder answers;
    TDbtFrm f(w.context());
    QVERIFY(f.Load(w.borrower.main, 0));
    ShowActive(f);
    // A lender with money only in the bank lends from the bank.
    Choose(f.ComboBox1(), w.poor.main);
    QVERIFY(!f.RadioButton(3)->isEnabled());
    QVERIFY(f.RadioButton(4)->isEnabled() && f.RadioButton(4)->isChecked());
    f.Edit2()->setText(QStringLiteral("700"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(w.y.regis(1, w.borrower.main), (P{Money(), B(700), Money()}));
    QCOMPARE(w.y.regis(1, w.poor.main), (P{Money(), Money(), Money()}));
    // Paying back: the borrower's money decides, the loan's purse is proposed.
    f.DBGrid1()->setCurrentCell(0, 0);
    QVERIFY(f.RadioButton(2)->isChecked());
    QVERIFY(!f.RadioButton(3)->isEnabled());
    QVERIFY(f.RadioButton(4)->isChecked());
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(w.y.regis(1, w.borrower.main), (P{Money(), Money(), Money()}));
    QCOMPARE(w.y.regis(1, w.poor.main), (P{Money(), B(700), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

// A main activity without sub-activities is never offered as its own lender, and a sub-activity
// sees only its sisters. A main activity with sub-activities cannot open the form at all.
void TstDbtFrm::lenderLists() {
    World w;
    Msg::ScriptedResponder answers;
    {
        // A main activity without sub-activities is no lender of its own.
        TDbtFrm f(w.context());
        QVERIFY(f.Load(w.borrower.main, 0));
        QVERIFY(!Listed(f.ComboBox1()).contains(w.borrower.main));
        QVERIFY(Listed(f.ComboBox1()).contains(w.lender.main));
    }
    {
        // A sub-activity may borrow from its sisters, never from itself.
        TDbtFrm f(w.context());
        QVERIFY(f.Load(w.sub1.main, w.sub1.sub));
        QCOMPARE(f.Label(4)->text(), QStringLiteral("%1..ย่อยหนึ่ง").arg(w.sub1.sub));
        Choose(f.ComboBox1(), w.parent.main);
        QCOMPARE(Listed(f.ComboBox2()), QList<qint64>{w.sub2.sub});
        QVERIFY(f.ComboBox2()->isEnabled());
        QCOMPARE(f.ComboBox2()->currentIndex(), -1);
        Choose(f.ComboBox2(), w.sub2.sub);
        QCOMPARE(f.Edit3()->text(),
                 QStringLiteral("บันทึกยืมจากกิจกรรมมีกิจกรรมย่อย %1 (ย่อยสอง)").arg(g_case));
    }
    // A main activity with sub-activities takes no lines: no form.
    TDbtFrm f(w.context());
    // Load returns false and shows the error asking for a sub-activity.
    QVERIFY(!f.Load(w.parent.main, 0));
    QCOMPARE(answers.texts(Kind::Error), QStringList{QStringLiteral("ยังไม่ได้เลือกกิจกรรมย่อย")});
}

// Erasing the entry first proves that RegisterEntryForms installs the borrowing form exactly once.
void TstDbtFrm::mainWindowOpensTheForm() {
    MainOpeners().EntryForms.erase(TEntryForm::Borrowing);
    RegisterEntryForms();
    QCOMPARE(MainOpeners().EntryForms.count(TEntryForm::Borrowing), size_t(1));
}

QTEST_MAIN(TstDbtFrm)
#include "tst_dbtfrm.moc"
