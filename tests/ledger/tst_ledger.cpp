// The ledger model: kind rules, running purses, activity totals, bank
// balances with their passbooks, categories, state revenue, display fields.

#include "common/errors.h"
#include "data/datautil.h"
#include "data/query.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// All tests share one year. Most of them book on a new activity from fresh(), so running purses
// and totals from one test never reach another. Bank tests add their own accounts.
class TstLedger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void kindRule_data();
    void kindRule();
    void noOpeningStartsFromZero();
    void openingLineIsNotRewritten();
    void sameDateInRecordNumberOrder();
    void backdatedLineMovesLaterLines();
    void subActivitiesRollUp();
    void refreshIsSignalled();

    void carryForwardKeptByWalks_data();
    void carryForwardKeptByWalks();
    void passbookDerivedNewestFirst();
    void zeroDeltaChangesNothing();
    void missingAccountIsRefused();

    void categoryBalanceMovesBySignedDelta();
    void revenueRunningBalances();
    void linkLastDeposit();
    void revenuePurses_data();
    void revenuePurses();
    void revenuePursesOfClosedQuery();
    void activityNames();
    void calcFields_data();
    void calcFields();
    void debtorRebuiltFromClearings();
    void debtorLinkNeedsBothDirections();

    void recalcRollsBackOnFailure();
    void bankAdjustRollsBackOnFailure();

    void amountsTravelExactly_data();
    void amountsTravelExactly();
    void amountsPastTheLimitAreRefused_data();
    void amountsPastTheLimitAreRefused();

private:
    std::unique_ptr<LedgerYear> y;
    int m_n = 0;
    // Each call adds a main activity with a new numbered name and returns it with sub 0.
    Act fresh() { return {y->AddMain(QStringLiteral("กิจกรรมทดสอบ %1").arg(++m_n)), 0}; }
};

void TstLedger::initTestCase() {
    LEDGER_SELECT_ENGINE();
    y = std::make_unique<LedgerYear>();
}
void TstLedger::cleanupTestCase() {
    y.reset();
    LEDGER_STOP_ENGINE();
}

// --- kind rules ---------------------------------------------------------------------

