/*
 * Books payment lines of the ledger and reads them back. SavePayment records a history operation
 * and runs BookPayment through RetryOnCollision. BookPayment checks the input, opens one
 * transaction and locks the rows it will touch, then reads what the saved line charged before. It
 * writes the TB_BUDGET row, moves category balances by the difference, keeps the passbook row and
 * the debtor row in step, and shifts running balances from the state captured before the write.
 * LoadPayment maps a line back into a TPayment. AdvanceOfLine, ClearingCount and ChequeOverdraws
 * are queries that BookPayment also relies on.
 */
#include "entry/payment.h"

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

const QString PaymentNoAmount = QStringLiteral("ไม่ได้ระบุจำนวนเงินที่จ่าย");
const QString PaymentOverBalance = QStringLiteral("จำนวนเงินที่จ่ายมากกว่ายอดคงเหลือในธนาคาร");
const QString PaymentNoBorrower = QStringLiteral("ไม่ได้ระบุชื่อผู้ยืม");
const QString PaymentNoBankAccount =
    QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?");
const QString PaymentNoCategory =
    QStringLiteral("ยังไม่ได้เลือกหมวดรายจ่าย ต้องการเพิ่มหมวดรายจ่ายก่อนหรือไม่ ?");
const QString PaymentAdvanceCleared =
    QStringLiteral("เงินยืมรายการนี้มีการส่งใช้แล้ว เปลี่ยนเป็นค่าใช้จ่ายไม่ได้ (ลบรายการส่งใช้ก่อน)");

// DocumentPhrase supplies the document number and date, so only the two choices vary here: an
// advance by cheque gives "จ่าย" + "เงินยืม" + "เป็นเงิน" + "ฝากธนาคาร" + the phrase.
QString PaymentDescription(bool advance, bool cheque, const QString& billNo, const QDate& date) {
    return QStringLiteral("จ่าย") + (advance ? QStringLiteral("เงินยืม") : QStringLiteral("ค่าใช้จ่าย")) +
           QStringLiteral("เป็นเงิน") +
           (cheque ? QStringLiteral("ฝากธนาคาร") : QStringLiteral("สด")) +
           DocumentPhrase(billNo, date);
}

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// Used only when the form sent no category name; an id with no TB_MATH row yields an empty name,
// which then goes through the width check as it is.
QString CategoryNameOf(TDataUtil& db, qint64 category) {
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT MNAME FROM TB_MATH WHERE ID=?"), {Id(category)});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// What a rebooked line charged before and must take back: its activity, its category and MATCH
// amount, and its debtor row. For a new line only main and sub are set, from the form, so nothing
// is taken back.
struct OldLine {
    qint64 main = 0, sub = 0;
    qint64 mcode = 0;
    Money match;
    qint64 debtor = 0;
};

} // namespace

// Both links must agree: the line's RESERV3 names the TB_DEBT row, that row's RESERV names the
// line back, and the line is kind 2. A link that points one way only yields 0. A new line (id not
// positive) returns 0 without querying.
qint64 AdvanceOfLine(TDataUtil& db, qint64 line) {
    if (line <= 0) return 0;
    QSqlQuery q =
        Select(db,
               QStringLiteral("SELECT d.ID FROM TB_BUDGET b JOIN TB_DEBT d ON d.ID=b.RESERV3 "
                              "WHERE b.ID=? AND b.FLAGS=2 AND d.RESERV=b.ID"),
               {Id(line)});
    return q.next() ? L(q, 0) : 0;
}

// Counts the TB_DOCUMENT rows whose DID names the advance; no advance (id not positive) counts 0.
int ClearingCount(TDataUtil& db, qint64 debtor) {
    if (debtor <= 0) return 0;
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE DID=?"), {Id(debtor)});
    return q.next() ? q.value(0).toInt() : 0;
}

// Starts from the account's balance and adds back PAY minus RECEIVE of each of the line's own
// passbook rows on that same account. Example: 1,000 remains after a saved cheque of 300; editing
// it to 1,200 makes 1,300 available, so it passes. On another account nothing is added back. No
// account gives false.
bool ChequeOverdraws(TDataUtil& db, qint64 line, qint64 account, Money amount) {
    if (account <= 0) return false;
    Money available = BankBalance(db, account);
    if (line > 0) {
        QSqlQuery q = Select(
            db, QStringLiteral("SELECT RECEIVE, PAY FROM TB_DEPOSIT WHERE RESERV=? AND BKID=?"),
            {Id(line), Id(account)});
        while (q.next())
            available += M(q, 1) - M(q, 0);
    }
    return amount > available;
}

