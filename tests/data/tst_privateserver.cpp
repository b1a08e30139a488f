// The program's own MariaDB server (the private MySQL kind): the command
// line and the data module start it in the data folder, share it, take over
// what a killed program left and stop it when the last user ends.

#include "common/errors.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/privateserver.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Live server processes on the data folder of a private server folder.
int ServersOn(const QString& folder) {
    const QByteArray wanted = "--datadir=" + QFile::encodeName(folder + QStringLiteral("/data"));
    int n = 0;
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        pid.toInt(&isPid);
        if (!isPid) continue;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmd.open(QIODevice::ReadOnly) || !cmd.readAll().split('\0').contains(wanted)) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray s = stat.readAll();
        const qsizetype close = s.lastIndexOf(')');
        if (close > 0 && close + 2 < s.size() && s.at(close + 2) != 'Z') ++n;
    }
    return n;
}

QString Program() {
    return BuildProgramFolder() + QStringLiteral("/orvanta");
}

QProcessEnvironment Environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ORVANTA_PRIVATE_DB_DIR"));
    return env;
}

// Writes CONNECT.conf for the private kind with the program's own tool.
bool WriteConnect(const QString& dataFolder) {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(Program(), {"--data-dir", dataFolder, "write-connect", "private-mysql"});
    p.closeWriteChannel();
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void StartOpenYear(QProcess& p, const QString& dataFolder, int year) {
    p.setProcessEnvironment(Environment());
    p.start(Program(), {"--data-dir", dataFolder, "open-year", QString::number(year)});
}

// Waits (bounded) for a condition that an other process brings about.
template <typename F> bool WaitFor(F ready) {
    for (int i = 0; i < 3000; ++i) {
        if (ready()) return true;
        QThread::msleep(20);
    }
    return ready();
}

} // namespace

class TstPrivateServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void commandLineCreatesYearAndStopsServer();
    void dataModuleHoldsServerForItsSession();
    void leftoversOfKilledPrograms_data();
    void leftoversOfKilledPrograms();
    void decoyNamingTheFolderIsLeftAlone();
    void programsShareOneServer();
    void sigtermDuringWorkLeavesNoServer();
    void desktopProgramStopsServerWhenTold();
    void serverThatCannotStartIsReported();
    void longFolderUsesShortSocket();

private:
    std::unique_ptr<TestFolder> m_dir;
    QString Folder() const { return m_dir->path() + QStringLiteral("/mysql"); }
    // The year's registers as another start of the program sees them.
    qint64 MainRegisters(int year) {
        TDatFrm dm(m_dir->path());
        dm.OpenYear(year);
        return dm.Data().ScalarValue(QStringLiteral("SELECT COUNT(*) FROM TB_REGIS1")).toLongLong();
    }
};

void TstPrivateServer::initTestCase() {
    const QString missing = TPrivateMariaDb::MissingPrograms();
    if (!missing.isEmpty()) QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));
    qunsetenv("ORVANTA_PRIVATE_DB_DIR");
}

void TstPrivateServer::init() {
    m_dir = std::make_unique<TestFolder>();
    QVERIFY(WriteConnect(m_dir->path()));
}

void TstPrivateServer::cleanup() {
    // Whatever a failed check left running goes now.
    if (m_dir) {
        const qint64 pid = TPrivateMariaDb::RunningServerPid(Folder());
        if (pid > 0) ::kill(pid_t(pid), SIGKILL);
    }
    m_dir.reset();
}