void TstLedger::kindRule_data() {
    // One row per kind rule. The row gives the line's FLAGS, RESERV1, RESERV2, FLAGX and amount
    // columns, then the change it must cause in each purse over an opening of 1000 cash, 2000 bank
    // and 3000 parent agency.
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("r2");
    QTest::addColumn<int>("flagx");
    QTest::addColumn<QString>("receive");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("match");
    QTest::addColumn<QString>("r4");
    QTest::addColumn<QString>("dCash");
    QTest::addColumn<QString>("dBank");
    QTest::addColumn<QString>("dGoven");

    auto row = [](const char* name, int f, int r1, int r2, int fx, const char* rec,
                  const char* debt, const char* match, const char* r4, const char* c, const char* b,
                  const char* g) {
        QTest::newRow(name) << f << r1 << r2 << fx << QString::fromLatin1(rec)
                            << QString::fromLatin1(debt) << QString::fromLatin1(match)
                            << QString::fromLatin1(r4) << QString::fromLatin1(c)
                            << QString::fromLatin1(b) << QString::fromLatin1(g);
    };
    //   name                                 kind r1 r2 fx receive debt  match  r4     cash bank
    //   goven
    row("receipt into cash", 1, 0, 0, 0, "100", "0", "0", "100", "100", "0", "0");
    row("receipt into bank", 1, 1, 0, 0, "100", "0", "0", "100", "0", "100", "0");
    row("receipt into parent agency", 1, 2, 0, 0, "100", "0", "0", "100", "0", "0", "100");
    // Purse 3 is none of cash, bank or parent agency, so the receipt moves no purse.
    row("receipt of unknown purse", 1, 3, 0, 0, "100", "0", "0", "100", "0", "0", "0");
    row("negative receipt", 1, 0, 0, 0, "-100.25", "0", "0", "-100.25", "-100.25", "0", "0");
    // A receipt moves cash by RECEIVE (80) and not by RESERV4 (999).
    row("receipt counts RECEIVE not R4", 1, 0, 0, 0, "80", "0", "0", "999", "80", "0", "0");
    row("expense in cash", 2, 0, 0, 0, "0", "0", "40", "40", "-40", "0", "0");
    // With DEBT 30 and MATCH 40 both set, the bank purse drops by 30: DEBT takes precedence over
    // MATCH.
    row("advance wins over spent", 2, 1, 0, 0, "0", "30", "40", "30", "0", "-30", "0");
    row("payment from parent agency", 2, 2, 0, 0, "0", "0", "40", "40", "0", "0", "-40");
    row("payment of unknown purse", 2, 5, 0, 0, "0", "0", "40", "40", "0", "0", "0");
    row("cash paid into bank", 3, 0, 0, 0, "0", "0", "0", "50", "-50", "50", "0");
    row("bank withdrawn to cash", 3, 1, 0, 0, "0", "0", "0", "50", "50", "-50", "0");
    row("send from cash", 4, 0, 0, 0, "0", "0", "0", "60", "-60", "0", "60");
    // FLAGX 3 moves the bank purse instead of cash. RESERV1 picks the direction: 0 sends to the
    // parent agency, 1 takes money back from it.
    row("send from bank", 4, 0, 1, 3, "0", "0", "0", "60", "0", "-60", "60");
    row("take back into cash", 4, 1, 0, 0, "0", "0", "0", "60", "60", "0", "-60");
    row("take back into bank", 4, 1, 0, 3, "0", "0", "0", "60", "0", "60", "-60");
    // A refund's negative MATCH of -25 adds 25 to cash.
    row("refund", 5, 0, 0, 0, "0", "0", "-25", "25", "25", "0", "0");
    row("cash repayment", 6, 0, 0, 0, "0", "-70", "0", "70", "70", "0", "0");
    // A clearing by documents moves no purse, while a cash repayment adds its 70 to cash.
    row("document clearing", 6, 1, 0, 0, "0", "-70", "70", "70", "0", "0", "0");
    // Kinds 8 and 0 leave every purse alone, even with RECEIVE 100.
    row("kind 8", 8, 0, 0, 0, "100", "0", "0", "100", "0", "0", "0");
    row("kind 0", 0, 0, 0, 0, "100", "0", "0", "100", "0", "0", "0");
    // For kind 11, RESERV2 is the sub-kind and RESERV1 the purse. A receipt into purse 0 moves
    // nothing.
    row("guarantee received in cash", 11, 1, 1, 0, "10", "0", "0", "10", "10", "0", "0");
    row("guarantee received at parent agency", 11, 2, 1, 0, "10", "0", "0", "10", "0", "0", "10");
    row("guarantee receipt of purse 0", 11, 0, 1, 0, "10", "0", "0", "10", "0", "0", "0");
    row("guarantee sent", 11, 0, 2, 0, "0", "0", "10", "10", "-10", "0", "10");
    row("guarantee taken back to cash", 11, 1, 3, 0, "10", "0", "0", "10", "10", "0", "-10");
    row("guarantee taken back elsewhere", 11, 2, 3, 0, "10", "0", "0", "10", "0", "0", "-10");
    row("guarantee returned", 11, 0, 4, 0, "0", "0", "10", "10", "-10", "0", "0");
    row("guarantee unknown sub-kind", 11, 1, 5, 0, "10", "0", "0", "10", "0", "0", "0");
    // Kind 12 numbers its purses differently from kind 11: purse 2 is the bank here, not the
    // parent agency.
    row("revenue received in cash", 12, 1, 1, 0, "20", "0", "0", "20", "20", "0", "0");
    row("revenue received in bank", 12, 2, 1, 0, "20", "0", "0", "20", "0", "20", "0");
    row("revenue cash into bank", 12, 0, 2, 0, "0", "0", "0", "20", "-20", "20", "0");
    row("revenue bank to cash", 12, 0, 3, 0, "0", "0", "0", "20", "20", "-20", "0");
    row("revenue remitted from cash", 12, 1, 4, 0, "0", "0", "20", "20", "-20", "0", "0");
    row("revenue remitted from bank", 12, 2, 4, 0, "0", "0", "20", "20", "0", "-20", "0");
    row("revenue unknown sub-kind", 12, 1, 9, 0, "20", "0", "0", "20", "0", "0", "0");
    row("borrowed in cash", 13, 0, 0, 0, "15", "0", "0", "15", "15", "0", "0");
    row("borrowed into bank", 13, 1, 0, 0, "15", "0", "0", "15", "0", "15", "0");
    row("lent from cash", 14, 0, 0, 0, "0", "15", "0", "15", "-15", "0", "0");
    row("lent from bank", 14, 2, 0, 0, "0", "15", "0", "15", "0", "-15", "0");
}

// Books an opening and one line of the row's kind, then recomputes the activity from that line.
// The line's running purses, the activity row and the returned totals must all equal the opening
// plus the row's change. Example: an expense in cash leaves 1000 − 40 = 960 cash.
void TstLedger::kindRule() {
    QFETCH(int, flags);
    QFETCH(int, r1);
    QFETCH(int, r2);
    QFETCH(int, flagx);
    QFETCH(QString, receive);
    QFETCH(QString, debt);
    QFETCH(QString, match);
    QFETCH(QString, r4);
    QFETCH(QString, dCash);
    QFETCH(QString, dBank);
    QFETCH(QString, dGoven);
    auto m = [](const QString& s) { return *Money::parse(s); };

    const Act a = fresh();
    y->RawLine(a, "25681001", bfOpening, {{"CASH", "1000"}, {"BANK", "2000"}, {"GOVEN", "3000"}});
    const qint64 line = y->RawLine(a, "25681115", flags,
                                   {{"RESERV1", r1},
                                    {"RESERV2", r2},
                                    {"FLAGX", flagx},
                                    {"RECEIVE", m(receive).toSqlValue()},
                                    {"DEBT", m(debt).toSqlValue()},
                                    {"MATCH", m(match).toSqlValue()},
                                    {"RESERV4", m(r4).toSqlValue()}});
    const TPurses total = RecalcActivity(y->db(), a.main, 0, line);
    // m parses the row texts. Money::parse yields an optional value, which the table's texts
    // always satisfy.
    const LedgerYear::P expected{B(1000) + m(dCash), B(2000) + m(dBank), B(3000) + m(dGoven)};
    QCOMPARE(y->line(line), expected);
    QCOMPARE(y->regis(1, a.main), expected);
    QCOMPARE(total.Cash, expected.cash);
    QCOMPARE(total.Bank, expected.bank);
    QCOMPARE(total.Goven, expected.goven);
}

