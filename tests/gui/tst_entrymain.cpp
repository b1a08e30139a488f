// The receipt and payment forms reached from the main window as a user
// reaches them: a receipt into a bank account and a cheque payment from it
// booked through the menus, the purses and the account following, the
// payment edited from the ledger and deleted, the consistency check clean.

#include "common/accelerators.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "entry/receipt.h"
#include "gui/datefield.h"
#include "gui/entry/dbtfrm.h"
#include "gui/entry/debfrm.h"
#include "gui/entry/entryforms.h"
#include "gui/entry/f85frm.h"
#include "gui/entry/payfrm.h"
#include "gui/entry/recfrm.h"
#include "gui/entry/rpyfrm.h"
#include "gui/entry/widfrm.h"
#include "gui/formconventions.h"
#include "gui/guidriver.h"
#include "gui/ledgermodel.h"
#include "gui/logfrm.h"
#include "gui/mainfrm.h"
#include "gui/messages.h"
#include "gui/print/printwindows.h"
#include "gui/registers/chefrm.h"
#include "gui/registers/ownfrm.h"
#include "gui/registers/regfrm.h"
#include "gui/registers/registerforms.h"
#include "ledger/maintenance.h"
#include "registers/agency.h"
#include "registers/bankaccounts.h"
#include "registers/reconciliation.h"
#include "support/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Every test except keyboardOnlyInAnOlderYear writes this year as the last one, so login opens it.
// Dates in it follow the Buddhist era: the older-year test shows year 2557 ending on 30/09/2557
// and holding 15/10/2556, so 2569 runs from October 2025 to the end of September 2026.
constexpr int kYear = 2569;
constexpr int kWait = 60000; // bound for opening a year, never a measured time

// Reads the stored balance straight from TB_BANK by the account's ID. This gives a check of the
// data that does not depend on the main window's labels; the caller compares it with Money values
// after each booking.
Money BankBalanceOf(TDataUtil& db, qint64 account) {
    return Money::fromSqlValue(db.ScalarValue(
        QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"), {qlonglong(account)}));
}

} // namespace

// Each slot builds its own data folder, data module and main window, logs in and tears them down
// again, so no slot depends on another's bookings.
class TstEntryMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void bookEditAndDeleteFromTheMainWindow();
    void keyboardOnlyInAnOlderYear();
    void activitiesBankMovesAndAgencyFromTheMainWindow();
    void borrowFromTheMenu();
    void loanContractsOfOneSession();
    void reconcileFromTheMenu();

private:
    // Shared home for the whole test case; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_home;
};

void TstEntryMain::initTestCase() {
    InstallPrintWindows();
    QVERIFY(m_home.isValid());
    // Points the application's private home at the temporary directory, and a Desktop folder is
    // created inside it, before any window opens.
    gui::PrivateHome(m_home.path());
    QVERIFY(QDir().mkpath(m_home.path() + "/Desktop"));
    ApplyThaiFont();
    // The entry and register forms are registered once here, before any slot triggers a menu that
    // opens them.
    RegisterEntryForms();
    RegisterRegisterForms();
}

