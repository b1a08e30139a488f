// Borrowing between activities on a real year database: the two lines of
// every movement, the record, both activities' purses after each loan,
// repayment, change and delete, the refusals (nothing written), and that
// every stored balance equals a full recomputation afterwards. Built once per
// engine (embedded, Firebird server, MariaDB server).

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/borrowing.h"
#include "ledger/borrowrecord.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QTest>

namespace {

// The loan day used throughout; repay() dates a repayment five days later by default, which is 10
// Nov 2025.
const QDate kDay(2025, 11, 5); // 5 Nov 2568
using P = LedgerYear::P;

// Turns an amount from a data row into Money through Amt, which takes a C string; Latin-1 is
// enough because the amounts hold only digits and a point.
Money A(const QString& text) {
    return Amt(text.toLatin1().constData());
}

// Set in initTestCase and cleared in cleanupTestCase; World binds its reference to it, so a World
// may only be built while a test function runs.
LedgerYear* g_year = nullptr;
// Counts every World built; every data row of every test books into the one shared year, so the
// number keeps each row's activity and account names apart.
int g_case = 0;

// A borrower without money of its own and a lender with 10,000 in cash and
// 8,000 in the bank; a main activity with two sub-activities, the first
// holding 3,000 in cash.
struct World {
    LedgerYear& y;
    // Each Act pairs a main id with a sub id; the borrower, the lender and the parent have sub 0,
    // while sub1 and sub2 carry the parent's main id.
    Act borrower, lender, parent, sub1, sub2;
    // The bank account that receives the lender's 8,000; a new one per World.
    qint64 account = 0;
    World() : y(*g_year) {
        ++g_case;
        // The borrower gets no receipt, so its purses start empty and after a loan they hold
        // exactly what was lent.
        borrower = {y.AddMain(QStringLiteral("ผู้ยืม %1").arg(g_case)), 0};
        lender = {y.AddMain(QStringLiteral("ผู้ให้ยืม %1").arg(g_case)), 0};
        parent = {y.AddMain(QStringLiteral("มีกิจกรรมย่อย %1").arg(g_case)), 0};
        sub1 = {parent.main, y.AddSub(parent.main, QStringLiteral("ย่อยหนึ่ง"))};
        sub2 = {parent.main, y.AddSub(parent.main, QStringLiteral("ย่อยสอง"))};
        account = y.AddBank(QStringLiteral("300-%1").arg(g_case));
        // The fourth argument picks the purse: 0 puts the 10,000 in cash, and 1 with the account
        // puts the 8,000 in the bank.
        y.Receipt(lender, QStringLiteral("25681001"), B(10000), 0);
        y.Receipt(lender, QStringLiteral("25681001"), B(8000), 1, account);
        // Only sub1 gets money; sub2 stays empty, which the "empty purse" refusal relies on.
        y.Receipt(sub1, QStringLiteral("25681001"), B(3000), 0);
    }
    // Clears any failure injected with failOn, even when a QCOMPARE returned early, so it cannot
    // reach the next row.
    ~World() { y.clearFailures(); }
    // An unknown name gives a default Act; loan() then replaces a main id of 0 with the lender or
    // the borrower.
    Act act(const QString& name) const {
        if (name == QLatin1String("borrower")) return borrower;
        if (name == QLatin1String("lender")) return lender;
        if (name == QLatin1String("parent")) return parent;
        if (name == QLatin1String("sub1")) return sub1;
        if (name == QLatin1String("sub2")) return sub2;
        return {};
    }
    // Builds a loan from `from` to `to`, defaulting to lender → borrower when an Act with main 0
    // is passed; the bill number, date and script are fixed so tests can check them back.
    TBorrowing loan(Money amount, int purse = bpCash, Act from = {}, Act to = {}) const {
        if (from.main == 0) from = lender;
        if (to.main == 0) to = borrower;
        TBorrowing b;
        b.Main = to.main;
        b.Sub = to.sub;
        b.LenderMain = from.main;
        b.LenderSub = from.sub;
        b.BillNo = QStringLiteral("ยืม 1/2569");
        b.Date = kDay;
        b.Script = QStringLiteral("บันทึกยืมจากกิจกรรมทดสอบ");
        b.Amount = amount;
        b.Purse = purse;
        return b;
    }
    // Builds a repayment of `record`; tests that post several parts pass their own number and day
    // so the record's latest-repayment fields can be told apart.
    TBorrowPayBack repay(qint64 record, Money amount, int purse = bpCash,
                         const QString& no = QStringLiteral("คืน 1"),
                         const QDate& day = kDay.addDays(5)) const {
        TBorrowPayBack p;
        p.Record = record;
        p.BillNo = no;
        p.Date = day;
        p.Script = QStringLiteral("บันทึกคืนเงินยืม");
        p.Amount = amount;
        p.Purse = purse;
        return p;
    }
    // Reads an integer column of the borrowing record row in TB_BDDEBT by its id.
    qint64 field(qint64 record, const char* column) {
        return y.value("TB_BDDEBT", record, column).toLongLong();
    }
    // Trims the text column before comparing, so surrounding spaces in the stored value do not
    // matter.
    QString text(qint64 record, const char* column) {
        return y.value("TB_BDDEBT", record, column).toString().trimmed();
    }
    // A sub-activity's purses are read from the level-2 register by sub id; a main activity's from
    // level 1 by main id.
    P purses(Act a) { return a.sub ? y.regis(2, a.sub) : y.regis(1, a.main); }
    // Empty when no line is left dangling and every stored balance equals the full recomputation.
    QStringList problems() { return y.orphans() + y.differences(); }
};

// The money a movement of `amount` puts in one purse: {0, amount, 0} for the bank, and {amount, 0,
// 0} for any other purse value.
P Purse(int purse, Money amount) {
    return purse == bpBank ? P{Money(), amount, Money()} : P{amount, Money(), Money()};
}
// The lender's purses while `out` is still lent. Example: a bank loan of 5,000 with 2,000 repaid
// gives out 3,000 and {10000, 5000, 0}.
P Lender(int purse, Money out) {
    return {B(10000) - (purse == bpCash ? out : Money()),
            B(8000) - (purse == bpBank ? out : Money()), Money()};
}

} // namespace

