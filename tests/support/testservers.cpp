/*
 * Starts a throwaway database server for tests in a private scratch folder and tells clients how
 * to reach it. The embedded kind needs no server. The Firebird and MariaDB kinds each run a child
 * process bound to a free loopback port. The private MariaDB kind holds a TPrivateMariaDb lease
 * instead. A TestServer is built first (scratch folder plus owner.pid), then Start checks the
 * programs, picks a port, prepares and launches the engine, and waits until it accepts TCP.
 * MakeDataUtil, WriteConnectFile and ProgramEnvironment then hand m_port and the credentials to
 * clients. Stop, also run by the destructor, ends the process or releases the lease.
 */
#include "testservers.h"

#include "testsupport.h"

#include "common/errors.h"
#include "data/privateserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A fallback search list, since sbin folders are often not on PATH for ordinary users.
const QStringList kSystemPaths = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                  QStringLiteral("/usr/local/sbin"),
                                  QStringLiteral("/usr/local/bin")};

// Tries each name in order, PATH first and then the system folders. The first hit wins, and an
// empty string means none was found.
QString FindProgram(const QStringList& names) {
    for (const QString& n : names) {
        QString p = QStandardPaths::findExecutable(n);
        if (p.isEmpty()) p = QStandardPaths::findExecutable(n, kSystemPaths);
        if (!p.isEmpty()) return p;
    }
    return QString();
}

QString FirebirdServerProgram() {
    return FindProgram({QStringLiteral("firebird")});
}
QString FirebirdIsqlProgram() {
    return FindProgram({QStringLiteral("isql-fb"), QStringLiteral("isql")});
}
QString MariaDBServerProgram() {
    return FindProgram({QStringLiteral("mariadbd"), QStringLiteral("mysqld")});
}
QString MariaDBInstallProgram() {
    return FindProgram({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")});
}

// The folder of the installed Firebird 3 files (engine plugin, messages,
// character sets), which the private server root links to.
QString FirebirdLibDir() {
    // Looks for firebird/3.0 directly under /usr/lib and /usr/lib64, then one folder deeper under
    // each subfolder. The presence of plugins/libEngine12.so marks the right place. An empty
    // result means no installation was found.
    const QStringList bases = {QStringLiteral("/usr/lib"), QStringLiteral("/usr/lib64")};
    for (const QString& base : bases) {
        const QString flat = base + QStringLiteral("/firebird/3.0");
        if (QFileInfo::exists(flat + QStringLiteral("/plugins/libEngine12.so"))) return flat;
        for (const QString& arch : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString dir = base + u'/' + arch + QStringLiteral("/firebird/3.0");
            if (QFileInfo::exists(dir + QStringLiteral("/plugins/libEngine12.so"))) return dir;
        }
    }
    return QString();
}

bool TcpAccepts(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// The server goes down with the test process, even when that one crashes or
// is killed by a time-out.
// It also gets default signal handling, whatever the test runner left
// blocked or ignored, so that SIGTERM stops it cleanly.
void DieWithParent(QProcess& p) {
    // The modifier runs in the child between fork and exec. PR_SET_PDEATHSIG makes the kernel send
    // SIGKILL when the parent dies.
    p.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // An empty mask unblocks every signal. Handlers set to ignore are inherited across exec,
        // so the listed ones are reset to default.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE})
            ::signal(sig, SIG_DFL);
    });
}

// Runs a helper program to its end (bounded); returns an empty text or what
// went wrong.
QString RunToEnd(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                 const QByteArray& input = QByteArray()) {
    // Output is merged so that failure text includes stderr. The child gets 30 s to start.
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    DieWithParent(p);
    p.start(program, args);
    if (!p.waitForStarted(30000))
        return QStringLiteral("%1 did not start: %2").arg(program, p.errorString());
    // Input is written and the write channel closed, so a program reading a script sees its end.
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    // After 180 s the helper is killed and waited on briefly, and the time-out is reported.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished(5000);
        return QStringLiteral("%1 did not finish").arg(program);
    }
    const QString out = QString::fromLocal8Bit(p.readAll());
    // An abnormal exit, a nonzero code, or output containing "Statement failed" counts as failure,
    // whatever the exit code. The message includes the full output.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        out.contains(QLatin1String("Statement failed")))
        return QStringLiteral("%1 failed (exit %2): %3").arg(program).arg(p.exitCode()).arg(out);
    return QString();
}

