// Reports 5, 6 and 17, the registers that control the evidence behind money
// received and money paid over a date range: one row per document with the
// activity it belongs to, and after every month a month total and a total
// since the start of the range. Report 5 splits a receipt by purse, report 6
// a payment into advances and expenses, report 17 shows one amount per
// payment. Landscape paper.

#include "common/thai.h"
#include "ledger/ledger.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

#include <array>

namespace {

// Three sums are kept for every register: report 5 fills all three (cash, bank, parent agency),
// report 6 the first two and report 17 only the first, the rest staying zero.
constexpr int kSums = 3;
using TSums = std::array<Money, kSums>;

// What differs between the three registers.
struct TLayout {
    QString title;
    QList<double> upper;      // heading grid
    QString upperAmount;      // heading over the amount columns (upper column 3)
    QList<double> lower;      // heading and rows
    QList<int> lowerHeadCols; // columns headed on the lower grid
    QStringList lowerHeads;
    QList<int> sumCols; // columns of the sums, in the order of TSums
    int activityCol = 0;
};

// Any report number other than 5 and 6 gets the layout of report 17, and both payment registers
// share one title.
TLayout LayoutOf(int reportNo) {
    TLayout l;
    if (reportNo == 5) {
        l.title = QStringLiteral("ทะเบียนคุมหลักฐานการรับเงิน");
        // The upper widths fall on lower column edges: 1.4 = 0.6 + 0.8 over date and number, 2.5 =
        // 0.9 + 0.8 + 0.8 over the three amounts, and both grids are 10.3 inches across, so the
        // lines of both levels meet.
        l.upper = {1.4, 3.0, 2.5, 2.6, 0.8};
        l.upperAmount = QStringLiteral("จำนวนเงิน");
        l.lower = {0.6, 0.8, 3.0, 0.9, 0.8, 0.8, 2.6, 0.8};
        // Columns 3, 7 and 8 get no lower heading, because Heading prints the upper headings over
        // them half a line lower so that they span both levels.
        l.lowerHeadCols = {1, 2, 4, 5, 6};
        l.lowerHeads = {QStringLiteral("วันที่"), QStringLiteral("เลขที่"), QStringLiteral("เงินสด"),
                        QStringLiteral("ธนาคาร"), QStringLiteral("ต้นสังกัด")};
        l.sumCols = {4, 5, 6};
        l.activityCol = 7;
    } else if (reportNo == 6) {
        l.title = QStringLiteral("ทะเบียนคุมหลักฐานการจ่ายเงิน");
        l.upper = {1.4, 3.0, 2.5, 2.6, 0.8};
        l.upperAmount = QStringLiteral("จำนวนเงินที่จ่าย");
        l.lower = {0.6, 0.8, 3.0, 0.8, 0.9, 0.8, 2.6, 0.8};
        l.lowerHeadCols = {1, 2, 4, 5, 6};
        l.lowerHeads = {QStringLiteral("วันที่"), QStringLiteral("เลขที่"), QStringLiteral("ลูกหนี้"),
                        QStringLiteral("ค่าใช้จ่าย"), QStringLiteral("จำนวนเงิน")};
        // TSums index i is printed in sumCols[i], so report 6's debts go in column 4 and its
        // expenses in column 6, with column 5 left for the category text.
        l.sumCols = {4, 6};
        l.activityCol = 7;
    } else {
        l.title = QStringLiteral("ทะเบียนคุมหลักฐานการจ่ายเงิน");
        // With one amount column fewer, report 17 widens the description to 3.8 and narrows the
        // amount heading to 1.7 = 0.9 + 0.8, which spans the category and the amount.
        l.upper = {1.4, 3.8, 1.7, 2.6, 0.8};
        l.upperAmount = QStringLiteral("จำนวนเงินที่จ่าย");
        l.lower = {0.6, 0.8, 3.8, 0.9, 0.8, 2.6, 0.8};
        l.lowerHeadCols = {1, 2, 4, 5};
        l.lowerHeads = {QStringLiteral("วันที่"), QStringLiteral("เลขที่"), QStringLiteral("ค่าใช้จ่าย"),
                        QStringLiteral("จำนวนเงิน")};
        l.sumCols = {5};
        l.activityCol = 6;
    }
    return l;
}

struct TMonth {
    int month = 0;
    int year = 0; // Buddhist era
    // Two dates give equal TMonths exactly when they fall in the same month of the same
    // Buddhist-era year.
    static TMonth Of(const QDate& d) {
        const DateBE be = DecodeDateBE(d);
        return TMonth{be.month, be.year};
    }
    static TMonth Of(const QString& text) { return Of(TextToDate(text)); }
    bool operator==(const TMonth&) const = default;
};

class TEvidencePrinter {
public:
    TEvidencePrinter(TReportRun& run)
        : m_run(run), c(run.Pc()), m_no(run.Params().ReportNo), m_l(LayoutOf(m_no)) {}
    void Run();

private:
    int Cols() const { return int(m_l.lower.size()); }
    void Font(TFontStyles style) { c.SetFont(m_run.Font(), 12, style, Qt::black); }
    double Heading();
    // The month's two total rows, framed; `label` is "รวม" or "ยกไป".
    void Totals(const QString& label);
    // The height of those rows, nothing set.
    double TotalsHeight() {
        // Totals moves m_rowsTop under the totals it draws, so the measuring pass saves and
        // restores it and the page's frame still starts at the old top.
        const double top = m_rowsTop;
        const double h = c.Measure([&] { Totals(QStringLiteral("ยกไป")); });
        m_rowsTop = top;
        return h;
    }
    // The amounts of the row under the cursor, in the order of TSums.
    TSums RowSums(TRowCursor& r) const;
    void PrintLine(TRowCursor& r, const TSums& sums);