class TstBorrowing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The engine is chosen before the year is built, so the year is created on that engine.
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    // g_year is cleared before the year it points to is destroyed, and the engine stops only after
    // the year is gone.
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }
    void lend_data();
    void lend();
    void repayInParts_data();
    void repayInParts();
    void deleteOneLine_data();
    void deleteOneLine();
    void changeAmount_data();
    void changeAmount();
    void refusedLoanWritesNothing_data();
    void refusedLoanWritesNothing();
    void refusedRepaymentWritesNothing_data();
    void refusedRepaymentWritesNothing();
    void repaymentNeedsOnlyTheBorrowersMoney();
    void failureHalfWayLeavesNothing_data();
    void failureHalfWayLeavesNothing();
    void namesAreKeptAsTheyWere();

private:
    // Owns the year; g_year is only a plain alias for World.
    std::unique_ptr<LedgerYear> m_year;
};

// Each row gives the purse, the amount as text, and the lender's and borrower's names as
// World::act resolves them.
void TstBorrowing::lend_data() {
    QTest::addColumn<int>("purse");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("cash") << int(bpCash) << "5000"
                          << "lender"
                          << "borrower";
    QTest::newRow("bank") << int(bpBank) << "5000"
                          << "lender"
                          << "borrower";
    QTest::newRow("all the lender's cash") << int(bpCash) << "10000"
                                           << "lender"
                                           << "borrower";
    // The smallest positive amount must move whole, with both lines and the record written.
    QTest::newRow("one satang") << int(bpCash) << "0.01"
                                << "lender"
                                << "borrower";
    // sub1 holds 3,000 cash, so 1,200.75 fits and checks that satang carry through.
    QTest::newRow("from a sub-activity") << int(bpCash) << "1200.75"
                                         << "sub1"
                                         << "borrower";
    // Both sides share parent's main id and differ only by sub id, so the record's R1ID_1 and
    // R1ID_2 are equal.
    QTest::newRow("between sub-activities of one activity") << int(bpCash) << "800"
                                                            << "sub1"
                                                            << "sub2";
}

