// The off-budget money register of one activity: every ledger line of the
// activity in the date range with what came in, what went out (advances and
// expenses) and the balances of the three purses after the line, with month
// and year-to-date totals. Landscape paper.

#include "common/errors.h"
#include "common/thai.h"
#include "ledger/ledger.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

#include <array>

namespace {

// Indices 0 to 3 are flows that Run adds up over lines; 4 to 6 are purse balances, which Run
// carries as the latest line's values.
constexpr int kAmounts = 7; // receive, debt, match, paid total, cash, bank, parent agency
using TAmounts = std::array<Money, kAmounts>;

// The paid total of a line.
Money PaidTotal(int flags, Money debt, Money match) {
    // A payment or refund pays whichever of debt and match is set alone: debt 0 and match 500
    // gives 500, while both set or both zero gives zero. A repayment gives their sum unless the
    // two are equal, so 300 and 200 give 500 while 250 and 250 give zero. Any other flag pays
    // nothing.
    switch (flags) {
    case bfPayment:
    case bfRefund:
        if (debt.isZero() && !match.isZero()) return match;
        if (match.isZero() && !debt.isZero()) return debt;
        return Money();
    case bfRepayment:
        return debt != match ? debt + match : Money();
    default:
        return Money();
    }
}

// A month and Buddhist-era year that tell where one month of lines ends. Of decodes either a
// stored date text or a QDate, and equality compares both fields.
struct TMonth {
    int month = 0;
    int year = 0; // Buddhist era
    static TMonth Of(const QString& dateText) {
        const DateBE be = DecodeDateBE(TextToDate(dateText));
        return TMonth{be.month, be.year};
    }
    static TMonth Of(const QDate& date) {
        const DateBE be = DecodeDateBE(date);
        return TMonth{be.month, be.year};
    }
    bool operator==(const TMonth&) const = default;
    QString Text() const { return MonthName(month, false) + u' ' + QString::number(year); }
};

class TRegisterPrinter {
public:
    explicit TRegisterPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    double RegisterHeader();
    void TotalsRow(const QString& label, const TAmounts& a);
    void BroughtForward();
    // Lowest Y at which a new line may start: four line heights above the bottom limit less the
    // top margin, leaving room for totals rows.
    double RowLimit() const { return c.BottomLimit() - c.TopMargin() - 4 * c.LineHeight(); }
    void Regular() { c.SetFont(m_run.Font(), 12, fsNone, Qt::black); }
    // A totals set is printed as brought forward only when its three purse balances sum above
    // zero; the flow totals are not looked at.
    static bool Positive(const TAmounts& a) { return (a[4] + a[5] + a[6]) > Money(); }

