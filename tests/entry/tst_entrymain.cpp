// The receipt and payment forms reached from the main window as a user
// reaches them: a receipt into a bank account and a cheque payment from it
// booked through the menus, the purses and the account following, the
// payment edited from the ledger and deleted, the consistency check clean.

#include "common/formconventions.h"
#include "common/guidriver.h"
#include "common/messages.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/entryforms.h"
#include "entry/payfrm.h"
#include "entry/debfrm.h"
#include "entry/recfrm.h"
#include "entry/rpyfrm.h"
#include "entry/widfrm.h"
#include "ledger/datamodule.h"
#include "ledger/ledgermodel.h"
#include "ledger/logfrm.h"
#include "ledger/mainfrm.h"
#include "ledger/maintenance.h"
#include "registers/bankaccounts.h"
#include "registers/ownfrm.h"
#include "registers/regfrm.h"
#include "registers/registerforms.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int kYear = 2569;
constexpr int kWait = 60000; // bound for opening a year, never a measured time

Money BankBalanceOf(TDataUtil& db, qint64 account) {
    return Money::fromSqlValue(db.ScalarValue(QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"), {qlonglong(account)}));
}

} // namespace

class TstEntryMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void bookEditAndDeleteFromTheMainWindow();
    void activitiesBankMovesAndAgencyFromTheMainWindow();

private:
    QTemporaryDir m_home;
};

void TstEntryMain::initTestCase() {
    QVERIFY(m_home.isValid());
    gui::PrivateHome(m_home.path());
    QVERIFY(QDir().mkpath(m_home.path() + "/Desktop"));
    ApplyThaiFont();
    RegisterEntryForms();
    RegisterRegisterForms();
}

void TstEntryMain::bookEditAndDeleteFromTheMainWindow() {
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
    const qint64 account = SaveBankAccount(db, kYear, -1, {QStringLiteral("012-3-45678-9"), QStringLiteral("กรุงไทย ออมทรัพย์"), Money()});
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
    QCOMPARE(w->Label(8)->text(), QStringLiteral("3,800.00"));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(3800));
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR")) {
        w->resize(1180, 640);
        w->grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + QStringLiteral("/mainfrm-after-payment.png"));
    }

    // Edited from the ledger: 1,000 instead.
    int payRow = -1;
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
    w->DBGrid1DblClick();
    QVERIFY(w->LinePopup()->actions().at(0)->isEnabled());
    w->LinePopup()->close();
    w->LinePopup()->actions().at(0)->trigger();
    QVERIFY(*edit);
    QCOMPARE(shown, QStringLiteral("1200"));
    QVERIFY(QTest::qWaitFor([&] { return w->Label(8)->text() == QStringLiteral("4,000.00"); }, kWait));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(4000));

    // Deleted from the ledger.
    w->Grid()->setCurrentIndex(w->LedgerModel()->index(payRow, 1));
    answers.queueAnswers({true});
    w->MenuItem42Click();
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 1; }, kWait));
    QCOMPARE(w->Label(8)->text(), QStringLiteral("5,000.00"));
    QCOMPARE(BankBalanceOf(db, account), Money::fromBaht(5000));
    QCOMPARE(CheckConsistency(db).size(), 0);
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
    QCOMPARE(answers.texts(Msg::Kind::Information),
             (QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว"), QStringLiteral("บันทึกข้อมูลเสร็จแล้ว"),
                          QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")}));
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
    const qint64 account = SaveBankAccount(db, kYear, -1, {QStringLiteral("111-2"), QStringLiteral("ออมสิน"), Money()});
    for (const char* entry : {"MenuItem8", "MenuItem11", "MenuItem14", "MenuItem28"})
        QVERIFY2(w->Action(entry)->isEnabled(), entry);
    QVERIFY(w->SpeedButton(1)->isEnabled());

    // A main activity with two sub-activities, from the buttons beside the choosers.
    const auto mainAdded = gui::OnModal<TRegFrm>([](TRegFrm* f) {
        f->SpeedButton1Click();
        f->Edit1()->setText(QStringLiteral("กิจกรรมทัศนศึกษา"));
        f->SpeedButton1Click();
        f->SpeedButton2Click();
    });
    w->SpeedButton1Click(0);
    QVERIFY(*mainAdded);
    const qint64 main = db.ScalarValue(QStringLiteral("SELECT MAX(ID) FROM TB_REGIS1")).toLongLong();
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
    w->ComboBox2()->setCurrentIndex(0);

    // Cash in, part of it deposited and drawn back, interest, an expense and its refund.
    const auto receipt = gui::OnModal<TRecFrm>([](TRecFrm* f) {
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
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 6; }, kWait));
    // The sub-activity: cash 5,000 - 2,000 + 500 - 1,000 + 200; bank 2,000 - 500 + 12.50.
    QCOMPARE(w->Label(11)->text(), QStringLiteral("2,700.00"));
    QCOMPARE(w->Label(12)->text(), QStringLiteral("1,512.50"));
    QCOMPARE(BankBalanceOf(db, account), Money::fromUnits(15125000));
    QCOMPARE(CheckConsistency(db).size(), 0);

    // The unit's new name is what the reports read next.
    const auto agency = gui::OnModal<TOwnFrm>([](TOwnFrm* f) {
        f->Edit(2)->setText(QStringLiteral("โรงเรียนบ้านทดสอบ"));
        f->SpeedButton1()->click();
    });
    w->Action("MenuItem28")->trigger();
    QVERIFY(*agency);
    QCOMPARE(dm->Settings().Company, QStringLiteral("โรงเรียนบ้านทดสอบ"));
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
}

QTEST_MAIN(TstEntryMain)
#include "tst_entrymain.moc"
