/*
 * A modal two-choice dialog: TSelFrm shows a frameless panel with a captioned group of two radio
 * buttons, none checked at first, and records the chosen index only when OK is pressed with a
 * choice made. AskChoice builds the dialog, runs it and returns the index through its reference
 * argument.
 */
#include "askchoice.h"

#include "gui/formconventions.h"
#include "gui/messages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const QString NoChoiceWarning = QStringLiteral("ยังไม่ได้เลือกรายการ");

TSelFrm::TSelFrm(const QString& caption, const QString& item1, const QString& item2,
                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SelFrm"));
    setWindowTitle(QStringLiteral("กำหนดเงื่อนไขเพิ่มเติม . . ."));
    // Frameless, so the panel and its caption are the only frame; ShowRounded at the end of the
    // constructor shapes the window.
    setWindowFlag(Qt::FramelessWindowHint, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TPanel(0, QStringLiteral("เงื่อนไขเพิ่มเติม .-"), this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* body = new QHBoxLayout(panel);
    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(GlyphPixmap(17, 48));
    picture->setAlignment(Qt::AlignTop);
    body->addWidget(picture);

    m_group = new QGroupBox(caption, panel);
    m_group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QVBoxLayout(m_group);
    m_item1 = new QRadioButton(item1, m_group);
    m_item2 = new QRadioButton(item2, m_group);
    gl->addWidget(m_item1);
    gl->addWidget(m_item2);
    body->addWidget(m_group, 1);
    outer->addWidget(panel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("ตกลง"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    SetGlyph(0, m_ok);
    m_cancel = new QPushButton(QStringLiteral("ยกเลิก"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    SetGlyph(30, m_cancel);
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TSelFrm::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TSelFrm::BitBtn2Click);
    InstallEnterAdvance(this);
    resize(480, 220);
    ShowRounded(this);
}

void TSelFrm::BitBtn1Click() {
    // Both buttons sit in the same group box and so exclude each other; the first checked gives 0,
    // the second 1, neither -1.
    const int index = m_item1->isChecked() ? 0 : m_item2->isChecked() ? 1 : -1;
    // Without a choice the dialog stays open and m_index keeps its earlier value.
    if (index < 0) {
        Msg::Warning(NoChoiceWarning, this);
        return;
    }
    m_index = index;
    accept();
}

void TSelFrm::BitBtn2Click() {
    // Cancel resets the index so Index() never reports an earlier choice after a cancel.
    m_index = -1;
    reject();
}

bool AskChoice(const QString& caption, const QString& item1, const QString& item2, int& index,
               QWidget* parent) {
    TSelFrm f(caption, item1, item2, parent);
    // Closing the window or pressing Esc rejects without calling BitBtn2Click, so the index is
    // derived from the result here, not taken from Index() alone.
    const bool ok = f.exec() == QDialog::Accepted;
    index = ok ? f.Index() : -1;
    return ok;
}
