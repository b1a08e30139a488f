#include "app/cli.h"
#include "app/quitsignals.h"
#include "common/errors.h"
#include "common/installsettings.h"
#include "data/datamodule.h"
#include "gui/entry/entryforms.h"
#include "gui/formconventions.h"
#include "gui/keyboard.h"
#include "gui/mainfrm.h"
#include "gui/messages.h"
#include "gui/print/printwindows.h"
#include "gui/qttranslation.h"
#include "gui/registers/registerforms.h"
#include "gui/reports/exportmenus.h"
#include "gui/reports/reportmenus.h"
#include "gui/year/yearforms.h"
#include "year/autobackup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

#include <cstdio>
#include <sys/stat.h>

int main(int argc, char** argv) {
    // The name the user's data and settings folders are made from (e.g.
    // ~/.local/share/orvanta), whatever the program file is called.
    QCoreApplication::setApplicationName(QStringLiteral("orvanta"));
    // Year databases, backups, codes and credentials are the user's alone
    // whatever umask the program was started with: nothing it (or an
    // engine it runs) creates is open to the group or to others, unless it
    // sets the mode itself.
    ::umask(::umask(0) | 077);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Only "--data-dir DIR" (or nothing) starts the window; anything else is
    // a command, an option or a mistake, handled without a window.
    const TCliStart start = ClassifyCli(arguments);

    if (!start.desktop) {
        // The report and history commands lay out text: they need fonts (a
        // GUI application on the offscreen platform), not a screen and no
        // widgets.
        std::unique_ptr<QCoreApplication> app;
        if (start.drawsPages) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        QTextStream out(stdout), err(stderr);
        QString dataDir;
        const int rc = RunCli(arguments, dataDir, out, err);
        out.flush();
        err.flush();
        return rc < 0 ? 0 : rc;
    }

    BlockQuitSignals();
    QApplication app(argc, argv);
    WatchQuitSignals();
    QApplication::setApplicationDisplayName(QStringLiteral("ทะเบียนคุมงบประมาณหน่วยงานย่อย"));
    ApplyThaiFont();
    InstallPrintWindows();
    InstallQtTranslation();
    InstallKeyboardConventions();
    QString dataDir;
    QTextStream out(stdout), err(stderr);
    // "--data-dir" with an empty or missing folder: said and refused.
    const int cliRc = RunCli(arguments, dataDir, out, err);
    if (cliRc >= 0) return cliRc;

    // A damaged settings file is said once and left as it is.
    if (const QString damaged = InstallSettingsWarning(); !damaged.isEmpty()) Msg::Warning(damaged);

    // Windows that the main window opens register themselves before it exists.
    RegisterEntryForms();
    RegisterRegisterForms();
    RegisterReportMenus();
    RegisterExportMenus();
    RegisterYearForms();

    // The main window first, then the data module; the year is opened at the
    // window's first activation, inside the event loop.
    TMainFrm w;
    std::unique_ptr<TDatFrm> dm;
    try {
        dm = std::make_unique<TDatFrm>(dataDir);
    } catch (const OrvError& e) {
        Msg::Error(e.message());
        return 1;
    }
    w.SetDataModule(dm.get());
    auto watch = std::make_unique<TWriteWatch>(*dm);
    w.show();
    const int rc = app.exec();
    w.SetDataModule(nullptr);
    // The years this session wrote to get their automatic backup once the
    // program has let go of them.
    const QList<int> due = watch->DueYears();
    const QString dataFolder = dm->Data().Path();
    watch.reset();
    dm.reset();
    StartAutoBackups(dataFolder, due);
    return rc;
}
