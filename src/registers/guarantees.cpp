/*
 * Keeps the contract-guarantee register (TB_INSURE) and mirrors each guarantee's money as ledger
 * lines in TB_BUDGET on the main activity set as Insure. Those lines have FLAGS bfGuarantee and
 * RESERV3 set to the guarantee's record number. SaveGuarantee inserts a guarantee with its receipt
 * line, or updates one together with the lines that follow it. MoveGuarantee switches a guarantee
 * between held and deposited with the parent agency, ReturnGuarantee writes the final line and
 * marks the guarantee returned, and DeleteGuarantee removes it with its lines. Save, Move and
 * Return run under a history operation and RetryOnCollision and lock the activity inside a
 * transaction; every writing call ends with RecalcActivity before commit.
 */
#include "registers/guarantees.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "data/transaction.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"
#include "registers/activities.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

const QString GuaranteeNoAmount = QStringLiteral("ยังไม่ใส่จำนวนเงิน");
const QString GuaranteeNegative = QStringLiteral("จำนวนเงินประกันสัญญาต้องมากกว่าศูนย์");
const QString GuaranteeNoActivity =
    QStringLiteral("ยังไม่ได้กำหนดกิจกรรมเงินประกันสัญญา (ตั้งค่ารายละเอียดหน่วยงาน) หรือกิจกรรมนั้นมีกิจกรรมย่อย");
const QString GuaranteeMissing = QStringLiteral("ไม่พบรายการเงินประกันสัญญา");
const QString GuaranteeAlreadyReturned = QStringLiteral("สัญญานี้ถอนคืนคู่สัญญาแล้ว ไม่สามารถทำรายการได้");
const QString GuaranteeOpeningAmount =
    QStringLiteral("เงินประกันสัญญายกมา แก้ไขจำนวนเงินได้ที่หน้าบันทึกยอดยกมาเท่านั้น");
const QString GuaranteeOpeningDelete = QStringLiteral("เงินประกันสัญญายกมา ลบได้ที่หน้าบันทึกยอดยกมาเท่านั้น");
const QString GuaranteeReturnBeforeContract = QStringLiteral("วันที่ถอนต้องไม่ก่อนวันที่ของสัญญา");
const QString GuaranteeNoReturnDate = QStringLiteral("ยังไม่ได้ระบุวันที่ถอน");

namespace {

// Indexed by the stored kind and state codes 0 to 3; GuaranteeKindName and GuaranteeStateName
// return an empty text for any other code.
const char* const kKinds[] = {"ไม่ได้ระบุ", "เงินสด", "ตั๋วสัญญาใช้เงิน", "เช็คธนาคาร"};
const char* const kStates[] = {"ไม่ทราบ", "ถืออยู่", "ฝากต้นสังกัด", "ถอนแล้ว"};

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}
QVariant Mv(Money m) {
    return QVariant::fromValue(m);
}

// A date as the register stores it; an empty date stays empty.
QString Stored(const QDate& d) {
    return d.isValid() ? DateToText(d) : QString();
}
// A blank stored text reads as an invalid QDate, the inverse of Stored.
QDate Read(const QVariant& v) {
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QDate() : TextToDate(t);
}

// The column order here is the index order FromRow reads, so adding or moving a column means
// changing both.
const QString kColumns =
    QStringLiteral("SELECT ID, BILLNO, BILLDATE, SDATE, EDATE, SCRIPT, RECEIVE, TBILL, RESERV, "
                   "BID, RESERV2, PAY, WITHNO, WITHDATE "
                   "FROM TB_INSURE");

// RESERV holds the state, TBILL the kind and BID the line recorded for the guarantee. RESERV2
// equal to bfOpening marks a guarantee carried in from an earlier year.
TGuarantee FromRow(const QSqlQuery& q) {
    TGuarantee g;
    g.Id = L(q, 0);
    g.BillNo = q.value(1).toString().trimmed();
    g.Date = Read(q.value(2));
    g.From = Read(q.value(3));
    g.Until = Read(q.value(4));
    g.Party = q.value(5).toString().trimmed();
    g.Amount = M(q, 6);
    g.Kind = I(q, 7);
    g.State = I(q, 8);
    g.Line = L(q, 9);
    g.Opening = I(q, 10) == bfOpening;
    g.Paid = M(q, 11);
    g.WithNo = q.value(12).toString().trimmed();
    g.WithDate = Read(q.value(13));
    return g;
}

// Throws GuaranteeMissing instead of returning nothing, so callers always work on a loaded
// guarantee.
TGuarantee Require(TDataUtil& db, qint64 id) {
    std::optional<TGuarantee> g = LoadGuarantee(db, id);
    if (!g) throw OrvError(GuaranteeMissing);
    return *g;
}

