#pragma once

// What deleting a ledger line takes with it besides the line, read before
// the user is asked (DeleteLine does the deleting).

#include <QStringList>

class TDataUtil;

struct TLineDeleteScope {
    int PassbookRows = 0;        // the line's own rows in a bank passbook
    bool Advance = false;        // the advance the line paid out
    int RepaymentLines = 0;      // ... with the ledger lines that repaid it
    bool RepaysAdvance = false;  // the line repaid an advance, which opens again
    bool ParentDeposit = false;  // the parent-agency deposit the line sent
    int Withdrawals = 0;         // ... with the lines that took it back
    bool WholeBorrowing = false; // a borrowing between activities goes whole
    int BorrowingLines = 0;      // other lines of the borrowing or repayment that go
    bool LoanContract = false;   // the line's loan contract

    // One Thai text per item, for the delete question; empty when the line goes alone.
    QStringList Texts() const;
};

// Reads what goes with the line; a line that does not exist takes nothing.
TLineDeleteScope LineDeleteScope(TDataUtil& db, qint64 line);
