/*
 * Runs SQL statements over a TDataUtil connection through Qt prepared queries, and builds row
 * inserts, updates and deletes on top of them. Prepare, Select, Scalar and Ids prepare each
 * statement anew. Run, InsertRow and DeleteRows go through KeptStatement, which inside a
 * transaction reuses one prepared QSqlQuery per database and statement text, held in a static
 * table until ForgetKeptStatements drops that database's entry. Failures become TCollisionError or
 * OrvError. Writes to history tables are passed to RecordChange with snapshots taken before and
 * after, as each case needs.
 */
#include "data/query.h"

#include "common/errors.h"
#include "common/money.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/history.h"
#include "data/keptstatements.h"
#include "data/rowlocks.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

namespace {

// A collision is checked first, then a lost connection; otherwise the driver's error text is used,
// or the statement itself when the driver gives no text.
[[noreturn]] void Fail(const QSqlQuery& q, const QString& statement) {
    if (TDialect::IsCollisionOf(q)) throw TCollisionError();
    if (TDialect::IsConnectionLostOf(q)) throw OrvError(ConnectionLostMessage);
    const QString err = q.lastError().text();
    throw OrvError(err.isEmpty() ? QStringLiteral("Statement failed: ") + statement : err);
}

// Money becomes its SQL value. A text column or a QString value that is empty is stored as a
// single space, so "" goes in as " ". A number bound to a text column becomes its string, so 5
// goes in as "5".
QVariant Stored(const QVariant& v, bool text) {
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toSqlValue();
    if (text || v.metaType() == QMetaType::fromType<QString>()) {
        const QString s = v.toString();
        return s.isEmpty() ? QStringLiteral(" ") : s;
    }
    return v;
}

// Writing statements kept prepared while a transaction runs, by the
// statement's text, per database.
QHash<const TDataUtil*, QHash<QString, QSqlQuery>>& Kept() {
    static QHash<const TDataUtil*, QHash<QString, QSqlQuery>> kept;
    return kept;
}

// Only a leading verb followed by a space counts, after trimming and ignoring case, so "update T"
// counts and "SELECT" does not.
bool Writes(const QString& statement) {
    const QStringView head = QStringView(statement).trimmed();
    for (const char* verb : {"INSERT ", "UPDATE ", "DELETE "})
        if (head.startsWith(QLatin1String(verb), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

void ForgetKeptStatements(const TDataUtil& db) {
    Kept().remove(&db);
}

namespace {

// The statement as prepared earlier in this transaction, or prepared now;
// outside a transaction, and for what does not write, prepared every time.
QSqlQuery KeptStatement(TDataUtil& db, const QString& statement) {
    if (!db.InTransaction() || !Writes(statement)) return Prepare(db, statement);
    QHash<QString, QSqlQuery>& kept = Kept()[&db];
    const auto it = kept.constFind(statement);
    // The first use in a transaction stores the prepared query, and later calls with the same text
    // return that same query.
    if (it == kept.constEnd()) return kept.insert(statement, Prepare(db, statement)).value();
    db.Sql(statement); // the read-only check and the count of writes, as Prepare does
    return it.value();
}

} // namespace

QSqlQuery Prepare(TDataUtil& db, const QString& statement) {
    if (!db.Connected()) throw OrvError(QStringLiteral("Database is not connected!"));
    db.ForgetCatalogueOnLayoutChange(statement);
    QSqlQuery q = db.NewQuery();
    q.setForwardOnly(true);
    const QString s = db.Sql(statement);
    if (!q.prepare(s)) Fail(q, s);
    return q;
}

// Values bind by position, in the order of the statement's placeholders.
void ExecPrepared(QSqlQuery& q, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) Fail(q, q.lastQuery());
}

QSqlQuery Select(TDataUtil& db, const QString& statement, const QVariantList& params) {
    QSqlQuery q = Prepare(db, statement);
    ExecPrepared(q, params);
    return q;
}

void Run(TDataUtil& db, const QString& statement, const QVariantList& params) {
    QSqlQuery q = KeptStatement(db, statement);
    ExecPrepared(q, params);
}

QVariant Scalar(TDataUtil& db, const QString& statement, const QVariantList& params) {
    QSqlQuery q = Select(db, statement, params);
    // With no row, the result is a null QVariant.
    return q.next() ? q.value(0) : QVariant();
}

std::vector<qint64> Ids(TDataUtil& db, const QString& statement, const QVariantList& params) {
    std::vector<qint64> ids;
    QSqlQuery q = Select(db, statement, params);
    while (q.next())
        ids.push_back(q.value(0).isNull() ? 0 : q.value(0).toLongLong());
    return ids;
}

// Every column the caller did not give, except ID, is filled with " " for text columns and 0 for
// others. Example: columns ID, NAME and QTY with the value {name: ""} give NAME=" " and QTY=0.
// Names are matched ignoring case, and an unknown column is treated as not text.
qint64 InsertRow(TDataUtil& db, const QString& table, const TColumnValues& values) {
    QStringList names;
    QVariantList params;
    QSet<QString> given;
    const QList<TDataUtil::ColumnInfo> columns = db.TableColumns(table);
    auto isText = [&](const QString& name) {
        for (const auto& c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.text;
        return false;
    };
    for (const auto& [name, value] : values) {
        names << name.toUpper();
        params << Stored(value, isText(name));
        given.insert(name.toUpper());
    }
    for (const auto& c : columns) {
        const QString n = c.name.toUpper();
        if (n == QLatin1String("ID") || given.contains(n)) continue;
        names << n;
        params << (c.text ? QVariant(QStringLiteral(" ")) : QVariant(0));
    }
    QSqlQuery q = KeptStatement(db, db.Dialect().InsertStatement(table, names));
    ExecPrepared(q, params);
    const qint64 id = db.Dialect().InsertedId(q);
    // The snapshot is read after the insert, so it holds the row as stored.
    if (IsHistoryTable(table))
        RecordChange(db, table, id, hkInsert, QString(), HistorySnapshot(db, table, id));
    return id;
}

void UpdateRow(TDataUtil& db, const QString& table, qint64 id, const TColumnValues& values) {
    // Empty values run no statement and record no history.
    if (values.isEmpty()) return;
    const QList<TDataUtil::ColumnInfo> columns = db.TableColumns(table);
    auto isText = [&](const QString& name) {
        for (const auto& c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.text;
        return false;
    };
    QStringList sets;
    QVariantList params;
    for (const auto& [name, value] : values) {
        sets << name.toUpper() + QStringLiteral("=?");
        params << Stored(value, isText(name));
    }
    // The id is bound last, to match the WHERE ID=? that follows the SET placeholders.
    params << QVariant(qlonglong(id));
    const bool kept = IsHistoryTable(table);
    const QString before = kept ? HistorySnapshot(db, table, id) : QString();
    Run(db,
        QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID=?"),
        params);
    // An empty snapshot taken before the update records no edit.
    if (kept && !before.isEmpty())
        RecordChange(db, table, id, hkEdit, before, HistorySnapshot(db, table, id));
}

int DeleteRows(TDataUtil& db, const QString& table, const QString& where,
               const QVariantList& params) {
    const QString condition = QStringLiteral(" WHERE ") + where;
    // History is written before the delete, while the rows still exist: one record per matching
    // row, in ID order. The same params serve both the SELECT and the DELETE, since both use the
    // same condition.
    if (IsHistoryTable(table)) {
        for (const qint64 id : Ids(db,
                                   QStringLiteral("SELECT ID FROM ") + table + condition +
                                       QStringLiteral(" ORDER BY ID"),
                                   params))
            RecordChange(db, table, id, hkDelete, HistorySnapshot(db, table, id), QString());
    }
    QSqlQuery q = KeptStatement(db, QStringLiteral("DELETE FROM ") + table + condition);
    ExecPrepared(q, params);
    // The result is the driver's count of affected rows.
    return q.numRowsAffected();
}