// With no opening line the walk starts from zero, so a receipt of 250 leaves 250 cash.
void TstLedger::noOpeningStartsFromZero() {
    const Act a = fresh();
    const qint64 l = y->Receipt(a, "25681103", B(250));
    QCOMPARE(y->line(l), (LedgerYear::P{B(250), Money(), Money()}));
    QCOMPARE(y->regis(1, a.main), (LedgerYear::P{B(250), Money(), Money()}));
}

// The walk starts from the opening line's stored values (10/20/30) and writes only the lines after
// it, so the receipt's cash is 10 + 5 = 15.
void TstLedger::openingLineIsNotRewritten() {
    const Act a = fresh();
    const qint64 o = y->Opening(a, B(10), B(20), B(30));
    const qint64 l = y->Receipt(a, "25681002", B(5));
    QCOMPARE(y->line(o), (LedgerYear::P{B(10), B(20), B(30)}));
    QCOMPARE(y->line(l), (LedgerYear::P{B(15), B(20), B(30)}));
    QCOMPARE(y->regis(1, a.main), (LedgerYear::P{B(15), B(20), B(30)}));
}

// Lines of one date follow record-number order: 100, then 100 − 30 = 70, then 70 + 1 = 71.
void TstLedger::sameDateInRecordNumberOrder() {
    const Act a = fresh();
    const qint64 first = y->Receipt(a, "25681201", B(100));
    const qint64 second = y->Expense(a, "25681201", B(30), 1);
    const qint64 third = y->Receipt(a, "25681201", B(1));
    QVERIFY(first < second && second < third);
    QCOMPARE(y->line(first).cash, B(100));
    QCOMPARE(y->line(second).cash, B(70));
    QCOMPARE(y->line(third).cash, B(71));
}

// An expense dated 5 Nov but booked third is walked first: −40. The two December receipts then
// become −40 + 100 = 60 and 60 + 10 = 70.
void TstLedger::backdatedLineMovesLaterLines() {
    const Act a = fresh();
    const qint64 l1 = y->Receipt(a, "25681210", B(100));
    const qint64 l2 = y->Receipt(a, "25681210", B(10));
    const qint64 early = y->Expense(a, "25681105", B(40), 1); // booked later, dated earlier
    QCOMPARE(y->line(early).cash, B(-40));
    QCOMPARE(y->line(l1).cash, B(60));
    QCOMPARE(y->line(l2).cash, B(70));
    QCOMPARE(y->regis(1, a.main).cash, B(70));
}

// Checks how sub-activity totals add up to the main activity, with s1 and s2 deliberately out of
// date.
void TstLedger::subActivitiesRollUp() {
    const qint64 main = y->AddMain("มีกิจกรรมย่อย");
    const qint64 s1 = y->AddSub(main, "ย่อย 1");
    const qint64 s2 = y->AddSub(main, "ย่อย 2");
    const qint64 s3 = y->AddSub(main, "ย่อย 3");
    // A line of s1 booked without recomputation, and a stale total on s2.
    const qint64 raw = y->RawLine({main, s1}, "25681105", bfReceipt,
                                  {{"RECEIVE", "100"}, {"RESERV1", 0}, {"RESERV4", "100"}});
    // Stale totals that no line of s2 explains.
    y->exec("UPDATE TB_REGIS2 SET CASH=999, BANK=1, GOVEN=2 WHERE ID=?", {s2});
    const qint64 bank = y->AddBank("SUB-1");
    y->Receipt({main, s3}, "25681106", B(50), 1, bank);
    // A booking walks its own sub-activity; the others count with the
    // totals they have stored.
    QCOMPARE(y->regis(2, s3), (LedgerYear::P{Money(), B(50), Money()}));
    QCOMPARE(y->regis(2, s2), (LedgerYear::P{B(999), B(1), B(2)}));
    // The main total adds the stored totals of every sub-activity: s2's stale 999/1/2 plus s3's 50
    // in the bank. s1 has no stored total, since its raw line was never walked.
    QCOMPARE(y->regis(1, main), (LedgerYear::P{B(999), B(51), B(2)}));
    // The recomputation of the activity walks every sub-activity.
    RecalcActivity(y->db(), main, s3);
    QCOMPARE(y->line(raw).cash, B(100));
    QCOMPARE(y->regis(2, s1), (LedgerYear::P{B(100), Money(), Money()}));
    QCOMPARE(y->regis(2, s2), (LedgerYear::P{}));
    QCOMPARE(y->regis(2, s3), (LedgerYear::P{Money(), B(50), Money()}));
    QCOMPARE(y->regis(1, main), (LedgerYear::P{B(100), B(50), Money()}));
}

