// Payments booked and rebooked on a real year database: the ledger line, the
// passbook row, the account's balance, the category totals, the debtor row
// and the loan contract's link, and that every stored balance equals a full
// recomputation afterwards.

#include "common/errors.h"
#include "data/datautil.h"
#include "entry/loancontract.h"
#include "entry/payment.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QTest>

namespace {

// The date every payment made by World::payment carries. book() expects the debtor row's BILLDATE
// as "25681215": the year is stored as 2025 + 543 = 2568, followed by month and day.
const QDate kDay(2025, 12, 15);

// Turns the decimal text of the data tables into Money through Amt, which takes a C string.
// Latin-1 is enough because amounts hold only digits, a sign and a point.
Money A(const QString& text) {
    return Amt(text.toLatin1().constData());
}

// One year database for the whole run; every case books on an activity,
// accounts and categories of its own.
LedgerYear* g_year = nullptr;
// Numbers each World, so the names of its activity, accounts and categories differ from every
// earlier case in the shared year.
int g_case = 0;

// Fixture for a single case. It adds an activity, bank accounts A and B, and two categories at
// zero balance, then receives 10,000 into the activity's cash. Tables expect 10000 cash, 5000 on A
// and 2000 on B before the case's own payment.
struct World {
    LedgerYear& y;
    Act act;
    // Id of account A. In the data tables "A" in an account field resolves to this through
    // account().
    qint64 a = 0; // 5,000 opening
    qint64 b = 0; // 2,000 opening
    qint64 catA = 0, catB = 0;
    World() : y(*g_year) {
        ++g_case;
        // The activity is the new main id with sub 0, and payment() copies both into every
        // TPayment.
        act = {y.AddMain(QStringLiteral("ทดสอบจ่ายเงิน %1").arg(g_case)), 0};
        a = y.AddBank(QStringLiteral("300-%1").arg(g_case), B(5000));
        b = y.AddBank(QStringLiteral("400-%1").arg(g_case), B(2000));
        catA = y.insert(
            "TB_MATH",
            {{"MNAME", QStringLiteral("หมวด ก %1").arg(g_case)}, {"BALANCE", 0}, {"FLAGS", 0}});
        catB = y.insert(
            "TB_MATH",
            {{"MNAME", QStringLiteral("หมวด ข %1").arg(g_case)}, {"BALANCE", 0}, {"FLAGS", 0}});
        // With this receipt a cash payment of 1250.75 leaves 10000 - 1250.75 = 8749.25, the figure
        // book_data expects.
        y.Receipt(act, QStringLiteral("25681001"), B(10000), 0); // cash to pay from
    }
    // Drops any failure injected with failOn, so one case's injected failure does not reach later
    // cases that share the year.
    ~World() { y.clearFailures(); }
    // Category 1 or 2 of the case.
    qint64 cat(qint64 n) const { return n == 1 ? catA : n == 2 ? catB : n; }
    // Letters "A" and "B" give the two accounts. Anything else, "-" included, gives 0, so cash
    // payments carry no bank.
    qint64 account(const QString& which) const { return which == u'A' ? a : which == u'B' ? b : 0; }
    // kind: "E" expense, "V" advance; account "-" cash, "A"/"B" a cheque on it.
    TPayment payment(const QString& kind, const QString& account, Money amount,
                     qint64 category = 1) const {
        TPayment p;
        p.Main = act.main;
        p.Sub = act.sub;
        p.BillNo = QStringLiteral("จ 15/2569");
        p.Date = kDay;
        p.Script = QStringLiteral("จ่ายค่าวัสดุ");
        p.Amount = amount;
        // Only "-" means cash; every other account letter makes a cheque.
        p.Method = account == u'-' ? pmCash : pmCheque;
        p.Bank = this->account(account);
        // The spaces around the number are deliberate. book() and loadGivesWhatWasSaved expect
        // "00123" back, so saving must trim them.
        p.ChequeNo = p.Method == pmCheque ? QStringLiteral(" 00123 ") : QString();
        // Only kind "V" sets Advance. Borrower and loan number stay empty for expenses, so those
        // fields are not what makes a line an advance.
        p.Advance = kind == u'V';
        p.Borrower = p.Advance ? QStringLiteral("นางสาวสมศรี ใจดี") : QString();
        p.LoanNo = p.Advance ? QStringLiteral("12") : QString();
        p.Category = cat(category);
        return p;
    }
    // Stored balance column of an account row, compared by the cases against expected text.
    Money balance(qint64 account) { return y.money("TB_BANK", account, "BALANCE"); }
    Money category(qint64 id) { return y.money("TB_MATH", id, "BALANCE"); }
    // Passbook rows are tied back to their ledger line through RESERV. This counts every row
    // pointing at the line, not just the one named in RESERV2.
    qint64 passbookRows(qint64 line) {
        return y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(line));
    }
    // Same count for debtor rows, which point back to the line through RESERV as well.
    qint64 debtorRows(qint64 line) {
        return y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEBT WHERE RESERV=%1").arg(line));
    }
    // Every case ends by asserting this list is empty.
    QStringList problems() { return y.orphans() + y.differences(); }
};

} // namespace

