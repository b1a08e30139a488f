/*
 * Books money sent to the parent agency for safekeeping and money taken back from it. A send
 * writes a TB_BUDGET line with RESERV1 0 and a TB_GOVEN record, and the two are linked both ways:
 * the record's RESERV holds the line, and the line's RESERV3 holds the record. A withdrawal writes
 * a line with RESERV1 1 and RESERV3 naming the record, after which RebuildParentDeposit derives
 * the record's withdrawn total again from all its withdrawal lines. Both saves check their input
 * before a retried transaction, lock rows, write, and sync the passbook row. They then put the
 * money kind back into the line's RESERV2 and recalculate the activity. The load functions read a
 * line back, taking account and cheque from its passbook row when it has one.
 */
#include "entry/parentdeposit.h"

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
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

const QString ParentSendNoAmount = QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน");
const QString ParentSendBelowWithdrawn =
    QStringLiteral("จำนวนเงินส่งฝากน้อยกว่ายอดที่ถอนคืนไปแล้ว ไม่สามารถแก้ไขได้");
const QString ParentWithdrawalRefused =
    QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน หรือยังไม่ได้เลือกรายการที่ถอน หรือจำนวนเงินมากกว่าส่งฝาก");
const QString ParentDepositExhausted =
    QStringLiteral("เป็นรายการที่ถอนคืนแล้ว ไม่มียอดคงเหลือค้างอยู่ ไม่สามารถถอนคืนได้");

// Any kind other than cheque or document is named as cash.
QString ParentMoneyKindName(int kind) {
    switch (kind) {
    case pkCheque:
        return QStringLiteral("เช็คธนาคาร");
    case pkDocument:
        return QStringLiteral("เอกสาร/ตั๋วสัญญา/ตราสารอื่น");
    default:
        return QStringLiteral("เงินสด");
    }
}

// As in ParentMoneyKindName, unknown kinds read as cash, but the document kind uses a shorter
// wording here.
QString ParentSendDescription(int kind, const QString& billNo, const QDate& date) {
    const QString what = kind == pkCheque ? QStringLiteral("เช็คธนาคาร")
                         : kind == pkDocument ? QStringLiteral("เอกสารหรือตราสารอื่น")
                                              : QStringLiteral("เงินสด");
    return QStringLiteral("ส่ง") + what + QStringLiteral("ฝากต้นสังกัด ตามเอกสารเลขที่ ") + billNo +
           QStringLiteral(" ลว.") + ThaiDateText(true, date);
}

QString ParentWithdrawalDescription(const QString& billNo, const QDate& date) {
    return QStringLiteral("ถอนการฝากจากต้นสังกัด เอกสารเลขที่ ") + billNo + QStringLiteral(" ลว.") +
           ThaiDateText(true, date);
}

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// The column order here is the one ReadDeposit reads by position.
const QString kDepositColumns = QStringLiteral(
    "ID, BILLDATE, BILLNO, SCRIPT, RECEIVE, WDATE, WNUMB, WITHDRAWAL, FLAGS1, FLAGS2");

TParentDeposit ReadDeposit(const QSqlQuery& q) {
    TParentDeposit d;
    d.Id = L(q, 0);
    d.Date = TextToDate(q.value(1).toString().trimmed());
    d.BillNo = q.value(2).toString().trimmed();
    d.Script = q.value(3).toString().trimmed();
    d.Receive = M(q, 4);
    const QString wdate = q.value(5).toString().trimmed();
    // WDATE is parsed only when present, so a record with no withdrawal keeps a null
    // WithdrawalDate.
    if (!wdate.isEmpty()) d.WithdrawalDate = TextToDate(wdate);
    d.WithdrawalNo = q.value(6).toString().trimmed();
    d.Withdrawn = M(q, 7);
    d.Kind = I(q, 8);
    d.Status = I(q, 9);
    return d;
}

// The passbook row of a kind 4 line: the shared passbook sync, after which
// the line's RESERV2 gets back the kind of money it holds.
void SyncParentPassbook(TDataUtil& db, int openYear, qint64 line, int kind,
                        const TPassbookEntry* entry) {
    // SyncPassbook writes the passbook row's ID into RESERV2. This overwrite must follow it so the
    // line holds the money kind, which the load and grid code read from RESERV2.
    SyncPassbook(db, openYear, line, entry);
    Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV2=? WHERE ID=?"), {kind, Id(line)});
}

