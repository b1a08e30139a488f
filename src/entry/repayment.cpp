/*
 * Reads advances (TB_DEBT) and their clearing records (TB_DOCUMENT) into TDebtor and TClearing,
 * and writes or deletes clearings, each a bfRepayment line in TB_BUDGET tied to a record through
 * BID and DID. Both writers open a THistoryOperation and then work inside RetryOnCollision and one
 * TTransaction. Inside it they lock the advance, its activity and the categories involved, re-read
 * and check what they need, and write the line and record. A document amount moves its category
 * balance. RebuildDebtor and RecalcActivity run before the commit.
 */
#include "entry/repayment.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "entry/bookingchecks.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"
#include "ledger/linedelete.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

// Messages raised as OrvError by SaveRepayment and DeleteDebtor.
const QString RepaymentNoAmount = QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน");
const QString RepaymentOverBalance = QStringLiteral("ล้างหนี้มากกว่ายอดคงเหลือ");
const QString RepaymentNoDebtor = QStringLiteral("ยังไม่ได้เลือกรายการลูกหนี้เงินยืม");
const QString DebtorHasPaymentLine = QStringLiteral(
    "ไม่สามารถลบรายการนี้ได้ เนื่องจากมีรายการงบประมาณที่เกี่ยวข้องอยู่ หากต้องการลบให้กลับไปลบที่หน้าหลัก");

// The name goes inside quotation marks exactly as given, without trimming.
QString DebtorNotFound(const QString& name) {
    return QStringLiteral("ไม่พบ \"") + name + QStringLiteral("\" ในฐานข้อมูล");
}

// Borrower and bill number are trimmed. Any kind other than ckDocument takes the cash wording, so
// an unexpected kind such as 5 reads as cash.
QString RepaymentDescription(const QString& borrower, int kind, const QString& billNo,
                             const QDate& date) {
    return borrower.trimmed() + QStringLiteral(" ส่งใช้เงินยืมเป็น") +
           (kind == ckDocument ? QStringLiteral("เอกสารล้างหนี้") : QStringLiteral("เงินสด")) +
           QStringLiteral(" ตามเอกสารเลขที่ ") + billNo.trimmed() + QStringLiteral(" ลว.") +
           ThaiDateText(true, date);
}

// Follows the same rule as RepaymentDescription: only ckDocument gets the document name, and every
// other value is named cash.
QString ClearingKindName(int kind) {
    return kind == ckDocument ? QStringLiteral("ใบสำคัญ") : QStringLiteral("เงินสด");
}

namespace {

// Wraps an id as a qlonglong QVariant so it can be bound to a ? placeholder.
QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// The column order fixes the indexes that ReadDebtors reads, 0 through 13. Inserting a column here
// means renumbering those reads.
const QString kDebtorColumns = QStringLiteral("ID, R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, BILLNO2, "
                                              "RECEIVE, CASH, DOCU, CNUMB, CDATE, DNUMB, DDATE");

// Blank or null text gives an invalid QDate, so empty text is never handed to TextToDate.
QDate DateOf(const QVariant& v) {
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QDate() : TextToDate(t);
}

// The where text is appended verbatim after FROM TB_DEBT, so callers pass their own WHERE and
// ORDER BY clauses and bind params to its placeholders.
QList<TDebtor> ReadDebtors(TDataUtil& db, const QString& where, const QVariantList& params) {
    QList<TDebtor> out;
    QSqlQuery q = Select(
        db, QStringLiteral("SELECT ") + kDebtorColumns + QStringLiteral(" FROM TB_DEBT ") + where,
        params);
    while (q.next()) {
        TDebtor d;
        d.Id = L(q, 0);
        d.Main = L(q, 1);
        d.Sub = L(q, 2);
        d.BillNo = q.value(3).toString().trimmed();
        d.Date = DateOf(q.value(4));
        d.Borrower = q.value(5).toString().trimmed();
        d.LoanNo = q.value(6).toString().trimmed();
        d.Amount = M(q, 7);
        d.Cash = M(q, 8);
        d.Docu = M(q, 9);
        d.CashNo = q.value(10).toString().trimmed();
        d.CashDate = DateOf(q.value(11));
        d.DocuNo = q.value(12).toString().trimmed();
        d.DocuDate = DateOf(q.value(13));
        out << d;
    }
    // The payment line is filled in a second pass, after the main query has been read to the end.
    // It stays 0 unless DebtorIsLinked confirms the link; only then is RESERV read.
    for (TDebtor& d : out)
        if (DebtorIsLinked(db, d.Id)) {
            QSqlQuery r =
                Select(db, QStringLiteral("SELECT RESERV FROM TB_DEBT WHERE ID=?"), {Id(d.Id)});
            if (r.next()) d.PaymentLine = L(r, 0);
        }
    return out;
}

// Same shape as ReadDebtors. Here FLAGS is folded so that any value other than ckDocument becomes
// ckCash.
QList<TClearing> ReadClearings(TDataUtil& db, const QString& where, const QVariantList& params) {
    QList<TClearing> out;
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT ID, BID, DID, BILLNO, BILLDATE, SCRIPT, RECEIVE, BALANCE, FLAGS "
                       "FROM TB_DOCUMENT ") +
            where,
        params);
    while (q.next()) {
        TClearing c;
        c.Id = L(q, 0);
        c.Line = L(q, 1);
        c.Debtor = L(q, 2);
        c.BillNo = q.value(3).toString().trimmed();
        c.Date = DateOf(q.value(4));
        c.Script = q.value(5).toString().trimmed();
        c.Amount = M(q, 6);
        c.Balance = M(q, 7);
        c.Kind = I(q, 8) == ckDocument ? ckDocument : ckCash;
        out << c;
    }
    return out;
}

