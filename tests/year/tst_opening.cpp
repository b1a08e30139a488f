// The opening balances: saving them into a fresh year, into a year started by
// the closing, again unchanged, with a correction to zero, and around records
// that have moved since; the checks that refuse bad input before anything is
// written; reading them back.

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/bankaccounts.h"
#include "year/opening.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Parses eight-digit date text, the form the tables store, through TextToDate. Latin-1 conversion
// is enough because every date text here is plain digits.
QDate D(const char* text) {
    return TextToDate(QString::fromLatin1(text));
}

// Every SaveOpening, LoadOpening and CheckOpening call here gets this same setup: the fixture's
// year and its Reward and Insure activities. TotalsMismatch checks Reward's line against revenue
// records and Insure's line against guarantee records.
TOpeningSetup Setup() {
    return TOpeningSetup{LedgerYear::Year, LedgerYear::Reward, LedgerYear::Insure};
}

// Holds a fixture year together with the ids MakeYear creates in it. The ids stay 0 until MakeYear
// fills them. The unique_ptr keeps the LedgerYear at one address while a Year is moved out of
// MakeYear or into m_unwritten, so references taken through *t.y stay valid.
struct Year {
    std::unique_ptr<LedgerYear> y = std::make_unique<LedgerYear>();
    qint64 bank = 0;
    qint64 fines = 0, sales = 0;
    qint64 school1 = 0;
};

// Leaves bank money empty and the account at 0 unless they are passed, so a cash-only call gives a
// line with no passbook money. Fields not set here keep the defaults of TOpeningActivity.
TOpeningActivity Activity(qint64 main, qint64 sub, Money cash, Money bank = Money(),
                          qint64 account = 0) {
    TOpeningActivity a;
    a.Main = main;
    a.Sub = sub;
    a.Cash = cash;
    a.Bank = bank;
    a.Account = account;
    return a;
}

// Opening balances of several activities with cash, bank money, revenue in
// cash and in a bank, guarantees held, deposited and withdrawn, an advance
// and a parent-agency item.
TOpening Base(const Year& t) {
    TOpening o;
    o.BillNo = QStringLiteral("ยก 1/2568");
    o.Date = D("25681001");
    // Derives the description from the bill number and date. storedRecords expects this text in
    // the SCRIPT column of activity 1's line.
    o.Script = OpeningDescription(o.BillNo, o.Date);
    // Activity 1 holds 1000 cash and 500 in t.bank, and the school main's first sub holds 300
    // cash. Adding RV2's 40 to the 500 gives the 540 account balance that save expects for a fresh
    // year.
    o.Activities << Activity(1, 0, B(1000), B(500), t.bank)
                 << Activity(LedgerYear::SchoolMain, t.school1, B(300));
    // RV1 (80, account 0) and RV2 (40, t.bank) become Reward's totals in save: 80 cash and 40
    // bank.
    o.Revenue << TOpeningRevenue{0,
                                 0,
                                 D("25681001"),
                                 QStringLiteral("RV1"),
                                 t.fines,
                                 QStringLiteral("ค่าปรับ"),
                                 B(80),
                                 0}
              << TOpeningRevenue{0,
                                 0,
                                 D("25681001"),
                                 QStringLiteral("RV2"),
                                 t.sales,
                                 QStringLiteral("ขายของ"),
                                 B(40),
                                 t.bank};
    // The last field is stored as RESERV, as storedRecords shows. TotalsMismatch counts RESERV 0
    // or 1 as held and RESERV 2 as deposited. Held is 1000 from the first guarantee and deposited
    // is 2000 from the second. The third (RESERV 3, 500, no expiry) counts in neither sum.
    o.Guarantees << TOpeningGuarantee{0,
                                      0,
                                      D("25680501"),
                                      QStringLiteral("ส.1/68"),
                                      QStringLiteral("หจก. ก"),
                                      B(1000),
                                      D("25690501"),
                                      1,
                                      1}
                 << TOpeningGuarantee{0,
                                      0,
                                      D("25680601"),
                                      QStringLiteral("ส.2/68"),
                                      QStringLiteral("หจก. ข"),
                                      B(2000),
                                      D("25690601"),
                                      3,
                                      2}
                 << TOpeningGuarantee{0,
                                      0,
                                      D("25680701"),
                                      QStringLiteral("ส.3/68"),
                                      QStringLiteral("หจก. ค"),
                                      B(500),
                                      QDate(),
                                      1,
                                      3};
    // An advance of 700 on activity 1/0. movedRecords later repays 300 of it, and after that its
    // amount may no longer change.
    o.Advances << TOpeningAdvance{
        0, 0, D("25680915"), QStringLiteral("ย.9/68"), QStringLiteral("นายสมชาย ใจดี"), B(700),
        1, 0};
    // A 250 parent-agency item on activity 2/0. It becomes activity 2's goven total and is later
    // partly withdrawn in movedRecords.
    o.Deposits << TOpeningDeposit{
        0, 0, D("25680920"), QStringLiteral("ฝ.1/68"), QStringLiteral("ฝากต้นสังกัด"), B(250), 0,
        2, 0};
    return o;
}

