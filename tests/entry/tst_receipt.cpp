// Receipts booked and rebooked on a real year database: the ledger line, the
// passbook row, the account's balance and the activity's purses, and that
// every stored balance equals a full recomputation afterwards.

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/receipt.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QTest>

namespace {

// Each test builds a World on the one shared LedgerYear, calls SaveReceipt with line -1 for a new
// receipt or with an existing line id to rebook it, and then reads the stored rows back. The
// ledger line in TB_BUDGET is linked to its passbook row in TB_DEPOSIT: the line's RESERV2 holds
// the row id and the row's RESERV holds the line id. The account balance comes from TB_BANK, and
// the activity's cash/bank/goven purses come from regis. Refused and failing saves compare a
// snapshot taken before and after, and most cases finish by requiring orphans and differences to
// be empty.
const QDate kDay(2025, 11, 5); // 5 Nov 2568

// Turns decimal text such as "1500.50" or "-0.25" into Money by handing its Latin-1 bytes to Amt,
// so data rows can carry amounts as QString columns.
Money A(const QString& text) {
    return Amt(text.toLatin1().constData());
}

// One year database for the whole run; every case books on an activity and
// accounts of its own.
LedgerYear* g_year = nullptr;
// Each World increments this and appends it to its activity and account names, so names never
// repeat within a run. The third World, for example, creates accounts "100-3" and "200-3".
int g_case = 0;

// Per-test fixture. It borrows the global year, which initTestCase must have set before any World
// is constructed, because the constructor dereferences g_year.
struct World {
    LedgerYear& y;
    Act act;
    qint64 a = 0; // account with an opening balance of 1,000
    qint64 b = 0; // account without one
    // Adds a main activity and two accounts: a opens with B(1000) and b opens with nothing.
    World() : y(*g_year) {
        ++g_case;
        // A sub id of 0 books the receipts directly on the main activity.
        act = {y.AddMain(QStringLiteral("ทดสอบรับเงิน %1").arg(g_case)), 0};
        a = y.AddBank(QStringLiteral("100-%1").arg(g_case), B(1000));
        b = y.AddBank(QStringLiteral("200-%1").arg(g_case));
    }
    // Removes any failOn injection, even when a test aborts, so that a forced failure cannot carry
    // over into the next case on the shared database.
    ~World() { y.clearFailures(); }
    // Maps "A" and "B" to the two account ids. Any other text, such as the "-" used in cash and
    // parent rows, yields 0.
    qint64 account(const QString& which) const { return which == u'A' ? a : which == u'B' ? b : 0; }
    // Builds a receipt with a fixed bill number and description on this World's activity. A cheque
    // number is set only for rkBank; other kinds get an empty one.
    TReceipt receipt(int kind, const QString& account, Money amount,
                     const QDate& day = kDay) const {
        TReceipt r;
        r.Main = act.main;
        r.Sub = act.sub;
        r.BillNo = QStringLiteral("รับ 1/2569");
        r.Date = day;
        r.Script = QStringLiteral("รับโอนเงินอุดหนุน");
        r.Amount = amount;
        r.Kind = kind;
        r.Bank = this->account(account);
        r.ChequeNo = kind == rkBank ? QStringLiteral("CHQ-9") : QString();
        return r;
    }
    // Reads the BALANCE column of the account's TB_BANK row.
    Money balance(qint64 account) { return y.money("TB_BANK", account, "BALANCE"); }
    // Counts the passbook rows whose RESERV points back at the given ledger line; a bank receipt
    // is expected to have exactly one.
    qint64 passbookRows(qint64 line) {
        return y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(line));
    }
    // An empty list means no dangling links and no stored balance that differs from a full
    // recomputation.
    QStringList problems() { return y.orphans() + y.differences(); }
};

} // namespace

// QtTest runs the private slots in declaration order, and each foo_data slot supplies the rows for
// foo.
class TstReceipt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Creates the single year database and publishes its address in g_year before any test slot
    // builds a World.
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    // Clears the borrowed pointer before destroying its owner, so g_year never points at a freed
    // LedgerYear.
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }
    void book_data();
    void book();
    void rebook_data();
    void rebook();
    void redatedReceiptReordersThePassbook();
    void saveInAnActivityWithHistory_data();
    void saveInAnActivityWithHistory();
    void deletedReceiptGivesTheMoneyBack();
    void refusedInputWritesNothing_data();
    void refusedInputWritesNothing();
    void widthsAreCountedInCharacters();
    void failureHalfWayLeavesNothing();
    void onlyReceiptsAreRebooked();
    void activityWithSubActivitiesNeedsOne();
    void loadGivesWhatWasSaved();
    void descriptionRule();

