/*
 * Edits a year's opening entries in a dialog of five grids: the activity balances plus four tabs
 * of editable rows. Load fills the pick lists from LoadOpeningLists and the grids from
 * LoadOpening, with m_loading keeping the change handlers quiet. Each cell edit passes through
 * TCellDelegate, which offers combo boxes on pick columns, and then CellChanged. CellChanged
 * rejects text no list offers, guards activity rows and main/sub choices, and recomputes the
 * derived activity columns through RefreshTotals. Saving collects the grids into a TOpening, stops
 * at the first parse problem or CheckOpening message, moves the cursor to the tab and row it
 * names, and otherwise calls SaveOpening.
 */
#include "gui/year/opefrm.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "gui/entry/entryframe.h"
#include "gui/formconventions.h"
#include "gui/keyboard.h"
#include "gui/messages.h"
#include "gui/registers/banfrm.h"
#include "gui/registers/matfrm.h"

#include "gui/datefield.h"
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The indices follow the order in which the constructor adds the grids.
enum { TabActivities = 0, TabRevenue = 1, TabGuarantees = 2, TabAdvances = 3, TabDeposits = 4 };

// Shared by the cell check and by Collect, so both report a pick-list violation with the same
// text.
const QString kPickOnly = QStringLiteral("เป็นคอลัมน์ที่ต้องเลือกจากรายการให้เลือก ไม่สามารถพิมพ์ข้อมูลใส่เองได้");
const QString kHint = QStringLiteral("(กดแป้นลูกศรลงเพื่อเพิ่มบรรทัดในตาราง, คลิกบรรทัดที่ต้องการลบแล้วคลิกขวา)");

// A grid date: dd/mm/yyyy with the Buddhist-era year.
QString GridDate(const QDate& d) {
    // A null or invalid date shows as an empty cell. Example: 5 March 2024 becomes 05/03/2567.
    if (!d.isValid()) return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year() + 543);
}

// Reads a grid date (a year below 2500 is taken as Western); nothing for bad text.
std::optional<QDate> ParseGridDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(3).toInt();
    // Years of 2500 and above lose 543, so 05/03/2567 and 05/03/2024 both give 5 March 2024. A day
    // or month out of range makes the date invalid, and nothing is returned.
    if (year >= 2500) year -= 543;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// An amount cell: empty is 0, grouping commas allowed; nothing for other text.
std::optional<Money> ParseAmount(const QString& text) {
    QString t = text.trimmed();
    t.remove(u',');
    // Commas are dropped, so "1,234.50" parses as 1234.50. Blank text is a zero amount; text
    // Money::parse rejects gives nothing, which Collect turns into a problem message.
    if (t.isEmpty()) return Money();
    return Money::parse(t);
}

QString AmountText(Money m) {
    // Zero shows as an empty cell, so a zero amount and an empty cell read back alike.
    return m.isZero() ? QString() : FormatMoney(QStringLiteral("###,###,###,##0.00"), m);
}

// Key 0 gives empty text, as does a key that no item matches through ItemKey, so an unknown key
// leaves the cell blank.
QString ItemOf(const QStringList& items, qint64 key) {
    if (key == 0) return QString();
    const QString k = QString::number(key);
    for (const QString& i : items)
        if (ItemKey(i) == k) return i;
    return QString();
}

qint64 KeyOf(const QString& item) {
    // Blank text maps to 0, the same key ItemOf treats as no item.
    return item.trimmed().isEmpty() ? 0 : ItemKeyNumber(item).toLongLong();
}

