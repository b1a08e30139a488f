#pragma once

// The cash book's walk through a date range, shared by the printed cash book
// and its spreadsheet: the balance brought forward from the start of the
// fiscal year, then blocks of receipts (the debit side) and payments (the
// credit side), one date per side, each block closed by totals and the
// balance carried to the next one.
//
// Usage, per block:
//
//   TCashBookWalk walk(db, from, to, revenueActivity);
//   while (walk.NextBlock()) {
//       if (walk.CarriedIn()) ... walk.Totals().R is the balance brought in
//       if (walk.StartReceipts()) while (walk.NextReceipt(row)) ... one receipt row
//       if (walk.StartPayments()) while (walk.NextPayment(row)) ... one payment row
//       walk.EndBlock();          ... totals row, then walk.CarriedOut()
//   }
//
// Only the two lists' current rows are held; the lists are walked forward.
// Every block takes at least one row, so the walk always ends.

#include "common/money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class TDataUtil;
class TRowCursor;

// One row of the book as printed: the amount in the cash column and once
// more in one classification column (state revenue or off-budget money).
struct TCashBookRow {
    qint64 Id = 0;
    int Flags = 0;
    qint64 Main = 0;
    QString DateText; // BILLDATE
    QString BillNo;   // trimmed
    QString Script;   // trimmed
    Money Cash;
    Money Revenue;
    Money OffBudget;
};

// The condition on TB_BUDGET that picks the lines of the book's payment
// side (the payment vouchers): kinds 2, 5 and 14, and guarantee and revenue
// lines paid out.
QString CashBookPaymentKinds();

// The running amounts of the book.
struct TCashBookTotals {
    Money R;    // receipts: the balance brought in, then each block's receipts
    Money P;    // payments since the balance was last carried
    Money Rrev; // receipts shown as state revenue
    Money Roff; // receipts shown as off-budget money
    Money Prev;
    Money Poff;
};

struct TCashBookSums {
    Money Cash;
    Money Revenue;
    Money OffBudget;
};

class TCashBookWalk {
public:
    // The date text of a list that has run out.
    static const QString Exhausted;

    // Reads the balance before the range and opens the two lists. The
    // revenue activity is the main activity that holds state revenue.
    TCashBookWalk(TDataUtil& db, const QDate& from, const QDate& to, qint64 revenueActivity);
    ~TCashBookWalk();
    TCashBookWalk(const TCashBookWalk&) = delete;
    TCashBookWalk& operator=(const TCashBookWalk&) = delete;

    // Rows of the two lists together (a progress maximum).
    int RowCount() const { return m_receiptCount + m_paymentCount; }
    int ReceiptCount() const { return m_receiptCount; }
    int PaymentCount() const { return m_paymentCount; }
    // Called for every row read from either list, shown or passed over.
    std::function<void()> OnRow;

    // The fiscal-year start the balance brought forward is counted from.
    QString YearStartText() const { return m_yearStart; }
    // The running amounts; after the constructor, those of the balance before the range.
    const TCashBookTotals& Totals() const { return m_t; }

    // Starts the next block; false when both lists have run out. When the
    // book holds anything (R + P not 0) the balance is carried into the block:
    // R := R - P and the other running amounts start again from 0.
    bool NextBlock();
    bool CarriedIn() const { return m_carriedIn; }

    // The receipt side: true when the block has one (receipts remain and
    // their date is not later than the payments' date).
    bool StartReceipts();
    QString ReceiptDate() const { return m_blockReceiptDate; }
    // The next receipt row of the side's date that the book shows.
    bool NextReceipt(TCashBookRow& row);

    // The payment side, after the receipt side is done: true when payments
    // remain and their date is not later than the receipt date as it now
    // stands (a receipt list that ran out in this block no longer holds them).
    bool StartPayments();
    QString PaymentDate() const { return m_blockPaymentDate; }
    bool NextPayment(TCashBookRow& row);

    const TCashBookSums& ReceiptSums() const { return m_receiptSums; }
    const TCashBookSums& PaymentSums() const { return m_paymentSums; }

    // Adds the block's sums to the running amounts.
    void EndBlock();
    // The balance carried out of the block.
    Money CarriedOut() const { return m_t.R - m_t.P; }

private:
    void ReadBalanceBefore(TDataUtil& db, const QString& from);
    bool NextOf(TRowCursor& list, const QString& date, bool receipts, TCashBookRow& row);
    QString CurrentDate(const TRowCursor& list) const;

    qint64 m_revenue;
    QString m_yearStart;
    TCashBookTotals m_t;
    std::unique_ptr<TRowCursor> m_receipts;
    std::unique_ptr<TRowCursor> m_payments;
    int m_receiptCount = 0;
    int m_paymentCount = 0;
    QString m_receiptDate; // the lists' dates as the walk stands
    QString m_paymentDate;
    QString m_blockReceiptDate; // the sides of the current block, empty when none
    QString m_blockPaymentDate;
    bool m_inBlock = false;
    bool m_carriedIn = false;
    bool m_receiptSide = false;
    bool m_paymentSide = false;
    TCashBookSums m_receiptSums;
    TCashBookSums m_paymentSums;
};
