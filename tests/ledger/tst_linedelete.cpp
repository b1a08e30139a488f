// Deleting a ledger line with everything that hangs off it.

#include "common/errors.h"
#include "data/datautil.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QSqlQuery>
#include <QTest>

// Every test except openingMarkerIsNotALink books into the one ledger y, so each test creates a
// new activity through fresh(). That keeps its line counts and register rows apart from lines left
// by earlier tests and data rows.
class TstLineDelete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void leavesNothingBehind_data();
    void leavesNothingBehind();
    void advanceGoesWithItsClearings();
    void negativeAmountsMoveBack_data();
    void negativeAmountsMoveBack();
    void sendTakesItsWithdrawalsAlong();
    void sendWithoutDepositLeavesOtherLines();
    void withdrawalGivesBackItsAmount();
    void undoingOneRepaymentKeepsTheOthers_data();
    void undoingOneRepaymentKeepsTheOthers();
    void openingMarkerIsNotALink_data();
    void openingMarkerIsNotALink();
    void borrowingMovements_data();
    void borrowingMovements();
    void registerLinesAreRefused();
    void missingLineIsRefused();
    void failureRollsEverythingBack_data();
    void failureRollsEverythingBack();

private:
    // Shared by all tests. It is created only after the engine is selected and released before the
    // engine is stopped, so its whole life sits inside the engine's.
    std::unique_ptr<LedgerYear> y;
    // Incremented before use, so the first activity gets suffix 1 and no two activities in a run
    // share a name; tests also reuse the current value to name their bank accounts uniquely.
    int m_n = 0;
    // Adds a new main activity and pairs it with sub 0, so bookings made through the returned Act
    // and the lines() count below address the same R1ID/R2ID pair.
    Act fresh() { return {y->AddMain(QStringLiteral("ลบ %1").arg(++m_n)), 0}; }
    // Counts the TB_BUDGET lines booked to exactly this main/sub pair; the ids are formatted
    // straight into the SQL text.
    qint64 lines(Act a) {
        return y->count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE R1ID=%1 AND R2ID=%2")
                            .arg(a.main)
                            .arg(a.sub));
    }
};

void TstLineDelete::initTestCase() {
    // The engine is chosen first because the ledger below is built on it.
    LEDGER_SELECT_ENGINE();
    y = std::make_unique<LedgerYear>();
}
void TstLineDelete::cleanupTestCase() {
    // Released before the engine stops, reversing the order of initTestCase.
    y.reset();
    LEDGER_STOP_ENGINE();
}

// Every kind of booking, deleted: the line and its side rows go, nothing is
// left pointing at them, and every stored balance equals a full recomputation.
void TstLineDelete::leavesNothingBehind_data() {
    // linesGone counts ledger lines removed including the target, and passbookGone counts passbook
    // rows removed; both are read from the TDeleteResult.
    QTest::addColumn<QString>("booking");
    QTest::addColumn<int>("linesGone");
    QTest::addColumn<int>("passbookGone");
    QTest::newRow("cash receipt") << "cash receipt" << 1 << 0;
    QTest::newRow("bank receipt") << "bank receipt" << 1 << 1;
    QTest::newRow("bank interest") << "interest" << 1 << 1;
    QTest::newRow("parent-agency receipt") << "parent receipt" << 1 << 0;
    QTest::newRow("cash expense") << "cash expense" << 1 << 0;
    QTest::newRow("cheque expense") << "cheque expense" << 1 << 1;
    QTest::newRow("bank deposit") << "bank deposit" << 1 << 1;
    QTest::newRow("bank withdrawal") << "bank withdrawal" << 1 << 1;
    QTest::newRow("refund") << "refund" << 1 << 0;
    QTest::newRow("send from cash") << "cash send" << 1 << 0;
    // Two lines go: the send and the withdrawal taken from its deposit. Both touch the bank, so
    // two passbook rows go as well.
    QTest::newRow("send from bank, taken back into bank") << "bank send" << 2 << 2;
    QTest::newRow("take back into bank") << "withdrawal" << 1 << 1;
    // The payment plus its two clearings make three lines; none of them uses a bank, so no
    // passbook row goes.
    QTest::newRow("advance with clearings and contract") << "advance" << 3 << 0;
    QTest::newRow("advance by cheque") << "cheque advance" << 1 << 1;
    QTest::newRow("cash repayment") << "cash repayment" << 1 << 0;
    QTest::newRow("document clearing") << "document clearing" << 1 << 0;
    QTest::newRow("opening line with its deposit") << "opening" << 1 << 1;
    // Deleting a borrowing line takes the whole record, which gives four lines: the two borrowing
    // lines and the two repayment lines.
    QTest::newRow("borrowing, repaid") << "borrowing" << 4 << 0;
    // Only the repayment's two lines go; the borrowing stays.
    QTest::newRow("repayment of a borrowing") << "repayment" << 2 << 0;
}

