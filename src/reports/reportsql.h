#pragma once

// Internal helpers of the report routines: forward-only row walks, the
// quoted date texts of statements, and the running context of one report.

#include "common/money.h"
#include "reports/report.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <initializer_list>

class TDataUtil;
class TPrintControl;

// A forward-only walk over the rows of one statement: only the current row
// is held. Field values are read by name.
class TRowCursor {
public:
    TRowCursor(TDataUtil& db, const QString& statement, const QVariantList& params = {});
    bool Valid() const { return m_valid; }
    void Next() { m_valid = m_query.next(); }
    QString Text(const QString& name) const; // trimmed; empty for NULL
    Money Amount(const QString& name) const; // exact; 0 for NULL
    qint64 Int(const QString& name) const;   // 0 for NULL
    // The message with the current row named (record number, date and
    // document number, as far as the row has them).
    QString RowMessage(const QString& message) const;
    // A running figure the row took past the amount limit fails the report
    // with the limit's message naming the row: a total that cannot be
    // stored is never printed (it would not fit its column either).
    void RequireWithinLimit(std::initializer_list<Money> figures) const;
    QSqlQuery& Query() { return m_query; }

private:
    // The column of a field name, looked up once: asking the driver for the
    // record of a statement costs far more than reading a value.
    int Column(const QString& name) const;

    QSqlQuery m_query;
    bool m_valid = false;
    mutable QHash<QString, int> m_columns;
    QSqlRecord m_record;
};

// An amount as a report's cell prints it ("1,234.50"; blank for zero). A
// figure past the amount limit fails the report with the limit's message:
// it cannot be stored, and it would not fit its column either.
QString AmountCell(Money amount);

// "SELECT COUNT(*) " + fromWhere.
int CountRows(TDataUtil& db, const QString& fromWhere, const QVariantList& params = {});
// The date text of a date in single quotes, as statements take it.
QString QuotedDate(const QDate& date);
// The record number that a setting holds (a pick-list item or a number).
qint64 SettingRecord(const QString& value);

// One report while it is composed.
class TReportRun {
public:
    TReportRun(const TReportEnv& env, const TReportParams& params, TPrintControl& pc);
    TDataUtil& Db() const { return *m_env.Db; }
    TPrintControl& Pc() const { return m_pc; }
    const TReportParams& Params() const { return m_params; }
    const TYearSettings& Settings() const { return m_env.Settings; }
    int Year() const { return m_env.Year; }
    const QString& Font() const { return m_font; }
    qint64 RevenueActivity() const { return m_reward; }
    qint64 GuaranteeActivity() const { return m_insure; }

    // The common header block: title with the fiscal year, the date line
    // (range or single day) when asked, the unit and its parent agency.
    // Leaves the font at 14 points bold; returns the Y after the block.
    double PrintHeader(const QString& title, bool withDates);
    // A centred line; one wider than the room between the margins is set
    // smaller (down to 60 %) so that it stays on the paper.
    void PrintCentered(const QString& text);
    // The activity's name in one table cell: "main - sub" or "main [sub]".
    void PrintActivityCell(qint64 main, qint64 sub, int column, bool bracketed);
    // The expense category of a ledger line in one table cell. Guarantee and
    // state-revenue lines (by kind or by activity) have no category.
    void PrintCategoryCell(qint64 category, int flags, qint64 main, int column);
    // The texts of those two cells, read once per report: a register of many
    // lines names the same few activities and categories over and over.
    QString ActivityText(qint64 main, qint64 sub, bool bracketed);
    QString CategoryText(qint64 category, int flags, qint64 main);
    // Whether a ledger line can carry an expense category at all.
    bool HasCategory(int flags, qint64 main) const;
    // One table row like PrintColumnArray. Texts that cannot break (dates,
    // numbers, amounts, headings) are set in a smaller size, down to 80 %,
    // when they are wider than their cell, and take a second line beyond
    // that; the columns in `wrap` (the descriptions) keep the size and wrap
    // onto further lines. Left-aligned texts keep clear of both rules. The
    // row is at least one line of the current font high.
    void PrintRow(const QList<int>& columns, const QList<int>& aligns, const QStringList& texts,
                  const QList<int>& wrap = {});
    // The height PrintRow would give the row, nothing set.
    double RowHeight(const QList<int>& columns, const QList<int>& aligns, const QStringList& texts,
                     const QList<int>& wrap = {});
    // Name of a main activity (level 1) or a sub-activity (level 2).
    QString ActivityName(int level, qint64 id) const;

    // The progress of the report's loop.
    void StartProgress(const QString& caption, int maximum);
    void Step();
    void FinishProgress();

private:
    const TReportEnv& m_env;
    const TReportParams& m_params;
    TPrintControl& m_pc;
    QString m_font;
    qint64 m_reward = 0;
    qint64 m_insure = 0;
    bool m_progressStarted = false;
    QHash<qint64, QString> m_mainNames, m_subNames, m_categories;
    bool m_categoriesRead = false;
    bool m_activitiesRead = false;
};

// Finishes the progress however the report ends.
struct TProgressGuard {
    TReportRun& run;
    ~TProgressGuard() { run.FinishProgress(); }
};

// The report routines.
void PrintCashBook(TReportRun& run);
void PrintActivityRegister(TReportRun& run);
void PrintDailyReport(TReportRun& run);
void PrintOpeningList(TReportRun& run);
void PrintBorrowRegister(TReportRun& run);
void PrintRevenueRegister(TReportRun& run);
void PrintReconStatement(TReportRun& run);
void PrintGuaranteeRegister(TReportRun& run);
void PrintEvidenceRegister(TReportRun& run);
void PrintBalanceSummary(TReportRun& run);
void PrintBankBalances(TReportRun& run);
void PrintBankMovements(TReportRun& run);
void PrintParentDeposits(TReportRun& run);
void PrintCategoryBalances(TReportRun& run);
void PrintCategorySpending(TReportRun& run);
void PrintSafekeeping(TReportRun& run);
void PrintVoucherRegister(TReportRun& run);
void PrintCategoryRegister(TReportRun& run);
void PrintAdvanceRegister(TReportRun& run);
void PrintRepaymentList(TReportRun& run);
void PrintLoanContract(TReportRun& run);
