// Report 14, the register of borrowing between activities: every loan, by
// the borrowing activity, with what each borrower and all of them together
// still owe. A loan paid back in parts lists each repayment under it.
// Portrait paper.

#include "common/thai.h"
#include "ledger/borrowrecord.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

namespace {

const QString kTitle = QStringLiteral("ทะเบียนการยืมเงินระหว่างกิจกรรม");

QString DateCell(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QString() : ThaiDateText(true, TextToDate(t));
}

class TBorrowPrinter {
public:
    explicit TBorrowPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    double PageHeading();
    // Ends the page and starts the next under a new heading when rows of the
    // given height would lie too low.
    void PageCheck(double rows);
    void Subtotal();
    void Total(const QString& label, Money amount, int count) {
        m_run.PrintRow(
            {2, 5, 6}, {2, 2, 1},
            {label, AmountCell(amount), QString::number(count) + QStringLiteral(" รายการ")});
    }
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }

    TReportRun& m_run;
    TPrintControl& c;
    double m_rowsTop = 0;
    Money m_s, m_g; // open amounts of the group, of all
    int m_n = 0, m_m = 0;
};

double TBorrowPrinter::PageHeading() {
    Font(16, fsBold);
    m_run.PrintCentered(kTitle);
    c.NewLine();
    const TYearSettings& s = m_run.Settings();
    m_run.PrintCentered(QStringLiteral("หน่วย ") + s.Company.trimmed() + QStringLiteral("  สังกัด ") +
                        s.Owner.trimmed());
    c.NewLine();

    Font(12, fsBold);
    c.DefineColumns({1.7, 1.7, 2.5, 1.6});
    double y = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), y, c.ColumnRight(4), y);
    c.PrintColumnArray({3, 4}, {1, 1}, {QStringLiteral("รายการยืม"), QStringLiteral("รายการใช้คืน")});
    y = c.DrawColumnLines(1, 4, y, false);
    c.DrawLine(1, c.ColumnLeft(3), y, c.ColumnRight(4), y);
    c.DefineColumns({1.7, 1.7, 0.8, 0.8, 0.9, 0.8, 0.8});
    c.SetY(y - c.LineHeight() / 2);
    c.PrintColumnArray({1, 2}, {1, 1}, {QStringLiteral("กิจกรรมผู้ยืม"), QStringLiteral("กิจกรรมให้ยืม")});
    c.SetY(y);
    // Headings too wide for their narrow columns are set smaller, on one line.
    m_run.PrintRow({3, 4, 5, 6, 7}, {1, 1, 1, 1, 1},
                   {QStringLiteral("ที่เอกสารยืม"), QStringLiteral("วันที่ยืม"),
                    QStringLiteral("จำนวนเงิน"), QStringLiteral("ที่เอกสารคืน"),
                    QStringLiteral("วันที่คืน")});
    const double top = c.DrawColumnLines(1, 7, y, true);
    Font(12, fsNone);
    return top;
}

void TBorrowPrinter::PageCheck(double rows) {
    if (c.GetY() < c.BottomLimit() - c.TopMargin() - 0.2 && c.Fits(rows)) return;
    c.DrawColumnLines(1, 7, m_rowsTop, true);
    c.NewPage();
    m_rowsTop = PageHeading();
}

void TBorrowPrinter::Subtotal() {
    Font(12, fsBold);
    PageCheck(c.Measure([&] { Total(QStringLiteral("ค้างชำระคืน"), m_s, m_n); }));
    m_rowsTop = c.DrawColumnLines(1, 7, m_rowsTop, false);
    c.DrawLine(1, c.ColumnLeft(3), m_rowsTop, c.ColumnRight(7), m_rowsTop);
    Font(12, fsBold);
    Total(QStringLiteral("ค้างชำระคืน"), m_s, m_n);
    m_rowsTop = c.DrawColumnLines(1, 7, m_rowsTop, true);
    Font(12, fsNone);
}

