// The activity register and the agency details: their operations on a real
// year database (built once per engine), and the windows driven as a user
// would, with the message responder answering the questions.

#include "common/errors.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "entry/receipt.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "gui/registers/ownfrm.h"
#include "gui/registers/regfrm.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/activities.h"
#include "registers/agency.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The shared year for every test. initTestCase sets it and cleanupTestCase clears it. The free
// helpers and KeepSettings reach the year through this pointer because they are not members. It
// borrows from m_year and owns nothing.
LedgerYear* g_year = nullptr;
// Counter for Unique. All tests and data rows share one database, so each made-up name gets the
// next number and stays distinct. The counter is never reset, so it keeps growing over the whole
// run.
int g_case = 0;
using Kind = Msg::Kind;

// Shows the window, activates it and waits until it is the active window. Focus checks need that
// to mean anything. QVERIFY inside this helper only returns from the helper, so on failure the
// calling test carries on, already marked failed.
void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// The widget that has keyboard focus in the whole application. Tests compare it with the field a
// form should put focus on after a refused save.
QWidget* Focus() {
    return QApplication::focusWidget();
}

// Texts of one grid column, from top to bottom. A cell with no item gives an empty string, so the
// list always has rowCount entries and positions match rows.
QStringList GridColumn(QTableWidget* grid, int column) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return out;
}

// The activity key of the combo box's current entry, taken out of its text by ItemKeyNumber. If
// that text does not convert, toLongLong gives 0.
qint64 Key(QComboBox* c) {
    return ItemKeyNumber(c->currentText()).toLongLong();
}

// Saves a picture of the window as name.png in the directory named by ORV_GRAB_DIR. It does this
// only when that variable is set; otherwise it does nothing. The result of save is not checked.
void Grab(QWidget& w, const QString& name) {
    if (qEnvironmentVariableIsSet("ORV_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("ORV_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
}

// Appends a space and the next counter value. Example: with g_case at 4, Unique("x") gives "x 5"
// and leaves g_case at 5. The first call of the run gives 1.
QString Unique(const QString& name) {
    return name + QStringLiteral(" %1").arg(++g_case);
}

// Books one receipt of amount against the activity pair main/sub, with a fixed bill number, date
// and description, and returns what SaveReceipt returns. With sub 0 the lines belong to the main
// activity itself, as the "lines" and "ownlines" cases use it.
qint64 Receipt(LedgerYear& y, qint64 main, qint64 sub, Money amount) {
    TReceipt r;
    r.Main = main;
    r.Sub = sub;
    r.BillNo = QStringLiteral("ร 1");
    r.Date = QDate(2025, 11, 1);
    r.Script = QStringLiteral("รับเงิน");
    r.Amount = amount;
    return SaveReceipt(y.db(), LedgerYear::Year, -1, r);
}

// Keeps the agency settings of the shared year as they were.
struct KeepSettings {
    // The details as they were when the guard was built.
    TAgencyDetails saved;
    // Reads the details when built and writes them back when destroyed. A test that saves new
    // Reward/Insure ids therefore leaves the shared year with its old ones, which later tests
    // expect as LedgerYear::Reward and LedgerYear::Insure. Build it only inside a test, after
    // g_year is set.
    KeepSettings() : saved(ReadAgencyDetails(g_year->db())) {}
    ~KeepSettings() { SaveAgencyDetails(g_year->db(), saved); }
};

} // namespace

// Each test adds its own uniquely named activities to the one shared year. Tests of refusals take
// y.snapshot() after their set-up and compare it at the end, to prove the refused operation wrote
// nothing.
class TstActivities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Selects the engine first. The Thai font is applied before any window is built. Then the year
    // is created and published through g_year.
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        ApplyThaiFont();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    // Clears the borrowed pointer before the year it points to is destroyed. The year is released
    // before the engine is stopped.
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }

    void mainWithTwoSubActivitiesTakesBookings();
    // Each _data slot supplies the rows for the slot of the same name, and QtTest runs that slot
    // once per row.
    void refusedActivities_data();
    void refusedActivities();
    void refusedDeletes_data();
    void refusedDeletes();
    void unusedActivitiesAreDeleted();

    void agencyDetailsAreSavedAndHeld();
    void refusedAgencyDetails_data();
    void refusedAgencyDetails();
    void agencyWarnings();

    void registerOfMainActivities();
    void registerOfSubActivities();
    void registerFailedChecks();
    void registerRenameTouchesNoBalance();

    void ownFormSaves();
    void ownFormCancelKeepsEverything();
    void ownFormFailedChecks();

