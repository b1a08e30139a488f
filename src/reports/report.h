#pragma once

// The report framework: what every printed register and statement shares.
// A report is chosen by its kind and number, composed on one TPrintControl
// page by page while its queries are walked row by row, and then previewed,
// printed or saved as PDF by whoever started it.
//
// Composition needs no window: the desktop program wraps it with the date
// dialog, the progress window and the preview (reportprint.h); the command
// line writes the pages as PDF (reportcli.h); tests read the recorded pages.

#include "common/money.h"
#include "data/datamodule.h"

#include <QDate>
#include <QList>
#include <QString>

class TDataUtil;
class TPrintControl;

// Which routine a report runs. Numbered reports are told apart by their
// number (0 .. 20). The two registers of one activity carry the activity as
// two record numbers of their own, so that any pair of record numbers (a
// sub-activity numbered 100 or more, a main activity numbered 100 or more)
// reaches the right activity.
enum class TReportKind {
    Numbered,
    Register,           // off-budget money register of one activity
    RegisterByCategory, // off-budget payments of one activity by expense category
};

// The daily remaining-money report's two conditions.
enum TDailyScope { dsWithMoney = 0, dsAllActivities = 1 };
enum TDailyZeros { dzZeroText = 0, dzBlank = 1 };

struct TReportParams {
    TReportKind Kind = TReportKind::Numbered;
    int ReportNo = 0;  // for numbered reports
    qint64 Main = 0;   // the activity of the register kinds
    qint64 Sub = 0;    // 0: the main activity itself (with all its sub-activities)
    QDate DateFrom;    // first day, or the single day
    QDate DateTo;      // last day; equal to DateFrom for one-day reports
    qint64 Record = 0; // the record a report works on (a bank account, a loan)
    QString FinanceOfficer;
    // Report 7: -1 means "ask" (the desktop program asks; composition takes 0).
    int DailyScope = -1;
    int DailyZeros = -1;

    static TReportParams Numbered(int reportNo, const QDate& from, const QDate& to);
    static TReportParams Register(qint64 main, qint64 sub, const QDate& from, const QDate& to);
    static TReportParams RegisterByCategory(qint64 main, qint64 sub, const QDate& from,
                                            const QDate& to);
};

// The dates a report asks for before it starts.
enum class TReportDates { None, Single, Range };

// One entry of the report table.
struct TReportInfo {
    int ReportNo;
    QString Title; // as printed
    bool Landscape;
    bool PageNumbers;
    TReportDates Dates; // what the menu asks before the report
    bool Available;     // composed by this build
};

// The report a menu number stands for, as the main window numbers its
// per-activity entries: main x 100 + sub (100 .. 9999) for the register of an
// activity, main x 10000 + sub (10000 and above) for its payments by expense
// category. False for any other number (0 .. 20 are the numbered reports).
bool ActivityReportByNumber(qint64 number, TReportParams& p);

// The numbered reports 0 .. 20 in number order.
const QList<TReportInfo>& ReportTable();
// The entry of a numbered report; nullptr outside 0 .. 20.
const TReportInfo* FindReport(int reportNo);

// Landscape or portrait, page numbers or not, by the report's kind and number.
bool ReportLandscape(const TReportParams& p);
bool ReportPageNumbers(const TReportParams& p);
TReportDates ReportDatesAsked(const TReportParams& p);
// Whether this build composes the report.
bool ReportAvailable(const TReportParams& p);
// Why the activity of a register cannot be printed (the main activity does
// not exist, or the sub-activity is not one of its own); empty when it can,
// and for the numbered reports.
QString ReportActivityProblem(TDataUtil& db, const TReportParams& p);
// A short description for messages ("report 13", "the register of activity 3/105").
QString ReportDescription(const TReportParams& p);

// The progress of a report's composition: one step per row its main query
// returns. The desktop program shows the progress window; the command line
// and tests pass their own.
class TReportProgress {
public:
    virtual ~TReportProgress() = default;
    virtual void Start(const QString& caption, int maximum) = 0;
    virtual void Step() = 0;
    virtual void Finish() = 0;
};

// What a report reads besides its parameters: the open year's database, its
// number and the agency settings.
struct TReportEnv {
    TDataUtil* Db = nullptr;
    int Year = 0;           // the open fiscal year (Buddhist era)
    TYearSettings Settings; // Company, Owner, Reward, Insure, BossName, Position, Font
    TReportProgress* Progress = nullptr;

    static TReportEnv FromDataModule(TDatFrm& dm, TReportProgress* progress = nullptr);
};

// Sets the print control up for the report (orientation, page numbers,
// margins, page-number format, job title), opens the document and composes
// the report into it. The document is left open: the caller ends it
// (EndDoc for the preview, SaveAsPdf for a file). Raises OrvError on a
// database or print-engine error, and for a report this build does not
// compose.
void ComposeReport(const TReportEnv& env, const TReportParams& params, TPrintControl& pc);

// The font of all report text: the configured print font, or the default.
QString ReportFontName(const TYearSettings& s);

// "0.00" for zero, a leading minus for negatives, grouped thousands.
QString PlainAmount(Money amount);

// The printed change log of the year (data/history.h) over the days given:
// A4 upright, the common heading, one row a change (time, user, operation,
// the record and what changed). Leaves the document open like ComposeReport.
extern const QString ChangeLogTitle; // "ประวัติการแก้ไขข้อมูล"
void ComposeChangeLog(const TReportEnv& env, const QDate& from, const QDate& to, TPrintControl& pc);
