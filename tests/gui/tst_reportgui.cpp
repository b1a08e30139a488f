// The desktop entry to the reports: the date dialog, the report's own
// questions, the progress window, the preview, and the error boxes.

#include "gui/print/printwindows.h"
#include "reports/reportkit.h"

#include "data/datautil.h"
#include "gui/askchoice.h"
#include "gui/guidriver.h"
#include "gui/messages.h"
#include "gui/print/preview.h"
#include "gui/progressfrm.h"
#include "gui/reports/datefrm.h"
#include "gui/reports/reportprint.h"

#include "common/fiscaldates.h"
#include "gui/datefield.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using rt::D;

// Qt Test data columns need a registered metatype, so this lets TReportParams be a column of
// proposedDates_data.
Q_DECLARE_METATYPE(TReportParams)

class TstReportGui : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dateDialog_data();
    void dateDialog();
    void dateDialogKeepsToTheYear();
    void proposedDates_data();
    void proposedDates();
    void startRegister();
    void dailyChoices();
    // Before choiceCancelled, whose preview watcher stays armed for a while.
    void safekeepingAsksTheOfficer();
    void choiceCancelled();
    void errors_data();
    void errors();
    void progressWindow();

private:
    // The year of the tests, opened a second time through a data module as
    // the desktop program has it.
    TDatFrm& Dm();
    // m_year is declared before m_dm, so m_dm is destroyed before the year it was opened on.
    std::unique_ptr<LedgerYear> m_year;
    std::unique_ptr<TDatFrm> m_dm;
};

void TstReportGui::initTestCase() {
    // Fonts and print windows are set up once, before any test composes or previews a report.
    printtest::LoadTestFonts();
    InstallPrintWindows();
}

// Dm builds the year on first use: a receipt of B(1000) on 1 November 2568 and an expense of
// B(200) on 5 November 2568. It then opens a TDatFrm on the folder of that year's database and
// opens LedgerYear::Year. Later calls return the same module.
TDatFrm& TstReportGui::Dm() {
    if (!m_dm) {
        m_year = std::make_unique<LedgerYear>();
        m_year->Receipt({1, 0}, "25681101", B(1000));
        m_year->Expense({1, 0}, "25681105", B(200), 3);
        m_dm =
            std::make_unique<TDatFrm>(QFileInfo(m_year->db().ConnectedDatabase()).absolutePath());
        m_dm->OpenYear(LedgerYear::Year);
    }
    return *m_dm;
}

// In one-day mode Date2 is hidden and both labels change, while the title stays "เลือกวันที่".
void TstReportGui::dateDialog_data() {
    QTest::addColumn<bool>("range");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::newRow("range, confirmed")
        << true << true << QStringLiteral("ตั้งแต่วันที่") << QStringLiteral("ถึงวันที่");
    QTest::newRow("range, cancelled")
        << true << false << QStringLiteral("ตั้งแต่วันที่") << QStringLiteral("ถึงวันที่");
    QTest::newRow("one day, confirmed")
        << false << true << QStringLiteral("สำหรับวันที่") << QStringLiteral("ระบุวันที่ข้อมูลที่ต้องการ");
    QTest::newRow("one day, cancelled")
        << false << false << QStringLiteral("สำหรับวันที่") << QStringLiteral("ระบุวันที่ข้อมูลที่ต้องการ");
}

void TstReportGui::dateDialog() {
    QFETCH(bool, range);
    QFETCH(bool, confirm);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    QDate from = D("25681101"), to = D("25681130");
    QStringList seen;
    // The callback checks that the dialog starts on the caller's dates, changes both dates, then
    // confirms or cancels.
    auto shown = gui::OnModal<TDteFrm>([&](TDteFrm* f) {
        seen << f->windowTitle() << f->Label1()->text() << f->Label2()->text()
             << (f->Date2()->isVisible() ? QStringLiteral("two") : QStringLiteral("one"))
             << f->Shown1()->text();
        QCOMPARE(f->Date1()->date(), D("25681101"));
        QCOMPARE(f->Date2()->date(), D("25681130"));
        f->Date1()->setDate(D("25681203"));
        f->Date2()->setDate(D("25681231"));
        (confirm ? f->OkButton() : f->CancelButton())->click();
    });
    const bool ok = AskDates(range, from, to);
    QVERIFY(*shown);
    QCOMPARE(ok, confirm);
    QCOMPARE(seen, (QStringList{QStringLiteral("เลือกวันที่"), label1, label2,
                                range ? QStringLiteral("two") : QStringLiteral("one"),
                                QStringLiteral("1 พฤศจิกายน 2568")}));
    // Confirming writes the edited dates back; cancelling leaves from and to as they were.
    QCOMPARE(from, confirm ? D("25681203") : D("25681101"));
    QCOMPARE(to, confirm ? D("25681231") : D("25681130"));
}

