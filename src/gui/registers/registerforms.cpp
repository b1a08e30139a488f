#include "gui/registers/registerforms.h"

#include "data/datamodule.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/registers/insfrm.h"
#include "gui/registers/ownfrm.h"
#include "gui/registers/regfrm.h"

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
    MainOpeners().GuaranteeRegister = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TInsFrm form(*dm, &main);
        form.Open();
    };
}
