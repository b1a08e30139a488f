/*
 * Writes the program's .desktop entry into the user's desktop folder and applications folder
 * wherever no entry of that name exists yet. EnsureDesktopShortcut chooses the target folders,
 * builds the entry text once from DesktopEntryText on first need and writes each file through
 * WriteEntry. IconFile supplies the icon's path, creating a PNG from the built-in glyph when the
 * program folder has no logo. A failed write only leaves that file out of the returned list.
 */
#include "desktopshortcut.h"

#include "gui/formconventions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QStandardPaths>

const QString ShortcutDisplayName = QStringLiteral("ทะเบียนคุมงบประมาณ (Orvanta)");
const QString ShortcutFileName = QStringLiteral("orvanta.desktop");

namespace {

// Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
// doubled again: a"b becomes "a\"b".
QString Quoted(const QString& path) {
    QString p = path;
    p.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + p + u'"';
}

// The picture of the entry: the program's logo when present, else its books picture.
QString IconFile(const QString& programFolder) {
    const QString logo = QDir(programFolder).filePath(QStringLiteral("orvanta.png"));
    if (QFileInfo::exists(logo)) return logo;
    // The fallback icon lives in the user's data location under icons; once written it is reused
    // on later runs.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/icons");
    const QString file = dir + QStringLiteral("/orvanta.png");
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(dir);
        // The save's result is not checked; the path is returned either way.
        GlyphPixmap(5, 64).save(file, "PNG");
    }
    return file;
}

bool WriteEntry(const QString& file, const QString& text) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray b = text.toUtf8();
    // A short write returns false, so the file is not reported as created.
    if (f.write(b) != b.size()) return false;
    f.close();
    // The permission change's result is not checked; the entry counts as written once its bytes
    // are.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

} // namespace

QString DesktopEntryText(const QString& programFile, const QString& programFolder,
                         const QString& iconFile) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Comment=ทะเบียนคุมงบประมาณหน่วยงานย่อย\n"
                          "Exec=%2\n"
                          "Path=%3\n"
                          "Icon=%4\n"
                          "Terminal=false\n"
                          "Categories=Office;Finance;\n")
        .arg(ShortcutDisplayName, Quoted(programFile), programFolder, iconFile);
}

QStringList EnsureDesktopShortcut(const QString& programFile, const QString& programFolder) {
    QStringList created;
    QStringList targets;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString home = QDir::homePath();
    // Without a desktop folder of its own (the home folder itself is named) there is no desktop to
    // put it on.
    if (!desktop.isEmpty() && QDir(desktop) != QDir(home) && QFileInfo(desktop).isDir())
        targets << desktop;
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // The applications folder is created when missing; if that fails it is skipped.
    if (!apps.isEmpty() && QDir().mkpath(apps)) targets << apps;
    QString text;
    for (const QString& dir : targets) {
        const QString file = QDir(dir).filePath(ShortcutFileName);
        // An existing entry is left untouched and not listed as created.
        if (QFileInfo::exists(file)) continue;
        // The text, and with it IconFile and its possible PNG write, is built only when some file
        // is actually to be written.
        if (text.isEmpty())
            text = DesktopEntryText(programFile, programFolder, IconFile(programFolder));
        if (WriteEntry(file, text)) created << file;
    }
    return created;
}
