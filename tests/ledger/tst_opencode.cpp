/*
 * Tests the codes that guard opening a year: a salted hash of a code, and matching a typed code
 * against a hashed or plain stored one. It tests the login rule, which accepts either the year's
 * code or an installation-wide master code kept hashed in a settings file that only its owner may
 * read or write. It drives the program's master-code command, which reads the code from standard
 * input and refuses to touch a damaged or unwritable settings file. It drives the login window and
 * the code form through a scripted message responder that records messages and supplies queued
 * answers. init removes the settings file before each test, so every test begins with the initial
 * master code.
 */
#include "common/errors.h"
#include "common/installsettings.h"
#include "data/datamodule.h"
#include "gui/guidriver.h"
#include "gui/logfrm.h"
#include "gui/messages.h"
#include "gui/pasfrm.h"
#include "ledger/opencode.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// The program-open code of a year, the installation's master code, the login
// window and the code form.
class TstOpenCode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void hashIsSaltedAndVerified();
    void login_data();
    void login();
    void masterCodeSetting();
    void masterCodeChangedOrCleared();
    void masterCodeTypedPlainIsHashed();
    void masterCodeCommand();
    void damagedSettingsAreLeftAlone_data();
    void damagedSettingsAreLeftAlone();
    void unwritableSettingsFail();
    void unwritableSettingsFailAsRoot();
    void codeChange_data();
    void codeChange();
    void loginWindowWrongThenRight();
    void loginWindowRefused();
    void codeFormSetsHashedCode();
    void codeFormRefusals_data();
    void codeFormRefusals();
    void codeFormEmptyCodeRemovesIt();
    void codeFormAcceptsPlainStoredCode();

private:
    QString storedYearCode(TDatFrm& dm);
};

