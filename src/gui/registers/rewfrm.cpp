/*
 * Runs the state-revenue register as one dialog with four pages whose tab bar is hidden. SetMode
 * switches between the revenue list, a receipt form, a bank deposit/withdrawal form and a treasury
 * remittance form. ComboBox1Change rebuilds the list from RevenueRows for the chosen revenue type.
 * The popup menu behind SpeedButton1 opens the other pages, and SpeedButton7 prints while listing
 * or saves the page shown. The transfer and remittance pages list each type's cash and bank
 * holdings in a grid where amounts are typed, checked per cell and totalled. While code fills
 * widgets, m_filling silences the change handlers; m_row holds the receipt being edited, or -1 for
 * a new one.
 */
#include "gui/registers/rewfrm.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/staterevenue.h"
#include "gui/datefield.h"
#include "gui/entry/entryframe.h"
#include "gui/formconventions.h"
#include "gui/keyboard.h"
#include "gui/messages.h"
#include "gui/registers/banfrm.h"
#include "gui/registers/matfrm.h"
#include "ledger/ledger.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// First entry of the type filter. Key() reads its leading 0, and the list and balance queries get
// 0 for this choice.
const QString kAll = QStringLiteral("0..แสดงทั้งหมดทุกรายการ");
// A listed row's purse rides beside its record number in the date cell.
constexpr int kPurseRole = Qt::UserRole + 1;
const QString kSaved = QStringLiteral("บันทึกข้อมูลเสร็จแล้ว");
const QString kBadAmount = QStringLiteral("จำนวนเงินไม่ถูกต้อง");

// Holdings grid columns.
enum { colId = 0, colName = 1, colCash = 2, colBank = 3, colAmount = 4, colTick = 5 };

QString AmountText(Money m) {
    return FormatAmount(m);
}
// Two decimals with no grouping: the form written into editable amount fields and cells, which
// ReadAmount reads back.
QString FixedText(Money m) {
    return m.toFixedString(2);
}
// Grouped, with two decimals, for the balance and total labels. PrepareMenu strips the commas
// again to test the balance for zero.
QString TotalText(Money m) {
    return FormatMoney(QStringLiteral("###,###,###,##0.00"), m);
}

// An amount as typed: grouping commas allowed, empty is 0.
std::optional<Money> ReadAmount(const QString& text) {
    // Example: " 1,234.50 " becomes "1234.50" before parsing. A blank text counts as 0, and text
    // Money::parse rejects yields no value, which callers treat as an unreadable amount.
    QString t = text.trimmed();
    t.remove(u',');
    if (t.isEmpty()) return Money();
    return Money::parse(t);
}

QTableWidgetItem* ReadOnly(const QString& text, bool right = false) {
    auto* i = new QTableWidgetItem(text);
    // Only the editable flag is cleared. The holdings grids allow in-place editing, so every cell
    // but the amount and tick is made read-only.
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (right) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Purse codes as stored on list rows: 1 cash, 2 bank, 3 returned to the treasury. Any other code
// shows an empty cell.
QString PurseText(int purse) {
    switch (purse) {
    case 1:
        return QStringLiteral("เงินสด");
    case 2:
        return QStringLiteral("ธนาคาร");
    case 3:
        return QStringLiteral("ส่งคืนคลัง");
    default:
        return QString();
    }
}

} // namespace

TRewFrm::TRewFrm(TDataUtil& db, int openYear, QWidget* parent)
    : QDialog(parent), m_db(db), m_year(openYear) {
    setObjectName(QStringLiteral("RewFrm"));
    setWindowTitle(QStringLiteral("บัญชีเงินรายได้แผ่นดิน"));
    auto* layout = new QVBoxLayout(this);

    // The header shows the revenue activity chosen in Load. The sub-activity chooser is disabled
    // with its single fixed item.
    auto* head = new TPanel(0, QStringLiteral("รายละเอียดกิจกรรม .-"), this);
    head->setObjectName(QStringLiteral("Panel1"));
    auto* hg = new QGridLayout(head);
    m_header = NewLabel(QStringLiteral("Label1"), QString(), head);
    auto* sub = new QComboBox(head);
    sub->setObjectName(QStringLiteral("ComboBox5"));
    sub->addItem(QStringLiteral("0..ไม่มีกิจกรรมย่อย"));
    sub->setEnabled(false);
    hg->addWidget(NewLabel(QStringLiteral("Label2"), QStringLiteral("กิจกรรม"), head), 0, 0);
    hg->addWidget(m_header, 0, 1);
    hg->addWidget(NewLabel(QStringLiteral("Label3"), QStringLiteral("กิจกรรมย่อย"), head), 1, 0);
    hg->addWidget(sub, 1, 1);
    hg->setColumnStretch(1, 1);
    layout->addWidget(head);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Pages change only through SetMode, which uses the Mode value as the page index, so the
    // captions below must stay in Mode order.
    m_pages->tabBar()->hide();
    const QStringList captions = {
        QStringLiteral("รายการเงินรายได้แผ่นดิน"), QStringLiteral("เพิ่ม/แก้ไขข้อมูล"),
        QStringLiteral("ส่งรายได้แผ่นดินฝากธนาคาร"), QStringLiteral("ส่งรายได้แผ่นดินไปคลังฯ")};
    QList<QWidget*> pages;
    for (const QString& c : captions) {
        auto* w = new QWidget(m_pages);
        m_pages->addTab(w, c);
        pages << w;
    }
    BuildList(pages[0]);
    BuildReceipt(pages[1]);
    BuildTransfer(pages[2]);
    BuildRemittance(pages[3]);
    layout->addWidget(m_pages, 1);

    auto* bar = new QHBoxLayout;
    m_idLabel = NewLabel(QStringLiteral("Label99"), QString(), this);
    bar->addWidget(m_idLabel);
    bar->addStretch(1);
    m_buttons[1] = NewSpeedButton(QStringLiteral("SpeedButton1"), 2, QStringLiteral("ตัวเลือก"),
                                  QString(), this);
    m_buttons[7] =
        NewSpeedButton(QStringLiteral("SpeedButton7"), 3, QStringLiteral("พิมพ์"), QString(), this);
    m_buttons[2] =
        NewSpeedButton(QStringLiteral("SpeedButton2"), 4, QStringLiteral("ยกเลิก"), QString(), this);
    // Buttons are stored under their numbers in m_buttons, and the bar shows them in the order 1,
    // 7, 2.
    for (int n : {1, 7, 2}) {
        m_buttons[n]->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(m_buttons[n]);
    }
    layout->addLayout(bar);
    connect(m_buttons[1], &QToolButton::clicked, this, &TRewFrm::SpeedButton1Click);
    connect(m_buttons[7], &QToolButton::clicked, this, &TRewFrm::SpeedButton7Click);
    connect(m_buttons[2], &QToolButton::clicked, this, &TRewFrm::SpeedButton2Click);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("RPop"));
    // Each action is stored under its number in m_items, where PrepareMenu enables and renames it.
    // Numbers 4 and 7 have no action.
    auto item = [this](int n, const QString& text, auto slot) {
        QAction* a = m_menu->addAction(text);
        a->setObjectName(QStringLiteral("MenuItem%1").arg(n));
        connect(a, &QAction::triggered, this, slot);
        m_items[n] = a;
    };
    item(1, QStringLiteral("รับเงินรายได้แผ่นดิน"), [this] { MenuItem1Click(); });
    item(2, QStringLiteral("แก้ไข"), [this] { MenuItem2Click(); });
    item(3, QStringLiteral("ลบ"), [this] { MenuItem3Click(); });
    m_menu->addSeparator();
    // Both bank items open the same transfer page; the tag 4 or 5 picks deposit or withdrawal.
    item(5, QStringLiteral("ฝากเงินรายได้แผ่นดินเข้าธนาคาร"), [this] { MenuItem5Click(4); });
    item(6, QStringLiteral("ถอนเงินรายได้แผ่นดินจากธนาคาร"), [this] { MenuItem5Click(5); });
    m_menu->addSeparator();
    item(8, QStringLiteral("ส่งเงินรายได้แผ่นดินไปคลังฯ"), [this] { MenuItem8Click(); });

    InstallEnterAdvance(this);
    StartDatesInYear(this, m_year);
    resize(900, 560);
}

