/*
 * Runs the form for money returned from a payment that was not fully spent. For a new entry, the
 * grid lists the activity's refundable payments with a tick column. Only one row can stay ticked,
 * and ticking a row takes the category and description from that payment. A saved refund lists
 * only itself, already ticked. m_ticking marks tick changes made by the code, so the itemChanged
 * handler ignores them. CheckEntry needs a nonzero amount, a ticked row and a category. For a new
 * entry, the amount may not exceed the payment.
 */
#include "gui/entry/rpyfrm.h"

#include "common/thai.h"
#include "data/datautil.h"
#include "entry/bookingchecks.h"
#include "entry/refund.h"
#include "gui/entry/picklists.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "registers/fieldlimits.h"

#include "gui/datefield.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kAmountPattern = QStringLiteral("###,###,###,##0.00");
// ColCount is the number of columns. AddGridRow writes text cell c into column c+1, so its cell
// order must follow ColLine through ColAmount.
enum { ColTick, ColLine, ColDate, ColBillNo, ColScript, ColCategory, ColAmount, ColCount };
} // namespace

TRPyFrm::TRPyFrm(const TEntryContext& context, QWidget* parent)
    : TEntryFrame(context, 7, QStringLiteral("รับคืนเงินจ่ายไม่หมด"),
                  QStringLiteral("คืนเงินจากการจ่ายค่าใช้จ่ายไม่หมด .-"), parent) {
    setObjectName(QStringLiteral("RPyFrm"));
    TPanel* p = Panel2();
    p->setObjectName(QStringLiteral("Panel4"));
    auto label = [this, p](int n, const QString& text, int tag = 0) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p, tag);
        m_labels.insert(n, l);
        return l;
    };
    m_billNo = NewEdit(QStringLiteral("Edit1"), p);
    m_date = NewDatePicker(QStringLiteral("Date1"), label(16, QString()), p);
    m_amount = NewEdit(QStringLiteral("Edit2"), p, true);
    m_script = NewEdit(QStringLiteral("Edit3"), p);
    m_category = new QComboBox(p);
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    m_category->setMaxVisibleItems(20);
    m_category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_category->setMinimumContentsLength(24);
    m_addCategory = NewSpeedButton(QStringLiteral("SpeedButton3"), 1, QString(),
                                   QStringLiteral("เพิ่ม/แก้ไขหมวดรายจ่าย"), p);

    m_grid = new QTableWidget(0, ColCount, p);
    m_grid->setObjectName(QStringLiteral("NGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("เลือก"), QStringLiteral("#"),
                                       QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                                       QStringLiteral("รายการ"), QStringLiteral("หมวดรายจ่าย"),
                                       QStringLiteral("จำนวนเงิน")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setMinimumHeight(180);
    // Filtering the grid's own events lets FitGrid run again on every resize.
    m_grid->installEventFilter(this);

    auto* outer = new QVBoxLayout(p);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->addWidget(label(5, QStringLiteral("ที่เอกสาร")), 0, 0);
    g->addWidget(m_billNo, 0, 1);
    g->addWidget(label(6, QStringLiteral("ลงวันที่")), 0, 2, Qt::AlignRight);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_labels[16], 1);
    g->addLayout(dateRow, 0, 3);
    g->addWidget(label(7, QStringLiteral("จำนวนเงิน")), 1, 0);
    g->addWidget(m_amount, 1, 1);
    g->addWidget(label(9, QStringLiteral("บาท")), 1, 2);
    g->addWidget(label(8, QStringLiteral("คำอธิบาย")), 2, 0);
    g->addWidget(m_script, 2, 1, 1, 3);
    g->addWidget(label(11, QStringLiteral("หมวดรายจ่าย")), 3, 0);
    auto* catRow = new QHBoxLayout;
    catRow->addWidget(m_category, 1);
    catRow->addWidget(m_addCategory);
    g->addLayout(catRow, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    outer->addLayout(g);
    QLabel* hint = label(10, QStringLiteral("ทำเครื่องหมายเลือกรายการที่ต้องการส่งคืนเงิน .-"));
    hint->setStyleSheet(QStringLiteral("color: purple;"));
    outer->addWidget(hint);
    outer->addWidget(m_grid, 1);

    // itemChanged also fires when AddGridRow creates items and when other rows are unticked.
    // m_ticking hides those, so only user changes in the tick column reach the handler.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_ticking && item && item->column() == ColTick) NGridCheckboxToggled(item->row());
    });
    connect(m_addCategory, &QToolButton::clicked, this, &TRPyFrm::SpeedButton3Click);

    SetDesignSize(QSize(697, 490));
}

