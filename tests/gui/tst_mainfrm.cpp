/*
 * Drives the main window through whole runs of the program, each on a fresh data folder, and
 * checks what it shows and does. A Run builds the window and then the data module, and start()
 * writes a last-opened year and answers the login form. Menu actions are then triggered, and the
 * modal dialogs they raise are answered through gui::OnModal handlers registered beforehand.
 * Message boxes go to a Msg::ScriptedResponder, which records each text and gives queued answers.
 * Openers that the tests install in MainOpeners() are shared by every test, so each test sets them
 * back to null or clears them before it ends.
 */
#include "common/accelerators.h"
#include "common/installsettings.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "gui/askchoice.h"
#include "gui/formconventions.h"
#include "gui/guidriver.h"
#include "gui/ledgermodel.h"
#include "gui/logfrm.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/pasfrm.h"
#include "gui/print/printwindows.h"
#include "gui/progressfrm.h"
#include "ledger/ledger.h"
#include "ledger/maintenance.h"
#include "ledger/opencode.h"
#include "support/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The year that start() writes as the last one opened, so that a run opens it without asking.
constexpr int kYear = 2569;
// Activity numbers that the data rows below name as state revenue, guarantee money and school
// income.
constexpr qint64 kReward = 7, kInsure = 8, kSchool = 11;
constexpr int kWait = 60000; // bound for opening a year, never a measured time

// One run of the program on its own data folder: the window, then the data
// module, as the program starts.
struct Run {
    // The window exists before the data module and is then given it. OnTerminate only records that
    // the program asked to end, so tests can see a refusal without the process quitting.
    explicit Run(const QString& folder) {
        w = std::make_unique<TMainFrm>();
        dm = std::make_unique<TDatFrm>(folder);
        w->SetDataModule(dm.get());
        w->OnTerminate = [this] { ended = true; };
    }
    // The window is detached and destroyed while the data module still exists. It then never holds
    // a pointer to a freed module during its own teardown.
    ~Run() {
        w->SetDataModule(nullptr);
        w.reset();
        dm.reset();
    }
    // The connection of the year the data module has open now, so callers see a new year's tables
    // after a switch.
    TDataUtil& db() { return dm->Data(); }
    std::unique_ptr<TMainFrm> w;
    std::unique_ptr<TDatFrm> dm;
    // Set by OnTerminate. The tests expect it to be true only after the login form is cancelled.
    bool ended = false;
};

// The names of the menu entries that can be used now (groups included).
QStringList EnabledEntries(TMainFrm& w) {
    // Collects the object names of menu actions that a user could reach. An action counts only if
    // it and each enclosing menu's own action are enabled. Group menus appear under their own
    // names too, which is why "MenuItem1" shows up in the pre-login list.
    QStringList out;
    const auto actions = w.menuBar()->findChildren<QAction*>();
    for (QAction* a : actions) {
        if (a->isSeparator() || a->objectName().isEmpty()) continue;
        bool on = a->isEnabled();
        // Stops at the first disabled ancestor menu. An enabled entry inside a disabled group is
        // therefore left out.
        for (QObject* p = a->parent(); p && on; p = p->parent())
            if (auto* m = qobject_cast<QMenu*>(p)) on = m->menuAction()->isEnabled();
        // The same name can be met twice while walking the menus, so it is kept once.
        if (on && !out.contains(a->objectName())) out << a->objectName();
    }
    // Sorted, so tests can compare against a fixed alphabetical list whatever order the menus were
    // built in.
    out.sort();
    return out;
}

QStringList Items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

// Each slot is one scenario. The _data slots feed rows to the slot of the same name, and init()
// runs before every scenario.
class TstMainFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void firstStartOpensDefaultYearThenLogin();
    void wrongCodeKeepsLoginThenRefusalEnds();
    void failedFirstOpenKeepsLoginAhead_data();
    void failedFirstOpenKeepsLoginAhead();
    void chooseYear_data();
    void chooseYear();
    void switchingAsksTheYearsCode_data();
    void switchingAsksTheYearsCode();
    void brokenYearAfterLoginLeavesOnlyYearChoice();
    void menusCarryEveryEntry();
    void receiptAndPaymentMenusFollowActivity_data();
    void receiptAndPaymentMenusFollowActivity();
    void subActivityListFollowsOwnLines();
    void gridShowsLinesAndPurses();
    void deleteLineFromPopup();
    void doubleClickRules();
    void perActivityReportMenus();
    void utilitiesAskAndReport();
    void consistencyCheckListsDifferences();
    void codeFormFromMenu();

private:
    // Starts a run on a folder whose last year is kYear and logs in with `code`.
    std::unique_ptr<Run> start(const QString& folder, const QString& code = QString());
    qint64 line(TDataUtil& db, qint64 main, qint64 sub, int flags, const QString& date,
                const QString& billNo, const QString& script, const QString& receive,
                const QString& match, int category = 0);
    // Selects main activity `main` in the first list and, when `sub` is non-zero, that
    // sub-activity in the second. Selecting triggers the window's own refresh.
    void choose(TMainFrm& w, qint64 main, qint64 sub = 0);

    // Private home folder for the whole test case. The desktop shortcut and install settings are
    // written here, not to the real home.
    QTemporaryDir m_home;
};

void TstMainFrm::initTestCase() {
    // Print windows are installed once, before any window is built, so print entries have
    // something to open.
    InstallPrintWindows();
    QVERIFY(m_home.isValid());
    gui::PrivateHome(m_home.path());
    // firstStartOpensDefaultYearThenLogin expects a shortcut on this Desktop folder, so the folder
    // has to exist.
    QVERIFY(QDir().mkpath(m_home.path() + "/Desktop"));
}

void TstMainFrm::init() {
    // Every scenario starts without the install settings file that an earlier scenario may have
    // written.
    QFile::remove(InstallSettingsFile());
}

std::unique_ptr<Run> TstMainFrm::start(const QString& folder, const QString& code) {
    {
        TDatFrm prep(folder);
        prep.WriteLastYear(kYear);
    }
    auto run = std::make_unique<Run>(folder);
    // Registered before show(), because the login form opens during start-up. An empty `code` just
    // presses OK.
    auto done = gui::OnModal<TLogFrm>([code](TLogFrm* f) {
        gui::Type(f->Edit1(), code);
        f->OkButton()->click();
    });
    run->w->show();
    // QVERIFY cannot be used in a function that returns a value, so a failed wait only warns here.
    // Callers check LoggedIn() themselves.
    if (!QTest::qWaitFor([&] { return *done && run->w->LoggedIn(); }, kWait))
        qWarning("login did not happen");
    return run;
}