namespace {

// Input checks come first and need no transaction; everything that depends on stored rows is read
// after the transaction and the locks, in this order: old state, overdraw, state before writing,
// writes, recalculation, commit.
qint64 BookPayment(TDataUtil& db, int openYear, qint64 line, const TPayment& p) {
    RequireDateInYear(p.Date, openYear);
    const bool cheque = p.Method == pmCheque;
    if (p.Amount.isZero()) throw OrvError(PaymentNoAmount);
    if (p.Method != pmCash && p.Method != pmCheque)
        throw OrvError(QStringLiteral("<SavePayment>: unknown way of paying %1").arg(p.Method));
    if (p.Advance && p.Borrower.trimmed().isEmpty()) throw OrvError(PaymentNoBorrower);
    if (cheque && !BankAccountExists(db, p.Bank))
        throw OrvError(QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร"));
    if (p.Category <= 0) throw OrvError(QStringLiteral("ยังไม่ได้เลือกหมวดรายจ่าย"));
    RequireWidth(p.BillNo, Width::BillNo, BillNoField);
    RequireWidth(p.Script, Width::Script, ScriptField);
    if (cheque) RequireWidth(p.ChequeNo, Width::ChequeNo, ChequeNoField);
    if (p.Advance) {
        RequireWidth(p.Borrower, Width::Borrower, BorrowerField);
        RequireWidth(p.LoanNo, Width::LoanNo, LoanNoField);
    }
    const QString categoryName =
        p.CategoryName.trimmed().isEmpty() ? CategoryNameOf(db, p.Category) : p.CategoryName;
    RequireWidth(categoryName, Width::CategoryName, QStringLiteral("หมวดรายจ่าย"));

    TTransaction tx(db);
    // The bank is locked only for a cheque (0 otherwise), together with the category and the
    // activity, before any of them is read.
    LockLineRows(
        db, line,
        {.Accounts = {cheque ? p.Bank : 0}, .Categories = {p.Category}, .Activities = {p.Main}});
    OldLine old;
    // A new line must go to an activity that takes lines; a saved line keeps its stored activity,
    // and the form's Main and Sub are then ignored.
    if (line < 0) {
        RequireBookableActivity(db, p.Main, p.Sub);
        old.main = p.Main;
        old.sub = p.Sub;
    } else {
        QSqlQuery q =
            Select(db,
                   db.Sql(QStringLiteral(
                       "SELECT R1ID, R2ID, FLAGS, MCODE, MATCH FROM TB_BUDGET WHERE ID=?")),
                   {Id(line)});
        if (!q.next() || I(q, 2) != bfPayment)
            throw OrvError(
                QStringLiteral("<SavePayment>: ledger line %1 is not a payment").arg(line));
        old.main = L(q, 0);
        old.sub = L(q, 1);
        old.mcode = L(q, 3);
        old.match = M(q, 4);
        // An advance that any TB_DOCUMENT row already clears may stay an advance (its debtor is
        // rebuilt later) but may not turn into an expense.
        old.debtor = AdvanceOfLine(db, line);
        if (old.debtor > 0 && !p.Advance && ClearingCount(db, old.debtor) > 0)
            throw OrvError(PaymentAdvanceCleared);
    }
    // Read inside the transaction, so that the balance compared is the one written to.
    if (cheque && ChequeOverdraws(db, line, p.Bank, p.Amount)) throw OrvError(PaymentOverBalance);
    const qint64 main = old.main, sub = old.sub;
    const QString dateText = DateToText(p.Date);
    // The line as it stands: the running purses after it move by the change.
    const TLineState before = LineState(db, line);
    // An expense charges MATCH and an advance charges DEBT; the other stays zero. Example: an
    // advance of 500 writes MATCH 0 and DEBT 500 and touches no category.
    const Money match = p.Advance ? Money() : p.Amount;
    const Money debt = p.Advance ? p.Amount : Money();

    // RESERV4 holds the amount whatever the kind; LoadPayment reads the amount from it, not from
    // MATCH or DEBT.
    const TColumnValues values = {
        {QStringLiteral("BILLNO"), p.BillNo.trimmed()},
        {QStringLiteral("BILLDATE"), dateText},
        {QStringLiteral("SCRIPT"), p.Script.trimmed()},
        {QStringLiteral("MATCH"), QVariant::fromValue(match)},
        {QStringLiteral("DEBT"), QVariant::fromValue(debt)},
        {QStringLiteral("MCODE"), qlonglong(p.Category)},
        {QStringLiteral("MATNAME"), categoryName.trimmed()},
        {QStringLiteral("RESERV1"), p.Method},
        {QStringLiteral("RESERV4"), QVariant::fromValue(p.Amount)},
    };
    // Activity and FLAGS are written only on insert, so a rebook never moves a line to another
    // activity or kind.
    if (line < 0) {
        TColumnValues insert = values;
        insert.append({QStringLiteral("R1ID"), qlonglong(main)});
        insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
        insert.append({QStringLiteral("FLAGS"), int(bfPayment)});
        line = InsertRow(db, QStringLiteral("TB_BUDGET"), insert);
    } else {
        UpdateRow(db, QStringLiteral("TB_BUDGET"), line, values);
    }

    // The expense category: the old amount leaves the old category, the new
    // one goes to the category now chosen (an advance charges none).
    if (!old.match.isZero() && old.mcode > 0) AdjustCategoryBalance(db, old.mcode, -old.match);
    if (!match.isZero()) AdjustCategoryBalance(db, p.Category, match);

    // Paying in cash passes null, which removes any passbook row the line kept from an earlier
    // booking as a cheque.
    if (cheque) {
        TPassbookEntry e;
        e.Account = p.Bank;
        e.Main = main;
        e.Sub = sub;
        e.BillNo = p.BillNo;
        e.DateText = dateText;
        e.Script = p.Script;
        e.Pay = p.Amount;
        e.ChequeNo = p.ChequeNo;
        SyncPassbook(db, openYear, line, &e);
    } else {
        SyncPassbook(db, openYear, line, nullptr);
    }

    if (p.Advance) {
        const TColumnValues debtor = {
            {QStringLiteral("BILLNO"), p.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), p.Borrower.trimmed()},
            {QStringLiteral("RECEIVE"), QVariant::fromValue(p.Amount)},
            {QStringLiteral("BILLNO2"), p.LoanNo.trimmed()},
        };
        // A new debtor row is linked both ways, its RESERV to the line and the line's RESERV3 to
        // it, so that AdvanceOfLine finds it.
        if (old.debtor > 0) {
            UpdateRow(db, QStringLiteral("TB_DEBT"), old.debtor, debtor);
            // What is left owing after each clearing follows the new amount.
            RebuildDebtor(db, old.debtor);
        } else {
            TColumnValues insert = debtor;
            insert.append({QStringLiteral("R1ID"), qlonglong(main)});
            insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
            insert.append({QStringLiteral("RESERV"), qlonglong(line)});
            const qint64 d = InsertRow(db, QStringLiteral("TB_DEBT"), insert);
            Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV3=? WHERE ID=?"), {Id(d), Id(line)});
        }
        // A Contract of -1 (the default) or 0 links nothing.
        if (p.Contract > 0)
            Run(db, QStringLiteral("UPDATE TB_8500 SET BDID=? WHERE ID=?"),
                {Id(line), Id(p.Contract)});
    } else {
        // Turning to an expense removes the debtor row, clears the line's link, and deletes every
        // contract tied to the line plus the one the form created.
        if (old.debtor > 0)
            DeleteRows(db, QStringLiteral("TB_DEBT"), QStringLiteral("ID=?"), {Id(old.debtor)});
        Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV3=0 WHERE ID=?"), {Id(line)});
        // An expense carries no loan contract, neither one linked before nor
        // one made while the payment was still meant as an advance.
        DeleteRows(db, QStringLiteral("TB_8500"), QStringLiteral("BDID=?"), {Id(line)});
        if (p.Contract > 0)
            DeleteRows(db, QStringLiteral("TB_8500"), QStringLiteral("ID=?"), {Id(p.Contract)});
    }

    // Runs last, after every write, so the shift compares the captured old state with the line as
    // finally stored.
    RecalcLineChange(db, before, line);
    tx.Commit();
    return line;
}

} // namespace