void TstBorrowing::lend() {
    QFETCH(int, purse);
    QFETCH(QString, amount);
    QFETCH(QString, from);
    QFETCH(QString, to);
    World w;
    const Act lender = w.act(from), borrower = w.act(to);
    // Taken before the loan because the starting purses differ by row; sub1 starts with 3,000 cash
    // and the borrower with nothing.
    const P lenderBefore = w.purses(lender), borrowerBefore = w.purses(borrower);
    const Money m = A(amount);
    // SaveBorrowing returns the id of the new TB_BDDEBT record, which the checks below read back.
    const qint64 rec =
        SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(m, purse, lender, borrower));

    // Columns ending in _1 hold the borrower and columns ending in _2 hold the lender.
    QCOMPARE(w.field(rec, "R1ID_1"), borrower.main);
    QCOMPARE(w.field(rec, "R2ID_1"), borrower.sub);
    QCOMPARE(w.field(rec, "R1ID_2"), lender.main);
    QCOMPARE(w.field(rec, "R2ID_2"), lender.sub);
    QCOMPARE(w.text(rec, "R1NM_2"), ActivityName(w.y.db(), 1, lender.main));
    // The expected name comes from the same call, so for a main lender with sub 0 the stored name
    // must equal whatever ActivityName gives for id 0.
    QCOMPARE(w.text(rec, "R2NM_2"), ActivityName(w.y.db(), 2, lender.sub));
    QCOMPARE(w.y.money("TB_BDDEBT", rec, "CASH"), m);
    QCOMPARE(w.field(rec, "TYPES"), qint64(purse));
    // FLAGS 0 marks an open loan; repayInParts shows it turns to 1 once the loan is repaid in
    // full.
    QCOMPARE(w.field(rec, "FLAGS"), qint64(0));
    // The loan date is stored as Buddhist-era year, month and day text, 2568-11-05 for kDay.
    QCOMPARE(w.text(rec, "BILLDATE"), QStringLiteral("25681105"));
    // No repayment yet, so there is no repayment number and no link to a repayment line.
    QCOMPARE(w.text(rec, "PAYNO"), QString());
    QCOMPARE(w.field(rec, "BD3ID"), qint64(0));

    // BD1ID is the borrower's incoming line and BD2ID the lender's outgoing line.
    const qint64 in = w.field(rec, "BD1ID"), out = w.field(rec, "BD2ID");
    QCOMPARE(w.y.value("TB_BUDGET", in, "FLAGS").toInt(), int(bfBorrowIn));
    QCOMPARE(w.y.value("TB_BUDGET", in, "R1ID").toLongLong(), borrower.main);
    QCOMPARE(w.y.value("TB_BUDGET", in, "R2ID").toLongLong(), borrower.sub);
    // The borrower's line books the amount as RECEIVE and the lender's line books it as DEBT.
    QCOMPARE(w.y.money("TB_BUDGET", in, "RECEIVE"), m);
    QCOMPARE(w.y.value("TB_BUDGET", out, "FLAGS").toInt(), int(bfBorrowOut));
    QCOMPARE(w.y.value("TB_BUDGET", out, "R1ID").toLongLong(), lender.main);
    QCOMPARE(w.y.value("TB_BUDGET", out, "R2ID").toLongLong(), lender.sub);
    QCOMPARE(w.y.money("TB_BUDGET", out, "DEBT"), m);
    // Both lines carry the same purse, record id, amount and bill number, which ties each one back
    // to the record.
    for (qint64 line : {in, out}) {
        QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), purse);
        QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV2").toLongLong(), rec);
        QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), m);
        QCOMPARE(w.y.value("TB_BUDGET", line, "BILLNO").toString(), QStringLiteral("ยืม 1/2569"));
    }
    // Example: a 5,000 bank loan gives moved = {0, 5000, 0}; the borrower's bank rises by 5,000
    // and the lender's falls from 8,000 to 3,000.
    const P moved = Purse(purse, m);
    QCOMPARE(w.purses(borrower),
             (P{borrowerBefore.cash + moved.cash, borrowerBefore.bank + moved.bank, Money()}));
    QCOMPARE(w.purses(lender),
             (P{lenderBefore.cash - moved.cash, lenderBefore.bank - moved.bank, Money()}));
    // The balances kept on the borrower's new line must equal its stored purses afterwards.
    QCOMPARE(w.y.line(in), w.purses(borrower));
    QCOMPARE(w.problems(), QStringList());
}

// A loan of 5,000 paid back step by step: after every step both purses, the
// record and the repayment's two lines.
void TstBorrowing::repayInParts_data() {
    QTest::addColumn<int>("purse");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("cash, two parts") << int(bpCash) << "5000" << QStringList{"2000", "3000"};
    // Paying 4,999.99 and then 0.01 checks that the last satang closes the loan.
    QTest::newRow("bank, two parts") << int(bpBank) << "5000" << QStringList{"4999.99", "0.01"};
    QTest::newRow("cash, in one") << int(bpCash) << "5000" << QStringList{"5000"};
    // 0.25 + 500.25 + 500 = 1,000.50, so the loan closes only on the third part.
    QTest::newRow("cash, three parts")
        << int(bpCash) << "1000.50" << QStringList{"0.25", "500.25", "500"};
}