QLabel* TRPyFrm::Label(int n) const {
    return n <= 4 || n == 15 ? HeaderLabel(n) : m_labels.value(n);
}

// Returns the base class's answer for every event, so resizes still reach the grid.
bool TRPyFrm::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_grid && e->type() == QEvent::Resize) FitGrid();
    return TEntryFrame::eventFilter(obj, e);
}

// Widths are in pixels. ColScript has width 0, so it is skipped and set to stretch instead. Each
// resize sets the fixed widths again.
void TRPyFrm::FitGrid() {
    // The description takes what the other columns leave.
    static const int widths[] = {40, 50, 80, 90, 0, 110, 100};
    for (int c = 0; c < ColCount; ++c)
        if (widths[c]) m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setSectionResizeMode(ColScript, QHeaderView::Stretch);
}

// The tick item keeps the payment line under Qt::UserRole, or the refund's own line for a saved
// refund. No cell is editable. Here c+1 == ColAmount holds only for the last text cell, c = 5.
void TRPyFrm::AddGridRow(qint64 line, const QDate& date, const QString& billNo,
                         const QString& script, const QString& category, const QString& amount,
                         bool ticked) {
    m_ticking = true;
    const int r = m_grid->rowCount();
    m_grid->insertRow(r);
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    tick->setData(Qt::UserRole, qlonglong(line));
    m_grid->setItem(r, ColTick, tick);
    const QStringList cells = {
        QString::number(line), ThaiDateText(true, date), billNo, script, category, amount};
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells.at(c));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (c + 1 == ColAmount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, c + 1, item);
    }
    m_ticking = false;
}

// Returns the first ticked row, or -1 when none is ticked.
int TRPyFrm::TickedRow() const {
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, ColTick) && m_grid->item(r, ColTick)->checkState() == Qt::Checked)
            return r;
    return -1;
}

// Rows out of range are ignored. With m_ticking false, this change goes through the itemChanged
// handler, which keeps one tick and picks the payment.
void TRPyFrm::Tick(int row) {
    if (row < 0 || row >= m_grid->rowCount()) return;
    m_grid->item(row, ColTick)->setCheckState(Qt::Checked); // runs NGridCheckboxToggled
}

// Other rows are unticked with m_ticking set, so their itemChanged signals cause no recursion.
// Unticking a row leaves the category and description unchanged.
void TRPyFrm::NGridCheckboxToggled(int row) {
    if (row < 0 || row >= m_grid->rowCount()) return;
    const bool ticked = m_grid->item(row, ColTick)->checkState() == Qt::Checked;
    m_ticking = true;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (r != row) m_grid->item(r, ColTick)->setCheckState(Qt::Unchecked);
    m_ticking = false;
    if (ticked) PickPayment(row);
}

// Fetches the refundable payments again and finds the one with this row's line. With no match,
// nothing changes.
void TRPyFrm::PickPayment(int row) {
    const qint64 line = m_grid->item(row, ColTick)->data(Qt::UserRole).toLongLong();
    for (const TRefundablePayment& p : RefundablePayments(Db(), MainId(), SubId())) {
        if (p.Line != line) continue;
        SelectItemByKey(m_category, p.Category);
        m_script->setText(RefundDescription(p.BillNo, p.Date));
        return;
    }
}

