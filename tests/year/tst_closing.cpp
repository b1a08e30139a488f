// The year-end closing: a year with bookings of every kind closed into the
// next one and the new year's rows checked; a closing that fails half-way;
// a second closing into a year with bookings of its own (refused) and into a
// year that holds only the first closing's output (kept as a backup); years
// other than the next one; a year left unfinished is never opened.

#include "common/errors.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/history.h"
#include "data/query.h"
#include "data/schema.h"
#include "ledger/ledger.h"
#include "ledger/maintenance.h"
#include "ledger/opencode.h"
#include "ledgerfixture.h"
#include "year/closing.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The one year every test closes into. CloseYear accepts only this year, and onlyTheNextYear
// checks that the open year, the one before it and the one two years on are all refused.
constexpr int kNew = LedgerYear::Year + 1;

// Wraps a Money so it can go into the column maps that InsertRow and y.insert take.
QVariant Mv(Money m) {
    return QVariant::fromValue(m);
}

// The next year on the fixture's installation, opened the way the program
// opens a year.
std::unique_ptr<TDatFrm> OpenNext(LedgerYear& y) {
    // Copying the server port override makes the new module reach the same server as the fixture's
    // year. Without it the next year would be looked for on a different connection.
    auto dm = std::make_unique<TDatFrm>(y.folder());
    dm->Data().SetServerPortOverride(y.db().ServerPortOverride());
    dm->OpenYear(kNew);
    return dm;
}

// The next year's rows, read without opening it as a year (no seeding).
QStringList Rows(TDataUtil& db, const QString& statement) {
    // Each row comes back as one string with its columns joined by '|'. That is why the expected
    // rows below are written that way and why strip splits on '|'.
    return RowTexts(db, statement);
}

Money Sum(TDataUtil& db, const QString& statement) {
    // Turns the single value the statement yields into Money, so totals from the two years can be
    // compared with QCOMPARE.
    return Money::fromSqlValue(Scalar(db, statement));
}

// Takes away whatever an earlier test left of the next year on a shared server.
void DropNext(LedgerYear& y) {
    TDataUtil& db = y.db();
    // On the embedded engine this does nothing; only server engines keep years that can outlive a
    // test.
    if (db.DataType() == tdtEmbed) return;
    // The year itself and its _BUILDING name are both listed, since the tests check that the
    // _BUILDING name is never left behind.
    QStringList names{TDatFrm::YearDatabaseName(kNew),
                      TDatFrm::YearDatabaseName(kNew) + QStringLiteral("_BUILDING")};
    // A second closing leaves a backup whose name has the _BAK prefix plus a suffix not known in
    // advance. On MySQL such backups are found by listing every database and matching the prefix.
    if (LedgerYear::OnMySQL()) {
        QSqlQuery q = Select(db, QStringLiteral("SHOW DATABASES"));
        while (q.next())
            if (q.value(0).toString().startsWith(TDatFrm::YearDatabaseName(kNew) +
                                                 QStringLiteral("_BAK")))
                names << q.value(0).toString();
    }
    // Every listed name goes through the dialect's drop for failed databases.
    for (const QString& n : names)
        db.Dialect().DropFailedDatabase(db, n);
}

bool Exists(LedgerYear& y, const QString& name) {
    return y.db().DatabaseExists(name);
}

// A trigger in the new database that makes every insert into the table fail.
void FailInserts(TDataUtil& t, const QString& table) {
    // On MySQL the trigger raises the error itself with SIGNAL, using SQLSTATE 45000 for a
    // user-defined error. Its message text is what failureHalfWay looks for in the thrown
    // OrvError.
    if (LedgerYear::OnMySQL()) {
        t.QueryExecSQL(
            QStringLiteral("CREATE TRIGGER TST_CLOSING_FAIL BEFORE INSERT ON %1 FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='injected failure'")
                .arg(table));
        return;
    }
    // The other server path raises a named exception, so the exception must be created before the
    // trigger that refers to it.
    t.QueryExecSQL(QStringLiteral("CREATE EXCEPTION TST_CLOSING_FAIL 'injected failure'"));
    t.QueryExecSQL(
        QStringLiteral("CREATE TRIGGER TST_CLOSING_FAIL FOR %1 ACTIVE BEFORE INSERT POSITION 5 AS "
                       "BEGIN EXCEPTION TST_CLOSING_FAIL; END")
            .arg(table));
}

// Holds the record numbers BookYear created, so the checks can refer to particular accounts,
// revenue kinds, advances, deposits and guarantees.
struct Booked {
    qint64 bankA = 0, bankB = 0;
    qint64 fines = 0, sales = 0;
    qint64 owing = 0, repaid = 0, opening = 0;
    qint64 kept = 0, takenBack = 0;
    qint64 held = 0, withdrawn = 0;
    qint64 school2 = 0;
};

