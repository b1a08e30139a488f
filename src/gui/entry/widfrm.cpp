/*
 * Builds and runs the bank deposit/withdrawal entry panel: an account list with its balance,
 * document number, date, amount, two direction buttons and a description. Picking an account
 * refreshes the balance label, and editing the number or clicking a direction rewrites the
 * description. LoadEntry resets the inputs, refills the account list and, for an existing line,
 * fills them from LoadBankMove. CheckEntry refuses a zero amount, an overdraft or a missing
 * account, then checks field widths. BookEntry packs the same fields into a TBankMove for
 * SaveBankMove, and ComboBox1Change is also called directly wherever the balance must follow the
 * list.
 */
#include "gui/entry/widfrm.h"

#include "common/thai.h"
#include "entry/bankmove.h"
#include "entry/bookingchecks.h"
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
#include <QRadioButton>
#include <QToolButton>

TWidFrm::TWidFrm(const TEntryContext& context, QWidget* parent)
    : TEntryFrame(context, 4, QStringLiteral("ฝาก/ถอนเงินฝากธนาคาร"),
                  QStringLiteral("รายละเอียดการฝาก/ถอนบัญชีเงินฝากธนาคาร .-"), parent) {
    setObjectName(QStringLiteral("WidFrm"));
    TPanel* p = Panel2();
    // Each label is created under the name "Label<n>" and kept in m_labels by n, which Label() and
    // ComboBox1Change look up later; numbers 1 to 4 and 15 are not made here but served by
    // HeaderLabel.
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
    // Label 16 is created with no text, handed to NewDatePicker, and later placed just right of
    // the date field in dateRow.
    m_date = NewDatePicker(QStringLiteral("Date1"), label(16, QString()), p);
    m_amount = NewEdit(QStringLiteral("Edit2"), p, true);
    m_deposit = new QRadioButton(QStringLiteral("ฝากเข้าบัญชีธนาคาร"), p);
    m_deposit->setObjectName(QStringLiteral("RadioButton1"));
    m_withdrawal = new QRadioButton(QStringLiteral("ถอนจากบัญชีธนาคาร"), p);
    m_withdrawal->setObjectName(QStringLiteral("RadioButton2"));
    m_script = NewEdit(QStringLiteral("Edit3"), p);

    auto* g = new QGridLayout(p);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->addWidget(label(5, QStringLiteral("เลือกบัญชี")), 0, 0);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(m_bank, 1);
    bankRow->addWidget(m_addBank);
    g->addLayout(bankRow, 0, 1, 1, 4);

    g->addWidget(label(12, QStringLiteral("ยอดคงเหลือ")), 1, 0);
    // Label 13 starts at "0.00" and is overwritten by ShowBankBalance each time ComboBox1Change
    // runs.
    QLabel* balance = label(13, QStringLiteral("0.00"));
    balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    balance->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    g->addWidget(balance, 1, 1);
    g->addWidget(label(14, QStringLiteral("บาท")), 1, 2);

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

    g->addWidget(label(10, QStringLiteral("ประเภทรายการ")), 4, 0);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_deposit);
    kinds->addWidget(m_withdrawal);
    kinds->addStretch(1);
    g->addLayout(kinds, 4, 1, 1, 4);

    g->addWidget(label(11, QStringLiteral("คำอธิบาย")), 5, 0);
    g->addWidget(m_script, 5, 1, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 2);

    // QRadioButton::clicked fires only for user clicks, so the setChecked calls in LoadEntry do
    // not rewrite the description, but setText on the document number does emit textChanged.
    connect(m_billNo, &QLineEdit::textChanged, this, &TWidFrm::Edit1Change);
    connect(m_deposit, &QRadioButton::clicked, this, &TWidFrm::Edit1Change);
    connect(m_withdrawal, &QRadioButton::clicked, this, &TWidFrm::Edit1Change);
    connect(m_bank, &QComboBox::currentIndexChanged, this, &TWidFrm::ComboBox1Change);
    connect(m_addBank, &QToolButton::clicked, this, &TWidFrm::SpeedButton3Click);

    SetDesignSize(QSize(552, 266));
}