// Base reads the ids stored here, so it must be given a Year built by this function.
Year MakeYear() {
    Year t;
    t.bank = t.y->AddBank(QStringLiteral("111-1-11111-1"));
    t.fines = t.y->AddRevenueKind(QStringLiteral("ค่าปรับ"));
    t.sales = t.y->AddRevenueKind(QStringLiteral("ค่าขายของ"));
    t.school1 = t.y->SchoolSub(1);
    return t;
}

// Reads the ID of the FLAGS=7 budget row for main/sub through count, which here yields a single
// value rather than a number of rows. save treats a result that is not positive as a missing line.
qint64 OpeningLineOf(LedgerYear& y, qint64 main, qint64 sub) {
    return y.count(QStringLiteral("SELECT ID FROM TB_BUDGET WHERE FLAGS=7 AND R1ID=%1 AND R2ID=%2")
                       .arg(main)
                       .arg(sub));
}

// Rows of a statement as "a|b|c" texts.
QStringList Rows(LedgerYear& y, const QString& statement) {
    // Rows come out in the statement's own order, so callers comparing several rows add ORDER BY.
    return RowTexts(y.db(), statement);
}

// Where the opening lines disagree with the records they are the totals of.
QStringList TotalsMismatch(LedgerYear& y) {
    // Each failed comparison adds a label, so an empty list means every compared total matched its
    // records.
    QStringList out;
    // Runs one aggregate through Sql() and falls back to zero Money when the query returns no row.
    auto sum = [&](const QString& s) {
        QSqlQuery q = y.db().NewQuery();
        q.exec(y.db().Sql(s));
        return q.next() ? Money::fromSqlValue(q.value(0)) : Money();
    };
    // Reads CASH, BANK and GOVEN of the FLAGS=7 row for main/sub. With no such row, p keeps its
    // default value.
    auto line = [&](qint64 main, qint64 sub) {
        LedgerYear::P p;
        QSqlQuery q = y.db().NewQuery();
        q.exec(QStringLiteral(
                   "SELECT CASH, BANK, GOVEN FROM TB_BUDGET WHERE FLAGS=7 AND R1ID=%1 AND R2ID=%2")
                   .arg(main)
                   .arg(sub));
        if (q.next())
            p = {Money::fromSqlValue(q.value(0)), Money::fromSqlValue(q.value(1)),
                 Money::fromSqlValue(q.value(2))};
        return p;
    };
    const auto rev = line(LedgerYear::Reward, 0);
    // Reward's cash must equal the revenue rows with RESERV2=1, and its bank the rows with
    // RESERV2=2. For Base these are 80 (RV1) and 40 (RV2).
    if (rev.cash != sum("SELECT SUM(RECEIVE) FROM TB_RDETAIL WHERE FLAGS=7 AND RESERV2=1"))
        out << "revenue cash";
    if (rev.bank != sum("SELECT SUM(RECEIVE) FROM TB_RDETAIL WHERE FLAGS=7 AND RESERV2=2"))
        out << "revenue bank";
    const auto ins = line(LedgerYear::Insure, 0);
    // For Base the held guarantees total 1000, from the first guarantee only.
    if (ins.cash != sum("SELECT SUM(RECEIVE) FROM TB_INSURE WHERE RESERV2=7 AND RESERV IN (0, 1)"))
        out << "guarantees held";
    // Deposited guarantees are the RESERV=2 rows plus any TB_GOVEN rows filed under Insure. For
    // Base that is 2000 + 0.
    if (ins.goven !=
        sum("SELECT SUM(RECEIVE) FROM TB_INSURE WHERE RESERV2=7 AND RESERV=2") +
            sum(QStringLiteral("SELECT SUM(RECEIVE) FROM TB_GOVEN WHERE FLAGS2=7 AND R1ID=%1")
                    .arg(LedgerYear::Insure)))
        out << "guarantees deposited";
    // Every other FLAGS=7 line is checked on two columns: GOVEN against its parent-agency items,
    // and BANK against the passbook rows that point at it.
    QSqlQuery q = y.db().NewQuery();
    q.exec(QStringLiteral("SELECT R1ID, R2ID, GOVEN, BANK, ID FROM TB_BUDGET WHERE FLAGS=7 AND "
                          "R1ID NOT IN (%1, %2)")
               .arg(LedgerYear::Reward)
               .arg(LedgerYear::Insure));
    while (q.next()) {
        const qint64 main = q.value(0).toLongLong(), sub = q.value(1).toLongLong();
        // For activity 2 in Base this is 250, from its one parent-agency item. Lines with no items
        // must hold zero.
        if (Money::fromSqlValue(q.value(2)) !=
            sum(QStringLiteral(
                    "SELECT SUM(RECEIVE) FROM TB_GOVEN WHERE FLAGS2=7 AND R1ID=%1 AND R2ID=%2")
                    .arg(main)
                    .arg(sub)))
            out << QStringLiteral("parent agency of %1/%2").arg(main).arg(sub);
        // Passbook rows point at their line through RESERV = line ID. For activity 1 in Base the
        // sum is 500.
        if (Money::fromSqlValue(q.value(3)) !=
            sum(QStringLiteral("SELECT SUM(RECEIVE) FROM TB_DEPOSIT WHERE RESERV=%1")
                    .arg(q.value(4).toLongLong())))
            out << QStringLiteral("bank row of %1/%2").arg(main).arg(sub);
    }
    return out;
}

