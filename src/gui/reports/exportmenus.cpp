/*
 * Turns the three spreadsheet entries into ExportSheet calls. ExportSheet proposes dates inside
 * the open fiscal year, asks for them through AskDates limited to that year, asks for a file name,
 * then runs one of the book exports with a progress window built from the data module. An OrvError
 * thrown by the export becomes an error box and false; success ends in an information box and
 * true.
 */
#include "gui/reports/exportmenus.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datamodule.h"
#include "export/bookexports.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/reports/datefrm.h"
#include "gui/reports/reportprint.h"

#include <QDir>
#include <QFileInfo>

// The empty string after the switch is reached only for a value outside the three kinds.
QString SheetFileName(TSheetKind kind) {
    switch (kind) {
    case TSheetKind::Daily:
        return QStringLiteral("รายงานเงินคงเหลือประจำวัน.xlsx");
    case TSheetKind::CashBook:
        return QStringLiteral("สมุดเงินสด.xlsx");
    case TSheetKind::Vouchers:
        return QStringLiteral("ทะเบียนคุมใบสำคัญคู่จ่าย.xlsx");
    }
    return QString();
}

bool ExportSheet(TDatFrm& dm, TSheetKind kind, QWidget* parent, const QDate& today) {
    const int year = dm.OpenYearNumber();
    // One day for the daily sheet; else the year's first day to today (the
    // year's end once it is over), as the printed reports propose.
    QDate to = DefaultDateInYear(year, today), from = to;
    // Ranges start on 1 October: a `to` of 15 May 2024 gives month 5, below 10, so `from` is 1
    // October 2023; a `to` of 3 November 2024 gives 1 October 2024.
    if (kind != TSheetKind::Daily) from = QDate(to.month() < 10 ? to.year() - 1 : to.year(), 10, 1);
    if (!AskDates(kind != TSheetKind::Daily, from, to, parent, year)) return false;
    // `to` would otherwise keep the hidden second picker's date; setting it to `from` makes both
    // dates the chosen day.
    if (kind == TSheetKind::Daily) to = from;

    QString file = Msg::SaveFileName(
        QStringLiteral("บันทึกเป็นไฟล์สเปรดชีต"), QDir::home().filePath(SheetFileName(kind)),
        QStringLiteral("Spread Sheet File(s). (*.xlsx);;All File(s). (*.*)"), parent);
    if (file.isEmpty()) return false;
    // Only a name with no suffix at all gets .xlsx appended; any other suffix is kept as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xlsx");

    const QString quoted = QStringLiteral("\"") + file + QStringLiteral("\"");
    try {
        // The progress window is scoped to the try block, so it is destroyed before either message
        // box appears.
        TReportProgressWindow progress(parent);
        const TReportEnv env = TReportEnv::FromDataModule(dm, &progress);
        switch (kind) {
        case TSheetKind::Daily:
            ExportDailySheet(env, from, file);
            break;
        case TSheetKind::CashBook:
            ExportCashBookSheet(env, from, to, file);
            break;
        case TSheetKind::Vouchers:
            ExportVoucherSheet(env, from, to, file);
            break;
        }
    } catch (const OrvError& e) {
        Msg::Error(QStringLiteral("บันทึกข้อมูลใน ") + quoted +
                       QStringLiteral(" ไม่สำเร็จ ไฟล์เดิม (ถ้ามี) ยังอยู่ตามเดิม\n") + e.message(),
                   parent);
        return false;
    }
    Msg::Information(QStringLiteral("บันทึกข้อมูลใน ") + quoted + QStringLiteral(" เสร็จแล้ว"), parent);
    return true;
}

void RegisterExportMenus() {
    TMainOpeners& o = MainOpeners();
    // Each handler does nothing when the window has no data module, and drops the result because
    // ExportSheet has already told the user.
    auto opener = [](TSheetKind kind) {
        return [kind](TMainFrm& w) {
            if (TDatFrm* dm = w.DataModule()) ExportSheet(*dm, kind, &w);
        };
    };
    o.DailySpreadsheet = opener(TSheetKind::Daily);
    o.CashBookSpreadsheet = opener(TSheetKind::CashBook);
    o.VoucherSpreadsheet = opener(TSheetKind::Vouchers);
}