private:
    // Owns the year database for the whole run; g_year only borrows it.
    std::unique_ptr<LedgerYear> m_year;
};

// Each row books one new receipt and gives the cash/bank/goven triple expected on both the line
// and the activity, account A's balance afterwards, and how many passbook rows the line owns.
void TstReceipt::book_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("goven");
    QTest::addColumn<QString>("balanceA");
    QTest::addColumn<int>("passbookRows");

    // Cash and parent receipts leave account A at its opening 1000 and write no passbook row.
    QTest::newRow("cash") << int(rkCash) << "-"
                          << "1500.50"
                          << "1500.50"
                          << "0"
                          << "0"
                          << "1000" << 0;
    // A bank receipt raises A by the amount: 1000 + 1500.50 = 2500.50.
    QTest::newRow("bank account") << int(rkBank) << "A"
                                  << "1500.50"
                                  << "0"
                                  << "1500.50"
                                  << "0"
                                  << "2500.50" << 1;
    QTest::newRow("parent agency") << int(rkParent) << "-"
                                   << "700"
                                   << "0"
                                   << "0"
                                   << "700"
                                   << "1000" << 0;
    QTest::newRow("bank, one satang") << int(rkBank) << "A"
                                      << "0.01"
                                      << "0"
                                      << "0.01"
                                      << "0"
                                      << "1000.01" << 1;
    // A negative bank receipt takes money out: 1000 - 200 = 800, still with one passbook row.
    QTest::newRow("bank, negative") << int(rkBank) << "A"
                                    << "-200"
                                    << "0"
                                    << "-200"
                                    << "0"
                                    << "800" << 1;
    QTest::newRow("cash, negative") << int(rkCash) << "-"
                                    << "-0.25"
                                    << "-0.25"
                                    << "0"
                                    << "0"
                                    << "1000" << 0;
    // A parent receipt that names account A still leaves A at 1000 with no passbook row, so the
    // account is disregarded for this kind.
    QTest::newRow("parent, account ignored") << int(rkParent) << "A"
                                             << "90"
                                             << "0"
                                             << "0"
                                             << "90"
                                             << "1000" << 0;
}

// Books one new receipt (line -1) and checks every column the save writes, the passbook row when
// there is one, and the consistency of the year.
void TstReceipt::book() {
    QFETCH(int, kind);
    QFETCH(QString, account);
    QFETCH(QString, amount);
    QFETCH(QString, cash);
    QFETCH(QString, bank);
    QFETCH(QString, goven);
    QFETCH(QString, balanceA);
    QFETCH(int, passbookRows);
    World w;
    const Money m = A(amount);
    // SaveReceipt returns the id of the ledger line it wrote.
    const qint64 line = SaveReceipt(w.y.db(), LedgerYear::Year, -1, w.receipt(kind, account, m));

    // The flag marks the line as a receipt. RECEIVE and RESERV4 both hold the amount, RESERV1
    // holds the kind, and RESERV3 stays 0.
    QCOMPARE(w.y.value("TB_BUDGET", line, "FLAGS").toInt(), int(bfReceipt));
    QCOMPARE(w.y.money("TB_BUDGET", line, "RECEIVE"), m);
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), m);
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), kind);
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV3").toInt(), 0);
    // Dates are stored as Buddhist-era yyyymmdd text: 2025 + 543 = 2568, so 5 Nov 2025 gives
    // "25681105".
    QCOMPARE(w.y.value("TB_BUDGET", line, "BILLDATE").toString(), QStringLiteral("25681105"));
    // Compared after trimming, so trailing padding in the stored value does not count.
    QCOMPARE(w.y.value("TB_BUDGET", line, "BILLNO").toString().trimmed(),
             QStringLiteral("รับ 1/2569"));
    // The activity starts empty, so its totals must equal this single line's triple.
    const LedgerYear::P expected{A(cash), A(bank), A(goven)};
    QCOMPARE(w.y.line(line), expected);
    QCOMPARE(w.y.regis(1, w.act.main), expected);
    QCOMPARE(w.balance(w.a), A(balanceA));
    QCOMPARE(w.passbookRows(line), qint64(passbookRows));
    // Both directions of the link are checked: the line's RESERV2 names the row, and the row's
    // RESERV names the line.
    if (passbookRows) {
        const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "RESERV").toLongLong(), line);
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "BKID").toLongLong(), w.a);
        QCOMPARE(w.y.money("TB_DEPOSIT", row, "RECEIVE"), m);
        QCOMPARE(w.y.money("TB_DEPOSIT", row, "PAY"), Money());
        // The row's running balance is the account balance after this receipt, because it is the
        // account's only receipt.
        QCOMPARE(w.y.money("TB_DEPOSIT", row, "BALANCE"), A(balanceA));
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "CHECKNO").toString().trimmed(),
                 QStringLiteral("CHQ-9"));
        // With a cheque number given, USECHECK is stored as 1.
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "USECHECK").toInt(), 1);
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "BILLDATE").toString(), QStringLiteral("25681105"));
    } else {
        // Without a passbook row, the line's link field stays 0.
        QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV2").toInt(), 0);
    }
    QCOMPARE(w.problems(), QStringList());
}

