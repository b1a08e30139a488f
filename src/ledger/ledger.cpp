/*
 * Recomputes and stores the running balances of the ledger, the passbooks, the state revenue and
 * the expense categories, and supplies the look-ups and message texts built on them. ApplyLineRule
 * is the one rule that turns a line into changes of the Cash, Bank and Goven purses. The walks
 * apply it row by row in date order, then record-number order, and pass each row's stored and
 * derived values to a TBalanceSink. TWriteSink writes only the rows that differ, while
 * TCollectSink only records the differences, so one walk serves both recalculation and checking.
 * The public Recalc and Adjust functions open a transaction, lock the rows they change, walk with
 * a writing sink and commit.
 */
#include "ledger.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/rowlocks.h"
#include "ledgerdetail.h"
#include "linemessage.h"
#include "lineshift.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

using namespace ledger_detail;

namespace {

const Money kOneBaht = Money::fromBaht(1);

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

} // namespace

// ----------------------------------------------------------------------------
// Kind rules

void ApplyLineRule(TPurses& p, const TLineEffect& l) {
    const Money r4 = l.Reserv4;
    // Each kind reads its own amount field: receipts use Receive, payments use Debt or Match, and
    // all other kinds use Reserv4. Where Reserv1 picks a purse (0 Cash, 1 Bank, 2 Goven), any
    // other value leaves the purses unchanged.
    switch (l.Flags) {
    case bfReceipt:
        if (l.Reserv1 == 0)
            p.Cash += l.Receive;
        else if (l.Reserv1 == 1)
            p.Bank += l.Receive;
        else if (l.Reserv1 == 2)
            p.Goven += l.Receive;
        break;
    case bfPayment: {
        // A payment with no Debt falls back to Match. For example, Debt 0 and Match 250 takes 250
        // from the chosen purse.
        const Money amount = l.Debt.isZero() ? l.Match : l.Debt;
        if (l.Reserv1 == 0)
            p.Cash -= amount;
        else if (l.Reserv1 == 1)
            p.Bank -= amount;
        else if (l.Reserv1 == 2)
            p.Goven -= amount;
        break;
    }
    case bfBankMove:
        // Any non-zero Reserv1 moves Reserv4 from Bank to Cash. Zero moves it from Cash to Bank.
        if (l.Reserv1 != 0) {
            p.Cash += r4;
            p.Bank -= r4;
        } else {
            p.Cash -= r4;
            p.Bank += r4;
        }
        break;
    case bfParentMove: {
        // FlagX decides whether Bank or Cash is the other side of the move with Goven. Reserv1
        // decides the direction.
        Money& purse = l.FlagX != 0 ? p.Bank : p.Cash;
        if (l.Reserv1 != 0) {
            purse += r4;
            p.Goven -= r4;
        } else {
            purse -= r4;
            p.Goven += r4;
        }
        break;
    }
    case bfRefund:
        p.Cash += r4;
        break;
    case bfRepayment:
        // Only a repayment with Reserv1 0 changes a purse. Every other value leaves all three
        // purses unchanged.
        if (l.Reserv1 == 0) p.Cash += r4;
        break;
    case bfGuarantee:
        // Reserv2 picks the step, from 1 to 4. Any other value changes nothing.
        switch (l.Reserv2) {
        case 1:
            if (l.Reserv1 == 1)
                p.Cash += r4;
            else if (l.Reserv1 == 2)
                p.Goven += r4;
            break;
        case 2:
            p.Cash -= r4;
            p.Goven += r4;
            break;
        case 3:
            p.Goven -= r4;
            if (l.Reserv1 == 1) p.Cash += r4;
            break;
        case 4:
            p.Cash -= r4;
            break;
        default:
            break;
        }
        break;
    case bfRevenue:
        // The same four steps as for guarantees, but here the second purse is Bank instead of
        // Goven, so revenue never touches Goven.
        switch (l.Reserv2) {
        case 1:
            if (l.Reserv1 == 1)
                p.Cash += r4;
            else if (l.Reserv1 == 2)
                p.Bank += r4;
            break;
        case 2:
            p.Cash -= r4;
            p.Bank += r4;
            break;
        case 3:
            p.Cash += r4;
            p.Bank -= r4;
            break;
        case 4:
            if (l.Reserv1 == 1)
                p.Cash -= r4;
            else if (l.Reserv1 == 2)
                p.Bank -= r4;
            break;
        default:
            break;
        }
        break;
    // A non-zero Reserv1 books the amount into Bank, and zero books it into Cash. bfBorrowOut
    // below mirrors this with a subtraction.
    case bfBorrowIn:
        (l.Reserv1 != 0 ? p.Bank : p.Cash) += r4;
        break;
    case bfBorrowOut:
        (l.Reserv1 != 0 ? p.Bank : p.Cash) -= r4;
        break;
    default:
        break;
    }
}

bool ChargesCategory(int flags) {
    // These four kinds keep their amounts out of the expense-category totals. WalkCategories and
    // LockLineRows both decide by this test.
    return flags != bfGuarantee && flags != bfRevenue && flags != bfBorrowIn &&
           flags != bfBorrowOut;
}

// ----------------------------------------------------------------------------
// Statements and sinks

