// The one-table summaries of the year as it stands: report 8, the balances
// of every activity split by purse; report 4, the expense categories by
// their stored totals; report 16, the expense categories by what the ledger
// lines spent. Portrait paper, no dates.

#include "common/thai.h"
#include "ledger/ledger.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

#include <QHash>

namespace {

// Whether the page is full for a row of the given height.
bool PageFull(TPrintControl& c, double row) {
    // Full either when the cursor has reached a band one top margin above the bottom limit, or
    // when the row's height no longer fits below the cursor; either test alone turns the page.
    return c.GetY() >= c.BottomLimit() - c.TopMargin() || !c.Fits(row);
}

// Report 8's table heading; returns the rows' top.
double SummaryHeading(TReportRun& run) {
    TPrintControl& c = run.Pc();
    const double y0 = c.GetY();
    c.SetFont(run.Font(), 16, fsBold, Qt::black);
    c.DrawLine(1, c.ColumnLeft(1), y0, c.ColumnRight(5), y0);
    run.PrintRow({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1},
                 {QStringLiteral("รายการ"), QStringLiteral("เงินสด"), QStringLiteral("ธนาคาร"),
                  QStringLiteral("ส่วนราชการ"), QStringLiteral("รวม")});
    // The heading prints in 16-point bold; the rows under it go back to the 14-point regular body
    // font.
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    // The caller keeps the returned value as top, the point from which it closes the row columns
    // with DrawColumnLines before each page turn and before the total.
    return c.DrawColumnLines(1, 5, y0, true);
}

// Two layouts share one routine: the numbered four-column table of report 4 and the plain
// three-column table of report 16. The heading defines its own columns, so after a page turn the
// layout is set again here. The numbered layout leaves the body font at 16 points and the plain
// one at 14, so each report's rows print in the size its heading chose.
double CategoryHeading(TReportRun& run, bool numbered) {
    TPrintControl& c = run.Pc();
    const double top = c.GetY();
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    if (numbered) {
        c.DefineColumns({1.0, 3.0, 1.5, 1.8});
        c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(4), top);
        run.PrintRow({1, 2, 3, 4}, {1, 1, 1, 1},
                     {QStringLiteral("ที่"), QStringLiteral("ชื่อหมวดรายจ่าย"),
                      QStringLiteral("จำนวนเงิน"), QStringLiteral("หมายเหตุ")});
        const double rows = c.DrawColumnLines(1, 4, top, true);
        c.SetFont(run.Font(), 16, fsNone, Qt::black);
        return rows;
    }
    c.DefineColumns({4.0, 1.5, 2.0});
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(3), top);
    run.PrintRow(
        {1, 2, 3}, {1, 1, 1},
        {QStringLiteral("หมวดรายจ่าย"), QStringLiteral("จำนวนเงิน"), QStringLiteral("หมายเหตุ")});
    const double rows = c.DrawColumnLines(1, 3, top, true);
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    return rows;
}

} // namespace

