#pragma once

// The contract-guarantee register (TB_INSURE) as plain operations. Every
// movement of guarantee money is a ledger line of kind 11 on the guarantee
// activity (the setting System/Insure, sub-activity 0) pointing back at its
// guarantee (RESERV3): the receipt, sending it to the parent agency, taking
// it back, and returning it to the contract party. Each operation writes in
// one transaction and recomputes the activity, so its purses always hold
// the guarantees not yet returned.
//
// A guarantee carried in as an opening balance (RESERV2 7) has no receipt
// line: its money sits in the activity's opening line, which only the
// opening-balances form writes. Here such a guarantee keeps its amount and
// is not deleted; its texts and dates may be corrected, and it may be sent,
// taken back and returned like any other.

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class TDataUtil;

// TB_INSURE.TBILL: the form of the guarantee.
enum TGuaranteeKind {
    gkUnspecified = 0, // "ไม่ได้ระบุ"
    gkCash = 1,        // "เงินสด"
    gkNote = 2,        // "ตั๋วสัญญาใช้เงิน"
    gkCheque = 3,      // "เช็คธนาคาร"
};

// TB_INSURE.RESERV: where the guarantee is.
enum TGuaranteeState {
    gsUnknown = 0,   // "ไม่ทราบ"
    gsHeld = 1,      // "ถืออยู่"
    gsDeposited = 2, // "ฝากต้นสังกัด"
    gsReturned = 3,  // "ถอนแล้ว"
};

// The sub-kinds of the kind-11 ledger lines (TB_BUDGET.RESERV2).
enum TGuaranteeMove {
    gmReceipt = 1,
    gmSend = 2,
    gmTakeBack = 3, // also the return of a guarantee held by the parent agency
    gmReturnCash = 4,
};

QString GuaranteeKindName(int kind);   // empty for an unknown kind
QString GuaranteeStateName(int state); // empty for an unknown state

struct TGuarantee {
    qint64 Id = -1; // -1: a new guarantee
    QString BillNo; // contract number
    QDate Date;     // contract date
    QDate From;     // held from
    QDate Until;    // contract ends on
    QString Party;  // the contract party
    Money Amount;
    int Kind = gkCash;
    int State = gsHeld; // for a new one: 0, 1 or 2 (2 = sent on at once)
    // Read back only.
    qint64 Line = 0; // receipt line (the opening line for an opening guarantee)
    bool Opening = false;
    Money Paid;
    QString WithNo;
    QDate WithDate;
    Money Held() const { return Amount - Paid; }
};

// Width of the contract party: its name goes into the return line's text.
constexpr int GuaranteePartyWidth = 150;

// Messages.
extern const QString GuaranteeNoAmount; // "ยังไม่ใส่จำนวนเงิน"
extern const QString GuaranteeNegative; // amount below 0
extern const QString GuaranteeNoActivity; // the setting names no usable activity
extern const QString GuaranteeMissing; // "ไม่พบรายการเงินประกันสัญญา"
extern const QString GuaranteeAlreadyReturned; // "สัญญานี้ถอนคืนแล้ว ..."
extern const QString GuaranteeOpeningAmount; // amount of an opening guarantee
extern const QString GuaranteeOpeningDelete; // deleting an opening guarantee
extern const QString GuaranteeReturnBeforeContract;
extern const QString GuaranteeNoReturnDate;
// 'เงินประกันสัญญาที่มีอยู่ "…" น้อยกว่าจำนวนที่ต้องการ "…" ไม่สามารถทำรายการได้'
QString GuaranteeOverHeld(Money held, Money amount);

// Texts of the ledger lines (the date in the short Thai form).
QString GuaranteeReceiptText(const QString& billNo, const QDate& date);
QString GuaranteeSendText(const QString& billNo, const QDate& date);
QString GuaranteeTakeBackText(const QString& billNo, const QDate& date);
QString GuaranteeReturnText(const QString& party, const QString& billNo, const QDate& date);

// The guarantee activity as the settings name it; raises OrvError
// (GuaranteeNoActivity) when it is missing or has sub-activities.
qint64 GuaranteeActivity(TDataUtil& db);

std::optional<TGuarantee> LoadGuarantee(TDataUtil& db, qint64 id);
// Every guarantee in the register's order (contract date, then record number).
QList<TGuarantee> GuaranteeList(TDataUtil& db);
// The total of the guarantees not yet returned.
Money GuaranteesHeld(TDataUtil& db);

// Records a new guarantee and its receipt line (Id -1), or corrects one:
// number, date, party, dates, kind and amount; a changed amount moves every
// line of the guarantee with it. Returns the record number. Raises OrvError
// (Thai), with nothing written, when the amount is not above 0, a text does
// not fit, the guarantee is missing, the amount of a returned or opening
// guarantee would change, or the contract date (the date of its lines) lies
// outside the open year; a guarantee carried in from an earlier year keeps
// its own date. A new guarantee without a date is dated as a new entry is.
qint64 SaveGuarantee(TDataUtil& db, int openYear, const TGuarantee& g);

// Sends a guarantee to the parent agency, or takes back one that is there;
// returns the line written. Refused (OrvError, nothing written) for a
// returned or missing guarantee and when the purse it leaves holds less.
qint64 MoveGuarantee(TDataUtil& db, qint64 id);

// Returns a guarantee to its contract party (all it holds), from the parent
// agency when it is there, else from cash; returns the line written.
// Refused (OrvError, nothing written) when it is missing or returned
// already, the date is empty or before the contract, the document number
// does not fit, the date lies outside the open year, or the purse holds less
// than the guarantee.
qint64 ReturnGuarantee(TDataUtil& db, int openYear, qint64 id, const QString& withNo,
                       const QDate& withDate);

// Deletes a guarantee and every ledger line it wrote. Refused for a missing
// guarantee and one carried in as an opening balance.
void DeleteGuarantee(TDataUtil& db, qint64 id);