void TRewFrm::BuildList(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    auto* p = new TPanel(0, QStringLiteral("รายละเอียดเงินรายได้แผ่นดิน .-"), page);
    p->setObjectName(QStringLiteral("Panel2"));
    auto* g = new QHBoxLayout(p);
    m_combos[1] = new QComboBox(p);
    m_combos[1]->setObjectName(QStringLiteral("ComboBox1"));
    m_combos[1]->setMinimumContentsLength(30);
    m_buttons[6] = NewSpeedButton(QStringLiteral("SpeedButton6"), 1, QString(),
                                  QStringLiteral("เพิ่ม/แก้ไขประเภท"), p);
    m_labels[7] = NewLabel(QStringLiteral("Label7"), QString(), p);
    m_labels[7]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labels[7]->setMinimumWidth(120);
    g->addWidget(NewLabel(QStringLiteral("Label5"), QStringLiteral("เลือกประเภท"), p));
    g->addWidget(m_combos[1], 1);
    g->addWidget(m_buttons[6]);
    g->addWidget(NewLabel(QStringLiteral("Label6"), QStringLiteral("ยอดคงเหลือ"), p));
    g->addWidget(m_labels[7]);
    g->addWidget(NewLabel(QStringLiteral("Label8"), QStringLiteral("บาท"), p));
    v->addWidget(p);
    m_list = new QTableWidget(0, 8, page);
    m_list->setObjectName(QStringLiteral("DBGrid1"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                                       QStringLiteral("รายการ"), QStringLiteral("รับเข้า"),
                                       QStringLiteral("นำส่ง"), QStringLiteral("คงเหลือ"),
                                       QStringLiteral("ประเภท"), QStringLiteral("ถือครอง")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The description takes the room the dates and amounts leave.
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    v->addWidget(m_list, 1);
    // Fills done by code set m_filling, so they never rebuild the list here; Load and SaveReceipt
    // call ComboBox1Change themselves afterwards.
    connect(m_combos[1], &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) ComboBox1Change();
    });
    // Double-click opens the action menu rather than the edit page; the list keys go straight to
    // edit and delete.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { SpeedButton1Click(); });
    BindListKeys(
        m_list, [this] { MenuItem2Click(); }, [this] { MenuItem3Click(); });
    // After the types editor closes, both type combos are refilled with the filter's choice kept,
    // and the list is rebuilt.
    connect(m_buttons[6], &QToolButton::clicked, this, [this] {
        TMatFrm list(m_db, this);
        list.Open(2);
        FillKinds();
        ComboBox1Change();
    });
}

