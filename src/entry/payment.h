#pragma once

// Payments as plain operations: a payment line of the ledger (kind 2), an
// expense charged to a category or an advance to a staff member, paid in cash
// or by cheque, with its passbook row, its debtor row and the link of its
// loan contract.

#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>

class TDataUtil;

// How the money leaves (TB_BUDGET.RESERV1).
enum TPaymentMethod {
    pmCash = 0,   // "เป็นเงินสด"
    pmCheque = 1, // "เป็นเช็คธนาคาร"
};

struct TPayment {
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    int Method = pmCash;
    qint64 Bank = 0;  // the account a cheque is drawn on
    QString ChequeNo; // likewise
    bool Advance = false;
    QString Borrower; // an advance's borrower (TB_DEBT.SCRIPT)
    QString LoanNo;   // an advance's loan number (TB_DEBT.BILLNO2)
    qint64 Category = 0;
    QString CategoryName; // as the pick list shows it; empty: the category's stored name
    // The loan contract (TB_8500) the loan-contract form saved for this
    // payment while it was open; -1 when none.
    qint64 Contract = -1;
};

// What the payment form hands to the loan-contract form and takes back
// (the loan number and the borrower's name, as finally entered).
struct TLoanHandOver {
    QString LoanNo;
    QString Borrower;
    qint64 Main = 0;
    qint64 Sub = 0;
    QString MainLabel; // record number ".." name, as the form's header shows it
    QString SubLabel;
};

// "จ่าย" + ("เงินยืม" | "ค่าใช้จ่าย") + "เป็นเงิน" + ("ฝากธนาคาร" | "สด")
// + " ตามเอกสารเลขที่ " + number + " ลว." + short Thai date.
QString PaymentDescription(bool advance, bool cheque, const QString& billNo, const QDate& date);

// Messages of the checks.
extern const QString PaymentNoAmount; // "ไม่ได้ระบุจำนวนเงินที่จ่าย"
extern const QString PaymentOverBalance; // "จำนวนเงินที่จ่ายมากกว่ายอดคงเหลือในธนาคาร"
extern const QString PaymentNoBorrower; // "ไม่ได้ระบุชื่อผู้ยืม"
extern const QString PaymentNoBankAccount; // "ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?"
extern const QString PaymentNoCategory; // "ยังไม่ได้เลือกหมวดรายจ่าย ต้องการเพิ่มหมวดรายจ่ายก่อนหรือไม่ ?"
extern const QString PaymentAdvanceCleared; // an advance with clearings cannot become an expense

// Writes a new payment (line -1) or rebooks a saved one, in one transaction,
// and returns the line. A rebooked payment first has its old effect taken
// back completely: the old amount leaves its old category, the passbook row
// moves to the account now chosen or is created or removed with cash and
// cheque (both accounts follow), the debtor row is created, updated (the
// advance is rebuilt from its clearings) or removed with expense and
// advance. An expense keeps no loan contract; an advance's contract is linked
// to the line. Then the activity is recomputed. Raises OrvError, with nothing
// written, when the amount is 0, a text does not fit its column (Thai message
// naming the field), a cheque has no existing account or draws more than the
// account holds (PaymentOverBalance, see ChequeOverdraws), the category or an
// advance's borrower is missing, an advance that has clearings would become an
// expense, the activity takes no lines, or the line is not a payment.
qint64 SavePayment(TDataUtil& db, int openYear, qint64 line, const TPayment& payment);

// A saved payment as the form shows it; nothing when the line is not a payment.
std::optional<TPayment> LoadPayment(TDataUtil& db, qint64 line);

// Whether a cheque of `amount` on the account would draw more than the
// account holds. For a saved payment (line > 0) the money its own passbook
// rows already take from that account counts as available again, so that
// editing a cheque compares the new amount with what the account held before
// it, on the same account as on another.
bool ChequeOverdraws(TDataUtil& db, qint64 line, qint64 account, Money amount);

// The advance (TB_DEBT) paid by a payment line, confirmed by both links; 0 none.
qint64 AdvanceOfLine(TDataUtil& db, qint64 line);
// Clearing documents of an advance.
int ClearingCount(TDataUtil& db, qint64 debtor);
