// The derived totals of the side registers that hang off the ledger: what
// each advance has been repaid and still owes after each clearing, and what
// has been taken back of each parent-agency deposit.

#include "data/datautil.h"
#include "ledger.h"
#include "ledgerdetail.h"

#include <QHash>
#include <QSqlQuery>

namespace ledger_detail {

// Recomputes, for each advance, the cash and document repayments, and for each of its clearing
// documents the amount still owed after it. Documents are grouped by DID, which is matched against
// the advance's ID, and ordered by date, then ID. Example: an advance of 1000 with a document of
// 300 (FLAGS 1) then one of 200 gives balances 700 and 500, DOCU 300 and CASH 200. Documents whose
// DID matches no advance reach no sink call.
void WalkAdvances(TDataUtil& db, TBalanceSink& sink) {
    struct Doc {
        qint64 id;
        Money receive;
        std::optional<Money> balance;
        int flags;
    };
    QHash<qint64, std::vector<Doc>> docs;
    {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT DID, ID, RECEIVE, BALANCE, FLAGS FROM TB_DOCUMENT "
                                      "ORDER BY DID ASC, BILLDATE ASC, ID ASC"));
        while (q.next())
            docs[L(q, 0)].push_back({L(q, 1), M(q, 2), StoredM(q, 3), I(q, 4)});
    }
    struct Debtor {
        qint64 id;
        Money receive;
        std::optional<Money> cash, docu;
    };
    std::vector<Debtor> debtors;
    {
        QSqlQuery q = Select(
            db, QStringLiteral("SELECT ID, RECEIVE, CASH, DOCU FROM TB_DEBT ORDER BY ID ASC"));
        while (q.next())
            debtors.push_back({L(q, 0), M(q, 1), StoredM(q, 2), StoredM(q, 3)});
    }
    for (const Debtor& d : debtors) {
        Money remaining = d.receive, cash, docu;
        for (const Doc& doc : docs.value(d.id)) {
            remaining -= doc.receive;
            (doc.flags == 1 ? docu : cash) += doc.receive;
            sink.Row("TB_DOCUMENT", doc.id, {{"BALANCE", doc.balance, remaining}});
        }
        sink.Row("TB_DEBT", d.id, {{"CASH", d.cash, cash}, {"DOCU", d.docu, docu}});
    }
}

// Sums, for each deposit, RESERV4 of the ledger lines with FLAGS 4 and a non-zero RESERV1, keyed
// by their RESERV3.
void WalkParentDeposits(TDataUtil& db, TBalanceSink& sink) {
    QHash<qint64, Money> withdrawn;
    {
        QSqlQuery q = Select(
            db,
            QStringLiteral("SELECT RESERV3, RESERV4 FROM TB_BUDGET WHERE FLAGS=4 AND RESERV1<>0"));
        while (q.next())
            withdrawn[L(q, 0)] += M(q, 1);
    }
    WalkParentDeposits(db, withdrawn, sink);
}

// Every TB_GOVEN row is sent to the sink. A deposit that no entry of `withdrawn` names expects a
// default Money, and keys that name no deposit are ignored. All rows are read before the first
// sink call.
void WalkParentDeposits(TDataUtil& db, const QHash<qint64, Money>& withdrawn, TBalanceSink& sink) {
    std::vector<std::pair<qint64, std::optional<Money>>> rows;
    {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT ID, WITHDRAWAL FROM TB_GOVEN ORDER BY ID ASC"));
        while (q.next())
            rows.emplace_back(L(q, 0), StoredM(q, 1));
    }
    for (const auto& [id, stored] : rows)
        sink.Row("TB_GOVEN", id, {{"WITHDRAWAL", stored, withdrawn.value(id)}});
}

} // namespace ledger_detail