void TRewFrm::BuildReceipt(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    auto* p = new TPanel(0, QStringLiteral("บันทึกรับเงินรายได้แผ่นดิน .-"), page);
    p->setObjectName(QStringLiteral("Panel3"));
    auto* g = new QGridLayout(p);
    m_edits[1] = NewEdit(QStringLiteral("Edit1"), p);
    m_labels[18] = NewLabel(QStringLiteral("Label18"), QString(), p);
    m_dates[1] = NewDatePicker(QStringLiteral("Date1"), m_labels[18], p);
    m_combos[2] = new QComboBox(p);
    m_combos[2]->setObjectName(QStringLiteral("ComboBox2"));
    m_buttons[3] =
        NewSpeedButton(QStringLiteral("SpeedButton3"), 1, QString(), QStringLiteral("เพิ่ม/แก้ไข"), p);
    m_edits[2] = NewEdit(QStringLiteral("Edit2"), p, true);
    m_edits[3] = NewEdit(QStringLiteral("Edit3"), p);
    m_radios[1] = new QRadioButton(QStringLiteral("เงินสด"), p);
    m_radios[1]->setObjectName(QStringLiteral("RadioButton1"));
    m_radios[2] = new QRadioButton(QStringLiteral("เงินฝากธนาคาร"), p);
    m_radios[2]->setObjectName(QStringLiteral("RadioButton2"));
    m_combos[3] = new QComboBox(p);
    m_combos[3]->setObjectName(QStringLiteral("ComboBox3"));
    m_buttons[4] =
        NewSpeedButton(QStringLiteral("SpeedButton4"), 1, QString(), QStringLiteral("เพิ่ม/แก้ไข"), p);
    m_labels[19] = NewLabel(QStringLiteral("Label19"), QString(), p);
    m_labels[19]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    g->addWidget(NewLabel(QStringLiteral("Label9"), QStringLiteral("ที่เอกสาร"), p), 0, 0);
    g->addWidget(m_edits[1], 0, 1);
    g->addWidget(NewLabel(QStringLiteral("Label10"), QStringLiteral("ลงวันที่"), p), 0, 2);
    g->addWidget(m_dates[1], 0, 3);
    g->addWidget(m_labels[18], 0, 4);
    g->addWidget(NewLabel(QStringLiteral("Label11"), QStringLiteral("ประเภทรายได้"), p), 1, 0);
    g->addWidget(m_combos[2], 1, 1, 1, 3);
    g->addWidget(m_buttons[3], 1, 4, Qt::AlignLeft);
    g->addWidget(NewLabel(QStringLiteral("Label12"), QStringLiteral("จำนวนเงิน"), p), 2, 0);
    g->addWidget(m_edits[2], 2, 1);
    g->addWidget(NewLabel(QStringLiteral("Label13"), QStringLiteral("บาท"), p), 2, 2);
    g->addWidget(NewLabel(QStringLiteral("Label14"), QStringLiteral("คำอธิบาย"), p), 3, 0);
    g->addWidget(m_edits[3], 3, 1, 1, 4);
    g->addWidget(NewLabel(QStringLiteral("Label15"), QStringLiteral("วิธีการรับ"), p), 4, 0);
    g->addWidget(m_radios[1], 4, 1);
    g->addWidget(m_radios[2], 4, 2, 1, 2);
    g->addWidget(NewLabel(QStringLiteral("Label16"), QStringLiteral("เข้าบัญชี"), p), 5, 0);
    g->addWidget(m_combos[3], 5, 1, 1, 3);
    g->addWidget(m_buttons[4], 5, 4, Qt::AlignLeft);
    g->addWidget(NewLabel(QStringLiteral("Label17"), QStringLiteral("คงเหลือ"), p), 6, 0);
    g->addWidget(m_labels[19], 6, 1);
    g->addWidget(NewLabel(QStringLiteral("Label20"), QStringLiteral("บาท"), p), 6, 2);
    g->setColumnStretch(4, 1);
    v->addWidget(p);
    v->addStretch(1);

    // Any change to document number, date or type regenerates the description in Edit3, replacing
    // what was typed there.
    connect(m_edits[1], &QLineEdit::textEdited, this, [this] { Edit1Change(); });
    connect(m_dates[1], &TDateField::dateChanged, this, [this] { Edit1Change(); });
    connect(m_combos[2], &QComboBox::currentIndexChanged, this, [this] { Edit1Change(); });
    connect(m_combos[3], &QComboBox::currentIndexChanged, this, [this] { ComboBox3Change(); });
    connect(m_radios[1], &QRadioButton::toggled, this, [this] { RadioButton1Change(); });
    connect(m_buttons[3], &QToolButton::clicked, this, [this] {
        // The chosen type's key is taken before the editor runs. FillKinds refills m_combos[2]
        // without keeping its choice, so the key restores it.
        const qint64 kind = Key(m_combos[2]);
        TMatFrm list(m_db, this);
        list.Open(2);
        FillKinds();
        SelectItemByKey(m_combos[2], kind);
    });
    connect(m_buttons[4], &QToolButton::clicked, this, [this] {
        // FillAccounts keeps the chosen account after the bank editor closes and refreshes its
        // balance label.
        TBanFrm list(m_db, m_year, this);
        list.Open();
        FillAccounts(m_combos[3], m_labels[19]);
    });
}

void TRewFrm::BuildTransfer(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    auto* p = new TPanel(0, QStringLiteral("บันทึกส่งเงินรายได้แผ่นดินฝากธนาคาร .-"), page);
    p->setObjectName(QStringLiteral("Panel4"));
    auto* g = new QGridLayout(p);
    m_edits[4] = NewEdit(QStringLiteral("Edit4"), p);
    m_labels[28] = NewLabel(QStringLiteral("Label28"), QString(), p);
    m_dates[2] = NewDatePicker(QStringLiteral("Date2"), m_labels[28], p);
    m_edits[5] = NewEdit(QStringLiteral("Edit5"), p);
    m_combos[4] = new QComboBox(p);
    m_combos[4]->setObjectName(QStringLiteral("ComboBox4"));
    m_buttons[5] =
        NewSpeedButton(QStringLiteral("SpeedButton5"), 1, QString(), QStringLiteral("เพิ่ม/แก้ไข"), p);
    m_labels[27] = NewLabel(QStringLiteral("Label27"), QString(), p);
    m_labels[24] = NewLabel(QStringLiteral("Label24"), QStringLiteral("ฝากเข้าบัญชี"), p);
    g->addWidget(NewLabel(QStringLiteral("Label21"), QStringLiteral("ที่เอกสาร"), p), 0, 0);
    g->addWidget(m_edits[4], 0, 1);
    g->addWidget(NewLabel(QStringLiteral("Label22"), QStringLiteral("ลงวันที่"), p), 0, 2);
    g->addWidget(m_dates[2], 0, 3);
    g->addWidget(m_labels[28], 0, 4);
    g->addWidget(NewLabel(QStringLiteral("Label23"), QStringLiteral("คำอธิบาย"), p), 1, 0);
    g->addWidget(m_edits[5], 1, 1, 1, 4);
    g->addWidget(m_labels[24], 2, 0);
    g->addWidget(m_combos[4], 2, 1, 1, 3);
    g->addWidget(m_buttons[5], 2, 4, Qt::AlignLeft);
    g->addWidget(NewLabel(QStringLiteral("Label25"), QStringLiteral("คงเหลือ"), p), 3, 0);
    g->addWidget(m_labels[27], 3, 1);
    g->addWidget(NewLabel(QStringLiteral("Label26"), QStringLiteral("บาท"), p), 3, 2);
    g->addWidget(NewLabel(QStringLiteral("Label29"), QStringLiteral("ระบุจำนวนในตารางด้านล่าง .-"), p),
                 4, 0, 1, 3);
    g->setColumnStretch(4, 1);
    v->addWidget(p);
    m_rgrid = new QTableWidget(0, 5, page);
    m_rgrid->setObjectName(QStringLiteral("RGrid"));
    v->addWidget(m_rgrid, 1);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    m_labels[31] = NewLabel(QStringLiteral("Label31"), QStringLiteral(" รวมส่งฝาก"), page);
    m_labels[30] = NewLabel(QStringLiteral("Label30"), QString(), page);
    totals->addWidget(m_labels[31]);
    totals->addWidget(m_labels[30]);
    v->addLayout(totals);

    connect(m_edits[4], &QLineEdit::textEdited, this, [this] { Edit4Change(); });
    connect(m_dates[2], &TDateField::dateChanged, this, [this] { Edit4Change(); });
    connect(m_combos[4], &QComboBox::currentIndexChanged, this, [this] { ComboBox4Change(); });
    // cellChanged fires for changes made by code too; GridChanged ignores those while m_filling is
    // set.
    connect(m_rgrid, &QTableWidget::cellChanged, this,
            [this](int r, int c) { GridChanged(m_rgrid, r, c); });
    connect(m_buttons[5], &QToolButton::clicked, this, [this] {
        TBanFrm list(m_db, m_year, this);
        list.Open();
        FillAccounts(m_combos[4], m_labels[27]);
    });
}