private:
    // Owns the year for the whole run; g_year only borrows it.
    std::unique_ptr<LedgerYear> m_year;
};

// --- operations: activities -------------------------------------------------------------

void TstActivities::mainWithTwoSubActivitiesTakesBookings() {
    LedgerYear& y = *g_year;
    // The leading spaces are trimmed on save: the next check expects the stored name without them.
    const qint64 main = SaveActivity(
        y.db(), alMain, 0, -1, QStringLiteral("  ") + Unique(QStringLiteral("กิจกรรมอาหารกลางวัน")));
    QCOMPARE(y.value("TB_REGIS1", main, "RNAME").toString(),
             QStringLiteral("กิจกรรมอาหารกลางวัน %1").arg(g_case));
    QCOMPARE(y.regis(1, main), (LedgerYear::P{Money(), Money(), Money()}));
    const qint64 s1 = SaveActivity(y.db(), alSub, main, -1, QStringLiteral("ชั้นอนุบาล"));
    // Quote marks and apostrophes in a name are stored exactly as written, as the check on RNAME
    // shows.
    const qint64 s2 =
        SaveActivity(y.db(), alSub, main, -1, QStringLiteral("ชั้นประถม \"ป.1\" ครู'สมศรี'"));
    QCOMPARE(y.value("TB_REGIS2", s1, "R1ID").toLongLong(), main);
    QCOMPARE(y.value("TB_REGIS2", s2, "R1ID").toLongLong(), main);
    QCOMPARE(y.value("TB_REGIS2", s2, "RNAME").toString(),
             QStringLiteral("ชั้นประถม \"ป.1\" ครู'สมศรี'"));
    // Receipts of 300 and 700 go to the two sub-activities. s1 then holds 300 and the main holds
    // their sum, 1000, so a main's balance includes its sub-activities.
    Receipt(y, main, s1, B(300));
    Receipt(y, main, s2, B(700));
    QCOMPARE(y.regis(2, s1), (LedgerYear::P{B(300), Money(), Money()}));
    QCOMPARE(y.regis(1, main), (LedgerYear::P{B(1000), Money(), Money()}));
    // Renaming touches no balance.
    QCOMPARE(SaveActivity(y.db(), alSub, main, s1, QStringLiteral("ชั้นอนุบาล 1-3")), s1);
    QCOMPARE(SaveActivity(y.db(), alMain, 0, main, QStringLiteral("อาหารกลางวัน")), main);
    QCOMPARE(y.value("TB_REGIS2", s1, "RNAME").toString(), QStringLiteral("ชั้นอนุบาล 1-3"));
    QCOMPARE(y.regis(2, s1), (LedgerYear::P{B(300), Money(), Money()}));
    QCOMPARE(y.regis(1, main), (LedgerYear::P{B(1000), Money(), Money()}));
    // The year's own consistency checks; both lists must be empty after bookings and renames.
    QCOMPARE(y.orphans() + y.differences(), QStringList());
}

// "what" picks the inputs refusedActivities sets up. "message" is the exact text that both
// ActivityProblem and the thrown OrvError must carry.
void TstActivities::refusedActivities_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty main name") << "emptymain"
                                     << "ยังไม่ได้ระบุชื่อกิจกรรมหลัก";
    QTest::newRow("blank sub name") << "emptysub"
                                    << "ยังไม่ได้ระบุชื่อกิจกรรมย่อย";
    QTest::newRow("main name too long") << "longmain"
                                        << "ช่อง \"ชื่อกิจกรรมหลัก\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร";
    QTest::newRow("sub name too long") << "longsub"
                                       << "ช่อง \"ชื่อกิจกรรมย่อย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร";
    QTest::newRow("sub of a main with lines of its own")
        << "ownlines"
        << "กิจกรรมหลักนี้มีรายการบัญชีของตนเองแล้ว เพิ่มกิจกรรมย่อยไม่ได้";
    QTest::newRow("sub of the state-revenue activity")
        << "reward"
        << "กิจกรรมเงินรายได้แผ่นดินและกิจกรรมเงินประกันสัญญามีกิจกรรมย่อยไม่ได้";
    QTest::newRow("sub of the guarantee activity")
        << "insure"
        << "กิจกรรมเงินรายได้แผ่นดินและกิจกรรมเงินประกันสัญญามีกิจกรรมย่อยไม่ได้";
    QTest::newRow("sub of a missing main") << "nomain"
                                           << "ไม่พบกิจกรรมหลัก";
    QTest::newRow("rename of a missing activity") << "norow"
                                                  << "ไม่พบกิจกรรมที่แก้ไข";
}

