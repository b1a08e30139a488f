/*
 * Exports one page of the related registers in three steps. Columns gives the page's titles and
 * widths, and Rows reads all its lines into cells before any file exists. ExportRelatedPage then
 * writes both into a workbook. An unknown page is refused before the database or the file is
 * touched. Each row built by Rows must hold exactly as many cells as Columns lists for that page,
 * because the writer reads row[c] for every column; each case pairs up as 4, 3, 12, 9 and 8.
 */
#include "export/relatedexport.h"

#include "common/errors.h"
#include "export/xlsxbook.h"
#include "registers/related.h"

#include <QStringList>
#include <QVariant>

#include <vector>

namespace {

// A column's title as UTF-8 bytes and its width in the spreadsheet's width units.
struct Column {
    const char* title;
    double width;
};

// A cell of a row: a text, or an amount (a number cell, empty for zero).
struct Cell {
    // Used only when amount is false.
    QString text;
    bool amount = false;
    // Used only when amount is true.
    Money money;
    bool centred = false;
};
// A text cell; an empty text still yields a bordered blank when written.
Cell Text(const QString& t, bool centred = false) {
    return Cell{t, false, Money(), centred};
}
// An amount cell; the writer leaves it blank when the money is zero.
Cell Amount(Money m) {
    return Cell{QString(), true, m, false};
}

// The titles and widths of a page, in the order Rows fills its cells. An empty vector marks an
// unknown page, and ExportRelatedPage relies on that to refuse it.
std::vector<Column> Columns(int page) {
    switch (page) {
    case rpBankAccounts:
        return {
            {"เลขบัญชีธนาคาร", 20}, {"ชื่อบัญชีธนาคาร", 40}, {"ยอดเงินฝากคงเหลือ", 20}, {"หมายเหตุ", 15}};
    case rpCategories:
        return {{"ชื่อหมวดรายจ่าย", 40}, {"เงินคงเหลือ", 20}, {"หมายเหตุ", 15}};
    case rpAdvances:
        // The clearing columns follow the viewer: documents first, then cash.
        return {{"ยืมจากกิจกรรม", 40},   {"เอกสารเลขที่", 15},    {"ลงวันที่", 15},    {"ผู้ยืม", 40},
                {"จำนวนเงิน", 15},      {"เลขเอกสารส่งคืน", 17}, {"ลงวันที่", 15},    {"จำนวนเงิน", 15},
                {"เลขใบเสร็จส่งคืน", 17}, {"ลงวันที่", 15},         {"จำนวนเงิน", 15}, {"คงเหลือ", 15}};
    case rpAgencyDeposits:
        return {{"กิจกรรม", 40}, {"ที่เอกสาร", 15}, {"ลงวันที่", 15},    {"ประเภท", 30}, {"จำนวนเงิน", 15},
                {"วันที่ถอน", 15}, {"ที่เอกสาร", 17}, {"จำนวนเงิน", 15}, {"หมายเหตุ", 20}};
    case rpBorrowing:
        return {{"กิจกรรมหลักผู้ยืม", 40},   {"กิจกรรมย่อยผู้ยืม", 40}, {"ยืมจากกิจกรรมหลัก", 40},
                {"ยืมจากกิจกรรมย่อย", 40}, {"เลขที่เอกสาร", 15},   {"ลงวันที่", 15},
                {"จำนวนเงิน", 15},       {"คืนเมื่อ", 15}};
    default:
        return {};
    }
}

// One vector of cells per line, in column order, for a page; empty for an unknown page.
std::vector<std::vector<Cell>> Rows(TDataUtil& db, int page) {
    std::vector<std::vector<Cell>> rows;
    switch (page) {
    case rpBankAccounts:
        for (const TBankAccountRow& a : ListBankAccounts(db))
            rows.push_back(
                {Text(a.Number, true), Text(a.Name), Amount(a.Balance), Text(QString())});
        break;
    case rpCategories:
        for (const TCategoryTotal& c : CategoryTotals(db))
            rows.push_back({Text(c.Name), Amount(c.Balance), Text(QString())});
        break;
    case rpAdvances:
        for (const TAdvanceLine& d : AdvanceLines(db))
            rows.push_back({Text(d.Activity), Text(d.BillNo), Text(RelatedDateCell(d.DateText)),
                            Text(d.Borrower), Amount(d.Amount), Text(d.DocNo),
                            Text(RelatedDateCell(d.DocDate)), Amount(d.Docs), Text(d.CashNo),
                            Text(RelatedDateCell(d.CashDate)), Amount(d.Cash),
                            Amount(d.Outstanding())});
        break;
    case rpAgencyDeposits:
        for (const TAgencyDeposit& g : AgencyDeposits(db))
            rows.push_back({Text(g.Activity), Text(g.BillNo), Text(RelatedDateCell(g.DateText)),
                            Text(AgencyDepositFormName(g.Form)), Amount(g.Amount),
                            Text(RelatedDateCell(g.WithdrawDate)), Text(g.WithdrawNo),
                            Amount(g.Withdrawn),
                            Text(g.FullyWithdrawn() ? QStringLiteral("ถอนคืนแล้ว") : QString())});
        break;
    case rpBorrowing:
        for (const TBorrowingLine& b : BorrowingLines(db))
            rows.push_back({Text(b.BorrowerMain), Text(b.BorrowerSub), Text(b.LenderMain),
                            Text(b.LenderSub), Text(b.BillNo), Text(RelatedDateCell(b.DateText)),
                            Amount(b.Amount), Text(RelatedDateCell(b.PayDate))});
        break;
    default:
        break;
    }
    return rows;
}

} // namespace

