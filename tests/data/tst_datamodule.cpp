/*
 * Tests TDatFrm, which owns the data folder and the open fiscal year. It covers the year database
 * names, the fiscal year for a date, and the last-year file checked.dxt that DefaultYear prefers
 * over the date. OpenYear creates a missing year from the ORVANTA.FD_ template and upgrades it. On
 * every successful open it normalises links, reads the year's settings and calls OnAfterOpen. It
 * refuses implausible years, foreign databases and dangling links without touching them, and a
 * failed open leaves no year number or settings behind. Further tests run the built orvanta
 * program as a child process: exit codes and messages for its commands, the end on SIGTERM, and
 * where the data folder and template are found.
 */
#include "common/errors.h"
#include "data/datamodule.h"
#include "data/dialect.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>

class TstDataModule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void yearDatabaseName();
    void defaultYear_data();
    void defaultYear();
    void lastYearFile();
    void openYearCreatesUpgradesAndNormalises();
    void openYearZeroDoesNothing();
    void implausibleYearIsRefused_data();
    void implausibleYearIsRefused();
    void danglingLinkIsNotReplaced();
    void foreignDatabaseIsLeftAlone_data();
    void foreignDatabaseIsLeftAlone();
    void leftoverBuildIsStartedOver();
    void failedOpenLeavesNothingOpen();
    void failedOpenForgetsThePreviousYear();
    void openYearNormalisesAndRemembers();
    void failedOpenForgetsTheYearBefore();
    void settingsAreReadOnOpen();
    void commandLine_data();
    void commandLine();
    void commandLineOpenYear();
    void desktopProgramEndsOnTerminate();
    void defaultDataFolder_data();
    void defaultDataFolder();
    void installedOrBuildProgram_data();
    void installedOrBuildProgram();
};

void TstDataModule::yearDatabaseName() {
    // The year is padded to four digits: 57 gives ORVANTA0057, while 12345 keeps all five.
    QCOMPARE(TDatFrm::YearDatabaseName(2557), QStringLiteral("ORVANTA2557"));
    QCOMPARE(TDatFrm::YearDatabaseName(57), QStringLiteral("ORVANTA0057"));
    QCOMPARE(TDatFrm::YearDatabaseName(12345), QStringLiteral("ORVANTA12345"));
}

void TstDataModule::defaultYear_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("year");
    // The fiscal year starts on 1 October and counts in Buddhist era (Western year plus 543): 5
    // December 2013 gives 2013 + 543 + 1 = 2557, 30 September 2014 still 2557, 1 October 2014
    // gives 2558, and January 2026 gives 2569.
    QTest::newRow("December 2556 BE") << QDate(2013, 12, 5) << 2557;
    QTest::newRow("September 2557 BE") << QDate(2014, 9, 30) << 2557;
    QTest::newRow("1 October starts the next") << QDate(2014, 10, 1) << 2558;
    QTest::newRow("January") << QDate(2026, 1, 1) << 2569;
}

void TstDataModule::defaultYear() {
    QFETCH(QDate, today);
    QFETCH(int, year);
    TestFolder dir;
    TDatFrm dm(dir.path());
    QCOMPARE(TDatFrm::FiscalYearOf(today), year);
    // The folder has no checked.dxt, so DefaultYear falls back to the fiscal year of the date.
    QCOMPARE(dm.DefaultYear(today), year);
}

