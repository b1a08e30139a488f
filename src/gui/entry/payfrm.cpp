/*
 * Payment entry form built on TEntryFrame. The constructor places its inputs on the frame's panel,
 * and the frame's hooks do the work: LoadEntry resets and fills the form for a new or saved line,
 * CheckEntry validates in a fixed order, and BookEntry saves what Gathered collects. The method
 * radio group enables the bank and cheque inputs, and the kind radio group enables the borrower
 * and loan inputs; for new payments both also rebuild the description. Loan contracts go through a
 * static opener hook, and the contract id it returns is held in m_contract and saved with the
 * payment.
 */
#include "gui/entry/payfrm.h"

#include "common/thai.h"
#include "entry/bookingchecks.h"
#include "entry/passbook.h"
#include "gui/entry/picklists.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "ledger/ledger.h"
#include "registers/fieldlimits.h"

#include "gui/datefield.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

// A shared static hook that stays empty until the program assigns it. While it is empty, ApplyKind
// disables the contract button and SpeedButton5Click does nothing.
TPayFrm::TLoanContractOpener& TPayFrm::LoanContractForm() {
    static TLoanContractOpener opener;
    return opener;
}

TPayFrm::TPayFrm(const TEntryContext& context, QWidget* parent)
    : TEntryFrame(context, 3, QStringLiteral("บันทึกการจ่ายเงิน"),
                  QStringLiteral("รายละเอียดการจ่ายเงิน .-"), parent) {
    setObjectName(QStringLiteral("PayFrm"));
    TPanel* p = Panel2();
    // Registers each label under its number for Label(n), ApplyMethod and ApplyKind.
    auto label = [this, p](int n, const QString& text, int tag = 0) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p, tag);
        m_labels.insert(n, l);
        return l;
    };
    // Both combo boxes get the same list height and minimum width.
    auto combo = [p](const QString& name) {
        auto* c = new QComboBox(p);
        c->setObjectName(name);
        c->setMaxVisibleItems(20);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(14);
        return c;
    };
    m_billNo = NewEdit(QStringLiteral("Edit1"), p);
    m_date = NewDatePicker(QStringLiteral("Date1"), label(20, QString()), p);
    m_amount = NewEdit(QStringLiteral("Edit2"), p, true);
    m_category = combo(QStringLiteral("ComboBox1"));
    m_addCategory = NewSpeedButton(QStringLiteral("SpeedButton3"), 1, QString(),
                                   QStringLiteral("เพิ่ม/แก้ไขหมวดรายจ่าย"), p);
    // Code compares the method group's index with pmCheque and pmCash; index 1 of the kind group
    // means an advance.
    m_method = new TRadioGroup(QStringLiteral("ลักษณะการจ่าย"),
                               {QStringLiteral("เป็นเงินสด"), QStringLiteral("เป็นเช็คธนาคาร")}, 2, p);
    m_method->setObjectName(QStringLiteral("RadioGroup1"));
    m_kind = new TRadioGroup(QStringLiteral("ประเภทการจ่าย"),
                             {QStringLiteral("เป็นค่าใช้จ่าย"), QStringLiteral("เป็นลูกหนี้เงินยืม")}, 2, p);
    m_kind->setObjectName(QStringLiteral("RadioGroup2"));
    m_bank = combo(QStringLiteral("ComboBox2"));
    m_addBank = NewSpeedButton(QStringLiteral("SpeedButton4"), 1, QString(),
                               QStringLiteral("เพิ่ม/แก้ไขบัญชีธนาคาร"), p);
    m_cheque = NewEdit(QStringLiteral("Edit6"), p);
    m_loanNo = NewEdit(QStringLiteral("Edit5"), p);
    m_loanNo->setMaximumWidth(90);
    m_contractButton = NewSpeedButton(QStringLiteral("SpeedButton5"), 26, QStringLiteral("พิมพ์ใบยืม"),
                                      QStringLiteral("พิมพ์สัญญาการยืมเงิน"), p);
    m_borrower = NewEdit(QStringLiteral("Edit4"), p);
    m_script = NewEdit(QStringLiteral("Edit3"), p);

    auto* g = new QGridLayout(p);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->addWidget(label(5, QStringLiteral("ที่เอกสาร")), 0, 0);
    g->addWidget(m_billNo, 0, 1);
    g->addWidget(label(6, QStringLiteral("ลงวันที่")), 0, 2, 1, 2, Qt::AlignRight);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_labels[20], 1);
    g->addLayout(dateRow, 0, 4);

    g->addWidget(label(7, QStringLiteral("จำนวนเงิน")), 1, 0);
    g->addWidget(m_amount, 1, 1);
    g->addWidget(label(8, QStringLiteral("บาท")), 1, 2);

    g->addWidget(label(9, QStringLiteral("จ่ายจากหมวดรายจ่าย")), 2, 0);
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(m_category, 1);
    categoryRow->addWidget(m_addCategory);
    g->addLayout(categoryRow, 2, 1, 1, 4);

    g->addWidget(m_method, 3, 0, 1, 3);
    g->addWidget(m_kind, 3, 3, 1, 2);

    g->addWidget(label(11, QStringLiteral("เลือกบัญชี")), 4, 0);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(m_bank, 1);
    bankRow->addWidget(m_addBank);
    g->addLayout(bankRow, 4, 1, 1, 2);
    g->addWidget(label(18, QStringLiteral("เลขเช็ค(ถ้ามี)")), 4, 3, Qt::AlignRight);
    g->addWidget(m_cheque, 4, 4);

    g->addWidget(label(12, QStringLiteral("เงินฝากคงเหลือ")), 5, 0);
    // Label 13 holds the bank balance. Its stylesheet turns it gray while ApplyMethod disables it
    // for cash payments.
    QLabel* balance = label(13, QStringLiteral("0.00"), 1);
    balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    balance->setStyleSheet(QStringLiteral(
        "QLabel { color: navy; font-weight: bold; } QLabel:disabled { color: gray; }"));
    g->addWidget(balance, 5, 1);
    g->addWidget(label(14, QStringLiteral("บาท")), 5, 2);

    g->addWidget(label(17, QStringLiteral("เลขใบยืม")), 6, 0);
    auto* loanRow = new QHBoxLayout;
    loanRow->addWidget(m_loanNo);
    // Label 19 shows "/year" after the loan number, set once from the context year.
    loanRow->addWidget(label(19, QStringLiteral("/") + QString::number(Context().Year)));
    loanRow->addStretch(1);
    loanRow->addWidget(m_contractButton);
    g->addLayout(loanRow, 6, 1, 1, 2);
    g->addWidget(label(16, QStringLiteral("ชื่อผู้ยืม")), 6, 3, Qt::AlignRight);
    g->addWidget(m_borrower, 6, 4);

    g->addWidget(label(10, QStringLiteral("คำอธิบาย")), 7, 0);
    g->addWidget(m_script, 7, 1, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 3);

    // Changes to the document number or date rerun the description rule.
    connect(m_billNo, &QLineEdit::textChanged, this, &TPayFrm::Edit1Change);
    connect(m_date, &TDateField::dateChanged, this, &TPayFrm::Edit1Change);
    connect(m_method, &TRadioGroup::Clicked, this, &TPayFrm::RadioGroup1Click);
    connect(m_kind, &TRadioGroup::Clicked, this, &TPayFrm::RadioGroup2Click);
    // Any change of bank selection, including one caused by refilling the list, updates the
    // balance label.
    connect(m_bank, &QComboBox::currentIndexChanged, this, &TPayFrm::ComboBox2Change);
    connect(m_addCategory, &QToolButton::clicked, this, &TPayFrm::SpeedButton3Click);
    connect(m_addBank, &QToolButton::clicked, this, &TPayFrm::SpeedButton4Click);
    connect(m_contractButton, &QToolButton::clicked, this, &TPayFrm::SpeedButton5Click);

    SetDesignSize(QSize(631, 361));
}

