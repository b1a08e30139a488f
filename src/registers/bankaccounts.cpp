/*
 * Validates, saves, reads, counts the uses of and deletes bank accounts (TB_BANK) together with
 * their carry-forward rows in the passbook (TB_DEPOSIT rows with a negative RESERV). Saving writes
 * the account row, then adjusts the first carry-forward row to the opening balance and re-derives
 * the balances with WalkBank through a TWriteSink. The opening balance is always read back from
 * that first carry-forward row, not from TB_BANK. An account is deleted only when BankAccountUses
 * finds no movements and no ledger lines, counted in the same transaction as the delete.
 */
#include "registers/bankaccounts.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "ledger/ledgerdetail.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

const QString BankNumberField = QStringLiteral("เลขบัญชี");
const QString BankNameField = QStringLiteral("ชื่อบัญชี");
const QString BankOpeningField = QStringLiteral("ยอดยกมา");

namespace {

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// One carry-forward row: its passbook record number and its balance.
struct CarryRow {
    qint64 id = 0;
    Money balance;
};

// The account's carry-forward rows, first booked first.
std::vector<CarryRow> CarryRows(TDataUtil& db, qint64 account) {
    std::vector<CarryRow> rows;
    QSqlQuery q =
        Select(db,
               QStringLiteral(
                   "SELECT ID, BALANCE FROM TB_DEPOSIT WHERE BKID=? AND RESERV<0 ORDER BY ID ASC"),
               {Id(account)});
    while (q.next())
        rows.push_back({L(q, 0), M(q, 1)});
    return rows;
}

} // namespace

// The checks run in order and the first failure is returned, so a number that is too long hides a
// name that is too long. Widths are measured on the trimmed text.
QString BankAccountProblem(const TBankAccount& a) {
    if (!FitsWidth(a.Number, Width::BankNumber))
        return TooLongMessage(BankNumberField, Width::BankNumber);
    if (!FitsWidth(a.Name, Width::BankName)) return TooLongMessage(BankNameField, Width::BankName);
    // A negative opening balance cannot be carried: the passbook keeps only
    // money the account had.
    if (a.Opening.isNegative()) return QStringLiteral("ยอดยกมาต้องไม่ติดลบ");
    return QString();
}

qint64 SaveBankAccount(TDataUtil& db, int openYear, qint64 id, const TBankAccount& a) {
    // The history operation covers the validation and every retry; the check runs before any
    // transaction is opened.
    THistoryOperation history(db, QStringLiteral("bank-account"),
                              QStringLiteral("บัญชีเงินฝากธนาคาร"));
    const QString problem = BankAccountProblem(a);
    if (!problem.isEmpty()) throw OrvError(problem);
    // The lambda keeps its own copy of id. After an insert that copy holds the new record number,
    // which is what the call returns.
    return RetryOnCollision(db, [&, id]() mutable {
        TTransaction tx(db);
        // A new account always counts as changed, so a nonzero opening balance gets its
        // carry-forward row and the walk runs.
        bool openingChanged = true;
        if (id < 0) {
            id = InsertRow(db, QStringLiteral("TB_BANK"),
                           {{QStringLiteral("BACC"), a.Number.trimmed()},
                            {QStringLiteral("BNAME"), a.Name.trimmed()},
                            {QStringLiteral("BALANCE"), QVariant::fromValue(a.Opening)}});
        } else {
            // The account is locked before it is read, so the existence check and the opening
            // comparison below are made under the lock.
            LockForWrite(db, {.Accounts = {id}});
            QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_BANK WHERE ID=?"), {Id(id)});
            if (!q.next())
                throw OrvError(
                    QStringLiteral("<SaveBankAccount>: bank account %1 does not exist").arg(id));
            // ColumnText stores an empty number or name as a single space.
            Run(db, QStringLiteral("UPDATE TB_BANK SET BACC=?, BNAME=? WHERE ID=?"),
                {ColumnText(a.Number), ColumnText(a.Name), Id(id)});
            // Only a change of opening balance rewrites the passbook; a pure rename skips the
            // walk.
            openingChanged = BankOpening(db, id) != a.Opening;
        }
        if (openingChanged) {
            const std::vector<CarryRow> rows = CarryRows(db, id);
            // Only the first carry-forward row is adjusted and any later ones stay. For example,
            // changing the opening from 500 to 0 deletes that row, while changing it from 0 to 500
            // with no row inserts one dated the first day of openYear's fiscal year.
            if (!rows.empty()) {
                if (!a.Opening.isZero())
                    Run(db, QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=? WHERE ID=?"),
                        {a.Opening.toSqlValue(), Id(rows.front().id)});
                else
                    DeleteRows(db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("ID=?"),
                               {Id(rows.front().id)});
            } else if (!a.Opening.isZero()) {
                // RESERV -1 marks the row as carry-forward, which CarryRows and BankAccountUses
                // rely on.
                InsertRow(db, QStringLiteral("TB_DEPOSIT"),
                          {{QStringLiteral("BKID"), qlonglong(id)},
                           {QStringLiteral("BILLDATE"), FiscalYearStartText(openYear)},
                           {QStringLiteral("SCRIPT"), QStringLiteral("ยอดยกมา")},
                           {QStringLiteral("BALANCE"), QVariant::fromValue(a.Opening)},
                           {QStringLiteral("RESERV"), -1}});
            }
            // The current balance and the running balances follow from the
            // opening balance and the movements.
            TWriteSink sink(db);
            // The walk runs inside the transaction, so its writes commit together with the account
            // and carry-forward changes.
            WalkBank(db, id, sink);
        }
        tx.Commit();
        return id;
    });
}