void TstEntryMain::bookEditAndDeleteFromTheMainWindow() {
    Msg::ScriptedResponder answers;
    TestFolder dir;
    {
        // Scoped so this data module is destroyed before the real one opens the same folder;
        // WriteLastYear decides which year the later login opens.
        TDatFrm prep(dir.path());
        prep.WriteLastYear(kYear);
    }
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    // Without this guard the unique_ptrs would be destroyed in reverse order, the data module
    // first, while the window still points at it. The destructor detaches the module, then
    // destroys the window, then the module.
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};
    // The handler is registered before show(), so it is in place when the login form opens
    // modally; dereferencing the result tells whether it ran.
    const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) { f->OkButton()->click(); });
    w->show();
    // Waits up to kWait for the handler to have run and the window to report a login, since the
    // login completes through the event loop.
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, kWait));
    TDataUtil& db = dm->Data();
    // The ID of the new account is kept, so the forms below pick it by key rather than by position
    // in their combo boxes.
    const qint64 account = SaveBankAccount(
        db, kYear, -1,
        {QStringLiteral("012-3-45678-9"), QStringLiteral("กรุงไทย ออมทรัพย์"), Money()});
    // The main activity with key 1 is chosen before the entry menus are checked and used.
    SelectItemByKey(w->ComboBox1(), 1);
    QVERIFY(w->Action("MenuItem7")->isEnabled());
    QVERIFY(w->Action("MenuItem10")->isEnabled());

    // A receipt of 5,000 into the account.
    const auto receipt = gui::OnModal<TRecFrm>([account](TRecFrm* f) {
        f->Edit1()->setText(QStringLiteral("ศธ 1/2569"));
        f->RadioButton(2)->click();
        SelectItemByKey(f->ComboBox1(), account);
        f->Edit2()->setText(QStringLiteral("5,000"));
        f->SpeedButton1()->click();
    });
    // trigger() returns only after the modal form closes, so the handler has run, or not, by the
    // next line.
    w->Action("MenuItem7")->trigger();
    QVERIFY(*receipt);
    // The ledger is polled rather than read at once, bounded by kWait; one row means the receipt
    // is booked.
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 1; }, kWait));
    QCOMPARE(w->Label(8)->text(), QStringLiteral("5,000.00")); // the bank purse
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(5000));

    // A cheque payment of 1,200 from it.
    const auto payment = gui::OnModal<TPayFrm>([account](TPayFrm* f) {
        f->Edit1()->setText(QStringLiteral("จ 1/2569"));
        f->Edit2()->setText(QStringLiteral("1200"));
        f->RadioGroup1()->Item(1)->click();
        SelectItemByKey(f->ComboBox2(), account);
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem10")->trigger();
    QVERIFY(*payment);
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 2; }, kWait));
    // 5,000 received less the 1,200 cheque leaves 3,800 in both the label and the stored balance.
    QCOMPARE(w->Label(8)->text(), QStringLiteral("3,800.00"));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(3800));
    // Screenshots are taken only when this variable is set; they do not affect any check.
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR")) {
        w->resize(1180, 640);
        w->grab().save(qEnvironmentVariable("ORV_GRAB_DIR") +
                       QStringLiteral("/mainfrm-after-payment.png"));
    }

    // Edited from the ledger: 1,000 instead.
    int payRow = -1;
    // The row is found by its FLAGS value rather than by position; if several rows matched, the
    // last one would win.
    for (int r = 0; r < w->LedgerModel()->rowCount(); ++r)
        if (w->LedgerModel()->Record(r).value(QStringLiteral("FLAGS")).toInt() == 2) payRow = r;
    QVERIFY(payRow >= 0);
    // Makes the found row current, since the line menu and the delete below act on the current
    // row.
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(payRow, 1));
    QString shown;
    const auto edit = gui::OnModal<TPayFrm>([&shown](TPayFrm* f) {
        // Records what the form shows before the amount is overwritten, so the check below can
        // prove the stored 1,200 was loaded.
        shown = f->Edit2()->text();
        f->Edit2()->setText(QStringLiteral("1000"));
        f->SpeedButton1()->click();
    });
    // The double click must enable the line menu's first entry. The menu is closed and that entry
    // triggered directly, so no popup stays open while the modal edit form runs.
    w->DBGrid1DblClick();
    QVERIFY(w->LinePopup()->actions().at(0)->isEnabled());
    w->LinePopup()->close();
    w->LinePopup()->actions().at(0)->trigger();
    QVERIFY(*edit);
    QCOMPARE(shown, QStringLiteral("1200"));
    QVERIFY(
        QTest::qWaitFor([&] { return w->Label(8)->text() == QStringLiteral("4,000.00"); }, kWait));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(4000));

    // Deleted from the ledger.
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(payRow, 1));
    // Queued before the delete, so the scripted responder answers its confirmation with yes.
    answers.queueAnswers({true});
    w->MenuItem42Click();
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 1; }, kWait));
    QCOMPARE(w->Label(8)->text(), QStringLiteral("5,000.00"));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(5000));
    // After the deletion only the 5,000 receipt remains, and the consistency check must find no
    // problems in the data.
    QCOMPARE(CheckConsistency(db).size(), 0);
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
    // Three saves happened: the receipt, the payment and its edit. Each shows this message once,
    // and the deletion adds none.
    QCOMPARE(answers.texts(Msg::Kind::Information),
             (QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว"), QStringLiteral("บันทึกข้อมูลเสร็จแล้ว"),
                          QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")}));
}

// Without a mouse, in an older year: a receipt with a typed Buddhist-era
// date, a date outside the year refused, the sub-activity row following the
// first booking, the line menu by the Menu key and Shift+F10, edit by Enter,
// delete by the Delete key.
void TstEntryMain::keyboardOnlyInAnOlderYear() {
    // An older year than kYear, so the default date and the refusal of a date outside the year can
    // be seen.
    constexpr int year = 2557;
    Msg::ScriptedResponder answers;
    TestFolder dir;
    {
        TDatFrm prep(dir.path());
        prep.WriteLastYear(year);
    }
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};
    const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) { f->OkButton()->click(); });
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, kWait));
    // Confirms that login opened the year written by WriteLastYear, not some other year.
    QCOMPARE(dm->OpenYearNumber(), year);
    TDataUtil& db = dm->Data();
    SelectItemByKey(w->ComboBox1(), 1);
    // Before the first booking the main activity has no lines, so the sub-activity row shows and
    // label 17 is hidden.
    QVERIFY(!w->ComboBox2()->isHidden()); // no lines of its own yet
    QVERIFY(!w->Label(17)->isVisible());

    // Every menu of the bar and every entry has its accelerator.
    QCOMPARE(w->Menu(QStringLiteral("MenuItem5"))->title(), QStringLiteral("จัดการข้อมูล (&D)"));
    QCOMPARE(w->Menu(QStringLiteral("MenuItem6"))->title(), QStringLiteral("บันทึกรายการรับเงิน (&1)"));
    QCOMPARE(w->Action(QStringLiteral("MenuItem7"))->text(),
             QStringLiteral("รับโอนเงินหรือรับเงินประเภทอื่น (&1)"));

    QString startDate;
    QStringList errorsSeen;
    // The name only: the widget goes with the form before it is looked at.
    QString focusAfterRefusal;
    const auto receipt = gui::OnModal<TRecFrm>([&](TRecFrm* f) {
        // The form is made active so that the key clicks below reach it.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // Read before anything is typed, to capture the date the form proposes.
        startDate = f->Date1()->Edit()->text();
        f->Edit1()->setFocus();
        QTest::keyClicks(f->Edit1(), QStringLiteral("R1"));
        QTest::keyClick(f->Edit1(), Qt::Key_Return); // on to the date
        QCOMPARE(QApplication::focusWidget(), f->Date1()->Edit());
        f->Date1()->Edit()->selectAll();
        // 16/12/2569 lies far outside year 2557, so the first save must be refused.
        QTest::keyClicks(f->Date1()->Edit(), QStringLiteral("16122569"));
        QTest::keyClick(f->Date1()->Edit(), Qt::Key_Return);
        // Typed into whatever has focus after Return on the date; the 2,500.00 checked later shows
        // this lands in the amount.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2500"));
        // Alt+S is the save accelerator; here it must be refused.
        QTest::keyClick(f, Qt::Key_S, Qt::AltModifier);
        // The button answers its key with an animated click.
        QVERIFY(QTest::qWaitFor([&] { return !answers.texts(Msg::Kind::Error).isEmpty(); }, kWait));
        errorsSeen = answers.texts(Msg::Kind::Error);
        if (QWidget* w = QApplication::focusWidget()) focusAfterRefusal = w->objectName();
        // 15/10/56 is read as 15 October 2556, inside year 2557; it is stored below as 25561015
        // and shown on edit as 15/10/2556.
        QTest::keyClicks(f->Date1()->Edit(), QStringLiteral("15/10/56"));
        if (qEnvironmentVariableIsSet("ORV_GRAB_DIR")) {
            f->Date1()->ShowCalendar();
            QTest::qWait(50);
            f->grab().save(qEnvironmentVariable("ORV_GRAB_DIR") +
                           QStringLiteral("/recfrm-keyboard.png"));
            f->Date1()->CalendarPopup()->grab().save(qEnvironmentVariable("ORV_GRAB_DIR") +
                                                     QStringLiteral("/calendar.png"));
            f->Date1()->CalendarPopup()->hide();
        }
        // The second Alt+S saves the corrected receipt and closes the form.
        QTest::keyClick(f, Qt::Key_S, Qt::AltModifier);
    });
    w->Action("MenuItem7")->trigger();
    QVERIFY(*receipt);
    // Year 2557 ends on 30/09/2557, which the form proposes as its start date.
    QCOMPARE(startDate, QStringLiteral("30/09/2557")); // the open year's last day, not today
    // Exactly one error, the date-outside-year message, was shown, and it came from the refused
    // save.
    QCOMPARE(errorsSeen, QStringList{DateOutsideYearMessage(year)});
    QCOMPARE(focusAfterRefusal, QStringLiteral("DateText"));
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 1; }, kWait));
    // BILLDATE is stored as digits with the Buddhist-era year first: 2556, month 10, day 15.
    QCOMPARE(
        db.ScalarValue(QStringLiteral("SELECT BILLDATE FROM TB_BUDGET WHERE R1ID=1")).toString(),
        QStringLiteral("25561015"));
    // The first line of the main activity itself: the sub-activity row goes
    // and the warning shows, the purses follow.
    QVERIFY(w->ComboBox2()->isHidden());
    QVERIFY(w->Label(17)->isVisible());
    QCOMPARE(w->Label(7)->text(), QStringLiteral("2,500.00"));

    // The line menu from the keyboard.
    w->Grid()->setFocus();
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(0, 1));
    QTest::keyClick(w->Grid(), Qt::Key_Menu);
    QVERIFY(w->LinePopup()->isVisible());
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR")) {
        w->resize(1180, 640);
        QTest::qWait(50);
        w->grab().save(qEnvironmentVariable("ORV_GRAB_DIR") +
                       QStringLiteral("/mainfrm-keyboard.png"));
    }
    // Both line menu entries name the document number R1 and carry their own accelerators, E for
    // edit and D for delete.
    QCOMPARE(w->LinePopup()->actions().at(0)->text(),
             QStringLiteral("แก้ไข \"เอกสารเลขที่ R1\" (&E)"));
    QCOMPARE(w->LinePopup()->actions().at(1)->text(), QStringLiteral("ลบ \"เอกสารเลขที่ R1\" (&D)"));
    w->LinePopup()->close();
    QTest::keyClick(w->Grid(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(w->LinePopup()->isVisible());
    w->LinePopup()->close();

    // Enter edits the line: the amount changed and saved with Alt+S.
    QString shownDate;
    const auto edit = gui::OnModal<TRecFrm>([&](TRecFrm* f) {
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        shownDate = f->Date1()->Edit()->text();
        // The offscreen platform may leave the main window active when the
        // form opens from a key of its grid; a window manager would not.
        if (QApplication::activeWindow() != f) QApplication::setActiveWindow(f);
        f->Edit2()->setFocus();
        f->Edit2()->selectAll();
        QTest::keyClicks(f->Edit2(), QStringLiteral("3000"));
        QTest::keyClick(f, Qt::Key_S, Qt::AltModifier);
    });
    // The closed menu hands the keys back to the main window.
    w->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.get(); }, kWait));
    // Return on the grid opens the current line for editing, and the handler registered above runs
    // inside it.
    QTest::keyClick(w->Grid(), Qt::Key_Return);
    QVERIFY(*edit);
    QCOMPARE(shownDate, QStringLiteral("15/10/2556"));
    QVERIFY(
        QTest::qWaitFor([&] { return w->Label(7)->text() == QStringLiteral("3,000.00"); }, kWait));

    // Delete asks first; No keeps the line, Yes deletes it and the
    // sub-activity row comes back.
    answers.queueAnswers({false});
    QTest::keyClick(w->Grid(), Qt::Key_Delete);
    QCOMPARE(w->LedgerModel()->rowCount(), 1);
    answers.queueAnswers({true});
    QTest::keyClick(w->Grid(), Qt::Key_Delete);
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 0; }, kWait));
    // The last question asked is the confirmation that names document R1.
    QCOMPARE(answers.texts(Msg::Kind::Question).last(),
             QStringLiteral("ลบ \"เอกสารเลขที่ R1\" ใช่หรือไม่ ?"));
    QVERIFY(!w->ComboBox2()->isHidden());
    QVERIFY(!w->Label(17)->isVisible());
    // With no lines left, the purse label is empty rather than 0.00.
    QCOMPARE(w->Label(7)->text(), QString());
    QCOMPARE(CheckConsistency(db).size(), 0);
}

