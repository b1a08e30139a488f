#include "data/privateserver.h"

#include "common/errors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

const QString TPrivateMariaDb::NotInstalledMessage =
    QStringLiteral("ไม่พบโปรแกรมเซิร์ฟเวอร์ฐานข้อมูล MariaDB (%1) กรุณาติดตั้งแพ็กเกจ mariadb-server");
const QString TPrivateMariaDb::FolderMessage =
    QStringLiteral("ไม่สามารถเตรียมโฟลเดอร์ฐานข้อมูลส่วนตัว %1 ได้: %2");
const QString TPrivateMariaDb::SocketMessage =
    QStringLiteral("ที่อยู่โฟลเดอร์ฐานข้อมูลส่วนตัว %1 ยาวเกินไปสำหรับช่องเชื่อมต่อของเซิร์ฟเวอร์ "
                   "และไม่มีโฟลเดอร์ชั่วคราวที่ปลอดภัยให้ใช้แทน กรุณาย้ายโฟลเดอร์ข้อมูลไปไว้ในที่อยู่ที่สั้นกว่านี้");
const QString TPrivateMariaDb::InstallMessage =
    QStringLiteral("สร้างฐานข้อมูลส่วนตัวในโฟลเดอร์ %1 ไม่สำเร็จ: %2");
const QString TPrivateMariaDb::StartMessage =
    QStringLiteral("เซิร์ฟเวอร์ฐานข้อมูลส่วนตัวไม่ตอบภายใน %1 วินาที ดูรายละเอียดได้ในแฟ้มบันทึก %2");
const QString TPrivateMariaDb::LoginMessage =
    QStringLiteral("เข้าสู่เซิร์ฟเวอร์ฐานข้อมูลส่วนตัวไม่ได้: %1 ดูรายละเอียดได้ในแฟ้มบันทึก %2");

namespace {

// --- what the signal handler may touch -----------------------------------------
// Plain descriptors and numbers in lock-free atomics: the handler runs
// between any two instructions of the program.
struct HeldServer {
    std::atomic<int> used{0};
    std::atomic<int> controlFd{-1};
    std::atomic<int> useFd{-1};
    std::atomic<int> pid{0};
    std::atomic<int> ownChild{0};
};
constexpr int kSlots = 8;
HeldServer g_held[kSlots];
std::once_flag g_handlersOnce;

bool AliveNoAlloc(pid_t pid) {
    if (pid <= 0 || ::kill(pid, 0) != 0) return false;
    // A process that ended but was not yet reaped still answers kill(): its
    // state in /proc is 'Z'.
    char path[64];
    int n = 0;
    {
        char digits[24];
        int d = 0;
        for (long v = pid; v > 0 && d < 23; v /= 10)
            digits[d++] = char('0' + v % 10);
        const char* head = "/proc/";
        while (*head)
            path[n++] = *head++;
        while (d > 0)
            path[n++] = digits[--d];
        const char* tail = "/stat";
        while (*tail)
            path[n++] = *tail++;
        path[n] = 0;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char buf[256];
    const ssize_t got = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (got <= 0) return true;
    buf[got] = 0;
    // "pid (name) S ...": the state follows the last ')'.
    const char* close = nullptr;
    for (ssize_t i = 0; i < got; ++i)
        if (buf[i] == ')') close = buf + i;
    if (!close || close[1] != ' ') return true;
    return close[2] != 'Z' && close[2] != 'X';
}

void SleepMs(int ms) {
    timespec t{ms / 1000, long(ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void LockFd(int fd, int how) {
    while (::flock(fd, how) != 0 && errno == EINTR) {
    }
}

// Stops a server and waits until it is gone: a clean stop first (the server
// rolls back what was not committed and closes its files), SIGKILL only when
// it has not ended after a minute.
void StopPidNoAlloc(pid_t pid, bool ownChild) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int round = 0; round < 2; ++round) {
        const int steps = round == 0 ? 1200 : 200; // 60 s, then 10 s after SIGKILL
        for (int i = 0; i < steps; ++i) {
            if (ownChild) {
                int status = 0;
                const pid_t r = ::waitpid(pid, &status, WNOHANG);
                if (r == pid || (r < 0 && errno == ECHILD && !AliveNoAlloc(pid))) return;
            } else if (!AliveNoAlloc(pid)) {
                return;
            }
            SleepMs(50);
        }
        ::kill(pid, SIGKILL);
    }
}

// Stops the server of a held slot when no other program uses it.
void StopIfLastNoAlloc(HeldServer& h) {
    const int control = h.controlFd.load();
    const int use = h.useFd.load();
    if (control < 0 || use < 0) return;
    LockFd(control, LOCK_EX);
    LockFd(use, LOCK_UN);
    if (::flock(use, LOCK_EX | LOCK_NB) == 0)
        StopPidNoAlloc(pid_t(h.pid.load()), h.ownChild.load() != 0);
    h.used.store(0);
}

void OnQuitSignal(int sig) {
    const int savedErrno = errno;
    for (HeldServer& h : g_held)
        if (h.used.load()) StopIfLastNoAlloc(h);
    // Then the signal's own default action (the program ends).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    errno = savedErrno;
}

// Only signals left at their default action: a program that handles them
// itself (the desktop program reads them in its event loop and closes its
// data module, which stops the server) keeps its way.
void InstallQuitHandlers() {
    std::call_once(g_handlersOnce, [] {
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0) continue;
            if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
            struct sigaction act {};
            act.sa_handler = OnQuitSignal;
            sigfillset(&act.sa_mask);
            act.sa_flags = 0;
            ::sigaction(sig, &act, nullptr);
        }
    });
}

// --- the registry of this process ------------------------------------------------
QMutex g_registryMutex;
std::map<QString, std::weak_ptr<TPrivateMariaDb>>& Registry() {
    static std::map<QString, std::weak_ptr<TPrivateMariaDb>> r;
    return r;
}
// Servers this process started and has not reaped yet.
QList<qint64> g_children;

void ReapChildren() {
    for (qsizetype i = g_children.size() - 1; i >= 0; --i) {
        int status = 0;
        const pid_t r = ::waitpid(pid_t(g_children[i]), &status, WNOHANG);
        if (r == pid_t(g_children[i]) || (r < 0 && errno == ECHILD)) g_children.removeAt(i);
    }
}

const QStringList kSystemPaths = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                  QStringLiteral("/usr/local/sbin"),
                                  QStringLiteral("/usr/local/bin")};

