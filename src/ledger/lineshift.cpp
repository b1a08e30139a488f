// Moving the running values after one changed line by the change alone.
//
// A ledger line's running purses are the opening purses plus the effects of
// every line before it in (BILLDATE, ID) order, so inserting, changing or
// removing one line moves every later line of its activity by the same
// amount: one relative statement, whatever the number of later lines, after
// which the activity totals follow from its last line. The same holds for
// the running balances of a passbook after one of its rows. Where a stored value such a shift would
// start from is missing, or would leave the range an amount may take, the walks of ledger.cpp
// derive the values instead, and name the line they fail at.

#include "lineshift.h"
#include "ledger.h"

#include "data/datautil.h"
#include "data/rowlocks.h"
#include "ledgerdetail.h"

#include <QSqlQuery>

#include <map>

using namespace ledger_detail;

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// An amount bound into arithmetic with a stored amount: as exact decimal,
// never as text an engine may turn into a floating-point number.
#define ORV_AMOUNT_PARAM "CAST(? AS DECIMAL(18,4))"

// The lines of an activity after (date, line) in the walk's order, the line
// itself and opening lines left out. Parameters: main, sub, date, date, line, line.
#define ORV_LINES_AFTER                                                                            \
    " WHERE R1ID=? AND R2ID=? AND BILLDATE>=? AND (BILLDATE>? OR ID>?) AND ID<>? AND (FLAGS IS "   \
    "NULL OR FLAGS<>7)"

// The passbook rows of an account after (date, row) in the walk's order, the
// row itself left out. Parameters: account, date, date, row, row.
#define ORV_ROWS_AFTER " WHERE BKID=? AND BILLDATE>=? AND (BILLDATE>? OR ID>?) AND ID<>?"

// Whether a stored amount moved by delta stays inside what an amount may be.
bool Fits(const std::optional<Money>& stored, Money delta) {
    if (!stored) return true;
    qint64 r = 0;
    return !__builtin_add_overflow(stored->units(), delta.units(), &r) &&
           Money::withinLimit(Money::fromUnits(r));
}

TPurses EffectOf(const TLineEffect& e) {
    TPurses p;
    ApplyLineRule(p, e);
    return p;
}

TPurses Minus(const TPurses& a, const TPurses& b) {
    return {a.Cash - b.Cash, a.Bank - b.Bank, a.Goven - b.Goven};
}

bool IsZero(const TPurses& p) {
    return p.Cash.isZero() && p.Bank.isZero() && p.Goven.isZero();
}

// Moves the lines of one activity after (date, line) by d.
// False, having written nothing, when a value it would move is missing or
// would leave the range of an amount.
bool ShiftActivity(TDataUtil& db, qint64 main, qint64 sub, const QString& date, qint64 line,
                   const TPurses& d) {
    if (IsZero(d)) return true;
    const QVariantList range = {Id(main), Id(sub), date, date, Id(line), Id(line)};
    {
        QSqlQuery q = Select(
            db,
            QStringLiteral(
                "SELECT COUNT(*), COUNT(CASH), COUNT(BANK), COUNT(GOVEN), MIN(CASH), MAX(CASH), "
                "MIN(BANK), MAX(BANK), MIN(GOVEN), MAX(GOVEN) FROM TB_BUDGET" ORV_LINES_AFTER),
            range);
        if (!q.next()) return false;
        const qint64 n = q.value(0).toLongLong();
        if (q.value(1).toLongLong() != n || q.value(2).toLongLong() != n ||
            q.value(3).toLongLong() != n)
            return false;
        if (!Fits(StoredM(q, 4), d.Cash) || !Fits(StoredM(q, 5), d.Cash) ||
            !Fits(StoredM(q, 6), d.Bank) || !Fits(StoredM(q, 7), d.Bank) ||
            !Fits(StoredM(q, 8), d.Goven) || !Fits(StoredM(q, 9), d.Goven))
            return false;
    }
    QVariantList params = {d.Cash.toSqlValue(), d.Bank.toSqlValue(), d.Goven.toSqlValue()};
    params << range;
    Run(db,
        QStringLiteral("UPDATE TB_BUDGET SET CASH=CASH+" ORV_AMOUNT_PARAM
                       ", BANK=BANK+" ORV_AMOUNT_PARAM
                       ", GOVEN=GOVEN+" ORV_AMOUNT_PARAM ORV_LINES_AFTER),
        params);
    return true;
}