// Where the servers keep their files: a RAM file system when there is one
// with room to spare (the engines sync every commit to disk, which only costs
// time for data that is thrown away), else the temporary folder. Folders
// left by a test process that died are removed first.
QString ScratchBase() {
    // /dev/shm is used only when statvfs succeeds, the folder is writable and searchable, and at
    // least 2 GiB are free. 2 << 30 = 2147483648 bytes, counted as f_bavail blocks times f_frsize.
    QString base = QDir::tempPath();
    struct statvfs st {};
    if (::statvfs("/dev/shm", &st) == 0 && ::access("/dev/shm", W_OK | X_OK) == 0 &&
        quint64(st.f_bavail) * st.f_frsize >= (quint64(2) << 30))
        base = QStringLiteral("/dev/shm");
    const QDir dir(base);
    // Folders without a readable owner.pid are skipped. One is removed only when kill(pid, 0)
    // fails with ESRCH, meaning no process has that pid. A live pid, even another user's one that
    // gives EPERM, keeps its folder.
    for (const QString& name :
         dir.entryList({QStringLiteral("orvanta-testserver-*")}, QDir::Dirs)) {
        QFile owner(dir.filePath(name) + QStringLiteral("/owner.pid"));
        if (!owner.open(QIODevice::ReadOnly)) continue;
        const qint64 pid = owner.readAll().trimmed().toLongLong();
        owner.close();
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(dir.filePath(name)).removeRecursively();
    }
    // The XXXXXX suffix is the template that the QTemporaryDir m_dir fills in.
    return base + QStringLiteral("/orvanta-testserver-XXXXXX");
}

// Returns the name of the effective user, or empty when there is no passwd entry.
QString RunningUserName() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

} // namespace

// Writing this process's pid lets a later ScratchBase tell whether the folder's owner still lives.
// If owner.pid cannot be written, later cleanups skip the folder.
TestServer::TestServer(TDataType kind) : m_kind(kind), m_dir(ScratchBase()) {
    if (!m_dir.isValid()) qFatal("cannot create a temporary folder for the test server");
    QFile owner(m_dir.filePath(QStringLiteral("owner.pid")));
    if (owner.open(QIODevice::WriteOnly)) owner.write(QByteArray::number(qint64(::getpid())));
}

TestServer::~TestServer() {
    Stop();
}

// Returns empty when the kind needs nothing or everything is present, otherwise "not installed: "
// and a comma-joined list. The embedded kind always yields empty.
QString TestServer::MissingPrograms(TDataType kind) {
    QStringList missing;
    if (kind == tdtFirebird) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
            missing << QStringLiteral("Qt QIBASE driver");
        if (FirebirdServerProgram().isEmpty())
            missing << QStringLiteral("firebird (package firebird3.0-server)");
        if (FirebirdIsqlProgram().isEmpty())
            missing << QStringLiteral("isql-fb (package firebird3.0-utils)");
        if (FirebirdLibDir().isEmpty())
            missing << QStringLiteral("Firebird 3 engine files (firebird3.0-server-core)");
    } else if (kind == tdtWinMySQL) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")))
            missing << QStringLiteral("Qt QMYSQL driver");
        if (MariaDBServerProgram().isEmpty())
            missing << QStringLiteral("mariadbd (package mariadb-server)");
        if (MariaDBInstallProgram().isEmpty())
            missing << QStringLiteral("mariadb-install-db (package mariadb-server)");
    } else if (kind == tdtLXMySQL) {
        const QString programs = TPrivateMariaDb::MissingPrograms();
        if (!programs.isEmpty()) missing << programs;
    }
    if (missing.isEmpty()) return QString();
    return QStringLiteral("not installed: ") + missing.join(QStringLiteral(", "));
}

// Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The socket
// is closed before the server binds, so another process can still take the port; Start retries for
// that. Returns 0 on any failure.
quint16 TestServer::FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    quint16 port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// The private MariaDB kind uses no user. The server MariaDB kind uses the account created in
// StartMariaDB, and Firebird uses SYSDBA from its security database.
QString TestServer::UserName() const {
    if (m_kind == tdtLXMySQL) return QString();
    return m_kind == tdtWinMySQL ? QStringLiteral("orvanta") : QStringLiteral("SYSDBA");
}

// Each server kind has a fixed password, the same one that StartFirebird and StartMariaDB set up.
QString TestServer::Password() const {
    switch (m_kind) {
    case tdtFirebird:
        return QStringLiteral("Fb-t3st-Kq9");
    case tdtWinMySQL:
        return QStringLiteral("My-t3st-Zr7");
    default:
        return QString();
    }
}

// Only Firebird has a database folder, inside the scratch folder. It is also the folder the year
// files go into.
QString TestServer::DatabaseField() const {
    return m_kind == tdtFirebird ? m_dir.filePath(QStringLiteral("data")) : QString();
}

// Firebird years are .FDB files in the server's folder, and MariaDB years are schema names. Any
// other kind gets a .FDB file in dataFolder.
QString TestServer::YearLocation(const QString& dataFolder, const QString& name) const {
    switch (m_kind) {
    case tdtFirebird:
        return DatabaseField() + u'/' + name + QStringLiteral(".FDB");
    case tdtWinMySQL:
    case tdtLXMySQL:
        return name;
    default:
        return QDir(dataFolder).filePath(name + QStringLiteral(".FDB"));
    }
}

// Local kinds leave host and user empty. The private MariaDB kind never has a password, and an
// empty argument means the kind's own password.
TConnectRecord TestServer::ConnectRecord(const QString& password) const {
    TConnectRecord r;
    const bool local = m_kind == tdtEmbed || m_kind == tdtLXMySQL;
    r.HostName = local ? QString() : QStringLiteral("localhost"); // stored as 127.0.0.1
    r.UserName = local ? QString() : UserName();
    r.Password = m_kind == tdtLXMySQL ? QString() : password.isEmpty() ? Password() : password;
    r.Database = DatabaseField();
    r.DataType = m_kind;
    return r;
}

// The encoded record must be exactly 288 bytes. A short or failed write aborts the test via
// qFatal.
void TestServer::WriteConnectFile(const QString& folder, const QString& password) const {
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(QStringLiteral("CONNECT.conf")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(ConnectRecord(password).encode()) != 288)
        qFatal("cannot write CONNECT.conf");
}

// The connect file is written before LoadConnectSettings reads it back, with m_port given as the
// server port override.
std::unique_ptr<TDataUtil> TestServer::MakeDataUtil(const QString& folder) const {
    WriteConnectFile(folder);
    auto db = std::make_unique<TDataUtil>();
    db->SetProgramFolder(BuildProgramFolder());
    db->SetPath(folder);
    db->SetServerPortOverride(m_port);
    db->LoadConnectSettings(db->Path() + QStringLiteral("CONNECT.conf"));
    return db;
}

// Only the two server kinds export ORVANTA_DB_PORT, so a child program finds the chosen port.
QProcessEnvironment TestServer::ProgramEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (m_kind != tdtEmbed && m_kind != tdtLXMySQL)
        env.insert(QStringLiteral("ORVANTA_DB_PORT"), QString::number(m_port));
    return env;
}

// The private kind counts as running while the lease is held. The others count as running while
// their process exists.
bool TestServer::Running() const {
    if (m_kind == tdtLXMySQL) return m_private != nullptr;
    return m_server && m_server->state() != QProcess::NotRunning;
}

// Stop comes first, so starting again never leaves an earlier server behind.
QString TestServer::Start() {
    if (m_kind == tdtEmbed) return QString();
    const QString missing = MissingPrograms(m_kind);
    if (!missing.isEmpty()) return missing;
    Stop();
    if (m_kind == tdtLXMySQL) {
        // Held for the whole test, so the server runs once for all its
        // checks; the program's data modules (and the program started as a
        // child) find it through the environment.
        const QString folder = m_dir.filePath(QStringLiteral("private"));
        try {
            // A failed acquire surfaces as the OrvError's message rather than an exception.
            m_private = TPrivateMariaDb::Acquire(folder);
        } catch (const OrvError& e) {
            return e.message();
        }
        // Set in this process so children inherit it; Stop unsets it.
        qputenv("ORVANTA_PRIVATE_DB_DIR", QFile::encodeName(folder));
        return QString();
    }
    // A port taken between choosing and binding makes the server exit at
    // once; try a few ports before giving up.
    QString why;
    // Each of the three attempts takes a new port. A failed one is stopped before the next
    // attempt, and the last reason is returned.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = FreePort();
        if (m_port == 0) return QStringLiteral("no free port on 127.0.0.1");
        why = m_kind == tdtFirebird ? StartFirebird() : StartMariaDB();
        if (why.isEmpty()) return why;
        Stop();
    }
    return why;
}

