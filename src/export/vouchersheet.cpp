// The register of payment vouchers as a spreadsheet: one row per payment line
// of the range, its document number under the voucher series it belongs to.

#include "export/bookexports.h"

#include "common/thai.h"
#include "export/xlsxbook.h"
#include "reports/cashbookwalk.h"
#include "reports/reportsql.h"

// Builds a register of payment lines dated from one day to another, both included. Rows 0 to 2
// hold the titles and the fiscal year. Rows 3 and 4 form a two-row header in which the voucher
// column splits into two series. One row per line follows from row 5, ordered by date and then ID.
// The workbook is created before the query runs, so a database failure still ends in its
// destructor, which removes the temporary file.
int ExportVoucherSheet(const TReportEnv& env, const QDate& from, const QDate& to,
                       const QString& file) {
    // Six columns: date, the two voucher series, description, amount and remark.
    constexpr int kLastCol = 5;
    TXlsxBook book(file);
    book.AddSheet(QStringLiteral("PayRegis"));
    const TYearSettings& s = env.Settings;
    const TXlsxStyle title{true, xaCenter, xbNone, QString()};
    book.Merge(0, 0, kLastCol, QStringLiteral("ทะเบียนคุมใบสำคัญคู่จ่าย"), title);
    book.Merge(1, 0, kLastCol,
               QStringLiteral("หน่วย ") + s.Company.trimmed() + QStringLiteral("  สังกัด ") +
                   s.Owner.trimmed(),
               title);
    book.Merge(2, 0, kLastCol, QStringLiteral("ปีงบประมาณ ") + QString::number(env.Year), title);
    const TXlsxStyle box{true, xaCenter, xbBox, QString()};
    // Each single column heading spans rows 3 and 4; only the voucher heading is split across
    // columns 1 and 2.
    book.MergeRange(3, 0, 4, 0, QStringLiteral("วันที่"), box);
    book.Merge(3, 1, 2, QStringLiteral("ใบสำคัญคู่จ่าย"), box);
    book.MergeRange(3, 3, 4, 3, QStringLiteral("รายการ"), box);
    book.MergeRange(3, 4, 4, 4, QStringLiteral("จำนวนเงิน"), box);
    book.MergeRange(3, 5, 4, 5, QStringLiteral("หมายเหตุ"), box);
    book.Text(4, 1, QStringLiteral("บค."), box);
    book.Text(4, 2, QStringLiteral("บจ."), box);
    book.ColumnWidth(3, 40);

    const TXlsxStyle cell{false, xaGeneral, xbLeft | xbRight, QString()};
    const TXlsxStyle amount{false, xaGeneral, xbLeft | xbRight, kSheetMoneyPattern};
    TRowCursor lines(
        *env.Db, QStringLiteral(
                     "SELECT BILLDATE, BILLNO, SCRIPT, RESERV4 FROM TB_BUDGET WHERE (BILLDATE>=") +
                     QuotedDate(from) + QStringLiteral(") AND (BILLDATE<=") + QuotedDate(to) +
                     QStringLiteral(") AND ") + CashBookPaymentKinds() +
                     QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC"));
    // Next row to write. The loop's increment moves it on, so after the loop it is the row just
    // past the data.
    int n = 5;
    QString previous;
    for (; lines.Valid(); lines.Next(), ++n) {
        const QString date = lines.Text(QStringLiteral("BILLDATE"));
        // A date shows on the first line of that date only.
        book.Text(n, 0, date != previous ? DateTextDisplay(date) : QString(), cell);
        previous = date;
        const QString no = lines.Text(QStringLiteral("BILLNO")); // without surrounding blanks
        // A number with this prefix goes under the second series in column 2; any other goes under
        // column 1. The other series' cell is written empty, a bordered blank.
        const bool secondSeries = no.startsWith(QStringLiteral("บจ"));
        book.Text(n, 1, secondSeries ? QString() : no, cell);
        book.Text(n, 2, secondSeries ? no : QString(), cell);
        book.Text(n, 3, lines.Text(QStringLiteral("SCRIPT")), cell);
        // A zero amount leaves a bordered blank.
        book.AmountOrBlank(n, 4, lines.Amount(QStringLiteral("RESERV4")), amount);
        book.Blank(n, 5, cell);
    }
    // The table's closing rule.
    for (int c = 0; c <= kLastCol; ++c)
        book.Blank(n, c, TXlsxStyle{false, xaGeneral, xbTop, QString()});
    book.Commit();
    // Three lines leave n at 8, which returns 3.
    return n - 5;
}
