// Qt's own texts in Thai: the buttons of a question box and of an error box,
// the file dialog and the line edit's menu, from the translation the build
// compiles into the program.

#include "common/accelerators.h"
#include "gui/messages.h"
#include "gui/qttranslation.h"
#include "guidriver.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

class TstQtTranslation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every expected text in these tests is Thai, so the whole run stops here if Qt's translation
    // cannot be installed.
    void initTestCase() { QVERIFY(InstallQtTranslation()); }
    void questionBoxButtons_data();
    void questionBoxButtons();
    void errorBoxButton();
    void fileDialogTexts();
    void fileListInThai();
    void accelerators();
};

void TstQtTranslation::questionBoxButtons_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Msg::Question blocks in a QMessageBox. The callback records the button texts, records which
// button was clicked, then presses Y or N.
void TstQtTranslation::questionBoxButtons() {
    QFETCH(bool, yes);
    QStringList texts;
    QString clicked;
    const auto shown = gui::OnModal<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        // The box is the connection's context, so the lambda is disconnected when the box is
        // destroyed.
        QObject::connect(box, &QMessageBox::buttonClicked, box,
                         [&](QAbstractButton* b) { clicked = b->text(); });
        // The underlined letter answers, as on a Thai keyboard with the
        // Latin letters of its keys.
        QTest::keyClick(box, yes ? Qt::Key_Y : Qt::Key_N);
    });
    const bool answer = Msg::Question(QStringLiteral("บันทึกการรับโอนใช่หรือไม่ ?"));
    QVERIFY(*shown);
    // Sorting lets the texts compare regardless of the order in which the box lays out its
    // buttons.
    texts.sort();
    QCOMPARE(clicked, yes ? QStringLiteral("ใช่ (&Y)") : QStringLiteral("ไม่ใช่ (&N)")); // by the key
    QCOMPARE(texts, (QStringList{QStringLiteral("ใช่ (&Y)"), QStringLiteral("ไม่ใช่ (&N)")}));
    QCOMPARE(answer, yes);
}

void TstQtTranslation::errorBoxButton() {
    QStringList texts;
    const auto shown = gui::OnModal<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        // accept() closes the box so that Msg::Error returns; a single "ตกลง" button is expected.
        box->accept();
    });
    Msg::Error(QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน"));
    QVERIFY(*shown);
    QCOMPARE(texts, QStringList{QStringLiteral("ตกลง")});
}

void TstQtTranslation::fileDialogTexts() {
    QFileDialog dlg(nullptr, QStringLiteral("บันทึกเป็น PDF"));
    // Only the non-native dialog is built from Qt widgets that findChildren can search for labels
    // and buttons.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        labels << l->text();
    // If the expected text is missing, QVERIFY2 prints every label found, joined by '|'.
    QVERIFY2(labels.contains(QStringLiteral("ค้นหาใน:")), qPrintable(labels.join(u'|')));
    QVERIFY2(labels.contains(QStringLiteral("ชื่อแฟ้ม (&N):")), qPrintable(labels.join(u'|')));
    QVERIFY2(labels.contains(QStringLiteral("ชนิดแฟ้ม:")), qPrintable(labels.join(u'|')));
    QStringList buttons;
    for (QPushButton* b :
         dlg.findChildren<QDialogButtonBox*>().value(0)->findChildren<QPushButton*>())
        buttons << b->text();
    QVERIFY2(buttons.contains(QStringLiteral("บันทึก (&S)")), qPrintable(buttons.join(u'|')));
    QVERIFY2(buttons.contains(QStringLiteral("ยกเลิก")), qPrintable(buttons.join(u'|')));
}

// The file list of the program's file dialog: a folder is "โฟลเดอร์", sizes
// in Thai units, dates in the Buddhist era, whatever the system's locale.
void TstQtTranslation::fileListInThai() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ปี 2569")));
    QFile file(dir.filePath(QStringLiteral("สมุดเงินสด.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1536 bytes are 1.5 × 1024, which the list must show as "1.5 กิโลไบต์".
    file.write(QByteArray(1536, 'x'));
    file.close();
    // 5 January 2026 at 14:30 must appear as "05/01/2569 14:30", since 2026 + 543 = 2569 in the
    // Buddhist era.
    const QDateTime stamp(QDate(2026, 1, 5), QTime(14, 30));
    // The file is opened again because setFileTime needs an open file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dlg(nullptr, QStringLiteral("บันทึกเป็น PDF"), dir.path());
    MakeThaiFileDialog(dlg);
    // MakeThaiFileDialog has to leave the dialog non-native, or there is no widget tree to read.
    QVERIFY(dlg.testOption(QFileDialog::DontUseNativeDialog));
    dlg.setViewMode(QFileDialog::Detail);
    // "treeView" is the object name of the detail view among QFileDialog's own widgets.
    QTreeView* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    QAbstractItemModel* m = view->model();
    // row collects the first four columns (name, size, type, date) of the entry with that name; it
    // returns an empty list while the entry is not listed yet.
    auto row = [&](const QString& name) {
        QStringList texts;
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
            if (m->index(r, 0, view->rootIndex()).data().toString() != name) continue;
            for (int c = 0; c < 4; ++c)
                texts << m->index(r, c, view->rootIndex()).data().toString();
        }
        return texts;
    };
    // The dialog's file model fills in asynchronously, so the test waits until both entries
    // appear.
    QVERIFY(QTest::qWaitFor([&] {
        return !row(QStringLiteral("สมุดเงินสด.pdf")).isEmpty() &&
               !row(QStringLiteral("ปี 2569")).isEmpty();
    }));
    QCOMPARE(row(QStringLiteral("สมุดเงินสด.pdf")),
             (QStringList{QStringLiteral("สมุดเงินสด.pdf"), QStringLiteral("1.5 กิโลไบต์"),
                          QStringLiteral("แฟ้ม PDF"), QStringLiteral("05/01/2569 14:30")}));
    // Column 2 is the type, and a folder shows "โฟลเดอร์".
    QCOMPARE(row(QStringLiteral("ปี 2569")).value(2), QStringLiteral("โฟลเดอร์"));
}

void TstQtTranslation::accelerators() {
    // WithAccelerator appends " (&key)", and the "ลบ" case shows it replaces an accelerator
    // already present. WithoutAccelerator removes that suffix or an inline "&", and turns "&&"
    // back into a single "&".
    QCOMPARE(WithAccelerator(QStringLiteral("บันทึก"), QLatin1Char('S')),
             QStringLiteral("บันทึก (&S)"));
    QCOMPARE(WithoutAccelerator(QStringLiteral("บันทึก (&S)")), QStringLiteral("บันทึก"));
    QCOMPARE(WithoutAccelerator(QStringLiteral("ไ&ม่ใช่")), QStringLiteral("ไม่ใช่"));
    QCOMPARE(WithoutAccelerator(QStringLiteral("ก && ข")), QStringLiteral("ก & ข"));
    QCOMPARE(WithAccelerator(QStringLiteral("ลบ (&D)"), QLatin1Char('X')),
             QStringLiteral("ลบ (&X)"));
    // Menu keys start at '1' for index 0 and reach 'A' at index 9; index 35 gives a null QChar.
    QCOMPARE(MenuAcceleratorKey(0), QLatin1Char('1'));
    QCOMPARE(MenuAcceleratorKey(9), QLatin1Char('A'));
    QVERIFY(MenuAcceleratorKey(35).isNull());
}

QTEST_MAIN(TstQtTranslation)
#include "tst_qttranslation.moc"
