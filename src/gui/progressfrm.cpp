/*
 * Builds and runs a frameless, always-on-top, application-modal progress window: a white panel
 * whose caption shows the text and a step counter, a bar, and a cancel button that calls OnCancel
 * if set. Report turns (caption, step, total) calls into SetMax, SetCaption and StepIt calls. When
 * a stage starts, it also centres and shows the window on its parent's window or on the primary
 * screen. Reporter wraps Report as a callback for long operations. Every StepIt repaints and pumps
 * pending events, which is how the cancel click reaches OnCancel mid-loop.
 */
#include "progressfrm.h"

#include "gui/formconventions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TProFrm::TProFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProFrm"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("กำลังดำเนินการ"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new TPanel(0, QString(), this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setAutoFillBackground(true);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_panel->setPalette(pal);
    auto* lay = new QVBoxLayout(m_panel);
    m_bar = new QProgressBar(m_panel);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    // Replaced by SetMax(0) at the end of the constructor, which leaves the range at 0..1.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    lay->addWidget(m_bar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_cancel = new QPushButton(QStringLiteral("ยกเลิก"), m_panel);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel->setAutoDefault(false);
    SetGlyph(30, m_cancel);
    row->addWidget(m_cancel);
    lay->addLayout(row);
    outer->addWidget(m_panel);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (OnCancel) OnCancel();
    });
    resize(460, 130);
    ShowRounded(this);
    SetMax(0);
}

void TProFrm::SetMax(int count) {
    // A negative count becomes 0, and the bar's maximum is at least 1 because a 0..0 range would
    // turn the bar into a busy indicator.
    m_max = qMax(0, count);
    m_position = 0;
    m_bar->setRange(0, qMax(1, m_max));
    m_bar->setValue(0);
    m_panel->setTag(0);
    Repaint();
}

void TProFrm::SetCaption(const QString& text) {
    m_caption = text;
    Repaint();
}

void TProFrm::StepIt() {
    if (m_position < m_max) ++m_position;
    // The Tag counts completed 15% bands, for example max 40 at position 20: 20*100/40 = 50, and
    // 50/15 = 3. With a maximum of 5 or less it stays at the 0 that SetMax set.
    if (m_max > 5) m_panel->setTag(m_position * 100 / m_max / 15);
    Repaint();
    QApplication::processEvents();
}

void TProFrm::Repaint() {
    // For caption "X" at step 3 of 10 the panel reads "X  [3 of 10].".
    m_panel->setCaption(m_caption + QStringLiteral("  [%1 of %2].").arg(m_position).arg(m_max));
    m_bar->setValue(m_position);
    m_panel->repaint();
    m_bar->repaint();
}

void TProFrm::Report(const QString& caption, int step, int total) {
    // A total of 0 or less only hides the window; the counters keep their values until the next
    // stage.
    if (total <= 0) {
        hide();
        QApplication::processEvents();
        return;
    }
    // A new stage is recognised by step 0, a different total or a different caption. SetMax
    // rewinds the position to 0, so the loop below replays the steps up to step.
    if (step == 0 || total != m_max || caption != m_caption) {
        SetMax(total);
        SetCaption(caption);
        if (!isVisible()) {
            if (parentWidget()) {
                const QRect pr = parentWidget()->window()->geometry();
                // Centres on the parent's top-level window, not on the parent widget itself.
                move(pr.center() - rect().center());
            } else if (QScreen* s = QApplication::primaryScreen()) {
                move(s->availableGeometry().center() - rect().center());
            }
            show();
            raise();
        }
        QApplication::processEvents();
    }
    // Advances one step at a time so each one repaints and pumps events. A step beyond the maximum
    // stops at the maximum, and a step below the current position does nothing, so progress never
    // moves back within a stage.
    while (m_position < qMin(step, m_max))
        StepIt();
}

std::function<void(const QString&, int, int)> TProFrm::Reporter() {
    // The callback captures this, so it must not be called after the window is destroyed.
    return [this](const QString& caption, int step, int total) { Report(caption, step, total); };
}
