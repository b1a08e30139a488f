/*
 * Books state revenue: receipts into cash or a bank account, transfers between cash and bank, and
 * remittances. Each is a bfRevenue line in TB_BUDGET on the revenue activity. Per-type rows in
 * TB_RDETAIL point at that line through RESERV1. For bank movements, a TB_DEPOSIT row points at it
 * through RESERV and moves the account balance. Writers open a THistoryOperation, build a checked
 * Doc, and inside RetryOnCollision and a transaction lock with LockRevenue. They compare per-type
 * holdings before and after, then run RecalcRevenue for each type touched and RecalcActivity
 * before committing. A row's role, from RoleOf, decides whether it may be edited or deleted.
 */
#include "entry/staterevenue.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "data/transaction.h"
#include "entry/bookingchecks.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"
#include "registers/activities.h"
#include "registers/fieldlimits.h"

#include <QHash>
#include <QSqlQuery>

#include <set>

using namespace ledger_detail;

// Messages raised as OrvError by the revenue operations.
const QString RevenueNoAmount = QStringLiteral("ยังไม่ได้ระบุจำนวนเงิน");
const QString RevenueNoTotal = QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน");
const QString RevenueNegative = QStringLiteral("จำนวนเงินต้องไม่ติดลบ");
const QString RevenueNoKind = QStringLiteral("ยังไม่ได้เลือกประเภทของเงินรายได้แผ่นดิน");
const QString RevenueNoAccount = QStringLiteral("ยังไม่ได้เลือกบัญชีธนาคาร");
const QString RevenueRemitNoAccount = QStringLiteral("มียอดส่งจากธนาคาร และยังไม่ได้ระบุบัญชีธนาคาร");
const QString RevenueNoCash = QStringLiteral("ไม่มีเงินในมือส่งฝากธนาคารได้");
const QString RevenueNoDeposit = QStringLiteral("ไม่มีเงินฝากให้ถอนได้");
const QString RevenueRemitNoCash = QStringLiteral("ไม่มีเงินในมือส่งคลังได้");
const QString RevenueRemitNoDeposit = QStringLiteral("ไม่มีเงินฝากให้ส่งคลังได้");
const QString RevenueSpent =
    QStringLiteral("เงินรายได้แผ่นดินประเภทนี้ถูกฝาก ถอน หรือส่งคลังไปแล้ว ไม่สามารถแก้ไขหรือลบรายการนี้ได้");
const QString RevenueOnlyReceipts = QStringLiteral(
    "แก้ไขได้เฉพาะรายการรับเงินรายได้แผ่นดิน รายการฝาก ถอน หรือส่งคลัง ให้ลบทั้งเอกสารแล้วบันทึกใหม่");
const QString RevenueOpeningRow = QStringLiteral("รายการยอดยกมา แก้ไขหรือลบได้ที่หน้าบันทึกยอดยกมาเท่านั้น");

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}
QVariant Mv(Money m) {
    return QVariant::fromValue(m);
}

// KindName cuts type names to this width so the RNAME it returns fits when inserted.
constexpr int kRowNameWidth = 100; // TB_RDETAIL.RNAME

// Holds the trimmed bill number and script and the date as stored text. It is built once, outside
// the retry loop, so each attempt writes the same values.
struct Doc {
    QString BillNo, DateText, Script;
};

// The document of a booking: its texts fit, its date lies in the open year.
Doc DocOf(int openYear, const QString& billNo, const QDate& date, const QString& script) {
    RequireDateInYear(date, openYear);
    RequireWidth(billNo.trimmed(), Width::BillNo, BillNoField);
    RequireWidth(script.trimmed(), Width::Script, ScriptField);
    // The trimmed texts are both width-checked and stored, so the check applies to exactly what is
    // written.
    return {billNo.trimmed(), DateToText(date), script.trimmed()};
}

// Raises when RevenueActivityOf gives 0 or less, or when no TB_REGIS1 row has that id.
qint64 RequireActivity(TDataUtil& db) {
    const qint64 a = RevenueActivityOf(db);
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_REGIS1 WHERE ID=?"), {Id(a)});
    if (a <= 0 || !q.next()) throw OrvError(QStringLiteral("ยังไม่ได้กำหนดกิจกรรมเงินรายได้แผ่นดิน"));
    return a;
}

// The type's name as a revenue row keeps it; raises when the type is missing.
QString KindName(TDataUtil& db, qint64 kind) {
    // A kind of 0 or less is rejected without a query. SharesOf also calls this only to confirm
    // that a type exists.
    if (kind <= 0) throw OrvError(RevenueNoKind);
    QSqlQuery q = Select(db, QStringLiteral("SELECT RNAME FROM TB_RREWD WHERE ID=?"), {Id(kind)});
    if (!q.next()) throw OrvError(RevenueNoKind);
    return q.value(0).toString().trimmed().left(kRowNameWidth);
}