QLabel* TWidFrm::Label(int n) const {
    // Any other number not stored in m_labels yields nullptr from QHash::value.
    return n <= 4 || n == 15 ? HeaderLabel(n) : m_labels.value(n);
}

int TWidFrm::Direction() const {
    // With neither button checked the direction counts as deposit.
    return m_withdrawal->isChecked() ? bdWithdrawal : bdDeposit;
}

void TWidFrm::ComboBox1Change() {
    ShowBankBalance(Db(), m_bank, m_labels[13]);
}

void TWidFrm::Edit1Change() {
    if (Loading()) return;
    // Skipped while Loading() reports true; otherwise the typed description is replaced by one
    // built from the direction and the account name passed through ItemName.
    m_script->setText(BankMoveDescription(Direction(), ItemName(m_bank->currentText())));
}

void TWidFrm::SpeedButton3Click() {
    OpenBankRegister(Db(), Context().Year, m_bank, this);
    // Redraws the balance for whichever account the list shows once the register has closed.
    ComboBox1Change();
}

bool TWidFrm::LoadEntry() {
    ResetInputs(Panel2());
    FillBankList(Db(), m_bank);
    // Deposit is checked and the balance shown before the early return, so a new entry starts as a
    // deposit showing the current account's balance.
    m_deposit->setChecked(true);
    ComboBox1Change();
    if (IsNew()) return true;
    const std::optional<TBankMove> m = LoadBankMove(Db(), Line());
    if (!m) {
        Msg::Error(QStringLiteral("รายการนี้ไม่ใช่รายการฝาก/ถอนเงินฝากธนาคาร"), parentWidget());
        return false;
    }
    m_billNo->setText(m->BillNo);
    m_date->setDate(m->Date);
    m_amount->setText(m->Amount.toPlainString());
    (m->Direction == bdWithdrawal ? m_withdrawal : m_deposit)->setChecked(true);
    // The stored account is selected before ComboBox1Change so the balance shown belongs to it.
    SelectItemByKey(m_bank, m->Bank);
    ComboBox1Change();
    // The stored description is set last, after setText on the document number may have run
    // Edit1Change, so the stored text is what remains.
    m_script->setText(m->Script);
    return true;
}

QString TWidFrm::SaveQuestion() const {
    return QStringLiteral("บันทึกการฝาก/ถอนใช่หรือไม่ ?");
}

bool TWidFrm::CheckEntry() {
    const Money amount = TextToMoney(m_amount->text());
    // Rules are tried in order: zero amount, overdraft, missing account, then field widths; the
    // first failure stops the check.
    if (amount.isZero()) return Refuse(m_amount, BankMoveNoAmount);
    const qint64 bank = ChosenKey(m_bank);
    // Overdraft is tested only with a real account key of 1 or more; BankMoveOverdraft gets this
    // line's number with the proposed move, and a non-empty result is the refusal text.
    if (bank >= 1) {
        TBankMove m;
        m.Main = MainId();
        m.Sub = SubId();
        m.Amount = amount;
        m.Direction = Direction();
        m.Bank = bank;
        const QString over = BankMoveOverdraft(Db(), Line(), m);
        if (!over.isEmpty()) return Refuse(m_amount, over);
    }
    // With no account chosen, AskFirst is handed SpeedButton3Click as the action that opens the
    // bank register.
    if (bank < 1) return AskFirst(m_bank, BankMoveNoBankAccount, [this] { SpeedButton3Click(); });
    if (!CheckWidth(m_billNo, BillNoField, Width::BillNo)) return false;
    if (!CheckWidth(m_script, ScriptField, Width::Script)) return false;
    return true;
}

qint64 TWidFrm::BookEntry() {
    TBankMove m;
    m.Main = MainId();
    m.Sub = SubId();
    m.BillNo = m_billNo->text();
    m.Date = m_date->date();
    m.Script = m_script->text();
    // The amount is parsed again from the text rather than reused from CheckEntry.
    m.Amount = TextToMoney(m_amount->text());
    m.Direction = Direction();
    m.Bank = ChosenKey(m_bank);
    return SaveBankMove(Db(), Context().Year, Line(), m);
}