qint64 TstMainFrm::line(TDataUtil& db, qint64 main, qint64 sub, int flags, const QString& date,
                        const QString& billNo, const QString& script, const QString& receive,
                        const QString& match, int category) {
    // Both amounts must be valid money texts, because the parsed results are used directly.
    const Money r = *Money::parse(receive), m = *Money::parse(match);
    // Callers pass flags 1 for a receipt and 2 for a payment. RESERV4 holds receive plus match,
    // for example 0 + 800 = 800, and cash, bank and the other reserves start at zero.
    const qint64 id = db.InsertReturningId(
        QStringLiteral("TB_BUDGET"),
        {"R1ID", "R2ID", "BILLNO", "BILLDATE", "SCRIPT", "RECEIVE", "DEBT", "MCODE", "MATCH",
         "MATNAME", "CASH", "BANK", "GOVEN", "RESERV1", "RESERV2", "RESERV3", "RESERV4", "FLAGS",
         "FLAGX"},
        {main, sub, billNo, date, script, r.toSqlValue(), Money().toSqlValue(), category,
         m.toSqlValue(), category ? QStringLiteral("ค่าวัสดุ") : QStringLiteral(" "), 0, 0, 0, 0, 0, 0,
         (r + m).toSqlValue(), flags, 0});
    // Only payments with a category move that category's balance. deleteLineFromPopup later
    // expects deleting the line to bring it back to zero.
    if (category) AdjustCategoryBalance(db, category, m);
    // Recomputes the activity's stored totals with this line counted, so the window shows figures
    // that match the data.
    RecalcActivity(db, main, sub, id);
    return id;
}

void TstMainFrm::choose(TMainFrm& w, qint64 main, qint64 sub) {
    // Sub-activity 0 leaves the second list alone, as the window sets it up after the main choice.
    SelectItemByKey(w.ComboBox1(), main);
    if (sub) SelectItemByKey(w.ComboBox2(), sub);
}

void TstMainFrm::firstStartOpensDefaultYearThenLogin() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    // No last year has been written to this folder, so the run is expected to open the fiscal year
    // of today.
    const int year = TDatFrm::FiscalYearOf(QDate::currentDate());
    Run run(dir.path());
    QStringList atLogin;
    // Takes a snapshot while the login form is up: title, the year in the status bar, the entries
    // usable before login, and which panels and picture are visible.
    auto done = gui::OnModal<TLogFrm>([&](TLogFrm* f) {
        TMainFrm& w = *run.w;
        atLogin << w.windowTitle() << w.StatusPanel(1)->text() << EnabledEntries(w).join(',')
                << QString::number(w.Panel1()->isVisible())
                << QString::number(w.Panel2()->isVisible())
                << QString::number(w.Image1()->isVisible());
        // The fresh year has no code stored, so an empty box is accepted.
        f->OkButton()->click(); // no code set: the empty box opens the program
    });
    run.w->show();
    QVERIFY(QTest::qWaitFor([&] { return *done && run.w->LoggedIn(); }, kWait));
    // Before login only the year choice, quit and help groups are enabled, the two panels are
    // hidden and the picture is shown. The three flags come last in the list.
    QCOMPARE(atLogin, (QStringList{"ทะเบียนคุมงบประมาณหน่วยงานย่อย ปี 2544 for 32/64B. V.3.34",
                                   QStringLiteral("Year: %1").arg(year),
                                   "MenuAbout,MenuGuide,MenuHelp,MenuItem1,MenuItem2,MenuItem4",
                                   "0", "0", "1"}));
    // Opening a year that has no file creates one named after the year.
    QVERIFY(QFile::exists(dir.file(QStringLiteral("ORVANTA%1.FDB").arg(year))));
    QCOMPARE(run.dm->ReadLastYear(), year);
    // A first start shows no message box at all.
    QVERIFY(responder.records().isEmpty());
    TMainFrm& w = *run.w;
    // After login the panels replace the picture.
    QVERIFY(w.Panel1()->isVisible());
    QVERIFY(w.Panel2()->isVisible());
    QVERIFY(!w.Image1()->isVisible());
    QCOMPARE(w.StatusPanel(0)->text(), QStringLiteral("Type: FB Embed"));
    QCOMPARE(w.StatusPanel(2)->text(), QStringLiteral("DB: ORVANTA%1.FDB").arg(year));
    QCOMPARE(w.StatusPanel(3)->text(),
             QStringLiteral("Location: ") + QDir(dir.path()).absolutePath());
    // The new year is seeded with 14 main activities. Each item is its number, "..", then its
    // name.
    QCOMPARE(w.ComboBox1()->count(), 14);
    QCOMPARE(w.ComboBox1()->itemText(0), QStringLiteral("1..เงินอุดหนุนการจัดการศึกษาขั้นพื้นฐาน - รายหัว"));
    QCOMPARE(w.ComboBox1()->itemText(10), QStringLiteral("11..เงินรายได้สถานศึกษา"));
    QVERIFY(!run.ended);
    // The desktop shortcut, on the private desktop and in the applications menu.
    QVERIFY(QFile::exists(m_home.path() + "/Desktop/orvanta.desktop"));
    QVERIFY(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                          "/orvanta.desktop"));
}

void TstMainFrm::wrongCodeKeepsLoginThenRefusalEnds() {
    TestFolder dir;
    {
        TDatFrm prep(dir.path());
        prep.OpenYear(kYear);
        StoreYearCode(prep, QStringLiteral("abc"));
        prep.WriteLastYear(kYear);
    }
    Msg::ScriptedResponder responder;
    Run run(dir.path());
    QStringList seen;
    auto done = gui::OnModal<TLogFrm>([&seen](TLogFrm* f) {
        QTest::keyClicks(f->Edit1(), QStringLiteral("ABC"));
        f->OkButton()->click();
        // Read after the wrong code: the form is still visible and its box has been emptied for
        // another try.
        seen << QString::number(f->isVisible()) << f->Edit1()->text();
        f->CancelButton()->click();
    });
    run.w->show();
    // The run ends only through the Cancel click above, which sets ended through OnTerminate.
    QVERIFY(QTest::qWaitFor([&] { return run.ended; }, kWait));
    QVERIFY(*done);
    QCOMPARE(seen, (QStringList{"1", ""}));
    QCOMPARE(responder.texts(),
             QStringList{"ใส่รหัสไม่ถูกต้อง โปรดตรวจสอบ"}); // and nothing after the refusal
    QVERIFY(!run.w->LoggedIn());
    QVERIFY(!run.w->Panel1()->isVisible());
}

void TstMainFrm::failedFirstOpenKeepsLoginAhead_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("login given") << true;
    QTest::newRow("login refused") << false;
}

