// The receipt and payment forms reached from the main window as a user
// reaches them: a receipt into a bank account and a cheque payment from it
// booked through the menus, the purses and the account following, the
// payment edited from the ledger and deleted, the consistency check clean.

#include "common/formconventions.h"
#include "common/guidriver.h"
#include "common/messages.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/dbtfrm.h"
#include "entry/entryforms.h"
#include "entry/receipt.h"
#include "entry/payfrm.h"
#include "entry/recfrm.h"
#include "ledger/datamodule.h"
#include "ledger/ledgermodel.h"
#include "ledger/logfrm.h"
#include "ledger/mainfrm.h"
#include "ledger/maintenance.h"
#include "registers/bankaccounts.h"
#include "support/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the main window end to end. Each test writes the last year into a fresh folder, opens a
// window on a data module for it and logs in through the modal login form. It then books through
// menu actions whose modal forms are filled by handlers registered with gui::OnModal before the
// action fires. Msg::ScriptedResponder supplies the queued confirmation answers and collects the
// message texts that the tests check. After each booking the test waits on the ledger model, then
// checks the purse label and the stored bank balance separately.
constexpr int kYear = 2569;
constexpr int kWait = 60000; // bound for opening a year, never a measured time

// Reads the BALANCE column stored on the account's TB_BANK row, so the checks see the data and not
// only the label the window draws.
Money BankBalanceOf(TDataUtil& db, qint64 account) {
    return Money::fromSqlValue(db.ScalarValue(QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"), {qlonglong(account)}));
}

} // namespace

class TstEntryMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void bookEditAndDeleteFromTheMainWindow();
    void borrowFromTheMenu();

private:
    QTemporaryDir m_home;
};

// Points the private home at the temporary directory and creates its Desktop folder once, before
// either test opens a window; m_home lives as long as the test object.
void TstEntryMain::initTestCase() {
    QVERIFY(m_home.isValid());
    gui::PrivateHome(m_home.path());
    QVERIFY(QDir().mkpath(m_home.path() + "/Desktop"));
    ApplyThaiFont();
    RegisterEntryForms();
}

