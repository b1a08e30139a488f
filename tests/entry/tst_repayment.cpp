// Advances repaid in cash and cleared with expense documents, on a real year
// database: the clearing lines and records, the advance's totals rebuilt from
// its clearings, the expense category, the activity's cash, deleting a
// clearing, an advance or a debtor, and that every stored balance equals a
// full recomputation afterwards.

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/payment.h"
#include "entry/repayment.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QTest>

namespace {

// Each test builds a World whose activity receives 10,000 in cash and then pays a 5,000 advance
// charged to a fresh category, leaving the activity with 5,000 cash. A small step language ("C",
// "EC", "DC", "DV") drives SaveRepayment and DeleteLine through World::run. Results are read from
// the advance's TB_DEBT CASH and DOCU totals, the per-clearing balances returned by Clearings, the
// activity's cash from regis, and the category's TB_MATH balance. Refused and failing saves are
// checked with snapshots taken before and after, and most cases end by requiring orphans and
// differences to be empty.
const QDate kDay(2025, 11, 1);

// Turns decimal text such as "5000.01" into Money by handing its Latin-1 bytes to Amt.
Money A(const QString& text) {
    return Amt(text.toLatin1().constData());
}

LedgerYear* g_year = nullptr;
// Incremented by each World and appended to activity and category names, so every case gets its
// own rows in the shared year.
int g_case = 0;

// An activity with 10,000 cash that paid an advance of 5,000 in cash, charged
// to its category.
struct World {
    LedgerYear& y;
    Act act;
    // Two new categories opening at 0: category is charged by the advance, and other serves
    // clearings that name a category explicitly.
    qint64 category = 0, other = 0;
    // advance is the payment line, debtor is filled by Advance through its out parameter, and
    // clearing is the last line saved by a step, -1 before the first.
    qint64 advance = 0, debtor = 0, clearing = -1;
    // Numbers the bill numbers "ส 1", "ส 2" and gives the default day of the next clearing.
    int number = 0;
    World() : y(*g_year) {
        ++g_case;
        act = {y.AddMain(QStringLiteral("ทดสอบเงินยืม %1").arg(g_case)), 0};
        category = y.insert(
            "TB_MATH",
            {{"MNAME", QStringLiteral("หมวดเงินยืม %1").arg(g_case)}, {"BALANCE", 0}, {"FLAGS", 0}});
        other = y.insert(
            "TB_MATH",
            {{"MNAME", QStringLiteral("หมวดอื่น %1").arg(g_case)}, {"BALANCE", 0}, {"FLAGS", 0}});
        // After this receipt and the advance, the activity holds 10000 - 5000 = 5000 cash, the
        // starting point of every book row.
        y.Receipt(act, QStringLiteral("25681001"), B(10000), 0);
        advance = y.Advance(act, QStringLiteral("25681010"), B(5000), category, 0, &debtor);
    }
    ~World() { y.clearFailures(); }
    // Builds a clearing of this World's debtor. Kind "d" means documents and anything else means
    // cash. The bill number takes the next value of number and the date is kDay plus day.
    TRepayment repaymentOf(Money amount, const QString& kind, int day) {
        TRepayment r;
        r.Debtor = debtor;
        r.BillNo = QStringLiteral("ส %1").arg(++number);
        r.Date = kDay.addDays(day);
        r.Kind = kind == u'd' ? ckDocument : ckCash;
        r.Script = RepaymentDescription(QStringLiteral("ผู้ยืม"), r.Kind, r.BillNo, r.Date);
        r.Amount = amount;
        return r;
    }
    // "C amount kind [day]" a new clearing (kind c cash, d documents), "EC
    // amount kind" the last one edited, "DC" the last one deleted, "DV" the
    // advance's payment line deleted.
    void step(const QString& text) {
        const QStringList f = text.split(u' ');
        if (f[0] == "C" || f[0] == "EC") {
            // The default day is read before repaymentOf increments number, so the first clearing
            // falls on day 1 (2 Nov), the second on day 2, and so on.
            const int day = f.size() > 3 ? f[3].toInt() : number + 1;
            // "C" saves a new line (-1) and "EC" resaves the last one. Either way the returned
            // line becomes the new clearing.
            clearing = SaveRepayment(y.db(), LedgerYear::Year, f[0] == "C" ? -1 : clearing,
                                     repaymentOf(A(f[1]), f[2], day));
        } else if (f[0] == "DC") {
            DeleteLine(y.db(), clearing, LedgerYear::Year);
        } else if (f[0] == "DV") {
            DeleteLine(y.db(), advance, LedgerYear::Year);
        }
    }
    // Steps are separated by ';' and trimmed, so "C 1000 c; C 500 c" works.
    void run(const QString& steps) {
        for (const QString& s : steps.split(u';'))
            step(s.trimmed());
    }
    // Joins the remaining Balance of each clearing returned by Clearings with '/', for example
    // "3000/0".
    QString remainingAfterEach() {
        QStringList out;
        for (const TClearing& c : Clearings(y.db(), debtor))
            out << c.Balance.toPlainString();
        return out.join(u'/');
    }
    QStringList problems() { return y.orphans() + y.differences(); }
};

} // namespace