// A main activity with a receipt of its own is made before every row, so the "ownlines" row has
// one ready. The defaults are a new (id -1) main activity with a non-empty name, and each row
// changes only what it names.
void TstActivities::refusedActivities() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    LedgerYear& y = *g_year;
    const qint64 main = y.AddMain(Unique(QStringLiteral("มีรายการ")));
    Receipt(y, main, 0, B(5));
    const QStringList before = y.snapshot();
    int level = alMain;
    qint64 parent = 0, id = -1;
    QString name = QStringLiteral("ชื่อ");
    if (what == "emptymain") name = QString();
    if (what == "emptysub") {
        level = alSub;
        parent = LedgerYear::SchoolMain;
        name = QStringLiteral("   ");
    }
    // 201 characters, one more than the 200 the message allows.
    if (what == "longmain") name = QString(201, u'ก');
    if (what == "longsub") {
        level = alSub;
        parent = LedgerYear::SchoolMain;
        name = QString(201, u'ก');
    }
    if (what == "ownlines") {
        level = alSub;
        parent = main;
    }
    if (what == "reward") {
        level = alSub;
        parent = LedgerYear::Reward;
    }
    if (what == "insure") {
        level = alSub;
        parent = LedgerYear::Insure;
    }
    if (what == "nomain") {
        level = alSub;
        // The "nomain" and "norow" rows use this id as one that names no activity.
        parent = 98765;
    }
    if (what == "norow") id = 98765;
    // ActivityProblem only reports the problem. SaveActivity must then refuse with the same text
    // by throwing OrvError; reaching QFAIL means it saved.
    QCOMPARE(ActivityProblem(y.db(), level, parent, id, name), message);
    try {
        SaveActivity(y.db(), level, parent, id, name);
        QFAIL("saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    // The database must be exactly as before, so the refused save wrote nothing.
    QCOMPARE(y.snapshot(), before);
}

// The counts in the messages follow the set-up: "subs" adds 2 sub-activities, "lines" books 2
// receipts and "sublines" books 1 receipt on the sub.
void TstActivities::refusedDeletes_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("main with sub-activities") << "subs"
                                              << "ลบกิจกรรมนี้ไม่ได้ เพราะมีกิจกรรมย่อยอยู่ 2 รายการ";
    QTest::newRow("main with lines") << "lines"
                                     << "ลบกิจกรรมนี้ไม่ได้ เพราะมีรายการบัญชีอยู่ 2 รายการ";
    QTest::newRow("sub with lines") << "sublines"
                                    << "ลบกิจกรรมนี้ไม่ได้ เพราะมีรายการบัญชีอยู่ 1 รายการ";
    QTest::newRow("main with an opening advance only")
        << "advance"
        << "ลบกิจกรรมนี้ไม่ได้ เพราะมีรายการในทะเบียนที่เกี่ยวข้องอยู่ 1 รายการ";
    QTest::newRow("the state-revenue activity") << "reward"
                                                << "ลบกิจกรรมนี้ไม่ได้ เพราะตั้งค่าไว้เป็นรหัสเงินรายได้แผ่นดิน";
    QTest::newRow("the guarantee activity") << "insure"
                                            << "ลบกิจกรรมนี้ไม่ได้ เพราะตั้งค่าไว้เป็นรหัสเงินประกันสัญญา";
}

// By default the fresh main activity is the one deleted; the rows add what should block the
// delete, or point id at an activity the settings name.
void TstActivities::refusedDeletes() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    LedgerYear& y = *g_year;
    const qint64 main = y.AddMain(Unique(QStringLiteral("ลบไม่ได้")));
    int level = alMain;
    qint64 id = main;
    if (what == "subs") {
        y.AddSub(main, QStringLiteral("ก"));
        y.AddSub(main, QStringLiteral("ข"));
    }
    if (what == "lines") {
        Receipt(y, main, 0, B(5));
        Receipt(y, main, 0, B(6));
    }
    if (what == "sublines") {
        id = y.AddSub(main, QStringLiteral("ก"));
        level = alSub;
        Receipt(y, main, id, B(5));
    }
    // An opening advance with no ordinary lines still blocks the delete, counted as 1 related
    // register row.
    if (what == "advance") y.OpeningAdvance({main, 0}, B(100));
    if (what == "reward") id = LedgerYear::Reward;
    if (what == "insure") id = LedgerYear::Insure;
    // The snapshot is taken after the set-up, so only the refused delete is compared.
    const QStringList before = y.snapshot();
    QCOMPARE(ActivityDeleteProblem(y.db(), level, id), message);
    try {
        DeleteActivity(y.db(), level, id);
        QFAIL("deleted");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(y.snapshot(), before);
}