// The activity totals once its lines are right, as the walk from a date
// gives them: the sub-activity's (or the main activity's own) from its last
// line, the main activity's as the sum of its sub-activities, the others as
// they are stored. False, having written nothing, when a value it needs is
// missing or the sub-activity is not one of the main activity's.
bool SetTotals(TDataUtil& db, qint64 main, qint64 sub) {
    const std::optional<TPurses> own = StoredPursesBefore(db, main, sub, QString(), 0);
    if (!own) return false;
    TWriteSink sink(db);
    if (sub == 0) {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT ID, CASH, BANK, GOVEN FROM TB_REGIS1 WHERE ID=?"),
                   {Id(main)});
        if (!q.next()) return true;
        const TStoredPurses s{L(q, 0), StoredM(q, 1), StoredM(q, 2), StoredM(q, 3)};
        q = QSqlQuery();
        PursesRow(sink, "TB_REGIS1", s, *own);
        return true;
    }
    std::vector<TStoredPurses> subs;
    bool listed = false;
    TPurses total;
    {
        QSqlQuery q =
            Select(db,
                   QStringLiteral(
                       "SELECT ID, CASH, BANK, GOVEN FROM TB_REGIS2 WHERE R1ID=? ORDER BY ID ASC"),
                   {Id(main)});
        while (q.next()) {
            TStoredPurses s{L(q, 0), StoredM(q, 1), StoredM(q, 2), StoredM(q, 3)};
            if (s.id == sub) {
                listed = true;
                total += *own;
            } else {
                if (!s.cash || !s.bank || !s.goven) return false;
                total += TPurses{*s.cash, *s.bank, *s.goven};
            }
            subs.push_back(std::move(s));
        }
    }
    if (!listed) return false;
    for (const TStoredPurses& s : subs)
        if (s.id == sub) PursesRow(sink, "TB_REGIS2", s, *own);
    std::optional<TStoredPurses> mainRow;
    {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT ID, CASH, BANK, GOVEN FROM TB_REGIS1 WHERE ID=?"),
                   {Id(main)});
        if (q.next()) mainRow = TStoredPurses{L(q, 0), StoredM(q, 1), StoredM(q, 2), StoredM(q, 3)};
    }
    if (mainRow) PursesRow(sink, "TB_REGIS1", *mainRow, total);
    return true;
}

// Stores the running purses of a line: those of the line before it in the
// walk's order (or the opening balances) with its own effect. False, having
// written nothing, when the line before it has none stored.
bool SetOwnPurses(TDataUtil& db, qint64 main, qint64 sub, const QString& date, qint64 line,
                  const TLineEffect& effect) {
    const std::optional<TPurses> before = StoredPursesBefore(db, main, sub, date, line);
    if (!before) return false;
    TPurses p = *before;
    const qint64 current = line;
    NamingTheLine(db, current, [&] {
        ApplyLineRule(p, effect);
        Run(db, QStringLiteral("UPDATE TB_BUDGET SET CASH=?, BANK=?, GOVEN=? WHERE ID=?"),
            {p.Cash.toSqlValue(), p.Bank.toSqlValue(), p.Goven.toSqlValue(), Id(line)});
    });
    return true;
}

} // namespace

