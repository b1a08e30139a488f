/*
 * Books loans between activities and their repayments as pairs of TB_BUDGET lines tied to one
 * TB_BDDEBT record through RESERV2, with RESERV1 holding the purse and RESERV4 the movement's
 * positive amount. Each write first runs the checks that need no balances, then, inside a
 * transaction run through RetryOnCollision, locks both main activities, checks the paying purse,
 * writes the lines and recomputes both activities. A loan's two line ids are stored back on the
 * record as BD1ID and BD2ID, and a repayment's two lines point at each other through RESERV3.
 * ChangeBorrowAmount uses these links to tell a loan line from a repayment line.
 */
#include "entry/borrowing.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "entry/bookingchecks.h"
#include "ledger/borrowrecord.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

const QString BorrowNoAmount = QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน");
const QString BorrowNoLender = QStringLiteral("ยังไม่ได้เลือกกิจกรรมที่ให้ยืม");
const QString BorrowNoLenderSub = QStringLiteral("ยังไม่ได้เลือกกิจกรรมย่อยที่ให้ยืม");
const QString BorrowSameActivity = QStringLiteral("กิจกรรมที่ให้ยืมต้องไม่ใช่กิจกรรมเดียวกับผู้ยืม");
const QString BorrowNoRecord = QStringLiteral("ยังไม่ได้เลือกรายการยืมที่จะใช้คืน");
const QString BorrowRepaidInFull = QStringLiteral("รายการยืมนี้ใช้คืนครบแล้ว");

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}
// Puts the formatted amount in double quotes for the refusal messages below.
QString Quoted(Money m) {
    return u'"' + FormatAmount(m) + u'"';
}

// Both parts are trimmed. For example, main "A" with sub "B" gives "A (B)", and a blank or
// all-space sub gives just "A".
QString Lender(const QString& main, const QString& sub) {
    const QString s = sub.trimmed();
    return main.trimmed() + (s.isEmpty() ? QString() : QStringLiteral(" (") + s + u')');
}

// Any purse value other than bpBank reads the cash purse.
Money PurseOf(const TActivityPurses& p, int purse) {
    return purse == bpBank ? p.Bank : p.Cash;
}

void CheckTexts(const QString& billNo, const QString& script) {
    RequireWidth(billNo, Width::BillNo, BillNoField);
    RequireWidth(script, Width::Script, ScriptField);
}

// The checks run in a fixed order: a lender is chosen, it exists, a sub-activity is given when the
// lender has some, the given sub-activity belongs to the lender's main activity, and finally the
// lender differs from the borrower. Only an exact match of both main and sub is refused as the
// same activity, so borrower 3/5 may borrow from 3/6.
void CheckLender(TDataUtil& db, const TBorrowing& b) {
    if (b.LenderMain <= 0) throw OrvError(BorrowNoLender);
    QSqlQuery m =
        Select(db, QStringLiteral("SELECT ID FROM TB_REGIS1 WHERE ID=?"), {Id(b.LenderMain)});
    if (!m.next()) throw OrvError(QStringLiteral("ไม่พบกิจกรรมที่เลือก"));
    if (b.LenderSub == 0) {
        if (HasSubActivities(db, b.LenderMain)) throw OrvError(BorrowNoLenderSub);
    } else {
        QSqlQuery s = Select(db, QStringLiteral("SELECT ID FROM TB_REGIS2 WHERE ID=? AND R1ID=?"),
                             {Id(b.LenderSub), Id(b.LenderMain)});
        if (!s.next()) throw OrvError(QStringLiteral("ไม่พบกิจกรรมย่อยที่เลือกในกิจกรรมนี้"));
    }
    if (b.LenderMain == b.Main && b.LenderSub == b.Sub) throw OrvError(BorrowSameActivity);
}