void TstLedger::refreshIsSignalled() {
    const Act a = fresh();
    QList<QList<qint64>> calls;
    // The hook must fire once per booking, with main, sub and the line the walk started from.
    LedgerEvents().ActivityRecalculated = [&](qint64 m, qint64 s, qint64 l) {
        calls.append({m, s, l});
    };
    const qint64 l = y->Receipt(a, "25681105", B(1));
    // The hook captures the local list by reference, so it is cleared before the list goes out of
    // scope and before later tests book.
    LedgerEvents().ActivityRecalculated = nullptr;
    QCOMPARE(calls, (QList<QList<qint64>>{{a.main, 0, l}}));
}

// --- bank accounts --------------------------------------------------------------------

namespace {
// Carry-forward rows are the account's passbook rows with a negative RESERV.
qint64 CarryRows(LedgerYear& y, qint64 bank) {
    return y.count(
        QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV<0").arg(bank));
}
qint64 CarryRow(LedgerYear& y, qint64 bank) {
    return y.count(
        QStringLiteral("SELECT MIN(ID) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV<0").arg(bank));
}
} // namespace

// Opening balance of a new account, and a change of the account that no passbook row explains.
void TstLedger::carryForwardKeptByWalks_data() {
    QTest::addColumn<Money>("opening");
    QTest::addColumn<QString>("delta");
    QTest::newRow("money the passbook does not explain") << B(500) << "200";
    QTest::newRow("down to zero") << B(500) << "-500";
    QTest::newRow("under 1.00 left") << B(500) << "-499.50";
    QTest::newRow("no opening balance") << Money() << "300";
}

// The carry-forward row is the account's opening balance: a change of the
// account that no passbook row explains leaves it as it is (it is neither
// made, grown, shrunk nor removed), and the difference between the account
// and its passbook is what the check lists. Movements walk forwards from it.
void TstLedger::carryForwardKeptByWalks() {
    QFETCH(Money, opening);
    QFETCH(QString, delta);
    static int serial = 0;
    const qint64 bank = y->AddBank(QStringLiteral("CF-%1").arg(++serial), opening);
    // An account with no opening balance gets no carry-forward row.
    const qint64 carry = opening.isZero() ? 0 : CarryRow(*y, bank);
    const Money change = *Money::parse(delta);
    AdjustBankBalance(y->db(), bank, change, LedgerYear::Year);
    QCOMPARE(CarryRows(*y, bank), opening.isZero() ? 0 : 1);
    if (carry) {
        QCOMPARE(CarryRow(*y, bank), carry);
        QCOMPARE(y->money("TB_DEPOSIT", carry, "BALANCE"), opening);
    }
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), opening + change);
    // The check lists the account with four decimals. Example: opening 500 and change 200 give
    // "stored 700.0000, expected 500.0000".
    const QString listed = QStringLiteral("TB_BANK %1 BALANCE: stored %2, expected %3")
                               .arg(bank)
                               .arg((opening + change).toFixedString(4), opening.toFixedString(4));
    QCOMPARE(y->differences().filter(QStringLiteral("TB_BANK %1 ").arg(bank)), QStringList{listed});

    // A movement walks forwards from the opening, whatever the account says.
    const qint64 line = y->BankMove(fresh(), "25681120", B(100), 0, bank);
    const qint64 row = y->value("TB_BUDGET", line, "RESERV2").toLongLong();
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), opening + change + B(100));
    QCOMPARE(y->money("TB_DEPOSIT", row, "BALANCE"), opening + B(100));
    QCOMPARE(CarryRows(*y, bank), opening.isZero() ? 0 : 1);
    if (carry) QCOMPARE(y->money("TB_DEPOSIT", carry, "BALANCE"), opening);

    // Taking the unexplained change back leaves nothing of the account to list.
    AdjustBankBalance(y->db(), bank, -change, LedgerYear::Year);
    const QStringList left = y->differences().filter(QStringLiteral("TB_BANK %1 ").arg(bank));
    QCOMPARE(left, QStringList());
}

// The account moves in booking order, 1000 + 300 − 200 = 1100. The passbook walks by date: the
// November withdrawal gives 800, then the January deposit gives 1100.
void TstLedger::passbookDerivedNewestFirst() {
    const qint64 bank = y->AddBank("PB-1", B(1000));
    const Act a = fresh();
    const qint64 late = y->BankMove(a, "25690110", B(300), 0, bank);  // +300
    const qint64 early = y->BankMove(a, "25681110", B(200), 1, bank); // -200, booked later
    const qint64 rl = y->value("TB_BUDGET", late, "RESERV2").toLongLong();
    const qint64 re = y->value("TB_BUDGET", early, "RESERV2").toLongLong();
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), B(1100));
    QCOMPARE(y->money("TB_DEPOSIT", rl, "BALANCE"), B(1100));
    QCOMPARE(y->money("TB_DEPOSIT", re, "BALANCE"), B(800));
    QCOMPARE(y->money("TB_DEPOSIT", CarryRow(*y, bank), "BALANCE"), B(1000));
}

