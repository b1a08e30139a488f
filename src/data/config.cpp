/*
 * Looks up one setting by sector and item in a settings table, through the connection of
 * TDataUtil. Every read and write starts with Lookup, which leaves the status, the trimmed value
 * and the error in members. The readers turn a found value into their type, and WriteString uses
 * the status to choose between an insert and an update.
 */
#include "config.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"

#include <QSqlError>
#include <QSqlQuery>

TConfig::TConfig(TDataUtil& db, const QString& table) : m_db(db), m_table(table) {}

void TConfig::Lookup(const QString& sector, const QString& key) {
    m_value.clear();
    m_error.clear();
    // Starts as QueryFailed, so every early return below reports failure with an empty value.
    m_status = QueryFailed;
    if (!m_db.Connected()) {
        m_error = QStringLiteral("Database is not connected!");
        return;
    }
    QSqlQuery q = m_db.NewQuery();
    const QString s =
        QStringLiteral("SELECT * FROM ") + m_table + QStringLiteral(" WHERE SECTOR=? AND ITEMS=?");
    if (!q.prepare(s)) {
        m_error = q.lastError().text();
        return;
    }
    q.addBindValue(sector);
    q.addBindValue(key);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return;
    }
    // Only the first matching row counts. VALS is trimmed, just as WriteString stores it.
    if (q.next()) {
        m_status = Found;
        m_value = q.value(QStringLiteral("VALS")).toString().trimmed();
    } else {
        m_status = NotFound;
    }
}

QString TConfig::ReadString(const QString& sector, const QString& key, const QString& def) {
    Lookup(sector, key);
    return m_status == Found ? m_value : def;
}

qint64 TConfig::ReadInteger(const QString& sector, const QString& key, qint64 def) {
    Lookup(sector, key);
    if (m_status != Found) return def;
    // A found but empty value reads as 0, not def. A value that is not an integer raises OrvError.
    if (m_value.isEmpty()) return 0;
    bool ok = false;
    const qint64 v = m_value.toLongLong(&ok);
    if (!ok) throw OrvError(QStringLiteral("'%1' is not a valid integer value").arg(m_value));
    return v;
}

Money TConfig::ReadMoney(const QString& sector, const QString& key, Money def) {
    Lookup(sector, key);
    if (m_status != Found) return def;
    // An empty value reads as zero, and a text that cannot be read also gives zero through
    // TextToMoney.
    if (m_value.isEmpty()) return Money();
    return TextToMoney(m_value);
}

void TConfig::WriteString(const QString& sector, const QString& key, const QString& value) {
    Lookup(sector, key);
    if (m_status == QueryFailed) {
        // Never guess: an insert now could duplicate a row we failed to see.
        throw OrvError(
            QStringLiteral("<TConfig>: cannot read setting %1/%2: %3").arg(sector, key, m_error));
    }
    const QString v = value.trimmed();
    if (m_status == NotFound) {
        m_db.QueryExecSQL(QStringLiteral("INSERT INTO ") + m_table +
                              QStringLiteral("(SECTOR, ITEMS, VALS) VALUES (?, ?, ?)"),
                          {sector, key, v});
    } else {
        m_db.QueryExecSQL(QStringLiteral("UPDATE ") + m_table +
                              QStringLiteral(" SET VALS=? WHERE SECTOR=? AND ITEMS=?"),
                          {v, sector, key});
    }
}

void TConfig::WriteInteger(const QString& sector, const QString& key, qint64 value) {
    WriteString(sector, key, QString::number(value));
}

void TConfig::WriteMoney(const QString& sector, const QString& key, Money value) {
    // toPlainString writes a text that ReadMoney reads back through TextToMoney.
    WriteString(sector, key, value.toPlainString());
}