    TReportRun& m_run;
    TPrintControl& c;
    QString m_title;
    double m_tableTop = 0;
    TAmounts m_y{}; // year to date
    TAmounts m_m{}; // month
    TMonth m_month;
};

// Draws the two-band header at the top of a page and returns the Y where the rows start. The first
// band uses six columns and the second the eleven the rows use, and the font is left regular for
// the rows.
double TRegisterPrinter::RegisterHeader() {
    const double y0 = m_run.PrintHeader(m_title, true);
    c.SetFont(m_run.Font(), 14, fsBold, Qt::black);
    c.DefineColumns({1.4, 2.5, 0.8, 2.4, 2.4, 0.7});
    c.DrawLine(1, c.ColumnLeft(1), y0, c.ColumnRight(6), y0);
    m_run.PrintRow(
        {1, 4, 5}, {1, 1, 1},
        {QStringLiteral("เอกสารจ่าย"), QStringLiteral("รายจ่าย"), QStringLiteral("คงเหลือ")});
    const double y1 = c.DrawColumnLines(1, 6, y0, false);
    c.DrawLine(1, c.ColumnLeft(1), y1, c.ColumnRight(1), y1);
    c.DrawLine(1, c.ColumnLeft(4), y1, c.ColumnRight(5), y1);
    // Columns with no rule at y1 get their title half a line above y1, so it stands across both
    // bands.
    c.SetY(y1 - c.LineHeight() / 2);
    m_run.PrintRow({2, 3, 6}, {1, 1, 1},
                   {QStringLiteral("รายการ"), QStringLiteral("รับ"), QStringLiteral("หมายเหตุ")});
    c.SetY(y1);
    c.DefineColumns({0.6, 0.8, 2.5, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.7});
    m_run.PrintRow({2, 1, 5, 6, 7, 8, 9, 10}, {1, 1, 1, 1, 1, 1, 1, 1},
                   {QStringLiteral("เลขที่"), QStringLiteral("วันที่"), QStringLiteral("ลูกหนี้"),
                    QStringLiteral("ค่าใช้จ่าย"), QStringLiteral("รวมจ่าย"), QStringLiteral("เงินสด"),
                    QStringLiteral("ธนาคาร"), QStringLiteral("ส่วนราชการ")});
    Regular();
    return c.DrawColumnLines(1, 11, y1, true);
}

// Prints the label in column 3 and the seven amounts in columns 4 to 10 in bold, then restores the
// regular font for the next line.
void TRegisterPrinter::TotalsRow(const QString& label, const TAmounts& a) {
    c.SetFont(m_run.Font(), 12, fsBold, Qt::black);
    QStringList texts{label};
    for (const Money& m : a)
        texts << AmountCell(m);
    m_run.PrintRow({3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 2, 2, 2, 2, 2, 2}, texts);
    Regular();
}

// Opens a page with the month's and the year's totals so far, each skipped when its balances are
// not positive.
void TRegisterPrinter::BroughtForward() {
    if (Positive(m_m))
        TotalsRow(QStringLiteral("ยอดเดือน") + m_month.Text() + QStringLiteral(" ยกมา"), m_m);
    if (Positive(m_y)) TotalsRow(QStringLiteral("ยอดแต่ต้นปียกมา"), m_y);
}

void TRegisterPrinter::Run() {
    const TReportParams& p = m_run.Params();
    TDataUtil& db = m_run.Db();

    QString name = m_run.ActivityName(1, p.Main);
    if (p.Sub != 0) {
        TRowCursor sub(db, QStringLiteral("SELECT RNAME FROM TB_REGIS2 WHERE R1ID=") +
                               QString::number(p.Main) + QStringLiteral(" AND ID=") +
                               QString::number(p.Sub));
        name += QStringLiteral(" - ") + sub.Text(QStringLiteral("RNAME"));
    }
    m_title = QStringLiteral("ทะเบียนเงินนอกงบประมาณ  ") + name;

    // The lines of the activity up to the last day; without a sub-activity,
    // every line of the main activity whatever its sub-activity. The advance
    // of a payment comes along for the remark column.
    QString where = QStringLiteral(" WHERE b.R1ID=") + QString::number(p.Main);
    if (p.Sub != 0) where += QStringLiteral(" AND b.R2ID=") + QString::number(p.Sub);
    where += QStringLiteral(" AND b.BILLDATE<=") + QuotedDate(p.DateTo);
    // The count covers the lines before the range as well, since both loops below call Step once
    // per line.
    const int count = CountRows(db, QStringLiteral("FROM TB_BUDGET b") + where);
    // Ordered by bill date then ID, the order on which the month changes and the carried balances
    // depend.
    TRowCursor line(db,
                    QStringLiteral("SELECT b.*, d.ID AS DEBT_ID, d.BILLNO AS DEBT_BILLNO, "
                                   "d.BILLNO2 AS DEBT_BILLNO2 FROM TB_BUDGET b LEFT JOIN TB_DEBT d "
                                   "ON d.ID=b.RESERV3 AND b.FLAGS=2 AND b.RESERV3<>0") +
                        where + QStringLiteral(" ORDER BY b.BILLDATE ASC, b.ID ASC"));
    m_run.StartProgress(QStringLiteral("ทะเบียนเงินนอกงบประมาณ"), count);

    const QString BILLDATE = QStringLiteral("BILLDATE"), RECEIVE = QStringLiteral("RECEIVE"),
                  DEBT = QStringLiteral("DEBT"), MATCH = QStringLiteral("MATCH"),
                  FLAGS = QStringLiteral("FLAGS"), CASH = QStringLiteral("CASH"),
                  BANK = QStringLiteral("BANK"), GOVEN = QStringLiteral("GOVEN");
    const auto amounts = [&]() {
        const Money debt = line.Amount(DEBT), match = line.Amount(MATCH);
        return TAmounts{line.Amount(RECEIVE),
                        debt,
                        match,
                        PaidTotal(int(line.Int(FLAGS)), debt, match),
                        line.Amount(CASH),
                        line.Amount(BANK),
                        line.Amount(GOVEN)};
    };

    // Without any line at all, the month falls back to today's.
    m_month = line.Valid() ? TMonth::Of(line.Text(BILLDATE)) : TMonth::Of(QDate::currentDate());

    // Lines before the range only count.
    const QString from = DateToText(p.DateFrom);
    // Before DateFrom, flows add into the year's totals and balances take the latest line's
    // values; nothing is printed and the month's totals stay zero. The test compares text, in the
    // form DateToText gives.
    for (; line.Valid() && line.Text(BILLDATE) < from; line.Next()) {
        const TAmounts r = amounts();
        for (int i = 0; i < 4; ++i)
            m_y[i] += r[i];
        for (int i = 4; i < kAmounts; ++i)
            m_y[i] = r[i];
        m_run.Step();
    }

    // One line of the register; its description and remark wrap.
    const QList<int> cols{2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        aligns{1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 1}, wrap{3, 11};
    const auto lineTexts = [&] {
        QString remark;
        // The remark names the advance only for a payment linked to one that the join found,
        // preferring its second bill number.
        if (line.Int(FLAGS) == bfPayment && line.Int(QStringLiteral("RESERV3")) != 0 &&
            line.Int(QStringLiteral("DEBT_ID")) != 0) {
            remark = line.Text(QStringLiteral("DEBT_BILLNO2"));
            if (remark.isEmpty()) remark = line.Text(QStringLiteral("DEBT_BILLNO"));
        }
        QStringList texts{line.Text(QStringLiteral("BILLNO")), DateTextDisplay(line.Text(BILLDATE)),
                          line.Text(QStringLiteral("SCRIPT"))};
        for (const Money& m : amounts())
            texts << AmountCell(m);
        texts << remark;
        return texts;
    };
    // Whether the next line fits with the two totals rows that may have to
    // follow it on this page (the month's, or those carried to the next page),
    // and the month's totals before it when its month starts here.
    const auto fits = [&](bool monthEnds) {
        // Past RowLimit no line is tried. Otherwise the line's wrapped height must fit together
        // with one pair of totals rows, or two pairs when the line opens a new month.
        if (c.GetY() >= RowLimit()) return false;
        const double totals = c.Measure([&] {
            TotalsRow(QStringLiteral("ยอดเดือน") + m_month.Text() + QStringLiteral(" ยกไป"), m_m);
            TotalsRow(QStringLiteral("ยอดแต่ต้นปียกไป"), m_y);
        });
        return c.Fits(m_run.RowHeight(cols, aligns, lineTexts(), wrap) +
                      totals * (monthEnds ? 2 : 1));
    };

    m_tableTop = RegisterHeader();
    // True when at least one line lies between DateFrom and DateTo, since the lines before
    // DateFrom were used up above.
    const bool anyInRange = line.Valid();
    double y2 = m_tableTop;
    while (line.Valid()) {
        bool newPage = true;
        BroughtForward();
        // A new page takes at least one line, however long.
        while (line.Valid() && (newPage || fits(!(TMonth::Of(line.Text(BILLDATE)) == m_month)))) {
            const TMonth month = TMonth::Of(line.Text(BILLDATE));
            if (!(month == m_month)) {
                // A month change at the top of a page prints no totals here, because they were
                // printed at the foot of the last page.
                if (!newPage) {
                    const double y = c.GetY();
                    c.DrawLine(1, c.ColumnLeft(4), y, c.ColumnRight(10), y);
                    TotalsRow(QStringLiteral("รวมเดือน") + m_month.Text(), m_m);
                    TotalsRow(QStringLiteral("รวมแต่ต้นปี"), m_y);
                    m_m = TAmounts{};
                    // After the month's totals comes a rule if a line can still follow; otherwise
                    // the page is closed and a new one opens with the brought-forward rows.
                    if (c.GetY() <= RowLimit()) {
                        c.DrawLine(1, c.ColumnLeft(3), c.GetY(), c.ColumnRight(10), c.GetY());
                    } else {
                        c.DrawColumnLines(1, 11, m_tableTop, true);
                        c.NewPage();
                        m_tableTop = RegisterHeader();
                        BroughtForward();
                    }
                }
                m_month = month;
            }
            newPage = false;

            const TAmounts r = amounts();
            for (int i = 0; i < 4; ++i) {
                m_y[i] += r[i];
                m_m[i] += r[i];
            }
            // Balances are not summed: both totals sets take the line's own values, the purse
            // balances after it.
            for (int i = 4; i < kAmounts; ++i)
                m_y[i] = m_m[i] = r[i];
            m_run.PrintRow(cols, aligns, lineTexts(), wrap);
            m_run.Step();
            line.Next();
        }
        // y2 is the foot of the rows, where the totals rows below begin and from where their
        // column lines are drawn.
        y2 = c.DrawColumnLines(1, 11, m_tableTop, true);
        if (line.Valid()) {
            const TMonth next = TMonth::Of(line.Text(BILLDATE));
            // A page that ends inside a month carries the month's totals on; one that ends with
            // the month closes it and starts the next month's totals at zero.
            if (next == m_month) {
                TotalsRow(QStringLiteral("ยอดเดือน") + m_month.Text() + QStringLiteral(" ยกไป"),
                          m_m);
            } else {
                TotalsRow(QStringLiteral("รวมเดือน") + m_month.Text(), m_m);
                m_m = TAmounts{};
                m_month = next;
            }
            TotalsRow(QStringLiteral("ยอดแต่ต้นปียกไป"), m_y);
            c.DrawColumnLines(4, 10, y2, true);
            c.NewPage();
            m_tableTop = RegisterHeader();
        }
    }

    bool anything = false;
    for (const Money& m : m_y)
        anything = anything || !m.isZero();
    // Nothing is printed below the rows when every year-to-date amount is zero.
    if (!anything) return;
    // In this case only the header has been printed so far, and m_month takes DateTo's month,
    // whose totals are zero.
    if (!anyInRange) {
        // Nothing in the range: what came before it, and an empty month.
        BroughtForward();
        y2 = c.DrawColumnLines(1, 11, m_tableTop, true);
        m_month = TMonth::Of(p.DateTo);
    }
    // The last month's totals and the year's totals close the register.
    TotalsRow(QStringLiteral("รวมเดือน") + m_month.Text(), m_m);
    TotalsRow(QStringLiteral("รวมแต่ต้นปี"), m_y);
    c.DrawColumnLines(4, 10, y2, true);
}

} // namespace

void PrintActivityRegister(TReportRun& run) {
    TRegisterPrinter(run).Run();
}
