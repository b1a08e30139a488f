// Bank deposits and withdrawals, bank interest and refunds booked and
// rebooked on a real year database: the ledger line, the passbook row, both
// accounts' balances, the expense category and the activity's purses, and
// that every stored balance equals a full recomputation afterwards. Built
// once per engine (embedded, Firebird server, MariaDB).

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/bankmove.h"
#include "entry/interest.h"
#include "entry/refund.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QTest>

#include <functional>

namespace {

// Every booking in this file is dated kDay, so a saved ledger line's BILLDATE is stored as the
// Buddhist-era text 25681105, which bankMove checks.
const QDate kDay(2025, 11, 5); // 5 Nov 2568

// Turns a data-table amount string such as "1500.25" or "-5" into Money through Amt; the strings
// are plain ASCII digits, so converting to Latin-1 loses nothing.
Money A(const QString& text) {
    return Amt(text.toLatin1().constData());
}

// Set in initTestCase and cleared in cleanupTestCase; World binds a reference to it, so a World
// may only be built while a test function runs.
LedgerYear* g_year = nullptr;
// Never reset, so every World gets activity and account names no earlier case used, even though
// all cases share one year database.
int g_case = 0;

// Every case books on an activity and accounts of its own: the activity holds
// 5,000 in cash, account A has an opening balance of 1,000, B none.
struct World {
    // The shared year that all bookings, reads and failure injections of this case go through.
    LedgerYear& y;
    // The case's own main activity, with sub 0.
    Act act;
    // Bank account ids of A and B, filled by the constructor.
    qint64 a = 0;
    qint64 b = 0;
    // Order matters: the counter is bumped first so the names below are unique, then the activity
    // and both accounts are created, and only then is 5,000 received into the activity so it has
    // cash to deposit.
    World() : y(*g_year) {
        ++g_case;
        act = {y.AddMain(QStringLiteral("ทดสอบฝากถอน %1").arg(g_case)), 0};
        a = y.AddBank(QStringLiteral("100-%1").arg(g_case), B(1000));
        b = y.AddBank(QStringLiteral("200-%1").arg(g_case));
        y.Receipt(act, QStringLiteral("25681001"), B(5000), 0);
    }
    // Runs even when a QCOMPARE returns early, so a failure injected with failOn never leaks into
    // the next case on the shared database.
    ~World() { y.clearFailures(); }
    // Maps the data-table letters to account ids; any other text gives 0, which the refusal cases
    // use as "no account".
    qint64 account(const QString& which) const { return which == u'A' ? a : which == u'B' ? b : 0; }
    // Builds a bank move on this case's activity with a fixed document number, date and
    // description, so only direction, account and amount vary between rows.
    TBankMove move(int direction, const QString& account, Money amount) const {
        TBankMove m;
        m.Main = act.main;
        m.Sub = act.sub;
        m.BillNo = QStringLiteral("ฝ 1/2569");
        m.Date = kDay;
        m.Script = QStringLiteral("นำเงินฝากธนาคาร");
        m.Amount = amount;
        m.Direction = direction;
        m.Bank = this->account(account);
        return m;
    }
    // Same as move but for interest, which has no direction; a negative amount is passed through
    // unchanged.
    TInterest interest(const QString& account, Money amount) const {
        TInterest t;
        t.Main = act.main;
        t.Sub = act.sub;
        t.BillNo = QStringLiteral("ด 1");
        t.Date = kDay;
        t.Script = QStringLiteral("ดอกเบี้ยงวด 1");
        t.Amount = amount;
        t.Bank = this->account(account);
        return t;
    }
    // A refund names an expense category instead of a bank account.
    TRefund refund(qint64 category, Money amount) const {
        TRefund r;
        r.Main = act.main;
        r.Sub = act.sub;
        r.BillNo = QStringLiteral("คืน 1");
        r.Date = kDay;
        r.Script = QStringLiteral("คืนเงินจ่ายไม่หมด");
        r.Amount = amount;
        r.Category = category;
        return r;
    }
    // The stored balance column of a bank account row, which the bookings update.
    Money balance(qint64 account) { return y.money("TB_BANK", account, "BALANCE"); }
    // Category balances live in TB_MATH; categories are shared by every case on the year, so tests
    // compare changes rather than absolute values.
    Money category(qint64 id) { return y.money("TB_MATH", id, "BALANCE"); }
    // Counts passbook rows whose RESERV points back at the ledger line; a bank move or interest
    // line must own exactly one, a refund none.
    qint64 passbookRows(qint64 line) {
        return y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(line));
    }
    // Parses the three purses written as "x/y/z", e.g. "3499.75/1500.25/0" after depositing
    // 1500.25 of the 5,000 cash; the text must have exactly three parts or indexing p[2] goes out
    // of range.
    LedgerYear::P purses(const QString& text) {
        const QStringList p = text.split(u'/');
        return {A(p[0]), A(p[1]), A(p[2])};
    }
    // An empty list means no dangling rows and every stored balance matches a full recomputation;
    // nearly every test ends by requiring that.
    QStringList problems() { return y.orphans() + y.differences(); }
};