    TReportRun& m_run;
    TPrintControl& c;
    int m_no;
    TLayout m_l;
    // The top of the rows framed so far on the page: set by Heading and moved under each block of
    // totals, from where the next column lines start.
    double m_rowsTop = 0;
    TMonth m_month;
    // m_m sums the current month and is reset when the month changes; m_y is never reset, so it
    // adds up every row since the start of the range.
    TSums m_m{}, m_y{};
};

double TEvidencePrinter::Heading() {
    m_run.PrintHeader(m_l.title, true);
    Font(fsBold);
    const double top = c.GetY();
    c.DefineColumns(m_l.upper);
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(5), top);
    m_run.PrintRow({1, 3}, {1, 1}, {QStringLiteral("เอกสาร"), m_l.upperAmount});
    const double yh = c.DrawColumnLines(1, 5, top, false);
    // Only the document and amount headings are split into two levels, so only upper columns 1 and
    // 3 get a rule under them.
    c.DrawLine(1, c.ColumnLeft(1), yh, c.ColumnRight(1), yh);
    c.DrawLine(1, c.ColumnLeft(3), yh, c.ColumnRight(3), yh);
    // Set half a line above yh, the three unsplit headings sit centred across both heading rows.
    c.SetY(yh - c.LineHeight() / 2);
    m_run.PrintRow(
        {2, 4, 5}, {1, 1, 1},
        {QStringLiteral("รายการ"), QStringLiteral("ประเภทเงิน"), QStringLiteral("หมายเหตุ")});
    c.SetY(yh);
    c.DefineColumns(m_l.lower);
    QList<int> aligns;
    for (int i = 0; i < m_l.lowerHeadCols.size(); ++i)
        aligns << 1;
    m_run.PrintRow(m_l.lowerHeadCols, aligns, m_l.lowerHeads);
    // The lower grid's lines start under the upper headings they split.
    const double rowsTop = c.DrawColumnLines(1, Cols(), yh, true);
    Font(fsNone);
    return rowsTop;
}