void TRPyFrm::SpeedButton3Click() {
    OpenCategoryList(Db(), m_category, this);
}

bool TRPyFrm::LoadEntry() {
    ResetInputs(Panel2());
    // The category list is filled before any SelectItemByKey call uses it.
    FillCategoryList(Db(), m_category);
    m_grid->setRowCount(0);
    if (IsNew()) {
        const QList<TRefundablePayment> payments = RefundablePayments(Db(), MainId(), SubId());
        for (const TRefundablePayment& p : payments)
            AddGridRow(p.Line, p.Date, p.BillNo, p.Script, p.CategoryName,
                       FormatMoney(kAmountPattern, p.Amount), false);
        // With a single payment there is nothing to choose.
        if (payments.size() == 1) {
            // The tick is set quietly and PickPayment is called directly, so the single payment is
            // taken once.
            m_ticking = true;
            m_grid->item(0, ColTick)->setCheckState(Qt::Checked);
            m_ticking = false;
            PickPayment(0);
        }
        FitGrid();
        return true;
    }
    // A line that is not a refund shows an error and fails the load.
    const std::optional<TRefund> r = LoadRefund(Db(), Line());
    if (!r) {
        Msg::Error(QStringLiteral("รายการนี้ไม่ใช่รายการรับคืนเงินจ่ายไม่หมด"), parentWidget());
        return false;
    }
    m_billNo->setText(r->BillNo);
    m_script->setText(r->Script);
    m_amount->setText(r->Amount.toPlainString());
    SelectItemByKey(m_category, r->Category);
    m_date->setDate(r->Date);
    // A saved refund lists itself.
    AddGridRow(Line(), r->Date, r->BillNo, r->Script, r->CategoryName,
               FormatMoney(kAmountPattern, r->Amount), true);
    FitGrid();
    return true;
}

QString TRPyFrm::SaveQuestion() const {
    return QStringLiteral("บันทึกรับคืนเงินจ่ายไม่หมดใช่หรือไม่ ?");
}

// Checks run in order and the first failure refuses. The amount must not be zero, and a row must
// be ticked. For a new entry the limit applies only when the payment's amount is above zero.
// Example: a 1,200.00 payment lets 1,200.00 through and refuses 1,500.00. A ticked line no longer
// among the refundable payments skips the limit. A category key of at least 1 is needed, and
// AskFirst can open the category list.
bool TRPyFrm::CheckEntry() {
    const Money amount = TextToMoney(m_amount->text());
    if (amount.isZero()) return Refuse(m_amount, RefundNoAmount);
    const int row = TickedRow();
    if (row < 0) return Refuse(m_grid, RefundNoPayment);
    if (IsNew()) {
        // No more can come back than the payment paid out.
        const qint64 line = m_grid->item(row, ColTick)->data(Qt::UserRole).toLongLong();
        for (const TRefundablePayment& p : RefundablePayments(Db(), MainId(), SubId()))
            if (p.Line == line && p.Amount > Money() && amount > p.Amount)
                return Refuse(m_amount, RefundOverPayment);
    }
    if (ChosenKey(m_category) < 1)
        return AskFirst(m_category, RefundNoCategory, [this] { SpeedButton3Click(); });
    if (!CheckWidth(m_billNo, BillNoField, Width::BillNo)) return false;
    if (!CheckWidth(m_script, ScriptField, Width::Script)) return false;
    return true;
}

qint64 TRPyFrm::BookEntry() {
    TRefund r;
    r.Main = MainId();
    r.Sub = SubId();
    r.BillNo = m_billNo->text();
    r.Date = m_date->date();
    r.Script = m_script->text();
    r.Amount = TextToMoney(m_amount->text());
    r.Category = ChosenKey(m_category);
    // The name saved is the combo's current text passed through ItemName. The key comes from
    // ChosenKey.
    r.CategoryName = ItemName(m_category->currentText());
    return SaveRefund(Db(), Context().Year, Line(), r);
}
