#include "gui/year/yearforms.h"

#include "data/datamodule.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/year/opefrm.h"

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
}