std::optional<TPurses> StoredPursesBefore(TDataUtil& db, qint64 main, qint64 sub,
                                          const QString& date, qint64 line) {
    {
        // A line without a date sorts first.
        QVariantList params = {Id(main), Id(sub)};
        if (!date.isEmpty()) params << date << date << Id(line);
        QSqlQuery q = Select(
            db,
            QStringLiteral("SELECT CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=? AND R2ID=? "
                           "AND (FLAGS IS NULL OR FLAGS<>7) ") +
                (date.isEmpty()
                     ? QString()
                     : QStringLiteral(
                           "AND (BILLDATE IS NULL OR BILLDATE<? OR (BILLDATE=? AND ID<?)) ")) +
                QStringLiteral("ORDER BY BILLDATE DESC, ID DESC"),
            params);
        if (q.next()) {
            const std::optional<Money> cash = StoredM(q, 0), bank = StoredM(q, 1),
                                       goven = StoredM(q, 2);
            if (!cash || !bank || !goven) return std::nullopt;
            return TPurses{*cash, *bank, *goven};
        }
    }
    // No line before: the opening balances (the first booked opening line).
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=? AND R2ID=? AND FLAGS=7 "
                   "ORDER BY ID ASC"),
               {Id(main), Id(sub)});
    return q.next() ? TPurses{M(q, 0), M(q, 1), M(q, 2)} : TPurses();
}

TLineState LineState(TDataUtil& db, qint64 line) {
    TLineState b;
    b.Line = line;
    if (line <= 0) return b;
    QSqlQuery q = Select(db,
                         QStringLiteral("SELECT " ORV_LEDGER_LINE_COLUMNS
                                        ", R1ID, R2ID, BILLDATE FROM TB_BUDGET WHERE ID=?"),
                         {Id(line)});
    if (!q.next()) return b;
    b.Exists = true;
    b.Effect = ReadLedgerLine(q).effect;
    b.Main = L(q, 12);
    b.Sub = L(q, 13);
    b.Date = q.value(14).toString().trimmed();
    return b;
}

void RecalcLineChange(TDataUtil& db, const TLineState& before, qint64 line) {
    TTransaction tx(db);
    const TLineState now = LineState(db, line);
    {
        TWriteSet rows;
        if (before.Exists) rows.Activities.push_back(before.Main);
        if (now.Exists) rows.Activities.push_back(now.Main);
        LockForWrite(db, rows);
    }
    const bool sameActivity =
        before.Exists && now.Exists && before.Main == now.Main && before.Sub == now.Sub;
    // Where the line was and where it is, by activity: the earliest date of
    // each from which its running purses change.
    std::map<std::pair<qint64, qint64>, QString> touched;
    if (before.Exists) touched[{before.Main, before.Sub}] = before.Date;
    if (now.Exists) {
        // A missing date walks the whole activity.
        QString& from = touched[{now.Main, now.Sub}];
        from = !sameActivity ? now.Date
               : before.Date.isEmpty() || now.Date.isEmpty()
                   ? QString()
                   : EarlierDateText(before.Date, now.Date);
    }
    auto shiftable = [](bool exists, int flags, const QString& date) {
        return !exists || (flags != bfOpening && !date.isEmpty());
    };
    bool shifted = (before.Exists || now.Exists) &&
                   shiftable(before.Exists, before.Effect.Flags, before.Date) &&
                   shiftable(now.Exists, now.Effect.Flags, now.Date);
    if (shifted) {
        if (sameActivity && before.Date == now.Date) {
            // Changed in place: the later lines move by the difference.
            shifted = ShiftActivity(db, now.Main, now.Sub, now.Date, line,
                                    Minus(EffectOf(now.Effect), EffectOf(before.Effect)));
        } else {
            // Moved, new or removed: taken out where it was, put in where it is.
            if (before.Exists)
                shifted = ShiftActivity(db, before.Main, before.Sub, before.Date, line,
                                        Minus(TPurses(), EffectOf(before.Effect)));
            if (shifted && now.Exists)
                shifted =
                    ShiftActivity(db, now.Main, now.Sub, now.Date, line, EffectOf(now.Effect));
        }
        if (shifted && now.Exists)
            shifted = SetOwnPurses(db, now.Main, now.Sub, now.Date, line, now.Effect);
        for (const auto& [activity, from] : touched)
            shifted = shifted && SetTotals(db, activity.first, activity.second);
    }
    if (!shifted) {
        // The walks from each date: lines before it were not moved above.
        for (const auto& [activity, from] : touched)
            RecalcActivityFrom(db, activity.first, activity.second, from, now.Exists ? line : -1);
        tx.Commit();
        return;
    }
    tx.Commit();
    if (LedgerEvents().ActivityRecalculated)
        for (const auto& [activity, from] : touched)
            LedgerEvents().ActivityRecalculated(activity.first, activity.second,
                                                now.Exists ? line : -1);
}

