// The cash book as a spreadsheet: the same walk as the printed book (receipts
// on the left, payments on the right, one block per date, each closed by its
// totals and the balance carried on), written into fourteen columns.

#include "export/bookexports.h"

#include "common/thai.h"
#include "export/sheetkit.h"
#include "export/xlsxbook.h"
#include "reports/cashbookwalk.h"
#include "reports/reportsql.h"

#include <algorithm>
#include <vector>

namespace {

// Writes the cash book of a date range as one spreadsheet, laid out as the printed book.
// TCashBookWalk hands out blocks of book rows, each holding one date's receipts and payments.
// TCashBookSheet puts receipts in columns 0 to 6 and payments in columns 7 to 13. Run writes the
// headings first, then for each block it writes an optional carried-in row, the gathered rows side
// by side, a totals row and a carried-out row. The workbook is committed only after the last
// block, and Run returns the count of receipt and payment rows written.
constexpr int kCols = 14;
// Each side is seven columns wide, so a receipt column c matches payment column c + 7. The totals
// at 3, 5, 6 and 10, 12, 13 rest on this.
constexpr int kPaySide = 7; // first column of the payment side

// Only left and right rules are drawn, so the lines of a block read as ruled columns. kSideAmount
// adds the money pattern for amount cells.
const TXlsxStyle kSides{false, xaGeneral, xbLeft | xbRight, QString()};
const TXlsxStyle kSideAmount{false, xaGeneral, xbLeft | xbRight, kSheetMoneyPattern};

class TCashBookSheet {
public:
    TCashBookSheet(const TReportEnv& env, const QDate& from, const QDate& to, const QString& file)
        : m_env(env), m_from(from), m_to(to), m_book(file) {}
    int Run();

private:
    void Headings();
    // One side of a row: date (on the side's first row only), number,
    // description, cash, budget money (empty), state revenue, off-budget.
    // Without a book row the side's cells carry only their borders.
    void Side(int row, int first, const TCashBookRow* r, bool withDate);
    // Writes all fourteen cells blank in the given style, so the row's rules run across both sides
    // before its few labels and amounts are written over them.
    void BorderRow(int row, const TXlsxStyle& style);

