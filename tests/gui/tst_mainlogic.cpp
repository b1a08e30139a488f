/*
 * Checks, with Qt Test, the decision helpers behind the main window and the routine that writes
 * desktop entries. Each data-driven slot has a table in its _data slot; the test slot fetches one
 * row at a time and compares one helper's result against it. initTestCase must set the temporary
 * home first. The two shortcut slots depend on running in declared order: the first deletes the
 * desktop folder and the applications entry it made, and the second needs both gone.
 */
#include "gui/desktopshortcut.h"
#include "gui/guidriver.h"
#include "gui/mainlogic.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// What the main window decides without its widgets, and the desktop shortcut.
class TstMainLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void yearAnswer_data();
    void yearAnswer();
    void lineAmount_data();
    void lineAmount();
    void popupCaptions();
    void editForm_data();
    void editForm();
    void shortcutCreatedOnce();
    void shortcutWithoutDesktopFolder();

private:
    // Temporary directory used as the home for the whole run; it is removed when the test object
    // is destroyed.
    QTemporaryDir m_home;
};

void TstMainLogic::initTestCase() {
    QVERIFY(m_home.isValid());
    // Later slots verify that the desktop and applications locations fall under this path, so
    // shortcut files land inside the temporary folder.
    gui::PrivateHome(m_home.path());
}

void TstMainLogic::yearAnswer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    // Grouping commas are dropped and everything after the point is cut, so "2,5,61.00" reads as
    // 2561. Any other leftover character, as in the last row, gives 0, which is also the answer
    // for "0" itself.
    QTest::newRow("plain") << "2557" << 2557;
    QTest::newRow("blanks") << "  2558 " << 2558;
    QTest::newRow("cut at the point") << "2559.7" << 2559;
    QTest::newRow("grouping commas") << "2,560" << 2560;
    QTest::newRow("commas and point") << "2,5,61.00" << 2561;
    QTest::newRow("text") << "ปีหน้า" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("digits then text") << "2557ก" << 0;
}

void TstMainLogic::yearAnswer() {
    QFETCH(QString, text);
    QFETCH(int, year);
    QCOMPARE(ParseYearAnswer(text), year);
}

void TstMainLogic::lineAmount_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    // Only exactly whole amounts get the trailing ".-". The last row rounds 10.0049 to "10.00" yet
    // gets no suffix, because the amount itself is not whole.
    QTest::newRow("whole baht") << "1500"
                                << "1,500.00.-";
    QTest::newRow("satang") << "1500.25"
                            << "1,500.25";
    QTest::newRow("millions") << "1234567"
                              << "1,234,567.00.-";
    QTest::newRow("zero") << "0"
                          << "0.00.-";
    QTest::newRow("fraction below a satang") << "10.0049"
                                             << "10.00";
}

void TstMainLogic::lineAmount() {
    QFETCH(QString, amount);
    QFETCH(QString, text);
    // Every amount in the table is a valid number, so the parsed result is dereferenced without a
    // check.
    QCOMPARE(LineAmountText(*Money::parse(amount)), text);
}

void TstMainLogic::popupCaptions() {
    // The bool picks between two caption prefixes, and the document number is trimmed of
    // surrounding blanks before it is quoted.
    QCOMPARE(LinePopupCaption(true, QStringLiteral(" บร.12/2568 ")),
             QStringLiteral("แก้ไข \"เอกสารเลขที่ บร.12/2568\""));
    QCOMPARE(LinePopupCaption(false, QStringLiteral("R001")),
             QStringLiteral("ลบ \"เอกสารเลขที่ R001\""));
    QCOMPARE(LineDeleteQuestion(QStringLiteral("R001")),
             QStringLiteral("ลบ \"เอกสารเลขที่ R001\" ใช่หรือไม่ ?"));
}