// QTest runs these private slots in declaration order. initTestCase runs before every case and
// cleanupTestCase after the last, and each case builds its own World on the shared year.
class TstPayment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The engine is selected before the year is created, and g_year is set before any World
    // exists. World dereferences g_year in its constructor.
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    // Teardown runs in reverse of setup: the alias is cleared, the year destroyed, and only then
    // the engine stopped.
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }
    void book_data();
    void book();
    void rebook_data();
    void rebook();
    void advanceWithClearingsStaysAnAdvance();
    void advanceAmountRebuildsItsClearings();
    void loanContractLinks();
    void deletedPaymentTakesItsRowsAlong();
    void refusedInputWritesNothing_data();
    void refusedInputWritesNothing();
    void failureHalfWayLeavesNothing();
    void chequeLimit_data();
    void chequeLimit();
    void loadGivesWhatWasSaved();
    void descriptionRule();
    void contractItemsPacking();

private:
    // Owns the year database; g_year is only a non-owning alias to it for World.
    std::unique_ptr<LedgerYear> m_year;
};

// Every expected value is text turned into Money with A. Take "expense by cheque": A drops 5000 -
// 1250.75 = 3749.25, the activity's bank purse goes to -1250.75, cash stays at 10000, and category
// 1 totals 1250.75.
void TstPayment::book_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("cash"); // the activity's purses after it
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("balanceA");
    QTest::addColumn<QString>("categoryA"); // total of category 1

    QTest::newRow("expense in cash") << "E"
                                     << "-"
                                     << "1250.75"
                                     << "8749.25"
                                     << "0"
                                     << "5000"
                                     << "1250.75";
    QTest::newRow("expense by cheque") << "E"
                                       << "A"
                                       << "1250.75"
                                       << "10000"
                                       << "-1250.75"
                                       << "3749.25"
                                       << "1250.75";
    // A cheque equal to the whole balance is accepted and leaves account A at exactly 0.
    QTest::newRow("cheque of the whole balance") << "E"
                                                 << "A"
                                                 << "5000"
                                                 << "10000"
                                                 << "-5000"
                                                 << "0"
                                                 << "5000";
    // An advance moves cash (10000 - 3000 = 7000) but adds nothing to the category. It lands in
    // the line's DEBT, not MATCH.
    QTest::newRow("advance in cash") << "V"
                                     << "-"
                                     << "3000"
                                     << "7000"
                                     << "0"
                                     << "5000"
                                     << "0";
    QTest::newRow("advance by cheque") << "V"
                                       << "A"
                                       << "3000"
                                       << "10000"
                                       << "-3000"
                                       << "2000"
                                       << "0";
    // Negative amounts are booked, not refused: a -40 expense raises cash to 10040 and makes
    // category 1 total -40.
    QTest::newRow("negative expense") << "E"
                                      << "-"
                                      << "-40"
                                      << "10040"
                                      << "0"
                                      << "5000"
                                      << "-40";
    // A negative cheque adds to the account, 5000 + 40 = 5040, and turns the bank purse positive.
    QTest::newRow("negative cheque") << "E"
                                     << "A"
                                     << "-40"
                                     << "10000"
                                     << "40"
                                     << "5040"
                                     << "-40";
}