void TstLineDelete::leavesNothingBehind() {
    QFETCH(QString, booking);
    QFETCH(int, linesGone);
    QFETCH(int, passbookGone);
    const Act a = fresh();
    // fresh() has already advanced m_n, so each data row gets its own account opened with 10000.
    const qint64 bank = y->AddBank(QStringLiteral("D-%1").arg(m_n), B(10000));
    const qint64 cat = 3;
    y->Receipt(a, "25681002", B(5000)); // something to spend
    // Stays 0 if no branch matches, and the QVERIFY after the branches then fails.
    qint64 target = 0;
    if (booking == "cash receipt")
        target = y->Receipt(a, "25681105", B(100));
    else if (booking == "bank receipt")
        target = y->Receipt(a, "25681105", B(100), 1, bank);
    else if (booking == "interest")
        target = y->Interest(a, "25681105", Amt("12.34"), bank);
    else if (booking == "parent receipt")
        target = y->Receipt(a, "25681105", B(100), 2);
    else if (booking == "cash expense")
        target = y->Expense(a, "25681105", B(100), cat);
    else if (booking == "cheque expense")
        target = y->Expense(a, "25681105", B(100), cat, bank);
    else if (booking == "bank deposit")
        target = y->BankMove(a, "25681105", B(100), 0, bank);
    else if (booking == "bank withdrawal")
        target = y->BankMove(a, "25681105", B(100), 1, bank);
    else if (booking == "refund")
        target = y->Refund(a, "25681105", B(40), cat);
    else if (booking == "cash send")
        target = y->Send(a, "25681105", B(100));
    else if (booking == "bank send") {
        // Send fills g with the deposit it created. The withdrawal then draws 60 of it back into
        // the bank, so deleting the send must also take the withdrawal.
        qint64 g = 0;
        target = y->Send(a, "25681105", B(100), bank, &g);
        y->Withdraw(a, "25681106", g, B(60), bank);
    } else if (booking == "withdrawal") {
        // Here the send goes out from cash (bank 0), so only the withdrawal, which is the target,
        // touches the bank, and one passbook row goes.
        qint64 g = 0;
        y->Send(a, "25681105", B(100), 0, &g);
        target = y->Withdraw(a, "25681106", g, B(60), bank);
    } else if (booking == "advance") {
        qint64 debtor = 0;
        // debtor receives the TB_DEBT id that the clearings below need; the trailing true books
        // the contract named in the data row.
        target = y->Advance(a, "25681105", B(1000), cat, 0, &debtor, true);
        // Kind 0 is a cash repayment and kind 1 a document clearing, matching the CASH and DOCU
        // columns used in undoingOneRepaymentKeepsTheOthers.
        y->Clearing(debtor, "25681110", B(300), 0);
        y->Clearing(debtor, "25681111", B(200), 1);
    } else if (booking == "cheque advance")
        target = y->Advance(a, "25681105", B(1000), cat, bank);
    else if (booking == "cash repayment" || booking == "document clearing") {
        qint64 debtor = 0;
        y->Advance(a, "25681105", B(1000), cat, 0, &debtor);
        // A document clearing is booked first so that the target is the second repayment on the
        // debtor, and the first must survive its delete.
        y->Clearing(debtor, "25681110", B(300), 1);
        target = y->Clearing(debtor, "25681112", B(200), booking == "cash repayment" ? 0 : 1);
    } else if (booking == "opening")
        target = y->Opening(a, B(1), B(700), B(0), bank);
    else if (booking == "borrowing" || booking == "repayment") {
        const Act lender = fresh();
        y->Receipt(lender, "25681002", B(3000));
        // Borrow returns the TB_BDDEBT record id, not a ledger line; the ledger lines are read
        // back from its BD columns.
        const qint64 rec = y->Borrow(a, lender, "25681105", B(1000));
        y->Repay(rec, "25681120");
        // BD2ID is the lender's borrowing line and BD3ID the borrower's repayment line, following
        // the row names in borrowingMovements_data.
        target =
            y->value("TB_BDDEBT", rec, booking == "borrowing" ? "BD2ID" : "BD3ID").toLongLong();
    }
    // The setup must have booked a line and already agree with a full recomputation, so any
    // difference found afterwards comes from the delete alone.
    QVERIFY(target > 0);
    QCOMPARE(y->differences(), QStringList());

    const TDeleteResult r = DeleteLine(y->db(), target, LedgerYear::Year);
    QVERIFY(!y->exists("TB_BUDGET", target));
    QCOMPARE(r.LinesDeleted, linesGone);
    QCOMPARE(r.PassbookRowsDeleted, passbookGone);
    // orphans() must find no row left pointing at a deleted row, and differences() no stored
    // balance that differs from a recomputation.
    QCOMPARE(y->orphans(), QStringList());
    QCOMPARE(y->differences(), QStringList());
}

