/*
 * The category register page for one of two tables: ApplyMode picks the expense or revenue table
 * from the mode and retitles the window, the name label, the first tab and the list columns to
 * match. The register frame base then calls FillGrid, StartAdd, StartEdit, SaveRecord,
 * DeleteQuestion and DeleteRecord, each of which works on the table of m_mode, so Load must apply
 * the mode before the list is reopened. The balance field is read-only and only reflects what the
 * table reports.
 */
#include "gui/registers/matfrm.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "gui/messages.h"
#include "registers/categories.h"
#include "registers/fieldlimits.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// Pattern for balances, used both in the list and in the edit field.
const QString kAmountPattern = QStringLiteral("###,###,###,##0.00");
}

TMatFrm::TMatFrm(TDataUtil& db, QWidget* parent) : TRegisterFrame(parent), m_db(db) {
    setObjectName(QStringLiteral("MatFrm"));
    m_label1 = new QLabel(TabSheet2());
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_nameEdit = new QLineEdit(TabSheet2());
    m_nameEdit->setObjectName(QStringLiteral("Edit1"));
    auto* label2 = new QLabel(QStringLiteral("ยอดคงเหลือ"), TabSheet2());
    label2->setObjectName(QStringLiteral("Label2"));
    m_balance = new QLineEdit(TabSheet2());
    m_balance->setObjectName(QStringLiteral("Edit2"));
    m_balance->setAlignment(Qt::AlignRight);
    m_balance->setReadOnly(true);
    m_balance->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    m_balance->setFocusPolicy(Qt::NoFocus);
    m_balance->setMaximumWidth(160);
    m_balance->setToolTip(QStringLiteral("คำนวณจากรายการที่บันทึกไว้"));
    auto* label3 = new QLabel(QStringLiteral("บาท"), TabSheet2());
    label3->setObjectName(QStringLiteral("Label3"));
    QGridLayout* g = EditLayout();
    g->addWidget(m_label1, 0, 0);
    g->addWidget(m_nameEdit, 0, 1, 1, 2);
    g->addWidget(label2, 1, 0);
    g->addWidget(m_balance, 1, 1);
    g->addWidget(label3, 1, 2);
    auto* note =
        new QLabel(QStringLiteral("ยอดคงเหลือคำนวณจากรายการที่บันทึกไว้ แก้ไขที่นี่ไม่ได้"), TabSheet2());
    note->setObjectName(QStringLiteral("Label4"));
    note->setStyleSheet(QStringLiteral("color: gray;"));
    g->addWidget(note, 2, 1, 1, 2);
    g->setColumnStretch(2, 1);
    resize(535, 542);
    // Applying a mode here gives the label, tab and columns their text before Load is called.
    ApplyMode(cmExpense);
}

int TMatFrm::Open(int mode) {
    Load(mode);
    return exec();
}

void TMatFrm::Load(int mode) {
    ApplyMode(mode);
    SetListMode(true);
    // The list is refilled with -1 as the row to locate.
    Reopen(-1);
}

void TMatFrm::ApplyMode(int mode) {
    // Any mode other than cmExpense selects revenue, so 0 and 7 both give the revenue table.
    m_mode = mode == cmExpense ? cmExpense : cmRevenue;
    const TCategoryTable t = CategoryTableOf(m_mode);
    setWindowTitle(QStringLiteral("ประเภท") + t.Word);
    m_label1->setText(QStringLiteral("ชื่อ") + t.Word);
    // The tab caption is built from the label text, so the label must be set on the line before.
    PageControl1()->setTabText(0, QStringLiteral("ราย") + m_label1->text());
    SetColumns({m_label1->text(), QStringLiteral("ยอดคงเหลือ")}, {0, 20}, {false, true});
}

void TMatFrm::FillGrid() {
    for (const TCategoryRow& r : ListCategories(m_db, m_mode))
        AddRow(r.Id, {r.Name, FormatMoney(kAmountPattern, r.Balance)});
}

QString TMatFrm::NameOf(qint64 id) {
    return ReadCategory(m_db, m_mode, id).Name;
}

void TMatFrm::StartAdd() {
    m_nameEdit->clear();
    m_balance->setText(QStringLiteral("0.00"));
}

void TMatFrm::StartEdit(qint64 id) {
    const TCategoryRow row = ReadCategory(m_db, m_mode, id);
    m_nameEdit->setText(row.Name);
    const Money balance = row.Balance;
    // A zero balance is written as "0.00" here, while the list passes it straight to FormatMoney.
    m_balance->setText(balance.isZero() ? QStringLiteral("0.00")
                                        : FormatMoney(kAmountPattern, balance));
}

// id is both input and output: the current id goes to SaveCategory and the saved id comes back. On
// a validation problem the method returns false, leaves id unchanged and puts focus on the name.
bool TMatFrm::SaveRecord(qint64& id) {
    const QString problem = CategoryProblem(m_mode, m_nameEdit->text());
    if (!problem.isEmpty()) {
        Msg::Error(problem, this);
        m_nameEdit->setFocus();
        return false;
    }
    id = SaveCategory(m_db, m_mode, id, m_nameEdit->text());
    return true;
}

QString TMatFrm::DeleteQuestion(qint64 id) {
    // The name in the question is read again from the table by id, not taken from the grid.
    return QStringLiteral("ลบ \"") + NameOf(id) + QStringLiteral("\" ใช่หรือไม่ ?");
}

void TMatFrm::DeleteRecord(qint64 id) {
    DeleteCategory(m_db, m_mode, id);
}

QWidget* TMatFrm::FirstField() const {
    return m_nameEdit;
}
