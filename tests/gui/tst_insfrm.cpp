// The contract-guarantee register window driven as a user would: recording
// three guarantees and returning one, the refusals and questions with their
// exact texts, sending and taking back, deleting, the options a returned
// guarantee keeps, the spreadsheet, and the main window's menu entry.

#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "gui/datefield.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/registers/insfrm.h"
#include "gui/registers/registerforms.h"
#include "ledgerfixture.h"
#include "registers/guarantees.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Returns an empty string for a cell with no item, so a check on a missing cell fails by
// comparison instead of crashing.
QString Cell(TInsFrm& f, int row, int col) {
    const QTableWidgetItem* i = f.DBGrid1()->item(row, col);
    return i ? i->text() : QString();
}

// Column 1 holds the bill number; the search is linear from the top and returns -1 when no row
// matches.
int RowOf(TInsFrm& f, const QString& billNo) {
    for (int r = 0; r < f.DBGrid1()->rowCount(); ++r)
        if (Cell(f, r, 1) == billNo) return r;
    return -1;
}

void Choose(TInsFrm& f, const QString& billNo) {
    f.DBGrid1()->setCurrentCell(RowOf(f, billNo), 0);
}

void Record(TInsFrm& f, const QString& no, const QDate& date, const QString& party,
            const QString& amount, int action) {
    f.MenuItem7Click();
    f.Edit1()->setText(no);
    f.Date1()->setDate(date);
    f.Date2()->setDate(date);
    f.Date3()->setDate(date.addMonths(6));
    f.Edit2()->setText(party);
    f.Edit3()->setText(amount);
    f.ActionButton(action)->setChecked(true);
    f.SpeedButton6Click();
}

} // namespace

// Every test gets its own ledger year and scripted responder, so snapshots, register totals and
// recorded message texts never carry over between tests.
class TstInsFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        y = std::make_unique<LedgerYear>();
        msg = std::make_unique<Msg::ScriptedResponder>();
    }
    // Releases the two in the reverse order of their creation in init.
    void cleanup() {
        msg.reset();
        y.reset();
    }
    void recordThreeReturnOne();
    void noAmountWritesNothing();
    void sendAndTakeBack();
    void deleteAsksFirst();
    void spreadsheet();
    void datesOfTheOpenYear();
    void openingGuaranteeKeepsItsAmount();
    void menuEntryHasItsWindow();

private:
    std::unique_ptr<LedgerYear> y;
    // Records every message the window shows and supplies the yes/no and file answers queued by
    // each test.
    std::unique_ptr<Msg::ScriptedResponder> msg;
};