QLabel* TPayFrm::Label(int n) const {
    // Numbers up to 4, and 15, come from the frame's header labels; the rest come from m_labels,
    // and an unknown number gives nullptr.
    return n <= 4 || n == 15 ? HeaderLabel(n) : m_labels.value(n);
}

// Builds the description from the advance flag, the cheque flag, the document number and the date.
// It is skipped while the frame loads.
void TPayFrm::Edit1Change() {
    if (Loading() || !IsNew()) return; // a saved payment keeps its description
    m_script->setText(PaymentDescription(m_kind->ItemIndex() == 1,
                                         m_method->ItemIndex() == pmCheque, m_billNo->text(),
                                         m_date->date()));
}

// Cheque payments enable labels 11–14 and 18, the bank list, its button and the cheque number.
// Text in disabled inputs is kept, but Gathered ignores it for cash payments.
void TPayFrm::ApplyMethod() {
    const bool cheque = m_method->ItemIndex() == pmCheque;
    for (int n : {11, 12, 13, 14, 18})
        m_labels[n]->setEnabled(cheque);
    for (QWidget* w : {static_cast<QWidget*>(m_bank), static_cast<QWidget*>(m_addBank),
                       static_cast<QWidget*>(m_cheque)})
        w->setEnabled(cheque);
}

