// State revenue on a real year database: receipts by type, moves between
// cash and the bank, remittances of several types, deletes and the refused
// changes, checked on the stored rows, each type's holdings, the revenue
// activity's purses, the bank account, and that every stored balance equals
// a full recomputation. Built once per engine (embedded, Firebird server,
// MariaDB server).

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/staterevenue.h"
#include "ledger/ledger.h"
#include "ledger/maintenance.h"
#include "ledgerfixture.h"

#include <QTest>

namespace {

// Drives the state-revenue entry functions through short text scripts and checks what they store.
// initTestCase opens one LedgerYear and publishes it through g_year. Each case then builds a
// World, which adds fresh revenue types and bank accounts to that year and runs a script whose
// steps call SaveRevenueReceipt, SaveRevenueTransfer, SaveRevenueRemittance or DeleteRevenueRow.
// World records the IDs of the rows and lines these return, in writing order, so the N in "del N"
// counts every row written, including one per share. Checks read results back through World's
// helpers and LedgerYear, and World's destructor empties the revenue tables and recomputes
// balances.
const QDate kDay(2025, 11, 5); // 5 Nov 2568
using P = LedgerYear::P;

// Dereferences the parse result without a check, so every amount written in a script or a data
// table must parse as money, "-5" included.
Money A(const QString& text) {
    return *Money::parse(text);
}

// Borrowed pointer to the fixture's year, set in initTestCase and cleared in cleanupTestCase;
// World's constructor dereferences it, so a World may only be built while the tests run.
LedgerYear* g_year = nullptr;
// Counts the Worlds built so far; its value is put into the names of new types and accounts so
// that each case adds distinct ones to the shared year.
int g_case = 0;

// Two revenue types "A" and "B", two bank accounts.
struct World {
    LedgerYear& y;
    // a and b are the IDs of the two revenue types and account and other the two banks; day is the
    // offset from kDay that the next document will take.
    qint64 a = 0, b = 0, account = 0, other = 0;
    int day = 0;
    QList<qint64> rows; // revenue rows in the order the script wrote them
    // IDs of the ledger lines returned by transfers and remittances, in writing order; one
    // remittance may add more than one.
    QList<qint64> lines;
    World() : y(*g_year) {
        ++g_case;
        // The counter keeps these types apart from those of earlier cases, which stay in the year
        // because the destructor removes only rows and lines.
        a = y.AddRevenueKind(QStringLiteral("ค่าปรับ %1").arg(g_case));
        b = y.AddRevenueKind(QStringLiteral("ขายเอกสาร %1").arg(g_case));
        account = y.AddBank(QStringLiteral("700-%1").arg(g_case));
        other = y.AddBank(QStringLiteral("701-%1").arg(g_case));
    }
    ~World() {
        // Each case leaves the state revenue it wrote behind: clear it so
        // that the next case starts from nothing.
        y.exec(QStringLiteral("DELETE FROM TB_RDETAIL"));
        // Only the passbook rows and ledger lines of the Reward activity are removed, so other
        // data of the year stays; RecalcAll then brings the stored balances in line with what is
        // left.
        y.exec(QStringLiteral("DELETE FROM TB_DEPOSIT WHERE R1ID=?"), {LedgerYear::Reward});
        y.exec(QStringLiteral("DELETE FROM TB_BUDGET WHERE R1ID=?"), {LedgerYear::Reward});
        RecalcAll(y.db());
    }
    qint64 kind(const QString& k) const {
        // Any other letter gives 0, which the "receipt without type" case relies on to reach
        // RevenueNoKind.
        return k == QLatin1String("A") ? a : k == QLatin1String("B") ? b : 0;
    }
    qint64 bank(const QString& k) const {
        // Used only by edit steps, to move a bank receipt to "other"; unknown keys give 0.
        return k == QLatin1String("acc") ? account : k == QLatin1String("other") ? other : 0;
    }
    // Each document takes the next day, so the first document of a case is dated kDay, the second
    // a day later, and so on in script order.
    QDate nextDay() { return kDay.addDays(day++); }