namespace ledger_detail {

void TWriteSink::Row(const char* table, qint64 id, const std::vector<TCell>& cells) {
    // A row whose cells all match is skipped without preparing or running anything.
    bool differs = false;
    for (const TCell& c : cells)
        differs = differs || c.Differs();
    if (!differs) return;
    // The key is the table plus its column list, for example TB_BUDGET|CASH|BANK|GOVEN. Each
    // distinct column set is prepared once and reused for later rows.
    QString key = QString::fromLatin1(table);
    QStringList sets;
    for (const TCell& c : cells) {
        key += u'|' + QString::fromLatin1(c.Column);
        sets << QString::fromLatin1(c.Column) + QStringLiteral("=?");
    }
    auto it = m_statements.find(key);
    if (it == m_statements.end()) {
        const QString s = QStringLiteral("UPDATE ") + QString::fromLatin1(table) +
                          QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE ID=?");
        it = m_statements.emplace(key, Prepare(m_db, s)).first;
    }
    QVariantList params;
    // Every cell of the row is bound, not only the differing ones, because the statement sets
    // every column named in the key.
    for (const TCell& c : cells)
        params << c.Expected.toSqlValue();
    params << Id(id);
    ExecPrepared(it->second, params);
    ++m_written;
}

void TCollectSink::Row(const char* table, qint64 id, const std::vector<TCell>& cells) {
    // RowsSeen counts every row offered. Differences holds one entry per differing cell, so one
    // ledger row can add up to three entries.
    ++RowsSeen;
    for (const TCell& c : cells)
        if (c.Differs())
            Differences.push_back({QString::fromLatin1(table), id, QString::fromLatin1(c.Column),
                                   c.Stored, c.Expected});
}

TLedgerLine ReadLedgerLine(const QSqlQuery& q) {
    TLedgerLine l;
    // Columns are read by position, following the list selected through ORV_LEDGER_LINE_COLUMNS in
    // WalkLedger and WalkLedgerFrom.
    l.id = L(q, 0);
    l.effect.Flags = I(q, 1);
    l.effect.Reserv1 = I(q, 2);
    l.effect.Reserv2 = I(q, 3);
    l.effect.FlagX = I(q, 4);
    l.effect.Receive = M(q, 5);
    l.effect.Debt = M(q, 6);
    l.effect.Match = M(q, 7);
    l.effect.Reserv4 = M(q, 8);
    // The stored balances are optional, so a missing value is told apart from a stored zero.
    l.cash = StoredM(q, 9);
    l.bank = StoredM(q, 10);
    l.goven = StoredM(q, 11);
    return l;
}

TPurses WalkLedgerLines(const std::vector<TLedgerLine>& lines, TBalanceSink& sink, qint64* current,
                        const std::optional<TPurses>& start) {
    // When start is given, opening lines are ignored and the walk continues from start. Without
    // it, the purses begin at zero unless an opening line supplies them.
    TPurses p = start.value_or(TPurses());
    bool haveOpening = false;
    qint64 openingId = 0;
    for (const TLedgerLine& l : lines) {
        // The opening line holds the opening balances; with more than one,
        // the first booked counts.
        if (!start && l.effect.Flags == bfOpening && (!haveOpening || l.id < openingId)) {
            haveOpening = true;
            openingId = l.id;
            p = TPurses{l.cash.value_or(Money()), l.bank.value_or(Money()),
                        l.goven.value_or(Money())};
        }
    }
    for (const TLedgerLine& l : lines) {
        // Opening lines are neither derived nor offered to the sink, so their stored values stay
        // untouched.
        if (l.effect.Flags == bfOpening) continue;
        // current is set before the rule and the sink run, so the caller's variable always holds
        // the line in progress.
        if (current) *current = l.id;
        ApplyLineRule(p, l.effect);
        sink.Row("TB_BUDGET", l.id,
                 {{"CASH", l.cash, p.Cash}, {"BANK", l.bank, p.Bank}, {"GOVEN", l.goven, p.Goven}});
    }
    return p;
}

Money WalkDepositRows(const std::vector<TDepositRow>& rows, TBalanceSink& sink) {
    qint64 carryId = 0;
    Money running;
    for (const TDepositRow& r : rows) {
        // The carry row with the lowest ID supplies the starting balance. With no carry row, the
        // running balance starts at zero.
        if (r.carry && (carryId == 0 || r.id < carryId)) {
            carryId = r.id;
            running = r.balance.value_or(Money());
        }
    }
    for (const TDepositRow& r : rows) {
        if (r.id == carryId) continue; // the opening balance itself, wherever it sorts
        // For example, an opening of 1,000, then a receipt of 500 and a payment of 200, gives
        // balances of 1,500 and then 1,300.
        running += r.receive - r.pay;
        sink.Row("TB_DEPOSIT", r.id, {{"BALANCE", r.balance, running}});
    }
    return running;
}

TPurses WalkLedger(TDataUtil& db, qint64 main, qint64 sub, TBalanceSink& sink, int* lineCount) {
    std::vector<TLedgerLine> lines;
    int walked = 0;
    qint64 current = 0;
    // Reading and walking are two separate passes, so every line is read before any balance is
    // written.
    NamingTheLine(db, current, [&] {
        QSqlQuery q = Select(db,
                             QStringLiteral("SELECT " ORV_LEDGER_LINE_COLUMNS
                                            " FROM TB_BUDGET WHERE R1ID=? AND R2ID=? "
                                            "ORDER BY BILLDATE ASC, ID ASC"),
                             {Id(main), Id(sub)});
        while (q.next()) {
            current = L(q, 0);
            TLedgerLine l = ReadLedgerLine(q);
            // Opening lines are kept for the walk but are not counted in lineCount.
            if (l.effect.Flags != bfOpening) ++walked;
            lines.push_back(std::move(l));
        }
    });
    // Reset between the passes, so the walk starts with no line in progress.
    current = 0;
    const TPurses p =
        NamingTheLine(db, current, [&] { return WalkLedgerLines(lines, sink, &current); });
    // lineCount is added to, not set, so a caller can total several ledgers with one counter.
    if (lineCount) *lineCount += walked;
    return p;
}

std::optional<TPurses> WalkLedgerFrom(TDataUtil& db, qint64 main, qint64 sub,
                                      const QString& fromDate, TBalanceSink& sink) {
    // The running purses of the last line before the date, or the opening balances.
    const std::optional<TPurses> start = StoredPursesBefore(db, main, sub, fromDate, 0);
    // Without a stored starting point there is no partial walk. RecalcActivityFrom then falls back
    // to walking the whole activity.
    if (!start) return std::nullopt;
    const TPurses p = *start;
    std::vector<TLedgerLine> lines;
    qint64 current = 0;
    NamingTheLine(db, current, [&] {
        QSqlQuery q = Select(db,
                             QStringLiteral("SELECT " ORV_LEDGER_LINE_COLUMNS
                                            " FROM TB_BUDGET WHERE R1ID=? AND R2ID=? "
                                            "AND BILLDATE>=? ORDER BY BILLDATE ASC, ID ASC"),
                             {Id(main), Id(sub), fromDate});
        while (q.next()) {
            current = L(q, 0);
            lines.push_back(ReadLedgerLine(q));
        }
    });
    current = 0;
    // Because start is given, an opening line dated on or after fromDate is skipped instead of
    // resetting the purses.
    return NamingTheLine(db, current, [&] { return WalkLedgerLines(lines, sink, &current, p); });
}

bool HasSubActivities(TDataUtil& db, qint64 main) {
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT COUNT(*) FROM TB_REGIS2 WHERE R1ID=?"), {Id(main)});
    return q.next() && q.value(0).toLongLong() > 0;
}

void PursesRow(TBalanceSink& sink, const char* table, const TStoredPurses& s, const TPurses& p) {
    sink.Row(table, s.id,
             {{"CASH", s.cash, p.Cash}, {"BANK", s.bank, p.Bank}, {"GOVEN", s.goven, p.Goven}});
}

namespace {

// The stored totals of one activity row; nothing when the row is not there.
std::optional<TStoredPurses> ReadPurses(TDataUtil& db, const QString& table, qint64 id) {
    QSqlQuery q = Select(db,
                         QStringLiteral("SELECT CASH, BANK, GOVEN FROM ") + table +
                             QStringLiteral(" WHERE ID=?"),
                         {Id(id)});
    if (!q.next()) return std::nullopt;
    return TStoredPurses{id, StoredM(q, 0), StoredM(q, 1), StoredM(q, 2)};
}

// The row of the activity `id` of `table` as stored and as derived, when it is there.
void ActivityRow(TDataUtil& db, TBalanceSink& sink, const char* table, qint64 id,
                 const TPurses& p) {
    // A missing register row is skipped, so the walk still returns its totals.
    if (const std::optional<TStoredPurses> s = ReadPurses(db, QString::fromLatin1(table), id))
        PursesRow(sink, table, *s, p);
}

} // namespace

TPurses WalkActivity(TDataUtil& db, qint64 main, bool viaSubs, TBalanceSink& sink, int* lineCount) {
    TPurses total;
    // Sub-activities are walked in record-number order and their totals are summed into the main
    // row. Lines with sub 0 are not walked in this case.
    if (viaSubs) {
        const std::vector<qint64> subs =
            Ids(db, QStringLiteral("SELECT ID FROM TB_REGIS2 WHERE R1ID=") + QString::number(main) +
                        QStringLiteral(" ORDER BY ID ASC"));
        for (qint64 sub : subs) {
            const TPurses p = WalkLedger(db, main, sub, sink, lineCount);
            ActivityRow(db, sink, "TB_REGIS2", sub, p);
            total += p;
        }
    } else {
        // Without sub-activities, only the main activity's own lines (sub 0) make up the total.
        total = WalkLedger(db, main, 0, sink, lineCount);
    }
    ActivityRow(db, sink, "TB_REGIS1", main, total);
    return total;
}

namespace {

// The activity totals after a change of one activity's lines from a date:
// its own lines from the date, the other sub-activities as stored. Nothing
// when a stored value it needs is missing or the sub-activity is not one of
// the main activity's.
std::optional<TPurses> WalkActivityFrom(TDataUtil& db, qint64 main, qint64 sub,
                                        const QString& fromDate, TBalanceSink& sink) {
    // For sub 0, the main activity's own lines are walked from the date, and their result is the
    // main total.
    if (sub == 0) {
        const std::optional<TPurses> p = WalkLedgerFrom(db, main, 0, fromDate, sink);
        if (!p) return std::nullopt;
        ActivityRow(db, sink, "TB_REGIS1", main, *p);
        return p;
    }
    std::vector<TStoredPurses> siblings;
    bool listed = false;
    {
        QSqlQuery q =
            Select(db,
                   QStringLiteral(
                       "SELECT ID, CASH, BANK, GOVEN FROM TB_REGIS2 WHERE R1ID=? ORDER BY ID ASC"),
                   {Id(main)});
        while (q.next()) {
            TStoredPurses s{L(q, 0), StoredM(q, 1), StoredM(q, 2), StoredM(q, 3)};
            // A sibling with any stored purse missing stops the partial walk, because its stored
            // values stand in for walking it. The changed sub-activity's own stored values are not
            // needed.
            if (s.id == sub)
                listed = true;
            else if (!s.cash || !s.bank || !s.goven)
                return std::nullopt;
            siblings.push_back(std::move(s));
        }
    }
    // A sub-activity that is not listed under this main activity also makes the caller fall back
    // to the full walk.
    if (!listed) return std::nullopt;
    const std::optional<TPurses> own = WalkLedgerFrom(db, main, sub, fromDate, sink);
    if (!own) return std::nullopt;
    TPurses total;
    for (const TStoredPurses& s : siblings) {
        if (s.id == sub) {
            PursesRow(sink, "TB_REGIS2", s, *own);
            total += *own;
        } else {
            // For example, siblings storing cash 100 and 50 plus a rewalked cash of 30 give a main
            // total cash of 180.
            total += TPurses{*s.cash, *s.bank, *s.goven};
        }
    }
    ActivityRow(db, sink, "TB_REGIS1", main, total);
    return total;
}

} // namespace

std::vector<TDepositRow> DepositRows(TDataUtil& db, qint64 account) {
    std::vector<TDepositRow> rows;
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT ID, RECEIVE, PAY, BALANCE, RESERV FROM TB_DEPOSIT WHERE BKID=? "
                       "ORDER BY BILLDATE ASC, ID ASC"),
        {Id(account)});
    // A negative RESERV marks the carry-forward row.
    while (q.next())
        rows.push_back({L(q, 0), M(q, 1), M(q, 2), StoredM(q, 3), I(q, 4) < 0});
    return rows;
}

