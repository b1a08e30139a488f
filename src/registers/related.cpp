/*
 * Reads the side registers into plain row structs and builds the Thai totals line of each page;
 * the only write is deleting a passbook row. Each reader runs one SELECT and fills the struct
 * positionally, so the column list and the struct's field order must stay in step. Advances and
 * parent-agency deposits take activity names from a map read once per call. A passbook row's owner
 * is looked for in order: the carry-forward marker, then a ledger line, then a state-revenue row
 * naming it. The same check guards the delete, which runs after the account is locked and inside a
 * transaction.
 */
#include "registers/related.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "data/transaction.h"
#include "ledger/borrowrecord.h"
#include "ledger/ledgerdetail.h"

#include <QHash>
#include <QSqlQuery>

using namespace ledger_detail;

namespace {

// Record numbers are bound as qlonglong so the parameter keeps its full 64-bit width.
QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}
// Trims the text, so a stored single-space "empty" text reads as an empty string.
QString T(const QSqlQuery& q, int i) {
    return q.value(i).toString().trimmed();
}
// A total in words of the totals line: zero reads "0.00", not blank.
QString Baht(Money m) {
    return m.isZero() ? QStringLiteral("0.00") : RelatedAmountCell(m);
}

// Main-activity names by record number, read once per page rather than once per row.
QHash<qint64, QString> MainNames(TDataUtil& db) {
    // Every call reads the whole TB_REGIS1 table. A record number that is not in it later reads as
    // an empty name through value().
    QHash<qint64, QString> names;
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1"));
    while (q.next())
        names.insert(L(q, 0), T(q, 1));
    return names;
}

} // namespace

// The text is trimmed first, so a stored single space is treated as a blank date.
QString RelatedDateCell(const QString& dateText) {
    return DateTextDisplay(dateText.trimmed());
}

QString RelatedAmountCell(Money amount) {
    return FormatMoney(QStringLiteral("###,###,###,##0.00"), amount);
}

// --- bank accounts and passbooks --------------------------------------------------

QList<TPassbookLine> PassbookLines(TDataUtil& db, qint64 account) {
    QList<TPassbookLine> rows;
    // Account 0 or a negative account returns an empty list without querying.
    if (account <= 0) return rows;
    // Ordering by ID within a date keeps the rows of one day in the order they were entered.
    QSqlQuery q = Select(
        db,
        QStringLiteral(
            "SELECT ID, BILLNO, BILLDATE, SCRIPT, RECEIVE, PAY, BALANCE, RESERV FROM TB_DEPOSIT "
            "WHERE BKID=? ORDER BY BILLDATE ASC, ID ASC"),
        {Id(account)});
    while (q.next())
        rows.append({L(q, 0), T(q, 1), T(q, 2), T(q, 3), M(q, 4), M(q, 5), M(q, 6), L(q, 7)});
    return rows;
}

QString BankAccountsTotalText(const QList<TBankAccountRow>& accounts) {
    Money total;
    for (const TBankAccountRow& a : accounts)
        total += a.Balance;
    // For example, two accounts holding 1,500.00 and 0 give "รวม 2 บัญชี  ยอดเงินฝากคงเหลือ
    // 1,500.00 บาท". A zero total reads 0.00 through Baht.
    return QStringLiteral("รวม %1 บัญชี  ยอดเงินฝากคงเหลือ %2 บาท")
        .arg(accounts.size())
        .arg(Baht(total));
}

// A row that is not found returns the default owner, pokNone. DeletePassbookRow checks that the
// row exists before it calls this.
TPassbookOwner PassbookRowOwner(TDataUtil& db, qint64 row) {
    TPassbookOwner owner;
    QSqlQuery q = Select(db, QStringLiteral("SELECT RESERV FROM TB_DEPOSIT WHERE ID=?"), {Id(row)});
    if (!q.next()) return owner;
    const qint64 reserv = L(q, 0);
    // A negative RESERV marks the account's carry-forward row. The ledger and revenue lookups are
    // skipped for it.
    if (reserv < 0) {
        owner.Kind = pokOpening;
        return owner;
    }
    // A positive RESERV names a TB_BUDGET line. When that line no longer exists, control falls
    // through to the state-revenue lookup instead of reporting pokLine.
    if (reserv > 0) {
        QSqlQuery l = Select(
            db, QStringLiteral("SELECT ID, BILLNO, BILLDATE, R1ID, R2ID FROM TB_BUDGET WHERE ID=?"),
            {Id(reserv)});
        if (l.next()) {
            owner = {pokLine, L(l, 0), T(l, 1), T(l, 2), QString()};
            // The name is taken from the sub-activity when the line has one (R2ID > 0), otherwise
            // from its main activity (R1ID).
            const qint64 sub = L(l, 4);
            QSqlQuery n = sub > 0
                              ? Select(db, QStringLiteral("SELECT RNAME FROM TB_REGIS2 WHERE ID=?"),
                                       {Id(sub)})
                              : Select(db, QStringLiteral("SELECT RNAME FROM TB_REGIS1 WHERE ID=?"),
                                       {Id(L(l, 3))});
            if (n.next()) owner.Name = T(n, 0);
            return owner;
        }
    }
    // This is reached for RESERV 0 or for a ledger line that has gone. When several revenue rows
    // name this passbook row, the lowest ID is reported.
    QSqlQuery r = Select(
        db,
        QStringLiteral(
            "SELECT ID, BILLNO, BILLDATE, RNAME FROM TB_RDETAIL WHERE RESERV4=? ORDER BY ID ASC"),
        {Id(row)});
    if (r.next()) owner = {pokRevenue, L(r, 0), T(r, 1), T(r, 2), T(r, 3)};
    return owner;
}

