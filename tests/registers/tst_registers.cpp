// The bank-account register and the category lists: their operations on a
// real year database, and the windows driven as a user would.

#include "common/errors.h"
#include "data/datautil.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "gui/registers/banfrm.h"
#include "gui/registers/matfrm.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/bankaccounts.h"
#include "registers/categories.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Tests the bank-account and category registers in two ways: first by calling the save, read and
// delete functions directly against one year database, then through the TBanFrm and TMatFrm
// windows, clicked and typed into as a user would. initTestCase builds a single LedgerYear for the
// whole run, and every test reaches it through g_year. Rows made by one test therefore stay in the
// database for the tests after it, and no test may expect an empty table. Most tests end by
// checking that differences() is empty. Refusal tests compare snapshot() before and after, to show
// that nothing was written.
LedgerYear* g_year = nullptr;
// Shared counter for NextNumber. It only ever grows, so each call in a run returns a different
// number, even across tests.
int g_case = 0;

// A number that sorts after every account made before it in this run.
QString NextNumber(const QString& prefix) {
    // The counter is zero-padded to four digits so that text order follows creation order. The
    // tenth call gives "981-0010", which sorts after "981-0009"; unpadded, "981-10" would sort
    // before "981-9".
    return prefix + QStringLiteral("-%1").arg(++g_case, 4, 10, QLatin1Char('0'));
}

// A carry-forward row is a TB_DEPOSIT row of the account whose RESERV is negative. The tests
// expect zero or one such row per account.
qint64 CarryRows(LedgerYear& y, qint64 account) {
    return y.count(
        QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV<0").arg(account));
}
// Returns the lowest id among the account's carry-forward rows. It is called only after CarryRows
// has shown that such a row exists.
qint64 CarryRow(LedgerYear& y, qint64 account) {
    return y.count(
        QStringLiteral("SELECT MIN(ID) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV<0").arg(account));
}

// Collects one grid column from top to bottom. A cell with no item becomes an empty string, so
// each list index still equals its grid row; the ordering and currentRow checks depend on that.
QStringList GridColumn(QTableWidget* grid, int column) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return out;
}

// Shows a window and waits until it takes the keyboard, so that focus can be checked.
void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    // If the window never becomes active, the test is marked failed. QVERIFY returns only from
    // this helper, though, so the calling test keeps running.
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

// QtTest runs the private slots in the order they are declared. initTestCase comes first and
// cleanupTestCase last, so the direct register tests run before the window tests, and all of them
// share m_year.
class TstRegisters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void newAccountGetsItsOpeningRow();
    void openingZeroRemovesTheRowAndBack();
    void editingChangesTheOpeningNotTheCurrentBalance();
    // Companion _data slot: refusedAccountWritesNothing runs once for each row added here.
    void refusedAccountWritesNothing_data();
    void refusedAccountWritesNothing();
    void accountWithMovementsIsKept();
    void categoriesNameButNeverSetABalance();
    void revenueKinds();

    void bankWindowAddsInOrder();
    void bankWindowEditsTheOpeningBalance();
    void bankWindowRefusals();
    void bankWindowDeletes();
    void categoryWindowModes();

private:
    // Owns the year database for the whole run. g_year points at it between initTestCase and
    // cleanupTestCase.
    std::unique_ptr<LedgerYear> m_year;
};

// Selects the engine, then builds the single LedgerYear for the run and publishes it through
// g_year.
void TstRegisters::initTestCase() {
    ApplyThaiFont();
    LEDGER_SELECT_ENGINE();
    m_year = std::make_unique<LedgerYear>();
    g_year = m_year.get();
}

// Teardown runs in reverse order. g_year is cleared before the year is destroyed so it never
// dangles, and the engine is stopped only after the year is gone.
void TstRegisters::cleanupTestCase() {
    g_year = nullptr;
    m_year.reset();
    LEDGER_STOP_ENGINE();
}