// The purses of the guarantee activity as the ledger leaves them.
TPurses Purses(TDataUtil& db, qint64 main) {
    // A missing activity row leaves all three purses at zero, so a later RequireHeld with a
    // positive amount fails.
    QSqlQuery q = Select(db, QStringLiteral("SELECT CASH, BANK, GOVEN FROM TB_REGIS1 WHERE ID=?"),
                         {Id(main)});
    TPurses p;
    if (q.next()) {
        p.Cash = M(q, 0);
        p.Bank = M(q, 1);
        p.Goven = M(q, 2);
    }
    return p;
}

// Equal amounts pass. For example, held 1,000 and amount 1,500 throws a message showing both
// figures.
void RequireHeld(Money held, Money amount) {
    if (held < amount) throw OrvError(GuaranteeOverHeld(held, amount));
}

qint64 WriteLine(TDataUtil& db, qint64 main, const TGuarantee& g, const QString& billNo,
                 const QDate& date, const QString& script, int move, int purse, Money amount) {
    // Every line carries the purse in RESERV1, the movement in RESERV2, the guarantee's id in
    // RESERV3 and the amount in RESERV4. R2ID is 0 because the activity has no sub-activities.
    TColumnValues v = {
        {QStringLiteral("R1ID"), qlonglong(main)},
        {QStringLiteral("R2ID"), 0},
        {QStringLiteral("BILLNO"), billNo.trimmed()},
        {QStringLiteral("BILLDATE"), DateToText(date)},
        {QStringLiteral("SCRIPT"), script},
        {QStringLiteral("FLAGS"), int(bfGuarantee)},
        {QStringLiteral("RESERV1"), purse},
        {QStringLiteral("RESERV2"), move},
        {QStringLiteral("RESERV3"), qlonglong(g.Id)},
        {QStringLiteral("RESERV4"), Mv(amount)},
    };
    // Only a receipt fills RECEIVE. A cash return fills MATCH, and so does a take-back on purse 2,
    // which ReturnGuarantee writes for a deposited guarantee. A send, and a take-back on purse 1
    // from MoveGuarantee, fill neither.
    if (move == gmReceipt) v.append({QStringLiteral("RECEIVE"), Mv(amount)});
    if (move == gmReturnCash || (move == gmTakeBack && purse == 2))
        v.append({QStringLiteral("MATCH"), Mv(amount)});
    return InsertRow(db, QStringLiteral("TB_BUDGET"), v);
}

} // namespace

QString GuaranteeKindName(int kind) {
    return kind >= 0 && kind <= 3 ? QString::fromUtf8(kKinds[kind]) : QString();
}
QString GuaranteeStateName(int state) {
    return state >= 0 && state <= 3 ? QString::fromUtf8(kStates[state]) : QString();
}

QString GuaranteeOverHeld(Money held, Money amount) {
    return QStringLiteral("เงินประกันสัญญาที่มีอยู่ \"") + FormatAmount(held) +
           QStringLiteral("\" น้อยกว่าจำนวนที่ต้องการ \"") + FormatAmount(amount) +
           QStringLiteral("\" ไม่สามารถทำรายการได้");
}

QString GuaranteeReceiptText(const QString& billNo, const QDate& date) {
    return QStringLiteral("รับประกันสัญญา เลขที่ ") + billNo.trimmed() + QStringLiteral(" ลว.") +
           ThaiDateText(true, date);
}
QString GuaranteeSendText(const QString& billNo, const QDate& date) {
    return QStringLiteral("ส่งสัญญา เลขที่ ") + billNo.trimmed() + QStringLiteral(" ลว.") +
           ThaiDateText(true, date) + QStringLiteral(" ฝากต้นสังกัด");
}
QString GuaranteeTakeBackText(const QString& billNo, const QDate& date) {
    return QStringLiteral("ถอนสัญญา เลขที่ ") + billNo.trimmed() + QStringLiteral(" ลว.") +
           ThaiDateText(true, date) + QStringLiteral(" จากต้นสังกัด");
}
QString GuaranteeReturnText(const QString& party, const QString& billNo, const QDate& date) {
    return party.trimmed() + QStringLiteral(" ถอนสัญญา เลขที่ ") + billNo.trimmed() +
           QStringLiteral(" ลว.") + ThaiDateText(true, date);
}

