#include "maintenance.h"

#include "common/errors.h"
#include "data/datautil.h"
#include "ledger.h"
#include "ledgerdetail.h"

#include <QSet>
#include <QSqlQuery>

using namespace ledger_detail;

namespace {

TProgress ProgressOf(TDataUtil& db, const TProgress& given) {
    if (given) return given;
    return db.OnProgress ? TProgress(db.OnProgress) : TProgress([](const QString&, int, int) {});
}

// Closes the progress display however the operation ends.
struct ProgressCloser {
    const TProgress& p;
    ~ProgressCloser() {
        try {
            p(QString(), 0, 0);
        } catch (...) {
        }
    }
};

// Visits every stored balance in the order of the full recomputation.
void WalkAll(TDataUtil& db, TBalanceSink& sink, const TProgress& progress, TRecalcSummary& s) {
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - ข้อมูลหลัก");
        const std::vector<qint64> mains = Ids(db, QStringLiteral("SELECT ID FROM TB_REGIS1 ORDER BY ID ASC"));
        const int n = int(mains.size());
        progress(caption, 0, n);
        for (int i = 0; i < n; ++i) {
            WalkActivity(db, mains[i], HasSubActivities(db, mains[i]), sink, &s.Lines);
            progress(caption, i + 1, n);
        }
        s.Activities = n;
    }
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - เงินฝากธนาคาร");
        const std::vector<qint64> accounts = Ids(db, QStringLiteral("SELECT ID FROM TB_BANK ORDER BY ID ASC"));
        const int n = int(accounts.size());
        progress(caption, 0, n);
        for (int i = 0; i < n; ++i) {
            WalkBank(db, accounts[i], sink);
            progress(caption, i + 1, n);
        }
        s.Accounts = n;
    }
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - เงินรายได้แผ่นดิน");
        const std::vector<qint64> kinds = Ids(db, QStringLiteral("SELECT ID FROM TB_RREWD ORDER BY ID ASC"));
        const int n = int(kinds.size()) + 1;
        progress(caption, 0, n);
        for (int i = 0; i < int(kinds.size()); ++i) {
            WalkRevenueKind(db, kinds[i], sink);
            progress(caption, i + 1, n);
        }
        WalkRevenueAll(db, sink);
        progress(caption, n, n);
        s.RevenueKinds = int(kinds.size());
    }
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - หมวดรายจ่าย");
        progress(caption, 0, 1);
        WalkCategories(db, sink);
        progress(caption, 1, 1);
        QSqlQuery q = Select(db, QStringLiteral("SELECT COUNT(*) FROM TB_MATH"));
        s.Categories = q.next() ? q.value(0).toInt() : 0;
    }
    {
        const QString caption = QStringLiteral("กำลังคำนวณ - ลูกหนี้เงินยืมและเงินฝากต้นสังกัด");
        progress(caption, 0, 2);
        WalkAdvances(db, sink);
        progress(caption, 1, 2);
        WalkParentDeposits(db, sink);
        progress(caption, 2, 2);
    }
}

QString MoneyText(const std::optional<Money>& m) { return m ? m->toFixedString(4) : QStringLiteral("NULL"); }

} // namespace

QString TDifference::Text() const {
    return QStringLiteral("%1 %2 %3: stored %4, expected %5")
        .arg(Table)
        .arg(Id)
        .arg(Column, MoneyText(Stored), Expected.toFixedString(4));
}

TRecalcSummary RecalcAll(TDataUtil& db, const TProgress& given) {
    const TProgress progress = ProgressOf(db, given);
    ProgressCloser closer{progress};
    TRecalcSummary s;
    TTransaction tx(db);
    TWriteSink sink(db);
    WalkAll(db, sink, progress, s);
    s.RowsChanged = sink.RowsWritten();
    tx.Commit();
    if (LedgerEvents().ActivityRecalculated) LedgerEvents().ActivityRecalculated(0, 0, -1);
    return s;
}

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
    for (const TDifferenceRow& d : sink.Differences) out.append({d.Table, d.Id, d.Column, d.Stored, d.Expected});
    return out;
}

