// Report 10, the opening balances list: for every activity with an opening
// line, its cash, its bank money with the account it lies in and its deposit
// with the parent agency. No dates, no totals. Landscape paper.

#include "common/thai.h"
#include "ledger/ledger.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

namespace {

const QString kTitle = QStringLiteral("รายการเปิดบัญชี");
// Top of the column heading in page units; Heading draws its rule here, so the table starts at the
// same height on the first page and on every new page.
constexpr double kHeadingY = 1.22;

class TOpeningListPrinter {
public:
    explicit TOpeningListPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    // What OpeningOf found for one activity. found stays false when the activity has no row with
    // FLAGS=7, and line is that row's ID, which AccountText matches against the passbook's RESERV
    // column.
    struct Opening {
        bool found = false;
        qint64 line = 0;
        Money cash, bank, goven;
    };
    Opening OpeningOf(qint64 main, qint64 sub);
    QString AccountText(qint64 main, qint64 sub, const Opening& o);
    void Heading();
    // A new page when rows of the given height would not fit.
    void PageCheck(bool beforeMain, double rows);
    void ActivityRow(const QString& label, qint64 main, qint64 sub, const Opening& o);
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }

    TReportRun& m_run;
    TPrintControl& c;
    double m_rowsTop = 0;
};

// Takes the earliest FLAGS=7 row of the main and sub pair, by bill date then ID, and ignores any
// later ones; sub 0 stands for a main activity read on its own.
TOpeningListPrinter::Opening TOpeningListPrinter::OpeningOf(qint64 main, qint64 sub) {
    Opening o;
    TRowCursor q(m_run.Db(),
                 QStringLiteral("SELECT ID, CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=") +
                     QString::number(main) + QStringLiteral(" AND R2ID=") + QString::number(sub) +
                     QStringLiteral(" AND FLAGS=7 ORDER BY BILLDATE ASC, ID ASC"));
    if (!q.Valid()) return o;
    o.found = true;
    o.line = q.Int(QStringLiteral("ID"));
    o.cash = q.Amount(QStringLiteral("CASH"));
    o.bank = q.Amount(QStringLiteral("BANK"));
    o.goven = q.Amount(QStringLiteral("GOVEN"));
    return o;
}

QString TOpeningListPrinter::AccountText(qint64 main, qint64 sub, const Opening& o) {
    // Empty text when the opening bank money is zero or below, so no account is looked up for a
    // row without bank money.
    if (o.bank <= Money()) return QString();
    auto text = [](TRowCursor& r) {
        return r.Text(QStringLiteral("BACC")) + QStringLiteral(" : ") +
               r.Text(QStringLiteral("BNAME"));
    };
    // The account the opening bank money lies in; without a passbook row of
    // its own (money carried in by the closing), the activity's earliest one.
    {
        TRowCursor r(
            m_run.Db(),
            QStringLiteral("SELECT b.BACC, b.BNAME FROM TB_DEPOSIT d LEFT OUTER JOIN TB_BANK b ON "
                           "d.BKID=b.ID WHERE d.RESERV=") +
                QString::number(o.line) + QStringLiteral(" ORDER BY d.ID ASC"));
        if (r.Valid()) return text(r);
    }
    TRowCursor r(
        m_run.Db(),
        QStringLiteral("SELECT b.BACC, b.BNAME FROM TB_DEPOSIT d LEFT OUTER JOIN TB_BANK b ON "
                       "d.BKID=b.ID WHERE d.R1ID=") +
            QString::number(main) + QStringLiteral(" AND d.R2ID=") + QString::number(sub) +
            QStringLiteral(" ORDER BY d.BILLDATE ASC, d.ID ASC"));
    // When the activity has no passbook row at all, the cell carries a fixed not-found text
    // instead of staying blank.
    return r.Valid() ? text(r) : QStringLiteral("ไม่พบข้อมูล");
}

