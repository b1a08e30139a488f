#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QProgressBar;
class QPushButton;
class TPanel;

// The progress window of long loops: a borderless window that stays on top,
// a painted panel whose caption counts the steps and whose colour follows the
// work, a bar, and a cancel button. Every step lets the GUI process pending
// events, so the program stays live; while it is shown, other windows take no
// input.
class TProFrm : public QDialog {
    Q_OBJECT
public:
    explicit TProFrm(QWidget* parent = nullptr);

    // Bar maximum := count, position := 0.
    void SetMax(int count);
    // The text shown before the counter.
    void SetCaption(const QString& text);
    // Position + 1 (not beyond the maximum); the panel's Tag follows the work
    // when the maximum is above 5; the caption shows "  [position of maximum]."
    void StepIt();
    // Raised by the cancel button; unset, the button does nothing.
    std::function<void()> OnCancel;

    int Max() const { return m_max; }
    int Position() const { return m_position; }
    QString Caption() const { return m_caption; }
    TPanel* Panel() const { return m_panel; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Serves the (caption, step, total) progress of long operations: step 0
    // starts a stage (shows the window), later steps advance it, total 0
    // closes the window.
    void Report(const QString& caption, int step, int total);
    std::function<void(const QString&, int, int)> Reporter();

private:
    void Repaint();
    TPanel* m_panel;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QString m_caption;
    int m_max = 0;
    int m_position = 0;
};