void TstPayment::book() {
    QFETCH(QString, kind);
    QFETCH(QString, account);
    QFETCH(QString, amount);
    QFETCH(QString, cash);
    QFETCH(QString, bank);
    QFETCH(QString, balanceA);
    QFETCH(QString, categoryA);
    World w;
    const Money m = A(amount);
    const TPayment p = w.payment(kind, account, m);
    // Passing -1 as the line makes SavePayment insert a new ledger line and return its id.
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, p);

    // The ledger line keeps the amount in RESERV4 in every case. It also keeps it in exactly one
    // of MATCH (expense) or DEBT (advance); the other stays zero.
    QCOMPARE(w.y.value("TB_BUDGET", line, "FLAGS").toInt(), int(bfPayment));
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), m);
    QCOMPARE(w.y.money("TB_BUDGET", line, "MATCH"), p.Advance ? Money() : m);
    QCOMPARE(w.y.money("TB_BUDGET", line, "DEBT"), p.Advance ? m : Money());
    QCOMPARE(w.y.value("TB_BUDGET", line, "MCODE").toLongLong(), w.catA);
    // The category name is copied onto the line; both sides are trimmed before comparing.
    QCOMPARE(w.y.value("TB_BUDGET", line, "MATNAME").toString().trimmed(),
             w.y.value("TB_MATH", w.catA, "MNAME").toString().trimmed());
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), p.Method);
    // The activity's regis values must equal the row's cash and bank figures, with the third value
    // zero.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{A(cash), A(bank), Money()}));
    QCOMPARE(w.balance(w.a), A(balanceA));
    QCOMPARE(w.category(w.catA), A(categoryA));

    // A cheque gets exactly one passbook row. The line's RESERV2 names it and the row's RESERV
    // names the line back.
    if (p.Method == pmCheque) {
        QCOMPARE(w.passbookRows(line), qint64(1));
        const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "RESERV").toLongLong(), line);
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "BKID").toLongLong(), w.a);
        QCOMPARE(w.y.money("TB_DEPOSIT", row, "PAY"), m);
        QCOMPARE(w.y.money("TB_DEPOSIT", row, "RECEIVE"), Money());
        // The passbook row's running BALANCE equals the account's new balance, e.g. 3749.25 for
        // the 1250.75 cheque.
        QCOMPARE(w.y.money("TB_DEPOSIT", row, "BALANCE"), A(balanceA));
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "CHECKNO").toString(), QStringLiteral("00123"));
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "USECHECK").toInt(), 1);
    } else {
        QCOMPARE(w.passbookRows(line), qint64(0));
        QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV2").toInt(), 0);
    }
    // The line's RESERV3 names the debtor row of an advance. That row holds the amount in RECEIVE,
    // the borrower in SCRIPT and the loan number in BILLNO2.
    if (p.Advance) {
        const qint64 debtor = w.y.value("TB_BUDGET", line, "RESERV3").toLongLong();
        QCOMPARE(w.y.value("TB_DEBT", debtor, "RESERV").toLongLong(), line);
        QCOMPARE(w.y.money("TB_DEBT", debtor, "RECEIVE"), m);
        QCOMPARE(w.y.value("TB_DEBT", debtor, "SCRIPT").toString(),
                 QStringLiteral("นางสาวสมศรี ใจดี"));
        QCOMPARE(w.y.value("TB_DEBT", debtor, "BILLNO2").toString(), QStringLiteral("12"));
        QCOMPARE(w.y.value("TB_DEBT", debtor, "BILLDATE").toString(), QStringLiteral("25681215"));
    } else {
        QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV3").toInt(), 0);
        QCOMPARE(w.debtorRows(line), qint64(0));
    }
    QCOMPARE(w.problems(), QStringList());
}