QString PassbookOwnerMessage(const TPassbookOwner& o) {
    // The quoted entry reads, for example, "\"45/2566 ลว.<short date>\"". It is built even for
    // kinds that do not use it.
    const QString entry = QStringLiteral("\"") + o.BillNo + QStringLiteral(" ลว.") +
                          RelatedDateCell(o.DateText) + QStringLiteral("\"");
    switch (o.Kind) {
    case pokOpening:
        return QStringLiteral("ลบรายการนี้ไม่ได้ เพราะเป็นยอดยกมาของบัญชี\n"
                              "ให้แก้ไขยอดยกมาที่ทะเบียนบัญชีเงินฝากธนาคาร");
    case pokLine:
        return QStringLiteral("ลบรายการนี้ไม่ได้ เพราะเป็นของรายการบัญชี ") + entry +
               (o.Name.isEmpty() ? QString()
                                 : QStringLiteral(" กิจกรรม \"") + o.Name + QStringLiteral("\"")) +
               QStringLiteral("\nให้แก้ไขหรือลบที่รายการบัญชีนั้น");
    case pokRevenue:
        return QStringLiteral("ลบรายการนี้ไม่ได้ เพราะเป็นของรายการเงินรายได้แผ่นดิน ") + entry +
               (o.Name.isEmpty() ? QString()
                                 : QStringLiteral(" ประเภท \"") + o.Name + QStringLiteral("\"")) +
               QStringLiteral("\nให้แก้ไขหรือลบที่ทะเบียนเงินรายได้แผ่นดิน");
    // pokNone, and any unknown kind, gives an empty message, and DeletePassbookRow takes an empty
    // message to mean the row may go.
    default:
        return QString();
    }
}

QString PassbookDeleteQuestion(const TPassbookLine& line) {
    return QStringLiteral("ลบ \"") + line.BillNo + QStringLiteral(" ลว.") +
           RelatedDateCell(line.DateText) + QStringLiteral("\" ใช่หรือไม่ ?");
}

void DeletePassbookRow(TDataUtil& db, qint64 row) {
    THistoryOperation history(db, QStringLiteral("related"), QStringLiteral("ทะเบียนคุมเงินที่เกี่ยวข้อง"));
    // The lookup, lock, ownership check, delete and recompute all run inside the one lambda, each
    // run with its own transaction.
    RetryOnCollision(db, [&] {
        TTransaction tx(db);
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT BKID FROM TB_DEPOSIT WHERE ID=?"), {Id(row)});
        // A row that is already gone raises an error before any lock is taken or anything is
        // written.
        if (!q.next()) throw OrvError(QStringLiteral("ไม่พบรายการฝาก/ถอนนี้ อาจถูกลบไปแล้ว"));
        const qint64 account = L(q, 0);
        // The account is locked before ownership is checked, so the check and the delete run under
        // the same lock.
        LockForWrite(db, {.Accounts = {account}});
        const QString owned = PassbookOwnerMessage(PassbookRowOwner(db, row));
        if (!owned.isEmpty()) throw OrvError(owned);
        DeleteRows(db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("ID=?"), {Id(row)});
        // The rows after it and the account follow from the carry-forward row
        // and the movements left.
        TWriteSink sink(db);
        WalkBank(db, account, sink);
        // Any throw above this line skips the commit.
        tx.Commit();
    });
}

// --- expense categories -------------------------------------------------------------

QList<TCategoryTotal> CategoryTotals(TDataUtil& db) {
    QList<TCategoryTotal> rows;
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT ID, MNAME, BALANCE FROM TB_MATH ORDER BY ID ASC"));
    while (q.next())
        rows.append({L(q, 0), T(q, 1), M(q, 2)});
    return rows;
}

QString CategoryTotalsText(const QList<TCategoryTotal>& rows) {
    Money total;
    for (const TCategoryTotal& r : rows)
        total += r.Balance;
    return QStringLiteral("รวมทุกหมวดรายจ่าย %1 บาท").arg(Baht(total));
}

// --- advances -------------------------------------------------------------------------

