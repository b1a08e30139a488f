// Report 15, the register of payment vouchers over a date range: one row per
// payment line, its document number filed under the voucher series "บค." or
// "บจ.", and after every month a month total and a total since the start of
// the fiscal year. Portrait paper.

#include "common/thai.h"
#include "ledger/ledger.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

namespace {

// The year-to-date sum and the listed rows both use this one filter, so the carried-in total and
// the month totals count the same kinds of lines.
const QString kPayments =
    QStringLiteral("(b.FLAGS IN (2, 5, 14) OR (b.FLAGS IN (11, 12) AND b.RESERV2=4))");

// A month as DecodeDateBE gives it; two rows fall in the same month only when both month and year
// agree.
struct TMonth {
    int month = 0;
    int year = 0;
    static TMonth Of(const QDate& d) {
        const DateBE be = DecodeDateBE(d);
        return TMonth{be.month, be.year};
    }
    bool operator==(const TMonth&) const = default;
};

// The printer carries its state across pages. m_rowsTop is where the open row columns start,
// m_month is the month being listed, m_m is that month's sum and m_y is the sum since the start of
// the fiscal year. Run is meant to be called once per report.
class TVoucherPrinter {
public:
    explicit TVoucherPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    void Heading();
    void MonthTotals(bool between);
    void Font(TFontStyles style) { c.SetFont(m_run.Font(), 14, style, Qt::black); }

    TReportRun& m_run;
    TPrintControl& c;
    double m_rowsTop = 0;
    TMonth m_month;
    Money m_m, m_y;
};

void TVoucherPrinter::Heading() {
    c.SetFont(m_run.Font(), 16, fsBold, Qt::black);
    m_run.PrintCentered(QStringLiteral("ทะเบียนคุมใบสำคัญคู่จ่าย"));
    c.NewLine();
    m_run.PrintCentered(QStringLiteral("หน่วย ") + m_run.Settings().Company.trimmed() +
                        QStringLiteral("  สังกัด ") + m_run.Settings().Owner.trimmed());
    c.NewLine();
    m_run.PrintCentered(QStringLiteral("ปีงบประมาณ ") + QString::number(m_run.Year()));
    c.NewLine();
    Font(fsBold);
    c.DefineColumns({0.7, 1.6, 3.4, 1.0, 0.8});
    const double t = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), t, c.ColumnRight(5), t);
    // The voucher heading spans the second column of the five-column layout, which is later split
    // into its two series.
    m_run.PrintRow({2}, {1}, {QStringLiteral("ใบสำคัญคู่จ่าย")});
    const double t1 = c.DrawColumnLines(1, 5, t, false);
    c.DrawLine(1, c.ColumnLeft(2), t1, c.ColumnRight(2), t1);
    // The other headings print half a line above the split, so they sit across both tiers of the
    // heading.
    c.SetY(t1 - c.LineHeight() / 2);
    m_run.PrintRow({1, 3, 4, 5}, {1, 1, 1, 1},
                   {QStringLiteral("วันที่"), QStringLiteral("รายการ"), QStringLiteral("จำนวนเงิน"),
                    QStringLiteral("หมายเหตุ")});
    c.SetY(t1);
    // Column 2 of 1.6 is split into two columns of 0.8, one for each series, so the other columns
    // keep their edges. The rows use this six-column layout.
    c.DefineColumns({0.7, 0.8, 0.8, 3.4, 1.0, 0.8});
    m_run.PrintRow({2, 3}, {1, 1}, {QStringLiteral("บค."), QStringLiteral("บจ.")});
    m_rowsTop = c.DrawColumnLines(1, 6, t1, true);
    Font(fsNone);
}

// The month is added to the year first, so the "since the start of the year" row includes the
// month just closed. With between false, the columns are left closed for the page foot or the end
// of the report; with true, they reopen for the rows that follow.
void TVoucherPrinter::MonthTotals(bool between) {
    m_y += m_m;
    Font(fsBold);
    m_rowsTop = c.DrawColumnLines(1, 6, m_rowsTop, false);
    c.DrawLine(1, c.ColumnLeft(5), m_rowsTop, c.ColumnRight(5), m_rowsTop);
    const QString year = QString::number(m_month.year);
    m_run.PrintRow({4, 5}, {2, 2},
                   {QStringLiteral("รวมเดือน") + MonthName(m_month.month, false) + u' ' + year,
                    AmountCell(m_m)});
    m_run.PrintRow({4, 5}, {2, 2}, {QStringLiteral("รวมตั้งแต่ต้นปี ") + year, AmountCell(m_y)});
    if (between) m_rowsTop = c.DrawColumnLines(1, 6, m_rowsTop, true);
    // The month sum is cleared here, so the caller must set m_month to the new month after each
    // call.
    m_m = Money();
    Font(fsNone);
}

