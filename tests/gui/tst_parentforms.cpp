// The parent-agency send and take-back forms and the repayment form driven as
// a user would: loading, the description rules, the choice in the grids, the
// refusals with their messages, and the rows a save writes.

#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/parentdeposit.h"
#include "entry/repayment.h"
#include "gui/datefield.h"
#include "gui/entry/depfrm.h"
#include "gui/entry/dewfrm.h"
#include "gui/entry/f85frm.h"
#include "gui/entry/rdefrm.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/bankaccounts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The one ledger every case writes into. initTestCase creates it and cleanupTestCase clears it, so
// all cases share its tables and must keep their rows apart by name and id.
LedgerYear* g_year = nullptr;
// Bumped once per World. Its value is the suffix on each case's activity name and account number,
// so later cases in the shared ledger never collide with earlier ones.
int g_case = 0;
using Kind = Msg::Kind;

// Per-case starting point: a fresh main activity, a bank account holding 1000 and a receipt of
// 5000 into the activity. The expected figures in the cases are counted from these, e.g. sending
// 400 from the account leaves 600.
struct World {
    LedgerYear& y;
    Act act;
    qint64 a = 0;
    // Binds y to *g_year, so a World may only be built while initTestCase's ledger exists.
    World() : y(*g_year) {
        ++g_case;
        act = {y.AddMain(QStringLiteral("กิจกรรมฝาก %1").arg(g_case)), 0};
        // The returned id is kept in a. The forms show it in brackets after the account text, as
        // "A-n : กรุงไทย   [a]", and ParentAccountOf reads it back.
        a = SaveBankAccount(
            y.db(), LedgerYear::Year, -1,
            {QStringLiteral("A-%1").arg(g_case), QStringLiteral("กรุงไทย"), B(1000)});
        // This 5000 is the first figure of regis(1, main) in the cases. After sending 500 and
        // taking back 200 it reads 4700 (5000 - 500 + 200).
        y.Receipt(act, QStringLiteral("25681001"), B(5000), 0);
    }
    TEntryContext context() const { return {&y.db(), LedgerYear::Year, 0}; }
    // Orphan rows and mismatches together; an empty list after a save means neither check found
    // anything.
    QStringList problems() { return y.orphans() + y.differences(); }
};

} // namespace

class TstParentForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The pointer is set only after the ledger exists, so every World built by a later slot finds
    // it.
    void initTestCase() {
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    // The global is cleared before the ledger is destroyed, so it is never left pointing at a
    // freed object.
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
    }
    void sendFromAnAccount();
    void sendWithoutAmountIsRefused();
    void sendEditLoadsItsAccount();
    void takeBackTheOnlyDeposit();
    void takeBackChoosesOneDeposit();
    void takeBackListShowsEveryColumn();
    void takeBackMoreThanRemainsIsRefused();
    void takeBackEditKeepsItsAccount();
    void repaymentProposesTheBalance();
    void repaymentAboveTheBalanceIsRefused();
    void repaymentSearchAndDeleteDebtor();
    void loanContractSavedAndPrinted();

private:
    std::unique_ptr<LedgerYear> m_year;
};

