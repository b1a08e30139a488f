// The opening-balances form driven as a user would: what it shows, the
// checks and messages before anything is written, the totals it carries into
// the first tab, row removal, and a save that reaches the database.

#include "common/thai.h"
#include "data/datautil.h"
#include "gui/datefield.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/year/opefrm.h"
#include "gui/year/yearforms.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Turns Buddhist-era yyyymmdd text such as 25681001 into a QDate through TextToDate.
QDate D(const char* text) {
    return TextToDate(QString::fromLatin1(text));
}
// The year, reward and insurance constants of the fixture, shared by every form and SaveOpening
// call here.
TOpeningSetup Setup() {
    return TOpeningSetup{LedgerYear::Year, LedgerYear::Reward, LedgerYear::Insure};
}

// Grows the grid and creates the item when missing, then sets the text; the form reacts to that
// change at once, refusing some texts with a message and leaving the cell empty.
void Put(TOpeFrm& f, int tab, int row, int column, const QString& text) {
    QTableWidget* g = f.Grid(tab);
    if (row >= g->rowCount()) g->setRowCount(row + 1);
    if (!g->item(row, column)) g->setItem(row, column, new QTableWidgetItem);
    g->item(row, column)->setText(text);
}

// A missing item reads as an empty string, so untouched cells compare equal to QString().
QString Cell(TOpeFrm& f, int tab, int row, int column) {
    const QTableWidgetItem* i = f.Grid(tab)->item(row, column);
    return i ? i->text() : QString();
}

// The message shown when typed cell text is not one of the offered items.
const QString kPickOnly = QStringLiteral("เป็นคอลัมน์ที่ต้องเลือกจากรายการให้เลือก ไม่สามารถพิมพ์ข้อมูลใส่เองได้");

} // namespace

class TstOpeFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsStoredBalances();
    void refusedBeforeWriting_data();
    void refusedBeforeWriting();
    void pickCellsTakeOnlyOfferedItems();
    void firstTabGuards();
    void totalsCarriedIntoFirstTab();
    void saveAndCorrect();
    void rowRemovedByPopup();
    void menuEntryHasItsWindow();

private:
    // Rebuilt by init and freed by cleanup, so each test function starts from a fresh year and an
    // empty responder.
    std::unique_ptr<LedgerYear> y;
    std::unique_ptr<Msg::ScriptedResponder> msg;
    // Keys returned by AddBank and AddRevenueKind, used to build the "key..name" texts of pick
    // cells.
    qint64 bank = 0;
    qint64 fines = 0;
};

void TstOpeFrm::init() {
    y = std::make_unique<LedgerYear>();
    bank = y->AddBank(QStringLiteral("111-1-11111-1"));
    fines = y->AddRevenueKind(QStringLiteral("ค่าปรับ"));
    msg = std::make_unique<Msg::ScriptedResponder>();
}

void TstOpeFrm::cleanup() {
    // The responder is dropped before the year it answered for.
    msg.reset();
    y.reset();
}