// Ids of 0 or less count as no category and are rejected without a query.
bool CategoryExists(TDataUtil& db, qint64 category) {
    if (category <= 0) return false;
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_MATH WHERE ID=?"), {Id(category)});
    return q.next();
}

} // namespace

QList<TDebtor> Debtors(TDataUtil& db, qint64 main, qint64 sub) {
    return ReadDebtors(db, QStringLiteral("WHERE R1ID=? AND R2ID=? ORDER BY BILLNO ASC, ID ASC"),
                       {Id(main), Id(sub)});
}

std::optional<TDebtor> DebtorById(TDataUtil& db, qint64 id) {
    const QList<TDebtor> d = ReadDebtors(db, QStringLiteral("WHERE ID=?"), {Id(id)});
    if (d.isEmpty()) return std::nullopt;
    return d.first();
}

// A blank name returns an empty list rather than every advance. Otherwise all advances are read in
// name order and filtered here.
QList<TDebtor> FindDebtors(TDataUtil& db, const QString& name) {
    const QString wanted = name.trimmed();
    QList<TDebtor> out;
    if (wanted.isEmpty()) return out;
    // Compared here rather than in SQL: the engines fold the case of Thai
    // and Latin letters differently.
    for (const TDebtor& d : ReadDebtors(db, QStringLiteral("ORDER BY SCRIPT ASC, ID ASC"), {}))
        if (d.Borrower.contains(wanted, Qt::CaseInsensitive)) out << d;
    return out;
}

QList<TClearing> Clearings(TDataUtil& db, qint64 debtor) {
    return ReadClearings(db, QStringLiteral("WHERE DID=? ORDER BY BILLDATE ASC, ID ASC"),
                         {Id(debtor)});
}

// If several records carry the same BID, the one with the lowest ID is returned.
std::optional<TClearing> ClearingOfLine(TDataUtil& db, qint64 line) {
    const QList<TClearing> c =
        ReadClearings(db, QStringLiteral("WHERE BID=? ORDER BY ID ASC"), {Id(line)});
    if (c.isEmpty()) return std::nullopt;
    return c.first();
}

namespace {

// Takes under lock what saving a clearing writes back: the advance, its
// activity and the categories charged, the line's as it stands included.
void LockRepaymentRows(TDataUtil& db, qint64 line, const TRepayment& r) {
    // When editing, the advance comes from the saved clearing, not from r.Debtor, which matches
    // SaveRepayment's rule that a saved clearing keeps its advance. The chosen category is locked
    // even if it ends up unused.
    qint64 debtor = r.Debtor;
    if (line >= 0)
        if (const std::optional<TClearing> c = ClearingOfLine(db, line)) debtor = c->Debtor;
    TWriteSet rows{.Categories = {r.Category}, .Advances = {debtor}};
    if (const std::optional<TDebtor> d = DebtorById(db, debtor)) {
        rows.Activities.push_back(d->Main);
        QSqlQuery q = Select(db, QStringLiteral("SELECT MCODE FROM TB_BUDGET WHERE ID=?"),
                             {Id(d->PaymentLine)});
        if (d->PaymentLine > 0 && q.next()) rows.Categories.push_back(L(q, 0));
    }
    LockLineRows(db, line, rows);
}

} // namespace

