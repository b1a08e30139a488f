#pragma once

// The lines a search found as a spreadsheet: one sheet with the title, the
// unit and its parent agency, the conditions of the search, the column
// titles and one row per line (amounts as numbers), closed by a line under
// the last row.

#include "ledger/findlines.h"
#include "reports/foundlist.h"

#include <QString>

// Writes the rows to the file, replacing it only when the workbook is
// complete. Raises OrvError when the file fails.
void ExportFoundLines(const QList<TFoundLine>& rows, const QString& conditions,
                      const QString& company, const QString& owner, const QString& file);