void TstBorrowing::repayInParts() {
    QFETCH(int, purse);
    QFETCH(QString, amount);
    QFETCH(QStringList, parts);
    World w;
    const Money loan = A(amount);
    const qint64 rec = SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(loan, purse));
    // Money() starts the running total at zero; it is compared with the loan after every part.
    Money repaid;
    for (int i = 0; i < parts.size(); ++i) {
        const Money part = A(parts[i]);
        // Each part gets its own number and a day one later, so the record's PAYNO and PAYDATE
        // must follow the latest part.
        const QString no = QStringLiteral("คืน %1").arg(i + 1);
        // SaveRepayment returns the borrower's outgoing line; its partner is found through
        // RESERV3.
        const qint64 out = SaveRepayment(w.y.db(), LedgerYear::Year,
                                         w.repay(rec, part, purse, no, kDay.addDays(i + 1)));
        repaid += part;
        // Example: 2,000 then 3,000 against 5,000 leaves the loan open after the first part and
        // closed after the second.
        const bool closed = repaid == loan;
        // A repayment reverses the loan's roles: the borrower's line is the outgoing one and books
        // the part as MATCH.
        QCOMPARE(w.y.value("TB_BUDGET", out, "FLAGS").toInt(), int(bfBorrowOut));
        QCOMPARE(w.y.value("TB_BUDGET", out, "R1ID").toLongLong(), w.borrower.main);
        QCOMPARE(w.y.money("TB_BUDGET", out, "MATCH"), part);
        // RESERV3 links the two lines of one repayment both ways; deleteOneLine uses this to find
        // a line's partner.
        const qint64 in = w.y.value("TB_BUDGET", out, "RESERV3").toLongLong();
        QCOMPARE(w.y.value("TB_BUDGET", in, "RESERV3").toLongLong(), out);
        QCOMPARE(w.y.value("TB_BUDGET", in, "FLAGS").toInt(), int(bfBorrowIn));
        QCOMPARE(w.y.value("TB_BUDGET", in, "R1ID").toLongLong(), w.lender.main);
        // The lender's incoming line books the part as negative DEBT, undoing part of the loan's
        // DEBT.
        QCOMPARE(w.y.money("TB_BUDGET", in, "DEBT"), -part);
        for (qint64 line : {in, out}) {
            QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), part);
            QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV2").toLongLong(), rec);
            QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV1").toInt(), purse);
        }
        QCOMPARE(w.field(rec, "FLAGS"), qint64(closed ? 1 : 0));
        QCOMPARE(w.text(rec, "PAYNO"), no);
        QCOMPARE(w.text(rec, "PAYDATE"), DateToText(kDay.addDays(i + 1)));
        // BD3ID and BD4ID always point at the latest repayment's two lines.
        QCOMPARE(w.field(rec, "BD3ID"), out);
        QCOMPARE(w.field(rec, "BD4ID"), in);
        // CASH keeps the amount first lent; repayments never lower it.
        QCOMPARE(w.y.money("TB_BDDEBT", rec, "CASH"), loan);
        // The open part is the loan minus all parts so far, e.g. 1,000.50 − 0.25 = 1,000.25 after
        // the first of three.
        QCOMPARE(BorrowState(w.y.db(), rec).Open(), loan - repaid);
        // The borrower's purse holds only what is still open, and the lender lacks exactly that
        // amount.
        QCOMPARE(w.purses(w.borrower), Purse(purse, loan - repaid));
        QCOMPARE(w.purses(w.lender), Lender(purse, loan - repaid));
        QCOMPARE(w.problems(), QStringList());
    }
    // Nothing is left to pay back.
    try {
        // Once the whole loan is repaid, even 0.01 more is refused with BorrowRepaidInFull.
        SaveRepayment(w.y.db(), LedgerYear::Year, w.repay(rec, Amt("0.01"), purse));
        QFAIL("a closed loan took a repayment");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), BorrowRepaidInFull);
    }
}

// A loan of 5,000 in cash with repayments of 2,000 (10 Nov) and 1,000
// (20 Nov); one line is deleted.
void TstBorrowing::deleteOneLine_data() {
    // target names the line to delete; recordStays, repaid and payNo give the record's expected
    // state afterwards.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("recordStays");
    QTest::addColumn<QString>("repaid");
    QTest::addColumn<QString>("payNo");
    // Deleting either line of the loan removes the record together with all six lines.
    QTest::newRow("borrower's loan line") << "loan-in" << false << "0"
                                          << "";
    QTest::newRow("lender's loan line") << "loan-out" << false << "0"
                                        << "";
    // Deleting the 2,000 repayment leaves 1,000 repaid, and the record takes the other repayment's
    // number.
    QTest::newRow("first repayment, borrower's line") << "r1-out" << true << "1000"
                                                      << "คืน 2";
    QTest::newRow("first repayment, lender's line") << "r1-in" << true << "1000"
                                                    << "คืน 2";
    // Deleting the later 1,000 repayment leaves 2,000 repaid, and PAYNO falls back to the first
    // repayment's number.
    QTest::newRow("latest repayment, borrower's line") << "r2-out" << true << "2000"
                                                       << "คืน 1";
    QTest::newRow("latest repayment, lender's line") << "r2-in" << true << "2000"
                                                     << "คืน 1";
}

