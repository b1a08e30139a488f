// The monthly bank reconciliation: the month's set-up from the passbook, the
// stored items and balances, the statement's lists and balances, and the
// reconciliation window driven as a user would.

#include "common/errors.h"
#include "common/thai.h"
#include "gui/datefield.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "gui/registers/chefrm.h"
#include "ledgerfixture.h"
#include "reconscenario.h"
#include "registers/reconciliation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace recon;

class TstReconciliation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void month_data();
    void month();
    void openingAgainKeepsTheItems();
    void deletingEveryItemSetsTheMonthUpAgain();
    void bothSidesMarkThePassbookRow();
    void balancesOfAMonthNeverStored();
    void refusedItemWritesNothing_data();
    void refusedItemWritesNothing();
    void unknownAccountWritesNothing();

    void windowReconcilesAMonth();
    void windowRestartsAndRefuses();
};

// Runs once before any case: calls ApplyThaiFont and selects the ledger engine, which
// cleanupTestCase stops again after the last case.
void TstReconciliation::initTestCase() {
    ApplyThaiFont();
    LEDGER_SELECT_ENGINE();
}

void TstReconciliation::cleanupTestCase() {
    LEDGER_STOP_ENGINE();
}

// Each row books passbook entries, applies reconciliation steps, enters the statement balance and
// lists what should come out. In "all of them" the adjusted figure is 9600 less C200 2500 and
// interest 30, plus R300 4000 and the charge 50, which is 11120. The register figure is also
// 11120: the rows take the passbook as 10000 before March, less C100, C200 and the February C050,
// plus R300 and the unnumbered 700, while the April C400 is left out.
void TstReconciliation::month_data() {
    QTest::addColumn<QStringList>("bookings");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("setUp");    // the items the set-up made, in list order
    QTest::addColumn<QStringList>("uncashed"); // heading 1 of the deductions
    QTest::addColumn<QStringList>("bankIn");   // heading 2 of the deductions
    QTest::addColumn<QStringList>("unitIn");   // heading 1 of the additions
    QTest::addColumn<QStringList>("bankOut");  // heading 2 of the additions
    QTest::addColumn<QString>("registerBalance");
    QTest::addColumn<QString>("adjusted");

    const QStringList none;
    // 9000 is 10000 less C100; since C100 is marked as recorded by both, it appears in none of the
    // four lists.
    QTest::newRow("cheque cashed in the month")
        << QStringList{"pay C100 1000 25690305"} << QStringList{"both C100"} << "9000"
        << QStringList{"C100"} << none << none << none << none << "9000"
        << "9000";
    // C400 is dated in April, so the March set-up leaves it out, and C200 stays a deduction
    // because the bank has not paid it.
    QTest::newRow("cheque cashed the next month")
        << QStringList{"pay C200 2500 25690320", "pay C400 300 25690402"} << none << "10000"
        << QStringList{"C200"} << QStringList{"C200"} << none << none << none << "7500"
        << "7500";
    QTest::newRow("receipt not yet on the statement")
        << QStringList{"rcv R300 4000 25690330"} << none << "10000" << QStringList{"R300"} << none
        << none << QStringList{"R300"} << none << "14000"
        << "14000";
    QTest::newRow("receipt without a number is no item")
        << QStringList{"rcv - 700 25690310"} << none << "10700" << none << none << none << none
        << none << "10700"
        << "10700";
    // The charge is typed in as a step, never set up from the passbook, so it joins the additions:
    // 9950 plus 50 gives the register's 10000.
    QTest::newRow("bank charge") << none << QStringList{"charge 50"} << "9950" << none << none
                                 << none << none << QStringList{ChargeText} << "10000"
                                 << "10000";
    // Interest the bank credited but the unit has not booked is deducted: 10030 less 30 is 10000.
    QTest::newRow("interest the unit has not booked")
        << none << QStringList{"interest 30"} << "10030" << none << none
        << QStringList{InterestText} << none << none << "10000"
        << "10000";
    QTest::newRow("all of them") << QStringList{"pay C100 1000 25690305", "pay C200 2500 25690320",
                                                "rcv R300 4000 25690330", "rcv - 700 25690310",
                                                "pay C400 300 25690402",  "pay C050 80 25690228"}
                                 << QStringList{"both C100", "charge 50", "interest 30"} << "9600"
                                 << QStringList{"C100", "C200", "R300"} << QStringList{"C200"}
                                 << QStringList{InterestText} << QStringList{"R300"}
                                 << QStringList{ChargeText} << "11120"
                                 << "11120";
    // The cheque was marked as cashed although the bank has not paid it: the
    // balances disagree by its amount.
    QTest::newRow("an item wrongly marked")
        << QStringList{"pay C200 2500 25690320"} << QStringList{"both C200"} << "10000"
        << QStringList{"C200"} << none << none << none << none << "7500"
        << "10000";
}

