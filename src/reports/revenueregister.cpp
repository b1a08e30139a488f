// Report 11, the state-revenue register: every revenue movement of the year
// in date order under the three columns of its type (received, sent on,
// balance of the type) and the running balance over all types, with month
// and year-to-date totals. Types are laid out three to a page: each group
// of three types is a pass of its own over the movements, starting on a new
// page. Landscape paper.

#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("ทะเบียนคุมเงินรายได้แผ่นดิน");
// Types per page group; the heading's column layout has room for three.
constexpr int kPerPage = 3;

struct Kind {
    qint64 id = 0;
    QString name;
};

// Received, sent on and the latest balance of one type.
struct Sums {
    // balance is never summed: it is the SBALANCE of the type's latest movement in the period.
    Money receive, pay, balance;
};

class TRevenuePrinter {
public:
    explicit TRevenuePrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    void PageHeading();
    // A new page when rows of the given height would not fit.
    void PageCheck(double rows);
    void TotalsRow(const std::array<Sums, kPerPage>& sums, const QString& label);
    void MonthTotals();
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }
    // The type's place (0 to 2) in the current group; -1 for a type printed in another group.
    int Position(qint64 kind) const {
        for (int p = 0; p < int(m_group.size()); ++p)
            if (m_group[p].id == kind) return p;
        return -1;
    }

    TReportRun& m_run;
    TPrintControl& c;
    std::vector<Kind> m_group; // the types of the page group, at most three
    std::array<Sums, kPerPage> m_month{}, m_year{};
    // m_monthNo 0 means no movement of the group has been seen yet.
    int m_monthNo = 0, m_monthYear = 0; // the month being collected (Gregorian year)
    // Y where the ruled body of the page starts; column lines are drawn from here at page ends and
    // around totals.
    double m_rowsTop = 0;
};

void TRevenuePrinter::PageHeading() {
    m_run.PrintHeader(kTitle, false);
    Font(14, fsBold);
    // In this first layout each type heading spans 1.8 inches, column 7 the all-types balance. The
    // later 14-column layout splits each into three 0.6-inch columns, so type p's received column
    // is 4 + 3p and column 13 is the overall balance.
    c.DefineColumns({0.6, 0.75, 2.1, 1.8, 1.8, 1.8, 0.7, 0.6});
    double y = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), y, c.ColumnRight(8), y);
    for (int p = 0; p < int(m_group.size()); ++p) {
        c.SetY(y);
        m_run.PrintRow({4 + p}, {1}, {m_group[p].name});
    }
    c.SetY(y);
    c.PrintColumnArray({7}, {1}, {QStringLiteral("รวมทุก")});
    y = c.DrawColumnLines(1, 8, y, false);
    c.DrawLine(1, c.ColumnLeft(4), y, c.ColumnRight(6), y);
    Font(12, fsBold);
    // These headings are set half a line up, so they sit centred across both heading lines.
    c.SetY(y - c.LineHeight() / 2);
    // Headings too wide for their narrow columns are set smaller, on one line.
    m_run.PrintRow({1, 2, 3, 8}, {1, 1, 1, 1},
                   {QStringLiteral("วันที่"), QStringLiteral("เอกสาร"), QStringLiteral("รายการ"),
                    QStringLiteral("หมายเหตุ")});
    c.SetY(y);
    c.DefineColumns({0.6, 0.75, 2.1, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.7, 0.6});
    m_run.PrintRow({4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                   {QStringLiteral("รับ"), QStringLiteral("ส่ง"), QStringLiteral("คงเหลือ"),
                    QStringLiteral("รับ"), QStringLiteral("ส่ง"), QStringLiteral("คงเหลือ"),
                    QStringLiteral("รับ"), QStringLiteral("ส่ง"), QStringLiteral("คงเหลือ"),
                    QStringLiteral("ประเภท")});
    c.SetY(std::max(c.GetY(), y + c.LineHeight()));
    m_rowsTop = c.DrawColumnLines(1, 14, y, true);
    Font(12, fsNone);
}

void TRevenuePrinter::PageCheck(double rows) {
    // A new page comes when the cursor is already past the bottom limit less the top margin, or
    // the rows would not fit; the old page's column lines are closed first and the headings
    // repeat.
    if (c.GetY() <= c.BottomLimit() - c.TopMargin() && c.Fits(rows)) return;
    c.DrawColumnLines(1, 14, m_rowsTop, true);
    c.NewPage();
    PageHeading();
}

// The label goes in column 3, each type's three sums follow, and column 13 takes the sum of the
// group's type balances: 100.00, 250.00 and 0.00 give 350.00.
void TRevenuePrinter::TotalsRow(const std::array<Sums, kPerPage>& sums, const QString& label) {
    QList<int> cols{3};
    QList<int> aligns{2};
    QStringList texts{label};
    Money total;
    for (int p = 0; p < int(m_group.size()); ++p) {
        cols << 4 + 3 * p << 5 + 3 * p << 6 + 3 * p;
        aligns << 2 << 2 << 2;
        texts << AmountCell(sums[p].receive) << AmountCell(sums[p].pay)
              << AmountCell(sums[p].balance);
        total += sums[p].balance;
    }
    cols << 13;
    aligns << 2;
    texts << AmountCell(total);
    m_run.PrintRow(cols, aligns, texts);
}