// save_data stores these values as int because the column is int, and save compares the fetched
// int against them.
enum Scenario { FreshYear, AfterClosing, ResaveUnchanged, CorrectionToZero, MoveToOtherAccount };

} // namespace

class TstOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() {
        // The shared year is destroyed here, before the engine stops, because its LedgerYear was
        // built while the engine ran.
        m_unwritten.reset();
        LEDGER_STOP_ENGINE();
    }

    void save_data();
    void save();
    void storedRecords();
    void movedRecords_data();
    void movedRecords();
    void refused_data();
    void refused();
    void westernDatesAreRead();
    void dailyReportCountsOpeningRevenue();

private:
    // The refused rows write nothing: they share one year.
    std::unique_ptr<Year> m_unwritten;
};

void TstOpening::save_data() {
    // The expected figures after each scenario's saves. The money columns refer to t.bank unless
    // they name the second account.
    QTest::addColumn<int>("scenario");
    QTest::addColumn<Money>("cash"); // activity 1's opening line
    QTest::addColumn<Money>("bank");
    QTest::addColumn<Money>("balance");      // the account
    QTest::addColumn<Money>("otherBalance"); // the second account
    QTest::addColumn<int>("passbookRows");   // rows of the account
    QTest::addColumn<Money>("carried");      // its carry-forward row (0: none)

    // 500 of activity 1 and 40 of state revenue lie in the account.
    QTest::newRow("fresh year") << int(FreshYear) << B(1000) << B(500) << B(540) << B(0) << 2
                                << B(0);
    // The closing carried 550 into the account and 500 into activity 1's
    // opening line without a passbook row: saving links to that money.
    QTest::newRow("after a closing")
        << int(AfterClosing) << B(1000) << B(500) << B(590) << B(0) << 3 << B(50);
    // Loading and saving again must leave the same figures as a fresh year.
    QTest::newRow("re-saved unchanged")
        << int(ResaveUnchanged) << B(1000) << B(500) << B(540) << B(0) << 2 << B(0);
    // Cash and bank corrected to zero: the line keeps zeros, its passbook row goes.
    QTest::newRow("corrected to zero")
        << int(CorrectionToZero) << B(0) << B(0) << B(40) << B(0) << 1 << B(0);
    // Activity 1's 500 goes to the other account. t.bank keeps only RV2's 40 and its one row, and
    // the other account shows 500.
    QTest::newRow("moved to another account")
        << int(MoveToOtherAccount) << B(1000) << B(500) << B(40) << B(500) << 1 << B(0);
}

