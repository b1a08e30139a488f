/*
 * Builds the bank-interest form on top of TEntryFrame and fills its entry hooks. The constructor
 * lays out the account list with its register button, the balance label, the document number,
 * date, amount and description in Panel2, and connects the handlers. LoadEntry fills the account
 * list and balance, then reads a stored line through LoadInterest. CheckEntry validates the inputs
 * and BookEntry saves them through SaveInterest. The description is rebuilt from the chosen
 * account's name when the document number or the account changes, but the handler does nothing
 * while Loading() is true.
 */
#include "gui/entry/debfrm.h"

#include "common/thai.h"
#include "entry/bookingchecks.h"
#include "entry/interest.h"
#include "gui/entry/picklists.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "registers/fieldlimits.h"

#include "gui/datefield.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TDebFrm::TDebFrm(const TEntryContext& context, QWidget* parent)
    : TEntryFrame(context, 2, QStringLiteral("บันทึกรับดอกเบี้ยเงินฝากธนาคาร"),
                  QStringLiteral("รายละเอียดการรับเงิน .-"), parent) {
    setObjectName(QStringLiteral("DebFrm"));
    TPanel* p = Panel2();
    // Creates label "LabelN" and records it under n in m_labels, so Label(n) and the handlers can
    // reach it by number.
    auto label = [this, p](int n, const QString& text, int tag = 0) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p, tag);
        m_labels.insert(n, l);
        return l;
    };
    m_bank = new QComboBox(p);
    m_bank->setObjectName(QStringLiteral("ComboBox1"));
    m_bank->setMaxVisibleItems(20);
    m_bank->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_bank->setMinimumContentsLength(24);
    m_addBank = NewSpeedButton(QStringLiteral("SpeedButton3"), 1, QString(),
                               QStringLiteral("เพิ่ม/แก้ไขบัญชีธนาคาร"), p);
    m_billNo = NewEdit(QStringLiteral("Edit1"), p);
    // Label 16 starts blank and is handed to the date picker; it sits beside the date in dateRow.
    m_date = NewDatePicker(QStringLiteral("Date1"), label(16, QString()), p);
    m_amount = NewEdit(QStringLiteral("Edit2"), p, true);
    m_script = NewEdit(QStringLiteral("Edit3"), p);

    auto* g = new QGridLayout(p);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->addWidget(label(5, QStringLiteral("บัญชีธนาคาร")), 0, 0);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(m_bank, 1);
    bankRow->addWidget(m_addBank);
    g->addLayout(bankRow, 0, 1, 1, 4);

    g->addWidget(label(11, QStringLiteral("คงเหลือ")), 1, 0);
    // Label 12 is the balance that ShowBankBalance rewrites for the chosen account.
    QLabel* balance = label(12, QStringLiteral("0.00"));
    balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    balance->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    g->addWidget(balance, 1, 1);
    g->addWidget(label(13, QStringLiteral("บาท")), 1, 2);

    g->addWidget(label(6, QStringLiteral("ที่เอกสาร")), 2, 0);
    g->addWidget(m_billNo, 2, 1);
    g->addWidget(label(7, QStringLiteral("ลงวันที่")), 2, 2, Qt::AlignRight);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_labels[16], 1);
    g->addLayout(dateRow, 2, 3, 1, 2);

    g->addWidget(label(8, QStringLiteral("จำนวนเงิน")), 3, 0);
    g->addWidget(m_amount, 3, 1);
    g->addWidget(label(9, QStringLiteral("บาท")), 3, 2);

    g->addWidget(label(10, QStringLiteral("คำอธิบาย")), 4, 0);
    g->addWidget(m_script, 4, 1, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 2);

    connect(m_billNo, &QLineEdit::textChanged, this, &TDebFrm::Edit1Change);
    connect(m_bank, &QComboBox::currentIndexChanged, this, &TDebFrm::ComboBox1Change);
    connect(m_addBank, &QToolButton::clicked, this, &TDebFrm::SpeedButton3Click);

    SetDesignSize(QSize(572, 239));
}

// Numbers up to 4, and 15, belong to the base frame's header; any other number not created here
// gives nullptr.
QLabel* TDebFrm::Label(int n) const {
    return n <= 4 || n == 15 ? HeaderLabel(n) : m_labels.value(n);
}

void TDebFrm::Edit1Change() {
    if (Loading()) return;
    // The description comes only from the account name, so typing a document number overwrites any
    // hand-typed description.
    m_script->setText(InterestDescription(ItemName(m_bank->currentText())));
}

void TDebFrm::ComboBox1Change() {
    ShowBankBalance(Db(), m_bank, m_labels[12]);
    Edit1Change();
}

void TDebFrm::SpeedButton3Click() {
    OpenBankRegister(Db(), Context().Year, m_bank, this);
    // Refreshes the balance and the description for whichever account is chosen once the register
    // closes.
    ComboBox1Change();
}

bool TDebFrm::LoadEntry() {
    ResetInputs(Panel2());
    FillBankList(Db(), m_bank);
    ShowBankBalance(Db(), m_bank, m_labels[12]);
    // A new entry gets its description built directly, not through Edit1Change, which does nothing
    // while Loading() is true.
    if (IsNew()) {
        m_script->setText(InterestDescription(ItemName(m_bank->currentText())));
        return true;
    }
    const std::optional<TInterest> t = LoadInterest(Db(), Line());
    // An empty result means the line is not an interest record; returning false tells the caller
    // to abandon the load.
    if (!t) {
        Msg::Error(QStringLiteral("รายการนี้ไม่ใช่รายการรับดอกเบี้ยเงินฝากธนาคาร"), parentWidget());
        return false;
    }
    m_billNo->setText(t->BillNo);
    m_amount->setText(t->Amount.toPlainString());
    SelectItemByKey(m_bank, t->Bank);
    m_date->setDate(t->Date);
    // Shown again because SelectItemByKey may have moved the list away from the account shown at
    // the start of the load.
    ShowBankBalance(Db(), m_bank, m_labels[12]);
    // The stored description, also when it was typed by hand.
    m_script->setText(t->Script);
    return true;
}

QString TDebFrm::SaveQuestion() const {
    return QStringLiteral("บันทึกรับดอกเบี้ยเงินฝากธนาคารใช่หรือไม่ ?");
}

bool TDebFrm::CheckEntry() {
    // When no account is chosen (key below 1), the user is asked first and may be taken to the
    // register.
    if (ChosenKey(m_bank) < 1)
        return AskFirst(m_bank, InterestNoBankAccount, [this] { SpeedButton3Click(); });
    // Only a zero amount is refused here.
    if (TextToMoney(m_amount->text()).isZero()) return Refuse(m_amount, InterestNoAmount);
    if (!CheckWidth(m_billNo, BillNoField, Width::BillNo)) return false;
    if (!CheckWidth(m_script, ScriptField, Width::Script)) return false;
    return true;
}

qint64 TDebFrm::BookEntry() {
    TInterest t;
    t.Main = MainId();
    t.Sub = SubId();
    t.BillNo = m_billNo->text();
    t.Date = m_date->date();
    t.Script = m_script->text();
    t.Amount = TextToMoney(m_amount->text());
    t.Bank = ChosenKey(m_bank);
    // Returns whatever SaveInterest gives for the line being edited (Line()).
    return SaveInterest(Db(), Context().Year, Line(), t);
}
