// A long seeded sequence of bookings and deletes of every kind, after which
// every stored balance must equal a full recomputation and no row may be left
// pointing at something that is gone.
//
// ORV_LEDGER_SEED and ORV_LEDGER_STEPS override the seed and the length.

#include "common/errors.h"
#include "data/datautil.h"
#include "entry/payment.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

namespace {

// Builds a random ledger history on one LedgerYear from one seed; setUp must run before step,
// because act, anyBank and the revenue-row branch pick from the acts, banks and kinds pools it
// fills.
class Scenario {
public:
    Scenario(LedgerYear& y, quint32 seed) : y(y), rnd(seed) {}

    void setUp() {
        for (int i = 1; i <= 4; ++i)
            acts.push_back({y.AddMain(QStringLiteral("สุ่ม %1").arg(i)), 0});
        // Main ids 1 and 2 join the pool as they stand, with sub 0, alongside the four mains just
        // added.
        acts.push_back({1, 0});
        acts.push_back({2, 0});
        for (int i = 1; i <= 5; ++i)
            acts.push_back({LedgerYear::SchoolMain, y.SchoolSub(i)});
        const qint64 m = y.AddMain("สุ่มมีย่อย");
        acts.push_back({m, y.AddSub(m, "ย่อย ก")});
        acts.push_back({m, y.AddSub(m, "ย่อย ข")});
        // Three accounts; the first and third are opened with an amount, the second without one.
        banks.push_back(y.AddBank("R-1", B(20000)));
        banks.push_back(y.AddBank("R-2"));
        banks.push_back(y.AddBank("R-3", Amt("0.75")));
        kinds.push_back(y.AddRevenueKind("ค่าปรับ"));
        kinds.push_back(y.AddRevenueKind("ขายทรัพย์สิน"));
    }

