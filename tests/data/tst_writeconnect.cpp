// The write-connect command: the one way the program offers to prepare
// CONNECT.conf (the program itself only reads it).

#include "data/datautil.h"
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QTest>

class TstWriteConnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row of writes_data gives the arguments, the text piped to standard input, and the
    // fields expected back from CONNECT.conf, with the kind as an int so it compares directly with
    // DataType().
    void writes_data();
    void writes();
    void refuses_data();
    void refuses();
    void passwordNeverShown();

private:
    // Runs the command in a fresh folder; returns the exit code.
    int run(const QString& folder, const QStringList& args, const QByteArray& input,
            QString* out = nullptr, QString* err = nullptr) {
        QProcess p;
        p.start(BuildProgramFolder() + "/orvanta",
                QStringList{"--data-dir", folder, "write-connect"} + args);
        // The write channel is closed right after the input goes in, so a program reading the
        // password from standard input reaches end of input instead of waiting; the empty-password
        // row depends on this.
        p.write(input);
        p.closeWriteChannel();
        // A run that takes more than 60 seconds returns -1, which no test expects, so a hang fails
        // the comparison instead of blocking the suite.
        if (!p.waitForFinished(60000)) return -1;
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
};

void TstWriteConnect::writes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("kind");
    QTest::newRow("embedded") << QStringList{"embedded"} << QByteArray() << ""
                              << ""
                              << ""
                              << "" << int(tdtEmbed);
    // Input is given here but the expected password is empty, which shows that this kind reads
    // nothing from standard input.
    QTest::newRow("private mysql: nothing read from input")
        << QStringList{"private-mysql"} << QByteArray("not a password\n") << ""
        << ""
        << ""
        << "" << int(tdtLXMySQL);
    QTest::newRow("firebird server")
        << QStringList{"firebird", "db.school.local", "SYSDBA", "/var/lib/firebird/3.0/data"}
        << QByteArray("Kx-9 pw\n") << "db.school.local"
        << "SYSDBA"
        << "Kx-9 pw"
        << "/var/lib/firebird/3.0/data" << int(tdtFirebird);
    // The kind is accepted in capitals, and only the first input line becomes the password: its
    // trailing CR is dropped and the second line is ignored.
    QTest::newRow("mysql server, kind in capitals, CR LF")
        << QStringList{"MySQL", "localhost", "orvanta"} << QByteArray("รหัส-1\r\nignored\n")
        << "localhost"
        << "orvanta" << QStringLiteral("รหัส-1") << "" << int(tdtWinMySQL);
    // Empty input gives an empty password and still succeeds, with exit code 0.
    QTest::newRow("mysql, empty password")
        << QStringList{"mysql", "10.0.0.5", "acct"} << QByteArray() << "10.0.0.5"
        << "acct"
        << ""
        << "" << int(tdtWinMySQL);
}

void TstWriteConnect::writes() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(int, kind);
    TestFolder dir;
    // The "data" subfolder does not exist before the run; the command has to create it.
    const QString folder = dir.file("data"); // made when missing
    QString out;
    QCOMPARE(run(folder, args, input, &out), 0);
    const QString file = folder + "/CONNECT.conf";
    // The only thing printed on standard output is the path of the file written.
    QCOMPARE(out.trimmed(), file);
    QFile f(file);
    // No group or other read or write bit may be set, because the file holds the password.
    QCOMPARE(f.permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const TConnectRecord r = TConnectRecord::decode(f.readAll(), file);
    QCOMPARE(r.HostName, host);
    QCOMPARE(r.UserName, user);
    QCOMPARE(r.Password, password);
    QCOMPARE(r.Database, database);
    QCOMPARE(r.DataType, kind);
    // The program reads back what was written.
    TDataUtil db;
    db.SetPath(folder);
    db.LoadConnectSettings(file);
    QCOMPARE(int(db.DataType()), kind);
    // For Firebird the folder argument comes back as the server folder.
    if (kind == tdtFirebird) QCOMPARE(db.ServerFolder(), database);
    if (kind != tdtEmbed)
        QCOMPARE(db.HostName(), host == "localhost" ? QStringLiteral("127.0.0.1") : host);
}

// Every refusal row expects exit code 2 and standard error containing the given text.
void TstWriteConnect::refuses_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("no kind") << QStringList{} << QByteArray() << "usage:";
    QTest::newRow("unknown kind") << QStringList{"oracle", "h", "u"} << QByteArray() << "usage:";
    QTest::newRow("firebird without folder")
        << QStringList{"firebird", "h", "u"} << QByteArray() << "usage:";
    QTest::newRow("mysql with a folder")
        << QStringList{"mysql", "h", "u", "/x"} << QByteArray() << "usage:";
    QTest::newRow("embedded with a host")
        << QStringList{"embedded", "h"} << QByteArray() << "usage:";
    QTest::newRow("private mysql with a host")
        << QStringList{"private-mysql", "h", "u"} << QByteArray() << "usage:";
    // 51 ASCII bytes is one over the 50-byte host limit.
    QTest::newRow("host too long") << QStringList{"mysql", QString(51, 'h'), "u"} << QByteArray()
                                   << "host name is longer than 50 bytes";
    // 41 bytes of input is one over the 40-byte password limit.
    QTest::newRow("password too long") << QStringList{"mysql", "h", "u"} << QByteArray(41, 'p')
                                       << "password is longer than 40 bytes";
    // U+0E01 takes 3 bytes in UTF-8, so 51 characters make 153 bytes, over the 150-byte limit;
    // this shows the limit is counted in bytes, not characters.
    QTest::newRow("Thai folder too long")
        << QStringList{"firebird", "h", "u", QString(51, QChar(0x0E01))} << QByteArray("pw\n")
        << "folder is longer than 150 bytes";
}

void TstWriteConnect::refuses() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    TestFolder dir;
    QString err;
    // Here the command runs directly in the test folder, so the check below looks for the file
    // right there.
    QCOMPARE(run(dir.path(), args, input, nullptr, &err), 2);
    QVERIFY2(err.contains(message), qPrintable(err));
    // A refused command must leave no CONNECT.conf behind.
    QVERIFY(!QFile::exists(dir.file("CONNECT.conf")));
}

// The password must never be echoed: not on success, and not when a 45-byte password is refused
// for going over 40.
void TstWriteConnect::passwordNeverShown() {
    TestFolder dir;
    QString out, err;
    QCOMPARE(run(dir.path(), {"mysql", "h", "u"}, "Secret-Pw-77\n", &out, &err), 0);
    QVERIFY(!out.contains("Secret-Pw-77"));
    QVERIFY(!err.contains("Secret-Pw-77"));
    QCOMPARE(run(dir.path(), {"mysql", "h", "u"}, QByteArray(45, 'S'), &out, &err), 2);
    QVERIFY(!err.contains(QString(45, 'S')));
}

QTEST_GUILESS_MAIN(TstWriteConnect)
#include "tst_writeconnect.moc"
