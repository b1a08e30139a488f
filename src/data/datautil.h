#pragma once

#include "common/money.h"
#include "common/outputguard.h"
#include "data/connectrecord.h"

#include <QDate>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// One pending column value for ExecuteData.
struct TExecData {
    QString Name;  // upper-cased
    QString Value; // trimmed
};

// What kind of value a column holds; only "text or not" matters to ExecuteData.
enum class TFieldKind { None, Text, Integer, Money, Float, Date, Time, DateTime, TimeStamp, Bytes };

class TTransaction;
class QSqlError;
class TDialect;
class QTemporaryDir;
class TPrivateMariaDb;
struct TCatalogue;

// The one object through which the program reaches its database.
class TDataUtil {
public:
    TDataUtil();
    ~TDataUtil();
    TDataUtil(const TDataUtil&) = delete;
    TDataUtil& operator=(const TDataUtil&) = delete;

    // --- settings -------------------------------------------------------------
    QString HostName() const { return m_hostName; }
    void SetHostName(const QString& v);
    QString UserName() const { return m_userName; }
    void SetUserName(const QString& v) { m_userName = v; }
    QString Password() const { return m_password; }
    void SetPassword(const QString& v) { m_password = v; }
    QString Database() const { return m_database; }
    void SetDatabase(const QString& name);
    quint16 Port() const { return m_port; }
    // The TCP port the server kinds use: 3050 (Firebird) or 3306 (MySQL)
    // unless an override is set. The override (0 = none) starts as the
    // environment variable ORVANTA_DB_PORT; the test suite uses it to reach
    // private servers on free ports.
    quint16 ServerPort() const;
    quint16 ServerPortOverride() const { return m_portOverride; }
    void SetServerPortOverride(quint16 port) { m_portOverride = port; }
    // How long a server kind waits for its server to answer a connection.
    int ConnectTimeoutSeconds() const { return m_connectTimeout; }
    void SetConnectTimeoutSeconds(int seconds) { m_connectTimeout = seconds > 0 ? seconds : 15; }
    static quint16 StandardPort(qint32 kind);
    // The host the server kinds connect to: HostName, or 127.0.0.1 when empty.
    QString ServerHost() const;
    // Firebird server: the folder on the server that holds the year
    // databases (the database field of CONNECT.conf).
    QString ServerFolder() const { return m_serverFolder; }
    void SetServerFolder(const QString& folder);
    // Firebird server: the file on the server for a database name; a name
    // without a folder part lies in ServerFolder, ".FDB" is added when the
    // name has no extension.
    QString ServerDatabaseFile(const QString& name) const;
    // The in-process MySQL kind: the folder of the program's own MariaDB
    // server, <data folder>/mysql unless set (or named by the environment
    // variable ORVANTA_PRIVATE_DB_DIR; the test suite shares one server).
    QString PrivateServerFolder() const;
    void SetPrivateServerFolder(const QString& folder) { m_privateFolder = folder; }
    // That server, started when no program runs it; kept until this object
    // goes (the last user of the folder stops it).
    TPrivateMariaDb& PrivateServer();
    // The files and folders of this installation that no output may be
    // written over (see RefusedOutputTarget).
    TProtectedPlaces ProtectedPlaces() const;
    TDataType DataType() const { return m_dataType; }
    void SetDataType(TDataType t) { m_dataType = t; }
    // The data folder (year databases, CONNECT.conf, checked.dxt); always ends in "/".
    QString Path() const { return m_path; }
    void SetPath(const QString& p);
    // Where the template ORVANTA.FD_ is looked for when the data folder has none.
    QString ProgramFolder() const { return m_programFolder; }
    void SetProgramFolder(const QString& p);
    bool Progress() const { return m_progress; }
    void SetProgress(bool on) { m_progress = on; }
    QString HostPort() const;
    QString TypeName() const;
    static QString TypeName(qint32 kind);