// A year with bookings of every kind and opening records, one activity
// removed (a gap in the record numbers before the special activities).
Booked BookYear(LedgerYear& y) {
    // Activities 1 to 4 and 6 get bookings and activity 5 gets none, so it can be deleted below
    // without leaving orphaned lines.
    Booked b;
    const QString d = QStringLiteral("25681115");
    b.bankA = y.AddBank(QStringLiteral("111-1"), B(1000));
    b.bankB = y.AddBank(QStringLiteral("222-2"));
    b.fines = y.AddRevenueKind(QStringLiteral("ค่าปรับ"));
    b.sales = y.AddRevenueKind(QStringLiteral("ขายของ"));
    y.Opening({1, 0}, B(400), Money(), Money());
    y.Receipt({1, 0}, d, B(5000));
    y.Receipt({1, 0}, d, B(3000), 1, b.bankA);
    y.Expense({1, 0}, QStringLiteral("25681120"), Amt("1234.56"), 1);
    y.Interest({1, 0}, QStringLiteral("25690331"), Amt("12.34"), b.bankA);
    // Moves 800 into account 222-2, the balance its carried deposit row is expected to show.
    y.BankMove({1, 0}, QStringLiteral("25681201"), B(800), 0, b.bankB);
    y.Receipt({2, 0}, d, B(4000));
    y.Advance({2, 0}, QStringLiteral("25681201"), B(1000), 2, 0, &b.owing);
    y.Clearing(b.owing, QStringLiteral("25681215"), B(600), 0);
    y.Advance({2, 0}, QStringLiteral("25681202"), B(500), 2, 0, &b.repaid);
    y.Clearing(b.repaid, QStringLiteral("25681216"), B(500), 1);
    b.opening = y.OpeningAdvance({2, 0}, B(300));
    y.Receipt({3, 0}, d, B(2000));
    // Of the 1,500 sent, 500 is withdrawn and 1,000 stays. The 200 sent next is withdrawn whole.
    // So one deposit is carried, the 1,000 seen in TB_GOVEN.
    y.Send({3, 0}, QStringLiteral("25681203"), B(1500), 0, &b.kept);
    y.Withdraw({3, 0}, QStringLiteral("25690110"), b.kept, B(500));
    y.Send({3, 0}, QStringLiteral("25681204"), B(200), 0, &b.takenBack);
    y.Withdraw({3, 0}, QStringLiteral("25690111"), b.takenBack, B(200));
    b.school2 = y.SchoolSub(2);
    y.Receipt({LedgerYear::SchoolMain, b.school2}, d, B(700));
    y.Refund({1, 0}, QStringLiteral("25681125"), B(34), 1);
    const qint64 lender = y.Receipt({4, 0}, d, B(900));
    (void)lender;
    const qint64 loan = y.Borrow({6, 0}, {4, 0}, QStringLiteral("25681210"), B(250));
    (void)loan;
    // Guarantees: one held, one withdrawn (state 3).
    y.GuaranteeLine(QStringLiteral("25681105"), 1, 1, B(2500));
    // MAX(ID) right after the insert picks the guarantee just written.
    b.held = y.count(QStringLiteral("SELECT MAX(ID) FROM TB_INSURE"));
    y.GuaranteeLine(QStringLiteral("25681106"), 1, 1, B(100));
    b.withdrawn = y.count(QStringLiteral("SELECT MAX(ID) FROM TB_INSURE"));
    // Setting the second guarantee to state 3 marks it withdrawn. Only the first is then carried,
    // so s.Guarantees is 1.
    y.exec("UPDATE TB_INSURE SET RESERV=3 WHERE ID=?", {b.withdrawn});
    y.exec("UPDATE TB_INSURE SET EDATE='25691105', TBILL=2, SCRIPT='หจก. ทดสอบ' WHERE ID=?",
           {b.held});
    // State revenue: fines in cash and in a bank, sales in cash.
    auto revenue = [&](qint64 kind, int purse, Money amount) {
        // Each revenue line gets a TB_RDETAIL row pointing at it through RESERV1. The kind's
        // balance is recomputed after every row.
        const qint64 line = y.RevenueLine(QStringLiteral("25681110"), 1, purse, amount);
        y.insert("TB_RDETAIL", {{"RID", kind},
                                {"RNAME", "รายได้"},
                                {"BILLNO", "RV"},
                                {"BILLDATE", "25681110"},
                                {"SCRIPT", "รายได้"},
                                {"RECEIVE", Mv(amount)},
                                {"PAY", Mv(Money())},
                                {"RESERV1", line},
                                {"RESERV2", 0},
                                {"RESERV3", 0},
                                {"RESERV4", 0},
                                {"FLAGS", 0}});
        RecalcRevenue(y.db(), kind);
    };
    // Purse 1 is cash and 2 is bank: fines 300 cash and 200 bank, sales 150 cash. That gives the
    // carried purses 450 cash and 200 bank, and fines a balance of 500.
    revenue(b.fines, 1, B(300));
    revenue(b.fines, 2, B(200));
    revenue(b.sales, 1, B(150));
    // A gap in the record numbers: an activity without lines removed.
    y.exec("DELETE FROM TB_REGIS1 WHERE ID=5");
    // Settings: agency details and an opening code kept in plain text.
    TConfig c(y.db());
    c.WriteString(QStringLiteral("System"), QStringLiteral("Company"),
                  QStringLiteral("โรงเรียนบ้านทดสอบ"));
    c.WriteString(QStringLiteral("Print"), QStringLiteral("Font"), QStringLiteral("TH SarabunPSK"));
    // Stored here as plain text. The new year is expected to hold it as a hash that still matches.
    c.WriteString(QStringLiteral("System"), QStringLiteral("Password"), QStringLiteral("abc123"));
    return b;
}

