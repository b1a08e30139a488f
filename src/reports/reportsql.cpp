/*
 * Holds the shared machinery of the report routines: a row cursor that walks one statement forward
 * and reads fields by name, small helpers for amount cells, row counts and statement dates, and
 * the per-report context. A routine builds one TReportRun, prints the common heading, then for
 * each cursor row measures and prints table rows through RowHeight and PrintRow. The activity and
 * category name caches fill on first use and last as long as the run. Progress calls reach the
 * environment's object only after StartProgress has found one.
 */
#include "reports/reportsql.h"

#include "data/query.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "ledger/ledger.h"
#include "ledger/linemessage.h"
#include "print/printcontrol.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>

// The query runs here, and the cursor already stands on the first row, so Valid is false at once
// for an empty result. The record is taken before next() so that Column can resolve names even
// when no row came back.
TRowCursor::TRowCursor(TDataUtil& db, const QString& statement, const QVariantList& params)
    : m_query(Select(db, statement, params)) {
    m_record = m_query.record();
    m_valid = m_query.next();
}

// A name the record lacks is cached as -1; QSqlQuery::value(-1) gives an invalid QVariant, so Text
// then reads empty and Int reads 0.
int TRowCursor::Column(const QString& name) const {
    auto it = m_columns.constFind(name);
    if (it == m_columns.constEnd()) it = m_columns.insert(name, m_record.indexOf(name));
    return *it;
}

QString TRowCursor::Text(const QString& name) const {
    return m_query.value(Column(name)).toString().trimmed();
}

// Money::fromSqlValue raises OrvError for a value it cannot hold; the catch adds the current row's
// record number, date and document number to that message and raises it again.
Money TRowCursor::Amount(const QString& name) const {
    try {
        return Money::fromSqlValue(m_query.value(Column(name)));
    } catch (const OrvError& e) {
        // An amount out of range names its row, when the row says which.
        throw OrvError(RowMessage(e.message()));
    }
}

// Without an ID column, or once the walk has passed the last row, the message comes back
// unchanged. BILLDATE and BILLNO are added only when the statement selected them.
QString TRowCursor::RowMessage(const QString& message) const {
    const int id = Column(QStringLiteral("ID"));
    if (id < 0 || !m_valid) return message;
    const int date = Column(QStringLiteral("BILLDATE")),
              document = Column(QStringLiteral("BILLNO"));
    return InRecordMessage(message, m_query.value(id).toLongLong(),
                           date < 0 ? QString() : DateTextDisplay(m_query.value(date).toString()),
                           document < 0 ? QString() : m_query.value(document).toString());
}

// The figures are checked in the order given, and the first one past the limit stops the report.
void TRowCursor::RequireWithinLimit(std::initializer_list<Money> figures) const {
    for (const Money m : figures)
        if (!Money::withinLimit(m)) throw OrvError(RowMessage(Money::LimitText(m)));
}

qint64 TRowCursor::Int(const QString& name) const {
    return m_query.value(Column(name)).toLongLong();
}

// There is no row to name here, so the limit message stands alone. The pattern groups thousands
// and keeps two decimals: 1234.5 prints as "1,234.50".
QString AmountCell(Money amount) {
    if (!Money::withinLimit(amount)) throw OrvError(Money::LimitText(amount));
    return FormatMoney(QStringLiteral("###,###,###,##0.00"), amount);
}

// fromWhere must begin with FROM. The count is read as a 64-bit value and narrowed to int.
int CountRows(TDataUtil& db, const QString& fromWhere, const QVariantList& params) {
    return int(Scalar(db, QStringLiteral("SELECT COUNT(*) ") + fromWhere, params).toLongLong());
}

QString QuotedDate(const QDate& date) {
    return u'\'' + DateToText(date) + u'\'';
}

// The setting text goes through ItemKeyNumber before TextToInt turns it into a record number; the
// constructor uses this for the revenue and guarantee activities.
qint64 SettingRecord(const QString& value) {
    return TextToInt(ItemKeyNumber(value));
}

// ---------------------------------------------------------------------------

namespace {
// No report text is set below this share of its size.
constexpr double kSmallestShare = 0.8;
} // namespace

// The font and the two activity numbers are worked out once here. The environment and parameters
// are held by reference, so both must outlive the run.
TReportRun::TReportRun(const TReportEnv& env, const TReportParams& params, TPrintControl& pc)
    : m_env(env), m_params(params), m_pc(pc), m_font(ReportFontName(env.Settings)),
      m_reward(SettingRecord(env.Settings.Reward)), m_insure(SettingRecord(env.Settings.Insure)) {}

