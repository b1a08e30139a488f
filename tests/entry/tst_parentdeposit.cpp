// Money sent to the parent agency and taken back, on a real year database:
// the ledger lines, the deposit record's withdrawn total, the passbook rows,
// the accounts' balances and the activity's purses after sends, take-backs,
// edits and deletes, and that every stored balance equals a full
// recomputation afterwards.

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/parentdeposit.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QTest>

namespace {

// Books sends of money to the parent agency and take-backs on one shared LedgerYear database, then
// checks the activity's cash, bank and parent-agency purses, both account balances, the deposit
// record and its passbook rows. World builds a fresh activity per case, and its step and run turn
// short scripts such as "S 1000 A;W 300 -" into SaveParentSend, SaveParentWithdrawal and
// DeleteLine calls, remembering the last send, its record and the last withdrawal for later edits
// and deletes. Refusals and injected failures are checked by comparing snapshots taken before and
// after; most cases end by asking for orphans and balance differences.
const QDate kDay(2025, 12, 15);

// Amt takes a C string, so the decimal text of a script step is converted to Latin-1 first.
Money A(const QString& text) {
    return Amt(text.toLatin1().constData());
}

// Set by initTestCase before any World is built; every World, including the second one some
// refusal cases build, works on this one database.
LedgerYear* g_year = nullptr;
int g_case = 0;

// An activity with 10,000 cash, account A holding 5,000 and B 2,000.
struct World {
    LedgerYear& y;
    Act act;
    // Ids of the two bank accounts; account() maps a script's A and B to them and anything else,
    // such as -, to 0 for cash.
    qint64 a = 0, b = 0;
    // send and withdrawal hold the last send line and last withdrawal line, -1 until one is saved;
    // deposit holds the parent-agency record the last send made, which new withdrawals point at.
    qint64 send = -1, deposit = 0, withdrawal = -1;
    // Raised by each withdrawalOf call, so the n-th withdrawal gets bill ถ n dated n days after
    // kDay; latestWithdrawalNamesTheRecord and depositsNewestFirst rely on this.
    int day = 0;
    World() : y(*g_year) {
        ++g_case;
        act = {y.AddMain(QStringLiteral("ทดสอบฝากต้นสังกัด %1").arg(g_case)), 0};
        a = y.AddBank(QStringLiteral("500-%1").arg(g_case), B(5000));
        b = y.AddBank(QStringLiteral("600-%1").arg(g_case), B(2000));
        y.Receipt(act, QStringLiteral("25681001"), B(10000), 0);
    }
    // Clears any injected write failure so it cannot reach the next case's World.
    ~World() { y.clearFailures(); }
    qint64 account(const QString& which) const { return which == u'A' ? a : which == u'B' ? b : 0; }
    TParentSend sendOf(Money amount, const QString& source) const {
        TParentSend s;
        s.Main = act.main;
        s.Sub = act.sub;
        s.BillNo = QStringLiteral("ศธ 0401/55");
        s.Date = kDay;
        // Only cash (-) gives pkCash; either account gives a cheque, and only then a cheque
        // number.
        s.Kind = source == u'-' ? pkCash : pkCheque;
        s.Script = ParentSendDescription(s.Kind, s.BillNo, s.Date);
        s.Amount = amount;
        s.Source = account(source);
        s.ChequeNo = s.Source ? QStringLiteral("778899") : QString();
        return s;
    }
    // Not const because it advances day; each call takes the record from deposit as it stands at
    // that moment.
    TParentWithdrawal withdrawalOf(Money amount, const QString& target) {
        TParentWithdrawal w;
        w.Main = act.main;
        w.Sub = act.sub;
        w.BillNo = QStringLiteral("ถ %1").arg(++day);
        w.Date = kDay.addDays(day);
        w.Script = ParentWithdrawalDescription(w.BillNo, w.Date);
        w.Amount = amount;
        w.Deposit = deposit;
        w.Target = account(target);
        return w;
    }
    // One step: "S amount source", "ES amount source", "W amount target",
    // "EW amount target", "DW", "DS" (source and target "-" cash, "A", "B").
    void step(const QString& text) {
        const QStringList f = text.split(u' ');
        const QString op = f[0];
        // S saves a new send (id -1) and ES saves over the last one. The record id is read back
        // from the send line's RESERV3 after every save, so a following W targets the record just
        // written.
        if (op == "S" || op == "ES") {
            send = SaveParentSend(y.db(), LedgerYear::Year, op == "S" ? -1 : send,
                                  sendOf(A(f[1]), f[2]));
            deposit = y.value("TB_BUDGET", send, "RESERV3").toLongLong();
        } else if (op == "W" || op == "EW") {
            // W adds a withdrawal and EW saves over the last one, so an edit can change amount and
            // target together, including between cash and an account.
            withdrawal = SaveParentWithdrawal(y.db(), LedgerYear::Year, op == "W" ? -1 : withdrawal,
                                              withdrawalOf(A(f[1]), f[2]));
        } else if (op == "DW") {
            // Deletes only the last withdrawal or send; an unknown op passes without effect.
            DeleteLine(y.db(), withdrawal, LedgerYear::Year);
        } else if (op == "DS") {
            DeleteLine(y.db(), send, LedgerYear::Year);
        }
    }
    void run(const QString& steps) {
        // Steps are split on ; and trimmed, so spaces after each ; are allowed.
        for (const QString& s : steps.split(u';'))
            step(s.trimmed());
    }
    Money balance(qint64 account) { return y.money("TB_BANK", account, "BALANCE"); }
    qint64 passbookRows() {
        // Passbook rows of the activity, written for sends out of an account and for withdrawals
        // into one.
        return y.count(
            QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE R1ID=%1").arg(act.main));
    }
    // Empty when no row is orphaned and every stored balance matches the fixture's recomputation.
    QStringList problems() { return y.orphans() + y.differences(); }
};

} // namespace

class TstParentDeposit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }
    void book_data();
    void book();
    void refusedWritesNothing_data();
    void refusedWritesNothing();
    void sendWritesItsRecord();
    void latestWithdrawalNamesTheRecord();
    void loadGivesWhatWasSaved();
    void depositsNewestFirst();
    void failureHalfWayLeavesNothing();
    void descriptions();