// Rules the table top, prints the bold column titles and keeps in m_rowsTop the Y where the rows
// begin; PageCheck and Run draw the column lines down from there.
void TOpeningListPrinter::Heading() {
    c.SetY(kHeadingY);
    c.DrawLine(1, c.ColumnLeft(1), kHeadingY, c.ColumnRight(5), kHeadingY);
    Font(14, fsBold);
    m_run.PrintRow({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1},
                   {QStringLiteral("กิจกรรมหลัก/กิจกรรมย่อย"), QStringLiteral("เงินสด"),
                    QStringLiteral("เลข : ชื่อบัญชีธนาคาร"), QStringLiteral("ธนาคาร"),
                    QStringLiteral("ต้นสังกัด")});
    Font(14, fsNone);
    m_rowsTop = c.DrawColumnLines(1, 5, kHeadingY, true);
}

void TOpeningListPrinter::PageCheck(bool beforeMain, double rows) {
    // Stays on the page only while Y is within the bottom limit less the top margin and rows of
    // the measured height still fit.
    if (c.GetY() <= c.BottomLimit() - c.TopMargin() && c.Fits(rows)) return;
    // Before a main activity the column lines are closed 0.03 below the last row, the same gap Run
    // leaves at the end.
    if (beforeMain) c.SetY(c.GetY() + 0.03);
    // Closes this page's table from m_rowsTop before the break; Heading then sets m_rowsTop again
    // for the new page.
    c.DrawColumnLines(1, 5, m_rowsTop, true);
    c.NewPage();
    Heading();
}

void TOpeningListPrinter::ActivityRow(const QString& label, qint64 main, qint64 sub,
                                      const Opening& o) {
    m_run.PrintRow({1, 2, 3, 4, 5}, {0, 2, 0, 2, 2},
                   {label, AmountCell(o.cash), AccountText(main, sub, o), AmountCell(o.bank),
                    AmountCell(o.goven)});
}

void TOpeningListPrinter::Run() {
    TDataUtil& db = m_run.Db();
    // Progress counts main activities, and Run calls Step once per main whether or not it prints
    // anything.
    m_run.StartProgress(kTitle, CountRows(db, QStringLiteral("FROM TB_REGIS1")));
    m_run.PrintHeader(kTitle, false);
    c.DefineColumns({4.1, 1.0, 3.5, 1.0, 1.0});
    Heading();

    struct Activity {
        qint64 id;
        QString name;
    };
    std::vector<Activity> mains;
    for (TRowCursor m(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1 ORDER BY ID ASC"));
         m.Valid(); m.Next())
        mains.push_back({m.Int(QStringLiteral("ID")), m.Text(QStringLiteral("RNAME"))});
    for (const Activity& m : mains) {
        m_run.Step();
        std::vector<Activity> subs;
        for (TRowCursor s(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS2 WHERE R1ID=") +
                                  QString::number(m.id) + QStringLiteral(" ORDER BY ID ASC"));
             s.Valid(); s.Next())
            subs.push_back({s.Int(QStringLiteral("ID")), s.Text(QStringLiteral("RNAME"))});
        // A main with no sub-activities prints its own opening under sub 0; one with
        // sub-activities prints only theirs, so an opening stored under sub 0 of such a main is
        // not listed.
        if (subs.empty()) {
            const Opening o = OpeningOf(m.id, 0);
            if (!o.found) continue;
            // Measure sizes the row by running it, so the row is built twice, account lookup
            // included: once to decide the page break and once to print.
            PageCheck(true, c.Measure([&] { ActivityRow(m.name, m.id, 0, o); }));
            ActivityRow(m.name, m.id, 0, o);
            continue;
        }
        // named records whether the main's name line is out; a main whose sub-activities all lack
        // openings prints nothing at all.
        bool named = false;
        for (const Activity& s : subs) {
            const Opening o = OpeningOf(m.id, s.id);
            if (!o.found) continue;
            // The main activity's name stays with its first sub-activity.
            const auto rows = [&] {
                if (!named) m_run.PrintRow({1}, {0}, {m.name});
                ActivityRow(QStringLiteral("     - ") + s.name, m.id, s.id, o);
            };
            // Before the first printed sub-activity the break counts as before a main, and the
            // measured height includes the name line, so the name never ends a page alone.
            PageCheck(!named, c.Measure(rows));
            rows();
            named = true;
        }
    }
    c.SetY(c.GetY() + 0.03);
    c.DrawColumnLines(1, 5, m_rowsTop, true);
}

} // namespace

void PrintOpeningList(TReportRun& run) {
    TOpeningListPrinter(run).Run();
}