// Runs one data row through the whole round: set-up, steps, stored balances, reopening and the
// composed statement. The last check confirms that none of it changed the ledger.
void TstReconciliation::month() {
    QFETCH(QStringList, bookings);
    QFETCH(QStringList, steps);
    QFETCH(QString, statement);
    QFETCH(QStringList, setUp);
    QFETCH(QStringList, uncashed);
    QFETCH(QStringList, bankIn);
    QFETCH(QStringList, unitIn);
    QFETCH(QStringList, bankOut);
    QFETCH(QString, registerBalance);
    QFETCH(QString, adjusted);

    LedgerYear y;
    const qint64 account = Book(y, bookings);
    const TReconMonth m = March(account);

    // Opening the month sets it up from the passbook: cheques and numbered
    // transfers of the month only, recorded by the unit only.
    bool madeNow = false;
    // The third argument reports whether this call built the items, which separates a first set-up
    // from a plain read.
    const QList<TChequeItem> first = OpenReconMonth(y.db(), m, &madeNow);
    QVERIFY(madeNow);
    QCOMPARE(Names(first), setUp);
    // Every set-up item is recorded by the unit only and points at its passbook row. Its direction
    // follows whichever of RECEIVE and PAY holds the money, and its price is the sum of both
    // columns.
    for (const TChequeItem& i : first) {
        QCOMPARE(i.XFlags, int(crUnitOnly));
        QVERIFY(i.Deposit > 0);
        QCOMPARE(i.Flags,
                 y.money("TB_DEPOSIT", i.Deposit, "RECEIVE").isZero() ? int(cdOut) : int(cdIn));
        QCOMPARE(i.Price, y.money("TB_DEPOSIT", i.Deposit, "RECEIVE") +
                              y.money("TB_DEPOSIT", i.Deposit, "PAY"));
        // Item dates are Buddhist-era text in YYYYMMDD form, so "256903" is March 2569, which the
        // code also writes as QDate 2026-03.
        QCOMPARE(i.DateText.left(6), QStringLiteral("256903"));
    }
    Reconcile(y, m, steps);

    // The balances as the user stores them when printing.
    TReconBalances b = ReadReconBalances(y.db(), m);
    // Before any save, Stored is false and Register already holds the passbook's month-end
    // balance.
    QVERIFY(!b.Stored);
    QCOMPARE(b.Register, Baht(registerBalance)); // the passbook at the end of March
    b.Statement = Baht(statement);
    b.BankName = QStringLiteral("กรุงไทย สาขาทดสอบ");
    b.StatementDate = QDate(2026, 3, 31);
    SaveReconBalances(y.db(), m, b);

    // Reopened later: the same items (no second set-up) and the same balances.
    const QStringList stored = Names(ReconItems(y.db(), m));
    QCOMPARE(Names(OpenReconMonth(y.db(), m, &madeNow)), stored);
    // In the rows with no set-up items, such as "bank charge", nothing is stored, so reopening
    // counts as a fresh set-up and madeNow comes back true.
    QCOMPARE(madeNow, stored.isEmpty()); // a month without items is taken from the passbook again
    const TReconBalances again = ReadReconBalances(y.db(), m);
    QVERIFY(again.Stored);
    QCOMPARE(again.Register, Baht(registerBalance));
    QCOMPARE(again.Statement, Baht(statement));
    QCOMPARE(again.BankName, QStringLiteral("กรุงไทย สาขาทดสอบ"));
    QCOMPARE(again.StatementDate, QDate(2026, 3, 31));

    // The statement is composed from the stored items and balances only, so each list and total
    // must come back as it was saved.
    const TReconStatement s =
        ComposeReconStatement(ReconItems(y.db(), m), again.Statement, again.Register);
    QCOMPARE(Names(s.Uncashed), uncashed);
    QCOMPARE(Names(s.BankIn), bankIn);
    QCOMPARE(Names(s.UnitIn), unitIn);
    QCOMPARE(Names(s.BankOut), bankOut);
    QCOMPARE(s.Adjusted(), Baht(adjusted));
    QCOMPARE(s.Register, Baht(registerBalance));
    // Difference is the adjusted bank balance less the register. In "an item wrongly marked" that
    // is 10000 less 7500, the amount of C200.
    QCOMPARE(s.Difference(), Baht(adjusted) - Baht(registerBalance));
    // The reconciliation never touches the books.
    QCOMPARE(y.differences(), QStringList());
}

