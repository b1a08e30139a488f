#include "gui/qttranslation.h"

#include "data/datamodule.h"

#include <QCoreApplication>
#include <QTranslator>

bool InstallQtTranslation() {
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    // The file among the program's own files (the build folder's bin/, or
    // the installed share folder) is taken first, so a corrected translation
    // needs no new program; the copy built into the program is the fallback.
    const QString file = TDatFrm::ProgramFolder() + QStringLiteral("translations/qt_th.qm");
    if (!t->load(file) && !t->load(QStringLiteral(":/translations/qt_th.qm"))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}
