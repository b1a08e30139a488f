// Whole-year upkeep: full recomputation, consistency check, garbage check,
// erase all.

#include "common/errors.h"
#include "data/datautil.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledger/maintenance.h"
#include "ledgerfixture.h"

#include <QSqlQuery>
#include <QTest>

// Qt Test class. QTEST_MAIN runs each private slot as a test in declaration order, with
// initTestCase first and cleanupTestCase last. A slot whose name ends in _data feeds rows to the
// test of the same name, which then runs once per row.
class TstMaintenance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void recalcAllRestoresEveryBalance();
    void checkNamesTheAlteredValue_data();
    void checkNamesTheAlteredValue();
    void carryForwardRowWhereverItSorts_data();
    void carryForwardRowWhereverItSorts();
    void recalcAllReportsProgress();
    void recalcOfOneActivityStaysInside();
    void recalcAllRollsBackOnFailure();
    void garbageCheck();
    void garbageCheckTakesTheLinesRowsAlong();
    void garbageCheckRollsBackOnFailure();
    void eraseAll();
    void eraseAllRollsBackOnFailure();
    void outOfRangeAmountNamesTheLine_data();
    void outOfRangeAmountNamesTheLine();

private:
    // A year with bookings of many kinds, all through the ledger operations.
    void book(LedgerYear& y);
};

// Qt Test calls initTestCase once before the first test and cleanupTestCase once after the last,
// so the engine macros bracket every LedgerYear made in this run.
void TstMaintenance::initTestCase() {
    LEDGER_SELECT_ENGINE();
}
void TstMaintenance::cleanupTestCase() {
    LEDGER_STOP_ENGINE();
}

// Books only through ledger operations, so the stored totals start consistent. The bookings cover
// two accounts (one opened with an amount), a new main activity, two school sub-activities,
// receipts, an expense, an advance with two clearings, a send followed by a withdrawal, a refund,
// a borrow that is repaid, and three revenue rows over two kinds. Other tests count against this
// state, so changing a booking here shifts expected numbers elsewhere.
void TstMaintenance::book(LedgerYear& y) {
    const qint64 bank1 = y.AddBank("M-1", B(2500));
    const qint64 bank2 = y.AddBank("M-2");
    const Act a{y.AddMain("ทดสอบ"), 0};
    const Act s1{LedgerYear::SchoolMain, y.SchoolSub(1)};
    const Act s4{LedgerYear::SchoolMain, y.SchoolSub(4)};
    y.Opening(a, B(100), B(2000), B(50), bank1);
    y.Receipt(a, "25681105", Amt("1234.56"), 1, bank2);
    y.Expense(a, "25681106", B(300), 3, bank1);
    y.Receipt(s1, "25681107", B(800));
    // Advance writes the new debtor record's ID into debtor; both clearings below are booked
    // against that record.
    qint64 debtor = 0;
    y.Advance(s1, "25681108", B(500), 4, 0, &debtor, true);
    y.Clearing(debtor, "25681120", B(200), 1);
    y.Clearing(debtor, "25681121", B(100), 0);
    // Send writes its record's ID into g, and Withdraw then takes an amount back from that record.
    qint64 g = 0;
    y.Send(s4, "25681109", B(40), 0, &g);
    y.Withdraw(s4, "25681110", g, B(15), bank2);
    y.Refund(s1, "25681111", B(30), 4);
    const qint64 rec = y.Borrow(s4, a, "25681112", B(60));
    y.Repay(rec, "25681130");
    y.GuaranteeLine("25681113", 1, 1, B(70));
    y.RevenueLine("25681114", 4, 1, B(20));
    // Two revenue kinds with rows on both, so the per-kind balance (SBALANCE) and the kind totals
    // in TB_RREWD each have more than one row to add up.
    const qint64 k1 = y.AddRevenueKind("ค่าปรับ");
    const qint64 k2 = y.AddRevenueKind("ขายของ");
    y.RevenueRow(k1, "25681120", B(90), Money());
    y.RevenueRow(k2, "25681115", B(40), B(5));
    y.RevenueRow(k1, "25681101", B(10), Money());
}

