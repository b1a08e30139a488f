#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The command line's year-end closing.
//
//   close-year YEAR   closes YEAR into YEAR + 1 and prints one line saying
//                     what was carried. Exit code: 0 done, 1 refused or
//                     failed (the message says why; no new year is left
//                     behind and YEAR is unchanged), 2 wrong arguments.
int RunCloseYearCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                        QTextStream& err);

// Backup and restore of a year.
//
//   backup YEAR FILE        writes a consistent copy of YEAR to FILE (a file
//                           there is replaced only by a complete copy).
//   restore FILE [--year YEAR] [--replace]
//                           brings a copy back as YEAR (by default the year
//                           the copy or its file name names); a year that
//                           exists is replaced only with --replace and is
//                           kept under a backup name.
//   auto-backup YEAR        what the program runs when it ends after a
//                           session that wrote: a dated copy into the data
//                           folder's backup folder, the newest kept.
// Exit code: 0 done, 1 refused or failed (the message says why; nothing was
// changed), 2 wrong arguments.
int RunBackupCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err);
int RunRestoreCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                      QTextStream& err);
int RunAutoBackupCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                         QTextStream& err);