// Each row saves a receipt with the "from" values and then resaves the same line with the "to"
// values, giving the expected balances of A and B and the activity purses as "cash/bank/goven". In
// "other account and amount", 800 into B is moved to A as 50: B returns to 0, A becomes 1000 + 50
// = 1050, and the purses read 0/50/0.
void TstReceipt::rebook_data() {
    QTest::addColumn<int>("fromKind");
    QTest::addColumn<QString>("fromAccount");
    QTest::addColumn<QString>("fromAmount");
    QTest::addColumn<int>("toKind");
    QTest::addColumn<QString>("toAccount");
    QTest::addColumn<QString>("toAmount");
    QTest::addColumn<QString>("balanceA");
    QTest::addColumn<QString>("balanceB");
    QTest::addColumn<QString>("purses"); // cash/bank/goven of the activity

    const int c = rkCash, k = rkBank, p = rkParent;
    QTest::newRow("amount within the account") << k << "A"
                                               << "1000" << k << "A"
                                               << "1200"
                                               << "2200"
                                               << "0"
                                               << "0/1200/0";
    QTest::newRow("to another account") << k << "A"
                                        << "1000" << k << "B"
                                        << "1000"
                                        << "1000"
                                        << "1000"
                                        << "0/1000/0";
    QTest::newRow("other account and amount") << k << "B"
                                              << "800" << k << "A"
                                              << "50"
                                              << "1050"
                                              << "0"
                                              << "0/50/0";
    // Turning a bank receipt into cash returns A to 1000 and moves the 1000 from the bank purse to
    // the cash purse.
    QTest::newRow("bank to cash") << k << "A"
                                  << "1000" << c << "-"
                                  << "1000"
                                  << "1000"
                                  << "0"
                                  << "1000/0/0";
    QTest::newRow("cash to bank") << c << "-"
                                  << "500" << k << "B"
                                  << "500"
                                  << "1000"
                                  << "500"
                                  << "0/500/0";
    QTest::newRow("bank to parent") << k << "A"
                                    << "300" << p << "-"
                                    << "300"
                                    << "1000"
                                    << "0"
                                    << "0/0/300";
    // Parent to bank: the 300 leaves the goven purse and 450 lands in A, giving 1000 + 450 = 1450.
    QTest::newRow("parent to bank") << p << "-"
                                    << "300" << k << "A"
                                    << "450"
                                    << "1450"
                                    << "0"
                                    << "0/450/0";
    QTest::newRow("cash to parent") << c << "-"
                                    << "300" << p << "-"
                                    << "20"
                                    << "1000"
                                    << "0"
                                    << "0/0/20";
    // The old -100 is undone before the new 100 is applied, so A ends at 1100: 1000 + 100, not
    // 1000 - 100 + 100 + 100.
    QTest::newRow("negative to positive") << k << "A"
                                          << "-100" << k << "A"
                                          << "100"
                                          << "1100"
                                          << "0"
                                          << "0/100/0";
}