// OpenReconMonth keeps whatever items a month already has. RestartReconMonth rebuilds them from
// the passbook, dropping typed-in items, and affects only the one account and month.
void TstReconciliation::openingAgainKeepsTheItems() {
    LedgerYear y;
    const qint64 account = Book(y, {"pay C100 1000 25690305"});
    const TReconMonth m = March(account);
    OpenReconMonth(y.db(), m);
    // A cheque booked after the month was set up is not taken over by itself...
    TPayment p = y.payment({1, 0}, "25690325", B(200), Category, account);
    p.ChequeNo = QStringLiteral("C900");
    SavePayment(y.db(), LedgerYear::Year, -1, p);
    // C900 was booked after the set-up, so a plain reopen still shows only C100.
    QCOMPARE(Names(OpenReconMonth(y.db(), m)), QStringList{"C100"});
    // ...starting the month again takes it, and drops what was typed in.
    Reconcile(y, m, {"charge 50"});
    QCOMPARE(Names(ReconItems(y.db(), m)), (QStringList{"C100", ChargeText}));
    QCOMPARE(Names(RestartReconMonth(y.db(), m)), (QStringList{"C100", "C900"}));
    // Other months and accounts keep theirs.
    const TReconMonth april{account, 2569, 4};
    Reconcile(y, april, {"charge 20"});
    // April's typed-in charge must survive a March restart on the same account.
    RestartReconMonth(y.db(), m);
    QCOMPARE(Names(ReconItems(y.db(), april)), QStringList{ChargeText});
}

// Once the last item is deleted the month counts as empty, and the next open sets it up from the
// passbook again.
void TstReconciliation::deletingEveryItemSetsTheMonthUpAgain() {
    LedgerYear y;
    const qint64 account = Book(y, {"pay C100 1000 25690305", "pay C200 50 25690306"});
    const TReconMonth m = March(account);
    const QList<TChequeItem> items = OpenReconMonth(y.db(), m);
    QCOMPARE(items.size(), 2);
    DeleteChequeItem(y.db(), items.at(0).Id);
    QCOMPARE(ReconItems(y.db(), m).size(), 1);
    DeleteChequeItem(y.db(), items.at(1).Id);
    QVERIFY(ReconItems(y.db(), m).isEmpty());
    bool madeNow = false;
    QCOMPARE(Names(OpenReconMonth(y.db(), m, &madeNow)), (QStringList{"C100", "C200"}));
    QVERIFY(madeNow);
}