// A sub-activity with no lines is deleted while its sibling with a receipt stays. A main activity
// with nothing under it is deleted too.
void TstActivities::unusedActivitiesAreDeleted() {
    LedgerYear& y = *g_year;
    const qint64 main = y.AddMain(Unique(QStringLiteral("ลบได้")));
    const qint64 keep = y.AddSub(main, QStringLiteral("เก็บไว้"));
    const qint64 gone = y.AddSub(main, QStringLiteral("ลบทิ้ง"));
    Receipt(y, main, keep, B(5));
    DeleteActivity(y.db(), alSub, gone);
    QVERIFY(!y.exists("TB_REGIS2", gone));
    QVERIFY(y.exists("TB_REGIS2", keep));
    const qint64 empty = y.AddMain(Unique(QStringLiteral("ว่าง")));
    DeleteActivity(y.db(), alMain, empty);
    QVERIFY(!y.exists("TB_REGIS1", empty));
    QCOMPARE(y.orphans() + y.differences(), QStringList());
}

// --- operations: agency details ---------------------------------------------------------

void TstActivities::agencyDetailsAreSavedAndHeld() {
    LedgerYear& y = *g_year;
    // Built before anything is saved, so the old agency details come back when the test ends.
    KeepSettings keep;
    const qint64 reward = y.AddMain(Unique(QStringLiteral("รายได้แผ่นดินใหม่")));
    const qint64 insure = y.AddMain(Unique(QStringLiteral("ประกันสัญญาใหม่")));
    TAgencyDetails d;
    d.Owner = QStringLiteral("สำนักงานเขตพื้นที่การศึกษาประถมศึกษาเชียงใหม่ เขต 1");
    // Surrounding spaces are trimmed on save: both the details read back and ApplyAgencyDetails
    // give the name without them.
    d.Company = QStringLiteral("  โรงเรียนบ้านหนองบัว  ");
    d.Address = QStringLiteral("123 หมู่ 4 ต.หนองบัว");
    d.BossName = QStringLiteral("นายสมชาย ใจดี");
    d.Position = QStringLiteral("ผู้อำนวยการโรงเรียน");
    d.Number = QStringLiteral("ศธ 04001.123");
    d.Reward = reward;
    d.Insure = insure;
    d.Font = QStringLiteral("Garuda");
    SaveAgencyDetails(y.db(), d);
    const TAgencyDetails got = ReadAgencyDetails(y.db());
    QCOMPARE(got.Company, QStringLiteral("โรงเรียนบ้านหนองบัว"));
    QCOMPARE(got.Owner, d.Owner);
    QCOMPARE(got.Address, d.Address);
    QCOMPARE(got.BossName, d.BossName);
    QCOMPARE(got.Position, d.Position);
    QCOMPARE(got.Number, d.Number);
    QCOMPARE(got.Reward, reward);
    QCOMPARE(got.Insure, insure);
    QCOMPARE(got.Font, QStringLiteral("Garuda"));
    // RewardActivity and InsureActivity read the ids just saved.
    QCOMPARE(RewardActivity(y.db()), reward);
    QCOMPARE(InsureActivity(y.db()), insure);
    TYearSettings s;
    // ApplyAgencyDetails copies the details into year settings, writing the activity ids as
    // decimal text. AgencyDetailsOf reads them back out.
    ApplyAgencyDetails(s, d);
    QCOMPARE(s.Company, QStringLiteral("โรงเรียนบ้านหนองบัว"));
    QCOMPARE(s.Reward, QString::number(reward));
    QCOMPARE(s.Insure, QString::number(insure));
    QCOMPARE(s.Font, QStringLiteral("Garuda"));
    QCOMPARE(AgencyDetailsOf(s).Company, QStringLiteral("โรงเรียนบ้านหนองบัว"));
    // The activities the settings now name may not be deleted.
    QVERIFY(!ActivityDeleteProblem(y.db(), alMain, reward).isEmpty());
}

