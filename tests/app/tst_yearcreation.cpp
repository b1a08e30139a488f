// Creating a new year survives a crash at any moment and a second creator at
// the same time: what stands under the year's name is always a whole year.
// The creator is the built program, killed (SIGKILL) part-way.

#include "common/errors.h"
#include "data/datautil.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "data/yearlock.h"

#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

namespace {

constexpr int kYear = 2572;
const QString kName = QStringLiteral("ORVANTA2572");

QString Program() {
    return BuildProgramFolder() + QStringLiteral("/orvanta");
}

int RunToEnd(const QString& dir, const QStringList& args, QString* err = nullptr) {
    QProcess p;
    p.start(Program(), QStringList{QStringLiteral("--data-dir"), dir} + args);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// What a year holds right after its creation, read without any repair
// (no layout script, no migrations, no seeding): empty when it is not whole.
QString WholeYearProblem(const QString& dir) {
    auto db = MakeDataUtil(dir);
    try {
        db->OpenDatabase(kName, QString(), false);
        for (const char* t :
             {"TB_CONFIG", "TB_REGIS1", "TB_REGIS2", "TB_MATH", "TB_CASH", "TB_BUDGET"})
            if (!db->TableExists(QString::fromLatin1(t)))
                return QStringLiteral("no table ") + QString::fromLatin1(t);
        if (Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM TB_REGIS1")).toInt() !=
            SeedMainActivities().size())
            return QStringLiteral("activities not seeded");
        if (Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM TB_MATH")).toInt() !=
            SeedCategories().size())
            return QStringLiteral("categories not seeded");
        // The numbering works: a new record gets an ID of its own.
        TTransaction tx(*db); // never committed: rolled back when it ends
        const qint64 id = db->InsertReturningId(QStringLiteral("TB_REGIS1"),
                                                {QStringLiteral("RNAME"), QStringLiteral("CASH"),
                                                 QStringLiteral("BANK"), QStringLiteral("GOVEN"),
                                                 QStringLiteral("FLAGS")},
                                                {QStringLiteral("ทดสอบ"), 0, 0, 0, 0});
        if (id <= SeedMainActivities().size()) return QStringLiteral("numbering broken");
    } catch (const OrvError& e) {
        return e.message();
    }
    return QString();
}

QStringList Leftovers(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*_BUILDING*"), QStringLiteral("*.part-*")},
                               QDir::Files | QDir::Hidden);
}

} // namespace

class TstYearCreation : public QObject {
    Q_OBJECT
    qint64 m_fullMs = 0;

private Q_SLOTS:
    void initTestCase() {
        // How long a whole creation takes on this machine, so the kills
        // below fall inside it.
        TestFolder dir;
        QElapsedTimer t;
        t.start();
        QCOMPARE(RunToEnd(dir.path(), {QStringLiteral("open-year"), QString::number(kYear)}), 0);
        m_fullMs = t.elapsed();
        QCOMPARE(WholeYearProblem(dir.path()), QString());
        QCOMPARE(Leftovers(dir.path()), QStringList());
    }

    void killedCreation_data() {
        QTest::addColumn<int>("percent");
        for (int p : {3, 10, 20, 35, 50, 65, 80, 95})
            QTest::newRow(qPrintable(QStringLiteral("at %1%").arg(p))) << p;
    }
    void killedCreation() {
        QFETCH(int, percent);
        TestFolder dir;
        QProcess p;
        p.start(Program(), {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("open-year"),
                            QString::number(kYear)});
        QVERIFY(p.waitForStarted());
        p.waitForFinished(int(m_fullMs * percent / 100));
        p.kill();
        p.waitForFinished();
        // No year, or a whole one.
        if (QFileInfo::exists(dir.file(kName + QStringLiteral(".FDB"))))
            QCOMPARE(WholeYearProblem(dir.path()), QString());
        // The next start takes over what the dead run left and finishes.
        QString err;
        QCOMPARE(RunToEnd(dir.path(), {QStringLiteral("open-year"), QString::number(kYear)}, &err),
                 0);
        QCOMPARE(err, QString());
        QCOMPARE(WholeYearProblem(dir.path()), QString());
        QCOMPARE(RunToEnd(dir.path(), {QStringLiteral("check"), QString::number(kYear)}), 0);
        QCOMPARE(Leftovers(dir.path()), QStringList());
    }

    void twoCreatorsAtOnce() {
        TestFolder dir;
        QProcess a, b;
        const QStringList args{QStringLiteral("--data-dir"), dir.path(),
                               QStringLiteral("open-year"), QString::number(kYear)};
        a.start(Program(), args);
        b.start(Program(), args);
        QVERIFY(a.waitForFinished(300000));
        QVERIFY(b.waitForFinished(300000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QCOMPARE(WholeYearProblem(dir.path()), QString());
        QCOMPARE(Leftovers(dir.path()), QStringList());
    }

    void creatorWaitsForTheLock() {
        // A live holder of the lock (another creator) makes a creator wait,
        // and one that gives up says so in Thai, creating nothing.
        TestFolder dir;
        QLockFile held(TYearCreationLock::LockFileName(dir.path(), kName));
        QVERIFY(held.tryLock(0));
        try {
            TYearCreationLock second(dir.path(), kName, 200);
            QFAIL("a second lock was taken");
        } catch (const OrvError& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("ฐานข้อมูล ORVANTA2572 กำลังถูกสร้างโดยโปรแกรมอีกชุดหนึ่ง")),
                     qPrintable(e.message()));
        }
        held.unlock();
        TYearCreationLock third(dir.path(), kName, 200);
    }
};

QTEST_GUILESS_MAIN(TstYearCreation)
#include "tst_yearcreation.moc"