// Every revenue line gets R2ID 0 and FLAGS bfRevenue. RESERV1 holds the purse and RESERV2 the sub
// kind that RoleOf reads back. The extra columns are appended last, e.g. RECEIVE for receipts or
// MCODE, MATNAME and MATCH for remittances.
qint64 InsertLine(TDataUtil& db, qint64 activity, const Doc& d, int purse, int subKind,
                  Money amount, const TColumnValues& more = {}) {
    TColumnValues v = {
        {QStringLiteral("R1ID"), qlonglong(activity)}, {QStringLiteral("R2ID"), 0},
        {QStringLiteral("BILLNO"), d.BillNo},          {QStringLiteral("BILLDATE"), d.DateText},
        {QStringLiteral("SCRIPT"), d.Script},          {QStringLiteral("RESERV1"), purse},
        {QStringLiteral("RESERV2"), subKind},          {QStringLiteral("RESERV4"), Mv(amount)},
        {QStringLiteral("FLAGS"), int(bfRevenue)},
    };
    v.append(more);
    return InsertRow(db, QStringLiteral("TB_BUDGET"), v);
}

// A passbook row of the line; the account follows.
qint64 InsertDeposit(TDataUtil& db, int openYear, qint64 activity, qint64 account, const Doc& d,
                     Money receive, Money pay, qint64 line) {
    // The row's id is returned so the caller can store it in TB_RDETAIL.RESERV4.
    const qint64 id = InsertRow(db, QStringLiteral("TB_DEPOSIT"),
                                {{QStringLiteral("BKID"), qlonglong(account)},
                                 {QStringLiteral("R1ID"), qlonglong(activity)},
                                 {QStringLiteral("R2ID"), 0},
                                 {QStringLiteral("BILLNO"), d.BillNo},
                                 {QStringLiteral("BILLDATE"), d.DateText},
                                 {QStringLiteral("SCRIPT"), d.Script},
                                 {QStringLiteral("RECEIVE"), Mv(receive)},
                                 {QStringLiteral("PAY"), Mv(pay)},
                                 {QStringLiteral("RESERV"), qlonglong(line)}});
    // The account moves by receive minus pay. A 500 receipt adds 500; a 300 withdrawal gives 0 -
    // 300 and subtracts 300.
    AdjustBankBalance(db, account, receive - pay, openYear);
    return id;
}

// Removes the passbook rows of a state-revenue line and moves their
// accounts back.
void DeleteDeposits(TDataUtil& db, int openYear, qint64 activity, qint64 line) {
    struct Row {
        qint64 id, account;
        Money net;
    };
    std::vector<Row> rows;
    {
        // All matching rows are collected first and deleted afterwards, once the reading query is
        // closed.
        QSqlQuery q =
            Select(db,
                   QStringLiteral(
                       "SELECT ID, BKID, RECEIVE, PAY FROM TB_DEPOSIT WHERE RESERV=? AND R1ID=? "
                       "ORDER BY ID ASC"),
                   {Id(line), Id(activity)});
        while (q.next())
            rows.push_back({L(q, 0), L(q, 1), M(q, 2) - M(q, 3)});
    }
    for (const Row& r : rows) {
        DeleteRows(db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("ID=?"), {Id(r.id)});
        QSqlQuery b =
            Select(db, QStringLiteral("SELECT ID FROM TB_BANK WHERE ID=?"), {Id(r.account)});
        // The net is reversed only if the account still exists in TB_BANK. A row of a removed
        // account is deleted without any balance change.
        if (b.next()) AdjustBankBalance(db, r.account, -r.net, openYear);
    }
}

// Takes under lock what a state-revenue operation writes back: the accounts
// given and those of the passbook rows of `line` (0: none), the whole
// revenue register and the revenue activity.
void LockRevenue(TDataUtil& db, qint64 line, std::vector<qint64> accounts) {
    // Accounts are taken by value and extended with those of the line's passbook rows. Zero
    // entries pass through as given, e.g. a cash receipt sends {0}.
    if (line > 0) {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT BKID FROM TB_DEPOSIT WHERE RESERV=?"), {Id(line)});
        while (q.next())
            accounts.push_back(L(q, 0));
    }
    LockForWrite(
        db,
        {.Accounts = std::move(accounts), .Revenue = true, .Activities = {RevenueActivityOf(db)}});
}