// Saving with id -1 creates an account and returns its new id. An opening of 500.25 must set
// TB_BANK.BALANCE and also write exactly one carry-forward row. That row has RESERV -1, the fixed
// date and script text, the amount in BALANCE and nothing in RECEIVE.
void TstRegisters::newAccountGetsItsOpeningRow() {
    LedgerYear& y = *g_year;
    const qint64 id =
        SaveBankAccount(y.db(), LedgerYear::Year, -1,
                        {NextNumber("981"), QStringLiteral("กรุงไทย ออมทรัพย์"), Amt("500.25")});
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), Amt("500.25"));
    QCOMPARE(CarryRows(y, id), qint64(1));
    const qint64 row = CarryRow(y, id);
    QCOMPARE(y.value("TB_DEPOSIT", row, "BILLDATE").toString(), QStringLiteral("25681001"));
    QCOMPARE(y.value("TB_DEPOSIT", row, "SCRIPT").toString(), QStringLiteral("ยอดยกมา"));
    // RESERV -1 is what marks the carry-forward row; CarryRows finds it through RESERV<0.
    QCOMPARE(y.value("TB_DEPOSIT", row, "RESERV").toInt(), -1);
    QCOMPARE(y.money("TB_DEPOSIT", row, "BALANCE"), Amt("500.25"));
    QCOMPARE(y.money("TB_DEPOSIT", row, "RECEIVE"), Money());
    // ReadBankAccount returns the opening, the value the edit page shows, not the running balance.
    const TBankAccount a = ReadBankAccount(y.db(), id);
    QCOMPARE(a.Name, QStringLiteral("กรุงไทย ออมทรัพย์"));
    QCOMPARE(a.Opening, Amt("500.25"));
    // An empty differences() means every stored balance matches a full recomputation. The check is
    // repeated after each change.
    QCOMPARE(y.differences(), QStringList());

    // Without an opening balance there is no carry-forward row.
    const qint64 plain = SaveBankAccount(
        y.db(), LedgerYear::Year, -1, {NextNumber("981"), QStringLiteral("ไม่มียอดยกมา"), Money()});
    // A zero Money() opening writes no row at all, not a row of zero.
    QCOMPARE(CarryRows(y, plain), qint64(0));
    QCOMPARE(y.money("TB_BANK", plain, "BALANCE"), Money());
}

// Saving an existing id returns that same id. Dropping the opening to zero deletes the
// carry-forward row and zeroes the balance. Setting 75 afterwards creates a fresh row with the
// same fixed date.
void TstRegisters::openingZeroRemovesTheRowAndBack() {
    LedgerYear& y = *g_year;
    const QString number = NextNumber("982");
    const qint64 id =
        SaveBankAccount(y.db(), LedgerYear::Year, -1, {number, QStringLiteral("บัญชี"), B(300)});
    QCOMPARE(
        SaveBankAccount(y.db(), LedgerYear::Year, id, {number, QStringLiteral("บัญชี"), Money()}),
        id);
    QCOMPARE(CarryRows(y, id), qint64(0));
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), Money());
    SaveBankAccount(y.db(), LedgerYear::Year, id, {number, QStringLiteral("บัญชี"), B(75)});
    QCOMPARE(CarryRows(y, id), qint64(1));
    QCOMPARE(y.value("TB_DEPOSIT", CarryRow(y, id), "BILLDATE").toString(),
             QStringLiteral("25681001"));
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), B(75));
    QCOMPARE(y.differences(), QStringList());
}