class TstRepayment : public QObject {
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
    void clearingWritesItsRows();
    void openingAdvanceChargesNoStrangeCategory();
    void deleteDebtor();
    void findDebtors();
    void failureHalfWayLeavesNothing();
    void description();

private:
    std::unique_ptr<LedgerYear> m_year;
};

// In "cash then documents", 2000 in cash raises the activity to 5000 + 2000 = 7000, and 3000 in
// documents clears the rest: 5000 - 2000 = 3000, then 0. The category total equals the documents
// alone, 3000. Cash-only rows leave it at 0, so cash repayments never charge the category.
void TstRepayment::book_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("cash");      // the activity's cash
    QTest::addColumn<QString>("totals");    // the advance's CASH / DOCU; "-" gone
    QTest::addColumn<QString>("remaining"); // owed after each clearing, in date order
    QTest::addColumn<QString>("category");  // the advance's category total

    QTest::newRow("cash then documents") << "C 2000 c;C 3000 d"
                                         << "7000"
                                         << "2000/3000"
                                         << "3000/0"
                                         << "3000";
    QTest::newRow("two cash repayments") << "C 1000 c;C 500 c"
                                         << "6500"
                                         << "1500/0"
                                         << "4000/3500"
                                         << "0";
    QTest::newRow("the whole balance by documents") << "C 5000 d"
                                                    << "5000"
                                                    << "0/5000"
                                                    << "0"
                                                    << "5000";
    // Editing a 1000 document clearing to 800 leaves 5000 - 800 = 4200 owed and only 800 on the
    // category.
    QTest::newRow("document clearing edited down") << "C 1000 d;EC 800 d"
                                                   << "5000"
                                                   << "0/800"
                                                   << "4200"
                                                   << "800";
    // Turning the documents into cash moves the 1000 from the category into the activity's cash:
    // 5000 + 1000 = 6000.
    QTest::newRow("document clearing turned into cash") << "C 1000 d;EC 1000 c"
                                                        << "6000"
                                                        << "1000/0"
                                                        << "4000"
                                                        << "0";
    QTest::newRow("cash turned into documents") << "C 1000 c;EC 700 d"
                                                << "5000"
                                                << "0/700"
                                                << "4300"
                                                << "700";
    QTest::newRow("one of two repayments deleted") << "C 1000 c;C 500 c;DC"
                                                   << "6000"
                                                   << "1000/0"
                                                   << "4000"
                                                   << "0";
    QTest::newRow("one of two clearings deleted") << "C 1000 d;C 500 c;DC"
                                                  << "5000"
                                                  << "0/1000"
                                                  << "4000"
                                                  << "1000";
    // The clearings are listed by date, not by save order: the 500 documents on day 5 come first
    // (4500 left), then the 1000 cash on day 10 (3500 left).
    QTest::newRow("a clearing dated before the others") << "C 1000 c 10;C 500 d 5"
                                                        << "6000"
                                                        << "1000/500"
                                                        << "4500/3500"
                                                        << "500";
    // The 1000 clearing edited to 2000 is accepted because 3000 + 2000 is exactly the 5000 owed.
    // Cash becomes 5000 + 5000 = 10000.
    QTest::newRow("edited up to what is owed") << "C 3000 c;C 1000 c;EC 2000 c"
                                               << "10000"
                                               << "5000/0"
                                               << "2000/0"
                                               << "0";
    // Deleting the advance's payment line removes the debtor, its FLAGS=6 clearing lines and its
    // documents, and returns the activity to its full 10000.
    QTest::newRow("the advance deleted with its clearings") << "C 1000 c;C 500 d;DV"
                                                            << "10000"
                                                            << "-"
                                                            << ""
                                                            << "0";
}