void TstInsFrm::recordThreeReturnOne() {
    TInsFrm f(y->dm());
    f.Load();
    QCOMPARE(f.windowTitle(), QStringLiteral("บัญชีเงินประกันสัญญา"));
    QCOMPARE(f.HeaderLabel()->text(), QStringLiteral("8..เงินรับฝากประกันสัญญา"));
    // ID -1 means no guarantee is current yet in the empty register.
    QCOMPARE(f.IdLabel()->text(), QStringLiteral("Tag: 9, ID: -1"));
    QCOMPARE(f.Mode(), TInsFrm::mList);
    QCOMPARE(f.SpeedButton6()->text(), QStringLiteral("พิมพ์ (&P)"));

    // An entry opens with cash as the kind and held as the action. Cancelling with SpeedButton2
    // goes back to the list without saving.
    f.MenuItem7Click();
    QCOMPARE(f.Mode(), TInsFrm::mEntry);
    QCOMPARE(f.SpeedButton6()->text(), QStringLiteral("บันทึก (&S)"));
    QVERIFY(f.KindButton(gkCash)->isChecked());
    QVERIFY(f.ActionButton(gsHeld)->isChecked());
    f.SpeedButton2Click();
    QCOMPARE(f.Mode(), TInsFrm::mList);

    Record(f, QStringLiteral("ส1"), QDate(2025, 11, 6), QStringLiteral("หจก.หนึ่ง"),
           QStringLiteral("5,000"), gsHeld);
    Record(f, QStringLiteral("ส2"), QDate(2025, 11, 7), QStringLiteral("หจก.สอง"),
           QStringLiteral("2500.50"), gsDeposited);
    Record(f, QStringLiteral("ส3"), QDate(2025, 11, 8), QStringLiteral("หจก.สาม"),
           QStringLiteral("1000"), gsHeld);
    // No message at all: "5,000" with a thousands separator and "2500.50" are both accepted as
    // amounts.
    QCOMPARE(msg->texts(), QStringList());
    QCOMPARE(f.Mode(), TInsFrm::mList);
    QCOMPARE(f.DBGrid1()->rowCount(), 3);
    // The year is shown in the Buddhist era with two digits: 2025 + 543 = 2568, giving "68".
    QCOMPARE(Cell(f, 0, 0), QStringLiteral("6 พ.ย.68"));
    QCOMPARE(Cell(f, 0, 2), QStringLiteral("หจก.หนึ่ง"));
    QCOMPARE(Cell(f, 0, 3), QStringLiteral("5,000.00"));
    QCOMPARE(Cell(f, 1, 8), QStringLiteral("ฝากต้นสังกัด"));
    QCOMPARE(Cell(f, 2, 7), QStringLiteral("เงินสด"));
    QCOMPARE(f.IdLabel()->text(), QStringLiteral("Tag: 9, ID: %1").arg(f.CurrentId()));

    Choose(f, QStringLiteral("ส3"));
    f.MenuItem6Click();
    QCOMPARE(f.Mode(), TInsFrm::mReturn);
    QVERIFY(f.ReturnDetails()->text().contains(QStringLiteral("หจก.สาม")));
    QCOMPARE(f.Date4()->date(), QDate(2026, 5, 8)); // the contract's end
    f.Edit4()->setText(QStringLiteral("ถ.1/2569"));
    f.Date4()->setDate(QDate(2026, 5, 20));
    // Answers yes to the single question the return asks before it writes.
    msg->queueAnswers({true});
    f.SpeedButton6Click();
    QCOMPARE(msg->texts(Msg::Kind::Question),
             QStringList{QStringLiteral("บันทึกถอนสัญญาจากคู่สัญญาใช่หรือไม่ ?")});
    QCOMPARE(msg->texts(Msg::Kind::Information), QStringList{QStringLiteral("บันทึกถอนแล้ว")});
    QCOMPARE(f.Mode(), TInsFrm::mList);
    const int r3 = RowOf(f, QStringLiteral("ส3"));
    QCOMPARE(Cell(f, r3, 5), QStringLiteral("ถ.1/2569"));
    QCOMPARE(Cell(f, r3, 6), QStringLiteral("20 พ.ค.69"));
    QCOMPARE(Cell(f, r3, 8), QStringLiteral("ถอนแล้ว"));
    // Screenshots are taken only when the variable names a folder. SpeedButton2 then closes the
    // entry that was opened for the picture, so the list checks below run in list mode.
    if (qEnvironmentVariableIsSet("ORV_SHOT_DIR")) { // to be looked at
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.grab().save(qEnvironmentVariable("ORV_SHOT_DIR") + QStringLiteral("/insfrm-list.png"));
        f.MenuItem7Click();
        f.grab().save(qEnvironmentVariable("ORV_SHOT_DIR") + QStringLiteral("/insfrm-entry.png"));
        f.SpeedButton2Click();
    }

    // The held total: in the register and in the activity the main window shows.
    QCOMPARE(GuaranteesHeld(y->db()), Amt("7500.50"));
    // Held 5000 (ส1) in the first slot and deposited 2500.50 (ส2) in the third; the returned ส3's
    // 1000 counts nowhere, and 5000 + 2500.50 matches the 7500.50 above.
    QCOMPARE(y->regis(1, LedgerYear::Insure), (LedgerYear::P{B(5000), Money(), Amt("2500.50")}));
    QCOMPARE(y->differences(), QStringList());

    // A returned guarantee can only be deleted.
    Choose(f, QStringLiteral("ส3"));
    // UpdateOptions has to run after a new row is chosen, because the enabled menu entries follow
    // the current guarantee only once it is called.
    f.UpdateOptions();
    QVERIFY(!f.MenuItem(1)->isEnabled());
    QVERIFY(!f.MenuItem(5)->isEnabled());
    QVERIFY(!f.MenuItem(6)->isEnabled());
    QVERIFY(f.MenuItem(3)->isEnabled());
    // Edit and withdraw on a returned guarantee leave the window in list mode instead of opening a
    // form.
    f.MenuItem1Click();
    QCOMPARE(f.Mode(), TInsFrm::mList);
    f.MenuItem6Click();
    QCOMPARE(f.Mode(), TInsFrm::mList);
}