QList<TAdvanceLine> AdvanceLines(TDataUtil& db) {
    // The names are read before the advances so that each row only looks its name up in the map.
    const QHash<qint64, QString> names = MainNames(db);
    QList<TAdvanceLine> rows;
    QSqlQuery q =
        Select(db, QStringLiteral(
                       "SELECT ID, R1ID, BILLNO, BILLDATE, SCRIPT, RECEIVE, DNUMB, DDATE, DOCU, "
                       "CNUMB, CDATE, CASH FROM TB_DEBT ORDER BY BILLDATE ASC, ID ASC"));
    // The values are positional: Id, Activity, BillNo, DateText, Borrower, Amount, DocNo, DocDate,
    // Docs, CashNo, CashDate, Cash.
    while (q.next())
        rows.append({L(q, 0), names.value(L(q, 1)), T(q, 2), T(q, 3), T(q, 4), M(q, 5), T(q, 6),
                     T(q, 7), M(q, 8), T(q, 9), T(q, 10), M(q, 11)});
    return rows;
}

QString AdvanceTotalsText(const QList<TAdvanceLine>& rows) {
    Money amount, docs, cash, open;
    // The outstanding total adds each row's Amount − Docs − Cash. For example, 1,000 lent, 600
    // cleared with documents and 300 repaid in cash leaves 100. An overpaid row counts as negative
    // and lowers the total.
    for (const TAdvanceLine& r : rows) {
        amount += r.Amount;
        docs += r.Docs;
        cash += r.Cash;
        open += r.Outstanding();
    }
    return QStringLiteral("ยอดยืม %1  ส่งใช้เป็นเอกสาร %2  ส่งใช้เป็นเงินสด %3  คงเหลือ %4 บาท")
        .arg(Baht(amount), Baht(docs), Baht(cash), Baht(open));
}

// --- parent-agency deposits -----------------------------------------------------------

QString AgencyDepositFormName(int form) {
    // Uses the same three FLAGS1 values and labels as DepositKind in the account reports. Any
    // other value is blank.
    switch (form) {
    case 0:
        return QStringLiteral("เงินสด");
    case 1:
        return QStringLiteral("เช็คธนาคาร");
    case 2:
        return QStringLiteral("เอกสาร/ตั๋วสัญญา/ตราสารอื่น");
    default:
        return QString();
    }
}

QList<TAgencyDeposit> AgencyDeposits(TDataUtil& db) {
    const QHash<qint64, QString> names = MainNames(db);
    QList<TAgencyDeposit> rows;
    QSqlQuery q = Select(
        db, QStringLiteral(
                "SELECT ID, R1ID, BILLNO, BILLDATE, FLAGS1, RECEIVE, WDATE, WNUMB, WITHDRAWAL "
                "FROM TB_GOVEN ORDER BY BILLDATE ASC, ID ASC"));
    // The values are positional: Id, Activity, BillNo, DateText, Form, Amount, WithdrawDate,
    // WithdrawNo, Withdrawn.
    while (q.next())
        rows.append({L(q, 0), names.value(L(q, 1)), T(q, 2), T(q, 3), I(q, 4), M(q, 5), T(q, 6),
                     T(q, 7), M(q, 8)});
    return rows;
}

QString AgencyDepositTotalsText(const QList<TAgencyDeposit>& rows) {
    Money amount, withdrawn;
    for (const TAgencyDeposit& r : rows) {
        amount += r.Amount;
        withdrawn += r.Withdrawn;
    }
    // The held amount is the sum sent less the sum withdrawn. For example, 5,000 sent and 2,000
    // withdrawn reads "คงเหลือ 3,000.00".
    return QStringLiteral("ส่งฝาก %1  ถอนแล้ว %2  คงเหลือ %3 บาท")
        .arg(Baht(amount), Baht(withdrawn), Baht(amount - withdrawn));
}

// --- borrowing between activities -----------------------------------------------------

QList<TBorrowingLine> BorrowingLines(TDataUtil& db) {
    QList<TBorrowingLine> rows;
    // FLAGS has no field in TBorrowingLine, so the closed flags are kept in a parallel vector with
    // the same index as rows.
    std::vector<bool> closed;
    {
        // The query lives in its own block, so it is closed before the per-row BorrowRepaid
        // lookups run.
        QSqlQuery q = Select(
            db, QStringLiteral(
                    "SELECT ID, R1NM_1, R2NM_1, R1NM_2, R2NM_2, BILLNO, BILLDATE, CASH, PAYDATE, "
                    "FLAGS FROM TB_BDDEBT ORDER BY R1ID_1 ASC, R2ID_1 ASC, ID ASC"));
        while (q.next()) {
            rows.append({L(q, 0), T(q, 1), T(q, 2), T(q, 3), T(q, 4), T(q, 5), T(q, 6), M(q, 7),
                         T(q, 8), Money()});
            closed.push_back(I(q, 9) != 0);
        }
    }
    // What a borrowing still owes, the way its register counts it: a closed
    // one nothing, an open one its amount less the repayments so far.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!closed[size_t(i)]) rows[i].Open = rows[i].Amount - BorrowRepaid(db, rows[i].Id);
    return rows;
}

QString BorrowingTotalsText(const QList<TBorrowingLine>& rows) {
    Money amount, open;
    for (const TBorrowingLine& r : rows) {
        amount += r.Amount;
        open += r.Open;
    }
    // The count fills %1, then the amount and the amount still owed fill %2 and %3.
    return QStringLiteral("ยืมรวม %1 รายการ %2  ยังไม่คืน %3 บาท")
        .arg(rows.size())
        .arg(Baht(amount), Baht(open));
}
