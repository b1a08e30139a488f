// The pictures of the user's guide: the program's windows as a user meets
// them, opened from the main window's menus on a year with sample bookings,
// each saved as a PNG. The guide is built from these files, so its pictures
// always show the current windows. The pictures go to $ORV_SHOTS_DIR, else
// to the build's guide/shots.

#include "data/datamodule.h"
#include "gui/aboutfrm.h"
#include "gui/entry/entryforms.h"
#include "gui/entry/payfrm.h"
#include "gui/entry/recfrm.h"
#include "gui/formconventions.h"
#include "gui/guidriver.h"
#include "gui/ledgermodel.h"
#include "gui/logfrm.h"
#include "gui/mainfrm.h"
#include "gui/messages.h"
#include "gui/print/preview.h"
#include "gui/print/printwindows.h"
#include "gui/registers/registerforms.h"
#include "gui/reports/datefrm.h"
#include "gui/reports/exportmenus.h"
#include "gui/reports/reportmenus.h"
#include "gui/year/yearforms.h"
#include "registers/bankaccounts.h"
#include "support/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Opens the main window on a fresh data folder whose last year is set to kYear, logs in through
// the login dialog, and books one receipt and one payment through their forms. It then triggers
// each action in a table of menu names, saving and closing the modal dialog each one opens, and
// ends with a report's date dialog and its preview. Every saved picture's name goes into taken.
// The end checks that there are 17 names, that each file loads as an image of at least 200 by 100,
// and that no error message was raised.
constexpr int kYear = 2569;
constexpr int kWait = 60000; // bound for opening a year, never a measured time

// Read on each call, so Save and the final check resolve the same folder; a variable set to an
// empty value counts as unset.
QString ShotsFolder() {
    const QString env = qEnvironmentVariable("ORV_SHOTS_DIR");
    return env.isEmpty() ? QStringLiteral(ORV_SHOTS_DEFAULT) : env;
}

// Lets the window lay itself out and paint, then saves its picture.
void Save(QWidget* w, const QString& name) {
    // Several event passes and a short wait let queued layout and paint events run before grab().
    // The save's result is not checked here; the final loop in everyWindow reloads each file
    // instead.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QTest::qWait(30);
    w->grab().save(QDir(ShotsFolder()).filePath(name + QStringLiteral(".png")), "PNG");
}

} // namespace

class TstScreenshots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyWindow();

private:
    // Handed to gui::PrivateHome; it lives as long as the test object, so it outlasts everyWindow.
    QTemporaryDir m_home;
};

void TstScreenshots::initTestCase() {
    QVERIFY(m_home.isValid());
    gui::PrivateHome(m_home.path());
    // The picture folder must exist before any Save, or every save would fail silently.
    QVERIFY(QDir().mkpath(ShotsFolder()));
    // These setup calls run once, before everyWindow builds the main window.
    ApplyThaiFont();
    InstallPrintWindows();
    RegisterEntryForms();
    RegisterRegisterForms();
    RegisterReportMenus();
    RegisterExportMenus();
    RegisterYearForms();
}