void TReportRun::PrintCentered(const QString& text) {
    TPrintControl& c = m_pc;
    const TPrintFont font = c.CurrentFont();
    const double room = c.RightLimit() - c.LeftMargin();
    // Width is the text's device width over the horizontal dpi, giving inches like the margins.
    const double width = double(c.TextWidth(text)) / c.Metrics().xDpi;
    if (width > room && width > 0) {
        // A long agency name is set smaller rather than run off the paper,
        // down to 80 % of the size; beyond that it takes two lines.
        const double size = std::floor(font.size * room / width * 2) / 2;
        if (size >= font.size * kSmallestShare) {
            c.SetFont(font.name, size, font.style, font.color);
            c.PrintCenter(text);
        } else {
            // Centred lines broken inside the room, as many as it takes; the
            // cursor is left on the last of them.
            c.SetFont(font.name, font.size * kSmallestShare, font.style, font.color);
            const double y = c.GetY();
            // The box starts 0.03 inch left of the margin and 0.075 inch above the cursor; the
            // cursor is then put back up by that offset and one line, never above where it
            // started, so the caller's NewLine lands below the last line.
            c.PrintTextBox(text, 2, c.LeftMargin() - 0.03, y - 0.075, room, false);
            c.SetY(std::max(y, c.GetY() - 0.075 - c.LineHeight()));
        }
        // The caller's font is restored on both paths, so later lines are set at full size.
        c.SetFont(font.name, font.size, font.style, font.color);
    } else {
        c.PrintCenter(text);
    }
}

double TReportRun::PrintHeader(const QString& title, bool withDates) {
    TPrintControl& c = m_pc;
    c.SetFont(m_font, 16, fsBold, Qt::black);
    PrintCentered(title + QStringLiteral("  ปีงบประมาณ  ") + QString::number(m_env.Year));
    c.NewLine();
    if (withDates) {
        // Equal first and last days print the single-day line instead of a range.
        if (m_params.DateFrom != m_params.DateTo)
            PrintCentered(QStringLiteral("ระหว่างวันที่  ") + ThaiDateText(false, m_params.DateFrom) +
                          QStringLiteral("  ถึงวันที่  ") + ThaiDateText(false, m_params.DateTo));
        else
            PrintCentered(QStringLiteral("ประจำวันที่  ") + ThaiDateText(false, m_params.DateFrom));
        c.NewLine();
    }
    PrintCentered(QStringLiteral("หน่วย ") + m_env.Settings.Company.trimmed() +
                  QStringLiteral("  สังกัด ") + m_env.Settings.Owner.trimmed());
    c.NewLine();
    c.SetFont(m_font, 14, fsBold, Qt::black);
    return c.GetY();
}

namespace {
// One cell of PrintRow in the current font.
void Cell(TPrintControl& c, int col, int align, const QString& text) {
    // Right-aligned and centred cells go straight to PrintColumnArray. A left-aligned cell becomes
    // a text box 0.06 inch narrower than its column, which may wrap, and the cursor is kept at or
    // below the row top.
    if (align != 0) {
        c.PrintColumnArray({col}, {align}, {text});
        return;
    }
    // Left-aligned text keeps clear of the rule on its right as well.
    const double y = c.GetY();
    c.PrintTextBox(text, 0, c.ColumnLeft(col), y, c.ColumnRight(col) - c.ColumnLeft(col) - 0.06,
                   false);
    c.SetY(std::max(c.GetY(), y));
}
} // namespace

void TReportRun::PrintRow(const QList<int>& columns, const QList<int>& aligns,
                          const QStringList& texts, const QList<int>& wrap) {
    TPrintControl& c = m_pc;
    if (columns.size() != aligns.size() || columns.size() != texts.size() || columns.isEmpty()) {
        // Unequal lists or an empty row are handed over unchanged so that the engine raises its
        // own error.
        c.PrintColumnArray(columns, aligns, texts); // raises the engine's error
        return;
    }
    const double top = c.GetY();
    double bottom = top + c.LineHeight();
    const TPrintFont font = c.CurrentFont();
    const int dpi = c.Metrics().xDpi;
    for (int i = 0; i < columns.size(); ++i) {
        const int col = columns[i];
        // Empty texts and columns outside the defined ones skip the fitting.
        if (texts[i].isEmpty() || col < 1 || col > c.ColumnCount()) {
            c.PrintColumnArray({col}, {aligns[i]}, {texts[i]});
            continue;
        }
        // 0.08 inch of each column is kept clear of the rules.
        const double room = c.ColumnRight(col) - c.ColumnLeft(col) - 0.08;
        const double width = double(c.TextWidth(texts[i])) / dpi;
        // Every cell starts at the row top; bottom keeps the lowest point any cell reached, so the
        // row ends below its tallest cell.
        c.SetY(top);
        if (wrap.contains(col) || width <= room || room <= 0) {
            Cell(c, col, aligns[i], texts[i]);
        } else {
            // Set smaller down to 80 % of the size, never below: a text that
            // still does not fit takes a second line.
            const double size =
                std::max(font.size * kSmallestShare, std::floor(font.size * room / width * 2) / 2);
            // The size is the fit rounded down to a half point but never under 80 %. Example: 12
            // points, room 1.0, width 1.4 gives 8.5, raised to 9.6; at that size the left-aligned
            // box wraps.
            c.SetFont(font.name, size, font.style, font.color);
            Cell(c, col, aligns[i], texts[i]);
            c.SetFont(font.name, font.size, font.style, font.color);
        }
        bottom = std::max(bottom, c.GetY());
    }
    c.SetY(bottom);
}