private:
    std::unique_ptr<LedgerYear> m_year;
};

void TstParentDeposit::book_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("purses");    // cash/bank/parent agency of the activity
    QTest::addColumn<QString>("accounts");  // balance of A / of B
    QTest::addColumn<QString>("withdrawn"); // the deposit's total taken back; "-" gone
    QTest::addColumn<int>("passbookRows");

    QTest::newRow("send cash") << "S 1000 -"
                               << "9000/0/1000"
                               << "5000/2000"
                               << "0" << 0;
    // A cheque of 1000 from A leaves cash at 10000, takes 1000 from the activity's bank purse (to
    // -1000) and from A (to 4000), puts 1000 with the agency and writes one passbook row.
    QTest::newRow("send a cheque from an account") << "S 1000 A"
                                                   << "10000/-1000/1000"
                                                   << "4000/2000"
                                                   << "0" << 1;
    QTest::newRow("part taken back in cash") << "S 1000 -;W 300 -"
                                             << "9300/0/700"
                                             << "5000/2000"
                                             << "300" << 0;
    // Cash 10000 - 500 + 300 = 9800, the 200 into B shows in the bank purse and in B at 2200,
    // nothing is left with the agency, and B gets one passbook row.
    QTest::newRow("the rest taken back into an account") << "S 500 -;W 300 -;W 200 B"
                                                         << "9800/200/0"
                                                         << "5000/2200"
                                                         << "500" << 1;
    // Saving the withdrawal again unchanged must not book it twice: A ends at 5000 + 1500 = 6500.
    QTest::newRow("withdrawal edited without its amount") << "S 1500 -;W 1500 A;EW 1500 A"
                                                          << "8500/1500/0"
                                                          << "6500/2000"
                                                          << "1500" << 1;
    QTest::newRow("withdrawal edited to another amount and account") << "S 1000 -;W 400 A;EW 600 B"
                                                                     << "9000/600/400"
                                                                     << "5000/2600"
                                                                     << "600" << 1;
    QTest::newRow("withdrawal edited into cash") << "S 1000 -;W 400 A;EW 400 -"
                                                 << "9400/0/600"
                                                 << "5000/2000"
                                                 << "400" << 0;
    // The last withdrawal's own 200 is added back to the 500 remaining, so raising it to 700 is
    // allowed and empties the record.
    QTest::newRow("withdrawal edited up to what remains") << "S 1000 -;W 300 -;W 200 -;EW 700 -"
                                                          << "10000/0/0"
                                                          << "5000/2000"
                                                          << "1000" << 0;
    QTest::newRow("send from an account edited") << "S 1000 A;ES 800 A"
                                                 << "10000/-800/800"
                                                 << "4200/2000"
                                                 << "0" << 1;
    QTest::newRow("send moved to another account") << "S 1000 A;ES 800 B"
                                                   << "10000/-800/800"
                                                   << "5000/1200"
                                                   << "0" << 1;
    QTest::newRow("send moved to cash") << "S 1000 A;ES 1000 -"
                                        << "9000/0/1000"
                                        << "5000/2000"
                                        << "0" << 0;
    // A send may be cut to exactly the 400 already taken back, leaving nothing with the agency.
    QTest::newRow("send edited down to what was taken back") << "S 1000 -;W 400 -;ES 400 -"
                                                             << "10000/0/0"
                                                             << "5000/2000"
                                                             << "400" << 0;
    QTest::newRow("a withdrawal deleted") << "S 1000 -;W 300 A;W 200 -;DW"
                                          << "9000/300/700"
                                          << "5300/2000"
                                          << "300" << 1;
    // Deleting a send also removes its withdrawals and its record; the - in withdrawn marks that
    // the record is gone.
    QTest::newRow("a send deleted with its withdrawals") << "S 1000 -;W 300 A;W 200 B;DS"
                                                         << "10000/0/0"
                                                         << "5000/2000"
                                                         << "-" << 0;
    QTest::newRow("a send from an account deleted") << "S 1000 A;W 1000 B;DS"
                                                    << "10000/0/0"
                                                    << "5000/2000"
                                                    << "-" << 0;
}

