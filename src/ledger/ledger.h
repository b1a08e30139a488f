#pragma once

// The budget ledger: kinds of ledger lines, what each kind does to an
// activity's three purses, the recomputation of the running purses and of the
// activity totals, and the companion balances kept in step with the ledger
// (bank accounts and their passbooks, expense categories, state revenue).
//
// Every operation that writes runs inside a TTransaction: when it fails
// half-way nothing it wrote stays, and the error propagates.

#include "common/money.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlQuery;
class TDataUtil;
struct TWriteSet;

// TB_BUDGET.FLAGS, the kind of a ledger line.
enum TBudgetFlag : int {
    bfReceipt = 1,    // receipts and bank interest
    bfPayment = 2,    // expenses and advances
    bfBankMove = 3,   // bank deposit (RESERV1 0) or withdrawal
    bfParentMove = 4, // send to (RESERV1 0) or take back from the parent agency
    bfRefund = 5,     // refund of money paid but not spent
    bfRepayment = 6,  // clearing of an advance
    bfOpening = 7,    // opening balances of the activity
    bfGuarantee = 11, // contract-guarantee money
    bfRevenue = 12,   // state revenue
    bfBorrowIn = 13,  // borrowing between activities, money in
    bfBorrowOut = 14, // borrowing between activities, money out
};

// Cash on hand, the bank accounts together, deposits held by the parent agency.
struct TPurses {
    Money Cash;
    Money Bank;
    Money Goven;
    Money Total() const { return Cash + Bank + Goven; }
    TPurses& operator+=(const TPurses& o) {
        Cash += o.Cash;
        Bank += o.Bank;
        Goven += o.Goven;
        return *this;
    }
    friend bool operator==(const TPurses&, const TPurses&) = default;
};

// The columns of a ledger line that decide its effect on the purses.
struct TLineEffect {
    int Flags = 0;
    int Reserv1 = 0;
    int Reserv2 = 0;
    int FlagX = 0;
    Money Receive;
    Money Debt;
    Money Match;
    Money Reserv4;
};

// Applies one line's kind rule to the running purses.
void ApplyLineRule(TPurses& purses, const TLineEffect& line);

// Whether the MATCH of a line of this kind is charged to its expense category.
// Guarantee, state-revenue and borrowing lines never are (their MCODE, if any,
// is not a category).
bool ChargesCategory(int flags);

// --- recomputation --------------------------------------------------------------

// Called after RecalcActivity so that a window showing the ledger can refresh
// itself positioned on the line (-1 for none). The GUI attaches it.
struct TLedgerEvents {
    std::function<void(qint64 main, qint64 sub, qint64 line)> ActivityRecalculated;
};
TLedgerEvents& LedgerEvents();

// Recomputes the running purses of one activity's lines (in date order, then
// record-number order, starting from the activity's opening line) and stores
// them in the lines whose stored values differ. Returns the final purses.
TPurses RecalcLedger(TDataUtil& db, qint64 main, qint64 sub);

// Recomputes the activity a line belongs to and the activity totals: with a
// sub-activity, every sub-activity of the main activity (in record-number
// order) into TB_REGIS2 and their sum into TB_REGIS1; without, the main
// activity's own lines into TB_REGIS1. Then signals ActivityRecalculated.
// Returns the main activity's totals.
TPurses RecalcActivity(TDataUtil& db, qint64 main, qint64 sub, qint64 line = -1);

// The same after a change of non-opening lines of one activity dated on or
// after fromDate (YYYYMMDD text; on an edit the earlier of the old and the new
// date): only that activity's lines from the date are walked, starting from
// the running purses stored in the line before them (or the opening line),
// and the other sub-activities count with the totals they have stored. Lines
// before the date and the other sub-activities cannot change. When a stored
// value it would start from is missing it walks the whole main activity like
// RecalcActivity. An empty fromDate walks everything.
TPurses RecalcActivityFrom(TDataUtil& db, qint64 main, qint64 sub, const QString& fromDate,
                           qint64 line = -1);

// The stored BILLDATE of a ledger line (empty when there is none).
QString LineDateText(TDataUtil& db, qint64 line);
// The date from which saving a line dated newDate changes running values, to
// pass to RecalcActivityFrom before the line is written: newDate for a new
// line (line < 0), else the earlier of its stored date and newDate; empty
// (walk everything) when either date is missing.
QString ChangedFromDate(TDataUtil& db, qint64 line, const QString& newDate);
// The earlier of two YYYYMMDD date texts; an empty one is ignored.
QString EarlierDateText(const QString& a, const QString& b);