// Each of from and to holds four space-separated fields, split by make in rebook. In "advance to
// expense in cash", B drops to 1200 after the first save. The rebook restores B to 2000, takes 80
// from cash (9920) and puts 80 on category 1.
void TstPayment::rebook_data() {
    QTest::addColumn<QString>("from"); // kind, account, amount, category: "E A 500 1"
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("balances");   // account A / account B
    QTest::addColumn<QString>("categories"); // category 1 / category 2
    QTest::addColumn<QString>("purses");     // cash / bank of the activity

    QTest::newRow("cheque 500 to 300") << "E A 500 1"
                                       << "E A 300 1"
                                       << "4700/2000"
                                       << "300/0"
                                       << "10000/-300";
    QTest::newRow("amount within the category") << "E - 500 1"
                                                << "E - 650 1"
                                                << "5000/2000"
                                                << "650/0"
                                                << "9350/0";
    QTest::newRow("to another category") << "E - 500 1"
                                         << "E - 650 2"
                                         << "5000/2000"
                                         << "0/650"
                                         << "9350/0";
    QTest::newRow("to another account") << "E A 500 1"
                                        << "E B 500 1"
                                        << "5000/1500"
                                        << "500/0"
                                        << "10000/-500";
    QTest::newRow("cheque to cash") << "E A 500 1"
                                    << "E - 500 1"
                                    << "5000/2000"
                                    << "500/0"
                                    << "9500/0";
    QTest::newRow("cash to cheque") << "E - 500 1"
                                    << "E B 200 2"
                                    << "5000/1800"
                                    << "0/200"
                                    << "10000/-200";
    QTest::newRow("expense to advance") << "E - 500 1"
                                        << "V - 500 1"
                                        << "5000/2000"
                                        << "0/0"
                                        << "9500/0";
    QTest::newRow("advance to expense") << "V A 500 1"
                                        << "E A 500 2"
                                        << "4500/2000"
                                        << "0/500"
                                        << "10000/-500";
    QTest::newRow("advance to expense in cash") << "V B 800 1"
                                                << "E - 80 1"
                                                << "5000/2000"
                                                << "80/0"
                                                << "9920/0";
    QTest::newRow("advance to another account") << "V A 800 1"
                                                << "V B 900 2"
                                                << "5000/1100"
                                                << "0/0"
                                                << "10000/-900";
    // Kind, account, amount and category all change. A is restored to 5000, B loses 70 (1930),
    // both categories end at 0 because an advance books none, and the bank purse is -70.
    QTest::newRow("everything at once") << "E A 500 1"
                                        << "V B 70 2"
                                        << "5000/1930"
                                        << "0/0"
                                        << "10000/-70";
}

// Saves before as a new line and remembers its passbook and debtor row ids. It then saves after
// over the same line and checks every stored figure against the to state alone.
void TstPayment::rebook() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, balances);
    QFETCH(QString, categories);
    QFETCH(QString, purses);
    World w;
    auto make = [&w](const QString& fields) {
        const QStringList f = fields.split(u' ');
        return w.payment(f[0], f[1], A(f[2]), f[3].toLongLong());
    };
    const TPayment before = make(from), after = make(to);
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, before);
    const qint64 oldRow = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    const qint64 oldDebtor = w.y.value("TB_BUDGET", line, "RESERV3").toLongLong();
    // Saving with an existing line id rewrites that line in place, and the same id is returned.
    QCOMPARE(SavePayment(w.y.db(), LedgerYear::Year, line, after), line);

    const QStringList b = balances.split(u'/'), c = categories.split(u'/'), p = purses.split(u'/');
    QCOMPARE(w.balance(w.a), A(b[0]));
    QCOMPARE(w.balance(w.b), A(b[1]));
    QCOMPARE(w.category(w.catA), A(c[0]));
    QCOMPARE(w.category(w.catB), A(c[1]));
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{A(p[0]), A(p[1]), Money()}));
    QCOMPARE(w.y.money("TB_BUDGET", line, "MATCH"), after.Advance ? Money() : after.Amount);
    QCOMPARE(w.y.money("TB_BUDGET", line, "DEBT"), after.Advance ? after.Amount : Money());
    QCOMPARE(w.y.value("TB_BUDGET", line, "MCODE").toLongLong(), after.Category);
    QCOMPARE(w.passbookRows(line), qint64(after.Method == pmCheque ? 1 : 0));
    if (after.Method == pmCheque) {
        const qint64 row = w.y.value("TB_BUDGET", line, "RESERV2").toLongLong();
        QCOMPARE(w.y.value("TB_DEPOSIT", row, "BKID").toLongLong(), after.Bank);
        QCOMPARE(w.y.money("TB_DEPOSIT", row, "PAY"), after.Amount);
        // A cheque that stays a cheque reuses its passbook row rather than replacing it, even when
        // the account changes.
        if (before.Method == pmCheque) QCOMPARE(row, oldRow);
    }
    QCOMPARE(w.debtorRows(line), qint64(after.Advance ? 1 : 0));
    if (after.Advance) {
        const qint64 debtor = w.y.value("TB_BUDGET", line, "RESERV3").toLongLong();
        QCOMPARE(w.y.money("TB_DEBT", debtor, "RECEIVE"), after.Amount);
        // Likewise an advance that stays an advance keeps its debtor row.
        if (before.Advance) QCOMPARE(debtor, oldDebtor);
    } else {
        // When the line is no longer an advance, RESERV3 is reset to 0. Together with the zero
        // count above, this shows the debtor row is removed.
        QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV3").toInt(), 0);
    }
    QCOMPARE(w.problems(), QStringList());
}