QString FindProgram(const QStringList& names) {
    for (const QString& n : names) {
        QString p = QStandardPaths::findExecutable(n, kSystemPaths);
        if (p.isEmpty()) p = QStandardPaths::findExecutable(n);
        if (!p.isEmpty()) return p;
    }
    return QString();
}

QString ServerProgram() {
    return FindProgram({QStringLiteral("mariadbd"), QStringLiteral("mysqld")});
}
QString InstallProgram() {
    return FindProgram({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")});
}

// mariadbd refuses to run as root unless told which user to be.
QStringList UserArgument() {
    if (::geteuid() != 0) return {};
    const passwd* pw = ::getpwuid(::geteuid());
    return {QStringLiteral("--user=") +
            (pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root"))};
}

bool FitsSocketAddress(const QString& path) {
    // QMYSQL's connect options are separated by ';'.
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path)) &&
           !path.contains(u';');
}

// A folder only this user may enter: made when missing, refused when
// someone else owns it or others may write to it.
bool PrivateDir(const QString& dir) {
    const QByteArray d = QFile::encodeName(dir);
    ::mkdir(d.constData(), 0700);
    struct stat st {};
    if (::lstat(d.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0077) != 0 && ::chmod(d.constData(), 0700) != 0) return false;
    return true;
}

QString ServerConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("orvanta-private-probe-%1").arg(++counter);
}

QByteArray ReadSmallFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.read(4096);
}

QString LogTail(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    if (f.size() > 1500) f.seek(f.size() - 1500);
    return QString::fromLocal8Bit(f.readAll()).trimmed();
}

} // namespace

// ----------------------------------------------------------------------------

TPrivateMariaDb::TPrivateMariaDb(const QString& folder) : m_folder(folder) {}

TPrivateMariaDb::~TPrivateMariaDb() {
    try {
        Release();
    } catch (...) {
    }
}