// Cell editors: pick lists offer only their items (drop-down lists), date
// cells start from today when empty.
class TCellDelegate : public QStyledItemDelegate {
public:
    TCellDelegate(TOpeFrm* form, int tab) : QStyledItemDelegate(form), m_form(form), m_tab(tab) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // A column with a non-empty pick list gets a combo box whose first entry is blank, so the
        // user can clear the cell.
        const QStringList items = m_form->PickItems(m_tab, index.column());
        if (!items.isEmpty()) {
            auto* c = new QComboBox(parent);
            c->addItem(QString());
            c->addItems(items);
            return c;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // Text that is not in the list selects the blank first entry.
            const int i = c->findText(index.data().toString());
            c->setCurrentIndex(i < 0 ? 0 : i);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
        auto* e = qobject_cast<QLineEdit*>(editor);
        // Column 0 on every tab except activities, plus the guarantees' column 4, holds dates. An
        // empty date cell starts from NewCellDate.
        const bool dateColumn =
            index.column() == 0 || (m_tab == TabGuarantees && index.column() == 4);
        if (e && dateColumn && m_tab != TabActivities && e->text().trimmed().isEmpty())
            e->setText(GridDate(m_form->NewCellDate()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // Writes the chosen text, empty for the blank entry; CellChanged then checks it.
            model->setData(index, c->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TOpeFrm* m_form;
    int m_tab;
};

} // namespace

TOpeFrm::TOpeFrm(TDataUtil& db, const TOpeningSetup& setup, QWidget* parent)
    : QDialog(parent), m_db(db), m_setup(setup) {
    setObjectName(QStringLiteral("OpeFrm"));
    setWindowTitle(QStringLiteral("รายการเปิดบัญชี"));
    auto* layout = new QVBoxLayout(this);

    m_header = new TPanel(0, QStringLiteral("รายละเอียดบันทึกรายการเปิดบัญชี .-"), this);
    m_header->setObjectName(QStringLiteral("Panel2"));
    m_billNo = NewEdit(QStringLiteral("Edit1"), m_header);
    auto* thaiDate = NewLabel(QStringLiteral("Label4"), QString(), m_header);
    m_date = NewDatePicker(QStringLiteral("Date1"), thaiDate, m_header);
    m_script = NewEdit(QStringLiteral("Edit2"), m_header);
    // This button opens the bank register or, on the revenue tab, the revenue-kind register;
    // PageControl1Change retitles it for each tab.
    m_list = NewSpeedButton(QStringLiteral("SpeedButton3"), 1, QStringLiteral("เพิ่ม/ลบบัญชีธนาคาร"),
                            QStringLiteral("เพิ่ม/ลบบัญชีธนาคาร"), m_header);
    m_list->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* g = new QGridLayout(m_header);
    g->addWidget(NewLabel(QStringLiteral("Label1"), QStringLiteral("ที่เอกสาร"), m_header), 0, 0);
    g->addWidget(m_billNo, 0, 1);
    g->addWidget(NewLabel(QStringLiteral("Label2"), QStringLiteral("ลงวันที่"), m_header), 0, 2,
                 Qt::AlignRight);
    g->addWidget(m_date, 0, 3);
    g->addWidget(thaiDate, 0, 4);
    g->addWidget(m_list, 0, 5, Qt::AlignRight);
    g->addWidget(NewLabel(QStringLiteral("Label3"), QStringLiteral("คำอธิบาย"), m_header), 1, 0);
    g->addWidget(m_script, 1, 1, 1, 5);
    g->setColumnStretch(4, 1);
    layout->addWidget(m_header);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_grids << NewGrid(QStringLiteral("OGrid"),
                       {QStringLiteral("#"), QStringLiteral("กิจกรรม/กิจกรรมย่อย"),
                        QStringLiteral("เงินสด"), QStringLiteral("ธนาคาร"),
                        QStringLiteral("จากบัญชีธนาคาร"), QStringLiteral("ฝากต้นสังกัด")});
    m_grids << NewGrid(QStringLiteral("RGrid"),
                       {QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                        QStringLiteral("ประเภทรายได้"), QStringLiteral("คำอธิบาย"),
                        QStringLiteral("จำนวนเงิน"), QStringLiteral("บัญชีธนาคาร"),
                        QStringLiteral("ID")});
    m_grids << NewGrid(QStringLiteral("IGrid"),
                       {QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                        QStringLiteral("เจ้าของสัญญา"), QStringLiteral("จำนวนเงิน"),
                        QStringLiteral("วันครบอายุ"), QStringLiteral("ประเภท"),
                        QStringLiteral("สถานะ"), QStringLiteral("ID")});
    m_grids << NewGrid(QStringLiteral("WGrid"),
                       {QStringLiteral("วันที่"), QStringLiteral("เลขเอกสาร"), QStringLiteral("ชื่อผู้ยืม"),
                        QStringLiteral("จำนวนเงิน"), QStringLiteral("กิจกรรม"),
                        QStringLiteral("กิจกรรมย่อย"), QStringLiteral("ID")});
    m_grids << NewGrid(QStringLiteral("VGrid"),
                       {QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                        QStringLiteral("รายละเอียด"), QStringLiteral("จำนวนเงิน"),
                        QStringLiteral("ประเภท"), QStringLiteral("กิจกรรม"),
                        QStringLiteral("กิจกรรมย่อย"), QStringLiteral("ID")});
    // The tab titles are the same constants Collect puts into its messages, which ShowProblem
    // matches back against these titles.
    const QStringList tabs = {OpeningTabActivities, OpeningTabRevenue, OpeningTabGuarantees,
                              OpeningTabAdvances, OpeningTabDeposits};
    static const int nameColumns[] = {1, 3, 2, 2, 2};
    for (int t = 0; t < m_grids.size(); ++t) {
        QTableWidget* grid = m_grids[t];
        m_pages->addTab(grid, tabs[t]);
        // Each grid gets its own delegate, parented to the form, which knows its tab so it can ask
        // PickItems.
        grid->setItemDelegate(new TCellDelegate(this, t));
        // Example widths: activity column 4 is a pick column, 210; activity column 5 and revenue
        // column 4, 110; activity column 0, 60; other columns, 95.
        for (int c = 0; c < grid->columnCount(); ++c) {
            // Pick lists show whole items; dates, numbers and amounts need less.
            const int width = IsPickColumn(t, c)                                       ? 210
                              : IsAmountColumn(t, c) || (t == TabActivities && c == 5) ? 110
                              : t == TabActivities && c == 0                           ? 60
                                                                                       : 95;
            grid->setColumnWidth(c, width);
        }
        // nameColumns gives, per tab, the column that stretches: 1 on activities, 3 on revenue, 2
        // on the other tabs.
        grid->horizontalHeader()->setSectionResizeMode(nameColumns[t], QHeaderView::Stretch);
        // The last column holds a stored record's id and stays hidden; Collect reads it back.
        if (IdColumn(t) >= 0) grid->setColumnHidden(IdColumn(t), true);
        // The form's own SetText calls also fire this signal, which is why CellChanged returns
        // early while m_loading or m_guarding is set.
        connect(grid, &QTableWidget::itemChanged, this,
                [this, t](QTableWidgetItem* item) { CellChanged(t, item); });
        // The activity grid's rows are fixed, so it gets no key handling, no delete menu and no
        // refresh on row removal.
        if (t == TabActivities) continue;
        InstallGridKeys(grid);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, t, grid](const QPoint& at) {
                    // The menu appears only when PopupFor finds a current row with a document
                    // number.
                    if (PopupFor(t)) m_popup->popup(grid->viewport()->mapToGlobal(at));
                });
        // Removing rows changes the sums, so the derived activity columns are recomputed.
        connect(grid->model(), &QAbstractItemModel::rowsRemoved, this, [this] { RefreshTotals(); });
    }
    layout->addWidget(m_pages, 1);

    auto* bar = new QHBoxLayout;
    m_hint = new QLabel(kHint, this);
    m_hint->setObjectName(QStringLiteral("Label5"));
    bar->addWidget(m_hint);
    bar->addStretch(1);
    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("SpeedButton1"));
    SetButtonKind(m_save, bkSave);
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("SpeedButton2"));
    SetButtonKind(m_cancel, bkCancel);
    for (QToolButton* b : {m_save, m_cancel})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(m_save);
    bar->addWidget(m_cancel);
    layout->addLayout(bar);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("DPop"));
    // The only action; PopupFor sets its text for the chosen row.
    m_deleteItem = m_popup->addAction(QString());
    m_deleteItem->setObjectName(QStringLiteral("MenuItem1"));

    // Every change to the document number or the date regenerates the description through
    // Edit1Change.
    connect(m_billNo, &QLineEdit::textChanged, this, &TOpeFrm::Edit1Change);
    connect(m_date, &TDateField::dateChanged, this, &TOpeFrm::Edit1Change);
    connect(m_pages, &QTabWidget::currentChanged, this, &TOpeFrm::PageControl1Change);
    connect(m_save, &QToolButton::clicked, this, &TOpeFrm::SpeedButton1Click);
    connect(m_cancel, &QToolButton::clicked, this, &TOpeFrm::SpeedButton2Click);
    connect(m_list, &QToolButton::clicked, this, &TOpeFrm::SpeedButton3Click);
    connect(m_deleteItem, &QAction::triggered, this, &TOpeFrm::MenuItem1Click);
    InstallEnterAdvance(m_header);
    resize(960, 600);
}

