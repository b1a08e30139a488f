#pragma once

#include "print/printprogress.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// The progress window with a cancel button. It keeps the GUI responsive by
// letting it process pending events at every step.
class TProgressWindow : public TPrintProgress {
public:
    explicit TProgressWindow(QWidget* parent = nullptr);
    ~TProgressWindow() override;
    bool step(const QString& caption, int step, int total) override;
    void finish() override;

private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
