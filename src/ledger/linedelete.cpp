/*
 * Deletes one ledger line with the records tied to it in one retried transaction, then recomputes
 * the running purses of the activities that lost lines. DeleteLine builds a fresh Deleter for each
 * attempt. Run sends borrowing lines to DeleteBorrowing and all others to DeleteOrdinary, and both
 * pass every ledger line they remove through DeleteLineRow. DeleteLineRow fills the shared sets of
 * deleted lines and touched activities, which Recompute reads last, so it must run only after
 * every deletion of the call.
 */
#include "linedelete.h"

#include "common/errors.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "ledger.h"
#include "ledger/borrowrecord.h"
#include "ledgerdetail.h"
#include "lineshift.h"

#include <QSqlQuery>

#include <map>
#include <set>

using namespace ledger_detail;

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// As the code uses them: reserv2 is a borrowing line's TB_BDDEBT record, reserv3 a payment's
// TB_DEBT record or a parent move's TB_GOVEN deposit, non-zero reserv1 marks a parent move as a
// withdrawal, reserv4 is its withdrawn amount, and match with mcode is the amount charged to a
// category.
struct LineRow {
    qint64 id = 0;
    qint64 main = 0;
    qint64 sub = 0;
    int flags = 0;
    int reserv1 = 0;
    qint64 reserv2 = 0;
    qint64 reserv3 = 0;
    Money reserv4;
    Money match;
    qint64 mcode = 0;
};

std::optional<LineRow> ReadLine(TDataUtil& db, qint64 id) {
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT ID, R1ID, R2ID, FLAGS, RESERV1, RESERV2, RESERV3, RESERV4, MATCH, MCODE "
                   "FROM TB_BUDGET WHERE ID=?"),
               {Id(id)});
    if (!q.next()) return std::nullopt;
    LineRow r;
    r.id = L(q, 0);
    r.main = L(q, 1);
    r.sub = L(q, 2);
    r.flags = I(q, 3);
    r.reserv1 = I(q, 4);
    r.reserv2 = L(q, 5);
    r.reserv3 = L(q, 6);
    r.reserv4 = M(q, 7);
    r.match = M(q, 8);
    r.mcode = L(q, 9);
    return r;
}

class Deleter {
public:
    Deleter(TDataUtil& db, int openYear) : m_db(db), m_year(openYear) {}

    // The missing and refused kinds throw before anything is removed, so those cases change
    // nothing.
    TDeleteResult Run(qint64 lineId) {
        const std::optional<LineRow> line = ReadLine(m_db, lineId);
        if (!line)
            throw OrvError(
                QStringLiteral("<DeleteLine>: ledger line %1 does not exist").arg(lineId));
        if (line->flags == bfGuarantee || line->flags == bfRevenue)
            throw OrvError(
                QStringLiteral(
                    "<DeleteLine>: ledger line %1 belongs to the guarantee or state-revenue "
                    "register and is deleted there")
                    .arg(lineId));
        if (line->flags == bfBorrowIn || line->flags == bfBorrowOut)
            DeleteBorrowing(*line);
        else
            DeleteOrdinary(*line);
        Recompute();
        return m_result;
    }

private:
    // The passbook rows of a line go, and their accounts move back.
    void DeletePassbookRows(qint64 lineId) {
        struct Row {
            qint64 id, account;
            Money receive, pay;
            QString date;
        };
        // The rows are read into memory and the select is closed before any of them is deleted.
        std::vector<Row> rows;
        {
            QSqlQuery q =
                Select(m_db,
                       QStringLiteral(
                           "SELECT ID, BKID, RECEIVE, PAY, BILLDATE FROM TB_DEPOSIT WHERE RESERV=? "
                           "ORDER BY ID ASC"),
                       {Id(lineId)});
            while (q.next())
                rows.push_back(
                    {L(q, 0), L(q, 1), M(q, 2), M(q, 3), q.value(4).toString().trimmed()});
        }
        // Each row's movement is reversed on its account as pay minus receive: a row that received
        // 500 and paid nothing moves the balance by -500. Rows whose account is gone, or is 0, go
        // without any balance change.
        for (const Row& r : rows) {
            DeleteRows(m_db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("ID=?"), {Id(r.id)});
            ++m_result.PassbookRowsDeleted;
            // Rows dated before the removed one keep their balances.
            if (AccountExists(r.account))
                AdjustBankBalanceAt(m_db, r.account, r.pay - r.receive, m_year, r.date, r.id,
                                    TRowChange::Removed);
        }
    }

