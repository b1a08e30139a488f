// The search window driven from the main window (Ctrl+F), and the check of
// the balances that runs in the background after the login.

#include "../export/xlsxreader.h"
#include "common/installsettings.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/readingsession.h"
#include "gui/datefield.h"
#include "gui/entry/entryforms.h"
#include "gui/entry/payfrm.h"
#include "gui/entry/recfrm.h"
#include "gui/fndfrm.h"
#include "gui/guidriver.h"
#include "gui/logfrm.h"
#include "gui/mainfrm.h"
#include "gui/messages.h"
#include "gui/startcheck.h"
#include "ledgerfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The main window on a year of the fixture, logged in.
struct MainWindow {
    // The window and its data module are dropped in a fixed order by the destructor below, not by
    // the reverse of their declaration order.
    std::unique_ptr<TMainFrm> w;
    std::unique_ptr<TDatFrm> dm;

    // Closes the fixture's own connection and opens the same folder, server port and private
    // folder through a separate data module. It records the fixture's year as the last one used,
    // then shows the window, answers the login dialog and waits until the window reports it is
    // logged in.
    explicit MainWindow(LedgerYear& y) {
        const TSessionSpec spec = SessionSpecOf(y.dm());
        y.close();
        dm = std::make_unique<TDatFrm>(spec.Folder);
        dm->Data().SetServerPortOverride(spec.Port);
        dm->Data().SetPrivateServerFolder(spec.PrivateFolder);
        dm->WriteLastYear(LedgerYear::Year);
        w = std::make_unique<TMainFrm>();
        w->SetDataModule(dm.get());
        // Registered before show() so it is in place when the login dialog comes up. It presses
        // Enter in the field named Edit1 as that field stands, and dereferencing the returned
        // value later tells whether the handler ran.
        const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) {
            QTest::keyClick(f->findChild<QLineEdit*>(QStringLiteral("Edit1")), Qt::Key_Return);
        });
        w->show();
        // The wait needs both the dialog handled and the window logged in, and gives up after 60
        // seconds; the tests then check LoggedIn themselves.
        QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, 60000);
        // The window is made active so that key clicks such as Ctrl+F reach it.
        w->activateWindow();
        QTest::qWaitForWindowActive(w.get());
    }
    // Detaches the data module from the window first, then drops the window before the module it
    // used.
    ~MainWindow() {
        w->SetDataModule(nullptr);
        w.reset();
        dm.reset();
    }
    // Waits for the check after the login to end.
    bool CheckDone() {
        // Polls until the background check stops running, and returns false if it is still running
        // after 60 seconds.
        return QTest::qWaitFor([&] { return !w->StartCheck()->Running(); }, 60000);
    }
};

// Texts of one column from top to bottom; every row must have an item in that column.
QStringList Column(QTableWidget* grid, int column) {
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, column)->text();
    return texts;
}

} // namespace

class TstFndFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void searchByAmountAndEdit();
    void conditionsRefused_data();
    void conditionsRefused();
    void datesAndActivity();
    void resultsAsSpreadsheet();
    void startCheckShowsTheBar_data();
    void startCheckShowsTheBar();
    void startCheckCanBeTurnedOff();
    void barRecalculates();

private:
    // A year with three lines: two of 12,500 baht, one of 300.
    void book(LedgerYear& y);
    std::unique_ptr<Msg::ScriptedResponder> msg;
    // Ids filled by book(): the added main activity, the school sub-activity, and the three lines
    // in booking order.
    qint64 m_main = 0, m_sub = 0;
    QList<qint64> m_lines;
};

void TstFndFrm::initTestCase() {
    LEDGER_SELECT_ENGINE();
    RegisterEntryForms();
}
void TstFndFrm::cleanupTestCase() {
    LEDGER_STOP_ENGINE();
}
void TstFndFrm::init() {
    // Each test starts without the install settings file, and with a fresh responder that records
    // messages and hands out queued file answers.
    QFile::remove(InstallSettingsFile());
    msg = std::make_unique<Msg::ScriptedResponder>();
}
void TstFndFrm::cleanup() {
    msg.reset();
}