// Rebooks a saved receipt and checks the balances of both accounts, the purses, the line's kind
// and amount, and the passbook row now owned by the line.
void TstReceipt::rebook() {
    QFETCH(int, fromKind);
    QFETCH(QString, fromAccount);
    QFETCH(QString, fromAmount);
    QFETCH(int, toKind);
    QFETCH(QString, toAccount);
    QFETCH(QString, toAmount);
    QFETCH(QString, balanceA);
    QFETCH(QString, balanceB);
    QFETCH(QString, purses);
    World w;
    const qint64 line = SaveReceipt(w.y.db(), LedgerYear::Year, -1,
                                    w.receipt(fromKind, fromAccount, A(fromAmount)));
    // The passbook row id is read before the resave so that a bank-to-bank move can be shown to
    // keep the same row.
    const qint64 oldRow = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    // Resaving an existing line returns that same line id rather than a new one.
    QCOMPARE(
        SaveReceipt(w.y.db(), LedgerYear::Year, line, w.receipt(toKind, toAccount, A(toAmount))),
        line);

    QCOMPARE(w.balance(w.a), A(balanceA));
    QCOMPARE(w.balance(w.b), A(balanceB));
    // The purses text "c/b/g" is split into its three amounts.
    const QStringList p = purses.split(u'/');
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{A(p[0]), A(p[1]), A(p[2])}));
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), toKind);
    QCOMPARE(w.y.money("TB_BUDGET", line, "RECEIVE"), A(toAmount));
    if (toKind == rkBank) {
        QCOMPARE(w.passbookRows(line), qint64(1));
        const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "BKID").toLongLong(), w.account(toAccount));
        QCOMPARE(w.y.money("TB_DEPOSIT", row, "RECEIVE"), A(toAmount));
        // A row that moves to another account keeps its record number.
        if (fromKind == rkBank) QCOMPARE(row, oldRow);
    } else {
        // When the receipt is no longer a bank receipt, its passbook row is gone and the link
        // field is reset to 0.
        QCOMPARE(w.passbookRows(line), qint64(0));
        QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV2").toInt(), 0);
    }
    QCOMPARE(w.problems(), QStringList());
}

// Two bank receipts into A, 100 on 1 Dec and 50 on 20 Dec. The later row's running balance is 1000
// + 100 + 50 = 1150.
void TstReceipt::redatedReceiptReordersThePassbook() {
    World w;
    SaveReceipt(w.y.db(), LedgerYear::Year, -1, w.receipt(rkBank, "A", B(100), QDate(2025, 12, 1)));
    const qint64 later = SaveReceipt(w.y.db(), LedgerYear::Year, -1,
                                     w.receipt(rkBank, "A", B(50), QDate(2025, 12, 20)));
    const qint64 laterRow = w.y.value("TB_BUDGET", later, "RESERV2").toLongLong();
    QCOMPARE(w.y.money("TB_DEPOSIT", laterRow, "BALANCE"), B(1150));
    // Same amount, same account, only the date moves before the other receipt.
    SaveReceipt(w.y.db(), LedgerYear::Year, later,
                w.receipt(rkBank, "A", B(50), QDate(2025, 11, 1)));
    // Redated to 1 Nov, the same row now comes first in the passbook: 1000 + 50 = 1050. The
    // account total stays 1150 because only the order changed.
    QCOMPARE(w.y.money("TB_DEPOSIT", laterRow, "BALANCE"), B(1050));
    QCOMPARE(w.balance(w.a), B(1150));
    QCOMPARE(w.problems(), QStringList());
}

