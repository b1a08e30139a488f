#pragma once

// What every booking checks before it writes, and the pieces of text the
// entry forms share.

#include "common/fiscaldates.h"

#include <QDate>
#include <QString>

class TDataUtil;

// Field names for messages.
extern const QString BillNoField;   // "ที่เอกสาร"
extern const QString ScriptField;   // "คำอธิบาย"
extern const QString ChequeNoField; // "เลขที่เช็ค"
extern const QString BorrowerField; // "ชื่อผู้ยืม"
extern const QString LoanNoField;   // "เลขใบยืม"

// " ตามเอกสารเลขที่ " + number + " ลว." + the short Thai date ("5 ม.ค.69").
QString DocumentPhrase(const QString& billNo, const QDate& date);

bool BankAccountExists(TDataUtil& db, qint64 account);

// New lines go to a main activity without sub-activities, or to a
// sub-activity of the main activity; raises OrvError (Thai) otherwise.
void RequireBookableActivity(TDataUtil& db, qint64 main, qint64 sub);