// Spoils ten stored values on a consistent year. The check must report all ten and write nothing.
// RecalcAll must then restore the exact earlier snapshot, and a second run must change nothing.
void TstMaintenance::recalcAllRestoresEveryBalance() {
    LedgerYear y;
    book(y);
    QCOMPARE(y.differences(), QStringList());
    const QStringList sound = y.snapshot();

    // Spoil one stored value of every kind.
    const qint64 someLine = y.count("SELECT MAX(ID) FROM TB_BUDGET WHERE FLAGS=1");
    const qint64 someRow = y.count("SELECT MAX(ID) FROM TB_DEPOSIT WHERE RESERV>0");
    const qint64 someRevenue = y.count("SELECT MAX(ID) FROM TB_RDETAIL");
    y.exec("UPDATE TB_BUDGET SET BANK=BANK+1 WHERE ID=?", {someLine});
    y.exec("UPDATE TB_REGIS2 SET GOVEN=5 WHERE ID=?", {y.SchoolSub(4)});
    // A NULL counts as a difference too; Stored is optional, so a missing value can be reported.
    y.exec("UPDATE TB_REGIS1 SET CASH=NULL WHERE ID=?", {LedgerYear::SchoolMain});
    y.exec("UPDATE TB_DEPOSIT SET BALANCE=0 WHERE ID=?", {someRow});
    y.exec("UPDATE TB_BANK SET BALANCE=1 WHERE ID=1");
    // One row with two columns spoiled yields two differences.
    y.exec("UPDATE TB_RDETAIL SET BALANCE=0, SBALANCE=0 WHERE ID=?", {someRevenue});
    // No WHERE clause, so both revenue kinds from book() are spoiled, giving two differences.
    y.exec("UPDATE TB_RREWD SET BALANCE=-1");
    y.exec("UPDATE TB_MATH SET BALANCE=BALANCE+100 WHERE ID=4");
    const QStringList spoiled = y.snapshot();
    const QList<TDifference> diffs = CheckConsistency(y.db());
    // Tally of the updates above: one each from the budget line, the sub-activity, the main
    // activity, the passbook row, the account and the category, two from the revenue row's two
    // columns, and two from the two kinds, making 10.
    QCOMPARE(diffs.size(), 10);
    QCOMPARE(y.snapshot(), spoiled); // the check writes nothing

    const TRecalcSummary s = RecalcAll(y.db());
    // RowsChanged also equals 10 even though two of the values sit in one TB_RDETAIL row, so it
    // counts changed values rather than distinct rows.
    QCOMPARE(s.RowsChanged, 10);
    QCOMPARE(s.Activities, int(y.count("SELECT COUNT(*) FROM TB_REGIS1")));
    // Accounts and RevenueKinds match the two AddBank and two AddRevenueKind calls in book().
    QCOMPARE(s.Accounts, 2);
    QCOMPARE(s.RevenueKinds, 2);
    QCOMPARE(y.snapshot(), sound);
    // A second pass over repaired data must find nothing to write, so the recomputation reaches a
    // fixed point.
    QCOMPARE(RecalcAll(y.db()).RowsChanged, 0);
}

// One row per stored derived column that the consistency check recomputes. Each row names the
// table and column the test overwrites.
void TstMaintenance::checkNamesTheAlteredValue_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("running cash of a line") << "TB_BUDGET"
                                            << "CASH";
    QTest::newRow("sub-activity total") << "TB_REGIS2"
                                        << "BANK";
    QTest::newRow("main activity total") << "TB_REGIS1"
                                         << "GOVEN";
    QTest::newRow("passbook balance") << "TB_DEPOSIT"
                                      << "BALANCE";
    QTest::newRow("account balance") << "TB_BANK"
                                     << "BALANCE";
    QTest::newRow("revenue running balance") << "TB_RDETAIL"
                                             << "BALANCE";
    QTest::newRow("revenue balance of its kind") << "TB_RDETAIL"
                                                 << "SBALANCE";
    QTest::newRow("revenue kind balance") << "TB_RREWD"
                                          << "BALANCE";
    QTest::newRow("category total") << "TB_MATH"
                                    << "BALANCE";
    QTest::newRow("advance repaid in cash") << "TB_DEBT"
                                            << "CASH";
    QTest::newRow("advance cleared by documents") << "TB_DEBT"
                                                  << "DOCU";
    QTest::newRow("owed after a clearing") << "TB_DOCUMENT"
                                           << "BALANCE";
    QTest::newRow("taken back from the parent agency") << "TB_GOVEN"
                                                       << "WITHDRAWAL";
}