// Runs the steps and compares the activity cash and category total, then either the advance's
// totals and remaining balances or, for "-", that nothing of the advance is left.
void TstRepayment::book() {
    QFETCH(QString, steps);
    QFETCH(QString, cash);
    QFETCH(QString, totals);
    QFETCH(QString, remaining);
    QFETCH(QString, category);
    World w;
    w.run(steps);
    QCOMPARE(w.y.regis(1, w.act.main).cash, A(cash));
    QCOMPARE(w.y.money("TB_MATH", w.category, "BALANCE"), A(category));
    // A "-" in the totals column means the advance has been deleted with everything that hangs
    // from it.
    if (totals == "-") {
        QVERIFY(!w.y.exists("TB_DEBT", w.debtor));
        QCOMPARE(
            w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=6 AND R1ID=%1")
                          .arg(w.act.main)),
            0);
        QCOMPARE(w.y.count(
                     QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE DID=%1").arg(w.debtor)),
                 0);
    } else {
        const QStringList t = totals.split(u'/');
        QCOMPARE(w.y.money("TB_DEBT", w.debtor, "CASH"), A(t[0]));
        QCOMPARE(w.y.money("TB_DEBT", w.debtor, "DOCU"), A(t[1]));
        QCOMPARE(w.remainingAfterEach(), remaining);
    }
    QCOMPARE(w.problems(), QStringList());
}

// In "edited above what is owed", 3000 and 1000 are cleared and the 1000 is edited to 2000.01.
// Only 5000 - 3000 = 2000 may be cleared by that line, so the edited line's own old amount is not
// counted against it.
void TstRepayment::refusedWritesNothing_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << ""
                             << "C 0 c"
                             << "ยังไม่ได้ระบุจำนวนเงิน";
    QTest::newRow("less than nothing") << ""
                                       << "C -1 c"
                                       << "ยังไม่ได้ระบุจำนวนเงิน";
    QTest::newRow("one satang more than owed") << ""
                                               << "C 5000.01 d"
                                               << "ล้างหนี้มากกว่ายอดคงเหลือ";
    QTest::newRow("more than is left") << "C 4000 c"
                                       << "C 1000.01 c"
                                       << "ล้างหนี้มากกว่ายอดคงเหลือ";
    QTest::newRow("edited above what is owed") << "C 3000 c;C 1000 c"
                                               << "EC 2000.01 d"
                                               << "ล้างหนี้มากกว่ายอดคงเหลือ";
    QTest::newRow("edited to nothing") << "C 3000 c"
                                       << "EC 0 d"
                                       << "ยังไม่ได้ระบุจำนวนเงิน";
}

