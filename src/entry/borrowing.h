#pragma once

// Borrowing between activities as plain operations: an activity borrows from
// another and pays it back, in one go or in parts. Every movement is two
// ledger lines, one in each activity (kinds 13 money in, 14 money out), and
// both activities are recomputed; the record (TB_BDDEBT) keeps the loan and
// notes its latest repayment.

#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class TDataUtil;

// The purse the money moves in (TB_BDDEBT.TYPES, TB_BUDGET.RESERV1).
enum TBorrowPurse {
    bpCash = 0, // "เป็นเงินสด"
    bpBank = 1, // "เป็นเงินฝากธนาคาร"
};

struct TBorrowing {
    qint64 Main = 0; // the borrowing activity
    qint64 Sub = 0;
    qint64 LenderMain = 0; // the lending activity
    qint64 LenderSub = 0;
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    int Purse = bpCash;
};

struct TBorrowPayBack {
    qint64 Record = 0; // the borrowing paid back
    QString BillNo;
    QDate Date;
    QString Script;
    Money Amount;
    int Purse = bpCash; // the purse the borrower pays from and the lender receives into
};

// What is left to pay back on a borrowing.
struct TBorrowState {
    bool Found = false;
    Money Amount; // borrowed
    Money Repaid;
    Money Open() const { return Amount - Repaid; }
};
TBorrowState BorrowState(TDataUtil& db, qint64 record);

// The purses of an activity as its register row holds them (the
// sub-activity's row, or the main activity's when sub is 0).
struct TActivityPurses {
    Money Cash;
    Money Bank;
};
TActivityPurses ActivityPurses(TDataUtil& db, qint64 main, qint64 sub);

// An activity the borrowing form offers as a lender.
struct TLenderChoice {
    qint64 Id = 0;
    QString Name;
};
// The main activities that can lend to (main, sub), by record number: all of
// them, less the borrower itself when it borrows as a main activity.
std::vector<TLenderChoice> LenderMains(TDataUtil& db, qint64 main, qint64 sub);
// The sub-activities of lenderMain that can lend to sub: all but sub itself.
std::vector<TLenderChoice> LenderSubs(TDataUtil& db, qint64 lenderMain, qint64 sub);

// A borrowing as the form lists it (TB_BDDEBT); the dates are stored texts.
struct TBorrowingRow {
    qint64 Record = 0;
    QString LenderMain, LenderSub; // names as recorded with the loan
    QString BillDate, BillNo;
    Money Amount;
    QString PayDate; // of the latest repayment
    int Purse = bpCash;
};
// The borrowings of (main, sub), oldest first.
std::vector<TBorrowingRow> Borrowings(TDataUtil& db, qint64 main, qint64 sub);
// One borrowing; nothing when the record is gone.
std::optional<TBorrowingRow> Borrowing(TDataUtil& db, qint64 record);

// Messages of the checks.
extern const QString BorrowNoAmount; // "ยังไม่ได้ระบุจำนวนเงิน"
extern const QString BorrowNoLender; // "ยังไม่ได้เลือกกิจกรรมที่ให้ยืม"
extern const QString BorrowNoLenderSub; // "ยังไม่ได้เลือกกิจกรรมย่อยที่ให้ยืม"
extern const QString BorrowSameActivity; // lender and borrower are one activity
extern const QString BorrowNoRecord; // "ยังไม่ได้เลือกรายการยืมที่จะใช้คืน"
extern const QString BorrowRepaidInFull; // "รายการยืมนี้ใช้คืนครบแล้ว"
// 'เงินที่ยืม "1,000.00" มากกว่าในทะเบียน ไม่สามารถทำรายการได้'
QString BorrowOverBalance(Money amount);
// 'เงินที่ใช้คืน "1,000.00" มากกว่าในทะเบียน ไม่สามารถทำรายการได้'
QString RepayOverBalance(Money amount);
// 'เงินที่ใช้คืน "…" มากกว่ายอดค้างชำระคืน "…" ไม่สามารถทำรายการได้'
QString RepayOverOpen(Money amount, Money open);
// 'จำนวนเงินยืม "…" น้อยกว่าที่ใช้คืนแล้ว "…" ไม่สามารถทำรายการได้'
QString BorrowBelowRepaid(Money amount, Money repaid);

// "บันทึกยืมจากกิจกรรม" + lender [+ " (" + lender's sub-activity + ")"]
QString BorrowDescription(const QString& lenderMain, const QString& lenderSub);
// "บันทึกคืนเงินยืมจากกิจกรรม" + lender [+ " (" + lender's sub-activity + ")"]
QString RepayDescription(const QString& lenderMain, const QString& lenderSub);

// Writes a new borrowing in one transaction and returns its record. Raises
// OrvError (Thai), with nothing written, when the amount is not above 0, a
// text does not fit its column, the borrower takes no lines, no lender is
// chosen (a sub-activity where the lender has some), the lender is the
// borrower, the lender's purse holds less than the amount, or the date lies
// outside the open year.
qint64 SaveBorrowing(TDataUtil& db, int openYear, const TBorrowing& borrowing);

// Writes a repayment (all or part of what is open) in one transaction and
// returns the borrower's line. Raises OrvError (Thai), with nothing written,
// when the amount is not above 0 or above what is open, the borrowing is
// missing or repaid in full, a text does not fit, or the borrower's purse
// holds less than the amount, or the date lies outside the open year.
qint64 SaveRepayment(TDataUtil& db, int openYear, const TBorrowPayBack& repayment);

// Changes the amount of the movement a line belongs to (the loan or one
// repayment), both lines and the record, and recomputes both activities, in
// one transaction. A loan cannot fall below what has been paid back, a
// repayment cannot exceed what is open; the purse that gives more must hold
// the difference. Raises OrvError (Thai) with nothing changed otherwise.
void ChangeBorrowAmount(TDataUtil& db, qint64 line, Money amount);