// The private root links to the installed files, so Firebird reads this folder's own
// configuration. A link is created only when its target exists and no symlink is already there, so
// a retry reuses earlier links.
QString TestServer::StartFirebird() {
    const QString libDir = FirebirdLibDir();
    const QString root = m_dir.filePath(QStringLiteral("fbroot"));
    const QString lock = m_dir.filePath(QStringLiteral("fblock"));
    const QString security = m_dir.filePath(QStringLiteral("security3.fdb"));
    m_log = m_dir.filePath(QStringLiteral("firebird.log"));
    QDir().mkpath(root);
    QDir().mkpath(lock);
    QDir().mkpath(DatabaseField());
    for (const char* item : {"UDF", "intl", "plugins", "lib", "firebird.msg", "plugins.conf"}) {
        const QString target = libDir + u'/' + QString::fromLatin1(item);
        const QString link = root + u'/' + QString::fromLatin1(item);
        if (QFileInfo::exists(target) && !QFileInfo(link).isSymLink()) QFile::link(target, link);
    }
    // A root of its own: port, loopback only, and its own security database.
    QFile conf(root + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write firebird.conf");
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2\nUdfAccess = None\n")
                   .arg(m_port)
                   .arg(security)
                   .toUtf8());
    conf.close();
    // An empty databases.conf is created or truncated, so no aliases are defined.
    QFile databases(root + QStringLiteral("/databases.conf"));
    if (!databases.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write databases.conf");
    databases.close();

    // FIREBIRD and FIREBIRD_LOCK point the tools and server at the private root. ISC_USER and
    // ISC_PASSWORD are removed so that credentials from the caller's environment are not used.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));

    // The security database is made once per scratch folder, so port retries reuse it.
    if (!QFileInfo::exists(security)) {
        // The security database, made in-process (no server yet), with the
        // administrator's password.
        const QString script = QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                                              "CREATE USER SYSDBA PASSWORD '%2';\nCOMMIT;\n")
                                   .arg(security, Password());
        const QString why =
            RunToEnd(FirebirdIsqlProgram(), {QStringLiteral("-q")}, env, script.toUtf8());
        if (!why.isEmpty()) return why;
    }

    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(env);
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // Output is appended to m_log, which LogTail reads when start-up fails.
    m_server->setStandardOutputFile(m_log, QIODevice::Append);
    m_server->setStandardInputFile(QProcess::nullDevice());
    DieWithParent(*m_server);
    m_server->start(FirebirdServerProgram(), {});
    return WaitUntilListening();
}