Money WalkBank(TDataUtil& db, qint64 account, TBalanceSink& sink) {
    const Money running = WalkDepositRows(DepositRows(db, account), sink);
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"), {Id(account)});
    // The account row is compared only when it exists. The passbook rows are walked either way.
    if (q.next()) sink.Row("TB_BANK", account, {{"BALANCE", StoredM(q, 0), running}});
    return running;
}

Money WalkRevenueKindRows(const std::vector<TRevenueRow>& rows, TBalanceSink& sink) {
    Money running;
    for (const TRevenueRow& r : rows) {
        // SBALANCE runs within one revenue kind. WalkRevenueAllRows keeps BALANCE running across
        // all kinds.
        running += r.receive - r.pay;
        sink.Row("TB_RDETAIL", r.id, {{"SBALANCE", r.own, running}});
    }
    return running;
}

void WalkRevenueAllRows(const std::vector<TRevenueRow>& rows, TBalanceSink& sink) {
    Money running;
    for (const TRevenueRow& r : rows) {
        running += r.receive - r.pay;
        sink.Row("TB_RDETAIL", r.id, {{"BALANCE", r.all, running}});
    }
}

void WalkRevenueKind(TDataUtil& db, qint64 kind, TBalanceSink& sink) {
    std::vector<TRevenueRow> rows;
    {
        QSqlQuery q =
            Select(db,
                   QStringLiteral("SELECT ID, RECEIVE, PAY, SBALANCE FROM TB_RDETAIL WHERE RID=? "
                                  "ORDER BY BILLDATE ASC, ID ASC"),
                   {Id(kind)});
        while (q.next())
            rows.push_back({L(q, 0), kind, M(q, 1), M(q, 2), StoredM(q, 3), std::nullopt});
    }
    const Money running = WalkRevenueKindRows(rows, sink);
    QSqlQuery k = Select(db, QStringLiteral("SELECT BALANCE FROM TB_RREWD WHERE ID=?"), {Id(kind)});
    if (k.next()) sink.Row("TB_RREWD", kind, {{"BALANCE", StoredM(k, 0), running}});
}