// Checks a refusal two ways: the OrvError must carry exactly the expected message, and the
// database snapshot must equal the one taken before, so a refused save leaves nothing behind. If
// save returns normally, QFAIL ends the test at once; an exception of another type is not caught
// here.
void ExpectRefusal(World& w, const std::function<void()>& save, const QString& message) {
    const QStringList before = w.y.snapshot();
    try {
        save();
        QFAIL("saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(w.y.snapshot(), before);
}

} // namespace

// QtTest runs the private slots in declaration order, and each name_data slot feeds rows to the
// slot of the same name. All functions share the one LedgerYear, and each one builds its own
// World.
class TstBookings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The engine must be chosen before the year database is created, since LedgerYear is built
    // against it.
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    // Teardown runs in reverse order: the global is cleared first so nothing can reach a destroyed
    // year, and the engine is stopped last.
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }

    void bankMove_data();
    void bankMove();
    void bankMoveRebook_data();
    void bankMoveRebook();
    void bankMoveRefused_data();
    void bankMoveRefused();
    void bankMoveEditOnAnOverdrawnAccount();
    void bankMoveFailureHalfWayLeavesNothing();
    void bankMoveDeleteGivesEverythingBack();
    void bankMoveOnSubActivity();
    void bankMoveLoad();

    void interest_data();
    void interest();
    void interestRebook_data();
    void interestRebook();
    void interestRefused_data();
    void interestRefused();
    void interestAndReceiptKeepToTheirForms();
    void interestDelete();

    void refundablePaymentsAreExpensesOldestFirst();
    void refund();
    void refundRebook_data();
    void refundRebook();
    void refundRefused_data();
    void refundRefused();
    void refundDelete();

private:
    // Owns the year for the whole run; g_year only borrows it.
    std::unique_ptr<LedgerYear> m_year;
};

// --- bank moves ------------------------------------------------------------------------

void TstBookings::bankMove_data() {
    // Direction is stored as an int so the enum value can be compared with the stored RESERV1
    // column.
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("balance"); // of the account afterwards
    QTest::addColumn<QString>("purses");

    // Worked row: A starts at 1,000, so 1000 + 1500.25 = 2500.25, and the cash purse falls from
    // 5000 to 3499.75 while the second purse holds what was deposited.
    QTest::newRow("deposit into A") << int(bdDeposit) << "A"
                                    << "1500.25"
                                    << "2500.25"
                                    << "3499.75/1500.25/0";
    // The smallest amount, one satang, into the empty account B.
    QTest::newRow("deposit into B") << int(bdDeposit) << "B"
                                    << "0.01"
                                    << "0.01"
                                    << "4999.99/0.01/0";
    // Depositing exactly all 5,000 of cash is allowed and leaves the cash purse at 0.
    QTest::newRow("deposit of all the cash") << int(bdDeposit) << "B"
                                             << "5000"
                                             << "5000"
                                             << "0/5000/0";
    // A withdrawal moves money the other way: A drops 1000 − 400 = 600, cash rises to 5400 and the
    // second purse goes negative, -400.
    QTest::newRow("withdrawal from A") << int(bdWithdrawal) << "A"
                                       << "400"
                                       << "600"
                                       << "5400/-400/0";
    // Withdrawing the whole balance is allowed and leaves A at exactly 0.
    QTest::newRow("withdrawal of the whole balance") << int(bdWithdrawal) << "A"
                                                     << "1000"
                                                     << "0"
                                                     << "6000/-1000/0";
}

// Saves a new bank move (line id -1) and then checks each place it lands: the ledger line's
// columns, the line's and the activity register's purses, the account balance, and the single
// passbook row linked both ways.
void TstBookings::bankMove() {
    QFETCH(int, direction);
    QFETCH(QString, account);
    QFETCH(QString, amount);
    QFETCH(QString, balance);
    QFETCH(QString, purses);
    World w;
    const Money m = A(amount);
    // Passing -1 asks for a new line; the returned id is the ledger line used in all the reads
    // below.
    const qint64 line = SaveBankMove(w.y.db(), LedgerYear::Year, -1, w.move(direction, account, m));

    // The line is marked as a bank move, and its direction is kept in RESERV1.
    QCOMPARE(w.y.value("TB_BUDGET", line, "FLAGS").toInt(), int(bfBankMove));
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), direction);
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), m);
    // The amount lives in RESERV4 only.
    for (const char* column : {"RECEIVE", "MATCH", "DEBT"})
        QCOMPARE(w.y.money("TB_BUDGET", line, column), Money());
    // Stored as Buddhist-era text: 2025 + 543 = 2568, then month and day.
    QCOMPARE(w.y.value("TB_BUDGET", line, "BILLDATE").toString(), QStringLiteral("25681105"));
    // The line's own purses and the main activity's register (level 1) must agree, since this
    // activity has no subs.
    QCOMPARE(w.y.line(line), w.purses(purses));
    QCOMPARE(w.y.regis(1, w.act.main), w.purses(purses));
    const qint64 acc = w.account(account);
    QCOMPARE(w.balance(acc), A(balance));
    QCOMPARE(w.passbookRows(line), qint64(1));
    // RESERV2 on the ledger line holds the passbook row id, and that row's RESERV holds the line
    // id, so each side can find the other.
    const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "RESERV").toLongLong(), line);
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "BKID").toLongLong(), acc);
    // A deposit is written to the passbook's RECEIVE column and a withdrawal to PAY; the other
    // column stays empty.
    QCOMPARE(w.y.money("TB_DEPOSIT", row, "RECEIVE"), direction == bdDeposit ? m : Money());
    QCOMPARE(w.y.money("TB_DEPOSIT", row, "PAY"), direction == bdWithdrawal ? m : Money());
    // The passbook row carries the account's running balance after this movement.
    QCOMPARE(w.y.money("TB_DEPOSIT", row, "BALANCE"), A(balance));
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "SCRIPT").toString(), QStringLiteral("นำเงินฝากธนาคาร"));
    QCOMPARE(w.problems(), QStringList());
}

