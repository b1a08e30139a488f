/*
 * Tests how TDataUtil gets its connection settings from the fixed-size record in CONNECT.conf,
 * built here with TConnectRecord::encode. A missing file means the embedded engine with
 * installation defaults. A file of the wrong size or with bad field contents throws an OrvError
 * that names the file. Further tests cover completion of database names, the loopback form of
 * localhost, engine type names, the default host and port, and which SQL driver each engine kind
 * uses.
 */
#include "common/errors.h"
#include "common/installsettings.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTest>

class TstConnectFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void goodRecord();
    void missingFileMeansEmbedded();
    void damagedFiles_data();
    void damagedFiles();
    void defaultFileIsConnectConf();
    void databaseNaming_data();
    void databaseNaming();
    void localhostIsStoredAsLoopback();
    void typeNamesAndHostPort();

private:
    // Writes the bytes exactly as given, so tests can lay down damaged records as well as good
    // ones.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

void TstConnectFile::initTestCase() {
    // Removes the installation settings file so that the embedded defaults, including the first
    // administrator password, are seen fresh.
    QFile::remove(InstallSettingsFile());
}

void TstConnectFile::goodRecord() {
    TestFolder dir;
    TConnectRecord r;
    // Leading and trailing spaces are kept in the record and trimmed when it is loaded.
    r.HostName = QStringLiteral("  db.local ");
    r.UserName = QStringLiteral("acct");
    r.Password = QStringLiteral("s3cret");
    r.Database = QStringLiteral("ORVANTA2569");
    r.DataType = tdtWinMySQL;
    QByteArray bytes = r.encode();
    // The record encodes to a fixed 288 bytes, the only size the loader accepts.
    QCOMPARE(bytes.size(), 288);
    // Bytes past a field's length are ignored.
    bytes[1 + 11 + 2] = 'X';
    writeFile(dir.file("CONNECT.conf"), bytes);

    // MakeDataUtil loads CONNECT.conf from the given folder.
    auto db = MakeDataUtil(dir.path());
    QCOMPARE(db->DataType(), tdtWinMySQL);
    QCOMPARE(db->HostName(), QStringLiteral("db.local"));
    QCOMPARE(db->UserName(), QStringLiteral("acct"));
    QCOMPARE(db->Password(), QStringLiteral("s3cret"));
    QCOMPARE(db->Database(), QStringLiteral("ORVANTA2569")); // servers keep the name as it is
}

void TstConnectFile::missingFileMeansEmbedded() {
    TestFolder dir;
    auto db = MakeDataUtil(dir.path());
    // Without a file, the embedded engine is used, with SYSDBA as user and no host or database.
    QCOMPARE(db->DataType(), tdtEmbed);
    QCOMPARE(db->UserName(), QStringLiteral("SYSDBA"));
    QCOMPARE(db->HostName(), QString());
    QCOMPARE(db->Database(), QString());
    // The administrator password is an installation setting, first "pinecrest".
    QCOMPARE(db->Password(), QStringLiteral("pinecrest"));
    auto s = InstallSettings();
    QCOMPARE(s->value("Database/AdminPassword").toString(), QStringLiteral("pinecrest"));
    // Synced so that a new TDataUtil reads the changed value; it is set back at the end for later
    // runs.
    s->setValue("Database/AdminPassword", "changed");
    s->sync();
    auto db2 = MakeDataUtil(dir.path());
    QCOMPARE(db2->Password(), QStringLiteral("changed"));
    s->setValue("Database/AdminPassword", "pinecrest");
}

void TstConnectFile::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fragment");
    // Any size other than 288 is refused; for empty and short files the message gives the actual
    // count.
    QTest::newRow("empty") << QByteArray() << "0 bytes, expected 288";
    QTest::newRow("short") << QByteArray(100, 'a') << "100 bytes, expected 288";
    QTest::newRow("too long") << QByteArray(300, '\0') << "expected 288";
    QByteArray badLen(288, '\0');
    // Offset 0 is the host length byte; 200 exceeds the field's capacity.
    badLen[0] = char(200); // host name can hold 50 bytes
    QTest::newRow("length byte past field") << badLen << "is damaged";
    QByteArray badKind(288, '\0');
    // Offset 284 holds the engine kind, and 9 is none of the known kinds.
    badKind[284] = char(9);
    QTest::newRow("unknown engine kind") << badKind << "unknown engine kind 9";
    QByteArray garbage(288, '\xff');
    QTest::newRow("garbage") << garbage << "is damaged";
}

void TstConnectFile::damagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fragment);
    TestFolder dir;
    writeFile(dir.file("CONNECT.conf"), bytes);
    TDataUtil db;
    // A bare TDataUtil and an explicit file name, so the throw comes from LoadConnectSettings
    // itself; Path() ends in a slash, which the concatenation relies on.
    db.SetPath(dir.path());
    try {
        db.LoadConnectSettings(db.Path() + "CONNECT.conf");
        QFAIL("a damaged file was accepted");
    } catch (const OrvError& e) {
        QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
        QVERIFY(e.message().contains("CONNECT.conf"));
    }
}

