#pragma once

// Bank deposits and withdrawals as plain operations: a ledger line of kind 3
// that moves an activity's money between its cash and one of the unit's bank
// accounts, with the account's passbook row.

#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>

class TDataUtil;

// TB_BUDGET.RESERV1 of a bank move.
enum TBankDirection {
    bdDeposit = 0, // "ฝากเข้าบัญชีธนาคาร": cash into the account
    bdWithdrawal = 1, // "ถอนจากบัญชีธนาคาร": out of the account into cash
};

struct TBankMove {
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    int Direction = bdDeposit;
    qint64 Bank = 0;
};

// The direction's word + "บัญชี " + the account as the pick list names it
// ("นำเงินฝากเข้าบัญชี 123-4 :: กรุงไทย").
QString BankMoveDescription(int direction, const QString& accountName);

// Messages of the checks.
extern const QString BankMoveNoAmount; // "ยังไม่ได้ระบุจำนวนเงิน"
extern const QString BankMoveOverAccount; // "จำนวนเงินที่ถอนมากกว่ายอดคงเหลือในบัญชี"
extern const QString BankMoveOverCash;    // a deposit above the activity's cash
extern const QString BankMoveNoBankAccount; // "ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?"

// Why the move, saved over `line` (-1: a new one), would overdraw the
// account (withdrawal) or the activity's cash (deposit); empty when it
// would not. The line's own saved effect is taken back first, and an
// account or purse that is already below zero may keep its balance (an edit
// of the document number alone is never refused).
QString BankMoveOverdraft(TDataUtil& db, qint64 line, const TBankMove& move);

// Writes a new move (line -1) or rebooks a saved one, in one transaction,
// and returns the line. A rebooked move first has its old effect taken back
// completely: its passbook row moves to the account now chosen and changes
// column with the direction, the old account gets back what the old move
// took or gave and the new one follows. Then the activity is recomputed.
// Raises OrvError, with nothing written, when the amount is 0, a text does not
// fit its column (Thai message naming the field), the account does not
// exist, the move would overdraw (BankMoveOverdraft), the activity takes no
// lines, or the line is not a bank move.
qint64 SaveBankMove(TDataUtil& db, int openYear, qint64 line, const TBankMove& move);

// A saved move as the form shows it; nothing when the line is not a bank move.
std::optional<TBankMove> LoadBankMove(TDataUtil& db, qint64 line);