QTableWidget* TOpeFrm::NewGrid(const QString& name, const QStringList& titles) {
    // Unlike the closing window's grids, these edit on any trigger and select a single cell.
    auto* grid = new QTableWidget(0, int(titles.size()), this);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return grid;
}

// The hidden id is the last column of each tab with editable rows; -1 for the activity tab, which
// has none.
int TOpeFrm::IdColumn(int tab) {
    switch (tab) {
    case TabRevenue:
        return 6;
    case TabGuarantees:
        return 7;
    case TabAdvances:
        return 6;
    case TabDeposits:
        return 7;
    default:
        return -1;
    }
}

QToolButton* TOpeFrm::SpeedButton(int n) const {
    switch (n) {
    case 1:
        return m_save;
    case 2:
        return m_cancel;
    case 3:
        return m_list;
    default:
        return nullptr;
    }
}

QDate TOpeFrm::NewCellDate() const {
    const QDate header = m_date->date();
    // Without an open year: the header date, or today when it is invalid. With one: the header
    // date when it lies in that fiscal year, else the year's first day.
    if (m_setup.OpenYear <= 0) return header.isValid() ? header : QDate::currentDate();
    return DateInFiscalYear(header, m_setup.OpenYear) ? header
                                                      : FiscalYearFirstDay(m_setup.OpenYear);
}

QStringList TOpeFrm::PickItems(int tab, int column) const {
    switch (tab) {
    case TabActivities:
        // Only activity column 4 picks from a list, the bank list.
        return column == 4 ? m_lists.Banks : QStringList();
    case TabRevenue:
        if (column == 2) return m_lists.RevenueKinds;
        if (column == 5) return m_lists.Banks;
        return {};
    case TabGuarantees:
        // The guarantee kinds and states come from fixed item lists, not from m_lists.
        if (column == 5) return GuaranteeKindItems();
        if (column == 6) return GuaranteeStateItems();
        return {};
    case TabAdvances:
        if (column == 4) return m_lists.Mains;
        if (column == 5) return m_lists.Subs;
        return {};
    case TabDeposits:
        if (column == 4) return DepositKindItems();
        if (column == 5) return m_lists.Mains;
        if (column == 6) return m_lists.Subs;
        return {};
    default:
        return {};
    }
}

// Must agree with PickItems about which columns have lists; it sets column widths and drives the
// check in CellChanged.
bool TOpeFrm::IsPickColumn(int tab, int column) {
    switch (tab) {
    case TabActivities:
        return column == 4;
    case TabRevenue:
        return column == 2 || column == 5;
    case TabGuarantees:
        return column == 5 || column == 6;
    case TabAdvances:
        return column == 4 || column == 5;
    case TabDeposits:
        return column >= 4 && column <= 6;
    default:
        return false;
    }
}