TGarbageSummary GarbageCheck(TDataUtil& db, const TProgress& given) {
    const TProgress progress = ProgressOf(db, given);
    ProgressCloser closer{progress};
    TGarbageSummary s;
    TTransaction tx(db);
    auto id = [](qint64 v) { return QVariant(qlonglong(v)); };
    QSet<qint64> mains, subs;
    for (qint64 v : Ids(db, QStringLiteral("SELECT ID FROM TB_REGIS1"))) mains.insert(v);
    for (qint64 v : Ids(db, QStringLiteral("SELECT ID FROM TB_REGIS2"))) subs.insert(v);
    auto activityGone = [&](qint64 main, qint64 sub) { return !mains.contains(main) || (sub != 0 && !subs.contains(sub)); };
    QSet<qint64> accountsTouched, debtorsTouched;
    bool categoriesTouched = false;

    // An advance goes with its clearing documents.
    auto deleteDebtor = [&](qint64 debtor) {
        Run(db, QStringLiteral("DELETE FROM TB_DOCUMENT WHERE DID=?"), {id(debtor)});
        Run(db, QStringLiteral("DELETE FROM TB_DEBT WHERE ID=?"), {id(debtor)});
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
        std::vector<Line> lines;
        {
            QSqlQuery q = Select(db, QStringLiteral("SELECT ID, R1ID, R2ID, FLAGS, RESERV1, RESERV3, MATCH "
                                                   "FROM TB_BUDGET ORDER BY ID ASC"));
            while (q.next()) lines.push_back({L(q, 0), L(q, 1), L(q, 2), I(q, 3), I(q, 4), L(q, 5), M(q, 6)});
        }
        const QString caption = QStringLiteral("บัญชีงบประมาณ");
        const int n = int(lines.size());
        progress(caption, 0, n);
        for (int i = 0; i < n; ++i) {
            const Line& l = lines[i];
            if (activityGone(l.main, l.sub)) {
                {
                    QSqlQuery q = Select(db, QStringLiteral("SELECT BKID FROM TB_DEPOSIT WHERE RESERV=?"), {id(l.id)});
                    while (q.next()) {
                        accountsTouched.insert(L(q, 0));
                        ++s.PassbookRowsDeleted;
                    }
                }
                Run(db, QStringLiteral("DELETE FROM TB_DEPOSIT WHERE RESERV=?"), {id(l.id)});
                // The advance the line paid, when both links agree.
                if (l.flags == bfPayment && l.reserv3 > 0) {
                    QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_DEBT WHERE ID=? AND RESERV=?"),
                                         {id(l.reserv3), id(l.id)});
                    if (q.next()) deleteDebtor(l.reserv3);
                }
                // Clearings the line made: their advances are rebuilt below.
                for (qint64 d : Ids(db, QStringLiteral("SELECT DID FROM TB_DOCUMENT WHERE BID=") + QString::number(l.id)))
                    debtorsTouched.insert(d);
                Run(db, QStringLiteral("DELETE FROM TB_DOCUMENT WHERE BID=?"), {id(l.id)});
                // The deposit a send made (never one carried in as an opening balance).
                if (l.flags == bfParentMove && l.reserv1 == 0) {
                    QSqlQuery q = Select(db, QStringLiteral("SELECT COUNT(*) FROM TB_GOVEN WHERE RESERV=? AND "
                                                            "(FLAGS2 IS NULL OR FLAGS2<>7)"),
                                         {id(l.id)});
                    if (q.next()) s.ParentRowsDeleted += I(q, 0);
                    Run(db, QStringLiteral("DELETE FROM TB_GOVEN WHERE RESERV=? AND (FLAGS2 IS NULL OR FLAGS2<>7)"),
                        {id(l.id)});
                }
                Run(db, QStringLiteral("DELETE FROM TB_8500 WHERE BDID=?"), {id(l.id)});
                Run(db, QStringLiteral("DELETE FROM TB_BUDGET WHERE ID=?"), {id(l.id)});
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
        QSqlQuery q = Select(db, QStringLiteral("SELECT ID, R1ID, R2ID FROM TB_DEBT ORDER BY ID ASC"));
        while (q.next())
            if (activityGone(L(q, 1), L(q, 2))) gone.push_back(L(q, 0));
        for (qint64 d : gone) deleteDebtor(d);
    }
    {
        std::vector<qint64> gone;
        QSqlQuery q = Select(db, QStringLiteral("SELECT ID, R1ID, R2ID FROM TB_GOVEN ORDER BY ID ASC"));
        while (q.next())
            if (activityGone(L(q, 1), L(q, 2))) gone.push_back(L(q, 0));
        for (qint64 g : gone) {
            Run(db, QStringLiteral("DELETE FROM TB_GOVEN WHERE ID=?"), {id(g)});
            ++s.ParentRowsDeleted;
        }
    }
    {
        QSet<qint64> accounts;
        for (qint64 v : Ids(db, QStringLiteral("SELECT ID FROM TB_BANK"))) accounts.insert(v);
        std::vector<std::pair<qint64, qint64>> rows;
        {
            QSqlQuery q = Select(db, QStringLiteral("SELECT ID, BKID FROM TB_DEPOSIT ORDER BY ID ASC"));
            while (q.next()) rows.emplace_back(L(q, 0), L(q, 1));
        }
        const QString caption = QStringLiteral("บัญชีเงินฝากธนาคาร");
        const int n = int(rows.size());
        progress(caption, 0, n);
        QSqlQuery del = Prepare(db, QStringLiteral("DELETE FROM TB_DEPOSIT WHERE ID=?"));
        for (int i = 0; i < n; ++i) {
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
        if (q.next()) RebuildDebtor(db, d);
    }
    tx.Commit();
    return s;
}

void EraseAll(TDataUtil& db, const TProgress& given) {
    if (db.InTransaction())
        throw OrvError(QStringLiteral("<EraseAll>: cannot run inside another transaction"));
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
        QStringLiteral("TB_BUDGET"),  QStringLiteral("TB_INSURE"),  QStringLiteral("TB_DEPOSIT"),
        QStringLiteral("TB_DEBT"),    QStringLiteral("TB_GOVEN"),   QStringLiteral("TB_ACCOUNT"),
        QStringLiteral("TB_RDETAIL"), QStringLiteral("TB_DOCUMENT"), QStringLiteral("TB_BDDEBT"),
        QStringLiteral("TB_CHEQUE"),  QStringLiteral("TB_8500"),
    };
    const QString caption = QStringLiteral("ยกเลิกข้อมูล");
    const int n = int(resets.size() + tables.size());
    int step = 0;
    progress(caption, 0, n);
    {
        TTransaction tx(db);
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
    for (const QString& t : tables) db.SetSequence(t, 0);
}