    TRevenueReceipt receipt(const QString& k, const QString& amount, const QString& purse) {
        TRevenueReceipt r;
        r.Kind = kind(k);
        // Built before nextDay() advances the counter, so the bill number carries the same offset
        // as the date: the first document of a case gets 0 and kDay.
        r.BillNo = QStringLiteral("ร%1").arg(day);
        r.Date = nextDay();
        r.Script = QStringLiteral("รับเงิน");
        r.Amount = A(amount);
        // Any purse word other than "bank" means cash, and only bank receipts name an account, the
        // case's first one; an edit step may replace it afterwards.
        r.Purse = purse == QLatin1String("bank") ? rpBank : rpCash;
        r.Bank = purse == QLatin1String("bank") ? account : 0;
        return r;
    }
    // "A 60 B 20" -> shares; for remittances a purse follows each amount.
    QList<TRevenueShare> shares(const QStringList& t, bool withPurse) const {
        QList<TRevenueShare> out;
        // Walks the tokens two at a time, or three when a purse follows, ignoring a trailing lone
        // token. The flag is true for cash, so "A 40 cash B 20 bank" gives {a, 40, true} and {b,
        // 20, false}.
        for (int i = 0; i + 1 < t.size(); i += withPurse ? 3 : 2)
            out.append({kind(t[i]), A(t[i + 1]), withPurse && t[i + 2] == QLatin1String("cash")});
        return out;
    }
    // One step of a script: "recv A 100 cash", "dep A 60 B 20", "wd A 10",
    // "remit A 30 cash B 5 bank", "del N" (the N-th row written, from 0),
    // "edit N B 70 bank".
    void step(const QString& s) {
        // Repeated spaces are skipped; after takeFirst, t holds only the arguments, so t[0] is the
        // first of them.
        QStringList t = s.split(u' ', Qt::SkipEmptyParts);
        const QString op = t.takeFirst();
        TDataUtil& db = y.db();
        if (op == QLatin1String("recv")) {
            // A new receipt is saved with -1 as its row; edit steps pass an existing row ID
            // instead.
            rows.append(SaveRevenueReceipt(db, LedgerYear::Year, -1, receipt(t[0], t[1], t[2])));
        } else if (op == QLatin1String("dep") || op == QLatin1String("wd") ||
                   op == QLatin1String("depnoacc")) {
            TRevenueTransfer m;
            // Both dep and depnoacc move money to the bank; depnoacc differs only by naming no
            // account, which is how the RevenueNoAccount refusal is reached.
            m.SubKind = op == QLatin1String("wd") ? rsToCash : rsToBank;
            m.BillNo = QStringLiteral("ฝ%1").arg(day);
            m.Date = nextDay();
            m.Script = QStringLiteral("โอน");
            m.Bank = op == QLatin1String("depnoacc") ? 0 : account;
            m.Shares = shares(t, false);
            // A transfer writes one line whose rows, one per share, are found by Ids and appended
            // in ID order, so "recv A; recv B; dep A 60 B 20" puts A's share at index 2 and B's at
            // index 3.
            const qint64 line = SaveRevenueTransfer(db, LedgerYear::Year, m);
            lines.append(line);
            for (qint64 id : Ids(line))
                rows.append(id);
        } else if (op == QLatin1String("remit") || op == QLatin1String("remitnoacc")) {
            TRevenueRemittance m;
            m.BillNo = QStringLiteral("ส%1").arg(day);
            m.Date = nextDay();
            m.Script = QStringLiteral("ส่งคลัง");
            m.Bank = op == QLatin1String("remitnoacc") ? 0 : account;
            m.Shares = shares(t, true);
            // Each returned line's rows follow in ID order, so indexes keep counting across the
            // lines of one remittance.
            for (qint64 line : SaveRevenueRemittance(db, LedgerYear::Year, m)) {
                lines.append(line);
                for (qint64 id : Ids(line))
                    rows.append(id);
            }
        } else if (op == QLatin1String("del")) {
            // N indexes rows, so it must name a row written earlier by the same World; the entry
            // function decides whether the rest of its document goes with it.
            DeleteRevenueRow(db, LedgerYear::Year, rows.at(t[0].toInt()));
        } else if (op == QLatin1String("edit")) {
            // Arguments shift by one because t[0] is the row index: "edit 0 A 55 bank acc" gives
            // kind A, amount 55, the bank purse and account acc.
            TRevenueReceipt r = receipt(t[1], t[2], t[3]);
            // A fifth token overrides the account that receipt() gave the bank purse.
            if (t.size() > 4) r.Bank = bank(t[4]);
            SaveRevenueReceipt(db, LedgerYear::Year, rows.at(t[0].toInt()), r);
        } else {
            // A misspelt step fails the current test instead of being skipped silently.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
        }
    }
    void run(const QString& script) {
        // Steps are split on ';', trimmed and run in order; an exception from one step leaves the
        // later ones unrun.
        for (const QString& s : script.split(u';', Qt::SkipEmptyParts))
            step(s.trimmed());
    }
    // Collects every revenue row whose RESERV1 holds the given line ID, ascending by ID; a failed
    // query yields an empty list.
    QList<qint64> Ids(qint64 line) {
        QList<qint64> out;
        QSqlQuery q = y.db().NewQuery();
        q.prepare(y.db().Sql(
            QStringLiteral("SELECT ID FROM TB_RDETAIL WHERE RESERV1=? ORDER BY ID ASC")));
        q.addBindValue(qlonglong(line));
        if (q.exec())
            while (q.next())
                out.append(q.value(0).toLongLong());
        return out;
    }
    // "cash bank" of a type.
    QString held(qint64 k) {
        // Only the first holding returned for the type is read; an empty result gives an empty
        // string, which matches no expected "cash bank" pair.
        const QList<TRevenueHolding> h = RevenueHoldings(y.db(), k);
        return h.isEmpty() ? QString()
                           : h[0].Cash.toFixedString(2) + u' ' + h[0].Bank.toFixedString(2);
    }
    QString activity() {
        // Reads the Reward activity's two purses from what regis returns and formats them like
        // held().
        const P p = y.regis(1, LedgerYear::Reward);
        return p.cash.toFixedString(2) + u' ' + p.bank.toFixedString(2);
    }
    QString accountBalance() {
        // Balance stored on the case's first bank account, to two decimals.
        return y.money(QStringLiteral("TB_BANK"), account, QStringLiteral("BALANCE"))
            .toFixedString(2);
    }
};

// Returns the message of the OrvError the script throws, or an empty string if it runs through;
// other exceptions pass on to the test.
QString Fail(World& w, const QString& script) {
    try {
        w.run(script);
    } catch (const OrvError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TstStateRevenue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Selects the engine of this build before the year is created, and the year is published
        // through g_year before any World is built.
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    void cleanupTestCase() {
        // Clears the borrowed pointer before the owned year is destroyed, and stops the engine
        // last.
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }
    void holdings_data();
    void holdings();
    void receiptRows();
    void transferRows();
    void remittanceRows();
    void refused_data();
    void refused();
    void editReceipt_data();
    void editReceipt();
    void deleteDocument();
    void openingRowsCountInTheirPurse();
    void transferWithoutSharesCountsTheLine();

private:
    // Owns the year that g_year points to for the whole run.
    std::unique_ptr<LedgerYear> m_year;
};

// Scripts and what each type holds afterwards ("cash bank"), the revenue
// activity's purses and the account's balance.
void TstStateRevenue::holdings_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("heldA");
    QTest::addColumn<QString>("heldB");
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("account");
    QTest::newRow("cash receipt") << "recv A 100 cash"
                                  << "100.00 0.00"
                                  << "0.00 0.00"
                                  << "100.00 0.00"
                                  << "0.00";
    QTest::newRow("bank receipt") << "recv B 40.50 bank"
                                  << "0.00 0.00"
                                  << "0.00 40.50"
                                  << "0.00 40.50"
                                  << "40.50";
    // A has 100 cash and moves 60, leaving 40 cash and 60 bank; B has 50 and moves 20, leaving 30
    // and 20. The activity sums both, 70 cash and 80 bank, and the account received 60 + 20 = 80.
    QTest::newRow("two types, part to the bank") << "recv A 100 cash; recv B 50 cash; dep A 60 B 20"
                                                 << "40.00 60.00"
                                                 << "30.00 20.00"
                                                 << "70.00 80.00"
                                                 << "80.00";
    // The withdrawal takes back 10 of A's and all 20 of B's bank money: A is at 50/50, B at 50/0,
    // the activity at 100/50 and the account at 80 − 30 = 50.
    QTest::newRow("to the bank and back")
        << "recv A 100 cash; recv B 50 cash; dep A 60 B 20; wd A 10 B 20"
        << "50.00 50.00"
        << "50.00 0.00"
        << "100.00 50.00"
        << "50.00";
    // Every purse ends at zero: A pays its 40 cash and 60 bank, B its 30 cash and 20 bank, so a
    // single remittance draws on both purses of both types.
    QTest::newRow("remittance of several types from both purses")
        << "recv A 100 cash; recv B 50 cash; dep A 60 B 20; remit A 40 cash B 20 bank A 60 bank B "
           "30 cash"
        << "0.00 0.00"
        << "0.00 0.00"
        << "0.00 0.00"
        << "0.00";
    // B's 50 stays in the account because A's remittance of 30 is paid from cash alone.
    QTest::newRow("remittance from cash only touches no account")
        << "recv A 100 cash; recv B 50 bank; remit A 30 cash"
        << "70.00 0.00"
        << "0.00 50.00"
        << "70.00 50.00"
        << "50.00";
    // B's zero share is dropped while A's 60 is still moved, so B stays at zero in both purses.
    QTest::newRow("rows of amount 0 write nothing") << "recv A 100 cash; dep A 60 B 0"
                                                    << "40.00 60.00"
                                                    << "0.00 0.00"
                                                    << "40.00 60.00"
                                                    << "60.00";
    // Row 1 is the bank receipt of 30; deleting it takes the 30 out of the account as well as out
    // of A's bank purse.
    QTest::newRow("receipt deleted") << "recv A 100 cash; recv A 30 bank; del 1"
                                     << "100.00 0.00"
                                     << "0.00 0.00"
                                     << "100.00 0.00"
                                     << "0.00";
    // Index 3 is B's share of the transfer; deleting it removes A's share too, so both types are
    // back at their receipts, 100 and 50 in cash.
    QTest::newRow("transfer deleted as a whole")
        << "recv A 100 cash; recv B 50 cash; dep A 60 B 20; del 3"
        << "100.00 0.00"
        << "50.00 0.00"
        << "150.00 0.00"
        << "0.00";
}

void TstStateRevenue::holdings() {
    QFETCH(QString, script);
    QFETCH(QString, heldA);
    QFETCH(QString, heldB);
    QFETCH(QString, activity);
    QFETCH(QString, account);
    // A fresh World brings new types, so the expected holdings depend only on this row's script.
    World w;
    w.run(script);
    QCOMPARE(w.held(w.a), heldA);
    QCOMPARE(w.held(w.b), heldB);
    QCOMPARE(w.activity(), activity);
    QCOMPARE(w.accountBalance(), account);
    // The types' balances are what they hold.
    for (qint64 k : {w.a, w.b}) {
        // value(0) avoids indexing an empty list; each type's stored BALANCE in TB_RREWD must
        // equal its cash plus bank holding.
        const TRevenueHolding h = RevenueHoldings(w.y.db(), k).value(0);
        QCOMPARE(w.y.money(QStringLiteral("TB_RREWD"), k, QStringLiteral("BALANCE")),
                 h.Cash + h.Bank);
    }
    QCOMPARE(w.y.differences(), QStringList());
    QCOMPARE(w.y.orphans(), QStringList());
}

void TstStateRevenue::receiptRows() {
    World w;
    w.run(QStringLiteral("recv A 100 cash; recv B 40 bank"));
    // Index 0 is A's cash receipt, index 1 B's bank receipt.
    const qint64 cash = w.rows[0], bank = w.rows[1];
    auto v = [&](const char* table, qint64 id, const char* column) {
        return w.y.value(QString::fromLatin1(table), id, QString::fromLatin1(column)).toLongLong();
    };
    // A cash receipt stores purse 1 in RESERV2, and RESERV3 and RESERV4 stay 0: no account and no
    // passbook row.
    QCOMPARE(v("TB_RDETAIL", cash, "RESERV2"), qint64(1));
    QCOMPARE(v("TB_RDETAIL", cash, "RESERV3"), qint64(0));
    QCOMPARE(v("TB_RDETAIL", cash, "RESERV4"), qint64(0));
    QCOMPARE(v("TB_RDETAIL", cash, "FLAGS"), qint64(0));
    QCOMPARE(w.y.money("TB_RDETAIL", cash, "RECEIVE"), B(100));
    // RESERV1 links the receipt row to its line in TB_BUDGET, which belongs to the Reward activity
    // and carries the receipt's 100.
    const qint64 line = v("TB_RDETAIL", cash, "RESERV1");
    QCOMPARE(v("TB_BUDGET", line, "FLAGS"), qint64(12));
    QCOMPARE(v("TB_BUDGET", line, "R1ID"), LedgerYear::Reward);
    QCOMPARE(v("TB_BUDGET", line, "R2ID"), qint64(0));
    QCOMPARE(v("TB_BUDGET", line, "RESERV1"), qint64(1));
    QCOMPARE(v("TB_BUDGET", line, "RESERV2"), qint64(1));
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), B(100));
    QCOMPARE(w.y.money("TB_BUDGET", line, "RECEIVE"), B(100));

    // A bank receipt stores purse 2 and the account, and RESERV4 points to the TB_DEPOSIT row that
    // credits that account with the 40 and points back to the receipt's line.
    QCOMPARE(v("TB_RDETAIL", bank, "RESERV2"), qint64(2));
    QCOMPARE(v("TB_RDETAIL", bank, "RESERV3"), w.account);
    const qint64 bline = v("TB_RDETAIL", bank, "RESERV1");
    const qint64 deposit = v("TB_RDETAIL", bank, "RESERV4");
    QVERIFY(deposit > 0);
    QCOMPARE(v("TB_DEPOSIT", deposit, "BKID"), w.account);
    QCOMPARE(v("TB_DEPOSIT", deposit, "RESERV"), bline);
    QCOMPARE(v("TB_DEPOSIT", deposit, "R1ID"), LedgerYear::Reward);
    QCOMPARE(w.y.money("TB_DEPOSIT", deposit, "RECEIVE"), B(40));
    // Running balances: over all types, and within the type.
    QCOMPARE(w.y.money("TB_RDETAIL", bank, "BALANCE"), B(140));
    QCOMPARE(w.y.money("TB_RDETAIL", bank, "SBALANCE"), B(40));
    // Loading the receipt back yields the account and amount saved with it.
    QCOMPARE(LoadRevenueReceipt(w.y.db(), bank)->Bank, w.account);
    QCOMPARE(LoadRevenueReceipt(w.y.db(), bank)->Amount, B(40));
}

