/*
 * Maintains the register of contract guarantee deposits for the open activity, as a dialog with
 * three pages: the list, the entry form and the return form. SetMode shows only the page whose
 * index equals the mode, so only one page is visible at a time and the toolbar changes to match.
 * Reopen fills the grid from GuaranteeList and stores each row's id in column 0 and its state in
 * column 8; CurrentId, CurrentState and the menu handlers all read those stored values. Entry and
 * return pages are saved through SpeedButton6, which then returns to the list and reloads it on
 * the saved id.
 */
#include "gui/registers/insfrm.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "export/guaranteeexport.h"
#include "gui/datefield.h"
#include "gui/formconventions.h"
#include "gui/keyboard.h"
#include "gui/messages.h"
#include "gui/reports/reportprint.h"
#include "ledger/ledger.h"
#include "registers/guarantees.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Builds a flat toolbar button with its glyph and caption beside it. The minimum width keeps
// buttons from shrinking when SetMode swaps a caption.
QToolButton* BarButton(const QString& name, int glyph, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    SetGlyph(glyph, b);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(96);
    return b;
}

// Creates a named line edit; the object name is its only setup.
QLineEdit* NewEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

TDateField* NewDate(const QString& name, QWidget* parent) {
    auto* d = new TDateField(parent);
    d->setObjectName(name);
    return d;
}

// An invalid date, such as one not yet set, shows as an empty cell rather than as text for a null
// date.
QString DateCell(const QDate& d) {
    return d.isValid() ? ThaiDateText(true, d) : QString();
}

// The grid column whose item holds the guarantee's state in Qt::UserRole; CurrentState reads it
// back, and it must match the ninth header, "สถานะ".
const int kStateColumn = 8;

} // namespace