// The stored fields of a kind 4 line. reserv1 is 0 for a send and non-zero for a withdrawal,
// deposit is RESERV3 (the TB_GOVEN record), amount is RESERV4 and account is FLAGX.
struct KindFourLine {
    qint64 main = 0, sub = 0;
    int reserv1 = 0;
    qint64 deposit = 0;
    Money amount;
    qint64 account = 0;
};

std::optional<KindFourLine> ReadKindFour(TDataUtil& db, qint64 line) {
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT R1ID, R2ID, FLAGS, RESERV1, RESERV3, RESERV4, FLAGX FROM TB_BUDGET "
                       "WHERE ID=?"),
        {Id(line)});
    // Returns nothing both for a missing line and for a line whose FLAGS is not bfParentMove.
    if (!q.next() || I(q, 2) != bfParentMove) return std::nullopt;
    return KindFourLine{L(q, 0), L(q, 1), I(q, 3), L(q, 4), M(q, 5), L(q, 6)};
}

} // namespace

// Newest first by record number, not by bill date.
QList<TParentDeposit> ParentDeposits(TDataUtil& db, qint64 main, qint64 sub) {
    QList<TParentDeposit> out;
    QSqlQuery q =
        Select(db,
               QStringLiteral("SELECT ") + kDepositColumns +
                   QStringLiteral(" FROM TB_GOVEN WHERE R1ID=? AND R2ID=? ORDER BY ID DESC"),
               {Id(main), Id(sub)});
    while (q.next())
        out << ReadDeposit(q);
    return out;
}

std::optional<TParentDeposit> ParentDepositById(TDataUtil& db, qint64 id) {
    QSqlQuery q = Select(db,
                         QStringLiteral("SELECT ") + kDepositColumns +
                             QStringLiteral(" FROM TB_GOVEN WHERE ID=?"),
                         {Id(id)});
    if (!q.next()) return std::nullopt;
    return ReadDeposit(q);
}

// Sums RESERV4 over every withdrawal line (FLAGS=4, RESERV1 non-zero) that names the record, from
// scratch, so an edited line is never counted twice. Rows come by bill date, then ID, so the last
// one read gives WNUMB and WDATE. For example, 300 on an earlier date and 200 on a later one give
// WITHDRAWAL 500 with the later line's number and date. With no lines, the total is zero and the
// number and date are empty text.
void RebuildParentDeposit(TDataUtil& db, qint64 deposit) {
    if (deposit <= 0) return;
    Money withdrawn;
    QString no, date;
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT RESERV4, BILLNO, BILLDATE FROM TB_BUDGET WHERE FLAGS=4 AND RESERV1<>0 "
                   "AND RESERV3=? ORDER BY BILLDATE ASC, ID ASC"),
               {Id(deposit)});
    while (q.next()) {
        withdrawn += M(q, 0);
        no = q.value(1).toString();
        date = q.value(2).toString();
    }
    Run(db, QStringLiteral("UPDATE TB_GOVEN SET WITHDRAWAL=?, WNUMB=?, WDATE=? WHERE ID=?"),
        {withdrawn.toSqlValue(), StoredText(no), StoredText(date), Id(deposit)});
}

