/*
 * Fills the main window's table of entry-form openers, keyed by entry-form kind. Each opener
 * builds its form from the data module's context and shows it modally with OpenEntry. It also sets
 * the hooks the payment, contract and repayment forms call to open a loan contract or preview a
 * report.
 */
#include "gui/entry/entryforms.h"

#include "data/config.h"
#include "data/datamodule.h"
#include "gui/entry/dbtfrm.h"
#include "gui/entry/debfrm.h"
#include "gui/entry/depfrm.h"
#include "gui/entry/dewfrm.h"
#include "gui/entry/f85frm.h"
#include "gui/entry/payfrm.h"
#include "gui/entry/rdefrm.h"
#include "gui/entry/recfrm.h"
#include "gui/entry/rpyfrm.h"
#include "gui/entry/widfrm.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/reports/reportprint.h"

namespace {

// Walks up the parents to the first main window; null when there is none.
TDatFrm* DataModuleOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* main = qobject_cast<TMainFrm*>(w)) return main->DataModule();
    return nullptr;
}

// A report about one record (a loan contract, an advance), previewed.
void PrintRecordReport(int reportNo, qint64 record, QWidget* parent) {
    TDatFrm* dm = DataModuleOf(parent);
    // Without a main window above the parent, nothing is printed.
    if (!dm) return;
    const QDate today = QDate::currentDate();
    // The report's period is today alone; the record picks what it is about.
    TReportParams p = TReportParams::Numbered(reportNo, today, today);
    p.Record = record;
    PrintReport(*dm, p, parent);
}

template <class Form> TMainOpeners::EntryOpener Opener() {
    return [](TMainFrm& main, qint64 line, qint64 r1, qint64 r2) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        // The form lives on the stack only while its modal dialog runs.
        Form form(EntryContextOf(*dm), &main);
        form.OpenEntry(line, r1, r2);
    };
}

} // namespace

void RegisterEntryForms() {
    MainOpeners().EntryForms[TEntryForm::Receipt] = Opener<TRecFrm>();
    MainOpeners().EntryForms[TEntryForm::Payment] = Opener<TPayFrm>();
    MainOpeners().EntryForms[TEntryForm::Interest] = Opener<TDebFrm>();
    MainOpeners().EntryForms[TEntryForm::BankMove] = Opener<TWidFrm>();
    MainOpeners().EntryForms[TEntryForm::Refund] = Opener<TRPyFrm>();
    MainOpeners().EntryForms[TEntryForm::ParentSend] = Opener<TDepFrm>();
    MainOpeners().EntryForms[TEntryForm::ParentTakeBack] = Opener<TDewFrm>();
    MainOpeners().EntryForms[TEntryForm::Repayment] = Opener<TRDeFrm>();
    TPayFrm::LoanContractForm() = [](TLoanHandOver& handOver, qint64 line, QWidget* parent) {
        TPayFrm* pay = qobject_cast<TPayFrm*>(parent);
        // The contract form opens only from a payment form; any other parent gives -1.
        if (!pay) return qint64(-1);
        TF85Frm form(pay->Db(), pay->Context().Year, parent);
        const qint64 contract = form.OpenContract(handOver, line);
        // The counter the save moved is what the next new advance proposes from.
        if (TDatFrm* dm = DataModuleOf(parent); dm && contract > 0)
            dm->Settings().BudNo = TConfig(pay->Db()).ReadInteger(
                QStringLiteral("System"), QStringLiteral("BudNo"), dm->Settings().BudNo);
        return contract;
    };
    TF85Frm::PrintContract() = [](qint64 contract, QWidget* parent) {
        PrintRecordReport(19, contract, parent);
    };
    TRDeFrm::PrintRepayments() = [](qint64 debtor, QWidget* parent) {
        PrintRecordReport(20, debtor, parent);
    };
    // Opened for the main window's activity, the borrower; never for a line.
    MainOpeners().EntryForms[TEntryForm::Borrowing] = [](TMainFrm& main, qint64, qint64 r1,
                                                         qint64 r2) {
        TDatFrm* dm = main.DataModule();
        if (!dm) return;
        TDbtFrm form(EntryContextOf(*dm), &main);
        form.OpenEntry(r1, r2);
    };
}
