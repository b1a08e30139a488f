/*
 * Builds the frameless login dialog and checks the typed code against the one handed to Execute.
 * Execute stores the expected code and runs the dialog modally. The OK button passes the text to
 * LoginAccepted and accepts on success. Otherwise it shows the wrong-code message and empties the
 * field for another try. The dialog therefore stays open until a code is accepted, or until Cancel
 * or closing rejects it.
 */
#include "logfrm.h"

#include "gui/formconventions.h"
#include "gui/messages.h"
#include "ledger/opencode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Password echo mode hides the typed text. The style sheet sets the character drawn in place of
// each typed one.
void MaskWithHash(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
}

TLogFrm::TLogFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LogFrm"));
    setWindowTitle(QStringLiteral("ลงชื่อเข้าใช้"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TPanel(0, QStringLiteral("ลงชื่อใช้โปรแกรม .-"), this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* body = new QHBoxLayout(panel);
    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(GlyphPixmap(20, 56));
    body->addWidget(picture);
    auto* col = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("ใส่รหัสเปิดโปรแกรม .-"), panel);
    label->setObjectName(QStringLiteral("Label1"));
    m_edit = new QLineEdit(panel);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    MaskWithHash(m_edit);
    label->setBuddy(m_edit);
    col->addWidget(label);
    col->addWidget(m_edit);
    body->addLayout(col, 1);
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
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TLogFrm::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TLogFrm::BitBtn2Click);
    // One field: Enter in it logs in at once.
    m_ok->setDefault(true);
    // Without this, Cancel would become the default button when it has the focus, and Enter would
    // cancel instead of logging in.
    m_cancel->setAutoDefault(false);
    resize(400, 170);
    ShowRounded(this);
}

bool TLogFrm::Execute(const QString& expectedCode) {
    m_expected = expectedCode;
    // The field is emptied on every call, so a dialog that is used again never shows the last
    // attempt.
    m_edit->clear();
    m_edit->setFocus();
    return exec() == QDialog::Accepted;
}

void TLogFrm::BitBtn1Click() {
    if (LoginAccepted(m_edit->text(), m_expected)) {
        accept();
        return;
    }
    // A wrong code keeps the dialog open. The field is emptied and takes the focus back for the
    // next try.
    Msg::Error(WrongCodeMessage, this);
    m_edit->clear();
    m_edit->setFocus();
}

void TLogFrm::BitBtn2Click() {
    reject();
}
