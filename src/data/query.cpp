#include "data/query.h"

#include "common/errors.h"
#include "common/money.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/history.h"
#include "data/rowlocks.h"

#include <QSet>
#include <QSqlError>

namespace {

[[noreturn]] void Fail(const QSqlQuery& q, const QString& statement) {
    if (TDialect::IsCollisionOf(q)) throw TCollisionError();
    if (TDialect::IsConnectionLostOf(q)) throw OrvError(ConnectionLostMessage);
    const QString err = q.lastError().text();
    throw OrvError(err.isEmpty() ? QStringLiteral("Statement failed: ") + statement : err);
}

QVariant Stored(const QVariant& v, bool text) {
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toSqlValue();
    if (text || v.metaType() == QMetaType::fromType<QString>()) {
        const QString s = v.toString();
        return s.isEmpty() ? QStringLiteral(" ") : s;
    }
    return v;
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
    QSqlQuery q = Prepare(db, statement);
    ExecPrepared(q, params);
}

QVariant Scalar(TDataUtil& db, const QString& statement, const QVariantList& params) {
    QSqlQuery q = Select(db, statement, params);
    return q.next() ? q.value(0) : QVariant();
}

std::vector<qint64> Ids(TDataUtil& db, const QString& statement, const QVariantList& params) {
    std::vector<qint64> ids;
    QSqlQuery q = Select(db, statement, params);
    while (q.next())
        ids.push_back(q.value(0).isNull() ? 0 : q.value(0).toLongLong());
    return ids;
}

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
    const qint64 id = db.InsertReturningId(table, names, params);
    if (IsHistoryTable(table))
        RecordChange(db, table, id, hkInsert, QString(), HistorySnapshot(db, table, id));
    return id;
}

void UpdateRow(TDataUtil& db, const QString& table, qint64 id, const TColumnValues& values) {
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
    params << QVariant(qlonglong(id));
    const bool kept = IsHistoryTable(table);
    const QString before = kept ? HistorySnapshot(db, table, id) : QString();
    Run(db,
        QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID=?"),
        params);
    if (kept && !before.isEmpty())
        RecordChange(db, table, id, hkEdit, before, HistorySnapshot(db, table, id));
}

int DeleteRows(TDataUtil& db, const QString& table, const QString& where,
               const QVariantList& params) {
    const QString condition = QStringLiteral(" WHERE ") + where;
    if (IsHistoryTable(table)) {
        for (const qint64 id : Ids(db,
                                   QStringLiteral("SELECT ID FROM ") + table + condition +
                                       QStringLiteral(" ORDER BY ID"),
                                   params))
            RecordChange(db, table, id, hkDelete, HistorySnapshot(db, table, id), QString());
    }
    QSqlQuery q = Prepare(db, QStringLiteral("DELETE FROM ") + table + condition);
    ExecPrepared(q, params);
    return q.numRowsAffected();
}