void TstMainFrm::failedFirstOpenKeepsLoginAhead() {
    QFETCH(bool, accept);
    TestFolder dir;
    {
        // Only 2570 is a real year, with code k70. The last year written is kYear, whose file is
        // made unreadable below.
        TDatFrm prep(dir.path());
        prep.OpenYear(2570);
        StoreYearCode(prep, QStringLiteral("k70"));
        prep.WriteLastYear(kYear);
    }
    QFile bad(dir.file("ORVANTA2569.FDB"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a database");
    bad.close();

    Msg::ScriptedResponder responder;
    Run run(dir.path());
    run.w->show();
    // Opening the broken last year at start-up must report an error before any login form appears.
    QVERIFY(QTest::qWaitFor([&] { return !responder.records().isEmpty(); }, kWait));
    QCOMPARE(responder.records().first().kind, Msg::Kind::Error);
    // Gives pending events a moment to run before the menu state is read.
    QTest::qWait(50);
    // With no year open, the menus fall back to the pre-login set.
    QCOMPARE(EnabledEntries(*run.w), (QStringList{"MenuAbout", "MenuGuide", "MenuHelp", "MenuItem1",
                                                  "MenuItem2", "MenuItem4"}));
    QVERIFY(!run.w->Panel1()->isVisible());
    QVERIFY(!run.w->LoggedIn());

    // Another year from the menu: its code is asked before anything else.
    auto asked = gui::OnModal<QInputDialog>([](QInputDialog* d) {
        d->setTextValue(QStringLiteral("2570"));
        d->accept();
    });
    QStringList atLogin;
    // `accept` is captured by value so each data row drives the form its own way. A refused login
    // presses OK with a wrong code, then Cancel.
    auto login = gui::OnModal<TLogFrm>([&, accept](TLogFrm* f) {
        atLogin << run.w->StatusPanel(1)->text() << EnabledEntries(*run.w).join(',');
        QTest::keyClicks(f->Edit1(), accept ? QStringLiteral("k70") : QStringLiteral("xx"));
        f->OkButton()->click();
        if (!accept) f->CancelButton()->click();
    });
    run.w->Action("MenuItem2")->trigger();
    QVERIFY(*asked);
    QVERIFY(*login);
    // At the login for 2570 the status bar already names 2570, while the menus are still the
    // pre-login set.
    QCOMPARE(atLogin, (QStringList{"Year: 2570",
                                   "MenuAbout,MenuGuide,MenuHelp,MenuItem1,MenuItem2,MenuItem4"}));
    // A refused login ends the program, just as at start, because no year was ever usable.
    QCOMPARE(run.ended, !accept);
    QCOMPARE(run.w->LoggedIn(), accept);
    if (accept) {
        QVERIFY(run.w->Panel1()->isVisible());
        QVERIFY(EnabledEntries(*run.w).contains("MenuItem32"));
        // Only a successful login records 2570 as the last year.
        QCOMPARE(run.dm->ReadLastYear(), 2570);
    }
}

void TstMainFrm::chooseYear_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("year"); // open afterwards
    // Each row is an answer typed into the year dialog and the year expected to be open
    // afterwards. Answers that give no usable year, or the year already open, leave kYear open.
    QTest::newRow("zero") << "0" << kYear;
    QTest::newRow("text") << "ปีหน้า" << kYear;
    QTest::newRow("the open year") << "2569" << kYear;
    QTest::newRow("empty") << "" << kYear;
    // Expected to open 2571, so the leading space and the grouping comma are accepted and the
    // fraction is dropped: 2571.9 becomes 2571, not 2572.
    QTest::newRow("a new year, with grouping and decimals") << " 2,571.9" << 2571;
}

void TstMainFrm::chooseYear() {
    QFETCH(QString, answer);
    QFETCH(int, year);
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    QVERIFY(run->w->LoggedIn());
    QStringList box;
    auto asked = gui::OnModal<QInputDialog>([&box, answer](QInputDialog* d) {
        // Records the dialog's title, its prompt and the prefilled text, which is expected to be
        // the open year.
        box << d->windowTitle() << d->labelText() << d->textValue();
        d->setTextValue(answer);
        d->accept();
    });
    run->w->Action("MenuItem2")->trigger();
    QVERIFY(*asked);
    QCOMPARE(box, (QStringList{"เปิดแฟ้มข้อมูล", "ใส่ปี งปม.ที่ต้องการ", "2569"}));
    QCOMPARE(run->dm->OpenYearNumber(), year);
    QCOMPARE(run->w->StatusPanel(1)->text(), QStringLiteral("Year: %1").arg(year));
    QCOMPARE(run->dm->ReadLastYear(), year);
    // Only the new year gets a file of its own created.
    QCOMPARE(QFile::exists(dir.file("ORVANTA2571.FDB")), year == 2571);
    QVERIFY(responder.records().isEmpty()); // no second login, no message
    if (year == 2571) {
        // The new year is created with its seeded lists.
        QCOMPARE(run->w->ComboBox1()->count(), 14);
        QVERIFY(run->db().TableExists("TB_8500"));
    }
}

void TstMainFrm::switchingAsksTheYearsCode_data() {
    QTest::addColumn<QString>("typed"); // empty: the login is cancelled
    QTest::addColumn<int>("year");      // open afterwards
    QTest::newRow("its code") << "k70" << 2570;
    QTest::newRow("the code of the year left") << "k69" << kYear;
    QTest::newRow("cancelled") << "" << kYear;
}

// A year with a code of its own asks for it when switched to, as at start;
// refused, the year that was open stays open and usable.
void TstMainFrm::switchingAsksTheYearsCode() {
    QFETCH(QString, typed);
    QFETCH(int, year);
    Msg::ScriptedResponder responder;
    TestFolder dir;
    {
        TDatFrm prep(dir.path());
        // Two years, each with its own code: 2570 uses k70 and 2569 uses k69.
        prep.OpenYear(2570);
        StoreYearCode(prep, QStringLiteral("k70"));
        // Drops the 2570 connection before the same module opens 2569.
        prep.Data().Disconnect();
        prep.OpenYear(kYear);
        StoreYearCode(prep, QStringLiteral("k69"));
    }
    // Logs in to 2569 with its own code.
    auto run = start(dir.path(), QStringLiteral("k69"));
    QVERIFY(run->w->LoggedIn());
    auto asked = gui::OnModal<QInputDialog>([](QInputDialog* d) {
        d->setTextValue(QStringLiteral("2570"));
        d->accept();
    });
    QString yearAtLogin;
    auto login = gui::OnModal<TLogFrm>([&](TLogFrm* f) {
        yearAtLogin = run->w->StatusPanel(1)->text();
        // An empty row means the test presses Cancel without typing anything.
        if (typed.isEmpty()) {
            f->CancelButton()->click();
            return;
        }
        QTest::keyClicks(f->Edit1(), typed);
        f->OkButton()->click();
        if (f->isVisible()) f->CancelButton()->click(); // a wrong code keeps the window up
    });
    run->w->Action("MenuItem2")->trigger();
    QVERIFY(*asked);
    QVERIFY(*login);
    // The status already shows the year being switched to while its code is asked.
    QCOMPARE(yearAtLogin, QStringLiteral("Year: 2570"));
    // Typing k70 opens 2570. Typing k69, the other year's code, is refused, and so is Cancel; both
    // leave 2569 open.
    QCOMPARE(run->dm->OpenYearNumber(), year);
    // After a refused switch the year that was open is still connected and the session stays
    // logged in.
    QVERIFY(run->db().Connected());
    QCOMPARE(run->w->StatusPanel(1)->text(), QStringLiteral("Year: %1").arg(year));
    QCOMPARE(run->dm->ReadLastYear(), year);
    QVERIFY(!run->ended);
    QVERIFY(run->w->LoggedIn());
    QVERIFY(EnabledEntries(*run->w).contains("MenuItem32"));
    // Only the wrong-code row produces an error message; a cancelled login shows none.
    QCOMPARE(responder.texts(Msg::Kind::Error),
             typed == QLatin1String("k69") ? QStringList{WrongCodeMessage} : QStringList());
}

void TstMainFrm::brokenYearAfterLoginLeavesOnlyYearChoice() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    QFile bad(dir.file("ORVANTA2572.FDB"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a database");
    bad.close();
    // Picks a year through the menu and returns whether the dialog was answered.
    auto year = [&run](const QString& answer) {
        auto asked = gui::OnModal<QInputDialog>([answer](QInputDialog* d) {
            d->setTextValue(answer);
            d->accept();
        });
        run->w->Action("MenuItem2")->trigger();
        return *asked;
    };
    QVERIFY(year(QStringLiteral("2572")));
    // The broken year gives exactly one error.
    QCOMPARE(responder.texts(Msg::Kind::Error).size(), 1);
    QCOMPARE(EnabledEntries(*run->w), (QStringList{"MenuAbout", "MenuGuide", "MenuHelp",
                                                   "MenuItem1", "MenuItem2", "MenuItem4"}));
    // With no year open, the activity list is empty and the status shows no year.
    QCOMPARE(run->w->ComboBox1()->count(), 0);
    QCOMPARE(run->w->StatusPanel(1)->text(), QStringLiteral("Year: "));
    // Back to a sound year: no second login, everything usable again.
    QVERIFY(year(QStringLiteral("2569")));
    // The single record is still the earlier error, so returning to a sound year shows no new
    // message and no login.
    QCOMPARE(responder.records().size(), 1);
    QVERIFY(run->w->LoggedIn());
    QCOMPARE(run->w->ComboBox1()->count(), 14);
    QVERIFY(EnabledEntries(*run->w).contains("MenuItem26"));
}

void TstMainFrm::menusCarryEveryEntry() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    // One row per menu entry: object name, caption without accelerator, and the "handler" property
    // naming the slot it runs.
    struct E {
        const char* name;
        const char* caption;
        const char* handler;
    };
    const E table[] = {
        {"MenuItem2", "เลือกปี งปม.", "MenuItem2Click"},
        {"MenuItem4", "เลิกงาน", "MenuItem4Click"},
        {"MenuItem7", "รับโอนเงินหรือรับเงินประเภทอื่น", "MenuItem7Click"},
        {"MenuItem8", "รับดอกเบี้ยเงินฝากธนาคาร (ไม่ใช่ประเภทเงินรายได้แผ่นดิน)", "MenuItem8Click"},
        {"MenuItem10", "จ่ายเป็นค่าใช้จ่ายหรือเงินยืม", "MenuItem10Click"},
        {"MenuItem11", "ฝาก/ถอนเงินฝากธนาคาร", "MenuItem11Click"},
        {"MenuItem12", "ส่งฝากต้นสังกัด", "MenuItem12Click"},
        {"MenuItem39", "ถอนการส่งฝากจากต้นสังกัด", "MenuItem39Click"},
        {"MenuItem14", "รับคืนเงินจ่ายค่าใช้จ่ายไม่หมด", "MenuItem14Click"},
        {"MenuItem15", "รับคืนเงินจากลูกหนี้เงินยืม", "MenuItem15Click"},
        {"MenuItem55", "บันทึกยืม/รับคืนเงินจากกิจกรรมอื่น", "MenuItem55Click"},
        {"MenuItem17", "บันทึกเงินประกันสัญญา", "MenuItem17Click"},
        {"MenuItem18", "บันทึกเงินรายได้แผ่นดิน", "MenuItem17Click"},
        {"MenuItem20", "แสดงข้อมูลทะเบียนต่าง ๆ", "MenuItem20Click"},
        {"MenuFind", "ค้นหารายการ", "MenuFindClick"},
        {"MenuItem30_5", "ทะเบียนคุมหลักฐานการรับเงิน", "MenuItem30Click"},
        {"MenuItem30_6", "ทะเบียนคุมหลักฐานการจ่ายเงิน", "MenuItem30Click"},
        {"MenuItem30_7", "สร้างแบบพิมพ์ทางเครื่องพิมพ์", "MenuItem30Click"},
        {"MenuItem53", "บันทึกเป็นไฟล์สเปรดชีต", "MenuItem53Click"},
        {"MenuItem30_12", "บันทึกการรับเงินเพื่อเก็บรักษา", "MenuItem30Click"},
        {"MenuItem30_10", "รายการเปิดบัญชี", "MenuItem30Click"},
        {"MenuItem30_8", "บัญชีสรุปยอดเงินคงเหลือ", "MenuItem30Click"},
        {"MenuItem30_14", "ทะเบียนการยืมเงินระหว่างกิจกรรม", "MenuItem30Click"},
        {"MenuItem30_13", "สมุดเงินสด", "MenuItem30Click"},
        {"MenuItem30_15", "ทะเบียนคุมใบสำคัญคู่จ่าย", "MenuItem30Click"},
        {"MenuItem30_17", "ทะเบียนคุมหลักฐานการจ่ายเงิน", "MenuItem30Click"},
        {"MenuItem60", "สมุดเงินสด", "MenuItem60Click"},
        {"MenuItem61", "ทะเบียนคุมใบสำคัญคู่จ่าย", "MenuItem61Click"},
        {"MenuItem65", "งบเทียบยอดเงินฝากธนาคาร", "MenuItem65Click"},
        {"MenuItem23", "สร้างรายการเปิดบัญชี", "MenuItem23Click"},
        {"MenuItem24", "ปิดบัญชีสิ้นปีงบประมาณ", "MenuItem24Click"},
        {"MenuItem26", "คำนวณปรับปรุงยอดคงเหลือใหม่", "MenuItem26Click"},
        {"MenuItem28", "ตั้งค่ารายละเอียดหน่วยงาน", "MenuItem28Click"},
        {"MenuItem29", "สร้างรหัสเปิดโปรแกรม", "MenuItem29Click"},
        {"MenuItem66", "ตรวจสอบความถูกต้องของยอดคงเหลือ", "MenuItem66Click"},
        {"MenuStartCheck", "ตรวจสอบยอดคงเหลือทุกครั้งหลังเข้าสู่ระบบ", "MenuStartCheckClick"},
        {"MenuItem64", "ตรวจสอบ/ลบข้อมูลขยะ", "MenuItem64Click"},
        {"MenuItem32", "ยกเลิกข้อมูลทั้งหมด", "MenuItem32Click"},
        {"MenuItem67", "ประวัติการแก้ไขข้อมูล", "MenuItem67Click"},
        {"MenuItem34", "สำรองข้อมูลในโปรแกรมลงดิสค์", "MenuItem34Click"},
        {"MenuItem35", "เรียกข้อมูลที่สำรองไว้เข้ามาในโปรแกรม", "MenuItem35Click"},
    };
    // Each entry must exist, be visible, and carry its caption and handler, whether or not it is
    // enabled.
    for (const E& e : table) {
        QAction* a = w.Action(QString::fromLatin1(e.name));
        QVERIFY2(a, e.name);
        QCOMPARE(WithoutAccelerator(a->text()), QString::fromUtf8(e.caption));
        QCOMPARE(a->property("handler").toString(), QString::fromLatin1(e.handler));
        QVERIFY(a->isVisible());
    }
    // Group menus and their titles.
    const char* groups[][2] = {
        {"MenuItem1", "เปิดแฟ้มข้อมูล"},
        {"MenuItem5", "จัดการข้อมูล"},
        {"MenuItem6", "บันทึกรายการรับเงิน"},
        {"MenuItem9", "บันทึกรายการจ่ายเงิน"},
        {"MenuItem21", "พิมพ์รายงานข้อมูล"},
        {"MenuItem50", "รายงานเงินคงเหลือประจำวัน"},
        {"MenuItem44", "ทะเบียนคุมเงินนอกงบประมาณ"},
        {"MenuItem62", "ทะเบียนคุมเงินนอกงบประมาณ แยกตามหมวดรายจ่าย"},
        {"MenuItem56", "รายงานตามระเบียบฯ 2515"},
        {"MenuItem57", "สร้างแบบพิมพ์ทางเครื่องพิมพ์"},
        {"MenuItem58", "บันทึกไฟล์สเปรดชีต"},
        {"MenuItem27", "จัดการข้อมูลระบบ"},
        {"MenuItem33", "การสำรองข้อมูล"},
    };
    for (const auto& g : groups) {
        QMenu* m = w.Menu(QString::fromLatin1(g[0]));
        QVERIFY2(m, g[0]);
        QCOMPARE(WithoutAccelerator(m->title()), QString::fromUtf8(g[1]));
    }
    // MenuItem17 and MenuItem18 share one handler and differ by Tag 1 and 2. Each MenuItem30_N
    // entry carries N as its Tag, for example 13 for MenuItem30_13.
    QCOMPARE(w.Action("MenuItem17")->property("Tag").toInt(), 1);
    QCOMPARE(w.Action("MenuItem18")->property("Tag").toInt(), 2);
    QCOMPARE(w.Action("MenuItem30_13")->property("Tag").toInt(), 13);
    // After the login: the entries whose windows exist are enabled, the others wait.
    const QStringList enabled = EnabledEntries(w);
    for (const char* on : {"MenuItem2", "MenuItem4", "MenuItem26", "MenuItem29", "MenuItem32",
                           "MenuItem64", "MenuItem66", "MenuItem6", "MenuItem9", "MenuItem44",
                           "MenuItem62", "MenuFind", "MenuStartCheck"})
        QVERIFY2(enabled.contains(QString::fromLatin1(on)), on);
    for (const char* off :
         {"MenuItem7", "MenuItem10", "MenuItem17", "MenuItem20", "MenuItem30_5", "MenuItem23",
          "MenuItem24", "MenuItem28", "MenuItem34", "MenuItem35", "MenuItem53"})
        QVERIFY2(!enabled.contains(QString::fromLatin1(off)), off);

    // A window provided later enables its entry.
    MainOpeners().EntryForms[TEntryForm::Receipt] = [](TMainFrm&, qint64, qint64, qint64) {};
    w.ApplyMenuState();
    QVERIFY(EnabledEntries(w).contains("MenuItem7"));
    MainOpeners().EntryForms.clear();
    w.ApplyMenuState();
    QVERIFY(!EnabledEntries(w).contains("MenuItem7"));
}

void TstMainFrm::receiptAndPaymentMenusFollowActivity_data() {
    QTest::addColumn<qint64>("main");
    QTest::addColumn<bool>("enabled");
    // Each row pairs a main activity with whether the receipt and payment groups are usable while
    // it is chosen.
    QTest::newRow("ordinary activity") << qint64(1) << true;
    QTest::newRow("guarantee money") << kInsure << false;
    QTest::newRow("state revenue") << kReward << false;
    QTest::newRow("school income") << kSchool << true;
}

void TstMainFrm::receiptAndPaymentMenusFollowActivity() {
    QFETCH(qint64, main);
    QFETCH(bool, enabled);
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    // Starts from state revenue, where both groups are disabled, so the rows that expect true show
    // them being enabled again.
    choose(w, kReward);
    choose(w, main);
    QCOMPARE(w.CurrentActivity(1), main);
    QCOMPARE(w.Menu("MenuItem6")->menuAction()->isEnabled(), enabled);
    QCOMPARE(w.Menu("MenuItem9")->menuAction()->isEnabled(), enabled);
    // Disabled groups stay visible.
    QVERIFY(w.Menu("MenuItem6")->menuAction()->isVisible());
}

void TstMainFrm::subActivityListFollowsOwnLines() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    // Main activity 1 gets a line of its own, so it cannot take sub-activities.
    line(run->db(), 1, 0, 1, "25681015", "R001", "รับเงินอุดหนุน", "1500", "0");

    choose(w, kSchool);
    QVERIFY(w.ComboBox2()->isVisible());
    QVERIFY(w.ComboBox2()->isEnabled());
    // School income comes with 16 seeded sub-activities. The current sub-activity is read from the
    // first item's number before "..".
    QCOMPARE(w.ComboBox2()->count(), 16);
    QVERIFY(!w.Label(17)->isVisible());
    QVERIFY(w.Label(11)->isVisible());
    QCOMPARE(w.CurrentActivity(2), w.ComboBox2()->itemText(0).section("..", 0, 0).toLongLong());

    // Switching to main 1 hides the list and its button, shows Label 17 with the reason, and
    // resets the current sub-activity to 0.
    choose(w, 1); // lines of its own: no sub-activities can be chosen
    QVERIFY(!w.ComboBox2()->isVisible());
    QVERIFY(!w.SpeedButton(2)->isVisible());
    QVERIFY(w.Label(17)->isVisible());
    QCOMPARE(w.Label(17)->text(),
             QStringLiteral("*** กิจกรรมหลักมีรายการรับ/จ่ายแล้ว ไม่สามารถเพิ่มกิจกรรมย่อยได้ ***"));
    QCOMPARE(w.ComboBox2()->count(), 0);
    QVERIFY(!w.Label(11)->isVisible());
    QCOMPARE(w.CurrentActivity(2), 0);

    // Main 2 has neither lines nor sub-activities. Its list stays visible but disabled, as does
    // its label.
    choose(w, 2); // neither lines nor sub-activities: an empty, disabled list
    QVERIFY(w.ComboBox2()->isVisible());
    QVERIFY(!w.ComboBox2()->isEnabled());
    QVERIFY(!w.Label(17)->isVisible());
    QVERIFY(!w.Label(11)->isEnabled());
}