namespace {

// The file's permission bits, as ls shows them.
int FileMode(const QString& file) {
    // Masking with 0777 keeps only the permission bits, so an owner-only read/write file reads as
    // 0600. Returns -1 when stat fails.
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

void TstOpenCode::init() {
    // Each test starts from an installation without settings.
    QFile::remove(InstallSettingsFile());
}

QString TstOpenCode::storedYearCode(TDatFrm& dm) {
    return dm.Config().ReadString(QStringLiteral("System"), QStringLiteral("Password"),
                                  QStringLiteral("<none>"));
}

// Two hashes of the same code differ because each has its own salt, yet both verify. The result is
// an argon2id-encoded string that does not contain the code. An empty code hashes to an empty
// string, which stands for "no code".
void TstOpenCode::hashIsSaltedAndVerified() {
    const QString a = HashCode(QStringLiteral("รหัส1"));
    const QString b = HashCode(QStringLiteral("รหัส1"));
    QVERIFY(a.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(IsCodeHash(a));
    QVERIFY(a != b); // salted
    QVERIFY(!a.contains(QStringLiteral("รหัส1")));
    QVERIFY(StoredCodeMatches(QStringLiteral("รหัส1"), a));
    QVERIFY(StoredCodeMatches(QStringLiteral("รหัส1"), b));
    QVERIFY(!StoredCodeMatches(QStringLiteral("รหัส2"), a));
    QVERIFY(!StoredCodeMatches(QString(), a));
    QCOMPARE(HashCode(QString()), QString());
    QVERIFY(!IsCodeHash(QStringLiteral("abc")));
}

void TstOpenCode::login_data() {
    // A stored value starting with "#" is hashed without the "#" before the comparison; any other
    // value is stored as plain text.
    QTest::addColumn<QString>("stored"); // "#" + code: stored hashed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no code, empty entry") << ""
                                          << "" << true;
    QTest::newRow("no code, some entry") << ""
                                         << "abc" << false;
    QTest::newRow("lower-case code as set") << "#abc"
                                            << "abc" << true;
    QTest::newRow("lower-case code in upper case") << "#abc"
                                                   << "ABC" << false;
    QTest::newRow("code with a leading blank") << "#abc"
                                               << " abc" << false;
    QTest::newRow("empty entry with a code set") << "#abc"
                                                 << "" << false;
    QTest::newRow("plain stored code") << "abc"
                                       << "abc" << true;
    QTest::newRow("plain stored code, other case") << "abc"
                                                   << "Abc" << false;
    QTest::newRow("master code, lower case with blanks") << "#abc"
                                                         << "  trum " << true;
    QTest::newRow("master code mixed case") << ""
                                            << "TrUm" << true;
    QTest::newRow("not the master code") << "#abc"
                                         << "TRUMP" << false;
}

// Taken together, the rows show these rules. The year's code must match exactly, case and blanks
// included. Plain stored codes are still accepted. An empty entry opens only a year without a
// code. The master code ignores case and surrounding blanks and works whatever the year's code is.
void TstOpenCode::login() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const QString code = stored.startsWith(u'#') ? HashCode(stored.mid(1)) : stored;
    QCOMPARE(LoginAccepted(typed, code), accepted);
}

// The first call creates the settings file with a hashed master code and owner-only permissions. A
// second call returns the same hash instead of salting a new one.
void TstOpenCode::masterCodeSetting() {
    QVERIFY(!QFile::exists(InstallSettingsFile()));
    const QString stored = MasterCodeSetting();
    QVERIFY(IsCodeHash(stored));
    QFile f(InstallSettingsFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    QVERIFY(ini.contains("[Security]"));
    QVERIFY(ini.contains("MasterCode="));
    QVERIFY(!ini.contains("TRUM")); // never in plain text
    // It holds secrets: its owner's alone.
    QCOMPARE(FileMode(InstallSettingsFile()), 0600);
    QCOMPARE(MasterCodeSetting(), stored); // written once
    QVERIFY(MasterCodeMatches(QStringLiteral("TRUM")));
}

// A code set with blanks is matched trimmed and without regard to case. Clearing it with an empty
// string disables the master code entirely, including the initial one.
void TstOpenCode::masterCodeChangedOrCleared() {
    SetMasterCode(QStringLiteral(" Secret9 "));
    QVERIFY(IsCodeHash(InstallSettings()->value(QString::fromLatin1(MasterCodeKey)).toString()));
    QVERIFY(!LoginAccepted(QStringLiteral("TRUM"), QString("x")));
    QVERIFY(LoginAccepted(QStringLiteral(" secret9"), QString("x")));
    SetMasterCode(QString());
    QCOMPARE(MasterCodeSetting(), QString());
    QVERIFY(!LoginAccepted(QStringLiteral("TRUM"), QString("x")));
    QVERIFY(!LoginAccepted(QStringLiteral("SECRET9"), QString("x")));
    QVERIFY(!MasterCodeMatches(QString()));
    // A year without a code still opens with an empty entry.
    QVERIFY(LoginAccepted(QString(), QString()));
}

void TstOpenCode::masterCodeTypedPlainIsHashed() {
    {
        auto s = InstallSettings();
        s->setValue(QString::fromLatin1(MasterCodeKey), QStringLiteral("office7"));
    }
    // A plain master code written by hand still matches without regard to case, and the first
    // check replaces it with its hash.
    QVERIFY(LoginAccepted(QStringLiteral("OFFICE7"), QStringLiteral("abc")));
    const QString now = InstallSettings()->value(QString::fromLatin1(MasterCodeKey)).toString();
    QVERIFY(IsCodeHash(now));
    QVERIFY(LoginAccepted(QStringLiteral("office7 "), QStringLiteral("abc")));
    QVERIFY(!LoginAccepted(QStringLiteral("TRUM"), QStringLiteral("abc")));
}

namespace {

// code stays -1 when the command does not finish in time.
struct CommandRun {
    int code = -1;
    QByteArray out, err;
};

// "orvanta master-code" with the given standard input.
CommandRun MasterCodeCommand(const QByteArray& input, const QStringList& extra = {}) {
    QProcess p;
    // Runs the program's executable from the test binary's own folder.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta"),
            QStringList{QStringLiteral("master-code")} + extra);
    p.write(input);
    // Closing standard input gives the command end of input right after the given bytes.
    p.closeWriteChannel();
    CommandRun r;
    // Waits up to 60 seconds; on timeout the result keeps code -1 and empty output.
    if (!p.waitForFinished(60000)) return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray FileBytes(const QString& file) {
    QFile f(file);
    // When the file cannot be opened, returns a marker instead of contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// One code line sets the master code, hashed, with the file kept at 0600. An empty line disables
// it. A code given as an argument makes the command exit with 2 and a message about standard
// input, and leaves the file's bytes as they were.
void TstOpenCode::masterCodeCommand() {
    // The code comes from standard input, never from the command line.
    CommandRun r = MasterCodeCommand("Kru2569\n");
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("master code changed\n"));
    QVERIFY(LoginAccepted(QStringLiteral("kru2569"), QStringLiteral("x")));
    QVERIFY(!LoginAccepted(QStringLiteral("TRUM"), QStringLiteral("x")));
    QVERIFY(!InstallSettings()
                 ->value(QString::fromLatin1(MasterCodeKey))
                 .toString()
                 .contains(QStringLiteral("KRU")));
    QCOMPARE(FileMode(InstallSettingsFile()), 0600);

    r = MasterCodeCommand("\n");
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("master code disabled\n"));
    QVERIFY(!LoginAccepted(QStringLiteral("KRU2569"), QStringLiteral("x")));

    // A code on the command line is refused before anything is read or written.
    const QByteArray before = FileBytes(InstallSettingsFile());
    r = MasterCodeCommand("Other1\n", {QStringLiteral("Other1")});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains("standard input"));
    QCOMPARE(FileBytes(InstallSettingsFile()), before);
}

// Three contents the settings reader must treat as damaged: an unclosed section, non-text bytes
// and a line that is no setting.
void TstOpenCode::damagedSettingsAreLeftAlone_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("section not closed") << QByteArray("[Security\nOther=abc\n");
    QTest::newRow("binary bytes") << QByteArray("\x01\x02\xff\xfe\n[Database]\nAdminPassword=x\n");
    QTest::newRow("a line that is no setting")
        << QByteArray("just a note\n[Database]\nAdminPassword=x\n");
}

// Damage must be detected and reported with a warning that names the file. Reading falls back to
// the initial master code without rewriting anything. SetMasterCode throws. The command exits with
// 1, gives a warning and no output, and the file keeps its bytes.
void TstOpenCode::damagedSettingsAreLeftAlone() {
    QFETCH(QByteArray, content);
    {
        // The scope closes the file so its bytes are on disk before the reader opens it.
        QFile f(InstallSettingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QVERIFY(InstallSettingsDamaged());
    QVERIFY(InstallSettingsWarning().contains(InstallSettingsFile()));
    // Reading settings writes nothing back; the initial code holds for this run.
    QVERIFY(MasterCodeMatches(QStringLiteral("TRUM")));
    QCOMPARE(FileBytes(InstallSettingsFile()), content);
    // Setting a code is refused, and says so.
    QVERIFY_THROWS_EXCEPTION(OrvError, SetMasterCode(QStringLiteral("new1")));
    const CommandRun r = MasterCodeCommand("new1\n");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("orvanta: warning: "), r.err.constData());
    QVERIFY(r.out.isEmpty());
    QCOMPARE(FileBytes(InstallSettingsFile()), content);
}

// Points the settings path, through its environment variable, into a folder with read and execute
// but no write permission. The command must exit with 1, print nothing and report the error. The
// test is skipped for root, which ignores folder permissions.
void TstOpenCode::unwritableSettingsFail() {
    if (::geteuid() == 0) QSKIP("root writes into any folder");
    const QString saved = qEnvironmentVariable("ORVANTA_SETTINGS");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    qputenv("ORVANTA_SETTINGS", QFile::encodeName(dir.filePath(QStringLiteral("orvanta.ini"))));
    const CommandRun r = MasterCodeCommand("new1\n");
    // Write permission is given back so that QTemporaryDir can remove the folder when it goes out
    // of scope.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("ORVANTA_SETTINGS", saved.toLocal8Bit());
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.startsWith("orvanta: "));
}

// Places the settings path below a regular file. A path component that is not a folder fails even
// for root, so the command must exit with 1 and report the error.
void TstOpenCode::unwritableSettingsFailAsRoot() {
    // Root writes into any folder, but not below a plain file.
    const QString saved = qEnvironmentVariable("ORVANTA_SETTINGS");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    qputenv("ORVANTA_SETTINGS",
            QFile::encodeName(dir.filePath(QStringLiteral("blocker/orvanta.ini"))));
    const CommandRun r = MasterCodeCommand("new1\n");
    qputenv("ORVANTA_SETTINGS", saved.toLocal8Bit());
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("orvanta: "), r.err.constData());
}