// Marking an item as recorded by both sets PAYCHECK on its passbook row to 1, and turning it back
// to unit-only clears it. The item's link to the passbook row is never taken from the caller.
void TstReconciliation::bothSidesMarkThePassbookRow() {
    LedgerYear y;
    const qint64 account = Book(y, {"pay C100 1000 25690305"});
    const TReconMonth m = March(account);
    TChequeItem i = OpenReconMonth(y.db(), m).at(0);
    QCOMPARE(y.value("TB_DEPOSIT", i.Deposit, "PAYCHECK").toInt(), 0);
    i.XFlags = crBoth;
    // Saving under an existing id returns that same id.
    QCOMPARE(SaveChequeItem(y.db(), m, i.Id, i), i.Id);
    QCOMPARE(y.value("TB_DEPOSIT", i.Deposit, "PAYCHECK").toInt(), 1);
    // An edit keeps the passbook row even when it is handed another.
    TChequeItem edited = ReadChequeItem(y.db(), i.Id);
    QCOMPARE(edited.Deposit, i.Deposit);
    edited.XFlags = crUnitOnly;
    edited.Deposit = 0;
    edited.Script = QStringLiteral("แก้คำอธิบาย");
    SaveChequeItem(y.db(), m, i.Id, edited);
    // Deposit was handed 0, yet the item still clears PAYCHECK on its original row, and reading it
    // back shows the original Deposit.
    QCOMPARE(y.value("TB_DEPOSIT", i.Deposit, "PAYCHECK").toInt(), 0);
    QCOMPARE(ReadChequeItem(y.db(), i.Id).Deposit, i.Deposit);
    QCOMPARE(ReadChequeItem(y.db(), i.Id).Script, QStringLiteral("แก้คำอธิบาย"));
    // A typed-in item names no passbook row.
    TChequeItem typed = edited;
    typed.Deposit = i.Deposit;
    // An id of -1 stores a new item under a fresh id. Even though a Deposit was handed in, the
    // item is stored with Deposit 0 and ACCEPT 0.
    const qint64 id = SaveChequeItem(y.db(), m, -1, typed);
    QVERIFY(id != i.Id);
    QCOMPARE(ReadChequeItem(y.db(), id).Deposit, qint64(0));
    QCOMPARE(y.value("TB_CHEQUE", id, "ACCEPT").toInt(), 0);
}

// An unstored month gets default balances: the default bank name, a zero statement balance, its
// last day as statement date, and the register as the passbook at that month's end. With the 250
// carry-forward, February ends at 10250, March at 9250 after C100, and April at 9950 after the 700
// receipt.
void TstReconciliation::balancesOfAMonthNeverStored() {
    LedgerYear y;
    const qint64 account = Book(y, {"pay C100 1000 25690305", "rcv - 700 25690401"});
    // Opening balance 250 in the carry-forward row, dated 1 October.
    y.exec("INSERT INTO TB_DEPOSIT (BKID, R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RECEIVE, PAY, "
           "BALANCE, RESERV) "
           "VALUES (?, 0, 0, ' ', '25681001', 'ยอดยกมา', 0, 0, 250, -1)",
           {account});
    const TReconMonth february{account, 2569, 2};
    const TReconBalances b = ReadReconBalances(y.db(), february);
    QVERIFY(!b.Stored);
    QCOMPARE(b.BankName, QStringLiteral("ธนาคาร"));
    QCOMPARE(b.Register, B(10250)); // the month's end, not today's balance
    QCOMPARE(b.Statement, Money());
    QCOMPARE(b.StatementDate, QDate(2026, 2, 28));
    QCOMPARE(ReadReconBalances(y.db(), March(account)).Register, B(9250));
    QCOMPARE(ReadReconBalances(y.db(), TReconMonth{account, 2569, 4}).Register, B(9950));
    // A stored 0 stays 0.
    TReconBalances zero = b;
    zero.Register = Money();
    zero.Statement = Money();
    // A saved zero must not fall back to the passbook default, so Stored separates it from a month
    // never saved.
    SaveReconBalances(y.db(), february, zero);
    QCOMPARE(ReadReconBalances(y.db(), february).Register, Money());
    QVERIFY(ReadReconBalances(y.db(), february).Stored);
    // December rolls over into the next calendar year.
    QCOMPARE(TReconMonth({account, 2568, 12}).LastDay(), QDate(2025, 12, 31));
}

