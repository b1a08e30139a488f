/*
 * A frameless dialog for the open year's program-open code, with three masked fields (old code,
 * new code, repeat) and Set/Cancel buttons. When the settings hold no password, the old-code field
 * shows NoCodeText in plain text and is disabled. SpeedButton1Click passes that enabled state as
 * the first argument of CheckCodeChange. Setting asks for confirmation, checks the entries, stores
 * the new code with StoreYearCode, reports success, then accepts the dialog.
 */
#include "pasfrm.h"

#include "data/datamodule.h"
#include "gui/formconventions.h"
#include "gui/logfrm.h"
#include "gui/messages.h"
#include "ledger/opencode.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Text placed in the disabled old-code field when the settings hold no password.
const QString NoCodeText = QStringLiteral("ไม่ได้กำหนดรหัส");

TPasFrm::TPasFrm(TDatFrm& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("PasFrm"));
    setWindowTitle(QStringLiteral("ตั้งรหัสเปิดโปรแกรม"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TPanel(0, QStringLiteral("ตั้งรหัสเปิดโปรแกรม .-"), this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* body = new QHBoxLayout(panel);
    auto* picture = new QLabel(panel);
    picture->setPixmap(GlyphPixmap(33, 56));
    picture->setAlignment(Qt::AlignTop);
    body->addWidget(picture);
    auto* form = new QFormLayout;
    m_old = new QLineEdit(panel);
    m_old->setObjectName(QStringLiteral("Edit1"));
    m_new = new QLineEdit(panel);
    m_new->setObjectName(QStringLiteral("Edit2"));
    m_repeat = new QLineEdit(panel);
    m_repeat->setObjectName(QStringLiteral("Edit3"));
    // All three fields are masked here; the old-code field is unmasked again below when no code
    // exists.
    for (QLineEdit* e : {m_old, m_new, m_repeat})
        MaskWithHash(e);
    form->addRow(QStringLiteral("ใส่รหัสเก่า"), m_old);
    form->addRow(QStringLiteral("ใส่รหัสใหม่"), m_new);
    form->addRow(QStringLiteral("ทวนรหัสใหม่อีกครั้ง"), m_repeat);
    body->addLayout(form, 1);
    outer->addWidget(panel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch();
    m_set = new QPushButton(QStringLiteral("ตั้งค่า"), this);
    m_set->setObjectName(QStringLiteral("SpeedButton1"));
    SetGlyph(33, m_set);
    m_cancel = new QPushButton(QStringLiteral("ยกเลิก"), this);
    m_cancel->setObjectName(QStringLiteral("SpeedButton2"));
    SetGlyph(30, m_cancel);
    // With auto-default off, neither button becomes the dialog's default, so Enter in a field does
    // not click one through QDialog's default-button handling.
    for (QPushButton* b : {m_set, m_cancel})
        b->setAutoDefault(false);
    buttons->addWidget(m_set);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    // An empty stored password means there is no old code to type. The field is reset to normal
    // echo with no style sheet, so the NoCodeText placeholder reads as plain text.
    if (m_dm.Settings().Password.isEmpty()) {
        m_old->setEchoMode(QLineEdit::Normal);
        m_old->setStyleSheet(QString());
        m_old->setText(NoCodeText);
        m_old->setEnabled(false);
    }

    connect(m_set, &QPushButton::clicked, this, &TPasFrm::SpeedButton1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TPasFrm::SpeedButton2Click);
    InstallEnterAdvance(this);
    resize(460, 210);
    ShowRounded(this);
}

void TPasFrm::SpeedButton1Click() {
    // Declining the confirmation leaves the fields as typed and the dialog open.
    if (!Msg::Question(SetCodeQuestion, this)) return;
    const TCodeCheck check = CheckCodeChange(m_old->isEnabled(), m_old->text(), m_new->text(),
                                             m_repeat->text(), m_dm.Settings().Password);
    // On a failed check the dialog stays open after the error, so the entries can be corrected.
    if (check != TCodeCheck::Ok) {
        Msg::Error(CodeCheckMessage(check), this);
        return;
    }
    // The code is stored only after the check passes; accept() then closes the dialog with an
    // accepted result.
    StoreYearCode(m_dm, m_new->text());
    Msg::Information(CodeSetMessage, this);
    accept();
}

void TPasFrm::SpeedButton2Click() {
    reject();
}