void WalkRevenueAll(TDataUtil& db, TBalanceSink& sink) {
    std::vector<TRevenueRow> rows;
    {
        QSqlQuery q = Select(db, QStringLiteral("SELECT ID, RECEIVE, PAY, BALANCE FROM TB_RDETAIL "
                                                "ORDER BY BILLDATE ASC, ID ASC"));
        while (q.next())
            rows.push_back({L(q, 0), 0, M(q, 1), M(q, 2), std::nullopt, StoredM(q, 3)});
    }
    WalkRevenueAllRows(rows, sink);
}

void WalkCategories(TDataUtil& db, TBalanceSink& sink) {
    QHash<qint64, Money> totals;
    {
        // Only lines with a non-zero MATCH whose kind charges a category add to the total of their
        // MCODE.
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT MCODE, MATCH, FLAGS FROM TB_BUDGET WHERE MATCH<>0"));
        while (q.next())
            if (ChargesCategory(I(q, 2))) totals[L(q, 0)] += M(q, 1);
    }
    WalkCategories(db, totals, sink);
}

void WalkCategories(TDataUtil& db, const QHash<qint64, Money>& totals, TBalanceSink& sink) {
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID, BALANCE FROM TB_MATH ORDER BY ID ASC"));
    std::vector<std::pair<qint64, std::optional<Money>>> rows;
    while (q.next())
        rows.emplace_back(L(q, 0), StoredM(q, 1));
    // A category with no lines gets the default Money from totals.value, so its stored balance is
    // compared against zero.
    for (const auto& [id, stored] : rows)
        sink.Row("TB_MATH", id, {{"BALANCE", stored, totals.value(id)}});
}

} // namespace ledger_detail

