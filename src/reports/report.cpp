/*
 * Holds the catalogue of numbered reports and the entry point that prints any report. Each
 * numbered report's title, paper orientation, page numbering, date needs and availability come
 * from one table indexed by report number. kPortraitMask is shared by that table and
 * ReportLandscape, while the two activity registers are described by their kind instead.
 * ComposeReport checks the environment and parameters, opens the print document with the settings
 * these give, then hands a TReportRun to the printer chosen by kind and number. Any failed check,
 * or a number without a printer, ends in an OrvError.
 */
#include "reports/report.h"

#include "common/errors.h"
#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/reportdoc.h"
#include "reports/reportsql.h"

namespace {

// Used when the year's settings name no font.
const QString kDefaultFont = QStringLiteral("AngsanaUPC");

// Numbers below 32 that print on portrait paper; every other number,
// and the two registers of an activity, print on landscape paper.
constexpr quint32 kPortraitMask = (1u << 0) | (1u << 4) | (1u << 7) | (1u << 8) | (1u << 12) |
                                  (1u << 14) | (1u << 15) | (1u << 16) | (1u << 18) | (1u << 19) |
                                  (1u << 20);

// Landscape is the inverse of the number's bit in kPortraitMask, and only 19 and 20 print without
// page numbers. no must be below 32 for the shift, as every table entry is.
TReportInfo Info(int no, const char* title, TReportDates dates, bool available = false) {
    const bool portrait = (kPortraitMask >> no) & 1u;
    return TReportInfo{no,       QString::fromUtf8(title), !portrait, no != 19 && no != 20, dates,
                       available};
}

} // namespace

TReportParams TReportParams::Numbered(int reportNo, const QDate& from, const QDate& to) {
    TReportParams p;
    p.Kind = TReportKind::Numbered;
    p.ReportNo = reportNo;
    p.DateFrom = from;
    p.DateTo = to;
    return p;
}

TReportParams TReportParams::Register(qint64 main, qint64 sub, const QDate& from, const QDate& to) {
    TReportParams p;
    p.Kind = TReportKind::Register;
    p.Main = main;
    p.Sub = sub;
    p.DateFrom = from;
    p.DateTo = to;
    return p;
}

TReportParams TReportParams::RegisterByCategory(qint64 main, qint64 sub, const QDate& from,
                                                const QDate& to) {
    // Takes everything from Register and changes only the kind.
    TReportParams p = Register(main, sub, from, to);
    p.Kind = TReportKind::RegisterByCategory;
    return p;
}

// Splits an activity code into a register request. 1203 gives the register of main 12, sub 3, and
// 20005 gives the by-category register of main 2, sub 5. Codes below 100 leave p untouched and
// return false, and the dates are never changed.
bool ActivityReportByNumber(qint64 number, TReportParams& p) {
    if (number >= 100 && number <= 9999) {
        p.Kind = TReportKind::Register;
        p.Main = number / 100;
        p.Sub = number % 100;
        return true;
    }
    if (number >= 10000) {
        p.Kind = TReportKind::RegisterByCategory;
        p.Main = number / 10000;
        p.Sub = number % 10000;
        return true;
    }
    return false;
}

const QList<TReportInfo>& ReportTable() {
    using D = TReportDates;
    // Built once on first use; entry i has number i, which FindReport relies on.
    static const QList<TReportInfo> table = {
        Info(0, "ยอดคงเหลือบัญชีเงินฝากธนาคาร", D::None, true),
        Info(1, "รายละเอียดฝาก - ถอนบัญชีเงินฝากธนาคาร", D::Range, true),
        Info(2, "บัญชีเงินฝากต้นสังกัด", D::Range, true),
        Info(3, "บัญชีลูกหนี้เงินยืม", D::None, true),
        Info(4, "บัญชีสรุปรายจ่ายตามหมวดรายจ่าย", D::None, true),
        Info(5, "ทะเบียนคุมหลักฐานการรับเงิน", D::Range, true),
        Info(6, "ทะเบียนคุมหลักฐานการจ่ายเงิน", D::Range, true),
        Info(7, "รายงานเงินคงเหลือประจำวัน", D::Single, true),
        Info(8, "บัญชีสรุปยอดเงินคงเหลือ", D::None, true),
        Info(9, "ทะเบียนเงินรับฝากประกันสัญญา", D::None, true),
        Info(10, "รายการเปิดบัญชี", D::None, true),
        Info(11, "ทะเบียนคุมเงินรายได้แผ่นดิน", D::None, true),
        Info(12, "บันทึกการรับเงินเพื่อเก็บรักษา", D::Single, true),
        Info(13, "สมุดเงินสด", D::Range, true),
        Info(14, "ทะเบียนการยืมเงินระหว่างกิจกรรม", D::None, true),
        Info(15, "ทะเบียนคุมใบสำคัญคู่จ่าย", D::Range, true),
        Info(16, "บัญชีสรุปการจ่ายเงินนอกงบประมาณ ตามหมวดรายจ่าย", D::None, true),
        Info(17, "ทะเบียนคุมหลักฐานการจ่ายเงิน", D::Range, true),
        Info(18, "งบเทียบยอดเงินฝากธนาคาร", D::None, true),
        Info(19, "สัญญาการยืมเงิน", D::None, true),
        Info(20, "รายการส่งใช้เงินยืม", D::None, true),
    };
    return table;
}