// A receipt of 300 follows an opening of 1000. The current balance (1300) and the opening (1000)
// then differ, so the test can tell which one each edit changes.
void TstRegisters::editingChangesTheOpeningNotTheCurrentBalance() {
    LedgerYear& y = *g_year;
    const QString number = NextNumber("983");
    const qint64 id =
        SaveBankAccount(y.db(), LedgerYear::Year, -1, {number, QStringLiteral("บัญชีเดิม"), B(1000)});
    const Act act{y.AddMain(QStringLiteral("ฝากเงิน")), 0};
    const qint64 line = y.Receipt(act, QStringLiteral("25681110"), B(300), 1, id);
    // RESERV2 of the ledger line holds the id of the passbook row the receipt wrote. That row is
    // then followed through every edit.
    const qint64 row = y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), B(1300));

    // What the edit page shows is the opening balance.
    QCOMPARE(ReadBankAccount(y.db(), id).Opening, B(1000));

    // A new name moves no balance.
    SaveBankAccount(y.db(), LedgerYear::Year, id, {number, QStringLiteral("บัญชีชื่อใหม่"), B(1000)});
    // A rename alone leaves the opening row at 1000 and both running balances at 1300.
    QCOMPARE(y.value("TB_BANK", id, "BNAME").toString(), QStringLiteral("บัญชีชื่อใหม่"));
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), B(1300));
    QCOMPARE(y.money("TB_DEPOSIT", CarryRow(y, id), "BALANCE"), B(1000));
    QCOMPARE(y.money("TB_DEPOSIT", row, "BALANCE"), B(1300));
    QCOMPARE(y.differences(), QStringList());

    // A new opening balance carries through the movements.
    SaveBankAccount(y.db(), LedgerYear::Year, id, {number, QStringLiteral("บัญชีชื่อใหม่"), B(1500)});
    // Raising the opening by 500 moves every later running balance by the same 500. The account
    // and the receipt's row go from 1300 to 1800, while the carry-forward row holds just the new
    // 1500.
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), B(1800));
    QCOMPARE(y.money("TB_DEPOSIT", row, "BALANCE"), B(1800));
    QCOMPARE(y.money("TB_DEPOSIT", CarryRow(y, id), "BALANCE"), B(1500));
    QCOMPARE(y.differences(), QStringList());

    // Clearing the opening removes the carry-forward row and leaves only the receipt, so the
    // account and its row both fall to 300.
    SaveBankAccount(y.db(), LedgerYear::Year, id, {number, QStringLiteral("บัญชีชื่อใหม่"), Money()});
    QCOMPARE(CarryRows(y, id), qint64(0));
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), B(300));
    QCOMPARE(y.money("TB_DEPOSIT", row, "BALANCE"), B(300));
    QCOMPARE(y.differences(), QStringList());
}

// Each row is one input that SaveBankAccount must refuse, with the exact message it must raise.
// The limits are 30 characters for the number and 150 for the name; each row goes one past its
// limit.
void TstRegisters::refusedAccountWritesNothing_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative opening") << "984-1"
                                      << "บัญชี"
                                      << "-0.01"
                                      << "ยอดยกมาต้องไม่ติดลบ";
    QTest::newRow("number too long") << QString(31, u'9') << "บัญชี"
                                     << "0"
                                     << "ช่อง \"เลขบัญชี\" ยาวเกินไป ใส่ได้ไม่เกิน 30 ตัวอักษร";
    QTest::newRow("name too long") << "984-2" << QString(151, u'ข') << "0"
                                   << "ช่อง \"ชื่อบัญชี\" ยาวเกินไป ใส่ได้ไม่เกิน 150 ตัวอักษร";
}

// Each bad input is tried both as a new account (-1) and as an edit of an existing one. The
// snapshot comparison shows the refusal happens before anything is written, on both paths.
void TstRegisters::refusedAccountWritesNothing() {
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, opening);
    QFETCH(QString, message);
    LedgerYear& y = *g_year;
    const qint64 saved = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                         {NextNumber("984"), QStringLiteral("เดิม"), B(10)});
    for (qint64 id : {qint64(-1), saved}) {
        const QStringList before = y.snapshot();
        try {
            SaveBankAccount(y.db(), LedgerYear::Year, id,
                            {number, name, Amt(opening.toLatin1().constData())});
            // Reaching this line means no OrvError was thrown, so the case fails.
            QFAIL("the account was saved");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(y.snapshot(), before);
    }
    // The widest texts that fit are saved whole.
    const qint64 wide = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                        {QString(30, u'9'), QString(150, u'ข'), Money()});
    QCOMPARE(y.value("TB_BANK", wide, "BNAME").toString(), QString(150, u'ข'));
    DeleteBankAccount(y.db(), wide);
}

// An account with a booked expense cannot be deleted. The refusal states how many deposit/withdraw
// rows it has and leaves the database unchanged. The unused account has a carry-forward row from
// its opening of 100, yet it reports zero uses, so that row does not count as a movement.
void TstRegisters::accountWithMovementsIsKept() {
    LedgerYear& y = *g_year;
    const qint64 used = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                        {NextNumber("985"), QStringLiteral("ใช้แล้ว"), B(100)});
    y.Expense({y.AddMain(QStringLiteral("จ่ายเช็ค")), 0}, QStringLiteral("25681201"), B(40), 1, used);
    const QStringList before = y.snapshot();
    try {
        DeleteBankAccount(y.db(), used);
        QFAIL("an account with movements was deleted");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ลบบัญชีนี้ไม่ได้ เพราะมีรายการฝาก/ถอนอยู่ 1 รายการ"));
    }
    QCOMPARE(y.snapshot(), before);

    const qint64 unused = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                          {NextNumber("985"), QStringLiteral("ว่าง"), B(100)});
    QCOMPARE(BankAccountUses(y.db(), unused), 0);
    DeleteBankAccount(y.db(), unused);
    QVERIFY(!y.exists("TB_BANK", unused));
    // Deleting the account also removes its carry-forward row, so no TB_DEPOSIT row for it
    // survives.
    QCOMPARE(y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=%1").arg(unused)),
             qint64(0));
    QCOMPARE(y.differences(), QStringList());
}

