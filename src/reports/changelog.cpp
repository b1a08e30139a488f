// The change log: every change the year's history holds for the days given,
// oldest first, one row a change (when, who, the form or command, the
// record, what changed). A4 upright with the common heading.

#include "common/errors.h"
#include "data/history.h"
#include "print/printcontrol.h"
#include "reports/reportdoc.h"
#include "reports/reportsql.h"

// Used as the document title, the page heading and the progress title.
const QString ChangeLogTitle = QStringLiteral("ประวัติการแก้ไขข้อมูล");

namespace {

// When, user, operation, record and change. DefineColumns gives them 1.25 + 0.75 + 1.3 + 1.3 +
// 2.67 = 7.27.
constexpr int kColumns = 5;
// Where the table starts on the pages after the first.
constexpr double kTopOfTable = 0.7;

// Run reads all the history entries, then prints them row by row. Heading is repeated at the top
// of each page and sets m_rowsTop, from which the column lines are drawn when a page or the table
// ends.
class TChangeLogPrinter {
public:
    explicit TChangeLogPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    void Heading();
    void Row(const THistoryEntry& e);
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }

    TReportRun& m_run;
    TPrintControl& c;
    double m_rowsTop = 0;
};

void TChangeLogPrinter::Heading() {
    const double y = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), y, c.ColumnRight(kColumns), y);
    Font(14, fsBold);
    m_run.PrintRow({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1},
                   {QStringLiteral("วันเวลา"), QStringLiteral("ผู้ใช้"), QStringLiteral("การทำงาน"),
                    QStringLiteral("ข้อมูล"), QStringLiteral("การเปลี่ยนแปลง")});
    Font(12, fsNone);
    m_rowsTop = c.DrawColumnLines(1, kColumns, y, true);
}

// Events show only their kind word. Other entries name the kind, the table and the record number.
void TChangeLogPrinter::Row(const THistoryEntry& e) {
    const QString record = e.Kind == hkEvent
                               ? HistoryKindWord(e.Kind)
                               : QStringLiteral("%1 %2 เลขที่ %3")
                                     .arg(HistoryKindWord(e.Kind), HistoryTableWord(e.Table))
                                     .arg(e.Record);
    const QString operation = e.OpName.isEmpty() ? QStringLiteral("-") : e.OpName;
    m_run.PrintRow({1, 2, 3, 4, 5}, {0, 0, 0, 0, 0},
                   {HistoryTimeText(e.When), e.User, operation, record, HistoryDescription(e)},
                   {3, 4, 5});
}

void TChangeLogPrinter::Run() {
    const TReportParams& p = m_run.Params();
    THistoryFilter f;
    f.From = p.DateFrom;
    f.To = p.DateTo;
    const QList<THistoryEntry> entries = ReadHistory(m_run.Db(), f);
    m_run.StartProgress(ChangeLogTitle, int(entries.size()));
    m_run.PrintHeader(ChangeLogTitle, true);
    c.DefineColumns({1.25, 0.75, 1.3, 1.3, 2.67});
    Heading();
    // With no entries, the table holds one notice in the change column, and the table still closes
    // below it.
    if (entries.isEmpty()) {
        m_run.PrintRow({5}, {0}, {QStringLiteral("ไม่มีการเปลี่ยนแปลงข้อมูลในช่วงวันที่นี้")});
    }
    for (const THistoryEntry& e : entries) {
        m_run.Step();
        // The row's height is measured before printing, so that a row that would not fit moves
        // whole to the next page.
        const double h = c.Measure([&] { Row(e); });
        if (c.GetY() > c.BottomLimit() - c.TopMargin() || !c.Fits(h)) {
            c.DrawColumnLines(1, kColumns, m_rowsTop, true);
            c.NewPage();
            // Pages after the first carry no common header, and the table restarts at kTopOfTable.
            c.SetY(kTopOfTable);
            Heading();
        }
        Row(e);
    }
    c.SetY(c.GetY() + 0.03);
    c.DrawColumnLines(1, kColumns, m_rowsTop, true);
}

} // namespace

void ComposeChangeLog(const TReportEnv& env, const QDate& from, const QDate& to,
                      TPrintControl& pc) {
    // Both checks throw before any document is begun.
    if (!env.Db) throw OrvError(QStringLiteral("Report: no database is open"));
    if (!from.isValid() || !to.isValid())
        throw OrvError(QStringLiteral("Report: the report dates are not set"));
    BeginReportDocument(pc, ChangeLogTitle, false, true, ReportFontName(env.Settings));
    TReportParams params = TReportParams::Numbered(0, from, to);
    TReportRun run(env, params, pc);
    TProgressGuard guard{run};
    TChangeLogPrinter(run).Run();
}