// Once the debtor row has a clearing, rebooking the advance as an expense is refused with
// PaymentAdvanceCleared. The unchanged snapshot shows the refusal wrote nothing.
void TstPayment::advanceWithClearingsStaysAnAdvance() {
    World w;
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, w.payment("V", "-", B(1000)));
    const qint64 debtor = AdvanceOfLine(w.y.db(), line);
    QVERIFY(debtor > 0);
    w.y.Clearing(debtor, QStringLiteral("25690110"), B(400), 0);
    QCOMPARE(ClearingCount(w.y.db(), debtor), 1);
    const QStringList before = w.y.snapshot();
    try {
        SavePayment(w.y.db(), LedgerYear::Year, line, w.payment("E", "-", B(1000)));
        // Reached only when SavePayment returns instead of throwing.
        QFAIL("an advance with a clearing became an expense");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), PaymentAdvanceCleared);
    }
    QCOMPARE(w.y.snapshot(), before);
}

// Raising a partly cleared advance keeps its debtor row and moves the clearing document's
// remainder by the same step. It goes from 1000 - 400 = 600 to 1500 - 400 = 1100, while the
// debtor's CASH stays at the 400 cleared.
void TstPayment::advanceAmountRebuildsItsClearings() {
    World w;
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, w.payment("V", "-", B(1000)));
    const qint64 debtor = AdvanceOfLine(w.y.db(), line);
    w.y.Clearing(debtor, QStringLiteral("25690110"), B(400), 0);
    // The clearing document is taken as the highest TB_DOCUMENT id for this debtor, read through
    // count as a single-value query.
    const qint64 doc =
        w.y.count(QStringLiteral("SELECT MAX(ID) FROM TB_DOCUMENT WHERE DID=%1").arg(debtor));
    QCOMPARE(w.y.money("TB_DOCUMENT", doc, "BALANCE"), B(600));
    SavePayment(w.y.db(), LedgerYear::Year, line, w.payment("V", "-", B(1500)));
    QCOMPARE(AdvanceOfLine(w.y.db(), line), debtor);
    QCOMPARE(w.y.money("TB_DEBT", debtor, "RECEIVE"), B(1500));
    QCOMPARE(w.y.money("TB_DOCUMENT", doc, "BALANCE"), B(1100));
    QCOMPARE(w.y.money("TB_DEBT", debtor, "CASH"), B(400));
    QCOMPARE(w.problems(), QStringList());
}

// Contract rows start with BDID 0, not yet tied to any ledger line.
void TstPayment::loanContractLinks() {
    World w;
    auto contract = [&w](qint64 bdid) {
        return w.y.insert("TB_8500", {{"R1ID", w.act.main},
                                      {"R2ID", 0},
                                      {"BDID", bdid},
                                      {"BLNO", 12},
                                      {"NAME", "ผู้ยืม"},
                                      {"DETAIL", " "}});
    };
    // A contract saved while the advance was new is linked when it is saved.
    const qint64 c1 = contract(0);
    TPayment p = w.payment("V", "-", B(700));
    // Naming the contract on the payment makes SavePayment set its BDID to the new line id.
    p.Contract = c1;
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, p);
    QCOMPARE(w.y.value("TB_8500", c1, "BDID").toLongLong(), line);
    // Saving it again keeps the link.
    p.Contract = -1;
    SavePayment(w.y.db(), LedgerYear::Year, line, p);
    QCOMPARE(w.y.value("TB_8500", c1, "BDID").toLongLong(), line);
    // Saved as an expense, it keeps no contract.
    SavePayment(w.y.db(), LedgerYear::Year, line, w.payment("E", "-", B(700)));
    QVERIFY(!w.y.exists("TB_8500", c1));

    // A contract made while a new payment was meant as an advance goes when
    // the payment is saved as an expense after all.
    const qint64 c2 = contract(0);
    const qint64 other = contract(0);
    TPayment e = w.payment("E", "-", B(50));
    e.Contract = c2;
    SavePayment(w.y.db(), LedgerYear::Year, -1, e);
    QVERIFY(!w.y.exists("TB_8500", c2));
    QVERIFY(w.y.exists("TB_8500", other));
    QCOMPARE(w.problems(), QStringList());
}