// Shares the page numbers with Columns and Rows; used as the sheet's first row.
QString RelatedSheetTitle(int page) {
    switch (page) {
    case rpBankAccounts:
        return QStringLiteral("ยอดคงเหลือบัญชีเงินฝาก");
    case rpCategories:
        return QStringLiteral("ยอดคงเหลือตามหมวดรายจ่าย");
    case rpAdvances:
        return QStringLiteral("ทะเบียนลูกหนี้เงินยืม");
    case rpAgencyDeposits:
        return QStringLiteral("ทะเบียนส่งฝากต้นสังกัด");
    case rpBorrowing:
        return QStringLiteral("ทะเบียนยืมเงินระหว่างกิจกรรม");
    default:
        return QString();
    }
}

int ExportRelatedPage(TDataUtil& db, int page, const QString& company, const QString& owner,
                      const QString& file) {
    const std::vector<Column> columns = Columns(page);
    // Thrown before Rows runs and before the workbook exists, so nothing is read or written.
    if (columns.empty())
        throw OrvError(QStringLiteral("<ExportRelatedPage>: no page %1").arg(page));
    // Read everything before the file is touched.
    const std::vector<std::vector<Cell>> rows = Rows(db, page);
    // For example, the bank accounts page has 4 columns, so last = 3.
    const int last = int(columns.size()) - 1;

    TXlsxBook book(file);
    book.AddSheet(QStringLiteral("Regis data"));
    const TXlsxStyle title{true, xaCenter, xbNone, QString()};
    book.Merge(0, 0, last, RelatedSheetTitle(page), title);
    book.Merge(1, 0, last,
               QStringLiteral("หน่วย ") + company.trimmed() + QStringLiteral("  สังกัด ") +
                   owner.trimmed(),
               title);
    const TXlsxStyle heading{true, xaCenter, xbBox, QString()};
    for (int c = 0; c <= last; ++c) {
        // The titles are stored as UTF-8 byte strings, hence fromUtf8.
        book.Text(2, c, QString::fromUtf8(columns[size_t(c)].title), heading);
        book.ColumnWidth(c, columns[size_t(c)].width);
    }
    const TXlsxStyle text{false, xaGeneral, xbLeft | xbRight, QString()};
    const TXlsxStyle centred{false, xaCenter, xbLeft | xbRight, QString()};
    const TXlsxStyle amount{false, xaGeneral, xbLeft | xbRight,
                            QStringLiteral("###,###,###,##0.00")};
    int r = 3;
    for (const std::vector<Cell>& row : rows) {
        for (int c = 0; c <= last; ++c) {
            // Relies on every row having last + 1 cells.
            const Cell& cell = row[size_t(c)];
            if (cell.amount) {
                // A zero amount becomes a blank in the amount style, so the borders continue and
                // no 0.00 is shown.
                if (cell.money.isZero())
                    book.Blank(r, c, amount);
                else
                    book.Amount(r, c, cell.money, amount);
            } else if (cell.text.isEmpty()) {
                // Both styles carry the left and right borders, so the blank keeps the column
                // lines.
                book.Blank(r, c, cell.centred ? centred : text);
            } else {
                book.Text(r, c, cell.text, cell.centred ? centred : text);
            }
        }
        ++r;
    }
    // The closing rule under the last row, or right under the titles when the page has no rows.
    for (int c = 0; c <= last; ++c)
        book.Blank(r, c, TXlsxStyle{false, xaGeneral, xbTop, QString()});
    book.Commit();
    // The number of register lines written, not counting titles or the closing rule.
    return int(rows.size());
}
