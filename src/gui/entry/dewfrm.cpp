/*
 * Records the taking back of part or all of a deposit held by the parent agency, into cash or a
 * bank account. LoadEntry fills the account list, loads a saved withdrawal if there is one, then
 * fills the grid: every deposit of the activity for a new entry, or only the linked deposit for a
 * saved one. A tick in the grid chooses the deposit and proposes its remaining amount. CheckEntry
 * limits the amount to that remaining amount plus what the saved withdrawal already took, and
 * BookEntry saves it against the ticked or linked deposit. m_ticking is raised around every tick
 * change made by code so that the grid's itemChanged handler ignores it.
 */
#include "gui/entry/dewfrm.h"

#include "common/thai.h"
#include "entry/bookingchecks.h"
#include "entry/parentdeposit.h"
#include "gui/datefield.h"
#include "gui/entry/depfrm.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "registers/fieldlimits.h"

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
// Format of the three money columns of the grid.
const QString kAmountPattern = QStringLiteral("###,###,###,##0.00");
// Grid column indexes, with ColCount as the number of columns. The tick column's item also carries
// the deposit id and its remaining amount as item data.
enum {
    ColTick,
    ColCode,
    ColDate,
    ColBillNo,
    ColAmount,
    ColWDate,
    ColWNo,
    ColWithdrawn,
    ColRemaining,
    ColKind,
    ColCount
};
} // namespace

// Form number 6 is what the bar shows as "Tag: 6".
TDewFrm::TDewFrm(const TEntryContext& context, QWidget* parent)
    : TEntryFrame(context, 6, QStringLiteral("บันทึกถอนคืนการส่งฝากต้นสังกัด"),
                  QStringLiteral("รายละเอียดการถอนส่งฝากต้นสังกัด .-"), parent) {
    setObjectName(QStringLiteral("DewFrm"));
    TPanel* p = Panel2();
    p->setObjectName(QStringLiteral("Panel4"));
    // Each label is stored under its number, so Label(n) and the handlers can reach it later; tag
    // is passed on to NewLabel.
    auto label = [this, p](int n, const QString& text, int tag = 0) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p, tag);
        m_labels.insert(n, l);
        return l;
    };
    m_billNo = NewEdit(QStringLiteral("Edit1"), p);
    // Label17 is created empty; NewDatePicker fills it with the Thai reading of the date and keeps
    // it current.
    m_date = NewDatePicker(QStringLiteral("Date1"), label(17, QString()), p);
    m_amount = NewEdit(QStringLiteral("Edit2"), p, true);
    m_cheque = NewEdit(QStringLiteral("Edit4"), p);
    m_script = NewEdit(QStringLiteral("Edit3"), p);
    m_target = new QComboBox(p);
    m_target->setObjectName(QStringLiteral("ComboBox1"));
    m_target->setMinimumContentsLength(24);
    m_target->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    // The grid starts with no rows; FillGrid adds one row per deposit.
    m_grid = new QTableWidget(0, ColCount, p);
    m_grid->setObjectName(QStringLiteral("WGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("เลือก"), QStringLiteral("Code"),
                                       QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                                       QStringLiteral("จำนวนเงิน"), QStringLiteral("ถอนแล้วเมื่อ"),
                                       QStringLiteral("ที่เอกสาร"), QStringLiteral("จำนวนเงิน"),
                                       QStringLiteral("คงเหลือ"), QStringLiteral("ประเภท")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell can be edited; only the tick column changes, through its user-checkable flag.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setMinimumHeight(180);
    // The viewport's own resize: the grid's arrives before the viewport has its new width.
    m_grid->viewport()->installEventFilter(this);

    auto* outer = new QVBoxLayout(p);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->addWidget(label(5, QStringLiteral("ที่เอกสาร")), 0, 0);
    g->addWidget(m_billNo, 0, 1);
    g->addWidget(label(6, QStringLiteral("ลงวันที่")), 0, 2, Qt::AlignRight);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_labels[17], 1);
    g->addLayout(dateRow, 0, 3);
    g->addWidget(label(7, QStringLiteral("จำนวนเงิน")), 1, 0);
    g->addWidget(m_amount, 1, 1);
    g->addWidget(label(9, QStringLiteral("บาท")), 1, 2);
    g->addWidget(label(11, QStringLiteral("รับเข้าเป็น")), 2, 0);
    g->addWidget(m_target, 2, 1);
    g->addWidget(label(12, QStringLiteral("เลขเช็ค (ถ้ามี)")), 2, 2, Qt::AlignRight);
    g->addWidget(m_cheque, 2, 3);
    g->addWidget(label(8, QStringLiteral("คำอธิบาย")), 3, 0);
    g->addWidget(m_script, 3, 1, 1, 3);
    // Columns 1 and 3 hold the edits and take any extra width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    outer->addLayout(g);
    QLabel* hint = label(10, QStringLiteral("ทำเครื่องหมายเลือกรายการที่ต้องการ .-"));
    hint->setStyleSheet(QStringLiteral("color: purple;"));
    outer->addWidget(hint);
    outer->addWidget(m_grid, 1);

    // A new bill number or date rewrites the description; Edit1Change does nothing while the entry
    // loads, so a saved description is kept.
    connect(m_billNo, &QLineEdit::textChanged, this, &TDewFrm::Edit1Change);
    connect(m_date, &TDateField::dateChanged, this, &TDewFrm::Edit1Change);
    connect(m_target, &QComboBox::currentIndexChanged, this, &TDewFrm::ComboBox1Change);
    // itemChanged also fires for every setItem and setCheckState made by code. m_ticking filters
    // those out, so only a user's tick (or Tick) reaches WGridCheckboxToggled.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_ticking && item && item->column() == ColTick) WGridCheckboxToggled(item->row());
    });

    SetResizable(true); // a long list of deposits needs the room
    SetDesignSize(QSize(831, 483));
}