void TstStateRevenue::transferRows() {
    World w;
    w.run(QStringLiteral("recv A 100 cash; recv B 50 cash; dep A 60 B 20"));
    // One ledger line and one passbook row for the total, a row per type.
    QCOMPARE(w.lines.size(), 1);
    const qint64 line = w.lines[0];
    // The line carries purse 2 and the transfer total, 60 + 20 = 80.
    QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV2").toInt(), 2);
    QCOMPARE(w.y.money("TB_BUDGET", line, "RESERV4"), B(80));
    QCOMPARE(w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(line)),
             qint64(1));
    // Two receipts plus one row per share, so indexes 2 and 3 are A's and B's shares.
    QCOMPARE(w.rows.size(), 4);
    for (int i : {2, 3}) {
        const qint64 r = w.rows[i];
        QCOMPARE(w.y.value("TB_RDETAIL", r, "RESERV2").toInt(), 2);
        QCOMPARE(w.y.value("TB_RDETAIL", r, "RESERV3").toLongLong(), w.account);
        // Share rows leave RECEIVE and PAY empty; the moved amount is kept per type in SAMOUNT
        // instead.
        QCOMPARE(w.y.money("TB_RDETAIL", r, "RECEIVE"), Money());
        QCOMPARE(w.y.money("TB_RDETAIL", r, "PAY"), Money());
        QVERIFY(RevenueRowRole(w.y.db(), r) == TRevenueRole::Transfer);
    }
    QCOMPARE(w.y.money("TB_RDETAIL", w.rows[2], "SAMOUNT"), B(60));
    QCOMPARE(w.y.money("TB_RDETAIL", w.rows[3], "SAMOUNT"), B(20));
    // Starting from B's share row, the document's rows are both shares, A's first.
    QCOMPARE(RevenueDocumentRows(w.y.db(), w.rows[3]), (QList<qint64>{w.rows[2], w.rows[3]}));
}