// Runs the setup steps, takes a snapshot, and requires the refused step to throw the expected
// message without changing the snapshot.
void TstRepayment::refusedWritesNothing() {
    QFETCH(QString, steps);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    World w;
    // Splitting an empty string yields one empty step, so the setup is skipped when there are no
    // steps.
    if (!steps.isEmpty()) w.run(steps);
    const QStringList before = w.y.snapshot();
    try {
        w.step(refused);
        QFAIL("the clearing was saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(w.y.snapshot(), before);
}

// RowTexts joins the columns with '|'. A 1200 document clearing stores its amount as -1200.00 in
// DEBT and as 1200.00 in MATCH and RESERV4, the advance's category in MCODE, 1 in RESERV1, and the
// advance line's MATNAME.
void TstRepayment::clearingWritesItsRows() {
    World w;
    w.run(QStringLiteral("C 1200 d"));
    QCOMPARE(
        RowTexts(w.y.db(),
                 QStringLiteral(
                     "SELECT FLAGS, DEBT, MATCH, MCODE, RESERV1, RESERV4, MATNAME FROM TB_BUDGET "
                     "WHERE ID=%1")
                     .arg(w.clearing)),
        QStringList{QStringLiteral("6|-1200.00|1200.00|%1|1|1200.00|%2")
                        .arg(w.category)
                        .arg(w.y.value("TB_BUDGET", w.advance, "MATNAME").toString().trimmed())});
    const std::optional<TClearing> c = ClearingOfLine(w.y.db(), w.clearing);
    QVERIFY(c.has_value());
    QCOMPARE(c->Debtor, w.debtor);
    QCOMPARE(c->Kind, int(ckDocument));
    QCOMPARE(ClearingKindName(c->Kind), QStringLiteral("ใบสำคัญ"));
    QCOMPARE(c->Amount, B(1200));
    // The debtor's DNUMB and DDATE take the clearing's bill number and date, while CNUMB stays
    // empty.
    QCOMPARE(w.y.value("TB_DEBT", w.debtor, "DNUMB").toString().trimmed(), QStringLiteral("ส 1"));
    QCOMPARE(w.y.value("TB_DEBT", w.debtor, "DDATE").toString().trimmed(),
             DateToText(kDay.addDays(1)));
    QCOMPARE(w.y.value("TB_DEBT", w.debtor, "CNUMB").toString().trimmed(), QString());
    const std::optional<TDebtor> d = DebtorById(w.y.db(), w.debtor);
    QVERIFY(d.has_value());
    // 5000 - 1200 = 3800 is still owed, and the debtor records the advance as its payment line.
    QCOMPARE(d->Balance(), B(3800));
    QCOMPARE(d->PaymentLine, w.advance);
    // An edit stays with its own advance even when another is named.
    qint64 second = 0;
    w.y.Advance(w.act, QStringLiteral("25681011"), B(100), w.category, 0, &second);
    TRepayment r = w.repaymentOf(B(1000), QStringLiteral("d"), 3);
    r.Debtor = second;
    // The edit names the second advance as its debtor, yet the 1000 lands on the first advance's
    // DOCU and the second stays untouched.
    SaveRepayment(w.y.db(), LedgerYear::Year, w.clearing, r);
    QCOMPARE(w.y.money("TB_DEBT", w.debtor, "DOCU"), B(1000));
    QCOMPARE(w.y.money("TB_DEBT", second, "DOCU"), Money());
    QCOMPARE(w.problems(), QStringList());
}

// An opening advance has no payment line. A clearing of it that names no category stores MCODE 0
// and leaves every category balance as it was.
void TstRepayment::openingAdvanceChargesNoStrangeCategory() {
    World w;
    const qint64 opening = w.y.OpeningAdvance(w.act, B(2000));
    // Line 7 of the year exists and is no payment of this advance.
    QVERIFY(w.y.exists("TB_BUDGET", 7));
    const QStringList categoriesBefore =
        RowTexts(w.y.db(), QStringLiteral("SELECT ID, BALANCE FROM TB_MATH ORDER BY ID"));
    w.debtor = opening;
    w.run(QStringLiteral("C 500 d"));
    QCOMPARE(w.y.value("TB_BUDGET", w.clearing, "MCODE").toLongLong(), 0);
    QCOMPARE(RowTexts(w.y.db(), QStringLiteral("SELECT ID, BALANCE FROM TB_MATH ORDER BY ID")),
             categoriesBefore);
    QCOMPARE(DebtorById(w.y.db(), opening)->PaymentLine, 0);
    // A category chosen for it is charged.
    TRepayment r = w.repaymentOf(B(300), QStringLiteral("d"), 5);
    // Once a category is named, that category is charged, and DOCU adds up to 500 + 300 = 800.
    r.Category = w.other;
    SaveRepayment(w.y.db(), LedgerYear::Year, -1, r);
    QCOMPARE(w.y.money("TB_MATH", w.other, "BALANCE"), B(300));
    QCOMPARE(w.y.money("TB_DEBT", opening, "DOCU"), B(800));
    QCOMPARE(w.problems(), QStringList());
}

// DeleteDebtor refuses an advance that still has its payment line, writing nothing. An opening
// advance is deleted together with its clearings, which takes the 400 cash back out of the
// activity and the 600 back off the other category.
void TstRepayment::deleteDebtor() {
    World w;
    // An advance whose payment line exists is deleted on the main window.
    QStringList before = w.y.snapshot();
    try {
        DeleteDebtor(w.y.db(), LedgerYear::Year, w.debtor);
        QFAIL("an advance with its payment line was deleted");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), DebtorHasPaymentLine);
    }
    QCOMPARE(w.y.snapshot(), before);
    // One carried in goes with its clearing lines: the cash and the category
    // they raised come back down.
    const qint64 opening = w.y.OpeningAdvance(w.act, B(2000));
    w.debtor = opening;
    const Money cash = w.y.regis(1, w.act.main).cash;
    w.run(QStringLiteral("C 400 c"));
    TRepayment r = w.repaymentOf(B(600), QStringLiteral("d"), 9);
    r.Category = w.other;
    SaveRepayment(w.y.db(), LedgerYear::Year, -1, r);
    QCOMPARE(w.y.regis(1, w.act.main).cash, cash + B(400));
    DeleteDebtor(w.y.db(), LedgerYear::Year, opening);
    QVERIFY(!w.y.exists("TB_DEBT", opening));
    QCOMPARE(
        w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE DID=%1").arg(opening)), 0);
    QCOMPARE(w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=6 AND R1ID=%1")
                           .arg(w.act.main)),
             0);
    QCOMPARE(w.y.regis(1, w.act.main).cash, cash);
    QCOMPARE(w.y.money("TB_MATH", w.other, "BALANCE"), Money());
    QCOMPARE(w.problems(), QStringList());
}