void TEvidencePrinter::Totals(const QString& label) {
    // Closes the rows' column lines down to the cursor; y is where the totals begin.
    const double y = c.DrawColumnLines(1, Cols(), m_rowsTop, false);
    for (int col : m_l.sumCols)
        c.DrawLine(1, c.ColumnLeft(col), y, c.ColumnRight(col), y);
    // Report 5 gets one more rule across columns 4 to 6 so that its three amounts sit under one
    // unbroken line.
    if (m_no == 5) c.DrawLine(1, c.ColumnLeft(4), y, c.ColumnRight(6), y);
    Font(fsBold);
    const QString year = QString::number(m_month.year);
    const auto row = [&](const QString& text, const TSums& s) {
        // The label goes in the description column 3, and a register with fewer sum columns never
        // prints the zero sums beyond them.
        QList<int> cols{3}, aligns{2};
        QStringList texts{text};
        for (int i = 0; i < m_l.sumCols.size(); ++i) {
            cols << m_l.sumCols[i];
            aligns << 2;
            texts << AmountCell(s[size_t(i)]);
        }
        m_run.PrintRow(cols, aligns, texts);
    };
    row(label + QStringLiteral("เดือน") + MonthName(m_month.month, false) + u' ' + year, m_m);
    row(label + QStringLiteral("ตั้งแต่ต้นปี ") + year, m_y);
    // The totals get a frame of their own, and rows printed after them start under it.
    m_rowsTop = c.DrawColumnLines(1, Cols(), y, true);
    Font(fsNone);
}

TSums TEvidencePrinter::RowSums(TRowCursor& r) const {
    // FLAGS matters only to report 5's purse split; reports 6 and 17 return before using it.
    const int flags = int(r.Int(QStringLiteral("FLAGS")));
    if (m_no == 6)
        return {r.Amount(QStringLiteral("DEBT")), r.Amount(QStringLiteral("MATCH")), Money()};
    if (m_no == 17)
        return {r.Amount(QStringLiteral("DEBT")) + r.Amount(QStringLiteral("MATCH")), Money(),
                Money()};
    const bool other = r.Int(QStringLiteral("RESERV1")) != 0;
    const Money amount = r.Amount(QStringLiteral("RESERV4"));
    switch (flags) {
    case bfOpening:
        return {r.Amount(QStringLiteral("CASH")), r.Amount(QStringLiteral("BANK")),
                r.Amount(QStringLiteral("GOVEN"))};
    case bfBankMove:
        // A move between purses adds to one and takes from the other, so the row nets to zero: 500
        // with RESERV1 zero gives {-500, +500, 0}.
        return other ? TSums{amount, -amount, Money()} : TSums{-amount, amount, Money()};
    case bfParentMove:
        return other ? TSums{amount, Money(), -amount} : TSums{-amount, Money(), amount};
    case bfRepayment:
        // A repayment with RESERV1 set adds nothing to any purse.
        return other ? TSums{} : TSums{amount, Money(), Money()};
    default: {
        // Receipts: into cash, or into an account or the parent agency (both
        // shown under the bank).
        const Money receive = r.Amount(QStringLiteral("RECEIVE"));
        return other ? TSums{Money(), receive, Money()} : TSums{receive, Money(), Money()};
    }
    }
}

void TEvidencePrinter::PrintLine(TRowCursor& r, const TSums& sums) {
    const int flags = int(r.Int(QStringLiteral("FLAGS")));
    const qint64 main = r.Int(QStringLiteral("R1ID"));
    QList<int> cols{1, 2, 3, m_l.activityCol};
    QList<int> aligns{1, 1, 0, 0};
    QStringList texts{DateTextDisplay(r.Text(QStringLiteral("BILLDATE"))),
                      r.Text(QStringLiteral("BILLNO")), r.Text(QStringLiteral("SCRIPT")),
                      m_run.ActivityText(main, r.Int(QStringLiteral("R2ID")), false)};
    if (m_no == 5) {
        cols << 4 << 5 << 6;
        aligns << 2 << 2 << 2;
        texts << AmountCell(sums[0]) << AmountCell(sums[1]) << AmountCell(sums[2]);
    } else if (m_no == 6) {
        cols << 4 << 5 << 6;
        aligns << 2 << 0 << 2;
        texts << AmountCell(sums[0])
              << m_run.CategoryText(r.Int(QStringLiteral("MCODE")), flags, main)
              << AmountCell(sums[1]);
    } else {
        cols << 4 << 5;
        aligns << 0 << 2;
        texts << m_run.CategoryText(r.Int(QStringLiteral("MCODE")), flags, main)
              << AmountCell(r.Amount(QStringLiteral("RESERV4")));
    }
    // The description and the activity are passed as the columns that may wrap, so a row can take
    // several lines.
    m_run.PrintRow(cols, aligns, texts, {3, m_l.activityCol});
}

