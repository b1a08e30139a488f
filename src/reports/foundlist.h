#pragma once

// The lines a search found, printed: landscape A4 with the common heading,
// the conditions of the search, a table of the lines (number, date,
// document, description, activity, amount, purse) and their count.

#include "ledger/findlines.h"
#include "reports/report.h"

class TPrintControl;

// Sets the print control up, opens the document and composes the list; the
// caller ends the document (EndDoc for the preview, SaveAsPdf for a file).
void ComposeFoundLines(const TReportEnv& env, const QList<TFoundLine>& rows,
                       const QString& conditions, TPrintControl& pc);

// The title of the printed list and of its spreadsheet.
extern const QString FoundLinesTitle;