void TstMainFrm::gridShowsLinesAndPurses() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    TDataUtil& db = run->db();
    // One receipt of 15000 and two payments dated in reverse of insertion order, both in category
    // 4.
    line(db, 1, 0, 1, "25681015", "R001", "รับเงินอุดหนุนรายหัว ภาคเรียนที่ 2", "15000", "0");
    line(db, 1, 0, 2, "25681020", "P001", "ซื้อวัสดุการเรียนการสอน", "0", "2350.25", 4);
    line(db, 1, 0, 2, "25681016", "P002", "ค่าถ่ายเอกสาร", "0", "120", 4);
    // A loan recorded for main 1. Its lender name is padded with spaces, and Label 16 is expected
    // to show it without them.
    db.InsertReturningId(
        QStringLiteral("TB_BDDEBT"),
        {"R1ID_1", "R2ID_1", "R1NM_2", "CASH", "FLAGS", "BILLDATE", "BILLNO", "SCRIPT"},
        {1, 0, QStringLiteral("  เงินรายได้สถานศึกษา "), Money::fromBaht(3000).toSqlValue(), 0,
         "25681101", "B1", "ยืม"});
    QTest::qWait(20); // the refresh after a recomputation runs from the event loop
    // Choosing another activity and coming back forces the grid to reload after the direct
    // inserts.
    choose(w, 2);
    choose(w, 1);

    TLedgerModel* m = w.LedgerModel();
    QCOMPARE(m->rowCount(), 3);
    // Rows follow date order: R001 on the 15th, P002 on the 16th, P001 on the 20th. The cash
    // column (8) of the last row is 15000 − 120 − 2350.25 = 12,529.75.
    const QStringList row0 = {
        "15 ต.ค.68", "R001", "รับเงินอุดหนุนรายหัว ภาคเรียนที่ 2", "15,000.00", "", "", "", "", "15,000.00",
        "",          ""};
    const QStringList row2 = {"20 ต.ค.68", "P001",     "ซื้อวัสดุการเรียนการสอน", "", "", "ค่าวัสดุ",
                              "2,350.25",  "2,350.25", "12,529.75",          "", ""};
    for (int c = 0; c < TLedgerModel::ColumnCount; ++c) {
        QCOMPARE(m->index(0, c).data().toString(), row0.at(c));
        QCOMPARE(m->index(2, c).data().toString(), row2.at(c));
    }
    // P002, dated the 16th, sits between the other two although it was inserted last.
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("P002")); // date order
    QCOMPARE(m->headerData(8, Qt::Horizontal).toString(), QStringLiteral("เงินสด"));
    QCOMPARE(m->index(0, TLedgerModel::PReceive).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    // The cash total and the overall total both come to 12,529.75. The bank total is zero and
    // shows as empty text.
    QCOMPARE(w.Label(7)->text(), QStringLiteral("12,529.75"));
    QCOMPARE(w.Label(8)->text(), QString()); // zero shows empty
    QCOMPARE(w.Label(10)->text(), QStringLiteral("12,529.75"));
    QVERIFY(w.Label(16)->isVisible());
    QCOMPARE(w.Label(16)->text(), QStringLiteral("มียอดยืมจาก เงินรายได้สถานศึกษา 3,000.00 บ."));
    // The status bar shows the amount of the current line. The first line's text ends in ".-", the
    // payment line's does not.
    QCOMPARE(w.StatusPanel(4)->text(), QStringLiteral("Bath: 15,000.00.-"));
    w.Grid()->setCurrentIndex(m->index(2, 0));
    QCOMPARE(w.StatusPanel(4)->text(), QStringLiteral("Bath: 2,350.25"));
    // An activity without lines empties the grid, hides the loan label and clears the amount in
    // the status bar.
    choose(w, 3);
    QCOMPARE(m->rowCount(), 0);
    QVERIFY(!w.Label(16)->isVisible());
    QCOMPARE(w.StatusPanel(4)->text(), QStringLiteral("Bath: "));

    choose(w, 1);
    // Resizing and then waiting lets the column layout run before the widths are measured.
    w.resize(1180, 640);
    QTest::qWait(50);
    // The heading groups span their columns; the description takes the rest.
    const int sum = w.Grid()->columnWidth(0) + w.Grid()->columnWidth(1) + w.Grid()->columnWidth(2);
    QVERIFY(w.Grid()->columnWidth(TLedgerModel::Script) > 200);
    QVERIFY(sum > 300);
    // A screenshot is saved only when the environment variable names a folder.
    const QByteArray shots = qgetenv("ORVANTA_SHOT_DIR");
    if (!shots.isEmpty()) w.grab().save(QString::fromLocal8Bit(shots) + "/mainwindow.png");
}

