// The related-registers viewer driven as a user would: each page's grid
// (first rows, column titles) and totals line, the passbook following the
// chosen account, deleting a passbook row nothing owns and being refused on
// one an entry owns (exact texts, nothing written), the print button's
// report by page, the spreadsheet button, and the main window's entry.

#include "common/fiscaldates.h"
#include "data/datautil.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/registers/registerforms.h"
#include "gui/registers/shwfrm.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/related.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the related-registers form directly. The helpers read a table view's model by cell, row
// and header; Heading joins a group title stored under Qt::UserRole + 1. Build fills a LedgerYear
// with a scenario and returns the passbook ids that the deletion tests pick through column 0's
// Qt::UserRole. Tests that only read share one year built in initTestCase. Tests that delete rows
// or compare snapshots build their own through Own, which cleanup drops together with the per-test
// ScriptedResponder. The print test swaps the form's Printer, ChooseReport and AskRange callbacks,
// so what would be printed is captured and no dialog opens.
QString Cell(QTableView* g, int row, int col) {
    return g->model()->index(row, col).data().toString();
}

QStringList Row(QTableView* g, int row) {
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        out << Cell(g, row, c);
    return out;
}

QString Title(QTableView* g, int col) {
    return g->model()->headerData(col, Qt::Horizontal).toString();
}
// "group|title" for a column under a group heading, else the title.
QString Heading(QTableView* g, int col) {
    const QString group = g->model()->headerData(col, Qt::Horizontal, Qt::UserRole + 1).toString();
    // An empty group means the column has no group heading, so only its title is returned.
    return group.isEmpty() ? Title(g, col) : group + QLatin1Char('|') + Title(g, col);
}

// Ids kept from Build for the tests that choose or check particular rows.
struct Scenario {
    qint64 bank = 0;
    qint64 orphan = 0; // a passbook row whose line is gone
    qint64 owned = 0;  // a passbook row of a live line
    // Trimmed bill number of the kept receipt, expected inside the refusal text.
    QString ownedNo;
};

// One of everything: an account of 500 carried in, a bank receipt of 200
// whose line was deleted since and one of 100 still booked; an expense of
// 300 in the first category; an advance of 1,000 cleared with documents of
// 300 and cash of 200; a parent-agency deposit taken back in full and one
// still held; a borrowing of 700.
Scenario Build(LedgerYear& y) {
    Scenario s;
    const qint64 main = y.AddMain(QStringLiteral("กิจกรรมหนึ่ง"));
    const qint64 other = y.AddMain(QStringLiteral("กิจกรรมสอง"));
    s.bank = y.AddBank(QStringLiteral("123-4-56789-0"), B(500));
    y.Receipt({main, 0}, "25681101", B(10000));
    // The receipt into the bank writes a passbook row whose id is kept in RESERV2. Deleting the
    // budget row directly leaves that passbook row without an owner, and RecalcActivity then
    // re-totals the activity. The account still reads 500 + 200 + 100 = 800.
    const qint64 gone = y.Receipt({main, 0}, "25681105", B(200), 1, s.bank);
    s.orphan = y.value("TB_BUDGET", gone, "RESERV2").toLongLong();
    y.exec("DELETE FROM TB_BUDGET WHERE ID=?", {gone});
    RecalcActivity(y.db(), main, 0);
    const qint64 kept = y.Receipt({main, 0}, "25681106", B(100), 1, s.bank);
    s.owned = y.value("TB_BUDGET", kept, "RESERV2").toLongLong();
    s.ownedNo = y.value("TB_BUDGET", kept, "BILLNO").toString().trimmed();
    // Goes to the first category, which the categories page lists first at 300.00.
    y.Expense({main, 0}, "25681103", B(300), CategoryTotals(y.db()).first().Id);
    qint64 debtor = 0, back = 0, held = 0;
    // debtor receives the advance's id for the clearings. 1,000 − 300 − 200 leaves the 500 shown
    // on the advances page.
    y.Advance({main, 0}, "25681110", B(1000), 3, 0, &debtor);
    y.Clearing(debtor, "25681120", B(300), 1, QStringLiteral("บค.1"));
    y.Clearing(debtor, "25681125", B(200), 0, QStringLiteral("ใบเสร็จ 9"));
    // Deposits of 400 and 250 make 650. back is withdrawn in full below, and held keeps its 250.
    y.Send({main, 0}, "25681105", B(400), 0, &back);
    y.Send({main, 0}, "25681106", B(250), 0, &held);
    y.Withdraw({main, 0}, "25681201", back, B(400), 0, QStringLiteral("ถอน 1"));
    y.Borrow({other, 0}, {main, 0}, "25681110", B(700));
    return s;
}