// The dates typed into the report dialog stay inside the open year: a day
// outside it or a text that is no date is refused, the focus on the field.
void TstReportGui::dateDialogKeepsToTheYear() {
    Msg::ScriptedResponder answers;
    QDate from = D("25681101"), to = D("25681130");
    QStringList errors;
    bool focusOnDate2 = false;
    bool stillOpen = false;
    auto shown = gui::OnModal<TDteFrm>([&](TDteFrm* f) {
        f->activateWindow();
        // Keyboard shortcuts and focus only reach the dialog once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(f));
        // type clears the field with select-all and Delete, then types the text key by key.
        auto type = [](TDateField* field, const QString& text) {
            field->setFocus();
            field->Edit()->selectAll();
            QTest::keyClick(field->Edit(), Qt::Key_Delete);
            QTest::keyClicks(field->Edit(), text);
        };
        // 30/09/2568 is the day before year 2569 begins on 1 October 2568, so the OK shortcut must
        // give DateOutsideYearMessage.
        type(f->Date1(), QStringLiteral("30/09/2568"));
        QTest::keyClick(f, Qt::Key_O, Qt::AltModifier); // "ตกลง (O)"
        // The test waits up to 30 seconds for the error before going on.
        QTest::qWaitFor([&] { return !answers.texts(Msg::Kind::Error).isEmpty(); },
                        30000); // an animated click
        // 31 February is no date, so with a valid Date1 the next OK gives BadDateMessage, keeps
        // the dialog open and moves the focus to Date2.
        type(f->Date2(), QStringLiteral("31/02/2569"));
        f->Date1()->setDate(D("25681001"));
        f->OkButton()->click();
        errors = answers.texts(Msg::Kind::Error);
        focusOnDate2 = QApplication::focusWidget() == f->Date2()->Edit();
        stillOpen = f->isVisible();
        // These six digits read as day 30, month 09, year 69, which is accepted as 30 September
        // 2569, the year's last day.
        type(f->Date2(), QStringLiteral("300969"));
        f->OkButton()->click();
    });
    QVERIFY(AskDates(true, from, to, nullptr, 2569));
    QVERIFY(*shown);
    QCOMPARE(errors, (QStringList{DateOutsideYearMessage(2569), BadDateMessage}));
    QVERIFY(stillOpen);
    QVERIFY(focusOnDate2);
    QCOMPARE(from, D("25681001"));
    QCOMPARE(to, D("25690930"));

    // What the dialog proposes, on a day after the year, lies in the year.
    TReportParams reg = TReportParams::Register(1, 0, QDate(), QDate());
    ProposeReportDates(reg, QDate(2026, 12, 16), 2569);
    QCOMPARE(reg.DateFrom, D("25681001"));
    QCOMPARE(reg.DateTo, D("25690930"));
    TReportParams daily = TReportParams::Numbered(7, QDate(), QDate());
    ProposeReportDates(daily, QDate(2026, 12, 16), 2569);
    QCOMPARE(daily.DateFrom, D("25690930"));
    QCOMPARE(daily.DateTo, D("25690930"));
}

// What the date dialog proposes: a report over a period (the cash book too)
// from the year's first day to today, or to the year's end once the year is
// over; a report of one day that day.
void TstReportGui::proposedDates_data() {
    QTest::addColumn<TReportParams>("params");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // As the row names give them, Numbered 13 is the cash book, 7 the daily report and 15 the
    // vouchers.
    const TReportParams cashBook = TReportParams::Numbered(13, QDate(), QDate());
    const TReportParams daily = TReportParams::Numbered(7, QDate(), QDate());
    const TReportParams reg = TReportParams::Register(1, 0, QDate(), QDate());
    // Year 2570 runs from 1 October 2569, so 16 December 2569 lies inside it and a period report
    // runs from the year's first day to that day.
    QTest::newRow("cash book, today in the year")
        << cashBook << 2570 << D("25691001") << D("25691216");
    // Year 2569 is already over on that day, so the period ends on 30 September 2569.
    QTest::newRow("cash book, the year over") << cashBook << 2569 << D("25681001") << D("25690930");
    QTest::newRow("vouchers, today in the year")
        << TReportParams::Numbered(15, QDate(), QDate()) << 2570 << D("25691001") << D("25691216");
    QTest::newRow("register, today in the year") << reg << 2570 << D("25691001") << D("25691216");
    QTest::newRow("daily, today in the year") << daily << 2570 << D("25691216") << D("25691216");
    QTest::newRow("daily, the year over") << daily << 2569 << D("25690930") << D("25690930");
}