void TstOpenCode::codeChange_data() {
    QTest::addColumn<bool>("oldEnabled");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("result");
    // The enum values are compared as int so the table can hold them in a plain column.
    const int ok = int(TCodeCheck::Ok), wrong = int(TCodeCheck::WrongOld),
              mismatch = int(TCodeCheck::RepeatMismatch);
    // With no code set, the old-code field holds the placeholder text, and any new code is
    // accepted.
    QTest::newRow("no code set") << false << "ไม่ได้กำหนดรหัส"
                                 << "new1"
                                 << "new1" << ok;
    QTest::newRow("old code right") << true << "abc"
                                    << "new1"
                                    << "new1" << ok;
    QTest::newRow("old code in other case") << true << "ABC"
                                            << "new1"
                                            << "new1" << wrong;
    QTest::newRow("master code upper-cased") << true << "trum"
                                             << "new1"
                                             << "new1" << ok;
    // Unlike login, the code change does not trim the master code, though it still ignores case.
    QTest::newRow("master code is not trimmed here") << true << " trum"
                                                     << "new1"
                                                     << "new1" << wrong;
    QTest::newRow("repeat differs") << true << "abc"
                                    << "new1"
                                    << "new2" << mismatch;
    // The wrong old code is reported before the repeat mismatch.
    QTest::newRow("wrong old wins over mismatch") << true << "x"
                                                  << "new1"
                                                  << "new2" << wrong;
    // An empty new code with an empty repeat is accepted; see codeFormEmptyCodeRemovesIt.
    QTest::newRow("empty new code") << true << "abc"
                                    << ""
                                    << "" << ok;
}