void TVoucherPrinter::Run() {
    const TReportParams& p = m_run.Params();
    TDataUtil& db = m_run.Db();
    const DateBE be = DecodeDateBE(p.DateFrom);
    // The fiscal year is named from the month: a range starting in month 9 of year Y falls under
    // FiscalYearStartText(Y), and one starting in month 11 of year Y falls under
    // FiscalYearStartText(Y + 1).
    const QString start =
        u'\'' + FiscalYearStartText(be.month < 10 ? be.year : be.year + 1) + u'\'';
    const QString s = QuotedDate(p.DateFrom), e = QuotedDate(p.DateTo);

    // What was paid from the start of the fiscal year up to the range.
    for (TRowCursor r(db, QStringLiteral("SELECT b.RESERV4 FROM TB_BUDGET b WHERE b.BILLDATE>=") +
                              start + QStringLiteral(" AND b.BILLDATE<") + s +
                              QStringLiteral(" AND ") + kPayments);
         r.Valid(); r.Next())
        m_y += r.Amount(QStringLiteral("RESERV4"));

    const QString where = QStringLiteral(" WHERE b.BILLDATE>=") + s +
                          QStringLiteral(" AND b.BILLDATE<=") + e + QStringLiteral(" AND ") +
                          kPayments;
    m_run.StartProgress(QStringLiteral("ทะเบียนคุมใบสำคัญคู่จ่าย"),
                        CountRows(db, QStringLiteral("FROM TB_BUDGET b") + where));
    // The advance of a payment comes along for the remark column.
    TRowCursor r(
        db, QStringLiteral(
                "SELECT b.*, d.ID AS DEBT_ID, d.BILLNO AS DEBT_BILLNO, d.BILLNO2 AS DEBT_BILLNO2 "
                "FROM TB_BUDGET b LEFT JOIN TB_DEBT d ON d.ID=b.RESERV3 AND b.FLAGS=2 "
                "AND b.RESERV3<>0") +
                where + QStringLiteral(" ORDER BY b.BILLDATE ASC, b.ID ASC"));
    const QString BILLDATE = QStringLiteral("BILLDATE");
    // The first row sets the opening month; with an empty range, DateFrom does, and the report
    // still closes one month showing zero and the carried-in year total.
    m_month = TMonth::Of(r.Valid() ? TextToDate(r.Text(BILLDATE)) : p.DateFrom);
    // The placeholder matches no row's date text, so the first row always shows its date; a later
    // row leaves the date blank only when it repeats the row before it.
    QString previous = QStringLiteral("00000000");

    Heading();
    const double line = c.LineHeight();
    const double limit = c.BottomLimit() - c.TopMargin() - 0.2;
    // The height of a month's two totals rows (bold; large sums may take more).
    const auto totalsHeight = [&] {
        Font(fsBold);
        const double h = m_run.RowHeight(
            {4, 5}, {2, 2}, {QStringLiteral("รวมตั้งแต่ต้นปี 2569"), AmountCell(m_y + m_m)});
        Font(fsNone);
        return 2 * h;
    };
    // After a page turn, continue does not advance the cursor, so the same row is tried again on
    // the fresh page. There pageEmpty skips the room test, so a row too tall for any page cannot
    // turn pages without end.
    bool pageEmpty = true;
    while (r.Valid()) {
        const TMonth month = TMonth::Of(TextToDate(r.Text(BILLDATE)));
        const bool closes = !(month == m_month);
        const QString date = r.Text(BILLDATE);
        const QString no = r.Text(QStringLiteral("BILLNO")).toUpper();
        // The number is upper-cased before the test; a number under the "บจ" series goes in column
        // 3, and any other number goes in column 2.
        const bool series2 = no.startsWith(QStringLiteral("บจ"));
        QString remark;
        // Only a payment line that is joined to an advance gets a remark: the advance's BILLNO2,
        // or its BILLNO when BILLNO2 is empty.
        if (r.Int(QStringLiteral("FLAGS")) == bfPayment && r.Int(QStringLiteral("DEBT_ID")) != 0) {
            remark = r.Text(QStringLiteral("DEBT_BILLNO2"));
            if (remark.isEmpty()) remark = r.Text(QStringLiteral("DEBT_BILLNO"));
        }
        const Money amount = r.Amount(QStringLiteral("RESERV4"));
        const QList<int> cols{1, 2, 3, 4, 5, 6}, aligns{1, 1, 1, 0, 2, 0};
        const QStringList texts{date != previous ? ThaiDateText(true, TextToDate(date)) : QString(),
                                series2 ? QString() : no,
                                series2 ? no : QString(),
                                r.Text(QStringLiteral("SCRIPT")),
                                AmountCell(amount),
                                remark};
        // Room for the row (which may wrap), a month closed before it, and
        // the month closed at the foot of the page. A page takes at least
        // one row.
        if (!pageEmpty && (c.GetY() + (closes ? 5 : 3) * line > limit + line ||
                           !c.Fits(m_run.RowHeight(cols, aligns, texts, {4, 6}) +
                                   (closes ? 2 : 1) * totalsHeight()))) {
            // When the page turns at a month boundary, the closing month's totals go at the foot
            // of this page. m_month then advances, so the retried row does not close the month a
            // second time.
            if (closes) {
                MonthTotals(false);
                m_month = month;
            }
            c.DrawColumnLines(1, 6, m_rowsTop, true);
            c.NewPage();
            Heading();
            pageEmpty = true;
            continue;
        }
        pageEmpty = false;
        m_run.Step();
        if (closes) {
            MonthTotals(true);
            m_month = month;
        }
        previous = date;
        m_m += amount;
        m_run.PrintRow(cols, aligns, texts, {4, 6});
        r.Next();
    }
    // The last month is always closed at the end, even when it holds no rows.
    MonthTotals(false);
    c.DrawColumnLines(1, 6, m_rowsTop, true);
}

} // namespace

void PrintVoucherRegister(TReportRun& run) {
    TVoucherPrinter(run).Run();
}