void TstBorrowing::deleteOneLine() {
    QFETCH(QString, target);
    QFETCH(bool, recordStays);
    QFETCH(QString, repaid);
    QFETCH(QString, payNo);
    World w;
    const qint64 rec = SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(B(5000)));
    const qint64 r1 =
        SaveRepayment(w.y.db(), LedgerYear::Year,
                      w.repay(rec, B(2000), bpCash, QStringLiteral("คืน 1"), QDate(2025, 11, 10)));
    const qint64 r2 =
        SaveRepayment(w.y.db(), LedgerYear::Year,
                      w.repay(rec, B(1000), bpCash, QStringLiteral("คืน 2"), QDate(2025, 11, 20)));
    // Gives the other line of a repayment through RESERV3.
    auto partner = [&](qint64 l) { return w.y.value("TB_BUDGET", l, "RESERV3").toLongLong(); };
    // All ids are read before the delete, because afterwards the record and the lines may no
    // longer exist to read them from.
    const QMap<QString, qint64> lines = {{"loan-in", w.field(rec, "BD1ID")},
                                         {"loan-out", w.field(rec, "BD2ID")},
                                         {"r1-out", r1},
                                         {"r1-in", partner(r1)},
                                         {"r2-out", r2},
                                         {"r2-in", partner(r2)}};
    // QMap::value gives 0 for an unknown key, so the QVERIFY catches a misspelt target.
    const qint64 line = lines.value(target);
    QVERIFY(line > 0);
    const TDeleteResult result = DeleteLine(w.y.db(), line, LedgerYear::Year);

    // A repayment's two lines go alone; a loan line takes 6, its own two plus two for each of the
    // two repayments.
    QCOMPARE(result.LinesDeleted, recordStays ? 2 : 6);
    QCOMPARE(w.y.exists("TB_BDDEBT", rec), recordStays);
    // Example: deleting the first repayment leaves 5,000 − 1,000 = 4,000 open in the borrower's
    // cash.
    const Money left = recordStays ? B(5000) - A(repaid) : Money();
    QCOMPARE(w.purses(w.borrower), Purse(bpCash, left));
    QCOMPARE(w.purses(w.lender), Lender(bpCash, left));
    if (recordStays) {
        // Money is still open after either repayment is deleted, so the loan stays unclosed.
        QCOMPARE(w.field(rec, "FLAGS"), qint64(0));
        QCOMPARE(BorrowRepaid(w.y.db(), rec), A(repaid));
        QCOMPARE(w.text(rec, "PAYNO"), payNo);
        // The repayment not deleted becomes the one the record points at.
        const qint64 kept = target.startsWith(QLatin1String("r1")) ? r2 : r1;
        QCOMPARE(w.field(rec, "BD3ID"), kept);
        QCOMPARE(w.field(rec, "BD4ID"), partner(kept));
        QVERIFY(w.y.exists("TB_BUDGET", w.field(rec, "BD1ID")));
        QVERIFY(w.y.exists("TB_BUDGET", w.field(rec, "BD2ID")));
    }
    // The deleted movement's two lines go; a loan line takes everything.
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        QCOMPARE(w.y.exists("TB_BUDGET", it.value()),
                 recordStays && it.key().left(2) != target.left(2));
    // The purses and the line balances must still match the recomputation after the delete.
    QCOMPARE(w.problems(), QStringList());

    // The loan can be paid back again up to what is open.
    if (recordStays) {
        // Repaying exactly what is left closes the loan and empties the borrower's purse again.
        SaveRepayment(w.y.db(), LedgerYear::Year,
                      w.repay(rec, left, bpCash, QStringLiteral("คืน 3")));
        QCOMPARE(w.field(rec, "FLAGS"), qint64(1));
        QCOMPARE(w.purses(w.borrower), Purse(bpCash, Money()));
        QCOMPARE(w.purses(w.lender), Lender(bpCash, Money()));
        QCOMPARE(w.problems(), QStringList());
    }
}