// A category holds only a name. A new one starts at zero, its BALANCE moves only through bookings
// (250 here), and a rename leaves that 250 as it is.
void TstRegisters::categoriesNameButNeverSetABalance() {
    LedgerYear& y = *g_year;
    const qint64 cat = SaveCategory(y.db(), cmExpense, -1, QStringLiteral("ค่าตอบแทนพิเศษ"));
    QCOMPARE(y.value("TB_MATH", cat, "MNAME").toString(), QStringLiteral("ค่าตอบแทนพิเศษ"));
    QCOMPARE(y.money("TB_MATH", cat, "BALANCE"), Money());
    y.Expense({y.AddMain(QStringLiteral("ใช้หมวด")), 0}, QStringLiteral("25681201"), B(250), cat);
    QCOMPARE(y.money("TB_MATH", cat, "BALANCE"), B(250));
    QCOMPARE(SaveCategory(y.db(), cmExpense, cat, QStringLiteral("ค่าตอบแทน")), cat);
    QCOMPARE(y.value("TB_MATH", cat, "MNAME").toString(), QStringLiteral("ค่าตอบแทน"));
    QCOMPARE(y.money("TB_MATH", cat, "BALANCE"), B(250));
    QCOMPARE(y.differences(), QStringList());

    // A category that is in use cannot be deleted. An unused one made right afterwards deletes
    // without complaint.
    try {
        DeleteCategory(y.db(), cmExpense, cat);
        QFAIL("a category in use was deleted");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ลบหมวดรายจ่ายนี้ไม่ได้ เพราะมีรายการใช้อยู่ 1 รายการ"));
    }
    QVERIFY(y.exists("TB_MATH", cat));
    const qint64 spare = SaveCategory(y.db(), cmExpense, -1, QStringLiteral("ไม่ได้ใช้"));
    DeleteCategory(y.db(), cmExpense, spare);
    QVERIFY(!y.exists("TB_MATH", spare));

    // A 151-character name is also refused when editing, and the stored name stays as it was.
    try {
        SaveCategory(y.db(), cmExpense, cat, QString(151, u'ค'));
        QFAIL("a name wider than its column was saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ช่อง \"ชื่อหมวดรายจ่าย\" ยาวเกินไป ใส่ได้ไม่เกิน 150 ตัวอักษร"));
    }
    QCOMPARE(y.value("TB_MATH", cat, "MNAME").toString(), QStringLiteral("ค่าตอบแทน"));
}

// Revenue kinds are stored in TB_RREWD under RNAME rather than TB_MATH under MNAME, but they
// follow the same rules. A rename keeps the 60 booked through RevenueRow, and that one row counts
// as a use that blocks deletion.
void TstRegisters::revenueKinds() {
    LedgerYear& y = *g_year;
    const qint64 kind = SaveCategory(y.db(), cmRevenue, -1, QStringLiteral("ค่าขายแบบ"));
    QCOMPARE(y.value("TB_RREWD", kind, "RNAME").toString(), QStringLiteral("ค่าขายแบบ"));
    y.RevenueRow(kind, QStringLiteral("25681120"), B(60), Money());
    SaveCategory(y.db(), cmRevenue, kind, QStringLiteral("ค่าขายแบบแปลน"));
    QCOMPARE(y.money("TB_RREWD", kind, "BALANCE"), B(60));
    QCOMPARE(CategoryUses(y.db(), cmRevenue, kind), 1);
    QVERIFY_THROWS_EXCEPTION(OrvError, DeleteCategory(y.db(), cmRevenue, kind));
    // 200 characters fit a revenue kind's name, not an expense category's.
    QCOMPARE(CategoryProblem(cmRevenue, QString(200, u'ร')), QString());
    // CategoryProblem returns an empty string for an acceptable name and the refusal message
    // otherwise.
    QVERIFY(!CategoryProblem(cmExpense, QString(200, u'ร')).isEmpty());
    QCOMPARE(y.differences(), QStringList());
}

