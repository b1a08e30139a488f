/*
 * Registers two openers with the main window's opener table: one opens the activity register at an
 * entry, the other the agency-details dialog. Both do nothing when the main window has no data
 * module.
 */
#include "registers/registerforms.h"

#include "ledger/datamodule.h"
#include "ledger/mainfrm.h"
#include "ledger/mainopeners.h"
#include "registers/ownfrm.h"
#include "registers/regfrm.h"

void RegisterRegisterForms() {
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
}