// The contract button needs both an advance and an assigned opener hook.
void TPayFrm::ApplyKind() {
    const bool advance = m_kind->ItemIndex() == 1;
    for (int n : {16, 17, 19})
        m_labels[n]->setEnabled(advance);
    m_borrower->setEnabled(advance);
    m_loanNo->setEnabled(advance);
    m_contractButton->setEnabled(advance && bool(LoanContractForm()));
}

void TPayFrm::RadioGroup1Click() {
    // Enabled states are updated before the description is rebuilt.
    ApplyMethod();
    Edit1Change();
}

void TPayFrm::RadioGroup2Click() {
    ApplyKind();
    Edit1Change();
}

void TPayFrm::ComboBox2Change() {
    // With no account chosen, the label shows "0.00".
    ShowBankBalance(Db(), m_bank, m_labels[13]);
}

void TPayFrm::SpeedButton3Click() {
    OpenCategoryList(Db(), m_category, this);
}

// The register refills the bank list, and the balance is then refreshed for whatever ends up
// chosen.
void TPayFrm::SpeedButton4Click() {
    OpenBankRegister(Db(), Context().Year, m_bank, this);
    ComboBox2Change();
}

// Passes the current loan number, borrower, activity ids and the text of header labels 3 and 4 to
// the contract form.
void TPayFrm::SpeedButton5Click() {
    const TLoanContractOpener& open = LoanContractForm();
    if (!open) return;
    TLoanHandOver h;
    h.LoanNo = m_loanNo->text().trimmed();
    h.Borrower = m_borrower->text().trimmed();
    h.Main = MainId();
    h.Sub = SubId();
    h.MainLabel = HeaderLabel(3)->text();
    h.SubLabel = HeaderLabel(4)->text();
    // A return of -1 means nothing was stored, so the id held from an earlier open is kept.
    const qint64 contract = open(h, Line(), this);
    if (contract != -1) m_contract = contract;
    // The form may have edited the number or borrower, so both are written back even after a
    // cancel.
    m_loanNo->setText(h.LoanNo);
    m_borrower->setText(h.Borrower);
}

bool TPayFrm::LoadEntry() {
    // Every load starts with no contract; only the contract button sets one.
    m_contract = -1;
    ResetInputs(Panel2());
    FillCategoryList(Db(), m_category);
    FillBankList(Db(), m_bank);
    // Defaults are cash and expense; a saved payment overrides them below.
    m_method->SetItemIndex(pmCash);
    m_kind->SetItemIndex(0);
    if (!IsNew()) {
        const std::optional<TPayment> p = LoadPayment(Db(), Line());
        // A line that does not load as a payment is reported, and returning false stops the frame.
        if (!p) {
            Msg::Error(QStringLiteral("รายการนี้ไม่ใช่รายการจ่ายเงิน"), parentWidget());
            return false;
        }
        m_billNo->setText(p->BillNo);
        m_amount->setText(p->Amount.toPlainString());
        m_script->setText(p->Script);
        m_date->setDate(p->Date);
        m_method->SetItemIndex(p->Method);
        m_kind->SetItemIndex(p->Advance ? 1 : 0);
        SelectItemByKey(m_category, p->Category);
        // Bank and cheque values are restored only for cheque payments, and borrower and loan only
        // for advances; the other inputs stay reset.
        if (p->Method == pmCheque) {
            SelectItemByKey(m_bank, p->Bank);
            m_cheque->setText(p->ChequeNo);
        }
        if (p->Advance) {
            m_borrower->setText(p->Borrower);
            m_loanNo->setText(p->LoanNo);
        }
    }
    // Called directly so the enabled states match the values just loaded, and the balance matches
    // the chosen bank.
    ApplyMethod();
    ApplyKind();
    ComboBox2Change();
    if (IsNew()) {
        // Proposes the next loan number, for example "42" after 41. The description uses the
        // cash-expense defaults set above.
        m_loanNo->setText(QString::number(Context().LastLoanNo + 1));
        m_script->setText(PaymentDescription(false, false, m_billNo->text(), m_date->date()));
    }
    return true;
}