// The field column is the index ChequeItemProblem reports for the offending input.
void TstReconciliation::refusedItemWritesNothing_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("cheque");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    QTest::newRow("no amount") << "0"
                               << "25690331"
                               << ""
                               << "จำนวนเงินต้องมากกว่า 0" << 3;
    QTest::newRow("negative amount") << "-5"
                                     << "25690331"
                                     << ""
                                     << "จำนวนเงินต้องมากกว่า 0" << 3;
    QTest::newRow("no date") << "5"
                             << ""
                             << ""
                             << "วันที่ไม่ถูกต้อง" << 1;
    // Thirty-one characters, one over the limit the message states.
    QTest::newRow("number too long") << "5"
                                     << "25690331" << QString(31, u'9')
                                     << "ช่อง \"เลขที่เช็ค/ใบโอน\" ยาวเกินไป ใส่ได้ไม่เกิน 30 ตัวอักษร" << 2;
}

// Each bad item gets the same message twice: once from the check ChequeItemProblem, and once from
// the OrvError that SaveChequeItem throws. The snapshot comparison shows the refused save left
// every table unchanged.
void TstReconciliation::refusedItemWritesNothing() {
    QFETCH(QString, price);
    QFETCH(QString, date);
    QFETCH(QString, cheque);
    QFETCH(QString, message);
    QFETCH(int, field);
    LedgerYear y;
    const qint64 account = Book(y, {});
    TChequeItem i;
    i.Price = Baht(price);
    i.DateText = date;
    i.ChequeNo = cheque;
    int at = -1;
    QCOMPARE(ChequeItemProblem(i, &at), message);
    QCOMPARE(at, field);
    const QStringList before = y.snapshot();
    try {
        SaveChequeItem(y.db(), March(account), -1, i);
        QFAIL("saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(y.snapshot(), before);
}

// Opening a month for an account id the ledger does not hold throws, and writes nothing before it
// does.
void TstReconciliation::unknownAccountWritesNothing() {
    LedgerYear y;
    Book(y, {"pay C100 1000 25690305"});
    const QStringList before = y.snapshot();
    try {
        OpenReconMonth(y.db(), March(999));
        QFAIL("opened");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ไม่พบบัญชีธนาคารที่เลือก"));
    }
    QCOMPARE(y.snapshot(), before);
}

namespace {

// Collects every cell's text in column order, using an empty string for a missing cell, so whole
// rows can be compared as lists.
QStringList GridRow(QTableWidget* grid, int row) {
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return out;
}

// Looks a row up by the text in column 2, where the grid shows the cheque or transfer number.
// Returns -1 when no row matches.
int RowOf(QTableWidget* grid, const QString& number) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 2) && grid->item(r, 2)->text() == number) return r;
    return -1;
}

} // namespace