void TstOpening::save() {
    QFETCH(int, scenario);
    QFETCH(Money, cash);
    QFETCH(Money, bank);
    QFETCH(Money, balance);
    QFETCH(Money, otherBalance);
    QFETCH(int, passbookRows);
    QFETCH(Money, carried);

    Year t = MakeYear();
    LedgerYear& y = *t.y;
    // Used only by the move scenario. In every other row its balance must stay 0.
    const qint64 other = y.AddBank(QStringLiteral("222-2-22222-2"));
    TOpening o = Base(t);
    if (scenario == AfterClosing) {
        // What the closing leaves: the account's balance in its carry-forward
        // row and the activity's opening line without a passbook row.
        TBankAccount carried = ReadBankAccount(y.db(), t.bank);
        // The 550 is activity 1's 500 plus 50 more. After the save, the 500 is linked to the line,
        // so the carry-forward row shows 50 and the balance is 550 + 40 revenue = 590, over 3
        // rows.
        carried.Opening = B(550);
        SaveBankAccount(y.db(), LedgerYear::Year, t.bank, carried);
        // Writes activity 1's line directly, with the same 1000/500 as Base, so no passbook row
        // exists for its 500 when SaveOpening runs.
        y.RawLine({1, 0}, QStringLiteral("25681001"), bfOpening,
                  {{"CASH", "1000"}, {"BANK", "500"}, {"GOVEN", "0"}});
        RecalcActivity(y.db(), 1, 0);
    }
    // Every scenario first saves Base, and the later branches start from that saved state.
    SaveOpening(y.db(), Setup(), o);
    // Only the unchanged re-save compares against this snapshot.
    QStringList before = y.snapshot();

    if (scenario == ResaveUnchanged) {
        // Any difference the snapshot captures fails this row, so saving what was loaded must
        // leave every record as it was.
        SaveOpening(y.db(), Setup(), LoadOpening(y.db(), Setup()));
        QCOMPARE(y.snapshot(), before);
    } else if (scenario == CorrectionToZero) {
        TOpening again = LoadOpening(y.db(), Setup());
        // Only activity 1 is zeroed. RV2's 40 and its passbook row stay in t.bank, giving a
        // balance of 40 over 1 row.
        for (TOpeningActivity& a : again.Activities)
            if (a.Main == 1) a.Cash = a.Bank = Money();
        SaveOpening(y.db(), Setup(), again);
    } else if (scenario == MoveToOtherAccount) {
        TOpening again = LoadOpening(y.db(), Setup());
        for (TOpeningActivity& a : again.Activities)
            if (a.Main == 1) a.Account = other;
        SaveOpening(y.db(), Setup(), again);
    }

    const qint64 line = OpeningLineOf(y, 1, 0);
    QVERIFY(line > 0);
    // Exactly one line for activity 1 in every scenario: re-saving, zeroing or moving must not add
    // a second line, and a zeroed line must not be removed.
    QCOMPARE(y.count("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=7 AND R1ID=1"), qint64(1));
    QCOMPARE(y.money("TB_BUDGET", line, "CASH"), cash);
    QCOMPARE(y.money("TB_BUDGET", line, "BANK"), bank);
    // The figures seen through regis must match the TB_BUDGET row itself.
    QCOMPARE(y.regis(1, 1).cash, cash);
    QCOMPARE(y.regis(1, 1).bank, bank);
    QCOMPARE(BankBalance(y.db(), t.bank), balance);
    QCOMPARE(BankBalance(y.db(), other), otherBalance);
    QCOMPARE(y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=%1").arg(t.bank)),
             qint64(passbookRows));
    // Carry-forward rows are the ones with a negative RESERV. Only the after-closing row expects
    // one.
    const qint64 carryRows = y.count(
        QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV<0").arg(t.bank));
    QCOMPARE(carryRows, qint64(carried.isZero() ? 0 : 1));
    // Compared as text with two decimals, so the after-closing row expects "50.00".
    if (!carried.isZero())
        QCOMPARE(Rows(y, QStringLiteral("SELECT BALANCE FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV<0")
                             .arg(t.bank)),
                 QStringList{carried.toFixedString(2)});

    // The special activities and the parent-agency column are totals of their records.
    QCOMPARE(y.regis(1, LedgerYear::Reward).cash, B(80));
    QCOMPARE(y.regis(1, LedgerYear::Reward).bank, B(40));
    QCOMPARE(y.regis(1, LedgerYear::Insure).cash, B(1000));
    QCOMPARE(y.regis(1, LedgerYear::Insure).goven, B(2000));
    QCOMPARE(y.regis(1, 2).goven, B(250));
    QCOMPARE(y.regis(2, t.school1).cash, B(300));
    // Re-checks every line against its records using the sums traced in Base, not only the figures
    // asserted above.
    QCOMPARE(TotalsMismatch(y), QStringList());
    // Both whole-year checks of the fixture must report nothing after every scenario.
    QCOMPARE(y.differences(), QStringList());
    QCOMPARE(y.orphans(), QStringList());
}

void TstOpening::storedRecords() {
    Year t = MakeYear();
    LedgerYear& y = *t.y;
    SaveOpening(y.db(), Setup(), Base(t));
    const qint64 rev = OpeningLineOf(y, LedgerYear::Reward, 0);
    const qint64 ins = OpeningLineOf(y, LedgerYear::Insure, 0);
    const qint64 act2 = OpeningLineOf(y, 2, 0);
    // Dates in the Buddhist era; revenue in the purse its row names, bank
    // amounts with their own passbook row.
    const QString dep =
        Rows(y, QStringLiteral("SELECT ID FROM TB_DEPOSIT WHERE RESERV=%1").arg(rev)).value(0);
    // RV1 names no account, so its last two columns are 0. RV2 carries t.bank and dep, the
    // passbook row pointing at Reward's line; it is the only such row because RV2 is the only bank
    // revenue.
    QCOMPARE(Rows(y, "SELECT RID, BILLDATE, BILLNO, RECEIVE, RESERV1, RESERV2, RESERV3, RESERV4, "
                     "FLAGS FROM TB_RDETAIL ORDER BY ID"),
             (QStringList{QStringLiteral("%1|25681001|RV1|80.00|%2|1|0|0|7").arg(t.fines).arg(rev),
                          QStringLiteral("%1|25681001|RV2|40.00|%2|2|%3|%4|7")
                              .arg(t.sales)
                              .arg(rev)
                              .arg(t.bank)
                              .arg(dep)}));
    // Each guarantee's date is stored as both BILLDATE and SDATE. The third one has no expiry, so
    // EDATE is empty. The R1ID value is the same in every row.
    QCOMPARE(Rows(y, "SELECT R1ID, BID, BILLDATE, SDATE, EDATE, RECEIVE, TBILL, RESERV, RESERV2 "
                     "FROM TB_INSURE ORDER BY ID"),
             (QStringList{QStringLiteral("8|%1|25680501|25680501|25690501|1000.00|1|1|7").arg(ins),
                          QStringLiteral("8|%1|25680601|25680601|25690601|2000.00|3|2|7").arg(ins),
                          QStringLiteral("8|%1|25680701|25680701||500.00|1|3|7").arg(ins)}));
    // The borrower's name is stored in SCRIPT.
    QCOMPARE(
        Rows(y, "SELECT R1ID, R2ID, BILLDATE, SCRIPT, RECEIVE, RESERV FROM TB_DEBT ORDER BY ID"),
        QStringList{QStringLiteral("1|0|25680915|นายสมชาย ใจดี|700.00|7")});
    // The parent-agency item points through RESERV at activity 2's line, act2.
    QCOMPARE(Rows(y, "SELECT R1ID, R2ID, BILLDATE, RECEIVE, FLAGS1, FLAGS2, RESERV FROM TB_GOVEN "
                     "ORDER BY ID"),
             QStringList{QStringLiteral("2|0|25680920|250.00|0|7|%1").arg(act2)});
    QCOMPARE(Rows(y, "SELECT BILLNO, BILLDATE, SCRIPT FROM TB_BUDGET WHERE FLAGS=7 AND R1ID=1"),
             QStringList{QStringLiteral(
                 "ยก 1/2568|25681001|บันทึกยอดยกมาตามเอกสารเลขที่ ยก 1/2568 ลว.1 ต.ค.68")});

    // Read back as the form shows them, with their record numbers.
    const TOpening o = LoadOpening(y.db(), Setup());
    QCOMPARE(o.BillNo, QStringLiteral("ยก 1/2568"));
    QCOMPARE(o.Date, D("25681001"));
    QCOMPARE(o.Revenue.size(), 2);
    // Accounts read back as stored: RV2 keeps t.bank and RV1 keeps 0.
    QCOMPARE(o.Revenue[1].Account, t.bank);
    QCOMPARE(o.Revenue[0].Account, qint64(0));
    // An empty EDATE reads back as a null QDate.
    QCOMPARE(o.Guarantees[2].Expiry, QDate());
    QCOMPARE(o.Advances[0].Amount, B(700));
    // LoadOpening also lists a heading row for the school main with Sub -1. refused shows that
    // sending such a row back with money in it is rejected.
    bool headingSeen = false;
    for (const TOpeningActivity& a : o.Activities) {
        if (a.Main == LedgerYear::SchoolMain && a.Sub == -1) headingSeen = true;
        if (a.Main == 1) {
            QCOMPARE(a.Account, t.bank);
            QCOMPARE(a.Bank, B(500));
        }
        // Base gave activity 2 no goven; the 250 read back is the total of its parent-agency item.
        if (a.Main == 2) QCOMPARE(a.Goven, B(250));
    }
    QVERIFY(headingSeen);
}

void TstOpening::movedRecords_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("advance changed")
        << "advance amount"
        << "แท๊ป \"ลูกหนี้เงินยืม\" บรรทัดที่ 1: รายการเอกสารเลขที่ ย.9/68 มีรายการเคลื่อนไหวแล้ว "
           "ไม่สามารถเปลี่ยนจำนวนเงินหรือกิจกรรมได้";
    QTest::newRow("advance removed")
        << "advance removed"
        << "แท๊ป \"ลูกหนี้เงินยืม\": รายการเอกสารเลขที่ ย.9/68 มีรายการเคลื่อนไหวแล้ว ไม่สามารถลบได้";
    QTest::newRow("parent item changed")
        << "deposit amount"
        << "แท๊ป \"เงินฝากต้นสังกัด\" บรรทัดที่ 1: รายการเอกสารเลขที่ ฝ.1/68 มีรายการเคลื่อนไหวแล้ว "
           "ไม่สามารถเปลี่ยนจำนวนเงินหรือกิจกรรมได้";
    QTest::newRow("parent item removed")
        << "deposit removed"
        << "แท๊ป \"เงินฝากต้นสังกัด\": รายการเอกสารเลขที่ ฝ.1/68 มีรายการเคลื่อนไหวแล้ว ไม่สามารถลบได้";
    // An empty message means the save must succeed.
    QTest::newRow("texts of a moved record") << "advance text"
                                             << "";
}