void TstDataModule::lastYearFile() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    // No checked.dxt yet, so there is no remembered year.
    QCOMPARE(dm.ReadLastYear(), 0);
    dm.WriteLastYear(2557);
    QFile f(dir.file("checked.dxt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\xfd\x09\x00\x00", 4)); // 2557 little-endian
    f.close();
    QCOMPARE(dm.ReadLastYear(), 2557);
    // A remembered year wins over the date: 1 January 2030 alone would give 2573.
    QCOMPARE(dm.DefaultYear(QDate(2030, 1, 1)), 2557);
    // Only the low 16 bits count.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xf6\x09\x01\x00", 4));
    f.close();
    // The upper two bytes are set, yet the year read is 2550.
    QCOMPARE(dm.ReadLastYear(), 2550);
    // A short file is no year at all.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x01");
    f.close();
    QCOMPARE(dm.ReadLastYear(), 0);
    // With no remembered year, the date decides again: 1 September 2014 gives 2557.
    QCOMPARE(dm.DefaultYear(QDate(2014, 9, 1)), 2557);
    // A damaged file names no year: the window would create its database.
    for (const QByteArray& bytes :
         {QByteArray("\xff\xff\x00\x00", 4), QByteArray("\x32\x35\x36\x39", 4),
          QByteArray("\x5f\x09\x00\x00", 4)}) {
        // Each of these four-byte contents is refused: ReadLastYear gives 0, and DefaultYear falls
        // back to the date's fiscal year 2569.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QCOMPARE(dm.ReadLastYear(), 0);
        QCOMPARE(dm.DefaultYear(QDate(2026, 1, 1)), 2569);
    }
}

void TstDataModule::openYearCreatesUpgradesAndNormalises() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    int after = 0;
    // OnAfterOpen runs once for each successful OpenYear, with the connection already up.
    dm.OnAfterOpen = [&](TDatFrm& d) {
        ++after;
        QVERIFY(d.Data().Connected());
    };
    dm.OpenYear(2569);
    QCOMPARE(after, 1);
    QCOMPARE(dm.OpenYearNumber(), 2569);
    // The new year's file is YearDatabaseName plus ".FDB" in the data folder.
    QVERIFY(QFile::exists(dir.file("ORVANTA2569.FDB")));
    TDataUtil& db = dm.Data();
    // Row counts that a newly created year starts with; the reopen further down checks that the 14
    // are not added again.
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_REGIS1").toInt(), 14);
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_REGIS2 WHERE R1ID=11").toInt(), 16);
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_MATH").toInt(), 7);
    // The upgrade adds XDAY to TB_8500.
    QVERIFY(db.FieldExists("TB_8500", "XDAY"));

    // Two rows get no R2ID and one gets 3; NormaliseLinks must give the first two R2ID 0 and leave
    // the 3 as it is.
    db.QueryExecSQL("INSERT INTO TB_BUDGET (R1ID, FLAGS) VALUES (1, 1)");
    db.QueryExecSQL("INSERT INTO TB_DEPOSIT (R1ID, R2ID) VALUES (1, 3)");
    db.QueryExecSQL("INSERT INTO TB_GOVEN (R1ID) VALUES (2)");
    dm.NormaliseLinks();
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_BUDGET WHERE R2ID=0").toInt(), 1);
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_GOVEN WHERE R2ID=0").toInt(), 1);
    QCOMPARE(db.ScalarValue("SELECT R2ID FROM TB_DEPOSIT").toInt(), 3);

    // Opening again keeps everything as it is.
    dm.Data().Disconnect();
    dm.OpenYear(2569);
    QCOMPARE(after, 2);
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_REGIS1").toInt(), 14);
    QCOMPARE(db.ScalarValue("SELECT COUNT(*) FROM TB_BUDGET").toInt(), 1);
}

void TstDataModule::openYearZeroDoesNothing() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    // Year 0 stands for no year: nothing is opened and no file is made.
    dm.OpenYear(0);
    QCOMPARE(dm.OpenYearNumber(), 0);
    QVERIFY(!dm.Data().Connected());
    QVERIFY(!QFile::exists(dir.file("ORVANTA0000.FDB")));
}

void TstDataModule::implausibleYearIsRefused_data() {
    QTest::addColumn<int>("year");
    // Only 2400 to 9999 is accepted, as the expected message says; 2026 is a Western year below
    // that range.
    QTest::newRow("Western year") << 2026;
    QTest::newRow("just below") << 2399;
    QTest::newRow("just above") << 10000;
    QTest::newRow("a damaged remembered year") << 13618;
    QTest::newRow("negative") << -2569;
}

