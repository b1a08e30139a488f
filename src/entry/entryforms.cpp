/*
 * Fills the main window's table of entry-form openers for receipts, payments and borrowing. Each
 * opener does nothing when the window has no data module; otherwise it builds the form as a local
 * with the module's entry context and opens it, so the form ends when the opener returns.
 */
#include "entry/entryforms.h"

#include "entry/dbtfrm.h"
#include "entry/payfrm.h"
#include "entry/recfrm.h"
#include "ledger/datamodule.h"
#include "ledger/mainfrm.h"
#include "ledger/mainopeners.h"

namespace {

// A receipt or payment form opened on a ledger line (line) of activity r1/r2.
template <class Form>
TMainOpeners::EntryOpener Opener() {
    return [](TMainFrm& main, qint64 line, qint64 r1, qint64 r2) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        Form form(EntryContextOf(*dm), &main);
        form.OpenEntry(line, r1, r2);
    };
}

} // namespace

void RegisterEntryForms() {
    MainOpeners().EntryForms[TEntryForm::Receipt] = Opener<TRecFrm>();
    MainOpeners().EntryForms[TEntryForm::Payment] = Opener<TPayFrm>();
    // Opened for the main window's activity, the borrower; never for a line.
    MainOpeners().EntryForms[TEntryForm::Borrowing] = [](TMainFrm& main, qint64, qint64 r1, qint64 r2) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TDbtFrm form(EntryContextOf(*dm), &main);
        form.OpenEntry(r1, r2);
    };
}