void TstEntryMain::bookEditAndDeleteFromTheMainWindow() {
    Msg::ScriptedResponder answers;
    TestFolder dir;
    {
        // The braces end prep before the data module the window uses opens the same folder.
        TDatFrm prep(dir.path());
        prep.WriteLastYear(kYear);
    }
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    // Declared after w and dm, so it is destroyed first: it detaches the module, destroys the
    // window, then the module. In plain scope order dm would go before w, and the window would
    // outlive the module it points at.
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};
    // Registered before show(); the wait needs both the handler to have run (*login) and the
    // window to report that it is logged in.
    const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) { f->OkButton()->click(); });
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, kWait));
    TDataUtil& db = dm->Data();
    const qint64 account = SaveBankAccount(db, kYear, -1, {QStringLiteral("012-3-45678-9"), QStringLiteral("กรุงไทย ออมทรัพย์"), Money()});
    SelectItemByKey(w->ComboBox1(), 1);
    QVERIFY(w->Action("MenuItem7")->isEnabled());
    QVERIFY(w->Action("MenuItem10")->isEnabled());

    // A receipt of 5,000 into the account.
    const auto receipt = gui::OnModal<TRecFrm>([account](TRecFrm* f) {
        f->Edit1()->setText(QStringLiteral("ศธ 1/2569"));
        f->RadioButton(2)->click();
        SelectItemByKey(f->ComboBox1(), account);
        // Typed with a thousands separator, while the payment below is typed without, so both
        // forms of input are exercised.
        f->Edit2()->setText(QStringLiteral("5,000"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem7")->trigger();
    QVERIFY(*receipt);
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
    // 5,000 less the 1,200 cheque leaves 3,800, in the label and in the stored balance alike.
    QCOMPARE(w->Label(8)->text(), QStringLiteral("3,800.00"));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(3800));
    // Only when ORV_GRAB_DIR is set, a picture of the resized window is saved there; no check
    // depends on it.
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR")) {
        w->resize(1180, 640);
        w->grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + QStringLiteral("/mainfrm-after-payment.png"));
    }

    // Edited from the ledger: 1,000 instead.
    int payRow = -1;
    // Takes the row whose FLAGS is 2, the kind payment lines carry; the last match wins, and the
    // test fails if there is none.
    for (int r = 0; r < w->LedgerModel()->rowCount(); ++r)
        if (w->LedgerModel()->Record(r).value(QStringLiteral("FLAGS")).toInt() == 2) payRow = r;
    QVERIFY(payRow >= 0);
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(payRow, 1));
    QString shown;
    const auto edit = gui::OnModal<TPayFrm>([&shown](TPayFrm* f) {
        shown = f->Edit2()->text();
        f->Edit2()->setText(QStringLiteral("1000"));
        f->SpeedButton1()->click();
    });
    // The double click raises the line popup; it is closed before its first action is triggered,
    // so the edit form opens from the action alone.
    w->DBGrid1DblClick();
    QVERIFY(w->LinePopup()->actions().at(0)->isEnabled());
    w->LinePopup()->close();
    w->LinePopup()->actions().at(0)->trigger();
    QVERIFY(*edit);
    // The edit form showed the saved amount as 1200, without a separator.
    QCOMPARE(shown, QStringLiteral("1200"));
    // 5,000 less the edited 1,000 gives 4,000.
    QVERIFY(QTest::qWaitFor([&] { return w->Label(8)->text() == QStringLiteral("4,000.00"); }, kWait));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(4000));

    // Deleted from the ledger.
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(payRow, 1));
    // Queued before MenuItem42Click so that its confirmation is answered yes.
    answers.queueAnswers({true});
    w->MenuItem42Click();
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 1; }, kWait));
    QCOMPARE(w->Label(8)->text(), QStringLiteral("5,000.00"));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(5000));
    QCOMPARE(CheckConsistency(db).size(), 0);
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
    // Three identical information messages, one for each save (receipt, payment, edit); the delete
    // adds none.
    QCOMPARE(answers.texts(Msg::Kind::Information),
             (QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว"), QStringLiteral("บันทึกข้อมูลเสร็จแล้ว"),
                          QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")}));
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
    // A receipt of 8,000 for activity 3, saved directly, gives the lender money to lend; its date
    // lies inside the year.
    TReceipt r;
    r.Main = 3;
    r.Date = QDate(2025, 11, 1);
    r.Amount = Money::fromBaht(8000);
    SaveReceipt(db, kYear, -1, r);
    SelectItemByKey(w->ComboBox1(), 1);
    QVERIFY(w->Action("MenuItem55")->isEnabled());

    const auto borrow = gui::OnModal<TDbtFrm>([](TDbtFrm* f) {
        // Picks the lender by its key 3 in the item data, not by its place in the list.
        f->ComboBox1()->setCurrentIndex(f->ComboBox1()->findData(qlonglong(3)));
        f->Edit1()->setText(QStringLiteral("ยืม 1/2569"));
        f->Edit2()->setText(QStringLiteral("5,000"));
        f->SpeedButton1()->click();
        // The loan is picked: 2,000 of it paid back now.
        f->Edit1()->setText(QStringLiteral("คืน 1/2569"));
        f->Edit2()->setText(QStringLiteral("2000"));
        f->SpeedButton1()->click();
        f->SpeedButton2()->click();
    });
    w->Action("MenuItem55")->trigger();
    QVERIFY(*borrow);
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 2; }, kWait));
    // 5,000 borrowed less 2,000 paid back leaves 3,000 in activity 1's cash purse.
    QCOMPARE(w->Label(7)->text(), QStringLiteral("3,000.00")); // the cash purse

    // The repayment deleted from the ledger: the loan is open in full again.
    int repayRow = -1;
    // The repayment line is the row whose FLAGS is 14.
    for (int i = 0; i < w->LedgerModel()->rowCount(); ++i)
        if (w->LedgerModel()->Record(i).value(QStringLiteral("FLAGS")).toInt() == 14) repayRow = i;
    QVERIFY(repayRow >= 0);
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(repayRow, 1));
    answers.queueAnswers({true});
    w->MenuItem42Click();
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 1; }, kWait));
    QCOMPARE(w->Label(7)->text(), QStringLiteral("5,000.00"));
    // Exactly one TB_BDDEBT row with FLAGS 0 remains: the loan, counted as open.
    QCOMPARE(db.ScalarValue(QStringLiteral("SELECT COUNT(*) FROM TB_BDDEBT WHERE FLAGS=0")).toInt(), 1);
    QCOMPARE(CheckConsistency(db).size(), 0);
}

QTEST_MAIN(TstEntryMain)
#include "tst_entrymain.moc"