void TstLedger::zeroDeltaChangesNothing() {
    const qint64 bank = y->AddBank("Z-1", B(100));
    // Sets every passbook balance of the account to 5, a value any walk would overwrite. An
    // identical snapshot afterwards shows that a zero change wrote nothing at all.
    y->exec("UPDATE TB_DEPOSIT SET BALANCE=5 WHERE BKID=?",
            {bank}); // would be rewritten by any walk
    const QStringList before = y->snapshot();
    AdjustBankBalance(y->db(), bank, Money(), LedgerYear::Year);
    QCOMPARE(y->snapshot(), before);
}

void TstLedger::missingAccountIsRefused() {
    const QStringList before = y->snapshot();
    // An unknown account throws, and the snapshot shows nothing was written before the throw.
    QVERIFY_THROWS_EXCEPTION(OrvError, AdjustBankBalance(y->db(), 99999, B(10), LedgerYear::Year));
    QCOMPARE(y->snapshot(), before);
}

// --- categories, revenue, links --------------------------------------------------------

void TstLedger::categoryBalanceMovesBySignedDelta() {
    const qint64 cat = y->insert("TB_MATH", {{"MNAME", "หมวดทดสอบ"}, {"BALANCE", 0}, {"FLAGS", 0}});
    // Balances move by signed amounts: 100 − 250.25 = −150.25.
    AdjustCategoryBalance(y->db(), cat, B(100));
    AdjustCategoryBalance(y->db(), cat, -Amt("250.25"));
    QCOMPARE(y->money("TB_MATH", cat, "BALANCE"), -Amt("150.25"));
    // An unknown category raises no error, so the test would end with an uncaught exception if it
    // did.
    AdjustCategoryBalance(y->db(), 99999, B(1)); // no such category: nothing happens
}

// Two revenue kinds with rows inserted directly. Recomputing kind ka rewrites BALANCE over every
// row in date order: a0 50, b1 50 + 30 − 10 = 70, a1 70 + 100 = 170. SBALANCE and the kind's total
// change only for ka's own rows: 50, 150.
void TstLedger::revenueRunningBalances() {
    const qint64 ka = y->AddRevenueKind("ค่าปรับ");
    const qint64 kb = y->AddRevenueKind("ดอกเบี้ย");
    auto row = [&](qint64 k, const char* date, const char* rec, const char* pay) {
        return y->insert("TB_RDETAIL", {{"RID", k},
                                        {"RNAME", "x"},
                                        {"BILLNO", "x"},
                                        {"BILLDATE", date},
                                        {"SCRIPT", "x"},
                                        {"RECEIVE", rec},
                                        {"PAY", pay},
                                        {"FLAGS", 0}});
    };
    const qint64 a1 = row(ka, "25681105", "100", "0");
    const qint64 b1 = row(kb, "25681103", "30", "10");
    const qint64 a0 = row(ka, "25681101", "50", "0"); // booked last, dated first
    RecalcRevenue(y->db(), ka);
    QCOMPARE(y->money("TB_RDETAIL", a0, "BALANCE"), B(50));
    QCOMPARE(y->money("TB_RDETAIL", b1, "BALANCE"), B(70));
    QCOMPARE(y->money("TB_RDETAIL", a1, "BALANCE"), B(170));
    QCOMPARE(y->money("TB_RDETAIL", a0, "SBALANCE"), B(50));
    QCOMPARE(y->money("TB_RDETAIL", a1, "SBALANCE"), B(150));
    QVERIFY(y->isNull("TB_RDETAIL", b1, "SBALANCE")); // another kind's own balance is not touched
    QCOMPARE(y->money("TB_RREWD", ka, "BALANCE"), B(150));
    // kb's total stays empty until its own recomputation.
    QCOMPARE(y->money("TB_RREWD", kb, "BALANCE"), Money());
    RecalcRevenue(y->db(), kb);
    // b1's balance within its own kind is 30 − 10.
    QCOMPARE(y->money("TB_RDETAIL", b1, "SBALANCE"), B(20));
    QCOMPARE(y->money("TB_RREWD", kb, "BALANCE"), B(20));
}

void TstLedger::linkLastDeposit() {
    const Act a = fresh();
    // A receipt with RESERV2 0, so the link written below is the only value RESERV2 can hold.
    const qint64 line = y->RawLine(a, "25681105", bfReceipt, {{"RESERV2", 0}});
    const qint64 bank = y->AddBank("LL-1");
    const qint64 dep =
        y->insert("TB_DEPOSIT", {{"BKID", bank}, {"RESERV", line}, {"BILLDATE", "25681105"}});
    // Another client's passbook row lands before the link is made: the line
    // still points at its own row.
    const qint64 other =
        y->insert("TB_DEPOSIT", {{"BKID", bank}, {"RESERV", 0}, {"BILLDATE", "25681105"}});
    QVERIFY(other != dep);
    // The line must get the row it was given, dep, even though a newer row of the same account now
    // exists.
    LinkLastDeposit(y->db(), line, dep);
    QCOMPARE(y->value("TB_BUDGET", line, "RESERV2").toLongLong(), dep);
}