void TstOpening::movedRecords() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    Year t = MakeYear();
    LedgerYear& y = *t.y;
    SaveOpening(y.db(), Setup(), Base(t));
    TOpening o = LoadOpening(y.db(), Setup());
    // The ids come from the loaded opening, because Base leaves every Id at 0 and only the save
    // assigns them.
    const qint64 debtor = o.Advances[0].Id;
    const qint64 item = o.Deposits[0].Id;
    // Later movements: 300 of the advance repaid, 100 taken back from the parent agency.
    y.Clearing(debtor, QStringLiteral("25681115"), B(300), 0);
    y.Withdraw({2, 0}, QStringLiteral("25681120"), item, B(100));
    QCOMPARE(y.money("TB_DEBT", debtor, "CASH"), B(300));
    // For refused rows the year must match this snapshot, which already includes the later
    // movements.
    const QStringList before = y.snapshot();

    // Each row changes one thing. Amount changes and removals are refused, while a borrower text
    // change goes through.
    if (what == QLatin1String("advance amount")) o.Advances[0].Amount = B(900);
    if (what == QLatin1String("advance removed")) o.Advances.clear();
    if (what == QLatin1String("deposit amount")) o.Deposits[0].Amount = B(200);
    if (what == QLatin1String("deposit removed")) o.Deposits.clear();
    if (what == QLatin1String("advance text"))
        o.Advances[0].Borrower = QStringLiteral("นายสมชาย ใจดีมาก");

    if (message.isEmpty()) {
        SaveOpening(y.db(), Setup(), o);
        // Updated in place: the repayments stay with the same record.
        QCOMPARE(y.value("TB_DEBT", debtor, "SCRIPT").toString().trimmed(),
                 QStringLiteral("นายสมชาย ใจดีมาก"));
        QCOMPARE(y.money("TB_DEBT", debtor, "CASH"), B(300));
        // One TB_DOCUMENT row still refers to the advance after the save.
        QCOMPARE(
            y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE DID=%1").arg(debtor)),
            qint64(1));
        // The 100 withdrawn from the parent-agency item also stays in place.
        QCOMPARE(y.money("TB_GOVEN", item, "WITHDRAWAL"), B(100));
        QCOMPARE(y.differences(), QStringList());
        return;
    }
    // A refused save must throw OrvError with the exact message and, as the snapshot check after
    // it shows, write nothing.
    try {
        SaveOpening(y.db(), Setup(), o);
        // Reached only if SaveOpening returns without throwing.
        QFAIL("saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(y.snapshot(), before);
}

void TstOpening::refused_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    // Prefix of every activity-tab message. Row numbers count from 1, as refused numbers the
    // activities.
    const QString t1 = QStringLiteral("แท๊ป \"ทะเบียนคุมงบประมาณ\" ");
    QTest::newRow("bank money without account")
        << "no account" << t1 + "บรรทัดที่ 1: " + OpeningNoBankAccount;
    // Row 2 is the school sub's line, whose cash refused sets to -5.
    QTest::newRow("negative cash") << "negative" << t1 + "บรรทัดที่ 2: จำนวนเงินต้องไม่ติดลบ";
    // Base has two activity lines, so each appended line is row 3.
    QTest::newRow("heading row")
        << "heading"
        << t1 + "บรรทัดที่ 3: รายการ \"เงินรายได้สถานศึกษา\" เป็นรายการหลัก ควรบันทึกข้อมูลในรายการย่อย";
    QTest::newRow("same activity twice") << "duplicate activity" << t1 + "บรรทัดที่ 3: ซ้ำกับบรรทัดที่ 1";
    QTest::newRow("unknown activity")
        << "unknown activity" << t1 + "บรรทัดที่ 3: ไม่พบกิจกรรมหลักที่เลือกในทะเบียน";
    // Row 2 of the revenue tab is RV2.
    QTest::newRow("revenue without date") << "revenue no date"
                                          << "แท๊ป \"เงินรายได้แผ่นดิน\" บรรทัดที่ 2: ยังไม่ได้ระบุวันที่";
    // The opening lines and the revenue held are dated in the open year;
    // what was carried in from earlier years keeps its own date.
    QTest::newRow("header dated after the year")
        << "header after" << DateOutsideYearMessage(LedgerYear::Year);
    // Header-date messages carry no tab or row prefix.
    QTest::newRow("header dated before the year")
        << "header before" << DateOutsideYearMessage(LedgerYear::Year);
    QTest::newRow("revenue dated after the year")
        << "revenue after"
        << "แท๊ป \"เงินรายได้แผ่นดิน\" บรรทัดที่ 2: " + DateOutsideYearMessage(LedgerYear::Year);
    QTest::newRow("revenue dated before the year")
        << "revenue before"
        << "แท๊ป \"เงินรายได้แผ่นดิน\" บรรทัดที่ 1: " + DateOutsideYearMessage(LedgerYear::Year);
    // A number made only of spaces counts as missing.
    QTest::newRow("guarantee without number") << "guarantee no number"
                                              << "แท๊ป \"เงินประกันสัญญา\" บรรทัดที่ 1: ยังไม่ได้ระบุที่เอกสาร";
    QTest::newRow("unknown revenue kind")
        << "revenue kind"
        << "แท๊ป \"เงินรายได้แผ่นดิน\" บรรทัดที่ 1: ยังไม่ได้เลือกประเภทรายได้";
    QTest::newRow("advance of a main with sub-activities")
        << "advance main"
        << "แท๊ป \"ลูกหนี้เงินยืม\" บรรทัดที่ 1: กิจกรรม \"เงินรายได้สถานศึกษา\" มีกิจกรรมย่อย ต้องเลือกกิจกรรมย่อย";
    QTest::newRow("sub-activity of another main")
        << "foreign sub"
        << "แท๊ป \"เงินฝากต้นสังกัด\" บรรทัดที่ 1: กิจกรรมย่อยที่เลือกไม่ได้อยู่ในกิจกรรมหลักที่เลือก";
    QTest::newRow("parent item without activity")
        << "deposit no activity"
        << "แท๊ป \"เงินฝากต้นสังกัด\" บรรทัดที่ 1: ยังไม่ได้เลือกกิจกรรมหลัก";
    QTest::newRow("duplicate advance") << "duplicate advance"
                                       << "แท๊ป \"ลูกหนี้เงินยืม\" บรรทัดที่ 2: ซ้ำกับบรรทัดที่ 1";
    QTest::newRow("negative guarantee") << "negative guarantee"
                                        << "แท๊ป \"เงินประกันสัญญา\" บรรทัดที่ 2: จำนวนเงินต้องไม่ติดลบ";
    // No saved advance has this id in the unwritten year, so the row seems to have been removed.
    QTest::newRow("removed meanwhile")
        << "stale id"
        << "แท๊ป \"ลูกหนี้เงินยืม\" บรรทัดที่ 1: ไม่พบรายการที่บันทึกไว้ อาจถูกลบไปแล้ว";
}

