#pragma once

// Bank interest as a plain operation: a receipt line (kind 1, RESERV3 1) of
// the interest a bank credits to one of the unit's accounts, as income of an
// activity, with the account's passbook row.

#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>

class TDataUtil;

struct TInterest {
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    qint64 Bank = 0;
};

// "รับดอกเบี้ยเงินฝากจากบัญชี " + the account as the pick list names it + " เข้าบัญชี".
QString InterestDescription(const QString& accountName);

// Messages of the checks.
extern const QString InterestNoAmount; // "ยังไม่ได้กำหนดจำนวนเงิน"
extern const QString InterestNoBankAccount; // "ยังไม่ได้กำหนดบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?"

// Whether a ledger line is bank interest: kind 1 with RESERV3 and RESERV4 not 0.
bool IsInterestLine(TDataUtil& db, qint64 line);

// Writes new interest (line -1) or rebooks saved interest, in one
// transaction, and returns the line. Rebooking takes the old effect back
// completely (the passbook row moves to the account now chosen, both
// accounts follow), then the activity is recomputed. Raises OrvError, with
// nothing written, when the amount is 0, a text does not fit its column, the
// account does not exist, the activity takes no lines, or the line is not
// bank interest.
qint64 SaveInterest(TDataUtil& db, int openYear, qint64 line, const TInterest& interest);

// Saved interest as the form shows it; nothing when the line is not interest.
std::optional<TInterest> LoadInterest(TDataUtil& db, qint64 line);
