/*
 * Recomputes and maintains every stored balance of the year. WalkAll reads the ledger once
 * (ReadLedger) and hands each stored value, together with the value it should have, to a
 * TBalanceSink. RecalcAll passes a TWriteSink, so differing values are written; CheckConsistency
 * passes a TCollectSink, so they are only listed. GarbageCheck deletes lines, advances, parent
 * deposits and passbook rows whose activity or account no longer exists, then rewalks what they
 * touched. EraseAll empties the transaction tables and zeroes the balances, and DatesOutsideYear
 * lists stored dates outside the fiscal year. Every operation runs in a TTransaction and reports
 * through one progress callback, which ProgressCloser closes on every exit.
 */
#include "maintenance.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "ledger.h"
#include "ledgerdetail.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

using namespace ledger_detail;

namespace {

// Order of choice: the caller's callback, then the database's OnProgress, then a do-nothing
// function, so callers can call progress without checking for it.
TProgress ProgressOf(TDataUtil& db, const TProgress& given) {
    if (given) return given;
    return db.OnProgress ? TProgress(db.OnProgress) : TProgress([](const QString&, int, int) {});
}

// Closes the progress display however the operation ends.
struct ProgressCloser {
    // A reference: the TProgress must outlive the closer. Each caller declares it first, as a
    // local.
    const TProgress& p;
    // The call with an empty caption and 0 of 0 closes the display. Exceptions are swallowed
    // because a throw from a destructor during unwinding would terminate the program.
    ~ProgressCloser() {
        try {
            p(QString(), 0, 0);
        } catch (...) {
        }
    }
};

// Passes the rows on and counts them.
struct CountingSink : TBalanceSink {
    explicit CountingSink(TBalanceSink& to) : To(to) {}
    // Every row handed on is counted, whether or not its values differ.
    void Row(const char* table, qint64 id, const std::vector<TCell>& cells) override {
        ++Rows;
        To.Row(table, id, cells);
    }
    TBalanceSink& To;
    int Rows = 0;
};

// The whole ledger read in one pass, in the walk's order, sorted out by
// activity, with the category totals and the parent-deposit withdrawals
// summed on the way: each table is read once however many activities the
// year has.
struct TLedgerPass {
    // Keyed by (R1ID, R2ID). Each vector keeps the select's (BILLDATE, ID) order.
    QHash<QPair<qint64, qint64>, std::vector<TLedgerLine>> activities;
    QHash<qint64, Money> categories; // MCODE -> MATCH charged to it
    QHash<qint64, Money> withdrawn;  // TB_GOVEN record -> taken back
};

// current is set to each line's record number before the line is decoded, so NamingTheLine, which
// holds it by reference, sees the line in progress.
TLedgerPass ReadLedger(TDataUtil& db) {
    TLedgerPass pass;
    qint64 current = 0;
    NamingTheLine(db, current, [&] {
        QSqlQuery q = Select(db, QStringLiteral("SELECT " ORV_LEDGER_LINE_COLUMNS
                                                ", R1ID, R2ID, MCODE, RESERV3 "
                                                "FROM TB_BUDGET ORDER BY BILLDATE ASC, ID ASC"));
        while (q.next()) {
            current = L(q, 0);
            TLedgerLine l = ReadLedgerLine(q);
            // Indices 12 to 15 (R1ID, R2ID, MCODE, RESERV3) assume ORV_LEDGER_LINE_COLUMNS expands
            // to exactly 12 columns.
            if (!l.effect.Match.isZero() && ChargesCategory(l.effect.Flags))
                pass.categories[L(q, 14)] += l.effect.Match;
            // Only parent moves with Reserv1 not zero add to the withdrawals: their Reserv4,
            // summed per RESERV3.
            if (l.effect.Flags == bfParentMove && l.effect.Reserv1 != 0)
                pass.withdrawn[L(q, 15)] += l.effect.Reserv4;
            pass.activities[qMakePair(L(q, 12), L(q, 13))].push_back(std::move(l));
        }
    });
    return pass;
}

// When parents is given, it receives column 4 of each row, at the same index as the returned row.
std::vector<TStoredPurses> ReadActivityRows(TDataUtil& db, const QString& statement,
                                            std::vector<qint64>* parents) {
    std::vector<TStoredPurses> rows;
    QSqlQuery q = Select(db, statement);
    while (q.next()) {
        rows.push_back({L(q, 0), StoredM(q, 1), StoredM(q, 2), StoredM(q, 3)});
        if (parents) parents->push_back(L(q, 4));
    }
    return rows;
}

// Visits every stored balance in the order of the full recomputation: each
// main activity (through its sub-activities when it has any), every passbook
// and account, the state revenue, the expense categories, the advances and
// the parent-agency deposits.
void WalkAll(TDataUtil& db, TBalanceSink& sink, const TProgress& progress, TRecalcSummary& s) {
    // Everything is read before the first write: the write sink's updates
    // never meet an open cursor of the same table.
    const TLedgerPass pass = ReadLedger(db);
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - ข้อมูลหลัก");
        const std::vector<TStoredPurses> mains = ReadActivityRows(
            db, QStringLiteral("SELECT ID, CASH, BANK, GOVEN FROM TB_REGIS1 ORDER BY ID ASC"),
            nullptr);
        std::vector<qint64> parents;
        const std::vector<TStoredPurses> subRows = ReadActivityRows(
            db, QStringLiteral("SELECT ID, CASH, BANK, GOVEN, R1ID FROM TB_REGIS2 ORDER BY ID ASC"),
            &parents);
        // Pointers into subRows; they stay valid because subRows is not changed after this point.
        QHash<qint64, std::vector<const TStoredPurses*>> subsOf;
        for (size_t i = 0; i < subRows.size(); ++i)
            subsOf[parents[i]].push_back(&subRows[i]);
        const std::vector<TLedgerLine> none;
        auto walk = [&](qint64 main, qint64 sub) {
            const auto it = pass.activities.constFind(qMakePair(main, sub));
            const std::vector<TLedgerLine>& lines = it == pass.activities.constEnd() ? none : *it;
            for (const TLedgerLine& l : lines)
                if (l.effect.Flags != bfOpening) ++s.Lines;
            qint64 current = 0;
            return NamingTheLine(db, current,
                                 [&] { return WalkLedgerLines(lines, sink, &current); });
        };
        const int n = int(mains.size());
        progress(caption, 0, n);
        for (int i = 0; i < n; ++i) {
            const qint64 main = mains[size_t(i)].id;
            TPurses total;
            const auto subs = subsOf.constFind(main);
            // A main with sub-activities gets the sum of its subs' purses, and walk(main, 0) is
            // not run for it. Cash of 100 and 50 in two subs gives the main a cash of 150.
            if (subs != subsOf.constEnd()) {
                for (const TStoredPurses* sub : *subs) {
                    const TPurses p = walk(main, sub->id);
                    PursesRow(sink, "TB_REGIS2", *sub, p);
                    total += p;
                }
            } else {
                total = walk(main, 0);
            }
            PursesRow(sink, "TB_REGIS1", mains[size_t(i)], total);
            progress(caption, i + 1, n);
        }
        // Counts main activity rows only.
        s.Activities = n;
    }
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - เงินฝากธนาคาร");
        QHash<qint64, std::vector<TDepositRow>> passbooks;
        {
            QSqlQuery q = Select(
                db, QStringLiteral("SELECT BKID, ID, RECEIVE, PAY, BALANCE, RESERV FROM TB_DEPOSIT "
                                   "ORDER BY BILLDATE ASC, ID ASC"));
            while (q.next())
                passbooks[L(q, 0)].push_back(
                    {L(q, 1), M(q, 2), M(q, 3), StoredM(q, 4), I(q, 5) < 0});
        }
        std::vector<std::pair<qint64, std::optional<Money>>> accounts;
        {
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT ID, BALANCE FROM TB_BANK ORDER BY ID ASC"));
            while (q.next())
                accounts.emplace_back(L(q, 0), StoredM(q, 1));
        }
        const std::vector<TDepositRow> none;
        const int n = int(accounts.size());
        progress(caption, 0, n);
        for (int i = 0; i < n; ++i) {
            const auto& [account, stored] = accounts[size_t(i)];
            const auto it = passbooks.constFind(account);
            // An account with no passbook rows walks an empty list.
            const Money balance = WalkDepositRows(it == passbooks.constEnd() ? none : *it, sink);
            sink.Row("TB_BANK", account, {{"BALANCE", stored, balance}});
            progress(caption, i + 1, n);
        }
        s.Accounts = n;
    }
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - เงินรายได้แผ่นดิน");
        std::vector<TRevenueRow> rows;
        {
            QSqlQuery q =
                Select(db, QStringLiteral(
                               "SELECT ID, RID, RECEIVE, PAY, SBALANCE, BALANCE FROM TB_RDETAIL "
                               "ORDER BY BILLDATE ASC, ID ASC"));
            while (q.next())
                rows.push_back({L(q, 0), L(q, 1), M(q, 2), M(q, 3), StoredM(q, 4), StoredM(q, 5)});
        }
        QHash<qint64, std::vector<TRevenueRow>> byKind;
        for (const TRevenueRow& r : rows)
            byKind[r.kind].push_back(r);
        std::vector<std::pair<qint64, std::optional<Money>>> kinds;
        {
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT ID, BALANCE FROM TB_RREWD ORDER BY ID ASC"));
            while (q.next())
                kinds.emplace_back(L(q, 0), StoredM(q, 1));
        }
        // One more step than there are kinds, for the walk over all rows at the end.
        const int n = int(kinds.size()) + 1;
        progress(caption, 0, n);
        for (int i = 0; i < int(kinds.size()); ++i) {
            const auto& [kind, stored] = kinds[size_t(i)];
            // value() returns an empty vector for a kind without rows.
            const Money running = WalkRevenueKindRows(byKind.value(kind), sink);
            sink.Row("TB_RREWD", kind, {{"BALANCE", stored, running}});
            progress(caption, i + 1, n);
        }
        // After the per-kind walks, every revenue row is walked once more in its (BILLDATE, ID)
        // order.
        WalkRevenueAllRows(rows, sink);
        progress(caption, n, n);
        s.RevenueKinds = int(kinds.size());
    }
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - หมวดรายจ่าย");
        progress(caption, 0, 1);
        CountingSink counting(sink);
        // Wrapped in CountingSink so that s.Categories is the number of rows this walk produced.
        WalkCategories(db, pass.categories, counting);
        progress(caption, 1, 1);
        s.Categories = counting.Rows;
    }
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - ลูกหนี้เงินยืมและเงินฝากต้นสังกัด");
        progress(caption, 0, 2);
        WalkAdvances(db, sink);
        progress(caption, 1, 2);
        // Uses the withdrawals that ReadLedger summed per TB_GOVEN record.
        WalkParentDeposits(db, pass.withdrawn, sink);
        progress(caption, 2, 2);
    }
}

