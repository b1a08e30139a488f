#pragma once

// The monthly bank reconciliation of one current account, as plain
// operations: the reconciling items of a month (TB_CHEQUE), set up from the
// account's passbook the first time the month is opened, the two balances
// and the bank's name kept in the year's settings, and the statement's
// figures worked out from them.
//
// A month is named by the account, the Buddhist-era calendar year and the
// month (1..12). Items are kept until the user deletes them or starts the
// month again.

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>

class TDataUtil;

// Which way an item moves money (TB_CHEQUE.FLAGS).
enum TChequeDirection { cdIn = 0, cdOut = 1 };
// Who has recorded an item (TB_CHEQUE.XFLAGS).
enum TChequeRecorded { crBankOnly = 0, crUnitOnly = 1, crBoth = 2 };

struct TReconMonth {
    qint64 Account = 0; // TB_BANK record number
    int Year = 0;       // Buddhist era, calendar year
    int Month = 0;      // 1..12

    bool Valid() const { return Account > 0 && Year > 999 && Month >= 1 && Month <= 12; }
    QDate FirstDay() const;
    QDate LastDay() const;
    // The month of a date (any day of it).
    static TReconMonth Of(qint64 account, const QDate& day);
};

struct TChequeItem {
    qint64 Id = 0;      // 0: not stored
    qint64 Deposit = 0; // DPID: the passbook row it was made from, 0 when typed in
    QString BillNo;
    QString DateText; // BILLDATE, "YYYYMMDD" Buddhist era
    QString ChequeNo;
    QString Script;
    Money Price;             // always positive
    int Flags = cdOut;       // TChequeDirection
    int XFlags = crUnitOnly; // TChequeRecorded
};

// The list's state column: "ธ.บันทึก ร.ร.ยังไม่บันทึก", "ร.ร.บันทึก ธ.ยังไม่บันทึก"
// or "บันทึกทั้ง 2 หน่วยแล้ว".
QString ChequeStateText(int xflags);

// Field names for messages.
extern const QString ChequeBillNoField; // "ที่เอกสาร"
extern const QString ChequeNumberField; // "เลขที่เช็ค/ใบโอน"
extern const QString ChequeAmountField; // "จำนวนเงิน"
extern const QString ChequeScriptField; // "คำอธิบายรายการ"

// Why an item cannot be saved as given; empty when it can. `field` gets the
// field at fault: 0 document number, 1 date, 2 cheque number, 3 amount,
// 4 description.
QString ChequeItemProblem(const TChequeItem& item, int* field = nullptr);

// The stored items of the month, recorded-by-the-unit-only first, then by
// cheque number.
QList<TChequeItem> ReconItems(TDataUtil& db, const TReconMonth& month);

// The passbook rows of the month that are cheques or transfers (paid by
// cheque, or carrying a cheque number), as the items a set-up makes of them
// (not stored): recorded by the unit only, the direction from the row.
QList<TChequeItem> PassbookCheques(TDataUtil& db, const TReconMonth& month);

// Opens the month: when it has no items yet it is set up from the passbook
// in one transaction. Returns the month's items; *setUp tells whether the
// set-up ran.
QList<TChequeItem> OpenReconMonth(TDataUtil& db, const TReconMonth& month, bool* setUp = nullptr);

// Deletes every item of the month and sets it up again from the passbook,
// in one transaction. Returns the new items.
QList<TChequeItem> RestartReconMonth(TDataUtil& db, const TReconMonth& month);

// The stored item (Id 0 when there is none).
TChequeItem ReadChequeItem(TDataUtil& db, qint64 id);

// Inserts (id <= 0, typed in: no passbook row) or updates an item of the
// month in one transaction and returns its record number. An item made from
// a passbook row keeps it, and marks that row (PAYCHECK) as cashed when both
// sides have recorded the item, unmarks it otherwise. Raises OrvError (Thai)
// when ChequeItemProblem objects, nothing written.
qint64 SaveChequeItem(TDataUtil& db, const TReconMonth& month, qint64 id, const TChequeItem& item);

// Deletes one item.
void DeleteChequeItem(TDataUtil& db, qint64 id);

// The two balances of the month and the bank's name.
struct TReconBalances {
    QString BankName;    // default "ธนาคาร"
    Money Register;      // per the unit's deposit register (passbook)
    Money Statement;     // per the bank's statement
    QDate StatementDate; // the date of the bank's balance
    bool Stored = false; // the month's balances were stored before
};

// The balances as stored for the month. A month never stored shows the
// passbook balance at the end of the month, a bank balance of 0 and the
// last day of the month.
TReconBalances ReadReconBalances(TDataUtil& db, const TReconMonth& month);

// Stores the balances of the month and the bank's name, in one transaction.
void SaveReconBalances(TDataUtil& db, const TReconMonth& month, const TReconBalances& balances);

// The account's passbook balance at the end of a day: its opening balance
// and every movement dated on or before it.
Money PassbookBalanceAt(TDataUtil& db, qint64 account, const QDate& day);

// The statement's figures: the bank's balance, less the cheques the bank has
// not yet paid and the money the bank took in that the unit has not
// recorded, plus the receipts the bank has not yet credited and the money
// the bank took out (its charges) that the unit has not recorded; set beside
// the unit's own balance.
struct TReconStatement {
    QList<TChequeItem> Uncashed; // unit only, money out: deducted
    QList<TChequeItem> BankIn;   // bank only, money in: deducted
    QList<TChequeItem> UnitIn;   // unit only, money in: added
    QList<TChequeItem> BankOut;  // bank only, money out: added
    Money Statement;
    Money Register;

    static Money Total(const QList<TChequeItem>& items);
    Money Adjusted() const;
    // Adjusted less Register: 0 when every item is accounted for.
    Money Difference() const { return Adjusted() - Register; }
};
TReconStatement ComposeReconStatement(const QList<TChequeItem>& items, Money statement,
                                      Money registerBalance);