// A payment that paid an advance with two clearing documents takes the
// advance, both documents and both repayment lines along, and the category
// loses what the documents charged to it.
void TstLineDelete::advanceGoesWithItsClearings() {
    const Act a = fresh();
    const qint64 cat = 4;
    // This is the baseline taken before the advance. Only the document clearings move it, as the
    // check after them shows.
    const Money before = y->money("TB_MATH", cat, "BALANCE");
    qint64 debtor = 0;
    const qint64 pay = y->Advance(a, "25681105", B(1000), cat, 0, &debtor, true);
    const qint64 c1 = y->Clearing(debtor, "25681110", B(300), 1);
    const qint64 c2 = y->Clearing(debtor, "25681111", B(200), 1);
    // The two document clearings charged the category 300 + 200 = 500; the advance itself left the
    // balance unchanged.
    QCOMPARE(y->money("TB_MATH", cat, "BALANCE"), before + B(500));
    // Deleting the payment line alone must take the clearings, the debtor, its documents and the
    // TB_8500 rows keyed by the payment.
    DeleteLine(y->db(), pay, LedgerYear::Year);
    QVERIFY(!y->exists("TB_BUDGET", c1));
    QVERIFY(!y->exists("TB_BUDGET", c2));
    QVERIFY(!y->exists("TB_DEBT", debtor));
    QCOMPARE(y->count(QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE DID=%1").arg(debtor)),
             0);
    QCOMPARE(y->count(QStringLiteral("SELECT COUNT(*) FROM TB_8500 WHERE BDID=%1").arg(pay)), 0);
    // The category is back at the baseline, so the 500 the documents charged was taken off again.
    QCOMPARE(y->money("TB_MATH", cat, "BALANCE"), before);
    QCOMPARE(lines(a), 0);
    // The activity's register row reads as an empty P once nothing of it is left.
    QCOMPARE(y->regis(1, a.main), (LedgerYear::P{}));
}

// Amounts below zero move the balances back as well (a minus sign pasted
// before a negative amount would have turned the rest of the statement into a
// comment and lost the change).
void TstLineDelete::negativeAmountsMoveBack_data() {
    QTest::addColumn<QString>("booking");
    QTest::newRow("negative expense") << "expense";
    QTest::newRow("negative refund") << "refund";
    QTest::newRow("negative document clearing") << "clearing";
    QTest::newRow("negative take-back") << "withdrawal";
}

void TstLineDelete::negativeAmountsMoveBack() {
    QFETCH(QString, booking);
    const Act a = fresh();
    const qint64 cat = 5;
    qint64 debtor = 0, g = 0;
    // Only the clearing case needs a debtor, so only that case books an advance of 1000 first.
    if (booking == "clearing") y->Advance(a, "25681101", B(1000), cat, 0, &debtor);
    // The take-back case needs a deposit that already holds a withdrawal of 100, so that
    // WITHDRAWAL starts non-zero and can be seen to fall.
    if (booking == "withdrawal") {
        y->Send(a, "25681101", B(500), 0, &g);
        y->Withdraw(a, "25681102", g, B(100));
    }
    const Money catBefore = y->money("TB_MATH", cat, "BALANCE");
    // g is non-zero only in the take-back case; the other cases never read TB_GOVEN.
    const Money withdrawnBefore = g ? y->money("TB_GOVEN", g, "WITHDRAWAL") : Money();
    qint64 line = 0;
    if (booking == "expense")
        line = y->Expense(a, "25681105", -Amt("150.50"), cat);
    else if (booking == "refund")
        line = y->Refund(a, "25681105", -B(40), cat);
    else if (booking == "clearing")
        line = y->Clearing(debtor, "25681105", -B(70), 1);
    else
        line = y->Withdraw(a, "25681105", g, -B(30));
    // A take-back of -30 lowers WITHDRAWAL by 30, for example from 100 to 70. The other cases only
    // need the category balance to have moved at all.
    if (booking == "withdrawal")
        QCOMPARE(y->money("TB_GOVEN", g, "WITHDRAWAL"), withdrawnBefore - B(30));
    else
        QVERIFY(y->money("TB_MATH", cat, "BALANCE") != catBefore);

    DeleteLine(y->db(), line, LedgerYear::Year);
    // The balances return exactly to their baselines only if deleting the line subtracted the
    // negative amount with its sign kept.
    QCOMPARE(y->money("TB_MATH", cat, "BALANCE"), catBefore);
    if (g) QCOMPARE(y->money("TB_GOVEN", g, "WITHDRAWAL"), withdrawnBefore);
    QCOMPARE(y->differences(), QStringList());
}

// A send's withdrawals go with it, and so do their passbook rows: the account
// they paid into loses that money again.
void TstLineDelete::sendTakesItsWithdrawalsAlong() {
    const Act a = fresh();
    // The account opens with 500.
    const qint64 bank = y->AddBank("SEND-1", B(500));
    y->Receipt(a, "25681101", B(2000));
    qint64 g = 0;
    const qint64 send = y->Send(a, "25681105", B(1000), 0, &g);
    // Only w1 pays into the bank, making its balance 500 + 300 = 800; w2 has no bank.
    const qint64 w1 = y->Withdraw(a, "25681110", g, B(300), bank);
    const qint64 w2 = y->Withdraw(a, "25681111", g, B(200));
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), B(800));
    const TDeleteResult r = DeleteLine(y->db(), send, LedgerYear::Year);
    // Three lines go: the send, w1 and w2.
    QCOMPARE(r.LinesDeleted, 3);
    QVERIFY(!y->exists("TB_BUDGET", w1));
    QVERIFY(!y->exists("TB_BUDGET", w2));
    QVERIFY(!y->exists("TB_GOVEN", g));
    // w1's passbook row is found by TB_DEPOSIT.RESERV holding the ledger line id, so no such row
    // may remain.
    QCOMPARE(y->count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(w1)),
             0);
    QCOMPARE(y->money("TB_BANK", bank, "BALANCE"), B(500));
    // Only the 2000 receipt is left in the activity's register; the send's effect on the other two
    // fields is gone.
    QCOMPARE(y->regis(1, a.main), (LedgerYear::P{B(2000), Money(), Money()}));
    QCOMPARE(y->orphans(), QStringList());
    QCOMPARE(y->differences(), QStringList());
}