    // Events.
    std::function<void(TDataUtil&, bool connected)> OnConnect;
    std::function<void(TDataUtil&)> OnBeforeDisconnect;
    std::function<void(TDataUtil&)> OnOpenDatabase;
    // Progress of a long step: caption, step done, total (0 total closes it).
    std::function<void(const QString& caption, int step, int total)> OnProgress;

    // --- connection and database ----------------------------------------------
    void LoadConnectSettings(const QString& fileName = QString());
    QString FullDatabaseName(const QString& name) const;
    bool ConnectDB();
    void Disconnect();
    bool Connected() const;
    bool DatabaseExists(const QString& name);
    void CreateDatabase(const QString& name);
    // With a layout script, a database that holds tables but not the
    // script's first one is refused with ForeignDatabaseMessage (%1: its
    // name), unchanged.
    bool OpenDatabase(const QString& name, const QString& scriptFile, bool createIfMissing);
    static const QString ForeignDatabaseMessage;

    // --- reading only -----------------------------------------------------------
    // A session that only reads (check, reports, exports; an archive on a
    // read-only medium): OpenDatabase creates nothing, and every statement
    // that could change the database is refused with ReadOnlyMessage before
    // it reaches the engine. Set before OpenDatabase.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    static const QString ReadOnlyMessage;
    // The embedded engine writes to every file it opens and refuses one it
    // cannot write: such a year file is read from a private copy in the
    // temporary folder, made once and kept until the access object goes.
    QString ReadableCopy(const QString& file);
    // The file (embedded) or name (servers) the connection is open on.
    QString ConnectedDatabase() const { return m_connectedDatabase; }
    QSqlDatabase Connection() const;

    // --- schema ---------------------------------------------------------------
    // The dialect of the engine kind (raises OrvError for a kind this
    // platform cannot run).
    const TDialect& Dialect();
    // Tables, columns, indexes and numbering of the open database, read from
    // the catalogue once and kept until the layout changes.
    const TCatalogue& Catalogue();
    void ForgetCatalogue();
    // Forgets the catalogue when the statement changes the layout.
    void ForgetCatalogueOnLayoutChange(const QString& statement);
    bool TableExists(const QString& name);
    bool IndexExists(const QString& name);
    void CreateIndex(const QString& name, const QString& table, const QString& columns);
    void RunSchemaScript(const QStringList& lines);
    void CreateSequence(const QString& tableName);
    void EmptyTable(const QString& name);
    void SetSequence(const QString& name, qint64 value);
    qint64 GetSequence(const QString& name);
    bool FieldExists(const QString& table, const QString& field);
    void AddField(const QString& table, const QString& field, const QString& typeText);
    QString FieldTypeName(const QString& table, const QString& field);
    TFieldKind FieldKind(const QString& table, const QString& field);
    static TFieldKind KindOfTypeName(const QString& typeName);
    static QString MySQLType(const QString& firebirdType);

    // --- queries --------------------------------------------------------------
    // The statement as this engine needs it. On MySQL a column named with a
    // reserved word of MySQL (MATCH of TB_BUDGET) is quoted; string literals
    // and quoted names are left alone. Every statement of this layer goes
    // through it; code that prepares statements on a query of its own
    // (NewQuery) passes its text through it too.
    QString Sql(const QString& statement) const;
    // Statements that may change the database (anything but a query) passed
    // through Sql since the last ForgetWrites: whether a session wrote.
    quint64 WriteCount() const { return m_writes; }
    void ForgetWrites() { m_writes = 0; }
    static QString MySQLStatement(const QString& statement);
    // A fresh query on the connection (forms use queries of their own).
    QSqlQuery NewQuery() const;
    // The shared work query.
    QSqlQuery& Query();
    void QueryExecSQL(const QString& statement, const QVariantList& params = {});
    // Opens the statement on the query (an empty statement reopens the query's
    // last one) and, when locateID is not -1, moves to the row with that ID.
    void OpenQuery(QSqlQuery& query, const QString& statement, const QVariantList& params = {},
                   qint64 locateID = -1);
    void DeleteRecord(QSqlQuery& query, const QString& table, qint64 id);
    void SearchQuery(QSqlQuery& query, const QString& table, int mode, const QString& text,
                     const QString& field);
    // True when the query is open and has a row (a forward-only query moves to it).
    static bool HasRecords(QSqlQuery& query);
    // Runs a statement and returns the first column of the first row (invalid when none).
    QVariant ScalarValue(const QString& statement, const QVariantList& params = {});
    // INSERT ... RETURNING ID on Firebird, last insert id on MySQL.
    qint64 InsertReturningId(const QString& table, const QStringList& columns,
                             const QVariantList& values);

