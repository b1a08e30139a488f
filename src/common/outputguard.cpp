#include "common/outputguard.h"

#include "common/errors.h"
#include "common/installsettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <sys/stat.h>

const char* const YearCopyMagic = "ORVANTA YEAR COPY\n";

namespace {

QMutex g_lock;
QList<TProtectedPlaces> g_places;

QByteArray Encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The canonical form of a path whose file need not exist: its symbolic
// links followed to where they point (a link to a missing file too), then
// the canonical folder and the name.
QString ResolvedPath(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo fi(p);
        if (!fi.isSymLink()) break;
        const QString to = fi.symLinkTarget();
        if (to.isEmpty()) break;
        p = QFileInfo(to).absoluteFilePath();
    }
    const QFileInfo fi(p);
    const QString c = fi.canonicalFilePath();
    if (!c.isEmpty()) return c;
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? fi.absolutePath() : folder) + u'/' + fi.fileName();
}

QString CanonicalFolder(const QString& folder) {
    if (folder.isEmpty()) return QString();
    QString c = ResolvedPath(folder);
    while (c.endsWith(u'/') && c.size() > 1)
        c.chop(1);
    return c;
}

bool Inside(const QString& path, const QString& folder) {
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + u'/'));
}

// The names the program gives its files in the data folder: year databases,
// the names a year is built and kept under, the template.
bool IsYearName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^ORVANTA(\\d{4}.*|\\.FD_)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QString Refusal(const QString& target, const QString& what) {
    return QStringLiteral("ไม่สามารถบันทึกลงแฟ้ม \"%1\" ได้ เพราะเป็น%2ของโปรแกรม ซึ่งจะถูกเขียนทับ "
                          "ให้เลือกชื่อแฟ้มใหม่")
        .arg(QDir::toNativeSeparators(target), what);
}

const QString kYear = QStringLiteral("แฟ้มฐานข้อมูลปีงบประมาณ");
const QString kDatabase = QStringLiteral("แฟ้มฐานข้อมูลหรือแฟ้มข้อมูลสำรอง");
const QString kCopy = QStringLiteral("แฟ้มข้อมูลสำรอง");
const QString kConnect = QStringLiteral("แฟ้มการเชื่อมต่อฐานข้อมูล (CONNECT.conf)");
const QString kSettings = QStringLiteral("แฟ้มค่าตั้งของโปรแกรม");
const QString kLastYear = QStringLiteral("แฟ้มบันทึกปีงบประมาณที่ใช้ล่าสุด (checked.dxt)");
const QString kServer = QStringLiteral("แฟ้มของเครื่องบริการฐานข้อมูล");

// What a file of the data folder is to the program, empty when nothing.
QString DataFolderKind(const QString& name) {
    if (name.compare(QLatin1String("CONNECT.conf"), Qt::CaseInsensitive) == 0) return kConnect;
    if (name.compare(QLatin1String("checked.dxt"), Qt::CaseInsensitive) == 0) return kLastYear;
    if (IsYearName(name)) return kYear;
    return QString();
}

} // namespace

bool IsYearCopyFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(qstrlen(YearCopyMagic)) == QByteArray(YearCopyMagic);
}

bool LooksLikeEngineDatabase(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray h = f.read(20);
    if (h.size() < 20) return false;
    // The header page: its page type, the page size and the on-disk
    // structure version with the engine's own flag.
    const auto u16 = [&](int at) { return quint16(quint8(h.at(at)) | quint8(h.at(at + 1)) << 8); };
    const quint16 pageSize = u16(16), ods = u16(18);
    const bool sizeOk = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    return h.at(0) == 1 && sizeOk && (ods & 0x8000) != 0 && (ods & 0xff) >= 8 && (ods & 0xff) <= 20;
}

void ProtectPlaces(const TProtectedPlaces& places) {
    TProtectedPlaces p;
    p.dataFolder = CanonicalFolder(places.dataFolder);
    for (const QString& f : places.folders)
        if (!f.isEmpty()) p.folders << CanonicalFolder(f);
    QMutexLocker lock(&g_lock);
    for (const TProtectedPlaces& known : g_places)
        if (known.dataFolder == p.dataFolder && known.folders == p.folders) return;
    g_places.append(p);
}

QString RefusedOutputTarget(const QString& target) {
    if (target.trimmed().isEmpty()) return QStringLiteral("ยังไม่ได้ระบุชื่อแฟ้มที่จะบันทึก");
    const QString path = ResolvedPath(target);
    const QFileInfo fi(path);
    struct stat st {};
    const bool exists = ::stat(Encoded(path).constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return QStringLiteral("ไม่สามารถบันทึกลง \"%1\" ได้ เพราะไม่ใช่แฟ้มข้อมูลธรรมดา (เป็นโฟลเดอร์ อุปกรณ์ "
                              "หรือท่อส่งข้อมูล) ให้เลือกชื่อแฟ้มใหม่")
            .arg(QDir::toNativeSeparators(target));

    QList<TProtectedPlaces> places;
    {
        QMutexLocker lock(&g_lock);
        places = g_places;
    }
    // By name, where the target points (also a file not there yet).
    const QString settings = ResolvedPath(InstallSettingsFile());
    if (path == settings) return Refusal(target, kSettings);
    const QString folder = CanonicalFolder(fi.absolutePath());
    for (const TProtectedPlaces& p : places) {
        for (const QString& f : p.folders)
            if (Inside(path, f)) return Refusal(target, kServer);
        if (!p.dataFolder.isEmpty() && folder == p.dataFolder) {
            const QString kind = DataFolderKind(fi.fileName());
            if (!kind.isEmpty()) return Refusal(target, kind);
        }
    }
    if (!exists) return QString();

    // By the file on disk: another name (a hard link) of a protected file.
    const auto same = [&](const QString& other) {
        struct stat so {};
        return ::stat(Encoded(other).constData(), &so) == 0 && so.st_dev == st.st_dev &&
               so.st_ino == st.st_ino;
    };
    if (same(settings)) return Refusal(target, kSettings);
    for (const TProtectedPlaces& p : places) {
        if (!p.dataFolder.isEmpty()) {
            const QStringList names =
                QDir(p.dataFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QString& name : names) {
                const QString kind = DataFolderKind(name);
                if (!kind.isEmpty() && same(p.dataFolder + u'/' + name))
                    return Refusal(target, kind);
            }
        }
        // A file of the server's folder linked elsewhere.
        if (st.st_nlink > 1) {
            for (const QString& f : p.folders) {
                QDirIterator it(f, QDir::Files | QDir::Hidden | QDir::System,
                                QDirIterator::Subdirectories);
                while (it.hasNext())
                    if (same(it.next())) return Refusal(target, kServer);
            }
        }
    }
    // By content, wherever it lies.
    if (LooksLikeEngineDatabase(path)) return Refusal(target, kDatabase);
    if (IsYearCopyFile(path)) return Refusal(target, kCopy);
    return QString();
}

void RequireOutputTarget(const QString& target) {
    const QString why = RefusedOutputTarget(target);
    if (!why.isEmpty()) throw OrvError(why);
}