    // Runs one operation and returns what it did.
    QString step() {
        // The pick from 0 to 99 chooses the operation by rising thresholds: 0–11 receipt (12 in
        // 100), 12–14 interest, and so on, up to 76–99 deleting a line (24 in 100).
        const int pick = int(rnd.bounded(100));
        // The activity and date are drawn on every step before any branch, even by branches that
        // ignore them.
        const Act a = act();
        const QString d = date();
        if (pick < 12) {
            // A purse from 0 to 2; only purse 1 is given an account, the others pass 0.
            const int purse = int(rnd.bounded(3));
            const qint64 bank = purse == 1 ? anyBank() : 0;
            return note("receipt", y.Receipt(a, d, amount(), purse, bank));
        }
        if (pick < 15) return note("interest", y.Interest(a, d, amount(), anyBank()));
        if (pick < 26) {
            const Money m = amount();
            return note("expense", y.Expense(a, d, m, category(), cheque(rnd.bounded(2), m)));
        }
        if (pick < 31) {
            qint64 debtor = 0;
            const Money m = amount();
            // A cheque one time in three; debtor receives an output that this test does not read.
            return note("advance", y.Advance(a, d, m, category(), cheque(rnd.bounded(3) == 0, m),
                                             &debtor, rnd.bounded(2)));
        }
        if (pick < 39) {
            // anyOf gives 0 when the table is empty, so the step books nothing and only reports
            // why.
            const qint64 debtor = anyOf("SELECT ID FROM TB_DEBT");
            if (!debtor) return QStringLiteral("clearing: no advance");
            return note("clearing", y.Clearing(debtor, d, amount(), int(rnd.bounded(2))));
        }
        if (pick < 46)
            return note("bank move", y.BankMove(a, d, amount(), int(rnd.bounded(2)), anyBank()));
        if (pick < 51) return note("send", y.Send(a, d, amount(), rnd.bounded(2) ? anyBank() : 0));
        if (pick < 56) {
            const qint64 g = anyOf("SELECT ID FROM TB_GOVEN");
            if (!g) return QStringLiteral("withdrawal: no deposit");
            // The withdrawal is booked against the deposit's own R1ID/R2ID activity, not the
            // randomly drawn one.
            const Act owner{y.value("TB_GOVEN", g, "R1ID").toLongLong(),
                            y.value("TB_GOVEN", g, "R2ID").toLongLong()};
            return note("withdrawal",
                        y.Withdraw(owner, d, g, amount(), rnd.bounded(2) ? anyBank() : 0));
        }
        if (pick < 60) return note("refund", y.Refund(a, d, amount(), category()));
        if (pick < 62) {
            // When this activity already has a FLAGS=7 line, an opening advance is booked instead
            // of a new opening.
            if (y.count(QStringLiteral(
                            "SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=7 AND R1ID=%1 AND R2ID=%2")
                            .arg(a.main)
                            .arg(a.sub)))
                return QStringLiteral("opening advance %1").arg(y.OpeningAdvance(a, amount()));
            return note("opening",
                        y.Opening(a, amount(), amount(), amount(), rnd.bounded(2) ? anyBank() : 0));
        }
        if (pick < 66) {
            Act lender = act();
            // A loan needs two different activities; equal main and sub skips the step.
            if (lender.main == a.main && lender.sub == a.sub)
                return QStringLiteral("borrowing: same activity");
            return QStringLiteral("borrowing record %1")
                .arg(y.Borrow(a, lender, d, amount(), int(rnd.bounded(2))));
        }
        if (pick < 69) {
            // Only TB_BDDEBT records with FLAGS=0 can be repaid.
            const qint64 rec = anyOf("SELECT ID FROM TB_BDDEBT WHERE FLAGS=0");
            if (!rec) return QStringLiteral("repayment: nothing outstanding");
            y.Repay(rec, d);
            return QStringLiteral("repayment of record %1").arg(rec);
        }
        if (pick < 71)
            return note("guarantee",
                        y.GuaranteeLine(d, int(rnd.bounded(1, 6)), int(rnd.bounded(3)), amount()));
        if (pick < 73)
            return note("revenue",
                        y.RevenueLine(d, int(rnd.bounded(1, 6)), int(rnd.bounded(3)), amount()));
        if (pick < 76) {
            const qint64 k = kinds[rnd.bounded(int(kinds.size()))];
            // One time in three the second amount is set and the first is an empty Money;
            // otherwise the reverse.
            const bool pay = rnd.bounded(3) == 0;
            return QStringLiteral("revenue row %1")
                .arg(y.RevenueRow(k, d, pay ? Money() : amount(), pay ? amount() : Money()));
        }
        // Lines with FLAGS 11 or 12 are never picked for deletion.
        const qint64 line = anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS<>11 AND FLAGS<>12");
        if (!line) return QStringLiteral("delete: no line");
        // The kind is read before DeleteLine, because the row is gone afterwards.
        const int kind = y.value("TB_BUDGET", line, "FLAGS").toInt();
        const TDeleteResult r = DeleteLine(y.db(), line, LedgerYear::Year);
        return QStringLiteral("delete line %1 of kind %2 (%3 lines)")
            .arg(line)
            .arg(kind)
            .arg(r.LinesDeleted);
    }

private:
    QString note(const char* what, qint64 line) {
        return QStringLiteral("%1 line %2").arg(QString::fromLatin1(what)).arg(line);
    }
    Act act() { return acts[rnd.bounded(int(acts.size()))]; }
    qint64 anyBank() { return banks[rnd.bounded(int(banks.size()))]; }
    // The account a payment is drawn on, when by cheque; cash when the
    // account does not hold the amount (a cheque may not overdraw).
    qint64 cheque(bool byCheque, Money m) {
        // Cash is 0; a cheque that ChequeOverdraws reports would overdraw falls back to cash.
        if (!byCheque) return 0;
        const qint64 bank = anyBank();
        return ChequeOverdraws(y.db(), -1, bank, m) ? 0 : bank;
    }
    // Categories 1 to 7.
    qint64 category() { return qint64(rnd.bounded(1, 8)); }
    // Mostly inside the year, a few days before it; whole baht or satang,
    // about one in ten below zero.
    QString date() {
        // A day from 1 Oct 2025 up to 364 days later, written as yyyymmdd with the Buddhist year
        // (year + 543), e.g. 2025-10-01 gives "25681001".
        const QDate day = QDate(2025, 10, 1).addDays(rnd.bounded(365));
        return QStringLiteral("%1%2%3")
            .arg(day.year() + 543)
            .arg(day.month(), 2, 10, QLatin1Char('0'))
            .arg(day.day(), 2, 10, QLatin1Char('0'));
    }
    Money amount() {
        // From 1 to 499999 satang; one in three is cut to whole baht (12345 becomes 12300), one in
        // ten is negated, and the result is scaled by 100 into Money units (12300 satang gives
        // 1230000).
        qint64 satang = rnd.bounded(1, 500000);
        if (rnd.bounded(3) == 0) satang -= satang % 100;
        if (rnd.bounded(10) == 0) satang = -satang;
        return Money::fromUnits(satang * 100);
    }
    qint64 anyOf(const char* statement) {
        QSqlQuery q = y.db().NewQuery();
        // ORDER BY ID keeps the candidate order fixed, so the same seed picks the same row; a
        // failed query throws OrvError, which Problems reports as a failed step.
        if (!q.exec(QString::fromLatin1(statement) + QStringLiteral(" ORDER BY ID")))
            throw OrvError("cannot pick");
        std::vector<qint64> ids;
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
        return ids.empty() ? 0 : ids[rnd.bounded(int(ids.size()))];
    }

