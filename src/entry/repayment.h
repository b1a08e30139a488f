#pragma once

// Repayment of advances as plain operations. An advance (TB_DEBT) is cleared
// in part or in full by money paid back in cash or by expense documents; each
// clearing is a ledger line of kind 6 and a clearing record (TB_DOCUMENT), and
// the advance's totals are always rebuilt from the clearings it has.

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class TDataUtil;

// TB_DOCUMENT.FLAGS, the line's RESERV1.
enum TClearingKind {
    ckCash = 0, // "เงินสด"
    ckDocument = 1, // "เอกสารล้างหนี้" (shown "ใบสำคัญ" in the clearing list)
};

struct TDebtor {
    qint64 Id = 0;
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo; // the advance's document
    QDate Date;
    QString Borrower;
    QString LoanNo;
    Money Amount; // lent
    Money Cash;   // repaid in cash
    Money Docu;   // cleared by documents
    QString CashNo, DocuNo;
    QDate CashDate, DocuDate;
    qint64 PaymentLine = 0; // the advance's payment line, confirmed by both links; 0 for none
    Money Paid() const { return Cash + Docu; }
    Money Balance() const { return Amount - Paid(); }
};

struct TClearing {
    qint64 Id = 0;
    qint64 Line = 0;   // BID
    qint64 Debtor = 0; // DID
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    Money Balance; // owed after this clearing, in date order
    int Kind = ckCash;
};

struct TRepayment {
    qint64 Debtor = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    int Kind = ckCash;
    // The expense category of a document clearing of an advance that has no
    // payment line (carried in as an opening balance); 0 charges none. An
    // advance with its payment line always charges that line's category.
    qint64 Category = 0;
};

// Borrower + " ส่งใช้เงินยืมเป็น" + ("เงินสด" | "เอกสารล้างหนี้") + " ตามเอกสารเลขที่ "
// + number + " ลว." + short Thai date.
QString RepaymentDescription(const QString& borrower, int kind, const QString& billNo,
                             const QDate& date);
// The clearing list's name of a kind: "เงินสด" or "ใบสำคัญ".
QString ClearingKindName(int kind);

// Messages.
extern const QString RepaymentNoAmount; // "ยังไม่ได้ระบุจำนวนเงิน"
extern const QString RepaymentOverBalance; // "ล้างหนี้มากกว่ายอดคงเหลือ"
extern const QString RepaymentNoDebtor; // no advance chosen
extern const QString DebtorHasPaymentLine; // "ไม่สามารถลบรายการนี้ได้ ..."
// "ไม่พบ \"name\" ในฐานข้อมูล"
QString DebtorNotFound(const QString& name);

// The advances of an activity, by document number.
QList<TDebtor> Debtors(TDataUtil& db, qint64 main, qint64 sub);
std::optional<TDebtor> DebtorById(TDataUtil& db, qint64 id);
// Advances whose borrower's name contains the text (any letter case), by name.
QList<TDebtor> FindDebtors(TDataUtil& db, const QString& name);
// The clearings of an advance in date order.
QList<TClearing> Clearings(TDataUtil& db, qint64 debtor);
// The clearing a kind 6 line made; nothing for another line.
std::optional<TClearing> ClearingOfLine(TDataUtil& db, qint64 line);

// Writes a new clearing (line -1) or rebooks a saved one, in one transaction,
// and returns the line. A saved clearing stays with its own advance. The
// document amount moves the expense category (the payment line's, or the one
// chosen for an advance without one), the advance is rebuilt from its
// clearings and the activity recomputed. Raises OrvError, with nothing
// written, when the amount is 0 or less, it is more than the advance still
// owes (for an edit the clearing's own old amount counts as owed), the advance
// does not exist, a text does not fit, or the line is not a clearing.
qint64 SaveRepayment(TDataUtil& db, int openYear, qint64 line, const TRepayment& repayment);

// Deletes an advance that has no payment line any more, in one transaction:
// its clearing lines go too (each taking its amount back from its category),
// then its clearing records and the advance, and the activity is recomputed.
// Raises OrvError (DebtorHasPaymentLine) when the payment line still exists.
void DeleteDebtor(TDataUtil& db, int openYear, qint64 debtor);