// A loan of 5,000 in cash, 2,000 of it paid back; one amount is changed.
void TstBorrowing::changeAmount_data() {
    // error is empty when the change must succeed; otherwise it is the expected refusal message.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("loan");   // afterwards
    QTest::addColumn<QString>("repaid"); // afterwards
    QTest::newRow("loan up, borrower's line") << "loan-in"
                                              << "6000"
                                              << ""
                                              << "6000"
                                              << "2000";
    QTest::newRow("loan down, lender's line") << "loan-out"
                                              << "2500.50"
                                              << ""
                                              << "2500.50"
                                              << "2000";
    QTest::newRow("loan down to what was repaid") << "loan-in"
                                                  << "2000"
                                                  << ""
                                                  << "2000"
                                                  << "2000";
    // Each refusal row expects the loan and the repaid amount to stay at 5,000 and 2,000.
    QTest::newRow("loan below what was repaid")
        << "loan-in"
        << "1999.99" << BorrowBelowRepaid(A("1999.99"), B(2000)) << "5000"
        << "2000";
    // The lender had 10,000 in cash, so a loan of 15,000.01 is beyond it.
    QTest::newRow("loan up beyond the lender's cash")
        << "loan-out"
        << "15000.01" << BorrowOverBalance(A("15000.01")) << "5000"
        << "2000";
    // Raising the 2,000 repayment to 5,000 repays the whole loan, so FLAGS must turn to 1.
    QTest::newRow("repayment up to what is open") << "r-out"
                                                  << "5000"
                                                  << ""
                                                  << "5000"
                                                  << "5000";
    QTest::newRow("repayment down, lender's line") << "r-in"
                                                   << "500"
                                                   << ""
                                                   << "5000"
                                                   << "500";
    // The repayment's own 2,000 counts as open again while it is changed, so the limit is the
    // whole 5,000, not 3,000.
    QTest::newRow("repayment beyond what is open")
        << "r-out"
        << "5000.01" << RepayOverOpen(A("5000.01"), B(5000)) << "5000"
        << "2000";
    // A zero amount is refused the same way as for a new loan.
    QTest::newRow("zero") << "r-in"
                          << "0" << BorrowNoAmount << "5000"
                          << "2000";
}

void TstBorrowing::changeAmount() {
    QFETCH(QString, target);
    QFETCH(QString, amount);
    QFETCH(QString, error);
    QFETCH(QString, loan);
    QFETCH(QString, repaid);
    World w;
    const qint64 rec = SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(B(5000)));
    const qint64 r = SaveRepayment(w.y.db(), LedgerYear::Year, w.repay(rec, B(2000)));
    const QMap<QString, qint64> lines = {
        {"loan-in", w.field(rec, "BD1ID")},
        {"loan-out", w.field(rec, "BD2ID")},
        {"r-out", r},
        {"r-in", w.y.value("TB_BUDGET", r, "RESERV3").toLongLong()}};
    // Taken before the change so a refusal can be shown to leave every row as it was.
    const QStringList before = w.y.snapshot();
    try {
        ChangeBorrowAmount(w.y.db(), lines.value(target), A(amount));
        // When a refusal was expected but the change went through, the row fails and shows the
        // expected message.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), error);
        QCOMPARE(w.y.snapshot(), before);
    }
    // Checked in both outcomes: after a refusal these are the unchanged 5,000 and 2,000.
    const Money l = A(loan), p = A(repaid);
    QCOMPARE(w.y.money("TB_BDDEBT", rec, "CASH"), l);
    QCOMPARE(w.y.money("TB_BUDGET", lines["loan-in"], "RECEIVE"), l);
    QCOMPARE(w.y.money("TB_BUDGET", lines["loan-out"], "DEBT"), l);
    QCOMPARE(w.y.money("TB_BUDGET", lines["r-out"], "MATCH"), p);
    QCOMPARE(w.y.money("TB_BUDGET", lines["r-in"], "DEBT"), -p);
    // Example: the loan lowered to 2,000 equals the 2,000 repaid, so the record is closed.
    QCOMPARE(w.field(rec, "FLAGS"), qint64(l == p ? 1 : 0));
    QCOMPARE(w.purses(w.borrower), Purse(bpCash, l - p));
    QCOMPARE(w.purses(w.lender), Lender(bpCash, l - p));
    QCOMPARE(w.problems(), QStringList());
}

void TstBorrowing::refusedLoanWritesNothing_data() {
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("error");
    QTest::newRow("amount 0") << "zero" << BorrowNoAmount;
    QTest::newRow("amount below 0") << "negative" << BorrowNoAmount;
    QTest::newRow("no lender") << "no lender" << BorrowNoLender;
    QTest::newRow("lender without its sub-activity") << "no lender sub" << BorrowNoLenderSub;
    QTest::newRow("lender's sub-activity of another activity")
        << "foreign sub" << QStringLiteral("ไม่พบกิจกรรมย่อยที่เลือกในกิจกรรมนี้");
    QTest::newRow("lender is the borrower") << "self" << BorrowSameActivity;
    QTest::newRow("sub-activity lends to itself") << "self sub" << BorrowSameActivity;
    // One satang beyond the lender's 10,000 in cash.
    QTest::newRow("more than the lender's cash") << "over cash" << BorrowOverBalance(A("10000.01"));
    QTest::newRow("more than the lender's bank") << "over bank" << BorrowOverBalance(A("8000.01"));
    // sub2 holds nothing, so even 1 baht is beyond it.
    QTest::newRow("lender without cash") << "empty purse" << BorrowOverBalance(B(1));
    // 21 characters, one beyond the 20 the message allows.
    QTest::newRow("document number too long")
        << "long no" << QStringLiteral("ช่อง \"ที่เอกสาร\" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร");
    // parent has sub-activities, so a loan to it with sub 0 is refused.
    QTest::newRow("borrower with sub-activities")
        << "borrower parent" << QStringLiteral("ยังไม่ได้เลือกกิจกรรมย่อย");
}

