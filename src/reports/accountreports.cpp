// The unit's deposit accounts: report 0, the balance of every bank account
// with their total (portrait); report 1, the deposits and withdrawals of one
// bank account over a date range with the passbook's running balance
// (landscape); report 2, the money sent to the parent agency over a date
// range with its state (landscape). They print what is stored.

#include "common/errors.h"
#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

namespace {

// A blank date, or one TextToDate cannot parse, prints as an empty cell rather than an error.
QString DateCell(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QString();
    const QDate d = TextToDate(t);
    return d.isValid() ? ThaiDateText(true, d) : QString();
}
// Whether the page is full for a row of the given height.
bool PageFull(TPrintControl& c, double row) {
    // The page counts as full once y has reached the bottom limit less the top margin, even if
    // Fits would still accept the row.
    return c.GetY() >= c.BottomLimit() - c.TopMargin() || !c.Fits(row);
}

// Report 0.
double BalanceHeading(TReportRun& run) {
    // Four columns: account number, name, balance and remark. It returns the y below the heading's
    // vertical lines, which the caller keeps as the top for closing the columns later.
    TPrintControl& c = run.Pc();
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    c.DefineColumns({1.5, 3.0, 1.5, 1.3});
    const double top = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(4), top);
    run.PrintRow({1, 2, 3, 4}, {1, 1, 1, 1},
                 {QStringLiteral("เลขบัญชีธนาคาร"), QStringLiteral("ชื่อบัญชีธนาคาร"),
                  QStringLiteral("ยอดคงเหลือ"), QStringLiteral("หมายเหตุ")});
    // The regular font is restored before the column lines are drawn, so the rows print in regular
    // weight.
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    return c.DrawColumnLines(1, 4, top, true);
}

// Report 1: the two-level heading over the movements; returns the rows' top.
double MovementHeading(TReportRun& run) {
    TPrintControl& c = run.Pc();
    const double top = c.GetY();
    // Top level: column 3 (3.0 wide) is the shared "amount" cell. Below, it splits into deposit
    // 0.95, withdrawal 0.95 and balance 1.1, which also add to 3.0. The other widths match, so
    // both layouts total 10.1.
    c.DefineColumns({0.7, 3.2, 3.0, 2.5, 0.7});
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(5), top);
    run.PrintRow({3}, {1}, {QStringLiteral("จำนวนเงิน")});
    c.DrawLine(1, c.ColumnLeft(3), c.GetY(), c.ColumnRight(3), c.GetY());
    const double y1 = c.DrawColumnLines(1, 5, top, false);
    // Date, item, money type and remark are printed half a line above y1, so they sit centred
    // across both heading rows.
    c.SetY(y1 - c.LineHeight() / 2);
    c.DefineColumns({0.7, 3.2, 0.95, 0.95, 1.1, 2.5, 0.7});
    run.PrintRow({1, 2, 6, 7}, {1, 1, 1, 1},
                 {QStringLiteral("วันที่"), QStringLiteral("รายการ"), QStringLiteral("ประเภทเงิน"),
                  QStringLiteral("หมายเหตุ")});
    c.SetY(y1);
    run.PrintRow({3, 4, 5}, {1, 1, 1},
                 {QStringLiteral("ฝาก"), QStringLiteral("ถอน"), QStringLiteral("คงเหลือ")});
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    return c.DrawColumnLines(1, 7, y1, true);
}

// Report 2.
double DepositHeading(TReportRun& run) {
    TPrintControl& c = run.Pc();
    const double top = c.GetY();
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    // Column 1 (1.5) later splits into date 0.7 and number 0.8, and column 5 (1.5) into number 0.8
    // and date 0.7. The other widths carry over, so the sub-rules line up.
    c.DefineColumns({1.5, 2.4, 0.9, 0.9, 1.5, 2.1, 0.8});
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(7), top);
    run.PrintRow({1, 5}, {1, 1}, {QStringLiteral("เอกสารส่งฝาก"), QStringLiteral("เอกสารการถอน")});
    // The rules are drawn only under the two group headings, the deposit and withdrawal documents,
    // which have sub-columns below them.
    c.DrawLine(1, c.ColumnLeft(1), c.GetY(), c.ColumnRight(1), c.GetY());
    c.DrawLine(1, c.ColumnLeft(5), c.GetY(), c.ColumnRight(5), c.GetY());
    const double y1 = c.DrawColumnLines(1, 7, top, false);
    c.SetY(y1 - c.LineHeight() / 2);
    run.PrintRow({2, 3, 4, 6, 7}, {1, 1, 1, 1, 1},
                 {QStringLiteral("รายการ"), QStringLiteral("จำนวนเงิน"), QStringLiteral("ประเภท"),
                  QStringLiteral("ประเภทเงิน"), QStringLiteral("หมายเหตุ")});
    c.SetY(y1);
    c.DefineColumns({0.7, 0.8, 2.4, 0.9, 0.9, 0.8, 0.7, 2.1, 0.8});
    run.PrintRow({1, 2, 6, 7}, {1, 1, 1, 1},
                 {QStringLiteral("วันที่"), QStringLiteral("เลขที่"), QStringLiteral("เลขที่"),
                  QStringLiteral("วันที่")});
    const double rowsTop = c.DrawColumnLines(1, 9, y1, true);
    // Here the regular font is set after the lines are drawn; the other headings set it before.
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    return rowsTop;
}