TInsFrm::TInsFrm(TDatFrm& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("InsFrm"));
    setWindowTitle(QStringLiteral("บัญชีเงินประกันสัญญา"));
    resize(900, 560);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    // The header shows the activity read in Load; the sub-activity row is fixed text and disabled.
    m_panel1 = new TPanel(102, QStringLiteral("รายละเอียดกิจกรรม .-"), this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* head = new QGridLayout(m_panel1);
    head->addWidget(new QLabel(QStringLiteral("กิจกรรม"), m_panel1), 0, 0);
    m_header = new QLabel(m_panel1);
    m_header->setObjectName(QStringLiteral("Label2"));
    head->addWidget(m_header, 0, 1);
    auto* subCaption = new QLabel(QStringLiteral("กิจกรรมย่อย"), m_panel1);
    auto* sub = new QLabel(QStringLiteral("0..ไม่มีกิจกรรมย่อย"), m_panel1);
    subCaption->setEnabled(false);
    sub->setEnabled(false);
    head->addWidget(subCaption, 1, 0);
    head->addWidget(sub, 1, 1);
    head->setColumnStretch(1, 1);
    outer->addWidget(m_panel1);

    // Page order matters: SetMode uses int(mode) as the tab index, so the list, entry and return
    // pages must be added in the order of mList, mEntry and mReturn.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The list.
    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(4, 4, 4, 4);
    m_grid = new QTableWidget(listPage);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is read-only. Editing goes through the entry page, and single-row selection keeps
    // CurrentId pointing at one guarantee.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setColumnCount(9);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("วันที่"), QStringLiteral("เลขสัญญา"), QStringLiteral("เจ้าของสัญญา"),
         QStringLiteral("จำนวนเงิน"), QStringLiteral("วันครบอายุ"), QStringLiteral("เลขใบถอน"),
         QStringLiteral("วันที่ถอน"), QStringLiteral("ประเภท"), QStringLiteral("สถานะ")});
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    listLayout->addWidget(m_grid);
    m_pages->addTab(listPage, QStringLiteral("ทะเบียนเงินประกันสัญญา"));

    // Recording and correcting.
    auto* entryPage = new QWidget;
    entryPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* g = new QGridLayout(entryPage);
    g->setContentsMargins(16, 16, 16, 16);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    m_billNo = NewEdit(QStringLiteral("Edit1"), entryPage);
    m_date = NewDate(QStringLiteral("Date1"), entryPage);
    m_from = NewDate(QStringLiteral("Date2"), entryPage);
    m_until = NewDate(QStringLiteral("Date3"), entryPage);
    m_party = NewEdit(QStringLiteral("Edit2"), entryPage);
    m_amount = NewEdit(QStringLiteral("Edit3"), entryPage);
    m_amount->setAlignment(Qt::AlignRight);
    // Each label and field pair takes one grid row, so row i holds field i; the radio groups
    // beside them span rows 0 to 2 and 3 to 5.
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("ที่เอกสาร"), m_billNo}, {QStringLiteral("ลงวันที่"), m_date},
        {QStringLiteral("รับฝากตั้งแต่"), m_from}, {QStringLiteral("ครบสัญญาวันที่"), m_until},
        {QStringLiteral("ชื่อคู่สัญญา"), m_party},  {QStringLiteral("จำนวนเงิน"), m_amount},
    };
    for (int i = 0; i < fields.size(); ++i) {
        g->addWidget(new QLabel(fields[i].first, entryPage), i, 0);
        g->addWidget(fields[i].second, i, 1);
    }
    m_kindGroup = new QGroupBox(QStringLiteral("ประเภท"), entryPage);
    m_kindGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kl = new QVBoxLayout(m_kindGroup);
    // One radio button per kind, from gkUnspecified to gkCheque. SaveEntry stores the checked
    // button's index as the Kind, so this order must follow the kind numbering.
    for (int k = gkUnspecified; k <= gkCheque; ++k) {
        auto* r = new QRadioButton(GuaranteeKindName(k), m_kindGroup);
        m_kinds << r;
        kl->addWidget(r);
    }
    m_actionGroup = new QGroupBox(QStringLiteral("การดำเนินการ"), entryPage);
    m_actionGroup->setObjectName(QStringLiteral("RadioGroup2"));
    auto* al = new QVBoxLayout(m_actionGroup);
    // SaveEntry stores the checked button's index as the State, and MenuItem7Click checks
    // m_actions[gsHeld]. These three captions must therefore stay in the order of the state values
    // they stand for.
    for (const QString& a :
         {QStringLiteral("ยังไม่ทราบขั้นตอน"), QStringLiteral("รับไว้ก่อนรอดำเนินการต่อไป"),
          QStringLiteral("รับแล้วส่งฝากต้นสังกัดทันที")}) {
        auto* r = new QRadioButton(a, m_actionGroup);
        m_actions << r;
        al->addWidget(r);
    }
    g->addWidget(m_kindGroup, 0, 2, 3, 1);
    g->addWidget(m_actionGroup, 3, 2, 3, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(fields.size(), 1);
    m_pages->addTab(entryPage, QStringLiteral("เพิ่ม/แก้ไขข้อมูล"));

    // Returning.
    auto* returnPage = new QWidget;
    returnPage->setObjectName(QStringLiteral("TabSheet3"));
    auto* rg = new QGridLayout(returnPage);
    rg->setContentsMargins(16, 16, 16, 16);
    rg->setVerticalSpacing(8);
    m_returnDetails = new QLabel(returnPage);
    m_returnDetails->setObjectName(QStringLiteral("Label10"));
    // Plain text, so bill numbers and party names from the data are never read as rich text.
    m_returnDetails->setTextFormat(Qt::PlainText);
    rg->addWidget(m_returnDetails, 0, 0, 1, 2);
    m_withNo = NewEdit(QStringLiteral("Edit4"), returnPage);
    m_withDate = NewDate(QStringLiteral("Date4"), returnPage);
    rg->addWidget(new QLabel(QStringLiteral("เลขเอกสารถอน"), returnPage), 1, 0);
    rg->addWidget(m_withNo, 1, 1);
    rg->addWidget(new QLabel(QStringLiteral("ลงวันที่"), returnPage), 2, 0);
    rg->addWidget(m_withDate, 2, 1);
    rg->setColumnStretch(1, 1);
    rg->setRowStretch(3, 1);
    m_pages->addTab(returnPage, QStringLiteral("ถอนประกันสัญญา"));
    outer->addWidget(m_pages, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(4, 2, 4, 2);
    // SpeedButton1 opens the options menu, SpeedButton3 exports to a spreadsheet, SpeedButton6
    // prints or saves depending on the mode, and SpeedButton2 cancels or closes.
    m_button1 = BarButton(QStringLiteral("SpeedButton1"), 35, QStringLiteral("ตัวเลือก"), bar);
    m_button3 = BarButton(QStringLiteral("SpeedButton3"), 14, QStringLiteral("บันทึกเอ็กเซล"), bar);
    m_button6 = BarButton(QStringLiteral("SpeedButton6"), 26, QStringLiteral("พิมพ์"), bar);
    m_button2 = BarButton(QStringLiteral("SpeedButton2"), 30, QStringLiteral("ยกเลิก"), bar);
    m_idLabel = new QLabel(bar);
    m_idLabel->setObjectName(QStringLiteral("Label9"));
    // Sized for the widest expected id text, so the label does not resize the bar as the id
    // changes.
    m_idLabel->setMinimumWidth(
        m_idLabel->fontMetrics().horizontalAdvance(QStringLiteral("Tag: 9, ID: 0000000")));
    bl->addWidget(m_button1);
    bl->addWidget(m_button3);
    bl->addWidget(m_button6);
    bl->addStretch(1);
    bl->addWidget(m_idLabel);
    bl->addWidget(m_button2);
    outer->addWidget(bar);

    m_pop = new QMenu(this);
    m_pop->setObjectName(QStringLiteral("WPop"));
    m_item7 = m_pop->addAction(QStringLiteral("เพิ่มสัญญาใหม่"));
    m_item7->setObjectName(QStringLiteral("MenuItem7"));
    SetGlyph(1, m_item7);
    m_item1 = m_pop->addAction(QStringLiteral("แก้ไข"));
    m_item1->setObjectName(QStringLiteral("MenuItem1"));
    SetGlyph(24, m_item1);
    m_item3 = m_pop->addAction(QStringLiteral("ลบ"));
    m_item3->setObjectName(QStringLiteral("MenuItem3"));
    SetGlyph(12, m_item3);
    m_pop->addSeparator();
    m_item5 = m_pop->addAction(QStringLiteral("ส่ง"));
    m_item5->setObjectName(QStringLiteral("MenuItem5"));
    m_item6 = m_pop->addAction(QStringLiteral("คู่สัญญาถอนประกัน"));
    m_item6->setObjectName(QStringLiteral("MenuItem6"));

    connect(m_button1, &QToolButton::clicked, this, &TInsFrm::SpeedButton1Click);
    connect(m_button2, &QToolButton::clicked, this, &TInsFrm::SpeedButton2Click);
    connect(m_button3, &QToolButton::clicked, this, &TInsFrm::SpeedButton3Click);
    connect(m_button6, &QToolButton::clicked, this, &TInsFrm::SpeedButton6Click);
    connect(m_item7, &QAction::triggered, this, &TInsFrm::MenuItem7Click);
    connect(m_item1, &QAction::triggered, this, &TInsFrm::MenuItem1Click);
    connect(m_item3, &QAction::triggered, this, &TInsFrm::MenuItem3Click);
    connect(m_item5, &QAction::triggered, this, &TInsFrm::MenuItem5Click);
    connect(m_item6, &QAction::triggered, this, &TInsFrm::MenuItem6Click);
    // A double-click on a row edits it, the same as the edit menu item.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { MenuItem1Click(); });
    BindListKeys(
        m_grid, [this] { MenuItem1Click(); }, [this] { MenuItem3Click(); });
    // The id label follows the current row only on the list page. On the other pages it keeps the
    // id being edited or returned.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_mode == mList && row >= 0) SetId(CurrentId());
    });
    InstallEnterAdvance(this);
    // Starts on the list page, with the entry and return tabs hidden.
    SetMode(mList);
}

