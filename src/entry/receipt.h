#pragma once

// Receipts as plain operations: a receipt line of the ledger (kind 1) into
// cash, a bank account or the parent-agency deposit, with the passbook row of
// a receipt into a bank account.

#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>

class TDataUtil;

// Where received money lies (TB_BUDGET.RESERV1).
enum TReceiptKind {
    rkCash = 0,   // "เป็นเงินสด"
    rkBank = 1,   // "เข้าบัญชีเงินฝาก"
    rkParent = 2, // "เข้าเงินฝากต้นสังกัด"
};

struct TReceipt {
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    int Kind = rkCash;
    qint64 Bank = 0;  // the account of a receipt into a bank account
    QString ChequeNo; // likewise
};

// The word of a kind in the description: "สด", "ฝากธนาคาร", "ฝากต้นสังกัด".
QString ReceiptKindWord(int kind);
// "รับโอนเงิน" + the kind's word + " ตามเอกสารเลขที่ " + number + " ลว." + short Thai date.
QString ReceiptDescription(int kind, const QString& billNo, const QDate& date);

// Messages of the checks.
extern const QString ReceiptNoAmount; // "ยังไม่ได้กำหนดจำนวนเงิน"
extern const QString ReceiptNoBankAccount; // "ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?"

// Writes a new receipt (line -1) or rebooks a saved one, in one transaction,
// and returns the line. A rebooked receipt first has its old effect taken
// back completely (its passbook row moves to the account now chosen, is
// created or removed with the kind, both accounts follow), then the
// activity is recomputed. Raises OrvError, with nothing written, when the
// amount is 0, a text does not fit its column (Thai message naming the
// field), a bank receipt has no existing account, the activity is not one
// that takes lines, or the line is not a receipt.
qint64 SaveReceipt(TDataUtil& db, int openYear, qint64 line, const TReceipt& receipt);

// A saved receipt as the form shows it; nothing when the line is not a receipt.
std::optional<TReceipt> LoadReceipt(TDataUtil& db, qint64 line);
