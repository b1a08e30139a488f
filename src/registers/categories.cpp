/*
 * Keeps the expense-category and state-revenue lists through one set of functions. CategoryTableOf
 * picks the table, name column, message word and width from the mode. Names are checked before any
 * transaction is opened, and a delete counts the uses inside the transaction that deletes.
 */
#include "registers/categories.h"

#include "common/errors.h"
#include "data/datautil.h"
#include "data/query.h"
#include "ledger/ledgerdetail.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

namespace {
QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}
} // namespace

// Any mode other than cmExpense selects the revenue list, so an unknown mode reads and writes
// TB_RREWD.
TCategoryTable CategoryTableOf(int mode) {
    if (mode == cmExpense)
        return {QStringLiteral("TB_MATH"), QStringLiteral("MNAME"), QStringLiteral("หมวดรายจ่าย"),
                Width::CategoryName};
    return {QStringLiteral("TB_RREWD"), QStringLiteral("RNAME"), QStringLiteral("รายได้แผ่นดิน"),
            Width::RevenueName};
}

QString CategoryProblem(int mode, const QString& name) {
    const TCategoryTable t = CategoryTableOf(mode);
    // The message names the field as the Thai word for name followed by the list's word.
    if (!FitsWidth(name, t.NameWidth))
        return TooLongMessage(QStringLiteral("ชื่อ") + t.Word, t.NameWidth);
    return QString();
}

qint64 SaveCategory(TDataUtil& db, int mode, qint64 id, const QString& name) {
    const QString problem = CategoryProblem(mode, name);
    if (!problem.isEmpty()) throw OrvError(problem);
    // Table and column names come from CategoryTableOf, never from the caller, so only the name
    // and the id are bound values.
    const TCategoryTable t = CategoryTableOf(mode);
    TTransaction tx(db);
    if (id < 0) {
        // A new entry stores the trimmed name and a zero balance.
        id = InsertRow(db, t.Table,
                       {{t.NameColumn, name.trimmed()}, {QStringLiteral("BALANCE"), 0}});
    } else {
        // Renaming writes only the name column; the balance is left as derived.
        Run(db,
            QStringLiteral("UPDATE ") + t.Table + QStringLiteral(" SET ") + t.NameColumn +
                QStringLiteral("=? WHERE ID=?"),
            {ColumnText(name), Id(id)});
    }
    tx.Commit();
    return id;
}

// Revenue kinds count their TB_RDETAIL rows; the result is 0 when the query yields no row.
int CategoryUses(TDataUtil& db, int mode, qint64 id) {
    // Lines that charge a category: payments, refunds and clearings.
    const QString statement =
        mode == cmExpense
            ? QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE MCODE=? AND FLAGS IN (2, 5, 6)")
            : QStringLiteral("SELECT COUNT(*) FROM TB_RDETAIL WHERE RID=?");
    QSqlQuery q = Select(db, statement, {Id(id)});
    return q.next() ? q.value(0).toInt() : 0;
}

void DeleteCategory(TDataUtil& db, int mode, qint64 id) {
    const TCategoryTable t = CategoryTableOf(mode);
    TTransaction tx(db);
    // Counted in the same transaction as the delete. For example, an expense category with two
    // payment lines throws a message naming 2 and deletes nothing.
    const int uses = CategoryUses(db, mode, id);
    if (uses > 0)
        throw OrvError(
            QStringLiteral("ลบ%1นี้ไม่ได้ เพราะมีรายการใช้อยู่ %2 รายการ").arg(t.Word).arg(uses));
    Run(db, QStringLiteral("DELETE FROM ") + t.Table + QStringLiteral(" WHERE ID=?"), {Id(id)});
    tx.Commit();
}

// Balances are the stored columns, shown as they are.
QList<TCategoryRow> ListCategories(TDataUtil& db, int mode) {
    const TCategoryTable t = CategoryTableOf(mode);
    QList<TCategoryRow> rows;
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID, ") + t.NameColumn +
                                 QStringLiteral(", BALANCE FROM ") + t.Table +
                                 QStringLiteral(" ORDER BY ID ASC"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                     Money::fromSqlValue(q.value(2))});
    return rows;
}

TCategoryRow ReadCategory(TDataUtil& db, int mode, qint64 id) {
    const TCategoryTable t = CategoryTableOf(mode);
    QSqlQuery q =
        Select(db,
               QStringLiteral("SELECT ID, ") + t.NameColumn + QStringLiteral(", BALANCE FROM ") +
                   t.Table + QStringLiteral(" WHERE ID=?"),
               {qlonglong(id)});
    // A missing record gives a default row with Id 0, which callers can test for.
    if (!q.next()) return {};
    return {q.value(0).toLongLong(), q.value(1).toString().trimmed(),
            Money::fromSqlValue(q.value(2))};
}
