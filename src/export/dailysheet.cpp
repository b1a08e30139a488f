// The daily balance sheet: the money the unit holds on one day, by activity
// and purse, the grand total and the signature blocks.

#include "export/bookexports.h"

#include "common/thai.h"
#include "export/sheetkit.h"
#include "export/xlsxbook.h"
#include "reports/dailyholdings.h"
#include "reports/reportsql.h"

namespace {

// The last of the five columns, counted from 0: label, cash, bank, parent agency and total. Every
// title merge, heading loop and footer line spans columns 0 to this one.
constexpr int kLastCol = 4;

// Builds the sheet in one pass. Run writes the titles and headings in rows 0 to 3, then one row
// per activity or detail from row 4 through DataRow, then the footer right after the last data
// row. The workbook is held by value, so an exception before Commit leaves the target untouched
// and TXlsxBook's destructor removes the temporary file.
class TDailySheet {
public:
    // Binds m_db to *env.Db, so Db must be set. Creating m_book already makes the temporary file
    // beside the target.
    TDailySheet(const TReportEnv& env, const QDate& day, const QString& file)
        : m_env(env), m_db(*env.Db), m_day(day), m_book(file) {}
    // Returns the number of data rows written, main and detail rows alike.
    int Run();

private:
    void Headings();
    // One data row: the label and the four amounts (the parent-agency
    // column stays empty for state revenue).
    void DataRow(const QString& label, const TPurses& p, bool detail, bool withGoven);
    // The purses after the last line of each sub-activity group up to the day.
    TPurses Held(qint64 main, qint64 sub);
    // Takes the row of the grand total; the signature lines sit at fixed offsets below it.
    void Footer(int total);

