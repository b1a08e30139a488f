#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The command-line side of the ledger upkeep.
//
//   recalc YEAR   recomputes every stored balance of the year and prints a
//                 summary. Exit code: 0 done, 1 failure (no such year, a
//                 database error; nothing is changed), 2 wrong arguments.
//   check YEAR    prints every stored balance that differs from what a
//                 recomputation would store, one a line. Exit code: 0 none,
//                 1 some, 2 wrong arguments or failure.
//   import YEAR FILE
//                 books the receipts and payments of a CSV file (see
//                 entry/bookingimport.h), each row in a transaction of its
//                 own, and prints one line per refused row ("line N: reason")
//                 and the summary "N booked, M refused". Exit code: 0 every
//                 row booked, 1 some refused (or the year cannot be opened),
//                 2 wrong arguments, no such year, an unreadable file or a
//                 wrong header (nothing booked).
//   find YEAR [--bill TEXT [--exact]] [--text TEXT] [--amount A | --min A --max B]
//             [--from YYYYMMDD] [--to YYYYMMDD] [--activity MAIN[/SUB]] [--kind K] [--account N]
//                 prints the ledger lines that meet every condition given, in
//                 date order: a header line, then one line per ledger line,
//                 tab-separated (see FoundLinesText). The year is only read.
//                 Exit code: 0 done (found or not), 1 failure, 2 wrong arguments.
//
// None of them creates a year database that does not exist.
int RunImportCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err);
int RunRecalcCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err);
int RunCheckCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                    QTextStream& err);
int RunFindCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                   QTextStream& err);