// The line is first an advance by cheque on A, then rebooked as an expense by cheque on B.
// Deleting it must bring both accounts back to their openings and category B back to zero, and
// leave no debtor row for the activity.
void TstPayment::deletedPaymentTakesItsRowsAlong() {
    World w;
    TPayment p = w.payment("V", "A", B(900), w.catB);
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, p);
    SavePayment(w.y.db(), LedgerYear::Year, line, w.payment("E", "B", B(950), w.catB));
    DeleteLine(w.y.db(), line, LedgerYear::Year);
    QCOMPARE(w.balance(w.a), B(5000));
    QCOMPARE(w.balance(w.b), B(2000));
    QCOMPARE(w.category(w.catB), Money());
    QCOMPARE(
        w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEBT WHERE R1ID=%1").arg(w.act.main)),
        qint64(0));
    QCOMPARE(w.problems(), QStringList());
}

void TstPayment::refusedInputWritesNothing_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    // Each row names the one field refusedInputWritesNothing spoils and the exact message expected
    // back.
    QTest::newRow("amount 0") << "zero"
                              << "ไม่ได้ระบุจำนวนเงินที่จ่าย";
    QTest::newRow("advance without borrower") << "borrower"
                                              << "ไม่ได้ระบุชื่อผู้ยืม";
    QTest::newRow("cheque without account") << "noaccount"
                                            << "ยังไม่ได้ระบุบัญชีธนาคาร";
    QTest::newRow("no category") << "nocategory"
                                 << "ยังไม่ได้เลือกหมวดรายจ่าย";
    QTest::newRow("document number too long") << "billno"
                                              << "ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร";
    QTest::newRow("description too long") << "script"
                                          << "ช่อง \"คำอธิบาย\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร";
    QTest::newRow("cheque number too long") << "cheque"
                                            << "ช่อง \"เลขที่เช็ค\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร";
    QTest::newRow("borrower too long") << "longborrower"
                                       << "ช่อง \"ชื่อผู้ยืม\" ยาวเกินไป ใส่ได้ไม่เกิน 200 ตัวอักษร";
    QTest::newRow("loan number too long") << "loanno"
                                          << "ช่อง \"เลขใบยืม\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร";
    QTest::newRow("cheque over the balance") << "overdraw"
                                             << "จำนวนเงินที่จ่ายมากกว่ายอดคงเหลือในธนาคาร";
}

// A 10 advance by cheque on A is saved first. Each spoiled 25 payment is then tried both as a new
// line (-1) and as an edit of that saved line, and neither attempt may change the snapshot.
void TstPayment::refusedInputWritesNothing() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    World w;
    const qint64 saved = SavePayment(w.y.db(), LedgerYear::Year, -1, w.payment("V", "A", B(10)));
    for (const qint64 line : {qint64(-1), saved}) {
        TPayment p = w.payment("V", "A", B(25));
        if (what == "zero") p.Amount = Money();
        // A borrower of only spaces counts as no borrower, so the name is trimmed before the
        // check.
        if (what == "borrower") p.Borrower = QStringLiteral("   ");
        if (what == "noaccount") p.Bank = 0;
        if (what == "nocategory") p.Category = 0;
        // Each length case is one character past its limit: 21 for 20-character fields, 201 for
        // 200-character fields.
        if (what == "billno") p.BillNo = QString(21, u'1');
        if (what == "script") p.Script = QString(201, u'จ');
        if (what == "cheque") p.ChequeNo = QString(21, u'0');
        if (what == "longborrower") p.Borrower = QString(201, u'ส');
        if (what == "loanno") p.LoanNo = QString(21, u'7');
        // 5000.01 exceeds both limits in one figure: 4990 for a new line, 5000 for the edit.
        if (what == "overdraw")
            p.Amount = Amt("5000.01"); // 4,990 left, 5,000 with the saved cheque's 10
        const QStringList before = w.y.snapshot();
        try {
            SavePayment(w.y.db(), LedgerYear::Year, line, p);
            QFAIL("the payment was saved");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(w.y.snapshot(), before);
    }
}

