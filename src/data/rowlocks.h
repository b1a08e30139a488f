#pragma once

// Several PCs may book into one year on a database server at the same time.
// Whatever reads a stored balance and writes one back (an account's balance
// and passbook, a category's total, an activity's running purses and totals,
// the state-revenue register, an advance) first takes the row that guards
// it under lock, in one fixed order, so that two sessions never both work
// from the same old balance. How a row is locked, and how long a session
// waits for one, is the engine's (TDialect::LockRows). A session that loses
// a collision is refused whole (TCollisionError, nothing of it stays) and
// runs its operation again in a new transaction (RetryOnCollision).

#include "common/errors.h"
#include "data/datautil.h"

#include <QString>

#include <vector>

// The rows an operation will change, declared before it reads any of them.
struct TWriteSet {
    std::vector<qint64> Accounts;   // bank accounts (TB_BANK): balance and passbook
    std::vector<qint64> Categories; // expense categories (TB_MATH): their totals
    bool Revenue = false;           // the state-revenue register (every TB_RREWD row)
    std::vector<qint64>
        Activities; // main activities (TB_REGIS1): their lines, sub-activities and totals
    std::vector<qint64> Advances; // advances (TB_DEBT) with their clearing documents
};

// Takes the rows of the set under lock, in the order of the members above
// and each kind in record-number order, skipping rows the transaction holds
// already and record numbers below 1. Runs inside a transaction (raises
// OrvError otherwise); a lock another session keeps too long, or a row it
// changed meanwhile, raises TCollisionError.
void LockForWrite(TDataUtil& db, const TWriteSet& rows);

// "Another user changed the same activity or account at the same moment;
// nothing was saved."
extern const QString CollisionMessage;

class TCollisionError : public OrvError {
public:
    TCollisionError() : OrvError(CollisionMessage) {}
};

// How long a statement waits for rows another session holds under lock
// before it gives up as a collision, and how many times an operation runs
// before its collision reaches the user. The environment variables
// ORVANTA_LOCK_WAIT_SECONDS and ORVANTA_COLLISION_ATTEMPTS set them when the
// program starts (15 and 8 otherwise); a session's wait is the one in force
// when it connects.
struct TLockSettings {
    int WaitSeconds = 15;
    int Attempts = 8;
};
TLockSettings& LockSettings();
// A short pause, longer with every attempt and a little random, so that the
// sessions that collided do not meet again at once.
void WaitBeforeRetry(int attempt);

// Runs work (which opens its own transaction) and, when it loses a
// collision, runs it again, up to LockSettings().Attempts times in all. Inside a
// transaction somebody else owns, work runs once: the collision ends that
// whole transaction, and its owner is the one to run it again.
template <class Work> auto RetryOnCollision(TDataUtil& db, Work&& work) -> decltype(work()) {
    if (db.InTransaction()) return work();
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const TCollisionError&) {
            if (attempt >= LockSettings().Attempts) throw;
            WaitBeforeRetry(attempt);
        }
    }
}

// Year-wide operations (the closing, the recomputation of every balance,
// restoring a copy over the year, erasing it, saving the opening balances)
// hold the year while no other session has it open for writing, and while
// they run bookings of other sessions are refused. A session that dies lets
// go of the year with its connection (see TDialect::JoinYear).
extern const QString YearInUseMessage; // a year-wide operation refused
extern const QString YearBusyMessage;  // a booking refused during one

class TYearWide {
public:
    // Raises OrvError(YearInUseMessage) when the year cannot be held.
    explicit TYearWide(TDataUtil& db);
    ~TYearWide();
    TYearWide(const TYearWide&) = delete;
    TYearWide& operator=(const TYearWide&) = delete;

private:
    TDataUtil& m_db;
};