// --- the windows ------------------------------------------------------------------------

void TstRegisters::bankWindowAddsInOrder() {
    // Two accounts with prefixes 001 and 999 bracket the list. The new account's number is built
    // from the low one, so it must land between them in the grid.
    LedgerYear& y = *g_year;
    // Records the messages the windows raise and answers their questions from a queue, so no
    // dialog blocks the test.
    Msg::ScriptedResponder answers;
    const QString low = NextNumber("001"), high = NextNumber("999");
    SaveBankAccount(y.db(), LedgerYear::Year, -1, {high, QStringLiteral("สูง"), Money()});
    SaveBankAccount(y.db(), LedgerYear::Year, -1, {low, QStringLiteral("ต่ำ"), Money()});
    TBanFrm f(y.db(), LedgerYear::Year);
    f.Load();
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("บัญชีเงินฝากธนาคาร"));
    QStringList numbers = GridColumn(f.DBGrid1(), 0);
    QVERIFY(numbers.indexOf(low) < numbers.indexOf(high));
    QVERIFY(numbers.indexOf(low) >= 0);

    // The add button moves the form from the list page to the edit page. It becomes the save
    // button, the delete button becomes cancel, the middle button hides, and focus starts in the
    // number field.
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QVERIFY(!f.Listing());
    QCOMPARE(f.PageControl1()->currentWidget(), f.TabSheet2());
    QCOMPARE(f.SpeedButton1()->text(), QStringLiteral("บันทึก (&S)"));
    QCOMPARE(f.SpeedButton3()->text(), QStringLiteral("ยกเลิก (&C)"));
    QVERIFY(!f.SpeedButton2()->isVisible());
    QCOMPARE(QApplication::focusWidget(), f.Edit1());

    // Inserts a 5 after the three-character prefix. For a low of "001-0013" this gives
    // "0015-0013", which sorts after "001-0013" because '-' comes before '5', and before any
    // "999-" number.
    const QString middle = low.left(3) + QStringLiteral("5") + low.mid(3);
    f.Edit1()->setText(middle);
    f.Edit2()->setText(QStringLiteral("ออมสิน สาขาเมือง"));
    // The amount is typed with a thousands separator. It must be stored as 1234.5 and shown back
    // in the grid as "1,234.50".
    f.Edit3()->setText(QStringLiteral("1,234.50"));
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QCOMPARE(answers.texts(), QStringList());
    QVERIFY(f.Listing());
    QCOMPARE(f.PageControl1()->currentWidget(), f.TabSheet1());
    QCOMPARE(f.SpeedButton1()->text(), QStringLiteral("เพิ่ม (&A)"));
    QCOMPARE(f.SpeedButton3()->text(), QStringLiteral("ลบ (&D)"));
    QVERIFY(f.SpeedButton2()->isVisible());
    // After the save the grid is reloaded with the cursor on the saved row, so that row's index in
    // the number column equals the grid's current row.
    const qint64 id = f.LastSavedId();
    QVERIFY(id > 0);
    QCOMPARE(f.CurrentId(), id);
    numbers = GridColumn(f.DBGrid1(), 0);
    QCOMPARE(numbers.indexOf(middle), f.DBGrid1()->currentRow());
    QVERIFY(numbers.indexOf(low) < numbers.indexOf(middle) &&
            numbers.indexOf(middle) < numbers.indexOf(high));
    QCOMPARE(f.DBGrid1()->item(f.DBGrid1()->currentRow(), 2)->text(), QStringLiteral("1,234.50"));
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), Amt("1234.5"));
    QCOMPARE(ReadBankAccount(y.db(), id).Opening, Amt("1234.5"));
    // Screenshots are saved only when ORV_GRAB_DIR is set; none of the checks depend on them.
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + QStringLiteral("/banfrm-list.png"));
}