void TstBookings::bankMoveRebook_data() {
    // Each row saves one bank move and then rebooks the same line with the "to" values; the
    // expected balances are the state after the rebook only.
    QTest::addColumn<int>("fromDirection");
    QTest::addColumn<QString>("fromAccount");
    QTest::addColumn<QString>("fromAmount");
    QTest::addColumn<int>("toDirection");
    QTest::addColumn<QString>("toAccount");
    QTest::addColumn<QString>("toAmount");
    QTest::addColumn<QString>("balanceA");
    QTest::addColumn<QString>("balanceB");
    QTest::addColumn<QString>("purses");

    const int d = bdDeposit, w = bdWithdrawal;
    // Lowering a deposit: A is 1000 + 800 = 1800 and cash 5000 − 800 = 4200, as if the first 1000
    // had never been booked.
    QTest::newRow("deposit 1000 to 800") << d << "A"
                                         << "1000" << d << "A"
                                         << "800"
                                         << "1800"
                                         << "0"
                                         << "4200/800/0";
    QTest::newRow("withdrawal 1000 to 800") << w << "A"
                                            << "1000" << w << "A"
                                            << "800"
                                            << "200"
                                            << "0"
                                            << "5800/-800/0";
    QTest::newRow("deposit becomes withdrawal") << d << "A"
                                                << "500" << w << "A"
                                                << "500"
                                                << "500"
                                                << "0"
                                                << "5500/-500/0";
    // The first withdrawal of 300 is undone, putting A back at 1000, and the deposit then takes A
    // to 1300 and cash to 4700.
    QTest::newRow("withdrawal becomes deposit") << w << "A"
                                                << "300" << d << "A"
                                                << "300"
                                                << "1300"
                                                << "0"
                                                << "4700/300/0";
    // Moving the deposit to B returns 500 to A, so A is back at its opening 1000 and B holds 500.
    QTest::newRow("deposit moves to B") << d << "A"
                                        << "500" << d << "B"
                                        << "500"
                                        << "1000"
                                        << "500"
                                        << "4500/500/0";
    // Undoing the withdrawal returns A to 1000 and cash to 5000; the deposit of 200 into B then
    // leaves cash at 4800.
    QTest::newRow("withdrawal from A becomes deposit into B") << w << "A"
                                                              << "300" << d << "B"
                                                              << "200"
                                                              << "1000"
                                                              << "200"
                                                              << "4800/200/0";
    // B's 700 is returned to cash first, so withdrawing all 1,000 of A leaves both accounts at 0
    // and cash at 5000 + 1000 = 6000.
    QTest::newRow("deposit into B becomes withdrawal from A") << d << "B"
                                                              << "700" << w << "A"
                                                              << "1000"
                                                              << "0"
                                                              << "0"
                                                              << "6000/-1000/0";
    // After the first save A is 0; rebooking the same 1,000 is only accepted because the line's
    // own withdrawal counts back into A before the limit is checked.
    QTest::newRow("withdrawal of all of A, once more the same") << w << "A"
                                                                << "1000" << w << "A"
                                                                << "1000"
                                                                << "0"
                                                                << "0"
                                                                << "6000/-1000/0";
}

// Rebooking must keep the ledger line id and reuse the same passbook row rather than add a second
// one, while the row follows the new account, direction, amount and document number.
void TstBookings::bankMoveRebook() {
    QFETCH(int, fromDirection);
    QFETCH(QString, fromAccount);
    QFETCH(QString, fromAmount);
    QFETCH(int, toDirection);
    QFETCH(QString, toAccount);
    QFETCH(QString, toAmount);
    QFETCH(QString, balanceA);
    QFETCH(QString, balanceB);
    QFETCH(QString, purses);
    World w;
    const qint64 line = SaveBankMove(w.y.db(), LedgerYear::Year, -1,
                                     w.move(fromDirection, fromAccount, A(fromAmount)));
    const qint64 oldRow = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    TBankMove m = w.move(toDirection, toAccount, A(toAmount));
    m.BillNo = QStringLiteral("แก้ 2");
    // Saving onto an existing line id returns that same id.
    QCOMPARE(SaveBankMove(w.y.db(), LedgerYear::Year, line, m), line);

    QCOMPARE(w.balance(w.a), A(balanceA));
    QCOMPARE(w.balance(w.b), A(balanceB));
    QCOMPARE(w.y.regis(1, w.act.main), w.purses(purses));
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), toDirection);
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), A(toAmount));
    QCOMPARE(w.passbookRows(line), qint64(1));
    const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    // The passbook row is updated in place, even when the move changes account.
    QCOMPARE(row, oldRow);
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "BKID").toLongLong(), w.account(toAccount));
    QCOMPARE(w.y.money("TB_DEPOSIT", row, "RECEIVE"),
             toDirection == bdDeposit ? A(toAmount) : Money());
    QCOMPARE(w.y.money("TB_DEPOSIT", row, "PAY"),
             toDirection == bdWithdrawal ? A(toAmount) : Money());
    // The new document number reaches the passbook row too, not just the ledger line.
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "BILLNO").toString(), QStringLiteral("แก้ 2"));
    QCOMPARE(w.problems(), QStringList());
}

void TstBookings::bankMoveRefused_data() {
    // "what" selects which field the test spoils; "message" is the exact text the refusal must
    // carry.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("amount 0") << "zero"
                              << "ยังไม่ได้ระบุจำนวนเงิน";
    QTest::newRow("document number too long") << "billno"
                                              << "ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร";
    QTest::newRow("description too long") << "script"
                                          << "ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร";
    QTest::newRow("no account") << "noaccount"
                                << "ยังไม่ได้ระบุบัญชีธนาคาร";
    // An id with no account row gives the same message as no account at all.
    QTest::newRow("account that does not exist") << "ghost"
                                                 << "ยังไม่ได้ระบุบัญชีธนาคาร";
    QTest::newRow("withdrawal above the account") << "overaccount"
                                                  << "จำนวนเงินที่ถอนมากกว่ายอดคงเหลือในบัญชี";
    QTest::newRow("deposit above the cash") << "overcash"
                                            << "จำนวนเงินที่ฝากมากกว่าเงินสดคงเหลือของกิจกรรม";
    // Withdrawing 50 from B, which holds nothing.
    QTest::newRow("withdrawal moved to an empty account") << "moved"
                                                          << "จำนวนเงินที่ถอนมากกว่ายอดคงเหลือในบัญชี";
    QTest::newRow("no activity") << "noactivity"
                                 << "ยังไม่ได้เลือกกิจกรรม";
}

