/*
 * Fills the main window's opener slots with lambdas that each build one register window over the
 * open data module and run it. Every opener returns at once when the main window has no data
 * module. Each window lives on the lambda's stack, so the call blocks until its dialog closes. The
 * printer callbacks capture the form by reference, which holds only for that span.
 */
#include "gui/registers/registerforms.h"

#include "common/fiscaldates.h"
#include "data/datamodule.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/registers/chefrm.h"
#include "gui/registers/insfrm.h"
#include "gui/registers/ownfrm.h"
#include "gui/registers/regfrm.h"
#include "gui/registers/rewfrm.h"
#include "gui/registers/shwfrm.h"
#include "gui/reports/reportprint.h"

void RegisterRegisterForms() {
    // r1 and r2 go straight to OpenEntry as the main activity and the marker; marker -1 lists the
    // main activities.
    MainOpeners().ActivityRegister = [](TMainFrm& main, qint64 r1, qint64 r2) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TRegFrm form(dm->Data(), &main);
        form.OpenEntry(r1, r2);
    };
    MainOpeners().AgencyDetails = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TOwnFrm form(dm->Data(), dm->Settings(), &main);
        // The state-revenue and guarantee activities shape the main window's menus.
        if (form.OpenEntry() == QDialog::Accepted) main.AfterOpenYear();
    };
    MainOpeners().RevenueRegister = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TRewFrm form(dm->Data(), dm->OpenYearNumber(), &main);
        // This runs only inside form.Open's modal loop below, so the by-reference capture of form
        // stays valid for every call.
        form.PrintRegister = [dm, &form] {
            StartReport(*dm, TReportParams::Numbered(11, QDate(), QDate()), &form);
        };
        form.Open();
        // The main window is reloaded on its current line after the register closes, whatever the
        // register returned.
        main.RefreshMain(main.CurrentLine());
    };
    MainOpeners().BankReconciliation = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TCheFrm form(dm->Data(), &main);
        // The printer is handed each report's parameters by the reconciliation form and prints
        // with this window as parent.
        form.SetPrinter([dm, &form](const TReportParams& p) { PrintReport(*dm, p, &form); });
        form.OpenEntry(DefaultDateInYear(dm->OpenYearNumber())); // a month of the open year
    };
    MainOpeners().GuaranteeRegister = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TInsFrm form(*dm, &main);
        form.Open();
    };
    MainOpeners().RelatedRegisters = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TShwFrm form(*dm, &main);
        form.Printer = [dm, &form](const TReportParams& p) { PrintReport(*dm, p, &form); };
        form.Open();
    };
}