QString TPrivateMariaDb::DataFolder() const {
    return m_folder + QStringLiteral("/data");
}
QString TPrivateMariaDb::LogFile() const {
    return m_folder + QStringLiteral("/mariadbd.log");
}
QString TPrivateMariaDb::PidFile() const {
    return m_folder + QStringLiteral("/mariadbd.pid");
}
QString TPrivateMariaDb::CredentialFile() const {
    return m_folder + QStringLiteral("/credential");
}

QString TPrivateMariaDb::MissingPrograms() {
    QStringList missing;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")))
        missing << QStringLiteral("Qt QMYSQL");
    if (ServerProgram().isEmpty()) missing << QStringLiteral("mariadbd");
    if (InstallProgram().isEmpty()) missing << QStringLiteral("mariadb-install-db");
    return missing.join(QStringLiteral(", "));
}

QString TPrivateMariaDb::SocketPathFor(const QString& folder) {
    const QString inside = folder + QStringLiteral("/mariadbd.sock");
    if (FitsSocketAddress(inside)) return inside;
    // A long data folder: the socket goes to a short private place, named
    // after the folder so each data folder keeps its own.
    const QString name = QStringLiteral("orvanta-") +
                         QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(folder),
                                                                      QCryptographicHash::Sha1)
                                                 .toHex()
                                                 .left(16)) +
                         QStringLiteral(".sock");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        struct stat st {};
        const QByteArray r = QFile::encodeName(runtime);
        if (::lstat(r.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 0077) == 0 && FitsSocketAddress(runtime + u'/' + name))
            return runtime + u'/' + name;
    }
    for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QString dir =
            base + QStringLiteral("/orvanta-") + QString::number(qulonglong(::geteuid()));
        if (FitsSocketAddress(dir + u'/' + name) && PrivateDir(dir)) return dir + u'/' + name;
    }
    return QString();
}

qint64 TPrivateMariaDb::RunningServerPid(const QString& folder) {
    bool ok = false;
    const qint64 pid =
        ReadSmallFile(folder + QStringLiteral("/mariadbd.pid")).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0 || !AliveNoAlloc(pid_t(pid))) return 0;
    // The number may since belong to another process, whose command line
    // may even name this folder: it counts only when that process runs the
    // server program itself, on this folder's data, socket and pid file, as
    // the program starts it. Any other process is never stopped.
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10); // the server was upgraded while it ran
    const QString program = ServerProgram();
    if (exe.isEmpty() || program.isEmpty() ||
        QFileInfo(exe).canonicalFilePath() != QFileInfo(program).canonicalFilePath())
        return 0;
    const QList<QByteArray> args =
        ReadSmallFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
    for (const QString& wanted :
         {QStringLiteral("--datadir=") + folder + QStringLiteral("/data"),
          QStringLiteral("--socket=") + SocketPathFor(folder),
          QStringLiteral("--pid-file=") + folder + QStringLiteral("/mariadbd.pid")})
        if (!args.contains(QFile::encodeName(wanted))) return 0;
    return pid;
}

std::shared_ptr<TPrivateMariaDb> TPrivateMariaDb::Acquire(const QString& folder, int startSeconds) {
    const QString key = QDir::cleanPath(QDir(folder).absolutePath());
    QMutexLocker lock(&g_registryMutex);
    ReapChildren();
    auto& registry = Registry();
    if (auto it = registry.find(key); it != registry.end()) {
        if (auto running = it->second.lock()) return running;
        registry.erase(it);
    }
    const QString missing = MissingPrograms();
    if (!missing.isEmpty()) throw OrvError(NotInstalledMessage.arg(missing));
    std::shared_ptr<TPrivateMariaDb> server(new TPrivateMariaDb(key));
    server->Start(startSeconds > 0 ? startSeconds : 60);
    registry[key] = server;
    return server;
}