void TstParentDeposit::book() {
    QFETCH(QString, steps);
    QFETCH(QString, purses);
    QFETCH(QString, accounts);
    QFETCH(QString, withdrawn);
    QFETCH(int, passbookRows);
    World w;
    w.run(steps);
    const QStringList p = purses.split(u'/');
    const LedgerYear::P regis = w.y.regis(1, w.act.main);
    QCOMPARE(regis.cash, A(p[0]));
    QCOMPARE(regis.bank, A(p[1]));
    QCOMPARE(regis.goven, A(p[2]));
    const QStringList acc = accounts.split(u'/');
    QCOMPARE(w.balance(w.a), A(acc[0]));
    QCOMPARE(w.balance(w.b), A(acc[1]));
    // Once the send is deleted, neither its record nor any ledger line with FLAGS=4 may remain for
    // the activity.
    if (withdrawn == "-") {
        QVERIFY(!w.y.exists("TB_GOVEN", w.deposit));
        QCOMPARE(
            w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=4 AND R1ID=%1")
                          .arg(w.act.main)),
            0);
    } else {
        QCOMPARE(w.y.money("TB_GOVEN", w.deposit, "WITHDRAWAL"), A(withdrawn));
        // The record still holds what it was sent with.
        QCOMPARE(w.y.money("TB_GOVEN", w.deposit, "RECEIVE"),
                 w.y.money("TB_BUDGET", w.send, "RESERV4"));
    }
    QCOMPARE(w.passbookRows(), qint64(passbookRows));
    QCOMPARE(w.problems(), QStringList());
}

