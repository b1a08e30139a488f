/*
 * Prints the lines a search found as a landscape table: the common header, the search conditions
 * centred, then one numbered row per line, with the heading repeated on every page and a count of
 * the lines at the end. The heading lambda prints the header and the column grid and returns the
 * top of the rows. Each page's column lines are drawn down from that top only when the page is
 * closed, so they always end at the last row printed.
 */
#include "reports/foundlist.h"

#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/reportdoc.h"
#include "reports/reportsql.h"

const QString FoundLinesTitle = QStringLiteral("รายการที่ค้นพบ");

namespace {

// Column widths in inches, 10 inches across the landscape page.
const QList<double> kColumns = {0.5, 0.9, 1.0, 2.75, 2.35, 1.1, 1.4};

} // namespace

void ComposeFoundLines(const TReportEnv& env, const QList<TFoundLine>& rows,
                       const QString& conditions, TPrintControl& pc) {
    const QString font = ReportFontName(env.Settings);
    BeginReportDocument(pc, FoundLinesTitle, true, true, font);
    // A default parameter set: the run serves here for its header, row, measuring and progress
    // helpers.
    TReportParams params;
    TReportRun run(env, params, pc);
    TProgressGuard guard{run};
    run.StartProgress(QStringLiteral("พิมพ์") + FoundLinesTitle, int(rows.size()));
    TPrintControl& c = pc;
    const auto heading = [&] {
        run.PrintHeader(FoundLinesTitle, false);
        c.SetFont(font, 14, fsNone, Qt::black);
        run.PrintCentered(conditions);
        c.NewLine();
        c.SetFont(font, 14, fsBold, Qt::black);
        c.DefineColumns(kColumns);
        const double top = c.GetY();
        c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(7), top);
        run.PrintRow({1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1},
                     {QStringLiteral("ที่"), QStringLiteral("วันที่"), QStringLiteral("เลขที่เอกสาร"),
                      QStringLiteral("รายการ"), QStringLiteral("กิจกรรม"),
                      QStringLiteral("จำนวนเงิน"), QStringLiteral("เงิน")});
        const double rowsTop = c.DrawColumnLines(1, 7, top, true);
        c.SetFont(font, 14, fsNone, Qt::black);
        return rowsTop;
    };
    double rowsTop = heading();
    int n = 0;
    const QList<int> cols{1, 2, 3, 4, 5, 6, 7}, aligns{1, 1, 1, 0, 0, 2, 0};
    for (const TFoundLine& f : rows) {
        run.Step();
        // The number runs on across pages.
        const QStringList texts{QString::number(++n) + u'.',
                                DateTextDisplay(f.Date),
                                f.BillNo,
                                f.Script,
                                f.Activity,
                                FormatMoney(QStringLiteral("###,###,###,##0.00"), f.Amount),
                                f.Purse};
        // Description, activity and purse may wrap, so the row is measured first. When it does not
        // fit, the page's column lines are closed down to the cursor and the heading is repeated
        // on a new page.
        if (!c.Fits(run.RowHeight(cols, aligns, texts, {4, 5, 7}))) {
            c.DrawColumnLines(1, 7, rowsTop, true);
            c.NewPage();
            rowsTop = heading();
        }
        run.PrintRow(cols, aligns, texts, {4, 5, 7});
    }
    // The count needs one line under the table; when there is no room it goes to a new page under
    // a repeated heading.
    if (!c.Fits(c.LineHeight())) {
        c.DrawColumnLines(1, 7, rowsTop, true);
        c.NewPage();
        rowsTop = heading();
    }
    c.DrawColumnLines(1, 7, rowsTop, true);
    // The count sits under the closed table in the description column; with no rows it reads 0.
    run.PrintRow({4}, {0}, {QStringLiteral("รวม %1 รายการ").arg(rows.size())});
}