// Every refusal is tried twice, once as a new line and once as an edit of a saved withdrawal,
// because an edit gives the line's old amount back before checking the limits.
void TstBookings::bankMoveRefused() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    World w;
    // A saved withdrawal of 100 from A: A holds 900 and the activity 5,100 in cash.
    const qint64 saved =
        SaveBankMove(w.y.db(), LedgerYear::Year, -1, w.move(bdWithdrawal, "A", B(100)));
    // -1 books a new line; saved edits the withdrawal booked above.
    for (const qint64 line : {qint64(-1), saved}) {
        TBankMove m = w.move(bdWithdrawal, "A", B(50));
        if (what == "zero") m.Amount = Money();
        // 21 characters, one over the 20-character limit; the description below is likewise one
        // over its limit of 200.
        if (what == "billno") m.BillNo = QString(21, u'๑');
        if (what == "script") m.Script = QString(201, u'ก');
        if (what == "noaccount") m.Bank = 0;
        // An id no account in this test is given.
        if (what == "ghost") m.Bank = 98765;
        // The saved withdrawal's own 100 counts as still in the account.
        if (what == "overaccount") m.Amount = line < 0 ? Amt("900.01") : Amt("1000.01");
        // New line: the cash is 5,100, so 5100.01 is one satang over. Edit: undoing the saved
        // withdrawal brings the cash back to 5,000, so the limit is 5000.01.
        if (what == "overcash") {
            m.Direction = bdDeposit;
            m.Amount = line < 0 ? Amt("5100.01") : Amt("5000.01");
        }
        // Same withdrawal of 50, but against B, which is empty.
        if (what == "moved") m.Bank = w.b;
        if (what == "noactivity") {
            if (line != -1) continue; // a saved line keeps its activity
            m.Main = 0;
        }
        ExpectRefusal(
            w, [&] { SaveBankMove(w.y.db(), LedgerYear::Year, line, m); }, message);
    }
    // Exactly up to the limits is accepted.
    if (what == "overaccount") {
        SaveBankMove(w.y.db(), LedgerYear::Year, saved, w.move(bdWithdrawal, "A", B(1000)));
        QCOMPARE(w.balance(w.a), Money());
    }
    // Turning the saved withdrawal into a deposit of exactly 5,000 leaves the activity with no
    // cash and 5,000 in the bank purse.
    if (what == "overcash") {
        SaveBankMove(w.y.db(), LedgerYear::Year, saved, w.move(bdDeposit, "A", B(5000)));
        QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{Money(), B(5000), Money()}));
    }
    QCOMPARE(w.problems(), QStringList());
}

// Withdraws all 1,000 from A, then books a 300 cheque straight into the tables so that A stands at
// -300. It then checks that editing the withdrawal without raising it is still accepted on an
// account already below zero.
void TstBookings::bankMoveEditOnAnOverdrawnAccount() {
    World w;
    const qint64 line =
        SaveBankMove(w.y.db(), LedgerYear::Year, -1, w.move(bdWithdrawal, "A", B(1000)));
    // A cheque drawn afterwards leaves A below zero: data of a version that
    // let a cheque overdraw (a payment booking refuses it now).
    {
        // The hand-written cheque updates each stored balance itself (category, passbook row, bank
        // account, activity) because the final problems() check compares them with a full
        // recomputation.
        TTransaction tx(w.y.db());
        const QString date = QStringLiteral("25681120");
        // A payment line of 300 in category 1, with the amount in both MATCH and RESERV4.
        const qint64 cheque = w.y.RawLine(w.act, date, bfPayment,
                                          {{"MATCH", QVariant::fromValue(B(300))},
                                           {"MCODE", 1},
                                           {"RESERV1", 1},
                                           {"RESERV4", QVariant::fromValue(B(300))},
                                           {"MATNAME", QStringLiteral("หมวด")}});
        // Raises category 1 by the cheque's 300 so the category total agrees with the MATCH on the
        // line just written.
        AdjustCategoryBalance(w.y.db(), 1, B(300));
        // Inserts the cheque's passbook row (PAY 300 from A, pointing back at the cheque line by
        // RESERV) and hands its id to LinkLastDeposit together with the cheque line.
        LinkLastDeposit(w.y.db(), cheque,
                        w.y.insert("TB_DEPOSIT", {{"BKID", w.a},
                                                  {"R1ID", w.act.main},
                                                  {"R2ID", w.act.sub},
                                                  {"BILLNO", "C"},
                                                  {"BILLDATE", date},
                                                  {"SCRIPT", QStringLiteral("จ่าย")},
                                                  {"PAY", QVariant::fromValue(B(300))},
                                                  {"RESERV", cheque},
                                                  {"CHECKNO", "C1"},
                                                  {"USECHECK", 1},
                                                  {"PAYCHECK", 0}}));
        // A goes from 0 to -300, which the QCOMPARE below confirms.
        AdjustBankBalance(w.y.db(), w.a, -B(300), LedgerYear::Year);
        // Recomputes the activity's purses from its lines after the raw inserts.
        RecalcActivity(w.y.db(), w.act.main, w.act.sub);
        tx.Commit();
    }
    QCOMPARE(w.balance(w.a), B(-300));
    // Correcting the withdrawal's document number is still possible, and so is lowering it.
    TBankMove m = w.move(bdWithdrawal, "A", B(1000));
    m.BillNo = QStringLiteral("ถ 7");
    SaveBankMove(w.y.db(), LedgerYear::Year, line, m);
    // Lowering the withdrawal from 1000 to 700 puts 300 back into A: -300 + 300 = 0.
    m.Amount = B(700);
    SaveBankMove(w.y.db(), LedgerYear::Year, line, m);
    QCOMPARE(w.balance(w.a), Money());
    QCOMPARE(w.problems(), QStringList());
}