// Maps the menu item numbers used in the names to their actions; any other number gives nullptr.
QAction* TInsFrm::MenuItem(int n) const {
    switch (n) {
    case 1:
        return m_item1;
    case 3:
        return m_item3;
    case 5:
        return m_item5;
    case 6:
        return m_item6;
    case 7:
        return m_item7;
    default:
        return nullptr;
    }
}

int TInsFrm::Open() {
    Load();
    return exec();
}

// Resets the form for a fresh opening: no id, default dates set to a day of the open year, the
// activity header, a full reload and the list page.
void TInsFrm::Load() {
    SetId(-1);
    // New entries start on a day of the open year.
    for (TDateField* d : {m_date, m_from, m_until, m_withDate})
        d->SetDefaultDate(DefaultDateInYear(m_dm.OpenYearNumber()));
    try {
        m_activity = GuaranteeActivity(m_dm.Data());
        m_header->setText(QString::number(m_activity) + QStringLiteral("..") +
                          ActivityName(m_dm.Data(), 1, m_activity));
    } catch (const OrvError& e) {
        // When the activity cannot be read, the header is left empty and the activity becomes 0,
        // but the list is still loaded below.
        m_activity = 0;
        m_header->setText(QString());
        Msg::Error(e.message(), this);
    }
    Reopen(-1);
    SetMode(mList);
}