// Overwrites one derived value with 123.45. It expects exactly one difference that names the
// table, record and column, carries the stored and the previously correct value, and prints both
// with four decimals.
void TstMaintenance::checkNamesTheAlteredValue() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    LedgerYear y;
    book(y);
    // Picks the record to spoil for each table. TB_REGIS2 uses school sub 1 by its own ID.
    // TB_DEPOSIT uses a row with positive RESERV rather than a carry-forward row, which has
    // negative RESERV. Every other table without its own branch takes its lowest ID.
    const QString pick =
        table == "TB_BUDGET" ? "SELECT MAX(ID) FROM TB_BUDGET WHERE FLAGS<>7"
        : table == "TB_REGIS2"
            ? QStringLiteral("SELECT MIN(ID) FROM TB_REGIS2 WHERE ID=%1").arg(y.SchoolSub(1))
        : table == "TB_REGIS1"  ? "SELECT MAX(ID) FROM TB_REGIS1"
        : table == "TB_DEPOSIT" ? "SELECT MAX(ID) FROM TB_DEPOSIT WHERE RESERV>0"
                                : "SELECT MIN(ID) FROM " + table;
    const qint64 id = y.count(pick);
    // The correct value is read before the overwrite so it can be compared with Expected.
    const Money right = y.money(table, id, column);
    y.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE ID=?").arg(table, column),
           {Amt("123.45").toSqlValue(), id});
    const QList<TDifference> d = CheckConsistency(y.db());
    QCOMPARE(d.size(), 1);
    QCOMPARE(d[0].Table, table);
    QCOMPARE(d[0].Id, id);
    QCOMPARE(d[0].Column, column);
    QCOMPARE(d[0].Stored, std::optional<Money>(Amt("123.45")));
    QCOMPARE(d[0].Expected, right);
    QCOMPARE(d[0].Text(), QStringLiteral("%1 %2 %3: stored 123.4500, expected %4")
                              .arg(table)
                              .arg(id)
                              .arg(column, right.toFixedString(4)));
}

// The opening balance of an account lives in its carry-forward row; a
// movement dated before the first day of the year sorts ahead of that row and
// must not push it out of the reckoning.
void TstMaintenance::carryForwardRowWhereverItSorts_data() {
    // Two placements of the same movement, one inside the year and one sorting ahead of the
    // carry-forward row.
    QTest::addColumn<QString>("date");
    QTest::newRow("movement inside the year") << "25681105";
    QTest::newRow("movement dated before 1 October") << "25680915";
}

// Worked example: the account opens with 500 in its carry-forward row, and a bank move of 100
// brings the moved row and the account to 600. The carry-forward row stays 500 whichever way the
// dates sort. An account with no passbook rows is reset to zero from the spoiled 300.
void TstMaintenance::carryForwardRowWhereverItSorts() {
    QFETCH(QString, date);
    LedgerYear y;
    const qint64 bank = y.AddBank("CARRY-1", B(500));
    // Only one account exists at this point, so the lowest row with negative RESERV is its
    // carry-forward row.
    const qint64 carry = y.count("SELECT MIN(ID) FROM TB_DEPOSIT WHERE RESERV<0");
    const qint64 line = y.BankMove({y.AddMain("x"), 0}, date, B(100), 0, bank);
    // RESERV2 of the budget line is read as the ID of the passbook row the move created.
    const qint64 row = y.value("TB_BUDGET", line, "RESERV2").toLongLong();
    const qint64 empty = y.AddBank("CARRY-EMPTY");
    y.exec("UPDATE TB_BANK SET BALANCE=300 WHERE ID=?", {empty}); // no passbook rows at all
    RecalcAll(y.db());
    QCOMPARE(y.money("TB_BANK", bank, "BALANCE"), B(600));
    QCOMPARE(y.money("TB_DEPOSIT", carry, "BALANCE"), B(500));
    QCOMPARE(y.money("TB_DEPOSIT", row, "BALANCE"), B(600));
    QCOMPARE(y.money("TB_BANK", empty, "BALANCE"), Money());
    QCOMPARE(y.differences(), QStringList());
}