// "field" is the number AgencyProblem reports through its out parameter for the field at fault: 6
// for the state-revenue activity, 7 for the guarantee activity, 1 for the unit name. An id naming
// no activity is reported like an unchosen one.
void TstActivities::refusedAgencyDetails_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    QTest::newRow("no state-revenue activity") << "noreward"
                                               << "ยังไม่ได้เลือกรหัสเงินรายได้แผ่นดิน" << 6;
    QTest::newRow("no guarantee activity") << "noinsure"
                                           << "ยังไม่ได้เลือกรหัสเงินประกันสัญญา" << 7;
    QTest::newRow("the same activity twice")
        << "same"
        << "รหัสเงินรายได้แผ่นดินและรหัสเงินประกันสัญญาต้องเป็นคนละกิจกรรม" << 7;
    QTest::newRow("an activity with sub-activities")
        << "subs"
        << "กิจกรรม \"มีย่อย\" มีกิจกรรมย่อย ใช้เป็นรหัสเงินประกันสัญญาไม่ได้" << 7;
    QTest::newRow("a missing activity") << "missing"
                                        << "ยังไม่ได้เลือกรหัสเงินรายได้แผ่นดิน" << 6;
    QTest::newRow("unit name too long") << "long"
                                        << "ช่อง \"ชื่อหน่วยงาน\" ยาวเกินไป ใส่ได้ไม่เกิน 250 ตัวอักษร" << 1;
}

// Starts from the saved details, which pass every check, and changes only what the row names.
void TstActivities::refusedAgencyDetails() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    QFETCH(int, field);
    LedgerYear& y = *g_year;
    TAgencyDetails d = ReadAgencyDetails(y.db());
    if (what == "noreward") d.Reward = 0;
    if (what == "noinsure") d.Insure = 0;
    if (what == "same") d.Insure = d.Reward;
    if (what == "subs") {
        const qint64 main = y.AddMain(QStringLiteral("มีย่อย"));
        y.AddSub(main, QStringLiteral("ย่อย"));
        d.Insure = main;
    }
    if (what == "missing") d.Reward = 98765;
    if (what == "long") d.Company = QString(251, u'ร');
    const QStringList before = y.snapshot();
    // Starts at -1, so a value of field shows that AgencyProblem set it.
    int at = -1;
    QCOMPARE(AgencyProblem(y.db(), d, &at), message);
    QCOMPARE(at, field);
    try {
        SaveAgencyDetails(y.db(), d);
        QFAIL("saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    // Refused details leave the database unchanged.
    QCOMPARE(y.snapshot(), before);
}

// Warnings are questions for the user, not refusals. The saved details give none. Naming as
// state-revenue activity one with 2 receipts gives one warning that names it and counts 2.
void TstActivities::agencyWarnings() {
    LedgerYear& y = *g_year;
    TAgencyDetails d = ReadAgencyDetails(y.db());
    QCOMPARE(AgencyWarnings(y.db(), d), QStringList());
    const QString name = Unique(QStringLiteral("เคยรับเงิน"));
    const qint64 used = y.AddMain(name);
    Receipt(y, used, 0, B(5));
    Receipt(y, used, 0, B(6));
    d.Reward = used;
    QCOMPARE(
        AgencyWarnings(y.db(), d),
        QStringList{
            QStringLiteral(
                "กิจกรรม \"%1\" มีรายการรับจ่ายทั่วไปอยู่แล้ว 2 รายการ ต้องการใช้เป็นรหัสเงินรายได้แผ่นดินใช่หรือไม่ ?")
                .arg(name)});
}

// --- the activity register window -------------------------------------------------------

void TstActivities::registerOfMainActivities() {
    LedgerYear& y = *g_year;
    // Answers the questions the forms ask from its queue and records every message text by kind,
    // which the checks read back.
    Msg::ScriptedResponder answers;
    const qint64 current = y.AddMain(Unique(QStringLiteral("ปัจจุบัน")));
    TRegFrm f(y.db());
    // Load with -1 lists main activities: the labels and tab name main activities, Panel1 is
    // hidden, and the given id is the current row.
    f.Load(current, -1);
    ShowActive(f);
    QCOMPARE(f.windowTitle(), QStringLiteral("บัญชีรายการชื่อกิจกรรม"));
    QCOMPARE(f.Label3()->text(), QStringLiteral("ชื่อกิจกรรมหลัก"));
    QCOMPARE(f.PageControl1()->tabText(0), QStringLiteral("รายชื่อกิจกรรมหลัก"));
    QVERIFY(!f.Panel1()->isVisible());
    QCOMPARE(f.DBGrid1()->horizontalHeaderItem(0)->text(), QStringLiteral("ชื่อกิจกรรมหลัก"));
    QCOMPARE(f.CurrentId(), current);
    QVERIFY(f.Listing());

    // In list mode SpeedButton1 starts a new entry and moves focus to Edit1; pressed again in edit
    // mode it saves and returns to the list.
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QVERIFY(!f.Listing());
    QCOMPARE(Focus(), f.Edit1());
    // A new activity shows a read-only balance of 0.00.
    QCOMPARE(f.Edit2()->text(), QStringLiteral("0.00"));
    QVERIFY(f.Edit2()->isReadOnly());
    const QString name = Unique(QStringLiteral("กิจกรรมพัฒนาผู้เรียน"));
    f.Edit1()->setText(name);
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QVERIFY(f.Listing());
    // A plain save shows no message of any kind.
    QCOMPARE(answers.texts(), QStringList());
    const qint64 id = f.LastSavedId();
    QCOMPARE(f.CurrentId(), id);
    QCOMPARE(y.value("TB_REGIS1", id, "RNAME").toString(), name);
    QVERIFY(GridColumn(f.DBGrid1(), 0).contains(name));

    // Deleted after the question.
    answers.queueAnswers({true});
    f.SpeedButton3Click();
    QCOMPARE(answers.texts(Kind::Question),
             QStringList{QStringLiteral("ลบ \"%1\" ใช่หรือไม่ ?").arg(name)});
    QVERIFY(!y.exists("TB_REGIS1", id));
    QVERIFY(!GridColumn(f.DBGrid1(), 0).contains(name));
}

void TstActivities::registerOfSubActivities() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    const QString mainName = Unique(QStringLiteral("หลักใหม่"));
    const qint64 main = y.AddMain(mainName);
    TRegFrm f(y.db());
    // Load with 0 lists the sub-activities of main, with main shown on Panel1.
    f.Load(main, 0);
    ShowActive(f);
    QVERIFY(f.Panel1()->isVisible());
    // Label2 shows the main activity as id, two dots, name. Example: id 12 named "x 3" gives
    // "12..x 3".
    QCOMPARE(f.Label2()->text(), QStringLiteral("%1..%2").arg(main).arg(mainName));
    QCOMPARE(f.Label3()->text(), QStringLiteral("ชื่อกิจกรรมย่อย"));
    QCOMPARE(f.PageControl1()->tabText(0), QStringLiteral("รายชื่อกิจกรรมย่อย"));
    QCOMPARE(f.DBGrid1()->rowCount(), 0);
    // Each pass starts a new entry, types the name and saves it.
    for (const QString& n : {QStringLiteral("ย่อยหนึ่ง"), QStringLiteral("ย่อยสอง")}) {
        f.SpeedButton1Click();
        f.Edit1()->setText(n);
        f.SpeedButton1Click();
    }
    QCOMPARE(GridColumn(f.DBGrid1(), 0),
             (QStringList{QStringLiteral("ย่อยหนึ่ง"), QStringLiteral("ย่อยสอง")}));
    Grab(f, QStringLiteral("regfrm-subs"));
    QCOMPARE(y.count(QStringLiteral("SELECT COUNT(*) FROM TB_REGIS2 WHERE R1ID=%1").arg(main)),
             qint64(2));
    // After a delete only the sub-activities of the same main activity are listed.
    f.DBGrid1()->setCurrentCell(0, 0);
    answers.queueAnswers({true});
    f.SpeedButton3Click();
    QCOMPARE(GridColumn(f.DBGrid1(), 0), QStringList{QStringLiteral("ย่อยสอง")});
    QCOMPARE(answers.texts(Kind::Error), QStringList());
}