// Each row saves into an activity with history, either as a new receipt or as an edit of booked
// receipt number "edit". It may first null out one stored value named by "stale", and it gives the
// expected totals of the first sub-activity, of the main activity, and A's balance.
void TstReceipt::saveInAnActivityWithHistory_data() {
    QTest::addColumn<int>("edit"); // index of the booked receipt changed; -1: a new one
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("stale"); // a stored value cleared before the save
    QTest::addColumn<QString>("sub1");  // cash/bank/goven of the first sub-activity
    QTest::addColumn<QString>("main");  // of the main activity
    QTest::addColumn<QString>("balance");

    // Booked first, in the first sub-activity: 0 cash 100 on 10 Oct, 1 bank
    // 200 on 10 Nov, 2 cash 300 on 10 Dec; in the second: bank 50 on 20 Nov.
    const int c = rkCash, k = rkBank;
    // "end" falls after every booked line, "middle" between the two November lines, "first" before
    // the 10 Oct line, and "sameDay" on the date of the bank line.
    const QDate end(2026, 1, 15), middle(2025, 11, 15), first(2025, 10, 2), sameDay(2025, 11, 10);
    // The first sub-activity holds 100 + 300 = 400 cash and 200 bank; adding 7 bank gives
    // 400/207/0. The main activity adds the second sub-activity's 50 bank to give 400/257/0, and A
    // holds 1000 + 200 + 50 + 7 = 1257.
    QTest::newRow("new at the end") << -1 << end << k << "7"
                                    << ""
                                    << "400/207/0"
                                    << "400/257/0"
                                    << "1257";
    QTest::newRow("new in the middle") << -1 << middle << k << "7"
                                       << ""
                                       << "400/207/0"
                                       << "400/257/0"
                                       << "1257";
    QTest::newRow("new before every line") << -1 << first << c << "7"
                                           << ""
                                           << "407/200/0"
                                           << "407/250/0"
                                           << "1250";
    QTest::newRow("new on the day of a line") << -1 << sameDay << k << "7"
                                              << ""
                                              << "400/207/0"
                                              << "400/257/0"
                                              << "1257";
    // Taking 20 out of the bank purse gives 200 - 20 = 180 in the sub-activity and 1257 - 27 =
    // 1230 on A.
    QTest::newRow("new taking money out") << -1 << middle << k << "-20"
                                          << ""
                                          << "400/180/0"
                                          << "400/230/0"
                                          << "1230";
    // Only the date of the 200 bank receipt moves, so every total matches the history before the
    // edit.
    QTest::newRow("edit moved later") << 1 << end << k << "200"
                                      << ""
                                      << "400/200/0"
                                      << "400/250/0"
                                      << "1250";
    // The 300 cash receipt becomes a bank receipt dated first: cash 100, bank 200 + 300 = 500,
    // main bank 550, and A at 1000 + 200 + 50 + 300 = 1550.
    QTest::newRow("edit moved earlier") << 2 << first << k << "300"
                                        << ""
                                        << "100/500/0"
                                        << "100/550/0"
                                        << "1550";
    // The 200 bank receipt becomes cash: cash 100 + 200 + 300 = 600, bank 0, main bank 50 from the
    // other sub-activity only, and A at 1050.
    QTest::newRow("edit to cash on the same day") << 1 << sameDay << c << "200"
                                                  << ""
                                                  << "600/0/0"
                                                  << "600/50/0"
                                                  << "1050";
    // The stale rows expect the same results as an untouched history with the same new receipt, so
    // the save must rebuild the value that was cleared.
    QTest::newRow("line before without purses") << -1 << end << c << "7"
                                                << "line"
                                                << "407/200/0"
                                                << "407/250/0"
                                                << "1250";
    QTest::newRow("other sub-activity without totals") << -1 << end << c << "7"
                                                       << "sibling"
                                                       << "407/200/0"
                                                       << "407/250/0"
                                                       << "1250";
    QTest::newRow("passbook row before without balance") << -1 << end << k << "7"
                                                         << "passbook"
                                                         << "400/207/0"
                                                         << "400/257/0"
                                                         << "1257";
    QTest::newRow("oldest passbook row without balance") << -1 << end << k << "7"
                                                         << "carry"
                                                         << "400/207/0"
                                                         << "400/257/0"
                                                         << "1257";
}