void TstDataModule::implausibleYearIsRefused() {
    QFETCH(int, year);
    TestFolder dir;
    TDatFrm dm(dir.path());
    // A valid year is open first, so the test can show that a refusal leaves it open.
    dm.OpenYear(2569);
    try {
        // With true, a successful open records the year in checked.dxt, as other tests show; a
        // refused year must not be recorded, and the earlier open without the flag recorded
        // nothing, hence 0 below.
        dm.OpenYear(year, true);
        QFAIL("the year was opened");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("ปีงบประมาณ %1 ไม่ถูกต้อง (ต้องอยู่ระหว่าง 2400 ถึง 9999)").arg(year));
    }
    // Refused before anything was touched: the year open before stays open.
    QCOMPARE(dm.OpenYearNumber(), 2569);
    QVERIFY(dm.Data().Connected());
    QVERIFY(!QFile::exists(dir.file(TDatFrm::YearDatabaseName(year) + ".FDB")));
    // Only the previously opened year's file exists in the folder.
    QCOMPARE(QDir(dir.path()).entryList({"*.FDB"}, QDir::Files), QStringList{"ORVANTA2569.FDB"});
    QCOMPARE(dm.ReadLastYear(), 0);
}

void TstDataModule::danglingLinkIsNotReplaced() {
    // The year file is a link into a folder that is not there (a share not
    // mounted): opening fails with a message, and the link stays as it was.
    TestFolder dir;
    const QString link = dir.file("ORVANTA2569.FDB");
    const QString target = dir.file("share/ORVANTA2569.FDB");
    // Makes the year file a symbolic link to a path inside a folder that does not exist.
    QVERIFY(QFile::link(target, link));
    TDatFrm dm(dir.path());
    try {
        dm.OpenYear(2569);
        QFAIL("a year was opened");
    } catch (const OrvError& e) {
        // The message names the link's own path.
        QVERIFY2(e.message().contains(link), qPrintable(e.message()));
    }
    QCOMPARE(dm.OpenYearNumber(), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QVERIFY(!QFile::exists(target));
    // QDir::System makes the listing include the broken link, which would otherwise be left out.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"ORVANTA2569.FDB"});
}

void TstDataModule::foreignDatabaseIsLeftAlone_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("opens");
    // Another program's database under a year's name keeps its data and
    // gets none of the year's layout.
    QTest::newRow("another program's tables") << "CUSTOMERS" << false;
    // No tables at all: a creation cut short, completed on open.
    QTest::newRow("empty database") << "" << true;
}

void TstDataModule::foreignDatabaseIsLeftAlone() {
    QFETCH(QString, table);
    QFETCH(bool, opens);
    TestFolder dir;
    {
        // Creates ORVANTA2569.FDB directly through TDataUtil, with either one table of another
        // program or no table at all, and disconnects so TDatFrm can open it.
        auto db = MakeDataUtil(dir.path());
        QVERIFY(db->OpenDatabase("ORVANTA2569", QString(), true));
        if (!table.isEmpty())
            db->QueryExecSQL(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(table));
        db->Disconnect();
    }
    const QString file = dir.file("ORVANTA2569.FDB");
    TDatFrm dm(dir.path());
    if (opens) {
        dm.OpenYear(2569);
        QCOMPARE(dm.OpenYearNumber(), 2569);
        // The empty database was completed into a year, so TB_REGIS1 now has rows.
        QSqlQuery q(dm.Data().Connection());
        QVERIFY(q.exec("SELECT COUNT(*) FROM TB_REGIS1") && q.next());
        QVERIFY(q.value(0).toInt() > 0);
        return;
    }
    try {
        dm.OpenYear(2569);
        QFAIL("a foreign database was opened");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ฐานข้อมูล %1 ไม่ใช่ฐานข้อมูลปีงบประมาณของโปรแกรมนี้ "
                                             "โปรแกรมจึงไม่เปิดและไม่แก้ไขฐานข้อมูลนี้")
                                  .arg(file));
    }
    QCOMPARE(dm.OpenYearNumber(), 0);
    QVERIFY(!dm.Data().Connected());
    // Its tables are what they were: none of the year's was added.
    auto db = MakeDataUtil(dir.path());
    QVERIFY(db->OpenDatabase("ORVANTA2569", QString(), false));
    QCOMPARE(db->Catalogue().tables.keys(), QStringList{table});
    QVERIFY(db->Catalogue().sequences.isEmpty());
}