void TstParentDeposit::refusedWritesNothing_data() {
    QTest::addColumn<QString>("steps"); // booked first
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    // The one message every refused take-back in this table expects.
    const QString over = ParentWithdrawalRefused;
    QTest::newRow("send of nothing") << ""
                                     << "S 0 -"
                                     << "ยังไม่ได้กำหนดจำนวนเงิน";
    QTest::newRow("send edited to nothing") << "S 100 A"
                                            << "ES 0 A"
                                            << "ยังไม่ได้กำหนดจำนวนเงิน";
    QTest::newRow("take back nothing") << "S 100 -"
                                       << "W 0 -" << over;
    // 300 of 500 is taken, so 200 remains and one satang more is refused.
    QTest::newRow("take back one satang more than remains") << "S 500 -;W 300 -"
                                                            << "W 200.01 A" << over;
    QTest::newRow("take back from an emptied record") << "S 500 -;W 500 -"
                                                      << "W 1 -" << over;
    // Editing the last withdrawal of 100: its own 100 plus the 100 remaining make 200 the most it
    // may become.
    QTest::newRow("withdrawal edited above what remains") << "S 500 -;W 300 -;W 100 -"
                                                          << "EW 200.01 B" << over;
    QTest::newRow("send edited below what was taken back")
        << "S 500 -;W 300 -"
        << "ES 299.99 -"
        << "จำนวนเงินส่งฝากน้อยกว่ายอดที่ถอนคืนไปแล้ว ไม่สามารถแก้ไขได้";
    // A fourth word changes the record the withdrawal points at before it is tried: none clears
    // it, other takes a record made by another activity.
    QTest::newRow("no record chosen") << "S 500 -"
                                      << "W 100 - none" << over;
    QTest::newRow("record of another activity") << "S 500 -"
                                                << "W 100 - other" << over;
}