qint64 SaveParentSend(TDataUtil& db, int openYear, qint64 line, const TParentSend& s) {
    THistoryOperation history(db, QStringLiteral("parent-send"), QStringLiteral("บันทึกส่งฝากต้นสังกัด"));
    RequireDateInYear(s.Date, openYear);
    // Zero and negative amounts are both refused.
    if (s.Amount <= Money()) throw OrvError(ParentSendNoAmount);
    if (s.Kind < pkCash || s.Kind > pkDocument)
        throw OrvError(QStringLiteral("<SaveParentSend>: unknown kind of money %1").arg(s.Kind));
    // Source 0 means cash, so no account is checked and no cheque number width applies.
    if (s.Source != 0 && !BankAccountExists(db, s.Source))
        throw OrvError(QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร"));
    RequireWidth(s.BillNo, Width::BillNo, BillNoField);
    RequireWidth(s.Script, Width::Script, ScriptField);
    if (s.Source != 0) RequireWidth(s.ChequeNo, Width::ChequeNo, ChequeNoField);

    // line is captured by copy and reassigned inside the body, which returns the line written. The
    // caller's argument is left unchanged.
    return RetryOnCollision(db, [&, line]() mutable {
        TTransaction tx(db);
        // Locks the line, the source account and the activity before anything is read for the
        // write.
        LockLineRows(db, line, {.Accounts = {s.Source}, .Activities = {s.Main}});
        // A new send books to the activity it carries. An edited send is moved back to the
        // activity stored on its line.
        qint64 main = s.Main, sub = s.Sub;
        const QString dateText = DateToText(s.Date);
        // The line and the record hold the same bill, date and script. The amount goes to RESERV4
        // on the line and RECEIVE on the record, and the kind goes to RESERV2 and FLAGS1.
        const TColumnValues values = {
            {QStringLiteral("BILLNO"), s.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), s.Script.trimmed()},
            {QStringLiteral("RESERV2"), s.Kind},
            {QStringLiteral("RESERV4"), QVariant::fromValue(s.Amount)},
            {QStringLiteral("FLAGX"), qlonglong(s.Source)},
        };
        const TColumnValues deposit = {
            {QStringLiteral("BILLNO"), s.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), s.Script.trimmed()},
            {QStringLiteral("RECEIVE"), QVariant::fromValue(s.Amount)},
            {QStringLiteral("FLAGS1"), s.Kind},
        };
        // Line first, then record, then the back link: each side needs the other's new ID. The
        // record starts as held (FLAGS2 0) with nothing withdrawn.
        if (line < 0) {
            RequireBookableActivity(db, main, sub);
            TColumnValues insert = values;
            insert.append({QStringLiteral("R1ID"), qlonglong(main)});
            insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
            insert.append({QStringLiteral("RESERV1"), 0});
            insert.append({QStringLiteral("FLAGS"), int(bfParentMove)});
            line = InsertRow(db, QStringLiteral("TB_BUDGET"), insert);
            TColumnValues g = deposit;
            g.append({QStringLiteral("R1ID"), qlonglong(main)});
            g.append({QStringLiteral("R2ID"), qlonglong(sub)});
            g.append({QStringLiteral("FLAGS2"), 0});
            g.append({QStringLiteral("RESERV"), qlonglong(line)});
            g.append({QStringLiteral("WITHDRAWAL"), QVariant::fromValue(Money())});
            const qint64 gid = InsertRow(db, QStringLiteral("TB_GOVEN"), g);
            Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV3=? WHERE ID=?"),
                {Id(gid), Id(line)});
        } else {
            // Only a send line (RESERV1 0) can be rebooked here; a withdrawal line is refused.
            const std::optional<KindFourLine> old = ReadKindFour(db, line);
            if (!old || old->reserv1 != 0)
                throw OrvError(
                    QStringLiteral("<SaveParentSend>: ledger line %1 is not a send").arg(line));
            main = old->main;
            sub = old->sub;
            // The deposit record of the send: the one the line names when it names
            // it back, else the one naming the line (never a carried-in record).
            qint64 gid = 0;
            {
                QSqlQuery q = Select(
                    db,
                    QStringLiteral(
                        "SELECT ID FROM TB_GOVEN WHERE RESERV=? AND (FLAGS2 IS NULL OR FLAGS2<>7) "
                        "ORDER BY ID ASC"),
                    {Id(line)});
                // For example, if records 12 and 15 name the line and its RESERV3 is 15, record 15
                // is used. If RESERV3 is 9, the first match, 12, is used.
                while (q.next())
                    if (gid == 0 || L(q, 0) == old->deposit) gid = L(q, 0);
            }
            // With no matching record, only the line is updated.
            if (gid > 0) {
                const std::optional<TParentDeposit> d = ParentDepositById(db, gid);
                // Refused before any update, so a send can never hold less than has already been
                // taken back from it.
                if (d && s.Amount < d->Withdrawn) throw OrvError(ParentSendBelowWithdrawn);
            }
            UpdateRow(db, QStringLiteral("TB_BUDGET"), line, values);
            if (gid > 0) {
                // Only bill, date, script, amount and kind change, so WITHDRAWAL and its latest
                // number and date stay as they were.
                UpdateRow(db, QStringLiteral("TB_GOVEN"), gid, deposit);
                // Its withdrawals hand back the same kind of money.
                Run(db,
                    QStringLiteral("UPDATE TB_BUDGET SET RESERV2=? WHERE FLAGS=4 AND RESERV1<>0 "
                                   "AND RESERV3=?"),
                    {s.Kind, Id(gid)});
                // Repairs a line whose RESERV3 does not name the record chosen above.
                if (old->deposit != gid)
                    Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV3=? WHERE ID=?"),
                        {Id(gid), Id(line)});
            }
        }

        // A bank source gets a passbook row paying the amount out. Cash passes no entry, so
        // SyncPassbook removes any row the line had and moves that account back.
        if (s.Source != 0) {
            TPassbookEntry e;
            e.Account = s.Source;
            e.Main = main;
            e.Sub = sub;
            e.BillNo = s.BillNo;
            e.DateText = dateText;
            e.Script = s.Script;
            e.Pay = s.Amount;
            e.ChequeNo = s.ChequeNo;
            SyncParentPassbook(db, openYear, line, s.Kind, &e);
        } else {
            SyncParentPassbook(db, openYear, line, s.Kind, nullptr);
        }
        RecalcActivity(db, main, sub, line);
        tx.Commit();
        return line;
    });
}