// Books a 12,500 receipt on 25681105 and a 300 expense on 25681110 on a new main activity, and a
// 12,500 receipt on 25681201 on school sub-activity 3. It then gives the first line a bill number
// and a description directly in TB_BUDGET.
void TstFndFrm::book(LedgerYear& y) {
    m_main = y.AddMain(QStringLiteral("ค้นหา"));
    m_sub = y.SchoolSub(3);
    m_lines = {y.Receipt({m_main, 0}, "25681105", B(12500)),
               y.Expense({m_main, 0}, "25681110", B(300), 3),
               y.Receipt({LedgerYear::SchoolMain, m_sub}, "25681201", B(12500))};
    y.exec(QStringLiteral("UPDATE TB_BUDGET SET BILLNO=?, SCRIPT=? WHERE ID=?"),
           {QStringLiteral("บจ.15"), QStringLiteral("ค่าอาหารกลางวัน"), m_lines[0]});
}

// Ctrl+F, an amount typed with a comma: exactly the lines of that amount;
// Enter on one opens its own form on it, with the main window on its activity.
void TstFndFrm::searchByAmountAndEdit() {
    LedgerYear y;
    book(y);
    MainWindow m(y);
    QVERIFY(m.w->LoggedIn());
    QStringList dates, amounts, bills;
    qint64 opened = -1;
    int rowsAfter = -1;
    // Runs inside the search dialog once Ctrl+F below opens it: the amount typed with a comma
    // matches the two 12,500 receipts and not the 300 expense, so the count label reports two.
    const auto found = gui::OnModal<TFndFrm>([&](TFndFrm* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("ค้นหารายการ"));
        f->AmountFrom()->setText(QStringLiteral("12,500"));
        QVERIFY(f->SpeedButton1Click());
        dates = Column(f->Grid(), 0);
        bills = Column(f->Grid(), 1);
        amounts = Column(f->Grid(), 4);
        QCOMPARE(f->CountLabel()->text(), QStringLiteral("พบ 2 รายการ"));
        // Registered before Enter so it catches the receipt form; it records the line the form was
        // opened on and presses the form's second button.
        const auto form = gui::OnModal<TRecFrm>([&](TRecFrm* r) {
            opened = r->Line();
            r->SpeedButton2Click();
        });
        // Row 1 is the second match, the school receipt m_lines[2], so the form, the main window's
        // activity pair and its current line must all point at it afterwards.
        f->Grid()->setCurrentCell(1, 0);
        QTest::keyClick(f->Grid(), Qt::Key_Return);
        QTRY_VERIFY(*form);
        rowsAfter = f->Grid()->rowCount();
        f->reject();
    });
    // Ctrl+F below opens the search only through this entry's standard Find shortcut.
    QCOMPARE(m.w->Action(QStringLiteral("MenuFind"))->shortcut(), QKeySequence(QKeySequence::Find));
    QTest::keyClick(m.w.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(*found);
    QCOMPARE(amounts, (QStringList{QStringLiteral("12,500.00"), QStringLiteral("12,500.00")}));
    QCOMPARE(dates, (QStringList{DateTextDisplay("25681105"), DateTextDisplay("25681201")}));
    QCOMPARE(bills.first(), QStringLiteral("บจ.15"));
    QCOMPARE(opened, m_lines[2]);
    QCOMPARE(rowsAfter, 2);
    QCOMPARE(m.w->CurrentActivity(1), LedgerYear::SchoolMain);
    QCOMPARE(m.w->CurrentActivity(2), m_sub);
    QCOMPARE(m.w->CurrentLine(), m_lines[2]);
}

// Each row gives the two amount texts, the error that must be the only message, and the object
// name of the field that must end up with the focus.
void TstFndFrm::conditionsRefused_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // the field given the focus
    QTest::newRow("nothing given") << ""
                                   << "" << FindNothingGiven << "Edit1";
    QTest::newRow("not an amount") << "12.500.00"
                                   << "" << FindAmountWrong << "Edit3";
    QTest::newRow("negative") << "-5"
                              << "" << FindAmountWrong << "Edit3";
    QTest::newRow("upper bound not an amount") << "1"
                                               << "x" << FindAmountWrong << "Edit4";
    // Both texts are amounts but in reverse order, so the range error goes to the upper field,
    // Edit4.
    QTest::newRow("range reversed") << "500"
                                    << "100" << FindAmountRange << "Edit4";
}

