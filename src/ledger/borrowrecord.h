#pragma once

// Borrowings between activities (TB_BDDEBT) and their ledger lines.
//
// A borrowing is one record with the two lines of the loan (BD1ID borrower's
// kind 13, BD2ID lender's kind 14). It may be paid back in several parts:
// every repayment is a pair of lines, the borrower's kind 14 and the
// lender's kind 13, both carrying the record in RESERV2 and each other's
// record number in RESERV3. The record notes the latest repayment (PAYNO,
// PAYDATE, BD3ID, BD4ID) and is closed (FLAGS 1) once the repayments cover
// the amount borrowed.

#include "common/money.h"

#include <QList>
#include <QString>

class TDataUtil;

struct TBorrowRepayment {
    qint64 Line = 0;    // the borrower's line
    qint64 Partner = 0; // the lender's line (0 when it cannot be found)
    QString BillNo;
    QString DateText;
    Money Amount;
};

// The repayments of a borrowing, oldest first (by date, then record number).
QList<TBorrowRepayment> BorrowRepayments(TDataUtil& db, qint64 record);
// What the repayments of a borrowing add up to.
Money BorrowRepaid(TDataUtil& db, qint64 record);
// The other line of the repayment a line belongs to; 0 when the line is no
// repayment line of the record or its partner cannot be told.
qint64 RepaymentPartner(TDataUtil& db, qint64 record, qint64 line);
// Notes the latest repayment left in the record and opens or closes it by
// the repayments left (blank number and date, 0 lines, open when none).
void RebuildBorrowing(TDataUtil& db, qint64 record);