void TstStateRevenue::remittanceRows() {
    World w;
    // Remitting 70 of A's cash and all 50 of B's bank money writes one line per purse, the cash
    // line first.
    w.run(QStringLiteral("recv A 100 cash; recv B 50 bank; remit A 70 cash B 50 bank"));
    QCOMPARE(w.lines.size(), 2);
    const qint64 cashLine = w.lines[0], bankLine = w.lines[1];
    for (qint64 line : {cashLine, bankLine}) {
        // No category: MCODE 0, the name kept.
        QCOMPARE(w.y.value("TB_BUDGET", line, "MCODE").toInt(), 0);
        QCOMPARE(w.y.value("TB_BUDGET", line, "MATNAME").toString().trimmed(),
                 QStringLiteral("เงินรายได้แผ่นดิน"));
        QCOMPARE(w.y.value("TB_BUDGET", line, "RESERV2").toInt(), 4);
    }
    // RESERV1 names the purse each line was paid from, and MATCH carries that line's total.
    QCOMPARE(w.y.value("TB_BUDGET", cashLine, "RESERV1").toInt(), 1);
    QCOMPARE(w.y.money("TB_BUDGET", cashLine, "MATCH"), B(70));
    QCOMPARE(w.y.value("TB_BUDGET", bankLine, "RESERV1").toInt(), 2);
    QCOMPARE(w.y.money("TB_BUDGET", bankLine, "MATCH"), B(50));
    // Only the bank line writes a passbook row, since only that part leaves the account.
    QCOMPARE(
        w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(cashLine)),
        qint64(0));
    QCOMPARE(
        w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(bankLine)),
        qint64(1));
    // The remitted amounts are in PAY, and only the bank row names the account. A's balance within
    // its type falls from 100 to 30, B's from 50 to 0.
    QCOMPARE(w.y.money("TB_RDETAIL", w.rows[2], "PAY"), B(70));
    QCOMPARE(w.y.value("TB_RDETAIL", w.rows[2], "RESERV3").toLongLong(), 0);
    QCOMPARE(w.y.money("TB_RDETAIL", w.rows[3], "PAY"), B(50));
    QCOMPARE(w.y.value("TB_RDETAIL", w.rows[3], "RESERV3").toLongLong(), w.account);
    QCOMPARE(w.y.money("TB_RDETAIL", w.rows[3], "SBALANCE"), Money());
    QCOMPARE(w.y.money("TB_RDETAIL", w.rows[2], "SBALANCE"), B(30));
    // Category 7 is not charged with the remittance.
    QCOMPARE(w.y.money("TB_MATH", 7, "BALANCE"), Money());
    QCOMPARE(w.y.differences(), QStringList());
}