// Finds a row by the id stored under Qt::UserRole in column 0. QFAIL records a failure but returns
// only from this helper.
void ChooseRow(QTableView* g, qint64 id) {
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, 0).data(Qt::UserRole).toLongLong() == id) {
            g->setCurrentIndex(g->model()->index(r, 0));
            return;
        }
    QFAIL("row not shown");
}

} // namespace

class TstShwFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The pages, prints and spreadsheet only read: they share one year.
    void initTestCase() {
        // Built once and only read afterwards, by pages, withdrawnTick, print and spreadsheet.
        shared = std::make_unique<LedgerYear>();
        sharedScenario = Build(*shared);
    }
    void cleanupTestCase() { shared.reset(); }
    // A fresh responder per test, so texts() starts empty.
    void init() { msg = std::make_unique<Msg::ScriptedResponder>(); }
    void cleanup() {
        msg.reset();
        // Drops the year Own made, if any; shared stays until cleanupTestCase.
        y.reset();
    }
    void windowAndFirstPage();
    void pages_data();
    void pages();
    void withdrawnTick();
    void deleteOrphanRow();
    void ownedRowIsRefused();
    void noAccounts();
    void print_data();
    void print();
    void spreadsheet();
    void menuEntryHasItsWindow();

private:
    // A year of the test's own, for the tests that change it.
    LedgerYear& Own() {
        // Replaces any earlier own year; forms built afterwards use y->dm().
        y = std::make_unique<LedgerYear>();
        return *y;
    }
    std::unique_ptr<LedgerYear> shared;
    Scenario sharedScenario;
    std::unique_ptr<LedgerYear> y;
    std::unique_ptr<Msg::ScriptedResponder> msg;
};