    bool AccountExists(qint64 account) {
        if (account <= 0) return false;
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT ID FROM TB_BANK WHERE ID=?"), {Id(account)});
        return q.next();
    }

    // What every deleted line takes along: its passbook rows, its share of
    // its category, its loan contract; then the line itself.
    void DeleteLineRow(const LineRow& l) {
        DeletePassbookRows(l.id);
        // E.g. MATCH 1,200 on category 5 moves category 5 by -1,200; a zero amount or no category
        // changes nothing.
        if (ChargesCategory(l.flags) && !l.match.isZero() && l.mcode > 0)
            AdjustCategoryBalance(m_db, l.mcode, -l.match);
        DeleteRows(m_db, QStringLiteral("TB_8500"), QStringLiteral("BDID=?"), {Id(l.id)});
        // The state must be taken before the TB_BUDGET row goes, because LineState reads that row;
        // afterwards it would report the line as not existing and Recompute would have no effect
        // to undo.
        m_deleted.push_back(LineState(m_db, l.id));
        DeleteRows(m_db, QStringLiteral("TB_BUDGET"), QStringLiteral("ID=?"), {Id(l.id)});
        ++m_result.LinesDeleted;
        m_activities.insert({l.main, l.sub});
    }

    void DeleteBorrowing(const LineRow& line) {
        const qint64 b = line.reserv2;
        if (b <= 0) {
            DeleteLineRow(line);
            return;
        }
        QSqlQuery r = Select(
            m_db,
            QStringLiteral(
                "SELECT R1ID_1, R2ID_1, R1ID_2, R2ID_2, BD1ID, BD2ID FROM TB_BDDEBT WHERE ID=?"),
            {Id(b)});
        if (!r.next()) {
            DeleteLineRow(line);
            return;
        }
        // Both sides' activities are queued for recomputation whichever lines end up removed.
        m_activities.insert({L(r, 0), L(r, 1)});
        m_activities.insert({L(r, 2), L(r, 3)});
        std::set<qint64> borrowing;
        for (int i : {4, 5})
            if (L(r, i) > 0) borrowing.insert(L(r, i));
        // A record without its borrowing lines noted cannot tell the two
        // movements apart: the whole borrowing goes.
        const bool wholeBorrowing = borrowing.empty() || borrowing.count(line.id) > 0;

        // A repayment goes with its other line only; the borrowing keeps its
        // other repayments. One whose other line cannot be told takes every
        // repayment with it.
        const qint64 partner = wholeBorrowing ? 0 : RepaymentPartner(m_db, b, line.id);
        if (partner > 0) {
            DeleteLineRow(line);
            if (const auto l = ReadLine(m_db, partner)) DeleteLineRow(*l);
            RebuildBorrowing(m_db, b);
            return;
        }
        std::vector<qint64> ids = Ids(
            m_db, QStringLiteral("SELECT ID FROM TB_BUDGET WHERE RESERV2=") + QString::number(b) +
                      QStringLiteral(" AND (FLAGS=13 OR FLAGS=14) ORDER BY ID ASC"));
        for (qint64 id : ids) {
            if (!wholeBorrowing && borrowing.count(id) > 0) continue;
            if (const auto l = ReadLine(m_db, id)) DeleteLineRow(*l);
        }
        if (wholeBorrowing)
            DeleteRows(m_db, QStringLiteral("TB_BDDEBT"), QStringLiteral("ID=?"), {Id(b)});
        else
            RebuildBorrowing(m_db, b);
    }

