// Qt's own texts in Thai: the buttons of a question box and of an error box,
// the file dialog and the line edit's menu, from the translation the build
// compiles into the program.

#include "common/accelerators.h"
#include "gui/messages.h"
#include "gui/qttranslation.h"
#include "guidriver.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TstQtTranslation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(InstallQtTranslation()); }
    void questionBoxButtons_data();
    void questionBoxButtons();
    void errorBoxButton();
    void fileDialogTexts();
    void accelerators();
};

void TstQtTranslation::questionBoxButtons_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TstQtTranslation::questionBoxButtons() {
    QFETCH(bool, yes);
    QStringList texts;
    QString clicked;
    const auto shown = gui::OnModal<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) texts << b->text();
        QObject::connect(box, &QMessageBox::buttonClicked, box, [&](QAbstractButton* b) { clicked = b->text(); });
        // The underlined letter answers, as on a Thai keyboard with the
        // Latin letters of its keys.
        QTest::keyClick(box, yes ? Qt::Key_Y : Qt::Key_N);
    });
    const bool answer = Msg::Question(QStringLiteral("บันทึกการรับโอนใช่หรือไม่ ?"));
    QVERIFY(*shown);
    texts.sort();
    QCOMPARE(clicked, yes ? QStringLiteral("ใช่ (&Y)") : QStringLiteral("ไม่ใช่ (&N)")); // by the key
    QCOMPARE(texts, (QStringList{QStringLiteral("ใช่ (&Y)"), QStringLiteral("ไม่ใช่ (&N)")}));
    QCOMPARE(answer, yes);
}

void TstQtTranslation::errorBoxButton() {
    QStringList texts;
    const auto shown = gui::OnModal<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) texts << b->text();
        box->accept();
    });
    Msg::Error(QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน"));
    QVERIFY(*shown);
    QCOMPARE(texts, QStringList{QStringLiteral("ตกลง")});
}

void TstQtTranslation::fileDialogTexts() {
    QFileDialog dlg(nullptr, QStringLiteral("บันทึกเป็น PDF"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (QLabel* l : dlg.findChildren<QLabel*>()) labels << l->text();
    QVERIFY2(labels.contains(QStringLiteral("ค้นหาใน:")), qPrintable(labels.join(u'|')));
    QVERIFY2(labels.contains(QStringLiteral("ชื่อแฟ้ม (&N):")), qPrintable(labels.join(u'|')));
    QVERIFY2(labels.contains(QStringLiteral("ชนิดแฟ้ม:")), qPrintable(labels.join(u'|')));
    QStringList buttons;
    for (QPushButton* b : dlg.findChildren<QDialogButtonBox*>().value(0)->findChildren<QPushButton*>()) buttons << b->text();
    QVERIFY2(buttons.contains(QStringLiteral("บันทึก (&S)")), qPrintable(buttons.join(u'|')));
    QVERIFY2(buttons.contains(QStringLiteral("ยกเลิก")), qPrintable(buttons.join(u'|')));
}

void TstQtTranslation::accelerators() {
    QCOMPARE(WithAccelerator(QStringLiteral("บันทึก"), QLatin1Char('S')), QStringLiteral("บันทึก (&S)"));
    QCOMPARE(WithoutAccelerator(QStringLiteral("บันทึก (&S)")), QStringLiteral("บันทึก"));
    QCOMPARE(WithoutAccelerator(QStringLiteral("ไ&ม่ใช่")), QStringLiteral("ไม่ใช่"));
    QCOMPARE(WithoutAccelerator(QStringLiteral("ก && ข")), QStringLiteral("ก & ข"));
    QCOMPARE(WithAccelerator(QStringLiteral("ลบ (&D)"), QLatin1Char('X')), QStringLiteral("ลบ (&X)"));
    QCOMPARE(MenuAcceleratorKey(0), QLatin1Char('1'));
    QCOMPARE(MenuAcceleratorKey(9), QLatin1Char('A'));
    QVERIFY(MenuAcceleratorKey(35).isNull());
}

QTEST_MAIN(TstQtTranslation)
#include "tst_qttranslation.moc"
