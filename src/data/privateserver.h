#pragma once

// The private MariaDB server of the in-process MySQL kind (tdtLXMySQL).
//
// The program runs the server itself, in a folder of the data folder
// (<data>/mysql, see TDataUtil::PrivateServerFolder):
//   data/            the server's data folder (made by mariadb-install-db once)
//   credential       the generated root password, mode 0600, nowhere else
//   mariadbd.sock    the socket the program connects through (no TCP port)
//   mariadbd.pid     the server's pid file
//   mariadbd.log     the server's log
//   server.lock      held while a program starts or stops the server
//   inuse.lock       held (shared) by every program using the server
// The folder itself is 0700.
//
// One server per folder: every program (and every TDataUtil of a program)
// on the folder shares it. The first one starts it, the last one to let go
// stops it cleanly; a server left by a program that crashed is found through
// its pid file and used (or, when it does not answer, stopped first).
// SIGTERM, SIGINT and SIGHUP, when left at their default action, stop the
// server before the program ends.

#include <QString>

#include <memory>

class QSqlDatabase;

class TPrivateMariaDb {
public:
    ~TPrivateMariaDb();
    TPrivateMariaDb(const TPrivateMariaDb&) = delete;
    TPrivateMariaDb& operator=(const TPrivateMariaDb&) = delete;

    // The running server of the folder, started (and the folder set up)
    // when no program runs one. Raises OrvError with a Thai message when the
    // server cannot be set up or does not answer within the time.
    static std::shared_ptr<TPrivateMariaDb> Acquire(const QString& folder, int startSeconds = 60);
    // Empty when the server programs are installed, else what is missing.
    static QString MissingPrograms();

    // Points a QMYSQL connection at the server (socket, root and its credential).
    void Configure(QSqlDatabase& db) const;
    QString Folder() const { return m_folder; }
    QString DataFolder() const;
    QString SocketPath() const { return m_socket; }
    QString LogFile() const;
    QString PidFile() const;
    QString CredentialFile() const;
    qint64 ServerPid() const { return m_pid; }

    // The socket for a folder: inside it when the path fits a Unix socket
    // address (107 bytes), else a short path in the user's runtime or
    // temporary folder; empty when there is no safe place.
    static QString SocketPathFor(const QString& folder);
    // The pid of a live server of this folder (by its pid file), or 0.
    static qint64 RunningServerPid(const QString& folder);

    static const QString NotInstalledMessage;
    static const QString FolderMessage;
    static const QString SocketMessage;
    static const QString InstallMessage;
    static const QString StartMessage;
    static const QString LoginMessage;

private:
    explicit TPrivateMariaDb(const QString& folder);
    void Start(int startSeconds);
    void Release();
    void PrepareFolder();
    void InstallDataFolder();
    void LaunchServer(int startSeconds);
    bool Answers(const QString& password, QString* error = nullptr) const;
    void SecureRoot();
    static void StopServer(qint64 pid, bool ownChild);

    QString m_folder;
    QString m_socket;
    QString m_password;
    qint64 m_pid = 0;
    bool m_ownChild = false;
    int m_controlFd = -1;
    int m_useFd = -1;
    int m_slot = -1; // in the table the signal handler reads
};