// Each main activity is printed with its cash, bank and GOVEN amounts and their sum, followed by
// its sub-activities in italics numbered n.k. The grand totals add only the main activity rows;
// the sub-activity rows are printed but not summed.
void PrintBalanceSummary(TReportRun& run) {
    TPrintControl& c = run.Pc();
    TDataUtil& db = run.Db();
    run.StartProgress(QStringLiteral("พิมพ์สรุปยอดเงินคงเหลือ"),
                      CountRows(db, QStringLiteral("FROM TB_REGIS1")));
    run.PrintHeader(QStringLiteral("บัญชีสรุปยอดเงินคงเหลือ"), false);
    c.DefineColumns({3.2, 1.0, 1.0, 1.0, 1.0});
    double top = SummaryHeading(run);

    // Sub-activities by main activity, read in one pass.
    QHash<qint64, QList<QStringList>> subs;
    // Each sub-activity row is formatted once into its five cell texts: name, three amounts and
    // their sum, filed under its main activity in ID order.
    for (TRowCursor s(db, QStringLiteral("SELECT * FROM TB_REGIS2 ORDER BY ID ASC")); s.Valid();
         s.Next()) {
        const Money cash = s.Amount(QStringLiteral("CASH")),
                    bank = s.Amount(QStringLiteral("BANK")),
                    goven = s.Amount(QStringLiteral("GOVEN"));
        subs[s.Int(QStringLiteral("R1ID"))].append(
            {s.Text(QStringLiteral("RNAME")), AmountCell(cash), AmountCell(bank), AmountCell(goven),
             AmountCell(cash + bank + goven)});
    }
    // A page turns when the cursor is at or below 10.0 or the row will not fit. The open columns
    // are closed from top first, and the cursor is set to 1.25 before the heading is drawn again.
    const auto pageCheck = [&](double row) {
        if (c.GetY() < 10.0 && c.Fits(row)) return;
        c.DrawColumnLines(1, 5, top, true);
        c.NewPage();
        c.SetY(1.25);
        top = SummaryHeading(run);
    };
    Money cash, bank, goven;
    int n = 1;
    // n is advanced in the loop's step, so every main activity takes a number, whatever its
    // amounts.
    for (TRowCursor r(db, QStringLiteral("SELECT * FROM TB_REGIS1 ORDER BY ID ASC")); r.Valid();
         r.Next(), ++n) {
        run.Step();
        const Money c1 = r.Amount(QStringLiteral("CASH")), b1 = r.Amount(QStringLiteral("BANK")),
                    g1 = r.Amount(QStringLiteral("GOVEN"));
        const QList<int> cols{1, 2, 3, 4, 5}, aligns{0, 2, 2, 2, 2};
        const QStringList texts{
            QString::number(n) + QStringLiteral(".  ") + r.Text(QStringLiteral("RNAME")),
            AmountCell(c1), AmountCell(b1), AmountCell(g1), AmountCell(c1 + b1 + g1)};
        pageCheck(run.RowHeight(cols, aligns, texts, {1}));
        run.PrintRow(cols, aligns, texts, {1});
        cash += c1;
        bank += b1;
        goven += g1;
        int k = 1;
        // value() gives an empty list for a main activity without sub-activities, so nothing
        // prints under it; k restarts at 1 for each main activity.
        for (const QStringList& s : subs.value(r.Int(QStringLiteral("ID")))) {
            const QStringList subTexts{QStringLiteral("     %1.%2  ").arg(n).arg(k) + s[0], s[1],
                                       s[2], s[3], s[4]};
            // The row is measured in italic so that its measured height matches the height it
            // prints at.
            c.SetFont(run.Font(), 14, fsItalic, Qt::black);
            pageCheck(run.RowHeight(cols, aligns, subTexts, {1}));
            // Set again because a page turn inside pageCheck draws the heading, which leaves the
            // font regular.
            c.SetFont(run.Font(), 14, fsItalic, Qt::black);
            run.PrintRow(cols, aligns, subTexts, {1});
            ++k;
        }
        c.SetFont(run.Font(), 14, fsNone, Qt::black);
    }
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    // Passing the bottom limit as the row height makes the fit test fail, which forces the page
    // turn that closes the table and repeats the heading on the next page.
    if (!c.Fits(c.LineHeight())) pageCheck(c.BottomLimit());
    // y is where the total row starts; the later call draws columns 2 to 5 from there, framing
    // only the amount cells of the total.
    const double y = c.DrawColumnLines(1, 5, top, true);
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    run.PrintRow({1, 2, 3, 4, 5}, {1, 2, 2, 2, 2},
                 {QStringLiteral("รวมทั้งสิ้น"), AmountCell(cash), AmountCell(bank), AmountCell(goven),
                  AmountCell(cash + bank + goven)});
    c.DrawColumnLines(2, 5, y, true);
}