QString MoneyText(const std::optional<Money>& m) {
    // A stored NULL shows as "NULL"; other values show with four decimals.
    return m ? m->toFixedString(4) : QStringLiteral("NULL");
}

} // namespace

QString TDifference::Text() const {
    // For example: "TB_BANK 3 BALANCE: stored NULL, expected 1500.0000".
    return QStringLiteral("%1 %2 %3: stored %4, expected %5")
        .arg(Table)
        .arg(Id)
        .arg(Column, MoneyText(Stored), Expected.toFixedString(4));
}

// Order matters: the closer, then the transaction, then the sink. Commit is reached only when the
// whole walk returns, so a failure part-way keeps nothing of a partial recalculation.
TRecalcSummary RecalcAll(TDataUtil& db, const TProgress& given) {
    TYearWide year(db);
    const TProgress progress = ProgressOf(db, given);
    ProgressCloser closer{progress};
    TRecalcSummary s;
    TTransaction tx(db);
    TWriteSink sink(db);
    WalkAll(db, sink, progress, s);
    s.RowsChanged = sink.RowsWritten();
    tx.Commit();
    // The event fires only after the commit, and only when a handler is set.
    if (LedgerEvents().ActivityRecalculated) LedgerEvents().ActivityRecalculated(0, 0, -1);
    return s;
}