void TPrivateMariaDb::PrepareFolder() {
    if (!QDir().mkpath(m_folder) || !PrivateDir(m_folder))
        throw OrvError(FolderMessage.arg(m_folder, QStringLiteral("สร้างหรือกำหนดสิทธิ์โฟลเดอร์ไม่ได้")));
    QDir().mkpath(m_folder + QStringLiteral("/tmp"));
    m_socket = SocketPathFor(m_folder);
    if (m_socket.isEmpty()) throw OrvError(SocketMessage.arg(m_folder));

    // The root credential: made once, readable by this user alone.
    const QByteArray credential = QFile::encodeName(CredentialFile());
    QByteArray stored = ReadSmallFile(CredentialFile()).trimmed();
    if (stored.isEmpty()) {
        QByteArray fresh;
        for (int i = 0; i < 5; ++i) {
            const quint64 v = QRandomGenerator::system()->generate64();
            fresh += QByteArray::number(v, 16).rightJustified(16, '0');
        }
        const QByteArray temp = credential + ".new";
        ::unlink(temp.constData());
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw OrvError(FolderMessage.arg(
                m_folder, QStringLiteral("เขียนแฟ้ม %1 ไม่ได้").arg(CredentialFile())));
        const QByteArray line = fresh + '\n';
        const bool written =
            ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
        ::close(fd);
        if (!written || ::rename(temp.constData(), credential.constData()) != 0)
            throw OrvError(FolderMessage.arg(
                m_folder, QStringLiteral("เขียนแฟ้ม %1 ไม่ได้").arg(CredentialFile())));
        stored = fresh;
    }
    ::chmod(credential.constData(), 0600);
    for (char c : stored)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw OrvError(
                FolderMessage.arg(m_folder, QStringLiteral("แฟ้ม %1 เสียหาย").arg(CredentialFile())));
    m_password = QString::fromLatin1(stored);
}