// One line of a movement.
qint64 AddLine(TDataUtil& db, qint64 main, qint64 sub, int flags, const char* column, Money value,
               Money amount, int purse, qint64 record, const QString& billNo,
               const QString& dateText, const QString& script) {
    // column names the amount column the value lands in (RECEIVE, DEBT or MATCH), and that value
    // may be negative. RESERV4 always gets the positive amount, which ChangeBorrowAmount later
    // reads back as the line's old amount.
    return InsertRow(db, QStringLiteral("TB_BUDGET"),
                     {{QStringLiteral("R1ID"), qlonglong(main)},
                      {QStringLiteral("R2ID"), qlonglong(sub)},
                      {QStringLiteral("BILLNO"), billNo.trimmed()},
                      {QStringLiteral("BILLDATE"), dateText},
                      {QStringLiteral("SCRIPT"), script.trimmed()},
                      {QStringLiteral("FLAGS"), flags},
                      {QString::fromLatin1(column), QVariant::fromValue(value)},
                      {QStringLiteral("RESERV1"), purse},
                      {QStringLiteral("RESERV2"), qlonglong(record)},
                      {QStringLiteral("RESERV4"), QVariant::fromValue(amount)}});
}

// A TB_BDDEBT row: the borrower (Main, Sub), the lender, the loan's two line ids (Bd1 for the
// borrower's, Bd2 for the lender's) and the purse in Types.
struct TRecord {
    qint64 Main = 0, Sub = 0, LenderMain = 0, LenderSub = 0;
    qint64 Bd1 = 0, Bd2 = 0;
    int Types = 0;
};

// Returns nothing when no record has that id, so callers can refuse a borrowing that has been
// removed.
std::optional<TRecord> ReadRecord(TDataUtil& db, qint64 record) {
    QSqlQuery q = Select(
        db,
        QStringLiteral(
            "SELECT R1ID_1, R2ID_1, R1ID_2, R2ID_2, BD1ID, BD2ID, TYPES FROM TB_BDDEBT WHERE ID=?"),
        {Id(record)});
    if (!q.next()) return std::nullopt;
    return TRecord{L(q, 0), L(q, 1), L(q, 2), L(q, 3), L(q, 4), L(q, 5), I(q, 6)};
}

} // namespace

QString BorrowOverBalance(Money amount) {
    return QStringLiteral("เงินที่ยืม ") + Quoted(amount) +
           QStringLiteral(" มากกว่าในทะเบียน ไม่สามารถทำรายการได้");
}
QString RepayOverBalance(Money amount) {
    return QStringLiteral("เงินที่ใช้คืน ") + Quoted(amount) +
           QStringLiteral(" มากกว่าในทะเบียน ไม่สามารถทำรายการได้");
}
QString RepayOverOpen(Money amount, Money open) {
    return QStringLiteral("เงินที่ใช้คืน ") + Quoted(amount) + QStringLiteral(" มากกว่ายอดค้างชำระคืน ") +
           Quoted(open) + QStringLiteral(" ไม่สามารถทำรายการได้");
}
QString BorrowBelowRepaid(Money amount, Money repaid) {
    return QStringLiteral("จำนวนเงินยืม ") + Quoted(amount) + QStringLiteral(" น้อยกว่าที่ใช้คืนแล้ว ") +
           Quoted(repaid) + QStringLiteral(" ไม่สามารถทำรายการได้");
}

QString BorrowDescription(const QString& lenderMain, const QString& lenderSub) {
    return QStringLiteral("บันทึกยืมจากกิจกรรม") + Lender(lenderMain, lenderSub);
}
QString RepayDescription(const QString& lenderMain, const QString& lenderSub) {
    return QStringLiteral("บันทึกคืนเงินยืมจากกิจกรรม") + Lender(lenderMain, lenderSub);
}