// Every change of the current guarantee goes through here, so m_id and the "Tag: 9, ID:" label
// always agree; -1 means no guarantee, as on a new entry.
void TInsFrm::SetId(qint64 id) {
    m_id = id;
    m_idLabel->setText(QStringLiteral("Tag: 9, ID: ") + QString::number(id));
}

// Hides every tab except the one for the mode, so the user cannot switch pages directly. The
// options and export buttons appear only on the list page. SpeedButton6 reads "print" with glyph
// 26 there, and "save" with glyph 31 on the entry and return pages.
void TInsFrm::SetMode(TMode mode) {
    m_mode = mode;
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabVisible(i, i == int(mode));
    m_pages->setCurrentIndex(int(mode));
    m_button1->setVisible(mode == mList);
    m_button3->setVisible(mode == mList);
    m_button6->setText(
        WithFixedKey(mode == mList ? QStringLiteral("พิมพ์") : QStringLiteral("บันทึก")));
    SetGlyph(mode == mList ? 26 : 31, m_button6);
}

// Returns -1 when there is no current row or no item in column 0, for example when the grid is
// empty; otherwise it returns the id that Reopen stored in that item.
qint64 TInsFrm::CurrentId() const {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0)) return -1;
    return m_grid->item(row, 0)->data(Qt::UserRole).toLongLong();
}

// Returns -1 under the same conditions as CurrentId; the handlers treat a negative state as "no
// row".
int TInsFrm::CurrentState() const {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, kStateColumn)) return -1;
    return m_grid->item(row, kStateColumn)->data(Qt::UserRole).toInt();
}

QString TInsFrm::CurrentBillNo() const {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 1)) return QString();
    return m_grid->item(row, 1)->text();
}

// Selects the row holding id. If id is absent, including -1, it selects the first row; an empty
// grid is left with no current row.
void TInsFrm::Locate(qint64 id) {
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (m_grid->item(r, 0)->data(Qt::UserRole).toLongLong() == id) {
            m_grid->setCurrentCell(r, 0);
            return;
        }
    }
    if (m_grid->rowCount() > 0) m_grid->setCurrentCell(0, 0);
}