// Records captions in order, collapsing consecutive repeats. It expects five stages in a fixed
// order followed by a final empty caption. The main-data stage reports 14 steps and never a step
// past its total.
void TstMaintenance::recalcAllReportsProgress() {
    LedgerYear y;
    y.AddBank("P-1");
    QStringList seen;
    int mainSteps = 0;
    RecalcAll(y.db(), [&](const QString& caption, int step, int total) {
        if (seen.isEmpty() || seen.last() != caption) seen << caption;
        if (caption == QStringLiteral("กำลังคำนวณ - ข้อมูลหลัก")) {
            QVERIFY(step <= total);
            mainSteps = total;
        }
    });
    QCOMPARE(seen, (QStringList{"กำลังคำนวณ - ข้อมูลหลัก", "กำลังคำนวณ - เงินฝากธนาคาร",
                                "กำลังคำนวณ - เงินรายได้แผ่นดิน", "กำลังคำนวณ - หมวดรายจ่าย",
                                "กำลังคำนวณ - ลูกหนี้เงินยืมและเงินฝากต้นสังกัด", ""}));
    QCOMPARE(mainSteps, 14);
    // Without a callback of its own it reports through the access object.
    int calls = 0;
    // With no callback passed, RecalcAll reports through db().OnProgress. The hook is cleared
    // afterwards so that no later call on this year reaches the captured local counter.
    y.db().OnProgress = [&](const QString&, int, int) { ++calls; };
    RecalcAll(y.db());
    y.db().OnProgress = nullptr;
    QVERIFY(calls > 0);
}

// Spoils main activity, account and category totals, plus one sub-activity total, then
// recalculates only the chosen activity. Every difference left must already have been there, and
// exactly two fewer remain. Account and category totals span all activities, so they stay spoiled.
void TstMaintenance::recalcOfOneActivityStaysInside() {
    LedgerYear y;
    book(y);
    const Act chosen{LedgerYear::SchoolMain, y.SchoolSub(4)};
    y.exec("UPDATE TB_REGIS1 SET CASH=CASH+1");
    y.exec("UPDATE TB_BANK SET BALANCE=BALANCE+1");
    y.exec("UPDATE TB_MATH SET BALANCE=BALANCE+1");
    y.exec("UPDATE TB_REGIS2 SET CASH=CASH+1 WHERE ID=?", {y.SchoolSub(1)});
    const QStringList outside = y.differences();
    RecalcActivity(y.db(), chosen.main, chosen.sub);
    QStringList left = y.differences();
    QVERIFY(!left.isEmpty());
    // Everything spoiled outside the chosen main activity is still spoiled;
    // its own sub-activity was put right.
    for (const QString& d : left)
        QVERIFY2(outside.contains(d), qPrintable(d));
    QCOMPARE(left.size(),
             outside.size() - 2); // TB_REGIS2 of sub 1 and TB_REGIS1 of the chosen main
}

// Zeros every line's running cash and every category total, then makes a TB_MATH update fail.
// RecalcAll must throw OrvError, and the writes of the earlier stages must be undone as well,
// leaving the snapshot as it was.
void TstMaintenance::recalcAllRollsBackOnFailure() {
    LedgerYear y;
    book(y);
    y.exec("UPDATE TB_BUDGET SET CASH=0");
    y.exec("UPDATE TB_MATH SET BALANCE=0");
    y.failOn("TB_MATH", "UPDATE", 4); // the last stage
    const QStringList before = y.snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, RecalcAll(y.db()));
    y.clearFailures();
    QCOMPARE(y.snapshot(), before);
}