qint64 GuaranteeActivity(TDataUtil& db) {
    // Refuses an unset setting, an id with no TB_REGIS1 row and a main activity with
    // sub-activities, all with the same message.
    const qint64 main = InsureActivity(db);
    if (main <= 0) throw OrvError(GuaranteeNoActivity);
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT COUNT(*) FROM TB_REGIS1 WHERE ID=?"), {Id(main)});
    if (!q.next() || L(q, 0) == 0 || HasSubActivities(db, main))
        throw OrvError(GuaranteeNoActivity);
    return main;
}

std::optional<TGuarantee> LoadGuarantee(TDataUtil& db, qint64 id) {
    QSqlQuery q = Select(db, kColumns + QStringLiteral(" WHERE ID=?"), {Id(id)});
    if (!q.next()) return std::nullopt;
    return FromRow(q);
}

QList<TGuarantee> GuaranteeList(TDataUtil& db) {
    QList<TGuarantee> list;
    // Ordered by contract date, then by record number.
    QSqlQuery q = Select(db, kColumns + QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC"));
    while (q.next())
        list << FromRow(q);
    return list;
}

// Sums the received amount of every guarantee not in state 3. The IS NULL test keeps rows without
// a state, which the inequality alone would drop.
Money GuaranteesHeld(TDataUtil& db) {
    Money total;
    QSqlQuery q = Select(
        db, QStringLiteral("SELECT RECEIVE FROM TB_INSURE WHERE RESERV<>3 OR RESERV IS NULL"));
    while (q.next())
        total += M(q, 0);
    return total;
}

namespace {

qint64 SaveOnce(TDataUtil& db, int openYear, const TGuarantee& g) {
    // The checks that need no lock run first, in this order: zero amount, negative amount, the two
    // widths, the kind code, then the activity.
    if (g.Amount.isZero()) throw OrvError(GuaranteeNoAmount);
    if (g.Amount.isNegative()) throw OrvError(GuaranteeNegative);
    RequireWidth(g.BillNo, Width::BillNo, QStringLiteral("ที่เอกสาร"));
    RequireWidth(g.Party, GuaranteePartyWidth, QStringLiteral("ชื่อคู่สัญญา"));
    if (g.Kind < gkUnspecified || g.Kind > gkCheque)
        throw OrvError(QStringLiteral("<SaveGuarantee>: unknown kind %1").arg(g.Kind));
    const qint64 main = GuaranteeActivity(db);
    // A missing contract date becomes DefaultDateInYear(openYear), both for the register row and
    // for its lines.
    const QDate date = g.Date.isValid() ? g.Date : DefaultDateInYear(openYear);
    TColumnValues values = {
        {QStringLiteral("BILLNO"), g.BillNo.trimmed()},
        {QStringLiteral("BILLDATE"), DateToText(date)},
        {QStringLiteral("SCRIPT"), g.Party.trimmed()},
        {QStringLiteral("SDATE"), Stored(g.From)},
        {QStringLiteral("EDATE"), Stored(g.Until)},
        {QStringLiteral("TBILL"), g.Kind},
    };
    TTransaction tx(db);
    LockForWrite(db, {.Activities = {main}});
    qint64 id = g.Id, line = 0;
    // The register row is inserted first so that the receipt line can carry its id in RESERV3; the
    // line's id is then written back to BID.
    if (id < 0) {
        // A new guarantee may start as unknown, held or deposited, but never as returned.
        if (g.State < gsUnknown || g.State > gsDeposited)
            throw OrvError(
                QStringLiteral("<SaveGuarantee>: a new guarantee cannot start in state %1")
                    .arg(g.State));
        RequireDateInYear(date, openYear);
        values.append({QStringLiteral("R1ID"), qlonglong(main)});
        values.append({QStringLiteral("R2ID"), 0});
        values.append({QStringLiteral("RECEIVE"), Mv(g.Amount)});
        values.append({QStringLiteral("PAY"), Mv(Money())});
        values.append({QStringLiteral("RESERV"), g.State});
        values.append({QStringLiteral("RESERV2"), 1});
        id = InsertRow(db, QStringLiteral("TB_INSURE"), values);
        TGuarantee saved = g;
        saved.Id = id;
        // A guarantee entered as deposited books its receipt on purse 2, any other on purse 1.
        line = WriteLine(db, main, saved, g.BillNo, date, GuaranteeReceiptText(g.BillNo, date),
                         gmReceipt, g.State == gsDeposited ? 2 : 1, g.Amount);
        UpdateRow(db, QStringLiteral("TB_INSURE"), id, {{QStringLiteral("BID"), qlonglong(line)}});
    } else {
        const TGuarantee old = Require(db, id);
        // A changed amount is refused for returned and carried-in guarantees; their other fields
        // may still change.
        const bool amountChanged = old.Amount != g.Amount;
        if (amountChanged && old.State == gsReturned) throw OrvError(GuaranteeAlreadyReturned);
        if (amountChanged && old.Opening) throw OrvError(GuaranteeOpeningAmount);
        // A carried-in guarantee keeps its stored RECEIVE, and its date is not held to the open
        // year.
        if (!old.Opening) RequireDateInYear(date, openYear);
        if (!old.Opening) values.append({QStringLiteral("RECEIVE"), Mv(g.Amount)});
        UpdateRow(db, QStringLiteral("TB_INSURE"), id, values);
        // The opening line belongs to the opening balances; only the
        // guarantee's own lines follow the contract.
        if (!old.Opening) {
            QSqlQuery q = Select(db,
                                 QStringLiteral("SELECT ID, RESERV1, RESERV2 FROM TB_BUDGET WHERE "
                                                "FLAGS=? AND RESERV3=? ORDER BY ID"),
                                 {int(bfGuarantee), Id(id)});
            // The ids are all read first and updated afterwards, so the updates never run while
            // the select on the same table is still being read.
            std::vector<std::pair<qint64, int>> lines;
            while (q.next())
                lines.push_back({L(q, 0), I(q, 2)});
            // Return lines keep their own document number and date; only receipt, send and
            // take-back lines follow the contract.
            for (const auto& [l, move] : lines) {
                if (move == gmReceipt) {
                    UpdateRow(db, QStringLiteral("TB_BUDGET"), l,
                              {{QStringLiteral("BILLNO"), g.BillNo.trimmed()},
                               {QStringLiteral("BILLDATE"), DateToText(date)},
                               {QStringLiteral("SCRIPT"), GuaranteeReceiptText(g.BillNo, date)},
                               {QStringLiteral("RECEIVE"), Mv(g.Amount)},
                               {QStringLiteral("RESERV4"), Mv(g.Amount)}});
                    // The receipt line's id is passed on to RecalcActivity.
                    line = l;
                } else if (move == gmSend || move == gmTakeBack) {
                    // Sending and taking back carry the contract's number and
                    // date, and move the whole guarantee: they follow it so
                    // that the purses keep holding what the register holds.
                    UpdateRow(db, QStringLiteral("TB_BUDGET"), l,
                              {{QStringLiteral("BILLNO"), g.BillNo.trimmed()},
                               {QStringLiteral("BILLDATE"), DateToText(date)},
                               {QStringLiteral("SCRIPT"),
                                move == gmSend ? GuaranteeSendText(g.BillNo, date)
                                               : GuaranteeTakeBackText(g.BillNo, date)},
                               {QStringLiteral("RESERV4"), Mv(g.Amount)}});
                }
            }
        }
    }
    // When no receipt line was written or updated, as for a carried-in guarantee, -1 is passed
    // instead of a line id.
    RecalcActivity(db, main, 0, line > 0 ? line : -1);
    tx.Commit();
    return id;
}

} // namespace

qint64 SaveGuarantee(TDataUtil& db, int openYear, const TGuarantee& g) {
    THistoryOperation history(db, QStringLiteral("guarantee"), QStringLiteral("บัญชีเงินประกันสัญญา"));
    // Each retry reruns SaveOnce from the start, checks included.
    return RetryOnCollision(db, [&] { return SaveOnce(db, openYear, g); });
}

// Returns the record number of the new line.
qint64 MoveGuarantee(TDataUtil& db, qint64 id) {
    THistoryOperation history(db, QStringLiteral("guarantee"), QStringLiteral("บัญชีเงินประกันสัญญา"));
    return RetryOnCollision(db, [&] {
        const qint64 main = GuaranteeActivity(db);
        // What the purses hold is read under the activity's lock.
        TTransaction tx(db);
        LockForWrite(db, {.Activities = {main}});
        const TGuarantee g = Require(db, id);
        if (g.State == gsReturned) throw OrvError(GuaranteeAlreadyReturned);
        const TPurses p = Purses(db, main);
        // A guarantee without a contract date moves on today's date.
        QDate date = g.Date.isValid() ? g.Date : QDate::currentDate();
        if (g.Opening) {
            // A contract from an earlier year: its movements belong to this
            // year, no earlier than the opening line it was carried in on.
            QSqlQuery q = Select(db, QStringLiteral("SELECT BILLDATE FROM TB_BUDGET WHERE ID=?"),
                                 {Id(g.Line)});
            const QDate opened = q.next() ? Read(q.value(0)) : QDate();
            // For example, a carried-in contract dated before its opening line moves on the
            // opening line's date, while one dated after it keeps its own date.
            if (opened.isValid() && (!g.Date.isValid() || g.Date < opened)) date = opened;
        }
        qint64 line = 0;
        // A deposited guarantee needs the Goven purse to cover it, is taken back on purse 1 and
        // becomes held. Any other state, unknown included, needs cash to cover it, is sent on
        // purse 0 and becomes deposited.
        if (g.State == gsDeposited) {
            RequireHeld(p.Goven, g.Amount);
            line = WriteLine(db, main, g, g.BillNo, date, GuaranteeTakeBackText(g.BillNo, date),
                             gmTakeBack, 1, g.Amount);
            UpdateRow(db, QStringLiteral("TB_INSURE"), id,
                      {{QStringLiteral("RESERV"), int(gsHeld)}});
        } else {
            RequireHeld(p.Cash, g.Amount);
            line = WriteLine(db, main, g, g.BillNo, date, GuaranteeSendText(g.BillNo, date), gmSend,
                             0, g.Amount);
            UpdateRow(db, QStringLiteral("TB_INSURE"), id,
                      {{QStringLiteral("RESERV"), int(gsDeposited)}});
        }
        RecalcActivity(db, main, 0, line);
        tx.Commit();
        return line;
    });
}

qint64 ReturnGuarantee(TDataUtil& db, int openYear, qint64 id, const QString& withNo,
                       const QDate& withDate) {
    THistoryOperation history(db, QStringLiteral("guarantee"), QStringLiteral("บัญชีเงินประกันสัญญา"));
    return RetryOnCollision(db, [&] {
        const qint64 main = GuaranteeActivity(db);
        // The return date, its year and the document width are checked before the lock; the state,
        // the contract date and the purses are checked after it.
        if (!withDate.isValid()) throw OrvError(GuaranteeNoReturnDate);
        RequireDateInYear(withDate, openYear);
        RequireWidth(withNo, Width::BillNo, QStringLiteral("เลขเอกสารถอน"));
        TTransaction tx(db);
        LockForWrite(db, {.Activities = {main}});
        const TGuarantee g = Require(db, id);
        if (g.State == gsReturned) throw OrvError(GuaranteeAlreadyReturned);
        if (g.Date.isValid() && withDate < g.Date) throw OrvError(GuaranteeReturnBeforeContract);
        const TPurses p = Purses(db, main);
        // A deposited guarantee is returned out of the Goven purse as a take-back; any other
        // guarantee is returned out of cash. In both cases the full amount is recorded in PAY.
        const bool fromParent = g.State == gsDeposited;
        RequireHeld(fromParent ? p.Goven : p.Cash, g.Amount);
        // The line is dated and numbered by the return document, while its text quotes the
        // contract's number and date.
        const qint64 line =
            WriteLine(db, main, g, withNo, withDate, GuaranteeReturnText(g.Party, g.BillNo, g.Date),
                      fromParent ? gmTakeBack : gmReturnCash, 2, g.Amount);
        UpdateRow(db, QStringLiteral("TB_INSURE"), id,
                  {{QStringLiteral("WITHDATE"), DateToText(withDate)},
                   {QStringLiteral("WITHNO"), withNo.trimmed()},
                   {QStringLiteral("PAY"), Mv(g.Amount)},
                   {QStringLiteral("RESERV"), int(gsReturned)}});
        RecalcActivity(db, main, 0, line);
        tx.Commit();
        return line;
    });
}

void DeleteGuarantee(TDataUtil& db, qint64 id) {
    THistoryOperation history(db, QStringLiteral("guarantee"), QStringLiteral("บัญชีเงินประกันสัญญา"));
    const TGuarantee g = Require(db, id);
    // Carried-in guarantees are refused before anything is read from the ledger.
    if (g.Opening) throw OrvError(GuaranteeOpeningDelete);
    // The activities the guarantee's lines are on (the setting may have
    // changed since they were written).
    std::vector<qint64> mains =
        Ids(db, QStringLiteral("SELECT DISTINCT R1ID FROM TB_BUDGET WHERE FLAGS=? AND RESERV3=?"),
            {int(bfGuarantee), Id(id)});
    // The activities were collected before this point because the delete below removes the lines
    // that name them.
    TTransaction tx(db);
    DeleteRows(db, QStringLiteral("TB_BUDGET"), QStringLiteral("FLAGS=? AND RESERV3=?"),
               {int(bfGuarantee), Id(id)});
    DeleteRows(db, QStringLiteral("TB_INSURE"), QStringLiteral("ID=?"), {Id(id)});
    // Each activity that held one of the lines is recalculated; ids of 0 or below are skipped.
    for (qint64 main : mains)
        if (main > 0) RecalcActivity(db, main, 0);
    tx.Commit();
}