void TRewFrm::BuildRemittance(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    auto* p = new TPanel(0, QStringLiteral("ส่งรายได้แผ่นดินไปคลังฯ .-"), page);
    p->setObjectName(QStringLiteral("Panel5"));
    auto* g = new QGridLayout(p);
    m_edits[9] = NewEdit(QStringLiteral("Edit9"), p);
    m_labels[45] = NewLabel(QStringLiteral("Label45"), QString(), p);
    m_dates[4] = NewDatePicker(QStringLiteral("Date4"), m_labels[45], p);
    m_labels[46] = NewLabel(QStringLiteral("Label46"), QString(), p);
    m_edits[10] = NewEdit(QStringLiteral("Edit10"), p);
    m_combos[7] = new QComboBox(p);
    m_combos[7]->setObjectName(QStringLiteral("ComboBox7"));
    m_buttons[10] = NewSpeedButton(QStringLiteral("SpeedButton10"), 1, QString(),
                                   QStringLiteral("เพิ่ม/แก้ไข"), p);
    m_labels[52] = NewLabel(QStringLiteral("Label52"), QString(), p);
    g->addWidget(NewLabel(QStringLiteral("Label41"), QStringLiteral("ที่เอกสาร"), p), 0, 0);
    g->addWidget(m_edits[9], 0, 1);
    g->addWidget(NewLabel(QStringLiteral("Label42"), QStringLiteral("ลงวันที่"), p), 0, 2);
    g->addWidget(m_dates[4], 0, 3);
    g->addWidget(m_labels[45], 0, 4);
    g->addWidget(NewLabel(QStringLiteral("Label43"), QStringLiteral("จำนวนเงิน"), p), 1, 0);
    g->addWidget(m_labels[46], 1, 1);
    g->addWidget(NewLabel(QStringLiteral("Label44"), QStringLiteral("บาท"), p), 1, 2);
    g->addWidget(NewLabel(QStringLiteral("Label47"), QStringLiteral("คำอธิบาย"), p), 2, 0);
    g->addWidget(m_edits[10], 2, 1, 1, 4);
    g->addWidget(NewLabel(QStringLiteral("Label48"), QStringLiteral("บัญธนาคาร"), p), 3, 0);
    g->addWidget(m_combos[7], 3, 1, 1, 3);
    g->addWidget(m_buttons[10], 3, 4, Qt::AlignLeft);
    g->addWidget(NewLabel(QStringLiteral("Label49"), QStringLiteral("คงเหลือ"), p), 4, 0);
    g->addWidget(m_labels[52], 4, 1);
    g->addWidget(NewLabel(QStringLiteral("Label50"), QStringLiteral("บาท"), p), 4, 2);
    g->addWidget(
        NewLabel(QStringLiteral("Label51"),
                 QStringLiteral(
                     "ระบุจำนวนเงินในตารางด้านล่าง .-    (กรณีมียอดตัดจากบัญชีธนาคารให้เลือกบัญชีธนาคารด้วย)"),
                 p),
        5, 0, 1, 5);
    g->setColumnStretch(4, 1);
    v->addWidget(p);
    m_xgrid = new QTableWidget(0, 6, page);
    m_xgrid->setObjectName(QStringLiteral("XGrid"));
    v->addWidget(m_xgrid, 1);
    v->addWidget(
        NewLabel(QStringLiteral("Label53"),
                 QStringLiteral("รายการใดไม่ส่งคลังให้ระบุ \"จำนวนส่งคลัง\" เป็นช่องว่างหรือ 0 (ศูนย์)"), page));

    connect(m_edits[9], &QLineEdit::textEdited, this, [this] { Edit9Change(); });
    connect(m_dates[4], &TDateField::dateChanged, this, [this] { Edit9Change(); });
    connect(m_combos[7], &QComboBox::currentIndexChanged, this, [this] { ComboBox7Change(); });
    connect(m_xgrid, &QTableWidget::cellChanged, this,
            [this](int r, int c) { GridChanged(m_xgrid, r, c); });
    connect(m_buttons[10], &QToolButton::clicked, this, [this] {
        TBanFrm list(m_db, m_year, this);
        list.Open();
        FillAccounts(m_combos[7], m_labels[52]);
    });
}

QComboBox* TRewFrm::ComboBox(int n) const {
    return m_combos.value(n);
}
QLineEdit* TRewFrm::Edit(int n) const {
    return m_edits.value(n);
}
TDateField* TRewFrm::Date(int n) const {
    return m_dates.value(n);
}
QLabel* TRewFrm::Label(int n) const {
    return m_labels.value(n);
}
QRadioButton* TRewFrm::RadioButton(int n) const {
    return m_radios.value(n);
}
QToolButton* TRewFrm::SpeedButton(int n) const {
    return m_buttons.value(n);
}
QAction* TRewFrm::MenuItem(int n) const {
    return m_items.value(n);
}