// Each row saves from first and then edits it to to. A refused edit must leave the first save's
// figures, so A stays at 5000 - 900 = 4100.
void TstPayment::chequeLimit_data() {
    QTest::addColumn<QString>("from"); // the saved payment: kind, account, amount
    QTest::addColumn<QString>("to");   // as edited
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("balances"); // account A / account B afterwards

    // A holds 5,000 and B 2,000 before the first cheque.
    QTest::newRow("same account up to what it held") << "E A 900"
                                                     << "E A 5000" << true << "0/2000";
    QTest::newRow("same account above what it held") << "E A 900"
                                                     << "E A 5000.01" << false << "4100/2000";
    // Turning the line into an advance still applies the limit: 6000 is above the 5000 A holds
    // once its own 900 is returned.
    QTest::newRow("same account, now an advance") << "E A 900"
                                                  << "V A 6000" << false << "4100/2000";
    QTest::newRow("same account down") << "E A 900"
                                       << "E A 100" << true << "4900/2000";
    QTest::newRow("another account up to its balance") << "E A 900"
                                                       << "E B 2000" << true << "5000/0";
    // Moving the cheque to B frees A's 900, but only B's own 2000 counts toward the new limit.
    QTest::newRow("another account above its balance") << "E A 900"
                                                       << "E B 2000.01" << false << "4100/2000";
    // A cash line returns nothing to any account, so B's 2000 is the whole limit.
    QTest::newRow("cash to a cheque above the balance") << "E - 900"
                                                        << "E B 2000.01" << false << "5000/2000";
}

// Whatever the outcome, the balances column is compared afterwards. A refusal must also carry
// PaymentOverBalance and leave the snapshot untouched.
void TstPayment::chequeLimit() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, saved);
    QFETCH(QString, balances);
    World w;
    auto make = [&w](const QString& fields) {
        const QStringList f = fields.split(u' ');
        return w.payment(f[0], f[1], A(f[2]));
    };
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, make(from));
    const QStringList before = w.y.snapshot();
    try {
        SavePayment(w.y.db(), LedgerYear::Year, line, make(to));
        // Fails the case when a row expected to be refused was saved.
        QVERIFY2(saved, "a cheque above the account's balance was saved");
    } catch (const OrvError& e) {
        // On an unexpected refusal the error text is shown as the failure message.
        QVERIFY2(!saved, qPrintable(e.message()));
        QCOMPARE(e.message(), PaymentOverBalance);
        QCOMPARE(w.y.snapshot(), before);
    }
    const QStringList b = balances.split(u'/');
    QCOMPARE(w.balance(w.a), A(b[0]));
    QCOMPARE(w.balance(w.b), A(b[1]));
    QCOMPARE(w.problems(), QStringList());
}

// Every write of the save is undone together, both for a new advance and for rebooking the saved
// 300 expense into an advance.
void TstPayment::failureHalfWayLeavesNothing() {
    World w;
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, w.payment("E", "A", B(300)));
    // The debtor row of an advance cannot be written: the new line, the
    // passbook row and the account's balance are undone with it.
    w.y.failOn("TB_DEBT", "INSERT", -1);
    const QStringList before = w.y.snapshot();
    QVERIFY_THROWS_EXCEPTION(
        OrvError, SavePayment(w.y.db(), LedgerYear::Year, -1, w.payment("V", "B", B(80))));
    QCOMPARE(w.y.snapshot(), before);
    // The rebook path also changes category and account. Rolling it back must restore A's cheque,
    // its passbook row and category 1.
    QVERIFY_THROWS_EXCEPTION(OrvError, SavePayment(w.y.db(), LedgerYear::Year, line,
                                                   w.payment("V", "B", B(80), w.catB)));
    QCOMPARE(w.y.snapshot(), before);
    // Failures are cleared here, before the final check, rather than left to World's destructor.
    w.y.clearFailures();
    QCOMPARE(w.problems(), QStringList());
}

// Each field read back from a saved advance by cheque must match what was saved. The cheque number
// comes back trimmed to "00123".
void TstPayment::loadGivesWhatWasSaved() {
    World w;
    TPayment p = w.payment("V", "B", Amt("777.70"), w.catB);
    p.Script = QStringLiteral("ยืมไปราชการ");
    const qint64 line = SavePayment(w.y.db(), LedgerYear::Year, -1, p);
    const std::optional<TPayment> got = LoadPayment(w.y.db(), line);
    QVERIFY(got);
    QCOMPARE(got->BillNo, p.BillNo);
    QCOMPARE(got->Date, p.Date);
    QCOMPARE(got->Script, p.Script);
    QCOMPARE(got->Amount, p.Amount);
    QCOMPARE(got->Method, int(pmCheque));
    QCOMPARE(got->Bank, w.b);
    QCOMPARE(got->ChequeNo, QStringLiteral("00123"));
    QVERIFY(got->Advance);
    QCOMPARE(got->Borrower, p.Borrower);
    QCOMPARE(got->LoanNo, QStringLiteral("12"));
    QCOMPARE(got->Category, w.catB);
    // A receipt line, whose id Receipt returns, is not a payment, so LoadPayment gives no value
    // for it.
    QVERIFY(!LoadPayment(w.y.db(), w.y.Receipt(w.act, QStringLiteral("25681201"), B(1))));
}

