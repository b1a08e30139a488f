#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The command line's change history of a year (data/history.h).
//
//   history YEAR [--from YYYYMMDD] [--to YYYYMMDD] [--csv FILE | --pdf FILE]
//
// Lists the changes of the days given (every change without dates) as CSV on
// standard output, into a CSV file, or as the printed change log in a PDF
// file; a file appears only once complete, and never over a year, a backup
// or a setting. Returns the exit code: 0 written, 1 failure (no such year, a
// database or file error, a refused target), 2 wrong arguments.
int RunHistoryCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                      QTextStream& err);