// Column use: RESERV1 is the line, RESERV2 the purse, RESERV3 the account, RESERV4 the passbook
// row and SAMOUNT the type's share. Receipts fill RECEIVE, remittances fill PAY, and transfers
// leave both at 0 with only SAMOUNT set.
qint64 InsertRevenueRow(TDataUtil& db, qint64 kind, const QString& name, const Doc& d,
                        Money receive, Money pay, qint64 line, int purse, qint64 account,
                        qint64 deposit, Money share) {
    return InsertRow(db, QStringLiteral("TB_RDETAIL"),
                     {{QStringLiteral("RID"), qlonglong(kind)},
                      {QStringLiteral("RNAME"), name},
                      {QStringLiteral("BILLNO"), d.BillNo},
                      {QStringLiteral("BILLDATE"), d.DateText},
                      {QStringLiteral("SCRIPT"), d.Script},
                      {QStringLiteral("RECEIVE"), Mv(receive)},
                      {QStringLiteral("PAY"), Mv(pay)},
                      {QStringLiteral("RESERV1"), qlonglong(line)},
                      {QStringLiteral("RESERV2"), purse},
                      {QStringLiteral("RESERV3"), qlonglong(account)},
                      {QStringLiteral("RESERV4"), qlonglong(deposit)},
                      {QStringLiteral("SAMOUNT"), Mv(share)},
                      {QStringLiteral("FLAGS"), 0}});
}

// Keyed by type id. Looking up a type that is absent yields a default-constructed holding.
QHash<qint64, TRevenueHolding> HoldingMap(TDataUtil& db) {
    QHash<qint64, TRevenueHolding> m;
    for (const TRevenueHolding& h : RevenueHoldings(db))
        m.insert(h.Kind, h);
    return m;
}

// After a change: no type's purse may end below zero unless it already was
// at least that low.
void RequireHoldings(TDataUtil& db, const QHash<qint64, TRevenueHolding>& before,
                     const std::set<qint64>& kinds, const QString& message) {
    // Example: before, a type holds cash 200; after, it holds -100, which is negative and below
    // 200, so the call raises. If it already held -300 before, ending at -100 passes.
    const QHash<qint64, TRevenueHolding> after = HoldingMap(db);
    for (qint64 k : kinds) {
        const TRevenueHolding a = after.value(k), b = before.value(k);
        if ((a.Cash.isNegative() && a.Cash < b.Cash) || (a.Bank.isNegative() && a.Bank < b.Bank))
            throw OrvError(message);
    }
}

// The shares per type, checked: a known type, not negative; the total.
QHash<qint64, Money> SharesOf(TDataUtil& db, const QList<TRevenueShare>& shares, bool fromCash,
                              bool anyPurse, Money* total) {
    // A negative share raises even when it would be skipped. Zero shares are skipped, and so are
    // shares of the other purse unless anyPurse is set. Shares of the same type are summed: 100
    // and 50 of type 3 give m[3] = 150 and add 150 to *total, which the caller starts at zero.
    QHash<qint64, Money> m;
    for (const TRevenueShare& s : shares) {
        if (s.Amount.isNegative()) throw OrvError(RevenueNegative);
        if (s.Amount.isZero() || (!anyPurse && s.FromCash != fromCash)) continue;
        KindName(db, s.Kind);
        m[s.Kind] += s.Amount;
        *total += s.Amount;
    }
    return m;
}

struct RowInfo {
    qint64 kind = 0, line = 0, account = 0, deposit = 0;
    int purse = 0, flags = 0, subKind = 0;
    bool lineExists = false;
    Money receive, pay;
};

// The LEFT OUTER JOIN still reads a row whose line is gone. It gives nullopt only when the
// TB_RDETAIL row itself does not exist.
std::optional<RowInfo> ReadRow(TDataUtil& db, qint64 row) {
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT r.RID, r.RESERV1, r.RESERV2, r.RESERV3, r.RESERV4, r.FLAGS, r.RECEIVE, "
                   "r.PAY, b.ID, b.RESERV2, b.FLAGS FROM TB_RDETAIL r LEFT OUTER JOIN TB_BUDGET b "
                   "ON r.RESERV1=b.ID WHERE r.ID=?"),
               {Id(row)});
    if (!q.next()) return std::nullopt;
    RowInfo r;
    r.kind = L(q, 0);
    r.line = L(q, 1);
    r.purse = I(q, 2);
    r.account = L(q, 3);
    r.deposit = L(q, 4);
    r.flags = I(q, 5);
    r.receive = M(q, 6);
    r.pay = M(q, 7);
    // The line counts only if the join found a nonzero id and that line is flagged bfRevenue.
    // Otherwise the sub kind is forced to 0.
    r.lineExists = L(q, 8) != 0 && I(q, 10) == bfRevenue;
    r.subKind = r.lineExists ? I(q, 9) : 0;
    return r;
}

// The opening flag wins even when no line exists. A missing line, or a sub kind not listed here,
// gives None.
TRevenueRole RoleOf(const RowInfo& r) {
    if (r.flags == bfOpening) return TRevenueRole::Opening;
    if (!r.lineExists) return TRevenueRole::None;
    switch (r.subKind) {
    case rsReceipt:
        return TRevenueRole::Receipt;
    case rsToBank:
    case rsToCash:
        return TRevenueRole::Transfer;
    case rsRemit:
        return TRevenueRole::Remittance;
    default:
        return TRevenueRole::None;
    }
}

} // namespace

qint64 RevenueActivityOf(TDataUtil& db) {
    return RewardActivity(db);
}