std::optional<TParentSend> LoadParentSend(TDataUtil& db, qint64 line) {
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RESERV4, RESERV2, FLAGX, FLAGS, "
                   "RESERV1 FROM TB_BUDGET WHERE ID=?"),
               {Id(line)});
    // Only send lines: right FLAGS and RESERV1 0.
    if (!q.next() || I(q, 8) != bfParentMove || I(q, 9) != 0) return std::nullopt;
    TParentSend s;
    s.Main = L(q, 0);
    s.Sub = L(q, 1);
    s.BillNo = q.value(2).toString().trimmed();
    s.Date = TextToDate(q.value(3).toString().trimmed());
    s.Script = q.value(4).toString().trimmed();
    s.Amount = M(q, 5);
    s.Kind = I(q, 6);
    s.Source = L(q, 7);
    // The first passbook row, if any, gives the account and cheque number, overriding FLAGX. With
    // no row, the cheque number stays empty.
    QSqlQuery d = Select(
        db, QStringLiteral("SELECT BKID, CHECKNO FROM TB_DEPOSIT WHERE RESERV=? ORDER BY ID ASC"),
        {Id(line)});
    if (d.next()) {
        s.Source = L(d, 0);
        s.ChequeNo = d.value(1).toString().trimmed();
    }
    return s;
}