void TstLedger::revenuePurses_data() {
    // Each part is "BD1,BD2,amount": BD1 is the purse (1 cash, 2 bank) and BD2 the sub-kind.
    QTest::addColumn<QString>("rows"); // "bd1,bd2,amount;..."
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("bank");
    QTest::newRow("no rows") << ""
                             << "0"
                             << "0";
    QTest::newRow("received in cash and bank") << "1,1,100;2,1,40"
                                               << "100"
                                               << "40";
    QTest::newRow("cash paid into bank") << "1,1,100;0,2,30"
                                         << "70"
                                         << "30";
    QTest::newRow("bank to cash") << "2,1,100;0,3,30"
                                  << "30"
                                  << "70";
    // Cash 100 − 60 = 40 and bank 50 − 50 = 0.
    QTest::newRow("remitted") << "1,1,100;2,1,50;1,4,60;2,4,50"
                              << "40"
                              << "0";
    QTest::newRow("unknown sub-kind and purse") << "1,7,100;3,1,100"
                                                << "0"
                                                << "0";
}

// Builds a result set from constants with UNION ALL over the one-row table and hands the executed
// query to RevenuePurses.
void TstLedger::revenuePurses() {
    QFETCH(QString, rows);
    QFETCH(QString, cash);
    QFETCH(QString, bank);
    QStringList parts;
    for (const QString& r : rows.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = r.split(u',');
        // The CAST gives every engine a decimal column, as a real RESERV4 would be.
        parts << QStringLiteral(
                     "SELECT %1 AS BD1, %2 AS BD2, CAST(%3 AS DECIMAL(10,4)) AS RESERV4 FROM %4")
                     .arg(f[0], f[1], f[2], LedgerYear::OneRowTable());
    }
    if (parts.isEmpty())
        parts << "SELECT 0 AS BD1, 0 AS BD2, CAST(0 AS DECIMAL(10,4)) AS RESERV4 FROM " +
                     LedgerYear::OneRowTable() + " WHERE 1=0";
    QSqlQuery q = y->db().NewQuery();
    QVERIFY(q.exec(parts.join(QStringLiteral(" UNION ALL "))));
    const TCashBank r = RevenuePurses(q);
    QCOMPARE(r.Cash, *Money::parse(cash));
    QCOMPARE(r.Bank, *Money::parse(bank));
}

void TstLedger::revenuePursesOfClosedQuery() {
    // A query that was never run yields zero purses and no error.
    QSqlQuery q = y->db().NewQuery();
    const TCashBank r = RevenuePurses(q);
    QCOMPARE(r.Cash, Money());
    QCOMPARE(r.Bank, Money());
}

// Level 1 names a main activity and level 2 a sub-activity. Unknown IDs give an empty text, and
// names are returned without surrounding blanks.
void TstLedger::activityNames() {
    QCOMPARE(ActivityName(y->db(), 1, LedgerYear::SchoolMain), QStringLiteral("เงินรายได้สถานศึกษา"));
    QCOMPARE(ActivityName(y->db(), 2, y->SchoolSub(1)),
             QStringLiteral("บำรุงการศึกษา - ระดมทรัพยากร"));
    QCOMPARE(ActivityName(y->db(), 1, 0), QString());
    QCOMPARE(ActivityName(y->db(), 2, 999999), QString());
    const qint64 m = y->AddMain("  ชื่อมีช่องว่าง  ");
    QCOMPARE(ActivityName(y->db(), 1, m), QStringLiteral("ชื่อมีช่องว่าง"));
}

// Display texts of one payment line: two decimals, thousands separators, negatives in parentheses,
// and zero as empty text. T_MATCH 350.50 agrees with MATCH + DEBT (250.50 + 100), and P_BALANCE
// 800.00 with CASH + BANK + GOVEN (1000 − 200 + 0).
void TstLedger::calcFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("P_RECEIVE") << "P_RECEIVE"
                               << "1,500.00";
    QTest::newRow("P_DEBT") << "P_DEBT"
                            << "100.00";
    QTest::newRow("P_MATCH") << "P_MATCH"
                             << "250.50";
    QTest::newRow("P_CASH") << "P_CASH"
                            << "1,000.00";
    QTest::newRow("P_BANK negative") << "P_BANK"
                                     << "(200.00)";
    QTest::newRow("P_GOVEN zero is empty") << "P_GOVEN"
                                           << "";
    QTest::newRow("P_BALANCE") << "P_BALANCE"
                               << "800.00";
    QTest::newRow("T_MATCH") << "T_MATCH"
                             << "350.50";
    QTest::newRow("BDATE") << "BDATE"
                           << "31 ม.ค.69";
    QTest::newRow("unknown") << "X"
                             << "";
}

