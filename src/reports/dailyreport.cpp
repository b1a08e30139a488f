// Report 7, the daily remaining-money report: the money the unit holds on one
// day, activity by activity, split into cash, bank and parent-agency
// deposits, with the grand total and the signature blocks. Portrait paper.

#include "common/thai.h"
#include "ledger/ledger.h"
#include "print/printcontrol.h"
#include "reports/dailyholdings.h"
#include "reports/reportsql.h"

namespace {

const QString kTitle = QStringLiteral("รายงานเงินคงเหลือประจำวัน");
constexpr double kLastRowY = 9.6;   // a row at or below this starts a new page
constexpr double kTotalsTopY = 6.3; // the grand total never starts higher
constexpr int kSignatureLines = 13; // the lines of all signature blocks together

class TDailyPrinter {
public:
    explicit TDailyPrinter(TReportRun& run)
        : m_run(run), c(run.Pc()), m_all(run.Params().DailyScope == dsAllActivities),
          m_blankZeros(run.Params().DailyZeros == dzBlank) {}
    void Run();

private:
    double ReportHeader();
    QString Z(Money m) const { return m_blankZeros && m.isZero() ? QString() : PlainAmount(m); }
    // Whether an activity with these lines, or this total, gets a row.
    bool Shows(bool condition) const { return m_all || condition; }
    // Ends the page with the totals so far when the next row, of the given
    // height, would lie too low or leave no room for that carried row.
    void PageCheck(double row);
    // One activity's row over the lines the cursor walks (in R2ID order):
    // each sub-activity group adds its purses after its last line.
    Money ActivityRow(const QString& label, TRowCursor& lines, bool addToTotals);
    void RevenueActivity(const QString& name, int& n);
    void Signatures();
    // A new page for a block of `lines` lines that would not fit.
    void SignatureCheck(int lines);
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }

    TReportRun& m_run;
    TPrintControl& c;
    const bool m_all;
    const bool m_blankZeros;
    double m_tableTop = 0;
    TPurses m_g; // grand totals
};

double TDailyPrinter::ReportHeader() {
    m_run.PrintHeader(kTitle, true);
    c.DefineColumns({3.3, 1.0, 1.0, 1.0, 1.0});
    Font(16, fsBold);
    const double y = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), y, c.ColumnRight(5), y);
    m_run.PrintRow({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1},
                   {QStringLiteral("รายการ"), QStringLiteral("เงินสด"), QStringLiteral("ธนาคาร"),
                    QStringLiteral("ส่วนราชการ"), QStringLiteral("รวม")});
    const double top = c.DrawColumnLines(1, 5, y, true);
    Font(14, fsNone);
    return top;
}

void TDailyPrinter::PageCheck(double row) {
    // The row must fit with the carried-forward row under it.
    if (c.GetY() < kLastRowY && c.Fits(row + c.LineHeight() + 0.1)) return;
    const double y = c.DrawColumnLines(1, 5, m_tableTop, true);
    Font(14, fsBold);
    m_run.PrintRow(
        {1, 2, 3, 4, 5}, {1, 2, 2, 2, 2},
        {QStringLiteral("ยอดยกไป"), Z(m_g.Cash), Z(m_g.Bank), Z(m_g.Goven), Z(m_g.Total())});
    c.DrawColumnLines(2, 5, y, true);
    c.NewPage();
    m_tableTop = ReportHeader();
}

Money TDailyPrinter::ActivityRow(const QString& label, TRowCursor& lines, bool addToTotals) {
    TPurses sum;
    const QString R2ID = QStringLiteral("R2ID");
    while (lines.Valid()) {
        const qint64 group = lines.Int(R2ID);
        TPurses last;
        for (; lines.Valid() && lines.Int(R2ID) == group; lines.Next())
            last =
                TPurses{lines.Amount(QStringLiteral("CASH")), lines.Amount(QStringLiteral("BANK")),
                        lines.Amount(QStringLiteral("GOVEN"))};
        sum += last;
    }
    const Money t = sum.Total();
    if (Shows(t > Money())) {
        const QList<int> cols{1, 2, 3, 4, 5}, aligns{0, 2, 2, 2, 2};
        const QStringList texts{label, Z(sum.Cash), Z(sum.Bank), Z(sum.Goven), Z(t)};
        PageCheck(m_run.RowHeight(cols, aligns, texts, {1}));
        if (addToTotals) m_g += sum;
        m_run.PrintRow(cols, aligns, texts, {1});
    }
    return t;
}