// A refused search returns false, shows exactly one error, moves the focus and leaves the grid
// empty.
void TstFndFrm::conditionsRefused() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    LedgerYear y;
    TFndFrm f(y.dm());
    f.show();
    f.AmountFrom()->setText(from);
    f.AmountTo()->setText(to);
    QVERIFY(!f.SpeedButton1Click());
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{message});
    QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), focus);
    QCOMPARE(f.Grid()->rowCount(), 0);
}

// Dates, an activity and a sub-activity chosen from the lists, and a range.
void TstFndFrm::datesAndActivity() {
    LedgerYear y;
    book(y);
    TFndFrm f(y.dm());
    f.show();
    // With the range 25681101 to 25681130 only the first two lines fall inside, returned in
    // booking order; the 25681201 receipt stays out.
    f.DatesBox()->setChecked(true);
    f.DateFrom()->setDate(TextToDate("25681101"));
    f.DateTo()->setDate(TextToDate("25681130"));
    QVERIFY(f.SpeedButton1Click());
    QCOMPARE(f.Results().size(), 2);
    QCOMPARE(f.Results().at(0).Id, m_lines[0]);
    QCOMPARE(f.Results().at(1).Id, m_lines[1]);

    // With dates off and the school activity and its sub-activity chosen, only the 25681201
    // receipt matches; the sub list is enabled once a main activity is chosen.
    f.DatesBox()->setChecked(false);
    f.MainList()->setCurrentIndex(f.MainList()->findData(qlonglong(LedgerYear::SchoolMain)));
    QVERIFY(f.SubList()->isEnabled());
    f.SubList()->setCurrentIndex(f.SubList()->findData(qlonglong(m_sub)));
    QVERIFY(f.SpeedButton1Click());
    QCOMPARE(f.Results().size(), 1);
    QCOMPARE(f.Results().at(0).Id, m_lines[2]);

    // The first entry of the main list disables the sub list again, and the range 100 to 1,000
    // keeps only the 300 expense.
    f.MainList()->setCurrentIndex(0);
    QVERIFY(!f.SubList()->isEnabled());
    f.AmountFrom()->setText(QStringLiteral("100"));
    f.AmountTo()->setText(QStringLiteral("1,000"));
    QVERIFY(f.SpeedButton1Click());
    QCOMPARE(f.Results().size(), 1);
    QCOMPARE(f.Results().at(0).Id, m_lines[1]);
    // ReadCriteria returns an empty string for accepted conditions, and ConditionsText writes both
    // bounds with two decimals and a thousands separator.
    TFindCriteria c;
    QCOMPARE(f.ReadCriteria(c), QString());
    QCOMPARE(f.ConditionsText(c), QStringLiteral("เงื่อนไข: จำนวนเงิน 100.00 ถึง 1,000.00 บาท"));

    f.AmountFrom()->clear();
    f.AmountTo()->clear();
    // A text that no line holds gives an empty grid and the information message, not an error.
    f.TextEdit()->setText(QStringLiteral("ไม่มีรายการนี้"));
    QVERIFY(f.SpeedButton1Click());
    QCOMPARE(f.Grid()->rowCount(), 0);
    QCOMPARE(msg->texts(Msg::Kind::Information), QStringList{FindNothingFound});
}

void TstFndFrm::resultsAsSpreadsheet() {
    LedgerYear y;
    book(y);
    TFndFrm f(y.dm());
    f.show();
    f.BillEdit()->setText(QStringLiteral("บจ.15"));
    f.ExactBox()->setChecked(true);
    QVERIFY(f.SpeedButton1Click());
    QCOMPARE(f.Results().size(), 1);
    const QString file = y.folder() + QStringLiteral("/found.xlsx");
    // The file name is queued as the answer to the save dialog that SpeedButton3Click asks.
    msg->fileAnswers << file;
    f.SpeedButton3Click();
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{});
    const xlsx::Book book = xlsx::Read(file);
    QVERIFY(book.ok);
    // The title is in A1, the conditions in A3, and the one result on row 5, with the amount
    // stored as a number rather than as text.
    QCOMPARE(book.text("A1"), QStringLiteral("รายการที่ค้นพบ"));
    QCOMPARE(book.text("A3"), QStringLiteral("เงื่อนไข: เลขที่เอกสาร \"บจ.15\""));
    QCOMPARE(book.text("B5"), QStringLiteral("บจ.15"));
    QCOMPARE(book.text("C5"), QStringLiteral("ค่าอาหารกลางวัน"));
    QCOMPARE(book.text("D5"), QStringLiteral("ค้นหา"));
    QVERIFY(book.isNumber("F5"));
    QCOMPARE(book.text("F5").toDouble(), 12500.0);
    QCOMPARE(book.text("G5"), QStringLiteral("เงินสด"));
    // Only the closing rule under the one row.
    QCOMPARE(book.text("A6"), QString());
    QVERIFY(!book.has("A7"));
}