QStringList RevenueKindItems(TDataUtil& db) {
    // The items are built from the ID and RNAME of every revenue type, in id order.
    return db.FillItems(QStringLiteral("SELECT * FROM TB_RREWD ORDER BY ID ASC"),
                        {QStringLiteral("ID"), QStringLiteral("RNAME")});
}

// With kind above 0, only that type's rows are listed and the balance comes from SBALANCE (column
// 7). With 0 or less, all types are listed and BALANCE (column 6) is used. Purse is read from
// RESERV2.
QList<TRevenueListRow> RevenueRows(TDataUtil& db, qint64 kind) {
    const QString columns =
        QStringLiteral("SELECT ID, BILLDATE, BILLNO, SCRIPT, RECEIVE, PAY, BALANCE, SBALANCE, "
                       "RNAME, RESERV2 FROM TB_RDETAIL");
    const QString order = QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC");
    QSqlQuery q = kind > 0
                      ? Select(db, columns + QStringLiteral(" WHERE RID=?") + order, {Id(kind)})
                      : Select(db, columns + order);
    QList<TRevenueListRow> rows;
    while (q.next()) {
        TRevenueListRow r;
        r.Id = L(q, 0);
        r.Date = TextToDate(q.value(1).toString().trimmed());
        r.BillNo = q.value(2).toString().trimmed();
        r.Script = q.value(3).toString().trimmed();
        r.Receive = Money::fromSqlValue(q.value(4));
        r.Pay = Money::fromSqlValue(q.value(5));
        r.Balance = Money::fromSqlValue(q.value(kind > 0 ? 7 : 6));
        r.KindName = q.value(8).toString().trimmed();
        r.Purse = q.value(9).toInt();
        rows.append(r);
    }
    return rows;
}

// For a type, returns its stored BALANCE, or 0 when the type is missing. Otherwise it sums CASH,
// BANK and GOVEN of the activity, with 0 when the activity is missing.
Money RevenueShownBalance(TDataUtil& db, qint64 kind, qint64 activity) {
    if (kind > 0) {
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT BALANCE FROM TB_RREWD WHERE ID=?"), {Id(kind)});
        return q.next() ? Money::fromSqlValue(q.value(0)) : Money();
    }
    QSqlQuery q = Select(db, QStringLiteral("SELECT CASH, BANK, GOVEN FROM TB_REGIS1 WHERE ID=?"),
                         {Id(activity)});
    if (!q.next()) return Money();
    return Money::fromSqlValue(q.value(0)) + Money::fromSqlValue(q.value(1)) +
           Money::fromSqlValue(q.value(2));
}

// Kind 0 lists every type in id order; any other kind lists just that one. For each type, its rows
// joined to their lines are read in date order, up to dateText inclusive when it is given, and
// RevenuePurses folds them into cash and bank.
QList<TRevenueHolding> RevenueHoldings(TDataUtil& db, qint64 kind, const QString& dateText) {
    QList<TRevenueHolding> out;
    std::vector<std::pair<qint64, QString>> kinds;
    {
        QSqlQuery k =
            kind != 0
                ? Select(db, QStringLiteral("SELECT ID, RNAME FROM TB_RREWD WHERE ID=?"),
                         {Id(kind)})
                : Select(db, QStringLiteral("SELECT ID, RNAME FROM TB_RREWD ORDER BY ID ASC"));
        while (k.next())
            kinds.emplace_back(L(k, 0), k.value(1).toString().trimmed());
    }
    const QString select = QStringLiteral("SELECT b.RESERV1 AS BD1, b.RESERV2 AS BD2, b.RESERV4, "
                                          "r.FLAGS AS RFLAGS, r.RESERV2 AS RPURSE, "
                                          "r.RECEIVE AS RAMOUNT, r.PAY AS RPAY, r.SAMOUNT AS "
                                          "RSHARE FROM TB_RDETAIL r LEFT OUTER JOIN TB_BUDGET b "
                                          "ON r.RESERV1=b.ID WHERE r.RID=?");
    const QString order = QStringLiteral(" ORDER BY r.BILLDATE ASC, r.ID ASC");
    for (const auto& [id, name] : kinds) {
        QSqlQuery q = dateText.isEmpty()
                          ? Select(db, select + order, {Id(id)})
                          : Select(db, select + QStringLiteral(" AND r.BILLDATE<=?") + order,
                                   {Id(id), dateText});
        const TCashBank h = RevenuePurses(q);
        out.append({id, name, h.Cash, h.Bank});
    }
    return out;
}

// Only rpBank takes the bank wording; any other purse reads as cash.
QString RevenueReceiptDescription(const QString& kindName, int purse, const QString& billNo,
                                  const QDate& date) {
    return QStringLiteral("รับ") + kindName.trimmed() + QStringLiteral("เป็นเงิน") +
           (purse == rpBank ? QStringLiteral("ฝากธนาคาร") : QStringLiteral("สด")) +
           DocumentPhrase(billNo, date);
}