void TstMainFrm::deleteLineFromPopup() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    TDataUtil& db = run->db();
    // One receipt of 5000 and one payment of 800 in category 4. The payment sorts second by date.
    const qint64 receipt = line(db, 1, 0, 1, "25681015", "R001", "รับเงิน", "5000", "0");
    const qint64 pay = line(db, 1, 0, 2, "25681020", "P001", "ซื้อวัสดุ", "0", "800", 4);
    choose(w, 2);
    choose(w, 1);
    QCOMPARE(w.LedgerModel()->rowCount(), 2);
    // Double-clicking a receipt or payment line opens the line popup, with edit and delete named
    // after the document number.
    w.Grid()->setCurrentIndex(w.LedgerModel()->index(1, 2));
    w.DBGrid1DblClick();
    QMenu* pop = w.LinePopup();
    QVERIFY(pop->isVisible());
    QCOMPARE(pop->actions().at(0)->text(), QStringLiteral("แก้ไข \"เอกสารเลขที่ P001\" (&E)"));
    QCOMPARE(pop->actions().at(1)->text(), QStringLiteral("ลบ \"เอกสารเลขที่ P001\" (&D)"));
    // Editing needs a payment entry form, and none is installed here.
    QVERIFY(!pop->actions().at(0)->isEnabled()); // no payment form yet
    pop->close();

    // The first delete is answered No, so the line and the row count stay.
    responder.queueAnswers({false});
    pop->actions().at(1)->trigger();
    QCOMPARE(responder.texts(), QStringList{"ลบ \"เอกสารเลขที่ P001\" ใช่หรือไม่ ?"});
    QCOMPARE(w.LedgerModel()->rowCount(), 2);

    responder.clear();
    responder.queueAnswers({true});
    // Answered Yes, the line goes from the grid and from TB_BUDGET, and totals are recomputed.
    pop->actions().at(1)->trigger();
    QCOMPARE(responder.texts(), QStringList{"ลบ \"เอกสารเลขที่ P001\" ใช่หรือไม่ ?"});
    QCOMPARE(w.LedgerModel()->rowCount(), 1);
    QCOMPARE(w.LedgerModel()->LineId(0), receipt);
    QVERIFY(
        !db.ScalarValue(QStringLiteral("SELECT ID FROM TB_BUDGET WHERE ID=") + QString::number(pay))
             .isValid());
    // The cash total falls back to the receipt alone, 5,000.00. Category 4 returns to zero because
    // its 800 is reversed.
    QCOMPARE(w.Label(7)->text(), QStringLiteral("5,000.00"));
    QCOMPARE(Money::fromSqlValue(db.ScalarValue("SELECT BALANCE FROM TB_MATH WHERE ID=4")),
             Money());
    QCOMPARE(CheckConsistency(db).size(), 0);
}

