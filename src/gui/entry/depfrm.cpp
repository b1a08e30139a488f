/*
 * Provides free helpers for a source-account list, followed by the deposit-to-parent form built on
 * TEntryFrame. The list always holds cash first, with key 0, and then the bank accounts. The
 * form's description is rebuilt from the money kind, document number and date whenever any of them
 * changes. Choosing a bank account rather than cash enables the cheque number and shows that
 * account's balance. LoadEntry, CheckEntry and BookEntry fill, validate and save a TParentSend
 * record.
 */
#include "gui/entry/depfrm.h"

#include "common/thai.h"
#include "data/datautil.h"
#include "data/query.h"
#include "entry/bookingchecks.h"
#include "entry/parentdeposit.h"
#include "gui/datefield.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "ledger/ledger.h"
#include "registers/bankaccounts.h"
#include "registers/fieldlimits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

void FillParentAccountList(TDataUtil& db, QComboBox* list) {
    // Signals are blocked so that clearing and refilling the list does not fire ComboBox1Change
    // partway through; callers must refresh the dependent widgets themselves afterwards.
    QSignalBlocker block(list);
    list->clear();
    list->addItem(QStringLiteral("เงินสด   [0]"), qlonglong(0));
    for (const TBankAccountRow& a : ListBankAccounts(db))
        list->addItem(a.Number + QStringLiteral(" : ") + a.Name + QStringLiteral("   [") +
                          QString::number(a.Id) + u']',
                      a.Id);
    list->setCurrentIndex(0);
}

qint64 ParentAccountOf(const QComboBox* list) {
    // A null list or an empty selection gives 0, the same key as cash.
    return list && list->currentIndex() >= 0 ? list->currentData().toLongLong() : 0;
}

void SelectParentAccount(QComboBox* list, qint64 account) {
    const int i = list->findData(qlonglong(account));
    // An account not in the list falls back to cash. For example, account 7 with no item for 7
    // selects index 0.
    list->setCurrentIndex(i >= 0 ? i : 0);
}

TDepFrm::TDepFrm(const TEntryContext& context, QWidget* parent)
    : TEntryFrame(context, 5, QStringLiteral("บันทึกส่งฝากต้นสังกัด"),
                  QStringLiteral("รายละเอียดการส่งฝากต้นสังกัด .-"), parent) {
    setObjectName(QStringLiteral("DepFrm"));
    TPanel* p = Panel2();
    auto label = [this, p](int n, const QString& text, int tag = 0) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p, tag);
        m_labels.insert(n, l);
        return l;
    };
    m_billNo = NewEdit(QStringLiteral("Edit1"), p);
    m_date = NewDatePicker(QStringLiteral("Date1"), label(17, QString()), p);
    m_amount = NewEdit(QStringLiteral("Edit2"), p, true);
    m_cheque = NewEdit(QStringLiteral("Edit4"), p);
    m_script = NewEdit(QStringLiteral("Edit3"), p);
    m_source = new QComboBox(p);
    m_source->setObjectName(QStringLiteral("ComboBox1"));
    m_source->setMinimumContentsLength(24);
    m_source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The button order is what Kind() reads: index 0 cash, 1 cheque, 2 document.
    const QStringList kinds = {ParentMoneyKindName(pkCash), ParentMoneyKindName(pkCheque),
                               ParentMoneyKindName(pkDocument)};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* r = new QRadioButton(kinds[i], p);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_kinds << r;
    }

    auto* g = new QGridLayout(p);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->addWidget(label(6, QStringLiteral("ที่เอกสาร")), 0, 0);
    g->addWidget(m_billNo, 0, 1);
    g->addWidget(label(7, QStringLiteral("ลงวันที่")), 0, 2, Qt::AlignRight);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_labels[17], 1);
    g->addLayout(dateRow, 0, 3, 1, 2);
    g->addWidget(label(8, QStringLiteral("จำนวนเงิน")), 1, 0);
    g->addWidget(m_amount, 1, 1);
    g->addWidget(label(9, QStringLiteral("บาท")), 1, 2);
    g->addWidget(label(16, QStringLiteral("เลขเช็ค")), 1, 3, Qt::AlignRight);
    g->addWidget(m_cheque, 1, 4);
    g->addWidget(label(11, QStringLiteral("ส่งฝากออกจาก")), 2, 0);
    g->addWidget(m_source, 2, 1, 1, 4);
    g->addWidget(label(12, QStringLiteral("ยอดคงเหลือ")), 3, 0);
    QLabel* balance = label(13, QStringLiteral("0.00"));
    balance->setAlignment(Qt::AlignCenter);
    balance->setStyleSheet(QStringLiteral("QLabel { color: purple; font-weight: bold; }"));
    g->addWidget(balance, 3, 1);
    g->addWidget(label(14, QStringLiteral("บาท")), 3, 2);
    g->addWidget(label(5, QStringLiteral("ประเภทส่งฝาก")), 4, 0);
    auto* kindRow = new QHBoxLayout;
    for (QRadioButton* r : m_kinds)
        kindRow->addWidget(r);
    kindRow->addStretch(1);
    g->addLayout(kindRow, 4, 1, 1, 4);
    g->addWidget(label(10, QStringLiteral("คำอธิบาย")), 5, 0);
    g->addWidget(m_script, 5, 1, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 2);

    // The description rule reruns on the document number, the date and any kind click.
    connect(m_billNo, &QLineEdit::textChanged, this, &TDepFrm::Edit1Change);
    connect(m_date, &TDateField::dateChanged, this, &TDepFrm::Edit1Change);
    for (QRadioButton* r : m_kinds)
        connect(r, &QRadioButton::clicked, this, &TDepFrm::Edit1Change);
    connect(m_source, &QComboBox::currentIndexChanged, this, &TDepFrm::ComboBox1Change);

    SetDesignSize(QSize(572, 271));
}