void TstBorrowing::refusedLoanWritesNothing() {
    QFETCH(QString, case_);
    QFETCH(QString, error);
    World w;
    // A valid 1,000 cash loan from lender to borrower; each case changes one field to make it
    // invalid.
    TBorrowing b = w.loan(B(1000));
    if (case_ == "zero")
        b.Amount = Money();
    else if (case_ == "negative")
        b.Amount = -B(5);
    else if (case_ == "no lender")
        b.LenderMain = 0;
    else if (case_ == "no lender sub")
        b.LenderMain = w.parent.main;
    else if (case_ == "foreign sub")
        b.LenderSub = w.sub1.sub;
    else if (case_ == "self")
        b.LenderMain = w.borrower.main;
    else if (case_ == "self sub") {
        // Same main and same sub on both sides; lend's accepted sub1 → sub2 row differs only in
        // the sub.
        b.Main = b.LenderMain = w.parent.main;
        b.Sub = b.LenderSub = w.sub1.sub;
    } else if (case_ == "over cash")
        b.Amount = A("10000.01");
    else if (case_ == "over bank") {
        b.Amount = A("8000.01");
        b.Purse = bpBank;
    } else if (case_ == "empty purse") {
        // sub2's main and sub as the lender, with the 1 baht set in the next line.
        b.LenderMain = w.sub2.main;
        b.LenderSub = w.sub2.sub;
        b.Amount = B(1);
    } else if (case_ == "long no")
        b.BillNo = QString(21, u'1');
    else if (case_ == "borrower parent")
        b.Main = w.parent.main;
    // Taken after the loan was altered but before the save, so only the save itself is checked.
    const QStringList before = w.y.snapshot();
    try {
        SaveBorrowing(w.y.db(), LedgerYear::Year, b);
        QFAIL("the loan was written");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), error);
    }
    // The snapshot must match even though the save got as far as raising its error.
    QCOMPARE(w.y.snapshot(), before);
}

void TstBorrowing::refusedRepaymentWritesNothing_data() {
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("error");
    QTest::newRow("amount 0") << "zero" << BorrowNoAmount;
    // After 2,000 of the 5,000 is repaid, 3,000 is open and 3,000.01 is one satang too much.
    QTest::newRow("more than is open") << "over open" << RepayOverOpen(A("3000.01"), B(3000));
    QTest::newRow("no loan picked") << "no record" << BorrowNoRecord;
    // The ids differ in the test, but both cases must give the same refusal.
    QTest::newRow("a loan that does not exist") << "missing record" << BorrowNoRecord;
    // The loan went into the borrower's cash, so its bank holds nothing to pay back 100 with.
    QTest::newRow("from the borrower's empty bank") << "empty bank" << RepayOverBalance(B(100));
    // The borrower spends 1 baht of the 3,000 it still holds in cash, so a cash repayment of 3,000
    // cannot be paid.
    QTest::newRow("borrower has spent the money") << "spent" << RepayOverBalance(B(3000));
}

void TstBorrowing::refusedRepaymentWritesNothing() {
    QFETCH(QString, case_);
    QFETCH(QString, error);
    World w;
    // 5,000 lent and 2,000 repaid; the base repayment of 3,000 would close the loan if nothing
    // were changed.
    const qint64 rec = SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(B(5000)));
    SaveRepayment(w.y.db(), LedgerYear::Year, w.repay(rec, B(2000)));
    TBorrowPayBack p = w.repay(rec, B(3000), bpCash, QStringLiteral("คืน 2"));
    if (case_ == "zero")
        p.Amount = Money();
    else if (case_ == "over open")
        p.Amount = A("3000.01");
    else if (case_ == "no record")
        p.Record = 0;
    else if (case_ == "missing record")
        p.Record = rec + 1000;
    else if (case_ == "empty bank") {
        p.Purse = bpBank;
        p.Amount = B(100);
    } else if (case_ == "spent") {
        // Spends 1 of the borrower's 3,000 cash, leaving 2,999.
        w.y.Expense(w.borrower, QStringLiteral("25681108"), B(1), 1);
    }
    const QStringList before = w.y.snapshot();
    try {
        SaveRepayment(w.y.db(), LedgerYear::Year, p);
        QFAIL("the repayment was written");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), error);
    }
    QCOMPARE(w.y.snapshot(), before);
}