void TPrivateMariaDb::InstallDataFolder() {
    if (QFileInfo::exists(DataFolder() + QStringLiteral("/mysql"))) return;
    // Made under another name and renamed when complete, so a set-up cut
    // short never passes for a data folder; what it left held no data.
    const QString building = m_folder + QStringLiteral("/data.new");
    QDir(building).removeRecursively();
    // The set-up script passes the folder unquoted to chown (when run as
    // root): a folder with spaces or other special characters is handed to
    // it through a plain-named link in a private temporary folder.
    QString target = building;
    QString link;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./-]+$"));
    if (!plain.match(building).hasMatch()) {
        if (!QDir().mkpath(building))
            throw OrvError(
                InstallMessage.arg(m_folder, QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(building)));
        const QString dir =
            QStringLiteral("/tmp/orvanta-") + QString::number(qulonglong(::geteuid()));
        if (!PrivateDir(dir))
            throw OrvError(
                InstallMessage.arg(m_folder, QStringLiteral("ใช้โฟลเดอร์ %1 ไม่ได้").arg(dir)));
        link = dir + QStringLiteral("/build-") +
               QString::fromLatin1(
                   QCryptographicHash::hash(QFile::encodeName(m_folder), QCryptographicHash::Sha1)
                       .toHex()
                       .left(16));
        QFile::remove(link);
        if (!QFile::link(building, link))
            throw OrvError(
                InstallMessage.arg(m_folder, QStringLiteral("สร้างลิงก์ %1 ไม่ได้").arg(link)));
        target = link;
    }
    QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + target,
                        QStringLiteral("--auth-root-authentication-method=normal"),
                        QStringLiteral("--skip-test-db")};
    args << UserArgument();
    QProcess p;
    // Its temporary tables in the folder's own place, not the shared /tmp
    // (there, another server's files were seen to collide with them). Given
    // through the environment: the set-up script passes further options on
    // without quoting, which would split a path with spaces.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), m_folder + QStringLiteral("/tmp"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(LogFile(), QIODevice::Append);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(InstallProgram(), args);
    QString why;
    if (!p.waitForStarted(30000)) {
        why = p.errorString();
    } else if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished(10000);
        why = QStringLiteral("mariadb-install-db ไม่เสร็จภายในเวลา");
    } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why = QStringLiteral("mariadb-install-db จบด้วยรหัส %1 ดูแฟ้มบันทึก %2")
                  .arg(p.exitCode())
                  .arg(LogFile());
    }
    if (!link.isEmpty()) QFile::remove(link);
    if (why.isEmpty() && QFileInfo::exists(DataFolder())) {
        // An empty or partial folder of the same name (never a complete one,
        // checked above) would be in the way.
        if (!QDir(DataFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            why = QStringLiteral("โฟลเดอร์ %1 มีอยู่แล้วแต่ไม่ใช่ฐานข้อมูลที่สมบูรณ์").arg(DataFolder());
        else
            QDir().rmdir(DataFolder());
    }
    if (why.isEmpty() && !QDir().rename(building, DataFolder()))
        why = QStringLiteral("เปลี่ยนชื่อ %1 ไม่ได้").arg(building);
    if (!why.isEmpty()) {
        QDir(building).removeRecursively();
        throw OrvError(InstallMessage.arg(m_folder, why) + QStringLiteral("\n") +
                       LogTail(LogFile()));
    }
}

bool TPrivateMariaDb::Answers(const QString& password, QString* error) const {
    const QString name = ServerConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(QStringLiteral("localhost"));
        db.setUserName(QStringLiteral("root"));
        db.setPassword(password);
        db.setConnectOptions(
            QStringLiteral("UNIX_SOCKET=%1;MYSQL_OPT_CONNECT_TIMEOUT=5").arg(m_socket));
        ok = db.open();
        if (!ok && error) *error = db.lastError().nativeErrorCode();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void TPrivateMariaDb::SecureRoot() {
    // A data folder just made has root without a password (the socket lies
    // where only this user can reach it): the generated credential is set
    // before anything else happens.
    const QString name = ServerConnectionName();
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(QStringLiteral("localhost"));
        db.setUserName(QStringLiteral("root"));
        db.setPassword(QString());
        db.setConnectOptions(
            QStringLiteral("UNIX_SOCKET=%1;MYSQL_OPT_CONNECT_TIMEOUT=5").arg(m_socket));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // The credential is hexadecimal digits (checked when read).
            const QStringList statements = {
                QStringLiteral("ALTER USER 'root'@'localhost' IDENTIFIED BY '%1'").arg(m_password),
                QStringLiteral("DROP USER IF EXISTS 'root'@'127.0.0.1', 'root'@'::1'"),
                QStringLiteral("DELETE FROM mysql.global_priv WHERE User='' OR (User='root' AND "
                               "Host<>'localhost')"),
                QStringLiteral("FLUSH PRIVILEGES")};
            for (const QString& s : statements)
                if (!q.exec(s)) {
                    why = q.lastError().text();
                    break;
                }
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!why.isEmpty()) throw OrvError(LoginMessage.arg(why, LogFile()));
}

void TPrivateMariaDb::LaunchServer(int startSeconds) {
    const QByteArray program = QFile::encodeName(ServerProgram());
    QStringList args = {QStringLiteral("--no-defaults"),
                        QStringLiteral("--datadir=") + DataFolder(),
                        QStringLiteral("--socket=") + m_socket,
                        QStringLiteral("--pid-file=") + PidFile(),
                        QStringLiteral("--log-error=") + LogFile(),
                        QStringLiteral("--tmpdir=") + m_folder + QStringLiteral("/tmp"),
                        QStringLiteral("--skip-networking"),
                        QStringLiteral("--default-storage-engine=InnoDB"),
                        QStringLiteral("--character-set-server=utf8mb4"),
                        QStringLiteral("--collation-server=utf8mb4_general_ci")};
    args << UserArgument();
    QList<QByteArray> argBytes;
    argBytes << program;
    for (const QString& a : args)
        argBytes << QFile::encodeName(a);
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The server runs in a session of its own with default signal handling
    // (the desktop program blocks the quit signals), its input empty and its
    // output in the log; the program's descriptors are all close-on-exec.
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t files;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&files);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    const QByteArray log = QFile::encodeName(LogFile());
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.constData(), O_WRONLY | O_APPEND | O_CREAT,
                                     0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.constData(), &files, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        throw OrvError(InstallMessage.arg(m_folder, QString::fromLocal8Bit(::strerror(rc))));
    m_pid = pid;
    m_ownChild = true;
    g_children << qint64(pid);
    g_held[m_slot].pid.store(int(pid));
    g_held[m_slot].ownChild.store(1);

    for (int waited = 0; waited < startSeconds * 10; ++waited) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            g_children.removeAll(qint64(pid));
            m_pid = 0;
            g_held[m_slot].pid.store(0);
            throw OrvError(StartMessage.arg(startSeconds).arg(LogFile()) + QStringLiteral("\n") +
                           LogTail(LogFile()));
        }
        QString code;
        if (Answers(m_password, &code)) return;
        if (code ==
            QLatin1String("1045")) { // refused: a data folder whose root has no credential yet
            SecureRoot();
            if (Answers(m_password, &code)) return;
            throw OrvError(LoginMessage.arg(code, LogFile()));
        }
        QThread::msleep(100);
    }
    throw OrvError(StartMessage.arg(startSeconds).arg(LogFile()));
}

