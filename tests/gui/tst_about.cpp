// The help menu and the about window: the version, the data folder and the
// engine shown; the guide opened, or a Thai message when it cannot be; the
// first start saying where the years are kept.

#include "data/datamodule.h"
#include "gui/aboutfrm.h"
#include "gui/guidriver.h"
#include "gui/logfrm.h"
#include "gui/mainfrm.h"
#include "gui/messages.h"
#include "support/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Each slot builds its own data folder, data module and windows; only the temporary home in m_home
// is shared across the whole run.
class TstAbout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aboutShowsVersionFolderAndEngine();
    void openGuide_data();
    void openGuide();
    void helpMenuOpensTheGuide();
    void firstStartSaysWhereTheYearsAre();

private:
    // Temporary folder used as the program's home for the run; the first-start test checks that
    // the default data folder lies inside it and does not exist yet.
    QTemporaryDir m_home;
};

// Runs before every test, so the default data folder is looked up only after the home has been
// moved to the temporary folder.
void TstAbout::initTestCase() {
    QVERIFY(m_home.isValid());
    gui::PrivateHome(m_home.path());
    QCoreApplication::setApplicationName("orvanta");
}

void TstAbout::aboutShowsVersionFolderAndEngine() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    dm.OpenYear(2569);
    TAboutFrm about(&dm);
    // %1 takes the build's version macro and %2 the data folder passed through QDir::cleanPath, so
    // a trailing slash or doubled separator in the temporary path cannot break the comparison.
    const QString expected =
        QStringLiteral("ทะเบียนคุมงบประมาณหน่วยงานย่อย (Orvanta)\n"
                       "รุ่น %1\n\n"
                       "โฟลเดอร์เก็บข้อมูล: %2\n"
                       "ฐานข้อมูล: Firebird ในเครื่องนี้ (ข้อมูลแต่ละปีเป็นแฟ้มในโฟลเดอร์เก็บข้อมูล)\n"
                       "ปีงบประมาณที่เปิดอยู่: 2569")
            .arg(QStringLiteral(ORVANTA_VERSION), QDir::cleanPath(dir.path()));
    QCOMPARE(about.Text(), expected);
    QCOMPARE(about.findChild<QLabel*>("Label1")->text(), expected);
    dm.Data().Disconnect();
}

void TstAbout::openGuide_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("viewer"); // a PDF viewer takes the file
    QTest::addColumn<QString>("message");
    QTest::newRow("opened") << true << true << "";
    QTest::newRow("missing") << false << true << "ไม่พบคู่มือการใช้งาน \"%1\"";
    QTest::newRow("no viewer") << true << false
                               << "เปิดคู่มือการใช้งานไม่ได้ ไม่พบโปรแกรมสำหรับเปิดแฟ้ม PDF "
                                  "กรุณาเปิดแฟ้ม \"%1\" ด้วยโปรแกรมอ่าน PDF";
}

// The opener is stubbed to record each URL and report whether a viewer took it. The real opener is
// restored right after OpenGuide and before any QCOMPARE, because a failed comparison returns
// early and would otherwise leave the stub, with its references to locals, installed.
void TstAbout::openGuide() {
    QFETCH(bool, present);
    QFETCH(bool, viewer);
    QFETCH(QString, message);
    TestFolder dir;
    const QString file = dir.file("orvanta-guide.pdf");
    if (present) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    QList<QUrl> opened;
    const auto saved = GuideOpener;
    GuideOpener = [&](const QUrl& url) {
        opened << url;
        return viewer;
    };
    Msg::ScriptedResponder answers;
    OpenGuide(nullptr, file);
    GuideOpener = saved;
    // A missing guide never reaches the opener. An existing one is handed over once as a
    // local-file URL, also in the no-viewer row, where the opener returns false and the warning
    // follows.
    QCOMPARE(opened, present ? QList<QUrl>{QUrl::fromLocalFile(file)} : QList<QUrl>{});
    QCOMPARE(answers.texts(Msg::Kind::Warning),
             message.isEmpty() ? QStringList() : QStringList{message.arg(file)});
}

// Worked example: an executable in /b/tests gives /b/tests/../guide/orvanta-guide.pdf, which
// cleanPath turns into /b/guide/orvanta-guide.pdf.
void TstAbout::helpMenuOpensTheGuide() {
    // From the build folder the guide is the one the build makes.
    QCOMPARE(GuideFile(), QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                          "/../guide/orvanta-guide.pdf"));
    TMainFrm w;
    QAction* guide = w.Action("MenuGuide");
    QVERIFY(guide);
    QCOMPARE(guide->shortcut(), QKeySequence(Qt::Key_F1));
    QList<QUrl> opened;
    const auto saved = GuideOpener;
    GuideOpener = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    Msg::ScriptedResponder answers;
    guide->trigger();
    GuideOpener = saved;
    // Whether the build made the guide decides the branch: the guide is opened when present, and
    // otherwise the missing-guide warning names the same path.
    if (QFile::exists(GuideFile()))
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(GuideFile())});
    else
        QCOMPARE(answers.texts(Msg::Kind::Warning),
                 QStringList{QStringLiteral("ไม่พบคู่มือการใช้งาน \"%1\"").arg(GuideFile())});
    QVERIFY(w.Action("MenuAbout"));
}

void TstAbout::firstStartSaysWhereTheYearsAre() {
    const QString folder = TDatFrm::DefaultDataFolder();
    QVERIFY(folder.startsWith(m_home.path()));
    QVERIFY(!QFileInfo::exists(folder));
    // Two starts on the same home: the first creates the data folder and shows the information
    // message, and the second shows no information message at all.
    for (int start = 1; start <= 2; ++start) {
        Msg::ScriptedResponder answers;
        auto w = std::make_unique<TMainFrm>();
        auto dm = std::make_unique<TDatFrm>();
        w->SetDataModule(dm.get());
        // The login form is answered with its OK button when it opens modally; the wait below
        // needs both that handler to have run and the main window to report a login.
        const auto login = gui::OnModal<TLogFrm>([](TLogFrm* f) { f->OkButton()->click(); });
        w->show();
        QVERIFY(QTest::qWaitFor([&] { return *login && w->LoggedIn(); }, 60000));
        // Only the first start says it; the year is then in that folder.
        QCOMPARE(answers.texts(Msg::Kind::Information),
                 start == 1 ? QStringList{FirstStartMessage(folder)} : QStringList());
        QVERIFY(
            QFile::exists(folder + "/" + TDatFrm::YearDatabaseName(dm->OpenYearNumber()) + ".FDB"));
        // The window lets go of the data module before either is destroyed, and the window goes
        // first, so it never holds a pointer to a freed module.
        w->SetDataModule(nullptr);
        w.reset();
        dm.reset();
    }
}

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