// Uses its own main activity with two sub-activities, not World's act, so that sub-activity and
// main totals can be told apart.
void TstReceipt::saveInAnActivityWithHistory() {
    QFETCH(int, edit);
    QFETCH(QDate, day);
    QFETCH(int, kind);
    QFETCH(QString, amount);
    QFETCH(QString, stale);
    QFETCH(QString, sub1);
    QFETCH(QString, main);
    QFETCH(QString, balance);
    World w;
    const qint64 m = w.y.AddMain(QStringLiteral("มีประวัติ %1").arg(g_case));
    const qint64 s1 = w.y.AddSub(m, QStringLiteral("ย่อย 1"));
    const qint64 s2 = w.y.AddSub(m, QStringLiteral("ย่อย 2"));
    // Bank bookings go to account A; every other kind uses "-", which gives account 0.
    auto booking = [&](qint64 sub, int k, int amount, const QDate& d) {
        TReceipt r = w.receipt(k, k == rkBank ? "A" : "-", B(amount), d);
        r.Main = m;
        r.Sub = sub;
        return r;
    };
    // Indexes into this vector are the "edit" column of the data rows.
    const std::vector<qint64> lines = {
        SaveReceipt(w.y.db(), LedgerYear::Year, -1, booking(s1, rkCash, 100, QDate(2025, 10, 10))),
        SaveReceipt(w.y.db(), LedgerYear::Year, -1, booking(s1, rkBank, 200, QDate(2025, 11, 10))),
        SaveReceipt(w.y.db(), LedgerYear::Year, -1, booking(s1, rkCash, 300, QDate(2025, 12, 10))),
    };
    SaveReceipt(w.y.db(), LedgerYear::Year, -1, booking(s2, rkBank, 50, QDate(2025, 11, 20)));
    // The history must be consistent before any stored value is cleared.
    QCOMPARE(w.problems(), QStringList());

    // Each branch nulls one stored value: the running cash of the last booked line, the bank total
    // of the second sub-activity, A's passbook balances on receipt rows, or A's carried-forward
    // row.
    if (stale == QLatin1String("line"))
        w.y.exec(QStringLiteral("UPDATE TB_BUDGET SET CASH=NULL WHERE ID=?"),
                 {QVariant(qlonglong(lines[2]))});
    else if (stale == QLatin1String("sibling"))
        w.y.exec(QStringLiteral("UPDATE TB_REGIS2 SET BANK=NULL WHERE ID=?"),
                 {QVariant(qlonglong(s2))});
    else if (stale == QLatin1String("passbook"))
        w.y.exec(QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=NULL WHERE BKID=? AND RESERV>0"),
                 {QVariant(qlonglong(w.a))});
    else if (stale ==
             QLatin1String(
                 "carry")) { // the carried-forward row, well before the row just before the date
        // The carried-forward row is the one with a negative RESERV, and exactly one must exist
        // for A before it is nulled.
        QCOMPARE(
            w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV<0 AND BKID=%1")
                          .arg(w.a)),
            qint64(1));
        w.y.exec(QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=NULL WHERE BKID=? AND RESERV<0"),
                 {QVariant(qlonglong(w.a))});
    }
    // Proves the clearing was detected before the save, so the final empty problem list shows the
    // save repaired it.
    if (!stale.isEmpty()) QVERIFY(!w.y.differences().isEmpty());

    // The amount is set through A rather than booking's int parameter so that text like "-20" can
    // be used.
    TReceipt r = booking(s1, kind, 0, day);
    r.Amount = A(amount);
    const qint64 line = edit < 0 ? -1 : lines[size_t(edit)];
    SaveReceipt(w.y.db(), LedgerYear::Year, line, r);

    const QStringList p1 = sub1.split(u'/'), pm = main.split(u'/');
    QCOMPARE(w.y.regis(2, s1), (LedgerYear::P{A(p1[0]), A(p1[1]), A(p1[2])}));
    QCOMPARE(w.y.regis(1, m), (LedgerYear::P{A(pm[0]), A(pm[1]), A(pm[2])}));
    QCOMPARE(w.balance(w.a), A(balance));
    // Every stored running value, total and passbook balance is what a full
    // recomputation gives, the cleared one included.
    QCOMPARE(w.problems(), QStringList());
}

// 640 into B, rebooked as 700 into A, then the line is deleted. Both accounts return to their
// openings, 1000 and nothing, and neither keeps a receipt passbook row.
void TstReceipt::deletedReceiptGivesTheMoneyBack() {
    World w;
    const qint64 line = SaveReceipt(w.y.db(), LedgerYear::Year, -1, w.receipt(rkBank, "B", B(640)));
    SaveReceipt(w.y.db(), LedgerYear::Year, line, w.receipt(rkBank, "A", B(700)));
    DeleteLine(w.y.db(), line, LedgerYear::Year);
    QCOMPARE(w.balance(w.a), B(1000));
    QCOMPARE(w.balance(w.b), Money());
    QCOMPARE(w.y.count(QStringLiteral(
                           "SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV>0 AND BKID IN (%1, %2)")
                           .arg(w.a)
                           .arg(w.b)),
             qint64(0));
    QCOMPARE(w.problems(), QStringList());
}

// "what" picks the one field to spoil and "message" is the exact error expected. A missing account
// and an unknown account share one message.
void TstReceipt::refusedInputWritesNothing_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("amount 0") << "zero"
                              << "ยังไม่ได้กำหนดจำนวนเงิน";
    QTest::newRow("document number too long") << "billno"
                                              << "ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร";
    QTest::newRow("description too long") << "script"
                                          << "ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร";
    QTest::newRow("cheque number too long") << "cheque"
                                            << "ช่อง \"เลขที่เช็ค\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร";
    QTest::newRow("bank receipt without account") << "noaccount"
                                                  << "ยังไม่ได้ระบุบัญชีธนาคาร";
    QTest::newRow("account that does not exist") << "ghost"
                                                 << "ยังไม่ได้ระบุบัญชีธนาคาร";
    QTest::newRow("no activity") << "noactivity"
                                 << "ยังไม่ได้เลือกกิจกรรม";
}

