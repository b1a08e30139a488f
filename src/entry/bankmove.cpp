/*
 * Books, checks and loads bank deposits and withdrawals. Each is stored as a TB_BUDGET line
 * flagged bfBankMove, with its direction in RESERV1, its amount in RESERV4 and its account taken
 * from its passbook row. SaveBankMove validates the input, then, inside a retried transaction,
 * locks the rows, runs BankMoveOverdraft, writes the line and syncs the passbook. It then
 * recomputes the later running balances from the line's state before the change. SavedMove and
 * LoadBankMove both read any direction other than withdrawal as a deposit.
 */
#include "entry/bankmove.h"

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

const QString BankMoveNoAmount = QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน");
const QString BankMoveOverAccount = QStringLiteral("จำนวนเงินที่ถอนมากกว่ายอดคงเหลือในบัญชี");
const QString BankMoveOverCash = QStringLiteral("จำนวนเงินที่ฝากมากกว่าเงินสดคงเหลือของกิจกรรม");
const QString BankMoveNoBankAccount =
    QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?");

QString BankMoveDescription(int direction, const QString& accountName) {
    // Any direction other than bdWithdrawal gets the deposit wording.
    return (direction == bdWithdrawal ? QStringLiteral("ถอนเงินฝากจาก")
                                      : QStringLiteral("นำเงินฝากเข้า")) +
           QStringLiteral("บัญชี ") + accountName;
}

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// A line's booked state as SavedMove reads it, used to take the old effect back before a change is
// checked.
struct Saved {
    qint64 main = 0, sub = 0;
    int direction = bdDeposit;
    Money amount;
    qint64 account = 0;
};

std::optional<Saved> SavedMove(TDataUtil& db, qint64 line) {
    QSqlQuery q = Select(
        db, QStringLiteral("SELECT R1ID, R2ID, FLAGS, RESERV1, RESERV4 FROM TB_BUDGET WHERE ID=?"),
        {Id(line)});
    // Lines of any other kind give nothing, so callers can tell a missing or foreign line from a
    // bank move.
    if (!q.next() || I(q, 2) != bfBankMove) return std::nullopt;
    Saved s{L(q, 0), L(q, 1), I(q, 3) == bdWithdrawal ? bdWithdrawal : bdDeposit, M(q, 4), 0};
    s.account = PassbookAccountOf(db, line);
    return s;
}

Money StoredCash(TDataUtil& db, qint64 main, qint64 sub) {
    // A sub-activity keeps its own cash in TB_REGIS2, and only a line without one reads TB_REGIS1;
    // a missing row gives a default Money.
    QSqlQuery q =
        sub != 0 ? Select(db, QStringLiteral("SELECT CASH FROM TB_REGIS2 WHERE ID=?"), {Id(sub)})
                 : Select(db, QStringLiteral("SELECT CASH FROM TB_REGIS1 WHERE ID=?"), {Id(main)});
    return q.next() ? M(q, 0) : Money();
}

// What a move gives its account (and takes from the activity's cash).
Money AccountEffect(int direction, Money amount) {
    // A withdrawal lowers the account and raises the activity's cash; a deposit does the reverse,
    // so the cash side uses the negated effect.
    return direction == bdWithdrawal ? -amount : amount;
}

// Refused only when the result is below zero and lower than the balance now.
bool Overdraws(Money now, Money after) {
    // E.g. now 100 and after -50 is refused; now -80 and after -50 passes, because the move leaves
    // the balance no worse.
    return after.isNegative() && after < now;
}

} // namespace

QString BankMoveOverdraft(TDataUtil& db, qint64 line, const TBankMove& m) {
    std::optional<Saved> old;
    // When editing, the saved move's activity and effect are used, so a line never changes
    // activity here.
    if (line >= 0) old = SavedMove(db, line);
    const qint64 main = old ? old->main : m.Main;
    const qint64 sub = old ? old->sub : m.Sub;
    const Money effect = AccountEffect(m.Direction, m.Amount);

    const Money balance = BankBalance(db, m.Bank);
    Money account = balance + effect;
    // The old effect is taken back only when the old move used the same account, e.g. balance 100,
    // an old withdrawal of 30 and the line now withdrawing 120: 100 - 120 + 30 = 10, which passes.
    if (old && old->account == m.Bank) account -= AccountEffect(old->direction, old->amount);
    // Only a withdrawal can overdraw the account and only a deposit the cash, so each check is
    // skipped for the other direction.
    if (m.Direction == bdWithdrawal && Overdraws(balance, account)) return BankMoveOverAccount;

    const Money cashNow = StoredCash(db, main, sub);
    // The old effect is added back without an account test because the edited line keeps its saved
    // activity.
    Money cash = cashNow - effect;
    if (old) cash += AccountEffect(old->direction, old->amount);
    if (m.Direction == bdDeposit && Overdraws(cashNow, cash)) return BankMoveOverCash;
    return QString();
}