// Injects a database failure in the middle of a save and requires the snapshot to be unchanged,
// first for a new booking and then for a rebook; once the failures are cleared, the same rebook
// succeeds.
void TstBookings::bankMoveFailureHalfWayLeavesNothing() {
    World w;
    const qint64 line =
        SaveBankMove(w.y.db(), LedgerYear::Year, -1, w.move(bdDeposit, "A", B(300)));
    {
        // Any insert into the passbook table now fails, so the new deposit into B is stopped part
        // way through its save.
        w.y.failOn("TB_DEPOSIT", "INSERT", -1);
        const QStringList before = w.y.snapshot();
        QVERIFY_THROWS_EXCEPTION(
            OrvError, SaveBankMove(w.y.db(), LedgerYear::Year, -1, w.move(bdDeposit, "B", B(80))));
        // Nothing of the partly saved booking may remain: no ledger line, no balance change.
        QCOMPARE(w.y.snapshot(), before);
        w.y.clearFailures();
    }
    {
        // Moving the saved deposit to B fails at B's balance: A keeps its deposit.
        w.y.failOn("TB_BANK", "UPDATE", w.b);
        const QStringList before = w.y.snapshot();
        QVERIFY_THROWS_EXCEPTION(OrvError, SaveBankMove(w.y.db(), LedgerYear::Year, line,
                                                        w.move(bdDeposit, "B", B(300))));
        QCOMPARE(w.y.snapshot(), before);
        w.y.clearFailures();
    }
    // With the failures cleared, the same rebook goes through: A is back at its opening 1,000 and
    // B holds the 300.
    SaveBankMove(w.y.db(), LedgerYear::Year, line, w.move(bdDeposit, "B", B(300)));
    QCOMPARE(w.balance(w.a), B(1000));
    QCOMPARE(w.balance(w.b), B(300));
    QCOMPARE(w.problems(), QStringList());
}

// Deletes a line that was rebooked from A to B: only the current booking (700 in B) is undone, and
// A must keep its original 1,000 from the earlier rebook.
void TstBookings::bankMoveDeleteGivesEverythingBack() {
    World w;
    const qint64 line =
        SaveBankMove(w.y.db(), LedgerYear::Year, -1, w.move(bdDeposit, "A", B(640)));
    SaveBankMove(w.y.db(), LedgerYear::Year, line, w.move(bdDeposit, "B", B(700)));
    DeleteLine(w.y.db(), line, LedgerYear::Year);
    QCOMPARE(w.balance(w.a), B(1000));
    QCOMPARE(w.balance(w.b), Money());
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000), Money(), Money()}));
    // No passbook row may point at the deleted line.
    QCOMPARE(w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(line)),
             qint64(0));
    QCOMPARE(w.problems(), QStringList());
}

// Books on a separate main activity with two subs. The deposit is taken from sub 1's cash, the
// main register sums both subs, and the cash limit is that of the chosen sub.
void TstBookings::bankMoveOnSubActivity() {
    World w;
    const qint64 main = w.y.AddMain(QStringLiteral("หลักมีย่อย %1").arg(g_case));
    const qint64 s1 = w.y.AddSub(main, QStringLiteral("ย่อย 1"));
    const qint64 s2 = w.y.AddSub(main, QStringLiteral("ย่อย 2"));
    // Sub 1 gets 300 and sub 2 gets 900, so the main activity holds 1,200 in cash before the
    // deposit.
    w.y.Receipt({main, s1}, QStringLiteral("25681001"), B(300), 0);
    w.y.Receipt({main, s2}, QStringLiteral("25681001"), B(900), 0);
    TBankMove m = w.move(bdDeposit, "B", B(300));
    m.Main = main;
    m.Sub = s1;
    const qint64 line = SaveBankMove(w.y.db(), LedgerYear::Year, -1, m);
    // Level 2 is the sub's own register; level 1 for the main adds up its subs, giving 900 cash
    // from sub 2 and 300 in the bank purse from sub 1.
    QCOMPARE(w.y.regis(2, s1), (LedgerYear::P{Money(), B(300), Money()}));
    QCOMPARE(w.y.regis(1, main), (LedgerYear::P{B(900), B(300), Money()}));
    // The passbook row records the sub-activity in R2ID.
    QCOMPARE(w.y.value("TB_DEPOSIT", w.y.value("TB_BUDGET", line, "RESERV2").toLongLong(), "R2ID")
                 .toLongLong(),
             s1);
    // The sub-activity's cash is what a deposit is compared with, not the main activity's.
    m.Amount = B(301);
    // Sub 1 has 0 cash left after the first deposit, so 301 is refused even though the main
    // activity still holds 900.
    ExpectRefusal(
        w, [&] { SaveBankMove(w.y.db(), LedgerYear::Year, -1, m); }, BankMoveOverCash);
    // A main activity that has subs cannot be booked on without naming one of them.
    m.Main = main;
    m.Sub = 0;
    ExpectRefusal(
        w, [&] { SaveBankMove(w.y.db(), LedgerYear::Year, -1, m); },
        QStringLiteral("ยังไม่ได้เลือกกิจกรรมย่อย"));
    QCOMPARE(w.problems(), QStringList());
}