    const TReportEnv& m_env;
    const QDate m_from, m_to;
    TXlsxBook m_book;
};

void TCashBookSheet::Headings() {
    const TYearSettings& s = m_env.Settings;
    const TXlsxStyle title{true, xaCenter, xbNone, QString()};
    m_book.Merge(0, 0, kCols - 1, QStringLiteral("สมุดเงินสด"), title);
    m_book.Merge(1, 0, kCols - 1,
                 QStringLiteral("ระหว่างวันที่  ") + ThaiDateText(false, m_from) +
                     QStringLiteral(" ถึง ") + ThaiDateText(false, m_to),
                 title);
    m_book.Merge(2, 0, kCols - 1, s.Company.trimmed() + QStringLiteral("    ") + s.Owner.trimmed(),
                 title);

    // Two heading rows; "เดบิต"/"เครดิต" above "เงินสด" read as one heading
    // of two lines, so those two cells have no rule between them.
    const TXlsxStyle box{true, xaCenter, xbBox, QString()};
    const TXlsxStyle upper{true, xaCenter, xbTop | xbLeft | xbRight, QString()};
    const TXlsxStyle lower{true, xaCenter, xbBottom | xbLeft | xbRight, QString()};
    for (int side : {0, kPaySide}) {
        const bool receipts = side == 0;
        m_book.Merge(3, side, side + 1, QStringLiteral("เอกสาร"), box);
        m_book.MergeRange(3, side + 2, 4, side + 2, QStringLiteral("รายการ"), box);
        m_book.Text(3, side + 3, receipts ? QStringLiteral("เดบิต") : QStringLiteral("เครดิต"),
                    upper);
        m_book.Merge(3, side + 4, side + 6,
                     receipts ? QStringLiteral("เครดิต") : QStringLiteral("เดบิต"), box);
        m_book.Text(4, side, QStringLiteral("วันที่"), box);
        m_book.Text(4, side + 1, QStringLiteral("ที่เอกสาร"), box);
        m_book.Text(4, side + 3, QStringLiteral("เงินสด"), lower);
        m_book.Text(4, side + 4, QStringLiteral("เงินงบประมาณ"), box);
        m_book.Text(4, side + 5, QStringLiteral("รายได้แผ่นดิน"), box);
        m_book.Text(4, side + 6, QStringLiteral("เงินนอกงบประมาณ"), box);
    }
    // Only the two description columns (2 and 9) are widened.
    m_book.ColumnWidth(2, 40);
    m_book.ColumnWidth(kPaySide + 2, 40);
}

void TCashBookSheet::Side(int row, int first, const TCashBookRow* r, bool withDate) {
    // An empty side still gets its seven bordered cells. Without them, the side with fewer rows
    // would lose its column rules before the block ends.
    if (!r) {
        for (int c = first; c < first + kPaySide; ++c)
            m_book.Blank(row, c, kSides);
        return;
    }
    // A block holds one date per side, so only its first line shows the date.
    m_book.Text(row, first, withDate ? DateTextDisplay(r->DateText) : QString(), kSides);
    m_book.Text(row, first + 1, r->BillNo, kSides);
    m_book.Text(row, first + 2, r->Script, kSides);
    m_book.AmountOrBlank(row, first + 3, r->Cash, kSideAmount);
    // The budget-money cell is never filled; it is written only for its border and pattern.
    m_book.Blank(row, first + 4, kSideAmount);
    m_book.AmountOrBlank(row, first + 5, r->Revenue, kSideAmount);
    m_book.AmountOrBlank(row, first + 6, r->OffBudget, kSideAmount);
}

void TCashBookSheet::BorderRow(int row, const TXlsxStyle& style) {
    for (int c = 0; c < kCols; ++c)
        m_book.Blank(row, c, style);
}

int TCashBookSheet::Run() {
    m_book.AddSheet(QStringLiteral("CashBook"));
    Headings();
    TCashBookWalk walk(*m_env.Db, m_from, m_to, SettingRecord(m_env.Settings.Reward));
    TSheetProgress progress(m_env.Progress);
    // The progress expects walk.RowCount() steps and advances once for each row the walk reports
    // through OnRow.
    progress.Start(QStringLiteral("สมุดเงินสด"), walk.RowCount());
    walk.OnRow = [&progress] { progress.Step(); };

    // Data starts at row 5, below the three title rows (0 to 2) and the two heading rows (3 and
    // 4).
    int n = 5;
    int written = 0;
    // A block holds one date per side: its rows are gathered, then written
    // side by side.
    std::vector<TCashBookRow> receipts, payments;
    TCashBookRow row;
    while (walk.NextBlock()) {
        // The carried-in row shows only the receipt-side cash total (R), in column 3, before the
        // block's own rows.
        if (walk.CarriedIn()) {
            BorderRow(n, kSides);
            m_book.Text(n, 2, QStringLiteral("ยอดยกมา"), kSides);
            m_book.AmountOrBlank(n, 3, walk.Totals().R, kSideAmount);
            ++n;
        }
        receipts.clear();
        payments.clear();
        if (walk.StartReceipts())
            while (walk.NextReceipt(row))
                receipts.push_back(row);
        if (walk.StartPayments())
            while (walk.NextPayment(row))
                payments.push_back(row);
        // The block has as many lines as its longer side. For example, 3 receipts and 1 payment
        // give 3 lines, the last 2 with an empty payment side, and written grows by 4.
        const size_t lines = std::max(receipts.size(), payments.size());
        for (size_t i = 0; i < lines; ++i, ++n) {
            Side(n, 0, i < receipts.size() ? &receipts[i] : nullptr, i == 0);
            Side(n, kPaySide, i < payments.size() ? &payments[i] : nullptr, i == 0);
        }
        written += int(receipts.size() + payments.size());
        walk.EndBlock();

        // Totals are read only after EndBlock has closed the block. Budget columns 4 and 11 stay
        // without amounts.
        const TCashBookTotals& t = walk.Totals();
        const TXlsxStyle total{true, xaGeneral, xbTop | xbLeft | xbRight, QString()};
        const TXlsxStyle totalAmount{true, xaGeneral, xbTop | xbLeft | xbRight, kSheetMoneyPattern};
        BorderRow(n, total);
        m_book.Text(n, 2, QStringLiteral("รวมเงิน"), total);
        m_book.AmountOrBlank(n, 3, t.R, totalAmount);
        m_book.AmountOrBlank(n, 5, t.Rrev, totalAmount);
        m_book.AmountOrBlank(n, 6, t.Roff, totalAmount);
        m_book.Text(n, 9, QStringLiteral("รวมเงิน"), total);
        m_book.AmountOrBlank(n, 10, t.P, totalAmount);
        m_book.AmountOrBlank(n, 12, t.Prev, totalAmount);
        m_book.AmountOrBlank(n, 13, t.Poff, totalAmount);
        ++n;
        // A bottom rule closes the block. The carried-out amount sits under the payment-side cash
        // column (10).
        const TXlsxStyle out{false, xaGeneral, xbBottom | xbLeft | xbRight, QString()};
        BorderRow(n, out);
        m_book.Text(n, 9, QStringLiteral("ยอดยกไป"), out);
        m_book.AmountOrBlank(
            n, 10, walk.CarriedOut(),
            TXlsxStyle{false, xaGeneral, xbBottom | xbLeft | xbRight, kSheetMoneyPattern});
        ++n;
    }
    progress.Finish();
    // Commit comes after every block is written. If Run stops early, the workbook is never
    // committed.
    m_book.Commit();
    return written;
}

} // namespace

int ExportCashBookSheet(const TReportEnv& env, const QDate& from, const QDate& to,
                        const QString& file) {
    return TCashBookSheet(env, from, to, file).Run();
}