// Each expense category is listed with its stored BALANCE and numbered from 1 in ID order. The
// total adds those same balances.
void PrintCategoryBalances(TReportRun& run) {
    TPrintControl& c = run.Pc();
    TDataUtil& db = run.Db();
    run.PrintHeader(QStringLiteral("บัญชีสรุปรายจ่ายตามหมวดรายจ่าย"), false);
    double top = CategoryHeading(run, true);
    run.StartProgress(QStringLiteral("บัญชีสรุปรายจ่าย"),
                      CountRows(db, QStringLiteral("FROM TB_MATH")));
    int n = 0;
    Money total;
    const auto newPage = [&] {
        c.DrawColumnLines(1, 4, top, true);
        c.NewPage();
        top = CategoryHeading(run, true);
    };
    for (TRowCursor r(db, QStringLiteral("SELECT * FROM TB_MATH ORDER BY ID ASC")); r.Valid();
         r.Next()) {
        const Money balance = r.Amount(QStringLiteral("BALANCE"));
        const QList<int> cols{1, 2, 3}, aligns{1, 0, 2};
        const QStringList texts{QString::number(n + 1) + u'.', r.Text(QStringLiteral("MNAME")),
                                AmountCell(balance)};
        // The row is measured before it is counted, so a page turn happens before the row's number
        // is taken; the printed number is n + 1.
        if (PageFull(c, run.RowHeight(cols, aligns, texts, {2}))) newPage();
        run.Step();
        ++n;
        run.PrintRow(cols, aligns, texts, {2});
        total += balance;
    }
    c.SetFont(run.Font(), 16, fsBold, Qt::black);
    // The total row is measured and printed in 16-point bold, matching this report's body size.
    if (!c.Fits(c.LineHeight())) newPage();
    const double y = c.DrawColumnLines(1, 4, top, true);
    c.SetFont(run.Font(), 16, fsBold, Qt::black);
    run.PrintRow({2, 3}, {1, 2}, {QStringLiteral("รวมทั้งสิ้น"), AmountCell(total)});
    // Only the amount column of the total row is framed; the label stands in column 2 without side
    // lines of its own.
    c.DrawColumnLines(3, 3, y, true);
}

// The amounts come from the ledger lines, not from the categories' stored balances. A category
// that no line names prints as zero, and a line whose MCODE has no TB_MATH row is summed but never
// printed or totalled.
void PrintCategorySpending(TReportRun& run) {
    TPrintControl& c = run.Pc();
    TDataUtil& db = run.Db();
    c.SetFont(run.Font(), 16, fsBold, Qt::black);
    for (const QString& line : {QStringLiteral("บัญชีสรุปการจ่ายเงินนอกงบประมาณ ตามหมวดรายจ่าย"),
                                QStringLiteral("ปีงบประมาณ  ") + QString::number(run.Year()),
                                QStringLiteral("หน่วย ") + run.Settings().Company.trimmed() +
                                    QStringLiteral("  สังกัด ") + run.Settings().Owner.trimmed()}) {
        run.PrintCentered(line);
        c.NewLine();
    }
    // What each category spent: every line that names it, a refund (stored
    // negative) taking back, except guarantee and state-revenue lines, which
    // carry no category whatever their MCODE holds.
    QHash<qint64, Money> spent;
    for (TRowCursor r(
             db, QStringLiteral("SELECT MCODE, MATCH, FLAGS, R1ID FROM TB_BUDGET WHERE MCODE<>0"));
         r.Valid(); r.Next()) {
        // HasCategory decides from the line's FLAGS and main activity whether its MCODE counts at
        // all.
        if (!run.HasCategory(int(r.Int(QStringLiteral("FLAGS"))), r.Int(QStringLiteral("R1ID"))))
            continue;
        spent[r.Int(QStringLiteral("MCODE"))] += r.Amount(QStringLiteral("MATCH"));
    }
    double top = CategoryHeading(run, false);
    Money total;
    const auto newPage = [&] {
        c.DrawColumnLines(1, 3, top, true);
        c.NewPage();
        top = CategoryHeading(run, false);
    };
    for (TRowCursor r(db, QStringLiteral("SELECT * FROM TB_MATH ORDER BY ID ASC")); r.Valid();
         r.Next()) {
        // value() yields a zero Money for a category that no counted line names.
        const Money s = spent.value(r.Int(QStringLiteral("ID")));
        const QStringList texts{r.Text(QStringLiteral("MNAME")), AmountCell(s)};
        if (PageFull(c, run.RowHeight({1, 2}, {0, 2}, texts, {1}))) newPage();
        total += s;
        run.PrintRow({1, 2}, {0, 2}, texts, {1});
    }
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    if (!c.Fits(c.LineHeight())) newPage();
    const double y = c.DrawColumnLines(1, 3, top, true);
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    run.PrintRow({1, 2}, {1, 2}, {QStringLiteral("รวมทั้งสิ้น"), AmountCell(total)});
    // Unlike report 4, all three columns are closed from y, so the label cell of the total is
    // framed too.
    c.DrawColumnLines(1, 3, y, true);
}
