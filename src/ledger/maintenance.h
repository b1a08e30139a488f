#pragma once

// Whole-year upkeep: recomputing every stored balance, removing rows whose
// parent is gone, erasing all transactions, and checking without writing that
// the stored balances are what a recomputation would store.

#include "common/money.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class TDataUtil;

// Progress of a long operation: stage caption, steps done, steps of the stage.
// A total of 0 closes the progress display. When an operation is given no
// callback it reports through the access object's OnProgress.
using TProgress = std::function<void(const QString& caption, int step, int total)>;

struct TRecalcSummary {
    int Activities = 0;   // main activities
    int Lines = 0;        // ledger lines walked
    int Accounts = 0;     // bank accounts
    int RevenueKinds = 0; // kinds of state revenue
    int Categories = 0;   // expense categories
    int RowsChanged = 0;  // rows whose stored balances were corrected
};

// Recomputes every stored balance of the open year in one transaction: the
// running purses of every line and the activity totals, every passbook
// (forwards from the account's carry-forward row, wherever that row sorts) and
// account balance, the state-revenue balances and the expense category totals.
TRecalcSummary RecalcAll(TDataUtil& db, const TProgress& progress = {});

struct TGarbageSummary {
    int LinesDeleted = 0; // lines of a main or sub-activity that no longer exists
    int PassbookRowsDeleted =
        0; // passbook rows of those lines or of a bank account that no longer exists
    int DebtorRowsDeleted =
        0; // advances paid by those lines or kept for an activity that no longer exists
    int ParentRowsDeleted = 0; // parent-agency deposits likewise
};

// Deletes, in one transaction, ledger lines whose activity is gone together
// with the rows that hang off them (their passbook rows, the advance a line
// paid with its clearing documents, the clearing documents a line made, the
// parent-agency deposit a line sent, the loan contract), advances and
// parent-agency deposits kept for an activity that is gone, and passbook rows
// whose account is gone. The activities' balances are not recomputed (the
// lines removed belong to none that exists); the bank accounts and advances
// that lost rows and the expense category totals are derived again from what
// is left, so that they agree with a full recomputation.
TGarbageSummary GarbageCheck(TDataUtil& db, const TProgress& progress = {});

// Erases every transaction of the open year and every record tied to one
// (borrowings, outstanding cheques and loan contracts included), zeroes the
// balances of the registers and restarts record numbering of the emptied
// tables at 1. The registers and settings stay. Must not run inside another
// transaction: the erase commits before the numbering restarts.
void EraseAll(TDataUtil& db, const TProgress& progress = {});

// One stored balance that differs from what a recomputation would store.
struct TDifference {
    QString Table;
    qint64 Id = 0;
    QString Column;
    std::optional<Money> Stored; // nothing when the column is NULL
    Money Expected;
    // "TB_BUDGET 12 CASH: stored 100.0000, expected 150.0000"
    QString Text() const;
};

// Computes, without writing, what RecalcAll would store and lists every
// stored value that differs, in the order RecalcAll visits them.
QList<TDifference> CheckConsistency(TDataUtil& db, const TProgress& progress = {});

// A row of the year dated outside it: a ledger line, a passbook row or a side
// record (borrowing, loan contract, state-revenue row, advance, clearing,
// parent-agency deposit, guarantee). Records carried in as opening balances
// from earlier years keep their own dates and are not listed.
struct TDateOutside {
    QString Table;
    qint64 Id = 0;
    QString Column;
    QString Stored; // the date text as stored
    // "TB_BUDGET 12 BILLDATE: 25691217 outside the year 2569"
    QString Text(int year) const;
};

// Lists, without writing, every row of the open year whose date lies outside
// `year` (or is no date), table by table in record-number order.
QList<TDateOutside> DatesOutsideYear(TDataUtil& db, int year);
