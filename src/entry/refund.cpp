/*
 * Books refunds of unspent payment money and reads them back. A refund line stores the negative of
 * its amount in MATCH, so it lowers what its expense category is charged, and it is always booked
 * as cash with no passbook row. RefundablePayments lists an activity's payments that charged a
 * category, for the form to pick from. SaveRefund runs the input checks once, then in each retried
 * attempt locks the rows, captures the line's state, writes the row, moves category balances and
 * shifts running balances. LoadRefund maps a line back, with the positive amount taken from
 * RESERV4.
 */
#include "entry/refund.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "entry/bookingchecks.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"
#include "ledger/lineshift.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

const QString RefundNoAmount = QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน");
const QString RefundNoPayment = QStringLiteral("ยังไม่ได้เลือกรายการจ่ายที่ต้องการส่งคืนเงิน");
const QString RefundNoCategory =
    QStringLiteral("ยังไม่ได้เลือกหมวดรายจ่าย ต้องการเพิ่มหมวดรายจ่ายก่อนหรือไม่ ?");
const QString RefundOverPayment = QStringLiteral("จำนวนเงินที่รับคืนมากกว่าจำนวนเงินที่จ่าย");

QString RefundDescription(const QString& billNo, const QDate& date) {
    return QStringLiteral("คืนเงินจ่ายไม่หมดจากเอกสารเลขที่ ") + billNo.trimmed() +
           QStringLiteral(" ลว.") + ThaiDateText(true, date);
}

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

QString CategoryNameOf(TDataUtil& db, qint64 category) {
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT MNAME FROM TB_MATH WHERE ID=?"), {Id(category)});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// An id that is not positive fails without a query.
bool CategoryExists(TDataUtil& db, qint64 category) {
    if (category <= 0) return false;
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_MATH WHERE ID=?"), {Id(category)});
    return q.next();
}

} // namespace

// Payments are kind 2 (FLAGS=2); MATCH<>0 leaves out advances, which carry their amount in DEBT.
// The amount shown is the payment's stored MATCH; refunds already booked against it are not
// subtracted here.
QList<TRefundablePayment> RefundablePayments(TDataUtil& db, qint64 main, qint64 sub) {
    QList<TRefundablePayment> out;
    QSqlQuery q = Select(
        db,
        QStringLiteral(
            "SELECT ID, BILLNO, BILLDATE, SCRIPT, MCODE, MATNAME, MATCH FROM TB_BUDGET "
            "WHERE R1ID=? AND R2ID=? AND FLAGS=2 AND MATCH<>0 ORDER BY BILLDATE ASC, ID ASC"),
        {Id(main), Id(sub)});
    while (q.next()) {
        TRefundablePayment p;
        p.Line = L(q, 0);
        p.BillNo = q.value(1).toString().trimmed();
        p.Date = TextToDate(q.value(2).toString().trimmed());
        p.Script = q.value(3).toString().trimmed();
        p.Category = L(q, 4);
        p.CategoryName = q.value(5).toString().trimmed();
        p.Amount = M(q, 6);
        out << p;
    }
    return out;
}

// Checks that need no stored line run once, before the retry loop; the category's existence is
// read outside the transaction.
qint64 SaveRefund(TDataUtil& db, int openYear, qint64 line, const TRefund& r) {
    THistoryOperation history(db, QStringLiteral("refund"), QStringLiteral("รับคืนเงินจ่ายไม่หมด"));
    RequireDateInYear(r.Date, openYear);
    if (r.Amount.isZero()) throw OrvError(RefundNoAmount);
    if (!CategoryExists(db, r.Category)) throw OrvError(QStringLiteral("ยังไม่ได้เลือกหมวดรายจ่าย"));
    RequireWidth(r.BillNo, Width::BillNo, BillNoField);
    RequireWidth(r.Script, Width::Script, ScriptField);
    const QString categoryName =
        r.CategoryName.trimmed().isEmpty() ? CategoryNameOf(db, r.Category) : r.CategoryName;
    RequireWidth(categoryName, Width::CategoryName, QStringLiteral("หมวดรายจ่าย"));

    // The line is copied into the lambda so an insert can assign the new id without changing the
    // caller's argument.
    return RetryOnCollision(db, [&, line]() mutable {
        TTransaction tx(db);
        LockLineRows(db, line, {.Categories = {r.Category}, .Activities = {r.Main}});
        qint64 main = r.Main, sub = r.Sub;
        qint64 oldCategory = 0;
        Money oldAmount;
        const QString dateText = DateToText(r.Date);
        // The line as it stands: the running purses after it move by the change.
        const TLineState before = LineState(db, line);
        // Example: a refund of 200 writes MATCH −200 and RESERV4 200.
        const TColumnValues values = {
            {QStringLiteral("BILLNO"), r.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), r.Script.trimmed()},
            {QStringLiteral("MATCH"), QVariant::fromValue(-r.Amount)}, // a negative expense
            {QStringLiteral("MCODE"), qlonglong(r.Category)},
            {QStringLiteral("MATNAME"), categoryName.trimmed()},
            {QStringLiteral("RESERV1"), 0}, // refunds come back in cash
            {QStringLiteral("RESERV4"), QVariant::fromValue(r.Amount)},
        };
        // Only a new line has its activity checked, inside the transaction; a saved one keeps its
        // stored activity.
        if (line < 0) {
            RequireBookableActivity(db, main, sub);
            TColumnValues insert = values;
            insert.append({QStringLiteral("R1ID"), qlonglong(main)});
            insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
            insert.append({QStringLiteral("FLAGS"), int(bfRefund)});
            line = InsertRow(db, QStringLiteral("TB_BUDGET"), insert);
        } else {
            QSqlQuery q = Select(
                db,
                QStringLiteral("SELECT R1ID, R2ID, FLAGS, MCODE, MATCH FROM TB_BUDGET WHERE ID=?"),
                {Id(line)});
            if (!q.next() || I(q, 2) != bfRefund)
                throw OrvError(
                    QStringLiteral("<SaveRefund>: ledger line %1 is not a refund").arg(line));
            main = L(q, 0);
            sub = L(q, 1);
            oldCategory = L(q, 3);
            // Negating the stored MATCH gives the old positive amount: −200 becomes 200.
            oldAmount = -M(q, 4);
            UpdateRow(db, QStringLiteral("TB_BUDGET"), line, values);
        }
        // The old refund goes back onto its category, the new one comes off the one chosen now.
        if (oldCategory > 0 && !oldAmount.isZero())
            AdjustCategoryBalance(db, oldCategory, oldAmount);
        AdjustCategoryBalance(db, r.Category, -r.Amount);

        // Runs after every write, so the shift compares the captured old state with the line as
        // finally stored.
        RecalcLineChange(db, before, line);
        tx.Commit();
        return line;
    });
}

std::optional<TRefund> LoadRefund(TDataUtil& db, qint64 line) {
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RESERV4, MCODE, MATNAME, FLAGS "
                   "FROM TB_BUDGET WHERE ID=?"),
               {Id(line)});
    // Only refund-kind lines are read; the category is returned as stored, without checking that
    // it still exists.
    if (!q.next() || I(q, 8) != bfRefund) return std::nullopt;
    TRefund r;
    r.Main = L(q, 0);
    r.Sub = L(q, 1);
    r.BillNo = q.value(2).toString().trimmed();
    r.Date = TextToDate(q.value(3).toString().trimmed());
    r.Script = q.value(4).toString().trimmed();
    r.Amount = M(q, 5);
    r.Category = L(q, 6);
    r.CategoryName = q.value(7).toString().trimmed();
    return r;
}