// The default covers guarantees, advances and deposits, whose column 3 holds the amount.
bool TOpeFrm::IsAmountColumn(int tab, int column) {
    switch (tab) {
    case TabActivities:
        return column == 2 || column == 3;
    case TabRevenue:
        return column == 4;
    default:
        return column == 3;
    }
}

QTableWidgetItem* TOpeFrm::Cell(int tab, int row, int column) const {
    // Returns nullptr for a cell that was never set.
    return m_grids[tab]->item(row, column);
}

QString TOpeFrm::Text(int tab, int row, int column) const {
    const QTableWidgetItem* i = Cell(tab, row, column);
    // A missing cell reads as empty; text is trimmed.
    return i ? i->text().trimmed() : QString();
}

void TOpeFrm::SetText(int tab, int row, int column, const QString& text) {
    QTableWidget* grid = m_grids[tab];
    QTableWidgetItem* i = grid->item(row, column);
    // Creates the item on demand; its setText then fires itemChanged like a user edit.
    if (!i) {
        i = new QTableWidgetItem;
        grid->setItem(row, column, i);
    }
    i->setText(text);
    // Amount cells and activity column 5 are right-aligned whenever they are written.
    if (IsAmountColumn(tab, column) || (tab == TabActivities && column == 5))
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TOpeFrm::AppendRow(int tab) {
    QTableWidget* grid = m_grids[tab];
    // Adds a row with no items; its cells get items only when edited or set.
    grid->setRowCount(grid->rowCount() + 1);
}

// Finds the row by the main and sub keys kept in column 0's UserRole and UserRole+1; -1 when none
// matches.
int TOpeFrm::ActivityRow(qint64 main, qint64 sub) const {
    QTableWidget* grid = m_grids[TabActivities];
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* i = grid->item(r, 0);
        if (i && i->data(Qt::UserRole).toLongLong() == main &&
            i->data(Qt::UserRole + 1).toLongLong() == sub)
            return r;
    }
    return -1;
}

// ----------------------------------------------------------------------------
// Loading