    void DeleteOrdinary(const LineRow& line) {
        // An advance paid by this line: only the one both links confirm.
        qint64 debtor = 0;
        // Both links must agree: the line names the advance through RESERV3 and the advance names
        // the line through RESERV. A one-sided link counts as no advance and falls to the clearing
        // branch.
        if (line.flags == bfPayment && line.reserv3 > 0) {
            QSqlQuery q =
                Select(m_db, QStringLiteral("SELECT ID FROM TB_DEBT WHERE ID=? AND RESERV=?"),
                       {Id(line.reserv3), Id(line.id)});
            if (q.next()) debtor = line.reserv3;
        }
        if (debtor > 0) {
            const std::vector<qint64> bids =
                Ids(m_db, QStringLiteral("SELECT BID FROM TB_DOCUMENT WHERE DID=") +
                              QString::number(debtor) + QStringLiteral(" ORDER BY ID ASC"));
            // The chosen line is skipped here because it is deleted last; register and borrowing
            // lines named by the documents stay in place.
            for (qint64 bid : bids) {
                if (bid <= 0 || bid == line.id) continue;
                if (const auto l = ReadLine(m_db, bid)) {
                    if (l->flags == bfGuarantee || l->flags == bfRevenue ||
                        l->flags == bfBorrowIn || l->flags == bfBorrowOut)
                        continue;
                    DeleteLineRow(*l);
                }
            }
            DeleteRows(m_db, QStringLiteral("TB_DOCUMENT"), QStringLiteral("DID=?"), {Id(debtor)});
            DeleteRows(m_db, QStringLiteral("TB_DEBT"), QStringLiteral("ID=?"), {Id(debtor)});
        } else {
            // A clearing made by this line: the advance is rebuilt from the
            // clearings it keeps.
            const std::vector<qint64> dids =
                Ids(m_db, QStringLiteral("SELECT DID FROM TB_DOCUMENT WHERE BID=") +
                              QString::number(line.id) + QStringLiteral(" ORDER BY ID ASC"));
            // The documents go before the rebuild, so no rebuilt advance still counts this line's
            // clearing; the set rebuilds each advance once, even when several documents name it.
            if (!dids.empty()) {
                DeleteRows(m_db, QStringLiteral("TB_DOCUMENT"), QStringLiteral("BID=?"),
                           {Id(line.id)});
                std::set<qint64> done;
                for (qint64 did : dids)
                    if (done.insert(did).second) RebuildDebtor(m_db, did);
            }
        }

        // A parent move with RESERV1 set is a withdrawal and only takes its amount off the
        // deposit; without it the line is the send, and its deposit goes whole.
        if (line.flags == bfParentMove) {
            if (line.reserv1 != 0)
                UndoWithdrawal(line);
            else
                DeleteSend(line);
        }
        DeleteLineRow(line);
    }