void TstOpening::refused() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    // Built on the first row and reused by the rest. Sharing holds only because every row must
    // leave the year unchanged, which the snapshot comparison at the end checks.
    if (!m_unwritten) m_unwritten = std::make_unique<Year>(MakeYear());
    Year& t = *m_unwritten;
    LedgerYear& y = *t.y;
    TOpening o = Base(t);
    // Rows numbered as the form shows them.
    for (int i = 0; i < o.Activities.size(); ++i)
        o.Activities[i].Row = i + 1;
    // Each row breaks exactly one field of Base and leaves the rest valid, so only the intended
    // check can fire.
    if (what == QLatin1String("no account")) o.Activities[0].Account = 0;
    if (what == QLatin1String("negative")) o.Activities[1].Cash = B(-5);
    if (what == QLatin1String("heading"))
        o.Activities << Activity(LedgerYear::SchoolMain, -1, B(10));
    if (what == QLatin1String("duplicate activity")) o.Activities << Activity(1, 0, B(5));
    if (what == QLatin1String("unknown activity")) o.Activities << Activity(999, 0, B(5));
    if (what == QLatin1String("revenue no date")) o.Revenue[1].Date = QDate();
    if (what == QLatin1String("header after")) o.Date = D("25691001");
    if (what == QLatin1String("header before")) o.Date = D("25680930");
    if (what == QLatin1String("revenue after"))
        o.Revenue[1].Date = QDate::currentDate().addYears(1);
    // Revenue dated before the year targets row 1, while revenue dated after targets row 2,
    // matching the row numbers in their messages.
    if (what == QLatin1String("revenue before")) o.Revenue[0].Date = D("25680930");
    if (what == QLatin1String("guarantee no number")) o.Guarantees[0].BillNo = QStringLiteral("  ");
    if (what == QLatin1String("revenue kind")) o.Revenue[0].Kind = 0;
    if (what == QLatin1String("advance main")) o.Advances[0].Main = LedgerYear::SchoolMain;
    // t.school1 belongs to the school main, while the item's main is 2.
    if (what == QLatin1String("foreign sub")) o.Deposits[0].Sub = t.school1;
    if (what == QLatin1String("deposit no activity")) o.Deposits[0].Main = 0;
    // The copy keeps the same Id and fields, so row 2 repeats row 1.
    if (what == QLatin1String("duplicate advance")) o.Advances << o.Advances[0];
    if (what == QLatin1String("negative guarantee")) o.Guarantees[1].Amount = B(-1);
    if (what == QLatin1String("stale id")) o.Advances[0].Id = 4242;

    const QStringList before = y.snapshot();
    // CheckOpening returns the message without writing anything, and SaveOpening must throw the
    // same text, so checking and saving refuse the same input.
    QCOMPARE(CheckOpening(y.db(), Setup(), o), message);
    try {
        SaveOpening(y.db(), Setup(), o);
        QFAIL("saved");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(y.snapshot(), before);
}