const TReportInfo* FindReport(int reportNo) {
    const QList<TReportInfo>& t = ReportTable();
    // Out-of-range numbers give nullptr, which the callers treat as an unknown report.
    return reportNo >= 0 && reportNo < t.size() ? &t[reportNo] : nullptr;
}

bool ReportLandscape(const TReportParams& p) {
    if (p.Kind != TReportKind::Numbered) return true;
    // Numbers outside the mask's 32 bits print landscape, as do numbers 21 to 31, whose bits are
    // clear.
    if (p.ReportNo < 0 || p.ReportNo >= 32) return true;
    return !((kPortraitMask >> p.ReportNo) & 1u);
}

bool ReportPageNumbers(const TReportParams& p) {
    return p.Kind != TReportKind::Numbered || (p.ReportNo != 19 && p.ReportNo != 20);
}

TReportDates ReportDatesAsked(const TReportParams& p) {
    // The registers always ask for a date range; an unknown number asks for none.
    if (p.Kind != TReportKind::Numbered) return TReportDates::Range;
    const TReportInfo* info = FindReport(p.ReportNo);
    return info ? info->Dates : TReportDates::None;
}

bool ReportAvailable(const TReportParams& p) {
    switch (p.Kind) {
    case TReportKind::Register:
        return true;
    case TReportKind::RegisterByCategory:
        return true;
    case TReportKind::Numbered:
        break;
    }
    // A number is available only if it is in the table and marked so.
    const TReportInfo* info = FindReport(p.ReportNo);
    return info && info->Available;
}

QString ReportDescription(const TReportParams& p) {
    // Sub 0 shows the main alone: main 12 with sub 3 reads 12/3, and with sub 0 reads 12.
    const QString activity =
        p.Sub ? QStringLiteral("%1/%2").arg(p.Main).arg(p.Sub) : QString::number(p.Main);
    switch (p.Kind) {
    case TReportKind::Register:
        return QStringLiteral("the register of activity ") + activity;
    case TReportKind::RegisterByCategory:
        return QStringLiteral("the register by expense category of activity ") + activity;
    case TReportKind::Numbered:
        break;
    }
    return QStringLiteral("report %1").arg(p.ReportNo);
}

// Empty for a numbered report or an existing activity. Sub 0 needs no lookup, a negative sub is
// refused, and any other sub-activity must belong to the given main.
QString ReportActivityProblem(TDataUtil& db, const TReportParams& p) {
    if (p.Kind == TReportKind::Numbered) return QString();
    if (p.Main <= 0 ||
        CountRows(db, QStringLiteral("FROM TB_REGIS1 WHERE ID=") + QString::number(p.Main)) == 0)
        return QStringLiteral("activity %1 does not exist").arg(p.Main);
    if (p.Sub < 0 ||
        (p.Sub > 0 &&
         CountRows(db, QStringLiteral("FROM TB_REGIS2 WHERE ID=") + QString::number(p.Sub) +
                           QStringLiteral(" AND R1ID=") + QString::number(p.Main)) == 0))
        return QStringLiteral("sub-activity %1 of activity %2 does not exist")
            .arg(p.Sub)
            .arg(p.Main);
    return QString();
}

TReportEnv TReportEnv::FromDataModule(TDatFrm& dm, TReportProgress* progress) {
    TReportEnv env;
    env.Db = &dm.Data();
    env.Year = dm.OpenYearNumber();
    env.Settings = dm.Settings();
    env.Progress = progress;
    return env;
}

// A font name that is blank after trimming falls back to the default font.
QString ReportFontName(const TYearSettings& s) {
    const QString f = s.Font.trimmed();
    return f.isEmpty() ? kDefaultFont : f;
}