void TBorrowPrinter::Run() {
    TDataUtil& db = m_run.Db();
    m_run.StartProgress(QStringLiteral("พิมพ์ทะเบียนการยืมเงินระหว่างกิจกรรม"),
                        CountRows(db, QStringLiteral("FROM TB_BDDEBT")));
    m_rowsTop = PageHeading();

    bool anyGroup = false;
    qint64 groupMain = 0, groupSub = 0;
    TRowCursor r(db,
                 QStringLiteral("SELECT * FROM TB_BDDEBT ORDER BY R1ID_1 ASC, R2ID_1 ASC, ID ASC"));
    for (; r.Valid(); r.Next()) {
        m_run.Step();
        const qint64 main = r.Int(QStringLiteral("R1ID_1")), sub = r.Int(QStringLiteral("R2ID_1"));
        if (!anyGroup || main != groupMain || sub != groupSub) {
            if (anyGroup) Subtotal();
            anyGroup = true;
            groupMain = main;
            groupSub = sub;
            m_s = Money();
            m_n = 0;
        }
        const qint64 record = r.Int(QStringLiteral("ID"));
        const Money amount = r.Amount(QStringLiteral("CASH"));
        const QList<TBorrowRepayment> paid = BorrowRepayments(db, record);
        Money repaid;
        for (const TBorrowRepayment& p : paid)
            repaid += p.Amount;
        // One repayment of the whole loan prints on the loan's own line.
        const bool inOne = paid.isEmpty() || (paid.size() == 1 && paid.first().Amount == amount);
        QString payNo, payDate;
        if (paid.isEmpty()) {
            payNo = r.Text(QStringLiteral("PAYNO"));
            payDate = r.Text(QStringLiteral("PAYDATE"));
        } else if (inOne) {
            payNo = paid.first().BillNo;
            payDate = paid.first().DateText;
        }
        // Long activity names wrap in their cells; the rest is set smaller
        // when it must. The loan's line and its sub-activities' line stay
        // together; an empty sub-activity name shows as a dash.
        const QString borrowerSub = r.Text(QStringLiteral("R2NM_1")),
                      lenderSub = r.Text(QStringLiteral("R2NM_2"));
        const auto loan = [&] {
            m_run.PrintRow({1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 1, 2, 0, 1},
                           {r.Text(QStringLiteral("R1NM_1")), r.Text(QStringLiteral("R1NM_2")),
                            r.Text(QStringLiteral("BILLNO")),
                            DateCell(r.Text(QStringLiteral("BILLDATE"))), AmountCell(amount), payNo,
                            DateCell(payDate)},
                           {1, 2});
            if (!borrowerSub.isEmpty() || !lenderSub.isEmpty())
                m_run.PrintRow(
                    {1, 2}, {0, 0},
                    {QStringLiteral("  - ") + borrowerSub, QStringLiteral("  - ") + lenderSub},
                    {1, 2});
        };
        PageCheck(c.Measure(loan));
        loan();
        if (!inOne) {
            Font(12, fsItalic);
            for (const TBorrowRepayment& p : paid) {
                PageCheck(c.LineHeight());
                Font(12, fsItalic);
                m_run.PrintRow(
                    {4, 5, 6, 7}, {1, 2, 0, 1},
                    {QStringLiteral("ใช้คืน"), AmountCell(p.Amount), p.BillNo, DateCell(p.DateText)});
            }
            Font(12, fsNone);
        }
        if (r.Int(QStringLiteral("FLAGS")) == 0) {
            const Money open = amount - repaid;
            m_s += open;
            m_g += open;
            ++m_n;
            ++m_m;
        }
    }

    if (!anyGroup) {
        // An empty register says so inside its table.
        c.PrintAt(QStringLiteral("ไม่มีรายการยืมเงินระหว่างกิจกรรม"), c.ColumnLeft(1) + 0.1, c.GetY());
        c.NewLine();
    }
    // The two closing lines stay together, under the table.
    Font(12, fsBold);
    PageCheck(c.Measure([&] {
        if (anyGroup) Total(QStringLiteral("ค้างชำระคืน"), m_s, m_n);
        Total(QStringLiteral("ค้างชำระคืนทั้งหมด"), m_g, m_m);
    }));
    const double y = c.DrawColumnLines(1, 7, m_rowsTop, true);
    Font(12, fsBold);
    if (anyGroup) Total(QStringLiteral("ค้างชำระคืน"), m_s, m_n);
    Total(QStringLiteral("ค้างชำระคืนทั้งหมด"), m_g, m_m);
    c.DrawColumnLines(5, 6, y, true);
    Font(12, fsNone);
}

} // namespace

void PrintBorrowRegister(TReportRun& run) {
    TBorrowPrinter(run).Run();
}
