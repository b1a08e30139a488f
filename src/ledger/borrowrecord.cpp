/*
 * Reads a borrowing record and the ledger lines of its repayments, and writes back the record's
 * note of the latest repayment. ReadRecord loads the borrower and the four line links once.
 * Repayments lists the borrower's repayment lines and pairs each one with the lender's line
 * through Partner, which checks every candidate with IsRepaymentLine. The public functions differ
 * only in what they do with that list: return it, add it up, or store its last entry together with
 * an open or closed flag.
 */
#include "ledger/borrowrecord.h"

#include "data/datautil.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"

using namespace ledger_detail;

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// The columns of one TB_BDDEBT row. Found stays false and everything else stays zero when the
// record is missing.
struct TRecordLinks {
    bool Found = false;
    qint64 Main = 0, Sub = 0; // the borrower
    qint64 Bd1 = 0, Bd2 = 0, Bd3 = 0, Bd4 = 0;
    Money Cash;
};

TRecordLinks ReadRecord(TDataUtil& db, qint64 record) {
    TRecordLinks r;
    QSqlQuery q = Select(
        db,
        QStringLiteral(
            "SELECT R1ID_1, R2ID_1, BD1ID, BD2ID, BD3ID, BD4ID, CASH FROM TB_BDDEBT WHERE ID=?"),
        {Id(record)});
    if (!q.next()) return r;
    r.Found = true;
    r.Main = L(q, 0);
    r.Sub = L(q, 1);
    r.Bd1 = L(q, 2);
    r.Bd2 = L(q, 3);
    r.Bd3 = L(q, 4);
    r.Bd4 = L(q, 5);
    r.Cash = M(q, 6);
    return r;
}

// Whether a line is a repayment line of the record (not one of the loan's).
bool IsRepaymentLine(TDataUtil& db, const TRecordLinks& r, qint64 record, qint64 line) {
    // The loan's own two lines are ruled out before any query runs, and a line number of zero or
    // below names no line.
    if (line <= 0 || line == r.Bd1 || line == r.Bd2) return false;
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT ID FROM TB_BUDGET WHERE ID=? AND RESERV2=? AND (FLAGS=13 OR FLAGS=14)"),
               {Id(line), Id(record)});
    return q.next();
}

qint64 Partner(TDataUtil& db, const TRecordLinks& r, qint64 record, qint64 line) {
    if (!IsRepaymentLine(db, r, record, line)) return 0;
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT RESERV3 FROM TB_BUDGET WHERE ID=?"), {Id(line)});
    const qint64 named = q.next() ? L(q, 0) : 0;
    // A partner named in RESERV3 is accepted only when it is a different line and is itself a
    // repayment line of the same record. A self-link or a stale link falls through to the record's
    // BD3ID/BD4ID pair.
    if (named > 0 && named != line && IsRepaymentLine(db, r, record, named)) return named;
    // A repayment written before repayments named each other: the record's.
    if (line == r.Bd3 && IsRepaymentLine(db, r, record, r.Bd4)) return r.Bd4;
    if (line == r.Bd4 && IsRepaymentLine(db, r, record, r.Bd3)) return r.Bd3;
    return 0;
}

QList<TBorrowRepayment> Repayments(TDataUtil& db, const TRecordLinks& r, qint64 record) {
    QList<TBorrowRepayment> out;
    if (!r.Found) return out;
    // The borrower's lines of kind 14 other than the loan's own.
    QSqlQuery q = Select(
        db,
        QStringLiteral(
            "SELECT ID, BILLNO, BILLDATE, RESERV4 FROM TB_BUDGET WHERE RESERV2=? AND FLAGS=14 "
            "AND R1ID=? AND R2ID=? AND ID<>? AND ID<>? ORDER BY BILLDATE ASC, ID ASC"),
        {Id(record), Id(r.Main), Id(r.Sub), Id(r.Bd1), Id(r.Bd2)});
    // Only the borrower's side of each pair is listed, so each repayment appears once, ordered by
    // date and then by record number.
    while (q.next()) {
        TBorrowRepayment p;
        p.Line = L(q, 0);
        p.BillNo = q.value(1).toString().trimmed();
        p.DateText = q.value(2).toString().trimmed();
        p.Amount = M(q, 3);
        out << p;
    }
    // Partners are looked up only after the whole list has been read, so their queries do not run
    // while the list query is being stepped.
    for (TBorrowRepayment& p : out)
        p.Partner = Partner(db, r, record, p.Line);
    return out;
}

} // namespace

QList<TBorrowRepayment> BorrowRepayments(TDataUtil& db, qint64 record) {
    return Repayments(db, ReadRecord(db, record), record);
}

Money BorrowRepaid(TDataUtil& db, qint64 record) {
    Money sum;
    for (const TBorrowRepayment& p : BorrowRepayments(db, record))
        sum += p.Amount;
    return sum;
}

qint64 RepaymentPartner(TDataUtil& db, qint64 record, qint64 line) {
    return Partner(db, ReadRecord(db, record), record, line);
}

void RebuildBorrowing(TDataUtil& db, qint64 record) {
    const TRecordLinks r = ReadRecord(db, record);
    if (!r.Found) return;
    const QList<TBorrowRepayment> paid = Repayments(db, r, record);
    Money sum;
    for (const TBorrowRepayment& p : paid)
        sum += p.Amount;
    // With no repayments the record stays open, even if the amount borrowed is zero. For example,
    // 1,000 borrowed with repayments of 400 and 600 adds up to 1,000 and closes the record.
    const bool closed = !paid.isEmpty() && sum >= r.Cash;
    // A default TBorrowRepayment has a blank number and date and 0 for both lines, so the record's
    // latest-repayment fields are cleared.
    const TBorrowRepayment last = paid.isEmpty() ? TBorrowRepayment() : paid.last();
    Run(db,
        QStringLiteral(
            "UPDATE TB_BDDEBT SET FLAGS=?, PAYNO=?, PAYDATE=?, BD3ID=?, BD4ID=? WHERE ID=?"),
        {closed ? 1 : 0, StoredText(last.BillNo), StoredText(last.DateText), Id(last.Line),
         Id(last.Partner), Id(record)});
}