qint64 TRewFrm::Key(QComboBox* combo) const {
    // 0 for a null combo or no selection; otherwise ItemKeyNumber reads the item's key from its
    // text, which is 0 for kAll.
    if (!combo || combo->currentIndex() < 0) return 0;
    return ItemKeyNumber(combo->currentText()).toLongLong();
}

int TRewFrm::ListRow(qint64 id) const {
    // Linear search over column 0's record numbers. Returns -1 when absent, for example for id -1.
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (m_list->item(r, 0) && m_list->item(r, 0)->data(Qt::UserRole).toLongLong() == id)
            return r;
    return -1;
}

qint64 TRewFrm::CurrentId() const {
    const int r = m_list->currentRow();
    if (r < 0 || !m_list->item(r, 0)) return -1;
    return m_list->item(r, 0)->data(Qt::UserRole).toLongLong();
}

void TRewFrm::ShowIdLabel() {
    // Shows m_row, which is -1 while no receipt is being edited.
    m_idLabel->setText(QStringLiteral("Tag: 10, ID: ") + QString::number(m_row));
}

void TRewFrm::Load() {
    m_row = -1;
    ShowIdLabel();
    try {
        // An OrvError from these lookups is shown, and loading still goes on to list mode.
        m_activity = RevenueActivityOf(m_db);
        m_header->setText(QString::number(m_activity) + QStringLiteral("..") +
                          ActivityName(m_db, 1, m_activity));
        FillKinds();
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
    SetMode(mdList);
    {
        // The filter is set to kAll without firing the handler, so the list is built exactly once
        // by the call below.
        m_filling = true;
        m_combos[1]->setCurrentIndex(0);
        m_filling = false;
    }
    ComboBox1Change();
}

int TRewFrm::Open() {
    Load();
    return exec();
}

void TRewFrm::FillKinds() {
    const QStringList kinds = RevenueKindItems(m_db);
    // The filter's key is taken before the refill. If that type is gone, the filter falls back to
    // index 0, kAll.
    const qint64 chosen = Key(m_combos[1]);
    m_filling = true;
    FillList(m_combos[1], QStringList{kAll} + kinds);
    SelectItemByKey(m_combos[1], chosen);
    if (m_combos[1]->currentIndex() < 0) m_combos[1]->setCurrentIndex(0);
    // The receipt combo gets the same types without kAll, so a receipt type is always a real type
    // or nothing.
    FillList(m_combos[2], kinds);
    m_filling = false;
}

void TRewFrm::FillAccounts(QComboBox* combo, QLabel* balance) {
    const qint64 chosen = Key(combo);
    {
        // The blocker stops the account handlers during the refill, so the balance is worked out
        // once afterwards.
        const QSignalBlocker block(combo);
        FillList(combo, BankItems(m_db));
        SelectItemByKey(combo, chosen);
    }
    ShowBalance(combo, balance);
}

void TRewFrm::ShowBalance(QComboBox* combo, QLabel* balance) {
    // With no account chosen, the key passed to BankBalance is 0.
    balance->setText(TotalText(BankBalance(m_db, Key(combo))));
}

void TRewFrm::SetMode(Mode mode) {
    m_mode = mode;
    m_pages->setCurrentIndex(int(mode));
    // The options button shows only on the list. Button 7 prints while listing and saves on every
    // other page.
    m_buttons[1]->setVisible(mode == mdList);
    m_buttons[7]->setText(
        WithFixedKey(mode == mdList ? QStringLiteral("พิมพ์") : QStringLiteral("บันทึก")));
}

void TRewFrm::ComboBox1Change() {
    const qint64 kind = Key(m_combos[1]);
    try {
        // The balance is for the chosen type within m_activity; kind 0 (kAll) is passed through as
        // it stands.
        m_labels[7]->setText(TotalText(RevenueShownBalance(m_db, kind, m_activity)));
        const QList<TRevenueListRow> rows = RevenueRows(m_db, kind);
        // The current record is kept so the cursor returns to it after the rebuild. If it is no
        // longer listed, the last row is chosen; for example, 5 new rows put the cursor on index
        // 4.
        const qint64 keep = CurrentId();
        m_list->setRowCount(0);
        int r = 0;
        for (const TRevenueListRow& row : rows) {
            m_list->insertRow(r);
            auto* date = ReadOnly(ThaiDateText(true, row.Date));
            // Column 0 carries the record number for CurrentId and ListRow, and the purse code,
            // which PrepareMenu reads.
            date->setData(Qt::UserRole, row.Id);
            date->setData(kPurseRole, row.Purse);
            m_list->setItem(r, 0, date);
            m_list->setItem(r, 1, ReadOnly(row.BillNo));
            m_list->setItem(r, 2, ReadOnly(row.Script));
            m_list->setItem(r, 3, ReadOnly(AmountText(row.Receive), true));
            m_list->setItem(r, 4, ReadOnly(AmountText(row.Pay), true));
            m_list->setItem(r, 5, ReadOnly(AmountText(row.Balance), true));
            m_list->setItem(r, 6, ReadOnly(row.KindName));
            m_list->setItem(r, 7, ReadOnly(PurseText(row.Purse)));
            ++r;
        }
        const int row = ListRow(keep);
        if (r > 0) m_list->setCurrentCell(row >= 0 ? row : r - 1, 0);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
}

void TRewFrm::Edit1Change() {
    if (m_filling) return;
    // A receipt is in cash unless the bank radio is checked.
    const int purse = m_radios[2]->isChecked() ? rpBank : rpCash;
    QString name = m_combos[2]->currentText();
    // Only the text after the first ".." is used, so an item "12..name" gives "name"; text without
    // ".." is used whole.
    if (const int i = name.indexOf(QStringLiteral("..")); i >= 0) name = name.mid(i + 2);
    m_edits[3]->setText(
        RevenueReceiptDescription(name, purse, m_edits[1]->text().trimmed(), m_dates[1]->date()));
}

void TRewFrm::ComboBox3Change() {
    ShowBalance(m_combos[3], m_labels[19]);
    Edit1Change();
}

void TRewFrm::RadioButton1Change() {
    // The account chooser, its editor button and its balance are enabled only for bank receipts.
    const bool bank = m_radios[2]->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_combos[3]), static_cast<QWidget*>(m_buttons[4]),
                       static_cast<QWidget*>(m_labels[19])})
        w->setEnabled(bank);
    Edit1Change();
}