// A send whose save stopped before it was linked to its deposit must not take
// every other unlinked parent-agency line along.
void TstLineDelete::sendWithoutDepositLeavesOtherLines() {
    const Act a = fresh();
    const Act other = fresh();
    // All three lines are written raw with RESERV3 0, as a send saved without its deposit link. o1
    // also shares RESERV1 0 with half, so a match on those zeros alone would wrongly catch it.
    const qint64 half = y->RawLine(a, "25681105", bfParentMove,
                                   {{"RESERV1", 0}, {"RESERV3", 0}, {"RESERV4", "100"}});
    const qint64 o1 = y->RawLine(other, "25681106", bfParentMove,
                                 {{"RESERV1", 0}, {"RESERV3", 0}, {"RESERV4", "10"}});
    const qint64 o2 = y->RawLine(other, "25681107", bfParentMove,
                                 {{"RESERV1", 1}, {"RESERV3", 0}, {"RESERV4", "5"}});
    const TDeleteResult r = DeleteLine(y->db(), half, LedgerYear::Year);
    // Only half goes, and both unlinked lines of the other activity survive.
    QCOMPARE(r.LinesDeleted, 1);
    QVERIFY(y->exists("TB_BUDGET", o1));
    QVERIFY(y->exists("TB_BUDGET", o2));
    // The raw lines are removed by hand and the other activity is recomputed, so later tests on
    // the shared ledger start from consistent balances.
    y->exec("DELETE FROM TB_BUDGET WHERE ID IN (?, ?)", {o1, o2});
    RecalcActivity(y->db(), other.main, 0);
}

