/*
 * Keeps a bank reconciliation for one account and one month whose year is Buddhist era: its items
 * live in TB_CHEQUE keyed by account, year and month, and its balances live in the settings under
 * the section Check plus the account's number. OpenReconMonth seeds an empty month from the
 * passbook's cheque rows in TB_DEPOSIT, and RestartReconMonth wipes the month and seeds it again.
 * The writes take the account's write lock inside a transaction run through RetryOnCollision.
 * ComposeReconStatement sorts the items by who has recorded them, and Adjusted turns the bank
 * statement's balance into the figure that is set against the register.
 */
#include "registers/reconciliation.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datautil.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "data/transaction.h"
#include "ledger/ledgerdetail.h"
#include "registers/bankaccounts.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

// Field labels passed to TooLongMessage when a text is too wide.
const QString ChequeBillNoField = QStringLiteral("ที่เอกสาร");
const QString ChequeNumberField = QStringLiteral("เลขที่เช็ค/ใบโอน");
const QString ChequeAmountField = QStringLiteral("จำนวนเงิน");
const QString ChequeScriptField = QStringLiteral("คำอธิบายรายการ");

namespace {

// Query parameters take record numbers as qlonglong.
QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

constexpr int kChequeNoWidth = 30; // TB_CHEQUE.CHEQUENO

// ItemOf reads these columns by position, so the order here and its indexes 0 to 8 must change
// together.
const QString kColumns =
    QStringLiteral("ID, DPID, BILLNO, BILLDATE, CHEQUENO, SCRIPT, PRICE, FLAGS, XFLAGS");

TChequeItem ItemOf(const QSqlQuery& q) {
    TChequeItem i;
    i.Id = L(q, 0);
    i.Deposit = L(q, 1);
    i.BillNo = q.value(2).toString().trimmed();
    i.DateText = q.value(3).toString().trimmed();
    i.ChequeNo = q.value(4).toString().trimmed();
    i.Script = q.value(5).toString().trimmed();
    i.Price = M(q, 6);
    i.Flags = I(q, 7);
    i.XFlags = I(q, 8);
    return i;
}

// Account 12 gives the section "Check12". The bank name is stored once per account, while the
// monthly values sit under MonthKey.
QString Section(const TReconMonth& m) {
    return QStringLiteral("Check") + QString::number(m.Account);
}
// "M" + two-digit month + year + suffix, the key of one of the month's values.
QString MonthKey(const TReconMonth& m, const char* suffix) {
    return QStringLiteral("M") + PadZero(m.Month, 2) + QString::number(m.Year) +
           QLatin1String(suffix);
}

void RequireMonth(const TReconMonth& m) {
    if (!m.Valid())
        throw OrvError(QStringLiteral("<Reconciliation>: no month %1/%2 of account %3")
                           .arg(m.Month)
                           .arg(m.Year)
                           .arg(m.Account));
}

// Scalar's result counts as a missing account when it is not valid, so no matching row raises the
// Thai message.
void RequireAccount(TDataUtil& db, qint64 account) {
    if (!Scalar(db, QStringLiteral("SELECT ID FROM TB_BANK WHERE ID=?"), {Id(account)}).isValid())
        throw OrvError(QStringLiteral("ไม่พบบัญชีธนาคารที่เลือก"));
}

// Any item at all counts as set up. If every item of a month is deleted, the next OpenReconMonth
// seeds it from the passbook again.
bool HasItems(TDataUtil& db, const TReconMonth& m) {
    return Scalar(db,
                  QStringLiteral(
                      "SELECT COUNT(*) FROM TB_CHEQUE WHERE BKID=? AND XYEAR=? AND XMONTH=?"),
                  {Id(m.Account), m.Year, m.Month})
               .toLongLong() > 0;
}

// ACCEPT always starts at 0. Texts are trimmed, but the date text is stored as given. The new
// record number comes back from InsertRow.
qint64 InsertItem(TDataUtil& db, const TReconMonth& m, const TChequeItem& i) {
    return InsertRow(db, QStringLiteral("TB_CHEQUE"),
                     {{QStringLiteral("DPID"), qlonglong(i.Deposit)},
                      {QStringLiteral("BKID"), qlonglong(m.Account)},
                      {QStringLiteral("BILLNO"), i.BillNo.trimmed()},
                      {QStringLiteral("BILLDATE"), i.DateText},
                      {QStringLiteral("CHEQUENO"), i.ChequeNo.trimmed()},
                      {QStringLiteral("SCRIPT"), i.Script.trimmed()},
                      {QStringLiteral("PRICE"), QVariant::fromValue(i.Price)},
                      {QStringLiteral("XMONTH"), m.Month},
                      {QStringLiteral("XYEAR"), m.Year},
                      {QStringLiteral("ACCEPT"), 0},
                      {QStringLiteral("XFLAGS"), i.XFlags},
                      {QStringLiteral("FLAGS"), i.Flags}});
}

// Adds the passbook rows without clearing first, so the caller must know the month is empty:
// OpenReconMonth checks HasItems, and RestartReconMonth deletes first.
void SetUp(TDataUtil& db, const TReconMonth& m) {
    for (const TChequeItem& i : PassbookCheques(db, m))
        InsertItem(db, m, i);
}

} // namespace

