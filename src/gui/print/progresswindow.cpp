/*
 * Drives a Qt progress dialog from step calls. The first step after construction or finish creates
 * and shows the dialog and clears the cancel flag. Each later step updates caption, maximum and
 * value, and pumps pending events so a click on cancel can arrive. The step then reports whether
 * the user cancelled. finish destroys the dialog, so the next step starts afresh.
 */
#include "gui/print/progresswindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

TProgressWindow::TProgressWindow(QWidget* parent) : m_parent(parent) {}

TProgressWindow::~TProgressWindow() {
    finish();
}

bool TProgressWindow::step(const QString& caption, int step, int total) {
    if (!m_dialog) {
        m_cancelled = false;
        m_dialog =
            std::make_unique<QProgressDialog>(caption, QStringLiteral("ยกเลิก"), 0, total, m_parent);
        m_dialog->setWindowTitle(caption);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        // With auto close and auto reset off, reaching the maximum neither hides nor rewinds the
        // dialog; only cancel or finish removes it.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        QObject::connect(m_dialog.get(), &QProgressDialog::canceled, [this] {
            m_cancelled = true;
            m_dialog->hide();
        });
        m_dialog->show();
    }
    m_dialog->setLabelText(caption);
    m_dialog->setMaximum(total);
    // The cancel click is delivered only while events are processed here, and the flag is tested
    // before setValue so a cancelled run is not advanced.
    QCoreApplication::processEvents();
    if (m_cancelled) return false;
    m_dialog->setValue(step);
    m_dialog->repaint();
    return !m_cancelled;
}

void TProgressWindow::finish() {
    m_dialog.reset();
}