// An empty amount, zero and text that is not a number are each refused with the same error, and
// the window stays in entry. The snapshot shows that nothing was written by any of the three.
void TstInsFrm::noAmountWritesNothing() {
    TInsFrm f(y->dm());
    f.Load();
    const QStringList before = y->snapshot();
    for (const QString& typed : {QString(), QStringLiteral("0"), QStringLiteral("abc")}) {
        // Cleared each round so that the comparison holds exactly this round's error.
        msg->clear();
        f.MenuItem7Click();
        f.Edit1()->setText(QStringLiteral("ส9"));
        f.Edit3()->setText(typed);
        f.SpeedButton6Click();
        QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{QStringLiteral("ยังไม่ใส่จำนวนเงิน")});
        QCOMPARE(f.Mode(), TInsFrm::mEntry);
    }
    QCOMPARE(y->snapshot(), before);
}

void TstInsFrm::sendAndTakeBack() {
    TInsFrm f(y->dm());
    f.Load();
    Record(f, QStringLiteral("ส1"), QDate(2025, 11, 6), QStringLiteral("หจก.หนึ่ง"),
           QStringLiteral("800"), gsUnknown);
    Choose(f, QStringLiteral("ส1"));
    f.UpdateOptions();
    QCOMPARE(f.MenuItem(1)->text(), QStringLiteral("แก้ไขสัญญาเลขที่ \"ส1\""));
    QCOMPARE(f.MenuItem(3)->text(), QStringLiteral("ลบสัญญาเลขที่ \"ส1\""));
    QCOMPARE(f.MenuItem(5)->text(), QStringLiteral("ส่งสัญญาเลขที่ \"ส1\" ฝากต้นสังกัด"));
    QVERIFY(f.MenuItem(5)->isEnabled());

    // No: nothing written.
    const QStringList before = y->snapshot();
    // No to the send question: the question is asked but the snapshot is unchanged.
    msg->queueAnswers({false});
    f.MenuItem5Click();
    QCOMPARE(msg->texts(Msg::Kind::Question),
             QStringList{QStringLiteral("ต้องการส่งสัญญาเลขที่ \"ส1\" ฝากต้นสังกัด ใช่หรือไม่ ?")});
    QCOMPARE(y->snapshot(), before);

    msg->clear();
    // With no answer queued this time, the send goes ahead, as the state column and the register
    // show.
    f.MenuItem5Click();
    QCOMPARE(Cell(f, RowOf(f, QStringLiteral("ส1")), 8), QStringLiteral("ฝากต้นสังกัด"));
    QCOMPARE(y->regis(1, LedgerYear::Insure), (LedgerYear::P{Money(), Money(), B(800)}));
    f.UpdateOptions();
    QCOMPARE(f.MenuItem(5)->text(), QStringLiteral("ถอนสัญญาเลขที่ \"ส1\" จากต้นสังกัด"));
    f.MenuItem5Click();
    QCOMPARE(msg->texts(Msg::Kind::Question).last(),
             QStringLiteral("ต้องการถอนสัญญาเลขที่ \"ส1\" จากต้นสังกัด ใช่หรือไม่ ?"));
    QCOMPARE(Cell(f, RowOf(f, QStringLiteral("ส1")), 8), QStringLiteral("ถืออยู่"));
    QCOMPARE(y->regis(1, LedgerYear::Insure), (LedgerYear::P{B(800), Money(), Money()}));

    // Editing keeps the state: the action cannot be chosen again.
    f.MenuItem1Click();
    QCOMPARE(f.Mode(), TInsFrm::mEntry);
    QVERIFY(!f.RadioGroup2()->isEnabled());
    QCOMPARE(f.Edit3()->text(), QStringLiteral("800"));
    f.Edit3()->setText(QStringLiteral("900"));
    f.SpeedButton6Click();
    QCOMPARE(f.Mode(), TInsFrm::mList);
    QVERIFY(f.RadioGroup2()->isEnabled());
    QCOMPARE(Cell(f, RowOf(f, QStringLiteral("ส1")), 3), QStringLiteral("900.00"));
    // The edited amount replaces the old one in the held slot; it is not added to it.
    QCOMPARE(y->regis(1, LedgerYear::Insure), (LedgerYear::P{B(900), Money(), Money()}));
    QCOMPARE(y->differences(), QStringList());
}