// Numbers 1–4 and 15 belong to the frame's header and bar; any other number is looked up in
// m_labels and gives null when absent.
QLabel* TDewFrm::Label(int n) const {
    return n <= 4 || n == 15 ? HeaderLabel(n) : m_labels.value(n);
}

bool TDewFrm::eventFilter(QObject* obj, QEvent* e) {
    // Only the viewport's resize refits the columns; the event is still passed on and not
    // consumed.
    if (obj == m_grid->viewport() && e->type() == QEvent::Resize) FitGrid();
    return TEntryFrame::eventFilter(obj, e);
}

void TDewFrm::FitGrid() {
    // Tick, code and kind have fixed widths; the rest share what is left,
    // each at least as wide as its title (the grid scrolls when narrower).
    m_grid->setColumnWidth(ColTick, 40);
    m_grid->setColumnWidth(ColCode, 50);
    // Columns 2 to 8 split what is left after 40, 50 and 120. For an 800-pixel viewport: rest =
    // 590, each = 84, and the kind column gets 120 + 2 = 122.
    const int rest = qMax(0, m_grid->viewport()->width() - 40 - 50 - 120);
    const int each = rest / 7;
    QHeaderView* header = m_grid->horizontalHeader();
    for (int c = ColDate; c <= ColRemaining; ++c)
        m_grid->setColumnWidth(c, qMax(each, header->sectionSizeHint(c)));
    // The kind column takes the remainder of the division, so the columns fill the viewport
    // exactly when every title fits.
    m_grid->setColumnWidth(ColKind, qMax(120 + rest % 7, header->sectionSizeHint(ColKind)));
}

void TDewFrm::Edit1Change() {
    if (Loading()) return;
    m_script->setText(ParentWithdrawalDescription(m_billNo->text(), m_date->date()));
}

void TDewFrm::ComboBox1Change() {
    // Item data 0 stands for cash, so any other account counts as a bank account.
    const bool bank = ParentAccountOf(m_target) != 0;
    m_labels[12]->setEnabled(bank);
    m_cheque->setEnabled(bank);
}