double TReportRun::RowHeight(const QList<int>& columns, const QList<int>& aligns,
                             const QStringList& texts, const QList<int>& wrap) {
    // Measure runs PrintRow without setting anything and returns its height, so a routine can
    // check the page before the row is printed.
    return m_pc.Measure([&] { PrintRow(columns, aligns, texts, wrap); });
}

QString TReportRun::ActivityName(int level, qint64 id) const {
    return ::ActivityName(Db(), level, id);
}

void TReportRun::PrintActivityCell(qint64 main, qint64 sub, int column, bool bracketed) {
    QString name = ActivityName(1, main);
    if (sub != 0) {
        const QString s = ActivityName(2, sub);
        name += bracketed ? QStringLiteral(" [") + s + u']' : QStringLiteral(" - ") + s;
    }
    m_pc.PrintColumnArray({column}, {0}, {name});
}

bool TReportRun::HasCategory(int flags, qint64 main) const {
    // Guarantee and state-revenue lines carry no expense category, whatever
    // their MCODE holds (old remittance lines hold the activity's number).
    if (flags == bfGuarantee || flags == bfRevenue) return false;
    // A main of 0 is never matched, so a setting that yields 0 does not take the category from
    // lines without an activity.
    return !(main != 0 && (main == m_reward || main == m_insure));
}

QString TReportRun::CategoryText(qint64 category, int flags, qint64 main) {
    if (category <= 0 || !HasCategory(flags, main)) return QString();
    // The whole of TB_MATH is read on the first call that needs it; a number not found, or 0 or
    // less, gives an empty text.
    if (!m_categoriesRead) {
        m_categoriesRead = true;
        for (TRowCursor c(Db(), QStringLiteral("SELECT ID, MNAME FROM TB_MATH")); c.Valid();
             c.Next())
            m_categories.insert(c.Int(QStringLiteral("ID")), c.Text(QStringLiteral("MNAME")));
    }
    return m_categories.value(category);
}

QString TReportRun::ActivityText(qint64 main, qint64 sub, bool bracketed) {
    if (!m_activitiesRead) {
        // A register names an activity on nearly every row: all names are
        // read at once rather than one statement per activity.
        m_activitiesRead = true;
        for (TRowCursor c(Db(), QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1")); c.Valid();
             c.Next())
            m_mainNames.insert(c.Int(QStringLiteral("ID")), c.Text(QStringLiteral("RNAME")));
        for (TRowCursor c(Db(), QStringLiteral("SELECT ID, RNAME FROM TB_REGIS2")); c.Valid();
             c.Next())
            m_subNames.insert(c.Int(QStringLiteral("ID")), c.Text(QStringLiteral("RNAME")));
    }
    // An id missing from the bulk read is looked up singly through ActivityName and then cached,
    // so repeats cost no statement.
    auto name = [this](QHash<qint64, QString>& cache, int level, qint64 id) {
        auto it = cache.constFind(id);
        if (it == cache.constEnd()) it = cache.insert(id, ActivityName(level, id));
        return *it;
    };
    QString text = name(m_mainNames, 1, main);
    if (sub != 0) {
        const QString s = name(m_subNames, 2, sub);
        text += bracketed ? QStringLiteral(" [") + s + u']' : QStringLiteral(" - ") + s;
    }
    return text;
}

void TReportRun::PrintCategoryCell(qint64 category, int flags, qint64 main, int column) {
    const QString name = CategoryText(category, flags, main);
    if (!name.isEmpty()) m_pc.PrintColumnArray({column}, {0}, {name});
}

// Without a progress object the flag stays false, and Step and FinishProgress then do nothing.
void TReportRun::StartProgress(const QString& caption, int maximum) {
    if (!m_env.Progress) return;
    m_env.Progress->Start(caption, maximum);
    m_progressStarted = true;
}

void TReportRun::Step() {
    if (m_progressStarted) m_env.Progress->Step();
}

void TReportRun::FinishProgress() {
    if (!m_progressStarted) return;
    // The flag is cleared first, so a second call, as from TProgressGuard after an explicit
    // finish, does not finish twice.
    m_progressStarted = false;
    m_env.Progress->Finish();
}