// Removes a sub-activity and an account underneath their bookings, then runs the garbage check.
// Lines on a missing sub-activity are deleted. A line booked on the main activity itself survives
// while that main exists. Passbook rows of the removed account go. Balances are not recomputed, so
// the spoiled CASH stays 777.
void TstMaintenance::garbageCheck() {
    LedgerYear y;
    const Act own{y.AddMain("มีรายการ"), 0};
    const qint64 gone = y.AddMain("จะถูกลบ");
    const qint64 sub = y.AddSub(gone, "ย่อย");
    const qint64 kept = y.Receipt(own, "25681105", B(10));
    const qint64 ofSub = y.Receipt({gone, sub}, "25681105", B(20));
    // A line on a main activity that has sub-activities (as older years hold).
    const qint64 ofMain = y.RawLine({gone, 0}, "25681105", bfReceipt, {{"RECEIVE", 30}});
    // Sub 999 never existed; its line is treated like one whose sub-activity was removed.
    const qint64 ofMissingSub = y.RawLine({own.main, 999}, "25681105", bfReceipt);
    const qint64 bank = y.AddBank("G-1", B(100));
    const qint64 lost = y.AddBank("G-2", B(100));
    const qint64 keptRow =
        y.count(QStringLiteral("SELECT MIN(ID) FROM TB_DEPOSIT WHERE BKID=%1").arg(bank));
    const qint64 lostRow =
        y.count(QStringLiteral("SELECT MIN(ID) FROM TB_DEPOSIT WHERE BKID=%1").arg(lost));
    y.exec("DELETE FROM TB_REGIS2 WHERE ID=?", {sub});
    y.exec("DELETE FROM TB_BANK WHERE ID=?", {lost});
    y.exec("UPDATE TB_REGIS1 SET CASH=777 WHERE ID=?", {own.main}); // balances are left alone

    QStringList captions;
    const TGarbageSummary s = GarbageCheck(y.db(), [&](const QString& c, int, int) {
        if (captions.isEmpty() || captions.last() != c) captions << c;
    });
    QCOMPARE(captions, (QStringList{"บัญชีงบประมาณ", "บัญชีเงินฝากธนาคาร", ""}));
    // The two deleted lines are ofSub and ofMissingSub. The one deleted passbook row is the
    // removed account's carry-forward row.
    QCOMPARE(s.LinesDeleted, 2);
    QCOMPARE(s.PassbookRowsDeleted, 1);
    QVERIFY(y.exists("TB_BUDGET", kept));
    QVERIFY(y.exists("TB_BUDGET", ofMain)); // its main activity still exists
    QVERIFY(!y.exists("TB_BUDGET", ofSub));
    QVERIFY(!y.exists("TB_BUDGET", ofMissingSub));
    QVERIFY(y.exists("TB_DEPOSIT", keptRow));
    QVERIFY(!y.exists("TB_DEPOSIT", lostRow));
    QCOMPARE(y.money("TB_REGIS1", own.main, "CASH"), B(777));
}

