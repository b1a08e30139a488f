/*
 * Tests the progress window TProFrm and the two-option choice dialog behind AskChoice with Qt
 * Test. The progress tests set a maximum, call StepIt and then compare the position, the panel's
 * tag and caption, and the bar. They also check that events are processed during a step, that
 * Cancel calls OnCancel, and how the stage reporter behaves. AskChoice blocks in a modal TSelFrm,
 * so each choice test arms gui::OnModal first; its callback drives the open dialog, and the
 * returned flag tells whether it ran. A Msg::ScriptedResponder collects the texts of messages so
 * they can be compared.
 */
#include "gui/askchoice.h"
#include "gui/formconventions.h"
#include "gui/guidriver.h"
#include "gui/messages.h"
#include "gui/progressfrm.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class TstProgressChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void progressSteps_data();
    void progressSteps();
    void progressKeepsTheGuiLive();
    void progressCancel();
    void progressReportsStages();
    void choiceNeedsASelection();
    void choiceConfirmed_data();
    void choiceConfirmed();
    void choiceCancelled();
};

// Each row gives a maximum, a number of StepIt calls, and the expected position, panel tag and
// caption; the caption is the set text, two spaces, then "[position of max].".
void TstProgressChoice::progressSteps_data() {
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("caption");
    QTest::newRow("3 of 10") << 10 << 3 << 3 << 2 << "กำลังคำนวณ - ข้อมูลหลัก  [3 of 10].";
    QTest::newRow("all of 10") << 10 << 10 << 10 << 6 << "กำลังคำนวณ - ข้อมูลหลัก  [10 of 10].";
    // Fourteen steps against a maximum of 10 leave the position at 10, so stepping stops at the
    // maximum.
    QTest::newRow("not beyond the maximum")
        << 10 << 14 << 10 << 6 << "กำลังคำนวณ - ข้อมูลหลัก  [10 of 10].";
    QTest::newRow("5 steps keep the colour")
        << 5 << 4 << 4 << 0 << "กำลังคำนวณ - ข้อมูลหลัก  [4 of 5].";
    QTest::newRow("no steps") << 200 << 0 << 0 << 0 << "กำลังคำนวณ - ข้อมูลหลัก  [0 of 200].";
}

void TstProgressChoice::progressSteps() {
    QFETCH(int, max);
    QFETCH(int, steps);
    QFETCH(int, position);
    QFETCH(int, tag);
    QFETCH(QString, caption);
    TProFrm p;
    p.SetMax(max);
    p.SetCaption(QStringLiteral("กำลังคำนวณ - ข้อมูลหลัก"));
    for (int i = 0; i < steps; ++i)
        p.StepIt();
    QCOMPARE(p.Position(), position);
    QCOMPARE(p.Panel()->tag(), tag);
    QCOMPARE(p.Panel()->caption(), caption);
    // The bar shows the same value as Position().
    QCOMPARE(p.findChild<QProgressBar*>()->value(), position);
    // A new maximum starts again from 0.
    p.SetMax(3);
    QCOMPARE(p.Position(), 0);
    // The tag returns to 0 together with the position.
    QCOMPARE(p.Panel()->tag(), 0);
}

void TstProgressChoice::progressKeepsTheGuiLive() {
    TProFrm p;
    p.SetMax(3);
    bool ran = false;
    QObject target;
    // A queued call waits in the event queue, so ran stays false until events are processed, which
    // StepIt is expected to do.
    QMetaObject::invokeMethod(
        &target, [&ran] { ran = true; }, Qt::QueuedConnection);
    QVERIFY(!ran);
    p.StepIt();
    QVERIFY(ran); // pending events were processed inside the step
}

void TstProgressChoice::progressCancel() {
    TProFrm p;
    QCOMPARE(p.CancelButton()->text(), QStringLiteral("ยกเลิก"));
    p.CancelButton()->click(); // unset: nothing happens
    int cancelled = 0;
    // Once OnCancel is set, one click calls it exactly once.
    p.OnCancel = [&cancelled] { ++cancelled; };
    p.CancelButton()->click();
    QCOMPARE(cancelled, 1);
}

