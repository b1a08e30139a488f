#pragma once

// The change history of a year: every insert, edit and delete of a ledger
// line and of the side records it owns, written in the same transaction as
// the change itself (a rolled-back save leaves no history). The query
// layer's InsertRow, UpdateRow and DeleteRows record the rows of the
// tables below on their own; an operation only names itself with a
// THistoryOperation. The program never edits or deletes a history row.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TDataUtil;

inline constexpr const char* HistoryTable = "TB_HISTORY";

// The kinds of change, as stored in the KIND column.
enum THistoryKind { hkInsert = 1, hkEdit = 2, hkDelete = 3, hkEvent = 4 };
// "เพิ่ม", "แก้ไข", "ลบ", "ดำเนินการ".
QString HistoryKindWord(int kind);

// True for the tables whose rows the history records.
bool IsHistoryTable(const QString& table);
// What a user calls the records of a table: "รายการรับจ่าย" for TB_BUDGET,
// "สมุดบัญชีธนาคาร" for TB_DEPOSIT, ...; empty for an event.
QString HistoryTableWord(const QString& table);
// "17/12/2569 16:40:05": the entry's time with the Buddhist-era year.
QString HistoryTimeText(const QString& when);

// Names the operation whose changes the history records while it lives: a
// stable code ("receipt") and the Thai caption of its form or command. The
// outermost one wins (a booking import books receipts: the history says
// "import"). Changes made without one are recorded with no operation.
class THistoryOperation {
public:
    THistoryOperation(TDataUtil& db, const QString& code, const QString& caption);
    ~THistoryOperation();
    THistoryOperation(const THistoryOperation&) = delete;
    THistoryOperation& operator=(const THistoryOperation&) = delete;

private:
    TDataUtil& m_db;
    bool m_outer = false;
};

// While it lives nothing of the database is recorded row by row (the
// year-end closing fills a new year; it records one event instead).
class THistoryPause {
public:
    explicit THistoryPause(TDataUtil& db);
    ~THistoryPause();
    THistoryPause(const THistoryPause&) = delete;
    THistoryPause& operator=(const THistoryPause&) = delete;

private:
    TDataUtil& m_db;
};

// The row's values as JSON text, column -> value in the table's order:
// text trimmed, whole numbers as numbers, amounts as exact decimal text.
// Running balances the ledger recomputes are left out.
// Empty when there is no such row.
QString HistorySnapshot(TDataUtil& db, const QString& table, qint64 id);

// Writes one history row (the query layer calls it; a table the history does
// not keep, a paused database or a year without the history table records
// nothing). Before and after are HistorySnapshot texts; an edit that changed
// nothing is not recorded.
void RecordChange(TDataUtil& db, const QString& table, qint64 id, THistoryKind kind,
                  const QString& before, const QString& after);
// Writes one entry for something done to the whole year (closing, erasing).
void RecordEvent(TDataUtil& db, const QString& code, const QString& caption, const QString& text);

// Who and where: the operating-system user and the program session (one
// per process, the machine's name and a random id).
QString HistoryUser();
QString HistorySession();

struct THistoryEntry {
    qint64 Id = 0;
    QString When; // "yyyy-MM-dd HH:mm:ss", the machine's local time
    QString User;
    QString Session;
    QString OpCode;
    QString OpName;
    QString Table;
    qint64 Record = 0;
    qint64 Line = 0; // the ledger line the record belongs to, 0 for none
    qint64 Main = 0;
    qint64 Sub = 0;
    int Kind = 0;
    QString Before;
    QString After;
};

struct THistoryFilter {
    QDate From;      // null: from the first entry
    QDate To;        // null: to the last
    QString User;    // empty: every user
    qint64 Main = 0; // 0: every activity
    qint64 Sub = -1; // -1: every sub-activity of Main
    qint64 Line = 0; // a ledger line and its side records; 0: every change
};

// The entries the filter keeps, oldest first.
QList<THistoryEntry> ReadHistory(TDataUtil& db, const THistoryFilter& filter = {});
// The users the history names, in order.
QStringList HistoryUsers(TDataUtil& db);

// A snapshot's values in the table's column order (columns the layout does
// not know follow in name order).
QList<QPair<QString, QString>> SnapshotValues(const QString& table, const QString& snapshot);
// The columns whose values differ between before and after.
QStringList ChangedColumns(const THistoryEntry& e);
// One line for lists and reports: "BILLNO: บจ.1 → บจ.2; RECEIVE: 1000.00 → 1200.00"
// for an edit, the values for an insert or delete, the event's text.
QString HistoryDescription(const THistoryEntry& e);

// The entries as CSV text (UTF-8, a header line "id,time,user,session,
// operation,caption,table,record,line,main,sub,kind,before,after"; kind is
// insert, edit, delete or event; before and after the JSON snapshots).
QString HistoryCsv(const QList<THistoryEntry>& entries);
