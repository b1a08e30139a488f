/*
 * Wraps a libxlsxwriter workbook that is written to a temporary file beside the target. The
 * constructor checks the target and creates the temporary file. AddSheet must come before any cell
 * call, since every write goes to the latest sheet. Text, Amount, Blank and Merge turn each
 * TXlsxStyle into a cached format. Commit closes the workbook and renames the file over the target
 * in one step. If Commit never completes, the destructor closes the workbook and deletes the
 * temporary file, so an exception anywhere leaves the target as it was. Library errors are raised
 * as OrvError.
 */
#include "export/xlsxbook.h"

#include "common/errors.h"
#include "common/outputguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <sys/stat.h>

TXlsxBook::TXlsxBook(const QString& target) : m_target(QFileInfo(target).absoluteFilePath()) {
    const QFileInfo info(m_target);
    // Never over a year database, a backup or another file the program
    // keeps, nor a folder, a pipe or a device named by mistake.
    RequireOutputTarget(target);
    // The temporary file lives beside the target, so that the final rename
    // stays inside one file system.
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".") + info.completeBaseName() +
                                                    QStringLiteral(".XXXXXX.part")));
    // The file must outlive temp, which is destroyed when the constructor ends; from then on only
    // its name is used.
    temp.setAutoRemove(false);
    if (!temp.open())
        throw OrvError(
            QStringLiteral("cannot write in %1: %2").arg(info.absolutePath(), temp.errorString()));
    m_temp = temp.fileName();
    // Closed so the workbook can write to the path by name when it is closed.
    temp.close();
    m_book = workbook_new(QFile::encodeName(m_temp).constData());
    if (!m_book) {
        // No workbook, so the empty temporary file is removed here; the destructor never runs for
        // a failed constructor.
        QFile::remove(m_temp);
        throw OrvError(QStringLiteral("cannot start the workbook %1").arg(m_target));
    }
}

// After Commit, m_done is set on success and on both failures, so the destructor only cleans up a
// workbook that was never committed.
TXlsxBook::~TXlsxBook() {
    if (m_done) return;
    if (m_book) workbook_close(m_book); // frees it; the file is thrown away
    QFile::remove(m_temp);
}

// Turns a libxlsxwriter error code into OrvError, naming the call that failed.
void TXlsxBook::Check(int error, const char* what) {
    if (error != LXW_NO_ERROR)
        throw OrvError(QStringLiteral("%1: %2").arg(
            QString::fromLatin1(what), QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void TXlsxBook::AddSheet(const QString& name) {
    // Later writes go to this sheet.
    m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
    if (!m_sheet) throw OrvError(QStringLiteral("cannot add the sheet \"%1\"").arg(name));
}

lxw_format* TXlsxBook::Format(const TXlsxStyle& style) {
    // The default style needs no format; null leaves the cell in the workbook's default look, and
    // Blank skips such cells.
    if (style == TXlsxStyle()) return nullptr;
    // A linear search, so each distinct style creates one format and later cells reuse it.
    for (const auto& f : m_formats)
        if (f.first == style) return f.second;
    lxw_format* f = workbook_add_format(m_book);
    if (style.Bold) format_set_bold(f);
    if (style.Italic) format_set_italic(f);
    switch (style.Align) {
    case xaLeft:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    case xaCenter:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case xaRight:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    default:
        break;
    }
    // Any explicit horizontal alignment also centres the text vertically, which matters in the
    // two-row merged headings.
    if (style.Align != xaGeneral) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (style.Borders & xbLeft) format_set_left(f, LXW_BORDER_THIN);
    if (style.Borders & xbRight) format_set_right(f, LXW_BORDER_THIN);
    if (style.Borders & xbTop) format_set_top(f, LXW_BORDER_THIN);
    if (style.Borders & xbBottom) format_set_bottom(f, LXW_BORDER_THIN);
    if (!style.NumberFormat.isEmpty())
        format_set_num_format(f, style.NumberFormat.toUtf8().constData());
    m_formats.append({style, f});
    return f;
}

void TXlsxBook::Text(int row, int col, const QString& text, const TXlsxStyle& style) {
    // An empty text becomes a blank, so a styled empty cell keeps its borders and an unstyled one
    // writes nothing.
    if (text.isEmpty()) {
        Blank(row, col, style);
        return;
    }
    Check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(),
                                 Format(style)),
          "worksheet_write_string");
}

void TXlsxBook::Number(int row, int col, double value, const TXlsxStyle& style) {
    Check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, Format(style)),
          "worksheet_write_number");
}

void TXlsxBook::Amount(int row, int col, Money amount, const TXlsxStyle& style) {
    // The nearest double to the exact decimal: what a spreadsheet keeps
    // anyway, and exact to the cent within the amount limit. Past it the
    // cell would show another figure.
    if (!Money::withinLimit(amount)) throw OrvError(Money::LimitText(amount));
    // Goes through the plain decimal text to get the nearest double.
    Number(row, col, amount.toPlainString().toDouble(), style);
}

void TXlsxBook::AmountOrBlank(int row, int col, Money amount, const TXlsxStyle& style) {
    if (amount.isZero())
        Blank(row, col, style);
    else
        Amount(row, col, amount, style);
}

void TXlsxBook::Blank(int row, int col, const TXlsxStyle& style) {
    lxw_format* f = Format(style);
    if (!f) return; // an empty cell without a style is no cell at all
    Check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(col), f),
          "worksheet_write_blank");
}

void TXlsxBook::Merge(int row, int first, int last, const QString& text, const TXlsxStyle& style) {
    // A merge within one row.
    MergeRange(row, first, row, last, text, style);
}

void TXlsxBook::MergeRange(int firstRow, int firstCol, int lastRow, int lastCol,
                           const QString& text, const TXlsxStyle& style) {
    Check(worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstCol),
                                lxw_row_t(lastRow), lxw_col_t(lastCol), text.toUtf8().constData(),
                                Format(style)),
          "worksheet_merge_range");
}

void TXlsxBook::ColumnWidth(int col, double width) {
    // Sets the width only; null leaves the column's format alone.
    Check(worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr),
          "worksheet_set_column");
}

void TXlsxBook::Commit() {
    // m_book is cleared before the close, so no later path closes the workbook a second time.
    lxw_workbook* book = m_book;
    m_book = nullptr;
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR) {
        // The failed workbook is discarded; the target stays as it was.
        QFile::remove(m_temp);
        m_done = true;
        throw OrvError(QStringLiteral("cannot write %1: %2")
                           .arg(m_target, QString::fromUtf8(lxw_strerror(e))));
    }
    // QTemporaryFile creates the file for the owner only; the finished file becomes readable by
    // group and others as well.
    QFile::setPermissions(m_temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(m_temp).constData(),
                    QFile::encodeName(m_target).constData()) != 0) {
        // The rename failed, so the temporary file is removed and the old target, if any, remains.
        QFile::remove(m_temp);
        m_done = true;
        throw OrvError(QStringLiteral("cannot write %1").arg(m_target));
    }
    // Marks the file as handed over, so the destructor leaves the renamed target in place.
    m_done = true;
}