QString RevenueTransferDescription(int subKind, const QString& account, const QString& billNo,
                                   const QDate& date) {
    // Any sub kind other than rsToCash is worded as a deposit. The account text is used as given,
    // without trimming.
    const bool in = subKind != rsToCash;
    return (in ? QStringLiteral("ฝาก") : QStringLiteral("ถอน")) + QStringLiteral("เงินรายได้แผ่นดิน") +
           (in ? QStringLiteral("เข้า") : QStringLiteral("จาก")) + QStringLiteral("ธนาคาร") +
           account + QStringLiteral(" เอกสารเลขที่ ") + billNo + QStringLiteral(" ลว.") +
           ThaiDateText(true, date);
}

QString RevenueRemittanceDescription(const QString& billNo, const QDate& date) {
    return QStringLiteral("ส่งรายได้เป็นเงินรายได้แผ่นดิน ตามเอกสารที่ ") + billNo + QStringLiteral(" ลว.") +
           ThaiDateText(true, date);
}

namespace {
// Declared ahead so SaveRevenueReceipt can call it from the retry lambda; it is defined after it.
qint64 BookRevenueReceipt(TDataUtil& db, int openYear, qint64 row, const TRevenueReceipt& r,
                          const Doc& d);
} // namespace

// Row -1 or below books a new receipt; otherwise the saved receipt row is rebooked. The amount,
// purse and Doc are checked before the retry loop, so these failures raise before anything is
// locked.
qint64 SaveRevenueReceipt(TDataUtil& db, int openYear, qint64 row, const TRevenueReceipt& r) {
    THistoryOperation history(db, QStringLiteral("state-revenue"),
                              QStringLiteral("บัญชีเงินรายได้แผ่นดิน"));
    if (r.Amount.isNegative()) throw OrvError(RevenueNegative);
    if (r.Amount.isZero()) throw OrvError(RevenueNoAmount);
    if (r.Purse != rpCash && r.Purse != rpBank)
        throw OrvError(QStringLiteral("<SaveRevenueReceipt>: unknown purse %1").arg(r.Purse));
    const Doc d = DocOf(openYear, r.BillNo, r.Date, r.Script);
    return RetryOnCollision(db, [&] { return BookRevenueReceipt(db, openYear, row, r, d); });
}