void TDailyPrinter::RevenueActivity(const QString& name, int& n) {
    const QDate day = m_run.Params().DateTo;
    const TCashBank held = RevenueHeldOn(m_run.Db(), day);
    if (!Shows(!(held.Cash + held.Bank).isZero())) return;
    const QList<int> cols{1, 2, 3, 5}, aligns{0, 2, 2, 2};
    const QStringList texts{QString::number(n) + QStringLiteral(".   ") + name, Z(held.Cash),
                            Z(held.Bank), Z(held.Cash + held.Bank)};
    PageCheck(m_run.RowHeight(cols, aligns, texts, {1}));
    m_g.Cash += held.Cash;
    m_g.Bank += held.Bank;
    m_run.PrintRow(cols, aligns, texts, {1});
    // The revenue kinds under it, for information: they are part of the
    // activity's row and add nothing to the grand total.
    Font(14, fsItalic);
    int k = 1;
    for (TRowCursor kind(m_run.Db(),
                         QStringLiteral("SELECT ID, RNAME FROM TB_RREWD ORDER BY ID ASC"));
         kind.Valid(); kind.Next()) {
        const TCashBank h = RevenueHeldOn(m_run.Db(), day, kind.Int(QStringLiteral("ID")));
        if (!Shows(!(h.Cash + h.Bank).isZero())) continue;
        const QStringList kindTexts{QStringLiteral("      %1.%2   ").arg(n).arg(k) +
                                        kind.Text(QStringLiteral("RNAME")),
                                    Z(h.Cash), Z(h.Bank), Z(h.Cash + h.Bank)};
        PageCheck(m_run.RowHeight(cols, aligns, kindTexts, {1}));
        Font(14, fsItalic);
        m_run.PrintRow(cols, aligns, kindTexts, {1});
        ++k;
    }
    Font(14, fsNone);
    ++n;
}

void TDailyPrinter::SignatureCheck(int lines) {
    if (c.GetY() + lines * c.LineHeight() <= c.BottomLimit()) return;
    c.NewPage();
    m_run.PrintHeader(kTitle, true);
    Font(14, fsNone);
    c.NewLine();
}

void TDailyPrinter::Signatures() {
    const TYearSettings& s = m_run.Settings();
    // The blocks belong together: they start on a new page when they would
    // not all fit under the total (each block still checks its own room).
    SignatureCheck(kSignatureLines);
    SignatureCheck(2);
    c.NewLine();
    c.PrintAt(QStringLiteral("ลงชื่อ..................................................ผู้จัดทำรายงาน"),
              4.0, c.GetY());
    c.NewLine();

    SignatureCheck(3);
    c.DefineColumns({7.5});
    c.PrintColumnArray({1}, {0},
                       {QStringLiteral("           คณะกรรมการเก็บรักษาเงินได้ตรวจนับเงินสดคงเหลือประจำวัน "
                                       "และเอกสารแทนตัวเงินถูกต้องตามรายการข้างต้น และได้นำเงินสด "
                                       "เอกสารแทนตัวเงินเก็บรักษาไว้ในตู้นิรภัยเป็นที่เรียบร้อยแล้ว")});

    SignatureCheck(2);
    c.DefineColumns({2.5, 2.5, 2.5});
    const QString dots = QStringLiteral("..................................................");
    c.PrintColumnArray({1, 2, 3}, {1, 1, 1}, {dots, dots, dots});
    const QString member = QStringLiteral("กรรมการ");
    c.PrintColumnArray({1, 2, 3}, {1, 1, 1}, {member, member, member});

    SignatureCheck(3);
    // The role's column ends at the right margin rather than past the paper.
    c.DefineColumns({3.5, 2.0, 1.7});
    c.PrintColumnArray({1, 3}, {2, 0}, {QStringLiteral("ลงชื่อ"), QStringLiteral("หัวหน้าหน่วยราชการ")});
    c.PrintColumnArray({1, 2, 3}, {2, 1, 0},
                       {QStringLiteral("("), s.BossName.trimmed(), QStringLiteral(")")});
    if (s.Position.trimmed().isEmpty())
        c.NewLine();
    else
        c.PrintColumnArray({2}, {1}, {s.Position.trimmed()});

    SignatureCheck(3);
    c.DefineColumns({7.3});
    c.DrawLine(1, c.ColumnLeft(1), c.GetY(), c.ColumnRight(1), c.GetY());
    c.PrintColumnArray(
        {1}, {0},
        {QStringLiteral("          ข้าพเจ้า/ผู้ได้รับมอบหมาย ได้รับเงินสดและเอกสารแทนตัวเงินตามรายการข้างต้น"
                        "แล้วเมื่อ..................................................")});
    c.PrintColumnArray(
        {1, 1}, {0, 2},
        {QStringLiteral("ลงชื่อ....................................................ผู้รับเงิน"),
         QStringLiteral("ลงชื่อ..................................................ผู้จ่ายเงิน")});
}