QString TPayFrm::SaveQuestion() const {
    return QStringLiteral("ต้องการบันทึกข้อมูลใช่หรือไม่ ?");
}

// The checks run in order and the first failure ends the method, so its widget is the one that
// gets the focus.
bool TPayFrm::CheckEntry() {
    const Money amount = TextToMoney(m_amount->text());
    if (amount.isZero()) return Refuse(m_amount, PaymentNoAmount);
    const bool cheque = m_method->ItemIndex() == pmCheque;
    const bool advance = m_kind->ItemIndex() == 1;
    const qint64 bank = ChosenKey(m_bank);
    // A cheque may not draw more than the account holds (the booking checks
    // it again; asked here first so that the amount gets the focus).
    if (cheque && ChequeOverdraws(Db(), IsNew() ? -1 : Line(), bank, amount))
        return Refuse(m_amount, PaymentOverBalance);
    if (advance && m_borrower->text().trimmed().isEmpty())
        return Refuse(m_borrower, PaymentNoBorrower);
    // A missing bank account or category goes through AskFirst, with a callback that opens the
    // matching register.
    if (cheque && bank < 1)
        return AskFirst(m_bank, PaymentNoBankAccount, [this] { SpeedButton4Click(); });
    if (ChosenKey(m_category) < 1)
        return AskFirst(m_category, PaymentNoCategory, [this] { SpeedButton3Click(); });
    // A saved payment cannot be switched from advance to expense once its advance has clearings;
    // the expense radio item gets the focus.
    if (!IsNew() && !advance && ClearingCount(Db(), AdvanceOfLine(Db(), Line())) > 0)
        return Refuse(m_kind->Item(0), PaymentAdvanceCleared);
    // Field widths are checked last, and only for the fields the chosen method and kind will save.
    if (!CheckWidth(m_billNo, BillNoField, Width::BillNo)) return false;
    if (!CheckWidth(m_script, ScriptField, Width::Script)) return false;
    if (cheque && !CheckWidth(m_cheque, ChequeNoField, Width::ChequeNo)) return false;
    if (advance && !CheckWidth(m_borrower, BorrowerField, Width::Borrower)) return false;
    if (advance && !CheckWidth(m_loanNo, LoanNoField, Width::LoanNo)) return false;
    return true;
}

// Fields belonging to the method or kind not chosen keep TPayment's defaults, so text left in
// disabled inputs is not saved.
TPayment TPayFrm::Gathered() const {
    TPayment p;
    p.Main = MainId();
    p.Sub = SubId();
    p.BillNo = m_billNo->text();
    p.Date = m_date->date();
    p.Script = m_script->text();
    p.Amount = TextToMoney(m_amount->text());
    p.Method = m_method->ItemIndex() == pmCheque ? pmCheque : pmCash;
    if (p.Method == pmCheque) {
        p.Bank = ChosenKey(m_bank);
        p.ChequeNo = m_cheque->text();
    }
    p.Advance = m_kind->ItemIndex() == 1;
    if (p.Advance) {
        p.Borrower = m_borrower->text();
        p.LoanNo = m_loanNo->text();
    }
    p.Category = ChosenKey(m_category);
    p.CategoryName = ItemName(m_category->currentText());
    p.Contract = m_contract;
    return p;
}

// Returns whatever SavePayment gives back for the saved line.
qint64 TPayFrm::BookEntry() {
    return SavePayment(Db(), Context().Year, Line(), Gathered());
}