namespace {

qint64 BookRevenueReceipt(TDataUtil& db, int openYear, qint64 row, const TRevenueReceipt& r,
                          const Doc& d) {
    TTransaction tx(db);
    {
        // This first read serves only to learn which line's passbook accounts to lock. The row is
        // read again after the lock, further down.
        const std::optional<RowInfo> old = row < 0 ? std::nullopt : ReadRow(db, row);
        LockRevenue(db, old ? old->line : 0, {r.Purse == rpBank ? r.Bank : 0});
    }
    const qint64 activity = RequireActivity(db);
    const QString name = KindName(db, r.Kind);
    const qint64 account = r.Purse == rpBank ? r.Bank : 0;
    // Checked after the lock, so the account cannot vanish between the check and the write.
    if (r.Purse == rpBank && !BankAccountExists(db, account)) throw OrvError(RevenueNoAccount);
    // Snapshot taken before any write; RequireHoldings compares against it.
    const QHash<qint64, TRevenueHolding> before = HoldingMap(db);

    qint64 line = 0;
    // On an edit, the old type joins the set. When the type changes, both types are recomputed and
    // both are checked.
    std::set<qint64> kinds{r.Kind};
    // A new receipt only adds money, so it skips RequireHoldings. Its row's share equals the
    // amount.
    if (row < 0) {
        line = InsertLine(db, activity, d, r.Purse, rsReceipt, r.Amount,
                          {{QStringLiteral("RECEIVE"), Mv(r.Amount)}});
        const qint64 deposit = r.Purse == rpBank ? InsertDeposit(db, openYear, activity, account, d,
                                                                 r.Amount, Money(), line)
                                                 : 0;
        row = InsertRevenueRow(db, r.Kind, name, d, r.Amount, Money(), line, r.Purse, account,
                               deposit, r.Amount);
    } else {
        const std::optional<RowInfo> old = ReadRow(db, row);
        if (!old)
            throw OrvError(
                QStringLiteral("<SaveRevenueReceipt>: revenue row %1 does not exist").arg(row));
        // Only a row whose role is Receipt may be edited. Opening rows and other roles raise
        // different messages.
        const TRevenueRole role = RoleOf(*old);
        if (role == TRevenueRole::Opening) throw OrvError(RevenueOpeningRow);
        if (role != TRevenueRole::Receipt) throw OrvError(RevenueOnlyReceipts);
        line = old->line;
        kinds.insert(old->kind);
        // The passbook row stays in place while the money stays in the same
        // account (a reconciliation may refer to it); otherwise it goes.
        qint64 deposit = 0;
        Money oldNet;
        {
            QSqlQuery q = Select(
                db,
                QStringLiteral("SELECT ID, BKID, RECEIVE, PAY FROM TB_DEPOSIT WHERE RESERV=? AND "
                               "R1ID=? ORDER BY ID ASC"),
                {Id(line), Id(activity)});
            // Only the first passbook row is looked at. It is kept only when the receipt is still
            // in the bank and in the same account. Example: moving from account 4 to account 7
            // leaves deposit at 0, so the row in 4 is deleted and reversed and a new row is
            // written in 7.
            if (q.next() && r.Purse == rpBank && L(q, 1) == account) {
                deposit = L(q, 0);
                oldNet = M(q, 2) - M(q, 3);
            }
        }
        if (deposit != 0) {
            // Any further row of the line (none is written) goes too.
            DeleteRows(db, QStringLiteral("TB_DEPOSIT"),
                       QStringLiteral("RESERV=? AND R1ID=? AND ID<>?"),
                       {Id(line), Id(activity), Id(deposit)});
            UpdateRow(db, QStringLiteral("TB_DEPOSIT"), deposit,
                      {{QStringLiteral("BILLNO"), d.BillNo},
                       {QStringLiteral("BILLDATE"), d.DateText},
                       {QStringLiteral("SCRIPT"), d.Script},
                       {QStringLiteral("RECEIVE"), Mv(r.Amount)},
                       {QStringLiteral("PAY"), Mv(Money())}});
            // The account moves by the difference: an old net of 500 and a new amount of 800 add
            // 300.
            AdjustBankBalance(db, account, r.Amount - oldNet, openYear);
        } else {
            DeleteDeposits(db, openYear, activity, line);
            if (r.Purse == rpBank)
                deposit =
                    InsertDeposit(db, openYear, activity, account, d, r.Amount, Money(), line);
        }
        // RESERV2 is not rewritten, so the line keeps rsReceipt and its role.
        UpdateRow(db, QStringLiteral("TB_BUDGET"), line,
                  {{QStringLiteral("BILLNO"), d.BillNo},
                   {QStringLiteral("BILLDATE"), d.DateText},
                   {QStringLiteral("SCRIPT"), d.Script},
                   {QStringLiteral("RESERV1"), r.Purse},
                   {QStringLiteral("RESERV4"), Mv(r.Amount)},
                   {QStringLiteral("RECEIVE"), Mv(r.Amount)}});
        UpdateRow(db, QStringLiteral("TB_RDETAIL"), row,
                  {{QStringLiteral("RID"), qlonglong(r.Kind)},
                   {QStringLiteral("RNAME"), name},
                   {QStringLiteral("BILLNO"), d.BillNo},
                   {QStringLiteral("BILLDATE"), d.DateText},
                   {QStringLiteral("SCRIPT"), d.Script},
                   {QStringLiteral("RECEIVE"), Mv(r.Amount)},
                   {QStringLiteral("PAY"), Mv(Money())},
                   {QStringLiteral("RESERV2"), r.Purse},
                   {QStringLiteral("RESERV3"), qlonglong(account)},
                   {QStringLiteral("RESERV4"), qlonglong(deposit)},
                   {QStringLiteral("SAMOUNT"), Mv(r.Amount)}});
        // Example: a cash receipt of 1,000 with 700 already deposited holds 300 in cash. Lowering
        // it to 400 leaves -300, below 300, so RevenueSpent is raised and nothing is committed.
        RequireHoldings(db, before, kinds, RevenueSpent);
    }
    for (qint64 k : kinds)
        RecalcRevenue(db, k);
    RecalcActivity(db, activity, 0, line);
    tx.Commit();
    return row;
}

} // namespace

// Returns nothing unless the row's role is Receipt. The amount is receive plus pay, any purse
// other than bank reads as cash, and the bank is set only for the bank purse.
std::optional<TRevenueReceipt> LoadRevenueReceipt(TDataUtil& db, qint64 row) {
    const std::optional<RowInfo> info = ReadRow(db, row);
    if (!info || RoleOf(*info) != TRevenueRole::Receipt) return std::nullopt;
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT BILLNO, BILLDATE, SCRIPT FROM TB_RDETAIL WHERE ID=?"),
               {Id(row)});
    if (!q.next()) return std::nullopt;
    TRevenueReceipt r;
    r.Kind = info->kind;
    r.BillNo = q.value(0).toString().trimmed();
    r.Date = TextToDate(q.value(1).toString().trimmed());
    r.Script = q.value(2).toString().trimmed();
    r.Amount = info->receive + info->pay;
    r.Purse = info->purse == rpBank ? rpBank : rpCash;
    r.Bank = r.Purse == rpBank ? info->account : 0;
    return r;
}