qint64 SaveBankMove(TDataUtil& db, int openYear, qint64 line, const TBankMove& m) {
    THistoryOperation history(db, QStringLiteral("bankmove"),
                              QStringLiteral("ฝาก/ถอนเงินฝากธนาคาร"));
    // These checks run before the transaction opens, so refused input writes nothing.
    RequireDateInYear(m.Date, openYear);
    if (m.Amount.isZero()) throw OrvError(BankMoveNoAmount);
    if (m.Direction != bdDeposit && m.Direction != bdWithdrawal)
        throw OrvError(QStringLiteral("<SaveBankMove>: unknown direction %1").arg(m.Direction));
    if (!BankAccountExists(db, m.Bank)) throw OrvError(QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร"));
    RequireWidth(m.BillNo, Width::BillNo, BillNoField);
    RequireWidth(m.Script, Width::Script, ScriptField);

    return RetryOnCollision(db, [&, line]() mutable {
        TTransaction tx(db);
        // The account and activity rows are locked before the balances are read, so the overdraft
        // check and the write see the same figures.
        LockLineRows(db, line, {.Accounts = {m.Bank}, .Activities = {m.Main}});
        qint64 main = m.Main, sub = m.Sub;
        if (line < 0) {
            RequireBookableActivity(db, main, sub);
        } else {
            const std::optional<Saved> old = SavedMove(db, line);
            if (!old)
                throw OrvError(
                    QStringLiteral("<SaveBankMove>: ledger line %1 is not a bank move").arg(line));
            // The line stays with its activity.
            main = old->main;
            sub = old->sub;
        }
        // Checked again here, inside the transaction and after the locks, rather than relying on
        // figures read earlier.
        if (const QString over = BankMoveOverdraft(db, line, m); !over.isEmpty())
            throw OrvError(over);

        const QString dateText = DateToText(m.Date);
        // The line as it stands: the running purses after it move by the change.
        const TLineState before = LineState(db, line);
        const TColumnValues values = {
            {QStringLiteral("BILLNO"), m.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), m.Script.trimmed()},
            {QStringLiteral("RESERV1"), m.Direction},
            {QStringLiteral("RESERV4"), QVariant::fromValue(m.Amount)},
        };
        if (line < 0) {
            TColumnValues insert = values;
            // Activity and flag are written only on insert; an update leaves them as saved.
            insert.append({QStringLiteral("R1ID"), qlonglong(main)});
            insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
            insert.append({QStringLiteral("FLAGS"), int(bfBankMove)});
            line = InsertRow(db, QStringLiteral("TB_BUDGET"), insert);
        } else {
            UpdateRow(db, QStringLiteral("TB_BUDGET"), line, values);
        }

        TPassbookEntry e;
        e.Account = m.Bank;
        e.Main = main;
        e.Sub = sub;
        e.BillNo = m.BillNo;
        e.DateText = dateText;
        e.Script = m.Script;
        (m.Direction == bdWithdrawal ? e.Pay : e.Receive) = m.Amount;
        SyncPassbook(db, openYear, line, &e);

        RecalcLineChange(db, before, line);
        tx.Commit();
        return line;
    });
}

std::optional<TBankMove> LoadBankMove(TDataUtil& db, qint64 line) {
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT R1ID, R2ID, BILLNO, BILLDATE, SCRIPT, RESERV1, RESERV4, FLAGS "
                       "FROM TB_BUDGET WHERE ID=?"),
        {Id(line)});
    // FLAGS in column 7 decides; anything but a bank move gives nothing.
    if (!q.next() || I(q, 7) != bfBankMove) return std::nullopt;
    TBankMove m;
    m.Main = L(q, 0);
    m.Sub = L(q, 1);
    m.BillNo = q.value(2).toString().trimmed();
    m.Date = TextToDate(q.value(3).toString().trimmed());
    m.Script = q.value(4).toString().trimmed();
    m.Direction = I(q, 5) == bdWithdrawal ? bdWithdrawal : bdDeposit;
    m.Amount = M(q, 6);
    m.Bank = PassbookAccountOf(db, line);
    return m;
}