void TstOpenCode::codeChange() {
    QFETCH(bool, oldEnabled);
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, repeat);
    QFETCH(int, result);
    // The year's code is a hash of "abc" when enabled, and empty otherwise.
    const QString stored = oldEnabled ? HashCode(QStringLiteral("abc")) : QString();
    QCOMPARE(int(CheckCodeChange(oldEnabled, oldText, newText, repeat, stored)), result);
}

// gui::OnModal runs the lambda once the window is shown modally. A wrong code shows the error
// message, keeps the window open and clears the entry. The right code then closes it and Execute
// returns true. done is set after the lambda ran.
void TstOpenCode::loginWindowWrongThenRight() {
    Msg::ScriptedResponder responder;
    QStringList seen;
    auto done = gui::OnModal<TLogFrm>([&seen](TLogFrm* f) {
        seen << f->windowTitle() << f->OkButton()->text() << f->CancelButton()->text();
        QTest::keyClicks(f->Edit1(), QStringLiteral("abd"));
        f->OkButton()->click();
        seen << QString::number(f->isVisible()) << f->Edit1()->text();
        gui::Type(f->Edit1(), QStringLiteral("รหัสไทย"));
        f->OkButton()->click();
    });
    TLogFrm login;
    QVERIFY(login.Execute(HashCode(QStringLiteral("รหัสไทย"))));
    QVERIFY(*done);
    QCOMPARE(seen, (QStringList{"ลงชื่อเข้าใช้", "ตกลง", "ยกเลิก", "1", ""}));
    QCOMPARE(responder.texts(Msg::Kind::Error), QStringList{"ใส่รหัสไม่ถูกต้อง โปรดตรวจสอบ"});
    QCOMPARE(login.Edit1()->echoMode(), QLineEdit::Password);
}

// Cancel returns false without any message, even though the right plain code was typed.
void TstOpenCode::loginWindowRefused() {
    Msg::ScriptedResponder responder;
    auto done = gui::OnModal<TLogFrm>([](TLogFrm* f) {
        QTest::keyClicks(f->Edit1(), QStringLiteral("abc"));
        f->CancelButton()->click();
    });
    TLogFrm login;
    QVERIFY(!login.Execute(QStringLiteral("abc")));
    QVERIFY(*done);
    QVERIFY(responder.records().isEmpty()); // refused without a message
}

// For a year without a code, the old-code field is disabled and shows the placeholder text in the
// clear. New code and repeat typed with blanks are trimmed, hashed and stored after one
// confirmation. The form closes after a second message. Opening the year again reads the hash back
// and enables an empty old-code field.
void TstOpenCode::codeFormSetsHashedCode() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    dm.OpenYear(2569);
    QCOMPARE(dm.Settings().Password, QString());
    Msg::ScriptedResponder responder;
    TPasFrm f(dm);
    f.show();
    QVERIFY(!f.Edit1()->isEnabled());
    QCOMPARE(f.Edit1()->text(), QStringLiteral("ไม่ได้กำหนดรหัส"));
    QCOMPARE(f.Edit1()->echoMode(), QLineEdit::Normal);
    QCOMPARE(f.Edit2()->echoMode(), QLineEdit::Password);
    QCOMPARE(f.windowTitle(), QStringLiteral("ตั้งรหัสเปิดโปรแกรม"));
    QTest::keyClicks(f.Edit2(), QStringLiteral(" abc "));
    QTest::keyClicks(f.Edit3(), QStringLiteral(" abc "));
    // Queues a yes for the confirmation question.
    responder.queueAnswers({true});
    f.SetButton()->click();
    QCOMPARE(responder.texts(), (QStringList{"ต้องการตั้งรหัสเปิดโปรแกรมใช่หรือไม่ ?",
                                             "ตั้งค่าเสร็จแล้ว จะมีผลเมื่อเปิดโปรแกรมครั้งต่อไป"}));
    QVERIFY(!f.isVisible());
    const QString stored = storedYearCode(dm);
    QVERIFY(IsCodeHash(stored));
    QCOMPARE(dm.Settings().Password, stored);
    QVERIFY(LoginAccepted(QStringLiteral("abc"), stored)); // stored trimmed
    QVERIFY(!LoginAccepted(QStringLiteral(" abc "), stored));

    // The next start reads it back and the login compares with it.
    dm.Data().Disconnect();
    TDatFrm again(dir.path());
    again.OpenYear(2569);
    QCOMPARE(again.Settings().Password, stored);
    TPasFrm next(again);
    QVERIFY(next.Edit1()->isEnabled());
    QCOMPARE(next.Edit1()->text(), QString());
}