void TstDataModule::leftoverBuildIsStartedOver() {
    // What a creation that died left under the build name (here: garbage)
    // is nobody's: the next creation replaces it and leaves no trace.
    TestFolder dir;
    // A leftover under the name used while a year is being built, holding text that is not a
    // database.
    QFile junk(dir.file("ORVANTA2569_BUILDING.FDB"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("half a year");
    junk.close();
    TDatFrm dm(dir.path());
    dm.OpenYear(2569);
    QCOMPARE(dm.OpenYearNumber(), 2569);
    // QDir::Hidden is included so that a hidden leftover would also show up; only the finished
    // year file may be there.
    QCOMPARE(QDir(dir.path()).entryList({"ORVANTA2569*"}, QDir::Files | QDir::Hidden),
             QStringList{"ORVANTA2569.FDB"});
}

void TstDataModule::failedOpenLeavesNothingOpen() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    // The program folder points at the empty test folder, so the template cannot be found and the
    // new year 2570 cannot be made.
    dm.Data().SetProgramFolder(dir.path()); // no template here
    try {
        dm.OpenYear(2570);
        QFAIL("opened without a template");
    } catch (const OrvError& e) {
        // Both %1 in the expected message are filled with the template path inside the test
        // folder.
        QCOMPARE(e.message(), QStringLiteral("<CreateDatabase>: File database dummy is not found! "
                                             "(looked for \"%1\" and \"%1\")")
                                  .arg(dir.file("ORVANTA.FD_")));
    }
    QVERIFY(!dm.Data().Connected());
    QVERIFY(!QFile::exists(dir.file("ORVANTA2570.FDB")));
}

void TstDataModule::failedOpenForgetsThePreviousYear() {
    // A year was open; opening another fails. Neither the failed year's
    // number nor the previous year's settings may stay behind, and the
    // remembered year is still the one that opened.
    TestFolder dir;
    TDatFrm dm(dir.path());
    dm.OpenYear(2569, true);
    dm.Config().WriteString("System", "Company", QStringLiteral("โรงเรียนบ้านนา"));
    // The second open reads the company written after the first, and the year is remembered
    // through the true flag.
    dm.OpenYear(2569, true);
    QCOMPARE(dm.Settings().Company, QStringLiteral("โรงเรียนบ้านนา"));
    QCOMPARE(dm.ReadLastYear(), 2569);
    QFile bad(dir.file("ORVANTA2571.FDB"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // 16384 bytes of text, which cannot be opened as a database.
    bad.write(QByteArray(16384, 'x')); // not a database
    bad.close();
    int after = 0;
    dm.OnAfterOpen = [&](TDatFrm&) { ++after; };
    QVERIFY_THROWS_EXCEPTION(OrvError, dm.OpenYear(2571, true));
    // OnAfterOpen is not called for a failed open, and the remembered year stays 2569.
    QCOMPARE(after, 0);
    QCOMPARE(dm.OpenYearNumber(), 0);
    QCOMPARE(dm.Settings().Company, QString());
    QVERIFY(!dm.Data().Connected());
    QCOMPARE(dm.ReadLastYear(), 2569);
}

void TstDataModule::openYearNormalisesAndRemembers() {
    TestFolder dir;
    {
        TDatFrm dm(dir.path());
        dm.OpenYear(2569);
        QCOMPARE(dm.Config().ReadString("System", "LinksNormalised", QString()),
                 QStringLiteral("1"));
        // A year last written by another program: a line without its
        // sub-activity link, and no mark that the links were normalised.
        dm.Data().QueryExecSQL("INSERT INTO TB_BUDGET (R1ID, FLAGS) VALUES (1, 1)");
        // Removing the mark makes the next open treat the year as not yet normalised.
        dm.Data().QueryExecSQL("DELETE FROM TB_CONFIG WHERE ITEMS='LinksNormalised'");
        QCOMPARE(dm.ReadLastYear(), 0); // the command line does not remember
    }
    // A new TDatFrm with true normalises the added row, writes the mark again and records the
    // year.
    TDatFrm dm(dir.path());
    dm.OpenYear(2569, true);
    QCOMPARE(dm.Data().ScalarValue("SELECT COUNT(*) FROM TB_BUDGET WHERE R2ID=0").toInt(), 1);
    QCOMPARE(dm.Config().ReadString("System", "LinksNormalised", QString()), QStringLiteral("1"));
    QCOMPARE(dm.ReadLastYear(), 2569);
}

void TstDataModule::failedOpenForgetsTheYearBefore() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    dm.OpenYear(2569);
    dm.Config().WriteString("System", "Company", QStringLiteral("โรงเรียนบ้านนา"));
    dm.Config().WriteString("System", "Password", QStringLiteral("1234"));
    dm.Data().Disconnect();
    dm.OpenYear(2569);
    QCOMPARE(dm.Settings().Company, QStringLiteral("โรงเรียนบ้านนา"));
    dm.Data().Disconnect();
    TestFolder empty;
    // The failure here is a missing template for a new year, not a damaged file as in the test
    // above.
    dm.Data().SetProgramFolder(empty.path()); // no template: 2570 cannot be made
    QVERIFY_THROWS_EXCEPTION(OrvError, dm.OpenYear(2570));
    QVERIFY(!dm.Data().Connected());
    // Nothing is open: no year number, and none of 2569's settings (its
    // name, its code) pass for the open year's.
    QCOMPARE(dm.OpenYearNumber(), 0);
    QCOMPARE(dm.Settings().Company, QString());
    QCOMPARE(dm.Settings().Password, QString());
}

void TstDataModule::settingsAreReadOnOpen() {
    TestFolder dir;
    {
        TDatFrm dm(dir.path());
        dm.OpenYear(2569);
        // A newly created year starts with these default settings.
        QCOMPARE(dm.Settings().Insure, QStringLiteral("8"));
        QCOMPARE(dm.Settings().Reward, QStringLiteral("7"));
        QCOMPARE(dm.Settings().Font, QStringLiteral("AngsanaUPC"));
        QCOMPARE(dm.Settings().Company, QStringLiteral("สำนักงบประมาณหน่วยงานย่อย"));
        QCOMPARE(dm.Settings().Number, QStringLiteral("ศธ 01234.01"));
        dm.Config().WriteString("System", "Company", QStringLiteral("โรงเรียนบ้านนา"));
        dm.Config().WriteInteger("System", "BudNo", 12);
    }
    // A new TDatFrm reads the values written by the previous one when it opens the year.
    TDatFrm dm(dir.path());
    dm.OpenYear(2569);
    QCOMPARE(dm.Settings().Company, QStringLiteral("โรงเรียนบ้านนา"));
    QCOMPARE(dm.Settings().BudNo, qint64(12));
    // Another year starts with the defaults.
    dm.Data().Disconnect();
    // 2570 is created fresh, so its settings are the defaults, not 2569's.
    dm.OpenYear(2570);
    QCOMPARE(dm.Settings().Company, QStringLiteral("สำนักงบประมาณหน่วยงานย่อย"));
}

void TstDataModule::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outFragment");
    QTest::addColumn<QString>("errFragment");
    // Help and version exit with 0 and print to standard output; usage errors exit with 2 and
    // print to standard error; an empty fragment matches any output.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: orvanta"
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "orvanta "
                             << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << ""
                                     << "unknown command frobnicate";
    QTest::newRow("unknown option") << QStringList{"--nope"} << 2 << ""
                                    << "unknown option --nope";
    QTest::newRow("data dir without folder") << QStringList{"--data-dir"} << 2 << ""
                                             << "--data-dir needs a folder";
    QTest::newRow("year missing") << QStringList{"open-year"} << 2 << ""
                                  << "usage: orvanta";
    QTest::newRow("year not a number") << QStringList{"open-year", "abc"} << 2 << ""
                                       << "not a year: abc";
    // An empty folder would quietly mean the program's own folder.
    QTest::newRow("empty data dir") << QStringList{"--data-dir", "", "open-year", "2569"} << 2 << ""
                                    << "--data-dir needs a folder";
    QTest::newRow("empty data dir with =") << QStringList{"--data-dir=", "check", "2569"} << 2 << ""
                                           << "--data-dir needs a folder";
    QTest::newRow("blank data dir") << QStringList{"--data-dir", "  ", "recalc", "2569"} << 2 << ""
                                    << "--data-dir needs a folder";
    // Every command takes the fiscal years the program keeps, and no other.
    QTest::newRow("open-year below 2400") << QStringList{"open-year", "2399"} << 2 << ""
                                          << "not a year: 2399";
    QTest::newRow("open-year above 9999") << QStringList{"open-year", "10000"} << 2 << ""
                                          << "not a year: 10000";
    QTest::newRow("open-year Western") << QStringList{"open-year", "2026"} << 2 << ""
                                       << "not a year: 2026";
    QTest::newRow("recalc below 2400") << QStringList{"recalc", "57"} << 2 << ""
                                       << "not a year: 57";
    QTest::newRow("check above 9999") << QStringList{"check", "65535"} << 2 << ""
                                      << "not a year: 65535";
    QTest::newRow("report below 2400")
        << QStringList{"report", "1999", "13", "--pdf", "x.pdf"} << 2 << ""
        << "not a fiscal year: 1999";
}

void TstDataModule::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, outFragment);
    QFETCH(QString, errFragment);
    QProcess p;
    // Runs the built program and allows it up to 60 seconds.
    p.start(BuildProgramFolder() + "/orvanta", args);
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(out.contains(outFragment), qPrintable(out));
    QVERIFY2(err.contains(errFragment), qPrintable(err));
}