void TstLineDelete::withdrawalGivesBackItsAmount() {
    const Act a = fresh();
    qint64 g = 0;
    y->Send(a, "25681101", B(500), 0, &g);
    // Both withdrawals draw on one deposit, and WNUMB holds the number of the one booked last,
    // W-B.
    const qint64 wa = y->Withdraw(a, "25681110", g, B(300), 0, "W-A");
    const qint64 wb = y->Withdraw(a, "25681120", g, B(200), 0, "W-B");
    QCOMPARE(y->value("TB_GOVEN", g, "WNUMB").toString().trimmed(), QStringLiteral("W-B"));
    // Deleting W-B takes its 200 off, leaving 500 - 200 = 300 withdrawn. WNUMB and WDATE fall back
    // to the remaining withdrawal, W-A.
    DeleteLine(y->db(), wb, LedgerYear::Year);
    QCOMPARE(y->money("TB_GOVEN", g, "WITHDRAWAL"), B(300));
    QCOMPARE(y->value("TB_GOVEN", g, "WNUMB").toString().trimmed(), QStringLiteral("W-A"));
    QCOMPARE(y->value("TB_GOVEN", g, "WDATE").toString().trimmed(), QStringLiteral("25681110"));
    // With no withdrawal left, WITHDRAWAL is zero and WNUMB is empty.
    DeleteLine(y->db(), wa, LedgerYear::Year);
    QCOMPARE(y->money("TB_GOVEN", g, "WITHDRAWAL"), Money());
    QCOMPARE(y->value("TB_GOVEN", g, "WNUMB").toString().trimmed(), QString());
    // The activity was never funded, so sending 500 leaves its cash at -500, with 500 in the third
    // field.
    QCOMPARE(y->regis(1, a.main), (LedgerYear::P{B(-500), Money(), B(500)}));
    QCOMPARE(y->differences(), QStringList());
}

// Undoing one of two repayments leaves the other counted.
void TstLineDelete::undoingOneRepaymentKeepsTheOthers_data() {
    QTest::addColumn<int>("kind");
    // The kind value is passed straight to Clearing: 0 books cash repayments and 1 books document
    // clearings.
    QTest::newRow("cash repayments") << 0;
    QTest::newRow("document clearings") << 1;
}

