#pragma once

// What the main window decides, kept apart from its widgets: reading the
// year box, the texts it shows, the form a ledger line is edited with, the
// activity facts behind the pick lists and the per-activity report menus.

#include "common/money.h"
#include "ledger/activities.h"
#include "ledger/ledger.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class TDataUtil;

// The year typed in the year box: trimmed, cut at the first ".", every ","
// removed; anything that is then not an integer is 0.
int ParseYearAnswer(const QString& text);

// Status bar text of a line's amount (without "Bath: "): a whole number of
// baht as "1,500.00.-", otherwise "1,500.25".
QString LineAmountText(Money amount);

// Captions of the line popup: "แก้ไข" / "ลบ" + ' "เอกสารเลขที่ ' + BILLNO + '"'.
QString LinePopupCaption(bool edit, const QString& billNo);
// The delete question: the popup caption + " ใช่หรือไม่ ?", then the records
// that go with the line, one a line.
QString LineDeleteQuestion(const QString& billNo, const QStringList& alongside = {});

// The entry forms of ledger lines.
enum class TEntryForm {
    None,
    Receipt,        // receipts (and other incomes)
    Interest,       // bank interest
    Payment,        // expenses and advances
    BankMove,       // bank deposit or withdrawal
    ParentSend,     // send to the parent agency
    ParentTakeBack, // take back from the parent agency
    Refund,         // refund of an unspent payment
    Repayment,      // repayment of an advance
    Borrowing,      // borrowing between activities
};
// The form that edits a line, by its kind: kind 1 with RESERV3 and RESERV4
// both not zero is bank interest, other kind 1 a receipt; 2 payment; 3 bank
// move; 4 send (RESERV1 0) or take back; 5 refund; 6 repayment; others none.
TEntryForm EditFormOf(const QSqlRecord& line);