void TstMainFrm::doubleClickRules() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    TDataUtil& db = run->db();
    int opened = 0;
    // Counts how often the guarantee register is opened. ApplyMenuState then enables MenuItem17
    // for it.
    MainOpeners().GuaranteeRegister = [&opened](TMainFrm&) { ++opened; };
    w.ApplyMenuState();
    QVERIFY(w.Action("MenuItem17")->isEnabled());
    // A guarantee line for kInsure, inserted directly and then recomputed like a line made through
    // the program.
    const qint64 id = db.InsertReturningId(QStringLiteral("TB_BUDGET"),
                                           {"R1ID", "R2ID", "BILLNO", "BILLDATE", "SCRIPT",
                                            "RECEIVE", "RESERV1", "RESERV2", "RESERV4", "FLAGS"},
                                           {kInsure, 0, "G1", "25681101", "รับเงินประกันสัญญา",
                                            Money::fromBaht(900).toSqlValue(), 1, 1,
                                            Money::fromBaht(900).toSqlValue(), 11});
    RecalcActivity(db, kInsure, 0, id);
    choose(w, 1);
    w.Action("MenuItem17")->trigger(); // chooses the guarantee activity and opens its register
    QCOMPARE(opened, 1);
    QCOMPARE(w.CurrentActivity(1), kInsure);
    QCOMPARE(w.LedgerModel()->rowCount(), 1);
    // On a guarantee line a double-click opens the register again instead of the line popup.
    w.DBGrid1DblClick();
    QCOMPARE(opened, 2);
    QVERIFY(!w.LinePopup()->isVisible());
    // Cleared so later scenarios see no guarantee opener.
    MainOpeners().GuaranteeRegister = nullptr;

    choose(w, 3); // no lines: double-click does nothing
    w.DBGrid1DblClick();
    QVERIFY(!w.LinePopup()->isVisible());
    QVERIFY(responder.records().isEmpty());
}