QString PlainAmount(Money amount) {
    // An amount that rounds to zero at two places prints 0.00, so -0.004 is not shown as a
    // negative; any other negative prints a minus before the cell text of its magnitude.
    if (amount.rounded(2).isZero()) return QStringLiteral("0.00");
    if (amount.isNegative()) return u'-' + AmountCell(-amount);
    return AmountCell(amount);
}

namespace {

QString JobTitle(const TReportParams& p) {
    if (p.Kind == TReportKind::Register) return QStringLiteral("ทะเบียนเงินนอกงบประมาณ");
    if (p.Kind == TReportKind::RegisterByCategory)
        return QStringLiteral("บัญชีจ่ายเงินนอกงบประมาณ ตามหมวดรายจ่าย");
    const TReportInfo* info = FindReport(p.ReportNo);
    return info ? info->Title : QStringLiteral("รายงาน");
}

} // namespace

// Paging is left to the printers, which call NewPage themselves. Output goes to preview with
// half-unit margins and grey page numbers in the report font, and BeginDoc comes after every
// setting.
void BeginReportDocument(TPrintControl& pc, const QString& job, bool landscape, bool pageNumbers,
                         const QString& font) {
    pc.SetAutoPaging(false);
    pc.SetTitle(job);
    pc.SetShowProgress(true);
    pc.SetPrintMode(TDestination::tdPreview);
    pc.SetOrientation(landscape ? TPrinterOrientation::Landscape : TPrinterOrientation::Portrait);
    pc.SetPageNumber(pageNumbers);
    pc.SetMargins(0.5, 0.5, 0.5, 0.5);
    pc.SetLineSpacing(1.0);
    pc.SetPageNumberFormat(QStringLiteral("หน้า"), 1, 0.5, font, 14, fsNone, QColor(192, 192, 192));
    pc.BeginDoc();
}

void ComposeReport(const TReportEnv& env, const TReportParams& params, TPrintControl& pc) {
    // Every check runs before the document is opened, in this order: database, availability, both
    // dates, then the activity. A failure therefore leaves the print control untouched.
    if (!env.Db) throw OrvError(QStringLiteral("Report: no database is open"));
    if (!ReportAvailable(params))
        throw OrvError(QStringLiteral("Report: %1 is not available in this version")
                           .arg(ReportDescription(params)));
    if (!params.DateFrom.isValid() || !params.DateTo.isValid())
        throw OrvError(QStringLiteral("Report: the report dates are not set"));
    const QString problem = ReportActivityProblem(*env.Db, params);
    if (!problem.isEmpty()) throw OrvError(QStringLiteral("Report: ") + problem);

    BeginReportDocument(pc, JobTitle(params), ReportLandscape(params), ReportPageNumbers(params),
                        ReportFontName(env.Settings));

    TReportRun run(env, params, pc);
    // The guard is bound to run for the rest of the call, including when a printer throws.
    TProgressGuard guard{run};
    switch (params.Kind) {
    case TReportKind::Register:
        PrintActivityRegister(run);
        return;
    case TReportKind::RegisterByCategory:
        PrintCategoryRegister(run);
        return;
    case TReportKind::Numbered:
        // Numbers 5, 6 and 17 share one printer; any number without a case falls through to the
        // error below.
        switch (params.ReportNo) {
        case 0:
            PrintBankBalances(run);
            return;
        case 1:
            PrintBankMovements(run);
            return;
        case 2:
            PrintParentDeposits(run);
            return;
        case 4:
            PrintCategoryBalances(run);
            return;
        case 5:
        case 6:
        case 17:
            PrintEvidenceRegister(run);
            return;
        case 8:
            PrintBalanceSummary(run);
            return;
        case 12:
            PrintSafekeeping(run);
            return;
        case 15:
            PrintVoucherRegister(run);
            return;
        case 16:
            PrintCategorySpending(run);
            return;
        case 3:
            PrintAdvanceRegister(run);
            return;
        case 7:
            PrintDailyReport(run);
            return;
        case 9:
            PrintGuaranteeRegister(run);
            return;
        case 10:
            PrintOpeningList(run);
            return;
        case 11:
            PrintRevenueRegister(run);
            return;
        case 13:
            PrintCashBook(run);
            return;
        case 14:
            PrintBorrowRegister(run);
            return;
        case 18:
            PrintReconStatement(run);
            return;
        case 19:
            PrintLoanContract(run);
            return;
        case 20:
            PrintRepaymentList(run);
            return;
        default:
            break;
        }
        break;
    }
    // Reached only by a numbered report with no printer, which gets the same message as an
    // unavailable report.
    throw OrvError(QStringLiteral("Report: %1 is not available in this version")
                       .arg(ReportDescription(params)));
}
