#pragma once

// What the main window decides, kept apart from its widgets: reading the
// year box, the texts it shows, the form a ledger line is edited with, the
// activity facts behind the pick lists and the per-activity report menus.

#include "common/money.h"
#include "ledger/ledger.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

class TDataUtil;

// The year typed in the year box: trimmed, cut at the first ".", every ","
// removed; anything that is then not an integer is 0.
int ParseYearAnswer(const QString& text);

// Status bar text of a line's amount (without "Bath: "): a whole number of
// baht as "1,500.00.-", otherwise "1,500.25".
QString LineAmountText(Money amount);

// Captions of the line popup: "แก้ไข" / "ลบ" + ' "เอกสารเลขที่ ' + BILLNO + '"'.
QString LinePopupCaption(bool edit, const QString& billNo);
// The delete question: the popup caption + " ใช่หรือไม่ ?".
QString LineDeleteQuestion(const QString& billNo);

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

// Whether the main activity has ledger lines of its own (R2ID 0).
bool ActivityHasOwnLines(TDataUtil& db, qint64 main);
// The stored purses of a main (level 1) or sub-activity (level 2); zero for a missing row.
TPurses StoredActivityPurses(TDataUtil& db, int level, qint64 id);
// The borrowing notice of an activity: "มียอดยืมจาก " + the trimmed lender
// of the last open borrowing + " " + what the open borrowings still owe + " บ.";
// empty when the activity has no open borrowing as first party.
QString BorrowingNotice(TDataUtil& db, qint64 main, qint64 sub);

// One entry of a built menu: a caption with a Tag, a separator, or a group.
struct TMenuEntry {
    QString Caption;
    int Tag = 0;
    bool Separator = false;
    QList<TMenuEntry> Children;
    // The activity of a per-activity entry, as two record numbers: the Tag
    // alone cannot tell main 1 / sub 105 from main 2 / sub 5.
    qint64 Main = 0;
    qint64 Sub = 0;
};
// The per-activity report menus: every main activity in record-number order
// except the state-revenue and guarantee activities; an activity with
// sub-activities is a group (Tag main x base) of its sub-activities (Tag main
// x base + sub), one without is an entry itself. base is 100 for the
// off-budget registers; 10000 for the registers by expense category, which
// start with "รวมเงินนอกงบประมาณแยกตามหมวดรายจ่าย" (Tag 16) and a separator.
QList<TMenuEntry> ActivityReportMenu(TDataUtil& db, qint64 insure, qint64 reward, bool byCategory);