void TstMainFrm::perActivityReportMenus() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    // Renders a menu as one string per action: Tag, a space, the caption, and " [n]" when the
    // action has a submenu of n entries. A separator becomes "-".
    auto entries = [](QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) {
                out << "-";
                continue;
            }
            QString e =
                QString::number(a->property("Tag").toInt()) + ' ' + WithoutAccelerator(a->text());
            if (a->menu()) e += QStringLiteral(" [%1]").arg(a->menu()->actions().size());
            out << e;
        }
        return out;
    };
    const QStringList registers = entries(w.Menu("MenuItem44"));
    QCOMPARE(registers.size(), 12); // 14 activities less state revenue and guarantee money
    // Tags in this menu are the main activity times 100, plus the sub-activity ID for entries
    // inside a submenu. School income (11) gives 1100.
    QCOMPARE(registers.first(), QStringLiteral("100 เงินอุดหนุนการจัดการศึกษาขั้นพื้นฐาน - รายหัว"));
    QCOMPARE(registers.at(5), QStringLiteral("600 เงินอุดหนุนอื่น ๆ"));
    QCOMPARE(registers.at(6), QStringLiteral("900 เงินนอกงบประมาณอื่น ๆ"));
    QCOMPARE(registers.at(8), QStringLiteral("1100 เงินรายได้สถานศึกษา [16]"));
    QMenu* school = w.Menu("MenuItem44")->actions().at(8)->menu();
    const qint64 firstSub =
        run->db().ScalarValue("SELECT MIN(ID) FROM TB_REGIS2 WHERE R1ID=11").toLongLong();
    // The first school sub-activity's tag is 1100 plus its ID, and its handler is the shared
    // per-activity one.
    QCOMPARE(school->actions().first()->property("Tag").toInt(), int(1100 + firstSub));
    QCOMPARE(WithoutAccelerator(school->actions().first()->text()),
             QStringLiteral("บำรุงการศึกษา - ระดมทรัพยากร"));
    QCOMPARE(school->actions().first()->property("handler").toString(),
             QStringLiteral("ActivityReportClick"));

    // The by-category menu starts with a totals entry and a separator, and uses main times 10000
    // as its tags, for example 110000 for school income.
    const QStringList byCategory = entries(w.Menu("MenuItem62"));
    QCOMPARE(byCategory.size(), 14);
    QCOMPARE(byCategory.at(0), QStringLiteral("16 รวมเงินนอกงบประมาณแยกตามหมวดรายจ่าย"));
    QCOMPARE(byCategory.at(1), QStringLiteral("-"));
    QCOMPARE(byCategory.at(2), QStringLiteral("10000 เงินอุดหนุนการจัดการศึกษาขั้นพื้นฐาน - รายหัว"));
    QCOMPARE(byCategory.at(10), QStringLiteral("110000 เงินรายได้สถานศึกษา [16]"));
    QCOMPARE(w.Menu("MenuItem62")->actions().at(0)->property("handler").toString(),
             QStringLiteral("MenuItem30Click"));

    // Rebuilt with the lists after every open: a new sub-activity makes its main a group.
    run->db().QueryExecSQL(
        "INSERT INTO TB_REGIS2 (R1ID, RNAME, CASH, BANK, GOVEN, FLAGS) VALUES (2, ?, 0, 0, 0, 0)",
        {QStringLiteral("ค่าหนังสือเรียน")});
    // AfterOpenYear rebuilds the report menus from the lists, so main 2 now has a submenu with one
    // entry.
    w.AfterOpenYear();
    QCOMPARE(entries(w.Menu("MenuItem44")).at(1), QStringLiteral("200 เงินอุดหนุนปัจจัยพื้นฐาน [1]"));
    QVERIFY(!w.Action(QStringLiteral("MenuItem44_%1").arg(1100 + firstSub))
                 ->isEnabled()); // no opener yet

    // The register entry carries its activity as two numbers: sub-activity 105
    // of main 1 must not come out as sub 5 of main 2.
    run->db().SetSequence("TB_REGIS2", 104);
    run->db().QueryExecSQL(
        "INSERT INTO TB_REGIS2 (R1ID, RNAME, CASH, BANK, GOVEN, FLAGS) VALUES (1, ?, 0, 0, 0, 0)",
        {QStringLiteral("งานห้องสมุด")});
    QList<std::tuple<qint64, qint64, bool>> opened;
    // Records every report opened as main, sub and whether it is by category.
    MainOpeners().ActivityReport = [&](TMainFrm&, qint64 main, qint64 sub, bool byCategory) {
        opened.append({main, sub, byCategory});
    };
    // Only plain reports are offered, so the by-category entry for the same sub-activity stays
    // disabled.
    MainOpeners().ActivityReportAvailable = [](bool byCategory) { return !byCategory; };
    w.AfterOpenYear();
    QAction* sub105 = w.Action(QStringLiteral("MenuItem44_205"));
    QVERIFY(sub105);
    QCOMPARE(WithoutAccelerator(sub105->text()), QStringLiteral("งานห้องสมุด"));
    QVERIFY(sub105->isEnabled());
    sub105->trigger();
    QCOMPARE(opened.size(), 1);
    // The opener receives main 1 and sub 105 as two separate numbers, not values worked back from
    // the name or tag.
    QCOMPARE(std::get<0>(opened.first()), qint64(1));
    QCOMPARE(std::get<1>(opened.first()), qint64(105));
    QCOMPARE(std::get<2>(opened.first()), false);
    // In the by-category menu the same sub-activity gets 10000 + 105 = 10105.
    QAction* byCat = w.Action(QStringLiteral("MenuItem62_10105"));
    QVERIFY(byCat);
    QVERIFY(!byCat->isEnabled()); // that kind is not built
    // Both openers are cleared, so later scenarios see none.
    MainOpeners().ActivityReport = nullptr;
    MainOpeners().ActivityReportAvailable = nullptr;
}