// Round-trips a saved bank move through LoadBankMove, then shows that a receipt line is neither
// loaded nor overwritten as a bank move, and checks the generated descriptions.
void TstBookings::bankMoveLoad() {
    World w;
    TBankMove m = w.move(bdWithdrawal, "A", Amt("123.45"));
    m.Script = QStringLiteral("ถอนเพื่อจ่ายค่าอาหาร");
    const qint64 line = SaveBankMove(w.y.db(), LedgerYear::Year, -1, m);
    const std::optional<TBankMove> got = LoadBankMove(w.y.db(), line);
    QVERIFY(got);
    QCOMPARE(got->Main, w.act.main);
    QCOMPARE(got->BillNo, m.BillNo);
    QCOMPARE(got->Date, m.Date);
    QCOMPARE(got->Script, m.Script);
    QCOMPARE(got->Amount, m.Amount);
    QCOMPARE(got->Direction, int(bdWithdrawal));
    QCOMPARE(got->Bank, w.a);
    const qint64 receipt = w.y.Receipt(w.act, QStringLiteral("25681101"), B(1));
    // Loading a line of another kind gives an empty optional rather than throwing.
    QVERIFY(!LoadBankMove(w.y.db(), receipt));
    // The message names the offending line id, and ExpectRefusal also proves the receipt was left
    // unchanged.
    ExpectRefusal(
        w, [&] { SaveBankMove(w.y.db(), LedgerYear::Year, receipt, m); },
        QStringLiteral("<SaveBankMove>: ledger line %1 is not a bank move").arg(receipt));
    // The description is a direction-dependent Thai prefix followed by the account label exactly
    // as given.
    QCOMPARE(BankMoveDescription(bdDeposit, QStringLiteral("123-4 :: กรุงไทย")),
             QStringLiteral("นำเงินฝากเข้าบัญชี 123-4 :: กรุงไทย"));
    QCOMPARE(BankMoveDescription(bdWithdrawal, QStringLiteral("9 :: ออมสิน")),
             QStringLiteral("ถอนเงินฝากจากบัญชี 9 :: ออมสิน"));
}

// --- interest ---------------------------------------------------------------------------

void TstBookings::interest_data() {
    // The account that receives the interest and its balance afterwards; the activity's cash is
    // never touched.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("balance");
    QTest::newRow("into A") << "A"
                            << "120.50"
                            << "1120.50";
    QTest::newRow("into B") << "B"
                            << "0.01"
                            << "0.01";
    // A negative amount is accepted and lowers A: 1000 − 5 = 995.
    QTest::newRow("negative (a charge)") << "A"
                                         << "-5"
                                         << "995";
}

// Interest is stored as a receipt line, not a bank-move line. RECEIVE and RESERV4 both hold the
// amount, RESERV1 and RESERV3 are set to 1, and IsInterestLine recognises the line. The amount
// lands in the second purse, and the cash stays at 5,000.
void TstBookings::interest() {
    QFETCH(QString, account);
    QFETCH(QString, amount);
    QFETCH(QString, balance);
    World w;
    const Money m = A(amount);
    const qint64 line = SaveInterest(w.y.db(), LedgerYear::Year, -1, w.interest(account, m));
    QCOMPARE(w.y.value("TB_BUDGET", line, "FLAGS").toInt(), int(bfReceipt));
    QCOMPARE(w.y.money("TB_BUDGET", line, "RECEIVE"), m);
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), m);
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), 1);
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV3").toInt(), 1);
    QVERIFY(IsInterestLine(w.y.db(), line));
    QCOMPARE(w.balance(w.account(account)), A(balance));
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000), m, Money()}));
    const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "RESERV").toLongLong(), line);
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "BKID").toLongLong(), w.account(account));
    // The passbook row records the interest as money received; for the negative case RECEIVE holds
    // -5.
    QCOMPARE(w.y.money("TB_DEPOSIT", row, "RECEIVE"), m);
    QCOMPARE(w.y.money("TB_DEPOSIT", row, "PAY"), Money());
    // An interest row is not a cheque.
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "USECHECK").toInt(), 0);
    QCOMPARE(w.problems(), QStringList());
}

void TstBookings::interestRebook_data() {
    // Like the bank-move rebook rows: the old interest is taken out of its account before the new
    // one is put in.
    QTest::addColumn<QString>("fromAccount");
    QTest::addColumn<QString>("fromAmount");
    QTest::addColumn<QString>("toAccount");
    QTest::addColumn<QString>("toAmount");
    QTest::addColumn<QString>("balanceA");
    QTest::addColumn<QString>("balanceB");
    QTest::newRow("120.50 to 100") << "A"
                                   << "120.50"
                                   << "A"
                                   << "100"
                                   << "1100"
                                   << "0";
    QTest::newRow("to another account") << "A"
                                        << "120.50"
                                        << "B"
                                        << "120.50"
                                        << "1000"
                                        << "120.50";
    // B's 40 is removed, leaving B at 0, and A gets 1000 + 7.25 = 1007.25.
    QTest::newRow("other account and amount") << "B"
                                              << "40"
                                              << "A"
                                              << "7.25"
                                              << "1007.25"
                                              << "0";
}

