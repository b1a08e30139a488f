#pragma once

// The side registers that sit beside the ledger, read as plain rows for the
// related-registers viewer and its spreadsheets: bank accounts and their
// passbooks, expense-category totals, advances with their clearing,
// parent-agency deposits and borrowing between activities; the totals each
// page shows; and the viewer's one change, deleting a passbook row that
// nothing owns any more.

#include "common/money.h"
#include "registers/bankaccounts.h"

#include <QList>
#include <QString>

class TDataUtil;

// The viewer's pages, in their order.
enum TRelatedPage {
    rpBankAccounts = 0,
    rpCategories = 1,
    rpAdvances = 2,
    rpAgencyDeposits = 3,
    rpBorrowing = 4,
};
constexpr int RelatedPageCount = 5;

// --- bank accounts and passbooks --------------------------------------------------

// One passbook row (TB_DEPOSIT).
struct TPassbookLine {
    qint64 Id = 0;
    QString BillNo;
    QString DateText; // BILLDATE as stored
    QString Script;
    Money Receive;
    Money Pay;
    Money Balance;
    qint64 Owner = 0; // RESERV: the ledger line; -1 the carry-forward row
};

// The passbook of an account by date, then record number (none for 0).
QList<TPassbookLine> PassbookLines(TDataUtil& db, qint64 account);
// "รวม {n} บัญชี  ยอดเงินฝากคงเหลือ {total} บาท"
QString BankAccountsTotalText(const QList<TBankAccountRow>& accounts);

// What keeps a passbook row alive. Rows of a ledger line, or of a
// state-revenue row that names them, change only with that entry; the
// carry-forward row is the account's opening balance.
enum TPassbookOwnerKind {
    pokNone = 0,    // nothing: the row may be deleted
    pokOpening = 1, // the account's carry-forward row
    pokLine = 2,    // a ledger line (TB_BUDGET)
    pokRevenue = 3, // a state-revenue row (TB_RDETAIL.RESERV4)
};
struct TPassbookOwner {
    int Kind = pokNone;
    qint64 Id = 0;
    QString BillNo;
    QString DateText;
    QString Name; // the activity of a line, the revenue type of a revenue row
};
TPassbookOwner PassbookRowOwner(TDataUtil& db, qint64 row);
// Why the row cannot be deleted, naming its owner; empty for pokNone.
QString PassbookOwnerMessage(const TPassbookOwner& owner);
// 'ลบ "{BILLNO} ลว.{date}" ใช่หรือไม่ ?'
QString PassbookDeleteQuestion(const TPassbookLine& line);
// Deletes a passbook row that nothing owns, in one transaction, and derives
// the account's running balances and balance again. Raises OrvError with a
// Thai message (nothing changed) when the row is gone or still owned.
void DeletePassbookRow(TDataUtil& db, qint64 row);

// --- expense categories -------------------------------------------------------------

struct TCategoryTotal {
    qint64 Id = 0;
    QString Name;
    Money Balance;
};
QList<TCategoryTotal> CategoryTotals(TDataUtil& db);
// "รวมทุกหมวดรายจ่าย {total} บาท"
QString CategoryTotalsText(const QList<TCategoryTotal>& rows);

// --- advances -------------------------------------------------------------------------

struct TAdvanceLine {
    qint64 Id = 0;
    QString Activity; // the main activity's name
    QString BillNo;
    QString DateText;
    QString Borrower; // SCRIPT
    Money Amount;     // RECEIVE
    QString DocNo;    // cleared with documents: DNUMB, DDATE, DOCU
    QString DocDate;
    Money Docs;
    QString CashNo; // repaid in cash: CNUMB, CDATE, CASH
    QString CashDate;
    Money Cash;
    Money Outstanding() const { return Amount - Docs - Cash; }
};
QList<TAdvanceLine> AdvanceLines(TDataUtil& db);
// "ยอดยืม {a}  ส่งใช้เป็นเอกสาร {d}  ส่งใช้เป็นเงินสด {c}  คงเหลือ {o} บาท"
QString AdvanceTotalsText(const QList<TAdvanceLine>& rows);

// --- parent-agency deposits -----------------------------------------------------------

struct TAgencyDeposit {
    qint64 Id = 0;
    QString Activity;
    QString BillNo;
    QString DateText;
    int Form = 0; // FLAGS1
    Money Amount; // RECEIVE
    QString WithdrawDate;
    QString WithdrawNo;
    Money Withdrawn;
    Money Held() const { return Amount - Withdrawn; }
    // Taken back in full: a deposit partly taken back is still held.
    bool FullyWithdrawn() const {
        return !Withdrawn.isZero() && (Held().isZero() || Held().isNegative());
    }
};
// "เงินสด", "เช็คธนาคาร", "เอกสาร/ตั๋วสัญญา/ตราสารอื่น"; empty for other values.
QString AgencyDepositFormName(int form);
QList<TAgencyDeposit> AgencyDeposits(TDataUtil& db);
// "ส่งฝาก {a}  ถอนแล้ว {w}  คงเหลือ {h} บาท"
QString AgencyDepositTotalsText(const QList<TAgencyDeposit>& rows);

// --- borrowing between activities -----------------------------------------------------

struct TBorrowingLine {
    qint64 Id = 0;
    QString BorrowerMain;
    QString BorrowerSub;
    QString LenderMain;
    QString LenderSub;
    QString BillNo;
    QString DateText;
    Money Amount;    // CASH
    QString PayDate; // the latest repayment
    Money Open;      // not yet paid back
};
QList<TBorrowingLine> BorrowingLines(TDataUtil& db);
// "ยืมรวม {n} รายการ {a}  ยังไม่คืน {o} บาท"
QString BorrowingTotalsText(const QList<TBorrowingLine>& rows);

// Short Thai date of a stored date text, empty for a blank one.
QString RelatedDateCell(const QString& dateText);
// An amount as the grids show it: "###,###,###,##0.00", empty for zero.
QString RelatedAmountCell(Money amount);
