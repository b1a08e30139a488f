// The off-budget payments of one activity by expense category: every
// spending line of the activity in the date range in the column of its
// category, what was spent before the range brought forward, and after
// every month a month total and a total since the start of the year, per
// category. Landscape paper.

#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

#include <QHash>

#include <vector>

namespace {

// One column of the register. The year amount starts with what the category spent before the range
// and grows with every line printed. The month amount holds only the current month and is cleared
// when MonthTotals prints it.
struct TCategory {
    qint64 id = 0;
    QString name;
    Money year, month;
};

// A calendar month, taken from a BILLDATE text through DecodeDateBE. Two lines fall in the same
// month when both fields match, and a change of month is what ends a month block.
struct TMonth {
    int month = 0;
    int year = 0;
    static TMonth Of(const QString& text) {
        const DateBE be = DecodeDateBE(TextToDate(text));
        return TMonth{be.month, be.year};
    }
    bool operator==(const TMonth&) const = default;
};

// Run reads the categories and the lines, and pages the table. Heading opens each page, and
// BroughtForward follows it. MonthTotals closes a month. m_rowsTop is shared by all of them as the
// top from which the next vertical column lines are drawn.
class TCategoryPrinter {
public:
    explicit TCategoryPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    // Category columns on the page: at least one, so that a year without
    // categories still prints its heading with one empty column.
    int Columns() const { return std::max<int>(1, int(m_cats.size())); }
    // The number of the last column: three document columns (number, date, description), then one
    // per category, so four categories give 7. Category k sits in column 4 + k.
    int Last() const { return 3 + Columns(); }
    void Heading();
    void TableColumns();
    void BroughtForward();
    bool MonthTotals();
    void Font(TFontStyles style) { c.SetFont(m_run.Font(), 12, style, Qt::black); }

    TReportRun& m_run;
    TPrintControl& c;
    std::vector<TCategory> m_cats;
    QHash<qint64, int> m_index; // category record number -> position
    QString m_title;
    double m_width = 0;
    double m_rowsTop = 0;
    bool m_forward = false;
    TMonth m_month;
};

// The three document columns sum to 0.7 + 0.6 + 2.5 = 3.8, the width Run takes off the page before
// splitting the rest evenly into m_width per category.
void TCategoryPrinter::TableColumns() {
    c.SetColumn(1, 0.7);
    c.SetColumn(2, 0.6);
    c.SetColumn(3, 2.5);
    for (int k = 0; k < Columns(); ++k)
        c.SetColumn(4 + k, m_width);
}

// A two-level heading. The upper row uses three wide columns: 1.3 spans the number and date
// columns (0.7 + 0.6), and the last spans every category column. The lower row then switches to
// the narrow columns from TableColumns.
void TCategoryPrinter::Heading() {
    const double top = m_run.PrintHeader(m_title, true);
    c.DefineColumns({1.3, 2.5, Columns() * m_width});
    Font(fsBold);
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(3), top);
    c.SetY(top + 0.05);
    c.PrintColumnCenter(1, QStringLiteral("เอกสาร"));
    c.PrintColumnCenter(3, QStringLiteral("หมวดรายจ่าย"));
    c.NewLine();
    c.SetY(c.GetY() + 0.05);
    const double y1 = c.DrawColumnLines(1, 3, top, false);
    c.DrawLine(1, c.ColumnLeft(1), y1 - 0.05, c.ColumnRight(1), y1 - 0.05);
    c.DrawLine(1, c.ColumnLeft(3), y1 - 0.05, c.ColumnRight(3), y1 - 0.05);
    // The description label is set half a line back up so that it sits midway between the two
    // heading rows, since its column has no lower label.
    c.SetY(c.GetY() - c.LineHeight() / 2);
    c.PrintColumnCenter(2, QStringLiteral("รายการ"));

    TableColumns();
    c.SetY(y1);
    // Category names wrap inside their column rather than run into the next.
    QList<int> cols{1, 2}, aligns{1, 1};
    QStringList texts{QStringLiteral("เลขที่"), QStringLiteral("วันที่")};
    for (int k = 0; k < int(m_cats.size()); ++k) {
        cols << 4 + k;
        aligns << 1;
        texts << m_cats[size_t(k)].name;
    }
    c.PrintColumnArray(cols, aligns, texts);
    // The y returned here becomes the top from which the rows' column lines are later drawn down.
    m_rowsTop = c.DrawColumnLines(1, Last(), y1 - 0.05, true);
    c.SetY(c.GetY() + 0.05);
    Font(fsNone);
}