// A missing record leaves Found false and both amounts zero, so its Open() is 0. For example,
// Amount 1000 with Repaid 400 gives Open() 600.
TBorrowState BorrowState(TDataUtil& db, qint64 record) {
    TBorrowState s;
    QSqlQuery q = Select(db, QStringLiteral("SELECT CASH FROM TB_BDDEBT WHERE ID=?"), {Id(record)});
    if (!q.next()) return s;
    s.Found = true;
    s.Amount = M(q, 0);
    s.Repaid = BorrowRepaid(db, record);
    return s;
}

// The borrower's own main activity is left out only when sub is 0. For example, main 3 with sub 0
// drops activity 3, while main 3 with sub 5 keeps it, so a sub-activity can borrow from its own
// main activity's level.
std::vector<TLenderChoice> LenderMains(TDataUtil& db, qint64 main, qint64 sub) {
    std::vector<TLenderChoice> out;
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1 ORDER BY ID ASC"));
    while (q.next())
        if (sub != 0 || L(q, 0) != main) out.push_back({L(q, 0), q.value(1).toString()});
    return out;
}

// Only the row whose ID equals sub is excluded, together with the restriction to lenderMain's
// sub-activities.
std::vector<TLenderChoice> LenderSubs(TDataUtil& db, qint64 lenderMain, qint64 sub) {
    std::vector<TLenderChoice> out;
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT ID, RNAME FROM TB_REGIS2 WHERE ID<>? AND R1ID=? ORDER BY ID ASC"),
        {Id(sub), Id(lenderMain)});
    while (q.next())
        out.push_back({L(q, 0), q.value(1).toString()});
    return out;
}

namespace {

// The column order must match the indices read in BorrowingRow. The trailing space lets a WHERE
// clause be appended directly.
const QString kBorrowingColumns = QStringLiteral(
    "SELECT ID, R1NM_2, R2NM_2, BILLDATE, BILLNO, CASH, PAYDATE, TYPES FROM TB_BDDEBT ");

TBorrowingRow BorrowingRow(const QSqlQuery& q) {
    return {L(q, 0),
            q.value(1).toString().trimmed(),
            q.value(2).toString().trimmed(),
            q.value(3).toString(),
            q.value(4).toString().trimmed(),
            M(q, 5),
            q.value(6).toString(),
            I(q, 7)};
}

} // namespace

// Matches on the borrower's side of the record. sub 0 lists only the loans taken at main-activity
// level, not those of its sub-activities.
std::vector<TBorrowingRow> Borrowings(TDataUtil& db, qint64 main, qint64 sub) {
    std::vector<TBorrowingRow> out;
    QSqlQuery q =
        Select(db,
               kBorrowingColumns +
                   QStringLiteral("WHERE R1ID_1=? AND R2ID_1=? ORDER BY BILLDATE ASC, ID ASC"),
               {Id(main), Id(sub)});
    while (q.next())
        out.push_back(BorrowingRow(q));
    return out;
}

std::optional<TBorrowingRow> Borrowing(TDataUtil& db, qint64 record) {
    QSqlQuery q = Select(db, kBorrowingColumns + QStringLiteral("WHERE ID=?"), {Id(record)});
    if (!q.next()) return std::nullopt;
    return BorrowingRow(q);
}

// When sub is not 0, only the sub-activity's row is read. A missing row yields zero purses, so any
// positive amount checked against it is refused.
TActivityPurses ActivityPurses(TDataUtil& db, qint64 main, qint64 sub) {
    QSqlQuery q =
        sub != 0
            ? Select(db, QStringLiteral("SELECT CASH, BANK FROM TB_REGIS2 WHERE ID=?"), {Id(sub)})
            : Select(db, QStringLiteral("SELECT CASH, BANK FROM TB_REGIS1 WHERE ID=?"), {Id(main)});
    if (!q.next()) return {};
    return {M(q, 0), M(q, 1)};
}