// Each spoiled receipt is tried both as a new line and as a resave of a 10-baht receipt already
// saved, and a snapshot comparison proves neither attempt wrote anything.
void TstReceipt::refusedInputWritesNothing() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    World w;
    const qint64 saved = SaveReceipt(w.y.db(), LedgerYear::Year, -1, w.receipt(rkBank, "A", B(10)));
    for (const qint64 line : {qint64(-1), saved}) {
        TReceipt r = w.receipt(rkBank, "A", B(25));
        if (what == "zero") r.Amount = Money();
        // Each is one over its limit: 21 against 20 for the bill and cheque numbers, 201 against
        // 200 for the description.
        if (what == "billno") r.BillNo = QString(21, u'๑');
        if (what == "script") r.Script = QString(201, u'ก');
        if (what == "cheque") r.ChequeNo = QString(21, u'9');
        if (what == "noaccount") r.Bank = 0;
        if (what == "ghost") r.Bank = 999;
        if (what == "noactivity") {
            // Only the new-line attempt is made for this case.
            if (line != -1) continue; // a saved line keeps its activity
            r.Main = 0;
        }
        const QStringList before = w.y.snapshot();
        try {
            SaveReceipt(w.y.db(), LedgerYear::Year, line, r);
            QFAIL("the receipt was saved");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(w.y.snapshot(), before);
    }
}

// Fills the description and bill number exactly to their limits with Thai text and requires that
// they are accepted and stored unchanged, on the line and on the passbook row.
void TstReceipt::widthsAreCountedInCharacters() {
    World w;
    // Thai text with vowel and tone marks: every mark is a character of the column.
    TReceipt r = w.receipt(rkBank, "A", B(5));
    // Each repeated unit is three QChars, so the length is 66 × 3 + 2 = 200, the description
    // limit.
    r.Script = QString(QStringLiteral("กิ่")).repeated(66) + QStringLiteral("กิ");
    QCOMPARE(r.Script.size(), 200);
    // 6 × 3 + 2 = 20, the bill number limit.
    r.BillNo = QString(QStringLiteral("ที่")).repeated(6) + QStringLiteral("ที");
    QCOMPARE(r.BillNo.size(), 20);
    const qint64 line = SaveReceipt(w.y.db(), LedgerYear::Year, -1, r);
    QCOMPARE(w.y.value("TB_BUDGET", line, "SCRIPT").toString(), r.Script);
    QCOMPARE(w.y.value("TB_BUDGET", line, "BILLNO").toString(), r.BillNo);
    const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    QCOMPARE(w.y.value("TB_DEPOSIT", row, "SCRIPT").toString(), r.Script);
}

// Forces individual writes to fail and requires that a new receipt and a rebooked one both leave
// the database exactly as it was.
void TstReceipt::failureHalfWayLeavesNothing() {
    World w;
    const qint64 line = SaveReceipt(w.y.db(), LedgerYear::Year, -1, w.receipt(rkCash, "-", B(300)));
    {
        // A new receipt into a bank account whose passbook row cannot be written.
        w.y.failOn("TB_DEPOSIT", "INSERT", -1);
        const QStringList before = w.y.snapshot();
        QVERIFY_THROWS_EXCEPTION(
            OrvError, SaveReceipt(w.y.db(), LedgerYear::Year, -1, w.receipt(rkBank, "A", B(80))));
        QCOMPARE(w.y.snapshot(), before);
        // The saved cash receipt switched to the bank fails at the same place.
        QVERIFY_THROWS_EXCEPTION(
            OrvError, SaveReceipt(w.y.db(), LedgerYear::Year, line, w.receipt(rkBank, "A", B(80))));
        QCOMPARE(w.y.snapshot(), before);
        w.y.clearFailures();
    }
    {
        // The account balance cannot be moved: the line's update is undone too.
        w.y.failOn("TB_BANK", "UPDATE", w.a);
        const QStringList before = w.y.snapshot();
        QVERIFY_THROWS_EXCEPTION(
            OrvError, SaveReceipt(w.y.db(), LedgerYear::Year, line, w.receipt(rkBank, "A", B(80))));
        QCOMPARE(w.y.snapshot(), before);
        w.y.clearFailures();
    }
    // With the injections cleared, the same switch succeeds: 1000 + 80 = 1080.
    SaveReceipt(w.y.db(), LedgerYear::Year, line, w.receipt(rkBank, "A", B(80)));
    QCOMPARE(w.balance(w.a), B(1080));
    QCOMPARE(w.problems(), QStringList());
}