void TstOpeFrm::showsStoredBalances() {
    TOpening o;
    o.BillNo = QStringLiteral("ยก 1");
    o.Date = D("25681001");
    o.Script = QStringLiteral("ยอดยกมาตามเอกสาร");
    TOpeningActivity a;
    a.Main = 1;
    a.Cash = B(1000);
    a.Bank = B(500);
    a.Account = bank;
    o.Activities << a;
    o.Advances << TOpeningAdvance{
        0, 0, D("25680915"), QStringLiteral("ย.1"), QStringLiteral("นายสมชาย"), B(700), 1, 0};
    // Stored before the form exists, so Load must read it back from the database.
    SaveOpening(y->db(), Setup(), o);

    TOpeFrm f(y->db(), Setup());
    f.Load();
    QCOMPARE(f.windowTitle(), QStringLiteral("รายการเปิดบัญชี"));
    QCOMPARE(f.Edit1()->text(), QStringLiteral("ยก 1"));
    QCOMPARE(f.Date1()->date(), D("25681001"));
    QCOMPARE(f.Edit2()->text(), QStringLiteral("ยอดยกมาตามเอกสาร"));
    // Finds the grid row for main 1, sub 0; column 0 holds the "main:sub" pair.
    const int r = f.ActivityRow(1, 0);
    QCOMPARE(r, 0);
    QCOMPARE(Cell(f, 0, r, 0), QStringLiteral("1:0"));
    QCOMPARE(Cell(f, 0, r, 2), QStringLiteral("1,000.00"));
    QCOMPARE(Cell(f, 0, r, 3), QStringLiteral("500.00"));
    // The account cell reads "<key>..<number> :: <name>".
    QCOMPARE(Cell(f, 0, r, 4), QStringLiteral("%1..111-1-11111-1 :: บัญชี 111-1-11111-1").arg(bank));
    // Main activities with sub-activities are heading rows.
    QCOMPARE(Cell(f, 0, f.ActivityRow(LedgerYear::SchoolMain, -1), 0), QStringLiteral("11:-1"));
    // Sub-activity rows begin with an indent and a dash in column 1.
    QCOMPARE(Cell(f, 0, f.ActivityRow(LedgerYear::SchoolMain, y->SchoolSub(1)), 1).left(5),
             QStringLiteral("   - "));
    // Detail rows with their record numbers in a hidden column.
    QCOMPARE(Cell(f, 3, 0, 0), QStringLiteral("15/09/2568"));
    QCOMPARE(Cell(f, 3, 0, 3), QStringLiteral("700.00"));
    // The activity cell begins with the activity key 1.
    QCOMPARE(Cell(f, 3, 0, 4).left(3), QStringLiteral("1.."));
    QVERIFY(f.Grid(3)->isColumnHidden(TOpeFrm::IdColumn(3)));
    QVERIFY(Cell(f, 3, 0, TOpeFrm::IdColumn(3)).toLongLong() > 0);
    // Empty tabs get one empty row.
    QCOMPARE(f.Grid(1)->rowCount(), 1);
    // Hint and list button by tab.
    QVERIFY(f.HintLabel()->isHidden());
    // Tab 1 shows the hint and names the list button for its revenue kinds.
    f.PageControl1()->setCurrentIndex(1);
    QVERIFY(!f.HintLabel()->isHidden());
    QCOMPARE(f.SpeedButton(3)->text(), QStringLiteral("เพิ่ม/ลบรายได้แผ่นดิน"));
    f.PageControl1()->setCurrentIndex(2);
    // Tab 2 hides the list button.
    QVERIFY(f.SpeedButton(3)->isHidden());
    // The default description follows the document number.
    f.Edit1()->setText(QStringLiteral("ยก 2"));
    // 25681001 is shown as "1 ต.ค.68" in the generated description.
    QCOMPARE(f.Edit2()->text(), QStringLiteral("บันทึกยอดยกมาตามเอกสารเลขที่ ยก 2 ลว.1 ต.ค.68"));
}

void TstOpeFrm::refusedBeforeWriting_data() {
    // what picks how the form is spoiled, message is the one expected error (empty for none), tab
    // is the page the form must show afterwards.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tab"); // the tab shown afterwards
    // Each message starts with the tab's name and the 1-based row.
    QTest::newRow("bank money without account")
        << "bank" << QStringLiteral("แท๊ป \"ทะเบียนคุมงบประมาณ\" บรรทัดที่ 1: ") + OpeningNoBankAccount
        << 0;
    QTest::newRow("amount not a number")
        << "text"
        << "แท๊ป \"ทะเบียนคุมงบประมาณ\" บรรทัดที่ 1: จำนวนเงินไม่ถูกต้อง" << 0;
    QTest::newRow("negative amount") << "negative"
                                     << "แท๊ป \"ลูกหนี้เงินยืม\" บรรทัดที่ 1: จำนวนเงินต้องไม่ติดลบ" << 3;
    QTest::newRow("amount without date") << "no date"
                                         << "แท๊ป \"ลูกหนี้เงินยืม\" บรรทัดที่ 1: ยังไม่ได้ระบุวันที่" << 3;
    QTest::newRow("bad date") << "bad date"
                              << "แท๊ป \"ลูกหนี้เงินยืม\" บรรทัดที่ 1: วันที่ไม่ถูกต้อง (วว/ดด/ปปปป)" << 3;
    // The second of two identical rows is reported against the first.
    QTest::newRow("duplicate rows") << "duplicate"
                                    << "แท๊ป \"ลูกหนี้เงินยืม\" บรรทัดที่ 2: ซ้ำกับบรรทัดที่ 1" << 3;
    // The only row with no error: a valid entry whose save question is answered no.
    QTest::newRow("answered no") << "no" << QString() << 0;
}