qint64 SaveRevenueTransfer(TDataUtil& db, int openYear, const TRevenueTransfer& t) {
    THistoryOperation history(db, QStringLiteral("state-revenue"),
                              QStringLiteral("บัญชีเงินรายได้แผ่นดิน"));
    // The direction is checked before the retry loop. rsToBank moves cash into the account;
    // rsToCash moves it out.
    if (t.SubKind != rsToBank && t.SubKind != rsToCash)
        throw OrvError(
            QStringLiteral("<SaveRevenueTransfer>: unknown direction %1").arg(t.SubKind));
    const Doc d = DocOf(openYear, t.BillNo, t.Date, t.Script);
    return RetryOnCollision(db, [&] {
        TTransaction tx(db);
        LockRevenue(db, 0, {t.Bank});
        Money total;
        // anyPurse is true, so each share's FromCash is ignored for a transfer.
        const QHash<qint64, Money> shares = SharesOf(db, t.Shares, false, true, &total);
        if (total.isZero()) throw OrvError(RevenueNoTotal);
        // Money moved to or from no account would vanish from the revenue.
        if (!BankAccountExists(db, t.Bank)) throw OrvError(RevenueNoAccount);
        const qint64 activity = RequireActivity(db);
        const bool toBank = t.SubKind == rsToBank;
        const QHash<qint64, TRevenueHolding> held = HoldingMap(db);
        // Each type's source purse must cover its summed share. Example: moving 300 of type 2 to
        // the bank while it holds 200 in cash raises RevenueNoCash.
        for (auto it = shares.cbegin(); it != shares.cend(); ++it) {
            const TRevenueHolding h = held.value(it.key());
            const Money from = toBank ? h.Cash : h.Bank;
            if (from < it.value()) throw OrvError(toBank ? RevenueNoCash : RevenueNoDeposit);
        }

        // One line with purse 0 carries the total. One passbook row records it as a receipt for
        // rsToBank or as a payment for rsToCash.
        const qint64 line = InsertLine(db, activity, d, 0, t.SubKind, total);
        const qint64 deposit =
            InsertDeposit(db, openYear, activity, t.Bank, d, toBank ? total : Money(),
                          toBank ? Money() : total, line);
        // One row is written per listed share, not per summed type. Each row holds its own amount
        // in SAMOUNT, zero receive and pay, and the destination purse.
        for (const TRevenueShare& s : t.Shares) {
            if (s.Amount.isZero() || !shares.contains(s.Kind)) continue;
            InsertRevenueRow(db, s.Kind, KindName(db, s.Kind), d, Money(), Money(), line,
                             toBank ? rpBank : rpCash, t.Bank, deposit, s.Amount);
        }
        for (auto it = shares.cbegin(); it != shares.cend(); ++it)
            RecalcRevenue(db, it.key());
        RecalcActivity(db, activity, 0, line);
        tx.Commit();
        return line;
    });
}

QList<qint64> SaveRevenueRemittance(TDataUtil& db, int openYear, const TRevenueRemittance& r) {
    THistoryOperation history(db, QStringLiteral("state-revenue"),
                              QStringLiteral("บัญชีเงินรายได้แผ่นดิน"));
    const Doc d = DocOf(openYear, r.BillNo, r.Date, r.Script);
    return RetryOnCollision(db, [&] {
        TTransaction tx(db);
        LockRevenue(db, 0, {r.Bank});
        Money cashTotal, bankTotal;
        // The shares are split by FromCash into a cash part and a bank part. The account is
        // required only when the bank part is not zero.
        const QHash<qint64, Money> cash = SharesOf(db, r.Shares, true, false, &cashTotal);
        const QHash<qint64, Money> bank = SharesOf(db, r.Shares, false, false, &bankTotal);
        if ((cashTotal + bankTotal).isZero()) throw OrvError(RevenueNoTotal);
        if (!bankTotal.isZero() && !BankAccountExists(db, r.Bank))
            throw OrvError(RevenueRemitNoAccount);
        const qint64 activity = RequireActivity(db);
        // Money not held cannot be sent on: the type's purse would go below zero.
        const QHash<qint64, TRevenueHolding> held = HoldingMap(db);
        // Each type must hold its share in the purse it is sent from.
        for (auto it = cash.cbegin(); it != cash.cend(); ++it)
            if (held.value(it.key()).Cash < it.value()) throw OrvError(RevenueRemitNoCash);
        for (auto it = bank.cbegin(); it != bank.cend(); ++it)
            if (held.value(it.key()).Bank < it.value()) throw OrvError(RevenueRemitNoDeposit);

        // The remittance has no expense category: MCODE stays 0.
        auto remitColumns = [](Money total) {
            return TColumnValues{{QStringLiteral("MCODE"), 0},
                                 {QStringLiteral("MATNAME"), QStringLiteral("เงินรายได้แผ่นดิน")},
                                 {QStringLiteral("MATCH"), Mv(total)}};
        };
        QList<qint64> lines;
        std::set<qint64> kinds;
        // The cash part is handled before the bank part, each with its own line. The bank line
        // also gets a passbook payment row. An empty part writes nothing.
        for (int part = rpCash; part <= rpBank; ++part) {
            const bool fromCash = part == rpCash;
            const Money total = fromCash ? cashTotal : bankTotal;
            if (total.isZero()) continue;
            const qint64 line =
                InsertLine(db, activity, d, part, rsRemit, total, remitColumns(total));
            const qint64 deposit =
                fromCash ? 0
                         : InsertDeposit(db, openYear, activity, r.Bank, d, Money(), total, line);
            const QHash<qint64, Money>& shares = fromCash ? cash : bank;
            for (const TRevenueShare& s : r.Shares) {
                if (s.Amount.isZero() || s.FromCash != fromCash || !shares.contains(s.Kind))
                    continue;
                // Each share becomes a row with PAY and SAMOUNT set to its amount. The account is
                // 0 for the cash part.
                InsertRevenueRow(db, s.Kind, KindName(db, s.Kind), d, Money(), s.Amount, line, part,
                                 fromCash ? 0 : r.Bank, deposit, s.Amount);
                kinds.insert(s.Kind);
            }
            lines.append(line);
        }
        for (qint64 k : kinds)
            RecalcRevenue(db, k);
        // lines cannot be empty here: the shares are not negative and their total is not zero, so
        // at least one part was written.
        RecalcActivity(db, activity, 0, lines.last());
        tx.Commit();
        // Line ids are returned in part order: cash, then bank.
        return lines;
    });
}

