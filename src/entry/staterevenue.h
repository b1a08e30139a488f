#pragma once

// State revenue (money collected for the state) as plain operations: its
// receipts by revenue type, moves between cash and the bank, and remittances
// to the treasury. Every document is a ledger line of kind 12 on the
// state-revenue activity (setting Reward) per purse, one TB_RDETAIL row per
// revenue type and, when a bank account is involved, one passbook row and
// the account's adjustment. Each operation runs in one transaction and
// leaves the activity, the revenue balances and the account recomputed.
//
// Holdings are kept per type: a receipt counts its own RECEIVE, a remittance
// row its own PAY and a transfer row its own share (SAMOUNT), so documents of
// several types split correctly. Rows written before shares were kept fall
// back to the ledger line's amount (right for documents of one type).

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDataUtil;

// TB_RDETAIL.RESERV2 / the ledger line's RESERV1: where the money is.
enum TRevenuePurse { rpCash = 1, rpBank = 2 };
// The ledger line's RESERV2: what the document does.
enum TRevenueSubKind { rsReceipt = 1, rsToBank = 2, rsToCash = 3, rsRemit = 4 };

// What a revenue row belongs to.
enum class TRevenueRole { None, Receipt, Transfer, Remittance, Opening };

// Messages of the checks (shown as they are).
extern const QString RevenueNoAmount; // "ยังไม่ได้ระบุจำนวนเงิน"
extern const QString RevenueNoTotal; // "ยังไม่ได้กำหนดจำนวนเงิน"
extern const QString RevenueNegative;       // amounts below zero
extern const QString RevenueNoKind;         // no or unknown revenue type
extern const QString RevenueNoAccount;      // no or unknown bank account
extern const QString RevenueRemitNoAccount; // "มียอดส่งจากธนาคาร และยังไม่ได้ระบุบัญชีธนาคาร"
extern const QString RevenueNoCash; // "ไม่มีเงินในมือส่งฝากธนาคารได้"
extern const QString RevenueNoDeposit; // "ไม่มีเงินฝากให้ถอนได้"
extern const QString RevenueRemitNoCash;    // a remittance above the cash a type holds
extern const QString RevenueRemitNoDeposit; // a remittance above the bank money a type holds
extern const QString RevenueSpent;        // an edit or delete would leave a type's purse below zero
extern const QString RevenueOnlyReceipts; // edit of a transfer or remittance row
extern const QString RevenueOpeningRow;   // edit or delete of an opening row

struct TRevenueReceipt {
    qint64 Kind = 0; // TB_RREWD
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    int Purse = rpCash;
    qint64 Bank = 0; // with rpBank
};

// One type's line of a transfer or remittance.
struct TRevenueShare {
    qint64 Kind = 0;
    Money Amount;
    bool FromCash = false; // remittances: "ส่งเงินสด" ticked
};

struct TRevenueTransfer {
    int SubKind = rsToBank; // rsToBank or rsToCash
    QString BillNo;
    QDate Date;
    QString Script;
    qint64 Bank = 0;
    QList<TRevenueShare> Shares; // rows with amount 0 are left out
};

struct TRevenueRemittance {
    QString BillNo;
    QDate Date;
    QString Script;
    qint64 Bank = 0; // needed when a share is not from cash
    QList<TRevenueShare> Shares;
};

// What one revenue type holds in cash and in the bank.
struct TRevenueHolding {
    qint64 Kind = 0;
    QString Name;
    Money Cash;
    Money Bank;
};

// The state-revenue activity (setting Reward).
qint64 RevenueActivityOf(TDataUtil& db);

// The revenue types as pick-list items ("ID..name"), by record number.
QStringList RevenueKindItems(TDataUtil& db);

// One row of the register as the window lists it.
struct TRevenueListRow {
    qint64 Id = 0;
    QDate Date;
    QString BillNo;
    QString Script;
    Money Receive;
    Money Pay;
    Money Balance; // the type's own running balance when listed by type, else the register's
    QString KindName;
    int Purse = 0; // rpCash, rpBank
};

// The register's rows in date order: of one type when kind is not 0, else
// of every type.
QList<TRevenueListRow> RevenueRows(TDataUtil& db, qint64 kind = 0);
// The balance the register shows above its rows: the type's balance, or for
// every type the state-revenue activity's three purses together.
Money RevenueShownBalance(TDataUtil& db, qint64 kind, qint64 activity);

// The holdings of every type in record-number order (of one type when kind
// is not 0), counting rows dated up to dateText when it is given.
QList<TRevenueHolding> RevenueHoldings(TDataUtil& db, qint64 kind = 0,
                                       const QString& dateText = QString());

// "รับ" + type + "เป็นเงิน" + "สด"/"ฝากธนาคาร" + " ตามเอกสารเลขที่ N ลว.d".
QString RevenueReceiptDescription(const QString& kindName, int purse, const QString& billNo,
                                  const QDate& date);
// "ฝาก"/"ถอน" + "เงินรายได้แผ่นดิน" + "เข้า"/"จาก" + "ธนาคาร" + account + " เอกสารเลขที่ N ลว.d".
QString RevenueTransferDescription(int subKind, const QString& account, const QString& billNo,
                                   const QDate& date);
// "ส่งรายได้เป็นเงินรายได้แผ่นดิน ตามเอกสารที่ N ลว.d".
QString RevenueRemittanceDescription(const QString& billNo, const QDate& date);

// Writes a new receipt (row -1) or rebooks a saved one; returns the row.
// Raises OrvError (Thai message, nothing written) for a zero or negative
// amount, a missing type or account, a text too long, a row that is not a
// receipt, or a change that would leave its type's purse below zero.
qint64 SaveRevenueReceipt(TDataUtil& db, int openYear, qint64 row, const TRevenueReceipt& receipt);
// A saved receipt; nothing when the row is not a receipt.
std::optional<TRevenueReceipt> LoadRevenueReceipt(TDataUtil& db, qint64 row);

// Moves money between cash and the bank; returns the ledger line. Refused
// with nothing written for a zero total, a missing account, a missing type,
// or a share above what its type holds in the purse it leaves.
qint64 SaveRevenueTransfer(TDataUtil& db, int openYear, const TRevenueTransfer& transfer);

// Remits to the treasury: a cash part and a bank part, each its own ledger
// line; returns the lines written (cash part first). Refused with nothing
// written for a zero total, a bank part without an account, a missing type,
// or a share above what its type holds in its purse.
QList<qint64> SaveRevenueRemittance(TDataUtil& db, int openYear,
                                    const TRevenueRemittance& remittance);

// What the row belongs to.
TRevenueRole RevenueRowRole(TDataUtil& db, qint64 row);
// The rows that a delete of this row removes: the receipt alone, or every
// type's row of the same transfer or remittance part; empty for opening rows.
QList<qint64> RevenueDocumentRows(TDataUtil& db, qint64 row);
// Deletes a receipt, or the whole document (ledger line, passbook row, every
// type's row) a transfer or remittance row belongs to. Opening rows are
// refused (RevenueOpeningRow), and so is a delete that would leave a type's
// purse below zero (RevenueSpent).
void DeleteRevenueRow(TDataUtil& db, int openYear, qint64 row);