void TRewFrm::Edit4Change() {
    QString account = m_combos[4]->currentText();
    if (const int i = account.indexOf(QStringLiteral("..")); i >= 0) account = account.mid(i + 2);
    // Tag 5, withdrawal, describes money going to cash; any other tag describes a deposit to the
    // bank. The account name is stripped of its key the same way as the type name.
    m_edits[5]->setText(RevenueTransferDescription(m_transferTag == 5 ? rsToCash : rsToBank,
                                                   account, m_edits[4]->text().trimmed(),
                                                   m_dates[2]->date()));
}

void TRewFrm::ComboBox4Change() {
    ShowBalance(m_combos[4], m_labels[27]);
    Edit4Change();
}

void TRewFrm::ComboBox7Change() {
    // The remittance description depends only on number and date, so an account change refreshes
    // just the balance.
    ShowBalance(m_combos[7], m_labels[52]);
}

void TRewFrm::Edit9Change() {
    m_edits[10]->setText(
        RevenueRemittanceDescription(m_edits[9]->text().trimmed(), m_dates[4]->date()));
}

// Both item captions quote the current row's document number; edit and delete need at least one
// row. The type balance label, with commas removed, decides the money items, and an unreadable
// label counts as 0. Example: a balance of "1,250.00" on a cash row (purse 1) enables remittance
// and deposit but not withdrawal.
void TRewFrm::PrepareMenu() {
    const bool rows = m_list->rowCount() > 0;
    QString no;
    int purse = 0;
    if (const int r = m_list->currentRow(); r >= 0 && m_list->item(r, 1)) {
        no = m_list->item(r, 1)->text().trimmed();
        if (const QTableWidgetItem* date = m_list->item(r, 0))
            purse = date->data(kPurseRole).toInt();
    }
    const QString quoted = QStringLiteral(" \"เลขที่ ") + no + u'"';
    m_items[2]->setText(QStringLiteral("แก้ไข") + quoted);
    m_items[3]->setText(QStringLiteral("ลบ") + quoted);
    m_items[2]->setEnabled(rows);
    m_items[3]->setEnabled(rows);
    const bool money =
        !Money::parse(QString(m_labels[7]->text()).remove(u',')).value_or(Money()).isZero();
    m_items[8]->setEnabled(money);
    m_items[5]->setEnabled(money && purse == 1);
    m_items[6]->setEnabled(money && purse == 2);
}

void TRewFrm::SpeedButton1Click() {
    PrepareMenu();
    // The menu pops up at the mouse position, also when SpeedButton1 is clicked from the keyboard.
    m_menu->popup(QCursor::pos());
}

void TRewFrm::SpeedButton2Click() {
    // While listing, cancel closes the dialog with reject. On any other page it returns to the
    // list without saving or rebuilding it.
    if (m_mode == mdList) {
        reject();
        return;
    }
    SetMode(mdList);
    m_row = -1;
    ShowIdLabel();
}

void TRewFrm::MenuItem1Click() {
    m_row = -1;
    ShowIdLabel();
    SetMode(mdReceipt);
    // The reset runs with m_filling set so Edit1Change stays quiet; the later combo and radio
    // calls write the description once the fields are set.
    m_filling = true;
    ResetInputs(m_pages->widget(mdReceipt));
    m_filling = false;
    FillKinds();
    if (m_combos[2]->count() > 0) m_combos[2]->setCurrentIndex(0);
    FillAccounts(m_combos[3], m_labels[19]);
    m_radios[1]->setChecked(true);
    // setChecked emits toggled only on a change, so RadioButton1Change is called directly to set
    // the enables and the description in every case.
    RadioButton1Change();
    m_edits[1]->setFocus();
}

void TRewFrm::MenuItem2Click() {
    if (m_list->rowCount() == 0) return;
    const qint64 id = CurrentId();
    try {
        const std::optional<TRevenueReceipt> r = LoadRevenueReceipt(m_db, id);
        // Only receipts can be loaded. When none is returned, the message depends on whether the
        // row is an opening balance or another kind of entry.
        if (!r) {
            Msg::Error(RevenueRowRole(m_db, id) == TRevenueRole::Opening ? RevenueOpeningRow
                                                                         : RevenueOnlyReceipts,
                       this);
            return;
        }
        // MenuItem1Click resets the page first. m_row is set afterwards so the save replaces this
        // record instead of adding one.
        MenuItem1Click();
        m_row = id;
        ShowIdLabel();
        // The stored values go in with m_filling set so Edit1Change does not overwrite them.
        // RadioButton1Change then generates a description, and the stored one is written back
        // after it.
        m_filling = true;
        m_edits[1]->setText(r->BillNo);
        m_dates[1]->setDate(r->Date);
        SelectItemByKey(m_combos[2], r->Kind);
        m_edits[2]->setText(FixedText(r->Amount));
        (r->Purse == rpBank ? m_radios[2] : m_radios[1])->setChecked(true);
        {
            // The blocker keeps ComboBox3Change from running mid-load; the balance is shown
            // explicitly below.
            const QSignalBlocker block(m_combos[3]);
            SelectItemByKey(m_combos[3], r->Bank);
        }
        m_filling = false;
        RadioButton1Change();
        ShowBalance(m_combos[3], m_labels[19]);
        m_edits[3]->setText(r->Script);
        m_edits[1]->setFocus();
    } catch (const OrvError& e) {
        // The flag is cleared on error too; otherwise every change handler would stay silent
        // afterwards.
        m_filling = false;
        Msg::Error(e.message(), this);
    }
}