// Printed on every page, so on later pages it shows the year amounts so far. It prints only when
// some line before the range counted; otherwise no page gets the row.
void TCategoryPrinter::BroughtForward() {
    if (!m_forward) return;
    c.PrintColumnRight(3, QStringLiteral("ยอดยกมา"));
    for (int k = 0; k < int(m_cats.size()); ++k)
        c.PrintColumnRight(4 + k, AmountCell(m_cats[size_t(k)].year));
    c.NewLine();
}

// Returns false and prints nothing when every month amount is zero, which includes the case of no
// categories. Each month amount is cleared as it is printed, so a second call with no new line
// prints nothing.
bool TCategoryPrinter::MonthTotals() {
    bool any = false;
    for (const TCategory& t : m_cats)
        any = any || !t.month.isZero();
    if (!any) return false;
    c.DrawColumnLines(1, 3, m_rowsTop - 0.05, false);
    m_rowsTop = c.DrawColumnLines(4, Last(), m_rowsTop - 0.05, true);
    Font(fsBold);
    c.SetY(c.GetY() + 0.05);
    c.PrintColumnRight(3, QStringLiteral("รวมเดือน") + MonthName(m_month.month, false) + u' ' +
                              QString::number(m_month.year));
    for (int k = 0; k < int(m_cats.size()); ++k) {
        c.PrintColumnRight(4 + k, AmountCell(m_cats[size_t(k)].month));
        m_cats[size_t(k)].month = Money();
    }
    c.NewLine();
    c.PrintColumnRight(3, QStringLiteral("รวมตั้งแต่ต้นปี"));
    for (int k = 0; k < int(m_cats.size()); ++k)
        c.PrintColumnRight(4 + k, AmountCell(m_cats[size_t(k)].year));
    c.NewLine();
    Font(fsNone);
    c.SetY(c.GetY() - 0.05);
    m_rowsTop = c.DrawColumnLines(1, Last(), m_rowsTop - 0.05, true);
    c.SetY(c.GetY() + 0.05);
    return true;
}

