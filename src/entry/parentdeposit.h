#pragma once

// Money handed to the parent agency for safekeeping and taken back from it, as
// plain operations: a send writes a ledger line of kind 4 (RESERV1 0) and the
// deposit record (TB_GOVEN) it opens; a withdrawal writes its own kind 4 line
// (RESERV1 1) against one deposit record and raises that record's withdrawn
// total. Money leaving or reaching a bank account has its passbook row
// (TB_DEPOSIT, RESERV = the line); the line's RESERV2 holds the kind of money
// handed over, not the passbook row.

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class TDataUtil;

// What was handed over (TB_GOVEN.FLAGS1, the line's RESERV2).
enum TParentMoneyKind {
    pkCash = 0,     // "เงินสด"
    pkCheque = 1,   // "เช็คธนาคาร"
    pkDocument = 2, // "เอกสาร/ตั๋วสัญญา/ตราสารอื่น"
};
// The name grids and reports show for a kind.
QString ParentMoneyKindName(int kind);

struct TParentSend {
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    int Kind = pkCash;
    qint64 Source = 0; // the bank account the money leaves; 0 cash
    QString ChequeNo;
};

struct TParentWithdrawal {
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    qint64 Deposit = 0; // the TB_GOVEN record taken from
    qint64 Target = 0;  // the bank account the money goes into; 0 cash
    QString ChequeNo;
};

// A deposit record as the withdrawal form and the reports show it.
struct TParentDeposit {
    qint64 Id = 0;
    QDate Date;
    QString BillNo;
    QString Script;
    Money Receive;
    QDate WithdrawalDate; // of the latest withdrawal; null when none
    QString WithdrawalNo;
    Money Withdrawn;
    int Kind = pkCash;
    int Status = 0; // FLAGS2: 0 held, 1 withdrawn, 7 carried in
    Money Remaining() const { return Receive - Withdrawn; }
};

// "ส่ง" + ("เงินสด" | "เช็คธนาคาร" | "เอกสารหรือตราสารอื่น") + "ฝากต้นสังกัด
// ตามเอกสารเลขที่ " + number + " ลว." + short Thai date.
QString ParentSendDescription(int kind, const QString& billNo, const QDate& date);
// "ถอนการฝากจากต้นสังกัด เอกสารเลขที่ " + number + " ลว." + short Thai date.
QString ParentWithdrawalDescription(const QString& billNo, const QDate& date);

// Messages of the checks.
extern const QString ParentSendNoAmount; // "ยังไม่ได้กำหนดจำนวนเงิน"
extern const QString ParentSendBelowWithdrawn; // a send edited below what was already taken back
extern const QString ParentWithdrawalRefused;  // no amount, no record, or more than remains
extern const QString ParentDepositExhausted;   // a record with nothing left to take back

// The deposit records of an activity, newest first.
QList<TParentDeposit> ParentDeposits(TDataUtil& db, qint64 main, qint64 sub);
std::optional<TParentDeposit> ParentDepositById(TDataUtil& db, qint64 id);

// Writes a new send (line -1) or rebooks a saved one, in one transaction, and
// returns the line. A rebooked send carries its deposit record, its
// withdrawals' kind of money and its passbook row along: the account the money
// left moves by the difference, also when another account or cash is chosen.
// Raises OrvError, with nothing written, when the amount is 0, it would fall
// below what was already taken back, the source account does not exist, a
// text does not fit its column, the activity takes no lines, or the line is
// not a send.
qint64 SaveParentSend(TDataUtil& db, int openYear, qint64 line, const TParentSend& send);
std::optional<TParentSend> LoadParentSend(TDataUtil& db, qint64 line);

// Writes a new withdrawal (line -1) or rebooks a saved one, in one
// transaction, and returns the line. The record's withdrawn total is
// derived again from its withdrawal lines (an edit never counts twice), the
// latest withdrawal names its number and date, and the passbook row follows
// the amount and the target account. Raises OrvError (ParentWithdrawalRefused),
// with nothing written, when the amount is 0, no record of the activity is
// chosen, or the amount is more than the record has left (for an edit, the
// line's own old amount counts as left); also when the target account does not
// exist, a text does not fit, or the line is not a withdrawal.
qint64 SaveParentWithdrawal(TDataUtil& db, int openYear, qint64 line,
                            const TParentWithdrawal& withdrawal);
std::optional<TParentWithdrawal> LoadParentWithdrawal(TDataUtil& db, qint64 line);

// Derives a deposit record's withdrawn total, number and date of the latest
// withdrawal from the withdrawal lines it has.
void RebuildParentDeposit(TDataUtil& db, qint64 deposit);