void TstActivities::registerFailedChecks() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    const qint64 main = y.AddMain(Unique(QStringLiteral("ตรวจ")));
    const qint64 sub = y.AddSub(main, QStringLiteral("มีรายการ"));
    Receipt(y, main, sub, B(10));
    TRegFrm f(y.db());
    // Lists the sub-activities of main with sub as the current row.
    f.Load(main, sub);
    ShowActive(f);
    QCOMPARE(f.CurrentId(), sub);
    const QStringList before = y.snapshot();
    // An empty name.
    f.SpeedButton1Click();
    f.Edit1()->setText(QStringLiteral("  "));
    // Focus is moved away first, so the check after the refusal shows the form itself put focus
    // back on Edit1.
    f.SpeedButton3()->setFocus();
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error), QStringList{QStringLiteral("ยังไม่ได้ระบุชื่อกิจกรรมย่อย")});
    QCOMPARE(Focus(), f.Edit1());
    QVERIFY(!f.Listing());
    answers.clear();
    f.Edit1()->setText(QString(201, u'ก'));
    f.SpeedButton1Click();
    QCOMPARE(answers.texts(Kind::Error),
             QStringList{QStringLiteral("ช่อง \"ชื่อกิจกรรมย่อย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร")});
    // Cancelled: nothing written.
    f.SpeedButton3Click();
    QVERIFY(f.Listing());
    // A sub-activity with lines is not deleted, and not asked about.
    answers.clear();
    // Back in list mode SpeedButton3 deletes. A sub-activity with a receipt is refused with an
    // error, and no question is asked.
    f.SpeedButton3Click();
    QCOMPARE(answers.texts(Kind::Question), QStringList());
    QCOMPARE(answers.texts(Kind::Error),
             QStringList{QStringLiteral("ลบกิจกรรมนี้ไม่ได้ เพราะมีรายการบัญชีอยู่ 1 รายการ")});
    // Neither the refused saves, the cancel nor the refused delete wrote anything.
    QCOMPARE(y.snapshot(), before);
}