// Uses the same three FLAGS1 labels as AgencyDepositFormName. Any other value prints blank.
QString DepositKind(qint64 kind) {
    switch (kind) {
    case 0:
        return QStringLiteral("เงินสด");
    case 1:
        return QStringLiteral("เช็คธนาคาร");
    case 2:
        return QStringLiteral("เอกสาร/ตั๋วสัญญา/ตราสารอื่น");
    default:
        return QString();
    }
}

} // namespace

void PrintBankBalances(TReportRun& run) {
    TPrintControl& c = run.Pc();
    TDataUtil& db = run.Db();
    run.StartProgress(QStringLiteral("สรุปบัญชีธนาคาร"),
                      CountRows(db, QStringLiteral("FROM TB_BANK")));
    run.PrintHeader(QStringLiteral("ยอดคงเหลือบัญชีเงินฝากธนาคาร"), false);
    double top = BalanceHeading(run);
    Money total;
    // The closure closes the current page's verticals down from top, starts a new page and redraws
    // the heading. It updates top through the reference capture so later rows and the totals close
    // from the new heading.
    const auto newPage = [&] {
        c.DrawColumnLines(1, 4, top, true);
        c.NewPage();
        top = BalanceHeading(run);
    };
    for (TRowCursor r(db, QStringLiteral("SELECT * FROM TB_BANK ORDER BY ID ASC")); r.Valid();
         r.Next()) {
        const Money balance = r.Amount(QStringLiteral("BALANCE"));
        const QList<int> cols{1, 2, 3}, aligns{1, 0, 2};
        const QStringList texts{r.Text(QStringLiteral("BACC")), r.Text(QStringLiteral("BNAME")),
                                AmountCell(balance)};
        // The row's height is measured with the same columns, alignments, texts and last list as
        // the PrintRow below, so a row that would spill moves whole to the next page.
        if (PageFull(c, run.RowHeight(cols, aligns, texts, {2}))) newPage();
        run.Step();
        run.PrintRow(cols, aligns, texts, {2});
        total += balance;
    }
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    // The totals line needs one line of height. A new page is started if it does not fit, and the
    // bold font is set again because BalanceHeading leaves the regular font behind.
    if (!c.Fits(c.LineHeight())) {
        newPage();
        c.SetFont(run.Font(), 14, fsBold, Qt::black);
    }
    // The columns are closed above the totals row. Only column 3's borders are then drawn down
    // around the total.
    const double y = c.DrawColumnLines(1, 4, top, true);
    run.PrintRow({2, 3}, {1, 2}, {QStringLiteral("รวมทั้งสิ้น"), AmountCell(total)});
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    c.DrawColumnLines(3, 3, y, true);
}