// A missing row gives None.
TRevenueRole RevenueRowRole(TDataUtil& db, qint64 row) {
    const std::optional<RowInfo> r = ReadRow(db, row);
    return r ? RoleOf(*r) : TRevenueRole::None;
}

// An opening row gives no rows. A transfer or remittance gives every row of the same line whose
// FLAGS is not 7. A receipt, or a row with no role, gives itself.
QList<qint64> RevenueDocumentRows(TDataUtil& db, qint64 row) {
    const std::optional<RowInfo> r = ReadRow(db, row);
    if (!r) return {};
    switch (RoleOf(*r)) {
    case TRevenueRole::Opening:
        return {};
    case TRevenueRole::Transfer:
    case TRevenueRole::Remittance: {
        QList<qint64> out;
        for (qint64 id :
             Ids(db,
                 QStringLiteral(
                     "SELECT ID FROM TB_RDETAIL WHERE RESERV1=? AND FLAGS<>7 ORDER BY ID ASC"),
                 {Id(r->line)}))
            out.append(id);
        return out;
    }
    default:
        return {row};
    }
}

// The row is read before locking so its line's accounts can be locked. A missing row or an opening
// row raises with nothing written.
void DeleteRevenueRow(TDataUtil& db, int openYear, qint64 row) {
    THistoryOperation history(db, QStringLiteral("state-revenue"),
                              QStringLiteral("บัญชีเงินรายได้แผ่นดิน"));
    RetryOnCollision(db, [&] {
        TTransaction tx(db);
        const std::optional<RowInfo> r = ReadRow(db, row);
        if (!r)
            throw OrvError(
                QStringLiteral("<DeleteRevenueRow>: revenue row %1 does not exist").arg(row));
        LockRevenue(db, r->line, {});
        const TRevenueRole role = RoleOf(*r);
        if (role == TRevenueRole::Opening) throw OrvError(RevenueOpeningRow);
        const qint64 activity = RevenueActivityOf(db);
        // Snapshot taken before any delete; RequireHoldings compares against it.
        const QHash<qint64, TRevenueHolding> before = HoldingMap(db);
        std::set<qint64> kinds;
        const QList<qint64> rows = RevenueDocumentRows(db, row);
        // Collects the type of each row deleted, so exactly those types are checked and
        // recomputed.
        for (qint64 id : rows) {
            QSqlQuery q =
                Select(db, QStringLiteral("SELECT RID FROM TB_RDETAIL WHERE ID=?"), {Id(id)});
            if (q.next()) kinds.insert(L(q, 0));
            DeleteRows(db, QStringLiteral("TB_RDETAIL"), QStringLiteral("ID=?"), {Id(id)});
        }
        // A row without its ledger line is removed alone: whatever its RESERV1
        // names now is not its own.
        if (role != TRevenueRole::None) {
            DeleteDeposits(db, openYear, activity, r->line);
            DeleteRows(db, QStringLiteral("TB_BUDGET"), QStringLiteral("ID=?"), {Id(r->line)});
        }
        // Example: deleting a 1,000 cash receipt whose money was already deposited leaves the
        // type's cash below zero, so RevenueSpent is raised.
        RequireHoldings(db, before, kinds, RevenueSpent);
        for (qint64 k : kinds)
            RecalcRevenue(db, k);
        // -1 is passed because the line may be gone.
        RecalcActivity(db, activity, 0, -1);
        tx.Commit();
    });
}
