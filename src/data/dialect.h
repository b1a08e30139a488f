#pragma once

// Everything that differs between the engines a year database can live on:
// Firebird embedded (the year is a file in the data folder), a Firebird
// server, and a MySQL server. TDataUtil holds one dialect for its engine kind
// and asks it; no other code asks which engine it runs on.

#include "data/connectrecord.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class TDataUtil;

// What the database holds, read from its catalogue in one go.
struct TCatalogue {
    struct Column {
        QString name;
        QString type; // the engine's type name in capitals (VARCHAR, DECIMAL, ...)
        bool text = false;
    };
    QHash<QString, QList<Column>> tables; // upper-case table name -> its columns in order
    QSet<QString> indexes;                // upper-case index names
    QSet<QString> sequences;              // upper-case sequence (generator) names
    QSet<QString> triggers;               // upper-case trigger names

    bool HasTable(const QString& table) const { return tables.contains(table.toUpper()); }
    bool HasColumn(const QString& table, const QString& column) const;
    const Column* FindColumn(const QString& table, const QString& column) const;
};

class TDialect {
public:
    virtual ~TDialect() = default;
    // The dialect of an engine kind; raises OrvError for a kind this
    // platform cannot run.
    static std::unique_ptr<TDialect> For(TDataType kind);

    // --- connection ------------------------------------------------------------
    virtual QString DriverName() const = 0;
    virtual QString DriverFile() const = 0;
    // Host, port, credentials and options of the connection.
    virtual void Configure(QSqlDatabase& db, TDataUtil& du) const = 0;
    // The database name to open for the database of the connection settings
    // (a file, a file on the server, or a schema; empty: the server alone).
    virtual QString OpenTarget(TDataUtil& du) const = 0;
    // Where a failed connection was going, for the message (never the password).
    virtual QString Where(TDataUtil& du, const QString& target) const = 0;
    // Statements run right after connecting; empty: none.
    virtual QStringList SessionSetup() const { return {}; }

    // --- year databases --------------------------------------------------------
    virtual bool DatabaseExists(TDataUtil& du, const QString& name) const = 0;
    virtual void CreateDatabase(TDataUtil& du, const QString& name) const = 0;
    // Takes away a database created a moment ago whose layout failed, so no
    // half-made year stays behind. Engines that cannot do it leave it.
    virtual void DropFailedDatabase(TDataUtil& du, const QString& name) const {
        (void)du;
        (void)name;
    }
    // A new year is built under a name of its own and appears under its
    // real name only when complete. The name to build under; the real name
    // itself on an engine that cannot rename a database (there the year
    // carries the marker YearBuildingItem of schema.h until it is complete).
    virtual QString BuildName(const QString& name) const {
        return name + QStringLiteral("_BUILDING");
    }
    // Whether a database can be moved to another name (a year replaced by a
    // new closing is kept under a backup name, never deleted).
    virtual bool CanRenameDatabase() const { return true; }
    // Gives the database built under `built` its real name. With a backup
    // name, a database found under the real name is first moved there. An
    // existing database is never overwritten: the step fails instead and
    // leaves both where they were.
    virtual void PublishDatabase(TDataUtil& du, const QString& built, const QString& name,
                                 const QString& backup) const = 0;
    // Called between the steps of a publication (a test stops the program
    // there to see what a crash at that moment leaves).
    static inline void (*OnPublishStep)(const char* step) = nullptr;
    static void PublishStep(const char* step) {
        if (OnPublishStep) OnPublishStep(step);
    }

    // --- copies of a year ---------------------------------------------------------
    // Writes a consistent copy of the year database the connection is open
    // on into file (a new file, not there yet), while the program may go on
    // working on the year. By default a copy of every row read in one
    // snapshot (see yearcopy.h).
    virtual void WriteCopy(TDataUtil& du, const QString& file) const;
    // Builds the database `built` (not there yet) from a copy WriteCopy wrote
    // on this engine kind; du is an access object of the same installation,
    // not connected. Raises OrvError when the file holds no such copy.
    virtual void BuildFromCopy(TDataUtil& du, const QString& file, const QString& built) const;

    // --- catalogue -------------------------------------------------------------
    virtual TCatalogue ReadCatalogue(QSqlDatabase& db, const QString& schema) const = 0;

