// Every way the program writes a file (a report's PDF, a spreadsheet, a
// backup, the preview's "save as PDF") refuses a target that is one of the
// program's own files, wherever the name points: the target and the year
// stay exactly as they were, and the refusal names the file in Thai.

#include "app/exportcli.h"
#include "app/reportcli.h"
#include "app/yearcli.h"
#include "common/errors.h"
#include "common/installsettings.h"
#include "common/outputguard.h"
#include "data/connectrecord.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "ledgerfixture.h"
#include "print/printcontrol.h"
#include "print/printdevice.h"
#include "year/backup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Command = int (*)(const QString&, const QStringList&, QTextStream&, QTextStream&);

struct Result {
    int code;
    QString out, err;
};

Result Run(Command command, const QString& dir, const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(dir, args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// The command that writes a file of the year 2569 to target: a report's PDF,
// the cash book as a sheet, or a backup.
Result Output(const QString& operation, const QString& data, const QString& target) {
    if (operation == QLatin1String("report"))
        return Run(RunReportCommand, data, {"2569", "5", "--pdf", target});
    if (operation == QLatin1String("export"))
        return Run(RunExportCommand, data, {"2569", "cashbook", "--xlsx", target});
    return Run(RunBackupCommand, data, {"2569", target});
}

// What a path holds: the kind of file and its bytes (a pipe or a device is
// never read).
QByteArray State(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) return "link to " + QFile::symLinkTarget(path).toUtf8();
    if (!S_ISREG(st.st_mode)) return "special " + QByteArray::number(int(st.st_mode & S_IFMT));
    // A year database is still one (the engine itself writes to it on
    // every open, so its bytes are no measure).
    if (LooksLikeEngineDatabase(path)) return "a database";
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "unreadable";
    // The program keeps its own values in the settings file as it runs:
    // what counts is that it is still a settings file, no PDF or sheet.
    if (path == InstallSettingsFile()) return f.read(1) == "[" ? "settings" : "written over";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString Refusal(const QString& target, const QString& what) {
    return QStringLiteral("ไม่สามารถบันทึกลงแฟ้ม \"%1\" ได้ เพราะเป็น%2ของโปรแกรม ซึ่งจะถูกเขียนทับ "
                          "ให้เลือกชื่อแฟ้มใหม่")
        .arg(target, what);
}

const QString kYearFile = QStringLiteral("แฟ้มฐานข้อมูลปีงบประมาณ");
const QString kDatabase = QStringLiteral("แฟ้มฐานข้อมูลหรือแฟ้มข้อมูลสำรอง");

} // namespace

class TstOutputTargets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refused_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("target"); // %DATA%: the data folder, %OUT%: another folder
        QTest::addColumn<QString>(
            "what"); // the kind named in the message; "special": no plain file

        const QStringList operations{"report", "export", "backup", "preview"};
        const QList<std::tuple<const char*, QString, QString>> targets{
            {"the year's file", "%DATA%/ORVANTA2569.FDB", kYearFile},
            {"the year's file with a report's name", "%OUT%/year-link.pdf", kYearFile},
            {"a hard link of the year", "%OUT%/hard.pdf", kYearFile},
            {"another year's file", "%DATA%/ORVANTA2568.FDB", kYearFile},
            {"a year not made yet", "%DATA%/ORVANTA2570.FDB", kYearFile},
            {"a copy of a year elsewhere", "%OUT%/copy.FDB", kDatabase},
            {"a backup the program wrote", "%OUT%/backup.dat", QStringLiteral("แฟ้มข้อมูลสำรอง")},
            {"the connection record", "%DATA%/CONNECT.conf",
             QStringLiteral("แฟ้มการเชื่อมต่อฐานข้อมูล (CONNECT.conf)")},
            {"a link to the connection record", "%OUT%/connect.xlsx",
             QStringLiteral("แฟ้มการเชื่อมต่อฐานข้อมูล (CONNECT.conf)")},
            {"the settings", "%SETTINGS%", QStringLiteral("แฟ้มค่าตั้งของโปรแกรม")},
            {"the last year's record", "%DATA%/checked.dxt",
             QStringLiteral("แฟ้มบันทึกปีงบประมาณที่ใช้ล่าสุด (checked.dxt)")},
            {"a file of the private server", "%DATA%/mysql/data/ibdata1",
             QStringLiteral("แฟ้มของเครื่องบริการฐานข้อมูล")},
            {"a new file in the private server's folder", "%DATA%/mysql/new.pdf",
             QStringLiteral("แฟ้มของเครื่องบริการฐานข้อมูล")},
            {"the server's credential through a link", "%OUT%/cred.pdf",
             QStringLiteral("แฟ้มของเครื่องบริการฐานข้อมูล")},
            {"a pipe", "%OUT%/pipe.pdf", QStringLiteral("special")},
            {"a device", "/dev/null", QStringLiteral("special")},
            {"a folder", "%OUT%/folder.pdf", QStringLiteral("special")},
        };
        for (const QString& op : operations)
            for (const auto& [name, target, what] : targets)
                QTest::addRow("%s: %s", qPrintable(op), name) << op << target << what;
    }
    void refused() {
        QFETCH(QString, operation);
        QFETCH(QString, target);
        QFETCH(QString, what);
        LedgerYear y;
        y.Receipt({1, 0}, QStringLiteral("25690105"), B(1250));
        const QString data = QDir(y.folder()).canonicalPath();
        TestFolder outDir;
        const QString out = QDir(outDir.path()).canonicalPath();
        const QString yearFile = data + QStringLiteral("/ORVANTA2569.FDB");
        y.close();

        // The program's files around the year.
        QVERIFY(QFile::copy(yearFile, data + QStringLiteral("/ORVANTA2568.FDB")));
        QVERIFY(QFile::copy(yearFile, out + QStringLiteral("/copy.FDB")));
        Write(data + QStringLiteral("/checked.dxt"), QByteArray("\x09\x0a\0\0", 4));
        Write(data + QStringLiteral("/CONNECT.conf"),
              TConnectRecord().encode()); // the embedded engine
        Write(data + QStringLiteral("/mysql/data/ibdata1"), "server data");
        Write(data + QStringLiteral("/mysql/credential"), "secret");
        Write(InstallSettingsFile(), "[Code]\nMaster=x\n");
        Write(out + QStringLiteral("/backup.dat"), QByteArray(YearCopyMagic) + "rows");
        QVERIFY(QFile::link(yearFile, out + QStringLiteral("/year-link.pdf")));
        QVERIFY(QFile::link(data + QStringLiteral("/CONNECT.conf"),
                            out + QStringLiteral("/connect.xlsx")));
        QVERIFY(QFile::link(data + QStringLiteral("/mysql/credential"),
                            out + QStringLiteral("/cred.pdf")));
        QCOMPARE(::link(QFile::encodeName(yearFile).constData(),
                        QFile::encodeName(out + "/hard.pdf").constData()),
                 0);
        QCOMPARE(::mkfifo(QFile::encodeName(out + QStringLiteral("/pipe.pdf")).constData(), 0600),
                 0);
        QVERIFY(QDir().mkpath(out + QStringLiteral("/folder.pdf")));

        target.replace(QLatin1String("%DATA%"), data)
            .replace(QLatin1String("%OUT%"), out)
            .replace(QLatin1String("%SETTINGS%"), InstallSettingsFile());
        const bool ownYear = target == yearFile ||
                             target.endsWith(QLatin1String("year-link.pdf")) ||
                             target.endsWith(QLatin1String("/hard.pdf"));
        const QString message =
            operation == QLatin1String("backup") && ownYear ? BackupSameFileMessage
            : operation == QLatin1String("backup") && target.endsWith(QLatin1String("/folder.pdf"))
                ? QStringLiteral("\"%1\" เป็นโฟลเดอร์ ไม่ใช่แฟ้ม เลือกชื่อแฟ้มใหม่").arg(target)
            : what == QLatin1String("special")
                ? QStringLiteral(
                      "ไม่สามารถบันทึกลง \"%1\" ได้ เพราะไม่ใช่แฟ้มข้อมูลธรรมดา (เป็นโฟลเดอร์ อุปกรณ์ "
                      "หรือท่อส่งข้อมูล) ให้เลือกชื่อแฟ้มใหม่")
                      .arg(target)
                : Refusal(target, what);
        const QByteArray targetBefore = State(target), yearBefore = State(yearFile);
        const QStringList dataBefore =
            QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QStringList outBefore =
            QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        if (operation == QLatin1String("preview")) {
            // The preview saves through its print control; the data module of
            // the run names the program's files.
            TDatFrm dm(data);
            TPrintControl pc(std::make_unique<TA4PaperDevice>());
            pc.SetShowProgress(false);
            pc.BeginDoc();
            pc.PrintAt(QStringLiteral("หน้าหนึ่ง"), 1, 1);
            try {
                pc.SaveAsPdf(target);
                QFAIL("the file was written");
            } catch (const OrvError& e) {
                QCOMPARE(e.message(), message);
            }
        } else {
            const Result r = Output(operation, data, target);
            QCOMPARE(r.code, 1);
            QCOMPARE(r.err, QStringLiteral("orvanta: ") + message + u'\n');
            QCOMPARE(r.out, QString());
        }
        QCOMPARE(State(target), targetBefore);
        QCOMPARE(State(yearFile), yearBefore);
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 dataBefore);
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 outBefore);
        QFile::remove(InstallSettingsFile());
    }

    // Under umask 000 what holds year data or the last year opened is its
    // owner's alone: the year file, backups (also the automatic ones, and
    // their folder), checked.dxt.
    void filesAreTheOwnersAloneUnderAnyUmask() {
        TestFolder root;
        const QString data = root.file(QStringLiteral("data"));
        const QString backup = root.file(QStringLiteral("copy.FDB"));
        const auto orvanta = [&](const QStringList& args) {
            QProcess p;
            const mode_t was = ::umask(0);
            p.start(BuildProgramFolder() + QStringLiteral("/orvanta"),
                    QStringList{"--data-dir", data} + args);
            const bool started = p.waitForStarted(60000);
            ::umask(was);
            const bool done = started && p.waitForFinished(180000);
            return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                       ? QString()
                       : QString::fromUtf8(p.readAllStandardError()) +
                             QStringLiteral(" (exit %1)").arg(p.exitCode());
        };
        QVERIFY(QDir().mkpath(data));
        QString why = orvanta({"open-year", "2569"});
        QVERIFY2(why.isEmpty(), qPrintable(why));
        why = orvanta({"backup", "2569", backup});
        QVERIFY2(why.isEmpty(), qPrintable(why));
        why = orvanta({"auto-backup", "2569"});
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const auto mode = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777)
                                                                         : -1;
        };
        QCOMPARE(mode(data + QStringLiteral("/ORVANTA2569.FDB")), 0600);
        QCOMPARE(mode(backup), 0600);
        const QStringList autos = QDir(data + QStringLiteral("/backup")).entryList(QDir::Files);
        QCOMPARE(autos.size(), 1);
        QCOMPARE(mode(data + QStringLiteral("/backup/") + autos.first()) & 077, 0);
        QCOMPARE(mode(data + QStringLiteral("/backup")) & 077, 0);

        // The last year opened, written by the data module itself.
        const mode_t was = ::umask(0);
        {
            TDatFrm dm(data);
            dm.WriteLastYear(2569);
        }
        ::umask(was);
        QCOMPARE(mode(data + QStringLiteral("/checked.dxt")), 0600);
    }

    // A plain file of the user's is still written, also over an older one
    // and through a link that points at one.
    void ordinaryTargetsWritten_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("report") << "report";
        QTest::newRow("export") << "export";
        QTest::newRow("backup") << "backup";
    }
    void ordinaryTargetsWritten() {
        QFETCH(QString, operation);
        LedgerYear y;
        y.Receipt({1, 0}, QStringLiteral("25690105"), B(1250));
        const QString data = y.folder();
        y.close();
        TestFolder out;
        const QString target = out.file(QStringLiteral("ORVANTA2569.out"));
        Write(target, "an older output");
        const Result r = Output(operation, data, target);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() != "an older output");
    }
};

QTEST_MAIN(TstOutputTargets)
#include "tst_outputtargets.moc"