void TRewFrm::MenuItem3Click() {
    if (m_list->rowCount() == 0) return;
    const qint64 id = CurrentId();
    try {
        const TRevenueRole role = RevenueRowRole(m_db, id);
        // Opening-balance rows can never be deleted from here.
        if (role == TRevenueRole::Opening) {
            Msg::Error(RevenueOpeningRow, this);
            return;
        }
        // Refreshes item 3's caption with the current document number before it goes into the
        // question.
        PrepareMenu();
        QString question = m_items[3]->text() + QStringLiteral(" ใช่หรือไม่ ?");
        const int n = int(RevenueDocumentRows(m_db, id).size());
        // When the document covers several revenue types, the question warns that all of them go.
        // For example, n = 3 names 3 types.
        if (n > 1)
            question =
                m_items[3]->text() + QStringLiteral(" ทั้งเอกสาร (%1 ประเภทรายได้) ใช่หรือไม่ ?").arg(n);
        if (!Msg::Question(question, this)) return;
        DeleteRevenueRow(m_db, m_year, id);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
    // Reached after a delete or a failed one; a "no" answer has already returned.
    ComboBox1Change();
}

// Rebuilds the whole grid for the page in use. The fifth column's title depends on remittance,
// withdrawal or deposit, and remittance adds the tick column. Filling happens under m_filling so
// GridChanged ignores it, and the total is worked out once at the end.
void TRewFrm::FillHoldings(QTableWidget* grid, bool remittance) {
    m_filling = true;
    // clear() drops every item and header, so the titles are set afresh each time.
    grid->clear();
    QStringList titles = {QStringLiteral("#"), QStringLiteral("ประเภทรายได้แผ่นดิน"),
                          QStringLiteral("เงินสดคงเหลือ"), QStringLiteral("เงินฝากคงเหลือ")};
    titles << (remittance           ? QStringLiteral("จำนวนส่งคลัง")
               : m_transferTag == 5 ? QStringLiteral("จำนวนที่ถอน")
                                    : QStringLiteral("จำนวนส่งฝาก"));
    if (remittance) titles << QStringLiteral("ส่งเงินสด");
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->setRowCount(0);
    try {
        const QList<TRevenueHolding> held = RevenueHoldings(m_db);
        for (int r = 0; r < held.size(); ++r) {
            const TRevenueHolding& h = held[r];
            grid->insertRow(r);
            grid->setItem(r, colId, ReadOnly(QString::number(h.Kind)));
            grid->setItem(r, colName, ReadOnly(h.Name));
            grid->setItem(r, colCash, ReadOnly(AmountText(h.Cash), true));
            grid->setItem(r, colBank, ReadOnly(AmountText(h.Bank), true));
            auto* amount = new QTableWidgetItem();
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Every row gets an amount item, blank at first, which the save loops and GridChanged
            // read without a null check.
            grid->setItem(r, colAmount, amount);
            if (remittance) {
                auto* tick = new QTableWidgetItem();
                tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                // A type that holds cash and no bank money is sent from cash.
                const bool cashOnly = !h.Cash.isZero() && h.Bank.isZero();
                tick->setCheckState(cashOnly ? Qt::Checked : Qt::Unchecked);
                // Example: cash 500, bank 0 gives a ticked row with the amount "500.00" filled in
                // already.
                if (cashOnly) amount->setText(FixedText(h.Cash));
                grid->setItem(r, colTick, tick);
            }
        }
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
    grid->horizontalHeader()->setSectionResizeMode(colId, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    m_filling = false;
    UpdateTotal(grid);
}

void TRewFrm::UpdateTotal(QTableWidget* grid) {
    Money total;
    // Blank or unreadable amounts add 0. The total goes to the remittance amount label or to the
    // transfer total label.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, colAmount))
            total += ReadAmount(grid->item(r, colAmount)->text()).value_or(Money());
    (grid == m_xgrid ? m_labels[46] : m_labels[30])->setText(TotalText(total));
}

void TRewFrm::GridChanged(QTableWidget* grid, int row, int column) {
    if (m_filling) return;
    QTableWidgetItem* amount = grid->item(row, colAmount);
    if (!amount) return;
    // The tick writes the row's cash into the amount, or a blank when unticked. The write is made
    // under m_filling, so it is not checked as a typed amount.
    if (grid == m_xgrid && column == colTick) {
        // Ticking "ส่งเงินสด" sends the type's cash; unticking empties the amount.
        const bool ticked = grid->item(row, colTick)->checkState() == Qt::Checked;
        const Money cash = ReadAmount(grid->item(row, colCash)->text()).value_or(Money());
        m_filling = true;
        amount->setText(ticked ? FixedText(cash) : QString());
        m_filling = false;
        UpdateTotal(grid);
        return;
    }
    if (column != colAmount) return;
    const std::optional<Money> a = ReadAmount(amount->text());
    auto clear = [&](const QString& message) {
        Msg::Error(message, this);
        m_filling = true;
        amount->setText(QString());
        m_filling = false;
    };
    // Unreadable or negative amounts are cleared after the message, and the total then counts them
    // as 0.
    if (!a || a->isNegative()) {
        clear(kBadAmount);
    } else if (grid == m_rgrid) {
        // The purse the money leaves must hold it.
        const bool toBank = m_transferTag != 5;
        // A deposit draws on the cash column and a withdrawal on the bank column. Example: cash
        // 300.00 and a typed 350 is cleared with RevenueNoCash. Remittance amounts are not checked
        // against the holdings here.
        const Money held =
            ReadAmount(grid->item(row, toBank ? colCash : colBank)->text()).value_or(Money());
        if ((held.isZero() && !a->isZero()) || held < *a)
            clear(toBank ? RevenueNoCash : RevenueNoDeposit);
    }
    UpdateTotal(grid);
}

void TRewFrm::MenuItem5Click(int tag) {
    if (m_list->rowCount() == 0) return;
    // Any tag other than 5 means a deposit.
    m_transferTag = tag == 5 ? 5 : 4;
    const bool in = m_transferTag == 4;
    SetMode(mdTransfer);
    m_pages->setTabText(mdTransfer, in ? QStringLiteral("ส่งรายได้แผ่นดินฝากธนาคาร")
                                       : QStringLiteral("ถอนรายได้แผ่นดินจากธนาคาร"));
    // The tab text, account caption and total caption are set for the direction before the grid is
    // built, because FillHoldings reads m_transferTag for its column title.
    ResetInputs(m_pages->widget(mdTransfer));
    SetKeyedText(m_labels[24], in ? QStringLiteral("ฝากเข้าบัญชี") : QStringLiteral("ถอนจากบัญชี"));
    SetKeyedText(m_labels[31], in ? QStringLiteral(" รวมส่งฝาก") : QStringLiteral("รวมที่ถอน"));
    FillAccounts(m_combos[4], m_labels[27]);
    FillHoldings(m_rgrid, false);
    Edit4Change();
    m_edits[4]->setFocus();
}

void TRewFrm::MenuItem8Click() {
    SetMode(mdRemittance);
    ResetInputs(m_pages->widget(mdRemittance));
    FillAccounts(m_combos[7], m_labels[52]);
    FillHoldings(m_xgrid, true);
    Edit9Change();
    m_edits[9]->setFocus();
}

void TRewFrm::SpeedButton7Click() {
    switch (m_mode) {
    case mdList:
        // Nothing happens when no print callback was supplied.
        if (PrintRegister) PrintRegister();
        return;
    case mdReceipt:
        SaveReceipt();
        return;
    case mdTransfer:
        SaveTransfer();
        return;
    case mdRemittance:
        SaveRemittance();
        return;
    }
}

void TRewFrm::SaveReceipt() {
    const std::optional<Money> amount = ReadAmount(m_edits[2]->text());
    // Blank, zero, unreadable and negative amounts are refused; only a negative amount gets its
    // own message.
    if (!amount || amount->isZero() || amount->isNegative()) {
        Msg::Error(amount && amount->isNegative() ? RevenueNegative : RevenueNoAmount, this);
        m_edits[2]->setFocus();
        return;
    }
    if (Key(m_combos[2]) <= 0) {
        // Answering yes opens the types editor through its button. Either way the page stays open
        // with the chooser focused.
        if (Msg::Question(
                QStringLiteral(
                    "ยังไม่ได้เลือกประเภทของเงินรายได้แผ่นดิน ต้องการเพิ่มประเภทเงินรายได้แผ่นดินก่อนหรือไม่ ?"),
                this))
            m_buttons[3]->click();
        m_combos[2]->setFocus();
        return;
    }
    const int purse = m_radios[2]->isChecked() ? rpBank : rpCash;
    if (purse == rpBank && Key(m_combos[3]) <= 0) {
        if (Msg::Question(QStringLiteral("ยังไม่ได้เลือกบัญชีธนาคาร ต้องการเพิ่มบัญชีธนาคารก่อนหรือไม่ ?"), this))
            m_buttons[4]->click();
        m_combos[3]->setFocus();
        return;
    }
    TRevenueReceipt r;
    r.Kind = Key(m_combos[2]);
    r.BillNo = m_edits[1]->text();
    r.Date = m_dates[1]->date();
    r.Script = m_edits[3]->text();
    r.Amount = *amount;
    r.Purse = purse;
    // A cash receipt always stores bank 0.
    r.Bank = purse == rpBank ? Key(m_combos[3]) : 0;
    qint64 saved = 0;
    try {
        // With m_row -1 a new receipt is written; otherwise that record is replaced. The returned
        // number is used to locate the row.
        saved = SaveRevenueReceipt(m_db, m_year, m_row, r);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    Msg::Information(kSaved, this);
    SetMode(mdList);
    m_row = -1;
    ShowIdLabel();
    m_filling = true;
    // The filter switches to the saved receipt's type without firing. The single rebuild that
    // follows lists that type, so the saved row can be found.
    SelectItemByKey(m_combos[1], r.Kind);
    m_filling = false;
    ComboBox1Change();
    if (const int row = ListRow(saved); row >= 0) m_list->setCurrentCell(row, 0);
}

void TRewFrm::SaveTransfer() {
    TRevenueTransfer t;
    t.SubKind = m_transferTag == 5 ? rsToCash : rsToBank;
    t.BillNo = m_edits[4]->text();
    t.Date = m_dates[2]->date();
    t.Script = m_edits[5]->text();
    t.Bank = Key(m_combos[4]);
    Money total;
    for (int r = 0; r < m_rgrid->rowCount(); ++r) {
        // Blank amounts count 0 and are skipped. Each share carries the type key from column 0,
        // the amount, and false for the cash flag.
        const Money a = ReadAmount(m_rgrid->item(r, colAmount)->text()).value_or(Money());
        if (a.isZero()) continue;
        t.Shares.append({m_rgrid->item(r, colId)->text().toLongLong(), a, false});
        total += a;
    }
    // An empty total is refused before the account check.
    if (total.isZero()) {
        Msg::Error(RevenueNoTotal, this);
        return;
    }
    if (t.Bank <= 0) {
        Msg::Error(RevenueNoAccount, this);
        m_combos[4]->setFocus();
        return;
    }
    try {
        SaveRevenueTransfer(m_db, m_year, t);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        // Only an account error moves the focus, to the account chooser.
        if (e.message() == RevenueNoAccount) m_combos[4]->setFocus();
        return;
    }
    Msg::Information(kSaved, this);
    SetMode(mdList);
    ComboBox1Change();
}

void TRewFrm::SaveRemittance() {
    TRevenueRemittance m;
    m.BillNo = m_edits[9]->text();
    m.Date = m_dates[4]->date();
    m.Script = m_edits[10]->text();
    m.Bank = Key(m_combos[7]);
    Money total;
    for (int r = 0; r < m_xgrid->rowCount(); ++r) {
        const Money a = ReadAmount(m_xgrid->item(r, colAmount)->text()).value_or(Money());
        if (a.isZero()) continue;
        // The tick marks a share as sent from cash. Unticked shares go with the bank account
        // chosen on the page.
        const bool cash = m_xgrid->item(r, colTick)->checkState() == Qt::Checked;
        m.Shares.append({m_xgrid->item(r, colId)->text().toLongLong(), a, cash});
        total += a;
    }
    if (total.isZero()) {
        Msg::Error(RevenueNoTotal, this);
        return;
    }
    // The form checks no account here; SaveRevenueRemittance reports a missing one as
    // RevenueRemitNoAccount.
    try {
        SaveRevenueRemittance(m_db, m_year, m);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        if (e.message() == RevenueRemitNoAccount) m_combos[7]->setFocus();
        return;
    }
    SetMode(mdList);
    // The list is rebuilt before the saved message, so it already shows the remittance behind the
    // message box.
    ComboBox1Change();
    Msg::Information(kSaved, this);
}