void TstLineDelete::undoingOneRepaymentKeepsTheOthers() {
    QFETCH(int, kind);
    const Act a = fresh();
    const qint64 cat = 2;
    qint64 debtor = 0;
    // The advance is 5000, so the first clearing of 1000 leaves its document with 5000 - 1000 =
    // 4000.
    y->Advance(a, "25681101", B(5000), cat, 0, &debtor);
    const Money catBefore = y->money("TB_MATH", cat, "BALANCE");
    const qint64 first = y->Clearing(debtor, "25681110", B(1000), kind, "R-1000");
    const qint64 second = y->Clearing(debtor, "25681115", B(500), kind, "R-500");
    // count() is used here to read the single ID of the document row that the first clearing made.
    const qint64 firstDoc =
        y->count(QStringLiteral("SELECT ID FROM TB_DOCUMENT WHERE BID=%1").arg(first));
    DeleteLine(y->db(), second, LedgerYear::Year);

    // The column names follow kind. Document clearings total into DOCU with DNUMB and DDATE, and
    // cash repayments total into CASH with CNUMB and CDATE.
    const char* total = kind ? "DOCU" : "CASH";
    const char* other = kind ? "CASH" : "DOCU";
    const char* number = kind ? "DNUMB" : "CNUMB";
    const char* date = kind ? "DDATE" : "CDATE";
    // With the 500 repayment gone only the first counts: 1000 in the total, nothing in the other
    // column, and the first repayment's number and date.
    QCOMPARE(y->money("TB_DEBT", debtor, total), B(1000));
    QCOMPARE(y->money("TB_DEBT", debtor, other), Money());
    QCOMPARE(y->value("TB_DEBT", debtor, number).toString().trimmed(), QStringLiteral("R-1000"));
    QCOMPARE(y->value("TB_DEBT", debtor, date).toString().trimmed(), QStringLiteral("25681110"));
    QCOMPARE(y->money("TB_DOCUMENT", firstDoc, "BALANCE"), B(4000));
    // Only document clearings charge the category, so it keeps the remaining 1000 when kind is 1
    // and is unchanged when kind is 0.
    QCOMPARE(y->money("TB_MATH", cat, "BALANCE"), catBefore + (kind ? B(1000) : Money()));

    DeleteLine(y->db(), first, LedgerYear::Year);
    // Deleting the first repayment empties the total and the number and returns the category to
    // its baseline.
    QCOMPARE(y->money("TB_DEBT", debtor, total), Money());
    QCOMPARE(y->value("TB_DEBT", debtor, number).toString().trimmed(), QString());
    QCOMPARE(y->money("TB_MATH", cat, "BALANCE"), catBefore);
    QCOMPARE(y->orphans(), QStringList());
    QCOMPARE(y->differences(), QStringList());
}

// Advances carried in as opening balances hold 7 where an advance holds its
// payment line; deleting ledger line 7 must leave them alone.
void TstLineDelete::openingMarkerIsNotALink_data() {
    QTest::addColumn<QString>("line7");
    QTest::newRow("line 7 is a receipt") << "receipt";
    QTest::newRow("line 7 is an expense") << "expense";
    QTest::newRow("line 7 is an advance") << "advance";
}

void TstLineDelete::openingMarkerIsNotALink() {
    QFETCH(QString, line7);
    // This test uses a ledger of its own because it needs the next line id to be exactly 7, which
    // the shared ledger's earlier lines would spoil.
    LedgerYear z;
    const Act a{z.AddMain("ลูกหนี้ยกมา"), 0};
    // Receipts fill TB_BUDGET to six lines; the QCOMPARE below checks that the next booking really
    // got id 7.
    while (z.count("SELECT COUNT(*) FROM TB_BUDGET") < 6)
        z.Receipt(a, "25681002", B(1000));
    qint64 own = 0, seven = 0;
    if (line7 == "receipt")
        seven = z.Receipt(a, "25681003", B(10));
    else if (line7 == "expense")
        seven = z.Expense(a, "25681003", B(10), 1);
    else
        seven = z.Advance(a, "25681003", B(10), 1, 0, &own);
    QCOMPARE(seven, 7);
    const qint64 carried = z.OpeningAdvance(a, B(900));
    // One cash and one document clearing against the carried advance, which give it two document
    // rows and 100 in CASH.
    const qint64 cash = z.Clearing(carried, "25681110", B(100), 0);
    const qint64 docs = z.Clearing(carried, "25681111", B(50), 1);
    QCOMPARE(z.value("TB_BUDGET", docs, "MCODE").toLongLong(), 0); // no payment line: no category

    // The carried advance's stored 7 must not be read as a link to this line, so its debtor, both
    // clearings, its two documents and its CASH of 100 all remain.
    DeleteLine(z.db(), seven, LedgerYear::Year);
    QVERIFY(z.exists("TB_DEBT", carried));
    QVERIFY(z.exists("TB_BUDGET", cash));
    QVERIFY(z.exists("TB_BUDGET", docs));
    QCOMPARE(z.count(QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE DID=%1").arg(carried)),
             2);
    QCOMPARE(z.money("TB_DEBT", carried, "CASH"), B(100));
    if (own) QVERIFY(!z.exists("TB_DEBT", own));
    QCOMPARE(z.differences(), QStringList());
}

// Deleting a line of the borrowing removes the whole borrowing; deleting a
// line of its repayment removes only the repayment.
void TstLineDelete::borrowingMovements_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("noted"); // whether the record notes the repayment's lines
    QTest::addColumn<bool>("recordStays");
    QTest::newRow("borrower's borrowing line") << "BD1ID" << true << false;
    QTest::newRow("lender's borrowing line") << "BD2ID" << true << false;
    QTest::newRow("borrower's repayment line") << "BD3ID" << true << true;
    QTest::newRow("lender's repayment line") << "BD4ID" << true << true;
    // The record's BD3ID and BD4ID are cleared, so the repayment line must be found without them;
    // the record still stays.
    QTest::newRow("repayment of an older record") << "BD3ID" << false << true;
}