    // --- layout ----------------------------------------------------------------
    // The statements that create a table with an ID column numbered by the
    // engine, from the column lines of the schema script; the catalogue tells
    // which of the table's objects already exist (an interrupted creation).
    virtual QStringList CreateTable(const QString& table, const QStringList& scriptColumns,
                                    const TCatalogue& existing) const = 0;
    // A column type of the schema script as this engine writes it.
    virtual QString ColumnType(const QString& scriptType) const = 0;
    // Sets the numbering so that the next record gets last + 1.
    virtual QString SetSequence(const QString& table, qint64 last) const = 0;
    // The last record number handed out (-1: the table has no numbering).
    virtual qint64 GetSequence(TDataUtil& du, const QString& table) const = 0;
    virtual QString CreateIndex(const QString& name, const QString& table,
                                const QString& columns) const;

    // --- statements ------------------------------------------------------------
    // The statement as this engine needs it (quoting names it reserves).
    virtual QString Rewrite(const QString& statement) const { return statement; }
    // An INSERT of the columns with one bound value each, which hands back
    // the new record's ID (see InsertedId).
    virtual QString InsertStatement(const QString& table, const QStringList& columns) const;
    virtual qint64 InsertedId(QSqlQuery& q) const = 0;
    // The WHERE condition of a search in a text column; the text travels as
    // the one bound value returned in param. mode 0: the column ends with the
    // text, 1: starts with it, 3: is the text, otherwise: contains it; letter
    // case is ignored, every other letter (Thai marks, accents) counts as
    // written on every engine, and the text's own % and _ are plain
    // characters.
    virtual QString SearchCondition(const QString& field, int mode, const QString& text,
                                    QString& param) const = 0;
    // A SELECT of at most the first row of a table.
    virtual QString FirstRow(const QString& table) const = 0;

    // --- several sessions on one year --------------------------------------------
    // A SELECT that takes the rows of table meeting condition under a write
    // lock held to the end of the transaction, in record-number order; the
    // rows are locked as they are fetched. A lock another session holds is
    // waited for, and a wait that lasts too long fails as a collision.
    virtual QString LockRows(const QString& table, const QString& condition) const = 0;
    // Whether an engine error means that the statement (or the commit) met
    // another session's change of the same rows: a lost lock wait, a
    // deadlock, or a row changed since this transaction's snapshot. The
    // transaction can only be rolled back and run again.
    virtual bool IsCollision(const QSqlError& error) const = 0;
    // Runs work, which takes rows under lock (LockRows), so that a wait for
    // another session's lock ends after LockSettings().WaitSeconds
    // (rowlocks.h) as a collision.
    // By default the engine's own setting (SessionSetup) bounds the wait.
    virtual void BoundLockWait(TDataUtil& du, const std::function<void()>& work) const {
        (void)du;
        work();
    }
    // A session that has the year open for writing announces itself, and a
    // year-wide operation (closing, recomputation, restore, erasing, the
    // opening balances) takes the year for itself, both by the engine's own
    // means that end with the connection, so a session that died never
    // keeps the year. JoinYear: this session writes to the year.
    virtual void JoinYear(TDataUtil& du) const = 0;
    // Takes the year for a year-wide operation of this session: false, with
    // nothing taken, while another session has the year open for writing or
    // has it taken.
    virtual bool TakeYear(TDataUtil& du) const = 0;
    virtual void ReleaseYear(TDataUtil& du) const = 0;
    // Whether another session has the year taken for a year-wide operation.
    virtual bool YearTakenElsewhere(TDataUtil& du) const = 0;
    // The same for the last error of a query, asked of the dialect of the
    // query's driver (for code that holds a query but not its access object).
    static bool IsCollisionOf(const QSqlQuery& q);
    // Whether an error says the session with the server has gone: the server
    // stopped, the network failed or the session was ended from outside. The
    // server has rolled back what the transaction had written.
    virtual bool IsConnectionLost(const QSqlError& error) const = 0;
    static bool IsConnectionLostOf(const QSqlQuery& q);

protected:
    static QString LikePattern(const QString& text, int mode);
};

// What the user is told when the session with the database has gone.
extern const QString ConnectionLostMessage;

// The name of the sequence and trigger that number a table's IDs on
// Firebird: GEN_<name>_ID and TR_<name> without the TB_ prefix.
QString FirebirdShortName(const QString& table);