// The order of the checks matters: those that need no balances run before the transaction, and the
// purse check runs only after the locks.
qint64 SaveBorrowing(TDataUtil& db, int openYear, const TBorrowing& b) {
    THistoryOperation history(db, QStringLiteral("borrowing"),
                              QStringLiteral("ยืม/รับคืนเงินจากกิจกรรมอื่น"));
    if (b.Amount <= Money()) throw OrvError(BorrowNoAmount);
    RequireDateInYear(b.Date, openYear);
    CheckTexts(b.BillNo, b.Script);
    RequireBookableActivity(db, b.Main, b.Sub);
    CheckLender(db, b);
    // Any purse value other than bpBank is stored as cash.
    const int purse = b.Purse == bpBank ? bpBank : bpCash;

    // The whole body, from the lock to the commit, is what gets run again when it collides with
    // another session.
    return RetryOnCollision(db, [&] {
        TTransaction tx(db);
        // Both activities are locked before the lender's purse is read, so the balance that is
        // checked is the one the writes change.
        LockForWrite(db, {.Activities = {b.Main, b.LenderMain}});
        if (b.Amount > PurseOf(ActivityPurses(db, b.LenderMain, b.LenderSub), purse))
            throw OrvError(BorrowOverBalance(b.Amount));
        const QString dateText = DateToText(b.Date);
        // The record is inserted first because its id goes into RESERV2 of both lines. Names are
        // copied as they stand at the time of the loan, and BD1ID and BD2ID are filled in once the
        // lines exist.
        const qint64 record =
            InsertRow(db, QStringLiteral("TB_BDDEBT"),
                      {{QStringLiteral("R1ID_1"), qlonglong(b.Main)},
                       {QStringLiteral("R2ID_1"), qlonglong(b.Sub)},
                       {QStringLiteral("R1NM_1"), ActivityName(db, 1, b.Main)},
                       {QStringLiteral("R2NM_1"), ActivityName(db, 2, b.Sub)},
                       {QStringLiteral("R1ID_2"), qlonglong(b.LenderMain)},
                       {QStringLiteral("R2ID_2"), qlonglong(b.LenderSub)},
                       {QStringLiteral("R1NM_2"), ActivityName(db, 1, b.LenderMain)},
                       {QStringLiteral("R2NM_2"), ActivityName(db, 2, b.LenderSub)},
                       {QStringLiteral("BILLNO"), b.BillNo.trimmed()},
                       {QStringLiteral("BILLDATE"), dateText},
                       {QStringLiteral("SCRIPT"), b.Script.trimmed()},
                       {QStringLiteral("CASH"), QVariant::fromValue(b.Amount)},
                       {QStringLiteral("FLAGS"), 0},
                       {QStringLiteral("TYPES"), purse}});
        // The borrower receives the money (RECEIVE) and is recomputed before the lender's line is
        // added.
        const qint64 in = AddLine(db, b.Main, b.Sub, bfBorrowIn, "RECEIVE", b.Amount, b.Amount,
                                  purse, record, b.BillNo, dateText, b.Script);
        RecalcActivity(db, b.Main, b.Sub, in);
        const qint64 out = AddLine(db, b.LenderMain, b.LenderSub, bfBorrowOut, "DEBT", b.Amount,
                                   b.Amount, purse, record, b.BillNo, dateText, b.Script);
        RecalcActivity(db, b.LenderMain, b.LenderSub, out);
        // These links are what ChangeBorrowAmount uses to recognise the loan's own lines.
        UpdateRow(
            db, QStringLiteral("TB_BDDEBT"), record,
            {{QStringLiteral("BD1ID"), qlonglong(in)}, {QStringLiteral("BD2ID"), qlonglong(out)}});
        tx.Commit();
        return record;
    });
}

