#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The "export" command: writes one of a year's registers as a spreadsheet.
//
//   export YEAR WHAT [--from YYYYMMDD] [--to YYYYMMDD] --xlsx FILE
//
// WHAT: daily (one day), cashbook and vouchers (a range), guarantees (no dates).
//
// Returns the exit code: 0 written, 1 failure (an unknown year, a database
// or file error), 2 wrong arguments.
int RunExportCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err);
