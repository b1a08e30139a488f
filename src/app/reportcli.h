#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

// The "report" command: composes one report of a year without a window and
// writes it as a PDF file.
//
//   report YEAR KIND [--from YYYYMMDD] [--to YYYYMMDD] [--activity MAIN[/SUB]]
//          [--record N] [--all-activities] [--blank-zeros] --pdf FILE
//
// Returns the exit code: 0 written, 1 failure (an unknown year or activity, a
// report not available, a database or file error), 2 wrong arguments.
int RunReportCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err);

// The end of "orvanta report --help": the kinds of report and how dates are read.
QString ReportCommandDetails();
