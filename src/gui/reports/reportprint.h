#pragma once

// The desktop program's entry to the reports: the main window (and the
// registers that start reports) call these.

#include "reports/report.h"

#include <QDate>

class QWidget;
class TDatFrm;
class TProFrm;

// Runs one report on the open year: asks the report's own conditions (the
// two choices of the daily report when they are -1), composes it with the
// progress window and opens the preview, from which the user prints or saves
// a PDF. Returns false when a dialog was cancelled, the report is not
// available, or composition failed (the error is shown in an error box).
bool PrintReport(TDatFrm& dm, TReportParams params, QWidget* parent = nullptr);

// What a menu entry does: asks the dates the report needs (none, one day or
// a range) starting from the usual proposals, then PrintReport. Numbered
// reports propose today; the registers of an activity propose the range
// from 1 October of the current fiscal year to today.
bool StartReport(TDatFrm& dm, TReportParams params, QWidget* parent = nullptr,
                 const QDate& today = QDate::currentDate());

// The dates StartReport proposes (before the dialog) for the report.
// A fiscal year above 0 keeps the proposal inside that year.
void ProposeReportDates(TReportParams& params, const QDate& today, int fiscalYear = 0);

// The progress window as a report's progress. A step of the window repaints
// it and lets the GUI work, which costs about as much as composing a row; a
// report of more rows than MaxSteps moves the window in MaxSteps even steps
// instead of one per row.
class TReportProgressWindow : public TReportProgress {
public:
    explicit TReportProgressWindow(QWidget* parent = nullptr);
    ~TReportProgressWindow() override;
    void Start(const QString& caption, int maximum) override;
    void Step() override;
    void Finish() override;
    TProFrm* Window() const { return m_window; }
    static constexpr int MaxSteps = 500;

private:
    QWidget* m_parent;
    TProFrm* m_window = nullptr;
    int m_rows = 0;     // the report's maximum
    int m_position = 0; // rows done
};
