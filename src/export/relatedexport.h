#pragma once

// One page of the related-registers viewer as a spreadsheet: one sheet
// "Regis data" with the page's title, the unit and its parent agency, the
// column titles and the page's rows as the viewer shows them (amounts as
// numbers, zero left empty), closed by a line under the last row.

#include <QString>

class TDataUtil;

// Writes the page (TRelatedPage) to the file, replacing it only when the
// workbook is complete, and returns the number of rows written. Raises
// OrvError when the page is unknown or the database or the file fails.
int ExportRelatedPage(TDataUtil& db, int page, const QString& company, const QString& owner,
                      const QString& file);

// The sheet's title of a page; empty for an unknown page.
QString RelatedSheetTitle(int page);