// ----------------------------------------------------------------------------
// Recomputation

TLedgerEvents& LedgerEvents() {
    // A function-local static, built on first use and shared by every caller.
    static TLedgerEvents events;
    return events;
}

TPurses RecalcLedger(TDataUtil& db, qint64 main, qint64 sub) {
    TTransaction tx(db);
    // The lock is taken inside the transaction, before any balance is read.
    LockForWrite(db, {.Activities = {main}});
    TWriteSink sink(db);
    const TPurses p = WalkLedger(db, main, sub, sink);
    tx.Commit();
    return p;
}

TPurses RecalcActivityFrom(TDataUtil& db, qint64 main, qint64 sub, const QString& fromDate,
                           qint64 line) {
    // A blank date gives no starting point, so the whole activity is recomputed.
    if (fromDate.trimmed().isEmpty()) return RecalcActivity(db, main, sub, line);
    TTransaction tx(db);
    LockForWrite(db, {.Activities = {main}});
    TWriteSink sink(db);
    std::optional<TPurses> total = WalkActivityFrom(db, main, sub, fromDate.trimmed(), sink);
    // Any case the partial walk refuses falls back to the full walk in the same transaction with
    // the same sink. Rows the partial attempt already wrote are walked again.
    if (!total) total = WalkActivity(db, main, sub != 0, sink);
    tx.Commit();
    // The handler runs after the commit, so it sees the stored results.
    if (LedgerEvents().ActivityRecalculated) LedgerEvents().ActivityRecalculated(main, sub, line);
    return *total;
}

QString LineDateText(TDataUtil& db, qint64 line) {
    if (line <= 0) return QString();
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT BILLDATE FROM TB_BUDGET WHERE ID=?"), {Id(line)});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QString ChangedFromDate(TDataUtil& db, qint64 line, const QString& newDate) {
    const QString date = newDate.trimmed();
    if (line < 0 || date.isEmpty()) return date;
    const QString old = LineDateText(db, line);
    return old.isEmpty() ? QString() : EarlierDateText(old, date);
}

QString EarlierDateText(const QString& a, const QString& b) {
    const QString x = a.trimmed(), y = b.trimmed();
    if (x.isEmpty()) return y;
    if (y.isEmpty()) return x;
    // Compared as text. For dates written as YYYYMMDD, this is date order.
    return x < y ? x : y;
}

TPurses RecalcActivity(TDataUtil& db, qint64 main, qint64 sub, qint64 line) {
    TTransaction tx(db);
    LockForWrite(db, {.Activities = {main}});
    TWriteSink sink(db);
    const TPurses total = WalkActivity(db, main, sub != 0, sink);
    tx.Commit();
    if (LedgerEvents().ActivityRecalculated) LedgerEvents().ActivityRecalculated(main, sub, line);
    return total;
}

void AdjustBankBalance(TDataUtil& db, qint64 account, Money delta, int /*openYear*/,
                       const QString& fromDate) {
    // A zero change writes nothing and takes no lock.
    if (delta.isZero()) return;
    TTransaction tx(db);
    LockForWrite(db, {.Accounts = {account}});
    {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"), {Id(account)});
        if (!q.next())
            throw OrvError(
                QStringLiteral("<AdjustBankBalance>: bank account %1 does not exist").arg(account));
        // The change is added to the balance read just above, inside the locked transaction.
        Run(db, QStringLiteral("UPDATE TB_BANK SET BALANCE=? WHERE ID=?"),
            {(M(q, 0) + delta).toSqlValue(), Id(account)});
    }
    // The passbook is walked again inside the same transaction as the balance change.
    WalkPassbookFrom(db, account, fromDate);
    tx.Commit();
}

void ledger_detail::WalkPassbookFrom(TDataUtil& db, qint64 account, const QString& fromDate) {
    // Rows dated before the change keep their balances: the walk goes on
    // from the newest of them. It starts from the carry-forward row instead
    // when that lies in the range, or when a row before the date has no
    // balance to go on from.
    const QString from = fromDate.trimmed();
    if (!from.isEmpty()) {
        // The short walk is used only when no row before the date lacks a balance and no
        // carry-forward row is dated on or after it.
        QSqlQuery gaps = Select(
            db,
            QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=? AND "
                           "((BILLDATE<? AND BALANCE IS NULL) OR (BILLDATE>=? AND RESERV<0))"),
            {Id(account), from, from});
        if (gaps.next() && gaps.value(0).toLongLong() == 0) {
            // The carry-forward row's balance is the opening, wherever it
            // sorts; the others' are running balances.
            Money running;
            QSqlQuery before = Select(
                db,
                QStringLiteral("SELECT BALANCE FROM TB_DEPOSIT WHERE BKID=? AND BILLDATE<? AND "
                               "RESERV>=0 ORDER BY BILLDATE DESC, ID DESC"),
                {Id(account), from});
            // The newest non-carry row before the date gives the balance to continue from. With
            // none, the carry-forward row's balance is used, and with neither, zero.
            if (before.next()) {
                running = M(before, 0);
            } else {
                before = Select(db,
                                QStringLiteral("SELECT BALANCE FROM TB_DEPOSIT WHERE BKID=? AND "
                                               "RESERV<0 ORDER BY ID ASC"),
                                {Id(account)});
                if (before.next()) running = M(before, 0);
            }
            // Assigning empty queries releases the read result sets before the sink starts
            // writing.
            before = QSqlQuery();
            TWriteSink sink(db);
            QSqlQuery q = Select(db,
                                 QStringLiteral("SELECT ID, RECEIVE, PAY, BALANCE FROM TB_DEPOSIT "
                                                "WHERE BKID=? AND BILLDATE>=? "
                                                "ORDER BY BILLDATE ASC, ID ASC"),
                                 {Id(account), from});
            std::vector<TDepositRow> rows;
            // No carry row can be in this range, so every row is marked as not a carry row.
            while (q.next())
                rows.push_back({L(q, 0), M(q, 1), M(q, 2), StoredM(q, 3), false});
            q = QSqlQuery();
            for (const TDepositRow& r : rows) {
                running += r.receive - r.pay;
                sink.Row("TB_DEPOSIT", r.id, {{"BALANCE", r.balance, running}});
            }
            return;
        }
    }
    // The full walk repairs a missing carry-forward balance first, then rewalks every row of the
    // account.
    std::vector<TDepositRow> rows = DepositRows(db, account);
    MendCarryForward(db, rows);
    TWriteSink sink(db);
    WalkDepositRows(rows, sink);
}

