#pragma once

#include "data/datautil.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TPrivateMariaDb;

// A private database server for the tests of one engine kind, started on
// 127.0.0.1 on a free port inside a temporary folder and stopped again when
// the object goes away (also when the test process dies: the server gets
// SIGKILL with its parent).
//
// - tdtFirebird: /usr/sbin/firebird with a Firebird root of its own (its own
//   firebird.conf, security database with a known SYSDBA password, lock
//   folder), so it never touches or collides with a system server.
// - tdtWinMySQL: mariadbd on a datadir made by mariadb-install-db, with a
//   login that may only create and use ORVANTA* schemas, and a non-strict
//   server SQL mode (the program must not depend on the server's mode).
// - tdtLXMySQL: the program's own private server (TPrivateMariaDb) in a
//   folder of its own, shared by every TDataUtil of the process and by the
//   program started as a child (ORVANTA_PRIVATE_DB_DIR names the folder).
// - tdtEmbed: nothing to start; the rest of the interface still works, so
//   one table of checks can run against every kind.
//
// The program reaches the server through CONNECT.conf plus the port
// override (TDataUtil::SetServerPortOverride or ORVANTA_DB_PORT).
class TestServer {
public:
    explicit TestServer(TDataType kind);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Empty when the programs this kind needs are installed, else a reason
    // to skip the tests.
    static QString MissingPrograms(TDataType kind);
    // Starts the server and waits (bounded) until it answers. Returns an
    // empty text, or what went wrong (with the end of the server's log).
    QString Start();
    void Stop();
    bool Running() const;

    TDataType Kind() const { return m_kind; }
    QString Host() const { return QStringLiteral("127.0.0.1"); }
    quint16 Port() const { return m_port; }
    QString HostPort() const { return Host() + u':' + QString::number(m_port); }
    QString UserName() const;
    QString Password() const;
    // The database field of CONNECT.conf: the server's data folder for the
    // Firebird server, empty otherwise.
    QString DatabaseField() const;
    // Where the server keeps a year database: the file for Firebird, the
    // schema name for MySQL, the file in dataFolder for the embedded kind.
    QString YearLocation(const QString& dataFolder, const QString& name) const;

    // CONNECT.conf for this server; a different password when given.
    TConnectRecord ConnectRecord(const QString& password = QString()) const;
    void WriteConnectFile(const QString& folder, const QString& password = QString()) const;
    // A TDataUtil on the data folder, with CONNECT.conf written and read and
    // the port override set.
    std::unique_ptr<TDataUtil> MakeDataUtil(const QString& folder) const;
    // The environment for a child process (the program) to reach the server.
    QProcessEnvironment ProgramEnvironment() const;

    // The private server (tdtLXMySQL), or null.
    const TPrivateMariaDb* PrivateServer() const { return m_private.get(); }

    // A port on 127.0.0.1 that nothing listens on right now.
    static quint16 FreePort();

private:
    QString StartFirebird();
    QString StartMariaDB();
    QString WaitUntilListening();
    QString LogTail() const;

    TDataType m_kind;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    QString m_log;
    quint16 m_port = 0;
    std::shared_ptr<TPrivateMariaDb> m_private;
};
