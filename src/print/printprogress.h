#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// Progress of a long page loop (printing, writing a PDF). step() is called
// once before each page with the 1-based step and the total; it returns false
// when the user asked to stop. finish() is called once at the end, also after
// an error or a stop.
class TPrintProgress {
public:
    virtual ~TPrintProgress() = default;
    virtual bool step(const QString& caption, int step, int total) = 0;
    virtual void finish() = 0;
};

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