void AdjustBankBalanceAt(TDataUtil& db, qint64 account, Money delta, int openYear,
                         const QString& date, qint64 row, TRowChange change) {
    const QString from = date.trimmed();
    // A row that moves nothing changes no other balance; a new one still
    // needs its own.
    if (delta.isZero() && change != TRowChange::Inserted) return;
    if (from.isEmpty()) {
        TTransaction tx(db);
        TWriteSink sink(db);
        if (delta.isZero())
            WalkBank(db, account, sink);
        else
            AdjustBankBalance(db, account, delta, openYear, from);
        tx.Commit();
        return;
    }
    TTransaction tx(db);
    LockForWrite(db, {.Accounts = {account}});
    std::optional<Money> balance;
    {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"), {Id(account)});
        if (q.next()) balance = M(q, 0);
    }
    // Shifted only where the walk would go on from the rows before the date:
    // no carry-forward row from the date on (it may have to grow, shrink or
    // go) and no row of the account without a balance.
    bool relative = balance && Fits(balance, delta);
    if (relative) {
        QSqlQuery q =
            Select(db,
                   QStringLiteral("SELECT COUNT(*), COUNT(BALANCE), MIN(BALANCE), MAX(BALANCE), "
                                  "MIN(RESERV) FROM TB_DEPOSIT "
                                  "WHERE BKID=? AND (BILLDATE>=? OR BALANCE IS NULL) AND ID<>?"),
                   {Id(account), from, Id(row)});
        relative = q.next() && q.value(0).toLongLong() == q.value(1).toLongLong() &&
                   Fits(StoredM(q, 2), delta) && Fits(StoredM(q, 3), delta) &&
                   (q.value(4).isNull() || q.value(4).toLongLong() >= 0);
    }
    if (!relative) {
        AdjustBankBalance(db, account, delta, openYear, from);
        tx.Commit();
        return;
    }
    const Money newBalance = *balance + delta;
    Run(db, QStringLiteral("UPDATE TB_BANK SET BALANCE=? WHERE ID=?"),
        {newBalance.toSqlValue(), Id(account)});
    const QVariantList range = {Id(account), from, from, Id(row), Id(row)};
    Run(db,
        QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=BALANCE+" ORV_AMOUNT_PARAM ORV_ROWS_AFTER),
        QVariantList{delta.toSqlValue()} + range);
    if (change != TRowChange::Removed) {
        // The row's own balance: the next row's before its movement, else the
        // ordinary row before it moved by its own movement (the walk goes
        // forwards from the opening balance), else the account's.
        Money own = newBalance;
        QSqlQuery q =
            Select(db,
                   QStringLiteral("SELECT BALANCE, RECEIVE, PAY FROM TB_DEPOSIT" ORV_ROWS_AFTER
                                  " ORDER BY BILLDATE ASC, ID ASC"),
                   range);
        if (q.next()) {
            own = M(q, 0) - M(q, 1) + M(q, 2);
        } else {
            q = Select(db,
                       QStringLiteral("SELECT BALANCE FROM TB_DEPOSIT WHERE BKID=? AND BILLDATE<=? "
                                      "AND (BILLDATE<? OR ID<?) AND ID<>? AND RESERV>=0 "
                                      "ORDER BY BILLDATE DESC, ID DESC"),
                       range);
            if (q.next() && !q.value(0).isNull()) {
                const Money before = M(q, 0);
                q = Select(db, QStringLiteral("SELECT RECEIVE, PAY FROM TB_DEPOSIT WHERE ID=?"),
                           {Id(row)});
                if (q.next()) own = before + M(q, 0) - M(q, 1);
            }
        }
        q = QSqlQuery();
        Run(db, QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=? WHERE ID=?"),
            {own.toSqlValue(), Id(row)});
    }
    tx.Commit();
}
