/*
 * Fills the open year with a reproducible synthetic workload and offers a switch for the Firebird
 * forced-writes setting. BuildSynthYear first adds activities and five bank accounts through
 * prepared INSERT … RETURNING statements. It then reads every activity back to decide which ones
 * take lines and generates all ledger lines in memory from one seeded TRng. The lines are sorted
 * into entry order, given explicit record numbers after the highest existing ones, and inserted
 * with their passbook rows, followed by state-revenue rows. All of this runs in one transaction
 * that recalculates balances, commits, and only then moves the sequences past the numbers used.
 */
#include "synthyear.h"

#include "common/errors.h"
#include "common/money.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "ledger/ledger.h"
#include "ledger/maintenance.h"
#include "registers/bankaccounts.h"

#include <QSqlError>
#include <QSqlQuery>

#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A small deterministic generator: the same seed gives the same year with
// any standard library (the distributions of <random> are not portable).
class TRng {
public:
    // The generator's whole state comes from the seed, so the whole year follows from
    // TSynthSpec.Seed.
    explicit TRng(quint32 seed) : m_gen(seed) {}
    // 0 .. n-1
    int Below(int n) { return int(m_gen() % quint32(n)); }
    // True for draws 0 to percent-1; for example, Chance(5) holds on 5 of the 100 values.
    bool Chance(int percent) { return Below(100) < percent; }
    // baht from..to with random satang
    Money Amount(int fromBaht, int toBaht) {
        // Both ends are inclusive: Amount(50, 50) always gives 50 baht plus a random
        // Below(100)*100 units.
        return Money::fromUnits(qint64(fromBaht + Below(toBaht - fromBaht + 1)) * Money::Scale +
                                Below(100) * 100);
    }

private:
    // The output sequence of std::mt19937 for a given seed is fixed by the standard. Taking its
    // raw values modulo n avoids the distributions.
    std::mt19937 m_gen;
};

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}
QVariant Mv(Money m) {
    return m.toSqlValue();
}

// Throws with the statement text attached, so a bad column shows in the error.
void Prepare(QSqlQuery& q, const QString& statement) {
    if (!q.prepare(statement))
        throw OrvError(q.lastError().text() + QStringLiteral(" in ") + statement);
}

// Binds values by position in list order. Any failure throws with the last query text.
void Exec(QSqlQuery& q, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) throw OrvError(q.lastError().text() + QStringLiteral(" in ") + q.lastQuery());
}

// Forward-only, because the rows are read once in order.
std::vector<qint64> Ids(TDataUtil& db, const QString& statement) {
    std::vector<qint64> ids;
    QSqlQuery q = db.NewQuery();
    q.setForwardOnly(true);
    if (!q.exec(statement)) throw OrvError(q.lastError().text());
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

// An empty table gives 0, so the first explicit record number becomes 1.
qint64 MaxId(TDataUtil& db, const QString& table) {
    QSqlQuery q = db.NewQuery();
    if (!q.exec(QStringLiteral("SELECT MAX(ID) FROM ") + table) || !q.next())
        throw OrvError(q.lastError().text());
    return q.value(0).isNull() ? 0 : q.value(0).toLongLong();
}

// A sub of 0 means the line is booked on the main activity itself.
struct Act {
    qint64 main = 0;
    qint64 sub = 0;
};

// One generated ledger line with its passbook row, if any.
struct Gen {
    // entryKey is -1 for opening lines, so they sort ahead of every generated line.
    Act act;
    int day = 0;      // 0 .. days-1 of the fiscal year
    int entryKey = 0; // when it was entered (orders the record numbers)
    int flags = 0;
    int reserv1 = 0, reserv2 = 0, flagx = 0;
    Money receive, debt, match, reserv4;
    // Only opening lines fill these three amounts.
    Money cash, bank, goven; // opening lines only
    qint64 mcode = 0;
    // Passbook row: account, money in, money out.
    qint64 account = 0;
    Money in, out;
    // Both numbers are assigned after sorting; depositId stays 0 when there is no passbook row.
    qint64 id = 0, depositId = 0;
};

} // namespace