void TstOpeFrm::refusedBeforeWriting() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    QFETCH(int, tab);
    TOpeFrm f(y->db(), Setup());
    f.Load();
    const QStringList before = y->snapshot();
    // Fills a complete advance on tab 3; the cases below then spoil one cell of it.
    auto advance = [&](int row) {
        Put(f, 3, row, 0, QStringLiteral("15/09/2568"));
        Put(f, 3, row, 1, QStringLiteral("ย.1"));
        Put(f, 3, row, 2, QStringLiteral("นายสมชาย"));
        Put(f, 3, row, 3, QStringLiteral("700"));
        // The first offered activity, as a pick cell only takes offered items.
        Put(f, 3, row, 4, f.PickItems(3, 4).first());
    };
    if (what == QLatin1String("bank")) Put(f, 0, 0, 3, QStringLiteral("500"));
    if (what == QLatin1String("text")) Put(f, 0, 0, 2, QStringLiteral("หนึ่งพัน"));
    if (what == QLatin1String("negative")) {
        advance(0);
        Put(f, 3, 0, 3, QStringLiteral("-5"));
    }
    if (what == QLatin1String("no date")) {
        advance(0);
        Put(f, 3, 0, 0, QString());
    }
    if (what == QLatin1String("bad date")) {
        advance(0);
        Put(f, 3, 0, 0, QStringLiteral("31/02/2568"));
    }
    if (what == QLatin1String("duplicate")) {
        advance(0);
        advance(1);
    }
    if (what == QLatin1String("no")) {
        Put(f, 0, 0, 2, QStringLiteral("100"));
        msg->queueAnswers({false});
    }
    f.SpeedButton1Click();
    // The question is asked in every row, so the checks run only after it is answered yes.
    QCOMPARE(msg->texts(Msg::Kind::Question),
             QStringList{QStringLiteral("ยืนยันบันทึกรายการเปิดบัญชีใช่หรือไม่ ?")});
    QCOMPARE(msg->texts(Msg::Kind::Error),
             message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(msg->texts(Msg::Kind::Information), QStringList());
    // Still Rejected, so the form has not closed itself.
    QCOMPARE(f.result(), int(QDialog::Rejected)); // still open
    // On an error the form switches to the tab holding the faulty row.
    QCOMPARE(f.PageControl1()->currentIndex(), tab);
    // Nothing was written in any case.
    QCOMPARE(y->snapshot(), before);
}

void TstOpeFrm::pickCellsTakeOnlyOfferedItems() {
    TOpeFrm f(y->db(), Setup());
    f.Load();
    // A typed key could name anything, or carry text into a statement.
    Put(f, 1, 0, 2, QStringLiteral("1 OR 1=1..x"));
    // Text that is not an offered item is refused and the cell left empty.
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{kPickOnly});
    QCOMPARE(Cell(f, 1, 0, 2), QString());
    msg->clear();
    // Even "key..name" text is refused when the key is not offered.
    Put(f, 1, 0, 2, QStringLiteral("999..ไม่มี"));
    QCOMPARE(msg->texts(Msg::Kind::Error), QStringList{kPickOnly});
    QCOMPARE(Cell(f, 1, 0, 2), QString());
    msg->clear();
    const QString item = QStringLiteral("%1..ค่าปรับ").arg(fines);
    QVERIFY(f.PickItems(1, 2).contains(item));
    // An offered item is taken without any message.
    Put(f, 1, 0, 2, item);
    QCOMPARE(msg->texts(), QStringList());
    QCOMPARE(Cell(f, 1, 0, 2), item);

    // A sub-activity needs its main activity first, and one that has sub-activities.
    Put(f, 3, 0, 5, f.PickItems(3, 5).first());
    QCOMPARE(msg->texts(Msg::Kind::Error),
             QStringList{QStringLiteral("ยังไม่ได้เลือกกิจกรรมหลัก ให้เลือกกิจกรรมหลักก่อน")});
    QCOMPARE(Cell(f, 3, 0, 5), QString());
    msg->clear();
    Put(f, 3, 0, 4, f.PickItems(3, 4).first()); // activity 1 has no sub-activities
    Put(f, 3, 0, 5, f.PickItems(3, 5).first());
    // The refused sub-activity also clears the main activity just chosen.
    QCOMPARE(msg->texts(Msg::Kind::Error),
             QStringList{QStringLiteral(
                 "กิจกรรม \"เงินอุดหนุนการจัดการศึกษาขั้นพื้นฐาน - รายหัว\" ไม่มีกิจกรรมย่อยในทะเบียน "
                 "ไม่สามารถกำหนดกิจกรรมย่อยได้")});
    QCOMPARE(Cell(f, 3, 0, 4), QString());
    QCOMPARE(Cell(f, 3, 0, 5), QString());
}