// An uncashed cheque and a bank charge: the officer opens the month, marks
// the cashed cheque, types the charge in, enters the bank's balance and
// prints; the statement's balances agree, and the month reopens as left.
void TstReconciliation::windowReconcilesAMonth() {
    LedgerYear y;
    const qint64 account = Book(y, {"pay C100 1000 25690305", "pay C200 2500 25690320"});
    // Records the text of every message shown and answers questions from the queue, so the
    // window's dialogs never block.
    Msg::ScriptedResponder answers;
    QList<TReportParams> printed;
    {
        TCheFrm w(y.db());
        w.SetPrinter([&](const TReportParams& p) { printed << p; });
        // Loading with a date in March 2569 preselects that month and year; picking the account
        // then fills the grid.
        w.Load(QDate(2026, 3, 15));
        // Keys are picked from the lists, never typed.
        QVERIFY(!w.ComboBox1()->isEditable());
        QVERIFY(!w.ComboBox2()->isEditable());
        SelectItemByKey(w.ComboBox1(), account);
        QCOMPARE(w.ComboBox2()->currentIndex(), 2); // March
        QCOMPARE(w.Edit1()->text(), QStringLiteral("2569"));
        QTableWidget* grid = w.DBGrid1();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(GridRow(grid, 0), (QStringList{"5 มี.ค.69", "D2", "C100", "รายการ", "", "1,000.00",
                                                "ร.ร.บันทึก ธ.ยังไม่บันทึก"}));
        // Register balance 6500 is 10000 less C100 1000 and C200 2500.
        QCOMPARE(w.Edit3()->text(), QStringLiteral("6500.00")); // the passbook at the end of March
        QCOMPARE(w.Edit4()->text(), QStringLiteral("ธนาคาร"));

        // C100 was cashed: recorded by both.
        grid->setCurrentCell(RowOf(grid, "C100"), 0);
        // Opens the edit panel on the current row. The label shows the stored item's id, and
        // RadioButton2 marks it as recorded by the unit only.
        w.MenuItem6Click();
        QVERIFY(!w.Panel3()->isHidden());
        QCOMPARE(w.Label21()->text(),
                 QStringLiteral("(ID: %1)").arg(ReconItems(y.db(), March(account)).at(0).Id));
        QCOMPARE(w.Edit6()->text(), QStringLiteral("C100"));
        QVERIFY(w.RadioButton2()->isChecked());
        QVERIFY(!w.CheckBox1()->isChecked());
        // RadioButton3 turns the item to recorded by both, as the status column shows after the
        // save.
        w.RadioButton3()->setChecked(true);
        w.SpeedButton1Click();
        QVERIFY(w.Panel3()->isHidden());
        QCOMPARE(grid->item(RowOf(grid, "C100"), 6)->text(), QStringLiteral("บันทึกทั้ง 2 หน่วยแล้ว"));

        // The bank's charge, typed in.
        w.SpeedButton3Click();
        QCOMPARE(w.Label21()->text(), QStringLiteral("(ID: 0)"));
        QVERIFY(w.RadioButton1()->isChecked());
        w.Edit5()->setText(QStringLiteral("BS03"));
        w.Date2()->setDate(QDate(2026, 3, 31));
        w.Edit7()->setText(QStringLiteral("50"));
        w.Edit8()->setText(ChargeText);
        w.CheckBox1()->setChecked(false);
        w.SpeedButton1Click();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(answers.texts(), QStringList());

        // The bank's balance: 10,000 less C100 and the charge.
        w.Edit2()->setText(QStringLiteral("8950"));
        w.Edit4()->setText(QStringLiteral("กรุงไทย"));
        w.Date1()->setDate(QDate(2026, 3, 31));
        QCOMPARE(w.Label20()->text(),
                 QStringLiteral("ยอดหลังปรับปรุง 6,500.00 บาท  ตรงกับยอดตามทะเบียน"));
        answers.queueAnswers({true});
        // With the edit panel hidden, SpeedButton1 stores the balances and prints after one
        // confirmation instead of saving an item. The printer callback receives the account and
        // the month's first and last day.
        w.SpeedButton1Click();
        QCOMPARE(answers.texts(), QStringList{"พิมพ์งบเปรียบเทียบธนาคารใช่หรือไม่ ?"});
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.at(0).ReportNo, 18);
        QCOMPARE(printed.at(0).Record, account);
        QCOMPARE(printed.at(0).DateFrom, QDate(2026, 3, 1));
        QCOMPARE(printed.at(0).DateTo, QDate(2026, 3, 31));
    }
    const TReconMonth m = March(account);
    const TReconBalances b = ReadReconBalances(y.db(), m);
    const TReconStatement s = ComposeReconStatement(ReconItems(y.db(), m), b.Statement, b.Register);
    QCOMPARE(Names(s.Uncashed), QStringList{"C200"});
    QCOMPARE(Names(s.BankOut), QStringList{ChargeText});
    QCOMPARE(s.Adjusted(), B(6500));
    QCOMPARE(s.Difference(), Money());

    // Reopened later: the same items and balances.
    TCheFrm again(y.db());
    again.SetPrinter([](const TReportParams&) {});
    again.Load(QDate(2026, 5, 2));
    SelectItemByKey(again.ComboBox1(), account);
    again.ComboBox2()->setCurrentIndex(2);
    QCOMPARE(again.DBGrid1()->rowCount(), 3);
    QCOMPARE(again.Edit2()->text(), QStringLiteral("8950.00"));
    QCOMPARE(again.Edit3()->text(), QStringLiteral("6500.00"));
    QCOMPARE(again.Edit4()->text(), QStringLiteral("กรุงไทย"));
    QCOMPARE(again.Date1()->date(), QDate(2026, 3, 31));
}