QString TestServer::StartMariaDB() {
    const QString base = m_dir.filePath(QStringLiteral("mariadb"));
    const QString data = base + QStringLiteral("/data");
    const QString run = base + QStringLiteral("/run");
    // Its own folder for internal temporary tables: in the shared /tmp they
    // were seen to vanish under a running statement.
    const QString tmp = base + QStringLiteral("/tmp");
    m_log = base + QStringLiteral("/error.log");
    QDir().mkpath(run);
    QDir().mkpath(tmp);
    const bool root = ::geteuid() == 0;
    const QString user = QStringLiteral("--user=") + RunningUserName();
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // An existing data/mysql folder marks a data folder that is already initialised, so the
    // install step runs once.
    if (!QFileInfo::exists(data + QStringLiteral("/mysql"))) {
        QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                            QStringLiteral("--auth-root-authentication-method=normal"),
                            QStringLiteral("--skip-test-db")};
        // --user is added only when running as root, naming the effective user.
        if (root) args << user;
        const QString why = RunToEnd(MariaDBInstallProgram(), args, env);
        if (!why.isEmpty()) return why;
    }

    QStringList args = {
        QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
        QStringLiteral("--socket=") + run + QStringLiteral("/mysqld.sock"),
        QStringLiteral("--pid-file=") + run + QStringLiteral("/mysqld.pid"),
        QStringLiteral("--tmpdir=") + tmp, QStringLiteral("--port=") + QString::number(m_port),
        QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--skip-name-resolve"),
        QStringLiteral("--log-error=") + m_log, QStringLiteral("--character-set-server=utf8mb4"),
        QStringLiteral("--collation-server=utf8mb4_general_ci"),
        // Not strict: the program sets its own mode per session.
        QStringLiteral("--sql-mode=NO_ENGINE_SUBSTITUTION")};
    if (root) args << user;
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(base + QStringLiteral("/console.log"), QIODevice::Append);
    m_server->setStandardInputFile(QProcess::nullDevice());
    DieWithParent(*m_server);
    m_server->start(MariaDBServerProgram(), args);
    // The server must accept TCP before the login can be set up.
    QString why = WaitUntilListening();
    if (!why.isEmpty()) return why;

    // The program's login: it may create and use ORVANTA* schemas, nothing
    // else (not even the mysql schema).
    const QString name = QStringLiteral("orvanta-test-admin-%1").arg(m_port);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        admin.setHostName(Host());
        admin.setPort(m_port);
        admin.setUserName(QStringLiteral("root"));
        // root logs in with no password, on the loopback host and the chosen port.
        if (!admin.open()) {
            why = QStringLiteral("cannot log in as root: ") + admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            const QStringList statements = {
                QStringLiteral("CREATE USER IF NOT EXISTS 'orvanta'@'127.0.0.1' IDENTIFIED BY '%1'")
                    .arg(Password()),
                QStringLiteral("GRANT ALL PRIVILEGES ON `ORVANTA%`.* TO 'orvanta'@'127.0.0.1'"),
            };
            for (const QString& s : statements) {
                if (!q.exec(s)) {
                    why = QStringLiteral("cannot prepare the test login: ") + q.lastError().text();
                    break;
                }
            }
            // The query is released and the connection closed inside this scope, so no
            // QSqlDatabase or QSqlQuery still refers to the connection when removeDatabase runs.
            q = QSqlQuery();
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return why;
}

// The process gets 30 s to start. Each later round probes the port, then waits 50 ms for an exit,
// so 1200 rounds take about 60 s.
QString TestServer::WaitUntilListening() {
    if (!m_server->waitForStarted(30000))
        return QStringLiteral("the server did not start: ") + m_server->errorString();
    // At most 60 s; normally well under one.
    for (int i = 0; i < 1200; ++i) {
        if (TcpAccepts(m_port)) return QString();
        // A server that exits while waiting is reported with its exit code and the end of its log.
        if (m_server->waitForFinished(50))
            return QStringLiteral("the server stopped at once (exit %1): %2")
                .arg(m_server->exitCode())
                .arg(LogTail());
    }
    return QStringLiteral("the server did not answer on port %1: %2").arg(m_port).arg(LogTail());
}

// Returns the last 2000 bytes of the log, or empty when it cannot be read.
QString TestServer::LogTail() const {
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray all = f.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

// The lease and its environment variable are released first. The process is then terminated, given
// its grace, killed, and waited on for up to 10 s. Once both members are reset, calling Stop again
// does nothing.
void TestServer::Stop() {
    if (m_private) {
        qunsetenv("ORVANTA_PRIVATE_DB_DIR");
        m_private.reset();
    }
    if (!m_server) return;
    if (m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        // Firebird usually stops within a fraction of a second, but now and
        // then its listener lets a SIGTERM lie until its next wake-up a
        // minute later; its files are thrown away anyway, so it gets a few
        // seconds and is then killed. MariaDB always gets its clean stop.
        const int grace = m_kind == tdtFirebird ? 3000 : 30000;
        if (!m_server->waitForFinished(grace)) {
            m_server->kill();
            m_server->waitForFinished(10000);
        }
    }
    m_server.reset();
}
