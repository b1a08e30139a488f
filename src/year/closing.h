#pragma once

// Year-end closing: the next fiscal year's database is created and receives
// everything that continues from the open year, as opening records (the
// value 7 in each table's marker column):
//
// - every activity with its balances, as one opening line per activity pair
//   (TB_BUDGET.FLAGS 7), the activities renumbered without gaps;
// - each state-revenue kind with its cash and bank holdings as two opening
//   rows (TB_RDETAIL.FLAGS 7, RESERV2 1 cash, 2 bank);
// - the contract guarantees not withdrawn (TB_INSURE.RESERV2 7);
// - the advances still owed, at what is still owed (TB_DEBT.RESERV 7,
//   CASH = DOCU = 0);
// - the items still with the parent agency, at what remains after
//   withdrawals (TB_GOVEN.FLAGS2 7);
// - the bank accounts with their balances in a carry-forward row
//   (TB_DEPOSIT.RESERV -1, dated the new year's first day);
// - the settings: agency details, print font, the opening code as stored
//   (a code kept in plain text is stored hashed) and the state-revenue and
//   guarantee activities under their new record numbers.
//
// The closed year is only read. The new year is built under a name of its
// own and appears under its real name only when complete; a failure leaves
// no new year behind (see TDialect::BuildName).

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDataUtil;

// Texts of the closing window and of refusals.
extern const QString ClosingCaption; // "ปิดบัญชีประจำปี"
extern const QString ClosingDoneMessage; // "ปิดบัญชีเสร็จเรียบร้อยแล้ว"
extern const QString ClosingCreateFailed; // "พบข้อผิดพลาดในการสร้างฐานข้อมูลใหม่ ไม่สามารถปิดบัญชีได้"
// "กำหนดปี "{typed}" ผิด กำหนดใหม่"
QString ClosingWrongYearMessage(const QString& typed);
// "ปิดบัญชีปี {open} ได้เฉพาะไปเปิดใหม่ให้ปี {open + 1} เท่านั้น"
QString ClosingNextYearOnlyMessage(int openYear);
// "ยืนยันปิดบัญชีปี "{open}" ไปเปิดใหม่ให้ปี "{new}" ใช่หรือไม่ ?"
QString ClosingQuestion(int openYear, int newYear);
// "ตรวจพบแฟ้มข้อมูลปี {new}อยู่ก่อนแล้ว ต้องการปิดบัญชีซ้ำหรือไม่ ?"
QString ClosingReplaceQuestion(int newYear);

// The header of the opening records written into the new year.
struct TClosingHeader {
    QString BillNo;
    QDate Date;
    QString Script;
};
// Date: the new year's first day; description "ปิดบัญชีปี {open} และยกยอดไปตั้งใหม่ในปี {open + 1}".
TClosingHeader DefaultClosingHeader(int openYear);

// What the closing will carry, as the closing window shows it (one text per
// cell; amounts formatted, dates in the short Thai form).
struct TClosingPreview {
    // "#" ("{main}:{sub}", "{main}:-1" for the heading of a main activity
    // with sub-activities), name, cash, bank, parent agency.
    QList<QStringList> Activities;
    QList<QStringList> Revenue; // "#", kind, amount held (cash + bank)
    QList<QStringList>
        Guarantees; // "#", date, number, party, amount, expiry, kind item, state item
    QList<QStringList>
        Advances; // "#", date, number, borrower, amount, repaid, owed, main item, sub item
    QList<QStringList>
        Deposits; // "#", date, number, description, amount left, kind item, main item, sub item
    QList<QStringList> Accounts; // account number, name, balance
};
TClosingPreview LoadClosingPreview(TDataUtil& db);

// What already lies under the new year's name.
enum class TClosingTarget {
    Missing,     // nothing: the closing creates the year
    Replaceable, // only a previous closing's output (or an empty year): kept as a backup and
                 // replaced
    Unfinished,  // a closing that did not finish (marked as still being built): replaced
    InUse,       // bookings or setup entered by hand of its own: never replaced
};
struct TClosingTargetState {
    TClosingTarget State = TClosingTarget::Missing;
    qint64 Records = 0; // records of its own (InUse)
    QStringList Setup;  // setup entered by hand, one item a kind (InUse without records)
};
TClosingTargetState InspectClosingTarget(TDataUtil& db, int newYear);

// The first reason the closing of openYear into newYear is refused, empty
// when it may go ahead: only the year after the open year; a target with
// bookings of its own; a target the engine cannot move aside.
QString CheckClosing(TDataUtil& db, int openYear, int newYear);

struct TClosingSummary {
    int Activities = 0; // opening lines (activity pairs)
    int RevenueKinds = 0;
    int RevenueRows = 0;
    int Guarantees = 0;
    int Advances = 0;
    int Deposits = 0;
    int Accounts = 0;
    Money Total;    // sum of the opening lines (cash + bank + parent agency)
    QString Backup; // the name the replaced year was kept under, empty when none
    // One line for the command line.
    QString Text(int openYear, int newYear) const;
};

using TClosingProgress = std::function<void(const QString& caption, int step, int total)>;

struct TClosingHooks {
    TClosingProgress Progress;
    // Runs on the new database once it has its layout and before it is
    // filled (the tests inject an engine failure there).
    std::function<void(TDataUtil& target)> AfterLayout;
};

// Closes the open year (db, read only) into newYear. Raises OrvError with
// the Thai refusal of CheckClosing, or with the engine's message when the
// closing fails; either way no new year is left behind and an existing one
// is as it was. The stored balances of the closed year must agree with a
// full recomputation (otherwise refused: they would be carried wrong).
TClosingSummary CloseYear(TDataUtil& db, int openYear, int newYear, const TClosingHeader& header,
                          const TClosingHooks& hooks = {});