void TPrivateMariaDb::Start(int startSeconds) {
    PrepareFolder();
    const QByteArray control = QFile::encodeName(m_folder + QStringLiteral("/server.lock"));
    const QByteArray use = QFile::encodeName(m_folder + QStringLiteral("/inuse.lock"));
    m_controlFd = ::open(control.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    m_useFd = ::open(use.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_controlFd < 0 || m_useFd < 0) {
        Release();
        throw OrvError(FolderMessage.arg(m_folder, QString::fromLocal8Bit(::strerror(errno))));
    }
    for (int i = 0; i < kSlots && m_slot < 0; ++i) {
        int expected = 0;
        if (g_held[i].used.compare_exchange_strong(expected, 2)) m_slot = i; // 2: being set up
    }
    if (m_slot < 0) {
        Release();
        throw OrvError(
            FolderMessage.arg(m_folder, QStringLiteral("ใช้โฟลเดอร์ฐานข้อมูลส่วนตัวพร้อมกันมากเกินไป")));
    }
    // Only one program at a time starts or stops the server of the folder;
    // every program using it holds the shared lock while it does.
    LockFd(m_controlFd, LOCK_EX);
    LockFd(m_useFd, LOCK_SH);
    g_held[m_slot].controlFd.store(m_controlFd);
    g_held[m_slot].useFd.store(m_useFd);
    g_held[m_slot].pid.store(0);
    g_held[m_slot].ownChild.store(0);
    g_held[m_slot].used.store(1);
    InstallQuitHandlers();
    try {
        InstallDataFolder();
        // A server already running on the folder: another program's, or one
        // left by a program that ended without stopping it.
        if (const qint64 running = RunningServerPid(m_folder); running > 0) {
            g_held[m_slot].pid.store(int(running));
            bool answers = false;
            for (int waited = 0; waited < startSeconds * 10 && AliveNoAlloc(pid_t(running));
                 ++waited) {
                QString code;
                if ((answers = Answers(m_password, &code))) break;
                if (code == QLatin1String("1045")) break;
                QThread::msleep(100);
            }
            if (answers) {
                m_pid = running;
            } else {
                StopPidNoAlloc(pid_t(running), false);
                g_held[m_slot].pid.store(0);
            }
        }
        if (m_pid == 0) {
            // What a server that died left behind.
            QFile::remove(PidFile());
            QFile::remove(m_socket);
            LaunchServer(startSeconds);
        }
    } catch (...) {
        Release();
        throw;
    }
    LockFd(m_controlFd, LOCK_UN);
}

void TPrivateMariaDb::Release() {
    if (m_controlFd >= 0 && m_useFd >= 0) {
        LockFd(m_controlFd, LOCK_EX);
        LockFd(m_useFd, LOCK_UN);
        if (::flock(m_useFd, LOCK_EX | LOCK_NB) == 0) {
            // The last program on the folder: the server stops.
            const qint64 pid = m_pid > 0 ? m_pid : RunningServerPid(m_folder);
            if (pid > 0) StopServer(pid, m_ownChild && pid == m_pid);
        }
    }
    if (m_slot >= 0) {
        g_held[m_slot].controlFd.store(-1);
        g_held[m_slot].useFd.store(-1);
        g_held[m_slot].pid.store(0);
        g_held[m_slot].used.store(0);
        m_slot = -1;
    }
    if (m_useFd >= 0) ::close(m_useFd);
    if (m_controlFd >= 0) ::close(m_controlFd); // also lets go of the lock
    m_useFd = m_controlFd = -1;
    m_pid = 0;
}

void TPrivateMariaDb::StopServer(qint64 pid, bool ownChild) {
    StopPidNoAlloc(pid_t(pid), ownChild);
    if (ownChild) g_children.removeAll(pid);
}

void TPrivateMariaDb::Configure(QSqlDatabase& db) const {
    db.setHostName(QStringLiteral("localhost"));
    db.setPort(0);
    db.setUserName(QStringLiteral("root"));
    db.setPassword(m_password);
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(m_socket));
}
