#pragma once

// A thin writer of .xlsx workbooks for the program's exports. Cells are
// written by row and column (0-based) with a small cell style; amounts go in
// as numbers with a number pattern, never as text.
//
// The workbook is written to a temporary file in the target's folder and
// renamed to the target only when it is complete, so a failed export never
// leaves a half-written file under the user's name, nor spoils a file of
// that name that was there before.

#include "common/money.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

enum TXlsxAlign { xaGeneral = 0, xaLeft = 1, xaCenter = 2, xaRight = 3 };
enum TXlsxBorder : unsigned {
    xbNone = 0,
    xbLeft = 1,
    xbRight = 2,
    xbTop = 4,
    xbBottom = 8,
    xbBox = xbLeft | xbRight | xbTop | xbBottom,
};

struct TXlsxStyle {
    bool Bold = false;
    int Align = xaGeneral;
    unsigned Borders = xbNone; // thin lines on these sides
    QString NumberFormat;      // e.g. "###,###,###,##0.00"; empty: general
    bool Italic = false;
    bool operator==(const TXlsxStyle&) const = default;
};

class TXlsxBook {
public:
    // Raises OrvError (English) when the target's folder cannot take a file.
    explicit TXlsxBook(const QString& target);
    // Removes the temporary file when Commit was not reached.
    ~TXlsxBook();
    TXlsxBook(const TXlsxBook&) = delete;
    TXlsxBook& operator=(const TXlsxBook&) = delete;

    // Adds a sheet and makes it the one written to.
    void AddSheet(const QString& name);

    void Text(int row, int col, const QString& text, const TXlsxStyle& style = {});
    void Number(int row, int col, double value, const TXlsxStyle& style = {});
    // An amount as an exact decimal number.
    void Amount(int row, int col, Money amount, const TXlsxStyle& style = {});
    // An amount cell that stays empty (keeping its style) when the amount is 0.
    void AmountOrBlank(int row, int col, Money amount, const TXlsxStyle& style = {});
    // A cell with a style and nothing in it (borders).
    void Blank(int row, int col, const TXlsxStyle& style);
    // One text over columns first..last of a row.
    void Merge(int row, int first, int last, const QString& text, const TXlsxStyle& style = {});
    // One text over a block of cells (rows firstRow..lastRow, columns first..last).
    void MergeRange(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
                    const TXlsxStyle& style = {});
    // Width of a column in characters.
    void ColumnWidth(int col, double width);

    // Finishes the workbook and puts it in place of the target. Raises
    // OrvError (English, with the cause) when it cannot; the target is then
    // as it was.
    void Commit();

    const QString& Target() const { return m_target; }

private:
    lxw_format* Format(const TXlsxStyle& style);
    void Check(int error, const char* what);

    QString m_target;
    QString m_temp;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QList<QPair<TXlsxStyle, lxw_format*>> m_formats;
    bool m_done = false;
};
