#pragma once

// The dialects of the three engine kinds (see dialect.h).

#include "data/dialect.h"

class TFirebirdDialect : public TDialect {
public:
    QString DriverName() const override { return QStringLiteral("QIBASE"); }
    QString DriverFile() const override { return QStringLiteral("libqsqlibase.so"); }
    TCatalogue ReadCatalogue(QSqlDatabase& db, const QString& schema) const override;
    QStringList CreateTable(const QString& table, const QStringList& scriptColumns,
                            const TCatalogue& existing) const override;
    QString ColumnType(const QString& scriptType) const override { return scriptType; }
    QString SetSequence(const QString& table, qint64 last) const override;
    qint64 GetSequence(TDataUtil& du, const QString& table) const override;
    QString InsertStatement(const QString& table, const QStringList& columns) const override;
    qint64 InsertedId(QSqlQuery& q) const override;
    QString SearchCondition(const QString& field, int mode, const QString& text,
                            QString& param) const override;
    QString FirstRow(const QString& table) const override;
    QString LockRows(const QString& table, const QString& condition) const override;
    bool IsCollision(const QSqlError& error) const override;
    bool IsConnectionLost(const QSqlError& error) const override;
    // The driver starts every transaction waiting without a limit for a
    // locked row: a watchdog cancels the statement after LockSettings().WaitSeconds.
    void BoundLockWait(TDataUtil& du, const std::function<void()>& work) const override;
    // A context variable of the session (ORVANTA_WRITER, ORVANTA_YEARWIDE),
    // which the monitoring tables show to the other sessions of the user.
    void JoinYear(TDataUtil& du) const override;
    bool TakeYear(TDataUtil& du) const override;
    void ReleaseYear(TDataUtil& du) const override;
    bool YearTakenElsewhere(TDataUtil& du) const override;
};

// The year database is a file of the data folder, opened in-process.
class TEmbeddedDialect : public TFirebirdDialect {
public:
    void Configure(QSqlDatabase& db, TDataUtil& du) const override;
    QString OpenTarget(TDataUtil& du) const override;
    QString Where(TDataUtil& du, const QString& target) const override;
    bool DatabaseExists(TDataUtil& du, const QString& name) const override;
    void CreateDatabase(TDataUtil& du, const QString& name) const override;
    void DropFailedDatabase(TDataUtil& du, const QString& name) const override;
    void PublishDatabase(TDataUtil& du, const QString& built, const QString& name,
                         const QString& backup) const override;
    // Through the engine's own backup and restore: the copy is a plain year
    // file again, read from one snapshot of the open year.
    void WriteCopy(TDataUtil& du, const QString& file) const override;
    // Also takes a plain year file (a copy made by hand, or by an older program).
    void BuildFromCopy(TDataUtil& du, const QString& file, const QString& built) const override;
};

// The year database is a file in a folder of a Firebird server.
class TFirebirdServerDialect : public TFirebirdDialect {
public:
    void Configure(QSqlDatabase& db, TDataUtil& du) const override;
    QString OpenTarget(TDataUtil& du) const override;
    QString Where(TDataUtil& du, const QString& target) const override;
    bool DatabaseExists(TDataUtil& du, const QString& name) const override;
    void CreateDatabase(TDataUtil& du, const QString& name) const override;
    void DropFailedDatabase(TDataUtil& du, const QString& name) const override;
    // The server renames no database files: a new year is built in place.
    QString BuildName(const QString& name) const override { return name; }
    bool CanRenameDatabase() const override { return false; }
    void PublishDatabase(TDataUtil& du, const QString& built, const QString& name,
                         const QString& backup) const override;

private:
    // Throws, naming host and port, when the server does not answer in time.
    static void RequireReachable(TDataUtil& du);
};

// The year database is a schema of a MySQL (MariaDB) server.
class TMySqlDialect : public TDialect {
public:
    QString DriverName() const override { return QStringLiteral("QMYSQL"); }
    QString DriverFile() const override { return QStringLiteral("libqsqlmysql.so"); }
    void Configure(QSqlDatabase& db, TDataUtil& du) const override;
    QString OpenTarget(TDataUtil& du) const override;
    QString Where(TDataUtil& du, const QString& target) const override;
    QStringList SessionSetup() const override;
    bool DatabaseExists(TDataUtil& du, const QString& name) const override;
    void CreateDatabase(TDataUtil& du, const QString& name) const override;
    void DropFailedDatabase(TDataUtil& du, const QString& name) const override;
    void PublishDatabase(TDataUtil& du, const QString& built, const QString& name,
                         const QString& backup) const override;
    TCatalogue ReadCatalogue(QSqlDatabase& db, const QString& schema) const override;
    QStringList CreateTable(const QString& table, const QStringList& scriptColumns,
                            const TCatalogue& existing) const override;
    QString ColumnType(const QString& scriptType) const override;
    QString SetSequence(const QString& table, qint64 last) const override;
    qint64 GetSequence(TDataUtil& du, const QString& table) const override;
    QString Rewrite(const QString& statement) const override;
    qint64 InsertedId(QSqlQuery& q) const override;
    QString SearchCondition(const QString& field, int mode, const QString& text,
                            QString& param) const override;
    QString FirstRow(const QString& table) const override;
    QString LockRows(const QString& table, const QString& condition) const override;
    bool IsCollision(const QSqlError& error) const override;
    bool IsConnectionLost(const QSqlError& error) const override;
    // Named locks of the server, held by the connection: a writing session
    // holds one of kWriterSlots "<schema>/w<n>", a year-wide operation
    // "<schema>/year".
    void JoinYear(TDataUtil& du) const override;
    bool TakeYear(TDataUtil& du) const override;
    void ReleaseYear(TDataUtil& du) const override;
    bool YearTakenElsewhere(TDataUtil& du) const override;
    static constexpr int kWriterSlots = 64;

    // Quotes the column names MySQL reserves for itself (MATCH of TB_BUDGET);
    // literals and quoted names are left alone.
    static QString QuoteReserved(const QString& statement);
    // A column type of the schema script in MySQL's words.
    static QString TypeOf(const QString& firebirdType);
};

// MySQL on the program's own private server (tdtLXMySQL): the same
// statements, reached through the server's socket in the data folder.
class TPrivateMySqlDialect : public TMySqlDialect {
public:
    void Configure(QSqlDatabase& db, TDataUtil& du) const override;
    QString Where(TDataUtil& du, const QString& target) const override;
};