void TstShwFrm::windowAndFirstPage() {
    // An own year is needed because a second account is added further down.
    const Scenario s = Build(Own());
    TShwFrm f(y->dm());
    f.Load();
    QCOMPARE(f.windowTitle(), QStringLiteral("ทะเบียนคุมเงินที่เกี่ยวข้อง"));
    QCOMPARE(f.PageControl1()->count(), 5);
    const QStringList tabs = {"บัญชีเงินฝากธนาคาร", "เงินคงเหลือหมวดรายจ่าย", "ลูกหนี้เงินยืม",
                              "รายการส่งฝากต้นสังกัด", "รายการยืมระหว่างกิจกรรม"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(f.PageControl1()->tabText(i), tabs[i]);
    QCOMPARE(f.SpeedButton3()->text(), QStringLiteral("บันทึกเอ็กเซล"));
    QCOMPARE(f.SpeedButton1()->text(), QStringLiteral("พิมพ์"));
    QCOMPARE(f.SpeedButton2()->text(), QStringLiteral("ยกเลิก"));
    QCOMPARE(f.Splitter1()->toolTip(), QStringLiteral("เลื่อนขึ้น/ลงเพื่อปรับมุมมอง"));

    // One account row, 800.00, which still counts the orphaned 200.
    QCOMPARE(f.DBGrid1()->model()->rowCount(), 1);
    QCOMPARE(Row(f.DBGrid1(), 0), (QStringList{"123-4-56789-0", "บัญชี 123-4-56789-0", "800.00"}));
    QCOMPARE(f.CurrentAccount(), s.bank);
    // The chosen account's passbook, by date, the carry-forward row first.
    QCOMPARE(f.DBGrid2()->model()->rowCount(), 3);
    QCOMPARE(Title(f.DBGrid2(), 0), QStringLiteral("วันที่"));
    QCOMPARE(Title(f.DBGrid2(), 5), QStringLiteral("คงเหลือ"));
    QCOMPARE(Cell(f.DBGrid2(), 0, 0), QStringLiteral("1 ต.ค.68"));
    QCOMPARE(Cell(f.DBGrid2(), 0, 5), QStringLiteral("500.00"));
    // The last three cells: 200.00, an empty cell, and the running balance 700.00 = 500 + 200.
    QCOMPARE(Row(f.DBGrid2(), 1).mid(3), (QStringList{"200.00", "", "700.00"}));
    QCOMPARE(Cell(f.DBGrid2(), 1, 0), QStringLiteral("5 พ.ย.68"));
    QCOMPARE(Cell(f.DBGrid2(), 2, 5), QStringLiteral("800.00"));
    QCOMPARE(f.TotalsLabel()->text(), QStringLiteral("รวม 1 บัญชี  ยอดเงินฝากคงเหลือ 800.00 บาท"));

    // A second account: choosing it shows its own passbook.
    const qint64 second = y->AddBank(QStringLiteral("999-9"), B(50));
    f.Load();
    // Reloading keeps the chosen account instead of jumping to the new one.
    QCOMPARE(f.CurrentAccount(), s.bank); // stays on the account it was on
    f.LocateAccount(second);
    QCOMPARE(f.DBGrid2()->model()->rowCount(), 1);
    QCOMPARE(Cell(f.DBGrid2(), 0, 5), QStringLiteral("50.00"));
    // Two accounts now: 800 + 50 = 850.
    QCOMPARE(f.TotalsLabel()->text(), QStringLiteral("รวม 2 บัญชี  ยอดเงินฝากคงเหลือ 850.00 บาท"));
}

void TstShwFrm::pages_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("titles"); // of the first columns, "group|title" under a group
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("totals");

    // The page numbers follow the tab order checked in windowAndFirstPage, starting from the
    // second tab.
    QTest::newRow("categories")
        << 1 << 7 << QStringList{"ชื่อหมวดรายจ่าย", "จำนวนเงิน"} << QStringList{"ลูกจ้างชั่วคราว", "300.00"}
        << QStringLiteral(
               "รวมทุกหมวดรายจ่าย 600.00 บาท"); // with the advance's 300 cleared by documents
    QTest::newRow("advances")
        << 2 << 1
        << QStringList{"รายการยืม|กิจกรรม",   "รายการยืม|ที่เอกสาร",       "รายการยืม|วันที่",
                       "รายการยืม|ผู้ยืม",      "รายการยืม|ยอดยืม",         "ส่งใช้เป็นเอกสาร|เลขที่",
                       "ส่งใช้เป็นเอกสาร|วันที่", "ส่งใช้เป็นเอกสาร|จำนวนเงิน", "ส่งใช้เป็นเงินสด|ที่เอกสาร",
                       "ส่งใช้เป็นเงินสด|วันที่",  "ส่งใช้เป็นเงินสด|จำนวนเงิน",  "คงเหลือ"}
        << QStringList{"กิจกรรมหนึ่ง", "D5",     "10 พ.ย.68", "ผู้ยืม",       "1,000.00", "บค.1",
                       "20 พ.ย.68", "300.00", "ใบเสร็จ 9",  "25 พ.ย.68", "200.00",   "500.00"}
        << QStringLiteral(
               "ยอดยืม 1,000.00  ส่งใช้เป็นเอกสาร 300.00  ส่งใช้เป็นเงินสด 200.00  คงเหลือ 500.00 บาท");
    // The deposit taken back in full comes first; withdrawnTick checks the held one as the second
    // row.
    QTest::newRow("parent-agency deposits")
        << 3 << 2 << QStringList{"กิจกรรม", "ที่เอกสาร"}
        << QStringList{"กิจกรรมหนึ่ง", "S",     "5 พ.ย.68", "เงินสด", "400.00",
                       "1 ธ.ค.68",  "ถอน 1", "400.00",   ""}
        << QStringLiteral("ส่งฝาก 650.00  ถอนแล้ว 400.00  คงเหลือ 250.00 บาท");
    QTest::newRow("borrowing")
        << 4 << 1 << QStringList{"กิจกรรมผู้ยืม|กิจกรรมหลัก",           "กิจกรรมผู้ยืม|กิจกรรมย่อย",
                                 "กิจกรรมให้ยืม|กิจกรรมหลัก",          "กิจกรรมให้ยืม|กิจกรรมย่อย",
                                 "รายละเอียดการยืม/คืนเงิน|ที่เอกสาร",  "รายละเอียดการยืม/คืนเงิน|ลว.",
                                 "รายละเอียดการยืม/คืนเงิน|จำนวนเงิน", "รายละเอียดการยืม/คืนเงิน|คืนเมื่อ"}
        << QStringList{"ผู้ยืม", "", "ผู้ให้ยืม", "", "L", "10 พ.ย.68", "700.00", ""}
        << QStringLiteral("ยืมรวม 1 รายการ 700.00  ยังไม่คืน 700.00 บาท");
}