// Interest and expense lines cannot be resaved as receipts or loaded as one, and an id taken here
// as no line of the year is refused too.
void TstReceipt::onlyReceiptsAreRebooked() {
    World w;
    const qint64 interest = w.y.Interest(w.act, QStringLiteral("25681130"), B(12), w.a);
    const qint64 payment = w.y.Expense(w.act, QStringLiteral("25681130"), B(12), 1);
    for (qint64 line : {interest, payment}) {
        const QStringList before = w.y.snapshot();
        QVERIFY_THROWS_EXCEPTION(
            OrvError, SaveReceipt(w.y.db(), LedgerYear::Year, line, w.receipt(rkCash, "-", B(1))));
        QCOMPARE(w.y.snapshot(), before);
        QVERIFY(!LoadReceipt(w.y.db(), line));
    }
    QVERIFY_THROWS_EXCEPTION(
        OrvError, SaveReceipt(w.y.db(), LedgerYear::Year, 98765, w.receipt(rkCash, "-", B(1))));
}

// A main activity with sub-activities refuses a receipt without a sub-activity and refuses one
// belonging to another main. With its own sub-activity, the receipt is booked into both the
// sub-activity's and the main's totals and its id is stored in R2ID.
void TstReceipt::activityWithSubActivitiesNeedsOne() {
    World w;
    const qint64 main = w.y.AddMain(QStringLiteral("มีย่อย"));
    const qint64 sub = w.y.AddSub(main, QStringLiteral("ย่อย 1"));
    const qint64 other = w.y.AddSub(w.y.AddMain(QStringLiteral("อื่น")), QStringLiteral("ย่อยของอื่น"));
    TReceipt r = w.receipt(rkCash, "-", B(9));
    r.Main = main;
    try {
        SaveReceipt(w.y.db(), LedgerYear::Year, -1, r);
        QFAIL("booked on a main activity that has sub-activities");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ยังไม่ได้เลือกกิจกรรมย่อย"));
    }
    r.Sub = other;
    QVERIFY_THROWS_EXCEPTION(OrvError, SaveReceipt(w.y.db(), LedgerYear::Year, -1, r));
    r.Sub = sub;
    const qint64 line = SaveReceipt(w.y.db(), LedgerYear::Year, -1, r);
    QCOMPARE(w.y.regis(2, sub), (LedgerYear::P{B(9), Money(), Money()}));
    QCOMPARE(w.y.regis(1, main), (LedgerYear::P{B(9), Money(), Money()}));
    QCOMPARE(w.y.value("TB_BUDGET", line, "R2ID").toLongLong(), sub);
}

// Round trip through LoadReceipt. The cheque number comes from World::receipt, which sets one for
// bank receipts.
void TstReceipt::loadGivesWhatWasSaved() {
    World w;
    TReceipt r = w.receipt(rkBank, "B", Amt("1234.56"));
    r.Script = QStringLiteral("คำอธิบายที่พิมพ์เอง");
    const qint64 line = SaveReceipt(w.y.db(), LedgerYear::Year, -1, r);
    const std::optional<TReceipt> got = LoadReceipt(w.y.db(), line);
    QVERIFY(got);
    QCOMPARE(got->Main, r.Main);
    QCOMPARE(got->BillNo, r.BillNo);
    QCOMPARE(got->Date, r.Date);
    QCOMPARE(got->Script, r.Script);
    QCOMPARE(got->Amount, r.Amount);
    QCOMPARE(got->Kind, int(rkBank));
    QCOMPARE(got->Bank, w.b);
    QCOMPARE(got->ChequeNo, QStringLiteral("CHQ-9"));
}

// The year is printed as the last two digits of the Buddhist year: 2026 + 543 = 2569 gives "69".
// An empty bill number leaves two spaces in a row.
void TstReceipt::descriptionRule() {
    QCOMPARE(ReceiptDescription(rkBank, QStringLiteral("ศธ 123"), QDate(2026, 1, 5)),
             QStringLiteral("รับโอนเงินฝากธนาคาร ตามเอกสารเลขที่ ศธ 123 ลว.5 ม.ค.69"));
    QCOMPARE(ReceiptDescription(rkCash, QString(), QDate(2025, 10, 1)),
             QStringLiteral("รับโอนเงินสด ตามเอกสารเลขที่  ลว.1 ต.ค.68"));
    QCOMPARE(ReceiptDescription(rkParent, QStringLiteral("7"), QDate(2026, 9, 30)),
             QStringLiteral("รับโอนเงินฝากต้นสังกัด ตามเอกสารเลขที่ 7 ลว.30 ก.ย.69"));
}

// QTEST_MAIN creates the application object and runs every slot of TstReceipt.
QTEST_MAIN(TstReceipt)
#include "tst_receipt.moc"
