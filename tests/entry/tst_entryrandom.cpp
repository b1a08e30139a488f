// A long seeded sequence of receipts, payments, bank moves, interest,
// refunds, clearings of advances, sends to and take-backs from the parent
// agency, edits that switch their account, purse, kind, direction,
// category, amount and date, deletes, and the other
// bookings that touch the same accounts and advances, after which every
// stored balance must equal a full recomputation and no row may be left
// pointing at something that is gone.
//
// ORV_ENTRY_SEED and ORV_ENTRY_STEPS override the seed and the length.

#include "common/errors.h"
#include "data/datautil.h"
#include "entry/bankmove.h"
#include "entry/interest.h"
#include "entry/parentdeposit.h"
#include "entry/payment.h"
#include "entry/receipt.h"
#include "entry/refund.h"
#include "entry/repayment.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"
#include "registers/bankaccounts.h"

#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {

// Replays a seeded random mix of bookings, edits and deletes against one LedgerYear. setUp adds
// activities and accounts once; each step() then picks an operation, builds its record from the
// same generator and returns a short text of what it did. Rows to edit or delete are drawn from
// queries sorted by ID, so a seed replays the same sequence on a fresh year. Refusals that a valid
// input may meet are caught and returned as text; any other OrvError leaves step() and fails the
// run. Problems runs a prefix of steps and checks balances and links; the test bisects for the
// shortest failing prefix.
class Scenario {
public:
    Scenario(LedgerYear& y, quint32 seed) : y(y), rnd(seed) {}