// With onlyDeposit > 0, only that deposit is shown (an empty grid if it is not found); otherwise
// all deposits of the activity are shown. Row building runs under m_ticking.
void TDewFrm::FillGrid(qint64 onlyDeposit) {
    m_ticking = true;
    m_grid->setRowCount(0);
    QList<TParentDeposit> deposits;
    if (onlyDeposit > 0) {
        if (const auto d = ParentDepositById(Db(), onlyDeposit)) deposits << *d;
    } else {
        deposits = ParentDeposits(Db(), MainId(), SubId());
    }
    for (const TParentDeposit& d : deposits) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A box starts ticked only when a saved withdrawal's deposit is shown alone and something
        // has already been withdrawn from it.
        tick->setCheckState(onlyDeposit > 0 && !d.Withdrawn.isZero() ? Qt::Checked : Qt::Unchecked);
        // TickedDeposit reads the id and RemainingOf reads the remaining amount from these two
        // roles.
        tick->setData(Qt::UserRole, qlonglong(d.Id));
        tick->setData(Qt::UserRole + 1, QVariant::fromValue(d.Remaining()));
        m_grid->setItem(r, ColTick, tick);
        const bool withdrawn = !d.Withdrawn.isZero();
        const QStringList cells = {
            QString::number(d.Id),
            ThaiDateText(true, d.Date),
            d.BillNo,
            FormatMoney(kAmountPattern, d.Receive),
            withdrawn && d.WithdrawalDate.isValid() ? ThaiDateText(true, d.WithdrawalDate)
                                                    : QString(),
            withdrawn ? d.WithdrawalNo : QString(),
            withdrawn ? FormatMoney(kAmountPattern, d.Withdrawn) : QString(),
            FormatMoney(kAmountPattern, d.Remaining()),
            ParentMoneyKindName(d.Kind),
        };
        // The cells start at ColCode, so the list order must follow the enum from column 1 onward.
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            const int col = c + 1;
            if (col == ColAmount || col == ColWithdrawn || col == ColRemaining)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, col, item);
        }
    }
    m_ticking = false;
    // Column widths are applied again once the rows are in.
    FitGrid();
}

Money TDewFrm::RemainingOf(int row) const {
    // The row must exist; an out-of-range row has no item to read.
    return m_grid->item(row, ColTick)->data(Qt::UserRole + 1).value<Money>();
}

int TDewFrm::TickedRow() const {
    // Gives the first ticked row; WGridCheckboxToggled keeps at most one ticked.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, ColTick)->checkState() == Qt::Checked) return r;
    return -1;
}

qint64 TDewFrm::TickedDeposit() const {
    const int r = TickedRow();
    return r < 0 ? -1 : m_grid->item(r, ColTick)->data(Qt::UserRole).toLongLong();
}

void TDewFrm::Tick(int row) {
    // Out-of-range rows are ignored. Because m_ticking is false here, the itemChanged handler runs
    // just as it would for a user's tick.
    if (row < 0 || row >= m_grid->rowCount()) return;
    m_grid->item(row, ColTick)->setCheckState(Qt::Checked); // runs WGridCheckboxToggled
}

void TDewFrm::WGridCheckboxToggled(int row) {
    if (row < 0 || row >= m_grid->rowCount()) return;
    // Unticking needs no action; only a tick is handled.
    if (m_grid->item(row, ColTick)->checkState() != Qt::Checked) return;
    m_ticking = true;
    // A deposit with nothing left is unticked again under m_ticking, so this handler does not run
    // again, and then the error is shown.
    if (RemainingOf(row).isZero()) {
        m_grid->item(row, ColTick)->setCheckState(Qt::Unchecked);
        m_ticking = false;
        Msg::Error(ParentDepositExhausted, this);
        return;
    }
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (r != row) m_grid->item(r, ColTick)->setCheckState(Qt::Unchecked);
    m_ticking = false;
    // For example, a remaining 1,500.00 becomes the proposed amount; the description is then
    // rebuilt from the bill number and date.
    m_amount->setText(RemainingOf(row).toPlainString());
    Edit1Change();
}