void TOpeFrm::Load() {
    // Keeps CellChanged and Edit1Change from reacting while cells and header are filled; it is
    // cleared at the end of the load.
    m_loading = true;
    m_pages->setCurrentIndex(TabActivities);
    // The lists are loaded first because the cell texts below are looked up in them.
    m_lists = LoadOpeningLists(m_db);
    const TOpening o = LoadOpening(m_db, m_setup);
    for (QTableWidget* grid : m_grids)
        grid->setRowCount(0);
    m_billNo->setText(o.BillNo);
    m_date->setDate(o.Date);
    m_script->setText(o.Script);

    for (const TOpeningActivity& a : o.Activities) {
        const int r = m_grids[TabActivities]->rowCount();
        AppendRow(TabActivities);
        // Column 0 shows "main:sub" and keeps both keys in user roles for ActivityRow,
        // RefreshTotals and Collect.
        SetText(TabActivities, r, 0, QStringLiteral("%1:%2").arg(a.Main).arg(a.Sub));
        Cell(TabActivities, r, 0)->setData(Qt::UserRole, qlonglong(a.Main));
        Cell(TabActivities, r, 0)->setData(Qt::UserRole + 1, qlonglong(a.Sub));
        SetText(TabActivities, r, 1, a.Name);
        SetText(TabActivities, r, 2, AmountText(a.Cash));
        SetText(TabActivities, r, 3, AmountText(a.Bank));
        SetText(TabActivities, r, 4, ItemOf(m_lists.Banks, a.Account));
        SetText(TabActivities, r, 5, AmountText(a.Goven));
        // The code, name and column 5 are read-only; only columns 2 to 4 can be edited.
        for (int c : {0, 1, 5})
            Cell(TabActivities, r, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // A negative sub marks a main-activity row, shown in bold.
        if (a.Sub < 0) {
            QFont f = Cell(TabActivities, r, 1)->font();
            f.setBold(true);
            Cell(TabActivities, r, 1)->setFont(f);
        }
    }
    // Id 0, meaning no stored record, leaves the hidden cell empty.
    auto id = [](qint64 v) { return v ? QString::number(v) : QString(); };
    for (const TOpeningRevenue& x : o.Revenue) {
        const int r = m_grids[TabRevenue]->rowCount();
        AppendRow(TabRevenue);
        SetText(TabRevenue, r, 0, GridDate(x.Date));
        SetText(TabRevenue, r, 1, x.BillNo);
        SetText(TabRevenue, r, 2, ItemOf(m_lists.RevenueKinds, x.Kind));
        SetText(TabRevenue, r, 3, x.Script);
        SetText(TabRevenue, r, 4, AmountText(x.Amount));
        SetText(TabRevenue, r, 5, ItemOf(m_lists.Banks, x.Account));
        SetText(TabRevenue, r, 6, id(x.Id));
    }
    for (const TOpeningGuarantee& x : o.Guarantees) {
        const int r = m_grids[TabGuarantees]->rowCount();
        AppendRow(TabGuarantees);
        SetText(TabGuarantees, r, 0, GridDate(x.Date));
        SetText(TabGuarantees, r, 1, x.BillNo);
        SetText(TabGuarantees, r, 2, x.Party);
        SetText(TabGuarantees, r, 3, AmountText(x.Amount));
        SetText(TabGuarantees, r, 4, GridDate(x.Expiry));
        SetText(TabGuarantees, r, 5, GuaranteeKindItem(x.Kind));
        // value() gives empty text for a state outside the list.
        SetText(TabGuarantees, r, 6, GuaranteeStateItems().value(x.State));
        SetText(TabGuarantees, r, 7, id(x.Id));
    }
    for (const TOpeningAdvance& x : o.Advances) {
        const int r = m_grids[TabAdvances]->rowCount();
        AppendRow(TabAdvances);
        SetText(TabAdvances, r, 0, GridDate(x.Date));
        SetText(TabAdvances, r, 1, x.BillNo);
        SetText(TabAdvances, r, 2, x.Borrower);
        SetText(TabAdvances, r, 3, AmountText(x.Amount));
        SetText(TabAdvances, r, 4, ItemOf(m_lists.Mains, x.Main));
        SetText(TabAdvances, r, 5, ItemOf(m_lists.Subs, x.Sub));
        SetText(TabAdvances, r, 6, id(x.Id));
    }
    for (const TOpeningDeposit& x : o.Deposits) {
        const int r = m_grids[TabDeposits]->rowCount();
        AppendRow(TabDeposits);
        SetText(TabDeposits, r, 0, GridDate(x.Date));
        SetText(TabDeposits, r, 1, x.BillNo);
        SetText(TabDeposits, r, 2, x.Script);
        SetText(TabDeposits, r, 3, AmountText(x.Amount));
        SetText(TabDeposits, r, 4, DepositKindItems().value(x.Kind));
        SetText(TabDeposits, r, 5, ItemOf(m_lists.Mains, x.Main));
        SetText(TabDeposits, r, 6, ItemOf(m_lists.Subs, x.Sub));
        SetText(TabDeposits, r, 7, id(x.Id));
    }
    // Each editable tab keeps at least one row to type into.
    for (int t = TabRevenue; t <= TabDeposits; ++t)
        if (m_grids[t]->rowCount() == 0) AppendRow(t);
    RefreshTotals();
    // Called directly because setting index 0 at the start emits no currentChanged when tab 0 is
    // already current.
    PageControl1Change();
    m_loading = false;
}

int TOpeFrm::Open() {
    try {
        Load();
    } catch (const OrvError& e) {
        // The error is shown against the parent because this dialog is not visible yet.
        Msg::Error(e.message(), parentWidget());
        return QDialog::Rejected;
    }
    return exec();
}

// ----------------------------------------------------------------------------
// Handlers

void TOpeFrm::Edit1Change() {
    // During a load the description stays as stored instead of being regenerated.
    if (m_loading) return;
    // Any edit to the number or date replaces the description, including text the user typed.
    m_script->setText(OpeningDescription(m_billNo->text().trimmed(), m_date->date()));
}

void TOpeFrm::PageControl1Change() {
    const int tab = m_pages->currentIndex();
    // The hint about adding and deleting rows applies only to the tabs with editable rows.
    m_hint->setVisible(tab != TabActivities);
    // The list button shows only on the activity and revenue tabs.
    m_list->setVisible(tab == TabActivities || tab == TabRevenue);
    const QString list =
        tab == TabRevenue ? QStringLiteral("เพิ่ม/ลบรายได้แผ่นดิน") : QStringLiteral("เพิ่ม/ลบบัญชีธนาคาร");
    SetKeyedText(m_list, list);
    m_list->setToolTip(list);
}

void TOpeFrm::SpeedButton2Click() {
    reject();
}

void TOpeFrm::SpeedButton3Click() {
    try {
        // The revenue tab opens TMatFrm with 2; every other tab opens the bank register for the
        // open year.
        if (m_pages->currentIndex() == TabRevenue) {
            TMatFrm list(m_db, this);
            list.Open(2);
        } else {
            TBanFrm list(m_db, m_setup.OpenYear, this);
            list.Open();
        }
        // The lists reload so new items become pickable; cells already filled keep their text.
        m_lists = LoadOpeningLists(m_db);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
}

bool TOpeFrm::PopupFor(int tab) {
    // The activity tab and tab numbers out of range get no menu.
    if (tab <= TabActivities || tab >= m_grids.size()) return false;
    QTableWidget* grid = m_grids[tab];
    const int row = grid->currentRow();
    // A row without a document number in column 1 cannot be deleted through the menu.
    if (row < 0 || Text(tab, row, 1).isEmpty()) return false;
    m_deleteItem->setText(QStringLiteral("ลบ \"เอกสารเลขที่ ") + Text(tab, row, 1) + u'"');
    // Remembers the tab, so MenuItem1Click acts on the grid the menu was opened from.
    m_popupTab = tab;
    return true;
}

void TOpeFrm::MenuItem1Click() {
    // A negative tab means no menu was prepared.
    if (m_popupTab < 0) return;
    QTableWidget* grid = m_grids[m_popupTab];
    const int row = grid->currentRow();
    if (row < 0) return;
    // The confirmation reuses the action's text, which names the row's document number.
    if (!Msg::Question(QStringLiteral("ยืนยัน") + m_deleteItem->text() + QStringLiteral(" ใช่หรือไม่ ?"),
                       this))
        return;
    // The removal also fires rowsRemoved, which already calls RefreshTotals.
    grid->removeRow(row);
    // An emptied tab gets a blank row back.
    if (grid->rowCount() == 0) AppendRow(m_popupTab);
    RefreshTotals();
}

void TOpeFrm::CellChanged(int tab, QTableWidgetItem* item) {
    if (m_loading || m_guarding || !item) return;
    const int column = item->column();
    const int row = item->row();
    // A non-empty pick cell must hold an item from its list; the guarantee kind column also
    // accepts GuaranteeKindItem(0).
    if (IsPickColumn(tab, column) && !item->text().trimmed().isEmpty()) {
        // Only an item the list offers: a typed key could name anything.
        QStringList offered = PickItems(tab, column);
        if (tab == TabGuarantees && column == 5) offered << GuaranteeKindItem(0);
        if (!offered.contains(item->text())) {
            // Set around the clearing setText, so that change does not run this check again.
            m_guarding = true;
            Msg::Error(kPickOnly, this);
            item->setText(QString());
            m_guarding = false;
            // Puts the cursor back on the rejected cell.
            m_grids[tab]->setCurrentCell(row, column);
            return;
        }
    }
    // Activity edits go only through the row guard; their derived cells are written by
    // RefreshTotals.
    if (tab == TabActivities) {
        ActivityRowGuard(item);
        return;
    }
    // Changes to the activity choices, advances column 4 and up or deposits column 5 and up, are
    // checked as a main/sub pair.
    if ((tab == TabAdvances && column >= 4) || (tab == TabDeposits && column >= 5))
        SubActivityChoice(tab, row);
    RefreshTotals();
}

void TOpeFrm::ActivityRowGuard(QTableWidgetItem* item) {
    const int row = item->row();
    const int column = item->column();
    // Only non-empty cells in columns 2 to 4 are checked.
    if (column < 2 || column > 4 || item->text().trimmed().isEmpty()) return;
    const QTableWidgetItem* code = Cell(TabActivities, row, 0);
    if (!code) return;
    const qint64 main = code->data(Qt::UserRole).toLongLong();
    const qint64 sub = code->data(Qt::UserRole + 1).toLongLong();
    QString message;
    const QString name = Text(TabActivities, row, 1);
    // Rejections, in order: an account on the revenue activity's row; any entry on the revenue or
    // guarantee activity's rows; any entry on a main row (sub below 0). The rejected cell is
    // cleared.
    if (main == m_setup.RevenueActivity && column == 4)
        message = QStringLiteral("รายการเงินได้แผ่นดินควรบันทึกบัญชีธนาคารในแท๊ปของเงินรายได้แผ่นดิน");
    else if (main == m_setup.RevenueActivity || main == m_setup.GuaranteeActivity)
        message = QStringLiteral("รายการเปิดบัญชีของ \"%1\" ควรใช้แท๊ปรายการเฉพาะของรายการนั้น").arg(name);
    else if (sub < 0)
        message = QStringLiteral("รายการ \"%1\" เป็นรายการหลัก ควรบันทึกข้อมูลในรายการย่อย").arg(name);
    if (message.isEmpty()) return;
    m_guarding = true;
    Msg::Error(message, this);
    item->setText(QString());
    m_guarding = false;
    // RefreshTotals rewrites the derived cells of these rows after the clear.
    if (sub < 0 || main == m_setup.GuaranteeActivity || main == m_setup.RevenueActivity)
        RefreshTotals();
}

void TOpeFrm::SubActivityChoice(int tab, int row) {
    // Main and sub sit side by side: columns 4 and 5 on advances, 5 and 6 on deposits.
    const int mainColumn = tab == TabAdvances ? 4 : 5;
    const QString main = Text(tab, row, mainColumn);
    const QString sub = Text(tab, row, mainColumn + 1);
    // Nothing to check until a sub is chosen.
    if (sub.isEmpty()) return;
    QString message;
    bool both = false;
    if (main.isEmpty()) {
        message = QStringLiteral("ยังไม่ได้เลือกกิจกรรมหลัก ให้เลือกกิจกรรมหลักก่อน");
    } else {
        // MainsWithSubs holds the keys of the main activities that have sub-activities.
        const bool hasSubs = m_lists.MainsWithSubs.contains(KeyOf(main));
        if (!hasSubs) {
            message = QStringLiteral("กิจกรรม \"%1\" ไม่มีกิจกรรมย่อยในทะเบียน ไม่สามารถกำหนดกิจกรรมย่อยได้")
                          .arg(ItemName(main));
            // A main without subs clears both cells, not just the sub.
            both = true;
        }
    }
    if (message.isEmpty()) return;
    m_guarding = true;
    Msg::Error(message, this);
    // SetText fires itemChanged; m_guarding keeps CellChanged from running again.
    SetText(tab, row, mainColumn + 1, QString());
    if (both) SetText(tab, row, mainColumn, QString());
    m_guarding = false;
}

void TOpeFrm::RefreshTotals() {
    // Returns until all five grids exist.
    if (m_grids.size() < 5) return;
    const bool wasGuarding = m_guarding;
    // Its own SetText calls must not reach CellChanged. The caller's flag is restored at the end,
    // so a call made inside a guarded section stays guarded.
    m_guarding = true;
    auto amount = [this](int tab, int row, int column) {
        return TextToMoney(Text(tab, row, column));
    };
    Money revCash, revBank, held, deposited;
    for (int r = 0; r < m_grids[TabRevenue]->rowCount(); ++r)
        (Text(TabRevenue, r, 5).isEmpty() ? revCash : revBank) += amount(TabRevenue, r, 4);
    for (int r = 0; r < m_grids[TabGuarantees]->rowCount(); ++r) {
        const qint64 state = KeyOf(Text(TabGuarantees, r, 6));
        // Guarantee states 0 and 1, blank included, add to held; state 2 adds to deposited; other
        // states count nowhere.
        if (state == 0 || state == 1)
            held += amount(TabGuarantees, r, 3);
        else if (state == 2)
            deposited += amount(TabGuarantees, r, 3);
    }
    // Deposits are summed per "main:sub" key. Example: two rows with main 3, no sub, and 100 and
    // 50 give items["3:0"] = 150.
    QHash<QString, Money> items;
    for (int r = 0; r < m_grids[TabDeposits]->rowCount(); ++r)
        items[QStringLiteral("%1:%2")
                  .arg(KeyOf(Text(TabDeposits, r, 5)))
                  .arg(KeyOf(Text(TabDeposits, r, 6)))] += amount(TabDeposits, r, 3);
    QTableWidget* o = m_grids[TabActivities];
    for (int r = 0; r < o->rowCount(); ++r) {
        const QTableWidgetItem* code = o->item(r, 0);
        if (!code) continue;
        const qint64 main = code->data(Qt::UserRole).toLongLong();
        const qint64 sub = code->data(Qt::UserRole + 1).toLongLong();
        // A main row (sub below 0) looks up "main:0", so it shows the deposits booked on the main
        // activity itself.
        Money goven = items.value(QStringLiteral("%1:%2").arg(main).arg(sub < 0 ? 0 : sub));
        // The revenue activity's row with sub 0 shows the revenue cash/bank split. The guarantee
        // activity's row with sub 0 shows held guarantees in column 2 and adds deposited ones to
        // column 5.
        if (main == m_setup.RevenueActivity && sub == 0) {
            SetText(TabActivities, r, 2, AmountText(revCash));
            SetText(TabActivities, r, 3, AmountText(revBank));
        } else if (main == m_setup.GuaranteeActivity && sub == 0) {
            SetText(TabActivities, r, 2, AmountText(held));
            goven += deposited;
        }
        // Column 5 is rewritten on every row; a row with no deposits gets an empty cell.
        SetText(TabActivities, r, 5, AmountText(goven));
    }
    m_guarding = wasGuarding;
}

// The hidden id column is ignored, so a row holding only an id counts as empty and Collect skips
// it.
bool TOpeFrm::RowEmpty(int tab, int row) const {
    for (int c = 0; c < m_grids[tab]->columnCount(); ++c)
        if (c != IdColumn(tab) && !Text(tab, row, c).isEmpty()) return false;
    return true;
}

// ----------------------------------------------------------------------------
// Saving

QString TOpeFrm::Collect(TOpening& o) const {
    o.BillNo = m_billNo->text().trimmed();
    o.Date = m_date->date();
    o.Script = m_script->text().trimmed();
    const QStringList tabs = {OpeningTabActivities, OpeningTabRevenue, OpeningTabGuarantees,
                              OpeningTabAdvances, OpeningTabDeposits};
    // Only the first problem is kept, but collection goes on, so o is filled in any case.
    QString problem;
    auto at = [&](int tab, int row, const QString& text) {
        // Messages start with the tab title and a 1-based row, the form ShowProblem parses.
        return QStringLiteral("แท๊ป \"%1\" บรรทัดที่ %2: %3").arg(tabs[tab]).arg(row + 1).arg(text);
    };
    // Bad amount text leaves out unchanged and records a problem.
    auto money = [&](int tab, int row, int column, Money& out) {
        const auto m = ParseAmount(Text(tab, row, column));
        if (!m) {
            if (problem.isEmpty()) problem = at(tab, row, QStringLiteral("จำนวนเงินไม่ถูกต้อง"));
            return;
        }
        out = *m;
    };
    auto date = [&](int tab, int row, int column, QDate& out) {
        const QString t = Text(tab, row, column);
        // An empty date cell leaves out unchanged.
        if (t.isEmpty()) return;
        const auto d = ParseGridDate(t);
        if (!d) {
            if (problem.isEmpty())
                problem = at(tab, row, QStringLiteral("วันที่ไม่ถูกต้อง (วว/ดด/ปปปป)"));
            return;
        }
        out = *d;
    };
    // Pick columns are checked again because cell text can differ from the lists; text not offered
    // gives key 0 and records a problem.
    auto key = [&](int tab, int row, int column) -> qint64 {
        const QString t = Text(tab, row, column);
        if (t.isEmpty()) return 0;
        QStringList offered = PickItems(tab, column);
        if (tab == TabGuarantees && column == 5) offered << GuaranteeKindItem(0);
        if (!offered.contains(t)) {
            if (problem.isEmpty()) problem = at(tab, row, kPickOnly);
            return 0;
        }
        return KeyOf(t);
    };
    // Reads the hidden id column.
    auto id = [&](int tab, int row) { return TextToInt(Text(tab, row, IdColumn(tab))); };

    // Every activity row with a code is collected, even with no amounts; Row is 1-based.
    for (int r = 0; r < m_grids[TabActivities]->rowCount(); ++r) {
        const QTableWidgetItem* code = Cell(TabActivities, r, 0);
        if (!code) continue;
        TOpeningActivity a;
        a.Row = r + 1;
        a.Main = code->data(Qt::UserRole).toLongLong();
        a.Sub = code->data(Qt::UserRole + 1).toLongLong();
        money(TabActivities, r, 2, a.Cash);
        money(TabActivities, r, 3, a.Bank);
        a.Account = key(TabActivities, r, 4);
        o.Activities << a;
    }
    for (int r = 0; r < m_grids[TabRevenue]->rowCount(); ++r) {
        // Blank rows, such as the spare row Load keeps, are skipped; Row still counts them so
        // messages name the grid's own row.
        if (RowEmpty(TabRevenue, r)) continue;
        TOpeningRevenue x;
        x.Row = r + 1;
        x.Id = id(TabRevenue, r);
        date(TabRevenue, r, 0, x.Date);
        x.BillNo = Text(TabRevenue, r, 1);
        x.Kind = key(TabRevenue, r, 2);
        x.Script = Text(TabRevenue, r, 3);
        money(TabRevenue, r, 4, x.Amount);
        x.Account = key(TabRevenue, r, 5);
        o.Revenue << x;
    }
    for (int r = 0; r < m_grids[TabGuarantees]->rowCount(); ++r) {
        if (RowEmpty(TabGuarantees, r)) continue;
        TOpeningGuarantee x;
        x.Row = r + 1;
        x.Id = id(TabGuarantees, r);
        date(TabGuarantees, r, 0, x.Date);
        x.BillNo = Text(TabGuarantees, r, 1);
        x.Party = Text(TabGuarantees, r, 2);
        money(TabGuarantees, r, 3, x.Amount);
        date(TabGuarantees, r, 4, x.Expiry);
        x.Kind = int(key(TabGuarantees, r, 5));
        x.State = int(key(TabGuarantees, r, 6));
        o.Guarantees << x;
    }
    for (int r = 0; r < m_grids[TabAdvances]->rowCount(); ++r) {
        if (RowEmpty(TabAdvances, r)) continue;
        TOpeningAdvance x;
        x.Row = r + 1;
        x.Id = id(TabAdvances, r);
        date(TabAdvances, r, 0, x.Date);
        x.BillNo = Text(TabAdvances, r, 1);
        x.Borrower = Text(TabAdvances, r, 2);
        money(TabAdvances, r, 3, x.Amount);
        x.Main = key(TabAdvances, r, 4);
        x.Sub = key(TabAdvances, r, 5);
        o.Advances << x;
    }
    for (int r = 0; r < m_grids[TabDeposits]->rowCount(); ++r) {
        if (RowEmpty(TabDeposits, r)) continue;
        TOpeningDeposit x;
        x.Row = r + 1;
        x.Id = id(TabDeposits, r);
        date(TabDeposits, r, 0, x.Date);
        x.BillNo = Text(TabDeposits, r, 1);
        x.Script = Text(TabDeposits, r, 2);
        money(TabDeposits, r, 3, x.Amount);
        x.Kind = int(key(TabDeposits, r, 4));
        x.Main = key(TabDeposits, r, 5);
        x.Sub = key(TabDeposits, r, 6);
        o.Deposits << x;
    }
    return problem;
}

void TOpeFrm::ShowProblem(const QString& message) {
    // Puts the cursor on the tab and row the message names.
    static const QRegularExpression re(QStringLiteral("^แท๊ป \"([^\"]+)\"(?: บรรทัดที่ (\\d+))?"));
    const QRegularExpressionMatch m = re.match(message);
    if (m.hasMatch()) {
        for (int t = 0; t < m_pages->count(); ++t) {
            // Matches by tab title, so the titles in the messages must equal the tab texts.
            if (m_pages->tabText(t) != m.captured(1)) continue;
            m_pages->setCurrentIndex(t);
            // The cursor goes to column 2, the first amount column, on the activity tab and to
            // column 0 on the others.
            if (!m.captured(2).isEmpty())
                m_grids[t]->setCurrentCell(m.captured(2).toInt() - 1, t == TabActivities ? 2 : 0);
        }
    }
    // The message is shown whether or not it names a tab.
    Msg::Error(message, this);
}

void TOpeFrm::SpeedButton1Click() {
    if (!Msg::Question(QStringLiteral("ยืนยันบันทึกรายการเปิดบัญชีใช่หรือไม่ ?"), this)) return;
    TOpening o;
    // Parse problems from Collect come first; CheckOpening runs only when there are none.
    QString problem = Collect(o);
    try {
        if (problem.isEmpty()) problem = CheckOpening(m_db, m_setup, o);
        if (!problem.isEmpty()) {
            ShowProblem(problem);
            return;
        }
        // Only input with no problem reaches SaveOpening; an OrvError is shown the same way as a
        // check message.
        SaveOpening(m_db, m_setup, o);
    } catch (const OrvError& e) {
        ShowProblem(e.message());
        return;
    }
    // The dialog is accepted only after a successful save.
    Msg::Information(QStringLiteral("บันทึกรายการเปิดบัญชีเสร็จแล้ว"), this);
    accept();
}