    // Six activities: three mains with sub 0, one main with two subs, and a sub of the school
    // main. Three accounts open at 20,000, nothing and 0.75, so cheques and moves meet accounts
    // that cannot cover them.
    void setUp() {
        for (int i = 1; i <= 3; ++i)
            acts.push_back({y.AddMain(QStringLiteral("สุ่มรับจ่าย %1").arg(i)), 0});
        const qint64 m = y.AddMain(QStringLiteral("สุ่มมีย่อย"));
        acts.push_back({m, y.AddSub(m, QStringLiteral("ย่อย ก"))});
        acts.push_back({m, y.AddSub(m, QStringLiteral("ย่อย ข"))});
        acts.push_back({LedgerYear::SchoolMain, y.SchoolSub(2)});
        banks.push_back(SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                        {QStringLiteral("E-1"), QStringLiteral("หนึ่ง"), B(20000)}));
        banks.push_back(SaveBankAccount(y.db(), LedgerYear::Year, -1,
                                        {QStringLiteral("E-2"), QStringLiteral("สอง"), Money()}));
        banks.push_back(
            SaveBankAccount(y.db(), LedgerYear::Year, -1,
                            {QStringLiteral("E-3"), QStringLiteral("สาม"), Amt("0.75")}));
    }

    // Runs one operation and returns what it did.
    QString step() {
        // pick in 0..99 sets the mix: of each hundred steps on average, 16 receipts, 16 payments,
        // 15 receipt edits, 17 payment edits, 8 side bookings, 12 small bookings, 2 opening
        // changes and 14 deletes.
        const int pick = int(rnd.bounded(100));
        if (pick < 16)
            return note("receipt", SaveReceipt(y.db(), LedgerYear::Year, -1, receipt(act())));
        if (pick < 32) {
            const TPayment p = payment(act());
            try {
                return note("payment", SavePayment(y.db(), LedgerYear::Year, -1, p));
            } catch (const OrvError& e) {
                // A cheque may not draw more than its account holds.
                if (e.message() != PaymentOverBalance || p.Method != pmCheque) throw;
                return QStringLiteral("payment refused: over the balance");
            }
        }
        if (pick < 47) {
            // RESERV3 0 leaves out the FLAGS 1 rows that interest edits draw from, those with
            // RESERV3 and RESERV4 set.
            const qint64 line = anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS=1 AND RESERV3=0");
            if (!line) return QStringLiteral("receipt edit: none");
            // One edit in three changes a single field of the loaded receipt; the rest replace it
            // with a fresh receipt for a random activity.
            if (rnd.bounded(3) == 0) {
                // One field changed, the rest as saved.
                TReceipt r = *LoadReceipt(y.db(), line);
                switch (rnd.bounded(3)) {
                case 0:
                    r.Date = day();
                    break;
                case 1:
                    // The bank is drawn whatever kind is picked, so a bank may be set on a receipt
                    // of any kind.
                    r.Kind = int(rnd.bounded(3));
                    r.Bank = anyBank();
                    break;
                default:
                    r.Script = QStringLiteral("แก้คำอธิบาย");
                    break;
                }
                return note("receipt edit of one field",
                            SaveReceipt(y.db(), LedgerYear::Year, line, r));
            }
            return note("receipt edit",
                        SaveReceipt(y.db(), LedgerYear::Year, line, receipt(act())));
        }
        if (pick < 64) {
            const qint64 line = anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS=2");
            if (!line) return QStringLiteral("payment edit: none");
            // Built before the branch, so it draws from the generator, advances docNo and may
            // insert a contract row even when the loaded payment then replaces it.
            TPayment p = payment(act());
            if (rnd.bounded(3) == 0) {
                // One field changed, the rest as saved.
                p = *LoadPayment(y.db(), line);
                switch (rnd.bounded(4)) {
                case 0:
                    p.Date = day();
                    break;
                case 1:
                    p.Method = int(rnd.bounded(2));
                    p.Bank = anyBank();
                    break;
                case 2:
                    // bounded's upper end is exclusive: categories 1 to 7.
                    p.Category = qint64(rnd.bounded(1, 8));
                    p.CategoryName.clear();
                    break;
                default:
                    p.Advance = !p.Advance;
                    p.Borrower = QStringLiteral("ผู้ยืมใหม่");
                    break;
                }
            }
            try {
                return note("payment edit", SavePayment(y.db(), LedgerYear::Year, line, p));
            } catch (const OrvError& e) {
                // The refusals a valid edit meets: an advance with clearings
                // stays an advance; a cheque may not overdraw its account.
                if (e.message() == PaymentOverBalance && p.Method == pmCheque)
                    return QStringLiteral("payment edit refused: over the balance");
                // PaymentAdvanceCleared is accepted only when the edit turned the advance off;
                // with p.Advance still true, or for any other error, it is rethrown.
                if (e.message() != PaymentAdvanceCleared || p.Advance) throw;
                return QStringLiteral("payment edit refused: advance with clearings");
            }
        }
        if (pick < 72) return sideBooking();
        if (pick < 84) return smallBooking();
        // About two steps in a hundred reset an account's opening: two times in three to a random
        // non-negative amount, otherwise to zero.
        if (pick < 86) {
            const qint64 bank = anyBank();
            const TBankAccount a = ReadBankAccount(y.db(), bank);
            SaveBankAccount(y.db(), LedgerYear::Year, bank,
                            {a.Number, a.Name, rnd.bounded(3) ? amount().abs() : Money()});
            return QStringLiteral("opening of account %1").arg(bank);
        }
        // Any line except FLAGS 11, 12 and 7; its kind is read first, since the row is gone after
        // DeleteLine.
        const qint64 line =
            anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS<>11 AND FLAGS<>12 AND FLAGS<>7");
        if (!line) return QStringLiteral("delete: no line");
        const int kind = y.value("TB_BUDGET", line, "FLAGS").toInt();
        const TDeleteResult r = DeleteLine(y.db(), line, LedgerYear::Year);
        return QStringLiteral("delete line %1 of kind %2 (%3 lines)")
            .arg(line)
            .arg(kind)
            .arg(r.LinesDeleted);
    }