// Year is Buddhist era, so 2567 becomes 2024, and month 2 of 2567 starts on 1 February 2024.
QDate TReconMonth::FirstDay() const {
    return QDate(Year - 543, Month, 1);
}
// One month on and one day back: February 2567 ends on 29 February 2024.
QDate TReconMonth::LastDay() const {
    return FirstDay().addMonths(1).addDays(-1);
}

TReconMonth TReconMonth::Of(qint64 account, const QDate& day) {
    const DateBE d = DecodeDateBE(day);
    return TReconMonth{account, d.year, d.month};
}

// Any value other than crBankOnly or crUnitOnly, out-of-range ones included, reads as recorded by
// both sides.
QString ChequeStateText(int xflags) {
    switch (xflags) {
    case crBankOnly:
        return QStringLiteral("ธ.บันทึก ร.ร.ยังไม่บันทึก");
    case crUnitOnly:
        return QStringLiteral("ร.ร.บันทึก ธ.ยังไม่บันทึก");
    default:
        return QStringLiteral("บันทึกทั้ง 2 หน่วยแล้ว");
    }
}

// Checks the fields in order and stops at the first failure. It returns that message and puts the
// field's index (0 bill number, 1 date, 2 cheque number, 3 amount, 4 description) into field when
// field is not null. A clean item gives an empty text and -1.
QString ChequeItemProblem(const TChequeItem& i, int* field) {
    auto fail = [field](int f, const QString& text) {
        if (field) *field = f;
        return text;
    };
    if (!FitsWidth(i.BillNo, Width::BillNo))
        return fail(0, TooLongMessage(ChequeBillNoField, Width::BillNo));
    // The date must be exactly 8 digits.
    if (i.DateText.size() != 8 || !IsNumeric(i.DateText))
        return fail(1, QStringLiteral("วันที่ไม่ถูกต้อง"));
    if (!FitsWidth(i.ChequeNo, kChequeNoWidth))
        return fail(2, TooLongMessage(ChequeNumberField, kChequeNoWidth));
    // An item moves money one way; its direction is told by FLAGS.
    if (i.Price <= Money()) return fail(3, QStringLiteral("จำนวนเงินต้องมากกว่า 0"));
    if (!FitsWidth(i.Script, Width::Script))
        return fail(4, TooLongMessage(ChequeScriptField, Width::Script));
    if (field) *field = -1;
    return QString();
}