// Date, amount, kind and text widths are checked before any transaction starts. A failure there
// raises before anything is locked or written.
qint64 SaveRepayment(TDataUtil& db, int openYear, qint64 edited, const TRepayment& r) {
    THistoryOperation history(db, QStringLiteral("repayment"), QStringLiteral("บันทึกส่งใช้เงินยืม"));
    RequireDateInYear(r.Date, openYear);
    if (r.Amount <= Money()) throw OrvError(RepaymentNoAmount);
    if (r.Kind != ckCash && r.Kind != ckDocument)
        throw OrvError(QStringLiteral("<SaveRepayment>: unknown kind of clearing %1").arg(r.Kind));
    RequireWidth(r.BillNo, Width::BillNo, BillNoField);
    RequireWidth(r.Script, Width::Script, ScriptField);
    return RetryOnCollision(db, [&] {
        // The line is copied from edited on every attempt, so a retried attempt starts again as
        // the same insert or edit.
        qint64 line = edited;
        TTransaction tx(db);
        LockRepaymentRows(db, line, r);
        qint64 debtorId = r.Debtor;
        std::optional<TClearing> old;
        qint64 oldCategory = 0;
        Money oldMatch;
        // The old MCODE and MATCH are captured before the line is overwritten. They are needed
        // further down to take the old document amount back off its category.
        if (line >= 0) {
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT FLAGS, MCODE, MATCH FROM TB_BUDGET WHERE ID=?"),
                       {Id(line)});
            if (!q.next() || I(q, 0) != bfRepayment)
                throw OrvError(
                    QStringLiteral("<SaveRepayment>: ledger line %1 is not a clearing").arg(line));
            oldCategory = L(q, 1);
            oldMatch = M(q, 2);
            old = ClearingOfLine(db, line);
            if (!old)
                throw OrvError(
                    QStringLiteral("<SaveRepayment>: ledger line %1 has no clearing record")
                        .arg(line));
            debtorId = old->Debtor;
        }
        const std::optional<TDebtor> debtor = DebtorById(db, debtorId);
        if (!debtor) throw OrvError(RepaymentNoDebtor);
        // The clearing's own old amount counts as still owed. Example: lent 10,000, cleared 6,000
        // of which this clearing is 2,000. Balance is 4,000, owed is 6,000, so the edit may go up
        // to 6,000.
        const Money owed = debtor->Balance() + (old ? old->Amount : Money());
        if (r.Amount > owed) throw OrvError(RepaymentOverBalance);

        // The category and its name come from the advance's payment line; an
        // advance carried in without one charges the category chosen, if any.
        qint64 category = 0;
        QString categoryName;
        if (debtor->PaymentLine > 0) {
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT MCODE, MATNAME FROM TB_BUDGET WHERE ID=?"),
                       {Id(debtor->PaymentLine)});
            if (q.next()) {
                category = L(q, 0);
                categoryName = q.value(1).toString().trimmed();
            }
        } else if (CategoryExists(db, r.Category)) {
            category = r.Category;
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT MNAME FROM TB_MATH WHERE ID=?"), {Id(category)});
            if (q.next()) categoryName = q.value(0).toString().trimmed();
        } else if (old) {
            category = oldCategory; // an edit keeps the category it was given
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT MATNAME FROM TB_BUDGET WHERE ID=?"), {Id(line)});
            if (q.next()) categoryName = q.value(0).toString().trimmed();
        }
        // The name may come from a payment line or from TB_MATH, so it is width-checked inside the
        // transaction. A failure here aborts before any row is written.
        RequireWidth(categoryName, Width::CategoryName, QStringLiteral("หมวดรายจ่าย"));

        const QString dateText = DateToText(r.Date);
        // Only document clearings carry MATCH. Cash clearings write 0 and so never move a
        // category. DEBT stores the amount negated, while RESERV4 keeps it positive.
        const Money match = r.Kind == ckDocument ? r.Amount : Money();
        const TColumnValues values = {
            {QStringLiteral("BILLNO"), r.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), r.Script.trimmed()},
            {QStringLiteral("DEBT"), QVariant::fromValue(-r.Amount)},
            {QStringLiteral("MATCH"), QVariant::fromValue(match)},
            {QStringLiteral("MCODE"), qlonglong(category)},
            {QStringLiteral("MATNAME"), categoryName},
            {QStringLiteral("RESERV1"), r.Kind},
            {QStringLiteral("RESERV4"), QVariant::fromValue(r.Amount)},
        };
        const TColumnValues document = {
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("BILLNO"), r.BillNo.trimmed()},
            {QStringLiteral("SCRIPT"), r.Script.trimmed()},
            {QStringLiteral("RECEIVE"), QVariant::fromValue(r.Amount)},
            {QStringLiteral("FLAGS"), r.Kind},
        };
        // R1ID, R2ID and FLAGS are written only on insert, so an edit never moves the line to
        // another activity. The new record is linked to the line by BID and to the advance by DID.
        if (line < 0) {
            TColumnValues insert = values;
            insert.append({QStringLiteral("R1ID"), qlonglong(debtor->Main)});
            insert.append({QStringLiteral("R2ID"), qlonglong(debtor->Sub)});
            insert.append({QStringLiteral("FLAGS"), int(bfRepayment)});
            line = InsertRow(db, QStringLiteral("TB_BUDGET"), insert);
            TColumnValues doc = document;
            doc.append({QStringLiteral("BID"), qlonglong(line)});
            doc.append({QStringLiteral("DID"), qlonglong(debtor->Id)});
            InsertRow(db, QStringLiteral("TB_DOCUMENT"), doc);
        } else {
            UpdateRow(db, QStringLiteral("TB_BUDGET"), line, values);
            UpdateRow(db, QStringLiteral("TB_DOCUMENT"), old->Id, document);
        }
        // The old document amount leaves its category, the new one is charged.
        if (oldCategory > 0 && !oldMatch.isZero())
            AdjustCategoryBalance(db, oldCategory, -oldMatch);
        // Reversal comes first, then the charge. For the same category the net effect is the
        // difference. Example: an old 3,000 document in category 5, edited to 2,500, gives -3,000
        // then +2,500, a net of -500.
        if (category > 0 && !match.isZero()) AdjustCategoryBalance(db, category, match);

        // Runs after the TB_DOCUMENT write, so the advance's totals include this clearing's new
        // amount.
        RebuildDebtor(db, debtor->Id);
        RecalcActivity(db, debtor->Main, debtor->Sub, line);
        // Any exception raised above leaves the transaction uncommitted.
        tx.Commit();
        return line;
    });
}