// Nothing is written here and no TYearWide is taken; only the differences found by the walk are
// returned.
QList<TDifference> CheckConsistency(TDataUtil& db, const TProgress& given) {
    const TProgress progress = ProgressOf(db, given);
    ProgressCloser closer{progress};
    TRecalcSummary s;
    TCollectSink sink;
    // One transaction for all the reading: a consistent view of the year, and
    // the engine starts and commits one transaction instead of one for each
    // of the hundreds of statements of the walk.
    TTransaction tx(db);
    WalkAll(db, sink, progress, s);
    tx.Commit();
    QList<TDifference> out;
    for (const TDifferenceRow& d : sink.Differences)
        out.append({d.Table, d.Id, d.Column, d.Stored, d.Expected});
    return out;
}

TGarbageSummary GarbageCheck(TDataUtil& db, const TProgress& given) {
    THistoryOperation history(db, QStringLiteral("garbage"), QStringLiteral("ตรวจสอบ/ลบข้อมูลขยะ"));
    const TProgress progress = ProgressOf(db, given);
    ProgressCloser closer{progress};
    TGarbageSummary s;
    TTransaction tx(db);
    auto id = [](qint64 v) { return QVariant(qlonglong(v)); };
    // Both id sets are loaded once. A line is orphaned when its main is missing, or when its sub
    // is not zero and missing; a line (5, 0) stays while main 5 exists.
    QSet<qint64> mains, subs;
    for (qint64 v : Ids(db, QStringLiteral("SELECT ID FROM TB_REGIS1")))
        mains.insert(v);
    for (qint64 v : Ids(db, QStringLiteral("SELECT ID FROM TB_REGIS2")))
        subs.insert(v);
    auto activityGone = [&](qint64 main, qint64 sub) {
        return !mains.contains(main) || (sub != 0 && !subs.contains(sub));
    };
    QSet<qint64> accountsTouched, debtorsTouched;
    bool categoriesTouched = false;

    // An advance goes with its clearing documents.
    auto deleteDebtor = [&](qint64 debtor) {
        DeleteRows(db, QStringLiteral("TB_DOCUMENT"), QStringLiteral("DID=?"), {id(debtor)});
        DeleteRows(db, QStringLiteral("TB_DEBT"), QStringLiteral("ID=?"), {id(debtor)});
        debtorsTouched.remove(debtor);
        ++s.DebtorRowsDeleted;
    };
    {
        struct Line {
            qint64 id, main, sub;
            int flags, reserv1;
            qint64 reserv3;
            Money match;
        };
        // All lines are read before the first delete, so the deletes never run against this
        // table's open select.
        std::vector<Line> lines;
        {
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT ID, R1ID, R2ID, FLAGS, RESERV1, RESERV3, MATCH "
                                          "FROM TB_BUDGET ORDER BY ID ASC"));
            while (q.next())
                lines.push_back({L(q, 0), L(q, 1), L(q, 2), I(q, 3), I(q, 4), L(q, 5), M(q, 6)});
        }
        const QString caption = QStringLiteral("บัญชีงบประมาณ");
        const int n = int(lines.size());
        progress(caption, 0, n);
        for (int i = 0; i < n; ++i) {
            const Line& l = lines[i];
            if (activityGone(l.main, l.sub)) {
                {
                    // The accounts are recorded before their rows go, so their passbooks and
                    // balances can be rewalked at the end.
                    QSqlQuery q =
                        Select(db, QStringLiteral("SELECT BKID FROM TB_DEPOSIT WHERE RESERV=?"),
                               {id(l.id)});
                    while (q.next()) {
                        accountsTouched.insert(L(q, 0));
                        ++s.PassbookRowsDeleted;
                    }
                }
                DeleteRows(db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("RESERV=?"),
                           {id(l.id)});
                // The advance the line paid, when both links agree.
                if (l.flags == bfPayment && l.reserv3 > 0) {
                    QSqlQuery q =
                        Select(db, QStringLiteral("SELECT ID FROM TB_DEBT WHERE ID=? AND RESERV=?"),
                               {id(l.reserv3), id(l.id)});
                    if (q.next()) deleteDebtor(l.reserv3);
                }
                // Clearings the line made: their advances are rebuilt below.
                for (qint64 d : Ids(db, QStringLiteral("SELECT DID FROM TB_DOCUMENT WHERE BID=") +
                                            QString::number(l.id)))
                    debtorsTouched.insert(d);
                DeleteRows(db, QStringLiteral("TB_DOCUMENT"), QStringLiteral("BID=?"), {id(l.id)});
                // The deposit a send made (never one carried in as an opening balance).
                if (l.flags == bfParentMove && l.reserv1 == 0) {
                    QSqlQuery q =
                        Select(db,
                               QStringLiteral("SELECT COUNT(*) FROM TB_GOVEN WHERE RESERV=? AND "
                                              "(FLAGS2 IS NULL OR FLAGS2<>7)"),
                               {id(l.id)});
                    // Counted with the same condition as the delete below, so the summary matches
                    // what was removed.
                    if (q.next()) s.ParentRowsDeleted += I(q, 0);
                    DeleteRows(db, QStringLiteral("TB_GOVEN"),
                               QStringLiteral("RESERV=? AND (FLAGS2 IS NULL OR FLAGS2<>7)"),
                               {id(l.id)});
                }
                DeleteRows(db, QStringLiteral("TB_8500"), QStringLiteral("BDID=?"), {id(l.id)});
                DeleteRows(db, QStringLiteral("TB_BUDGET"), QStringLiteral("ID=?"), {id(l.id)});
                // Any nonzero MATCH marks the categories for a rewalk, whatever the line's kind.
                if (!l.match.isZero()) categoriesTouched = true;
                ++s.LinesDeleted;
            }
            progress(caption, i + 1, n);
        }
    }
    // Advances and parent-agency deposits kept for an activity that is gone
    // (those carried in as opening balances have no line).
    {
        std::vector<qint64> gone;
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT ID, R1ID, R2ID FROM TB_DEBT ORDER BY ID ASC"));
        while (q.next())
            if (activityGone(L(q, 1), L(q, 2))) gone.push_back(L(q, 0));
        for (qint64 d : gone)
            deleteDebtor(d);
    }
    {
        std::vector<qint64> gone;
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT ID, R1ID, R2ID FROM TB_GOVEN ORDER BY ID ASC"));
        while (q.next())
            if (activityGone(L(q, 1), L(q, 2))) gone.push_back(L(q, 0));
        for (qint64 g : gone) {
            DeleteRows(db, QStringLiteral("TB_GOVEN"), QStringLiteral("ID=?"), {id(g)});
            ++s.ParentRowsDeleted;
        }
    }
    {
        QSet<qint64> accounts;
        for (qint64 v : Ids(db, QStringLiteral("SELECT ID FROM TB_BANK")))
            accounts.insert(v);
        std::vector<std::pair<qint64, qint64>> rows;
        {
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT ID, BKID FROM TB_DEPOSIT ORDER BY ID ASC"));
            while (q.next())
                rows.emplace_back(L(q, 0), L(q, 1));
        }
        const QString caption = QStringLiteral("บัญชีเงินฝากธนาคาร");
        const int n = int(rows.size());
        progress(caption, 0, n);
        QSqlQuery del = Prepare(db, QStringLiteral("DELETE FROM TB_DEPOSIT WHERE ID=?"));
        for (int i = 0; i < n; ++i) {
            // Passbook rows of an account that no longer exists are deleted one by one through the
            // prepared statement.
            if (!accounts.contains(rows[i].second)) {
                ExecPrepared(del, {QVariant(qlonglong(rows[i].first))});
                ++s.PassbookRowsDeleted;
            }
            progress(caption, i + 1, n);
        }
        // What the removed lines moved in and out of an account that stays
        // leaves its passbook and its balance.
        TWriteSink sink(db);
        for (qint64 account : accountsTouched)
            if (accounts.contains(account)) WalkBank(db, account, sink);
        if (categoriesTouched) WalkCategories(db, sink);
    }
    for (qint64 d : debtorsTouched) {
        QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_DEBT WHERE ID=?"), {id(d)});
        // Rebuilt only if the advance still exists after the deletions above.
        if (q.next()) RebuildDebtor(db, d);
    }
    tx.Commit();
    return s;
}

