#pragma once

// The opening balances of the open fiscal year as plain operations: what the
// year started with (each activity's cash, bank money and parent-agency
// deposits, the state revenue on hand, the contract guarantees held, the
// advances still owed and the items deposited with the parent agency), read
// for the opening-balances form and saved from it.
//
// Every record written here is an opening record: TB_BUDGET.FLAGS 7 (one line
// per activity), TB_RDETAIL.FLAGS 7, TB_INSURE.RESERV2 7, TB_DEBT.RESERV 7,
// TB_GOVEN.FLAGS2 7, and the passbook rows that carry opening bank money
// (TB_DEPOSIT.RESERV = the opening line).

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDataUtil;

// Tab names, as messages name them.
extern const QString OpeningTabActivities; // "ทะเบียนคุมงบประมาณ"
extern const QString OpeningTabRevenue;    // "เงินรายได้แผ่นดิน"
extern const QString OpeningTabGuarantees; // "เงินประกันสัญญา"
extern const QString OpeningTabAdvances;   // "ลูกหนี้เงินยืม"
extern const QString OpeningTabDeposits;   // "เงินฝากต้นสังกัด"

// "มีการตั้งค่าเงินฝากธนาคาร แต่ยังไม่ได้ระบุบัญชีเงินฝากธนาคาร ข้อมูลไม่สมบูรณ์ไม่สามารถบันทึกได้"
extern const QString OpeningNoBankAccount;

// One activity's opening line. Main activities with sub-activities appear as
// heading rows (Sub -1) followed by their sub-activities.
struct TOpeningActivity {
    int Row = 0; // row in the form, for messages (0: position in the list)
    qint64 Main = 0;
    qint64 Sub =
        0; // 0: the main activity itself; -1: heading row of a main activity with sub-activities
    QString Name; // as the form shows it (read only)
    Money Cash;
    Money Bank;
    Money Goven;        // read only: the sum of the activity's parent-agency items
    qint64 Account = 0; // the bank account of the opening bank money
};

// One opening state-revenue amount of one revenue kind.
struct TOpeningRevenue {
    int Row = 0;
    qint64 Id = 0; // TB_RDETAIL record number; 0 for a new row
    QDate Date;
    QString BillNo;
    qint64 Kind = 0; // TB_RREWD
    QString Script;
    Money Amount;
    qint64 Account = 0; // 0: held in cash
};

// One contract guarantee held at the start.
struct TOpeningGuarantee {
    int Row = 0;
    qint64 Id = 0; // TB_INSURE
    QDate Date;
    QString BillNo; // contract number
    QString Party;  // contract party
    Money Amount;
    QDate Expiry;  // may be empty
    int Kind = 1;  // 0 not given, 1 cash, 2 promissory note, 3 bank cheque
    int State = 1; // 0 unknown, 1 held, 2 deposited with the parent agency, 3 withdrawn
};

// One advance still owed at the start.
struct TOpeningAdvance {
    int Row = 0;
    qint64 Id = 0; // TB_DEBT
    QDate Date;
    QString BillNo;
    QString Borrower;
    Money Amount;
    qint64 Main = 0;
    qint64 Sub = 0;
};

// One item on deposit with the parent agency at the start.
struct TOpeningDeposit {
    int Row = 0;
    qint64 Id = 0; // TB_GOVEN
    QDate Date;
    QString BillNo;
    QString Script;
    Money Amount;
    int Kind = 0; // 0 cash, 1 bank cheque, 2 documents / notes / other instruments
    qint64 Main = 0;
    qint64 Sub = 0;
};

struct TOpening {
    // Header: document number, date and description of the opening lines.
    QString BillNo;
    QDate Date;
    QString Script;
    QList<TOpeningActivity> Activities;
    QList<TOpeningRevenue> Revenue;
    QList<TOpeningGuarantee> Guarantees;
    QList<TOpeningAdvance> Advances;
    QList<TOpeningDeposit> Deposits;
};

// The special activities: the state-revenue and the guarantee-money main
// activities (settings Reward and Insure). Their opening lines are not typed:
// they are the totals of the revenue and the guarantee records.
struct TOpeningSetup {
    int OpenYear = 0;
    qint64 RevenueActivity = 0;
    qint64 GuaranteeActivity = 0;
};

// The record number a setting holds ("7" or "7..name"); 0 when none.
qint64 OpeningSettingRecord(const QString& value);

// The default description: "บันทึกยอดยกมาตามเอกสารเลขที่ " + number + " ลว." + the short Thai date.
QString OpeningDescription(const QString& billNo, const QDate& date);

// Code tables of the stored kinds and states: "{code}..{name}".
QStringList GuaranteeKindItems();    // 1..3 (what the form offers)
QString GuaranteeKindItem(int kind); // 0..3
QStringList GuaranteeStateItems();   // 0..3
QStringList DepositKindItems();      // 0..2

// Pick lists of the form: record number ".." name.
struct TOpeningLists {
    QStringList Banks;           // "{ID}..{BACC} :: {BNAME}", by account number
    QStringList RevenueKinds;    // TB_RREWD by record number
    QStringList Mains;           // TB_REGIS1 by record number
    QStringList Subs;            // TB_REGIS2 by record number (all of them)
    QList<qint64> MainsWithSubs; // main activities that have sub-activities
};
TOpeningLists LoadOpeningLists(TDataUtil& db);

// What is stored: the header of the first opening line (the default
// description when there is none), one row per activity in register order
// (heading rows for main activities with sub-activities), and the opening
// records of the other tabs with their record numbers.
TOpening LoadOpening(TDataUtil& db, const TOpeningSetup& setup);

// The message of the first check the opening balances fail, empty when they
// pass. Every message names the tab and row: "แท๊ป "{tab}" บรรทัดที่ {n}: ...".
QString CheckOpening(TDataUtil& db, const TOpeningSetup& setup, const TOpening& opening);

// Saves the opening balances in one transaction; raises OrvError with the
// message of CheckOpening, nothing written, when a check fails.
//
// - Each activity row updates the activity's opening line in place, also to
//   zero, or inserts one when it has money; the parent-agency amount is the
//   sum of the activity's parent-agency items, the state-revenue and the
//   guarantee activities take the totals of their records.
// - Opening bank money lies in one passbook row of the chosen account, kept
//   in step (moved, changed or removed) with the account's balance. Bank
//   money already carried into an account without a row of its own (a year
//   started by the year-end closing) is taken from the account's carried
//   balance instead of raising the account a second time.
// - The records of the other tabs are updated in place by record number, new
//   ones inserted, and only those left out deleted. A record with later
//   movements (clearings, withdrawals) can neither be deleted nor change its
//   amount.
// - Dates are stored as Buddhist-era date texts.
// - The activities and the state-revenue kinds touched are recomputed.
void SaveOpening(TDataUtil& db, const TOpeningSetup& setup, const TOpening& opening);