// A refused step writes nothing.
void TstStateRevenue::refused_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    // Each setup built on this starts from 100 cash in A and 50 in B.
    const QString two = QStringLiteral("recv A 100 cash; recv B 50 cash");
    // B has only 50 cash, so 51 is refused, and A's valid share of 60 must not be written either.
    QTest::newRow("deposit above the cash of a type") << two << "dep A 60 B 51" << RevenueNoCash;
    QTest::newRow("withdrawal above the bank money") << two + "; dep A 60"
                                                     << "wd A 61" << RevenueNoDeposit;
    // Only A was deposited, so B has no bank money and even 1 is refused.
    QTest::newRow("withdrawal of a type without bank money") << two + "; dep A 60"
                                                             << "wd B 1" << RevenueNoDeposit;
    QTest::newRow("transfer without account") << two << "depnoacc A 10" << RevenueNoAccount;
    QTest::newRow("transfer of nothing") << two << "dep A 0 B 0" << RevenueNoTotal;
    QTest::newRow("negative share") << two << "dep A -5" << RevenueNegative;
    QTest::newRow("remittance bank part without account")
        << two + "; dep A 60"
        << "remitnoacc A 10 bank" << RevenueRemitNoAccount;
    QTest::newRow("remittance above the cash") << two << "remit B 50.01 cash" << RevenueRemitNoCash;
    QTest::newRow("remittance above the bank money") << two + "; dep A 60"
                                                     << "remit A 61 bank" << RevenueRemitNoDeposit;
    QTest::newRow("remittance of nothing") << two << "remit A 0 cash" << RevenueNoTotal;
    QTest::newRow("receipt of 0") << QString() << "recv A 0 cash" << RevenueNoAmount;
    QTest::newRow("receipt without type") << QString() << "recv X 10 cash" << RevenueNoKind;
    // Index 2 is A's transfer share; only receipt rows may be edited.
    QTest::newRow("edit of a transfer row") << two + "; dep A 60"
                                            << "edit 2 A 60 cash" << RevenueOnlyReceipts;
    // Index 2 is here the remittance row for A's 10 in cash.
    QTest::newRow("edit of a remittance row") << two + "; remit A 10 cash"
                                              << "edit 2 A 10 cash" << RevenueOnlyReceipts;
    // 60 of receipt 0's 100 is already in the bank, so deleting the receipt is refused.
    QTest::newRow("delete of a receipt already deposited") << two + "; dep A 60"
                                                           << "del 0" << RevenueSpent;
    // 40 of B's 50 was remitted, so lowering the receipt to 30 is refused.
    QTest::newRow("receipt lowered below what was remitted") << two + "; remit B 40 cash"
                                                             << "edit 1 B 30 cash" << RevenueSpent;
    // Index 2 is the deposit of 60 and index 3 the withdrawal of 50, which draws on the bank money
    // that deposit brought in.
    QTest::newRow("deposit deleted after the withdrawal") << two + "; dep A 60; wd A 50"
                                                          << "del 2" << RevenueSpent;
}