void TstLineDelete::borrowingMovements() {
    QFETCH(QString, line);
    QFETCH(bool, noted);
    QFETCH(bool, recordStays);
    const Act borrower = fresh();
    // The lender is a sub-activity of the school's main activity, and its register is read through
    // regis(2, sub).
    const Act lender{LedgerYear::SchoolMain, y->SchoolSub(2)};
    y->Receipt(lender, "25681002", B(5000));
    const qint64 rec = y->Borrow(borrower, lender, "25681105", B(1000));
    const qint64 bd1 = y->value("TB_BDDEBT", rec, "BD1ID").toLongLong();
    const qint64 bd2 = y->value("TB_BDDEBT", rec, "BD2ID").toLongLong();
    y->Repay(rec, "25681201");
    // The target is read before BD3ID and BD4ID may be cleared, so it still holds the repayment
    // line.
    const qint64 target = y->value("TB_BDDEBT", rec, line).toLongLong();
    if (!noted) y->exec("UPDATE TB_BDDEBT SET BD3ID=NULL, BD4ID=NULL WHERE ID=?", {rec});
    // After the borrowing and the repayment, the borrower's cash is back to nothing.
    QCOMPARE(y->regis(1, borrower.main).cash, Money());

    DeleteLine(y->db(), target, LedgerYear::Year);
    // Counts the ledger lines still tied to the record: those with RESERV2 holding its id and
    // FLAGS 13 or 14.
    const qint64 left = y->count(
        QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE RESERV2=%1 AND (FLAGS=13 OR FLAGS=14)")
            .arg(rec));
    if (recordStays) {
        QVERIFY(y->exists("TB_BDDEBT", rec));
        // Only the repayment's lines are gone, so two lines remain tied to the record, and both
        // borrowing lines still exist.
        QCOMPARE(left, 2);
        QVERIFY(y->exists("TB_BUDGET", bd1));
        QVERIFY(y->exists("TB_BUDGET", bd2));
        // The record is unmarked as repaid: FLAGS 0, with no pay number, pay date, BD3ID or BD4ID.
        QCOMPARE(y->value("TB_BDDEBT", rec, "FLAGS").toInt(), 0);
        QCOMPARE(y->value("TB_BDDEBT", rec, "PAYNO").toString().trimmed(), QString());
        QCOMPARE(y->value("TB_BDDEBT", rec, "PAYDATE").toString().trimmed(), QString());
        QCOMPARE(y->value("TB_BDDEBT", rec, "BD3ID").toLongLong(), 0);
        QCOMPARE(y->value("TB_BDDEBT", rec, "BD4ID").toLongLong(), 0);
        QCOMPARE(y->regis(1, borrower.main).cash, B(1000)); // still owes it
        // The lender lent 1000 of its 5000, so 5000 - 1000 = 4000.
        QCOMPARE(y->regis(2, lender.sub).cash, B(4000));
    } else {
        // The whole borrowing goes. The borrower owes nothing and the lender keeps its full 5000.
        QVERIFY(!y->exists("TB_BDDEBT", rec));
        QCOMPARE(left, 0);
        QCOMPARE(y->regis(1, borrower.main).cash, Money());
        QCOMPARE(y->regis(2, lender.sub).cash, B(5000));
    }
    QCOMPARE(y->orphans(), QStringList());
    QCOMPARE(y->differences(), QStringList());
    // The school sub-activity is reused by every data row, so its lines, the record and both
    // activities' balances are reset before the next row.
    y->exec("DELETE FROM TB_BUDGET WHERE R1ID=? AND R2ID=?", {lender.main, lender.sub});
    y->exec("DELETE FROM TB_BUDGET WHERE RESERV2=? AND (FLAGS=13 OR FLAGS=14)", {rec});
    y->exec("DELETE FROM TB_BDDEBT WHERE ID=?", {rec});
    RecalcActivity(y->db(), lender.main, lender.sub);
    RecalcActivity(y->db(), borrower.main, 0);
}