void EraseAll(TDataUtil& db, const TProgress& given) {
    // The sequence reset below runs after this function's own commit; inside an outer transaction,
    // the deletes could still be rolled back after numbering had restarted.
    if (db.InTransaction())
        throw OrvError(QStringLiteral("<EraseAll>: cannot run inside another transaction"));
    TYearWide year(db);
    const TProgress progress = ProgressOf(db, given);
    ProgressCloser closer{progress};
    const QStringList resets = {
        QStringLiteral("UPDATE TB_REGIS1 SET CASH=0, BANK=0, GOVEN=0"),
        QStringLiteral("UPDATE TB_REGIS2 SET CASH=0, BANK=0, GOVEN=0"),
        QStringLiteral("UPDATE TB_MATH SET BALANCE=0"),
        QStringLiteral("UPDATE TB_BANK SET BALANCE=0"),
        QStringLiteral("UPDATE TB_RREWD SET BALANCE=0"),
    };
    // Everything tied to a transaction, so that no link is left pointing at a
    // record number that will be given again.
    const QStringList tables = {
        QStringLiteral("TB_BUDGET"),  QStringLiteral("TB_INSURE"),   QStringLiteral("TB_DEPOSIT"),
        QStringLiteral("TB_DEBT"),    QStringLiteral("TB_GOVEN"),    QStringLiteral("TB_ACCOUNT"),
        QStringLiteral("TB_RDETAIL"), QStringLiteral("TB_DOCUMENT"), QStringLiteral("TB_BDDEBT"),
        QStringLiteral("TB_CHEQUE"),  QStringLiteral("TB_8500"),
    };
    const QString caption = QStringLiteral("ยกเลิกข้อมูล");
    // Five resets plus eleven tables gives sixteen progress steps.
    const int n = int(resets.size() + tables.size());
    int step = 0;
    progress(caption, 0, n);
    {
        TTransaction tx(db);
        // The history stays, with one entry saying what went.
        const qint64 lines =
            Scalar(db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET")).toLongLong();
        RecordEvent(db, QStringLiteral("erase-all"), caption,
                    QStringLiteral("ยกเลิกรายการรับจ่ายทั้งหมด %1 รายการ").arg(lines));
        for (const QString& s : resets) {
            Run(db, s);
            progress(caption, ++step, n);
        }
        for (const QString& t : tables) {
            Run(db, QStringLiteral("DELETE FROM ") + t);
            progress(caption, ++step, n);
        }
        tx.Commit();
    }
    // Numbering restarts only once the rows are gone for good: restarting it
    // and then rolling the deletes back would give used record numbers again.
    for (const QString& t : tables)
        db.SetSequence(t, 0);
}

QString TDateOutside::Text(int year) const {
    return QStringLiteral("%1 %2 %3: %4 outside the year %5")
        .arg(Table)
        .arg(Id)
        .arg(Column, Stored)
        .arg(year);
}

QList<TDateOutside> DatesOutsideYear(TDataUtil& db, int year) {
    // The dates a booking stores; side records carried in from earlier years
    // (marker 7) are left out.
    static const struct {
        const char* table;
        const char* column;
        const char* where;
    } kDated[] = {
        {"TB_BUDGET", "BILLDATE", ""},
        {"TB_DEPOSIT", "BILLDATE", ""},
        {"TB_BDDEBT", "BILLDATE", ""},
        {"TB_8500", "XDATE", ""},
        {"TB_RDETAIL", "BILLDATE", ""},
        {"TB_DEBT", "BILLDATE", " WHERE RESERV<>7"},
        {"TB_DOCUMENT", "BILLDATE", ""},
        {"TB_GOVEN", "BILLDATE", " WHERE FLAGS2<>7"},
        {"TB_INSURE", "BILLDATE", " WHERE RESERV2<>7"},
    };
    // Only exactly eight digits match. Any other non-empty text leaves date invalid and is
    // reported.
    static const QRegularExpression eight(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QDate first = FiscalYearFirstDay(year), last = FiscalYearLastDay(year);
    QList<TDateOutside> out;
    // One transaction gives a consistent read across all the tables.
    TTransaction tx(db);
    for (const auto& d : kDated) {
        const QString table = QString::fromLatin1(d.table), column = QString::fromLatin1(d.column);
        // Tables missing from this database are skipped rather than failing the check.
        if (!db.TableExists(table)) continue;
        QSqlQuery q = Select(db, QStringLiteral("SELECT ID, %1 FROM %2%3 ORDER BY ID ASC")
                                     .arg(column, table, QString::fromLatin1(d.where)));
        while (q.next()) {
            const QString text = q.value(1).toString().trimmed();
            if (text.isEmpty()) continue; // no date kept (an old contract): nothing to compare
            const QRegularExpressionMatch m = eight.match(text);
            QDate date;
            if (m.hasMatch()) {
                const int y = m.captured(1).toInt();
                // Loan contracts keep the Christian-era year; every other date the Buddhist era.
                date = QDate(y >= 2400 ? y - 543 : y, m.captured(2).toInt(), m.captured(3).toInt());
            }
            // Both fiscal-year bounds are inclusive.
            if (!date.isValid() || date < first || date > last)
                out.append({table, L(q, 0), column, text});
        }
    }
    tx.Commit();
    return out;
}
