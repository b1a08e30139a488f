#pragma once

// Facts about activities that the windows show: own lines, stored purses,
// open borrowings, the per-activity report menus, the lines of the grid.

#include "ledger/ledger.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class TDataUtil;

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

// The ledger lines of an activity (sub 0: the main activity's own lines) in
// date order, as the main window's grid shows them.
QList<QSqlRecord> LedgerLines(TDataUtil& db, qint64 main, qint64 sub);
// The activity a ledger line belongs to; false when the line is gone.
bool LineActivity(TDataUtil& db, qint64 line, qint64& main, qint64& sub);
// The main activities as pick-list items ("12..name"), in record-number order.
QStringList MainActivityItems(TDataUtil& db);
// The sub-activities of a main activity as pick-list items.
QStringList SubActivityItems(TDataUtil& db, qint64 main);