void TstStateRevenue::refused() {
    QFETCH(QString, setup);
    QFETCH(QString, step);
    QFETCH(QString, message);
    World w;
    w.run(setup);
    // Taken after the setup, so any write by the refused step, even one partway through a
    // document, shows as a difference.
    const QStringList before = w.y.snapshot();
    QCOMPARE(Fail(w, step), message);
    QCOMPARE(w.y.snapshot(), before);
}

// A bank receipt of 40 to "acc", then changed.
void TstStateRevenue::editReceipt_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("acc");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("sameDeposit");
    // Same account, new amount: the account holds 55 and the passbook row ID is kept.
    QTest::newRow("amount only") << "edit 0 A 55 bank acc"
                                 << "0.00 55.00"
                                 << "55.00"
                                 << "0.00" << true;
    // Moving to cash drops the passbook row, so RESERV4 no longer holds the old ID and no Reward
    // passbook row remains.
    QTest::newRow("to cash") << "edit 0 A 40 cash"
                             << "40.00 0.00"
                             << "0.00"
                             << "0.00" << false;
    // Moving to the other account puts the 40 there on a new passbook row and leaves acc at 0.
    QTest::newRow("to another account") << "edit 0 A 40 bank other"
                                        << "0.00 40.00"
                                        << "0.00"
                                        << "40.00" << false;
    // Changing only the type keeps the account and the passbook row, and A then holds nothing.
    QTest::newRow("to the other type") << "edit 0 B 40 bank acc"
                                       << "0.00 0.00"
                                       << "40.00"
                                       << "0.00" << true;
}