// The four flag combinations are tested, and each flag changes only its own part of the text. The
// first picks advance wording over expense and the second bank over cash. The date ends in the
// last two digits of 2026 + 543 = 2569.
void TstPayment::descriptionRule() {
    const QDate d(2026, 3, 2);
    QCOMPARE(PaymentDescription(false, false, QStringLiteral("1"), d),
             QStringLiteral("จ่ายค่าใช้จ่ายเป็นเงินสด ตามเอกสารเลขที่ 1 ลว.2 มี.ค.69"));
    QCOMPARE(PaymentDescription(true, true, QStringLiteral("2"), d),
             QStringLiteral("จ่ายเงินยืมเป็นเงินฝากธนาคาร ตามเอกสารเลขที่ 2 ลว.2 มี.ค.69"));
    QCOMPARE(PaymentDescription(false, true, QStringLiteral("3"), d),
             QStringLiteral("จ่ายค่าใช้จ่ายเป็นเงินฝากธนาคาร ตามเอกสารเลขที่ 3 ลว.2 มี.ค.69"));
    QCOMPARE(PaymentDescription(true, false, QStringLiteral("4"), d),
             QStringLiteral("จ่ายเงินยืมเป็นเงินสด ตามเอกสารเลขที่ 4 ลว.2 มี.ค.69"));
}

// Items pack as "description;amount" joined by "|". Amounts have no trailing zeros: 500 stays
// "500" and 240.50 becomes "240.5".
void TstPayment::contractItemsPacking() {
    const QList<TContractItem> two = {{QStringLiteral("ค่าพาหนะ"), B(500)},
                                      {QStringLiteral("ค่าที่พัก"), B(1200)}};
    QCOMPARE(PackContractItems(two), QStringLiteral("ค่าพาหนะ;500|ค่าที่พัก;1200"));

    // A blank description is left out of the list, its amount still counts.
    const QList<TContractItem> blank = {{QStringLiteral("ค่าเบี้ยเลี้ยง"), Amt("240.50")},
                                        {QStringLiteral("  "), B(60)}};
    QCOMPARE(PackContractItems(blank), QStringLiteral("ค่าเบี้ยเลี้ยง;240.5"));
    QCOMPARE(ContractTotal(blank), Amt("300.50"));

    // Separators typed into a description do not split it on reading.
    const QList<TContractItem> typed = {{QStringLiteral("ค่าอาหาร;ค่าน้ำ | ว่าง"), B(90)},
                                        {QStringLiteral("ค่ารถ"), B(10)}};
    const QList<TContractItem> back = UnpackContractItems(PackContractItems(typed));
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0].Description, QStringLiteral("ค่าอาหาร,ค่าน้ำ / ว่าง"));
    QCOMPARE(back[0].Amount, B(90));
    QCOMPARE(back[1].Amount, B(10));
    // A single space unpacks to an empty list.
    QCOMPARE(UnpackContractItems(QStringLiteral(" ")).size(), 0);

    // The packed list must fit its column: 250 characters do, 251 do not.
    QList<TContractItem> fits = {{QString(246, u'ก'), B(100)}}; // 246 + ";100"
    // 246 characters plus ";100" give exactly 250, which ContractItemsProblem accepts with an
    // empty string.
    QCOMPARE(PackContractItems(fits).size(), 250);
    QCOMPARE(ContractItemsProblem(fits), QString());
    // An item with a zero amount but a non-blank description is kept. It adds "|x;0", four
    // characters, so the total of 254 named in the message is over the limit.
    fits.append({QStringLiteral("x"), Money()});
    QCOMPARE(ContractItemsProblem(fits),
             QStringLiteral(
                 "รายละเอียดค่าใช้จ่ายในใบยืมยาวเกินไป (254 ตัวอักษร ใส่ได้ไม่เกิน 250) กรุณาย่อรายการให้สั้นลง"));
}

QTEST_MAIN(TstPayment)
#include "tst_payment.moc"
