#pragma once

// The windows that other parts of the program open from the main window.
// Each part registers its opener at start-up; a menu entry whose window has
// no opener stays visible but disabled.

#include "gui/mainlogic.h"

#include <functional>
#include <map>

class TMainFrm;

struct TMainOpeners {
    // An entry form for a line (-1: a new line) of an activity, shown modally.
    using EntryOpener = std::function<void(TMainFrm&, qint64 line, qint64 main, qint64 sub)>;
    std::map<TEntryForm, EntryOpener> EntryForms;
    // The activity register for a main activity, and a sub-activity (-1: none).
    std::function<void(TMainFrm&, qint64 main, qint64 sub)> ActivityRegister;
    // A report of the print menus by the entry's Tag (asking its dates first).
    std::function<void(TMainFrm&, int tag)> MenuReport;
    // Which of those reports exist (all of them when not set).
    std::function<bool(int tag)> MenuReportAvailable;
    // The register of one activity (main, sub; sub 0 for the main activity
    // itself), plain or by expense category.
    std::function<void(TMainFrm&, qint64 main, qint64 sub, bool byCategory)> ActivityReport;
    // Which of the two kinds of register exist (both when not set).
    std::function<bool(bool byCategory)> ActivityReportAvailable;
    std::function<void(TMainFrm&)> GuaranteeRegister; // contract-guarantee money
    std::function<void(TMainFrm&)> RevenueRegister;   // state revenue
    std::function<void(TMainFrm&)> RelatedRegisters;  // the registers viewer
    std::function<void(TMainFrm&)> DailySpreadsheet;  // daily balance sheet
    std::function<void(TMainFrm&)> CashBookSpreadsheet;
    std::function<void(TMainFrm&)> VoucherSpreadsheet;
    std::function<void(TMainFrm&)> BankReconciliation;
    std::function<void(TMainFrm&)> OpeningBalances;
    std::function<void(TMainFrm&)> YearEndClosing;
    std::function<void(TMainFrm&)> AgencyDetails;
    std::function<void(TMainFrm&)> Backup;
    std::function<void(TMainFrm&)> Restore;
};

TMainOpeners& MainOpeners();