// Attaching with isc_dpb_force_write carries the new setting, and the handle is detached at once.
// The byte 6 is the length of the user name that follows. Returns false when the attach fails.
bool SetForcedWrites(const QString& file, bool on) {
    std::string dpb;
    dpb += char(isc_dpb_version1);
    dpb += char(isc_dpb_user_name);
    dpb += char(6);
    dpb += "SYSDBA";
    dpb += char(isc_dpb_force_write);
    dpb += char(1);
    dpb += char(on ? 1 : 0);
    const QByteArray path = file.toLocal8Bit();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()), dpb.data()))
        return false;
    isc_detach_database(status, &handle);
    return true;
}

TSynthYear BuildSynthYear(TDatFrm& dm, const TSynthSpec& spec) {
    TDataUtil& db = dm.Data();
    TRng rng(spec.Seed);
    TSynthYear y;
    y.Year = dm.OpenYearNumber();
    y.FirstDay = TextToDate(FiscalYearStartText(y.Year));
    // The day before the same date one year later; days counts both ends.
    y.LastDay = y.FirstDay.addYears(1).addDays(-1);
    const int days = int(y.FirstDay.daysTo(y.LastDay)) + 1;
    // The reward and insure activity numbers come from settings text; blank text gives 0.
    const qint64 reward = dm.Settings().Reward.trimmed().toLongLong();
    const qint64 insure = dm.Settings().Insure.trimmed().toLongLong();

    // Every insert and the recalculation below run inside this one transaction, which is committed
    // only at the end.
    TTransaction tx(db);

    // --- registers ------------------------------------------------------------
    QSqlQuery addMain = db.NewQuery();
    Prepare(addMain,
            QStringLiteral(
                "INSERT INTO TB_REGIS1 (RNAME, CASH, BANK, GOVEN, FLAGS) VALUES (?, 0, 0, 0, 0) "
                "RETURNING ID"));
    QSqlQuery addSub = db.NewQuery();
    Prepare(addSub, QStringLiteral("INSERT INTO TB_REGIS2 (R1ID, RNAME, CASH, BANK, GOVEN, FLAGS) "
                                   "VALUES (?, ?, 0, 0, 0, 0) RETURNING ID"));
    // next() reads the RETURNING id, and finish() releases the result so the prepared statement
    // can run again.
    auto newMain = [&](const QString& name) {
        Exec(addMain, {name});
        addMain.next();
        const qint64 id = addMain.value(0).toLongLong();
        addMain.finish();
        return id;
    };
    auto newSub = [&](qint64 main, const QString& name) {
        Exec(addSub, {Id(main), name});
        addSub.next();
        const qint64 id = addSub.value(0).toLongLong();
        addSub.finish();
        return id;
    };
    // Adds 150 main activities. The first 20 get 3 subs each (60 subs), and SmallSub and BigSub
    // are the first subs of the first and second mains.
    const int extraMains = 150, withSubs = 20, subsEach = 3;
    for (int i = 0; i < extraMains; ++i) {
        const qint64 main = newMain(QStringLiteral("โครงการพัฒนาคุณภาพการศึกษา ลำดับที่ %1").arg(i + 1));
        if (i < withSubs) {
            for (int k = 0; k < subsEach; ++k) {
                const qint64 sub = newSub(
                    main, QStringLiteral("กิจกรรมย่อยที่ %1 ของโครงการ %2").arg(k + 1).arg(i + 1));
                if (i == 0 && k == 0) {
                    y.SmallMain = main;
                    y.SmallSub = sub;
                } else if (i == 1 && k == 0) {
                    y.BigMain = main;
                    y.BigSub = sub;
                }
            }
        }
    }
    // A main with subs takes lines only through its subs, and a main without subs takes lines
    // itself. The new rows alone give 130 + 60 = 190 activities, plus any that existed before.
    std::vector<Act> acts; // activities that take lines, in record-number order
    const std::vector<qint64> mains =
        Ids(db, QStringLiteral("SELECT ID FROM TB_REGIS1 ORDER BY ID"));
    for (qint64 m : mains) {
        const std::vector<qint64> subs =
            Ids(db, QStringLiteral("SELECT ID FROM TB_REGIS2 WHERE R1ID=%1 ORDER BY ID").arg(m));
        if (subs.empty()) acts.push_back({m, 0});
        for (qint64 s : subs)
            acts.push_back({m, s});
    }
    y.MainActivities = int(mains.size());
    y.Activities = int(acts.size());

    QSqlQuery addBank = db.NewQuery();
    Prepare(
        addBank,
        QStringLiteral(
            "INSERT INTO TB_BANK (BACC, BNAME, BALANCE, FLAGS) VALUES (?, ?, 0, 0) RETURNING ID"));
    for (int i = 0; i < 5; ++i) {
        Exec(addBank,
             {QStringLiteral("%1-0-%2-%3").arg(101 + i * 7).arg(40000 + i * 1234).arg(i + 1),
              QStringLiteral("ธนาคารกรุงไทย สาขาที่ %1 บัญชีออมทรัพย์").arg(i + 1)});
        addBank.next();
        const qint64 id = addBank.value(0).toLongLong();
        addBank.finish();
        y.Banks << id;
        // The money the account held before the year, in its carried-forward row.
        TBankAccount opened = ReadBankAccount(db, id);
        opened.Opening = rng.Amount(50000, 400000);
        SaveBankAccount(db, y.Year, id, opened);
    }
    const std::vector<qint64> categories =
        Ids(db, QStringLiteral("SELECT ID FROM TB_MATH ORDER BY ID"));
    if (categories.empty()) throw OrvError(QStringLiteral("the year has no expense categories"));

    // --- ledger lines -----------------------------------------------------------
    std::vector<Gen> lines;
    lines.reserve(size_t(spec.Lines));
    // Every activity opens the year.
    for (const Act& a : acts) {
        Gen g;
        g.act = a;
        g.day = 0;
        g.entryKey = -1;
        g.flags = bfOpening;
        g.cash = rng.Amount(1000, 50000);
        g.bank = rng.Amount(0, 200000);
        g.goven = rng.Chance(30) ? rng.Amount(1000, 100000) : Money();
        lines.push_back(g);
    }
    const int smallTotal = int(std::lround(spec.Lines * spec.SmallShare));
    const int bigTotal = int(std::lround(spec.Lines * spec.BigShare));
    // With 10000 lines this gives 100 reward lines, 100 insure lines and, further down, 100
    // state-revenue rows.
    const int specialEach = spec.Lines / 100; // guarantee and state-revenue lines
    std::vector<Act> others;
    for (const Act& a : acts)
        if (!(a.main == y.SmallMain && a.sub == y.SmallSub) &&
            !(a.main == y.BigMain && a.sub == y.BigSub) && !(a.main == reward && a.sub == 0) &&
            !(a.main == insure && a.sub == 0))
            others.push_back(a);
    // Opening lines count toward spec.Lines, so the final total is exactly spec.Lines when rest is
    // not negative.
    const int rest = spec.Lines - int(lines.size());
    auto bank = [&] { return y.Banks.at(rng.Below(int(y.Banks.size()))); };
    for (int i = 0; i < rest; ++i) {
        Gen g;
        // The -1 and -2 allow for the opening line that Small and Big already have. With
        // smallTotal 100, i < 99 gives 99 lines, which with the opening line makes 100.
        if (i < smallTotal - 1)
            g.act = {y.SmallMain, y.SmallSub};
        else if (i < smallTotal + bigTotal - 2)
            g.act = {y.BigMain, y.BigSub};
        else if (i < smallTotal + bigTotal - 2 + specialEach)
            g.act = {reward, 0};
        else if (i < smallTotal + bigTotal - 2 + 2 * specialEach)
            g.act = {insure, 0};
        else
            g.act = others.at(size_t(rng.Below(int(others.size()))));
        g.day = rng.Below(days);
        // Most lines are entered in date order; one in twenty is entered
        // up to a month late, so record numbers and dates do not agree.
        g.entryKey = g.day + (rng.Chance(5) ? 1 + rng.Below(30) : 0);
        const Money amount = rng.Amount(50, 20000);
        g.reserv4 = amount;
        // reserv2 is 1 to 4 and reserv1 is 1 to 2. The amount goes to receive when reserv2 is 1,
        // otherwise to match.
        if (g.act.main == reward && g.act.sub == 0) {
            g.flags = bfRevenue;
            g.reserv2 = 1 + rng.Below(4);
            g.reserv1 = 1 + rng.Below(2);
            (g.reserv2 == 1 ? g.receive : g.match) = amount;
        } else if (g.act.main == insure && g.act.sub == 0) {
            g.flags = bfGuarantee;
            g.reserv2 = 1 + rng.Below(4);
            g.reserv1 = 1 + rng.Below(2);
            (g.reserv2 == 1 ? g.receive : g.match) = amount;
        } else {
            // The draw gives 30% receipts, 35% payments, 8% bank moves, 5% parent moves, 5%
            // refunds, 7% repayments, and 5% each of borrowing in and out.
            const int k = rng.Below(100);
            if (k < 30) {
                g.flags = bfReceipt;
                const int p = rng.Below(100);
                // reserv1 is 1 half the time, which also adds money into a passbook; it is 0 40%
                // of the time and 2 the remaining 10%.
                g.reserv1 = p < 50 ? 1 : (p < 90 ? 0 : 2);
                g.receive = amount;
                if (g.reserv1 == 1) {
                    g.account = bank();
                    g.in = amount;
                }
            } else if (k < 65) {
                g.flags = bfPayment;
                g.reserv1 = rng.Chance(45) ? 1 : 0;
                g.mcode = categories.at(size_t(rng.Below(int(categories.size()))));
                (rng.Chance(15) ? g.debt : g.match) = amount;
                if (g.reserv1 == 1) {
                    g.account = bank();
                    g.out = amount;
                }
            } else if (k < 73) {
                g.flags = bfBankMove;
                g.reserv1 = rng.Below(2);
                g.account = bank();
                (g.reserv1 == 0 ? g.in : g.out) = amount;
            } else if (k < 78) {
                g.flags = bfParentMove;
                g.reserv1 = rng.Below(2);
                if (rng.Chance(40)) {
                    g.account = bank();
                    // flagx keeps the account number. The direction is the reverse of a bank move:
                    // reserv1 0 takes money out.
                    g.flagx = int(g.account);
                    (g.reserv1 == 0 ? g.out : g.in) = amount;
                }
            } else if (k < 83) {
                g.flags = bfRefund;
                g.mcode = categories.at(size_t(rng.Below(int(categories.size()))));
                g.match = amount;
            } else if (k < 90) {
                g.flags = bfRepayment;
                g.reserv1 = rng.Below(2);
                g.mcode = categories.at(size_t(rng.Below(int(categories.size()))));
                g.debt = amount;
                g.match = amount;
            } else if (k < 95) {
                g.flags = bfBorrowIn;
                g.reserv1 = rng.Below(2);
                g.receive = amount;
            } else {
                g.flags = bfBorrowOut;
                g.reserv1 = rng.Below(2);
                g.match = amount;
            }
        }
        lines.push_back(g);
    }
    // Record numbers in order of entry.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Gen& a, const Gen& b) { return a.entryKey < b.entryKey; });
    // Record numbers continue after any existing rows and are written explicitly rather than taken
    // from the sequences.
    qint64 nextLine = MaxId(db, QStringLiteral("TB_BUDGET")) + 1;
    qint64 nextDeposit = MaxId(db, QStringLiteral("TB_DEPOSIT")) + 1;
    for (Gen& g : lines) {
        g.id = nextLine++;
        // Passbook numbers go only to lines with an account, in the same entry order.
        if (g.account != 0) g.depositId = nextDeposit++;
    }

    QSqlQuery insLine = db.NewQuery();
    Prepare(
        insLine,
        QStringLiteral(
            "INSERT INTO TB_BUDGET (ID, R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RECEIVE, DEBT, "
            "MCODE, MATCH, CASH, BANK, GOVEN, RESERV1, RESERV2, RESERV3, RESERV4, FLAGS, "
            "MATNAME, FLAGX) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery insDeposit = db.NewQuery();
    Prepare(
        insDeposit,
        QStringLiteral("INSERT INTO TB_DEPOSIT (ID, BKID, R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, "
                       "RECEIVE, PAY, BALANCE, RESERV, CHECKNO, USECHECK, PAYCHECK) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0)"));
    // A single space fills text columns that have no value.
    const QString blank = QStringLiteral(" ");
    for (const Gen& g : lines) {
        const QString date = DateToText(y.FirstDay.addDays(g.day));
        // The number is padded to six digits, then the year modulo 100 follows; for example, id 42
        // in year 2568 gives 000042/68 after the prefix.
        const QString billNo =
            QStringLiteral("ศธ%1/%2").arg(g.id, 6, 10, QLatin1Char('0')).arg(y.Year % 100);
        const QString script =
            g.flags == bfOpening
                ? QStringLiteral("ยอดยกมา")
                : QStringLiteral("รายการทดสอบ เลขที่ %1 ตามหนังสือสั่งการของหน่วยงานต้นสังกัด").arg(g.id);
        const QString matName = g.mcode ? QStringLiteral("หมวดรายจ่ายที่ %1").arg(g.mcode) : blank;
        // RESERV2 links the line to its passbook number and RESERV4 repeats the amount. The
        // passbook row's RESERV links back to the line.
        Exec(insLine, {Id(g.id),   Id(g.act.main), Id(g.act.sub), billNo,      date,
                       script,     Mv(g.receive),  Mv(g.debt),    Id(g.mcode), Mv(g.match),
                       Mv(g.cash), Mv(g.bank),     Mv(g.goven),   g.reserv1,   Id(g.depositId),
                       0,          Mv(g.reserv4),  g.flags,       matName,     g.flagx});
        if (g.account != 0) {
            // Bank payments get cheque number 700000 + id with USECHECK set to 1; other rows get a
            // blank and 0.
            const bool cheque = g.flags == bfPayment;
            Exec(insDeposit,
                 {Id(g.depositId), Id(g.account), Id(g.act.main), Id(g.act.sub), billNo, date,
                  script, Mv(g.in), Mv(g.out), Id(g.id),
                  cheque ? QStringLiteral("%1").arg(700000 + g.id) : blank, cheque ? 1 : 0});
            ++y.PassbookRows;
        }
        if (g.act.main == y.SmallMain && g.act.sub == y.SmallSub) ++y.SmallLines;
        if (g.act.main == y.BigMain && g.act.sub == y.BigSub) ++y.BigLines;
    }
    y.Lines = int(lines.size());
    // Adds one row per account for the carried-forward row written when its opening amount was
    // saved.
    y.PassbookRows += int(y.Banks.size());

    // --- state revenue ------------------------------------------------------------
    QSqlQuery addKind = db.NewQuery();
    Prepare(addKind,
            QStringLiteral(
                "INSERT INTO TB_RREWD (RNAME, BALANCE, FLAGS) VALUES (?, 0, 0) RETURNING ID"));
    std::vector<qint64> kinds;
    for (const QString& n : {QStringLiteral("ค่าขายของเบ็ดเตล็ด"), QStringLiteral("ดอกเบี้ยเงินฝาก"),
                             QStringLiteral("ค่าเช่าที่ราชพัสดุ")}) {
        Exec(addKind, {n});
        addKind.next();
        kinds.push_back(addKind.value(0).toLongLong());
        addKind.finish();
    }
    QSqlQuery insRevenue = db.NewQuery();
    Prepare(insRevenue,
            QStringLiteral(
                "INSERT INTO TB_RDETAIL (RID, RNAME, BILLNO, BILLDATE, SCRIPT, RECEIVE, PAY, "
                "BALANCE, FLAGS, SBALANCE, RESERV1, RESERV2, RESERV3, RESERV4) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)"));
    // Each revenue row picks one of the three kinds at random and is a receipt 70% of the time,
    // otherwise a payment.
    for (int i = 0; i < specialEach; ++i) {
        const qint64 kind = kinds.at(size_t(rng.Below(int(kinds.size()))));
        const Money amount = rng.Amount(10, 5000);
        const bool receive = rng.Chance(70);
        Exec(insRevenue,
             {Id(kind), QStringLiteral("รายได้แผ่นดินประเภท %1").arg(kind),
              QStringLiteral("ร%1").arg(i + 1), DateToText(y.FirstDay.addDays(rng.Below(days))),
              QStringLiteral("รับ/นำส่งเงินรายได้แผ่นดิน"), Mv(receive ? amount : Money()),
              Mv(receive ? Money() : amount)});
    }

    // Every stored balance follows from the rows.
    RecalcAll(db, [](const QString&, int, int) {});
    // The stored balances are recalculated from the rows just before this commit, so they agree
    // with the rows.
    tx.Commit();
    // Runs after the commit so that later inserts through the sequences get numbers beyond the
    // explicit ones; for example, nextLine 1201 sets the sequence to 1200.
    db.SetSequence(QStringLiteral("TB_BUDGET"), nextLine - 1);
    db.SetSequence(QStringLiteral("TB_DEPOSIT"), nextDeposit - 1);
    return y;
}