// The lender has since spent all its cash; the borrower still pays back in
// cash from its own purse.
void TstBorrowing::repaymentNeedsOnlyTheBorrowersMoney() {
    World w;
    const qint64 rec = SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(B(4000)));
    // The lender had 10,000 and lent 4,000, so spending 6,000 leaves its cash at zero, as the next
    // check confirms.
    w.y.Expense(w.lender, QStringLiteral("25681106"), B(6000), 1);
    QCOMPARE(w.purses(w.lender).cash, Money());
    // The repayment is accepted even though the lender now has no cash.
    SaveRepayment(w.y.db(), LedgerYear::Year, w.repay(rec, B(1500)));
    // The lender gets back the 1,500, and the borrower keeps 4,000 − 1,500 = 2,500.
    QCOMPARE(w.purses(w.lender).cash, B(1500));
    QCOMPARE(w.purses(w.borrower).cash, B(2500));
    // ActivityPurses must report the same borrower cash as the register.
    QCOMPARE(ActivityPurses(w.y.db(), w.borrower.main, 0).Cash, B(2500));
    QCOMPARE(w.problems(), QStringList());
}

void TstBorrowing::failureHalfWayLeavesNothing_data() {
    QTest::addColumn<bool>("repayment");
    QTest::newRow("loan") << false;
    QTest::newRow("repayment") << true;
}

void TstBorrowing::failureHalfWayLeavesNothing() {
    QFETCH(bool, repayment);
    World w;
    // The repayment row needs a saved loan to repay; the loan row saves nothing before the
    // snapshot.
    const qint64 rec = repayment ? SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(B(5000))) : 0;
    const QStringList before = w.y.snapshot();
    // The last statement of either save updates the record.
    w.y.failOn(QStringLiteral("TB_BDDEBT"), QStringLiteral("UPDATE"), -1);
    try {
        if (repayment)
            SaveRepayment(w.y.db(), LedgerYear::Year, w.repay(rec, B(1000)));
        else
            SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(B(5000)));
        QFAIL("the save went through");
    } catch (const OrvError&) {
    }
    // Cleared before the checks that follow; the World destructor clears it again.
    w.y.clearFailures();
    // The whole save is undone, including the lines written before the failing update of the
    // record.
    QCOMPARE(w.y.snapshot(), before);
    QCOMPARE(w.problems(), QStringList());
}

void TstBorrowing::namesAreKeptAsTheyWere() {
    World w;
    // Lends 100 from sub1 of parent, so the record keeps both a main name and a sub name for the
    // lender.
    const qint64 rec =
        SaveBorrowing(w.y.db(), LedgerYear::Year, w.loan(B(100), bpCash, w.sub1, w.borrower));
    // Read before the renaming, so it holds the name as it stood when the loan was made.
    const QString lenderName = ActivityName(w.y.db(), 1, w.parent.main);
    // Renames parent and sub1 straight in their registers, without going through the borrowing
    // code.
    w.y.exec("UPDATE TB_REGIS1 SET RNAME=? WHERE ID=?", {QStringLiteral("ชื่อใหม่"), w.parent.main});
    w.y.exec("UPDATE TB_REGIS2 SET RNAME=? WHERE ID=?", {QStringLiteral("ย่อยใหม่"), w.sub1.sub});
    // The record keeps the names from the time of the loan and does not follow later renames.
    QCOMPARE(w.text(rec, "R1NM_2"), lenderName);
    QCOMPARE(w.text(rec, "R2NM_2"), QStringLiteral("ย่อยหนึ่ง"));
    QCOMPARE(w.text(rec, "R1NM_1"), ActivityName(w.y.db(), 1, w.borrower.main));
    // The borrower is a main activity, so its sub name is empty.
    QCOMPARE(w.text(rec, "R2NM_1"), QString());
    // The repayment description is built from the names kept in the record, so it shows the old
    // names, with the sub name in parentheses.
    QCOMPARE(RepayDescription(w.text(rec, "R1NM_2"), w.text(rec, "R2NM_2")),
             QStringLiteral("บันทึกคืนเงินยืมจากกิจกรรม") + lenderName + QStringLiteral(" (ย่อยหนึ่ง)"));
    // With an empty sub name the description carries no parenthesised part.
    QCOMPARE(BorrowDescription(QStringLiteral("ก"), QString()), QStringLiteral("บันทึกยืมจากกิจกรรมก"));
}

// QTEST_MAIN creates the application the test runs in and runs every private slot in turn.
QTEST_MAIN(TstBorrowing)
#include "tst_borrowing.moc"