private:
    // Clearings of advances and money sent to the parent agency and taken
    // back, new and edited.
    QString sideBooking() {
        // Seven cases: clearings one time in seven; repayments, sends and take-backs two in seven
        // each.
        switch (rnd.bounded(7)) {
        case 0: {
            const qint64 debtor = anyOf("SELECT ID FROM TB_DEBT");
            if (!debtor) return QStringLiteral("clearing: no advance");
            // The clearing takes its date as text from date(), and an amount that may be negative.
            return note("clearing", y.Clearing(debtor, date(), amount(), int(rnd.bounded(2))));
        }
        case 1:
        case 2: {
            // Half the time an existing document's BID is edited with Debtor left 0; otherwise a
            // new repayment goes to a random debtor.
            const qint64 line = rnd.bounded(2) ? anyOf("SELECT BID FROM TB_DOCUMENT") : 0;
            TRepayment r;
            r.Debtor = line ? 0 : anyOf("SELECT ID FROM TB_DEBT");
            if (!line && !r.Debtor) return QStringLiteral("repayment: no advance");
            r.BillNo = QStringLiteral("R%1").arg(++docNo);
            r.Date = day();
            r.Script = QStringLiteral("ส่งใช้");
            r.Amount = amount().abs();
            r.Kind = int(rnd.bounded(2));
            // Category here runs 0 to 7, one wider than elsewhere.
            r.Category = qint64(rnd.bounded(0, 8));
            try {
                return note(line ? "repayment edit" : "repayment",
                            SaveRepayment(y.db(), LedgerYear::Year, line ? line : -1, r));
            } catch (const OrvError& e) {
                if (e.message() != RepaymentOverBalance) throw;
                return QStringLiteral("repayment refused: over the balance");
            }
        }
        case 3:
        case 4: {
            // FLAGS 4 rows with RESERV1 0 are edited as sends; those with RESERV1 set are edited
            // as take-backs below.
            const qint64 line =
                rnd.bounded(2) ? anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS=4 AND RESERV1=0") : 0;
            const Act a = act();
            TParentSend t;
            t.Main = a.main;
            t.Sub = a.sub;
            t.BillNo = QStringLiteral("S%1").arg(++docNo);
            t.Date = day();
            t.Script = QStringLiteral("ส่งฝาก");
            t.Amount = amount().abs();
            t.Kind = int(rnd.bounded(3));
            // Source 0 half the time, otherwise a random account.
            t.Source = rnd.bounded(2) ? anyBank() : 0;
            try {
                return note(line ? "send edit" : "send",
                            SaveParentSend(y.db(), LedgerYear::Year, line ? line : -1, t));
            } catch (const OrvError& e) {
                if (e.message() != ParentSendBelowWithdrawn) throw;
                return QStringLiteral("send edit refused: below what was taken back");
            }
        }
        default: {
            const qint64 line =
                rnd.bounded(2) ? anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS=4 AND RESERV1<>0") : 0;
            TParentWithdrawal w;
            w.Deposit = line ? 0 : anyOf("SELECT ID FROM TB_GOVEN");
            if (!line && !w.Deposit) return QStringLiteral("withdrawal: no deposit");
            if (w.Deposit) {
                // A new take-back books to the activity of the deposit it draws from.
                w.Main = y.value("TB_GOVEN", w.Deposit, "R1ID").toLongLong();
                w.Sub = y.value("TB_GOVEN", w.Deposit, "R2ID").toLongLong();
            }
            w.BillNo = QStringLiteral("W%1").arg(++docNo);
            w.Date = day();
            w.Script = QStringLiteral("ถอน");
            // 1 to 299,999 satang on the scale amount() uses (100 units a satang), e.g. 250 gives
            // 2.50.
            w.Amount = Money::fromUnits(rnd.bounded(1, 300000) * 100);
            w.Target = rnd.bounded(2) ? anyBank() : 0;
            try {
                return note(line ? "withdrawal edit" : "withdrawal",
                            SaveParentWithdrawal(y.db(), LedgerYear::Year, line ? line : -1, w));
            } catch (const OrvError& e) {
                if (e.message() != ParentWithdrawalRefused) throw;
                return QStringLiteral("withdrawal refused: more than remains");
            }
        }
        }
    }

    // Bank moves, interest and refunds, new and edited.
    QString smallBooking() {
        // Six cases, one in six each: new and edited bank moves, new and edited interest, new and
        // edited refunds.
        switch (rnd.bounded(6)) {
        case 0:
            return bankMove(-1);
        case 1: {
            const qint64 line = anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS=3");
            if (!line) return QStringLiteral("bank move edit: none");
            return bankMove(line);
        }
        case 2:
            return note("interest", SaveInterest(y.db(), LedgerYear::Year, -1, interest(act())));
        case 3: {
            const qint64 line =
                anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS=1 AND RESERV3<>0 AND RESERV4<>0");
            if (!line) return QStringLiteral("interest edit: none");
            // One time in three the saved interest is kept; either way, half the time its bank is
            // then changed.
            TInterest t = rnd.bounded(3) == 0 ? *LoadInterest(y.db(), line) : interest(act());
            if (rnd.bounded(2)) t.Bank = anyBank();
            return note("interest edit", SaveInterest(y.db(), LedgerYear::Year, line, t));
        }
        case 4:
            return note("refund", SaveRefund(y.db(), LedgerYear::Year, -1, refund(act())));
        default: {
            const qint64 line = anyOf("SELECT ID FROM TB_BUDGET WHERE FLAGS=5");
            if (!line) return QStringLiteral("refund edit: none");
            return note("refund edit", SaveRefund(y.db(), LedgerYear::Year, line, refund(act())));
        }
        }
    }
    // line is -1 for a new move; for an existing one, one time in three a single field of the
    // loaded move changes, otherwise a fresh move replaces it.
    QString bankMove(qint64 line) {
        TBankMove m;
        if (line > 0 && rnd.bounded(3) == 0) {
            // One field changed, the rest as saved.
            m = *LoadBankMove(y.db(), line);
            switch (rnd.bounded(3)) {
            case 0:
                m.Date = day();
                break;
            case 1:
                m.Direction = int(rnd.bounded(2));
                break;
            default:
                m.Bank = anyBank();
                break;
            }
        } else {
            const Act a = act();
            m.Main = a.main;
            m.Sub = a.sub;
            m.BillNo = QStringLiteral("ฝ%1").arg(++docNo);
            m.Date = day();
            m.Script = QStringLiteral("ฝากถอน");
            // Smaller than other bookings, so that most moves find the money they move.
            m.Amount = Money::fromUnits(amount().units() / 4);
            if (m.Amount.isZero()) m.Amount = Money::fromBaht(1);
            m.Direction = int(rnd.bounded(2));
            m.Bank = anyBank();
        }
        try {
            return note(line > 0 ? "bank move edit" : "bank move",
                        SaveBankMove(y.db(), LedgerYear::Year, line, m));
        } catch (const OrvError& e) {
            // The one refusal a valid move meets: it would overdraw.
            if (e.message() != BankMoveOverAccount && e.message() != BankMoveOverCash) throw;
            return QStringLiteral("bank move refused: overdraft");
        }
    }
    TInterest interest(Act a) {
        TInterest t;
        t.Main = a.main;
        t.Sub = a.sub;
        // Each builder advances docNo, so every record gets its own bill number behind a prefix
        // for its kind.
        t.BillNo = QStringLiteral("ด%1").arg(++docNo);
        t.Date = day();
        t.Script = QStringLiteral("ดอกเบี้ย");
        t.Amount = amount();
        t.Bank = anyBank();
        return t;
    }
    TRefund refund(Act a) {
        TRefund r;
        r.Main = a.main;
        r.Sub = a.sub;
        r.BillNo = QStringLiteral("ค%1").arg(++docNo);
        r.Date = day();
        r.Script = QStringLiteral("คืนเงิน");
        r.Amount = amount();
        r.Category = qint64(rnd.bounded(1, 8));
        return r;
    }
    TReceipt receipt(Act a) {
        TReceipt r;
        r.Main = a.main;
        r.Sub = a.sub;
        r.BillNo = QStringLiteral("ร%1").arg(++docNo);
        r.Date = day();
        r.Script = QStringLiteral("รับเงิน");
        r.Amount = amount();
        r.Kind = int(rnd.bounded(3));
        // Only bank receipts get an account, and half of them a cheque number that reuses this
        // docNo.
        if (r.Kind == rkBank) {
            r.Bank = anyBank();
            r.ChequeNo = rnd.bounded(2) ? QStringLiteral("C%1").arg(docNo) : QString();
        }
        return r;
    }
    TPayment payment(Act a) {
        TPayment p;
        p.Main = a.main;
        p.Sub = a.sub;
        p.BillNo = QStringLiteral("จ%1").arg(++docNo);
        p.Date = day();
        p.Script = QStringLiteral("จ่ายเงิน");
        p.Amount = amount();
        p.Method = int(rnd.bounded(2));
        // Only cheques draw on an account; one payment in three is an advance with a borrower and
        // a loan number.
        if (p.Method == pmCheque) p.Bank = anyBank();
        p.Advance = rnd.bounded(3) == 0;
        if (p.Advance) {
            p.Borrower = QStringLiteral("ผู้ยืม %1").arg(docNo);
            p.LoanNo = QString::number(docNo);
        }
        p.Category = qint64(rnd.bounded(1, 8));
        // Now and then a loan contract made while the payment was open.
        if (rnd.bounded(4) == 0)
            p.Contract = y.insert(
                "TB_8500",
                {{"R1ID", a.main}, {"R2ID", a.sub}, {"BDID", 0}, {"BLNO", docNo}, {"NAME", "ผู้ยืม"}});
        return p;
    }
    // Problems reads these texts: " edit" in them triggers the check after the step, and " line "
    // shapes the tally key.
    QString note(const char* what, qint64 line) {
        return QStringLiteral("%1 line %2").arg(QString::fromLatin1(what)).arg(line);
    }
    Act act() { return acts[rnd.bounded(int(acts.size()))]; }
    qint64 anyBank() { return banks[rnd.bounded(int(banks.size()))]; }
    // A day of the year (the bookings refuse any other).
    QDate day() { return QDate(2025, 10, 1).addDays(rnd.bounded(365)); }
    // The same kind of day as text, Buddhist year then month and day padded with zeros: 2025-11-01
    // gives 25681101.
    QString date() {
        const QDate d = day();
        return QStringLiteral("%1%2%3")
            .arg(d.year() + 543)
            .arg(d.month(), 2, 10, QLatin1Char('0'))
            .arg(d.day(), 2, 10, QLatin1Char('0'));
    }
    // Whole baht or satang, about one in ten below zero, never zero.
    Money amount() {
        // satang runs 1 to 499,999; one time in three it is cut to whole baht, not below 100
        // (12,345 becomes 12,300); one time in ten it is negated; it is then scaled by 100 into
        // units.
        qint64 satang = rnd.bounded(1, 500000);
        if (rnd.bounded(3) == 0) satang = qMax<qint64>(100, satang - satang % 100);
        if (rnd.bounded(10) == 0) satang = -satang;
        return Money::fromUnits(satang * 100);
    }
    // The statement must carry no ORDER BY of its own; sorting by ID makes the pick repeat with
    // the seed. Returns 0 when no row matches, which callers read as none.
    qint64 anyOf(const char* statement) {
        QSqlQuery q = y.db().NewQuery();
        if (!q.exec(QString::fromLatin1(statement) + QStringLiteral(" ORDER BY ID")))
            throw OrvError("cannot pick");
        std::vector<qint64> ids;
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
        return ids.empty() ? 0 : ids[rnd.bounded(int(ids.size()))];
    }

    // y must outlive the Scenario; rnd is the only source of chance, and docNo numbers bills
    // across all kinds.
    LedgerYear& y;
    QRandomGenerator rnd;
    std::vector<Act> acts;
    std::vector<qint64> banks;
    int docNo = 0;
};