// A search with surrounding spaces and different letter case still finds exactly the one borrower,
// and a name that matches nobody yields an empty list.
void TstRepayment::findDebtors() {
    World w;
    TPayment p = w.y.payment(w.act, QStringLiteral("25681012"), B(50), w.category);
    p.Advance = true;
    // The case number in the name keeps this borrower unique across cases in the shared year.
    p.Borrower = QStringLiteral("Somsri Jaidee %1").arg(g_case);
    SavePayment(w.y.db(), LedgerYear::Year, -1, p);
    const QList<TDebtor> found = FindDebtors(w.y.db(), QStringLiteral("  jAIDEE %1 ").arg(g_case));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].Borrower, p.Borrower);
    QCOMPARE(found[0].Main, w.act.main);
    QVERIFY(FindDebtors(w.y.db(), QStringLiteral("ไม่มีผู้นี้แน่นอน")).isEmpty());
    QCOMPARE(DebtorNotFound(QStringLiteral("สมชาย")), QStringLiteral("ไม่พบ \"สมชาย\" ในฐานข้อมูล"));
}

// Making the TB_DOCUMENT insert fail aborts a document clearing, and the snapshot proves the
// earlier writes of the save were undone too.
void TstRepayment::failureHalfWayLeavesNothing() {
    World w;
    w.y.failOn("TB_DOCUMENT", "INSERT", -1);
    const QStringList before = w.y.snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, w.step(QStringLiteral("C 100 d")));
    QCOMPARE(w.y.snapshot(), before);
    w.y.clearFailures();
    QCOMPARE(w.problems(), QStringList());
}

// The borrower's name and the bill number are trimmed, and the date text comes from
// ThaiDateText(true, d).
void TstRepayment::description() {
    const QDate d(2026, 2, 3);
    QCOMPARE(
        RepaymentDescription(QStringLiteral(" นายสมชาย "), ckDocument, QStringLiteral(" 9/69 "), d),
        QStringLiteral("นายสมชาย ส่งใช้เงินยืมเป็นเอกสารล้างหนี้ ตามเอกสารเลขที่ 9/69 ลว.") +
            ThaiDateText(true, d));
    QCOMPARE(RepaymentDescription(QStringLiteral("ก"), ckCash, QStringLiteral("1"), d),
             QStringLiteral("ก ส่งใช้เงินยืมเป็นเงินสด ตามเอกสารเลขที่ 1 ลว.") + ThaiDateText(true, d));
}

// QTEST_GUILESS_MAIN runs every slot of TstRepayment without creating a GUI application object.
QTEST_GUILESS_MAIN(TstRepayment)
#include "tst_repayment.moc"