void TstBookings::interestRebook() {
    QFETCH(QString, fromAccount);
    QFETCH(QString, fromAmount);
    QFETCH(QString, toAccount);
    QFETCH(QString, toAmount);
    QFETCH(QString, balanceA);
    QFETCH(QString, balanceB);
    World w;
    const qint64 line =
        SaveInterest(w.y.db(), LedgerYear::Year, -1, w.interest(fromAccount, A(fromAmount)));
    QCOMPARE(SaveInterest(w.y.db(), LedgerYear::Year, line, w.interest(toAccount, A(toAmount))),
             line);
    QCOMPARE(w.balance(w.a), A(balanceA));
    QCOMPARE(w.balance(w.b), A(balanceB));
    // The register shows only the rebooked amount, so the first amount was fully undone.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000), A(toAmount), Money()}));
    // Still interest, so the main window keeps opening it in the interest form.
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV3").toInt(), 1);
    // Rebooking keeps exactly one passbook row on the line.
    QCOMPARE(w.passbookRows(line), qint64(1));
    // Loading reads back the new account and amount.
    const std::optional<TInterest> got = LoadInterest(w.y.db(), line);
    QVERIFY(got);
    QCOMPARE(got->Bank, w.account(toAccount));
    QCOMPARE(got->Amount, A(toAmount));
    QCOMPARE(w.problems(), QStringList());
}

void TstBookings::interestRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("no account") << "noaccount"
                                << "ยังไม่ได้กำหนดบัญชีธนาคาร";
    // With both the account and the amount missing, the account is checked first and its message
    // wins.
    QTest::newRow("no account and no amount: the account first") << "neither"
                                                                 << "ยังไม่ได้กำหนดบัญชีธนาคาร";
    QTest::newRow("amount 0") << "zero"
                              << "ยังไม่ได้กำหนดจำนวนเงิน";
    QTest::newRow("document number too long") << "billno"
                                              << "ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร";
    QTest::newRow("description too long") << "script"
                                          << "ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร";
}

// Each refusal is tried as a new line and as an edit of a saved interest of 10 into A, and
// ExpectRefusal requires no change in either case.
void TstBookings::interestRefused() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    World w;
    const qint64 saved = SaveInterest(w.y.db(), LedgerYear::Year, -1, w.interest("A", B(10)));
    for (const qint64 line : {qint64(-1), saved}) {
        TInterest t = w.interest("A", B(3));
        if (what == "noaccount") t.Bank = 0;
        if (what == "neither") {
            t.Bank = 0;
            t.Amount = Money();
        }
        if (what == "zero") t.Amount = Money();
        if (what == "billno") t.BillNo = QString(21, u'1');
        if (what == "script") t.Script = QString(201, u'ด');
        ExpectRefusal(
            w, [&] { SaveInterest(w.y.db(), LedgerYear::Year, line, t); }, message);
    }
}

// A receipt into account A is not interest. It is not recognised, not loaded, and saving interest
// onto its line id throws and leaves the database as it was.
void TstBookings::interestAndReceiptKeepToTheirForms() {
    World w;
    const qint64 receipt = w.y.Receipt(w.act, QStringLiteral("25681101"), B(1), 1, w.a);
    QVERIFY(!IsInterestLine(w.y.db(), receipt));
    QVERIFY(!LoadInterest(w.y.db(), receipt));
    const QStringList before = w.y.snapshot();
    QVERIFY_THROWS_EXCEPTION(
        OrvError, SaveInterest(w.y.db(), LedgerYear::Year, receipt, w.interest("A", B(1))));
    QCOMPARE(w.y.snapshot(), before);
}

// The interest is moved from B (55) to A (60) and then deleted; both accounts return to their
// opening balances and the second purse to 0.
void TstBookings::interestDelete() {
    World w;
    const qint64 line = SaveInterest(w.y.db(), LedgerYear::Year, -1, w.interest("B", B(55)));
    SaveInterest(w.y.db(), LedgerYear::Year, line, w.interest("A", B(60)));
    DeleteLine(w.y.db(), line, LedgerYear::Year);
    QCOMPARE(w.balance(w.a), B(1000));
    QCOMPARE(w.balance(w.b), Money());
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000), Money(), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

// --- refunds ----------------------------------------------------------------------------

void TstBookings::refundablePaymentsAreExpensesOldestFirst() {
    World w;
    const qint64 late = w.y.Expense(w.act, QStringLiteral("25681210"), B(300), 2);
    // Paid from account A, yet it is still listed as an expense.
    const qint64 early = w.y.Expense(w.act, QStringLiteral("25681101"), B(200), 1, w.a);
    w.y.Advance(w.act, QStringLiteral("25681102"), B(50), 1); // an advance is not an expense
    const qint64 sameDay = w.y.Expense(w.act, QStringLiteral("25681101"), B(20), 3);
    // An expense on a new activity, which must not appear in this activity's list.
    w.y.Expense({w.y.AddMain(QStringLiteral("อื่น %1").arg(g_case)), 0}, QStringLiteral("25681101"),
                B(9), 1);
    // Asks for the main activity with sub 0.
    const QList<TRefundablePayment> got = RefundablePayments(w.y.db(), w.act.main, 0);
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0].Line, early);
    QCOMPARE(got[1].Line, sameDay);
    QCOMPARE(got[2].Line, late);
    QCOMPARE(got[0].Amount, B(200));
    QCOMPARE(got[0].Category, qint64(1));
    QCOMPARE(got[0].Date, QDate(2025, 11, 1));
    // The document number is trimmed, and the date is written in Thai short form with the
    // two-digit Buddhist year: 2025 + 543 = 2568, so "68".
    QCOMPARE(RefundDescription(QStringLiteral(" จ 5 "), QDate(2025, 11, 1)),
             QStringLiteral("คืนเงินจ่ายไม่หมดจากเอกสารเลขที่ จ 5 ลว.1 พ.ย.68"));
}