// Deleting an activity's rows directly leaves its lines and everything hanging off them orphaned.
// GarbageCheck must remove passbook, debtor, parent-agency, document and TB_8500 rows with the
// lines. It must bring the account and category balances back to what the kept activity alone
// gives, and leave every kept row unchanged.
void TstMaintenance::garbageCheckTakesTheLinesRowsAlong() {
    LedgerYear y;
    const Act kept{y.AddMain("คงอยู่"), 0};
    const qint64 goneMain = y.AddMain("จะถูกลบ");
    const Act gone{goneMain, y.AddSub(goneMain, "ย่อย")};
    const qint64 bank = y.AddBank("G-9", B(1000));
    // The activity that stays books on the same account and category.
    y.Receipt(kept, "25681102", B(500));
    y.Expense(kept, "25681103", B(40), 3, bank);
    qint64 keptDebtor = 0;
    y.Advance(kept, "25681104", B(60), 3, 0, &keptDebtor);
    y.Clearing(keptDebtor, "25681120", B(10), 0);
    // Leaves out the account, activity and category rows. Those totals are compared separately,
    // and the removed activity's rows disappear from the activity tables.
    const QStringList keptRows = [&] {
        QStringList out;
        for (const QString& row : y.snapshot())
            if (!row.startsWith("TB_BANK:") && !row.startsWith("TB_REGIS") &&
                !row.startsWith("TB_MATH:"))
                out << row;
        return out;
    }();
    const Money keptBalance = y.money("TB_BANK", bank, "BALANCE");
    const Money keptCategory = y.money("TB_MATH", 3, "BALANCE");

    // The activity that goes: money into and out of the account, an advance
    // with a clearing, a deposit at the parent agency, an advance carried in.
    y.Receipt(gone, "25681105", B(300));
    y.Receipt(gone, "25681106", B(200), 1, bank);
    y.Expense(gone, "25681107", B(70), 3, bank);
    qint64 debtor = 0;
    y.Advance(gone, "25681108", B(90), 3, bank, &debtor, true);
    y.Clearing(debtor, "25681125", B(50), 1);
    y.Send(gone, "25681109", B(25));
    y.OpeningAdvance(gone, B(15));
    // Worked example: the removed activity moves +200, -70 and -90 through the account, so the
    // balance is keptBalance + 40 before cleanup. It must fall back to keptBalance afterwards.
    QCOMPARE(y.money("TB_BANK", bank, "BALANCE"), keptBalance + B(200) - B(70) - B(90));
    y.exec("DELETE FROM TB_REGIS2 WHERE ID=?", {gone.sub});
    y.exec("DELETE FROM TB_REGIS1 WHERE ID=?", {goneMain});

    // Called without a progress callback.
    const TGarbageSummary s = GarbageCheck(y.db());
    QCOMPARE(s.LinesDeleted, 6);
    QCOMPARE(s.PassbookRowsDeleted, 3);
    QCOMPARE(s.DebtorRowsDeleted, 2);
    QCOMPARE(s.ParentRowsDeleted, 1);
    // No row may still point at a deleted line or activity, and all recomputed totals must agree.
    QCOMPARE(y.orphans(), QStringList());
    QCOMPARE(y.differences(), QStringList());
    QCOMPARE(y.money("TB_BANK", bank, "BALANCE"), keptBalance);
    QCOMPARE(y.money("TB_MATH", 3, "BALANCE"), keptCategory);
    for (const char* table : {"TB_DEBT", "TB_GOVEN", "TB_DEPOSIT", "TB_8500"})
        QCOMPARE(
            y.count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE R1ID=%2").arg(table).arg(goneMain)),
            qint64(0));
    QCOMPARE(y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE DID=%1").arg(debtor)),
             qint64(0));
    QStringList after;
    for (const QString& row : y.snapshot())
        if (!row.startsWith("TB_BANK:") && !row.startsWith("TB_REGIS") &&
            !row.startsWith("TB_MATH:"))
            after << row;
    QCOMPARE(after, keptRows);
}

// Makes the deletion of a removed account's passbook rows fail. The exception must also undo the
// line deletion of the removed activity, so the snapshot is unchanged.
void TstMaintenance::garbageCheckRollsBackOnFailure() {
    LedgerYear y;
    const qint64 gone = y.AddMain("จะถูกลบ");
    y.Receipt({gone, 0}, "25681105", B(30));
    const qint64 lost = y.AddBank("G-3", B(100));
    y.exec("DELETE FROM TB_REGIS1 WHERE ID=?", {gone});
    y.exec("DELETE FROM TB_BANK WHERE ID=?", {lost});
    y.failOn("TB_DEPOSIT", "DELETE", -1);
    const QStringList before = y.snapshot();
    QVERIFY_THROWS_EXCEPTION(OrvError, GarbageCheck(y.db()));
    y.clearFailures();
    QCOMPARE(y.snapshot(), before);
}