// XFLAGS descending groups the items by reconciliation state, with cheque number and then ID
// breaking ties.
QList<TChequeItem> ReconItems(TDataUtil& db, const TReconMonth& m) {
    QList<TChequeItem> items;
    QSqlQuery q = Select(db,
                         QStringLiteral("SELECT ") + kColumns +
                             QStringLiteral(" FROM TB_CHEQUE WHERE BKID=? AND XYEAR=? AND XMONTH=? "
                                            "ORDER BY XFLAGS DESC, CHEQUENO ASC, ID ASC"),
                         {Id(m.Account), m.Year, m.Month});
    while (q.next())
        items.append(ItemOf(q));
    return items;
}

// Each passbook row becomes an item that only the unit has recorded, linked back through Deposit.
// Rows with a negative RESERV are left out.
QList<TChequeItem> PassbookCheques(TDataUtil& db, const TReconMonth& m) {
    RequireMonth(m);
    QList<TChequeItem> items;
    // Only rows paid by cheque or carrying a cheque number: a blank number is
    // stored as a single space, and the carry-forward row is no movement.
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT ID, BILLNO, BILLDATE, SCRIPT, CHECKNO, RECEIVE, PAY FROM TB_DEPOSIT "
                       "WHERE BKID=? AND (USECHECK=1 OR TRIM(CHECKNO)<>'') "
                       "AND (RESERV IS NULL OR RESERV>=0) AND BILLDATE>=? AND BILLDATE<=? "
                       "ORDER BY PAY ASC, CHECKNO ASC, ID ASC"),
        {Id(m.Account), DateToText(m.FirstDay()), DateToText(m.LastDay())});
    while (q.next()) {
        TChequeItem i;
        i.Deposit = L(q, 0);
        i.BillNo = q.value(1).toString().trimmed();
        i.DateText = q.value(2).toString().trimmed();
        i.Script = q.value(3).toString().trimmed();
        i.ChequeNo = q.value(4).toString().trimmed();
        const Money receive = M(q, 5), pay = M(q, 6);
        // A row moves money one way, so the sum is whichever side is set: receive 0 and pay 500
        // gives 500 going out.
        i.Price = receive + pay;
        i.Flags = receive.isZero() ? cdOut : cdIn;
        i.XFlags = crUnitOnly;
        // A row with neither side set has no movement to match.
        if (i.Price.isZero()) continue; // nothing to reconcile
        items.append(i);
    }
    return items;
}

// setUp is set to true only when this call seeded the month. The items are read after the commit,
// outside the lock.
QList<TChequeItem> OpenReconMonth(TDataUtil& db, const TReconMonth& m, bool* setUp) {
    RequireMonth(m);
    if (setUp) *setUp = false;
    // Two PCs opening the same month at once set it up once: the account is
    // held while its items are counted and written.
    RetryOnCollision(db, [&] {
        TTransaction tx(db);
        LockForWrite(db, {.Accounts = {m.Account}});
        RequireAccount(db, m.Account);
        if (!HasItems(db, m)) {
            SetUp(db, m);
            if (setUp) *setUp = true;
        }
        tx.Commit();
    });
    return ReconItems(db, m);
}

// Every item of the month goes, hand-entered and edited ones included, and the passbook rows are
// loaded again in one transaction.
QList<TChequeItem> RestartReconMonth(TDataUtil& db, const TReconMonth& m) {
    RequireMonth(m);
    RetryOnCollision(db, [&] {
        TTransaction tx(db);
        LockForWrite(db, {.Accounts = {m.Account}});
        RequireAccount(db, m.Account);
        Run(db, QStringLiteral("DELETE FROM TB_CHEQUE WHERE BKID=? AND XYEAR=? AND XMONTH=?"),
            {Id(m.Account), m.Year, m.Month});
        SetUp(db, m);
        tx.Commit();
    });
    return ReconItems(db, m);
}

// Gives a default item when the ID is absent, and SaveChequeItem takes Id 0 as not found.
TChequeItem ReadChequeItem(TDataUtil& db, qint64 id) {
    QSqlQuery q = Select(
        db, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM TB_CHEQUE WHERE ID=?"),
        {Id(id)});
    return q.next() ? ItemOf(q) : TChequeItem();
}