void ledger_detail::MendCarryForward(TDataUtil& db, std::vector<TDepositRow>& rows) {
    TDepositRow* carry = nullptr;
    for (TDepositRow& r : rows)
        if (r.carry && (!carry || r.id < carry->id)) carry = &r;
    // There is nothing to mend when there is no carry row or it already has a balance.
    if (!carry || carry->balance) return;
    // Its balance is what the oldest row holding one had before the
    // movements from the start of the passbook up to it.
    Money moved;
    // If no other row holds a balance, the carry row stays without one.
    for (const TDepositRow& r : rows) {
        if (&r == carry) continue;
        moved += r.receive - r.pay;
        if (r.balance) {
            // moved includes this row's own movement. For example, +500 then -200 reaching a
            // stored 1,300 gives the carry row 1,000.
            carry->balance = *r.balance - moved;
            Run(db, QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=? WHERE ID=?"),
                {carry->balance->toSqlValue(), Id(carry->id)});
            return;
        }
    }
}

void LockLineRows(TDataUtil& db, qint64 line, TWriteSet rows) {
    if (line > 0) {
        QSqlQuery q = Select(
            db, QStringLiteral("SELECT R1ID, FLAGS, MCODE, RESERV3 FROM TB_BUDGET WHERE ID=?"),
            {Id(line)});
        if (q.next()) {
            // The line's activity, its category when its kind charges one, and for a payment the
            // record in RESERV3 are added to the caller's set, together with the account of each
            // passbook row pointing to the line.
            rows.Activities.push_back(L(q, 0));
            if (ChargesCategory(I(q, 1))) rows.Categories.push_back(L(q, 2));
            if (I(q, 1) == bfPayment) rows.Advances.push_back(L(q, 3));
        }
        QSqlQuery d =
            Select(db, QStringLiteral("SELECT BKID FROM TB_DEPOSIT WHERE RESERV=?"), {Id(line)});
        while (d.next())
            rows.Accounts.push_back(L(d, 0));
    }
    LockForWrite(db, rows);
}

void AdjustCategoryBalance(TDataUtil& db, qint64 category, Money delta) {
    TTransaction tx(db);
    LockForWrite(db, {.Categories = {category}});
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT BALANCE FROM TB_MATH WHERE ID=?"), {Id(category)});
    // A missing category changes nothing, but the transaction is still committed.
    if (q.next()) {
        const Money balance = M(q, 0) + delta;
        Run(db, QStringLiteral("UPDATE TB_MATH SET BALANCE=? WHERE ID=?"),
            {balance.toSqlValue(), Id(category)});
    }
    tx.Commit();
}

void RecalcRevenue(TDataUtil& db, qint64 kind) {
    TTransaction tx(db);
    LockForWrite(db, {.Revenue = true});
    TWriteSink sink(db);
    // The kind's own running balances are walked first, then the running balance across all kinds.
    WalkRevenueKind(db, kind, sink);
    WalkRevenueAll(db, sink);
    tx.Commit();
}

void LinkLastDeposit(TDataUtil& db, qint64 line, qint64 deposit) {
    TTransaction tx(db);
    // Only RESERV2 of the line is set, and no rows are locked.
    Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV2=? WHERE ID=?"), {Id(deposit), Id(line)});
    tx.Commit();
}

