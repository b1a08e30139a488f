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
int RunCloseYearCommand(const QString& dataDir, const QStringList& args, QTextStream& out, QTextStream& err);