// Returns the borrower's MATCH line rather than the record.
qint64 SaveRepayment(TDataUtil& db, int openYear, const TBorrowPayBack& p) {
    THistoryOperation history(db, QStringLiteral("borrowing-repayment"),
                              QStringLiteral("ยืม/รับคืนเงินจากกิจกรรมอื่น"));
    if (p.Record <= 0) throw OrvError(BorrowNoRecord);
    if (p.Amount <= Money()) throw OrvError(BorrowNoAmount);
    RequireDateInYear(p.Date, openYear);
    CheckTexts(p.BillNo, p.Script);
    const int purse = p.Purse == bpBank ? bpBank : bpCash;

    return RetryOnCollision(db, [&] {
        TTransaction tx(db);
        // The record is read inside the transaction so that one removed since the form loaded it
        // is refused with BorrowNoRecord.
        const std::optional<TRecord> r = ReadRecord(db, p.Record);
        if (!r) throw OrvError(BorrowNoRecord);
        LockForWrite(db, {.Activities = {r->Main, r->LenderMain}});
        // The open amount is read only after the locks, so two sessions cannot both pay back the
        // same remainder.
        const TBorrowState s = BorrowState(db, p.Record);
        if (s.Open() <= Money()) throw OrvError(BorrowRepaidInFull);
        // For example, with a loan of 1000 and 400 repaid, Open() is 600: 700 is refused with
        // RepayOverOpen(700, 600), while 600 is accepted.
        if (p.Amount > s.Open()) throw OrvError(RepayOverOpen(p.Amount, s.Open()));
        // The borrower pays: its purse must hold the money.
        if (p.Amount > PurseOf(ActivityPurses(db, r->Main, r->Sub), purse))
            throw OrvError(RepayOverBalance(p.Amount));

        const QString dateText = DateToText(p.Date);
        // The borrower's line carries a positive MATCH, and the lender's line carries DEBT as
        // -amount, the opposite sign of the loan's own DEBT line.
        const qint64 out = AddLine(db, r->Main, r->Sub, bfBorrowOut, "MATCH", p.Amount, p.Amount,
                                   purse, p.Record, p.BillNo, dateText, p.Script);
        RecalcActivity(db, r->Main, r->Sub, out);
        const qint64 in = AddLine(db, r->LenderMain, r->LenderSub, bfBorrowIn, "DEBT", -p.Amount,
                                  p.Amount, purse, p.Record, p.BillNo, dateText, p.Script);
        RecalcActivity(db, r->LenderMain, r->LenderSub, in);
        // The two lines of a repayment name each other.
        Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV3=? WHERE ID=?"), {Id(in), Id(out)});
        Run(db, QStringLiteral("UPDATE TB_BUDGET SET RESERV3=? WHERE ID=?"), {Id(out), Id(in)});
        // Runs after both lines exist so the record can take this repayment into account.
        RebuildBorrowing(db, p.Record);
        tx.Commit();
        return out;
    });
}

