#include "gui/year/yearforms.h"

#include "data/datamodule.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/year/clofrm.h"
#include "gui/year/opefrm.h"
#include "common/errors.h"

void RegisterYearForms() {
    MainOpeners().OpeningBalances = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TOpeningSetup setup;
        setup.OpenYear = dm->OpenYearNumber();
        setup.RevenueActivity = OpeningSettingRecord(dm->Settings().Reward);
        setup.GuaranteeActivity = OpeningSettingRecord(dm->Settings().Insure);
        TOpeFrm form(dm->Data(), setup, &main);
        if (form.Open() == QDialog::Accepted) main.RefreshMain(main.CurrentLine());
    };
    MainOpeners().YearEndClosing = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm || dm->OpenYearNumber() == 0) return;
        const int closed = dm->OpenYearNumber();
        TCloFrm form(dm->Data(), closed, &main);
        if (form.Open() != QDialog::Accepted || form.NewYearToOpen() == 0) return;
        // The program moves on to the new year (its code is not asked again,
        // as with any change of year); if it cannot, it stays on the closed one.
        try {
            dm->OpenYear(form.NewYearToOpen(), true);
        } catch (const OrvError& e) {
            Msg::Error(e.message(), &main);
            try {
                dm->OpenYear(closed);
            } catch (const OrvError& again) {
                Msg::Error(again.message(), &main);
            }
        }
    };
}
