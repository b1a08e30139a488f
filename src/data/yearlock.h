#pragma once

#include <QLockFile>
#include <QString>

// Only one process of the program at a time creates (or replaces) a given
// year database: two creators of the same year would otherwise drop or
// overwrite each other's half-built copy. The lock is a file beside the year
// databases; a lock left by a process that died is taken over at once.
// Said when another process of the program (its window, most often) has the
// year file open on the embedded engine (%1: the file).
extern const QString YearHeldByProgramMessage;

class TYearCreationLock {
public:
    // Waits up to waitMs for a creator of the same year in another process;
    // raises OrvError when it does not finish by then, or when the data
    // folder takes no lock file.
    TYearCreationLock(const QString& folder, const QString& databaseName, int waitMs = 180000);
    ~TYearCreationLock();
    TYearCreationLock(const TYearCreationLock&) = delete;
    TYearCreationLock& operator=(const TYearCreationLock&) = delete;

    static QString LockFileName(const QString& folder, const QString& databaseName);

private:
    QLockFile m_lock;
};