    // Held by reference, so the environment must outlive the sheet.
    const TReportEnv& m_env;
    TDataUtil& m_db;
    const QDate m_day;
    TXlsxBook m_book;
    // The next row DataRow writes; rows 0 to 3 hold the titles and headings.
    int m_row = 4;
    // Counts the data rows for Run's result.
    int m_rows = 0;
    // The grand total. Only main-activity rows are added, since a main row's amounts already cover
    // its details; adding the detail rows too would count them twice.
    TPurses m_g;
};

void TDailySheet::Headings() {
    const TYearSettings& s = m_env.Settings;
    const TXlsxStyle title{false, xaCenter, xbNone, QString()};
    m_book.Merge(0, 0, kLastCol, QStringLiteral("รายงานเงินคงเหลือประจำวัน"), title);
    m_book.Merge(1, 0, kLastCol, QStringLiteral("ประจำวันที่  ") + ThaiDateText(false, m_day), title);
    m_book.Merge(2, 0, kLastCol,
                 QStringLiteral("หน่วย ") + s.Company.trimmed() + QStringLiteral("  สังกัด ") +
                     s.Owner.trimmed(),
                 title);
    const TXlsxStyle heading{true, xaCenter, xbBox, QString()};
    const QStringList headings = {QStringLiteral("รายการ"), QStringLiteral("เงินสด"),
                                  QStringLiteral("ธนาคาร"), QStringLiteral("ส่วนราชการ"),
                                  QStringLiteral("รวมเงิน")};
    for (int c = 0; c <= kLastCol; ++c)
        m_book.Text(3, c, headings[c], heading);
    const double widths[] = {40, 15, 15, 15, 15};
    for (int c = 0; c <= kLastCol; ++c)
        m_book.ColumnWidth(c, widths[c]);
}

// Text and amount cells share left and right borders, so the rows form the table's vertical lines,
// and the footer's boxed row closes them underneath. Detail rows are italic, and zero amounts
// become bordered blanks.
void TDailySheet::DataRow(const QString& label, const TPurses& p, bool detail, bool withGoven) {
    TXlsxStyle text{false, xaGeneral, xbLeft | xbRight, QString()};
    text.Italic = detail;
    TXlsxStyle amount = text;
    amount.NumberFormat = kSheetMoneyPattern;
    m_book.Text(m_row, 0, label, text);
    m_book.AmountOrBlank(m_row, 1, p.Cash, amount);
    m_book.AmountOrBlank(m_row, 2, p.Bank, amount);
    if (withGoven)
        m_book.AmountOrBlank(m_row, 3, p.Goven, amount);
    else
        m_book.Blank(m_row, 3, TXlsxStyle{false, xaGeneral, xbLeft | xbRight, QString()});
    m_book.AmountOrBlank(m_row, 4, p.Total(), amount);
    ++m_row;
    ++m_rows;
}

// Takes every line of the main activity dated up to the day, or of one sub-activity when sub is 0
// or more; a negative sub means all of them. For each R2ID group it keeps only the CASH, BANK and
// GOVEN of the group's last line and adds these up. Example: group 1 with (100, 0, 0) then (80, 0,
// 0), and group 2 with (0, 50, 0), give (80, 50, 0).
TPurses TDailySheet::Held(qint64 main, qint64 sub) {
    QString statement =
        QStringLiteral("SELECT R2ID, CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=") +
        QString::number(main);
    if (sub >= 0) statement += QStringLiteral(" AND R2ID=") + QString::number(sub);
    // Ordering by R2ID keeps each group together, so the loop meets it once. BILLDATE then ID make
    // the last line the latest one, with ties on a date settled by ID.
    statement += QStringLiteral(" AND BILLDATE<=") + QuotedDate(m_day) +
                 QStringLiteral(" ORDER BY R2ID ASC, BILLDATE ASC, ID ASC");
    TRowCursor lines(m_db, statement);
    const QString R2ID = QStringLiteral("R2ID");
    TPurses sum;
    // No Next here: the inner loop stops on the first line of the next group, which starts the
    // next pass.
    while (lines.Valid()) {
        const qint64 group = lines.Int(R2ID);
        TPurses last;
        for (; lines.Valid() && lines.Int(R2ID) == group; lines.Next())
            last =
                TPurses{lines.Amount(QStringLiteral("CASH")), lines.Amount(QStringLiteral("BANK")),
                        lines.Amount(QStringLiteral("GOVEN"))};
        sum += last;
    }
    return sum;
}

void TDailySheet::Footer(int t) {
    // Written in row t, right under the last data row; the boxed cells close the table.
    m_book.Text(t, 0, QStringLiteral("รวมทั้งสิ้น"), TXlsxStyle{true, xaCenter, xbBox, QString()});
    const TXlsxStyle amount{true, xaGeneral, xbBox, kSheetMoneyPattern};
    m_book.AmountOrBlank(t, 1, m_g.Cash, amount);
    m_book.AmountOrBlank(t, 2, m_g.Bank, amount);
    m_book.AmountOrBlank(t, 3, m_g.Goven, amount);
    m_book.AmountOrBlank(t, 4, m_g.Total(), amount);

    const TYearSettings& s = m_env.Settings;
    const TXlsxStyle centred{false, xaCenter, xbNone, QString()};
    // Offsets from the total row; the gaps at 1, 5, 7 and 12 leave blank rows between the blocks.
    const QList<QPair<int, QString>> lines = {
        {2, QStringLiteral("ลงชื่อ                                ผู้จัดทำรายงาน")},
        {3, QStringLiteral("คณะกรรมการเก็บรักษาเงินได้ตรวจนับเงินสดคงเหลือประจำวัน "
                           "และเอกสารแทนตัวเงินถูกต้องตามรายการข้างต้น ")},
        {4, QStringLiteral("และได้นำเงินสด เอกสารแทนตัวเงินเก็บรักษาไว้ในตู้นิรภัยเป็นที่เรียบร้อยแล้ว")},
        {6, QStringLiteral("กรรมการ                       กรรมการ                       กรรมการ")},
        {8, QStringLiteral("ลงชื่อ                                หัวหน้าหน่วยราชการ")},
        {9, QStringLiteral("     (  ") + s.BossName.trimmed() + QStringLiteral("  )")},
        {10, s.Position.trimmed()},
        {11, QStringLiteral(
                 "          ข้าพเจ้า/ผู้ได้รับมอบหมาย ได้รับเงินสดและเอกสารแทนตัวเงินตามรายการข้างต้นแล้วเมื่อ")},
    };
    for (const auto& l : lines)
        m_book.Merge(t + l.first, 0, kLastCol, l.second, centred);
    // Column 0 only, so the payer's line can share row t + 13 in columns 2 to 4.
    m_book.Text(t + 13, 0, QStringLiteral("ลงชื่อ                              ผู้รับเงิน"), centred);
    m_book.Merge(t + 13, 2, kLastCol, QStringLiteral("ลงชื่อ                              ผู้จ่ายเงิน"),
                 centred);
}

// Walks the main activities in ID order, with one progress step each. The activity whose ID
// matches the Reward setting takes its holdings from RevenueHeldOn and shows its revenue types as
// details. Every other activity takes its holdings from Held and shows its sub-activities as
// details.
int TDailySheet::Run() {
    m_book.AddSheet(QStringLiteral("Daily"));
    Headings();
    const qint64 revenue = SettingRecord(m_env.Settings.Reward);
    TSheetProgress progress(m_env.Progress);
    progress.Start(QStringLiteral("รายงานเงินคงเหลือประจำวัน"),
                   CountRows(m_db, QStringLiteral("FROM TB_REGIS1")));
    for (TRowCursor main(m_db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1 ORDER BY ID ASC"));
         main.Valid(); main.Next()) {
        progress.Step();
        const qint64 id = main.Int(QStringLiteral("ID"));
        const QString name = main.Text(QStringLiteral("RNAME"));
        if (id == revenue) {
            const TCashBank held = RevenueHeldOn(m_db, m_day);
            // Shown when cash plus bank is not zero, negatives included. The grand total gains
            // cash and bank only, as these rows carry no agency amount.
            if (!(held.Cash + held.Bank).isZero()) {
                DataRow(QString::number(id) + QStringLiteral(".   ") + name,
                        TPurses{held.Cash, held.Bank, Money()}, false, false);
                m_g.Cash += held.Cash;
                m_g.Bank += held.Bank;
            }
            // The revenue types are details of the activity's row.
            for (TRowCursor kind(m_db,
                                 QStringLiteral("SELECT ID, RNAME FROM TB_RREWD ORDER BY ID ASC"));
                 kind.Valid(); kind.Next()) {
                const qint64 k = kind.Int(QStringLiteral("ID"));
                const TCashBank h = RevenueHeldOn(m_db, m_day, k);
                if ((h.Cash + h.Bank).isZero()) continue;
                DataRow(QStringLiteral("       %1.%2   ").arg(id).arg(k) +
                            kind.Text(QStringLiteral("RNAME")),
                        TPurses{h.Cash, h.Bank, Money()}, true, false);
            }
            // The revenue activity never goes through Held.
            continue;
        }
        const TPurses p = Held(id, -1);
        // Unlike revenue, an activity shows only when its total is above zero, so zero and
        // negative holdings stay off the sheet and out of the grand total.
        if (p.Total() > Money()) {
            DataRow(QString::number(id) + QStringLiteral(".   ") + name, p, false, true);
            m_g += p;
        }
        // Sub-activities are details of their main activity's row.
        for (TRowCursor sub(m_db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS2 WHERE R1ID=") +
                                      QString::number(id) + QStringLiteral(" ORDER BY ID ASC"));
             sub.Valid(); sub.Next()) {
            const qint64 s = sub.Int(QStringLiteral("ID"));
            const TPurses ps = Held(id, s);
            if (!(ps.Total() > Money())) continue;
            DataRow(QStringLiteral("       %1.%2   ").arg(id).arg(s) +
                        sub.Text(QStringLiteral("RNAME")),
                    ps, true, true);
        }
    }
    // Closes the progress window before the footer and the commit; otherwise the guard would close
    // it only on leaving Run.
    progress.Finish();
    Footer(m_row);
    m_book.Commit();
    return m_rows;
}

} // namespace

// The sheet is a temporary; if Run throws, the workbook's temporary file is removed as it is
// destroyed.
int ExportDailySheet(const TReportEnv& env, const QDate& day, const QString& file) {
    return TDailySheet(env, day, file).Run();
}
