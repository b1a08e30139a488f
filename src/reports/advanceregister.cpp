// Report 3, the register of the year's advances: each advance with the
// repayments and expense documents that cleared it and what is still owed
// after each. Report 20, the repayments of one advance, printed on the back
// of its loan contract with ruled room left for repayments still to come.

#include "common/errors.h"
#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

namespace {

// A blank or spaces-only date text gives an empty cell rather than going through TextToDate; any
// other text prints as a Thai date.
QString DateCell(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QString() : ThaiDateText(true, TextToDate(t));
}

// Prints both advance reports on the run's print control. Each public method draws its own
// heading, lays rows under it and breaks pages itself, closing the ruled columns of the page it
// leaves and redrawing the heading on the next.
class TAdvancePrinter {
public:
    explicit TAdvancePrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}

    void Register() {
        TDataUtil& db = m_run.Db();
        // Every advance of the year whatever its date: no date line.
        m_run.PrintHeader(QStringLiteral("บัญชีลูกหนี้เงินยืม"), false);
        m_run.StartProgress(QStringLiteral("บัญชีลูกหนี้เงินยืม"),
                            CountRows(db, QStringLiteral("FROM TB_DEBT")));
        // top is where the current page's ruled rows begin; every page break and the end of the
        // report draw the ten column lines down from it.
        double top = Heading();
        bool any = false;
        TRowCursor d(db, QStringLiteral("SELECT * FROM TB_DEBT ORDER BY BILLDATE ASC, ID ASC"));
        for (; d.Valid(); d.Next()) {
            m_run.Step();
            any = true;
            // The advance's own cells: number, date, borrower text, amount and remark column 10.
            // Column 3, passed again as the last argument, is the cell whose text may wrap.
            const QList<int> cols{1, 2, 3, 4, 10}, aligns{1, 1, 0, 2, 0};
            const QStringList texts{
                d.Text(QStringLiteral("BILLNO2")), DateCell(d.Text(QStringLiteral("BILLDATE"))),
                d.Text(QStringLiteral("SCRIPT")), AmountCell(d.Amount(QStringLiteral("RECEIVE"))),
                d.Text(QStringLiteral("BILLNO"))};
            if (Full(m_run.RowHeight(cols, aligns, texts, {3}))) {
                c.DrawColumnLines(1, 10, top, true);
                c.NewPage();
                top = Heading();
            }
            // The advance row and its clearings share one band: y is the band's top and below is
            // the bottom of the advance row, and the clearings restart at y in columns 5 to 9.
            const double y = c.GetY();
            m_run.PrintRow(cols, aligns, texts, {3});
            const double below = c.GetY();
            c.SetY(y);
            TRowCursor k(db,
                         QStringLiteral(
                             "SELECT * FROM TB_DOCUMENT WHERE DID=? ORDER BY BILLDATE ASC, ID ASC"),
                         {QVariant(d.Int(QStringLiteral("ID")))});
            // With nothing cleared yet the whole amount is still owed, so it goes alone into
            // balance column 9.
            if (!k.Valid()) {
                m_run.PrintRow({9}, {2}, {AmountCell(d.Amount(QStringLiteral("RECEIVE")))});
            }
            while (k.Valid()) {
                // A non-zero FLAGS marks an expense document, whose amount goes in column 8; a
                // zero one is a cash repayment in column 7. Example: 500.00 with FLAGS 0 prints
                // under cash, with the balance after it in column 9.
                const bool document = k.Int(QStringLiteral("FLAGS")) != 0;
                const Money amount = k.Amount(QStringLiteral("RECEIVE"));
                m_run.PrintRow({5, 6, 7, 8, 9}, {1, 1, 2, 2, 2},
                               {DateCell(k.Text(QStringLiteral("BILLDATE"))),
                                k.Text(QStringLiteral("BILLNO")),
                                document ? QString() : AmountCell(amount),
                                document ? AmountCell(amount) : QString(),
                                AmountCell(k.Amount(QStringLiteral("BALANCE")))});
                // Moving on before the page check means a page never breaks after the last
                // clearing; the test for the next advance handles that.
                k.Next();
                // A page that fills among the clearings continues them under a new heading.
                if (k.Valid() && Full(c.LineHeight())) {
                    c.DrawColumnLines(1, 10, top, true);
                    c.NewPage();
                    top = Heading();
                }
            }
            // The band ends under whichever is taller, the advance row (which may wrap) or its
            // clearings, and the rule under it spans columns 4 to 9.
            if (c.GetY() < below) c.SetY(below);
            c.DrawLine(1, c.ColumnLeft(4), c.GetY(), c.ColumnRight(9), c.GetY());
        }
        // any stays false only when TB_DEBT has no rows; the message then sits inside the empty
        // table.
        if (!any) {
            c.PrintAt(QStringLiteral("ไม่มีรายการลูกหนี้เงินยืม"), c.ColumnLeft(1) + 0.1, c.GetY());
            c.NewLine();
        }
        c.DrawColumnLines(1, 10, top, true);
    }