void TstOpening::westernDatesAreRead() {
    Year t = MakeYear();
    LedgerYear& y = *t.y;
    // Written by an earlier version with the Western year.
    y.insert("TB_DEBT", {{"R1ID", 1},
                         {"R2ID", 0},
                         {"BILLNO", "OLD"},
                         {"BILLDATE", "20250915"},
                         {"SCRIPT", "ผู้ยืมเดิม"},
                         {"RECEIVE", "100"},
                         {"RESERV", 7},
                         {"CASH", 0},
                         {"DOCU", 0}});
    TOpening o = LoadOpening(y.db(), Setup());
    QCOMPARE(o.Advances.size(), 1);
    // A Western-year text is read as that year and not shifted.
    QCOMPARE(o.Advances[0].Date, QDate(2025, 9, 15));
    // Saved again, it is stored in the Buddhist era.
    SaveOpening(y.db(), Setup(), o);
    // A single BILLDATE row means the save rewrote the inserted advance rather than adding a
    // second one.
    QCOMPARE(Rows(y, "SELECT BILLDATE FROM TB_DEBT"), QStringList{"25680915"});
}

void TstOpening::dailyReportCountsOpeningRevenue() {
    // The opening revenue lies in the purse its row names.
    Year t = MakeYear();
    LedgerYear& y = *t.y;
    SaveOpening(y.db(), Setup(), Base(t));
    QSqlQuery q = y.db().NewQuery();
    // The join keeps every revenue row even without a matching budget line. The aliases are the
    // column names in the result handed to RevenuePurses.
    QVERIFY(q.exec(y.db().Sql("SELECT b.RESERV1 AS BD1, b.RESERV2 AS BD2, b.RESERV4, r.FLAGS AS "
                              "RFLAGS, r.RESERV2 AS RPURSE, "
                              "r.RECEIVE AS RAMOUNT FROM TB_RDETAIL r LEFT OUTER JOIN TB_BUDGET b "
                              "ON r.RESERV1=b.ID ORDER BY r.ID")));
    // Following Base, RV1's 80 counts as cash and RV2's 40 as bank.
    const TCashBank held = RevenuePurses(q);
    QCOMPARE(held.Cash, B(80));
    QCOMPARE(held.Bank, B(40));
}

QTEST_GUILESS_MAIN(TstOpening)
#include "tst_opening.moc"