void TstDataModule::commandLineOpenYear() {
    TestFolder dir;
    // The data subfolder does not exist yet; the program must create it.
    const QString folder = dir.file("data");
    QProcess p;
    p.start(BuildProgramFolder() + "/orvanta", {"--data-dir", folder, "open-year", "2569"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // open-year prints the full path of the year database on standard output and records the year
    // in checked.dxt.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), folder + "/ORVANTA2569.FDB");
    QVERIFY(QFile::exists(folder + "/checked.dxt"));
    {
        TDatFrm dm(folder);
        QCOMPARE(dm.ReadLastYear(), 2569);
    }
    // Again: the same database, nothing added.
    p.start(BuildProgramFolder() + "/orvanta", {"--data-dir", folder, "open-year", "2569"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    TDatFrm dm(folder);
    dm.OpenYear(2569);
    QCOMPARE(dm.Data().ScalarValue("SELECT COUNT(*) FROM TB_REGIS1").toInt(), 14);
    dm.Data().Disconnect();

    // A folder that cannot be written is a clear failure with exit code 1.
    QFile blocker(dir.file("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    p.start(BuildProgramFolder() + "/orvanta",
            {"--data-dir", dir.file("blocker/sub"), "open-year", "2569"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).startsWith("orvanta: "));
}

void TstDataModule::desktopProgramEndsOnTerminate() {
    // A logout or shutdown sends SIGTERM: the program must close the normal
    // way (database detached), not hang in the engine.
    TestFolder dir;
    const QString folder = dir.file("data");
    // The offscreen platform, a private home with its own XDG folders and a separate settings file
    // keep the desktop run away from the user's real files.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", dir.file("home"));
    env.insert("XDG_CONFIG_HOME", dir.file("home/.config"));
    env.insert("XDG_DATA_HOME", dir.file("home/.local/share"));
    env.insert("ORVANTA_SETTINGS", dir.file("settings.ini"));
    QProcess p;
    p.setProcessEnvironment(env);
    // No command is given, so the desktop window starts.
    p.start(BuildProgramFolder() + "/orvanta", {"--data-dir", folder});
    QVERIFY(p.waitForStarted(30000));
    // The year database appears when the window opens its year; the login follows.
    const QString year = folder + "/" +
                         TDatFrm::YearDatabaseName(TDatFrm::FiscalYearOf(QDate::currentDate())) +
                         ".FDB";
    // Waits until checked.dxt appears or the program ends; the program must still be running then,
    // with the year file made.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::exists(folder + "/checked.dxt") || p.state() != QProcess::Running, 60000);
    QCOMPARE(p.state(), QProcess::Running);
    QVERIFY(QFile::exists(year));
    QTest::qWait(500);
    p.terminate(); // SIGTERM
    QVERIFY2(p.waitForFinished(30000), "the program did not end on SIGTERM");
    // A normal exit with code 0, not an end by the signal.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

void TstDataModule::defaultDataFolder_data() {
    // An expected value without a leading slash lies under the test's private home; an absolute
    // one is taken as it is. ORVANTA_DATA comes before the settings, and those before the user's
    // own folder.
    QTest::addColumn<QString>("env");      // ORVANTA_DATA
    QTest::addColumn<QString>("setting");  // [Data] Folder
    QTest::addColumn<QString>("expected"); // under the private home
    QTest::newRow("the user's own") << ""
                                    << ""
                                    << "home/.local/share/orvanta";
    QTest::newRow("the settings name one") << ""
                                           << "/srv/years"
                                           << "/srv/years";
    QTest::newRow("the settings, under the home") << ""
                                                  << "~/ปีงบประมาณ"
                                                  << "home/ปีงบประมาณ";
    QTest::newRow("the environment first") << "/data/orv"
                                           << "/srv/years"
                                           << "/data/orv";
}

void TstDataModule::defaultDataFolder() {
    QFETCH(QString, env);
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    TestFolder dir;
    const QString home = dir.file("home");
    // These are process-wide, so they are saved here and put back at the end for the other tests
    // in this process.
    const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME"),
                     savedEnv = qgetenv("ORVANTA_DATA"),
                     savedSettings = qgetenv("ORVANTA_SETTINGS"),
                     savedName = QCoreApplication::applicationName().toUtf8();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    qputenv("ORVANTA_SETTINGS", QFile::encodeName(dir.file("settings.ini")));
    if (env.isEmpty())
        qunsetenv("ORVANTA_DATA");
    else
        qputenv("ORVANTA_DATA", QFile::encodeName(env));
    // The user's own default folder ends in this name, under XDG_DATA_HOME.
    QCoreApplication::setApplicationName("orvanta");
    if (!setting.isEmpty()) {
        // Written into the file ORVANTA_SETTINGS names; the QSettings writes it out when it leaves
        // the block.
        QSettings s(dir.file("settings.ini"), QSettings::IniFormat);
        s.setValue(DataFolderKey, setting);
    }
    // A leading "~" in the setting is taken as HOME, as the third row expects.
    const QString folder = TDatFrm::DefaultDataFolder();
    if (!expected.startsWith(u'/')) {
        // The user's own folder is made at the first start, and only then.
        QCOMPARE(folder, dir.file(expected));
        QVERIFY(!QFileInfo::exists(folder));
        {
            // The default constructor uses DefaultDataFolder; MadeDataFolder is true only for the
            // instance that created the folder.
            TDatFrm first;
            QVERIFY(first.MadeDataFolder());
            QCOMPARE(first.Data().Path(), folder + "/");
        }
        QVERIFY(QFileInfo(folder).isDir());
        TDatFrm second;
        QVERIFY(!second.MadeDataFolder());
    } else {
        QCOMPARE(folder, expected);
    }
    QCoreApplication::setApplicationName(QString::fromUtf8(savedName));
    qputenv("HOME", savedHome);
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("ORVANTA_SETTINGS", savedSettings);
    // An empty saved value means ORVANTA_DATA was not set before, so it is removed again.
    if (savedEnv.isEmpty())
        qunsetenv("ORVANTA_DATA");
    else
        qputenv("ORVANTA_DATA", savedEnv);
}

void TstDataModule::installedOrBuildProgram_data() {
    QTest::addColumn<QString>(
        "layout"); // "installed": PREFIX/bin and PREFIX/share/orvanta; "build": the build's bin
    QTest::addColumn<bool>("askBuild"); // ORVANTA_DATA names the build folder (scripts/run.sh)
    QTest::newRow("installed") << "installed" << false;
    QTest::newRow("from the build folder") << "build" << false;
    QTest::newRow("from the build folder, years kept there") << "build" << true;
}

// The program finds its template wherever it runs from, and keeps the years
// in the user's own data folder unless told otherwise.
void TstDataModule::installedOrBuildProgram() {
    QFETCH(QString, layout);
    QFETCH(bool, askBuild);
    TestFolder dir;
    QString program = BuildProgramFolder() + "/orvanta";
    QString dataFolder = dir.file("home/.local/share/orvanta");
    if (layout == "installed") {
        QVERIFY(QDir().mkpath(dir.file("usr/bin")));
        QVERIFY(QDir().mkpath(dir.file("usr/share/orvanta")));
        QVERIFY(QFile::copy(program, dir.file("usr/bin/orvanta")));
        QVERIFY(QFile::copy(BuildProgramFolder() + "/ORVANTA.FD_",
                            dir.file("usr/share/orvanta/ORVANTA.FD_")));
        program = dir.file("usr/bin/orvanta");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without ORVANTA_DATA, years go to the user's own data folder; the third row sets it to a
    // folder of its own.
    env.remove("ORVANTA_DATA");
    env.insert("HOME", dir.file("home"));
    env.insert("XDG_DATA_HOME", dir.file("home/.local/share"));
    env.insert("XDG_CONFIG_HOME", dir.file("home/.config"));
    env.insert("ORVANTA_SETTINGS", dir.file("settings.ini"));
    const QString buildYears = dir.file("buildyears");
    if (askBuild) {
        env.insert("ORVANTA_DATA", buildYears);
        dataFolder = buildYears;
    }
    QProcess p;
    p.setProcessEnvironment(env);
    // No --data-dir, so the default data folder applies.
    p.start(program, {"open-year", "2569"});
    QVERIFY(p.waitForFinished(60000));
    // On failure, the program's standard error is shown.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             dataFolder + "/ORVANTA2569.FDB");
    QVERIFY(QFile::exists(dataFolder + "/ORVANTA2569.FDB"));
    if (layout == "installed") {
        // Nothing was written next to the installed program.
        QCOMPARE(QDir(dir.file("usr/bin")).entryList(QDir::Files), QStringList{"orvanta"});
        // Without its template the installed program says what it misses.
        QVERIFY(QFile::remove(dir.file("usr/share/orvanta/ORVANTA.FD_")));
        // 2570 is a new year and needs the template, which is gone: exit code 1 and no file.
        p.start(program, {"open-year", "2570"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(!QFile::exists(dataFolder + "/ORVANTA2570.FDB"));
    }
}

QTEST_GUILESS_MAIN(TstDataModule)
#include "tst_datamodule.moc"