bool TDewFrm::LoadEntry() {
    ResetInputs(Panel2());
    // Cleared first, so a new entry is checked against the remaining amount alone.
    m_linkedDeposit = -1;
    m_ownAmount = Money();
    // The list must be filled before the saved target can be selected in it.
    FillParentAccountList(Db(), m_target);
    if (!IsNew()) {
        const std::optional<TParentWithdrawal> w = LoadParentWithdrawal(Db(), Line());
        // A line that is not a parent withdrawal stops the load, and the form does not open.
        if (!w) {
            Msg::Error(QStringLiteral("รายการนี้ไม่ใช่รายการถอนคืนการส่งฝากต้นสังกัด"), parentWidget());
            return false;
        }
        m_linkedDeposit = w->Deposit;
        m_ownAmount = w->Amount;
        m_billNo->setText(w->BillNo);
        m_script->setText(w->Script);
        m_amount->setText(w->Amount.toPlainString());
        m_date->setDate(w->Date);
        // The account the money went into stays chosen.
        SelectParentAccount(m_target, w->Target);
        m_cheque->setText(w->ChequeNo);
    }
    // Called directly so the cheque field's state matches the chosen account even when no
    // index-change signal arrived.
    ComboBox1Change();
    FillGrid(IsNew() ? -1 : m_linkedDeposit);
    // A single deposit with something left is ticked for the user. This runs under m_ticking, so
    // WGridCheckboxToggled is bypassed and the amount is set here instead.
    if (IsNew() && m_grid->rowCount() == 1 && !RemainingOf(0).isZero()) {
        m_ticking = true;
        m_grid->item(0, ColTick)->setCheckState(Qt::Checked);
        m_ticking = false;
        m_amount->setText(RemainingOf(0).toPlainString());
    }
    // With no deposits, saving and the entry panel are disabled.
    const bool any = m_grid->rowCount() > 0;
    SpeedButton1()->setEnabled(any);
    Panel2()->setEnabled(any);
    // A saved withdrawal cannot be moved to another deposit.
    m_grid->setEnabled(IsNew());
    return true;
}

QString TDewFrm::SaveQuestion() const {
    return QStringLiteral("บันทึกการถอนการฝากจากต้นสังกัดใช่หรือไม่ ?");
}

bool TDewFrm::CheckEntry() {
    const Money amount = TextToMoney(m_amount->text());
    // A saved withdrawal's grid holds only its own deposit, so row 0 is that deposit.
    const int row = IsNew() ? TickedRow() : (m_grid->rowCount() > 0 ? 0 : -1);
    // The amount must be above zero and at most the row's remaining amount plus what this saved
    // withdrawal took (zero for a new one). Remaining 600 with 400 taken before allows up to
    // 1,000.
    if (amount <= Money() || row < 0 || amount > RemainingOf(row) + m_ownAmount)
        return Refuse(m_amount, ParentWithdrawalRefused);
    if (!CheckWidth(m_billNo, BillNoField, Width::BillNo)) return false;
    if (!CheckWidth(m_script, ScriptField, Width::Script)) return false;
    // The cheque number's width is checked only for a bank account.
    if (ParentAccountOf(m_target) != 0 && !CheckWidth(m_cheque, ChequeNoField, Width::ChequeNo))
        return false;
    return true;
}

qint64 TDewFrm::BookEntry() {
    TParentWithdrawal w;
    w.Main = MainId();
    w.Sub = SubId();
    w.BillNo = m_billNo->text();
    w.Date = m_date->date();
    w.Script = m_script->text();
    w.Amount = TextToMoney(m_amount->text());
    // A new withdrawal takes the ticked deposit; a saved one keeps its linked deposit.
    w.Deposit = IsNew() ? TickedDeposit() : m_linkedDeposit;
    w.Target = ParentAccountOf(m_target);
    // For cash, any cheque number typed is dropped.
    w.ChequeNo = w.Target ? m_cheque->text() : QString();
    // Line() is -1 for a new entry; the returned line is what the frame shows as ID.
    return SaveParentWithdrawal(Db(), Context().Year, Line(), w);
}