void TstReportGui::proposedDates() {
    QFETCH(TReportParams, params);
    QFETCH(int, year);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Today is fixed at 16 December 2026, so the rows do not depend on the clock.
    ProposeReportDates(params, QDate(2026, 12, 16), year);
    QCOMPARE(params.DateFrom, from);
    QCOMPARE(params.DateTo, to);
}

// A register from the menu: the range proposed from 1 October of the current
// fiscal year to today, then the preview of the composed pages.
void TstReportGui::startRegister() {
    TDatFrm& dm = Dm();
    QDate proposedFrom, proposedTo;
    // Both modal handlers are armed before StartReport, which shows the date dialog and then the
    // preview.
    auto dates = gui::OnModal<TDteFrm>([&](TDteFrm* f) {
        proposedFrom = f->Date1()->date();
        proposedTo = f->Date2()->date();
        f->OkButton()->click();
    });
    int pages = 0;
    QString count;
    auto preview = gui::OnModal<TPreview>([&](TPreview* p) {
        pages = p->Thumbs()->count();
        count = p->PageCountLabel()->text();
        p->reject();
    });
    // Today is passed in as 15 January 2569, so the proposed range runs from 1 October 2568 to
    // that day.
    QVERIFY(
        StartReport(dm, TReportParams::Register(1, 0, QDate(), QDate()), nullptr, D("25690115")));
    QVERIFY(*dates);
    QVERIFY(*preview);
    QCOMPARE(proposedFrom, D("25681001"));
    QCOMPARE(proposedTo, D("25690115"));
    // The fixture year's register composes to one page, and the page-count label mentions 1.
    QCOMPARE(pages, 1);
    QVERIFY2(count.contains(u'1'), qPrintable(count));
}

// The daily report asks its two conditions before it composes.
void TstReportGui::dailyChoices() {
    TDatFrm& dm = Dm();
    QStringList asked;
    std::shared_ptr<bool> second;
    auto first = gui::OnModal<TSelFrm>([&](TSelFrm* f) {
        asked << f->RadioGroup()->title() << f->Item(0)->text() << f->Item(1)->text();
        // The handler for the second question is armed from inside the first callback; second
        // stays null if that callback never ran.
        second = gui::OnModal<TSelFrm>([&](TSelFrm* g) {
            asked << g->RadioGroup()->title() << g->Item(0)->text() << g->Item(1)->text();
            g->Item(1)->setChecked(true);
            g->OkButton()->click();
        });
        // The first answer keeps only activities with money, and the second prints zero amounts as
        // blanks.
        f->Item(0)->setChecked(true);
        f->OkButton()->click();
    });
    auto preview = gui::OnModal<TPreview>([](TPreview* p) { p->reject(); });
    QVERIFY(PrintReport(dm, TReportParams::Numbered(7, D("25681231"), D("25681231"))));
    QVERIFY(*first);
    QVERIFY(second && *second);
    QVERIFY(*preview);
    QCOMPARE(asked,
             (QStringList{"เลือกรูปแบบข้อมูล", "เฉพาะกิจกรรม/กิจกรรมย่อยที่มีเงิน", "ทุกกิจกรรม/กิจกรรมย่อย",
                          "กรณีจำนวนเงินเป็น 0 (ศูนย์)", "ให้พิมพ์ 0.00", "ให้พิมพ์เป็นช่องว่าง"}));
}

void TstReportGui::choiceCancelled() {
    TDatFrm& dm = Dm();
    auto choice = gui::OnModal<TSelFrm>([](TSelFrm* f) { f->CancelButton()->click(); });
    bool previewed = false;
    auto preview = gui::OnModal<TPreview>([&](TPreview* p) {
        previewed = true;
        p->reject();
    });
    // Cancelling the first question makes PrintReport return false, and no preview opens.
    QVERIFY(!PrintReport(dm, TReportParams::Numbered(7, D("25681231"), D("25681231"))));
    QVERIFY(*choice);
    QVERIFY(!previewed);
}