void TstOpeFrm::firstTabGuards() {
    TOpeFrm f(y->db(), Setup());
    f.Load();
    // A row with sub -1 is a heading and takes no amount.
    const int heading = f.ActivityRow(LedgerYear::SchoolMain, -1);
    Put(f, 0, heading, 2, QStringLiteral("100"));
    QCOMPARE(msg->texts(Msg::Kind::Error),
             QStringList{QStringLiteral(
                 "รายการ \"เงินรายได้สถานศึกษา\" เป็นรายการหลัก ควรบันทึกข้อมูลในรายการย่อย")});
    QCOMPARE(Cell(f, 0, heading, 2), QString());
    msg->clear();
    // The insurance row refuses first-tab amounts.
    const int insure = f.ActivityRow(LedgerYear::Insure, 0);
    Put(f, 0, insure, 2, QStringLiteral("100"));
    QCOMPARE(msg->texts(Msg::Kind::Error),
             QStringList{QStringLiteral(
                 "รายการเปิดบัญชีของ \"เงินรับฝากประกันสัญญา\" ควรใช้แท๊ปรายการเฉพาะของรายการนั้น")});
    QCOMPARE(Cell(f, 0, insure, 2), QString());
    msg->clear();
    const int reward = f.ActivityRow(LedgerYear::Reward, 0);
    // The reward row refuses a bank account on the first tab.
    Put(f, 0, reward, 4, f.PickItems(0, 4).first());
    QCOMPARE(msg->texts(Msg::Kind::Error),
             QStringList{QStringLiteral("รายการเงินได้แผ่นดินควรบันทึกบัญชีธนาคารในแท๊ปของเงินรายได้แผ่นดิน")});
    QCOMPARE(Cell(f, 0, reward, 4), QString());
}

void TstOpeFrm::totalsCarriedIntoFirstTab() {
    TOpeFrm f(y->db(), Setup());
    f.Load();
    const QString kind = QStringLiteral("%1..ค่าปรับ").arg(fines);
    // Column 4 of tab 1 holds amounts: 80 without an account in column 5, 40 with one, giving
    // reward cash 80 and bank 40 on tab 0.
    Put(f, 1, 0, 4, QStringLiteral("80"));
    Put(f, 1, 1, 4, QStringLiteral("40"));
    Put(f, 1, 1, 5, f.PickItems(1, 5).first());
    const int reward = f.ActivityRow(LedgerYear::Reward, 0);
    QCOMPARE(Cell(f, 0, reward, 2), QStringLiteral("80.00"));
    QCOMPARE(Cell(f, 0, reward, 3), QStringLiteral("40.00"));
    // Tab 2 by status in column 6: the 1,000 with status 1 goes to insurance column 2, the 2,000
    // with status 2 to column 5, and the 500 with status 3 to neither.
    Put(f, 2, 0, 3, QStringLiteral("1000"));
    Put(f, 2, 0, 6, QStringLiteral("1..ถืออยู่"));
    Put(f, 2, 1, 3, QStringLiteral("2000"));
    Put(f, 2, 1, 6, QStringLiteral("2..ฝากต้นสังกัด"));
    Put(f, 2, 2, 3, QStringLiteral("500"));
    Put(f, 2, 2, 6, QStringLiteral("3..ถอนแล้ว"));
    const int insure = f.ActivityRow(LedgerYear::Insure, 0);
    QCOMPARE(Cell(f, 0, insure, 2), QStringLiteral("1,000.00"));
    QCOMPARE(Cell(f, 0, insure, 5), QStringLiteral("2,000.00"));
    Put(f, 4, 0, 3, QStringLiteral("250"));
    // The second offered activity, activity 2, receives the 250 in its first-tab column 5.
    Put(f, 4, 0, 5, f.PickItems(4, 5).at(1)); // activity 2
    QCOMPARE(Cell(f, 0, f.ActivityRow(2, 0), 5), QStringLiteral("250.00"));
    // Carried totals raise no messages.
    QCOMPARE(msg->texts(), QStringList());
    Q_UNUSED(kind);
}