void ChangeBorrowAmount(TDataUtil& db, qint64 line, Money amount) {
    THistoryOperation history(db, QStringLiteral("borrowing"),
                              QStringLiteral("ยืม/รับคืนเงินจากกิจกรรมอื่น"));
    if (amount <= Money()) throw OrvError(BorrowNoAmount);
    RetryOnCollision(db, [&] {
        TTransaction tx(db);
        {
            // Both activities of the borrowing, before its amounts are read.
            QSqlQuery b =
                Select(db, QStringLiteral("SELECT RESERV2 FROM TB_BUDGET WHERE ID=?"), {Id(line)});
            if (b.next())
                if (const std::optional<TRecord> r = ReadRecord(db, L(b, 0)))
                    LockForWrite(db, {.Activities = {r->Main, r->LenderMain}});
        }
        QSqlQuery q = Select(
            db, QStringLiteral("SELECT FLAGS, RESERV2, RESERV1, RESERV4 FROM TB_BUDGET WHERE ID=?"),
            {Id(line)});
        // Only bfBorrowIn and bfBorrowOut lines belong to a borrowing. Any other kind, or a
        // missing line, is refused in English because no form should send it.
        if (!q.next() || (I(q, 0) != bfBorrowIn && I(q, 0) != bfBorrowOut))
            throw OrvError(
                QStringLiteral("<ChangeBorrowAmount>: ledger line %1 is not a borrowing line")
                    .arg(line));
        const qint64 record = L(q, 1);
        // A nonzero RESERV1 means bank, and anything else means cash.
        const int purse = I(q, 2) != 0 ? bpBank : bpCash;
        const Money old = M(q, 3);
        const std::optional<TRecord> r = ReadRecord(db, record);
        if (!r)
            throw OrvError(
                QStringLiteral("<ChangeBorrowAmount>: the borrowing of line %1 does not exist")
                    .arg(line));
        const TBorrowState s = BorrowState(db, record);

        // One of the loan's own two lines: both lines and the record's CASH take the new amount.
        // For example, with a loan of 1000 and 400 repaid, 300 is refused as below repaid, and
        // 1500 needs the lender's purse (r->Types) to hold the extra 500. A decrease needs no
        // purse check.
        if (line == r->Bd1 || line == r->Bd2) {
            if (amount < s.Repaid) throw OrvError(BorrowBelowRepaid(amount, s.Repaid));
            const Money more = amount - s.Amount;
            if (more > Money() &&
                more > PurseOf(ActivityPurses(db, r->LenderMain, r->LenderSub), r->Types))
                throw OrvError(BorrowOverBalance(amount));
            const QVariant a = QVariant::fromValue(amount);
            UpdateRow(db, QStringLiteral("TB_BUDGET"), r->Bd1,
                      {{QStringLiteral("RECEIVE"), a}, {QStringLiteral("RESERV4"), a}});
            UpdateRow(db, QStringLiteral("TB_BUDGET"), r->Bd2,
                      {{QStringLiteral("DEBT"), a}, {QStringLiteral("RESERV4"), a}});
            UpdateRow(db, QStringLiteral("TB_BDDEBT"), record, {{QStringLiteral("CASH"), a}});
        } else {
            // Otherwise the line is one side of a repayment, and its partner is the other side,
            // found through the record.
            const qint64 partner = RepaymentPartner(db, record, line);
            if (partner <= 0)
                throw OrvError(
                    QStringLiteral(
                        "<ChangeBorrowAmount>: the other line of repayment line %1 is missing")
                        .arg(line));
            // The bfBorrowOut side is the borrower's MATCH line, and the partner is the lender's
            // DEBT line.
            const bool borrowerSide = I(q, 0) == bfBorrowOut;
            const qint64 out = borrowerSide ? line : partner, in = borrowerSide ? partner : line;
            // This line's old amount is added back to what is open. For example, with a loan of
            // 1000 and 600 repaid, of which this line is 200, open is 400 + 200 = 600: 700 is
            // refused, while 500 asks the borrower's purse for the extra 300.
            const Money open = s.Open() + old;
            if (amount > open) throw OrvError(RepayOverOpen(amount, open));
            const Money more = amount - old;
            if (more > Money() && more > PurseOf(ActivityPurses(db, r->Main, r->Sub), purse))
                throw OrvError(RepayOverBalance(amount));
            const QVariant a = QVariant::fromValue(amount);
            UpdateRow(db, QStringLiteral("TB_BUDGET"), out,
                      {{QStringLiteral("MATCH"), a}, {QStringLiteral("RESERV4"), a}});
            UpdateRow(db, QStringLiteral("TB_BUDGET"), in,
                      {{QStringLiteral("DEBT"), QVariant::fromValue(-amount)},
                       {QStringLiteral("RESERV4"), a}});
        }
        // The record is rebuilt before either activity is recomputed, and both activities are
        // recomputed whichever kind of line changed.
        RebuildBorrowing(db, record);
        RecalcActivity(db, r->Main, r->Sub, line);
        RecalcActivity(db, r->LenderMain, r->LenderSub, -1);
        tx.Commit();
    });
}