void TstPrivateServer::commandLineCreatesYearAndStopsServer() {
    QProcess p;
    StartOpenYear(p, m_dir->path(), 2571);
    QVERIFY(p.waitForFinished(300000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             p.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("ORVANTA2571"));
    QCOMPARE(ServersOn(Folder()), 0);
    QVERIFY(!QFile::exists(Folder() + "/mariadbd.pid"));

    // The folder is the user's alone; the credential file too, and it holds
    // the only copy of the root password.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(Folder()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QCOMPARE(::stat(QFile::encodeName(Folder() + "/credential").constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QFile credential(Folder() + "/credential");
    QVERIFY(credential.open(QIODevice::ReadOnly));
    const QByteArray secret = credential.readAll().trimmed();
    QCOMPARE(secret.size(), 80);
    QFile connect(m_dir->file("CONNECT.conf"));
    QVERIFY(connect.open(QIODevice::ReadOnly));
    QVERIFY(!connect.readAll().contains(secret));
    QVERIFY(QFile::exists(Folder() + "/data/ORVANTA2571"));

    // A second run finds the year made and seeded, and again leaves nothing running.
    StartOpenYear(p, m_dir->path(), 2571);
    QVERIFY(p.waitForFinished(300000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(ServersOn(Folder()), 0);
    QCOMPARE(MainRegisters(2571), qint64(14));
    QCOMPARE(ServersOn(Folder()), 0);
}

void TstPrivateServer::dataModuleHoldsServerForItsSession() {
    auto dm = std::make_unique<TDatFrm>(m_dir->path());
    QCOMPARE(dm->Data().DataType(), tdtLXMySQL);
    dm->OpenYear(2570);
    const qint64 pid = TPrivateMariaDb::RunningServerPid(Folder());
    QVERIFY(pid > 0);
    // Years come and go, the server stays for the whole session.
    dm->OpenYear(2571);
    dm->Data().Disconnect();
    QCOMPARE(TPrivateMariaDb::RunningServerPid(Folder()), pid);
    QVERIFY(dm->Data().DatabaseExists("ORVANTA2570"));
    QCOMPARE(ServersOn(Folder()), 1);
    {
        // A second data module of the same program uses the same server.
        TDatFrm second(m_dir->path());
        second.OpenYear(2570);
        QCOMPARE(TPrivateMariaDb::RunningServerPid(Folder()), pid);
    }
    QCOMPARE(ServersOn(Folder()), 1);
    dm.reset();
    QCOMPARE(ServersOn(Folder()), 0);
    QVERIFY(!QFile::exists(Folder() + "/mariadbd.pid"));
}

void TstPrivateServer::leftoversOfKilledPrograms_data() {
    QTest::addColumn<QString>("leftover");
    QTest::newRow("server killed: a stale pid file") << "server killed";
    QTest::newRow("program killed: its server still running") << "program killed";
    QTest::newRow("pid file naming another process") << "foreign pid";
}

void TstPrivateServer::leftoversOfKilledPrograms() {
    QFETCH(QString, leftover);
    QCOMPARE(MainRegisters(2571), qint64(14)); // the year, made with a server since stopped
    qint64 left = 0;
    if (leftover == "server killed") {
        TDatFrm dm(m_dir->path());
        dm.OpenYear(2571);
        left = TPrivateMariaDb::RunningServerPid(Folder());
        QVERIFY(left > 0);
        QCOMPARE(::kill(pid_t(left), SIGKILL), 0);
        QVERIFY(WaitFor([&] { return ServersOn(Folder()) == 0; }));
        left = 0;
    } else if (leftover == "program killed") {
        // The program is frozen once its server runs, then killed: its
        // server stays, held by nobody.
        QProcess p;
        StartOpenYear(p, m_dir->path(), 2572);
        QVERIFY(p.waitForStarted(60000));
        QVERIFY(WaitFor([&] { return TPrivateMariaDb::RunningServerPid(Folder()) > 0; }));
        ::kill(pid_t(p.processId()), SIGSTOP);
        left = TPrivateMariaDb::RunningServerPid(Folder());
        p.kill();
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(left > 0);
        QCOMPARE(ServersOn(Folder()), 1);
    } else {
        QFile pidFile(Folder() + "/mariadbd.pid");
        QVERIFY(pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pidFile.write(QByteArray::number(qint64(::getpid())) + '\n');
    }
    QVERIFY(QFile::exists(Folder() + "/mariadbd.pid"));

    {
        TDatFrm dm(m_dir->path());
        dm.OpenYear(2571);
        QCOMPARE(dm.Data().ScalarValue("SELECT COUNT(*) FROM TB_REGIS2").toLongLong(), qint64(16));
        // The server left running is taken over, never a second one beside it.
        QCOMPARE(ServersOn(Folder()), 1);
        if (left > 0) QCOMPARE(TPrivateMariaDb::RunningServerPid(Folder()), left);
    }
    QCOMPARE(ServersOn(Folder()), 0);
    // And the command line the same way.
    QProcess p;
    StartOpenYear(p, m_dir->path(), 2571);
    QVERIFY(p.waitForFinished(300000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(ServersOn(Folder()), 0);
}

// A pid file that names a process whose command line merely looks like the
// server's (the folder's data folder, socket and pid file as arguments of
// some other program) gets that process neither taken for the server nor
// stopped: the program starts its own server beside it and stops only that.
void TstPrivateServer::decoyNamingTheFolderIsLeftAlone() {
    QCOMPARE(MainRegisters(2571), qint64(14)); // the folder set up, its server since stopped
    QProcess decoy;
    decoy.start(QStringLiteral("/bin/sh"), {"-c", "sleep 120 & wait", "mariadbd", "--no-defaults",
                                            "--datadir=" + Folder() + "/data",
                                            "--socket=" + TPrivateMariaDb::SocketPathFor(Folder()),
                                            "--pid-file=" + Folder() + "/mariadbd.pid"});
    QVERIFY(decoy.waitForStarted(10000));
    const pid_t pid = pid_t(decoy.processId());
    // The shell waits for its child: the process keeps the command line it
    // was started with.
    {
        QFile pidFile(Folder() + "/mariadbd.pid");
        QVERIFY(pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pidFile.write(QByteArray::number(qint64(pid)) + '\n');
    }
    QCOMPARE(TPrivateMariaDb::RunningServerPid(Folder()), qint64(0));
    {
        TDatFrm dm(m_dir->path());
        dm.OpenYear(2571);
        QCOMPARE(dm.Data().ScalarValue("SELECT COUNT(*) FROM TB_REGIS2").toLongLong(), qint64(16));
        const qint64 server = TPrivateMariaDb::RunningServerPid(Folder());
        QVERIFY(server > 0);
        QVERIFY(server != pid);
    }
    QCOMPARE(decoy.state(), QProcess::Running);
    QCOMPARE(::kill(pid, 0), 0);
    decoy.kill();
    QVERIFY(decoy.waitForFinished(10000));
}

void TstPrivateServer::programsShareOneServer() {
    QCOMPARE(MainRegisters(2571), qint64(14));
    {
        // While this program holds the server, another one uses it and leaves it running.
        TDatFrm dm(m_dir->path());
        dm.OpenYear(2571);
        const qint64 pid = TPrivateMariaDb::RunningServerPid(Folder());
        QProcess p;
        StartOpenYear(p, m_dir->path(), 2572);
        QVERIFY(p.waitForFinished(300000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(TPrivateMariaDb::RunningServerPid(Folder()), pid);
        QCOMPARE(ServersOn(Folder()), 1);
        QVERIFY(dm.Data().DatabaseExists("ORVANTA2572"));
        QCOMPARE(dm.Data().ScalarValue("SELECT COUNT(*) FROM TB_REGIS1").toLongLong(), qint64(14));
    }
    QCOMPARE(ServersOn(Folder()), 0);

    // Two programs starting at once with no server running.
    QProcess a, b;
    StartOpenYear(a, m_dir->path(), 2573);
    StartOpenYear(b, m_dir->path(), 2574);
    QVERIFY(a.waitForFinished(300000));
    QVERIFY(b.waitForFinished(300000));
    QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
    QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
    QCOMPARE(ServersOn(Folder()), 0);
    QCOMPARE(MainRegisters(2573), qint64(14));
    QCOMPARE(MainRegisters(2574), qint64(14));
}

void TstPrivateServer::sigtermDuringWorkLeavesNoServer() {
    // The program is caught while it works on the year (its server runs),
    // then told to end.
    QProcess p;
    StartOpenYear(p, m_dir->path(), 2571);
    QVERIFY(p.waitForStarted(60000));
    QVERIFY(WaitFor([&] { return TPrivateMariaDb::RunningServerPid(Folder()) > 0; }));
    ::kill(pid_t(p.processId()), SIGSTOP);
    QCOMPARE(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), SIGTERM);
    ::kill(pid_t(p.processId()), SIGCONT);
    QVERIFY(p.waitForFinished(300000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(ServersOn(Folder()), 0);
    // What it did not finish is finished by the next start.
    StartOpenYear(p, m_dir->path(), 2571);
    QVERIFY(p.waitForFinished(300000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(MainRegisters(2571), qint64(14));
    QCOMPARE(ServersOn(Folder()), 0);
}

void TstPrivateServer::desktopProgramStopsServerWhenTold() {
    // The window opens the year on its own; the server runs for the whole
    // session and goes with the program (a logout sends SIGTERM).
    QProcess p;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(Program(), {"--data-dir", m_dir->path()});
    QVERIFY(p.waitForStarted(60000));
    const auto yearOpen = [&] {
        return !QDir(Folder() + "/data").entryList({"ORVANTA*"}, QDir::Dirs).isEmpty() &&
               TPrivateMariaDb::RunningServerPid(Folder()) > 0;
    };
    QVERIFY(WaitFor(yearOpen));
    const qint64 server = TPrivateMariaDb::RunningServerPid(Folder());
    QCOMPARE(ServersOn(Folder()), 1);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(300000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(ServersOn(Folder()), 0);
    QVERIFY(!QFile::exists(Folder() + "/mariadbd.pid"));
    QVERIFY(server > 0);
}

void TstPrivateServer::serverThatCannotStartIsReported() {
    // A data folder the server cannot run on (its system tables are missing).
    QVERIFY(QDir().mkpath(Folder() + "/data/mysql"));
    TDatFrm dm(m_dir->path());
    try {
        dm.OpenYear(2571);
        QFAIL("no error raised");
    } catch (const OrvError& e) {
        const QString expected =
            TPrivateMariaDb::StartMessage.arg(60).arg(Folder() + "/mariadbd.log");
        QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
        QVERIFY(QFile::exists(Folder() + "/mariadbd.log"));
    }
    QVERIFY(!dm.Data().Connected());
    QCOMPARE(ServersOn(Folder()), 0);
}

void TstPrivateServer::longFolderUsesShortSocket() {
    // Thai names and a space, as a user's folder may have.
    const QString deep =
        m_dir->path() + "/" + QString(20, u'ก') + " " + QString(20, u'ข') + "/" + QString(40, u'x');
    QVERIFY(QFile::encodeName(deep + "/mariadbd.sock").size() > 107);
    const QString socket = TPrivateMariaDb::SocketPathFor(deep);
    QVERIFY(!socket.isEmpty());
    QVERIFY2(QFile::encodeName(socket).size() <= 107, qPrintable(socket));
    QVERIFY(!socket.startsWith(deep));
    QCOMPARE(TPrivateMariaDb::SocketPathFor(deep), socket); // the same place every time
    QCOMPARE(TPrivateMariaDb::SocketPathFor(m_dir->path()), m_dir->path() + "/mariadbd.sock");

    // A year in such a folder works all the same.
    {
        TDatFrm dm(m_dir->path());
        dm.Data().SetPrivateServerFolder(deep);
        dm.OpenYear(2571);
        QCOMPARE(dm.Data().ScalarValue("SELECT COUNT(*) FROM TB_REGIS1").toLongLong(), qint64(14));
        QVERIFY(QFileInfo(socket).exists());
        QCOMPARE(ServersOn(deep), 1);
    }
    QCOMPARE(ServersOn(deep), 0);
}

QTEST_GUILESS_MAIN(TstPrivateServer)
#include "tst_privateserver.moc"
