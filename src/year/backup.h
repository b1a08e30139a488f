#pragma once

// Backup and restore of a year database, on every engine.
//
// A backup is a consistent copy of the open year taken while the program may
// be working (the engine's own backup on the embedded engine, a snapshot of
// every row on the servers; see TDialect::WriteCopy). It is written to a
// scratch file in the target folder and renamed over the target only when
// complete, so an existing file there is either the old one or the new one.
//
// A restore first builds the year from the chosen file under a name of its
// own and checks that it is a year database of this program (its tables, a
// year that is not half-built, every table readable). Only then does the
// year appear under its name; a year it replaces is kept under a backup
// name, never deleted. Afterwards the restored year is open; when anything
// fails, the year that was open before is open again, unchanged.

#include <QString>

#include <functional>

class TDataUtil;
class TDatFrm;

// "ไม่สามารถสำรองไฟล์ลงในที่เดียวกับไฟล์ต้นฉบับได้ เลือกไดร๊ฟท์สำรองใหม่"
extern const QString BackupSameFileMessage;
// "สำรองข้อมูลไป "{path}" เสร็จแล้ว"
QString BackupDoneMessage(const QString& path);
// "เรียกข้อมูลปี "{year}" เสร็จแล้ว"
QString RestoreDoneMessage(int year);
// The question before a restore replaces a year that exists.
QString RestoreReplaceQuestion(int year);

// The name the save dialog offers: the year database's file name (ORVANTA2569.FDB).
QString BackupFileName(int year);

// Whether two paths name the same file: canonical paths (letter case ignored
// where the file system ignores it) or, for files that exist, the same file
// on disk (a link, another name).
bool SameFile(const QString& a, const QString& b);

// Why a backup of the year to target is refused (empty: it may go ahead):
// the year's own file, another year database of the data folder, a folder.
QString CheckBackupTarget(TDataUtil& db, int year, const QString& target);

// Backs the open year up to target. Raises OrvError with a Thai message when
// refused or failed; the year is never touched and a file already at target
// is then as it was.
void BackupYear(TDataUtil& db, int year, const QString& target);

// The year a restore of file goes to, from its name: the folder dropped, cut
// at the first ".", the last four characters; the open year when they are
// no year.
int RestoreYearFromName(const QString& file, int openYear);

struct TRestorePlan {
    int Year = 0;          // the year the file is restored as
    bool Replaces = false; // that year exists and would be replaced
    QString Refusal;       // why it cannot be done (Thai); empty: it can
};
// What a restore of file would do. year 0: the year a copy written by this
// program names, else RestoreYearFromName.
TRestorePlan PlanRestore(TDataUtil& db, const QString& file, int openYear, int year = 0);

struct TRestoreResult {
    int Year = 0;
    QString Kept;           // the name the replaced year is kept under, empty when none
    bool Cancelled = false; // the replacement was not confirmed: nothing changed
};
// Restores file as the plan's year and opens that year in dm (remembered as
// the last one). An existing year is replaced when replace is true, or when
// confirm (asked only once the file has proved to be a sound year) says
// yes. Raises OrvError with a Thai message when refused or failed; then no
// year was changed and the year open before is open again.
TRestoreResult RestoreYear(TDatFrm& dm, const QString& file, int year = 0, bool replace = false,
                           const std::function<bool(int year)>& confirm = {});