void TstParentDeposit::refusedWritesNothing() {
    QFETCH(QString, steps);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    World w;
    // Empty steps mean the refused step is the very first booking.
    if (!steps.isEmpty()) w.run(steps);
    const QStringList f = refused.split(u' ');
    if (f.size() > 3) {
        if (f[3] == "none") w.deposit = 0;
        if (f[3] == "other") {
            // A second World adds its own activity and accounts; it is built before the snapshot,
            // so its rows belong to the before state.
            World other;
            other.run(QStringLiteral("S 900 -"));
            w.deposit = other.deposit;
        }
    }
    const QStringList before = w.y.snapshot();
    try {
        // Only the first three words form the step; the fourth was used above.
        w.step(f.mid(0, 3).join(u' '));
        QFAIL("the booking was saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    // An equal snapshot shows nothing at all was written, not just the ledger line.
    QCOMPARE(w.y.snapshot(), before);
    QCOMPARE(w.problems(), QStringList());
}

void TstParentDeposit::sendWritesItsRecord() {
    World w;
    w.run(QStringLiteral("S 1234.5 A"));
    QCOMPARE(w.y.value("TB_BUDGET", w.send, "FLAGS").toInt(), int(bfParentMove));
    // A send's RESERV1 is 0 and a withdrawal's is 1; the query in latestWithdrawalNamesTheRecord
    // selects withdrawals by RESERV1=1.
    QCOMPARE(w.y.value("TB_BUDGET", w.send, "RESERV1").toInt(), 0);
    QCOMPARE(w.y.value("TB_BUDGET", w.send, "RESERV2").toInt(),
             int(pkCheque)); // the kind, not the passbook row
    // FLAGX holds the source account, and the record's RESERV points back to the send line.
    QCOMPARE(w.y.value("TB_BUDGET", w.send, "FLAGX").toLongLong(), w.a);
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "RESERV").toLongLong(), w.send);
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "FLAGS1").toInt(), int(pkCheque));
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "FLAGS2").toInt(), 0);
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "BILLNO").toString().trimmed(),
             QStringLiteral("ศธ 0401/55"));
    // One passbook row, linked to the send line through RESERV, pays 1234.50 out of A by cheque
    // 778899.
    QCOMPARE(
        RowTexts(w.y.db(),
                 QStringLiteral(
                     "SELECT BKID, PAY, RECEIVE, CHECKNO, USECHECK FROM TB_DEPOSIT WHERE RESERV=%1")
                     .arg(w.send)),
        QStringList{QStringLiteral("%1|1234.50|0.00|778899|1").arg(w.a)});
    // A withdrawal copies the record's kind and names it.
    w.run(QStringLiteral("W 34.5 -"));
    QCOMPARE(w.y.value("TB_BUDGET", w.withdrawal, "RESERV1").toInt(), 1);
    QCOMPARE(w.y.value("TB_BUDGET", w.withdrawal, "RESERV2").toInt(), int(pkCheque));
    QCOMPARE(w.y.value("TB_BUDGET", w.withdrawal, "RESERV3").toLongLong(), w.deposit);
    // Changing the kind of a send carries it to its withdrawals.
    TParentSend s = w.sendOf(B(1234), QStringLiteral("A"));
    s.Kind = pkDocument;
    // Saving over the send with another kind must rewrite the record's FLAGS1 and the RESERV2 of
    // the withdrawal already made from it.
    SaveParentSend(w.y.db(), LedgerYear::Year, w.send, s);
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "FLAGS1").toInt(), int(pkDocument));
    QCOMPARE(w.y.value("TB_BUDGET", w.withdrawal, "RESERV2").toInt(), int(pkDocument));
    QCOMPARE(w.problems(), QStringList());
}

void TstParentDeposit::latestWithdrawalNamesTheRecord() {
    World w;
    w.run(QStringLiteral("S 500 -;W 300 -;W 200 -"));
    const qint64 second = w.withdrawal;
    QCOMPARE(w.y.money("TB_GOVEN", w.deposit, "WITHDRAWAL"), B(500));
    // The record names its latest withdrawal: bill ถ 2, dated two days after kDay.
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "WNUMB").toString().trimmed(), QStringLiteral("ถ 2"));
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "WDATE").toString().trimmed(),
             QStringLiteral("25681217"));
    // Deleting the later one names the earlier again; deleting both blanks them.
    DeleteLine(w.y.db(), second, LedgerYear::Year);
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "WNUMB").toString().trimmed(), QStringLiteral("ถ 1"));
    QCOMPARE(w.y.money("TB_GOVEN", w.deposit, "WITHDRAWAL"), B(300));
    // The id of the one withdrawal left, read through y.count as a single number.
    const qint64 first = w.y.count(
        QStringLiteral("SELECT MIN(ID) FROM TB_BUDGET WHERE FLAGS=4 AND RESERV1=1 AND R1ID=%1")
            .arg(w.act.main));
    DeleteLine(w.y.db(), first, LedgerYear::Year);
    // With no withdrawal left, the record's number is blank and its withdrawn total zero.
    QCOMPARE(w.y.value("TB_GOVEN", w.deposit, "WNUMB").toString().trimmed(), QString());
    QCOMPARE(w.y.money("TB_GOVEN", w.deposit, "WITHDRAWAL"), Money());
    QCOMPARE(w.problems(), QStringList());
}