void TstLineDelete::registerLinesAreRefused() {
    // Guarantee and revenue register lines are refused, and comparing snapshots taken before and
    // after shows that the refusal changed nothing.
    const qint64 g = y->GuaranteeLine("25681105", 1, 1, B(100));
    const qint64 r = y->RevenueLine("25681105", 1, 1, B(100));
    const QStringList before = y->snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, DeleteLine(y->db(), g, LedgerYear::Year));
    QVERIFY_THROWS_EXCEPTION(OrvError, DeleteLine(y->db(), r, LedgerYear::Year));
    QCOMPARE(y->snapshot(), before);
}

void TstLineDelete::missingLineIsRefused() {
    const QStringList before = y->snapshot();
    // An id with no line behind it throws the same error and leaves all data as it was.
    QVERIFY_THROWS_EXCEPTION(OrvError, DeleteLine(y->db(), 987654, LedgerYear::Year));
    QCOMPARE(y->snapshot(), before);
}

// A statement failing late in a delete leaves everything as it was.
void TstLineDelete::failureRollsEverythingBack_data() {
    QTest::addColumn<QString>("booking");
    QTest::newRow("advance: the advance row cannot go") << "advance";
    QTest::newRow("send: the deposit cannot go") << "send";
    QTest::newRow("repayment of a borrowing: the record cannot change") << "repayment";
    QTest::newRow("cheque expense: the activity cannot be recomputed") << "expense";
}

void TstLineDelete::failureRollsEverythingBack() {
    QFETCH(QString, booking);
    const Act a = fresh();
    const qint64 bank = y->AddBank(QStringLiteral("F-%1").arg(m_n), B(1000));
    qint64 target = 0;
    if (booking == "advance") {
        qint64 debtor = 0;
        // failOn makes the named statement fail on the given table and row, so each delete gets
        // partway before it throws.
        target = y->Advance(a, "25681105", B(1000), 3, bank, &debtor, true);
        y->Clearing(debtor, "25681110", B(300), 1);
        y->failOn("TB_DEBT", "DELETE", debtor);
    } else if (booking == "send") {
        qint64 g = 0;
        // The send goes out from the bank, and the delete of its deposit is the statement made to
        // fail.
        target = y->Send(a, "25681105", B(700), bank, &g);
        y->Withdraw(a, "25681106", g, B(100), bank);
        y->failOn("TB_GOVEN", "DELETE", g);
    } else if (booking == "repayment") {
        const Act lender = fresh();
        const qint64 rec = y->Borrow(a, lender, "25681105", B(100));
        y->Repay(rec, "25681110");
        // The target is the lender's repayment line, and updating the record is what fails.
        target = y->value("TB_BDDEBT", rec, "BD4ID").toLongLong();
        y->failOn("TB_BDDEBT", "UPDATE", rec);
    } else {
        // An earlier receipt gives the activity a prior line before the cheque expense whose
        // recomputation is made to fail.
        const qint64 earlier = y->Receipt(a, "25681101", B(50));
        target = y->Expense(a, "25681105", B(100), 3, bank);
        y->failOn("TB_REGIS1", "UPDATE", a.main);
        Q_UNUSED(earlier);
    }
    // The snapshot is taken after failOn is armed, so the two snapshots compare the data alone.
    const QStringList before = y->snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, DeleteLine(y->db(), target, LedgerYear::Year));
    // Failures are cleared first, so the snapshot read and the repeated delete run normally.
    y->clearFailures();
    QCOMPARE(y->snapshot(), before);
    // and the same delete goes through once nothing stands in its way
    DeleteLine(y->db(), target, LedgerYear::Year);
    // The repeated delete succeeds and leaves a consistent ledger, so the failed attempt left
    // nothing half-done.
    QCOMPARE(y->orphans(), QStringList());
    QCOMPARE(y->differences(), QStringList());
}

QTEST_MAIN(TstLineDelete)
#include "tst_linedelete.moc"