void TstActivities::registerRenameTouchesNoBalance() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    const qint64 main = y.AddMain(Unique(QStringLiteral("เปลี่ยนชื่อ")));
    Receipt(y, main, 0, Amt("1234.5"));
    TRegFrm f(y.db());
    f.Load(main, -1);
    ShowActive(f);
    QCOMPARE(f.CurrentId(), main);
    // Double-clicking the grid opens the current row for editing.
    f.DBGrid1DblClick();
    QVERIFY(!f.Listing());
    // The balance is the receipt total with thousands separators and two decimals: 1234.5 shows as
    // "1,234.50".
    QCOMPARE(f.Edit2()->text(), QStringLiteral("1,234.50"));
    Grab(f, QStringLiteral("regfrm-edit"));
    QCOMPARE(f.Edit3()->text(), QStringLiteral("0.00"));
    f.Edit1()->setText(QStringLiteral("ชื่อใหม่ของกิจกรรม"));
    f.SpeedButton1Click();
    QCOMPARE(y.value("TB_REGIS1", main, "RNAME").toString(), QStringLiteral("ชื่อใหม่ของกิจกรรม"));
    QCOMPARE(y.regis(1, main), (LedgerYear::P{Amt("1234.5"), Money(), Money()}));
    QCOMPARE(f.CurrentId(), main);
    // Renaming leaves the year's balance checks clean.
    QCOMPARE(y.differences(), QStringList());
}

// --- the agency details window ----------------------------------------------------------

void TstActivities::ownFormSaves() {
    LedgerYear& y = *g_year;
    // Restores the agency details when the test ends, since this test saves new ones.
    KeepSettings keep;
    Msg::ScriptedResponder answers;
    TYearSettings s;
    // The form works on s, built from the saved details, and writes accepted changes back into it.
    ApplyAgencyDetails(s, ReadAgencyDetails(y.db()));
    TOwnFrm f(y.db(), s);
    f.Load();
    ShowActive(f);
    QCOMPARE(f.Edit(2)->text(), s.Company);
    // The combo boxes start on the year's set-up state-revenue and guarantee activities.
    QCOMPARE(Key(f.ComboBox1()), LedgerYear::Reward);
    QCOMPARE(Key(f.ComboBox2()), LedgerYear::Insure);
    QCOMPARE(f.ComboBox3()->currentText(), s.Font);
    f.Edit(2)->setText(QStringLiteral("โรงเรียนวัดใหม่"));
    f.Edit(4)->setText(QStringLiteral("นางสาวมาลี ดีงาม"));
    Grab(f, QStringLiteral("ownfrm"));
    // Saving asks one question, answered Yes by default, and then reports success once. The form
    // closes and the new values appear both in s and in the System section of the configuration.
    QTest::mouseClick(f.SpeedButton1(), Qt::LeftButton);
    QCOMPARE(answers.texts(Kind::Question), QStringList{QStringLiteral("บันทึกข้อมูลใช่หรือไม่ ?")});
    QCOMPARE(answers.texts(Kind::Information), QStringList{QStringLiteral("บันทึกข้อมูลเสร็จแล้ว")});
    QVERIFY(!f.isVisible());
    QCOMPARE(s.Company, QStringLiteral("โรงเรียนวัดใหม่"));
    QCOMPARE(s.BossName, QStringLiteral("นางสาวมาลี ดีงาม"));
    TConfig config(y.db());
    QCOMPARE(config.ReadString(QStringLiteral("System"), QStringLiteral("Company"), QString()),
             QStringLiteral("โรงเรียนวัดใหม่"));
    QCOMPARE(config.ReadString(QStringLiteral("System"), QStringLiteral("Reward"), QString()),
             QString::number(LedgerYear::Reward));

    // Opened again, it shows what was saved.
    TOwnFrm g(y.db(), s);
    g.Load();
    QCOMPARE(g.Edit(2)->text(), QStringLiteral("โรงเรียนวัดใหม่"));
    QCOMPARE(Key(g.ComboBox2()), LedgerYear::Insure);
}