void TDailyPrinter::Run() {
    TDataUtil& db = m_run.Db();
    const QString day = QuotedDate(m_run.Params().DateTo);
    m_run.StartProgress(QStringLiteral("พิมพ์เงินคงเหลือประจำวัน"),
                        CountRows(db, QStringLiteral("FROM TB_REGIS1")));
    m_tableTop = ReportHeader();

    int n = 1;
    for (TRowCursor main(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1 ORDER BY ID ASC"));
         main.Valid(); main.Next()) {
        m_run.Step();
        const qint64 id = main.Int(QStringLiteral("ID"));
        const QString name = main.Text(QStringLiteral("RNAME"));
        if (id == m_run.RevenueActivity()) {
            RevenueActivity(name, n);
            continue;
        }
        {
            TRowCursor lines(
                db, QStringLiteral("SELECT R2ID, CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=") +
                        QString::number(id) + QStringLiteral(" AND BILLDATE<=") + day +
                        QStringLiteral(" ORDER BY R2ID ASC, BILLDATE ASC, ID ASC"));
            if (Shows(lines.Valid())) {
                const Money t =
                    ActivityRow(QString::number(n) + QStringLiteral(".   ") + name, lines, true);
                if (Shows(!t.isZero())) ++n;
            }
        }
        TRowCursor sub(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS2 WHERE R1ID=") +
                               QString::number(id) + QStringLiteral(" ORDER BY ID ASC"));
        if (!sub.Valid()) continue;
        int k = 1;
        Font(14, fsItalic);
        for (; sub.Valid(); sub.Next()) {
            TRowCursor lines(
                db, QStringLiteral("SELECT R2ID, CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=") +
                        QString::number(id) + QStringLiteral(" AND R2ID=") +
                        QString::number(sub.Int(QStringLiteral("ID"))) +
                        QStringLiteral(" AND BILLDATE<=") + day +
                        QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC"));
            if (!Shows(lines.Valid())) continue;
            const Money t = ActivityRow(QStringLiteral("      %1.%2   ").arg(n - 1).arg(k) +
                                            sub.Text(QStringLiteral("RNAME")),
                                        lines, false);
            if (Shows(!t.isZero())) ++k;
        }
        Font(14, fsNone);
    }

    if (c.GetY() < kTotalsTopY) c.SetY(kTotalsTopY);
    Font(14, fsBold);
    if (!c.Fits(c.LineHeight())) PageCheck(c.BottomLimit());
    const double y = c.DrawColumnLines(1, 5, m_tableTop, true);
    Font(14, fsBold);
    m_run.PrintRow({1, 2, 3, 4, 5}, {1, 2, 2, 2, 2},
                   {QStringLiteral("รวมทั้งสิ้น"), Z(m_g.Cash), Z(m_g.Bank), Z(m_g.Goven),
                    AmountCell(m_g.Total())});
    c.DrawColumnLines(2, 5, y, true);
    Font(14, fsNone);
    Signatures();
}

} // namespace

void PrintDailyReport(TReportRun& run) {
    TDailyPrinter(run).Run();
}
