#pragma once

// The passbook row of a ledger line (TB_DEPOSIT, RESERV = the line, the line's
// RESERV2 = the row), kept in step when the line is booked or rebooked.

#include "common/money.h"

#include <QString>

class TDataUtil;

struct TPassbookEntry {
    qint64 Account = 0; // TB_BANK record number
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo;
    QString DateText; // BILLDATE
    QString Script;
    Money Receive; // money into the account
    Money Pay;     // money out of it
    QString ChequeNo;
};

// Makes the line's passbook row what `entry` says, or removes it when entry
// is null: the row is updated in place (also when it moves to another
// account), created, or deleted, and the line's RESERV2 names it (0 when
// there is none). Every account the old or the new row touches moves by the
// difference, and its passbook's running balances are derived again, so that
// they equal a full recomputation. Runs inside a transaction; raises OrvError
// when the new row's account does not exist.
void SyncPassbook(TDataUtil& db, int openYear, qint64 line, const TPassbookEntry* entry);

// The account of the line's passbook row, 0 when it has none.
qint64 PassbookAccountOf(TDataUtil& db, qint64 line);