void TstLedger::calcFields() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    const qint64 l = y->RawLine(fresh(), "25690131", bfPayment,
                                {{"RECEIVE", "1500"},
                                 {"DEBT", "100"},
                                 {"MATCH", "250.5"},
                                 {"CASH", "1000"},
                                 {"BANK", "-200"},
                                 {"GOVEN", "0"}});
    QSqlQuery q = y->db().NewQuery();
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM TB_BUDGET WHERE ID=%1").arg(l)));
    QVERIFY(q.next());
    // Every real field must be one the module lists. "X" is asked for only to see the empty
    // result.
    QVERIFY(BudgetCalcFieldNames().contains(field) || field == "X");
    QCOMPARE(BudgetCalcField(q.record(), field), text);
}

// An advance of 5000 is cleared by cash 2000 (20 Nov), cash 1000 (10 Nov, booked later) and
// documents 1500 (15 Nov). The debtor sums cash to 3000 and documents to 1500, and keeps the
// latest cash clearing by date, C-LATE. The clearing rows' running balances follow date order:
// 4000, 2500, 500.
void TstLedger::debtorRebuiltFromClearings() {
    const Act a = fresh();
    qint64 debtor = 0;
    y->Advance(a, "25681101", B(5000), 3, 0, &debtor);
    y->Clearing(debtor, "25681120", B(2000), 0, "C-LATE");
    y->Clearing(debtor, "25681110", B(1000), 0, "C-EARLY"); // booked later, dated earlier
    y->Clearing(debtor, "25681115", B(1500), 1, "D-1");
    QCOMPARE(y->money("TB_DEBT", debtor, "CASH"), B(3000));
    QCOMPARE(y->money("TB_DEBT", debtor, "DOCU"), B(1500));
    QCOMPARE(y->value("TB_DEBT", debtor, "CNUMB").toString().trimmed(), QStringLiteral("C-LATE"));
    QCOMPARE(y->value("TB_DEBT", debtor, "CDATE").toString().trimmed(), QStringLiteral("25681120"));
    QCOMPARE(y->value("TB_DEBT", debtor, "DNUMB").toString().trimmed(), QStringLiteral("D-1"));
    QSqlQuery q = y->db().NewQuery();
    QVERIFY(q.exec(
        QStringLiteral("SELECT BILLNO, BALANCE FROM TB_DOCUMENT WHERE DID=%1 ORDER BY BILLDATE")
            .arg(debtor)));
    QStringList got;
    while (q.next())
        got << q.value(0).toString().trimmed() + u'=' +
                   Money::fromSqlValue(q.value(1)).toFixedString(0);
    QCOMPARE(got, (QStringList{"C-EARLY=4000", "D-1=2500", "C-LATE=500"}));
}

// A debtor counts as linked only when the payment line and the debtor point at each other.
void TstLedger::debtorLinkNeedsBothDirections() {
    const Act a = fresh();
    qint64 debtor = 0;
    const qint64 pay = y->Advance(a, "25681101", B(100), 3, 0, &debtor);
    QVERIFY(DebtorIsLinked(y->db(), debtor));
    const qint64 opening = y->OpeningAdvance(a, B(100)); // RESERV 7, whatever line 7 is
    QVERIFY(y->exists("TB_BUDGET", 7));
    QVERIFY(!DebtorIsLinked(y->db(), opening));
    // Cutting the link from the payment's side alone is enough to break it.
    y->exec("UPDATE TB_BUDGET SET RESERV3=0 WHERE ID=?", {pay});
    QVERIFY(!DebtorIsLinked(y->db(), debtor));
}

// --- all or nothing ------------------------------------------------------------------

void TstLedger::recalcRollsBackOnFailure() {
    const Act a = fresh();
    const qint64 l1 = y->RawLine(a, "25681101", bfReceipt,
                                 {{"RECEIVE", "10"}, {"RESERV1", 0}, {"RESERV4", "10"}});
    const qint64 l2 = y->RawLine(a, "25681102", bfReceipt,
                                 {{"RECEIVE", "20"}, {"RESERV1", 0}, {"RESERV4", "20"}});
    y->failOn("TB_BUDGET", "UPDATE", l2); // the first line is written, then the second fails
    const QStringList before = y->snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, RecalcActivity(y->db(), a.main, 0, -1));
    y->clearFailures();
    QCOMPARE(y->snapshot(), before);
    // The first line's write was rolled back too, so its CASH is still empty.
    QVERIFY(y->isNull("TB_BUDGET", l1, "CASH"));
    RecalcActivity(y->db(), a.main, 0, -1);
    // With the failure removed, the walk gives 10 + 20 = 30.
    QCOMPARE(y->line(l2).cash, B(30));
}

