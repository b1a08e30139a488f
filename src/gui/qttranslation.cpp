#include "gui/qttranslation.h"

#include "common/fiscaldates.h"
#include "data/datamodule.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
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

namespace {

// The file list's size, kind and date columns in Thai. The file model
// writes them in the system's locale, which on most installations is not
// Thai (and Qt's units are "KiB", "MiB" in every language).
class TThaiFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : SizeText(files->size(source));
        case 2: {
            if (files->isDir(source)) return QStringLiteral("โฟลเดอร์");
            const QString suffix = files->fileInfo(source).suffix().toUpper();
            return suffix.isEmpty() ? QStringLiteral("แฟ้ม") : QStringLiteral("แฟ้ม ") + suffix;
        }
        case 3: {
            const QDateTime t = files->lastModified(source);
            if (!t.isValid()) return QString();
            return TypedDateText(t.date()) + u' ' + t.time().toString(QStringLiteral("HH:mm"));
        }
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static QString SizeText(qint64 bytes) {
        static const char* const units[] = {"กิโลไบต์", "เมกะไบต์", "กิกะไบต์", "เทระไบต์"};
        if (bytes < 1024) return QStringLiteral("%1 ไบต์").arg(bytes);
        double value = double(bytes) / 1024.0;
        int unit = 0;
        while (value >= 1024.0 && unit < 3) {
            value /= 1024.0;
            ++unit;
        }
        return QLocale::c().toString(value, 'f', value < 10 ? 1 : 0) + u' ' +
               QString::fromUtf8(units[unit]);
    }
};

} // namespace

void MakeThaiFileDialog(QFileDialog& dialog) {
    // Qt's own dialog: its texts come from the program's Thai translation,
    // whatever desktop the program runs on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    dialog.setProxyModel(new TThaiFileColumns(&dialog));
}