    void UndoWithdrawal(const LineRow& line) {
        const qint64 g = line.reserv3;
        if (g <= 0) return;
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT WITHDRAWAL, WNUMB, WDATE FROM TB_GOVEN WHERE ID=?"),
                   {Id(g)});
        if (!q.next()) return;
        // E.g. 10,000 withdrawn, with 3,000 of it by this line, leaves 7,000.
        const Money withdrawn = M(q, 0) - line.reserv4;
        QString wnumb = q.value(1).toString(), wdate = q.value(2).toString();
        // The latest withdrawal left names the document; none left and nothing
        // withdrawn: blank.
        QSqlQuery last = Select(
            m_db,
            QStringLiteral("SELECT BILLNO, BILLDATE FROM TB_BUDGET WHERE FLAGS=4 AND RESERV1<>0 "
                           "AND RESERV3=? AND ID<>? ORDER BY BILLDATE ASC, ID ASC"),
            {Id(g), Id(line.id)});
        bool any = false;
        // Ordered by date then ID, the loop ends on the latest withdrawal left. With none left but
        // an amount still withdrawn, the stored number and date stay.
        while (last.next()) {
            any = true;
            wnumb = last.value(0).toString();
            wdate = last.value(1).toString();
        }
        if (!any && withdrawn.isZero()) wnumb = wdate = QString();
        ledger_detail::Run(
            m_db, QStringLiteral("UPDATE TB_GOVEN SET WITHDRAWAL=?, WNUMB=?, WDATE=? WHERE ID=?"),
            {withdrawn.toSqlValue(), StoredText(wnumb), StoredText(wdate), Id(g)});
    }

    void DeleteSend(const LineRow& line) {
        // The deposit the send made (never one carried in as an opening balance).
        const std::vector<qint64> deposits =
            Ids(m_db, QStringLiteral("SELECT ID FROM TB_GOVEN WHERE RESERV=") +
                          QString::number(line.id) +
                          QStringLiteral(" AND (FLAGS2 IS NULL OR FLAGS2<>7) ORDER BY ID ASC"));
        // Each withdrawal goes through DeleteLineRow, so its passbook rows move their accounts
        // back; the send itself is excluded because the caller deletes it last.
        for (qint64 g : deposits) {
            if (g <= 0) continue;
            // Its withdrawals go too, each with its passbook row.
            const std::vector<qint64> tied =
                Ids(m_db, QStringLiteral("SELECT ID FROM TB_BUDGET WHERE FLAGS=4 AND RESERV3=") +
                              QString::number(g) + QStringLiteral(" AND ID<>") +
                              QString::number(line.id) + QStringLiteral(" ORDER BY ID ASC"));
            for (qint64 id : tied)
                if (const auto l = ReadLine(m_db, id)) DeleteLineRow(*l);
            DeleteRows(m_db, QStringLiteral("TB_GOVEN"), QStringLiteral("ID=?"), {Id(g)});
        }
    }

    void Recompute() {
        // RecalcLineChange sees the line as gone and shifts the later lines back by its effect.
        // Any other case, such as a borrowing that queued both sides' activities, recomputes whole
        // activities.
        if (m_deleted.size() == 1 && m_activities.size() == 1 && m_deleted.front().Main > 0) {
            // One line gone: the lines after it move back by its effect.
            const TLineState& gone = m_deleted.front();
            RecalcLineChange(m_db, gone, gone.Line);
            m_result.Activities.append({gone.Main, gone.Sub});
            return;
        }
        // One recomputation per main activity covers all its sub-activities.
        std::map<qint64, std::set<qint64>> byMain;
        for (const auto& [main, sub] : m_activities)
            if (main > 0) byMain[main].insert(sub);
        // Main 0 is skipped. E.g. subs {0, 4, 9} give RecalcActivity(main, 0) and
        // RecalcActivity(main, 4).
        for (const auto& [main, subs] : byMain) {
            if (subs.count(0)) {
                RecalcActivity(m_db, main, 0, -1);
                m_result.Activities.append({main, 0});
            }
            for (qint64 sub : subs)
                if (sub != 0) {
                    RecalcActivity(m_db, main, sub, -1);
                    m_result.Activities.append({main, sub});
                    break;
                }
        }
    }

    TDataUtil& m_db;
    int m_year;
    TDeleteResult m_result;
    std::set<std::pair<qint64, qint64>> m_activities;
    std::vector<TLineState> m_deleted; // each deleted line as it stood
};

} // namespace

TDeleteResult DeleteLine(TDataUtil& db, qint64 line, int openYear) {
    THistoryOperation history(db, QStringLiteral("delete"), QStringLiteral("ลบรายการ"));
    // Each attempt has its own transaction and Deleter, so counts from a failed attempt never
    // reach the result; the line's rows are locked before anything is read.
    return RetryOnCollision(db, [&] {
        TTransaction tx(db);
        LockLineRows(db, line, {});
        Deleter d(db, openYear);
        TDeleteResult r = d.Run(line);
        tx.Commit();
        return r;
    });
}
