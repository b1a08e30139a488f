#pragma once

// Automatic backups: when the program ends after a session that wrote to a
// year, a dated copy of that year goes into the backup folder of the data
// folder, and only the newest copies of each year are kept. The copy is
// taken by a separate run of the program after the window has closed, so
// the exit is not held up.
//
// The number kept is the setting Backup/Keep of the installation's settings
// file (10 when not set; 0 turns automatic backups off).

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TDataUtil;
class TDatFrm;

inline constexpr int kAutoBackupKeepDefault = 10;
extern const char* const AutoBackupKeepKey; // "Backup/Keep"

// How many copies of a year to keep; 0: automatic backups are off.
int AutoBackupKeep();
// The folder the copies go to: "backup" in the data folder.
QString AutoBackupFolder(const TDataUtil& db);
// The copies of the year in the folder, newest first.
QStringList AutoBackupFiles(const QString& folder, int year);

// Takes a dated copy of the open year into the backup folder and removes
// the oldest copies of that year beyond keep. Returns the new copy's path.
// Raises OrvError (Thai) when the copy cannot be taken; older copies are
// then left as they were.
QString TakeAutoBackup(TDataUtil& db, int year, int keep,
                       const QDateTime& now = QDateTime::currentDateTime());

// Starts the automatic backups of the years in the background: one run of
// this program ("auto-backup YEAR") each, on the data folder, detached so
// that the ending program does not wait for them. Nothing when they are off.
void StartAutoBackups(const QString& dataFolder, const QList<int>& years);

// Notes which years a data module wrote to: a year is due when its
// connection closes after a statement that changed something (opening a
// year, with its layout steps, does not count).
class TWriteWatch {
public:
    explicit TWriteWatch(TDatFrm& dm);
    ~TWriteWatch();
    TWriteWatch(const TWriteWatch&) = delete;
    TWriteWatch& operator=(const TWriteWatch&) = delete;

    // Also counts the year still open.
    QList<int> DueYears() const;

private:
    void Note(TDataUtil& db) const;
    TDatFrm& m_dm;
    std::function<void(TDataUtil&)> m_previous;
    mutable QSet<int> m_due;
};