// Moves a bank account's balance by delta (a relative change, with the
// account's row held under lock for the whole transaction) and walks the
// passbook's running balances forwards from its carry-forward row (RESERV
// -1), which is the account's opening balance: the walk never changes,
// creates or removes it, so money the movements do not explain stays a
// difference between the account and its passbook that the consistency
// check lists. A zero delta does nothing. Raises OrvError when the account
// does not exist. With fromDate (YYYYMMDD text) the change is known to touch
// only rows dated on or after it: the walk goes on from the newest row
// before it (see WalkPassbookFrom).
void AdjustBankBalance(TDataUtil& db, qint64 account, Money delta, int openYear,
                       const QString& fromDate = QString());

// Takes under lock (rowlocks.h) the rows an operation on a ledger line will
// change: those in `rows` and whatever the stored line touches now (line
// below 1: none): its main activity, the category it charges, the accounts
// of its passbook rows, its advance. Call it first in the operation's
// transaction, before reading anything the operation writes back.
void LockLineRows(TDataUtil& db, qint64 line, TWriteSet rows);

// Moves an expense category's total by delta (a missing category is left alone).
void AdjustCategoryBalance(TDataUtil& db, qint64 category, Money delta);

// Recomputes the running balances of the state-revenue rows (over all kinds,
// and of the given kind) and the kind's balance.
void RecalcRevenue(TDataUtil& db, qint64 kind);

// Points the line at its passbook row: the record number its insert handed
// out (never the table's counter, which another client may have moved on).
void LinkLastDeposit(TDataUtil& db, qint64 line, qint64 deposit);

// Rebuilds an advance from the clearings it still has: the running BALANCE of
// its clearing documents in date order, the cash and document totals, and the
// number and date of the last clearing of each kind (blank when none).
void RebuildDebtor(TDataUtil& db, qint64 debtor);

// A repayment or clearing is trusted as the advance of a payment line only
// when both point at each other: the debtor's RESERV names a payment line
// (kind 2) whose RESERV3 names the debtor. Rows carried in as opening
// balances hold 7 in RESERV and are not linked this way.
bool DebtorIsLinked(TDataUtil& db, qint64 debtor);

// --- look-ups ---------------------------------------------------------------------

// The trimmed RNAME of TB_REGIS1 (level 1) or TB_REGIS2 (level 2); empty for 0
// or a missing row.
QString ActivityName(TDataUtil& db, int level, qint64 id);

// Current balance of a bank account (0 for none).
Money BankBalance(TDataUtil& db, qint64 account);

// Pick-list items: record number ".." name.
QStringList CategoryItems(TDataUtil& db);
// Record number ".." account number " :: " account name, by account number.
QStringList BankItems(TDataUtil& db);

// Splits the state revenue held between cash and bank. The query gives, per
// revenue row, the joined ledger line's RESERV1 as BD1, its RESERV2 as BD2 and
// its RESERV4; every row applies the state-revenue rule with BD1 as the purse
// and BD2 as the sub-kind. A row whose own FLAGS, as RFLAGS, is 7 (an opening
// amount) counts its own RECEIVE, as RAMOUNT, in the purse of its own RESERV2,
// as RPURSE (1 cash, 2 bank). Other rows count their own part of a shared
// ledger line when the query gives it: a receipt's RECEIVE as RAMOUNT, a
// remittance's PAY as RPAY, a transfer's SAMOUNT as RSHARE (0: the line's
// amount). A closed or empty query gives (0, 0). The query
// is walked from its first row.
struct TCashBank {
    Money Cash;
    Money Bank;
};
TCashBank RevenuePurses(QSqlQuery& query);

// --- display ----------------------------------------------------------------------

// Calculated display fields of a ledger row: P_RECEIVE, P_DEBT, P_MATCH,
// P_CASH, P_BANK, P_GOVEN (the amounts, zero as empty), P_BALANCE (cash +
// bank + parent agency), T_MATCH (spent + advanced) and BDATE (short Thai date).
const QStringList& BudgetCalcFieldNames();
// The value of one calculated field for a TB_BUDGET record; empty for an
// unknown name.
QString BudgetCalcField(const QSqlRecord& record, const QString& name);