void TstProgressChoice::progressReportsStages() {
    TProFrm p;
    // The reporter takes a stage name, a position and a maximum. The first call shows the window
    // with that maximum, and a new name restarts the caption at its own counts. An empty name with
    // 0 of 0 hides the window.
    auto report = p.Reporter();
    report(QStringLiteral("บัญชีงบประมาณ"), 0, 8);
    QVERIFY(p.isVisible());
    QCOMPARE(p.Max(), 8);
    report(QStringLiteral("บัญชีงบประมาณ"), 1, 8);
    report(QStringLiteral("บัญชีงบประมาณ"), 2, 8);
    QCOMPARE(p.Panel()->caption(), QStringLiteral("บัญชีงบประมาณ  [2 of 8]."));
    report(QStringLiteral("บัญชีเงินฝากธนาคาร"), 0, 3);
    QCOMPARE(p.Panel()->caption(), QStringLiteral("บัญชีเงินฝากธนาคาร  [0 of 3]."));
    report(QString(), 0, 0);
    QVERIFY(!p.isVisible());
}

void TstProgressChoice::choiceNeedsASelection() {
    Msg::ScriptedResponder responder;
    QStringList seen;
    // OnModal is armed before AskChoice because AskChoice blocks inside the dialog; the callback
    // runs while the dialog is open.
    auto done = gui::OnModal<TSelFrm>([&seen](TSelFrm* f) {
        seen << f->windowTitle() << f->RadioGroup()->title() << f->Item(0)->text()
             << f->Item(1)->text();
        // Adding the two check states gives "0" when neither option starts selected.
        seen << QString::number(f->Item(0)->isChecked() + f->Item(1)->isChecked());
        f->OkButton()->click(); // nothing chosen: warned, stays open
        seen << QString::number(f->isVisible());
        f->Item(0)->setChecked(true);
        f->OkButton()->click();
    });
    // 7 lies outside 0 and 1, so reading 0 afterwards shows that AskChoice wrote the index.
    int index = 7;
    const bool ok =
        AskChoice(QStringLiteral("ปรับปรุงยอดคงเหลือ"), QStringLiteral("ปรับปรุงเฉพาะกิจกรรมที่เลือกอยู่"),
                  QStringLiteral("ปรับปรุงทุกกิจกรรม กิจกรรมย่อย"), index);
    QVERIFY(*done);
    QCOMPARE(seen, (QStringList{"กำหนดเงื่อนไขเพิ่มเติม . . .", "ปรับปรุงยอดคงเหลือ",
                                "ปรับปรุงเฉพาะกิจกรรมที่เลือกอยู่", "ปรับปรุงทุกกิจกรรม กิจกรรมย่อย", "0", "1"}));
    QCOMPARE(responder.texts(Msg::Kind::Warning), QStringList{"ยังไม่ได้เลือกรายการ"});
    QVERIFY(ok);
    QCOMPARE(index, 0);
}

void TstProgressChoice::choiceConfirmed_data() {
    QTest::addColumn<int>("pick");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
}

void TstProgressChoice::choiceConfirmed() {
    QFETCH(int, pick);
    Msg::ScriptedResponder responder;
    auto done = gui::OnModal<TSelFrm>([pick](TSelFrm* f) {
        // click() selects the option as a user would, where the other tests call setChecked.
        f->Item(pick)->click();
        f->OkButton()->click();
    });
    int index = -5;
    QVERIFY(AskChoice(QStringLiteral("เลือกรูปแบบรายงาน"), QStringLiteral("สรุปยอดคงเหลือเงินฝาก"),
                      QStringLiteral("รายละเอียดฝาก/ถอนบัญชีที่เลือก"), index));
    QVERIFY(*done);
    QCOMPARE(index, pick);
    // A confirmed choice raises no message of any kind.
    QVERIFY(responder.records().isEmpty());
}

void TstProgressChoice::choiceCancelled() {
    auto done = gui::OnModal<TSelFrm>([](TSelFrm* f) {
        // Even with an option checked, Cancel makes AskChoice return false and set the index to
        // -1.
        f->Item(1)->setChecked(true);
        f->CancelButton()->click();
    });
    int index = 1;
    QVERIFY(!AskChoice(QStringLiteral("ก"), QStringLiteral("ข"), QStringLiteral("ค"), index));
    QVERIFY(*done);
    QCOMPARE(index, -1);
}

QTEST_MAIN(TstProgressChoice)
#include "tst_progress_choice.moc"