void TRevenuePrinter::MonthTotals() {
    // A month whose received and sent sums add to zero for every type of the group prints no
    // totals.
    bool moved = false;
    for (int p = 0; p < int(m_group.size()); ++p)
        if (!(m_month[p].receive + m_month[p].pay).isZero()) moved = true;
    if (!moved) return;
    // m_monthYear is Gregorian; adding 543 prints the Buddhist-era year.
    const QString month = QStringLiteral("รวมเดือน") + MonthName(m_monthNo, false) + u' ' +
                          QString::number(m_monthYear + 543);
    const QString year = QStringLiteral("รวมแต่ต้นปี");
    // The month's two lines stay together: on a new page when they do not fit.
    Font(12, fsBold);
    // Both lines are measured together, so a page break comes before them and never between them.
    PageCheck(c.Measure([&] {
        TotalsRow(m_month, month);
        TotalsRow(m_year, year);
    }));
    m_rowsTop = c.DrawColumnLines(1, 14, m_rowsTop, false);
    // The font is set again because a page break in PageCheck leaves the heading's 12-point normal
    // font.
    Font(12, fsBold);
    const double y0 = c.GetY();
    c.DrawLine(1, c.ColumnLeft(4), y0, c.ColumnRight(13), y0);
    TotalsRow(m_month, month);
    TotalsRow(m_year, year);
    // Only the month sums are cleared; the year sums run on through the whole group.
    for (Sums& s : m_month)
        s = Sums{};
    m_rowsTop = c.DrawColumnLines(1, 14, m_rowsTop, true);
    Font(12, fsNone);
}

void TRevenuePrinter::Run() {
    TDataUtil& db = m_run.Db();
    std::vector<Kind> kinds;
    for (TRowCursor k(db, QStringLiteral("SELECT ID, RNAME FROM TB_RREWD ORDER BY ID ASC"));
         k.Valid(); k.Next())
        kinds.push_back({k.Int(QStringLiteral("ID")), k.Text(QStringLiteral("RNAME"))});
    // With no revenue types nothing is printed, not even a heading.
    if (kinds.empty()) return;
    const int moves = CountRows(db, QStringLiteral("FROM TB_RDETAIL"));
    // Each group walks all movements again, so progress counts moves times groups. Example: 7
    // types give (7 + 2) / 3 = 3 groups, the last holding one type.
    const int groups = (int(kinds.size()) + kPerPage - 1) / kPerPage;
    m_run.StartProgress(QStringLiteral("พิมพ์เงินรายได้แผ่นดิน"), moves * groups);
    const QString statement =
        QStringLiteral("SELECT * FROM TB_RDETAIL ORDER BY BILLDATE ASC, ID ASC");

    for (int g = 0; g < groups; ++g) {
        m_group.assign(kinds.begin() + g * kPerPage,
                       kinds.begin() + std::min<int>(int(kinds.size()), (g + 1) * kPerPage));
        m_month.fill(Sums{});
        m_year.fill(Sums{});
        m_monthNo = 0;
        // Each group after the first starts on its own page with its own headings and fresh sums.
        if (g > 0) c.NewPage();
        PageHeading();
        for (TRowCursor r(db, statement); r.Valid(); r.Next()) {
            m_run.Step();
            // Movements of types outside the group still step the progress but print nothing.
            const int p = Position(r.Int(QStringLiteral("RID")));
            if (p < 0) continue;
            const QDate date = TextToDate(r.Text(QStringLiteral("BILLDATE")));
            // A new month or year closes the month being collected: its totals print before the
            // new row.
            if (m_monthNo == 0) {
                m_monthNo = date.month();
                m_monthYear = date.year();
            } else if (date.month() != m_monthNo || date.year() != m_monthYear) {
                MonthTotals();
                m_monthNo = date.month();
                m_monthYear = date.year();
            }
            const Money receive = r.Amount(QStringLiteral("RECEIVE")),
                        pay = r.Amount(QStringLiteral("PAY"));
            // SBALANCE fills the type's own balance column; BALANCE fills the overall column 13.
            const Money balance = r.Amount(QStringLiteral("SBALANCE"));
            const int col = 4 + 3 * p;
            const QList<int> cols{1, 2, 3, col, col + 1, col + 2, 13}, aligns{1, 1, 0, 2, 2, 2, 2};
            const QStringList texts{date.isValid() ? ThaiDateText(true, date) : QString(),
                                    r.Text(QStringLiteral("BILLNO")),
                                    r.Text(QStringLiteral("SCRIPT")),
                                    AmountCell(receive),
                                    AmountCell(pay),
                                    AmountCell(balance),
                                    AmountCell(r.Amount(QStringLiteral("BALANCE")))};
            // The height is measured with the description wrapping, so a long row moves whole to
            // the next page.
            PageCheck(m_run.RowHeight(cols, aligns, texts, {3}));
            m_run.PrintRow(cols, aligns, texts, {3});
            // Month and year sums take the same received and sent amounts, and both take the row's
            // balance as the latest.
            for (std::array<Sums, kPerPage>* s : {&m_month, &m_year}) {
                (*s)[p].receive += receive;
                (*s)[p].pay += pay;
                (*s)[p].balance = balance;
            }
        }
        // The last month's totals follow the last movement; a group without movements gets only
        // its headings and ruling.
        if (m_monthNo != 0) MonthTotals();
        c.DrawColumnLines(1, 14, m_rowsTop, true);
    }
}

} // namespace

void PrintRevenueRegister(TReportRun& run) {
    // One printer object serves one composition of report 11.
    TRevenuePrinter(run).Run();
}