void TstMainFrm::utilitiesAskAndReport() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    TDataUtil& db = run->db();
    line(db, 1, 0, 1, "25681015", "R001", "รับเงิน", "5000", "0");
    line(db, 1, 0, 2, "25681020", "P001", "ซื้อวัสดุ", "0", "800", 4);
    // A line of a sub-activity that no longer exists.
    db.QueryExecSQL(
        "INSERT INTO TB_BUDGET (R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, FLAGS) VALUES (11, 999, 'X', "
        "'25681101', 'x', 1)");

    // The confirmation is answered Yes. The two valid lines stay, and the progress window is
    // hidden again afterwards.
    responder.queueAnswers({true});
    w.Action("MenuItem64")->trigger();
    QCOMPARE(responder.texts(),
             (QStringList{"ยืนยันจะตรวจสอบ/ลบข้อมูลขยะในระบบใช่หรือไม่ ?", "ดำเนินการเสร็จแล้ว"}));
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_BUDGET").toInt(), 2);
    QVERIFY(!w.Progress()->isVisible());

    // Recompute: the stored total put wrong is written right again.
    db.QueryExecSQL("UPDATE TB_REGIS1 SET CASH=1 WHERE ID=1");
    responder.clear();
    // The recompute asks which activities to cover. Item 1 is picked, and recomputing writes 5000
    // − 800 = 4200 back.
    auto picked = gui::OnModal<TSelFrm>([](TSelFrm* f) {
        f->Item(1)->click();
        f->OkButton()->click();
    });
    w.Action("MenuItem26")->trigger();
    QVERIFY(*picked);
    QCOMPARE(responder.texts(), QStringList{"ดำเนินการเสร็จแล้ว"});
    QCOMPARE(Money::fromSqlValue(db.ScalarValue("SELECT CASH FROM TB_REGIS1 WHERE ID=1")),
             Money::fromBaht(4200));

    // Cancelled choice: nothing happens.
    responder.clear();
    // Cancelling the choice shows no message and changes nothing.
    auto cancelled = gui::OnModal<TSelFrm>([](TSelFrm* f) { f->CancelButton()->click(); });
    w.Action("MenuItem26")->trigger();
    QVERIFY(*cancelled);
    QVERIFY(responder.records().isEmpty());

    // Erase all: answered No keeps everything, Yes erases and refreshes.
    responder.clear();
    // Answered No, the erase shows its warning and leaves both lines.
    responder.queueAnswers({false});
    w.Action("MenuItem32")->trigger();
    QCOMPARE(responder.texts(),
             QStringList{"โปรแกรมจะยกเลิกจำนวนเงิน และรายการรับจ่ายทั้งหมด ยืนยันจะยกเลิกข้อมูลใช่หรือไม่ ?"});
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_BUDGET").toInt(), 2);
    responder.clear();
    responder.queueAnswers({true});
    // The grid is loaded with main 1 first, so the test can see it emptied by the erase.
    choose(w, 1);
    QCOMPARE(w.LedgerModel()->rowCount(), 2);
    w.Action("MenuItem32")->trigger();
    QCOMPARE(responder.texts().last(), QStringLiteral("ดำเนินการเสร็จแล้ว"));
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_BUDGET").toInt(), 0);
    QCOMPARE(w.LedgerModel()->rowCount(), 0);
    // With no lines left, the cash total shows empty text.
    QCOMPARE(w.Label(7)->text(), QString());
    QVERIFY(w.ComboBox2()->isVisible()); // no lines of its own any more
}

void TstMainFrm::consistencyCheckListsDifferences() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    TMainFrm& w = *run->w;
    TDataUtil& db = run->db();
    // With one fresh receipt the stored totals agree, and only the confirmation text is shown.
    line(db, 1, 0, 1, "25681015", "R001", "รับเงิน", "5000", "0");
    w.Action("MenuItem66")->trigger();
    QCOMPARE(responder.texts(), QStringList{"ยอดคงเหลือถูกต้องตรงกันทั้งหมด"});

    // Stored cash 100 against an expected 5000 from the single receipt.
    db.QueryExecSQL("UPDATE TB_REGIS1 SET CASH=100 WHERE ID=1");
    responder.clear();
    QStringList shown;
    // The differences appear in a dialog named "DifFrm". Its title and every list row are
    // collected, and then the dialog is rejected.
    auto listed = gui::OnModal<QDialog>(
        [&shown](QDialog* d) {
            shown << d->windowTitle();
            for (QListWidget* l : d->findChildren<QListWidget*>())
                for (int i = 0; i < l->count(); ++i)
                    shown << l->item(i)->text();
            d->reject();
        },
        QStringLiteral("DifFrm"));
    w.Action("MenuItem66")->trigger();
    QVERIFY(*listed);
    // Each difference is listed as table, ID, column, stored value and expected value, written
    // with four decimals.
    QCOMPARE(shown, (QStringList{"ผลการตรวจสอบยอดคงเหลือ",
                                 "TB_REGIS1 1 CASH: stored 100.0000, expected 5000.0000"}));
    // When there are differences, they are shown in the dialog and not in a message box.
    QVERIFY(responder.records().isEmpty());
}

void TstMainFrm::codeFormFromMenu() {
    Msg::ScriptedResponder responder;
    TestFolder dir;
    auto run = start(dir.path());
    QString title;
    // The code-setting form is only opened and cancelled; no code is stored.
    auto shown = gui::OnModal<TPasFrm>([&title](TPasFrm* f) {
        title = f->windowTitle();
        f->CancelButton()->click();
    });
    run->w->Action("MenuItem29")->trigger();
    QVERIFY(*shown);
    QCOMPARE(title, QStringLiteral("ตั้งรหัสเปิดโปรแกรม"));
    // Quit closes the window.
    run->w->Action("MenuItem4")->trigger();
    QVERIFY(!run->w->isVisible());
}

QTEST_MAIN(TstMainFrm)
#include "tst_mainfrm.moc"