void TstEntryMain::activitiesBankMovesAndAgencyFromTheMainWindow() {
    Msg::ScriptedResponder answers;
    TestFolder dir;
    {
        TDatFrm prep(dir.path());
        prep.WriteLastYear(kYear);
    }
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};
    const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) { f->OkButton()->click(); });
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, kWait));
    TDataUtil& db = dm->Data();
    const qint64 account =
        SaveBankAccount(db, kYear, -1, {QStringLiteral("111-2"), QStringLiteral("ออมสิน"), Money()});
    // The entry name is passed as the failure message, so a failure tells which menu entry was
    // disabled.
    for (const char* entry : {"MenuItem8", "MenuItem11", "MenuItem14", "MenuItem28"})
        QVERIFY2(w->Action(entry)->isEnabled(), entry);
    QVERIFY(w->SpeedButton(1)->isEnabled());

    // A main activity with two sub-activities, from the buttons beside the choosers.
    const auto mainAdded = gui::OnModal<TRegFrm>([](TRegFrm* f) {
        // The same button is clicked before the name is typed and again after it; the loop for the
        // sub-activities repeats that pair for each name.
        f->SpeedButton1Click();
        f->Edit1()->setText(QStringLiteral("กิจกรรมทัศนศึกษา"));
        f->SpeedButton1Click();
        f->SpeedButton2Click();
    });
    // The argument picks which chooser's button opens the register form: 0 for main activities
    // here, 1 for sub-activities below.
    w->SpeedButton1Click(0);
    QVERIFY(*mainAdded);
    const qint64 main =
        db.ScalarValue(QStringLiteral("SELECT MAX(ID) FROM TB_REGIS1")).toLongLong();
    SelectItemByKey(w->ComboBox1(), main);
    QCOMPARE(ItemName(w->ComboBox1()->currentText()), QStringLiteral("กิจกรรมทัศนศึกษา"));
    const auto subsAdded = gui::OnModal<TRegFrm>([](TRegFrm* f) {
        for (const QString& n : {QStringLiteral("ชั้น ป.1-3"), QStringLiteral("ชั้น ป.4-6")}) {
            f->SpeedButton1Click();
            f->Edit1()->setText(n);
            f->SpeedButton1Click();
        }
        f->SpeedButton2Click();
    });
    w->SpeedButton1Click(1);
    QVERIFY(*subsAdded);
    QCOMPARE(w->ComboBox2()->count(), 2);
    // The first sub-activity is made current, so every booking below goes to it.
    w->ComboBox2()->setCurrentIndex(0);

    // Cash in, part of it deposited and drawn back, interest, an expense and its refund.
    const auto receipt = gui::OnModal<TRecFrm>([](TRecFrm* f) {
        // No bank account is picked here, unlike the first test's receipt.
        f->Edit2()->setText(QStringLiteral("5000"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem7")->trigger();
    QVERIFY(*receipt);
    const auto deposit = gui::OnModal<TWidFrm>([account](TWidFrm* f) {
        SelectItemByKey(f->ComboBox1(), account);
        f->Edit2()->setText(QStringLiteral("2000"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem11")->trigger();
    QVERIFY(*deposit);
    const auto withdrawal = gui::OnModal<TWidFrm>([account](TWidFrm* f) {
        SelectItemByKey(f->ComboBox1(), account);
        // The second radio button turns this form from a deposit into a withdrawal.
        f->RadioButton2()->click();
        f->Edit2()->setText(QStringLiteral("500"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem11")->trigger();
    QVERIFY(*withdrawal);
    const auto interest = gui::OnModal<TDebFrm>([account](TDebFrm* f) {
        SelectItemByKey(f->ComboBox1(), account);
        f->Edit2()->setText(QStringLiteral("12.50"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem8")->trigger();
    QVERIFY(*interest);
    const auto payment = gui::OnModal<TPayFrm>([](TPayFrm* f) {
        f->Edit2()->setText(QStringLiteral("1000"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem10")->trigger();
    QVERIFY(*payment);
    const auto refund = gui::OnModal<TRPyFrm>([](TRPyFrm* f) {
        f->Edit2()->setText(QStringLiteral("200"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem14")->trigger();
    QVERIFY(*refund);
    // All six bookings must reach the ledger before the purses are read: receipt, deposit,
    // withdrawal, interest, payment and refund.
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 6; }, kWait));
    // The sub-activity: cash 5,000 - 2,000 + 500 - 1,000 + 200; bank 2,000 - 500 + 12.50.
    QCOMPARE(w->Label(11)->text(), QStringLiteral("2,700.00"));
    QCOMPARE(w->Label(12)->text(), QStringLiteral("1,512.50"));
    // The same 1,512.50 as the label, given in Money's smaller units.
    QCOMPARE(BankBalanceOf(db, account), Money::fromUnits(15125000));
    QCOMPARE(CheckConsistency(db).size(), 0);

    // The unit's new name is what the reports read next.
    const auto agency = gui::OnModal<TOwnFrm>([](TOwnFrm* f) {
        // Only the unit's name field is set before saving the agency form.
        f->Edit(2)->setText(QStringLiteral("โรงเรียนบ้านทดสอบ"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem28")->trigger();
    QVERIFY(*agency);
    // The saved name is read back from the data module's settings.
    QCOMPARE(dm->Settings().Company, QStringLiteral("โรงเรียนบ้านทดสอบ"));
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
}

// Activity 1 borrows 5,000 from activity 3 through the menu, pays back
// 2,000 of it in the same window, and the main window shows its purse; the
// borrower's repayment line deleted from the ledger leaves the loan open.
void TstEntryMain::borrowFromTheMenu() {
    Msg::ScriptedResponder answers;
    TestFolder dir;
    {
        TDatFrm prep(dir.path());
        prep.WriteLastYear(kYear);
    }
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};
    const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) { f->OkButton()->click(); });
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, kWait));
    TDataUtil& db = dm->Data();
    // Gives activity 3 a receipt of 8,000, from which the 5,000 is lent. The date 1 November 2025
    // falls inside year 2569.
    TReceipt r;
    r.Main = 3;
    r.Date = QDate(2025, 11, 1);
    r.Amount = Money::fromBaht(8000);
    SaveReceipt(db, kYear, -1, r);
    SelectItemByKey(w->ComboBox1(), 1);
    QVERIFY(w->Action("MenuItem55")->isEnabled());

    const auto borrow = gui::OnModal<TDbtFrm>([](TDbtFrm* f) {
        // The lender is picked by its key, 3, through the combo box's item data.
        f->ComboBox1()->setCurrentIndex(f->ComboBox1()->findData(qlonglong(3)));
        f->Edit1()->setText(QStringLiteral("ยืม 1/2569"));
        f->Edit2()->setText(QStringLiteral("5,000"));
        f->SpeedButton1()->click();
        // A new, empty borrowing follows; the loan picked, 2,000 of it is paid back.
        f->DBGrid1()->setCurrentCell(0, 0);
        f->Edit1()->setText(QStringLiteral("คืน 1/2569"));
        f->Edit2()->setText(QStringLiteral("2000"));
        f->SpeedButton1()->click();
        // The second button closes the borrowing window.
        f->SpeedButton2()->click();
    });
    w->Action("MenuItem55")->trigger();
    QVERIFY(*borrow);
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
    // Two rows reach activity 1's ledger: the borrowing and the repayment.
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 2; }, kWait));
    // 5,000 borrowed less 2,000 paid back leaves 3,000.
    QCOMPARE(w->Label(7)->text(), QStringLiteral("3,000.00")); // the cash purse

    // The repayment deleted from the ledger: the loan is open in full again.
    int repayRow = -1;
    for (int i = 0; i < w->LedgerModel()->rowCount(); ++i)
        if (w->LedgerModel()->Record(i).value(QStringLiteral("FLAGS")).toInt() == 14) repayRow = i;
    QVERIFY(repayRow >= 0);
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(repayRow, 1));
    answers.queueAnswers({true});
    w->MenuItem42Click();
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 1; }, kWait));
    // With the repayment gone, the full 5,000 borrowed is back in the purse.
    QCOMPARE(w->Label(7)->text(), QStringLiteral("5,000.00"));
    // After the deletion exactly one TB_BDDEBT row has FLAGS=0.
    QCOMPARE(db.ScalarValue(QStringLiteral("SELECT COUNT(*) FROM TB_BDDEBT WHERE FLAGS=0")).toInt(),
             1);
    QCOMPARE(CheckConsistency(db).size(), 0);
}

// The bank reconciliation from the print menu: the month of today opens on
// the chosen account, and a bank charge typed in is kept.
void TstEntryMain::reconcileFromTheMenu() {
    Msg::ScriptedResponder answers;
    TestFolder dir;
    {
        TDatFrm prep(dir.path());
        prep.WriteLastYear(kYear);
    }
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};
    const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) { f->OkButton()->click(); });
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, kWait));
    TDataUtil& db = dm->Data();
    // A new account, so the reconciliation below starts with no items of its own.
    const qint64 account = SaveBankAccount(
        db, kYear, -1, {QStringLiteral("222-2"), QStringLiteral("กรุงไทย กระแสรายวัน"), Money()});
    QVERIFY(w->Action("MenuItem65")->isEnabled());
    int rows = -1;
    const auto reconciled = gui::OnModal<TCheFrm>([account, &rows](TCheFrm* f) {
        SelectItemByKey(f->ComboBox1(), account);
        // In this form, the charge of 50 and its description are typed after this button's click,
        // the first button is clicked, the grid rows are counted, and the second button closes the
        // form.
        f->SpeedButton3()->click();
        f->Edit7()->setText(QStringLiteral("50"));
        f->Edit8()->setText(QStringLiteral("ค่าธรรมเนียม"));
        f->SpeedButton1()->click();
        // Counted while the form is still open; the single row is the typed bank charge.
        rows = f->DBGrid1()->rowCount();
        f->SpeedButton2()->click();
    });
    w->Action("MenuItem65")->trigger();
    QVERIFY(*reconciled);
    // No message of any kind, error, question or information, was shown during the reconciliation.
    QCOMPARE(answers.texts(), QStringList());
    QCOMPARE(rows, 1);
    // Kept for a month of the open year (its last, the year being over).
    const QList<TChequeItem> items =
        ReconItems(db, TReconMonth::Of(account, DefaultDateInYear(kYear)));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).Script, QStringLiteral("ค่าธรรมเนียม"));
    // The kept item carries the crBankOnly flag.
    QCOMPARE(items.at(0).XFlags, int(crBankOnly));
}

// Two advances in one session, each with its loan contract: the contract
// starts on a day of the open year with the agency as the borrower's unit,
// and the second advance proposes the number after the first contract's.
void TstEntryMain::loanContractsOfOneSession() {
    Msg::ScriptedResponder answers;
    TestFolder dir;
    {
        TDatFrm prep(dir.path());
        prep.WriteLastYear(kYear);
    }
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            // The hook is replaced with a no-op before anything else, so no later code calls a
            // hook that refers to this test's local list.
            TF85Frm::PrintContract() = [](qint64, QWidget*) {};
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};
    QList<qint64> printed;
    // Records each contract ID that would be printed instead of printing it; the size of the list
    // is checked after each advance.
    TF85Frm::PrintContract() = [&printed](qint64 contract, QWidget*) { printed << contract; };
    const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) { f->OkButton()->click(); });
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, kWait));
    SelectItemByKey(w->ComboBox1(), 1);

    struct Seen {
        QString loanNo, unit;
        QDate date;
    };
    // Each call opens one payment form, chooses the advance, opens its contract and returns what
    // the two forms showed. An empty Seen means the payment handler did not run.
    auto advance = [&](const QString& contractNo) {
        // Shared, so that the by-value copies in both nested handlers write the same record that
        // the lambda returns.
        auto seen = std::make_shared<Seen>();
        const auto payment = gui::OnModal<TPayFrm>([seen, contractNo](TPayFrm* f) {
            f->RadioGroup2()->Item(1)->click();
            f->Edit4()->setText(QStringLiteral("นายสมชาย ใจดี"));
            // Read before the contract opens, so it holds the number the payment form proposes.
            seen->loanNo = f->Edit5()->text();
            // Registered inside the payment handler, before the fifth button opens the contract
            // modally from the payment form.
            const auto contract = gui::OnModal<TF85Frm>([seen, contractNo](TF85Frm* c) {
                seen->unit = c->Edit(4)->text();
                seen->date = c->Date1()->date();
                c->Edit(1)->setText(contractNo);
                c->SpeedButton1()->click();
                // The contract is saved by the first button, then the form is closed with
                // reject().
                c->reject();
            });
            f->SpeedButton5()->click();
            f->SpeedButton2()->click(); // the payment itself is not booked
        });
        w->Action("MenuItem10")->trigger();
        return payment && *payment ? *seen : Seen{};
    };
    const Seen first = advance(QStringLiteral("41"));
    // The first contract proposes 1. The test types 41 into it, so the second proposes 42, the
    // number after.
    QCOMPARE(first.loanNo, QStringLiteral("1"));
    QCOMPARE(first.unit, ReadAgencyDetails(dm->Data()).Company);
    QVERIFY(!first.unit.isEmpty());
    // The contract's start date is DefaultDateInYear(kYear), a day of the open year.
    QCOMPARE(first.date, DefaultDateInYear(kYear));
    QCOMPARE(printed.size(), 1);
    const Seen second = advance(QStringLiteral("42"));
    QCOMPARE(second.loanNo, QStringLiteral("42"));
    QCOMPARE(printed.size(), 2);
    // Both contracts are stored in TB_8500 even though neither payment was booked.
    QCOMPARE(dm->Data().ScalarValue(QStringLiteral("SELECT COUNT(*) FROM TB_8500")).toInt(), 2);
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
}

QTEST_MAIN(TstEntryMain)
#include "tst_entrymain.moc"