    // --- pick lists -----------------------------------------------------------
    QStringList FillItems(const QString& statement, const QStringList& columns);

    // --- pending values -------------------------------------------------------
    void AddExecData(const QString& name, const QString& value);
    void AddExecData(const QString& name, qint64 value);
    void AddExecData(const QString& name, int value) { AddExecData(name, qint64(value)); }
    void AddExecData(const QString& name, Money value);
    void AddExecData(const QString& name, const QDate& value);
    void AddExecData(const QString& name, const char* value) {
        AddExecData(name, QString::fromUtf8(value));
    }
    void ExecuteData(const QString& table, const QString& whereText);
    void ClearExecData() { m_pending.clear(); }
    const QList<TExecData>& PendingData() const { return m_pending; }

    // --- transactions (see TTransaction) --------------------------------------
    bool InTransaction() const { return m_txDepth > 0; }
    // Notes that the transaction takes the row named by key ("TABLE:ID")
    // under lock; false when it holds it already (see rowlocks.h).
    bool MarkLocked(const QString& key);
    // A year-wide operation of this session holds the year (see TYearWide
    // in rowlocks.h); nested holds count.
    bool HoldsYear() const { return m_yearHolds > 0; }
    bool TakeYear();
    void ReleaseYear();
    // Raises the error of a failed statement or commit: TCollisionError
    // (rowlocks.h) when it met another session's change, else OrvError with
    // the engine's text (the statement when there is none).
    [[noreturn]] void RaiseSqlError(const QSqlError& error, const QString& statement);

    // Column names of a table in their order, with "is text" flags.
    struct ColumnInfo {
        QString name;
        bool text = false;
    };
    QList<ColumnInfo> TableColumns(const QString& table);

    // --- for the dialects --------------------------------------------------------
    QString TemplateFile() const;
    // Changes of layout and numbering are refused inside a transaction.
    void RequireNoTransaction(const char* operation) const;
    // Runs work on a connection to the server without a default schema.
    void WithServerConnection(const std::function<void(QSqlDatabase&)>& work);

private:
    friend class TTransaction;
    void SetupConnection();
    void ExecDirect(const QString& statement);
    void EnsureConnection();
    void CheckQuery(QSqlQuery& q, bool ok, const QString& statement) const;
    bool ConnectServer();
    void BeginTx();
    void CommitTx();
    void RollbackTx();

    QString m_connectionName;
    QString m_hostName;
    QString m_userName = QStringLiteral("SYSDBA");
    QString m_password;
    QString m_database;
    QString m_connectedDatabase;
    quint16 m_port = 0;
    quint16 m_portOverride = 0;
    int m_connectTimeout = 15;
    QString m_serverFolder;
    TDataType m_dataType = tdtEmbed;
    QString m_path;
    QString m_programFolder;
    bool m_progress = false;
    QList<TExecData> m_pending;
    std::unique_ptr<QSqlQuery> m_query;
    std::unique_ptr<TCatalogue> m_catalogue;
    std::unique_ptr<TDialect> m_dialect;
    TDataType m_dialectKind = tdtEmbed;
    int m_txDepth = 0;
    mutable quint64 m_writes = 0;
    bool m_readOnly = false;
    std::unique_ptr<QTemporaryDir> m_readCopyDir;
    QString m_readCopySource;
    QString m_readCopy;
    bool m_txRollbackOnly = false;
    QSet<QString> m_locked; // rows the transaction holds under lock
    int m_yearHolds = 0;
    QString m_privateFolder;
    std::shared_ptr<TPrivateMariaDb> m_privateServer;
};

#include "data/transaction.h"