void TstOpenCode::codeFormRefusals_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("answered no") << false << "abc"
                                 << "xyz" << QStringList{"ต้องการตั้งรหัสเปิดโปรแกรมใช่หรือไม่ ?"};
    QTest::newRow("wrong old code")
        << true << "abd"
        << "xyz" << QStringList{"ต้องการตั้งรหัสเปิดโปรแกรมใช่หรือไม่ ?", "ใส่รหัสเก่าไม่ถูกต้อง ใส่ใหม่"};
    QTest::newRow("repeat mismatch")
        << true << "abc"
        << "xyy" << QStringList{"ต้องการตั้งรหัสเปิดโปรแกรมใช่หรือไม่ ?", "ทวนรหัสใหม่ไม่ถูกต้อง ใส่ใหม่"};
}

// Each refusal keeps the form open and leaves the stored code unchanged, both in the configuration
// and in the loaded settings. Answering no shows only the question; the other rows show the
// question and then one error.
void TstOpenCode::codeFormRefusals() {
    QFETCH(bool, answer);
    QFETCH(QString, oldText);
    QFETCH(QString, repeat);
    QFETCH(QStringList, messages);
    TestFolder dir;
    TDatFrm dm(dir.path());
    dm.OpenYear(2569);
    StoreYearCode(dm, QStringLiteral("abc"));
    const QString before = storedYearCode(dm);
    Msg::ScriptedResponder responder;
    responder.queueAnswers({answer});
    TPasFrm f(dm);
    f.show();
    QTest::keyClicks(f.Edit1(), oldText);
    QTest::keyClicks(f.Edit2(), QStringLiteral("xyz"));
    QTest::keyClicks(f.Edit3(), repeat);
    f.SetButton()->click();
    QCOMPARE(responder.texts(), messages);
    QVERIFY(f.isVisible()); // stays open
    QCOMPARE(storedYearCode(dm), before);
    QCOMPARE(dm.Settings().Password, before);
}

// Calls the set handler directly with the right old code and empty new fields. The year's code
// becomes empty, so an empty entry opens the year.
void TstOpenCode::codeFormEmptyCodeRemovesIt() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    dm.OpenYear(2569);
    StoreYearCode(dm, QStringLiteral("abc"));
    Msg::ScriptedResponder responder;
    TPasFrm f(dm);
    QTest::keyClicks(f.Edit1(), QStringLiteral("abc"));
    f.SpeedButton1Click();
    QCOMPARE(storedYearCode(dm), QString());
    QCOMPARE(dm.Settings().Password, QString());
    QVERIFY(LoginAccepted(QString(), storedYearCode(dm)));
}

// A plain code written into the configuration is read back unchanged on the next start and
// accepted as the old code. Setting a new code then stores a hash without any error message.
void TstOpenCode::codeFormAcceptsPlainStoredCode() {
    TestFolder dir;
    TDatFrm dm(dir.path());
    dm.OpenYear(2569);
    dm.Config().WriteString(QStringLiteral("System"), QStringLiteral("Password"),
                            QStringLiteral("old5"));
    dm.Data().Disconnect();
    TDatFrm again(dir.path());
    again.OpenYear(2569);
    QCOMPARE(again.Settings().Password, QStringLiteral("old5"));
    QVERIFY(LoginAccepted(QStringLiteral("old5"), again.Settings().Password));
    Msg::ScriptedResponder responder;
    TPasFrm f(again);
    QTest::keyClicks(f.Edit1(), QStringLiteral("old5"));
    QTest::keyClicks(f.Edit2(), QStringLiteral("new6"));
    QTest::keyClicks(f.Edit3(), QStringLiteral("new6"));
    f.SpeedButton1Click();
    QCOMPARE(responder.texts(Msg::Kind::Error), QStringList());
    QVERIFY(IsCodeHash(storedYearCode(again)));
    QVERIFY(LoginAccepted(QStringLiteral("new6"), storedYearCode(again)));
}

QTEST_MAIN(TstOpenCode)
#include "tst_opencode.moc"