void TstConnectFile::defaultFileIsConnectConf() {
    // Without a file name the record is read from the data folder under the
    // name every other part of the program uses.
    TestFolder dir;
    TConnectRecord r;
    r.HostName = QStringLiteral("db.example");
    r.UserName = QStringLiteral("orvanta");
    r.DataType = tdtWinMySQL;
    writeFile(dir.file(ConnectFileName), r.encode());
    TDataUtil db;
    db.SetPath(dir.path());
    // With no argument, ConnectFileName in the data folder is read.
    db.LoadConnectSettings();
    QCOMPARE(db.DataType(), tdtWinMySQL);
    QCOMPARE(db.HostName(), QStringLiteral("db.example"));
}

void TstConnectFile::databaseNaming_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "@" stands for the data folder
    // Embedded names get the data folder when they have none and ".FDB" when they have no
    // extension; an existing extension such as .gdb is kept; MySQL names stay as given.
    QTest::newRow("embedded bare") << int(tdtEmbed) << "ORVANTA2569"
                                   << "@ORVANTA2569.FDB";
    QTest::newRow("embedded with folder") << int(tdtEmbed) << "/srv/y/ORVANTA2569"
                                          << "/srv/y/ORVANTA2569.FDB";
    QTest::newRow("embedded with extension") << int(tdtEmbed) << "year.gdb"
                                             << "@year.gdb";
    QTest::newRow("embedded full") << int(tdtEmbed) << "/srv/y/a.FDB"
                                   << "/srv/y/a.FDB";
    QTest::newRow("mysql unchanged") << int(tdtWinMySQL) << "ORVANTA2569"
                                     << "ORVANTA2569";
}

void TstConnectFile::databaseNaming() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    TDataUtil db;
    db.SetPath("/data/orv"); // the trailing slash is added
    QCOMPARE(db.Path(), QStringLiteral("/data/orv/"));
    db.SetDataType(TDataType(kind));
    db.SetDatabase(name);
    // "@" in the expected value becomes the data folder.
    QCOMPARE(db.Database(), QString(expected).replace("@", "/data/orv/"));
    // FullDatabaseName completes names the embedded way whatever the current DataType, as the
    // MySQL row shows.
    QCOMPARE(db.FullDatabaseName("ORVANTA2570"), QStringLiteral("/data/orv/ORVANTA2570.FDB"));
    QCOMPARE(db.FullDatabaseName("/x/ORVANTA2570.FDB"), QStringLiteral("/x/ORVANTA2570.FDB"));
    // A name that already ends in the extension, in any case, keeps it.
    QCOMPARE(db.FullDatabaseName("/x/ORVANTA2570.fdb"), QStringLiteral("/x/ORVANTA2570.fdb"));
    QCOMPARE(db.FullDatabaseName("ORVANTA2570.Fdb"), QStringLiteral("/data/orv/ORVANTA2570.Fdb"));
}

void TstConnectFile::localhostIsStoredAsLoopback() {
    TDataUtil db;
    db.SetHostName("localhost");
    QCOMPARE(db.HostName(), QStringLiteral("127.0.0.1"));
    db.SetHostName("server1");
    QCOMPARE(db.HostName(), QStringLiteral("server1"));
}

void TstConnectFile::typeNamesAndHostPort() {
    QCOMPARE(TDataUtil::TypeName(tdtEmbed), QStringLiteral("FBEmbed"));
    QCOMPARE(TDataUtil::TypeName(tdtFirebird), QStringLiteral("FBServer"));
    QCOMPARE(TDataUtil::TypeName(tdtWinMySQL), QStringLiteral("WinMySQL"));
    QCOMPARE(TDataUtil::TypeName(tdtLXMySQL), QStringLiteral("LxMySQL"));
    // Any number outside the known kinds is named "Unknown".
    QCOMPARE(TDataUtil::TypeName(7), QStringLiteral("Unknown"));
    TDataUtil db;
    QCOMPARE(db.HostPort(), QStringLiteral("127.0.0.1:3050"));
    QCOMPARE(db.Dialect().DriverName(), QStringLiteral("QIBASE"));
    db.SetDataType(tdtWinMySQL);
    QCOMPARE(db.Dialect().DriverName(), QStringLiteral("QMYSQL"));
    db.SetDataType(tdtLXMySQL);
    QCOMPARE(db.Dialect().DriverName(), QStringLiteral("QMYSQL"));
    db.SetDataType(TDataType(7));
    // An unknown kind has no dialect, so Dialect() throws rather than picking a driver.
    QVERIFY_THROWS_EXCEPTION(OrvError, db.Dialect());
}

QTEST_GUILESS_MAIN(TstConnectFile)
#include "tst_connectfile.moc"
