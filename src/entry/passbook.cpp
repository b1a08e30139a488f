/*
 * Keeps the passbook row (TB_DEPOSIT, RESERV = line) of a ledger line in step with an optional
 * entry, and moves the bank balances it touches. SyncPassbook reads the line's rows and locks
 * their accounts and the new one. It takes back the old rows' effect, updates the first row or
 * inserts one, and deletes any others. It then writes the row ID into the line's RESERV2, using 0
 * when no row remains. One simple change adjusts its account from that row on. Any other change
 * adjusts, or walks again, every account involved.
 */
#include "entry/passbook.h"

#include "common/errors.h"
#include "data/datautil.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"
#include "ledger/lineshift.h"

#include <QSqlQuery>

#include <map>
#include <optional>
#include <set>

using namespace ledger_detail;

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

struct OldRow {
    qint64 id = 0;
    qint64 account = 0;
    Money receive, pay;
    QString date;
};

// Ordered by ID, so the first row is the oldest, which is the one SyncPassbook keeps and updates.
std::vector<OldRow> RowsOf(TDataUtil& db, qint64 line) {
    std::vector<OldRow> rows;
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT ID, BKID, RECEIVE, PAY, BILLDATE FROM TB_DEPOSIT WHERE RESERV=? "
                       "ORDER BY ID ASC"),
        {Id(line)});
    while (q.next())
        rows.push_back({L(q, 0), L(q, 1), M(q, 2), M(q, 3), q.value(4).toString().trimmed()});
    return rows;
}

// IDs of 0 or below are never looked up and never count as existing.
bool AccountExists(TDataUtil& db, qint64 account) {
    if (account <= 0) return false;
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_BANK WHERE ID=?"), {Id(account)});
    return q.next();
}

} // namespace

void SyncPassbook(TDataUtil& db, int openYear, qint64 line, const TPassbookEntry* entry) {
    if (line <= 0) throw OrvError(QStringLiteral("<SyncPassbook>: no ledger line"));
    TTransaction tx(db);
    // Checked before any row changes, so a missing account leaves the passbook as it was.
    if (entry && !AccountExists(db, entry->Account))
        throw OrvError(
            QStringLiteral("<SyncPassbook>: bank account %1 does not exist").arg(entry->Account));

    const std::vector<OldRow> old = RowsOf(db, line);
    {
        TWriteSet rows;
        for (const OldRow& r : old)
            rows.Accounts.push_back(r.account);
        if (entry) rows.Accounts.push_back(entry->Account);
        // Locks every account that loses or gains a row before balances are read or changed.
        LockForWrite(db, rows);
    }
    // What each account gains: the old rows' effect taken back, the new one's added.
    std::map<qint64, Money> delta;
    // The earliest date each account's passbook changes from: rows before it
    // keep their balances. An old row without a date walks all.
    std::map<qint64, QString> from;
    std::set<qint64> walkAll;
    // An empty date forces a walk of the whole passbook for that account. Otherwise the account's
    // start date moves to the earlier of the dates seen.
    auto changedFrom = [&](qint64 account, const QString& date) {
        if (date.isEmpty()) walkAll.insert(account);
        from[account] = EarlierDateText(from[account], date);
    };
    for (const OldRow& r : old) {
        // For example, an old row paying 500 from account 3 gives delta[3] = +500. A new entry
        // paying 700 from account 3 then adds −700, leaving −200.
        delta[r.account] -= r.receive - r.pay;
        changedFrom(r.account, r.date);
    }

    qint64 rowId = 0;
    size_t kept = 0;
    if (entry) {
        changedFrom(entry->Account, entry->DateText.trimmed());
        const QString cheque = entry->ChequeNo.trimmed();
        const TColumnValues values = {
            {QStringLiteral("BKID"), qlonglong(entry->Account)},
            {QStringLiteral("R1ID"), qlonglong(entry->Main)},
            {QStringLiteral("R2ID"), qlonglong(entry->Sub)},
            {QStringLiteral("BILLNO"), entry->BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), entry->DateText},
            {QStringLiteral("SCRIPT"), entry->Script.trimmed()},
            {QStringLiteral("RECEIVE"), QVariant::fromValue(entry->Receive)},
            {QStringLiteral("PAY"), QVariant::fromValue(entry->Pay)},
            {QStringLiteral("CHECKNO"), cheque},
            {QStringLiteral("USECHECK"), cheque.isEmpty() ? 0 : 1},
        };
        // Reusing the first old row keeps its ID; any further old rows are deleted below.
        if (!old.empty()) {
            rowId = old.front().id;
            kept = 1;
            UpdateRow(db, QStringLiteral("TB_DEPOSIT"), rowId, values);
        } else {
            TColumnValues insert = values;
            insert.append({QStringLiteral("RESERV"), qlonglong(line)});
            insert.append({QStringLiteral("PAYCHECK"), 0});
            rowId = InsertRow(db, QStringLiteral("TB_DEPOSIT"), insert);
        }
    }
    if (entry) {
        // The movement as stored (an engine may keep fewer decimals than
        // were given): what the walks count.
        QSqlQuery q = Select(db, QStringLiteral("SELECT RECEIVE, PAY FROM TB_DEPOSIT WHERE ID=?"),
                             {Id(rowId)});
        // The stored receive and pay are read back, so the balance moves by exactly what the rows
        // now hold.
        if (q.next()) delta[entry->Account] += M(q, 0) - M(q, 1);
    }
    for (size_t i = kept; i < old.size(); ++i)
        DeleteRows(db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("ID=?"), {Id(old[i].id)});
    Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV2=? WHERE ID=?"), {Id(rowId), Id(line)});

    // One row new, changed in place or gone: its account moves by the
    // difference from that row on.
    std::optional<TRowChange> single;
    // Three cases touch one account at one place: a first row inserted, the only row removed, or
    // the only row changed with the same account and date. A changed account or date, or several
    // old rows, goes through the per-account walk instead.
    if (entry && old.empty())
        single = TRowChange::Inserted;
    else if (!entry && old.size() == 1)
        single = TRowChange::Removed;
    else if (entry && old.size() == 1 && old.front().account == entry->Account &&
             old.front().date == entry->DateText.trimmed())
        single = TRowChange::Changed;
    if (single) {
        const qint64 account = entry ? entry->Account : old.front().account;
        // An account deleted earlier has no balance left to adjust.
        if (AccountExists(db, account))
            AdjustBankBalanceAt(db, account, delta[account], openYear,
                                entry ? entry->DateText : old.front().date,
                                entry ? rowId : old.front().id, *single);
        tx.Commit();
        return;
    }
    for (const auto& [account, change] : delta) {
        if (!AccountExists(db, account))
            continue; // an account deleted earlier has no balance to move
        // A non-zero change adjusts the balance from the earliest changed date, or from the start
        // when some date was empty. A zero change only walks the passbook again.
        if (!change.isZero()) {
            // Walks the passbook (already in its new order) from the new balance.
            AdjustBankBalance(db, account, change, openYear,
                              walkAll.count(account) ? QString() : from[account]);
        } else {
            // No amount moved, but a changed date reorders the passbook.
            TWriteSink sink(db);
            WalkBank(db, account, sink);
        }
    }
    tx.Commit();
}

qint64 PassbookAccountOf(TDataUtil& db, qint64 line) {
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT BKID FROM TB_DEPOSIT WHERE RESERV=? ORDER BY ID ASC"),
               {Id(line)});
    // Returns 0 when the line has no passbook row.
    return q.next() ? L(q, 0) : 0;
}
