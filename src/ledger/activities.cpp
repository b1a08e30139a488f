/*
 * Reads facts about activities from the register tables and the ledger table for the windows:
 * whether a main activity has its own lines, the stored purses of an activity row, the
 * open-borrowing notice, the report menus, the grid lines and the pick-list items. Each function
 * runs its own queries through Select or FillItems, and the functions share no state.
 * BorrowingNotice calls BorrowRepaid so that part-repaid loans count only what they still owe.
 * LedgerLines reads inside a transaction and commits it before it returns.
 */
#include "ledger/activities.h"

#include "common/thai.h"
#include "data/datautil.h"
#include "data/query.h"
#include "data/transaction.h"
#include "ledger/borrowrecord.h"

#include <QHash>
#include <QSqlQuery>

bool ActivityHasOwnLines(TDataUtil& db, qint64 main) {
    // A record number of zero or below cannot name a main activity, so no query runs and the
    // answer is false.
    if (main <= 0) return false;
    // One matching row is enough. Lines booked to sub-activities have a non-zero R2ID and do not
    // count here.
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_BUDGET WHERE R1ID=? AND R2ID=0"),
                         {qlonglong(main)});
    return q.next();
}

TPurses StoredActivityPurses(TDataUtil& db, int level, qint64 id) {
    TPurses p;
    if (id <= 0) return p;
    // Level 1 reads TB_REGIS1. Every other level, not only 2, reads TB_REGIS2. A missing row
    // leaves all three purses at their defaults.
    QSqlQuery q = Select(db,
                         QStringLiteral("SELECT CASH, BANK, GOVEN FROM TB_REGIS") +
                             QString::number(level == 1 ? 1 : 2) + QStringLiteral(" WHERE ID=?"),
                         {qlonglong(id)});
    if (q.next()) {
        p.Cash = Money::fromSqlValue(q.value(0));
        p.Bank = Money::fromSqlValue(q.value(1));
        p.Goven = Money::fromSqlValue(q.value(2));
    }
    return p;
}

QString BorrowingNotice(TDataUtil& db, qint64 main, qint64 sub) {
    // FLAGS=0 keeps only the open borrowings of the activity as first party. Rows come in
    // ascending ID order, which decides which lender the notice names.
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT CASH, R1NM_2, ID FROM TB_BDDEBT WHERE R1ID_1=? AND R2ID_1=? AND FLAGS=0 "
                   "ORDER BY ID ASC"),
               {qlonglong(main), qlonglong(sub)});
    bool any = false;
    Money sum;
    QString lender;
    QList<qint64> loans;
    while (q.next()) {
        any = true;
        sum += Money::fromSqlValue(q.value(0));
        loans << q.value(2).toLongLong();
        // This is overwritten on every row, so the notice names only the lender of the open record
        // with the highest ID.
        lender = q.value(1).toString().trimmed();
    }
    if (!any) return QString();
    // What is still open: a loan may have been paid back in part.
    for (qint64 loan : loans)
        sum -= BorrowRepaid(db, loan);
    return QStringLiteral("มียอดยืมจาก ") + lender + u' ' +
           FormatMoney(QStringLiteral("###,###,###,##0.00"), sum) + QStringLiteral(" บ.");
}

QList<TMenuEntry> ActivityReportMenu(TDataUtil& db, qint64 insure, qint64 reward, bool byCategory) {
    // The tag packs main and sub into one number as main * base + sub. For example, main 3 with
    // sub 7 gives 307 with base 100 and 30007 with base 10000.
    const int base = byCategory ? 10000 : 100;
    QList<TMenuEntry> out;
    if (byCategory) {
        out.append({QStringLiteral("รวมเงินนอกงบประมาณแยกตามหมวดรายจ่าย"), 16, false, {}});
        out.append({QString(), 0, true, {}});
    }
    // All main activities are collected before the single sub-activity query below runs.
    QSqlQuery mains = Select(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1 ORDER BY ID ASC"));
    QList<QPair<qint64, QString>> list;
    while (mains.next())
        list.append({mains.value(0).toLongLong(), mains.value(1).toString().trimmed()});
    // The sub-activities of all main activities in one statement: a
    // statement per main activity made opening a year wait on the disk.
    QHash<qint64, QList<QPair<qint64, QString>>> subsOf;
    QSqlQuery subs =
        Select(db, QStringLiteral("SELECT ID, R1ID, RNAME FROM TB_REGIS2 ORDER BY ID ASC"));
    while (subs.next())
        subsOf[subs.value(1).toLongLong()].append(
            {subs.value(0).toLongLong(), subs.value(2).toString().trimmed()});
    for (const auto& [id, name] : list) {
        // The two activities passed in are left out, together with all of their sub-activities.
        if (id == insure || id == reward) continue;
        TMenuEntry e{name, int(id * base), false, {}, id, 0};
        // For a main activity with no entry in subsOf, value() returns an empty list, so the
        // activity stays a plain entry without children.
        for (const auto& [sub, subName] : subsOf.value(id))
            e.Children.append({subName, int(id * base + sub), false, {}, id, sub});
        out.append(e);
    }
    return out;
}

QList<QSqlRecord> LedgerLines(TDataUtil& db, qint64 main, qint64 sub) {
    QList<QSqlRecord> rows;
    if (main <= 0) return rows;
    // The lines and the driver's catalogue queries for their layout in one
    // transaction rather than one each.
    TTransaction read(db);
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT * FROM TB_BUDGET WHERE R1ID=? AND R2ID=? ORDER BY BILLDATE ASC, ID ASC"),
               {qlonglong(main), qlonglong(sub)});
    // The driver builds a record with a catalogue query per decimal column:
    // take the layout once and fill copies of it.
    const QSqlRecord layout = q.record();
    // Every copy of layout keeps the column names, so callers can read fields by name, as
    // BudgetCalcField does.
    const int n = layout.count();
    while (q.next()) {
        QSqlRecord r = layout;
        for (int i = 0; i < n; ++i)
            r.setValue(i, q.value(i));
        rows.append(r);
    }
    // The result set is finished before the read transaction is committed.
    q.finish();
    read.Commit();
    return rows;
}

bool LineActivity(TDataUtil& db, qint64 line, qint64& main, qint64& sub) {
    // main and sub are written only when the line is found. On false they keep what the caller
    // passed in.
    QSqlQuery q = Select(db, QStringLiteral("SELECT R1ID, R2ID FROM TB_BUDGET WHERE ID=?"),
                         {qlonglong(line)});
    if (!q.next()) return false;
    main = q.value(0).toLongLong();
    sub = q.value(1).toLongLong();
    return true;
}

QStringList MainActivityItems(TDataUtil& db) {
    // FillItems builds each item from the ID and RNAME columns, in ascending ID order.
    return db.FillItems(QStringLiteral("SELECT * FROM TB_REGIS1 ORDER BY ID ASC"),
                        {QStringLiteral("ID"), QStringLiteral("RNAME")});
}

QStringList SubActivityItems(TDataUtil& db, qint64 main) {
    // Same item layout as MainActivityItems, limited to rows whose R1ID equals main.
    return db.FillItems(QStringLiteral("SELECT * FROM TB_REGIS2 WHERE R1ID=") +
                            QString::number(main) + QStringLiteral(" ORDER BY ID ASC"),
                        {QStringLiteral("ID"), QStringLiteral("RNAME")});
}