void TstReconciliation::windowRestartsAndRefuses() {
    LedgerYear y;
    const qint64 account = Book(y, {"pay C100 1000 25690305"});
    Msg::ScriptedResponder answers;
    TCheFrm w(y.db());
    // Any print here fails the case, because every path below is refused or cancelled.
    w.SetPrinter([](const TReportParams&) { QFAIL("printed"); });
    w.Load(QDate(2026, 3, 15));
    SelectItemByKey(w.ComboBox1(), account);
    QTableWidget* grid = w.DBGrid1();
    QCOMPARE(grid->rowCount(), 1);

    // An amount that is no number is refused, nothing written.
    w.SpeedButton3Click();
    // Text that is no number is refused with the same message as a zero amount. The panel stays
    // open and nothing is written.
    w.Edit7()->setText(QStringLiteral("ห้าสิบ"));
    const QStringList before = y.snapshot();
    w.SpeedButton1Click();
    QCOMPARE(answers.texts(Msg::Kind::Error), QStringList{"จำนวนเงินต้องมากกว่า 0"});
    QVERIFY(!w.Panel3()->isHidden());
    QCOMPARE(y.snapshot(), before);
    // SpeedButton2 leaves the edit panel without saving.
    w.SpeedButton2Click(); // back to the list
    QVERIFY(w.Panel3()->isHidden());

    // A bank balance that is no number is refused before printing.
    answers.clear();
    // An amount that does not parse leaves the agreement label empty, and the print step stops at
    // an error before writing anything.
    w.Edit2()->setText(QStringLiteral("abc"));
    QCOMPARE(w.Label20()->text(), QString());
    w.SpeedButton1Click();
    QCOMPARE(answers.texts(), QStringList{"ยอดคงเหลือจากธนาคารไม่ถูกต้อง"});
    QCOMPARE(y.snapshot(), before);

    // Deleting, then starting the month again.
    answers.clear();
    grid->setCurrentCell(0, 0);
    answers.queueAnswers({true});
    // Deleting asks once, names the number in the question, and removes the item from both the
    // grid and the database.
    w.MenuItem5Click();
    QCOMPARE(answers.texts(), QStringList{"ลบ \"เช็ค/ใบโอนเลขที่ C100\" ใช่หรือไม่ ?"});
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(ReconItems(y.db(), March(account)).isEmpty());
    answers.clear();
    answers.queueAnswers({true});
    // A restart asks for confirmation and then reports it is done. After that, the grid again
    // holds C100 set up from the passbook.
    w.MenuItem7Click();
    QCOMPARE(answers.texts(),
             (QStringList{"ยืนยันจะยกเลิกรายการที่มีอยู่ทั้งหมดเพื่อเริ่มต้นสร้างรายการใหม่ใช่หรือไม่ ?",
                          "เริ่มต้นรายการใหม่แล้ว"}));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("C100"));

    // A year of three characters shows nothing.
    w.Edit1()->setText(QStringLiteral("256"));
    QCOMPARE(grid->rowCount(), 0);
    w.Edit1()->setText(QStringLiteral("2569"));
    QCOMPARE(grid->rowCount(), 1);
}

QTEST_MAIN(TstReconciliation)
#include "tst_reconciliation.moc"