// Every TB_MATH row gets a column. A repeated ID still adds a column, but m_index keeps its first
// position, so lines are counted only in the first one.
void TCategoryPrinter::Run() {
    const TReportParams& p = m_run.Params();
    TDataUtil& db = m_run.Db();
    for (TRowCursor r(db, QStringLiteral("SELECT ID, MNAME FROM TB_MATH ORDER BY ID ASC"));
         r.Valid(); r.Next()) {
        const qint64 id = r.Int(QStringLiteral("ID"));
        if (!m_index.contains(id)) m_index.insert(id, int(m_cats.size()));
        m_cats.push_back(TCategory{id, r.Text(QStringLiteral("MNAME")), {}, {}});
    }
    QString name = m_run.ActivityName(1, p.Main);
    if (p.Sub != 0) {
        TRowCursor sub(db, QStringLiteral("SELECT RNAME FROM TB_REGIS2 WHERE R1ID=") +
                               QString::number(p.Main) + QStringLiteral(" AND ID=") +
                               QString::number(p.Sub));
        name += QStringLiteral(" - ") + sub.Text(QStringLiteral("RNAME"));
    }
    m_title = QStringLiteral("บัญชีจ่ายเงินนอกงบประมาณ ") + name + QStringLiteral(" ตามหมวดรายจ่าย");
    // For example, 10.0 of usable width and 4 categories give (10.0 − 3.8) / 4 = 1.55 per category
    // column.
    m_width = (c.RightLimit() - c.LeftMargin() - 3.8) / Columns();

    // The range has no lower bound in the query. Lines before DateFrom are read as well, to be
    // summed into the brought-forward amounts, and the progress count includes them.
    QString where = QStringLiteral(" WHERE R1ID=") + QString::number(p.Main);
    if (p.Sub != 0) where += QStringLiteral(" AND R2ID=") + QString::number(p.Sub);
    where += QStringLiteral(" AND BILLDATE<=") + QuotedDate(p.DateTo);
    m_run.StartProgress(QStringLiteral("ทะเบียนเงินนอกงบประมาณ"),
                        CountRows(db, QStringLiteral("FROM TB_BUDGET") + where));
    TRowCursor r(db, QStringLiteral("SELECT * FROM TB_BUDGET") + where +
                         QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC"));
    const QString BILLDATE = QStringLiteral("BILLDATE"), MATCH = QStringLiteral("MATCH");
    // The category of a line that counts, else -1.
    const auto category = [&]() -> int {
        const qint64 code = r.Int(QStringLiteral("MCODE"));
        if (code == 0 || r.Amount(MATCH).isZero()) return -1;
        if (!m_run.HasCategory(int(r.Int(QStringLiteral("FLAGS"))), r.Int(QStringLiteral("R1ID"))))
            return -1;
        return m_index.value(code, -1);
    };

    const QString from = DateToText(p.DateFrom);
    // The comparison is on the date texts, in the same order as the query's ORDER BY.
    for (; r.Valid() && r.Text(BILLDATE) < from; r.Next()) {
        m_run.Step();
        const int k = category();
        if (k < 0) continue;
        m_cats[size_t(k)].year += r.Amount(MATCH);
        m_forward = true;
    }
    // The month of the first remaining line, counted or not, or of DateFrom when none remains.
    // This keeps the first printed line from closing a month.
    m_month = r.Valid() ? TMonth::Of(r.Text(BILLDATE)) : TMonth::Of(DateToText(p.DateFrom));

    const double limit = c.BottomLimit() - c.TopMargin() - 0.2;
    bool first = true;
    // At least one page is printed, even when no line falls in the range.
    while (first || r.Valid()) {
        if (!first) c.NewPage();
        first = false;
        Heading();
        BroughtForward();
        bool pageEmpty = true;
        while (r.Valid()) {
            const int k = category();
            if (k < 0) {
                m_run.Step();
                r.Next();
                continue;
            }
            const TMonth month = TMonth::Of(r.Text(BILLDATE));
            const bool closes = !(month == m_month);
            // Room for the line (which may wrap), a month closed before it
            // and the page's foot: the month's two totals lines. A page takes
            // at least one line, however long.
            const QList<int> cols{1, 2, 3, 4 + k}, aligns{1, 1, 0, 2};
            const QStringList texts{r.Text(QStringLiteral("BILLNO")),
                                    ThaiDateText(true, TextToDate(r.Text(BILLDATE))),
                                    r.Text(QStringLiteral("SCRIPT")), AmountCell(r.Amount(MATCH))};
            // Two totals lines plus 0.1 of spacing. A line that closes a month needs room for the
            // finished month's totals above it as well as for its own month's totals at the page
            // foot.
            const double totals = 2 * c.LineHeight() + 0.1;
            const double need =
                m_run.RowHeight(cols, aligns, texts, {3}) + (closes ? 2 : 1) * totals;
            // A page break is taken only after the page holds a line. The check asks for 5 free
            // line heights past the cursor when the line closes a month, and 3 otherwise.
            if (!pageEmpty &&
                (c.GetY() + (closes ? 5 : 3) * c.LineHeight() > limit + c.LineHeight() ||
                 !c.Fits(need)))
                break;
            pageEmpty = false;
            // The progress step comes after the break check, so a line pushed to the next page is
            // counted only once.
            m_run.Step();
            if (closes) {
                MonthTotals();
                m_month = month;
            }
            TCategory& t = m_cats[size_t(k)];
            const Money match = r.Amount(MATCH);
            t.year += match;
            t.month += match;
            // A date or number wider than its narrow column is set smaller;
            // the description wraps.
            m_run.PrintRow(cols, aligns, texts, {3});
            r.Next();
        }
        // The loop stopped at a counting line that did not fit. If that line is in the current
        // month, the page is closed with column lines only. Otherwise the month's totals end the
        // page, and the line opens the new month on the next one.
        if (!r.Valid()) break;
        if (TMonth::Of(r.Text(BILLDATE)) == m_month) {
            m_rowsTop = c.DrawColumnLines(1, Last(), m_rowsTop, true);
        } else {
            MonthTotals();
            m_month = TMonth::Of(r.Text(BILLDATE));
        }
    }
    // The table is closed under its last row, by the month's totals when
    // the month spent anything.
    if (!MonthTotals()) c.DrawColumnLines(1, Last(), m_rowsTop - 0.05, true);
}

} // namespace

void PrintCategoryRegister(TReportRun& run) {
    TCategoryPrinter(run).Run();
}
