#pragma once

// Helpers of the report tests: a year built through the booking operations,
// reports composed on a printer with fixed metrics, and the recorded pages
// read back as rows of text with their columns.

#include "ledgerfixture.h"
#include "print/printcontrol.h"
#include "print/printtestkit.h"
#include "reports/report.h"

#include "common/thai.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace rt {

// A date of the test year from its Buddhist-era date text.
inline QDate D(const char* text) {
    return TextToDate(QString::fromLatin1(text));
}

// The settings the reports print with.
inline TYearSettings Settings() {
    TYearSettings s;
    s.Company = QStringLiteral("โรงเรียนบ้านทดสอบ");
    s.Owner = QStringLiteral("สำนักงานเขตทดสอบ");
    s.Reward = QStringLiteral("7");
    s.Insure = QStringLiteral("8..เงินรับฝากประกันสัญญา");
    s.BossName = QStringLiteral("นายใหญ่ ใจดี");
    s.Position = QStringLiteral("ผู้อำนวยการโรงเรียน");
    s.Font = QStringLiteral("Laksaman");
    return s;
}

inline TReportEnv Env(LedgerYear& y, TReportProgress* progress = nullptr) {
    TReportEnv env;
    env.Db = &y.db();
    env.Year = LedgerYear::Year;
    env.Settings = Settings();
    env.Progress = progress;
    return env;
}

// Composes the report on an A4 printer at 300 dpi and closes the document,
// so that every page carries its number. Every report composed here is
// checked to keep all it sets on the printable area of its pages.
inline std::unique_ptr<TPrintControl> Compose(const TReportEnv& env, const TReportParams& p) {
    auto c = std::make_unique<TPrintControl>(std::make_unique<printtest::FixedDevice>());
    ComposeReport(env, p, *c);
    c->PrintRange(0, 0); // ends the document without printing
    printtest::AllOnPages(*c, ReportDescription(p), __FILE__, __LINE__);
    return c;
}

// A progress that remembers what it was told.
struct CountingProgress : TReportProgress {
    QString caption;
    int maximum = -1;
    int steps = 0;
    int starts = 0;
    int finishes = 0;
    void Start(const QString& c, int m) override {
        caption = c;
        maximum = m;
        steps = 0;
        ++starts;
    }
    void Step() override { ++steps; }
    void Finish() override { ++finishes; }
};

// A year shared by the rows of one test's data table: built once, on first
// use, and kept until a test asks for a year under another key.
class SharedYear {
public:
    template <class Build> LedgerYear& get(const QString& key, Build build) {
        if (!m_year || key != m_key) {
            m_year.reset();
            m_year = std::make_unique<LedgerYear>();
            m_key = key;
            build(*m_year);
        }
        return *m_year;
    }

private:
    std::unique_ptr<LedgerYear> m_year;
    QString m_key;
};

// One printed row: the texts that share a top edge, left to right.
struct Row {
    double y = 0;
    std::vector<printtest::PageText> runs;
    QString text() const {
        QStringList t;
        for (const auto& r : runs)
            t << r.text;
        return t.join(QStringLiteral(" | "));
    }
    bool bold() const {
        return std::all_of(runs.begin(), runs.end(), [](const auto& r) { return r.bold; });
    }
    bool contains(const QString& s) const {
        return std::any_of(runs.begin(), runs.end(),
                           [&](const auto& r) { return r.text.contains(s); });
    }
};

inline std::vector<Row> Rows(const TPrintControl& c, int page) {
    auto texts = printtest::Texts(c, page);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.y < b.y; });
    std::vector<Row> rows;
    for (const auto& t : texts) {
        if (rows.empty() || t.y - rows.back().y > 0.02) rows.push_back(Row{t.y, {}});
        rows.back().runs.push_back(t);
    }
    for (Row& r : rows)
        std::sort(r.runs.begin(), r.runs.end(),
                  [](const auto& a, const auto& b) { return a.x < b.x; });
    return rows;
}

// All rows of all pages' text, one string per row (for messages).
inline QString Dump(const TPrintControl& c) {
    QStringList out;
    for (int p = 1; p <= c.PageCount(); ++p) {
        out << QStringLiteral("--- page %1").arg(p);
        for (const Row& r : Rows(c, p))
            out << QStringLiteral("%1: %2").arg(r.y, 0, 'f', 2).arg(r.text());
    }
    return out.join(u'\n');
}

// The table grid of a report: column edges from the left margin.
struct Grid {
    QList<double> widths;
    double left = 0.5;
    double Left(int col) const {
        double x = left;
        for (int i = 1; i < col; ++i)
            x += widths.value(i - 1);
        return x;
    }
    double Right(int col) const { return Left(col) + widths.value(col - 1); }
    // The texts of a row that start inside the column, joined.
    QString Cell(const Row& r, int col) const {
        QStringList t;
        for (const auto& run : r.runs)
            if (run.x >= Left(col) - 1e-6 && run.x < Right(col) - 1e-6) t << run.text;
        return t.join(QString());
    }
    QStringList Cells(const Row& r) const {
        QStringList out;
        for (int c = 1; c <= widths.size(); ++c)
            out << Cell(r, c);
        return out;
    }
};

// The first row at or after index `from` holding the text; -1 when none.
inline int FindRow(const std::vector<Row>& rows, const QString& text, int from = 0) {
    for (int i = from; i < int(rows.size()); ++i)
        if (rows[size_t(i)].contains(text)) return i;
    return -1;
}

inline int CountRows(const std::vector<Row>& rows, const QString& text) {
    return int(
        std::count_if(rows.begin(), rows.end(), [&](const Row& r) { return r.contains(text); }));
}

} // namespace rt
