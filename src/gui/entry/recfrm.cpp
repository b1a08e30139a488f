/*
 * Runs the receipt form: document number, date, amount, and one of three kinds (cash, bank
 * account, parent-agency deposit), plus a bank-account list with its balance, a cheque number and
 * a description. ApplyKind holds the kind rule. It enables the bank controls only for the bank
 * kind, refreshes the balance and, on request, rebuilds the description from kind, number and
 * date. Clicking a kind, or editing the number or date, runs the rule unless the form is loading.
 * The account and cheque number are checked and saved only for the bank kind.
 */
#include "gui/entry/recfrm.h"

#include "common/thai.h"
#include "entry/bookingchecks.h"
#include "entry/receipt.h"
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

TRecFrm::TRecFrm(const TEntryContext& context, QWidget* parent)
    : TEntryFrame(context, 1, QStringLiteral("บันทึกการรับโอน"),
                  QStringLiteral("รายละเอียดการรับโอนเงิน .-"), parent) {
    setObjectName(QStringLiteral("RecFrm"));
    TPanel* p = Panel2();
    auto label = [this, p](int n, const QString& text, int tag = 0) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p, tag);
        m_labels.insert(n, l);
        return l;
    };
    m_billNo = NewEdit(QStringLiteral("Edit1"), p);
    m_date = NewDatePicker(QStringLiteral("Date1"), label(17, QString()), p);
    m_amount = NewEdit(QStringLiteral("Edit2"), p, true);
    // A button's index in m_kinds is its kind value. Kind() and LoadEntry depend on this order;
    // the index is also stored as the "Tag" property.
    for (int i = 0; i < 3; ++i) {
        static const char* captions[] = {"เป็นเงินสด", "เข้าบัญชีเงินฝาก", "เข้าเงินฝากต้นสังกัด"};
        auto* r = new QRadioButton(QString::fromUtf8(captions[i]), p);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        r->setProperty("Tag", i);
        m_kinds << r;
        connect(r, &QRadioButton::clicked, this, &TRecFrm::RadioButton1Click);
    }
    m_bank = new QComboBox(p);
    m_bank->setObjectName(QStringLiteral("ComboBox1"));
    m_bank->setMaxVisibleItems(20);
    m_bank->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_bank->setMinimumContentsLength(24);
    m_addBank = NewSpeedButton(QStringLiteral("SpeedButton3"), 1, QString(),
                               QStringLiteral("เพิ่ม/แก้ไขบัญชีธนาคาร"), p);
    m_cheque = NewEdit(QStringLiteral("Edit4"), p);
    m_script = NewEdit(QStringLiteral("Edit3"), p);

    auto* g = new QGridLayout(p);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->addWidget(label(5, QStringLiteral("ที่เอกสาร")), 0, 0);
    g->addWidget(m_billNo, 0, 1);
    g->addWidget(label(6, QStringLiteral("ลงวันที่")), 0, 2, Qt::AlignRight);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_labels[17], 1);
    g->addLayout(dateRow, 0, 3, 1, 2);

    g->addWidget(label(7, QStringLiteral("จำนวนเงิน")), 1, 0);
    g->addWidget(m_amount, 1, 1);
    g->addWidget(label(8, QStringLiteral("บาท")), 1, 2);

    g->addWidget(label(9, QStringLiteral("ประเภทการรับโอน")), 2, 0);
    auto* kinds = new QHBoxLayout;
    for (QRadioButton* r : m_kinds)
        kinds->addWidget(r);
    kinds->addStretch(1);
    g->addLayout(kinds, 2, 1, 1, 4);

    g->addWidget(label(10, QStringLiteral("ชื่อบัญชีธนาคาร")), 3, 0);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(m_bank, 1);
    bankRow->addWidget(m_addBank);
    g->addLayout(bankRow, 3, 1, 1, 4);

    g->addWidget(label(12, QStringLiteral("ยอดคงเหลือ")), 4, 0);
    // Starts at "0.00". ShowBankBalance rewrites it whenever the kind, the account or the register
    // changes.
    QLabel* balance = label(14, QStringLiteral("0.00"), 1);
    balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    balance->setStyleSheet(QStringLiteral(
        "QLabel { color: navy; font-weight: bold; } QLabel:disabled { color: gray; }"));
    g->addWidget(balance, 4, 1);
    g->addWidget(label(13, QStringLiteral("บาท")), 4, 2);
    g->addWidget(label(16, QStringLiteral("เลขที่เช็ค (ถ้ามี)")), 4, 3, Qt::AlignRight);
    g->addWidget(m_cheque, 4, 4);

    g->addWidget(label(11, QStringLiteral("คำอธิบาย")), 5, 0);
    g->addWidget(m_script, 5, 1, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 2);

    // Number and date edits reuse the kind handler, so the generated description follows them.
    connect(m_billNo, &QLineEdit::textChanged, this, &TRecFrm::RadioButton1Click);
    connect(m_date, &TDateField::dateChanged, this, &TRecFrm::RadioButton1Click);
    // Changing the account refreshes only the balance, not the description.
    connect(m_bank, &QComboBox::currentIndexChanged, this, &TRecFrm::ComboBox1Change);
    connect(m_addBank, &QToolButton::clicked, this, &TRecFrm::SpeedButton3Click);

    SetDesignSize(QSize(533, 303));
}