// Contracts left behind: linked to a line that is not an advance, or made
// for a payment that was saved without them.
QStringList ContractProblems(LedgerYear& y) {
    QStringList out;
    // Counts contracts whose BDID joins a FLAGS 2 row with RESERV3 0.
    const qint64 expense = y.count("SELECT COUNT(*) FROM TB_8500 c JOIN TB_BUDGET b ON b.ID=c.BDID "
                                   "WHERE b.FLAGS=2 AND b.RESERV3=0");
    if (expense) out << QStringLiteral("loan contract of an expense: %1").arg(expense);
    return out;
}

// What is wrong after the first n steps; empty when sound.
QStringList Problems(quint32 seed, int n, QString* lastStep = nullptr,
                     QMap<QString, int>* tally = nullptr) {
    // Each call builds a new LedgerYear and replays from the seed, so calls for different n share
    // no state.
    LedgerYear y;
    Scenario s(y, seed);
    s.setUp();
    for (int i = 0; i < n; ++i) {
        try {
            const QString what = s.step();
            // Right after every edit, so that a later booking does not mend
            // what the edit left wrong.
            if (what.contains(QLatin1String(" edit"))) {
                const QStringList p = y.differences();
                if (!p.isEmpty()) return p;
            }
            // lastStep is written only after that check passes.
            if (lastStep) *lastStep = what;
            if (tally) {
                const QString key =
                    what.startsWith(QLatin1String("delete line"))
                        ? QStringLiteral("delete kind ") + what.section(u' ', 5, 5)
                    : what.contains(QLatin1String(" line "))
                        ? what.section(QStringLiteral(" line "), 0, 0)
                        : QString(what).remove(QRegularExpression(QStringLiteral(" ?\\d+")));
                ++(*tally)[key];
            }
        } catch (const OrvError& e) {
            // Step numbers in the message count from 1.
            return {QStringLiteral("step %1 failed: %2").arg(i + 1).arg(e.message())};
        }
    }
    // After the last step come rows pointing at removed ones, stray contracts, then stored
    // balances against recomputation.
    QStringList p = y.orphans();
    p << ContractProblems(y);
    p << y.differences();
    return p;
}

} // namespace