void TstShwFrm::pages() {
    QFETCH(int, page);
    QFETCH(int, rows);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, first);
    QFETCH(QString, totals);
    TShwFrm f(shared->dm());
    f.Load();
    // The totals line follows the current page, so the page is chosen before the label is read.
    f.PageControl1()->setCurrentIndex(page);
    QTableView* g = f.PageGrid(page);
    QCOMPARE(g->model()->rowCount(), rows);
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(Heading(g, c), titles[c]);
    QCOMPARE(Row(g, 0), first);
    QCOMPARE(f.TotalsLabel()->text(), totals);
    // Reading a page raises no message.
    QCOMPARE(msg->texts(), QStringList());
}

// "ถอนแล้ว" is ticked for a deposit taken back in full; one with nothing
// taken back shows no date and no tick.
void TstShwFrm::withdrawnTick() {
    TShwFrm f(shared->dm());
    f.Load();
    f.PageControl1()->setCurrentIndex(3);
    // Column 8 holds the withdrawn tick as a check state, not text.
    QAbstractItemModel* m = f.GGov()->model();
    QCOMPARE(Title(f.GGov(), 8), QStringLiteral("ถอนแล้ว"));
    QCOMPARE(m->index(0, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m->index(1, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(Row(f.GGov(), 1),
             (QStringList{"กิจกรรมหนึ่ง", "S", "6 พ.ย.68", "เงินสด", "250.00", "", "", "", ""}));
}

void TstShwFrm::deleteOrphanRow() {
    const Scenario s = Build(Own());
    TShwFrm f(y->dm());
    f.Load();
    ChooseRow(f.DBGrid2(), s.orphan);
    // Declining the question must leave the passbook row in place.
    msg->queueAnswers({false});
    // Double-clicking a passbook row is the delete action.
    f.DBGrid2DblClick();
    QCOMPARE(msg->texts(Msg::Kind::Question),
             QStringList{QStringLiteral("ลบ \"D2 ลว.5 พ.ย.68\" ใช่หรือไม่ ?")});
    QVERIFY(y->exists("TB_DEPOSIT", s.orphan));

    msg->clear();
    ChooseRow(f.DBGrid2(), s.orphan);
    msg->queueAnswers({true});
    f.DBGrid2DblClick();
    // With every message kind compared, the question is the only text shown.
    QCOMPARE(msg->texts(), QStringList{QStringLiteral("ลบ \"D2 ลว.5 พ.ย.68\" ใช่หรือไม่ ?")});
    QVERIFY(!y->exists("TB_DEPOSIT", s.orphan));
    // Shown again on the same account, the later row moved down by 200.
    QCOMPARE(f.CurrentAccount(), s.bank);
    // The account drops by the deleted 200: 800 − 200 = 600, and so does the later passbook row.
    QCOMPARE(Row(f.DBGrid1(), 0).last(), QStringLiteral("600.00"));
    QCOMPARE(f.DBGrid2()->model()->rowCount(), 2);
    QCOMPARE(Cell(f.DBGrid2(), 1, 5), QStringLiteral("600.00"));
    QCOMPARE(y->money("TB_BANK", s.bank, "BALANCE"), B(600));
    // After the deletion the year's consistency check reports no differences.
    QCOMPARE(y->differences(), QStringList());
}

void TstShwFrm::ownedRowIsRefused() {
    const Scenario s = Build(Own());
    TShwFrm f(y->dm());
    f.Load();
    // Compared again at the end to prove the refusals wrote nothing.
    const QStringList before = y->snapshot();
    ChooseRow(f.DBGrid2(), s.owned);
    f.DBGrid2DblClick();
    // Refused before any question is asked.
    QCOMPARE(msg->texts(Msg::Kind::Question), QStringList());
    QCOMPARE(msg->texts(Msg::Kind::Error),
             QStringList{
                 QStringLiteral(
                     "ลบรายการนี้ไม่ได้ เพราะเป็นของรายการบัญชี \"%1 ลว.6 พ.ย.68\" กิจกรรม \"กิจกรรมหนึ่ง\"\n"
                     "ให้แก้ไขหรือลบที่รายการบัญชีนั้น")
                     .arg(s.ownedNo)});
    // The carry-forward row is the account's opening balance.
    msg->clear();
    // Row 0 is the carry-forward row.
    f.DBGrid2()->setCurrentIndex(f.DBGrid2()->model()->index(0, 0));
    f.DBGrid2DblClick();
    QCOMPARE(msg->texts(Msg::Kind::Error),
             QStringList{QStringLiteral(
                 "ลบรายการนี้ไม่ได้ เพราะเป็นยอดยกมาของบัญชี\nให้แก้ไขยอดยกมาที่ทะเบียนบัญชีเงินฝากธนาคาร")});
    QCOMPARE(y->snapshot(), before);
}

void TstShwFrm::noAccounts() {
    // An empty year: no accounts, so no current account and an empty passbook.
    Own();
    TShwFrm f(y->dm());
    f.Load();
    QCOMPARE(f.DBGrid1()->model()->rowCount(), 0);
    QCOMPARE(f.DBGrid2()->model()->rowCount(), 0);
    QCOMPARE(f.CurrentAccount(), qint64(0));
    // A double-click with no row shown raises no message.
    f.DBGrid2DblClick();
    QCOMPARE(msg->texts(), QStringList());
    QCOMPARE(f.TotalsLabel()->text(), QStringLiteral("รวม 0 บัญชี  ยอดเงินฝากคงเหลือ 0.00 บาท"));
}

// The report of each page. Reports this build does not compose yet are
// refused with their title before anything is asked.
void TstShwFrm::print_data() {
    QTest::addColumn<int>("page");
    // -1 where the page offers no choice.
    QTest::addColumn<int>("choice"); // on the first page
    QTest::addColumn<int>("report");
    QTest::newRow("accounts summary") << 0 << 0 << 0;
    QTest::newRow("chosen account's passbook") << 0 << 1 << 1;
    QTest::newRow("categories") << 1 << -1 << 4;
    QTest::newRow("advances") << 2 << -1 << 3;
    QTest::newRow("parent-agency deposits") << 3 << -1 << 2;
    QTest::newRow("borrowing") << 4 << -1 << 14;
}

void TstShwFrm::print() {
    QFETCH(int, page);
    QFETCH(int, choice);
    QFETCH(int, report);
    const Scenario& s = sharedScenario;
    TShwFrm f(shared->dm());
    f.Load();
    f.PageControl1()->setCurrentIndex(page);
    QList<TReportParams> printed;
    int asked = 0;
    QDate proposed, proposedTo;
    // The callbacks replace the report-choice and date dialogs and the printing, recording what
    // the form hands over.
    f.Printer = [&](const TReportParams& p) { printed << p; };
    f.ChooseReport = [&](int& index) {
        index = choice;
        return true;
    };
    f.AskRange = [&](QDate& from, QDate& to) {
        ++asked;
        proposed = from;
        proposedTo = to;
        from = QDate(2025, 11, 1);
        to = QDate(2025, 11, 30);
        return true;
    };
    f.SpeedButton1Click();
    const TReportInfo* info = FindReport(report);
    QVERIFY(info);
    TReportParams expected = TReportParams::Numbered(report, QDate(), QDate());
    // expected is only used to ask whether the report can be composed. A refused report must stop
    // before asking for dates or printing.
    if (!ReportAvailable(expected)) {
        QCOMPARE(msg->texts(Msg::Kind::Error),
                 QStringList{QStringLiteral("รายงาน \"") + info->Title +
                             QStringLiteral("\" ยังไม่เปิดให้ใช้งาน")});
        QCOMPARE(printed.size(), 0);
        QCOMPARE(asked, 0);
        return;
    }
    QCOMPARE(msg->texts(), QStringList());
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].Kind, TReportKind::Numbered);
    QCOMPARE(printed[0].ReportNo, report);
    // Only report 1, the chosen account's passbook, carries the current account as its record.
    QCOMPARE(printed[0].Record, report == 1 ? s.bank : qint64(0));
    const bool range = info->Dates == TReportDates::Range;
    // Dates are asked only for reports whose info says they take a range.
    QCOMPARE(asked, range ? 1 : 0);
    if (range) {
        // Both dates start on today (within the open year).
        QCOMPARE(proposed, DefaultDateInYear(LedgerYear::Year));
        QCOMPARE(proposedTo, proposed);
        QCOMPARE(printed[0].DateFrom, QDate(2025, 11, 1));
        QCOMPARE(printed[0].DateTo, QDate(2025, 11, 30));
    }
}

void TstShwFrm::spreadsheet() {
    QTemporaryDir dir;
    TShwFrm f(shared->dm());
    f.Load();
    f.PageControl1()->setCurrentIndex(2);
    // An empty file answer stands for a cancelled save dialog.
    msg->fileAnswers = {QString()};
    f.SpeedButton3Click(); // cancelled: nothing written, nothing said
    QCOMPARE(msg->texts(), QStringList());

    const QString file = dir.filePath(QStringLiteral("ลูกหนี้"));
    msg->fileAnswers = {file};
    f.SpeedButton3Click();
    QCOMPARE(msg->texts(Msg::Kind::Information),
             QStringList{QStringLiteral("บันทึกลงใน \"") + file + QStringLiteral(".xlsx\" เสร็จแล้ว")});
    // The form appends .xlsx to the chosen name.
    QVERIFY(QFileInfo(file + QStringLiteral(".xlsx")).size() > 0);
}

void TstShwFrm::menuEntryHasItsWindow() {
    // Cleared first, so the check proves RegisterRegisterForms sets the entry.
    MainOpeners().RelatedRegisters = nullptr;
    RegisterRegisterForms();
    QVERIFY(bool(MainOpeners().RelatedRegisters));
}

QTEST_MAIN(TstShwFrm)
#include "tst_shwfrm.moc"