void TEvidencePrinter::Run() {
    const TReportParams& p = m_run.Params();
    TDataUtil& db = m_run.Db();
    const bool oneDay = p.DateFrom == p.DateTo;
    // A one-day range uses an equality test instead of an inclusive range.
    const QString dates = oneDay ? QStringLiteral("BILLDATE=") + QuotedDate(p.DateFrom)
                                 : QStringLiteral("BILLDATE>=") + QuotedDate(p.DateFrom) +
                                       QStringLiteral(" AND BILLDATE<=") + QuotedDate(p.DateTo);
    // Report 5 selects the receipt kinds; reports 6 and 17 share the payment kinds, where flags 11
    // and 12 count only with RESERV2 equal to 4.
    const QString kinds =
        m_no == 5 ? QStringLiteral("FLAGS IN (1, 3, 4, 6, 7, 8)")
                  : QStringLiteral("(FLAGS IN (2, 5, 14) OR (FLAGS IN (11, 12) AND RESERV2=4))");
    const QString from =
        QStringLiteral(" FROM TB_BUDGET WHERE ") + kinds + QStringLiteral(" AND ") + dates;
    m_run.StartProgress(QStringLiteral("ทะเบียนเงินนอกงบประมาณ"), CountRows(db, from));
    // Ordering by date then ID keeps each month's rows together; the month break compares each row
    // only with the one before, so rows out of date order would close a month twice.
    TRowCursor r(db, QStringLiteral("SELECT *") + from +
                         QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC"));

    const QString BILLDATE = QStringLiteral("BILLDATE");
    // With no rows, the month of the range's first day still gives the totals a month name.
    m_month = r.Valid() ? TMonth::Of(r.Text(BILLDATE)) : TMonth::Of(p.DateFrom);
    const double line = [&] {
        Font(fsNone);
        return c.LineHeight();
    }();
    bool first = true;
    // first forces one page even when the query returns no rows, and that page then holds the
    // heading and zero totals.
    while (first || r.Valid()) {
        if (!first) c.NewPage();
        first = false;
        m_rowsTop = Heading();
        // Room for the row (which may wrap), a month closed before it and the
        // page's two closing rows. A page takes at least one row.
        bool pageEmpty = true;
        while (r.Valid()) {
            const TMonth month = TMonth::Of(r.Text(BILLDATE));
            const bool closes = !(month == m_month);
            // Skipping both tests for a page's first row keeps a row taller than the page from
            // producing empty pages without end.
            if (!pageEmpty) {
                // Quick test in plain lines: the row and the page's two closing rows take 3, and a
                // month closed before the row adds its own two rows for 5.
                if (c.GetY() + (closes ? 5 : 3) * line > c.BottomLimit() - c.TopMargin()) break;
                const TSums s = RowSums(r);
                const double row = c.Measure([&] { PrintLine(r, s); });
                // Exact test: the measured row plus one block of totals, or two when a month
                // closes first.
                if (!c.Fits(row + (closes ? 2 : 1) * TotalsHeight())) break;
            }
            pageEmpty = false;
            m_run.Step();
            // A new month first prints the closing month's totals under the label รวม, then starts
            // the new month's sum from zero.
            if (closes) {
                Totals(QStringLiteral("รวม"));
                m_month = month;
                m_m = TSums{};
            }
            const TSums s = RowSums(r);
            PrintLine(r, s);
            for (int i = 0; i < kSums; ++i) {
                m_m[size_t(i)] += s[size_t(i)];
                m_y[size_t(i)] += s[size_t(i)];
            }
            r.Next();
        }
        const bool more = r.Valid();
        // If the next row is in the same month the page's totals are carried over (ยกไป);
        // otherwise the month ends here and is totalled (รวม).
        const bool carried = more && TMonth::Of(r.Text(BILLDATE)) == m_month;
        Totals(carried ? QStringLiteral("ยกไป") : QStringLiteral("รวม"));
        // A month that closed at the page's foot is switched here, so the next page's first row
        // does not close it again: when a page ends on March's last row and April follows, March
        // gets its รวม here and April starts from zero.
        if (more && !carried) {
            m_month = TMonth::Of(r.Text(BILLDATE));
            m_m = TSums{};
        }
    }
}

} // namespace

void PrintEvidenceRegister(TReportRun& run) {
    TEvidencePrinter(run).Run();
}