// Validates before any transaction. An id of 0 or below inserts a hand-entered item with no
// passbook link. Otherwise the item is rewritten in full, account and month taken from m, so an
// edit can move it to another month.
qint64 SaveChequeItem(TDataUtil& db, const TReconMonth& m, qint64 id, const TChequeItem& item) {
    RequireMonth(m);
    const QString problem = ChequeItemProblem(item);
    if (!problem.isEmpty()) throw OrvError(problem);
    TChequeItem i = item;
    // XFlags outside crBankOnly..crBoth becomes crBoth, and any direction other than cdOut becomes
    // cdIn.
    if (i.XFlags < crBankOnly || i.XFlags > crBoth) i.XFlags = crBoth;
    i.Flags = i.Flags == cdOut ? cdOut : cdIn;
    return RetryOnCollision(db, [&, id]() mutable {
        TTransaction tx(db);
        LockForWrite(db, {.Accounts = {m.Account}});
        RequireAccount(db, m.Account);
        if (id <= 0) {
            i.Deposit = 0;
            id = InsertItem(db, m, i);
        } else {
            const TChequeItem old = ReadChequeItem(db, id);
            if (old.Id == 0) throw OrvError(QStringLiteral("ไม่พบรายการที่แก้ไข อาจถูกลบไปแล้ว"));
            // For an item seeded from the passbook, the passbook row's PAYCHECK mirrors whether
            // both sides have now recorded it: 1 for crBoth, else 0.
            if (old.Deposit > 0)
                Run(db, QStringLiteral("UPDATE TB_DEPOSIT SET PAYCHECK=? WHERE ID=?"),
                    {i.XFlags == crBoth ? 1 : 0, Id(old.Deposit)});
            UpdateRow(db, QStringLiteral("TB_CHEQUE"), id,
                      {{QStringLiteral("BKID"), qlonglong(m.Account)},
                       {QStringLiteral("BILLNO"), i.BillNo.trimmed()},
                       {QStringLiteral("BILLDATE"), i.DateText},
                       {QStringLiteral("CHEQUENO"), i.ChequeNo.trimmed()},
                       {QStringLiteral("SCRIPT"), i.Script.trimmed()},
                       {QStringLiteral("PRICE"), QVariant::fromValue(i.Price)},
                       {QStringLiteral("XMONTH"), m.Month},
                       {QStringLiteral("XYEAR"), m.Year},
                       {QStringLiteral("ACCEPT"), 0},
                       {QStringLiteral("XFLAGS"), i.XFlags},
                       {QStringLiteral("FLAGS"), i.Flags}});
        }
        tx.Commit();
        return id;
    });
}

// Takes no lock and does no check: an absent ID deletes nothing and raises nothing, and the linked
// passbook row is not touched.
void DeleteChequeItem(TDataUtil& db, qint64 id) {
    TTransaction tx(db);
    Run(db, QStringLiteral("DELETE FROM TB_CHEQUE WHERE ID=?"), {Id(id)});
    tx.Commit();
}

// Balance as of day: the BALANCE of the first row with RESERV below 0, by ID, plus receive minus
// pay of every other row of the account dated up to day. Carry 1,000, a receipt of 500 and a
// payment of 200 give 1,300. Without such a row both carry and the start stay 0.
Money PassbookBalanceAt(TDataUtil& db, qint64 account, const QDate& day) {
    // As the passbook's own walk counts it: the first carry-forward row gives
    // the opening balance, every other row moves it.
    qint64 carry = 0;
    Money balance;
    {
        QSqlQuery q = Select(
            db,
            QStringLiteral(
                "SELECT ID, BALANCE FROM TB_DEPOSIT WHERE BKID=? AND RESERV<0 ORDER BY ID ASC"),
            {Id(account)});
        if (q.next()) {
            carry = L(q, 0);
            balance = M(q, 1);
        }
    }
    QSqlQuery q = Select(
        db, QStringLiteral("SELECT ID, RECEIVE, PAY FROM TB_DEPOSIT WHERE BKID=? AND BILLDATE<=?"),
        {Id(account), DateToText(day)});
    while (q.next())
        if (L(q, 0) != carry) balance += M(q, 1) - M(q, 2);
    return balance;
}