QLabel* TDepFrm::Label(int n) const {
    return n <= 4 || n == 15 ? HeaderLabel(n) : m_labels.value(n);
}

int TDepFrm::Kind() const {
    // With no button checked, the kind falls back to cash.
    if (m_kinds[1]->isChecked()) return pkCheque;
    if (m_kinds[2]->isChecked()) return pkDocument;
    return pkCash;
}

void TDepFrm::Edit1Change() {
    if (Loading()) return;
    m_script->setText(ParentSendDescription(Kind(), m_billNo->text(), m_date->date()));
}

void TDepFrm::ComboBox1Change() {
    const qint64 account = ParentAccountOf(m_source);
    const bool bank = account != 0;
    // Labels 12–14 (the balance row) and 16 (the cheque caption) are enabled only for a bank
    // source.
    for (int n : {12, 13, 14, 16})
        m_labels[n]->setEnabled(bank);
    m_cheque->setEnabled(bank);
    m_labels[13]->setText(FormatMoney(QStringLiteral("###,###,###,##0.00"),
                                      bank ? BankBalance(Db(), account) : Money()));
    // For cash, the balance shows the literal "0.00" in place of the formatted zero.
    if (!bank) m_labels[13]->setText(QStringLiteral("0.00"));
}

bool TDepFrm::LoadEntry() {
    ResetInputs(Panel2());
    m_kinds[0]->setChecked(true);
    // The list is filled with signals blocked, so ComboBox1Change is called explicitly to set the
    // enabled states and the balance.
    FillParentAccountList(Db(), m_source);
    ComboBox1Change();
    if (IsNew()) return true;
    const std::optional<TParentSend> s = LoadParentSend(Db(), Line());
    if (!s) {
        Msg::Error(QStringLiteral("รายการนี้ไม่ใช่รายการส่งฝากต้นสังกัด"), parentWidget());
        return false;
    }
    m_billNo->setText(s->BillNo);
    m_script->setText(s->Script);
    m_amount->setText(s->Amount.toPlainString());
    m_date->setDate(s->Date);
    // The stored Kind is used as an index into m_kinds; a value outside 0..2 checks the cash
    // button.
    m_kinds.value(s->Kind, m_kinds[0])->setChecked(true);
    SelectParentAccount(m_source, s->Source);
    m_cheque->setText(s->ChequeNo);
    // Called again because setCurrentIndex emits nothing when the stored source is already
    // selected, for example cash at index 0.
    ComboBox1Change();
    return true;
}

QString TDepFrm::SaveQuestion() const {
    return QStringLiteral("บันทึกการส่งฝากต้นสังกัดใช่หรือไม่ ?");
}

bool TDepFrm::CheckEntry() {
    // The amount must be above zero.
    if (TextToMoney(m_amount->text()) <= Money()) return Refuse(m_amount, ParentSendNoAmount);
    if (!CheckWidth(m_billNo, BillNoField, Width::BillNo)) return false;
    if (!CheckWidth(m_script, ScriptField, Width::Script)) return false;
    // The cheque number's width is checked only for a bank source, since cash saves no cheque
    // number.
    if (ParentAccountOf(m_source) != 0 && !CheckWidth(m_cheque, ChequeNoField, Width::ChequeNo))
        return false;
    return true;
}

qint64 TDepFrm::BookEntry() {
    TParentSend s;
    s.Main = MainId();
    s.Sub = SubId();
    s.BillNo = m_billNo->text();
    s.Date = m_date->date();
    s.Script = m_script->text();
    s.Amount = TextToMoney(m_amount->text());
    s.Kind = Kind();
    s.Source = ParentAccountOf(m_source);
    // A cash source saves an empty cheque number, even if the disabled edit still holds text.
    s.ChequeNo = s.Source ? m_cheque->text() : QString();
    return SaveParentSend(Db(), Context().Year, Line(), s);
}
