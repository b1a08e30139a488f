/*
 * Writes and reads bank-interest receipts. SaveInterest validates the request, then, inside a
 * retried transaction, locks the line's rows together with the account and activity, takes the
 * line's state before the change, inserts or updates the TB_BUDGET receipt, rewrites its passbook
 * row, and recomputes from that earlier state. LoadInterest reads back only lines that
 * IsInterestLine accepts, taking the account from the line's passbook row.
 */
#include "entry/interest.h"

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

const QString InterestNoAmount = QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน");
const QString InterestNoBankAccount =
    QStringLiteral("ยังไม่ได้กำหนดบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?");

QString InterestDescription(const QString& accountName) {
    return QStringLiteral("รับดอกเบี้ยเงินฝากจากบัญชี ") + accountName + QStringLiteral(" เข้าบัญชี");
}

namespace {
QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}
} // namespace

// All three conditions must hold. For example, an ordinary receipt whose RESERV3 is 0 is not
// interest, and neither is a missing line.
bool IsInterestLine(TDataUtil& db, qint64 line) {
    QSqlQuery q = Select(
        db, QStringLiteral("SELECT FLAGS, RESERV3, RESERV4 FROM TB_BUDGET WHERE ID=?"), {Id(line)});
    return q.next() && I(q, 0) == bfReceipt && L(q, 1) != 0 && !M(q, 2).isZero();
}

// Only a zero amount is refused here. The text widths and the account are checked before any
// transaction starts.
qint64 SaveInterest(TDataUtil& db, int openYear, qint64 line, const TInterest& t) {
    THistoryOperation history(db, QStringLiteral("interest"),
                              QStringLiteral("บันทึกรับดอกเบี้ยเงินฝากธนาคาร"));
    RequireDateInYear(t.Date, openYear);
    if (!BankAccountExists(db, t.Bank)) throw OrvError(QStringLiteral("ยังไม่ได้กำหนดบัญชีธนาคาร"));
    if (t.Amount.isZero()) throw OrvError(InterestNoAmount);
    RequireWidth(t.BillNo, Width::BillNo, BillNoField);
    RequireWidth(t.Script, Width::Script, ScriptField);

    // line is captured as a copy so that a new line's id can be assigned inside without changing
    // the parameter.
    return RetryOnCollision(db, [&, line]() mutable {
        TTransaction tx(db);
        LockLineRows(db, line, {.Accounts = {t.Bank}, .Activities = {t.Main}});
        qint64 main = t.Main, sub = t.Sub;
        const QString dateText = DateToText(t.Date);
        // The line as it stands: the running purses after it move by the change.
        const TLineState before = LineState(db, line);
        const TColumnValues values = {
            {QStringLiteral("BILLNO"), t.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), t.Script.trimmed()},
            {QStringLiteral("RECEIVE"), QVariant::fromValue(t.Amount)},
            {QStringLiteral("RESERV4"), QVariant::fromValue(t.Amount)},
        };
        // A new line gets its activity from the request and must be bookable. RESERV1 1 puts it in
        // the bank purse, and RESERV3 1 is what later makes IsInterestLine accept it.
        if (line < 0) {
            RequireBookableActivity(db, main, sub);
            TColumnValues insert = values;
            insert.append({QStringLiteral("R1ID"), qlonglong(main)});
            insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
            insert.append({QStringLiteral("RESERV1"), 1}); // the money is in a bank account
            insert.append({QStringLiteral("RESERV3"), 1}); // marks the receipt as interest
            insert.append({QStringLiteral("FLAGS"), int(bfReceipt)});
            line = InsertRow(db, QStringLiteral("TB_BUDGET"), insert);
        } else {
            // Rebooking keeps the activity stored on the line, so t.Main and t.Sub are not used
            // for an existing line. The unchecked next() that follows relies on IsInterestLine
            // having just found the row.
            if (!IsInterestLine(db, line))
                throw OrvError(QStringLiteral("<SaveInterest>: ledger line %1 is not bank interest")
                                   .arg(line));
            QSqlQuery q = Select(db, QStringLiteral("SELECT R1ID, R2ID FROM TB_BUDGET WHERE ID=?"),
                                 {Id(line)});
            q.next();
            main = L(q, 0);
            sub = L(q, 1);
            UpdateRow(db, QStringLiteral("TB_BUDGET"), line, values);
        }

        // Built from the final activity and line, so a new line's passbook row refers to the id
        // just inserted.
        TPassbookEntry e;
        e.Account = t.Bank;
        e.Main = main;
        e.Sub = sub;
        e.BillNo = t.BillNo;
        e.DateText = dateText;
        e.Script = t.Script;
        e.Receive = t.Amount;
        SyncPassbook(db, openYear, line, &e);

        RecalcLineChange(db, before, line);
        tx.Commit();
        return line;
    });
}

// The date is parsed from the stored text, and the bank account comes from the line's passbook
// row, not from TB_BUDGET.
std::optional<TInterest> LoadInterest(TDataUtil& db, qint64 line) {
    if (!IsInterestLine(db, line)) return std::nullopt;
    QSqlQuery q = Select(
        db,
        QStringLiteral(
            "SELECT R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RECEIVE FROM TB_BUDGET WHERE ID=?"),
        {Id(line)});
    if (!q.next()) return std::nullopt;
    TInterest t;
    t.Main = L(q, 0);
    t.Sub = L(q, 1);
    t.BillNo = q.value(2).toString().trimmed();
    t.Date = TextToDate(q.value(3).toString().trimmed());
    t.Script = q.value(4).toString().trimmed();
    t.Amount = M(q, 5);
    t.Bank = PassbookAccountOf(db, line);
    return t;
}