void RebuildDebtor(TDataUtil& db, qint64 debtor) {
    TTransaction tx(db);
    LockForWrite(db, {.Advances = {debtor}});
    Money remaining;
    {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT RECEIVE FROM TB_DEBT WHERE ID=?"), {Id(debtor)});
        // A missing debtor ends quietly after committing the empty transaction.
        if (!q.next()) {
            tx.Commit();
            return;
        }
        remaining = M(q, 0);
    }
    struct Doc {
        qint64 id;
        Money receive;
        std::optional<Money> balance;
        int flags;
        QString no, date;
    };
    std::vector<Doc> docs;
    {
        QSqlQuery q = Select(
            db,
            QStringLiteral("SELECT ID, RECEIVE, BALANCE, FLAGS, BILLNO, BILLDATE FROM TB_DOCUMENT "
                           "WHERE DID=? ORDER BY BILLDATE ASC, ID ASC"),
            {Id(debtor)});
        while (q.next())
            docs.push_back({L(q, 0), M(q, 1), StoredM(q, 2), I(q, 3),
                            q.value(4).toString().trimmed(), q.value(5).toString().trimmed()});
    }
    Money cash, docu;
    QString cnumb, cdate, dnumb, ddate;
    QSqlQuery update = Prepare(db, QStringLiteral("UPDATE TB_DOCUMENT SET BALANCE=? WHERE ID=?"));
    for (const Doc& d : docs) {
        // Each document's BALANCE is what remains after it. For example, RECEIVE 10,000 with
        // documents of 4,000 and 6,000 gives 6,000 and then 0.
        remaining -= d.receive;
        // A document is written only when its stored balance is missing or differs.
        if (!d.balance || *d.balance != remaining)
            ExecPrepared(update, {remaining.toSqlValue(), Id(d.id)});
        // FLAGS 1 adds to DOCU and every other value adds to CASH. Each side ends with the number
        // and date of its last document in date order.
        if (d.flags == 1) {
            docu += d.receive;
            dnumb = d.no;
            ddate = d.date;
        } else {
            cash += d.receive;
            cnumb = d.no;
            cdate = d.date;
        }
    }
    Run(db,
        QStringLiteral(
            "UPDATE TB_DEBT SET CASH=?, DOCU=?, CNUMB=?, CDATE=?, DNUMB=?, DDATE=? WHERE ID=?"),
        {cash.toSqlValue(), docu.toSqlValue(), StoredText(cnumb), StoredText(cdate),
         StoredText(dnumb), StoredText(ddate), Id(debtor)});
    tx.Commit();
}

bool DebtorIsLinked(TDataUtil& db, qint64 debtor) {
    QSqlQuery q = Select(db, QStringLiteral("SELECT RESERV FROM TB_DEBT WHERE ID=?"), {Id(debtor)});
    if (!q.next()) return false;
    const qint64 line = L(q, 0);
    if (line <= 0) return false;
    QSqlQuery b =
        Select(db, QStringLiteral("SELECT FLAGS, RESERV3 FROM TB_BUDGET WHERE ID=?"), {Id(line)});
    // The debtor is linked only when the line still exists, is a payment, and names this debtor
    // back in RESERV3.
    return b.next() && I(b, 0) == bfPayment && L(b, 1) == debtor;
}

// ----------------------------------------------------------------------------
// Look-ups