// Report 12 asks the finance officer, proposing the stored name: a typed
// name is stored, a cancelled box keeps the stored one; the report composes
// either way.
void TstReportGui::safekeepingAsksTheOfficer() {
    TDatFrm& dm = Dm();
    const auto stored = [&] {
        // The officer's name is kept in the configuration under section "System", key "Money".
        return dm.Config().ReadString(QStringLiteral("System"), QStringLiteral("Money"), QString());
    };
    dm.Config().WriteString(QStringLiteral("System"), QStringLiteral("Money"),
                            QStringLiteral("นายเดิม"));
    const TReportParams p = TReportParams::Numbered(12, D("25681130"), D("25681130"));
    QStringList asked;
    // The input box proposes the stored name; accepting a new name stores it.
    auto box = gui::OnModal<QInputDialog>([&](QInputDialog* d) {
        asked << d->windowTitle() << d->labelText() << d->textValue();
        d->setTextValue(QStringLiteral("นางใหม่ ใจดี"));
        d->accept();
    });
    auto preview = gui::OnModal<TPreview>([](TPreview* v) { v->reject(); });
    QVERIFY(PrintReport(dm, p));
    QVERIFY(*box);
    QVERIFY(*preview);
    QCOMPARE(asked, (QStringList{"เจ้าหน้าที่การเงิน", "ใส่ชื่อเจ้าหน้าที่การเงิน", "นายเดิม"}));
    QCOMPARE(stored(), QStringLiteral("นางใหม่ ใจดี"));

    QString proposed;
    // The second run proposes the name stored by the first; rejecting the box, even with other
    // text typed, leaves that name stored.
    auto cancelled = gui::OnModal<QInputDialog>([&](QInputDialog* d) {
        proposed = d->textValue();
        d->setTextValue(QStringLiteral("ไม่ใช้"));
        d->reject();
    });
    auto again = gui::OnModal<TPreview>([](TPreview* v) { v->reject(); });
    QVERIFY(PrintReport(dm, p));
    QVERIFY(*cancelled);
    QVERIFY(*again);
    QCOMPARE(proposed, QStringLiteral("นางใหม่ ใจดี"));
    QCOMPARE(stored(), QStringLiteral("นางใหม่ ใจดี"));
}

void TstReportGui::errors_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<qint64>("main");
    QTest::addColumn<QString>("message");
    // Report 21 is refused as not open for use. An activity 99 that the fixture never created
    // gives an English message.
    QTest::newRow("report number outside the table")
        << 0 << 21 << qint64(0) << QStringLiteral("รายงานนี้ยังไม่เปิดให้ใช้งาน");
    QTest::newRow("activity that does not exist")
        << 1 << 0 << qint64(99) << QStringLiteral("Report: activity 99 does not exist");
}

void TstReportGui::errors() {
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(qint64, main);
    QFETCH(QString, message);
    TDatFrm& dm = Dm();
    Msg::ScriptedResponder responder;
    TReportParams p = TReportParams::Numbered(number, D("25681101"), D("25681130"));
    // Kind and Main are set after Numbered so each row can override them.
    p.Kind = TReportKind(kind);
    p.Main = main;
    QVERIFY(!PrintReport(dm, p));
    QCOMPARE(responder.texts(Msg::Kind::Error), QStringList{message});
    // After the error no modal window is left open.
    QVERIFY(!QApplication::activeModalWidget());
}

void TstReportGui::progressWindow() {
    TReportProgressWindow progress;
    // The window exists only between Start and Finish.
    QVERIFY(!progress.Window());
    progress.Start(QStringLiteral("สมุดเงินสด"), 3);
    QVERIFY(progress.Window());
    QVERIFY(progress.Window()->isVisible());
    QVERIFY(!progress.Window()->OnCancel); // composition cannot be stopped
    progress.Step();
    progress.Step();
    // Two steps of three rows give position 2 of maximum 3, and Caption() is the bare name.
    QCOMPARE(progress.Window()->Position(), 2);
    QCOMPARE(progress.Window()->Max(), 3);
    QCOMPARE(progress.Window()->Caption(), QStringLiteral("สมุดเงินสด"));
    progress.Finish();
    QVERIFY(!progress.Window());

    // Many rows move the window in even steps.
    const int rows = TReportProgressWindow::MaxSteps * 4 + 3;
    progress.Start(QStringLiteral("สมุดเงินสด"), rows);
    QCOMPARE(progress.Window()->Max(), TReportProgressWindow::MaxSteps);
    for (int i = 0; i < rows / 2; ++i)
        progress.Step();
    QCOMPARE(progress.Window()->Position(), TReportProgressWindow::MaxSteps * (rows / 2) / rows);
    // Steps beyond the row count leave the window at its maximum.
    for (int i = rows / 2; i < rows + 5; ++i)
        progress.Step();
    QCOMPARE(progress.Window()->Position(), TReportProgressWindow::MaxSteps);
    progress.Finish();
}

QTEST_MAIN(TstReportGui)
#include "tst_reportgui.moc"
