#pragma once

// Recomputation after one changed ledger line or passbook row: the later
// running values move by the change alone, one statement per table, where
// that is what a full recomputation would give (lineshift.cpp).

#include "ledger.h"

#include <QString>

#include <optional>

class TDataUtil;

// A ledger line as it stands (Exists false when there is no such line): its
// activity, date and effect. Taken before an operation writes or deletes the
// line, it tells RecalcLineChange what the change was.
struct TLineState {
    qint64 Line = -1;
    bool Exists = false;
    qint64 Main = 0, Sub = 0;
    QString Date; // BILLDATE, trimmed
    TLineEffect Effect;
};
TLineState LineState(TDataUtil& db, qint64 line);

// The recomputation after one ledger line was inserted, changed or deleted
// (`before` as LineState gave it before the write; `line` its record number
// now, or the deleted one's): the later lines of its activity, in (BILLDATE,
// ID) order, and the activity totals move by the change of its effect in one
// statement each, and the line gets the running purses of the line before it
// plus its own effect. A line moved to another date or activity is taken out
// where it was and put in where it is. Where a value it would move is
// missing or would leave the range of an amount, or the line is an opening
// line or has no date, the activities are walked as RecalcActivityFrom
// does, from the earliest date that changed. Signals ActivityRecalculated
// for each activity touched. Stored values equal a full recomputation
// whenever they did before.
void RecalcLineChange(TDataUtil& db, const TLineState& before, qint64 line);

// What happened to one passbook row of an account.
enum class TRowChange { Inserted, Changed, Removed };
// AdjustBankBalance after one passbook row (`row`, dated `date`) was inserted,
// changed in place (same account and date) or removed, moving the account by
// delta: the rows after it in (BILLDATE, ID) order move by delta in one
// statement and the row gets the balance that follows from them. Walks as
// AdjustBankBalance does where that would walk the whole passbook (a
// carry-forward row from the date on, a row without a balance) or a value
// would leave the range of an amount.
void AdjustBankBalanceAt(TDataUtil& db, qint64 account, Money delta, int openYear,
                         const QString& date, qint64 row, TRowChange change);

// The running purses of an activity just before the place (date, line) in
// the walk's order (line 0: before every line of the date; an empty date:
// after its last line): those stored in the last line before it, else the
// opening balances (the first booked opening line's; none: zero). Nothing
// when that line has none stored.
std::optional<TPurses> StoredPursesBefore(TDataUtil& db, qint64 main, qint64 sub,
                                          const QString& date, qint64 line);