// The edit page shows the opening (1000) in its input field and the current balance of 1,300.00 in
// a label. Only the label reflects the receipt of 300.
void TstRegisters::bankWindowEditsTheOpeningBalance() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    const QString number = NextNumber("986");
    const qint64 id = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                      {number, QStringLiteral("กรุงเทพ กระแสรายวัน"), B(1000)});
    y.Receipt({y.AddMain(QStringLiteral("เข้าบัญชี")), 0}, QStringLiteral("25681110"), B(300), 1, id);

    TBanFrm f(y.db(), LedgerYear::Year);
    f.Load();
    ShowActive(f);
    // Locate moves the grid to the account, and the double click opens it for editing, as a user
    // would.
    f.Locate(id);
    f.DBGrid1DblClick();
    QVERIFY(!f.Listing());
    QCOMPARE(f.EditedId(), id);
    QCOMPARE(f.Edit1()->text(), number);
    QCOMPARE(f.Edit2()->text(), QStringLiteral("กรุงเทพ กระแสรายวัน"));
    // The opening appears as plain "1000" for editing, with no separator or decimals.
    QCOMPARE(f.Edit3()->text(), QStringLiteral("1000"));
    QCOMPARE(f.Label(3)->text(), QStringLiteral("ยอดยกมา"));
    QCOMPARE(f.Label(7)->text(), QStringLiteral("1,300.00"));
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + QStringLiteral("/banfrm-edit.png"));

    f.Edit2()->setText(QStringLiteral("กรุงเทพ กระแสรายวัน (ใหม่)"));
    // Saving a new name with the opening untouched keeps the balance at 1300.
    f.SpeedButton1Click();
    QVERIFY(f.Listing());
    QCOMPARE(y.money("TB_BANK", id, "BALANCE"), B(1300));
    QCOMPARE(y.value("TB_BANK", id, "BNAME").toString(), QStringLiteral("กรุงเทพ กระแสรายวัน (ใหม่)"));

    // Cancelling an edit writes nothing.
    f.DBGrid1DblClick();
    f.Edit3()->setText(QStringLiteral("5"));
    const QStringList before = y.snapshot();
    // The cancel button throws away the typed 5 and returns to the list without saving.
    QTest::mouseClick(f.SpeedButton3(), Qt::LeftButton);
    QVERIFY(f.Listing());
    QCOMPARE(y.snapshot(), before);
    QCOMPARE(answers.texts(), QStringList());
    QCOMPARE(y.differences(), QStringList());
}

// Each bad input is saved in turn on one add page. Every time, the window must show exactly one
// error, move focus to the field at fault and stay on the edit page. All four attempts together
// must write nothing.
void TstRegisters::bankWindowRefusals() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    TBanFrm f(y.db(), LedgerYear::Year);
    f.Load();
    ShowActive(f);
    f.SpeedButton1Click();
    const QStringList before = y.snapshot();

    // A non-numeric opening is refused before any account is saved.
    f.Edit1()->setText(NextNumber("987"));
    f.Edit3()->setText(QStringLiteral("หนึ่งพัน"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList{QStringLiteral("ยอดยกมาต้องเป็นตัวเลข")});
    QCOMPARE(QApplication::focusWidget(), f.Edit3());
    QVERIFY(!f.Listing());

    answers.clear();
    f.Edit3()->setText(QStringLiteral("-5"));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList{QStringLiteral("ยอดยกมาต้องไม่ติดลบ")});
    QCOMPARE(QApplication::focusWidget(), f.Edit3());

    answers.clear();
    // With the opening cleared, it no longer raises its own error, so the overlong name is what
    // gets reported.
    f.Edit3()->setText(QString());
    f.Edit2()->setText(QString(151, u'ก'));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Msg::Kind::Error),
             QStringList{QStringLiteral("ช่อง \"ชื่อบัญชี\" ยาวเกินไป ใส่ได้ไม่เกิน 150 ตัวอักษร")});
    QCOMPARE(QApplication::focusWidget(), f.Edit2());

    answers.clear();
    // The name is still too long here, yet only the number's error appears. So the number is
    // checked before the name, and each save raises one message.
    f.Edit1()->setText(QString(31, u'1'));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Msg::Kind::Error),
             QStringList{QStringLiteral("ช่อง \"เลขบัญชี\" ยาวเกินไป ใส่ได้ไม่เกิน 30 ตัวอักษร")});
    QCOMPARE(QApplication::focusWidget(), f.Edit1());
    QVERIFY(!f.Listing());
    QCOMPARE(y.snapshot(), before);
}