class TstEntryRandom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void randomReceiptsAndPaymentsStayConsistent();
};

void TstEntryRandom::randomReceiptsAndPaymentsStayConsistent() {
    // qEnvironmentVariableIntValue yields 0 for a value that is not a number.
    const quint32 seed = qEnvironmentVariableIsSet("ORV_ENTRY_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ORV_ENTRY_SEED"))
                             : 20251101u;
    const int steps = qEnvironmentVariableIsSet("ORV_ENTRY_STEPS")
                          ? qEnvironmentVariableIntValue("ORV_ENTRY_STEPS")
                          : 1500;
    // The seed and the per-kind counts are printed, so a run can be repeated through
    // ORV_ENTRY_SEED and its mix seen.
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
    while (bad - good > 1) {
        const int mid = (good + bad) / 2;
        if (Problems(seed, mid).isEmpty())
            good = mid;
        else
            bad = mid;
    }
    QString last;
    // Reruns the found prefix for its problems and last step text; at most 20 problems go into the
    // message, falling back to the full run's list.
    const QStringList first = Problems(seed, bad, &last);
    QFAIL(qPrintable(QStringLiteral("seed %1: goes wrong after %2 of %3 steps; step %2 was: %4\n%5")
                         .arg(seed)
                         .arg(bad)
                         .arg(steps)
                         .arg(last, (first.isEmpty() ? problems : first).mid(0, 20).join(u'\n'))));
}

QTEST_MAIN(TstEntryRandom)
#include "tst_entryrandom.moc"
