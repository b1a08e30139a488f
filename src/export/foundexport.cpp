/*
 * Writes the found lines to a new workbook with one sheet. Rows 0 to 2 carry the title, the unit
 * with its parent agency, and the search conditions. Row 3 holds the column titles, one row per
 * line follows from row 4, and a last row with a top border closes the table. The columns table
 * sets both the titles and the widths, and last is taken from its size, so a new column is added
 * there and the cell calls in the loop must gain its value.
 */
#include "export/foundexport.h"

#include "common/thai.h"
#include "export/xlsxbook.h"

void ExportFoundLines(const QList<TFoundLine>& rows, const QString& conditions,
                      const QString& company, const QString& owner, const QString& file) {
    struct Column {
        const char* title;
        double width;
    };
    static const Column columns[] = {{"วันที่", 12},    {"เลขที่เอกสาร", 15},   {"รายการ", 45},
                                     {"กิจกรรม", 45}, {"ประเภทรายการ", 25}, {"จำนวนเงิน", 16},
                                     {"เงิน", 30}};
    // Seven columns give last = 6.
    const int last = int(std::size(columns)) - 1;
    TXlsxBook book(file);
    book.AddSheet(QStringLiteral("Found lines"));
    const TXlsxStyle title{true, xaCenter, xbNone, QString()};
    book.Merge(0, 0, last, FoundLinesTitle, title);
    book.Merge(1, 0, last,
               QStringLiteral("หน่วย ") + company.trimmed() + QStringLiteral("  สังกัด ") +
                   owner.trimmed(),
               title);
    book.Merge(2, 0, last, conditions, TXlsxStyle{false, xaCenter, xbNone, QString()});
    const TXlsxStyle heading{true, xaCenter, xbBox, QString()};
    for (int c = 0; c <= last; ++c) {
        book.Text(3, c, QString::fromUtf8(columns[c].title), heading);
        book.ColumnWidth(c, columns[c].width);
    }
    const TXlsxStyle text{false, xaGeneral, xbLeft | xbRight, QString()};
    const TXlsxStyle centred{false, xaCenter, xbLeft | xbRight, QString()};
    const TXlsxStyle amount{false, xaGeneral, xbLeft | xbRight,
                            QStringLiteral("###,###,###,##0.00")};
    int r = 4;
    for (const TFoundLine& f : rows) {
        // An empty value is written as a blank in the same bordered style, so the column lines run
        // on through gaps.
        const auto cell = [&](int c, const QString& s, const TXlsxStyle& style) {
            if (s.isEmpty())
                book.Blank(r, c, style);
            else
                book.Text(r, c, s, style);
        };
        cell(0, DateTextDisplay(f.Date), centred);
        cell(1, f.BillNo, centred);
        cell(2, f.Script, text);
        cell(3, f.Activity, text);
        cell(4, LineKindName(f.Kind), text);
        // Always a number cell, 0.00 included. An amount past the money limit raises OrvError
        // before the file is touched.
        book.Amount(r, 5, f.Amount, amount);
        cell(6, f.Purse, text);
        ++r;
    }
    // The closing rule: top-bordered blanks under every column.
    for (int c = 0; c <= last; ++c)
        book.Blank(r, c, TXlsxStyle{false, xaGeneral, xbTop, QString()});
    book.Commit();
}
