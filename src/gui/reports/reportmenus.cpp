/*
 * Fills four entries of the main window's opener table. The two start entries take the window's
 * data module, do nothing when it has none, and pass parameters with null dates to StartReport,
 * which proposes the real dates. The two availability entries ask ReportAvailable about parameters
 * of the same kind, built with sample keys.
 */
#include "reportmenus.h"

#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/reports/reportprint.h"

void RegisterReportMenus() {
    TMainOpeners& o = MainOpeners();
    o.MenuReport = [](TMainFrm& w, int tag) {
        if (TDatFrm* dm = w.DataModule())
            StartReport(*dm, TReportParams::Numbered(tag, QDate(), QDate()), &w);
    };
    o.MenuReportAvailable = [](int tag) {
        return ReportAvailable(TReportParams::Numbered(tag, QDate(), QDate()));
    };
    o.ActivityReport = [](TMainFrm& w, qint64 main, qint64 sub, bool byCategory) {
        TDatFrm* dm = w.DataModule();
        if (!dm) return;
        StartReport(*dm,
                    byCategory ? TReportParams::RegisterByCategory(main, sub, QDate(), QDate())
                               : TReportParams::Register(main, sub, QDate(), QDate()),
                    &w);
    };
    o.ActivityReportAvailable = [](bool byCategory) {
        return ReportAvailable(byCategory
                                   ? TReportParams::RegisterByCategory(1, 0, QDate(), QDate())
                                   : TReportParams::Register(1, 0, QDate(), QDate()));
    };
}