// The account reaches 150 after the deposit. The walk that follows a later adjustment moves the
// account first and then fails rewriting the stale 149 passbook row.
void TstLedger::bankAdjustRollsBackOnFailure() {
    const qint64 bank = y->AddBank("RB-1", B(100));
    const Act a = fresh();
    const qint64 line = y->BankMove(a, "25681105", B(50), 0, bank);
    const qint64 row = y->value("TB_BUDGET", line, "RESERV2").toLongLong();
    // A stale running balance the walk rewrites after it moved the account:
    // the rewrite fails.
    y->exec(QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=149 WHERE ID=?"), {row});
    y->failOn("TB_DEPOSIT", "UPDATE", row);
    const QStringList before = y->snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, AdjustBankBalance(y->db(), bank, B(7), LedgerYear::Year));
    y->clearFailures();
    QCOMPARE(y->snapshot(), before);
    // Both the account and the passbook row keep their values from before the failed call.
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), B(150));
    QCOMPARE(y->money("TB_DEPOSIT", row, "BALANCE"), B(149));
}

// --- amounts ------------------------------------------------------------------------

// Every amount below the limit is stored and read back exactly, also a sum
// of them; on the MySQL kinds the columns hold two decimals below
// 100,000,000.
void TstLedger::amountsTravelExactly_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("mysql"); // fits the MySQL kinds' columns too
    QTest::newRow("just below the limit") << "99999999999.9999" << false;
    QTest::newRow("just above the limit, negative") << "-99999999999.9999" << false;
    QTest::newRow("where doubles part by 0.6 of a unit") << "65536000000.0001" << false;
    QTest::newRow("many digits") << "12345678901.2345" << false;
    QTest::newRow("one unit") << "0.0001" << false;
    QTest::newRow("a half that rounds the wrong way as a double") << "1.005" << false;
    QTest::newRow("not a binary fraction") << "0.29" << true;
    QTest::newRow("MySQL's largest") << "99999999.99" << true;
    QTest::newRow("MySQL's largest, negative") << "-99999999.99" << true;
}

void TstLedger::amountsTravelExactly() {
    QFETCH(QString, amount);
    QFETCH(bool, mysql);
    // Rows marked false hold four decimals or values of 100,000,000 and above.
    if (LedgerYear::OnMySQL() && !mysql)
        QSKIP("the MySQL kinds' amount columns hold two decimals below 100,000,000");
    const Money m = *Money::parse(amount);
    const Act a = fresh();
    const qint64 line =
        y->RawLine(a, QStringLiteral("25681105"), bfReceipt, {{"RECEIVE", QVariant::fromValue(m)}});
    // Split in whole satang, so both parts fit the MySQL kinds' columns too.
    const Money half = Money::fromUnits(m.units() / 200 * 100), rest = m - half;
    y->RawLine(a, QStringLiteral("25681106"), bfReceipt, {{"RECEIVE", QVariant::fromValue(half)}});
    y->RawLine(a, QStringLiteral("25681107"), bfReceipt, {{"RECEIVE", QVariant::fromValue(rest)}});
    QCOMPARE(Money::fromSqlValue(Scalar(
                 y->db(), QStringLiteral("SELECT RECEIVE FROM TB_BUDGET WHERE ID=?"), {line})),
             m);
    // The engine's own text of what it holds.
    QCOMPARE(Money::parse(Scalar(y->db(),
                                 QStringLiteral(
                                     "SELECT CAST(RECEIVE AS CHAR(40)) FROM TB_BUDGET WHERE ID=?"),
                                 {line})
                              .toString()
                              .trimmed()),
             m);
    // The two later lines of the activity must add back exactly to the amount, with the engine
    // doing the sum.
    QCOMPARE(Money::fromSqlValue(
                 Scalar(y->db(),
                        QStringLiteral("SELECT SUM(RECEIVE) FROM TB_BUDGET WHERE R1ID=? AND ID<>?"),
                        {a.main, line})),
             m);
    // And written back through an update.
    Run(y->db(), QStringLiteral("UPDATE TB_BUDGET SET DEBT=? WHERE ID=?"), {m.toSqlValue(), line});
    QCOMPARE(Money::fromSqlValue(
                 Scalar(y->db(), QStringLiteral("SELECT DEBT FROM TB_BUDGET WHERE ID=?"), {line})),
             m);
}

// A booking at or past the limit is refused before anything is stored.
void TstLedger::amountsPastTheLimitAreRefused_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the limit") << "100000000000"
                               << "100,000,000,000.00";
    QTest::newRow("where doubles no longer part") << "500000000000.0001"
                                                  << "500,000,000,000.00";
    QTest::newRow("the old limit") << "899999999999.9999"
                                   << "900,000,000,000.00";
}

// The receipt must throw the limit message with the amount shown to two decimals and separators,
// so 899999999999.9999 reads "900,000,000,000.00". The line count proves nothing was stored.
void TstLedger::amountsPastTheLimitAreRefused() {
    QFETCH(QString, amount);
    QFETCH(QString, shown);
    const Act a = fresh();
    const qint64 lines =
        Scalar(y->db(), QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET")).toLongLong();
    try {
        y->Receipt(a, QStringLiteral("25681105"), *Money::parse(amount));
        QFAIL("the amount was booked");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), Money::LimitMessage.arg(shown));
    }
    QCOMPARE(Scalar(y->db(), QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET")).toLongLong(), lines);
}

QTEST_MAIN(TstLedger)
#include "tst_ledger.moc"