// EraseAll empties every bookings table and reports 16 steps, starting at 0/16. It keeps the
// activities, accounts, revenue kinds and seven categories with every total at zero. It restarts
// numbering so that new IDs start at 1.
void TstMaintenance::eraseAll() {
    LedgerYear y;
    book(y);
    // The lowest line ID that a TB_8500 row referred to before erasure. New lines are later booked
    // up to this ID to show that no old row reattaches.
    const qint64 oldLine = y.count("SELECT MIN(BDID) FROM TB_8500");
    // book() creates no cheque, so one is inserted directly; its table's erasure and renumbering
    // are then checked as well.
    y.insert("TB_CHEQUE", {{"DPID", 1}, {"BKID", 1}, {"PRICE", "10"}, {"FLAGS", 0}});
    const qint64 mains = y.count("SELECT COUNT(*) FROM TB_REGIS1");
    const qint64 subs = y.count("SELECT COUNT(*) FROM TB_REGIS2");
    const qint64 banks = y.count("SELECT COUNT(*) FROM TB_BANK");
    const qint64 kinds = y.count("SELECT COUNT(*) FROM TB_RREWD");

    QStringList steps;
    EraseAll(y.db(), [&](const QString& c, int step, int total) {
        steps << QStringLiteral("%1 %2/%3").arg(c).arg(step).arg(total);
    });
    QCOMPARE(steps.first(), QStringLiteral("ยกเลิกข้อมูล 0/16"));
    QVERIFY(steps.contains(QStringLiteral("ยกเลิกข้อมูล 16/16")));
    for (const char* t :
         {"TB_BUDGET", "TB_INSURE", "TB_DEPOSIT", "TB_DEBT", "TB_GOVEN", "TB_ACCOUNT", "TB_RDETAIL",
          "TB_DOCUMENT", "TB_BDDEBT", "TB_CHEQUE", "TB_8500"})
        QVERIFY2(
            y.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))) == 0, t);
    QCOMPARE(y.count("SELECT COUNT(*) FROM TB_REGIS1"), mains);
    QCOMPARE(y.count("SELECT COUNT(*) FROM TB_REGIS2"), subs);
    QCOMPARE(y.count("SELECT COUNT(*) FROM TB_BANK"), banks);
    QCOMPARE(y.count("SELECT COUNT(*) FROM TB_RREWD"), kinds);
    QCOMPARE(y.count("SELECT COUNT(*) FROM TB_MATH"), 7);
    for (const char* sql : {"SELECT COUNT(*) FROM TB_REGIS1 WHERE CASH<>0 OR BANK<>0 OR GOVEN<>0",
                            "SELECT COUNT(*) FROM TB_REGIS2 WHERE CASH<>0 OR BANK<>0 OR GOVEN<>0",
                            "SELECT COUNT(*) FROM TB_MATH WHERE BALANCE<>0",
                            "SELECT COUNT(*) FROM TB_BANK WHERE BALANCE<>0",
                            "SELECT COUNT(*) FROM TB_RREWD WHERE BALANCE<>0"})
        QVERIFY2(y.count(sql) == 0, sql);

    // Numbering starts again, and nothing old attaches to the new records.
    const Act a{LedgerYear::SchoolMain, y.SchoolSub(1)};
    qint64 line = 0;
    // Each Advance returns its new line ID. Numbering restarts at 1, so the loop runs until it
    // reaches oldLine.
    while (line < oldLine)
        line = y.Advance(a, "25681201", B(10), 1);
    QCOMPARE(y.count("SELECT MIN(ID) FROM TB_BUDGET"), 1);
    QCOMPARE(y.count(QStringLiteral("SELECT COUNT(*) FROM TB_8500 WHERE BDID=%1").arg(oldLine)), 0);
    // Borrow and the direct inserts also return ID 1, which shows that their tables' numbering
    // restarted too.
    QCOMPARE(y.Borrow(a, {1, 0}, "25681201", B(1)), qint64(1));
    QCOMPARE(y.insert("TB_CHEQUE", {{"DPID", 1}, {"FLAGS", 0}}), qint64(1));
    QCOMPARE(y.insert("TB_8500", {{"BDID", 0}, {"FLAGS", 0}}), qint64(1));
    QCOMPARE(y.count("SELECT COUNT(*) FROM TB_BDDEBT WHERE FLAGS=0 AND R1ID_1=11"), 1);
    QCOMPARE(y.differences(), QStringList());
}

// A failing TB_DOCUMENT delete makes EraseAll throw after other tables were emptied. The snapshot
// must come back whole, and the next receipt must get last + 1, which shows the numbering reset
// was undone too.
void TstMaintenance::eraseAllRollsBackOnFailure() {
    LedgerYear y;
    book(y);
    y.failOn("TB_DOCUMENT", "DELETE", -1); // after most tables are emptied
    const QStringList before = y.snapshot();
    const qint64 last = y.count("SELECT MAX(ID) FROM TB_BUDGET");
    QVERIFY_THROWS_EXCEPTION(OrvError, EraseAll(y.db()));
    y.clearFailures();
    QCOMPARE(y.snapshot(), before);
    // numbering was not restarted under rows that are still there
    QCOMPARE(y.Receipt({1, 0}, "25681201", B(1)), last + 1);
}

