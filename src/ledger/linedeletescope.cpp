/*
 * Works out, without changing anything, what deleting a ledger line would take with it, so the
 * user can be asked first. LineDeleteScope repeats the delete's tests on the line's kind and links
 * and fills the counts and flags; Texts turns them into one sentence per item.
 */
#include "linedeletescope.h"

#include "data/query.h"
#include "ledger.h"
#include "ledger/borrowrecord.h"

#include <QSqlQuery>

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// Returns 0 when the query gives no row.
int Count(TDataUtil& db, const QString& sql, const QVariantList& values) {
    QSqlQuery q = Select(db, sql, values);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

// Entries follow a fixed order: borrowing, passbook rows, advance, repaid advance, parent deposit,
// loan contract. A repayment adds an entry only when other lines go with it.
QStringList TLineDeleteScope::Texts() const {
    QStringList t;
    if (WholeBorrowing)
        t << (BorrowingLines > 0
                  ? QStringLiteral("การยืมระหว่างกิจกรรมทั้งรายการ กับรายการบันทึกที่ผูกกันอีก %1 รายการ")
                        .arg(BorrowingLines)
                  : QStringLiteral("การยืมระหว่างกิจกรรมทั้งรายการ"));
    else if (BorrowingLines > 0)
        t << QStringLiteral("รายการคู่ของการใช้คืนในอีกกิจกรรมหนึ่ง %1 รายการ").arg(BorrowingLines);
    if (PassbookRows > 0)
        t << QStringLiteral("รายการในสมุดบัญชีเงินฝากธนาคาร %1 รายการ").arg(PassbookRows);
    if (Advance)
        t << (RepaymentLines > 0 ? QStringLiteral("ลูกหนี้เงินยืมของรายการนี้ กับรายการรับคืนเงินยืม %1 รายการ")
                                       .arg(RepaymentLines)
                                 : QStringLiteral("ลูกหนี้เงินยืมของรายการนี้"));
    if (RepaysAdvance) t << QStringLiteral("การรับคืนในลูกหนี้เงินยืม (ยอดค้างชำระกลับคืนมา)");
    if (ParentDeposit)
        t << (Withdrawals > 0
                  ? QStringLiteral("เงินฝากต้นสังกัดของรายการนี้ กับรายการถอนคืนจากต้นสังกัด %1 รายการ")
                        .arg(Withdrawals)
                  : QStringLiteral("เงินฝากต้นสังกัดของรายการนี้"));
    if (LoanContract) t << QStringLiteral("สัญญาการยืมเงินของรายการนี้");
    return t;
}

TLineDeleteScope LineDeleteScope(TDataUtil& db, qint64 line) {
    TLineDeleteScope s;
    QSqlQuery q = Select(
        db, QStringLiteral("SELECT FLAGS, RESERV1, RESERV2, RESERV3 FROM TB_BUDGET WHERE ID=?"),
        {Id(line)});
    if (!q.next()) return s;
    const int flags = q.value(0).toInt();
    const int reserv1 = q.value(1).toInt();
    const qint64 reserv2 = q.value(2).toLongLong(), reserv3 = q.value(3).toLongLong();
    // Passbook rows and loan contracts are counted for every existing line, borrowing lines
    // included, before the kind decides what else goes.
    s.PassbookRows =
        Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE RESERV=?"), {Id(line)});
    s.LoanContract =
        Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_8500 WHERE BDID=?"), {Id(line)}) > 0;

    if (flags == bfBorrowIn || flags == bfBorrowOut) {
        if (reserv2 <= 0) return s;
        QSqlQuery r = Select(db, QStringLiteral("SELECT BD1ID, BD2ID FROM TB_BDDEBT WHERE ID=?"),
                             {Id(reserv2)});
        if (!r.next()) return s;
        const qint64 bd1 = r.value(0).toLongLong(), bd2 = r.value(1).toLongLong();
        // As the delete tells them: a line of the loan itself takes the whole
        // borrowing, a repayment line its partner only.
        s.WholeBorrowing = (bd1 <= 0 && bd2 <= 0) || line == bd1 || line == bd2;
        const qint64 partner = s.WholeBorrowing ? 0 : RepaymentPartner(db, reserv2, line);
        if (partner > 0) {
            s.BorrowingLines = 1;
        } else {
            // Every other line of the record, but a repayment whose partner
            // cannot be told leaves the loan's own two lines.
            s.BorrowingLines = Count(
                db,
                QStringLiteral(
                    "SELECT COUNT(*) FROM TB_BUDGET WHERE RESERV2=? AND (FLAGS=13 OR FLAGS=14) "
                    "AND ID<>? AND ID<>? AND ID<>?"),
                {Id(reserv2), Id(line), Id(s.WholeBorrowing ? 0 : bd1),
                 Id(s.WholeBorrowing ? 0 : bd2)});
        }
        return s;
    }
    // Its repayment lines leave out this line and kinds 11 to 14, which the delete leaves in
    // place.
    if (flags == bfPayment && reserv3 > 0 &&
        Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_DEBT WHERE ID=? AND RESERV=?"),
              {Id(reserv3), Id(line)}) > 0) {
        s.Advance = true;
        s.RepaymentLines = Count(
            db,
            QStringLiteral(
                "SELECT COUNT(*) FROM TB_BUDGET WHERE ID<>? AND FLAGS NOT IN (11, 12, 13, 14) AND "
                "ID IN (SELECT BID FROM TB_DOCUMENT WHERE DID=?)"),
            {Id(line), Id(reserv3)});
    } else {
        s.RepaysAdvance = Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE BID=?"),
                                {Id(line)}) > 0;
    }
    // Only a send takes its deposits, never those carried in (FLAGS2 7), and withdrawals are
    // summed over every deposit it made.
    if (flags == bfParentMove && reserv1 == 0) {
        QSqlQuery g =
            Select(db,
                   QStringLiteral(
                       "SELECT ID FROM TB_GOVEN WHERE RESERV=? AND (FLAGS2 IS NULL OR FLAGS2<>7)"),
                   {Id(line)});
        while (g.next()) {
            s.ParentDeposit = true;
            s.Withdrawals +=
                Count(db,
                      QStringLiteral(
                          "SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=4 AND RESERV3=? AND ID<>?"),
                      {Id(g.value(0).toLongLong()), Id(line)});
        }
    }
    return s;
}