void TstStateRevenue::editReceipt() {
    QFETCH(QString, edit);
    QFETCH(QString, held);
    QFETCH(QString, acc);
    QFETCH(QString, other);
    QFETCH(bool, sameDeposit);
    World w;
    w.run(QStringLiteral("recv A 40 bank"));
    const qint64 row = w.rows[0];
    // Read before the edit so that sameDeposit can be checked against the value after it.
    const qint64 deposit = w.y.value("TB_RDETAIL", row, "RESERV4").toLongLong();
    w.run(edit);
    QCOMPARE(w.held(w.a), held);
    QCOMPARE(w.y.money("TB_BANK", w.account, "BALANCE").toFixedString(2), acc);
    QCOMPARE(w.y.money("TB_BANK", w.other, "BALANCE").toFixedString(2), other);
    QCOMPARE(w.y.value("TB_RDETAIL", row, "RESERV4").toLongLong() == deposit, sameDeposit);
    // 0 when the edit moves the receipt to cash, otherwise 1, the passbook row of the single bank
    // receipt.
    QCOMPARE(w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE R1ID=%1")
                           .arg(LedgerYear::Reward)),
             qint64(edit.contains(QLatin1String("cash")) ? 0 : 1));
    QCOMPARE(w.y.differences(), QStringList());
    QCOMPARE(w.y.orphans(), QStringList());
}