void TstMaintenance::outOfRangeAmountNamesTheLine_data() {
    // What is written over the second line (bound: the line's record
    // number); empty: the booking of the second line itself takes the
    // running cash to the limit.
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("shown");
    const QString receive =
        QStringLiteral("UPDATE TB_BUDGET SET RECEIVE=950000000000.5 WHERE ID=?");
    const QString cash = QStringLiteral("UPDATE TB_BUDGET SET CASH=950000000000.5 WHERE ID=?");
    QTest::newRow("a booking takes the running cash to the limit") << QString() << "booking"
                                                                   << "100,000,000,000.00";
    QTest::newRow("recalc meets an amount past the limit") << receive << "recalc"
                                                           << "950,000,000,000.50";
    QTest::newRow("check meets an amount past the limit") << receive << "check"
                                                          << "950,000,000,000.50";
    QTest::newRow("recalc meets a running balance past the limit") << cash << "recalc"
                                                                   << "950,000,000,000.50";
    QTest::newRow("check meets a running balance past the limit") << cash << "check"
                                                                  << "950,000,000,000.50";
}

// Four paths meet an amount at or past the money limit: a booking, or a recalc or check that reads
// a spoiled amount or running balance. Each must raise OrvError whose message is
// Money::LimitMessage with the amount as shown, followed by the line's record number, document and
// activity. No stored value may change.
void TstMaintenance::outOfRangeAmountNamesTheLine() {
    QFETCH(QString, spoil);
    QFETCH(QString, operation);
    QFETCH(QString, shown);
    if (LedgerYear::OnMySQL())
        QSKIP("MySQL's amount columns end at 99,999,999.99: amounts near the limit cannot be "
              "stored there "
              "(the server refuses them, see tst_servers)");
    LedgerYear y;
    const Act a{y.AddMain("ทดสอบ"), 0};
    // The stored amounts as the engine's own text: an amount past the limit
    // cannot be read as money, which is the point.
    const auto stored = [&y] {
        // Reads values as the engine's text, so amounts past the limit can still be compared
        // before and after.
        return RowTexts(
            y.db(),
            "SELECT ID, CAST(RECEIVE AS VARCHAR(40)), CAST(CASH AS VARCHAR(40)) FROM TB_BUDGET "
            "UNION ALL SELECT ID, CAST(CASH AS VARCHAR(40)), CAST(BANK AS VARCHAR(40)) FROM "
            "TB_REGIS1 "
            "ORDER BY 1");
    };
    qint64 second = 0;
    QStringList before;
    QString message;
    try {
        if (spoil.isEmpty()) {
            // Worked example: this receipt brings cash to 99,999,999,999. The next receipt of 1
            // would make 100,000,000,000, the amount quoted in the expected message, so that
            // booking is refused.
            y.Receipt(a, "25681105", B(99999999999));
            before = stored();
            y.Receipt(a, "25681106", B(1)); // document D2
        } else {
            y.Receipt(a, "25681105", B(100));
            second = y.Receipt(a, "25681106", B(50)); // document D2
            // Overwrites the second line's RECEIVE or CASH with a value past the limit. The test
            // then checks that recalc or check names that line.
            y.exec(spoil, {second});
            before = stored();
            if (operation == "recalc")
                RecalcAll(y.db());
            else
                CheckConsistency(y.db());
        }
    } catch (const OrvError& e) {
        message = e.message();
    }
    // The refused booking's line is gone again; its record number was the
    // last one handed out.
    if (spoil.isEmpty()) second = y.db().GetSequence("TB_BUDGET");
    QCOMPARE(message,
             Money::LimitMessage.arg(shown) +
                 QStringLiteral(" (รายการเลขที่ %1, วันที่ 6 พ.ย.68, เลขที่เอกสาร D2, กิจกรรม ทดสอบ)")
                     .arg(second));
    // The refused booking and the failed recalc or check must leave every line and activity total
    // as it was.
    QCOMPARE(stored(), before);
}

QTEST_MAIN(TstMaintenance)
#include "tst_maintenance.moc"