void TstActivities::ownFormCancelKeepsEverything() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    TYearSettings s;
    ApplyAgencyDetails(s, ReadAgencyDetails(y.db()));
    const QString company = s.Company;
    const QStringList before = y.snapshot();
    {
        TOwnFrm f(y.db(), s);
        f.Load();
        f.Edit(2)->setText(QStringLiteral("ไม่บันทึก"));
        // SpeedButton2 closes the dialog as rejected.
        f.SpeedButton2Click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
    {
        // Answers No to the save question, so the second form writes nothing either.
        answers.queueAnswers({false});
        TOwnFrm f(y.db(), s);
        f.Load();
        f.Edit(2)->setText(QStringLiteral("ไม่บันทึก"));
        f.SpeedButton1Click();
    }
    QCOMPARE(s.Company, company);
    QCOMPARE(y.snapshot(), before);
}

void TstActivities::ownFormFailedChecks() {
    LedgerYear& y = *g_year;
    Msg::ScriptedResponder answers;
    TYearSettings s;
    ApplyAgencyDetails(s, ReadAgencyDetails(y.db()));
    const QString company = s.Company;
    const QStringList before = y.snapshot();
    TOwnFrm f(y.db(), s);
    f.Load();
    ShowActive(f);
    // Clears the recorded messages and puts focus on Edit(1) before saving. It then expects
    // exactly one error, no success message, and focus moved to the field at fault.
    auto save = [&](QWidget* focus, const QString& error) {
        answers.clear();
        f.Edit(1)->setFocus();
        f.SpeedButton1Click();
        QCOMPARE(answers.texts(Kind::Error), QStringList{error});
        QCOMPARE(answers.texts(Kind::Information), QStringList());
        QCOMPARE(Focus(), focus);
    };
    // 251 characters, one more than the 250 the message allows.
    f.Edit(3)->setText(QString(251, u'ท'));
    save(f.Edit(3), QStringLiteral("ช่อง \"ที่อยู่\" ยาวเกินไป ใส่ได้ไม่เกิน 250 ตัวอักษร"));
    f.Edit(3)->setText(QStringLiteral("ที่อยู่"));
    // Index -1 leaves no activity selected, read as no state-revenue activity chosen.
    f.ComboBox1()->setCurrentIndex(-1);
    save(f.ComboBox1(), QStringLiteral("ยังไม่ได้เลือกรหัสเงินรายได้แผ่นดิน"));
    // The same activity in both boxes: the error puts focus on the guarantee box, ComboBox2.
    SelectItemByKey(f.ComboBox1(), LedgerYear::Insure);
    save(f.ComboBox2(), QStringLiteral("รหัสเงินรายได้แผ่นดินและรหัสเงินประกันสัญญาต้องเป็นคนละกิจกรรม"));
    SelectItemByKey(f.ComboBox1(), LedgerYear::SchoolMain);
    // The message names the activity through ActivityName at level 1, as the refusal quotes it.
    save(f.ComboBox1(), QStringLiteral("กิจกรรม \"%1\" มีกิจกรรมย่อย ใช้เป็นรหัสเงินรายได้แผ่นดินไม่ได้")
                            .arg(ActivityName(y.db(), 1, LedgerYear::SchoolMain)));
    // An activity with ordinary lines: the warning answered No writes nothing.
    const QString name = Unique(QStringLiteral("มีรายการทั่วไป"));
    const qint64 used = y.AddMain(name);
    Receipt(y, used, 0, B(3));
    const QStringList withLine = y.snapshot();
    // Loading again fills the combo boxes anew, so the activity just made can be selected.
    f.Load();
    SelectItemByKey(f.ComboBox1(), used);
    answers.clear();
    // Yes to the save question, then No to the warning about its ordinary lines. Nothing is
    // written, nothing is reported as saved, and focus returns to ComboBox1.
    answers.queueAnswers({true, false});
    f.SpeedButton1Click();
    QCOMPARE(
        answers.texts(Kind::Question),
        (QStringList{
            QStringLiteral("บันทึกข้อมูลใช่หรือไม่ ?"),
            QStringLiteral(
                "กิจกรรม \"%1\" มีรายการรับจ่ายทั่วไปอยู่แล้ว 1 รายการ ต้องการใช้เป็นรหัสเงินรายได้แผ่นดินใช่หรือไม่ ?")
                .arg(name)}));
    QCOMPARE(answers.texts(Kind::Information), QStringList());
    QCOMPARE(Focus(), f.ComboBox1());
    QCOMPARE(y.snapshot(), withLine);
    QCOMPARE(s.Company, company);
    QCOMPARE(s.Reward, QString::number(LedgerYear::Reward));
    Q_UNUSED(before);
}

QTEST_MAIN(TstActivities)
#include "tst_activities.moc"