void PrintBankMovements(TReportRun& run) {
    TPrintControl& c = run.Pc();
    TDataUtil& db = run.Db();
    const TReportParams& p = run.Params();
    const QString account = QString::number(p.Record);
    TRowCursor bank(db, QStringLiteral("SELECT * FROM TB_BANK WHERE ID=") + account);
    // This message is in English, unlike the Thai messages elsewhere.
    if (!bank.Valid())
        throw OrvError(QStringLiteral("Report: bank account %1 does not exist").arg(p.Record));

    // Both the row count and the select use this clause, so the progress total matches the rows
    // printed. Both ends of the date range are included.
    const QString from = QStringLiteral(" FROM TB_DEPOSIT WHERE BILLDATE>=") +
                         QuotedDate(p.DateFrom) + QStringLiteral(" AND BILLDATE<=") +
                         QuotedDate(p.DateTo) + QStringLiteral(" AND BKID=") + account;
    run.StartProgress(QStringLiteral("รายละเอียดบัญชีธนาคาร"), CountRows(db, from));
    const double y = run.PrintHeader(QStringLiteral("รายละเอียดฝาก - ถอนบัญชีเงินฝากธนาคาร"), true);

    // The account and its balance now, whatever the range.
    c.SetFont(run.Font(), 16, fsBold, Qt::black);
    // Column 1 (1.8) stays empty, so the account box is indented: its rule and lines start at
    // column 2.
    c.DefineColumns({1.8, 1.5, 3.0, 1.5, 1.3});
    c.DrawLine(1, c.ColumnLeft(2), y, c.ColumnRight(5), y);
    run.PrintRow({2, 3, 4, 5}, {1, 1, 1, 1},
                 {QStringLiteral("เลขบัญชีธนาคาร"), QStringLiteral("ชื่อบัญชีธนาคาร"),
                  QStringLiteral("ยอดคงเหลือ"), QStringLiteral("หมายเหตุ")});
    const double y2 = c.DrawColumnLines(2, 5, y, true);
    c.SetFont(run.Font(), 16, fsNone, Qt::black);
    run.PrintRow({2, 3, 4}, {1, 0, 2},
                 {bank.Text(QStringLiteral("BACC")), bank.Text(QStringLiteral("BNAME")),
                  AmountCell(bank.Amount(QStringLiteral("BALANCE")))},
                 {3});
    c.DrawColumnLines(2, 5, y2, true);
    c.NewLine();

    TRowCursor r(db, QStringLiteral("SELECT *") + from +
                         QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC"));
    double top = MovementHeading(run);
    for (; r.Valid(); r.Next()) {
        const QList<int> cols{1, 2, 3, 4, 5, 6}, aligns{1, 0, 2, 2, 2, 0};
        // Six texts fill columns 1 to 6 (date, item, deposit, withdrawal, balance, activity). The
        // remark column 7 stays blank but is still ruled.
        const QStringList texts{
            DateCell(r.Text(QStringLiteral("BILLDATE"))),
            r.Text(QStringLiteral("SCRIPT")),
            AmountCell(r.Amount(QStringLiteral("RECEIVE"))),
            AmountCell(r.Amount(QStringLiteral("PAY"))),
            AmountCell(r.Amount(QStringLiteral("BALANCE"))),
            run.ActivityText(r.Int(QStringLiteral("R1ID")), r.Int(QStringLiteral("R2ID")), false)};
        if (PageFull(c, run.RowHeight(cols, aligns, texts, {2, 6}))) {
            c.DrawColumnLines(1, 7, top, true);
            c.NewPage();
            // Continuation pages set y to 1.55 before the heading. The first page's heading
            // follows the account box instead.
            c.SetY(1.55);
            top = MovementHeading(run);
        }
        run.Step();
        run.PrintRow(cols, aligns, texts, {2, 6});
    }
    // The last page's columns are closed down to wherever the final row ended.
    c.DrawColumnLines(1, 7, top, true);
}

void PrintParentDeposits(TReportRun& run) {
    TPrintControl& c = run.Pc();
    TDataUtil& db = run.Db();
    const TReportParams& p = run.Params();
    // Unlike the movements report, this one covers every deposit in the date range, with no
    // account filter.
    const QString from = QStringLiteral(" FROM TB_GOVEN WHERE BILLDATE>=") +
                         QuotedDate(p.DateFrom) + QStringLiteral(" AND BILLDATE<=") +
                         QuotedDate(p.DateTo);
    run.StartProgress(QStringLiteral("บัญชีฝากต้นสังกัด"), CountRows(db, from));
    run.PrintHeader(QStringLiteral("บัญชีเงินฝากต้นสังกัด"), true);
    TRowCursor r(db, QStringLiteral("SELECT *") + from +
                         QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC"));
    double top = DepositHeading(run);
    for (; r.Valid(); r.Next()) {
        // Nine columns follow DepositHeading's lower layout. The last one shows the state: FLAGS2
        // equal to 1 prints as withdrawn, and any other value as still held.
        const QList<int> cols{1, 2, 3, 4, 5, 6, 7, 8, 9}, aligns{1, 1, 0, 2, 0, 1, 1, 0, 0};
        const QStringList texts{
            DateCell(r.Text(QStringLiteral("BILLDATE"))),
            r.Text(QStringLiteral("BILLNO")),
            r.Text(QStringLiteral("SCRIPT")),
            AmountCell(r.Amount(QStringLiteral("RECEIVE"))),
            DepositKind(r.Int(QStringLiteral("FLAGS1"))),
            r.Text(QStringLiteral("WNUMB")),
            DateCell(r.Text(QStringLiteral("WDATE"))),
            run.ActivityText(r.Int(QStringLiteral("R1ID")), r.Int(QStringLiteral("R2ID")), false),
            r.Int(QStringLiteral("FLAGS2")) == 1 ? QStringLiteral("ถอนแล้ว")
                                                 : QStringLiteral("ถืออยู่")};
        if (PageFull(c, run.RowHeight(cols, aligns, texts, {3, 5, 8}))) {
            c.DrawColumnLines(1, 9, top, true);
            c.NewPage();
            top = DepositHeading(run);
        }
        run.Step();
        run.PrintRow(cols, aligns, texts, {3, 5, 8});
    }
    c.SetY(c.GetY() + 0.02);
    c.DrawColumnLines(1, 9, top, true);
}
