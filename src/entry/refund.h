#pragma once

// Refunds of unspent payments as a plain operation: a ledger line of kind 5
// that brings cash back to an activity and takes the amount off the expense
// category the payment was charged to.

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class TDataUtil;

struct TRefund {
    qint64 Main = 0;
    qint64 Sub = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    qint64 Category = 0;
    QString CategoryName; // as the pick list shows it; empty: the category's stored name
};

// An expense payment a refund can be picked from.
struct TRefundablePayment {
    qint64 Line = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    qint64 Category = 0;
    QString CategoryName;
    Money Amount;
};

// "คืนเงินจ่ายไม่หมดจากเอกสารเลขที่ " + number + " ลว." + short Thai date.
QString RefundDescription(const QString& billNo, const QDate& date);

// Messages of the checks.
extern const QString RefundNoAmount; // "ยังไม่ได้ระบุจำนวนเงิน"
extern const QString RefundNoPayment; // "ยังไม่ได้เลือกรายการจ่ายที่ต้องการส่งคืนเงิน"
extern const QString RefundNoCategory; // "ยังไม่ได้เลือกหมวดรายจ่าย ต้องการเพิ่มหมวดรายจ่ายก่อนหรือไม่ ?"
extern const QString RefundOverPayment; // a refund above the payment it comes from

// The activity's expense payments (kind 2 with an expense amount), oldest first.
QList<TRefundablePayment> RefundablePayments(TDataUtil& db, qint64 main, qint64 sub);

// Writes a new refund (line -1) or rebooks a saved one, in one transaction,
// and returns the line. Rebooking gives the old amount back to the old
// category before the new one is taken off the category now chosen; then the
// activity is recomputed. Raises OrvError, with nothing written, when the
// amount is 0, the category does not exist, a text does not fit its column,
// the activity takes no lines, or the line is not a refund.
qint64 SaveRefund(TDataUtil& db, int openYear, qint64 line, const TRefund& refund);

// A saved refund as the form shows it; nothing when the line is not a refund.
std::optional<TRefund> LoadRefund(TDataUtil& db, qint64 line);