QString ActivityName(TDataUtil& db, int level, qint64 id) {
    // Only levels 1 and 2 name a table, and record 0 names no activity, so both give an empty name
    // without a query.
    if (id == 0 || (level != 1 && level != 2)) return QString();
    QSqlQuery q = Select(db,
                         QStringLiteral("SELECT RNAME FROM TB_REGIS") + QString::number(level) +
                             QStringLiteral(" WHERE ID=?"),
                         {Id(id)});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QString LedgerLineMessage(TDataUtil& db, qint64 line, const QString& message) {
    QString date, document, activity;
    // An OrvError while reading leaves the parts not yet found blank.
    try {
        QSqlQuery q = Select(
            db, QStringLiteral("SELECT BILLDATE, BILLNO, R1ID, R2ID FROM TB_BUDGET WHERE ID=?"),
            {Id(line)});
        if (q.next()) {
            date = DateTextDisplay(q.value(0).toString());
            document = q.value(1).toString();
            const qint64 main = L(q, 2), sub = L(q, 3);
            // The line query is released before ActivityName runs its own queries.
            q = QSqlQuery();
            activity = ActivityName(db, 1, main);
            if (sub != 0) activity += QStringLiteral(" - ") + ActivityName(db, 2, sub);
        }
    } catch (const OrvError&) {
        // The record number alone still finds the line.
    }
    return InRecordMessage(message, line, date, document, activity);
}

QString InRecordMessage(const QString& message, qint64 id, const QString& date,
                        const QString& document, const QString& activity) {
    // The record number is always shown. Date, document and activity are added only when not
    // blank, joined with commas in parentheses after the message.
    QStringList parts{QStringLiteral("รายการเลขที่ %1").arg(id)};
    if (!date.trimmed().isEmpty()) parts << QStringLiteral("วันที่ %1").arg(date.trimmed());
    if (!document.trimmed().isEmpty())
        parts << QStringLiteral("เลขที่เอกสาร %1").arg(document.trimmed());
    if (!activity.trimmed().isEmpty()) parts << QStringLiteral("กิจกรรม %1").arg(activity.trimmed());
    return QStringLiteral("%1 (%2)").arg(message, parts.join(QStringLiteral(", ")));
}

Money BankBalance(TDataUtil& db, qint64 account) {
    // An account number of zero or below, or a missing account, gives a zero balance.
    if (account <= 0) return Money();
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=?"), {Id(account)});
    return q.next() ? M(q, 0) : Money();
}

QStringList CategoryItems(TDataUtil& db) {
    return db.FillItems(QStringLiteral("SELECT * FROM TB_MATH ORDER BY ID ASC"),
                        {QStringLiteral("ID"), QStringLiteral("MNAME")});
}

QStringList BankItems(TDataUtil& db) {
    // Each item joins the ID, the account number, a separator text and the bank name, ordered by
    // account number.
    return db.FillItems(QStringLiteral("SELECT * FROM TB_BANK ORDER BY BACC ASC"),
                        {QStringLiteral("ID"), QStringLiteral("BACC"), QStringLiteral("> :: "),
                         QStringLiteral("BNAME")});
}

TCashBank RevenuePurses(QSqlQuery& query) {
    TCashBank r;
    // An inactive or non-select query gives zero in both purses.
    if (!query.isActive() || !query.isSelect()) return r;
    // A forward-only query cannot go back, so counting starts from the current row. A scrollable
    // query is first moved to its first row.
    if (query.isForwardOnly()) {
        if (query.at() >= 0) {
            // Already on a row: count it, then the rest.
        } else if (!query.next()) {
            return r;
        }
    } else if (!query.first()) {
        return r;
    }
    // Columns by position, looked up once: a lookup by name makes the driver
    // build the record again, with a catalogue query per decimal column.
    const QSqlRecord columns = query.record();
    const int bd1 = columns.indexOf(QStringLiteral("BD1"));
    const int bd2 = columns.indexOf(QStringLiteral("BD2"));
    const int r4 = columns.indexOf(QStringLiteral("RESERV4"));
    const int rflags = columns.indexOf(QStringLiteral("RFLAGS"));
    const int rpurse = columns.indexOf(QStringLiteral("RPURSE"));
    const int ramount = columns.indexOf(QStringLiteral("RAMOUNT"));
    const int rpay = columns.indexOf(QStringLiteral("RPAY"));
    const int rshare = columns.indexOf(QStringLiteral("RSHARE"));
    // A column the query lacks reads as an empty QVariant.
    auto value = [&](int i) { return i < 0 ? QVariant() : query.value(i); };
    TPurses p;
    do {
        TLineEffect e;
        e.Flags = bfRevenue;
        if (value(rflags).toInt() == bfOpening) {
            // An opening amount has no ledger line of its own: it lies in
            // the purse its row names (1 cash, 2 bank).
            e.Reserv1 = value(rpurse).toInt();
            // With Reserv2 1, a Reserv1 of 1 puts the amount in Cash and 2 puts it in Bank, by the
            // revenue rule.
            e.Reserv2 = 1;
            e.Reserv4 = Money::fromSqlValue(value(ramount));
        } else {
            e.Reserv1 = value(bd1).toInt();
            e.Reserv2 = value(bd2).toInt();
            e.Reserv4 = Money::fromSqlValue(value(r4));
            // A document of several types shares one ledger line: each
            // type's row counts its own part (a receipt its RECEIVE, a
            // remittance its PAY, a transfer its share). Transfer rows
            // written before shares were kept have none and count the line.
            if (e.Reserv2 == 1 && ramount >= 0) {
                // For example, a line with RESERV4 900 shared by a receipt row with RAMOUNT 600
                // counts 600 for that row.
                e.Reserv4 = Money::fromSqlValue(value(ramount));
            } else if (e.Reserv2 == 4 && rpay >= 0) {
                e.Reserv4 = Money::fromSqlValue(value(rpay));
            } else if ((e.Reserv2 == 2 || e.Reserv2 == 3) && rshare >= 0) {
                const Money share = Money::fromSqlValue(value(rshare));
                // A zero share counts the whole line's RESERV4.
                if (!share.isZero()) e.Reserv4 = share;
            }
        }
        ApplyLineRule(p, e);
    } while (query.next());
    // Only Cash and Bank are returned, since the revenue rule never moves Goven.
    r.Cash = p.Cash;
    r.Bank = p.Bank;
    return r;
}

// ----------------------------------------------------------------------------
// Display

const QStringList& BudgetCalcFieldNames() {
    static const QStringList names = {
        QStringLiteral("P_RECEIVE"), QStringLiteral("P_DEBT"),  QStringLiteral("P_MATCH"),
        QStringLiteral("P_CASH"),    QStringLiteral("P_BANK"),  QStringLiteral("P_GOVEN"),
        QStringLiteral("P_BALANCE"), QStringLiteral("T_MATCH"), QStringLiteral("BDATE"),
    };
    return names;
}

QString BudgetCalcField(const QSqlRecord& r, const QString& name) {
    auto m = [&](const char* column) {
        return Money::fromSqlValue(r.value(QString::fromLatin1(column)));
    };
    // Names match without regard to letter case.
    const QString n = name.toUpper();
    if (n == QLatin1String("P_RECEIVE")) return FormatAmount(m("RECEIVE"));
    if (n == QLatin1String("P_DEBT")) return FormatAmount(m("DEBT"));
    if (n == QLatin1String("P_MATCH")) return FormatAmount(m("MATCH"));
    if (n == QLatin1String("P_CASH")) return FormatAmount(m("CASH"));
    if (n == QLatin1String("P_BANK")) return FormatAmount(m("BANK"));
    if (n == QLatin1String("P_GOVEN")) return FormatAmount(m("GOVEN"));
    // The balance is the sum of the three stored purses of the row.
    if (n == QLatin1String("P_BALANCE")) return FormatAmount(m("CASH") + m("BANK") + m("GOVEN"));
    if (n == QLatin1String("T_MATCH")) return FormatAmount(m("MATCH") + m("DEBT"));
    if (n == QLatin1String("BDATE"))
        return DateTextDisplay(r.value(QStringLiteral("BILLDATE")).toString());
    // An unknown name gives an empty text.
    return QString();
}