QLabel* TRecFrm::Label(int n) const {
    return n <= 4 || n == 15 ? HeaderLabel(n) : m_labels.value(n);
}

// Returns the index of the first checked button. With none checked, it returns rkCash.
int TRecFrm::Kind() const {
    for (int i = 0; i < m_kinds.size(); ++i)
        if (m_kinds.at(i)->isChecked()) return i;
    return rkCash;
}

// The balance is refreshed for every kind, but the label is disabled unless the kind is bank. With
// describe false, the current description is kept.
void TRecFrm::ApplyKind(bool describe) {
    const bool bank = Kind() == rkBank;
    for (QWidget* w : {static_cast<QWidget*>(m_bank), static_cast<QWidget*>(m_labels[14]),
                       static_cast<QWidget*>(m_labels[16]), static_cast<QWidget*>(m_cheque)})
        w->setEnabled(bank);
    ShowBankBalance(Db(), m_bank, m_labels[14]);
    if (describe) m_script->setText(ReceiptDescription(Kind(), m_billNo->text(), m_date->date()));
}

void TRecFrm::RadioButton1Click() {
    if (Loading()) return;
    ApplyKind(true);
}

void TRecFrm::ComboBox1Change() {
    ShowBankBalance(Db(), m_bank, m_labels[14]);
}

// Refreshes the balance after the register closes, because the refilled list may have chosen
// another account.
void TRecFrm::SpeedButton3Click() {
    OpenBankRegister(Db(), Context().Year, m_bank, this);
    ShowBankBalance(Db(), m_bank, m_labels[14]);
}

// The bank list is filled before the stored account is selected, and cash is checked as the
// default. A stored kind outside 0–2 leaves cash checked. ApplyKind(false) runs before the stored
// description is set, so that description survives.
bool TRecFrm::LoadEntry() {
    ResetInputs(Panel2());
    FillBankList(Db(), m_bank);
    m_kinds[0]->setChecked(true);
    if (IsNew()) {
        ApplyKind(true);
        return true;
    }
    const std::optional<TReceipt> r = LoadReceipt(Db(), Line());
    if (!r) {
        Msg::Error(QStringLiteral("รายการนี้ไม่ใช่รายการรับโอน"), parentWidget());
        return false;
    }
    m_billNo->setText(r->BillNo);
    m_amount->setText(r->Amount.toPlainString());
    m_date->setDate(r->Date);
    if (r->Kind >= 0 && r->Kind < m_kinds.size()) m_kinds[r->Kind]->setChecked(true);
    if (r->Kind == rkBank) {
        m_cheque->setText(r->ChequeNo);
        SelectItemByKey(m_bank, r->Bank);
    }
    ApplyKind(false);
    // The stored description, not one made up from the fields.
    m_script->setText(r->Script);
    return true;
}

QString TRecFrm::SaveQuestion() const {
    return QStringLiteral("บันทึกการรับโอนใช่หรือไม่ ?");
}

// A zero amount is refused. The bank kind needs an account with a key of at least 1, and AskFirst
// can lead to the register. The cheque width is checked only for the bank kind.
bool TRecFrm::CheckEntry() {
    if (TextToMoney(m_amount->text()).isZero()) return Refuse(m_amount, ReceiptNoAmount);
    if (Kind() == rkBank && ChosenKey(m_bank) < 1)
        return AskFirst(m_bank, ReceiptNoBankAccount, [this] { SpeedButton3Click(); });
    if (!CheckWidth(m_billNo, BillNoField, Width::BillNo)) return false;
    if (!CheckWidth(m_script, ScriptField, Width::Script)) return false;
    if (Kind() == rkBank && !CheckWidth(m_cheque, ChequeNoField, Width::ChequeNo)) return false;
    return true;
}

// For non-bank kinds, Bank and ChequeNo keep TReceipt's defaults whatever the hidden controls
// hold. Returns SaveReceipt's result.
qint64 TRecFrm::BookEntry() {
    TReceipt r;
    r.Main = MainId();
    r.Sub = SubId();
    r.BillNo = m_billNo->text();
    r.Date = m_date->date();
    r.Script = m_script->text();
    r.Amount = TextToMoney(m_amount->text());
    r.Kind = Kind();
    if (r.Kind == rkBank) {
        r.Bank = ChosenKey(m_bank);
        r.ChequeNo = m_cheque->text();
    }
    return SaveReceipt(Db(), Context().Year, Line(), r);
}