// The spare account's name is saved with spaces around it, and the delete question quotes it
// trimmed.
void TstRegisters::bankWindowDeletes() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    const qint64 used = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                        {NextNumber("988"), QStringLiteral("มีรายการ"), B(50)});
    y.Receipt({y.AddMain(QStringLiteral("รับเข้า")), 0}, QStringLiteral("25681110"), B(5), 1, used);
    const qint64 spare = SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                         {NextNumber("988"), QStringLiteral("  ว่างเปล่า "), B(50)});
    TBanFrm f(y.db(), LedgerYear::Year);
    f.Load();
    ShowActive(f);

    f.Locate(spare);
    // The queued false answers the confirmation with no, so the account must survive.
    answers.queueAnswers({false});
    f.SpeedButton3Click();
    QCOMPARE(answers.texts(Msg::Kind::Question),
             QStringList{QStringLiteral("ลบ \"ว่างเปล่า\" ใช่หรือไม่ ?")});
    QVERIFY(y.exists("TB_BANK", spare));

    answers.clear();
    // This time no refusal is queued and the delete goes through, removing the row from the grid
    // as well.
    f.SpeedButton3Click();
    QVERIFY(!y.exists("TB_BANK", spare));
    QVERIFY(!GridColumn(f.DBGrid1(), 1).contains(QStringLiteral("ว่างเปล่า")));

    answers.clear();
    // An account with a receipt is refused with an error that states its one row, and it stays in
    // the database.
    f.Locate(used);
    f.SpeedButton3Click();
    QCOMPARE(answers.texts(Msg::Kind::Error),
             QStringList{QStringLiteral("ลบบัญชีนี้ไม่ได้ เพราะมีรายการฝาก/ถอนอยู่ 1 รายการ")});
    QVERIFY(y.exists("TB_BANK", used));
    QCOMPARE(y.differences(), QStringList());
}

// One TMatFrm serves both lists. Load(cmExpense) and Load(cmRevenue) change the window title,
// field label, tab and grid header, and switch the table the grid lists and saves into.
void TstRegisters::categoryWindowModes() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    TMatFrm f(y.db());
    f.Load(cmExpense);
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("ประเภทหมวดรายจ่าย"));
    QCOMPARE(f.Label1()->text(), QStringLiteral("ชื่อหมวดรายจ่าย"));
    QCOMPARE(f.PageControl1()->tabText(0), QStringLiteral("รายชื่อหมวดรายจ่าย"));
    QCOMPARE(f.DBGrid1()->horizontalHeaderItem(0)->text(), QStringLiteral("ชื่อหมวดรายจ่าย"));
    // The grid lists every TB_MATH row, so its row count must equal a count of the whole table.
    QCOMPARE(qint64(f.DBGrid1()->rowCount()), y.count("SELECT COUNT(*) FROM TB_MATH"));
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + QStringLiteral("/matfrm-list.png"));

    f.SpeedButton1Click();
    // On the add page the balance field shows 0.00 and is read-only; a category's balance is never
    // typed in.
    QCOMPARE(f.Edit2()->text(), QStringLiteral("0.00"));
    QVERIFY(f.Edit2()->isReadOnly());
    f.Edit1()->setText(QStringLiteral("ค่าสาธารณูปโภคเพิ่มเติม"));
    f.SpeedButton1Click();
    const qint64 id = f.LastSavedId();
    QCOMPARE(y.value("TB_MATH", id, "MNAME").toString(), QStringLiteral("ค่าสาธารณูปโภคเพิ่มเติม"));
    QCOMPARE(f.CurrentId(), id);

    // Reloads the same window in revenue mode, so the next save lands in TB_RREWD.
    f.Load(cmRevenue);
    QCOMPARE(f.windowTitle(), QStringLiteral("ประเภทรายได้แผ่นดิน"));
    QCOMPARE(f.PageControl1()->tabText(0), QStringLiteral("รายชื่อรายได้แผ่นดิน"));
    QCOMPARE(qint64(f.DBGrid1()->rowCount()), y.count("SELECT COUNT(*) FROM TB_RREWD"));
    f.SpeedButton1Click();
    f.Edit1()->setText(QStringLiteral("ค่าปรับผิดสัญญา"));
    f.SpeedButton1Click();
    QCOMPARE(y.value("TB_RREWD", f.LastSavedId(), "RNAME").toString(),
             QStringLiteral("ค่าปรับผิดสัญญา"));
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR")) {
        f.DBGrid1DblClick();
        f.grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + QStringLiteral("/matfrm-edit.png"));
    }
    // None of the window steps above raised a message.
    QCOMPARE(answers.texts(), QStringList());
}

QTEST_MAIN(TstRegisters)
#include "tst_registers.moc"