// A balance changed behind the program's back shows the bar once the check
// after the login is done; a sound year shows none.
void TstFndFrm::startCheckShowsTheBar_data() {
    QTest::addColumn<bool>("tampered");
    QTest::newRow("tampered balance") << true;
    QTest::newRow("sound year") << false;
}

void TstFndFrm::startCheckShowsTheBar() {
    QFETCH(bool, tampered);
    LedgerYear y;
    book(y);
    // Setting the added activity's stored balance to 1 makes it differ from its lines, which come
    // to 12,200.
    if (tampered) y.exec(QStringLiteral("UPDATE TB_REGIS1 SET CASH=1 WHERE ID=?"), {m_main});
    MainWindow m(y);
    QVERIFY(m.w->LoggedIn());
    QVERIFY(m.CheckDone());
    // Lets the window handle whatever the finished check posted before the bar's visibility is
    // read.
    QCoreApplication::processEvents();
    QCOMPARE(m.w->CheckBar()->isVisible(), tampered);
    if (tampered) {
        QCOMPARE(
            m.w->CheckBarText()->text(),
            QStringLiteral("ตรวจพบยอดคงเหลือที่ไม่ตรงกับรายการ 1 รายการ ควรคำนวณปรับปรุงยอดคงเหลือใหม่"));
        // The list of differences from the bar is the menu's check.
        bool listed = false;
        // The dialog is matched by its object name, and its list must hold the single difference
        // found.
        const auto list = gui::OnModal<QDialog>(
            [&](QDialog* d) {
                listed = d->findChild<QListWidget*>(QStringLiteral("ListBox1"))->count() == 1;
                d->reject();
            },
            QStringLiteral("DifFrm"));
        m.w->CheckBar()->findChild<QPushButton*>(QStringLiteral("CheckBarList"))->click();
        QVERIFY(*list);
        QVERIFY(listed);
    }
}

void TstFndFrm::startCheckCanBeTurnedOff() {
    LedgerYear y;
    book(y);
    y.exec(QStringLiteral("UPDATE TB_REGIS1 SET CASH=1 WHERE ID=?"), {m_main});
    // Turned off before the window exists; init removes the install settings file, so the next
    // test starts from the default again.
    SetStartCheckEnabled(false);
    MainWindow m(y);
    QVERIFY(m.w->LoggedIn());
    QVERIFY(!m.w->StartCheck()->Running());
    QTest::qWait(200);
    QVERIFY(!m.w->CheckBar()->isVisible());
    QAction* setting = m.w->Action(QStringLiteral("MenuStartCheck"));
    QVERIFY(setting->isCheckable());
    QVERIFY(!setting->isChecked());
    // Triggering the checkable menu entry turns the stored setting back on.
    setting->trigger();
    QVERIFY(StartCheckEnabled());
}

void TstFndFrm::barRecalculates() {
    LedgerYear y;
    book(y);
    y.exec(QStringLiteral("UPDATE TB_REGIS1 SET CASH=1 WHERE ID=?"), {m_main});
    MainWindow m(y);
    QVERIFY(m.CheckDone());
    QTRY_VERIFY(m.w->CheckBar()->isVisible());
    // Recalculating from the bar hides it, reports completion, and rewrites the stored balance
    // from the activity's lines: 12,500 − 300 = 12,200.
    m.w->CheckBar()->findChild<QPushButton*>(QStringLiteral("CheckBarRecalc"))->click();
    QVERIFY(!m.w->CheckBar()->isVisible());
    QCOMPARE(msg->texts(Msg::Kind::Information), QStringList{QStringLiteral("ดำเนินการเสร็จแล้ว")});
    QCOMPARE(Money::fromSqlValue(m.dm->Data().ScalarValue(
                 QStringLiteral("SELECT CASH FROM TB_REGIS1 WHERE ID=%1").arg(m_main))),
             B(12200));
}

QTEST_MAIN(TstFndFrm)
#include "tst_fndfrm.moc"
