/*
 * Reads the whole guarantee register through GuaranteeList before the workbook is created, so a
 * database failure leaves no temporary file. It then writes the title and the unit in rows 0 and
 * 1, the nine headings in row 2, one row per guarantee from row 3, and a closing row with a top
 * border. The column count also appears as the fixed 8 and 9 below, which must agree with the
 * headings list and the widths array.
 */
#include "export/guaranteeexport.h"

#include "common/thai.h"
#include "export/xlsxbook.h"
#include "registers/guarantees.h"

namespace {

// An invalid date gives empty text, which Text writes as a bordered blank.
QString DateCell(const QDate& d) {
    return d.isValid() ? ThaiDateText(true, d) : QString();
}

} // namespace

int ExportGuarantees(TDataUtil& db, const QString& company, const QString& owner,
                     const QString& file) {
    const QList<TGuarantee> list = GuaranteeList(db);
    TXlsxBook book(file);
    book.AddSheet(QStringLiteral("Insure data"));
    const TXlsxStyle title{true, xaCenter, xbNone, QString()};
    book.Merge(0, 0, 8, QStringLiteral("ทะเบียนเงินประกันสัญญา"), title);
    book.Merge(1, 0, 8,
               QStringLiteral("หน่วย ") + company.trimmed() + QStringLiteral("  สังกัด ") +
                   owner.trimmed(),
               title);
    const QStringList headings = {
        QStringLiteral("วันที่"),      QStringLiteral("เลขสัญญา"),    QStringLiteral("เจ้าของสัญญา"),
        QStringLiteral("จำนวนเงิน"), QStringLiteral("วันครบกำหนด"), QStringLiteral("เลขใบถอน"),
        QStringLiteral("วันที่ถอน"),   QStringLiteral("ประเภท"),     QStringLiteral("สถานะ")};
    const TXlsxStyle heading{true, xaCenter, xbBox, QString()};
    for (int c = 0; c < headings.size(); ++c)
        book.Text(2, c, headings[c], heading);
    const TXlsxStyle cell{false, xaGeneral, xbLeft | xbRight, QString()};
    const TXlsxStyle amount{false, xaGeneral, xbLeft | xbRight,
                            QStringLiteral("###,###,###,##0.00")};
    int row = 3;
    for (const TGuarantee& g : list) {
        book.Text(row, 0, DateCell(g.Date), cell);
        book.Text(row, 1, g.BillNo, cell);
        book.Text(row, 2, g.Party, cell);
        // Written as a number even when zero.
        book.Amount(row, 3, g.Amount, amount);
        book.Text(row, 4, DateCell(g.Until), cell);
        book.Text(row, 5, g.WithNo, cell);
        book.Text(row, 6, DateCell(g.WithDate), cell);
        book.Text(row, 7, GuaranteeKindName(g.Kind), cell);
        book.Text(row, 8, GuaranteeStateName(g.State), cell);
        ++row;
    }
    // The closing rule across columns 0 to 8, on the row after the last guarantee.
    for (int c = 0; c <= 8; ++c)
        book.Blank(row, c, TXlsxStyle{false, xaGeneral, xbTop, QString()});
    const double widths[] = {15, 15, 40, 15, 15, 15, 15, 20, 20};
    for (int c = 0; c < 9; ++c)
        book.ColumnWidth(c, widths[c]);
    book.Commit();
    // Zero for an empty register, whose sheet then holds only the titles, headings and closing
    // rule.
    return int(list.size());
}
