/*
 * Registers the opening-balances opener: from the data module's open year and its Reward and
 * Insure settings it builds the setup, shows the form, and refreshes the main window's current
 * line when accepted.
 */
#include "year/yearforms.h"

#include "ledger/datamodule.h"
#include "ledger/mainfrm.h"
#include "ledger/mainopeners.h"
#include "year/opefrm.h"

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
