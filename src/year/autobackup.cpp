/*
 * Automatic copies of a year's database are made into a backup folder under the data path, each
 * named by the year's database name and a yyyyMMdd-HHmmss stamp. After each new copy, only the
 * newest copies are kept, up to the installation's keep setting. StartAutoBackups launches one
 * detached run of the program per year. TWriteWatch hooks the data module's disconnect to note the
 * open year whenever writes were made, and DueYears reports those years in ascending order.
 */
#include "year/autobackup.h"

#include "common/errors.h"
#include "common/installsettings.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "year/backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

const char* const AutoBackupKeepKey = "Backup/Keep";

namespace {

int YearOfDatabase(const QString& connected) {
    static const QRegularExpression re(QStringLiteral("ORVANTA(\\d{4})(\\.FDB)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Only the last path segment is tested: "ORVANTA1234" or "orvanta1234.fdb" gives 1234, and
    // anything else gives 0.
    const auto m = re.match(connected.section(u'/', -1));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

int AutoBackupKeep() {
    bool ok = false;
    const int keep = InstallSettings()
                         ->value(QLatin1String(AutoBackupKeepKey), kAutoBackupKeepDefault)
                         .toInt(&ok);
    // A setting that is not a number falls back to the default; any other value is held to the
    // range 0 to 1000, and 0 turns automatic backups off.
    if (!ok) return kAutoBackupKeepDefault;
    return std::clamp(keep, 0, 1000);
}

QString AutoBackupFolder(const TDataUtil& db) {
    return db.Path() + QStringLiteral("backup/");
}

QStringList AutoBackupFiles(const QString& folder, int year) {
    const QRegularExpression re(
        QStringLiteral("^%1-\\d{8}-\\d{6}\\.FDB$").arg(TDatFrm::YearDatabaseName(year)));
    QStringList files;
    // The names are sorted in reverse, and the stamp sorts in time order as text, so the newest
    // copy comes first.
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::Reversed))
        if (re.match(name).hasMatch()) files << QDir(folder).filePath(name);
    return files;
}

QString TakeAutoBackup(TDataUtil& db, int year, int keep, const QDateTime& now) {
    const QString folder = AutoBackupFolder(db);
    if (!QDir().mkpath(folder))
        throw OrvError(QStringLiteral("ไม่สามารถสร้างโฟลเดอร์สำรองข้อมูล \"%1\" ได้")
                           .arg(QDir::toNativeSeparators(folder)));
    const QString file = folder + TDatFrm::YearDatabaseName(year) + u'-' +
                         now.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".FDB");
    BackupYear(db, year, file);
    // Only once the new copy is there do the oldest ones go.
    const QStringList files = AutoBackupFiles(folder, year);
    // At least one copy is always kept, so with keep at 0 the new copy still stays.
    for (qsizetype i = std::max(keep, 1); i < files.size(); ++i)
        QFile::remove(files.at(i));
    return file;
}

void StartAutoBackups(const QString& dataFolder, const QList<int>& years) {
    if (years.isEmpty() || AutoBackupKeep() == 0) return;
    for (int year : years) {
        if (!QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                     {QStringLiteral("--data-dir"), dataFolder,
                                      QStringLiteral("auto-backup"), QString::number(year)}))
            qWarning("cannot start the automatic backup of %d", year);
    }
}

// The watch chains in front of any hook already set, which still runs after Note. The destructor
// puts the saved hook back, which assumes watches on one module end in the reverse order of their
// creation.
TWriteWatch::TWriteWatch(TDatFrm& dm) : m_dm(dm) {
    m_previous = dm.Data().OnBeforeDisconnect;
    dm.Data().OnBeforeDisconnect = [this](TDataUtil& db) {
        Note(db);
        if (m_previous) m_previous(db);
    };
}

TWriteWatch::~TWriteWatch() {
    m_dm.Data().OnBeforeDisconnect = m_previous;
}

void TWriteWatch::Note(TDataUtil& db) const {
    // Only the year open for work: a year being opened (its layout steps)
    // is not yet, and its number is 0 until every step is done.
    if (db.WriteCount() == 0 || m_dm.OpenYearNumber() == 0) return;
    const int year = YearOfDatabase(db.ConnectedDatabase());
    if (year == m_dm.OpenYearNumber()) m_due.insert(year);
}

QList<int> TWriteWatch::DueYears() const {
    TDataUtil& db = m_dm.Data();
    // A connection still open has not passed through the disconnect hook, so its writes are noted
    // here before the years are listed.
    if (db.Connected()) Note(db);
    QList<int> years = m_due.values();
    std::sort(years.begin(), years.end());
    return years;
}