// RetryOnCollision may run BookPayment more than once; each attempt repeats the checks and reads
// in a fresh transaction, and since the line is passed by value every attempt starts from the
// caller's line.
qint64 SavePayment(TDataUtil& db, int openYear, qint64 line, const TPayment& p) {
    THistoryOperation history(db, QStringLiteral("payment"), QStringLiteral("บันทึกการจ่ายเงิน"));
    return RetryOnCollision(db, [&] { return BookPayment(db, openYear, line, p); });
}

// Any RESERV1 other than the cheque value reads as cash. Advance is taken from RESERV3 alone,
// while borrower and loan number come only when AdvanceOfLine confirms both links.
std::optional<TPayment> LoadPayment(TDataUtil& db, qint64 line) {
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RESERV4, RESERV1, RESERV3, MCODE, "
                   "MATNAME, FLAGS FROM TB_BUDGET WHERE ID=?"),
               {Id(line)});
    if (!q.next() || I(q, 10) != bfPayment) return std::nullopt;
    TPayment p;
    p.Main = L(q, 0);
    p.Sub = L(q, 1);
    p.BillNo = q.value(2).toString().trimmed();
    p.Date = TextToDate(q.value(3).toString().trimmed());
    p.Script = q.value(4).toString().trimmed();
    p.Amount = M(q, 5);
    p.Method = I(q, 6) == pmCheque ? pmCheque : pmCash;
    p.Advance = L(q, 7) != 0;
    p.Category = L(q, 8);
    p.CategoryName = q.value(9).toString().trimmed();
    // Bank and cheque number come from the line's first passbook row by ID; with none they stay 0
    // and empty.
    if (p.Method == pmCheque) {
        QSqlQuery d = Select(
            db,
            QStringLiteral("SELECT BKID, CHECKNO FROM TB_DEPOSIT WHERE RESERV=? ORDER BY ID ASC"),
            {Id(line)});
        if (d.next()) {
            p.Bank = L(d, 0);
            p.ChequeNo = d.value(1).toString().trimmed();
        }
    }
    if (const qint64 debtor = AdvanceOfLine(db, line); debtor > 0) {
        QSqlQuery d = Select(db, QStringLiteral("SELECT SCRIPT, BILLNO2 FROM TB_DEBT WHERE ID=?"),
                             {Id(debtor)});
        if (d.next()) {
            p.Borrower = d.value(0).toString().trimmed();
            p.LoanNo = d.value(1).toString().trimmed();
        }
    }
    return p;
}
