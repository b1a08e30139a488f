/*
 * Writes table rows through TDataUtil, given only some columns. The table's column list, read from
 * the database, decides for each value whether it is stored as text. On insert, the same list
 * supplies a single space or 0 for every other column except ID.
 */
#include "registers/rowwriter.h"

#include "common/money.h"
#include "data/datautil.h"

#include <QSet>

namespace {

// Money becomes its SQL value. A text column, or any QString value, becomes its string with empty
// replaced by one space, so an empty QString turns into " " even when the column is numeric. Other
// values pass through unchanged.
QVariant Stored(const QVariant& v, bool text) {
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toSqlValue();
    if (text || v.metaType() == QMetaType::fromType<QString>()) {
        const QString s = v.toString();
        return s.isEmpty() ? QStringLiteral(" ") : s;
    }
    return v;
}

} // namespace

qint64 InsertRow(TDataUtil& db, const QString& table, const TColumnValues& values) {
    QStringList names;
    QVariantList params;
    QSet<QString> given;
    const QList<TDataUtil::ColumnInfo> columns = db.TableColumns(table);
    // Names are matched case-insensitively. A name that is not among the table's columns counts as
    // non-text.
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
    // ID is never filled in here; the new record number comes back from InsertReturningId.
    for (const auto& c : columns) {
        const QString n = c.name.toUpper();
        if (n == QLatin1String("ID") || given.contains(n)) continue;
        names << n;
        params << (c.text ? QVariant(QStringLiteral(" ")) : QVariant(0));
    }
    return db.InsertReturningId(table, names, params);
}

void UpdateRow(TDataUtil& db, const QString& table, qint64 id, const TColumnValues& values) {
    // An empty list issues no UPDATE at all.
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
    // The record number is bound last, matching the position of the WHERE placeholder.
    params << QVariant(qlonglong(id));
    db.QueryExecSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE ID=?"),
                    params);
}