// A refund of 150 against a 1,000 expense in category 4 is stored as a negative expense. MATCH is
// -150, RESERV4 is 150, the category total falls by 150, cash becomes 5000 − 1000 + 150 = 4150,
// and no passbook row is written.
void TstBookings::refund() {
    World w;
    w.y.Expense(w.act, QStringLiteral("25681101"), B(1000), 4);
    const Money before = w.category(4);
    const qint64 line = SaveRefund(w.y.db(), LedgerYear::Year, -1, w.refund(4, B(150)));
    QCOMPARE(w.y.value("TB_BUDGET", line, "FLAGS").toInt(), int(bfRefund));
    QCOMPARE(w.y.money("TB_BUDGET", line, "MATCH"), B(-150));
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), B(150));
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), 0);
    QCOMPARE(w.y.value("TB_BUDGET", line, "MCODE").toLongLong(), qint64(4));
    // The category's name is copied onto the line.
    QVERIFY(!w.y.value("TB_BUDGET", line, "MATNAME").toString().trimmed().isEmpty());
    QCOMPARE(w.category(4), before - B(150));
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(4150), Money(), Money()}));
    QCOMPARE(w.passbookRows(line), qint64(0));
    const std::optional<TRefund> got = LoadRefund(w.y.db(), line);
    QVERIFY(got);
    QCOMPARE(got->Amount, B(150));
    QCOMPARE(got->Category, qint64(4));
    QCOMPARE(got->Script, QStringLiteral("คืนเงินจ่ายไม่หมด"));
    QCOMPARE(w.problems(), QStringList());
}

void TstBookings::refundRebook_data() {
    // Each row rebooks a refund of 150 in category 4; the category columns are changes against the
    // totals read before the refund.
    QTest::addColumn<qint64>("toCategory");
    QTest::addColumn<QString>("toAmount");
    QTest::addColumn<QString>(
        "category4"); // change of category 4's total against before the refund
    QTest::addColumn<QString>("category5");
    // Same category and a lower amount: category 4 ends 100 below where it started.
    QTest::newRow("150 to 100, same category") << qint64(4) << "100"
                                               << "-100"
                                               << "0";
    // Moving to category 5 gives category 4 back its full 150, so its change is 0.
    QTest::newRow("to another category") << qint64(5) << "150"
                                         << "0"
                                         << "-150";
    QTest::newRow("other category and amount") << qint64(5) << "20.25"
                                               << "0"
                                               << "-20.25";
}

// The category totals are read before booking because other cases on the shared year also book
// into categories 4 and 5.
void TstBookings::refundRebook() {
    QFETCH(qint64, toCategory);
    QFETCH(QString, toAmount);
    QFETCH(QString, category4);
    QFETCH(QString, category5);
    World w;
    const Money c4 = w.category(4), c5 = w.category(5);
    const qint64 line = SaveRefund(w.y.db(), LedgerYear::Year, -1, w.refund(4, B(150)));
    QCOMPARE(SaveRefund(w.y.db(), LedgerYear::Year, line, w.refund(toCategory, A(toAmount))), line);
    QCOMPARE(w.category(4) - c4, A(category4));
    QCOMPARE(w.category(5) - c5, A(category5));
    // MATCH always holds the negated current amount.
    QCOMPARE(w.y.money("TB_BUDGET", line, "MATCH"), -A(toAmount));
    // This World has no expense, so the refund simply adds its amount to the 5,000 cash.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000) + A(toAmount), Money(), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

void TstBookings::refundRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("amount 0") << "zero"
                              << "ยังไม่ได้ระบุจำนวนเงิน";
    QTest::newRow("no category") << "nocategory"
                                 << "ยังไม่ได้เลือกหมวดรายจ่าย";
    QTest::newRow("category that does not exist") << "ghost"
                                                  << "ยังไม่ได้เลือกหมวดรายจ่าย";
    QTest::newRow("document number too long") << "billno"
                                              << "ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร";
    QTest::newRow("description too long") << "script"
                                          << "ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร";
}

// Each refusal is tried as a new refund and as an edit of a saved refund of 10 in category 2.
void TstBookings::refundRefused() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    World w;
    const qint64 saved = SaveRefund(w.y.db(), LedgerYear::Year, -1, w.refund(2, B(10)));
    for (const qint64 line : {qint64(-1), saved}) {
        TRefund r = w.refund(2, B(4));
        if (what == "zero") r.Amount = Money();
        if (what == "nocategory") r.Category = 0;
        // An id with no category gives the same message as no category.
        if (what == "ghost") r.Category = 98765;
        if (what == "billno") r.BillNo = QString(21, u'1');
        if (what == "script") r.Script = QString(201, u'ค');
        ExpectRefusal(
            w, [&] { SaveRefund(w.y.db(), LedgerYear::Year, line, r); }, message);
    }
}

// Deleting a refund that was rebooked from category 4 (150) to category 5 (80) leaves both
// categories at their totals from before the first save, and the cash at 5,000.
void TstBookings::refundDelete() {
    World w;
    const Money c4 = w.category(4), c5 = w.category(5);
    const qint64 line = SaveRefund(w.y.db(), LedgerYear::Year, -1, w.refund(4, B(150)));
    SaveRefund(w.y.db(), LedgerYear::Year, line, w.refund(5, B(80)));
    DeleteLine(w.y.db(), line, LedgerYear::Year);
    QCOMPARE(w.category(4), c4);
    QCOMPARE(w.category(5), c5);
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{B(5000), Money(), Money()}));
    QCOMPARE(w.problems(), QStringList());
}

// Generates main() for this test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TstBookings)
#include "tst_bookings.moc"