void TstParentDeposit::loadGivesWhatWasSaved() {
    World w;
    w.run(QStringLiteral("S 800 B;W 250 A"));
    const std::optional<TParentSend> s = LoadParentSend(w.y.db(), w.send);
    QVERIFY(s.has_value());
    QCOMPARE(s->Amount, B(800));
    QCOMPARE(s->Source, w.b);
    QCOMPARE(s->ChequeNo, QStringLiteral("778899"));
    QCOMPARE(s->Kind, int(pkCheque));
    QCOMPARE(s->Date, kDay);
    QCOMPARE(s->BillNo, QStringLiteral("ศธ 0401/55"));
    const std::optional<TParentWithdrawal> t = LoadParentWithdrawal(w.y.db(), w.withdrawal);
    QVERIFY(t.has_value());
    QCOMPARE(t->Amount, B(250));
    QCOMPARE(t->Target, w.a);
    QCOMPARE(t->Deposit, w.deposit);
    QCOMPARE(t->BillNo, QStringLiteral("ถ 1"));
    // Each loader refuses the other's line.
    QVERIFY(!LoadParentSend(w.y.db(), w.withdrawal));
    QVERIFY(!LoadParentWithdrawal(w.y.db(), w.send));
}

void TstParentDeposit::depositsNewestFirst() {
    World w;
    w.run(QStringLiteral("S 100 -"));
    const qint64 first = w.deposit;
    // The second send, from A with 50 taken back, is the newer record: 200 - 50 = 150 remaining
    // and a withdrawal dated one day after kDay.
    w.run(QStringLiteral("S 200 A;W 50 -"));
    const QList<TParentDeposit> d = ParentDeposits(w.y.db(), w.act.main, w.act.sub);
    QCOMPARE(d.size(), 2);
    QCOMPARE(d[0].Id, w.deposit);
    QCOMPARE(d[1].Id, first);
    QCOMPARE(d[0].Remaining(), B(150));
    QCOMPARE(ParentMoneyKindName(d[0].Kind), QStringLiteral("เช็คธนาคาร"));
    QCOMPARE(ParentMoneyKindName(d[1].Kind), QStringLiteral("เงินสด"));
    QCOMPARE(d[0].WithdrawalDate, kDay.addDays(1));
    // The first record was never drawn on, so its withdrawal date is null.
    QVERIFY(d[1].WithdrawalDate.isNull());
}

void TstParentDeposit::failureHalfWayLeavesNothing() {
    World w;
    w.run(QStringLiteral("S 500 A"));
    // Writing a new row to TB_GOVEN is made to fail, so the send's earlier writes in the same save
    // must be undone too.
    w.y.failOn("TB_GOVEN", "INSERT", -1);
    QStringList before = w.y.snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, w.step(QStringLiteral("S 300 B")));
    QCOMPARE(w.y.snapshot(), before);
    w.y.clearFailures();
    // Now the update of this record that a withdrawal needs fails; the snapshot shows the
    // withdrawal's ledger line and B's passbook row were not kept either.
    w.y.failOn("TB_GOVEN", "UPDATE", w.deposit);
    before = w.y.snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, w.step(QStringLiteral("W 300 B")));
    QCOMPARE(w.y.snapshot(), before);
    w.y.clearFailures();
    QCOMPARE(w.problems(), QStringList());
}

void TstParentDeposit::descriptions() {
    const QDate d(2026, 1, 5);
    // Each description is fixed text with the bill number, followed by ThaiDateText(true, date).
    QCOMPARE(ParentSendDescription(pkDocument, QStringLiteral("12/69"), d),
             QStringLiteral("ส่งเอกสารหรือตราสารอื่นฝากต้นสังกัด ตามเอกสารเลขที่ 12/69 ลว.") +
                 ThaiDateText(true, d));
    QCOMPARE(ParentWithdrawalDescription(QStringLiteral("ถ 3"), d),
             QStringLiteral("ถอนการฝากจากต้นสังกัด เอกสารเลขที่ ถ 3 ลว.") + ThaiDateText(true, d));
}

QTEST_GUILESS_MAIN(TstParentDeposit)
#include "tst_parentdeposit.moc"