// The locks are taken first. The advance is then re-read under them before anything is checked or
// deleted.
void DeleteDebtor(TDataUtil& db, int openYear, qint64 debtor) {
    THistoryOperation history(db, QStringLiteral("debtor-delete"),
                              QStringLiteral("ลบรายการลูกหนี้เงินยืม"));
    RetryOnCollision(db, [&] {
        TTransaction tx(db);
        {
            // Locks the advance, its activity and the category of every clearing line it has,
            // using LockForWrite rather than LockLineRows.
            TWriteSet rows{.Advances = {debtor}};
            if (const std::optional<TDebtor> d = DebtorById(db, debtor))
                rows.Activities.push_back(d->Main);
            for (const TClearing& c : Clearings(db, debtor)) {
                QSqlQuery q = Select(db, QStringLiteral("SELECT MCODE FROM TB_BUDGET WHERE ID=?"),
                                     {Id(c.Line)});
                if (q.next()) rows.Categories.push_back(L(q, 0));
            }
            LockForWrite(db, rows);
        }
        const std::optional<TDebtor> d = DebtorById(db, debtor);
        if (!d)
            throw OrvError(QStringLiteral("<DeleteDebtor>: advance %1 does not exist").arg(debtor));
        // An advance whose payment line is still confirmed cannot be deleted here; nothing is
        // written.
        if (d->PaymentLine > 0) throw OrvError(DebtorHasPaymentLine);
        // Each clearing line goes the way a deleted line goes: its category and
        // its activity follow.
        for (const TClearing& c : Clearings(db, debtor)) {
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT FLAGS FROM TB_BUDGET WHERE ID=?"), {Id(c.Line)});
            // Only lines with an id above 0 that are still flagged bfRepayment go through
            // DeleteLine. Any other line a record points at is left alone.
            if (c.Line > 0 && q.next() && I(q, 0) == bfRepayment) DeleteLine(db, c.Line, openYear);
        }
        // Records go after their lines and before the advance itself, so no record is left
        // pointing at a deleted advance.
        DeleteRows(db, QStringLiteral("TB_DOCUMENT"), QStringLiteral("DID=?"), {Id(debtor)});
        DeleteRows(db, QStringLiteral("TB_DEBT"), QStringLiteral("ID=?"), {Id(debtor)});
        // -1 is passed because no line of this activity remains to be named.
        RecalcActivity(db, d->Main, d->Sub, -1);
        tx.Commit();
    });
}
