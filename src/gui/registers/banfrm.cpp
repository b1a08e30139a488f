/*
 * Implements the bank-account register on the shared register frame. The list shows each account's
 * number, name and formatted balance. The edit page binds three line edits to the account's
 * number, name and opening balance, and shows the current balance read from the database. The
 * frame drives the work through FillGrid, StartAdd, StartEdit, SaveRecord, DeleteQuestion and
 * DeleteRecord. Each one forwards to the bank-account functions with the database and the year
 * given at construction. SaveRecord checks the amount, then the field widths, then the account
 * rules, and stops at the first failure with a message and focus on that field.
 */
#include "gui/registers/banfrm.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "gui/messages.h"
#include "ledger/ledger.h"
#include "registers/bankaccounts.h"
#include "registers/fieldlimits.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// The pattern handed to FormatMoney for the list's balances and for the current-balance label.
const QString kAmountPattern = QStringLiteral("###,###,###,##0.00");
}

TBanFrm::TBanFrm(TDataUtil& db, int openYear, QWidget* parent)
    : TRegisterFrame(parent), m_db(db), m_year(openYear) {
    setObjectName(QStringLiteral("BanFrm"));
    setWindowTitle(QStringLiteral("บัญชีเงินฝากธนาคาร"));
    PageControl1()->setTabText(0, QStringLiteral("รายชื่อบัญชีเงินฝากธนาคาร"));
    SetColumns({QStringLiteral("เลขบัญชี"), QStringLiteral("ชื่อบัญชี"), QStringLiteral("ยอดคงเหลือ")},
               {20, 0, 20}, {false, false, true});

    // Labels are appended in creation order, so label n sits at index n-1; Label(n) and
    // ShowCurrentBalance depend on that order.
    auto label = [this](int n, const QString& text) {
        auto* l = new QLabel(text, TabSheet2());
        l->setObjectName(QStringLiteral("Label%1").arg(n));
        m_labels << l;
        return l;
    };
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(TabSheet2());
        e->setObjectName(name);
        return e;
    };
    m_number = edit(QStringLiteral("Edit1"));
    m_name = edit(QStringLiteral("Edit2"));
    m_opening = edit(QStringLiteral("Edit3"));
    m_opening->setAlignment(Qt::AlignRight);
    m_opening->setMaximumWidth(160);
    QGridLayout* g = EditLayout();
    g->addWidget(label(1, QStringLiteral("เลขบัญชี")), 0, 0);
    g->addWidget(m_number, 0, 1, 1, 2);
    g->addWidget(label(2, QStringLiteral("ชื่อบัญชี")), 1, 0);
    g->addWidget(m_name, 1, 1, 1, 2);
    g->addWidget(label(3, QStringLiteral("ยอดยกมา")), 2, 0);
    g->addWidget(m_opening, 2, 1);
    g->addWidget(label(4, QStringLiteral("บาท")), 2, 2);
    // The note shows the first day of the fiscal year that m_year opens, the day the opening
    // balance refers to.
    QLabel* note = label(5, QStringLiteral("ยอดเงินในบัญชี ณ วันที่ %1 (วันต้นปีงบประมาณ)")
                                .arg(ThaiDateText(false, TextToDate(FiscalYearStartText(m_year)))));
    note->setStyleSheet(QStringLiteral("color: gray;"));
    g->addWidget(note, 3, 1, 1, 2);
    g->addWidget(label(6, QStringLiteral("ยอดคงเหลือปัจจุบัน")), 4, 0);
    // Label 7 (index 6 in m_labels) is the current-balance display that ShowCurrentBalance fills.
    QLabel* current = label(7, QString());
    current->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    current->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    current->setMaximumWidth(160);
    g->addWidget(current, 4, 1);
    g->addWidget(label(8, QStringLiteral("บาท")), 4, 2);
    g->setColumnStretch(2, 1);

    resize(600, 533);
}

QLabel* TBanFrm::Label(int n) const {
    // Numbering is 1-based over the eight labels made in the constructor; any other n gives null.
    return n >= 1 && n <= m_labels.size() ? m_labels.at(n - 1) : nullptr;
}

int TBanFrm::Open() {
    Load();
    return exec();
}

void TBanFrm::Load() {
    // Returns the frame to its list page before reloading it.
    SetListMode(true);
    Reopen(-1);
}

void TBanFrm::FillGrid() {
    for (const TBankAccountRow& r : ListBankAccounts(m_db))
        AddRow(r.Id, {r.Number, r.Name, FormatMoney(kAmountPattern, r.Balance)});
}

void TBanFrm::ShowCurrentBalance(qint64 id) {
    // A record not yet saved (id -1 or 0) shows zero without touching the database.
    const Money balance = id > 0 ? BankBalance(m_db, id) : Money();
    // Zero is written as the fixed text 0.00 rather than through the pattern.
    m_labels.at(6)->setText(balance.isZero() ? QStringLiteral("0.00")
                                             : FormatMoney(kAmountPattern, balance));
}

void TBanFrm::StartAdd() {
    m_number->clear();
    m_name->clear();
    m_opening->clear();
    ShowCurrentBalance(-1);
}

void TBanFrm::StartEdit(qint64 id) {
    const TBankAccount a = ReadBankAccount(m_db, id);
    m_number->setText(a.Number);
    m_name->setText(a.Name);
    // The opening balance goes in as a plain number, the form SaveRecord parses back after
    // stripping commas.
    m_opening->setText(a.Opening.toPlainString());
    ShowCurrentBalance(id);
}

bool TBanFrm::Refuse(QWidget* field, const QString& message) {
    Msg::Error(message, this);
    field->setFocus();
    return false;
}

bool TBanFrm::SaveRecord(qint64& id) {
    TBankAccount a;
    a.Number = m_number->text();
    a.Name = m_name->text();
    // Grouping commas are removed and blanks trimmed, so " 1,500.00 " parses as 1500.00; a blank
    // field leaves the opening at the default Money value.
    QString amount = m_opening->text();
    amount.remove(u',');
    amount = amount.trimmed();
    if (!amount.isEmpty()) {
        const auto m = Money::parse(amount);
        if (!m) return Refuse(m_opening, QStringLiteral("ยอดยกมาต้องเป็นตัวเลข"));
        a.Opening = *m;
    }
    // The widths are checked only after the amount parses, so an amount error is the first one the
    // user sees.
    if (!FitsWidth(a.Number, Width::BankNumber))
        return Refuse(m_number, TooLongMessage(BankNumberField, Width::BankNumber));
    if (!FitsWidth(a.Name, Width::BankName))
        return Refuse(m_name, TooLongMessage(BankNameField, Width::BankName));
    const QString problem = BankAccountProblem(a);
    // Account-level problems always send focus to the opening-balance edit, whatever field the
    // message concerns.
    if (!problem.isEmpty()) return Refuse(m_opening, problem);
    // id is in-out: the saved record's id replaces it, so the frame learns the id of a newly added
    // account.
    id = SaveBankAccount(m_db, m_year, id, a);
    return true;
}

QString TBanFrm::DeleteQuestion(qint64 id) {
    // The prompt names the account as currently stored, read again from the database rather than
    // taken from the list.
    return QStringLiteral("ลบ \"") + ReadBankAccount(m_db, id).Name +
           QStringLiteral("\" ใช่หรือไม่ ?");
}

void TBanFrm::DeleteRecord(qint64 id) {
    DeleteBankAccount(m_db, id);
}

QWidget* TBanFrm::FirstField() const {
    return m_number;
}
