/*
 * Installs the main window's handlers for the fiscal-year menu actions: opening balances, backup,
 * restore and year-end closing. Each handler does nothing when the main window has no data module,
 * and backup and closing also need an open year (number not zero). Failures raised as OrvError are
 * shown as error messages instead of leaving the handler.
 */
#include "gui/year/yearforms.h"

#include "common/errors.h"
#include "data/datamodule.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/year/clofrm.h"
#include "gui/year/opefrm.h"
#include "year/backup.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// Qt file-dialog filter; ";;" separates the two choices.
const QString kDatabaseFilter = QStringLiteral("Database file(s). (*.fdb);;All File(s). (*.*)");

// A wait cursor while a copy is made.
struct TBusy {
    // The destructor restores the cursor even when BackupYear throws, since it runs during
    // unwinding.
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
};

void BackupOpenYear(TMainFrm& main) {
    TDatFrm* dm = main.DataModule();
    if (!dm || dm->OpenYearNumber() == 0) return;
    const int year = dm->OpenYearNumber();
    QString target = Msg::SaveFileName(QString(), BackupFileName(year), kDatabaseFilter, &main);
    if (target.isEmpty()) return;
    // A name typed without an extension gets ".fdb" ("year1" becomes "year1.fdb"), and the
    // absolute path lets the done message name the full location.
    if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".fdb");
    target = QFileInfo(target).absoluteFilePath();
    try {
        {
            // The inner scope restores the cursor before the done message appears.
            TBusy busy;
            BackupYear(dm->Data(), year, target);
        }
        Msg::Information(BackupDoneMessage(target), &main);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), &main);
    }
}

void RestoreYearFile(TMainFrm& main) {
    TDatFrm* dm = main.DataModule();
    if (!dm) return;
    const QString file =
        Msg::OpenFileName(QStringLiteral("Open Database file"), QString(), kDatabaseFilter, &main);
    if (file.isEmpty()) return;
    try {
        const TRestorePlan plan = PlanRestore(dm->Data(), file, dm->OpenYearNumber());
        // A refusal becomes an OrvError so that it reaches the same error message as failures of
        // the restore itself.
        if (!plan.Refusal.isEmpty()) throw OrvError(plan.Refusal);
        // Asked only once the file has proved to be a sound year.
        const TRestoreResult r = RestoreYear(*dm, file, plan.Year, false, [&](int year) {
            return Msg::Question(RestoreReplaceQuestion(year), &main);
        });
        // Declining the replace question ends quietly, with no message.
        if (r.Cancelled) return;
        Msg::Information(RestoreDoneMessage(plan.Year), &main);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), &main);
    }
}

} // namespace

void RegisterYearForms() {
    MainOpeners().OpeningBalances = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TOpeningSetup setup;
        setup.OpenYear = dm->OpenYearNumber();
        setup.RevenueActivity = OpeningSettingRecord(dm->Settings().Reward);
        setup.GuaranteeActivity = OpeningSettingRecord(dm->Settings().Insure);
        TOpeFrm form(dm->Data(), setup, &main);
        // The main view is refreshed only after an accepted dialog, keeping its current line.
        if (form.Open() == QDialog::Accepted) main.RefreshMain(main.CurrentLine());
    };
    MainOpeners().Backup = BackupOpenYear;
    MainOpeners().Restore = RestoreYearFile;
    MainOpeners().YearEndClosing = [](TMainFrm& main) {
        TDatFrm* dm = main.DataModule();
        if (!dm || dm->OpenYearNumber() == 0) return;
        // The closed year's number is kept before OpenYear changes it, so the fallback can reopen
        // it.
        const int closed = dm->OpenYearNumber();
        TCloFrm form(dm->Data(), closed, &main);
        if (form.Open() != QDialog::Accepted || form.NewYearToOpen() == 0) return;
        // The program moves on to the new year (its code is not asked again,
        // as with any change of year); if it cannot, it stays on the closed one.
        try {
            dm->OpenYear(form.NewYearToOpen(), true);
        } catch (const OrvError& e) {
            Msg::Error(e.message(), &main);
            // If reopening the closed year fails too, both errors are shown in turn.
            try {
                dm->OpenYear(closed);
            } catch (const OrvError& again) {
                Msg::Error(again.message(), &main);
            }
        }
    };
}
