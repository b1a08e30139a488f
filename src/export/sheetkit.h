#pragma once

// What the exports of the report menu share: the progress of a long export,
// finished however the export ends.

#include "reports/report.h"

#include <QString>

class TSheetProgress {
public:
    explicit TSheetProgress(TReportProgress* progress) : m_p(progress) {}
    ~TSheetProgress() { Finish(); }
    TSheetProgress(const TSheetProgress&) = delete;
    TSheetProgress& operator=(const TSheetProgress&) = delete;
    void Start(const QString& caption, int maximum) {
        if (!m_p) return;
        m_p->Start(caption, maximum);
        m_started = true;
    }
    void Step() {
        if (m_started) m_p->Step();
    }
    // Closes the window before the file is written.
    void Finish() {
        if (!m_started) return;
        m_started = false;
        m_p->Finish();
    }

private:
    TReportProgress* m_p;
    bool m_started = false;
};