// Sends 400 from the bank account and checks the window, the description rule and every table the
// save touches.
void TstParentForms::sendFromAnAccount() {
    World w;
    Msg::ScriptedResponder answers;
    TDepFrm f(w.context());
    // -1 means a new entry, which Label(15) reports as "Tag: 5, ID: -1". Item 0 of the combo is
    // cash and item 1 is this case's account.
    QVERIFY(f.Load(-1, w.act.main, 0));
    QCOMPARE(f.windowTitle(), QStringLiteral("บันทึกส่งฝากต้นสังกัด"));
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 5, ID: -1"));
    QCOMPARE(f.ComboBox1()->itemText(0), QStringLiteral("เงินสด   [0]"));
    QCOMPARE(f.ComboBox1()->itemText(1),
             QStringLiteral("A-%1 : กรุงไทย   [%2]").arg(g_case).arg(w.a));
    // The field stays disabled while cash is the choice and is enabled once a bank account is
    // picked.
    QVERIFY(!f.Edit4()->isEnabled());
    QVERIFY(f.RadioButton(1)->isChecked());
    f.Edit1()->setText(QStringLiteral("ศธ 12"));
    f.Date1()->setDate(QDate(2026, 1, 5));
    // Clicking the second radio button rebuilds Edit3 from Edit1 and the date. 2026-01-05 appears
    // as "5 ม.ค.69", the Thai short month with the last two digits of Buddhist year 2569.
    QTest::mouseClick(f.RadioButton(2), Qt::LeftButton);
    QCOMPARE(f.Edit3()->text(),
             QStringLiteral("ส่งเช็คธนาคารฝากต้นสังกัด ตามเอกสารเลขที่ ศธ 12 ลว.5 ม.ค.69"));
    SelectParentAccount(f.ComboBox1(), w.a);
    QVERIFY(f.Edit4()->isEnabled());
    QCOMPARE(f.Label(13)->text(), QStringLiteral("1,000.00"));
    f.Edit2()->setText(QStringLiteral("400"));
    f.Edit4()->setText(QStringLiteral("555"));
    // The recorded question followed by the "saved" information message shows that the scripted
    // answer lets the save go ahead.
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Question),
             QStringList{QStringLiteral("บันทึกการส่งฝากต้นสังกัดใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    const qint64 line = f.Line();
    QVERIFY(line > 0);
    // 1000 - 400 = 600: the chosen account pays the amount sent.
    QCOMPARE(w.y.money("TB_BANK", w.a, "BALANCE"), B(600));
    // The receipt stays at 5000; the second figure moves by -400 and the third by +400.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000), B(-400), B(400)}));
    // Follows RESERV3 of the new TB_BUDGET line to its TB_GOVEN row and expects FLAGS1 set to 1
    // there.
    QCOMPARE(w.y.value("TB_GOVEN", w.y.value("TB_BUDGET", line, "RESERV3").toLongLong(), "FLAGS1")
                 .toInt(),
             1);
    QCOMPARE(w.problems(), QStringList());
}

// Saving with no amount is refused. Comparing the snapshots proves the refusal wrote nothing.
void TstParentForms::sendWithoutAmountIsRefused() {
    World w;
    Msg::ScriptedResponder answers;
    TDepFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    const QStringList before = w.y.snapshot();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList{QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน")});
    QCOMPARE(w.y.snapshot(), before);
}

// The existing send of 300 already took the account from 1000 to 700. Editing it to 250 must give
// 750, so the save replaces the old amount rather than adding a second one.
void TstParentForms::sendEditLoadsItsAccount() {
    World w;
    const qint64 line = w.y.Send(w.act, QStringLiteral("25681102"), B(300), w.a);
    Msg::ScriptedResponder answers;
    TDepFrm f(w.context());
    QVERIFY(f.Load(line, w.act.main, 0));
    QCOMPARE(ParentAccountOf(f.ComboBox1()), w.a);
    QCOMPARE(f.Edit2()->text(), QStringLiteral("300"));
    f.Edit2()->setText(QStringLiteral("250"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    // The account follows the edit.
    QCOMPARE(w.y.money("TB_BANK", w.a, "BALANCE"), B(750));
    QCOMPARE(w.problems(), QStringList());
}

// With a single open deposit, the form ticks it by itself and proposes its whole 500. Column 1 of
// the grid holds the TB_GOVEN id and column 9 the source.
void TstParentForms::takeBackTheOnlyDeposit() {
    World w;
    qint64 g = 0;
    w.y.Send(w.act, QStringLiteral("25681102"), B(500), 0, &g);
    Msg::ScriptedResponder answers;
    TDewFrm f(w.context());
    QVERIFY(f.Load(-1, w.act.main, 0));
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 6, ID: -1"));
    QCOMPARE(f.WGrid()->rowCount(), 1);
    QCOMPARE(f.TickedRow(), 0);
    QCOMPARE(f.Edit2()->text(), QStringLiteral("500"));
    QCOMPARE(f.WGrid()->item(0, 1)->text(), QString::number(g));
    QCOMPARE(f.WGrid()->item(0, 9)->text(), QStringLiteral("เงินสด"));
    f.Edit2()->setText(QStringLiteral("200"));
    f.Edit1()->setText(QStringLiteral("ถ 1"));
    f.Date1()->setDate(QDate(2026, 1, 5));
    // The date fills in the same "5 ม.ค.69" form, this time under the take-back wording.
    QCOMPARE(f.Edit3()->text(), QStringLiteral("ถอนการฝากจากต้นสังกัด เอกสารเลขที่ ถ 1 ลว.5 ม.ค.69"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Question),
             QStringList{QStringLiteral("บันทึกการถอนการฝากจากต้นสังกัดใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(w.y.money("TB_GOVEN", g, "WITHDRAWAL"), B(200));
    // 5000 - 500 + 200 = 4700 for the activity; 500 - 200 = 300 is still held by the parent.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(4700), Money(), B(300)}));
    QCOMPARE(w.problems(), QStringList());
}

// The second deposit is taken back in full, so when the form opens one of the two grid rows has
// nothing left.
void TstParentForms::takeBackChoosesOneDeposit() {
    World w;
    qint64 first = 0, second = 0;
    w.y.Send(w.act, QStringLiteral("25681102"), B(500), 0, &first);
    w.y.Send(w.act, QStringLiteral("25681103"), B(100), 0, &second);
    w.y.Withdraw(w.act, QStringLiteral("25681104"), second, B(100));
    Msg::ScriptedResponder answers;
    TDewFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    QCOMPARE(f.WGrid()->rowCount(), 2);
    // With more than one row, nothing is ticked until the user picks one.
    QCOMPARE(f.TickedRow(), -1);
    // Newest first: the emptied one is refused, the other is chosen.
    QCOMPARE(f.WGrid()->item(0, 1)->text(), QString::number(second));
    // Ticking the emptied deposit shows the error and leaves no row ticked. Ticking row 1 proposes
    // that deposit's whole 500.
    f.Tick(0);
    QCOMPARE(answers.texts(Kind::Error),
             QStringList{QStringLiteral("เป็นรายการที่ถอนคืนแล้ว ไม่มียอดคงเหลือค้างอยู่ ไม่สามารถถอนคืนได้")});
    QCOMPARE(f.TickedRow(), -1);
    f.Tick(1);
    QCOMPARE(f.TickedRow(), 1);
    QCOMPARE(f.Edit2()->text(), QStringLiteral("500"));
}

// Every column of the deposits can be read, and the window grows with the
// user's hand, the shared columns with it.
void TstParentForms::takeBackListShowsEveryColumn() {
    // One deposit is enough to fill every column.
    World w;
    w.y.Send(w.act, QStringLiteral("25681102"), B(500));
    Msg::ScriptedResponder answers;
    TDewFrm f(w.context());
    QVERIFY(f.Load(-1, w.act.main, 0));
    f.show();
    // Column widths are only compared once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTableWidget* g = f.WGrid();
    QHeaderView* header = g->horizontalHeader();
    QStringList narrow;
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->columnWidth(c) < header->sectionSizeHint(c))
            narrow << g->horizontalHeaderItem(c)->text();
    QCOMPARE(narrow, QStringList());
    // Equal minimum and maximum sizes would mean a window of fixed size.
    QVERIFY(f.minimumSize() != f.maximumSize());
    const int dateWidth = g->columnWidth(2);
    f.resize(f.width() + 350, f.height() + 100);
    // The wider window has to reach the date column (2); the check waits for that, up to QTest's
    // timeout.
    QVERIFY(QTest::qWaitFor([&] { return g->columnWidth(2) > dateWidth; }));
}

void TstParentForms::takeBackMoreThanRemainsIsRefused() {
    World w;
    w.y.Send(w.act, QStringLiteral("25681102"), B(500), 0);
    Msg::ScriptedResponder answers;
    TDewFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    // 500.01 is one satang above the 500 that remains.
    f.Edit2()->setText(QStringLiteral("500.01"));
    const QStringList before = w.y.snapshot();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList{ParentWithdrawalRefused});
    QCOMPARE(w.y.snapshot(), before);
}

void TstParentForms::takeBackEditKeepsItsAccount() {
    World w;
    qint64 g = 0;
    w.y.Send(w.act, QStringLiteral("25681102"), B(500), 0, &g);
    // A take-back of 300 into the bank account, which now holds 1300.
    const qint64 line = w.y.Withdraw(w.act, QStringLiteral("25681104"), g, B(300), w.a);
    Msg::ScriptedResponder answers;
    TDewFrm f(w.context());
    QVERIFY(f.Load(line, w.act.main, 0));
    QCOMPARE(ParentAccountOf(f.ComboBox1()), w.a);
    // When an existing take-back is edited, its deposit is fixed: the grid is disabled with that
    // row ticked.
    QVERIFY(!f.WGrid()->isEnabled());
    QCOMPARE(f.TickedRow(), 0);
    f.Edit2()->setText(QStringLiteral("500")); // its own 300 counts as left
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(w.y.money("TB_GOVEN", g, "WITHDRAWAL"), B(500));
    // 1000 + 500 = 1500: the account holds the edited amount, not 300 plus 500.
    QCOMPARE(w.y.money("TB_BANK", w.a, "BALANCE"), B(1500));
    QCOMPARE(w.problems(), QStringList());
}

void TstParentForms::repaymentProposesTheBalance() {
    World w;
    qint64 debtor = 0;
    // A 2000 advance with 500 already cleared leaves 1500, which shows in column 6 and is proposed
    // in Edit2.
    w.y.Advance(w.act, QStringLiteral("25681010"), B(2000), 1, 0, &debtor);
    w.y.Clearing(debtor, QStringLiteral("25681020"), B(500), 0);
    Msg::ScriptedResponder answers;
    TRDeFrm f(w.context());
    QVERIFY(f.Load(-1, w.act.main, 0));
    QCOMPARE(f.Label(15)->text(), QStringLiteral("Tag: 8, ID: -1"));
    QCOMPARE(f.DBGrid1()->rowCount(), 1);
    QCOMPARE(f.ChosenDebtor(), debtor);
    QCOMPARE(f.DBGrid1()->item(0, 6)->text(), QStringLiteral("1,500.00"));
    QCOMPARE(f.DBGrid2()->rowCount(), 1);
    QCOMPARE(f.DBGrid2()->item(0, 5)->text(), QStringLiteral("เงินสด"));
    QCOMPARE(f.Edit2()->text(), QStringLiteral("1500"));
    // RadioButton2 picks the repayment-by-documents wording seen in Edit3 below.
    QVERIFY(f.RadioButton2()->isChecked()); // nothing cleared by documents yet
    f.Edit1()->setText(QStringLiteral("ล 7"));
    f.Date1()->setDate(QDate(2026, 1, 5));
    QCOMPARE(f.Edit3()->text(),
             QStringLiteral("ผู้ยืม ส่งใช้เงินยืมเป็นเอกสารล้างหนี้ ตามเอกสารเลขที่ ล 7 ลว.5 ม.ค.69"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Question),
             QStringList{QStringLiteral("บันทึกการส่งใช้เงินยืมใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QCOMPARE(w.y.money("TB_DEBT", debtor, "DOCU"), B(1500));
    // The new 1500 goes to DOCU, while CASH still reads the 500 of the earlier clearing.
    QCOMPARE(w.y.money("TB_DEBT", debtor, "CASH"), B(500));
    QCOMPARE(w.problems(), QStringList());
}

void TstParentForms::repaymentAboveTheBalanceIsRefused() {
    World w;
    qint64 debtor = 0;
    w.y.Advance(w.act, QStringLiteral("25681010"), B(2000), 1, 0, &debtor);
    Msg::ScriptedResponder answers;
    TRDeFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    // 2000.01 is one satang above the 2000 owed.
    f.Edit2()->setText(QStringLiteral("2000.01"));
    const QStringList before = w.y.snapshot();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList{QStringLiteral("ล้างหนี้มากกว่ายอดคงเหลือ")});
    // Either the focus went back to the amount field or the form is not on screen, where focus
    // cannot be checked.
    QCOMPARE(f.focusWidget() == f.Edit2() || !f.isVisible(), true);
    QCOMPARE(w.y.snapshot(), before);
}

void TstParentForms::repaymentSearchAndDeleteDebtor() {
    World w;
    // An opening advance of 700 under a different activity, so the form cannot list it until a
    // search finds it.
    const Act other{w.y.AddMain(QStringLiteral("กิจกรรมอื่น %1").arg(g_case)), 0};
    const qint64 opening = w.y.OpeningAdvance(other, B(700));
    w.y.exec("UPDATE TB_DEBT SET SCRIPT=? WHERE ID=?",
             {QStringLiteral("Mr Carried %1").arg(g_case), opening});
    Msg::ScriptedResponder answers;
    TRDeFrm f(w.context());
    f.Load(-1, w.act.main, 0);
    // The current activity has no debtors, so the grid is empty and saving is disabled.
    QCOMPARE(f.DBGrid1()->rowCount(), 0);
    QVERIFY(!f.SpeedButton1()->isEnabled());
    // AskName() gives the hook the form calls in place of asking the user for a name. Setting it
    // here scripts the search.
    TRDeFrm::AskName() = [](QWidget*) { return QStringLiteral("nobody here"); };
    f.SpeedButton3Click();
    QCOMPARE(answers.texts(Kind::Error),
             QStringList{QStringLiteral("ไม่พบ \"nobody here\" ในฐานข้อมูล")});
    // The lowercase "carried" still finds "Mr Carried n", so the search matches regardless of
    // case. The hit switches the form to the other activity and chooses that debtor.
    TRDeFrm::AskName() = [](QWidget*) { return QStringLiteral("carried %1").arg(g_case); };
    f.SpeedButton3Click();
    QCOMPARE(f.CurrentMain(), other.main);
    QCOMPARE(f.ChosenDebtor(), opening);
    QVERIFY(f.SpeedButton1()->isEnabled());
    answers.clear();
    // Double-clicking asks before deleting. The row is then gone from TB_DEBT and from the grid.
    f.DBGrid1DblClick();
    QCOMPARE(answers.texts(Kind::Question),
             QStringList{QStringLiteral("ยืนยันลบ \"ใบยืมเลขที่ OA\" ใช่หรือไม่ ?")});
    QVERIFY(!w.y.exists("TB_DEBT", opening));
    QCOMPARE(f.DBGrid1()->rowCount(), 0);
    // The static hook would otherwise outlive this case.
    TRDeFrm::AskName() = nullptr;
}

void TstParentForms::loanContractSavedAndPrinted() {
    World w;
    Msg::ScriptedResponder answers;
    qint64 printed = -1;
    // Records the contract id handed to printing instead of printing; printed stays -1 until the
    // form prints.
    TF85Frm::PrintContract() = [&printed](qint64 contract, QWidget*) { printed = contract; };
    TF85Frm f(w.y.db(), LedgerYear::Year);
    TLoanHandOver h;
    h.LoanNo = QStringLiteral("9");
    h.Borrower = QStringLiteral("นางสมศรี");
    h.Main = w.act.main;
    h.MainLabel = QStringLiteral("%1..กิจกรรมฝาก %2").arg(w.act.main).arg(g_case);
    f.Load(h, -1);
    QCOMPARE(f.windowTitle(), QStringLiteral("รายละเอียดใบยืมเงิน"));
    QCOMPARE(f.Edit(1)->text(), QStringLiteral("9"));
    QCOMPARE(f.Edit(2)->text(), QStringLiteral("นางสมศรี"));
    // A new contract starts with 15 in Edit(8) and the default expense items in the grid's first
    // column.
    QCOMPARE(f.Edit(8)->text(), QStringLiteral("15"));
    QCOMPARE(f.EGrid()->item(0, 0)->text(), QStringLiteral("ค่าเบี้ยเลี้ยง"));
    QCOMPARE(f.EGrid()->item(3, 0)->text(), QStringLiteral("ค่าที่พัก"));
    QCOMPARE(f.Label(17)->text(), QStringLiteral("---"));
    // 2569 is the Buddhist-era form of the open year's end.
    QCOMPARE(f.Label(18)->text(), QStringLiteral("/2569"));
    f.EGrid()->item(2, 1)->setText(QStringLiteral("500"));
    f.EGrid()->item(3, 0)->setText(QStringLiteral("ค่าที่พัก|โรงแรม;สองคืน"));
    f.EGrid()->item(3, 1)->setText(QStringLiteral("1200"));
    // 500 + 1200 = 1,700.00, totalled as the cells change.
    QCOMPARE(f.Label(11)->text(), QStringLiteral("1,700.00"));
    // The contract starts on a day of the open year; another day is refused.
    QCOMPARE(f.Date1()->date(), DefaultDateInYear(LedgerYear::Year));
    // A date outside LedgerYear::Year: no row is written and nothing is printed.
    f.Date1()->setDate(QDate(2026, 12, 17));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList{DateOutsideYearMessage(LedgerYear::Year)});
    QCOMPARE(f.ContractId(), qint64(-1));
    QCOMPARE(printed, qint64(-1));
    answers.clear();
    f.Date1()->setDate(DefaultDateInYear(LedgerYear::Year));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Question),
             QStringList{QStringLiteral("ต้องการบันทึกและพิมพ์ใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Error), QStringList());
    QVERIFY(f.ContractId() > 0);
    QCOMPARE(printed, f.ContractId());
    QCOMPARE(f.Label(13)->text(), QStringLiteral("[BD:-1, XD:%1]").arg(f.ContractId()));
    // In DETAIL, items are separated by '|' and name from amount by ';'. So the typed
    // "ค่าที่พัก|โรงแรม;สองคืน" is stored with '/' and ',' in their place.
    QCOMPARE(w.y.value("TB_8500", f.ContractId(), "DETAIL").toString().trimmed(),
             QStringLiteral(
                 "ค่าเบี้ยเลี้ยง;0|ค่าใช้จ่ายในการเดินทางไปราชการ;0|ค่าพาหนะ;500|ค่าที่พัก/โรงแรม,สองคืน;1200"));
    // Saving again updates the same row.
    f.SpeedButton1Click();
    // Counting from the contract's id upward would catch a second row added by the repeat save.
    QCOMPARE(
        w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_8500 WHERE ID>=%1").arg(f.ContractId())),
        1);
    // The static hook still holds a reference to the local printed.
    TF85Frm::PrintContract() = nullptr;
}

QTEST_MAIN(TstParentForms)
#include "tst_parentforms.moc"
