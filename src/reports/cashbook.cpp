// Report 13, the cash book: receipts on the left (debit of cash), payments on
// the right (credit of cash), in blocks of one date per side, on landscape
// paper.

#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/cashbookwalk.h"
#include "reports/reportsql.h"

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("สมุดเงินสด");

class TCashBookPrinter {
public:
    explicit TCashBookPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    void TitleAndHeadings();
    void Regular() { c.SetFont(m_run.Font(), 10, fsNone, Qt::black); }
    void Bold() { c.SetFont(m_run.Font(), 10, fsBold, Qt::black); }
    // A new page when rows of the given height, and the block's closing
    // rows under them, would not fit.
    void PageCheck(double rows);
    void PrintRow(const TCashBookRow& row, bool receipt);
    // The totals row and the carried-forward row that close a block.
    void Closing(const TCashBookWalk& walk);
    double ClosingHeight(const TCashBookWalk& walk) {
        return c.Measure([&] { Closing(walk); });
    }

    TReportRun& m_run;
    TPrintControl& c;
    double m_tableTop = 0;
    double m_leftY = 0;
    double m_rightY = 0;
};

void TCashBookPrinter::TitleAndHeadings() {
    const TYearSettings& s = m_run.Settings();
    c.SetFont(m_run.Font(), 16, fsBold, Qt::black);
    m_run.PrintCentered(s.Company.trimmed() + QStringLiteral("    ") + s.Owner.trimmed());
    c.NewLine();
    m_run.PrintCentered(kTitle);
    c.NewLine();

    // Upper heading row: the groups of both sides.
    Bold();
    c.DefineColumns({1.25, 1.25, 0.7, 1.9, 1.25, 1.25, 0.7, 1.9});
    const double top = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(8), top);
    m_run.PrintRow({1, 3, 4, 5, 7, 8}, {1, 1, 1, 1, 1, 1},
                   {QStringLiteral("เอกสาร"), QStringLiteral("เดบิต"), QStringLiteral("เครดิต"),
                    QStringLiteral("เอกสาร"), QStringLiteral("เครดิต"), QStringLiteral("เดบิต")});
    const double y0 = c.DrawColumnLines(1, 8, top, false);
    c.DrawLine(1, c.ColumnLeft(1), y0, c.ColumnRight(1), y0);
    c.DrawLine(1, c.ColumnLeft(4), y0, c.ColumnRight(5), y0);
    c.DrawLine(1, c.ColumnLeft(8), y0, c.ColumnRight(8), y0);

    // Lower heading band of two lines over the fourteen columns. The date
    // and number columns are wide enough for "30 พ.ย.68" and a document
    // number at the full size in the narrow Thai fonts; the description
    // gives up that room and wraps.
    c.DefineColumns({0.7, 0.55, 1.25, 0.7, 0.5, 0.7, 0.7, 0.7, 0.55, 1.25, 0.7, 0.5, 0.7, 0.7});
    const double lh = c.LineHeight();
    const QString budget = QStringLiteral("เงินงบ"), revenue = QStringLiteral("รายได้"),
                  offBudget = QStringLiteral("เงินนอก"), item = QStringLiteral("รายการ");
    c.SetY(y0);
    m_run.PrintRow({3, 10, 5, 6, 7, 12, 13, 14}, {1, 1, 1, 1, 1, 1, 1, 1},
                   {item, item, budget, revenue, offBudget, budget, revenue, offBudget});
    const QString date = QStringLiteral("วันที่"), number = QStringLiteral("เลขที่"),
                  cash = QStringLiteral("เงินสด");
    c.SetY(y0 + lh / 2);
    m_run.PrintRow({1, 2, 4, 8, 9, 11}, {1, 1, 1, 1, 1, 1},
                   {date, number, cash, date, number, cash});
    const QString budget2 = QStringLiteral("ประมาณ"), revenue2 = QStringLiteral("แผ่นดิน"),
                  offBudget2 = QStringLiteral("งบประมาณ");
    c.SetY(y0 + lh);
    m_run.PrintRow({5, 6, 7, 12, 13, 14}, {1, 1, 1, 1, 1, 1},
                   {budget2, revenue2, offBudget2, budget2, revenue2, offBudget2});
    c.SetY(std::max(c.GetY(), y0 + 2 * lh));
    c.DrawColumnLines(1, 14, y0, true);
    Regular();
    m_tableTop = m_leftY = m_rightY = c.GetY();
}