TClosingHeader Header() {
    // Only the bill number differs from the default header built for the closed year.
    TClosingHeader h = DefaultClosingHeader(LedgerYear::Year);
    h.BillNo = QStringLiteral("ปด 1/2569");
    return h;
}

} // namespace

class TstClosing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }

    void carriesEveryKind() {
        LedgerYear y;
        // Cleared first, because a shared server may still hold a next year from an earlier run.
        DropNext(y);
        const Booked b = BookYear(y);
        QCOMPARE(y.differences(), QStringList());
        // Taking a snapshot before and after proves the closing reads the closed year without
        // writing to it.
        const QStringList before = y.snapshot();
        const TClosingSummary s = CloseYear(y.db(), LedgerYear::Year, kNew, Header());
        QCOMPARE(y.snapshot(), before);
        // No next year existed beforehand, so nothing was kept aside as a backup.
        QCOMPARE(s.Backup, QString());
        // These counts follow BookYear: two advances still owed, one deposit, one held guarantee,
        // two accounts, and two revenue kinds with three detail rows.
        QCOMPARE(s.Advances, 2);
        QCOMPARE(s.Deposits, 1);
        QCOMPARE(s.Guarantees, 1);
        QCOMPARE(s.Accounts, 2);
        QCOMPARE(s.RevenueKinds, 2);
        QCOMPARE(s.RevenueRows, 3);
        QVERIFY(!Exists(y, TDatFrm::YearDatabaseName(kNew) + QStringLiteral("_BUILDING")));

        // Totals of the closed year per activity pair, by name.
        QStringList oldPairs =
            Rows(y.db(),
                 QStringLiteral(
                     "SELECT r.RNAME, 0, r.CASH, r.BANK, r.GOVEN FROM TB_REGIS1 r WHERE NOT EXISTS "
                     "(SELECT 1 FROM TB_REGIS2 s WHERE s.R1ID=r.ID) UNION ALL SELECT r.RNAME, "
                     "s.ID, s.CASH, s.BANK, s.GOVEN "
                     "FROM TB_REGIS2 s JOIN TB_REGIS1 r ON r.ID=s.R1ID"));
        // The closed year's total over all three purses must equal the summary's total and the sum
        // of the new year's opening lines.
        const Money oldTotal =
            Sum(y.db(), QStringLiteral("SELECT SUM(CASH+BANK+GOVEN) FROM TB_REGIS1"));
        QCOMPARE(s.Total, oldTotal);

        auto dm = OpenNext(y);
        TDataUtil& n = dm->Data();
        // The new year's history starts with the closing alone, not with the
        // rows it carried nor the closed year's changes.
        const QList<THistoryEntry> started = ReadHistory(n);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().Kind, int(hkEvent));
        QCOMPARE(started.first().OpCode, QStringLiteral("closing"));
        QCOMPARE(started.first().OpName, QStringLiteral("ปิดบัญชีประจำปี"));
        QVERIFY2(started.first().After.startsWith(
                     QStringLiteral("ปิดบัญชีปี 2569 ยกยอดมาปี 2570: กิจกรรม %1 รายการ ยอดรวม %2 บาท")
                         .arg(s.Activities)
                         .arg(FormatAmount(s.Total))),
                 qPrintable(started.first().After));
        // The closed year keeps its own history, which already holds entries from the bookings.
        QVERIFY(ReadHistory(y.db()).size() > 1);
        // Opening lines: one per pair, equal to the closed year's balances.
        QStringList newPairs = Rows(
            n,
            QStringLiteral(
                "SELECT r.RNAME, 0, b.CASH, b.BANK, b.GOVEN FROM TB_BUDGET b JOIN TB_REGIS1 r ON "
                "r.ID=b.R1ID WHERE b.FLAGS=7 AND b.R2ID=0 UNION ALL SELECT r.RNAME, s.ID, b.CASH, "
                "b.BANK, b.GOVEN "
                "FROM TB_BUDGET b JOIN TB_REGIS1 r ON r.ID=b.R1ID JOIN TB_REGIS2 s ON s.ID=b.R2ID "
                "WHERE b.FLAGS=7"));
        // Sub-activity numbers change; compare names and amounts.
        auto strip = [](QStringList l) {
            for (QString& r : l) {
                QStringList c = r.split(u'|');
                // The second column is the sub-activity number, which the new year reassigns. It
                // is reduced to main or sub, and both lists are sorted, so only names and amounts
                // are compared.
                c[1] = c[1] == QLatin1String("0") ? QStringLiteral("main") : QStringLiteral("sub");
                r = c.join(u'|');
            }
            l.sort();
            return l;
        };
        QCOMPARE(strip(newPairs), strip(oldPairs));
        QCOMPARE(Sum(n, QStringLiteral("SELECT SUM(CASH+BANK+GOVEN) FROM TB_BUDGET WHERE FLAGS=7")),
                 oldTotal);
        // Only opening lines, marked FLAGS 7, may exist in the new year.
        QCOMPARE(
            Scalar(n, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS<>7")).toLongLong(),
            0);
        // Renumbered without gaps: the old 6 is the new 5, the special activities 6 and 7.
        QCOMPARE(Rows(n, QStringLiteral(
                             "SELECT ID, RNAME FROM TB_REGIS1 WHERE ID IN (5, 6, 7) ORDER BY ID")),
                 (QStringList{QStringLiteral("5|เงินอุดหนุนอื่น ๆ"), QStringLiteral("6|เงินรายได้แผ่นดิน"),
                              QStringLiteral("7|เงินรับฝากประกันสัญญา")}));
        // The settings point at the renumbered special activities, 6 and 7, instead of their old
        // numbers.
        QCOMPARE(dm->Settings().Reward, QStringLiteral("6"));
        QCOMPARE(dm->Settings().Insure, QStringLiteral("7"));
        QCOMPARE(dm->Settings().Company, QStringLiteral("โรงเรียนบ้านทดสอบ"));
        QCOMPARE(dm->Settings().Font, QStringLiteral("TH SarabunPSK"));
        QVERIFY(IsCodeHash(dm->Settings().Password));
        QVERIFY(StoredCodeMatches(QStringLiteral("abc123"), dm->Settings().Password));
        // Accounts with their balances in a carry-forward row.
        QCOMPARE(Rows(n, QStringLiteral("SELECT BACC, BALANCE FROM TB_BANK ORDER BY BACC")),
                 Rows(y.db(), QStringLiteral("SELECT BACC, BALANCE FROM TB_BANK ORDER BY BACC")));
        // Each account gets one carry-forward row with zero receipt and payment and the closed
        // year's balance. 222-2 shows the 800 moved into it.
        QCOMPARE(
            Rows(n, QStringLiteral(
                        "SELECT k.BACC, d.BILLDATE, d.RECEIVE, d.PAY, d.BALANCE, d.RESERV FROM "
                        "TB_DEPOSIT d JOIN TB_BANK k ON k.ID=d.BKID ORDER BY k.BACC")),
            (QStringList{QStringLiteral("111-1|25691001|0.00|0.00|%1|-1")
                             .arg(BankBalance(y.db(), b.bankA).toFixedString(2)),
                         QStringLiteral("222-2|25691001|0.00|0.00|800.00|-1")}));
        // Advances at what is still owed, with no repayments.
        QCOMPARE(
            Rows(n,
                 QStringLiteral(
                     "SELECT r.RNAME, d.RECEIVE, d.CASH, d.DOCU, d.RESERV, d.CNUMB FROM TB_DEBT d "
                     "JOIN TB_REGIS1 r ON r.ID=d.R1ID ORDER BY d.ID")),
            (QStringList{QStringLiteral("เงินอุดหนุนปัจจัยพื้นฐาน|400.00|0.00|0.00|7|"),
                         QStringLiteral("เงินอุดหนุนปัจจัยพื้นฐาน|300.00|0.00|0.00|7|")}));
        // Parent-agency items at what remains.
        QCOMPARE(
            Rows(n,
                 QStringLiteral(
                     "SELECT r.RNAME, g.RECEIVE, g.WITHDRAWAL, g.FLAGS2, b.FLAGS FROM TB_GOVEN g "
                     "JOIN TB_REGIS1 r ON r.ID=g.R1ID JOIN TB_BUDGET b ON b.ID=g.RESERV")),
            (QStringList{QStringLiteral("เงินอุดหนุนอาหารกลางวัน|1000.00|0.00|7|7")}));
        // Guarantees held, tied to the guarantee activity's opening line.
        QCOMPARE(
            Rows(n,
                 QStringLiteral(
                     "SELECT g.R1ID, g.RECEIVE, g.RESERV, g.RESERV2, g.TBILL, g.EDATE, g.SCRIPT, "
                     "b.FLAGS, b.R1ID FROM TB_INSURE g JOIN TB_BUDGET b ON b.ID=g.BID")),
            (QStringList{QStringLiteral("7|2500.00|1|7|2|25691105|หจก. ทดสอบ|7|7")}));
        // State revenue: each kind's cash and bank holdings as opening rows.
        QCOMPARE(
            Rows(n, QStringLiteral(
                        "SELECT k.RNAME, k.BALANCE, r.RECEIVE, r.RESERV2, r.FLAGS, b.R1ID FROM "
                        "TB_RDETAIL r JOIN TB_RREWD k ON k.ID=r.RID JOIN TB_BUDGET b ON "
                        "b.ID=r.RESERV1 ORDER BY r.ID")),
            (QStringList{QStringLiteral("ค่าปรับ|500.00|300.00|1|7|6"),
                         QStringLiteral("ค่าปรับ|500.00|200.00|2|7|6"),
                         QStringLiteral("ขายของ|150.00|150.00|1|7|6")}));
        {
            // RevenuePurses reads the budget and detail columns under these aliases.
            QSqlQuery q =
                Select(n, QStringLiteral("SELECT b.RESERV1 AS BD1, b.RESERV2 AS BD2, b.RESERV4, "
                                         "r.FLAGS AS RFLAGS, r.RESERV2 AS RPURSE, "
                                         "r.RECEIVE AS RAMOUNT FROM TB_RDETAIL r LEFT OUTER JOIN "
                                         "TB_BUDGET b ON r.RESERV1=b.ID"));
            const TCashBank held = RevenuePurses(q);
            QCOMPARE(held.Cash, B(450));
            QCOMPARE(held.Bank, B(200));
        }
        // Both years are consistent.
        QCOMPARE(y.differences(), QStringList());
        QStringList diffs;
        // The progress callback is left empty; only the differences are collected.
        for (const TDifference& d : CheckConsistency(n, [](const QString&, int, int) {}))
            diffs << d.Text();
        QCOMPARE(diffs, QStringList());
        // The first repayment of a carried advance leaves the right amount:
        // 1,000 lent, 600 repaid last year, 150 now leaves 250.
        {
            // MIN(ID) is the first carried advance, the one still owing 400.
            const qint64 debtor =
                Scalar(n, QStringLiteral("SELECT MIN(ID) FROM TB_DEBT")).toLongLong();
            // The repayment document and the recomputed debtor row are committed together.
            TTransaction tx(n);
            InsertRow(n, QStringLiteral("TB_DOCUMENT"),
                      {{"BID", 0},
                       {"DID", debtor},
                       {"BILLDATE", "25691020"},
                       {"BILLNO", "K1"},
                       {"SCRIPT", "ส่งใช้"},
                       {"RECEIVE", Mv(B(150))},
                       {"FLAGS", 0}});
            // Recomputing from the documents keeps RECEIVE at the carried 400 and sets CASH to the
            // 150 just repaid.
            RebuildDebtor(n, debtor);
            tx.Commit();
            QCOMPARE(Rows(n, QStringLiteral("SELECT RECEIVE, CASH, DOCU FROM TB_DEBT WHERE ID=%1")
                                 .arg(debtor)),
                     QStringList{QStringLiteral("400.00|150.00|0.00")});
        }
        // The new year's connection is released before DropNext removes that year.
        dm.reset();
        DropNext(y);
    }

    // Three cases: a failure while writing advances or accounts into a fresh year, and a failure
    // in advances when a first closing's output is being replaced.
    void failureHalfWay_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("existing");
        QTest::newRow("advances, new year") << QStringLiteral("TB_DEBT") << false;
        QTest::newRow("accounts, new year") << QStringLiteral("TB_BANK") << false;
        QTest::newRow("advances, previous closing kept") << QStringLiteral("TB_DEBT") << true;
    }

    void failureHalfWay() {
        QFETCH(QString, table);
        QFETCH(bool, existing);
        LedgerYear y;
        DropNext(y);
        BookYear(y);
        QStringList previous;
        if (existing) {
            // This case needs a replaced year set aside, which the Firebird server cannot do.
            if (y.db().DataType() == tdtFirebird)
                QSKIP("the Firebird server cannot keep a replaced year aside");
            CloseYear(y.db(), LedgerYear::Year, kNew, Header());
            auto dm = OpenNext(y);
            // The first closing's rows are recorded so that a failed second closing can be shown
            // to leave them untouched.
            previous = Rows(dm->Data(), QStringLiteral("SELECT * FROM TB_BUDGET ORDER BY ID")) +
                       Rows(dm->Data(), QStringLiteral("SELECT * FROM TB_DEBT ORDER BY ID"));
        }
        const QStringList before = y.snapshot();
        TClosingHooks hooks;
        // AfterLayout receives the database being built. The trigger is installed there, so the
        // closing fails part-way at the first insert into the chosen table.
        hooks.AfterLayout = [&](TDataUtil& t) { FailInserts(t, table); };
        try {
            CloseYear(y.db(), LedgerYear::Year, kNew, Header(), hooks);
            QFAIL("the closing did not fail");
        } catch (const OrvError& e) {
            QVERIFY2(e.message().contains(QLatin1String("injected failure")),
                     qPrintable(e.message()));
        }
        // After the failure the closed year is unchanged and no _BUILDING database is left. The
        // next year exists only if it existed before.
        QCOMPARE(y.snapshot(), before);
        QVERIFY(!Exists(y, TDatFrm::YearDatabaseName(kNew) + QStringLiteral("_BUILDING")));
        QCOMPARE(Exists(y, TDatFrm::YearDatabaseName(kNew)), existing);
        if (existing) {
            auto dm = OpenNext(y);
            QCOMPARE(Rows(dm->Data(), QStringLiteral("SELECT * FROM TB_BUDGET ORDER BY ID")) +
                         Rows(dm->Data(), QStringLiteral("SELECT * FROM TB_DEBT ORDER BY ID")),
                     previous);
        }
        DropNext(y);
    }

    void refusedWhenNextYearHasBookings() {
        LedgerYear y;
        DropNext(y);
        BookYear(y);
        CloseYear(y.db(), LedgerYear::Year, kNew, Header());
        QStringList after;
        {
            auto dm = OpenNext(y);
            TDataUtil& n = dm->Data();
            const qint64 main =
                Scalar(n, QStringLiteral("SELECT MIN(ID) FROM TB_REGIS1")).toLongLong();
            // A single receipt in the new year, which the refusal message counts as one booking.
            InsertRow(n, QStringLiteral("TB_BUDGET"),
                      {{"R1ID", main},
                       {"R2ID", 0},
                       {"BILLNO", "R1"},
                       {"BILLDATE", "25691005"},
                       {"SCRIPT", "รับเงินปีใหม่"},
                       {"RECEIVE", Mv(B(99))},
                       {"FLAGS", int(bfReceipt)}});
            // Recomputes the activity so the new year stays consistent after the hand-made row.
            RecalcActivity(n, main, 0);
            after = Rows(n, QStringLiteral("SELECT * FROM TB_BUDGET ORDER BY ID"));
        }
        const QString expected =
            QStringLiteral("ปี %1 มีรายการที่บันทึกไว้แล้ว 1 รายการ ไม่สามารถปิดบัญชีซ้ำทับได้ "
                           "ข้อมูลของปี %1 ยังอยู่ครบตามเดิม")
                .arg(kNew);
        // CheckClosing returns the same message that CloseYear throws, so a refusal can be shown
        // before a closing is attempted.
        QCOMPARE(CheckClosing(y.db(), LedgerYear::Year, kNew), expected);
        try {
            CloseYear(y.db(), LedgerYear::Year, kNew, Header());
            QFAIL("the second closing was not refused");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), expected);
        }
        {
            auto dm = OpenNext(y);
            QCOMPARE(Rows(dm->Data(), QStringLiteral("SELECT * FROM TB_BUDGET ORDER BY ID")),
                     after);
        }
        DropNext(y);
    }

    // A next year where the user set things up by hand, with no bookings
    // yet, is refused like one with bookings, naming what it holds.
    void refusedWhenNextYearHasSetupByHand_data() {
        QTest::addColumn<bool>(
            "closedFirst"); // the next year made by a closing, else opened by hand
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("named");
        // Each kind yields two rows, one for a year opened by hand and one after a closing. Agency
        // details are added only for the opened-by-hand case, giving 13 rows in all.
        const QList<std::tuple<const char*, QString, QString>> kinds{
            {"an activity", "activity", QStringLiteral("กิจกรรม 1 รายการ")},
            {"a sub-activity", "sub-activity", QStringLiteral("กิจกรรมย่อย 1 รายการ")},
            {"a bank account", "account", QStringLiteral("บัญชีเงินฝากธนาคาร 1 รายการ")},
            {"a category", "category", QStringLiteral("หมวดรายจ่าย 1 รายการ")},
            {"a revenue type", "revenue", QStringLiteral("ประเภทรายได้แผ่นดิน 1 รายการ")},
            {"two kinds", "activity+account",
             QStringLiteral("กิจกรรม 1 รายการ, บัญชีเงินฝากธนาคาร 1 รายการ")},
        };
        for (const auto& [name, setup, named] : kinds) {
            QTest::addRow("opened by hand: %s", name) << false << setup << named;
            QTest::addRow("after a closing: %s", name) << true << setup << named;
        }
        QTest::newRow("opened by hand: agency details")
            << false << "agency" << QStringLiteral("รายละเอียดหน่วยงาน");
    }
    void refusedWhenNextYearHasSetupByHand() {
        QFETCH(bool, closedFirst);
        QFETCH(QString, setup);
        QFETCH(QString, named);
        LedgerYear y;
        DropNext(y);
        BookYear(y);
        if (closedFirst) CloseYear(y.db(), LedgerYear::Year, kNew, Header());
        QStringList after;
        // Covers every setup table, including all settings values, so any change made by the
        // refused closing would show in the comparison.
        const QString everything = QStringLiteral(
            "SELECT 'A', ID, RNAME FROM TB_REGIS1 UNION ALL SELECT 'S', ID, RNAME FROM TB_REGIS2 "
            "UNION ALL SELECT 'B', ID, BACC FROM TB_BANK UNION ALL SELECT 'M', ID, MNAME FROM "
            "TB_MATH "
            "UNION ALL SELECT 'R', ID, RNAME FROM TB_RREWD UNION ALL SELECT 'C', ID, VALS FROM "
            "TB_CONFIG ORDER BY 1, 2");
        {
            auto dm = OpenNext(y);
            TDataUtil& n = dm->Data();
            const QStringList kinds = setup.split(u'+');
            if (kinds.contains(QLatin1String("activity")))
                InsertRow(n, QStringLiteral("TB_REGIS1"),
                          {{"RNAME", QStringLiteral("โครงการปีหน้า")}, {"FLAGS", 0}});
            if (setup == QLatin1String("sub-activity")) {
                // MAX(R1ID) in TB_REGIS2 picks a main activity that already has a sub-activity.
                const qint64 main =
                    Scalar(n, QStringLiteral("SELECT MAX(R1ID) FROM TB_REGIS2")).toLongLong();
                InsertRow(n, QStringLiteral("TB_REGIS2"),
                          {{"R1ID", main}, {"RNAME", QStringLiteral("งานย่อยปีหน้า")}, {"FLAGS", 0}});
            }
            if (kinds.contains(QLatin1String("account")))
                InsertRow(n, QStringLiteral("TB_BANK"),
                          {{"BACC", QStringLiteral("999-9-99999-9")},
                           {"BNAME", QStringLiteral("บัญชีใหม่")}});
            if (setup == QLatin1String("category"))
                InsertRow(n, QStringLiteral("TB_MATH"),
                          {{"MNAME", QStringLiteral("ค่าพาหนะ")}, {"FLAGS", 0}});
            if (setup == QLatin1String("revenue"))
                InsertRow(n, QStringLiteral("TB_RREWD"),
                          {{"RNAME", QStringLiteral("ค่าขายของเบ็ดเตล็ด")}, {"FLAGS", 0}});
            if (setup == QLatin1String("agency")) {
                TConfig c(n);
                c.WriteString(QStringLiteral("System"), QStringLiteral("Company"),
                              QStringLiteral("โรงเรียนบ้านปีหน้า"));
            }
            // Taken after the hand-made setup, this is what must survive the refused closing
            // unchanged.
            after = Rows(n, everything);
        }
        const QString expected =
            QStringLiteral("ปี %1 มีข้อมูลตั้งต้นที่บันทึกไว้เองแล้ว (%2) ไม่สามารถปิดบัญชีซ้ำทับได้ "
                           "ข้อมูลของปี %1 ยังอยู่ครบตามเดิม")
                .arg(kNew)
                .arg(named);
        QCOMPARE(CheckClosing(y.db(), LedgerYear::Year, kNew), expected);
        try {
            CloseYear(y.db(), LedgerYear::Year, kNew, Header());
            QFAIL("the closing was not refused");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), expected);
        }
        {
            auto dm = OpenNext(y);
            QCOMPARE(Rows(dm->Data(), everything), after);
        }
        DropNext(y);
    }

    // A year opened by hand and left as it started is replaced.
    void nextYearAsItStartedIsReplaced() {
        LedgerYear y;
        DropNext(y);
        BookYear(y);
        // Opening the year creates it as it starts, and reset closes it again without any bookings
        // or setup.
        OpenNext(y).reset();
        // A dialect that can rename the existing database gets no objection. Otherwise the message
        // asks for the existing year to be moved away first.
        QCOMPARE(CheckClosing(y.db(), LedgerYear::Year, kNew),
                 y.db().Dialect().CanRenameDatabase()
                     ? QString()
                     : QStringLiteral("ปี %1 มีฐานข้อมูลอยู่แล้วบนเครื่องแม่ข่าย ซึ่งไม่สามารถย้ายเก็บเป็นสำเนาได้ "
                                      "ให้ผู้ดูแลระบบย้ายฐานข้อมูลปี %1 ออกก่อน จึงจะปิดบัญชีซ้ำได้")
                           .arg(kNew));
        DropNext(y);
    }

    void secondClosingKeepsFirstAsBackup() {
        LedgerYear y;
        DropNext(y);
        BookYear(y);
        CloseYear(y.db(), LedgerYear::Year, kNew, Header());
        // A year holding only a closing's output is classed as replaceable.
        QCOMPARE(InspectClosingTarget(y.db(), kNew).State, TClosingTarget::Replaceable);
        // The Firebird server cannot rename a database, so even a replaceable year is refused
        // there and the test ends early.
        if (y.db().DataType() == tdtFirebird) {
            QCOMPARE(CheckClosing(y.db(), LedgerYear::Year, kNew),
                     QStringLiteral("ปี %1 มีฐานข้อมูลอยู่แล้วบนเครื่องแม่ข่าย ซึ่งไม่สามารถย้ายเก็บเป็นสำเนาได้ "
                                    "ให้ผู้ดูแลระบบย้ายฐานข้อมูลปี %1 ออกก่อน จึงจะปิดบัญชีซ้ำได้")
                         .arg(kNew));
            DropNext(y);
            return;
        }
        // A correction in the closed year, then the closing again.
        y.Receipt({1, 0}, QStringLiteral("25690930"), B(10));
        const TClosingSummary s = CloseYear(y.db(), LedgerYear::Year, kNew, Header());
        // The replaced year is kept under a _BAK_ name, which the summary reports and which must
        // exist afterwards.
        QVERIFY(s.Backup.startsWith(TDatFrm::YearDatabaseName(kNew) + QStringLiteral("_BAK_")));
        QVERIFY(Exists(y, s.Backup));
        auto dm = OpenNext(y);
        QCOMPARE(Sum(dm->Data(),
                     QStringLiteral("SELECT SUM(CASH+BANK+GOVEN) FROM TB_BUDGET WHERE FLAGS=7")),
                 Sum(y.db(), QStringLiteral("SELECT SUM(CASH+BANK+GOVEN) FROM TB_REGIS1")));
        // The connection is released before checking for the backup and dropping the year.
        dm.reset();
        // On the embedded engine the backup is a file beside the year, found through
        // FullDatabaseName.
        if (y.db().DataType() == tdtEmbed)
            QVERIFY(QFile::exists(y.db().FullDatabaseName(s.Backup)));
        DropNext(y);
    }

    void onlyTheNextYear_data() {
        QTest::addColumn<int>("year");
        QTest::newRow("the open year") << LedgerYear::Year;
        QTest::newRow("an earlier year") << LedgerYear::Year - 1;
        QTest::newRow("two years on") << LedgerYear::Year + 2;
    }

    void onlyTheNextYear() {
        QFETCH(int, year);
        LedgerYear y;
        const QStringList before = y.snapshot();
        try {
            CloseYear(y.db(), LedgerYear::Year, year, Header());
            QFAIL("accepted");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), QStringLiteral("ปิดบัญชีปี 2569 ได้เฉพาะไปเปิดใหม่ให้ปี 2570 เท่านั้น"));
        }
        // A refused year leaves the open year's rows unchanged and its connection open.
        QCOMPARE(y.snapshot(), before);
        QVERIFY(y.db().Connected());
    }

    void unfinishedYearIsNotOpened() {
        LedgerYear y;
        DropNext(y);
        // Closing the fixture's year without bookings is enough here, since only the marker
        // matters.
        CloseYear(y.db(), LedgerYear::Year, kNew, Header());
        {
            auto dm = OpenNext(y);
            // Writing the building marker into the finished year's settings makes it look like a
            // closing that stopped before finishing.
            InsertRow(dm->Data(), QStringLiteral("TB_CONFIG"),
                      {{"SECTOR", "System"}, {"ITEMS", YearBuildingItem}, {"VALS", "1"}});
        }
        // Kept on the stack so the same module can retry after the failed open.
        TDatFrm dm(y.folder());
        dm.Data().SetServerPortOverride(y.db().ServerPortOverride());
        try {
            dm.OpenYear(kNew);
            QFAIL("opened");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), IncompleteYearMessage);
        }
        // A refused open leaves no year open, shown by a year number of 0.
        QCOMPARE(dm.OpenYearNumber(), 0);
        QCOMPARE(InspectClosingTarget(y.db(), kNew).State, TClosingTarget::Unfinished);
        // A closing replaces it.
        CloseYear(y.db(), LedgerYear::Year, kNew, Header());
        // The same module that was refused now opens the replaced year.
        dm.OpenYear(kNew);
        QCOMPARE(dm.OpenYearNumber(), kNew);
        // The module lives to the end of the scope, so its connection is closed explicitly before
        // DropNext removes the year.
        dm.Data().Disconnect();
        DropNext(y);
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TstClosing)
#include "tst_closing.moc"