void TstMainLogic::editForm_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("reserv1");
    QTest::addColumn<int>("reserv3");
    QTest::addColumn<QString>("reserv4");
    QTest::addColumn<int>("form");
    QTest::newRow("receipt") << 1 << 0 << 0 << "100" << int(TEntryForm::Receipt);
    // With FLAGS 1, links in RESERV1 and RESERV3 give the interest form only when RESERV4 is
    // non-zero; a zero amount falls back to Receipt.
    QTest::newRow("receipt with a link but no amount")
        << 1 << 1 << 1 << "0" << int(TEntryForm::Receipt);
    QTest::newRow("bank interest") << 1 << 1 << 1 << "12.5" << int(TEntryForm::Interest);
    QTest::newRow("payment") << 2 << 0 << 4 << "100" << int(TEntryForm::Payment);
    QTest::newRow("bank move") << 3 << 1 << 0 << "100" << int(TEntryForm::BankMove);
    QTest::newRow("send") << 4 << 0 << 3 << "100" << int(TEntryForm::ParentSend);
    // For FLAGS 4, RESERV1 alone separates sending from taking back.
    QTest::newRow("take back") << 4 << 1 << 3 << "100" << int(TEntryForm::ParentTakeBack);
    QTest::newRow("refund") << 5 << 0 << 0 << "100" << int(TEntryForm::Refund);
    QTest::newRow("repayment") << 6 << 0 << 0 << "100" << int(TEntryForm::Repayment);
    // FLAGS 7, 11 and 13 map to no edit form, whatever the other columns hold.
    QTest::newRow("opening") << 7 << 0 << 0 << "0" << int(TEntryForm::None);
    QTest::newRow("guarantee") << 11 << 1 << 2 << "100" << int(TEntryForm::None);
    QTest::newRow("borrowing") << 13 << 0 << 0 << "100" << int(TEntryForm::None);
}

void TstMainLogic::editForm() {
    QFETCH(int, flags);
    QFETCH(int, reserv1);
    QFETCH(int, reserv3);
    QFETCH(QString, reserv4);
    QFETCH(int, form);
    QSqlRecord r;
    // Each field takes its type from the value, so FLAGS and the first RESERV columns are ints and
    // RESERV4 is a double.
    auto add = [&r](const char* name, const QVariant& v) {
        QSqlField f(QString::fromLatin1(name), v.metaType());
        f.setValue(v);
        r.append(f);
    };
    add("FLAGS", flags);
    add("RESERV1", reserv1);
    add("RESERV3", reserv3);
    // The table keeps amounts as text; they pass through Money's plain form before becoming the
    // double the record holds.
    add("RESERV4", Money::parse(reserv4)->toPlainString().toDouble());
    QCOMPARE(int(EditFormOf(r)), form);
}

void TstMainLogic::shortcutCreatedOnce() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QVERIFY(desktop.startsWith(m_home.path()));
    QVERIFY(apps.startsWith(m_home.path()));
    // The desktop folder must exist for an entry to be written there; the next slot covers the
    // case where it does not.
    QVERIFY(QDir().mkpath(desktop));
    const QStringList made = EnsureDesktopShortcut(QStringLiteral("/opt/orvanta/bin/orvanta"),
                                                   QStringLiteral("/opt/orvanta/bin/"));
    // The returned list names each file written, with the desktop entry first.
    QCOMPARE(made, (QStringList{desktop + "/orvanta.desktop", apps + "/orvanta.desktop"}));
    QFile f(desktop + "/orvanta.desktop");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    QVERIFY(text.contains("\nName=ทะเบียนคุมงบประมาณ (Orvanta)\n"));
    QVERIFY(text.contains("\nExec=\"/opt/orvanta/bin/orvanta\"\n"));
    QVERIFY(text.contains("\nPath=/opt/orvanta/bin/\n"));
    QVERIFY(f.permissions() & QFileDevice::ExeOwner);
    // Takes the text after the Icon= key up to the line end and checks that the icon file it names
    // was put in place.
    const QString icon = text.section("\nIcon=", 1).section('\n', 0, 0);
    QVERIFY(QFile::exists(icon));

    // Created once: an entry already there is left as it is.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Desktop Entry]\nName=kept\n");
    f.close();
    // A second call, even with different paths, writes nothing and returns an empty list.
    QCOMPARE(EnsureDesktopShortcut(QStringLiteral("/x/orvanta"), QStringLiteral("/x/")),
             QStringList());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Desktop Entry]\nName=kept\n"));
    // The next slot depends on this cleanup: it needs no desktop folder and no applications entry,
    // or its expected list would differ.
    QVERIFY(QDir(desktop).removeRecursively());
    QVERIFY(QFile::remove(apps + "/orvanta.desktop"));
}

void TstMainLogic::shortcutWithoutDesktopFolder() {
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // This only holds because the previous slot removed the folder.
    QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
    // Without a desktop folder, only the applications entry is made.
    QCOMPARE(EnsureDesktopShortcut(QStringLiteral("/x/orvanta"), QStringLiteral("/x/")),
             QStringList{apps + "/orvanta.desktop"});
    // No desktop folder is made for it.
    QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
}

// Generates main(), which runs the private slots in declaration order.
QTEST_MAIN(TstMainLogic)
#include "tst_mainlogic.moc"