void TstOpeFrm::saveAndCorrect() {
    {
        TOpeFrm f(y->db(), Setup());
        f.Load();
        f.Edit1()->setText(QStringLiteral("ยก 1"));
        f.Date1()->setDate(D("25681001"));
        // The thousands separator is accepted in grid amounts.
        Put(f, 0, 0, 2, QStringLiteral("1,000"));
        Put(f, 0, 0, 3, QStringLiteral("500"));
        Put(f, 0, 0, 4, f.PickItems(0, 4).first());
        Put(f, 1, 0, 0, QStringLiteral("01/10/2568"));
        Put(f, 1, 0, 1, QStringLiteral("RV1"));
        Put(f, 1, 0, 2, QStringLiteral("%1..ค่าปรับ").arg(fines));
        Put(f, 1, 0, 4, QStringLiteral("80"));
        f.SpeedButton1Click();
        QCOMPARE(msg->texts(Msg::Kind::Error), QStringList());
        QCOMPARE(msg->texts(Msg::Kind::Information),
                 QStringList{QStringLiteral("บันทึกรายการเปิดบัญชีเสร็จแล้ว")});
        // A successful save accepts and closes the dialog.
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    QCOMPARE(y->regis(1, 1).cash, B(1000));
    QCOMPARE(y->regis(1, 1).bank, B(500));
    QCOMPARE(y->regis(1, LedgerYear::Reward).cash, B(80));
    // The 500 bank amount reaches the chosen account's balance.
    QCOMPARE(BankBalance(y->db(), bank), B(500));
    QCOMPARE(y->differences(), QStringList());
    msg->clear();
    {
        // Corrected to zero and saved again.
        TOpeFrm f(y->db(), Setup());
        f.Load();
        // Emptied cells are saved as zero rather than skipped.
        Put(f, 0, 0, 2, QString());
        Put(f, 0, 0, 3, QString());
        f.SpeedButton1Click();
        QCOMPARE(msg->texts(Msg::Kind::Information),
                 QStringList{QStringLiteral("บันทึกรายการเปิดบัญชีเสร็จแล้ว")});
    }
    QCOMPARE(y->regis(1, 1).cash, B(0));
    QCOMPARE(y->regis(1, 1).bank, B(0));
    QCOMPARE(BankBalance(y->db(), bank), B(0));
    // After two saves exactly one FLAGS 7 detail row remains, so resaving does not add another.
    QCOMPARE(y->count("SELECT COUNT(*) FROM TB_RDETAIL WHERE FLAGS=7"), qint64(1));
    QCOMPARE(y->differences(), QStringList());
}

void TstOpeFrm::rowRemovedByPopup() {
    TOpening o;
    o.BillNo = QStringLiteral("ยก 1");
    o.Date = D("25681001");
    o.Advances
        << TOpeningAdvance{0,
                           0,
                           D("25680915"),
                           QStringLiteral("ย.1"),
                           QStringLiteral("นายสมชาย"),
                           B(700),
                           1,
                           0}
        << TOpeningAdvance{
               0, 0, D("25680916"), QStringLiteral("ย.2"), QStringLiteral("นายสมศักดิ์"), B(300),
               1, 0};
    SaveOpening(y->db(), Setup(), o);
    // Here count returns the query's value, the record number of the advance that must survive.
    const qint64 kept = y->count("SELECT ID FROM TB_DEBT WHERE BILLNO='ย.2'");

    TOpeFrm f(y->db(), Setup());
    f.Load();
    f.PageControl1()->setCurrentIndex(3);
    // Row 0 is the ย.1 advance, so the popup targets it.
    f.Grid(3)->setCurrentCell(0, 2);
    // PopupFor prepares the menu for the current row and names it in the delete entry.
    QVERIFY(f.PopupFor(3));
    QCOMPARE(f.MenuItem1()->text(), QStringLiteral("ลบ \"เอกสารเลขที่ ย.1\""));
    // The first yes confirms the removal, the second answers the save question.
    msg->queueAnswers({true, true});
    f.MenuItem1Click();
    QCOMPARE(msg->texts(Msg::Kind::Question),
             QStringList{QStringLiteral("ยืนยันลบ \"เอกสารเลขที่ ย.1\" ใช่หรือไม่ ?")});
    // The row leaves the grid at once; the database changes only with the save.
    QCOMPARE(f.Grid(3)->rowCount(), 1);
    f.SpeedButton1Click();
    QCOMPARE(msg->texts(Msg::Kind::Information),
             QStringList{QStringLiteral("บันทึกรายการเปิดบัญชีเสร็จแล้ว")});
    // Only the removed record is gone; the other keeps its record number.
    QCOMPARE(y->count("SELECT COUNT(*) FROM TB_DEBT"), qint64(1));
    // The surviving advance keeps its record number, so the save did not recreate it.
    QCOMPARE(y->count("SELECT ID FROM TB_DEBT"), kept);
}

void TstOpeFrm::menuEntryHasItsWindow() {
    // Cleared first so the check proves RegisterYearForms sets the opener.
    MainOpeners().OpeningBalances = nullptr;
    RegisterYearForms();
    QVERIFY(bool(MainOpeners().OpeningBalances));
}

QTEST_MAIN(TstOpeFrm)
#include "tst_opefrm.moc"