    // Report 20 for the advance whose ID is the run's Params().Record. An ID with no TB_DEBT row
    // stops the report with an OrvError before anything prints.
    void Repayments() {
        TDataUtil& db = m_run.Db();
        const qint64 debtor = m_run.Params().Record;
        if (CountRows(db, QStringLiteral("FROM TB_DEBT WHERE ID=?"), {QVariant(debtor)}) == 0)
            throw OrvError(QStringLiteral("Report: advance %1 does not exist").arg(debtor));
        Font(18, fsBold);
        m_run.PrintCentered(QStringLiteral("รายการส่งใช้เงินยืม"));
        c.NewLine();
        Font(14, fsBold);
        // Redrawn on every sheet; it leaves the font regular and returns the y where rows start.
        // The six upper widths sum to 7.5 like the seven lower ones, so the upper 2.1 spans lower
        // columns 3 and 4 (1.2 + 0.9) under the repayment title.
        const auto heading = [&] {
            Font(14, fsBold);
            c.DefineColumns({0.5, 1.0, 2.1, 0.9, 2.0, 1.0});
            const double y0 = c.GetY();
            c.DrawLine(1, c.ColumnLeft(1), y0, c.ColumnRight(6), y0);
            c.PrintColumnArray({3}, {1}, {QStringLiteral("รายการส่งใช้")});
            const double y1 = c.DrawColumnLines(1, 6, y0, false);
            c.DrawLine(1, c.ColumnLeft(3), y1, c.ColumnRight(3), y1);
            c.DefineColumns({0.5, 1.0, 1.2, 0.9, 0.9, 2.0, 1.0});
            m_run.PrintRow({1, 2, 3, 5, 6, 7}, {1, 1, 1, 1, 1, 1},
                           {QStringLiteral("ครั้งที่"), QStringLiteral("วันเดือนปี"),
                            QStringLiteral("เงินสดหรือ"), QStringLiteral("คงค้าง"),
                            QStringLiteral("ลายมือชื่อผู้รับ"), QStringLiteral("ใบรับเลขที่")});
            const double y2 = c.DrawColumnLines(1, 7, y1, false);
            // The amount title sits half a line up, across both lower heading lines, while column
            // 3 gets its second line, making a two-line cash-or-voucher title.
            c.SetY(y2 - c.LineHeight() / 2);
            c.PrintColumnArray({4}, {1}, {QStringLiteral("จำนวนเงิน")});
            c.SetY(y2);
            c.PrintColumnArray({3}, {1}, {QStringLiteral("ใบสำคัญ")});
            const double rows = c.DrawColumnLines(1, 7, y2, true);
            Font(14, fsNone);
            return rows;
        };
        double top = heading();
        TRowCursor k(
            db,
            QStringLiteral("SELECT * FROM TB_DOCUMENT WHERE DID=? ORDER BY BILLDATE ASC, ID ASC"),
            {QVariant(m_run.Params().Record)});
        // n numbers the repayments from 1 and keeps counting across sheets.
        int n = 0;
        for (; k.Valid(); k.Next()) {
            ++n;
            // Column 6, the receiver's signature, stays empty to be signed by hand; FLAGS 0 prints
            // as cash and any other value as an expense document.
            const QList<int> cols{1, 2, 3, 4, 5, 7}, aligns{1, 1, 0, 2, 2, 0};
            const QStringList texts{QString::number(n) + u'.',
                                    DateCell(k.Text(QStringLiteral("BILLDATE"))),
                                    k.Int(QStringLiteral("FLAGS")) == 0 ? QStringLiteral("เงินสด")
                                                                        : QStringLiteral("ใบสำคัญ"),
                                    AmountCell(k.Amount(QStringLiteral("RECEIVE"))),
                                    AmountCell(k.Amount(QStringLiteral("BALANCE"))),
                                    k.Text(QStringLiteral("BILLNO"))};
            // A long list goes on under the heading on a further sheet.
            if (!c.Fits(m_run.RowHeight(cols, aligns, texts))) {
                c.DrawColumnLines(1, 7, top, true);
                c.NewPage();
                top = heading();
            }
            m_run.PrintRow(cols, aligns, texts);
        }
        // Ruled room down to three quarters of the paper for repayments to come.
        if (c.GetY() < c.BottomLimit() * 0.75) c.SetY(c.BottomLimit() * 0.75);
        // The lines are ruled from top down to here; if the rows already passed three quarters of
        // the paper, no blank room is added.
        c.DrawColumnLines(1, 7, top, true);
    }

private:
    // Whether the page is full for a row of the given height.
    bool Full(double row) const {
        // Example: with bottom limit 27 and top margin 1.5, a page counts as full from y 25.5 on,
        // even where a short row would still fit.
        return c.GetY() >= c.BottomLimit() - c.TopMargin() || !c.Fits(row);
    }
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }

    // Two-level heading. The five upper widths add up to 10.0 like the ten lower ones: 1.6 covers
    // lower columns 1 and 2, 2.4 column 3, 0.9 column 4, 4.3 columns 5 to 9 and 0.8 column 10, so
    // the upper lines fall on lower ones.
    double Heading() {
        Font(14, fsBold);
        c.DefineColumns({1.6, 2.4, 0.9, 4.3, 0.8});
        const double y0 = c.GetY();
        c.DrawLine(1, c.ColumnLeft(1), y0, c.ColumnRight(5), y0);
        c.PrintColumnArray({1, 4}, {1, 1},
                           {QStringLiteral("เอกสารยืม"), QStringLiteral("การส่งใช้เงินยืม")});
        // Only the two groups with sub-headings, columns 1 and 4, get a line under their title.
        for (int col : {1, 4})
            c.DrawLine(1, c.ColumnLeft(col), c.GetY(), c.ColumnRight(col), c.GetY());
        const double y1 = c.DrawColumnLines(1, 5, y0, false);
        // Upper columns 2, 3 and 5 have no sub-heading, so their titles go half a line lower to
        // sit across both heading rows.
        c.SetY(y1 - c.LineHeight() / 2);
        c.PrintColumnArray(
            {2, 3, 5}, {1, 1, 1},
            {QStringLiteral("ชื่อผู้ยืมเงิน"), QStringLiteral("จำนวนเงิน"), QStringLiteral("หมายเหตุ")});
        c.SetY(y1);
        c.DefineColumns({0.9, 0.7, 2.4, 0.9, 0.7, 0.9, 0.9, 0.9, 0.9, 0.8});
        m_run.PrintRow({1, 2, 6, 5, 8, 7, 9}, {1, 1, 1, 1, 1, 1, 1},
                       {QStringLiteral("เลขที่"), QStringLiteral("วันที่"), QStringLiteral("เลขที่"),
                        QStringLiteral("วันที่"), QStringLiteral("ใบสำคัญ"), QStringLiteral("เงินสด"),
                        QStringLiteral("คงเหลือ")});
        const double top = c.DrawColumnLines(1, 10, y1, true);
        Font(14, fsNone);
        return top;
    }

    // Held by reference, so the printer must not outlive the run it was made from; c is the run's
    // print control, fetched once in the constructor.
    TReportRun& m_run;
    TPrintControl& c;
};

} // namespace

// Each report gets a fresh printer, so no page state is kept between runs.
void PrintAdvanceRegister(TReportRun& run) {
    TAdvancePrinter(run).Register();
}
void PrintRepaymentList(TReportRun& run) {
    TAdvancePrinter(run).Repayments();
}