// The bank name falls back to the Thai default even when stored blank. A missing register balance
// is taken from the passbook at the month's last day, and Stored reports which case applied. The
// statement balance defaults to 0, and a statement date that is not 8 digits becomes the month's
// last day.
TReconBalances ReadReconBalances(TDataUtil& db, const TReconMonth& m) {
    RequireMonth(m);
    TConfig c(db);
    const QString section = Section(m);
    TReconBalances b;
    b.BankName = c.ReadString(section, QStringLiteral("BName"), QStringLiteral("ธนาคาร"));
    if (b.BankName.trimmed().isEmpty()) b.BankName = QStringLiteral("ธนาคาร");
    // A stored value is told from a missing one by its presence, so a
    // stored 0 stays 0.
    b.Register = c.ReadMoney(section, MonthKey(m, "_1"), Money());
    const bool hasRegister = c.LastStatus() == TConfig::Found;
    if (!hasRegister) b.Register = PassbookBalanceAt(db, m.Account, m.LastDay());
    b.Statement = c.ReadMoney(section, MonthKey(m, "_2"), Money());
    const QString date = c.ReadString(section, MonthKey(m, "_D"), QString());
    b.StatementDate = date.size() == 8 && IsNumeric(date) ? TextToDate(date) : m.LastDay();
    b.Stored = hasRegister;
    return b;
}

// The width check comes before the transaction, so a name that is too long writes nothing. The
// four values are written together, a blank name as the default, and an invalid statement date as
// the month's last day.
void SaveReconBalances(TDataUtil& db, const TReconMonth& m, const TReconBalances& b) {
    RequireMonth(m);
    if (!FitsWidth(b.BankName, Width::BankName))
        throw OrvError(TooLongMessage(QStringLiteral("ธนาคาร"), Width::BankName));
    TTransaction tx(db);
    TConfig c(db);
    const QString section = Section(m);
    const QString name = b.BankName.trimmed();
    c.WriteString(section, QStringLiteral("BName"),
                  name.isEmpty() ? QStringLiteral("ธนาคาร") : name);
    c.WriteMoney(section, MonthKey(m, "_1"), b.Register);
    c.WriteMoney(section, MonthKey(m, "_2"), b.Statement);
    c.WriteString(section, MonthKey(m, "_D"),
                  DateToText(b.StatementDate.isValid() ? b.StatementDate : m.LastDay()));
    tx.Commit();
}

// The sum of the items' prices, 0 for an empty list.
Money TReconStatement::Total(const QList<TChequeItem>& items) {
    Money t;
    for (const TChequeItem& i : items)
        t += i.Price;
    return t;
}

// Statement 10,000, uncashed 1,500, bank-only receipts 200, unit-only receipts 800 and bank
// charges 50 give 10,000 − 1,500 − 200 + 800 + 50 = 9,150.
Money TReconStatement::Adjusted() const {
    return Statement - Total(Uncashed) - Total(BankIn) + Total(UnitIn) + Total(BankOut);
}

// Items recorded by both sides fall into no list. Unit-only payments are uncashed cheques and
// unit-only receipts are deposits the bank has not shown yet; bank-only items go by direction.
TReconStatement ComposeReconStatement(const QList<TChequeItem>& items, Money statement,
                                      Money registerBalance) {
    TReconStatement s;
    s.Statement = statement;
    s.Register = registerBalance;
    for (const TChequeItem& i : items) {
        if (i.XFlags == crUnitOnly)
            (i.Flags == cdOut ? s.Uncashed : s.UnitIn).append(i);
        else if (i.XFlags == crBankOnly)
            // The bank's own entries move its balance away from the unit's
            // either way: money it took in is deducted, its charges added back.
            (i.Flags == cdOut ? s.BankOut : s.BankIn).append(i);
    }
    return s;
}