void TstInsFrm::deleteAsksFirst() {
    TInsFrm f(y->dm());
    f.Load();
    Record(f, QStringLiteral("ส1"), QDate(2025, 11, 6), QStringLiteral("หจก.หนึ่ง"),
           QStringLiteral("800"), gsHeld);
    Record(f, QStringLiteral("ส2"), QDate(2025, 11, 7), QStringLiteral("หจก.สอง"),
           QStringLiteral("300"), gsHeld);
    Choose(f, QStringLiteral("ส1"));
    // The first delete is answered no and the second yes, so the row count is checked between the
    // two clicks.
    msg->queueAnswers({false, true});
    f.MenuItem3Click();
    QCOMPARE(f.DBGrid1()->rowCount(), 2);
    f.MenuItem3Click();
    QCOMPARE(msg->texts(Msg::Kind::Question),
             (QStringList{QStringLiteral("ลบสัญญาเลขที่ \"ส1\" ใช่หรือไม่ ?"),
                          QStringLiteral("ลบสัญญาเลขที่ \"ส1\" ใช่หรือไม่ ?")}));
    QCOMPARE(f.DBGrid1()->rowCount(), 1);
    QCOMPARE(Cell(f, 0, 1), QStringLiteral("ส2"));
    QCOMPARE(y->regis(1, LedgerYear::Insure), (LedgerYear::P{B(300), Money(), Money()}));
    QCOMPARE(y->differences(), QStringList());
}

void TstInsFrm::spreadsheet() {
    TInsFrm f(y->dm());
    f.Load();
    Record(f, QStringLiteral("ส1"), QDate(2025, 11, 6), QStringLiteral("หจก.หนึ่ง"),
           QStringLiteral("800"), gsHeld);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ประกัน"));
    // One file answer is used per SpeedButton3Click, in order.
    msg->fileAnswers = {QString(), file};
    f.SpeedButton3Click(); // cancelled: no message, no file
    QCOMPARE(msg->texts(), QStringList());
    f.SpeedButton3Click();
    QCOMPARE(msg->texts(Msg::Kind::Information),
             QStringList{QStringLiteral("บันทึกลง \"") + file + QStringLiteral(".xlsx\" เสร็จแล้ว")});
    QVERIFY(QFileInfo(file + QStringLiteral(".xlsx")).size() > 0);

    // A folder that is not there: said so, nothing written.
    msg->clear();
    // This name already ends in .xlsx, and the error quotes the path exactly as given.
    const QString missing = dir.filePath(QStringLiteral("ไม่มี/ประกัน.xlsx"));
    msg->fileAnswers = {missing};
    f.SpeedButton3Click();
    const QStringList errors = msg->texts(Msg::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("บันทึกลง \"") + missing +
                                  QStringLiteral("\" ไม่สำเร็จ\n")),
             qPrintable(errors[0]));
    QCOMPARE(msg->texts(Msg::Kind::Information), QStringList());
    QVERIFY(!QFileInfo::exists(missing));
}

