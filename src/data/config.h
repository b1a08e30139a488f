/*
 * Declares a settings reader and writer over a TDataUtil connection and a table that defaults to
 * TB_CONFIG. Each call overwrites the status, value and error that LastStatus, LastValue and
 * LastError return.
 */
#pragma once

#include "common/money.h"

#include <QString>

class TDataUtil;

// Reads and writes single settings of a year database's TB_CONFIG.
class TConfig {
public:
    enum Status { Found = 0, QueryFailed = -1, NotFound = -2 };

    TConfig(TDataUtil& db, const QString& table = QStringLiteral("TB_CONFIG"));

    QString ReadString(const QString& sector, const QString& key, const QString& def);
    qint64 ReadInteger(const QString& sector, const QString& key, qint64 def);
    Money ReadMoney(const QString& sector, const QString& key, Money def);
    void WriteString(const QString& sector, const QString& key, const QString& value);
    void WriteInteger(const QString& sector, const QString& key, qint64 value);
    void WriteMoney(const QString& sector, const QString& key, Money value);

    int LastStatus() const { return m_status; }
    QString LastValue() const { return m_value; }
    QString LastError() const { return m_error; }

private:
    void Lookup(const QString& sector, const QString& key);

    // Held by reference, so the connection must outlive this object.
    TDataUtil& m_db;
    QString m_table;
    QString m_value;
    QString m_error;
    int m_status = NotFound;
};