void TstStateRevenue::deleteDocument() {
    World w;
    w.run(QStringLiteral("recv A 100 cash; recv B 50 cash; dep A 60 B 20"));
    const qint64 line = w.lines[0];
    // Deleting A's share (index 2) must take B's share, the line and its passbook row with it.
    DeleteRevenueRow(w.y.db(), LedgerYear::Year, w.rows[2]);
    QVERIFY(!w.y.exists("TB_RDETAIL", w.rows[2]));
    QVERIFY(!w.y.exists("TB_RDETAIL", w.rows[3]));
    QVERIFY(!w.y.exists("TB_BUDGET", line));
    QCOMPARE(w.y.count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=%1").arg(line)),
             qint64(0));
    QCOMPARE(w.accountBalance(), QStringLiteral("0.00"));
    // With the transfer gone, both receipts are back in cash: 100 + 50.
    QCOMPARE(w.activity(), QStringLiteral("150.00 0.00"));
    QCOMPARE(w.y.differences(), QStringList());
}

// Opening rows have the activity's opening line as RESERV1; they count their
// own RECEIVE in the purse their own RESERV2 names, and only the opening
// form changes them.
void TstStateRevenue::openingRowsCountInTheirPurse() {
    World w;
    // Creates the Reward activity's opening line on the case's account; the rows below point to it
    // through RESERV1.
    const qint64 opening = w.y.Opening({LedgerYear::Reward, 0}, B(30), B(20), Money(), w.account);
    auto row = [&](qint64 kind, Money amount, int purse) {
        // The purse goes into RESERV2 with the codes receipts use, 1 for cash and 2 for bank.
        return w.y.insert("TB_RDETAIL", {{"RID", kind},
                                         {"RNAME", "ยกมา"},
                                         {"BILLNO", "ยกมา"},
                                         {"BILLDATE", "25681001"},
                                         {"SCRIPT", "ยอดยกมา"},
                                         {"RECEIVE", amount.toFixedString(4)},
                                         {"PAY", 0},
                                         {"RESERV1", opening},
                                         {"RESERV2", purse},
                                         {"RESERV3", 0},
                                         {"RESERV4", 0},
                                         {"FLAGS", 7}});
    };
    // A's 30 opens in cash and B's 20 in the bank.
    const qint64 cashRow = row(w.a, B(30), 1);
    row(w.b, B(20), 2);
    // The rows were inserted straight into the table rather than through the save functions, so
    // the stored balances are recomputed before holdings are read.
    RecalcAll(w.y.db());
    QCOMPARE(w.held(w.a), QStringLiteral("30.00 0.00"));
    QCOMPARE(w.held(w.b), QStringLiteral("0.00 20.00"));
    // They can be moved and remitted like any other money.
    w.run(QStringLiteral("dep A 10; remit B 20 bank"));
    QCOMPARE(w.held(w.a), QStringLiteral("20.00 10.00"));
    QCOMPARE(w.held(w.b), QStringLiteral("0.00 0.00"));
    QVERIFY(RevenueRowRole(w.y.db(), cashRow) == TRevenueRole::Opening);
    const QStringList before = w.y.snapshot();
    try {
        // Deleting an opening row must throw RevenueOpeningRow and leave the snapshot unchanged.
        DeleteRevenueRow(w.y.db(), LedgerYear::Year, cashRow);
        QFAIL("an opening row was deleted");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), RevenueOpeningRow);
    }
    QCOMPARE(w.y.snapshot(), before);
    // Removes the opening line by its ID before the World's destructor clears the rest.
    w.y.exec(QStringLiteral("DELETE FROM TB_BUDGET WHERE ID=?"), {opening});
}

// Transfers written before each type kept its share count the whole line
// (right for the one-type documents of that time).
void TstStateRevenue::transferWithoutSharesCountsTheLine() {
    World w;
    w.run(QStringLiteral("recv A 100 cash; dep A 60"));
    // With SAMOUNT cleared on the deposit row (index 1) no share is kept, so the holding must come
    // from the line's 60: A still shows 40 cash and 60 bank.
    w.y.exec(QStringLiteral("UPDATE TB_RDETAIL SET SAMOUNT=NULL WHERE ID=?"), {w.rows[1]});
    QCOMPARE(w.held(w.a), QStringLiteral("40.00 60.00"));
}

QTEST_MAIN(TstStateRevenue)
#include "tst_staterevenue.moc"