void TstInsFrm::datesOfTheOpenYear() {
    TInsFrm f(y->dm());
    f.Load();
    // A new entry starts on the open year's default date, not today, which lies after the test
    // year.
    f.MenuItem7Click();
    QCOMPARE(f.Date1()->date(), DefaultDateInYear(LedgerYear::Year));
    f.SpeedButton2Click();
    const QStringList before = y->snapshot();
    // 1 Oct 2026 is refused as outside the open year, and nothing is written.
    Record(f, QStringLiteral("ส1"), QDate(2026, 10, 1), QStringLiteral("หจก.หนึ่ง"),
           QStringLiteral("800"), gsHeld);
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{DateOutsideYearMessage(LedgerYear::Year)});
    QCOMPARE(f.Mode(), TInsFrm::mEntry);
    QCOMPARE(y->snapshot(), before);

    f.SpeedButton2Click();
    // 30 Sep 2026, the day before the refused date, is accepted.
    Record(f, QStringLiteral("ส1"), QDate(2026, 9, 30), QStringLiteral("หจก.หนึ่ง"),
           QStringLiteral("800"), gsHeld);
    QCOMPARE(f.Mode(), TInsFrm::mList);
    msg->clear();
    Choose(f, QStringLiteral("ส1"));
    f.MenuItem6Click();
    // A return date outside the year is refused too, and before the confirmation: the only message
    // is the error, with no question asked.
    f.Date4()->setDate(QDate(2026, 10, 2));
    const QStringList saved = y->snapshot();
    f.SpeedButton6Click();
    QCOMPARE(msg->texts(),
             QStringList{DateOutsideYearMessage(LedgerYear::Year)}); // refused before the question
    QCOMPARE(y->snapshot(), saved);
}

// A guarantee carried in from an earlier year: its texts may be corrected
// (its date stays in that year), its amount only in the opening balances.
void TstInsFrm::openingGuaranteeKeepsItsAmount() {
    // The opening balance line that the register row links to through BID; its 4000 is the held
    // amount checked at the end.
    const qint64 line = y->Opening({LedgerYear::Insure, 0}, B(4000), Money(), Money());
    y->insert("TB_INSURE", {{"R1ID", LedgerYear::Insure},
                            {"R2ID", 0},
                            {"BID", line},
                            {"BILLNO", "ยกมา 1"},
                            {"BILLDATE", "25670915"},
                            {"SCRIPT", "บริษัทยกมา จำกัด"},
                            {"RECEIVE", QVariant::fromValue(B(4000))},
                            {"PAY", 0},
                            {"SDATE", "25670915"},
                            {"EDATE", "25690915"},
                            {"TBILL", 1},
                            {"RESERV", 1},
                            {"RESERV2", 7}});
    TInsFrm f(y->dm());
    f.Load();
    Choose(f, QStringLiteral("ยกมา 1"));
    f.MenuItem1Click();
    QCOMPARE(f.Date1()->date(), QDate(2024, 9, 15));
    f.Edit2()->setText(QStringLiteral("บริษัทยกมา (มหาชน)"));
    f.SpeedButton6Click();
    QCOMPARE(msg->texts(), QStringList());
    QCOMPARE(Cell(f, 0, 2), QStringLiteral("บริษัทยกมา (มหาชน)"));
    // The carried-in date is kept on save even though it lies before the open year.
    QCOMPARE(Cell(f, 0, 0), QStringLiteral("15 ก.ย.67"));

    f.MenuItem1Click();
    f.Edit3()->setText(QStringLiteral("4500"));
    f.SpeedButton6Click();
    // Changing the carried-in 4000 to 4500 is refused with the opening-amount message, and the
    // register still holds 4000.
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{GuaranteeOpeningAmount});
    QCOMPARE(y->regis(1, LedgerYear::Insure), (LedgerYear::P{B(4000), Money(), Money()}));
    QCOMPARE(y->differences(), QStringList());
}

void TstInsFrm::menuEntryHasItsWindow() {
    // Cleared first, so the check below proves that RegisterRegisterForms itself sets the
    // guarantee register's opener.
    MainOpeners().GuaranteeRegister = nullptr;
    RegisterRegisterForms();
    QVERIFY(bool(MainOpeners().GuaranteeRegister));
}

QTEST_MAIN(TstInsFrm)
#include "tst_insfrm.moc"