qint64 SaveParentWithdrawal(TDataUtil& db, int openYear, qint64 line, const TParentWithdrawal& w) {
    THistoryOperation history(db, QStringLiteral("parent-withdrawal"),
                              QStringLiteral("บันทึกถอนคืนการส่งฝากต้นสังกัด"));
    RequireDateInYear(w.Date, openYear);
    // Zero, negative, or no record chosen are all refused with the same message.
    if (w.Amount.isZero() || w.Amount < Money() || w.Deposit <= 0)
        throw OrvError(ParentWithdrawalRefused);
    if (w.Target != 0 && !BankAccountExists(db, w.Target))
        throw OrvError(QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร"));
    RequireWidth(w.BillNo, Width::BillNo, BillNoField);
    RequireWidth(w.Script, Width::Script, ScriptField);
    if (w.Target != 0) RequireWidth(w.ChequeNo, Width::ChequeNo, ChequeNoField);

    return RetryOnCollision(db, [&, line]() mutable {
        TTransaction tx(db);
        LockLineRows(db, line, {.Accounts = {w.Target}, .Activities = {w.Main}});
        qint64 main = w.Main, sub = w.Sub, deposit = w.Deposit;
        Money ownOld;
        std::optional<KindFourLine> old;
        // An edited withdrawal keeps its stored activity and record, whatever the form sends. Its
        // old amount is counted back as available.
        if (line >= 0) {
            old = ReadKindFour(db, line);
            if (!old || old->reserv1 == 0)
                throw OrvError(
                    QStringLiteral("<SaveParentWithdrawal>: ledger line %1 is not a withdrawal")
                        .arg(line));
            main = old->main;
            sub = old->sub;
            // A saved withdrawal stays on its record.
            deposit = old->deposit;
            ownOld = old->amount;
        }
        // The record must exist and belong to the same activity. For example, a record that
        // received 1000 and has 700 withdrawn, 300 of it from this line, lets the edit take up to
        // 1000 − 700 + 300 = 600.
        const std::optional<TParentDeposit> d = ParentDepositById(db, deposit);
        if (!d) throw OrvError(ParentWithdrawalRefused);
        {
            QSqlQuery q = Select(db, QStringLiteral("SELECT R1ID, R2ID FROM TB_GOVEN WHERE ID=?"),
                                 {Id(deposit)});
            if (!q.next() || L(q, 0) != main || L(q, 1) != sub)
                throw OrvError(ParentWithdrawalRefused);
        }
        // What is left, the line's own old amount counting as left.
        if (w.Amount > d->Remaining() + ownOld) throw OrvError(ParentWithdrawalRefused);

        const QString dateText = DateToText(w.Date);
        const TColumnValues values = {
            {QStringLiteral("BILLNO"), w.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), w.Script.trimmed()},
            {QStringLiteral("RESERV2"), d->Kind},
            {QStringLiteral("RESERV4"), QVariant::fromValue(w.Amount)},
            {QStringLiteral("FLAGX"), qlonglong(w.Target)},
        };
        if (line < 0) {
            RequireBookableActivity(db, main, sub);
            TColumnValues insert = values;
            insert.append({QStringLiteral("R1ID"), qlonglong(main)});
            insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
            // RESERV1 1 marks the line as a withdrawal, and RESERV3 ties it to its record;
            // RebuildParentDeposit selects lines by both.
            insert.append({QStringLiteral("RESERV1"), 1});
            insert.append({QStringLiteral("RESERV3"), qlonglong(deposit)});
            insert.append({QStringLiteral("FLAGS"), int(bfParentMove)});
            line = InsertRow(db, QStringLiteral("TB_BUDGET"), insert);
        } else {
            UpdateRow(db, QStringLiteral("TB_BUDGET"), line, values);
        }
        // Runs after the line is written, so the new or edited amount is part of the sum.
        RebuildParentDeposit(db, deposit);

        if (w.Target != 0) {
            TPassbookEntry e;
            e.Account = w.Target;
            e.Main = main;
            e.Sub = sub;
            e.BillNo = w.BillNo;
            e.DateText = dateText;
            e.Script = w.Script;
            // Money taken back reaches the target account, so it is a receipt in the passbook.
            e.Receive = w.Amount;
            e.ChequeNo = w.ChequeNo;
            SyncParentPassbook(db, openYear, line, d->Kind, &e);
        } else {
            SyncParentPassbook(db, openYear, line, d->Kind, nullptr);
        }
        RecalcActivity(db, main, sub, line);
        tx.Commit();
        return line;
    });
}

std::optional<TParentWithdrawal> LoadParentWithdrawal(TDataUtil& db, qint64 line) {
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RESERV4, RESERV3, FLAGX, FLAGS, "
                   "RESERV1 FROM TB_BUDGET WHERE ID=?"),
               {Id(line)});
    // Only withdrawal lines: right FLAGS and RESERV1 non-zero.
    if (!q.next() || I(q, 8) != bfParentMove || I(q, 9) == 0) return std::nullopt;
    TParentWithdrawal w;
    w.Main = L(q, 0);
    w.Sub = L(q, 1);
    w.BillNo = q.value(2).toString().trimmed();
    w.Date = TextToDate(q.value(3).toString().trimmed());
    w.Script = q.value(4).toString().trimmed();
    w.Amount = M(q, 5);
    w.Deposit = L(q, 6);
    w.Target = L(q, 7);
    QSqlQuery d = Select(
        db, QStringLiteral("SELECT BKID, CHECKNO FROM TB_DEPOSIT WHERE RESERV=? ORDER BY ID ASC"),
        {Id(line)});
    // As for sends, the first passbook row's account and cheque number override FLAGX.
    if (d.next()) {
        w.Target = L(d, 0);
        w.ChequeNo = d.value(1).toString().trimmed();
    }
    return w;
}