// A missing account gives empty texts and a zero opening balance.
TBankAccount ReadBankAccount(TDataUtil& db, qint64 id) {
    TBankAccount a;
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT BACC, BNAME FROM TB_BANK WHERE ID=?"), {Id(id)});
    if (!q.next()) return a;
    a.Number = q.value(0).toString().trimmed();
    a.Name = q.value(1).toString().trimmed();
    a.Opening = BankOpening(db, id);
    return a;
}

Money BankOpening(TDataUtil& db, qint64 id) {
    const std::vector<CarryRow> rows = CarryRows(db, id);
    return rows.empty() ? Money() : rows.front().balance;
}

// Adds two counts: passbook rows that are not carry-forward rows (RESERV null or not negative),
// and TB_BUDGET lines with FLAGS 4 whose FLAGX is the account. For example, 3 deposits and 1 such
// line give 4.
int BankAccountUses(TDataUtil& db, qint64 id) {
    int uses = 0;
    for (const char* statement :
         {"SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=? AND (RESERV IS NULL OR RESERV>=0)",
          "SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=4 AND FLAGX=?"}) {
        QSqlQuery q = Select(db, QString::fromLatin1(statement), {Id(id)});
        if (q.next()) uses += q.value(0).toInt();
    }
    return uses;
}

void DeleteBankAccount(TDataUtil& db, qint64 id) {
    THistoryOperation history(db, QStringLiteral("bank-account"),
                              QStringLiteral("บัญชีเงินฝากธนาคาร"));
    TTransaction tx(db);
    // The uses are counted inside the same transaction that deletes.
    const int uses = BankAccountUses(db, id);
    if (uses > 0)
        throw OrvError(QStringLiteral("ลบบัญชีนี้ไม่ได้ เพราะมีรายการฝาก/ถอนอยู่ %1 รายการ").arg(uses));
    // With no uses left, only carry-forward rows remain under BKID, so this removes the opening
    // balance before the account row itself.
    DeleteRows(db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("BKID=?"), {Id(id)});
    Run(db, QStringLiteral("DELETE FROM TB_BANK WHERE ID=?"), {Id(id)});
    tx.Commit();
}

// Balance is the stored TB_BANK column; accounts with the same number fall back to record-number
// order.
QList<TBankAccountRow> ListBankAccounts(TDataUtil& db) {
    QList<TBankAccountRow> rows;
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT ID, BACC, BNAME, BALANCE FROM TB_BANK ORDER BY BACC ASC, ID ASC"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                     q.value(2).toString().trimmed(), Money::fromSqlValue(q.value(3))});
    return rows;
}
