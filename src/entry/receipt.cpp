/*
 * Books receipt lines of the ledger and reads them back. SaveReceipt records a history operation
 * and runs BookReceipt through RetryOnCollision. BookReceipt opens the transaction and takes the
 * locks before Check, so what is checked is what gets written. It then writes the TB_BUDGET row,
 * keeps a passbook row only for a receipt into a bank account, and shifts running balances from
 * the state captured before the write. LoadReceipt maps a line back, taking bank and cheque number
 * from its first passbook row.
 */
#include "entry/receipt.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "entry/bookingchecks.h"
#include "entry/passbook.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"
#include "ledger/lineshift.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

const QString ReceiptNoAmount = QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน");
const QString ReceiptNoBankAccount =
    QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?");

// Any kind outside the two named ones gets the cash word; Check refuses such kinds before saving.
QString ReceiptKindWord(int kind) {
    switch (kind) {
    case rkBank:
        return QStringLiteral("ฝากธนาคาร");
    case rkParent:
        return QStringLiteral("ฝากต้นสังกัด");
    default:
        return QStringLiteral("สด");
    }
}

QString ReceiptDescription(int kind, const QString& billNo, const QDate& date) {
    return QStringLiteral("รับโอนเงิน") + ReceiptKindWord(kind) + DocumentPhrase(billNo, date);
}

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// The bank account and cheque number are checked only for a bank receipt; the activity is checked
// only for a new line, since a saved one keeps its own.
void Check(TDataUtil& db, qint64 line, const TReceipt& r) {
    if (r.Amount.isZero()) throw OrvError(ReceiptNoAmount);
    if (r.Kind < rkCash || r.Kind > rkParent)
        throw OrvError(QStringLiteral("<SaveReceipt>: unknown kind of receipt %1").arg(r.Kind));
    RequireWidth(r.BillNo, Width::BillNo, BillNoField);
    RequireWidth(r.Script, Width::Script, ScriptField);
    if (r.Kind == rkBank) {
        RequireWidth(r.ChequeNo, Width::ChequeNo, ChequeNoField);
        if (!BankAccountExists(db, r.Bank)) throw OrvError(QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร"));
    }
    if (line < 0) RequireBookableActivity(db, r.Main, r.Sub);
}

} // namespace

namespace {

qint64 BookReceipt(TDataUtil& db, int openYear, qint64 line, const TReceipt& r) {
    RequireDateInYear(r.Date, openYear);
    // The checks read in the save's own transaction: one transaction for
    // the whole operation, and what was checked is what is written to.
    TTransaction tx(db);
    LockLineRows(db, line, {.Accounts = {r.Kind == rkBank ? r.Bank : 0}, .Activities = {r.Main}});
    Check(db, line, r);
    // Not const: a rebooked line replaces these with its stored activity.
    qint64 main = r.Main, sub = r.Sub;
    const QString dateText = DateToText(r.Date);
    // The line as it stands: the running purses after it move by the change.
    const TLineState before = LineState(db, line);
    const TColumnValues values = {
        {QStringLiteral("BILLNO"), r.BillNo.trimmed()},
        {QStringLiteral("BILLDATE"), dateText},
        {QStringLiteral("SCRIPT"), r.Script.trimmed()},
        {QStringLiteral("RECEIVE"), QVariant::fromValue(r.Amount)},
        {QStringLiteral("RESERV1"), r.Kind},
        {QStringLiteral("RESERV4"), QVariant::fromValue(r.Amount)},
    };
    if (line < 0) {
        TColumnValues insert = values;
        insert.append({QStringLiteral("R1ID"), qlonglong(main)});
        insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
        insert.append({QStringLiteral("FLAGS"), int(bfReceipt)});
        line = InsertRow(db, QStringLiteral("TB_BUDGET"), insert);
    } else {
        QSqlQuery q = Select(
            db, QStringLiteral("SELECT R1ID, R2ID, FLAGS, RESERV3 FROM TB_BUDGET WHERE ID=?"),
            {Id(line)});
        // Only a receipt-kind line with RESERV3 zero is accepted, the same test LoadReceipt uses.
        if (!q.next() || I(q, 2) != bfReceipt || L(q, 3) != 0)
            throw OrvError(
                QStringLiteral("<SaveReceipt>: ledger line %1 is not a receipt").arg(line));
        // The line stays with its activity.
        main = L(q, 0);
        sub = L(q, 1);
        UpdateRow(db, QStringLiteral("TB_BUDGET"), line, values);
    }
    // Cash and parent-agency receipts pass null, which removes a passbook row left from an earlier
    // booking into a bank.
    if (r.Kind == rkBank) {
        TPassbookEntry e;
        e.Account = r.Bank;
        e.Main = main;
        e.Sub = sub;
        e.BillNo = r.BillNo;
        e.DateText = dateText;
        e.Script = r.Script;
        e.Receive = r.Amount;
        e.ChequeNo = r.ChequeNo;
        SyncPassbook(db, openYear, line, &e);
    } else {
        SyncPassbook(db, openYear, line, nullptr);
    }
    // Runs after every write, so the shift compares the captured old state with the line as
    // finally stored.
    RecalcLineChange(db, before, line);
    tx.Commit();
    return line;
}

} // namespace

qint64 SaveReceipt(TDataUtil& db, int openYear, qint64 line, const TReceipt& r) {
    THistoryOperation history(db, QStringLiteral("receipt"), QStringLiteral("บันทึกการรับโอน"));
    // Each retry repeats Check and every read inside a fresh transaction, and starts again from
    // the caller's line.
    return RetryOnCollision(db, [&] { return BookReceipt(db, openYear, line, r); });
}

std::optional<TReceipt> LoadReceipt(TDataUtil& db, qint64 line) {
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RECEIVE, RESERV1, FLAGS, RESERV3 "
                   "FROM TB_BUDGET WHERE ID=?"),
               {Id(line)});
    if (!q.next() || I(q, 7) != bfReceipt || L(q, 8) != 0) return std::nullopt;
    TReceipt r;
    r.Main = L(q, 0);
    r.Sub = L(q, 1);
    r.BillNo = q.value(2).toString().trimmed();
    r.Date = TextToDate(q.value(3).toString().trimmed());
    r.Script = q.value(4).toString().trimmed();
    r.Amount = M(q, 5);
    r.Kind = I(q, 6);
    // With no passbook row, Bank stays 0 and ChequeNo empty.
    if (r.Kind == rkBank) {
        QSqlQuery d = Select(
            db,
            QStringLiteral("SELECT BKID, CHECKNO FROM TB_DEPOSIT WHERE RESERV=? ORDER BY ID ASC"),
            {Id(line)});
        if (d.next()) {
            r.Bank = L(d, 0);
            r.ChequeNo = d.value(1).toString().trimmed();
        }
    }
    return r;
}
