#pragma once

// The unit's bank accounts as plain operations: what the bank-account
// register writes, without its window.
//
// An account's opening balance is its carry-forward row in the passbook
// (TB_DEPOSIT, RESERV -1, dated the first day of the fiscal year). The
// account's current balance is derived: the opening balance plus every
// movement. Renaming an account touches no balance; changing its opening
// balance re-derives the current balance and the passbook's running balances.

#include "common/money.h"

#include <QList>
#include <QString>

class TDataUtil;

struct TBankAccount {
    QString Number; // BACC
    QString Name;   // BNAME
    Money Opening;  // the carry-forward row's balance; 0 means none
};

// Field names as the window shows them, for messages.
extern const QString BankNumberField;  // "เลขบัญชี"
extern const QString BankNameField;    // "ชื่อบัญชี"
extern const QString BankOpeningField; // "ยอดยกมา"

// Why an account cannot be saved as given; empty when it can.
QString BankAccountProblem(const TBankAccount& account);

// Inserts (id -1) or updates an account in one transaction and returns its
// record number. Raises OrvError with a Thai message when BankAccountProblem
// objects (nothing written), or with the engine's message.
qint64 SaveBankAccount(TDataUtil& db, int openYear, qint64 id, const TBankAccount& account);

// The account as stored (opening balance from its carry-forward row).
TBankAccount ReadBankAccount(TDataUtil& db, qint64 id);

// The opening balance of an account: the balance of its carry-forward row
// (the first one, when several), 0 without one.
Money BankOpening(TDataUtil& db, qint64 id);

// Number of passbook rows of the account other than its carry-forward row,
// and of ledger lines naming it as their bank account.
int BankAccountUses(TDataUtil& db, qint64 id);

// Deletes an account that nothing uses, with its carry-forward row. Raises
// OrvError with a Thai message (nothing changed) when it is used.
void DeleteBankAccount(TDataUtil& db, qint64 id);

// One row of the bank-account register's list.
struct TBankAccountRow {
    qint64 Id = 0;
    QString Number;
    QString Name;
    Money Balance;
};
// Every account, by number.
QList<TBankAccountRow> ListBankAccounts(TDataUtil& db);