    // Refers to a LedgerYear owned by the caller, which must outlive the Scenario.
    LedgerYear& y;
    QRandomGenerator rnd;
    std::vector<Act> acts;
    std::vector<qint64> banks;
    std::vector<qint64> kinds;
};

// What is wrong after the first n steps; empty when sound.
QStringList Problems(quint32 seed, int n, QString* lastStep = nullptr,
                     QMap<QString, int>* tally = nullptr) {
    // Each call replays from a fresh LedgerYear with the same seed, so a shorter n reproduces
    // exactly the first n steps of a longer run.
    LedgerYear y;
    Scenario s(y, seed);
    s.setUp();
    for (int i = 0; i < n; ++i) {
        try {
            const QString what = s.step();
            if (lastStep) *lastStep = what;
            // Tallies by the first word, or by "delete kind K" taken from field 5 of "delete line
            // X of kind K (…)"; skipped steps such as "clearing: no advance" count under
            // "clearing:".
            if (tally)
                ++(*tally)[what.startsWith(QLatin1String("delete line"))
                               ? QStringLiteral("delete kind ") + what.section(u' ', 5, 5)
                               : what.section(u' ', 0, 0)];
        } catch (const OrvError& e) {
            // The first OrvError ends the run, with a 1-based step number, and the orphan and
            // balance checks are not made.
            return {QStringLiteral("step %1 failed: %2").arg(i + 1).arg(e.message())};
        }
    }
    // Orphaned rows come first, then balance differences.
    QStringList p = y.orphans();
    p << y.differences();
    return p;
}

} // namespace

class TstLedgerRandom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void randomBookingsStayConsistent();
};

void TstLedgerRandom::randomBookingsStayConsistent() {
    // Unset variables fall back to seed 20251001 and 3000 steps.
    const quint32 seed = qEnvironmentVariableIsSet("ORV_LEDGER_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ORV_LEDGER_SEED"))
                             : 20251001u;
    const int steps = qEnvironmentVariableIsSet("ORV_LEDGER_STEPS")
                          ? qEnvironmentVariableIntValue("ORV_LEDGER_STEPS")
                          : 3000;
    qInfo("seed %u, %d steps", seed, steps);
    QMap<QString, int> tally;
    const QStringList problems = Problems(seed, steps, nullptr, &tally);
    QStringList counts;
    for (auto it = tally.begin(); it != tally.end(); ++it)
        counts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    qInfo("%s", qPrintable(counts.join(QStringLiteral(", "))));
    if (problems.isEmpty()) return;

    // Find the shortest prefix that still goes wrong.
    int good = 0, bad = steps;
    // Binary search that keeps the full run (bad) failing and treats the empty prefix (good) as
    // sound; it assumes that once a prefix goes wrong, every longer one does too. E.g. with 3000
    // steps first failing at 1700, the probes narrow down until bad is 1700.
    while (bad - good > 1) {
        const int mid = (good + bad) / 2;
        if (Problems(seed, mid).isEmpty())
            good = mid;
        else
            bad = mid;
    }
    QString last;
    // Replays the shortest failing prefix to capture the text of its last step; if that replay
    // finds nothing, the full run's problems are shown instead, at most 20 lines.
    const QStringList first = Problems(seed, bad, &last);
    QFAIL(qPrintable(QStringLiteral("seed %1: goes wrong after %2 of %3 steps; step %2 was: %4\n%5")
                         .arg(seed)
                         .arg(bad)
                         .arg(steps)
                         .arg(last, (first.isEmpty() ? problems : first).mid(0, 20).join(u'\n'))));
}

// Generates main(), which runs this test class.
QTEST_MAIN(TstLedgerRandom)
#include "tst_ledgerrandom.moc"
