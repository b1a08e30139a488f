#pragma once

// Shared inner workings of the ledger operations: reading columns, running
// prepared statements, and the walks that derive every stored balance. A walk
// hands each derived row to a sink, which either writes the rows whose stored
// values differ (recomputation) or lists the differences (consistency check),
// so both always agree on what the right values are.

#include "common/errors.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "ledger.h"
#include "linemessage.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class TDataUtil;

namespace ledger_detail {

// Statements go through the data layer's query functions.
using ::ExecPrepared;
using ::Ids;
using ::Prepare;
using ::Run;
using ::Select;

inline Money M(const QSqlQuery& q, int i) {
    return Money::fromSqlValue(q.value(i));
}
inline std::optional<Money> StoredM(const QSqlQuery& q, int i) {
    const QVariant v = q.value(i);
    if (v.isNull()) return std::nullopt;
    return Money::fromSqlValue(v);
}
inline int I(const QSqlQuery& q, int i) {
    return q.value(i).isNull() ? 0 : q.value(i).toInt();
}
inline qint64 L(const QSqlQuery& q, int i) {
    return q.value(i).isNull() ? 0 : q.value(i).toLongLong();
}
// A text column as the program stores it: never empty.
inline QString StoredText(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

// One derived column of a row.
struct TCell {
    const char* Column;
    std::optional<Money> Stored; // nothing when the column is NULL
    Money Expected;
    bool Differs() const { return !Stored || *Stored != Expected; }
};

class TBalanceSink {
public:
    virtual ~TBalanceSink() = default;
    virtual void Row(const char* table, qint64 id, const std::vector<TCell>& cells) = 0;
};

// Writes the rows that differ, with one prepared statement per table and
// column set.
class TWriteSink : public TBalanceSink {
public:
    explicit TWriteSink(TDataUtil& db) : m_db(db) {}
    void Row(const char* table, qint64 id, const std::vector<TCell>& cells) override;
    int RowsWritten() const { return m_written; }

private:
    TDataUtil& m_db;
    std::map<QString, QSqlQuery> m_statements;
    int m_written = 0;
};

// Lists the differences.
struct TDifferenceRow {
    QString Table;
    qint64 Id = 0;
    QString Column;
    std::optional<Money> Stored;
    Money Expected;
};
class TCollectSink : public TBalanceSink {
public:
    void Row(const char* table, qint64 id, const std::vector<TCell>& cells) override;
    std::vector<TDifferenceRow> Differences;
    int RowsSeen = 0;
};

// A ledger line as the walks read it.
struct TLedgerLine {
    qint64 id = 0;
    TLineEffect effect;
    std::optional<Money> cash, bank, goven;
};
// What the walks read of a ledger line, in the order ReadLedgerLine takes
// it from the start of a row.
#define ORV_LEDGER_LINE_COLUMNS                                                                    \
    "ID, FLAGS, RESERV1, RESERV2, FLAGX, RECEIVE, DEBT, MATCH, RESERV4, CASH, BANK, GOVEN"
TLedgerLine ReadLedgerLine(const QSqlQuery& q);
// The running purses over one activity's lines in date order; returns the
// final purses. They start from `start` when given, else from the first
// booked opening line among the lines; opening lines are not walked.
// `current`, when given, follows the line being applied.
TPurses WalkLedgerLines(const std::vector<TLedgerLine>& lines, TBalanceSink& sink,
                        qint64* current = nullptr,
                        const std::optional<TPurses>& start = std::nullopt);
// An activity's stored totals (a TB_REGIS1 or TB_REGIS2 row).
struct TStoredPurses {
    qint64 id = 0;
    std::optional<Money> cash, bank, goven;
};
// Hands an activity's stored totals and the derived ones to the sink.
void PursesRow(TBalanceSink& sink, const char* table, const TStoredPurses& s, const TPurses& p);
// Runs one step of a walk; an error met in it (an amount out of range, most
// often) names the ledger line `current` was at, if any. The line is looked
// up after the step's own queries are closed.
template <class Step>
auto NamingTheLine(TDataUtil& db, const qint64& current, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const TCollisionError&) {
        throw; // run again as a whole, whatever line it met
    } catch (const OrvError& e) {
        if (current == 0) throw;
        throw OrvError(LedgerLineMessage(db, current, e.message()));
    }
}
// A passbook row as the walks read it.
struct TDepositRow {
    qint64 id = 0;
    Money receive, pay;
    std::optional<Money> balance;
    bool carry = false;
};
// A passbook's running balances over its rows in date order, forwards from
// its carry-forward row's balance; returns the account's balance.
Money WalkDepositRows(const std::vector<TDepositRow>& rows, TBalanceSink& sink);

// The running purses of one activity's lines; returns the final purses.
TPurses WalkLedger(TDataUtil& db, qint64 main, qint64 sub, TBalanceSink& sink,
                   int* lineCount = nullptr);
// The activity totals of a main activity: through its sub-activities when
// viaSubs, else from its own lines. Returns the main activity's totals.
TPurses WalkActivity(TDataUtil& db, qint64 main, bool viaSubs, TBalanceSink& sink,
                     int* lineCount = nullptr);
// The running purses of one activity's lines dated on or after fromDate,
// starting from the purses stored in the line before them (or the opening
// line's). Returns nothing, and hands nothing to the sink, when a stored
// value it would start from is missing.
std::optional<TPurses> WalkLedgerFrom(TDataUtil& db, qint64 main, qint64 sub,
                                      const QString& fromDate, TBalanceSink& sink);
// Whether a main activity has sub-activities.
bool HasSubActivities(TDataUtil& db, qint64 main);
// A bank account's passbook, forwards from its carry-forward row's balance
// (wherever that row sorts), and the account's balance.
// An account's passbook rows in date order.
std::vector<TDepositRow> DepositRows(TDataUtil& db, qint64 account);
Money WalkBank(TDataUtil& db, qint64 account, TBalanceSink& sink);
// Writes the running balances of an account's passbook forwards from its
// carry-forward row, or, with fromDate (YYYYMMDD text), only those of the
// rows from that date on, forwards from the newest row before it. The
// carry-forward row is the account's opening balance: the walk never moves,
// creates or removes it (MendCarryForward restores a lost balance of it).
void WalkPassbookFrom(TDataUtil& db, qint64 account, const QString& fromDate);
// A carry-forward row (the oldest) whose balance was lost gets back the one
// its passbook records: the balance of the oldest row that holds one less
// the movements up to it. Without such a row it stays empty (counted as 0).
void MendCarryForward(TDataUtil& db, std::vector<TDepositRow>& rows);
// State revenue: one kind's own running balances and balance.
void WalkRevenueKind(TDataUtil& db, qint64 kind, TBalanceSink& sink);
// State revenue: the running balance over all kinds.
void WalkRevenueAll(TDataUtil& db, TBalanceSink& sink);
// A state-revenue row (TB_RDETAIL) as the walks read it: its kind's running
// balance (SBALANCE) and the one over all kinds (BALANCE) as stored.
struct TRevenueRow {
    qint64 id = 0, kind = 0;
    Money receive, pay;
    std::optional<Money> own, all;
};
// The same two walks over rows already read in date order: one kind's rows
// (returns the kind's balance), and all rows.
Money WalkRevenueKindRows(const std::vector<TRevenueRow>& rows, TBalanceSink& sink);
void WalkRevenueAllRows(const std::vector<TRevenueRow>& rows, TBalanceSink& sink);
// Expense category totals.
void WalkCategories(TDataUtil& db, TBalanceSink& sink);
// The same from totals already summed (MCODE -> charged MATCH).
void WalkCategories(TDataUtil& db, const QHash<qint64, Money>& totals, TBalanceSink& sink);
// Advances: the running balance of their clearing records in date order, and
// the cash and document totals.
void WalkAdvances(TDataUtil& db, TBalanceSink& sink);
// Parent-agency deposits: the total taken back by their withdrawal lines.
void WalkParentDeposits(TDataUtil& db, TBalanceSink& sink);
// The same from totals already summed (TB_GOVEN record -> taken back).
void WalkParentDeposits(TDataUtil& db, const QHash<qint64, Money>& withdrawn, TBalanceSink& sink);

// Record numbers of a table in order.

} // namespace ledger_detail