// Rebuilds the whole grid and then reselects the locate id. If loading fails, the error is shown
// and the grid stays empty.
void TInsFrm::Reopen(qint64 locate) {
    m_grid->setRowCount(0);
    QList<TGuarantee> list;
    try {
        list = GuaranteeList(m_dm.Data());
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
    m_grid->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const TGuarantee& g = list[r];
        const QStringList cells = {DateCell(g.Date),
                                   g.BillNo,
                                   g.Party,
                                   FormatAmount(g.Amount),
                                   DateCell(g.Until),
                                   g.WithNo,
                                   DateCell(g.WithDate),
                                   GuaranteeKindName(g.Kind),
                                   GuaranteeStateName(g.State)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
        // The id and state are kept as item data, so the handlers do not depend on the displayed
        // texts, which are formatted dates and names.
        m_grid->item(r, 0)->setData(Qt::UserRole, qlonglong(g.Id));
        m_grid->item(r, kStateColumn)->setData(Qt::UserRole, g.State);
    }
    m_grid->resizeColumnsToContents();
    // resizeColumnsToContents resets the section modes, so the party column is set to stretch
    // again.
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    Locate(locate);
    SetId(CurrentId());
}

// Sets the captions and enabled states of the menu items for the current row. Edit, send or
// withdraw, and return stay enabled only while the guarantee is not gsReturned. Delete is enabled
// for any row with a state, even a returned one.
void TInsFrm::UpdateOptions() {
    const int state = CurrentState();
    const bool open = m_grid->rowCount() > 0 && state >= 0 && state != gsReturned;
    const QString contract = QStringLiteral("สัญญาเลขที่ \"") + CurrentBillNo() + QStringLiteral("\"");
    m_item1->setText(QStringLiteral("แก้ไข") + contract);
    m_item3->setText(QStringLiteral("ลบ") + contract);
    // A guarantee already gsDeposited offers withdrawal from the parent unit; any other state
    // offers sending it there for deposit.
    m_item5->setText(state == gsDeposited
                         ? QStringLiteral("ถอน") + contract + QStringLiteral(" จากต้นสังกัด")
                         : QStringLiteral("ส่ง") + contract + QStringLiteral(" ฝากต้นสังกัด"));
    m_item1->setEnabled(open);
    m_item5->setEnabled(open);
    m_item6->setEnabled(open);
    m_item3->setEnabled(m_grid->rowCount() > 0 && state >= 0);
}

void TInsFrm::SpeedButton1Click() {
    if (m_mode != mList) return;
    UpdateOptions();
    m_pop->popup(QCursor::pos());
}

// On the list page it closes the dialog. On the other pages it leaves without saving and
// re-enables the action group, which an edit had disabled.
void TInsFrm::SpeedButton2Click() {
    if (m_mode == mList) {
        accept();
        return;
    }
    m_actionGroup->setEnabled(true);
    SetMode(mList);
    // Restores the id label to the selected row, dropping the id of the guarantee being edited or
    // returned.
    SetId(CurrentId());
}

// Starts a new entry with id -1, so SaveGuarantee adds a record; the defaults are cash and held
// pending further action.
void TInsFrm::MenuItem7Click() {
    SetId(-1);
    SetMode(mEntry);
    for (QLineEdit* e : {m_billNo, m_party, m_amount})
        e->clear();
    for (TDateField* d : {m_date, m_from, m_until})
        d->Reset();
    m_kinds[gkCash]->setChecked(true);
    m_actions[gsHeld]->setChecked(true);
    m_actionGroup->setEnabled(true);
    m_editOpening = false;
    m_billNo->setFocus();
}

// Only guarantees that are not returned can be edited. A guarantee that cannot be loaded leaves
// the list page unchanged.
void TInsFrm::MenuItem1Click() {
    if (m_mode != mList || m_grid->rowCount() == 0) return;
    const int state = CurrentState();
    if (state < 0 || state == gsReturned) return;
    std::optional<TGuarantee> g;
    try {
        g = LoadGuarantee(m_dm.Data(), CurrentId());
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    if (!g) return;
    SetId(g->Id);
    SetMode(mEntry);
    m_billNo->setText(g->BillNo);
    m_party->setText(g->Party);
    m_amount->setText(g->Amount.toPlainString());
    m_date->setDate(g->Date);
    m_from->setDate(g->From);
    m_until->setDate(g->Until);
    if (QRadioButton* r = m_kinds.value(g->Kind)) r->setChecked(true);
    if (QRadioButton* r = m_actions.value(g->State)) r->setChecked(true);
    // The state is shown but locked while editing; it changes only through MenuItem5Click and the
    // return page.
    m_actionGroup->setEnabled(false);
    m_editOpening = g->Opening;
    m_billNo->setFocus();
}

// UpdateOptions runs first, so that the confirmation quotes the current row's bill number in
// m_item3's caption.
void TInsFrm::MenuItem3Click() {
    if (m_grid->rowCount() == 0) return;
    const qint64 id = CurrentId();
    if (id < 0) return;
    UpdateOptions();
    if (!Msg::Question(m_item3->text() + QStringLiteral(" ใช่หรือไม่ ?"), this)) return;
    try {
        DeleteGuarantee(m_dm.Data(), id);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    // The deleted row no longer exists, so the selection falls back to the first row.
    Reopen(-1);
}

// Sends the current guarantee to the parent unit or withdraws it, as worded by UpdateOptions;
// MoveGuarantee decides the new state.
void TInsFrm::MenuItem5Click() {
    const int state = CurrentState();
    if (state < 0 || state == gsReturned) return;
    const qint64 id = CurrentId();
    UpdateOptions();
    if (!Msg::Question(QStringLiteral("ต้องการ") + m_item5->text() + QStringLiteral(" ใช่หรือไม่ ?"),
                       this))
        return;
    try {
        MoveGuarantee(m_dm.Data(), id);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
    // Reloads even after an error, keeping the same row selected, so the grid shows what was
    // stored.
    Reopen(id);
}

// Prepares the return page for the current guarantee. SaveReturn later uses the m_id set here.
void TInsFrm::MenuItem6Click() {
    const int state = CurrentState();
    if (state < 0 || state == gsReturned) return;
    std::optional<TGuarantee> g;
    try {
        g = LoadGuarantee(m_dm.Data(), CurrentId());
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    if (!g) return;
    SetId(g->Id);
    m_returnDetails->setText(
        QStringLiteral("สัญญาเลขที่ %1  ลงวันที่ %2\nรับฝากตั้งแต่ %3  ครบสัญญาวันที่ %4\nคู่สัญญา %5\n"
                       "จำนวนเงิน %6 บาท  ประเภท %7  สถานะ %8")
            .arg(g->BillNo, DateCell(g->Date), DateCell(g->From), DateCell(g->Until), g->Party,
                 FormatAmount(g->Amount), GuaranteeKindName(g->Kind),
                 GuaranteeStateName(g->State)));
    m_withNo->clear();
    // The contract's end when it lies in the year, else a date of the year.
    const int year = m_dm.OpenYearNumber();
    // For example, a contract ending on a valid date inside the open year proposes that date. An
    // invalid end date, or one outside the year, proposes DefaultDateInYear(year) instead. A year
    // of 0 or less accepts any valid end date.
    m_withDate->setDate(g->Until.isValid() && (year <= 0 || DateInFiscalYear(g->Until, year))
                            ? g->Until
                            : DefaultDateInYear(year));
    SetMode(mReturn);
    m_withNo->setFocus();
}

void TInsFrm::SpeedButton6Click() {
    switch (m_mode) {
    case mList:
        // On the list page this prints report 9, with today as both dates.
        PrintReport(m_dm, TReportParams::Numbered(9, QDate::currentDate(), QDate::currentDate()),
                    this);
        return;
    case mEntry:
        SaveEntry();
        return;
    case mReturn:
        SaveReturn();
        return;
    }
}

// A zero amount, which may come from an empty or unreadable field, is rejected before anything is
// saved.
void TInsFrm::SaveEntry() {
    const Money amount = TextToMoney(m_amount->text());
    if (amount.isZero()) {
        Msg::Error(GuaranteeNoAmount, this);
        m_amount->setFocus();
        return;
    }
    const int year = m_dm.OpenYearNumber();
    TGuarantee g;
    g.Id = m_id;
    g.BillNo = m_billNo->text();
    g.Date = m_date->date();
    g.From = m_from->date();
    g.Until = m_until->date();
    g.Party = m_party->text();
    g.Amount = amount;
    // If no radio button is checked, the kind falls back to gkUnspecified and the state to
    // gsUnknown.
    g.Kind = gkUnspecified;
    for (int k = 0; k < m_kinds.size(); ++k)
        if (m_kinds[k]->isChecked()) g.Kind = k;
    g.State = gsUnknown;
    for (int a = 0; a < m_actions.size(); ++a)
        if (m_actions[a]->isChecked()) g.State = a;
    qint64 id = -1;
    try {
        // m_id is -1 for a new entry; the returned id is used to reselect the saved row after the
        // reload.
        id = SaveGuarantee(m_dm.Data(), year, g);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        // Only the error for a date outside the open year moves the focus to the date field; other
        // errors leave the focus where it was.
        if (e.message() == DateOutsideYearMessage(year)) m_date->setFocus();
        return;
    }
    // The action group is re-enabled here because an edit had disabled it and the next new entry
    // needs it.
    m_actionGroup->setEnabled(true);
    SetMode(mList);
    Reopen(id);
}

void TInsFrm::SaveReturn() {
    // The date is checked before the question, so that a wrong date is not
    // first confirmed.
    const int year = m_dm.OpenYearNumber();
    try {
        RequireDateInYear(m_withDate->date(), year);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        m_withDate->setFocus();
        return;
    }
    if (!Msg::Question(QStringLiteral("บันทึกถอนสัญญาจากคู่สัญญาใช่หรือไม่ ?"), this)) return;
    const qint64 id = m_id;
    try {
        ReturnGuarantee(m_dm.Data(), year, id, m_withNo->text(), m_withDate->date());
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    Msg::Information(QStringLiteral("บันทึกถอนแล้ว"), this);
    SetMode(mList);
    Reopen(id);
}

// If the user gives a name without a suffix, ".xlsx" is added; a cancelled dialog returns an empty
// name and nothing is written.
void TInsFrm::SpeedButton3Click() {
    if (m_mode != mList) return;
    QString file = Msg::SaveFileName(
        QStringLiteral("บันทึกเป็นไฟล์สเปรดชีต"),
        QDir::home().filePath(QStringLiteral("ทะเบียนเงินประกันสัญญา.xlsx")),
        QStringLiteral("Spread Sheet File(s). (*.xlsx);;All File(s). (*.*)"), this);
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xlsx");
    try {
        // The export reads the data itself, not the grid, and puts the company and owner names
        // from the settings into the file.
        ExportGuarantees(m_dm.Data(), m_dm.Settings().Company, m_dm.Settings().Owner, file);
    } catch (const OrvError& e) {
        Msg::Error(QStringLiteral("บันทึกลง \"") + file + QStringLiteral("\" ไม่สำเร็จ\n") +
                       e.message(),
                   this);
        return;
    }
    Msg::Information(QStringLiteral("บันทึกลง \"") + file + QStringLiteral("\" เสร็จแล้ว"), this);
}