void TstScreenshots::everyWindow() {
    // Records every message shown during the test; its error texts are checked empty at the end.
    Msg::ScriptedResponder answers;
    TestFolder dir;
    {
        // The scope ends prep's life before the main window's data module opens the same folder.
        TDatFrm prep(dir.path());
        prep.WriteLastYear(kYear);
    }
    auto w = std::make_unique<TMainFrm>();
    auto dm = std::make_unique<TDatFrm>(dir.path());
    w->SetDataModule(dm.get());
    // Declared after both pointers, so it runs even when a QVERIFY returns early: it detaches the
    // module from the window, then destroys the window before the module it used.
    struct Teardown {
        std::unique_ptr<TMainFrm>& w;
        std::unique_ptr<TDatFrm>& dm;
        ~Teardown() {
            w->SetDataModule(nullptr);
            w.reset();
            dm.reset();
        }
    } teardown{w, dm};
    w->resize(1100, 640);
    QStringList taken;

    // Registered before show(), because the wait below expects the login dialog to have been
    // answered once the window is showing.
    const auto login = gui::OnModal<TLogFrm>([&](TLogFrm* f) {
        Save(f, QStringLiteral("login"));
        taken << QStringLiteral("login");
        f->OkButton()->click();
    });
    w->show();
    // Waits for both the hook having fired and the window reporting a login.
    QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, kWait));
    TDataUtil& db = dm->Data();
    // Stored straight into the open year, so the receipt and payment forms can choose it by its
    // key.
    const qint64 account = SaveBankAccount(
        db, kYear, -1,
        {QStringLiteral("012-3-45678-9"), QStringLiteral("กรุงไทย ออมทรัพย์"), Money()});
    SelectItemByKey(w->ComboBox1(), 1);

    // The bookings are made through the forms, pictured as filled in.
    const auto receipt = gui::OnModal<TRecFrm>([&](TRecFrm* f) {
        f->Edit1()->setText(QStringLiteral("ศธ 04002/123"));
        f->RadioButton(2)->click();
        SelectItemByKey(f->ComboBox1(), account);
        f->Edit2()->setText(QStringLiteral("125,000"));
        Save(f, QStringLiteral("receipt"));
        taken << QStringLiteral("receipt");
        f->SpeedButton1()->click();
    });
    w->Action(QStringLiteral("MenuItem7"))->trigger();
    // Checked right after trigger(): the form has already run and closed inside that call.
    QVERIFY(*receipt);
    const auto payment = gui::OnModal<TPayFrm>([&](TPayFrm* f) {
        f->Edit1()->setText(QStringLiteral("บจ 1/2569"));
        f->Edit3()->setText(QStringLiteral("ซื้อวัสดุการเรียนการสอน"));
        f->Edit2()->setText(QStringLiteral("3,450"));
        f->RadioGroup1()->Item(1)->click();
        SelectItemByKey(f->ComboBox2(), account);
        Save(f, QStringLiteral("payment"));
        taken << QStringLiteral("payment");
        f->SpeedButton1()->click();
    });
    w->Action(QStringLiteral("MenuItem10"))->trigger();
    QVERIFY(*payment);
    // Two rows, the receipt and the payment, must be listed before the main window is pictured.
    QVERIFY(QTest::qWaitFor([&] { return w->LedgerModel()->rowCount() == 2; }, kWait));
    Save(w.get(), QStringLiteral("main"));
    taken << QStringLiteral("main");

    // The other windows, each opened from its menu entry, pictured and closed.
    struct Shot {
        const char* action;
        const char* picture;
    };
    const Shot shots[] = {
        {"MenuItem11", "bankmove"},  {"MenuItem20", "registers"},
        {"MenuItem17", "guarantee"}, {"MenuItem18", "revenue"},
        {"MenuItem23", "opening"},   {"MenuItem65", "reconciliation"},
        {"MenuItem28", "agency"},    {"MenuItem29", "openingcode"},
        {"MenuItem24", "closing"},   {"MenuItem2", "yearchoice"},
        {"MenuAbout", "about"},
    };
    for (const Shot& s : shots) {
        const QString picture = QString::fromLatin1(s.picture);
        // Catches whichever dialog the action opens next; reject() closes it without accepting
        // anything it holds.
        const auto shown = gui::OnModal<QDialog>([&](QDialog* d) {
            Save(d, picture);
            taken << picture;
            d->reject();
        });
        QAction* a = w->Action(QString::fromLatin1(s.action));
        // The action name in the message shows which menu entry is missing or disabled.
        QVERIFY2(a && a->isEnabled(), s.action);
        a->trigger();
        QVERIFY2(QTest::qWaitFor([&] { return *shown; }, kWait), s.picture);
    }

    // A report: the dates asked, then the preview.
    const auto dates = gui::OnModal<TDteFrm>([&](TDteFrm* d) {
        Save(d, QStringLiteral("reportdates"));
        taken << QStringLiteral("reportdates");
        // Registered inside the date dialog's handler, so the preview that opens once the dates
        // are accepted is caught.
        gui::OnModal<TPreview>([&](TPreview* p) {
            Save(p, QStringLiteral("preview"));
            taken << QStringLiteral("preview");
            p->reject();
        });
        d->accept();
    });
    w->Action(QStringLiteral("MenuItem30_13"))->trigger();
    // Waits on the recorded name, because this nested hook's result is not kept.
    QVERIFY(QTest::qWaitFor([&] { return taken.contains(QStringLiteral("preview")); }, kWait));
    QVERIFY(*dates);

    // One picture per window, each a real picture of it.
    QCOMPARE(taken.size(), 17);
    for (const QString& name : taken) {
        const QImage image(QDir(ShotsFolder()).filePath(name + QStringLiteral(".png")));
        QVERIFY2(!image.isNull(), qPrintable(name));
        // The size bound rejects an empty or collapsed grab.
        QVERIFY2(image.width() >= 200 && image.height() >= 100, qPrintable(name));
    }
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList());
}

QTEST_MAIN(TstScreenshots)
#include "tst_screenshots.moc"