void TCashBookPrinter::PageCheck(double rows) {
    if (c.GetY() <= c.BottomLimit() - c.TopMargin() - 0.2 && c.Fits(rows)) return;
    c.DrawColumnLines(1, 14, m_tableTop, true);
    c.NewPage();
    TitleAndHeadings();
}

void TCashBookPrinter::PrintRow(const TCashBookRow& row, bool receipt) {
    const QString date = DateTextDisplay(row.DateText);
    // Every amount cell of a row shows its amount, zero as 0.00; the budget
    // column holds no money of this book and is left empty.
    if (receipt)
        m_run.PrintRow({1, 2, 3, 4, 6, 7}, {1, 1, 0, 2, 2, 2},
                       {date, row.BillNo, row.Script, PlainAmount(row.Cash),
                        PlainAmount(row.Revenue), PlainAmount(row.OffBudget)},
                       {3});
    else
        m_run.PrintRow({8, 9, 10, 11, 13, 14}, {1, 1, 0, 2, 2, 2},
                       {date, row.BillNo, row.Script, PlainAmount(row.Cash),
                        PlainAmount(row.Revenue), PlainAmount(row.OffBudget)},
                       {10});
}

void TCashBookPrinter::Closing(const TCashBookWalk& walk) {
    const TCashBookTotals& t = walk.Totals();
    const QString total = QStringLiteral("รวมเงิน");
    Bold();
    m_run.PrintRow({3, 4, 6, 7, 10, 11, 13, 14}, {2, 2, 2, 2, 2, 2, 2, 2},
                   {total, PlainAmount(t.R), PlainAmount(t.Rrev), PlainAmount(t.Roff), total,
                    PlainAmount(t.P), PlainAmount(t.Prev), PlainAmount(t.Poff)});
    Regular();
    m_run.PrintRow({10, 11}, {2, 2}, {QStringLiteral("ยอดยกไป"), PlainAmount(walk.CarriedOut())});
}

void TCashBookPrinter::Run() {
    TCashBookWalk walk(m_run.Db(), m_run.Params().DateFrom, m_run.Params().DateTo,
                       m_run.RevenueActivity());
    m_run.StartProgress(kTitle, walk.RowCount());
    walk.OnRow = [this] { m_run.Step(); };

    TitleAndHeadings();
    TCashBookRow row;
    while (walk.NextBlock()) {
        // Every row is set only where the block's totals still fit under it,
        // so a block never ends on a page without them.
        const double closing = ClosingHeight(walk);
        if (walk.CarriedIn()) {
            const QList<int> cols{3, 4}, aligns{2, 2};
            const QStringList texts{QStringLiteral("ยอดยกมา"), PlainAmount(walk.Totals().R)};
            PageCheck(m_run.RowHeight(cols, aligns, texts) + closing);
            m_run.PrintRow(cols, aligns, texts);
            m_leftY = m_rightY = c.GetY();
        }
        const auto side = [&](bool receipt, double& y) {
            c.SetY(y);
            while (receipt ? walk.NextReceipt(row) : walk.NextPayment(row)) {
                PageCheck(c.Measure([&] { PrintRow(row, receipt); }) + closing);
                PrintRow(row, receipt);
                y = c.GetY();
            }
        };
        if (walk.StartReceipts()) side(true, m_leftY);
        if (walk.StartPayments()) side(false, m_rightY);
        // The block ends under its longer side.
        c.SetY(std::max(m_leftY, m_rightY));
        const double y = c.GetY();
        c.DrawLine(1, c.ColumnLeft(4), y, c.ColumnRight(7), y);
        c.DrawLine(1, c.ColumnLeft(11), y, c.ColumnRight(14), y);
        walk.EndBlock();
        // Totals grown wider than the room kept for them take the next page.
        if (!c.Fits(ClosingHeight(walk))) PageCheck(c.BottomLimit());
        Closing(walk);
        c.DrawColumnLines(1, 14, m_tableTop, true);
        m_tableTop = m_leftY = m_rightY = c.GetY();
    }
}

} // namespace

void PrintCashBook(TReportRun& run) {
    TCashBookPrinter(run).Run();
}
