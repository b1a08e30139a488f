/*
 * A dialog that books money an activity (main and sub) borrows from another activity, and
 * repayments of such loans. Load checks the activity, fills the lender list and then the grid of
 * loans; picking a grid row decides whether repay mode is possible, and the mode handler switches
 * which inputs are live and fills amount, description and purse. ShowPurses enables cash or bank
 * by what the paying side holds. m_busy silences the grid and combo slots while lists are
 * refilled, and each step then calls the next handler explicitly. Saving books through
 * SaveBorrowing or SaveRepayment, after which StartNewEntry clears the picked loan and reloads the
 * list.
 */
#include "gui/entry/dbtfrm.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "entry/bookingchecks.h"
#include "entry/borrowing.h"
#include "gui/entry/picklists.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "ledger/ledger.h"

#include "common/fiscaldates.h"
#include "gui/datefield.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList kColumns = {QStringLiteral("จากกิจกรรม"), QStringLiteral("จากกิจกรรมย่อย"),
                              QStringLiteral("เมื่อวันที่"),    QStringLiteral("เอกสาร"),
                              QStringLiteral("จำนวนเงิน"),  QStringLiteral("ค้างชำระคืน"),
                              QStringLiteral("ชำระคืนเมื่อ"), QStringLiteral("ประเภท")};
// The first cell of each grid row carries the loan's record number under this role; PickedRecord
// reads it back.
constexpr int RecordRole = Qt::UserRole;

QString ShortDate(const QString& text) {
    const QString t = text.trimmed();
    // An empty date text stays empty instead of being converted.
    return t.isEmpty() ? QString() : ThaiDateText(true, TextToDate(t));
}

QTableWidgetItem* Cell(const QString& text, bool right = false) {
    auto* i = new QTableWidgetItem(text);
    // Grid cells can be selected but never edited.
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (right) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Record number ".." name items, the record number also as item data.
void AddActivityItem(QComboBox* list, qint64 id, const QString& name) {
    // E.g. id 12 and name " Training " give "12..Training", with 12 kept as item data for
    // ChosenId.
    list->addItem(QString::number(id) + QStringLiteral("..") + name.trimmed(), qlonglong(id));
}

QString Held(Money m) {
    // Zero shows as "0.00"; a negative amount gets a leading minus and FormatAmount is given its
    // magnitude.
    if (m.isZero()) return QStringLiteral("0.00");
    return m.isNegative() ? u'-' + FormatAmount(-m) : FormatAmount(m);
}

qint64 ChosenId(const QComboBox* list) {
    // No current item gives 0, which the callers take as no activity chosen.
    return list->currentIndex() < 0 ? 0 : list->currentData().toLongLong();
}

} // namespace

TDbtFrm::TDbtFrm(const TEntryContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("DbtFrm"));
    setWindowTitle(QStringLiteral("ยืม/รับคืนเงินจากกิจกรรมอื่น"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    // Labels are kept by number in m_labels so later code can enable or fill them as m_labels[n].
    auto label = [this](int n, const QString& text, QWidget* p) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p);
        m_labels.insert(n, l);
        return l;
    };

    m_panel1 = new TPanel(102, QStringLiteral("รายละเอียดกิจกรรมที่จะบันทึกผู้ยืม/ผู้ส่งคืน .-"), this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* header = new QGridLayout(m_panel1);
    header->setHorizontalSpacing(8);
    header->setVerticalSpacing(2);
    header->addWidget(label(1, QStringLiteral("กิจกรรม"), m_panel1), 0, 0);
    header->addWidget(label(3, QString(), m_panel1), 0, 1);
    header->addWidget(label(2, QStringLiteral("กิจกรรมย่อย"), m_panel1), 1, 0);
    header->addWidget(label(4, QString(), m_panel1), 1, 1);
    header->setColumnStretch(1, 1);
    m_labels[3]->setStyleSheet(QStringLiteral(
        "QLabel { color: green; font-weight: bold; } QLabel:disabled { color: gray; }"));
    m_labels[4]->setStyleSheet(QStringLiteral(
        "QLabel { color: maroon; font-weight: bold; } QLabel:disabled { color: gray; }"));
    outer->addWidget(m_panel1);

    m_panel3 = new TPanel(
        101, QStringLiteral("รายการยืมจากกิจกรรมอื่น .- (กรณีส่งคืนให้คลิกเลือกบรรทัดที่จะส่งคืน)"), this);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    auto* g = new QGridLayout(m_panel3);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);

    m_grid = new QTableWidget(0, int(kColumns.size()), m_panel3);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels(kColumns);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->setMinimumHeight(130);
    g->addWidget(m_grid, 0, 0, 1, 6);

    m_borrow = new QRadioButton(QStringLiteral("รายการยืมจากกิจกรรม"), m_panel3);
    m_borrow->setObjectName(QStringLiteral("RadioButton1"));
    m_lenderMain = new QComboBox(m_panel3);
    m_lenderMain->setObjectName(QStringLiteral("ComboBox1"));
    m_lenderSub = new QComboBox(m_panel3);
    m_lenderSub->setObjectName(QStringLiteral("ComboBox2"));
    for (QComboBox* c : {m_lenderMain, m_lenderSub}) {
        c->setMaxVisibleItems(20);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(22);
    }
    g->addWidget(m_borrow, 1, 0);
    g->addWidget(m_lenderMain, 1, 1, 1, 2);
    g->addWidget(label(5, QStringLiteral("กิจกรรมย่อย"), m_panel3), 1, 3, Qt::AlignRight);
    g->addWidget(m_lenderSub, 1, 4, 1, 2);

    m_repay = new QRadioButton(QStringLiteral("ใช้คืนการยืมจากกิจกรรม"), m_panel3);
    m_repay->setObjectName(QStringLiteral("RadioButton2"));
    m_dbText1 = NewLabel(QStringLiteral("DBText1"), QString(), m_panel3);
    m_dbText2 = NewLabel(QStringLiteral("DBText2"), QString(), m_panel3);
    for (QLabel* l : {m_dbText1, m_dbText2})
        l->setStyleSheet(QStringLiteral(
            "QLabel { color: navy; font-weight: bold; } QLabel:disabled { color: gray; }"));
    g->addWidget(m_repay, 2, 0);
    g->addWidget(m_dbText1, 2, 1, 1, 2);
    g->addWidget(label(7, QStringLiteral("กิจกรรมย่อย"), m_panel3), 2, 3, Qt::AlignRight);
    g->addWidget(m_dbText2, 2, 4, 1, 2);
    m_billNo = NewEdit(QStringLiteral("Edit1"), m_panel3);
    m_date = NewDatePicker(QStringLiteral("Date1"), label(12, QString(), m_panel3), m_panel3);
    g->addWidget(label(6, QStringLiteral("เลขเอกสาร"), m_panel3), 3, 0);
    g->addWidget(m_billNo, 3, 1);
    g->addWidget(label(8, QStringLiteral("ลงวันที่"), m_panel3), 3, 2, Qt::AlignRight);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_labels[12], 1);
    g->addLayout(dateRow, 3, 3, 1, 3);

    m_amount = NewEdit(QStringLiteral("Edit2"), m_panel3, true);
    g->addWidget(label(9, QStringLiteral("จำนวนเงิน"), m_panel3), 4, 0);
    g->addWidget(m_amount, 4, 1);
    g->addWidget(label(11, QStringLiteral("บาท"), m_panel3), 4, 2);
    auto* panel4 = new QFrame(m_panel3);
    panel4->setObjectName(QStringLiteral("Panel4"));
    auto* purses = new QHBoxLayout(panel4);
    purses->setContentsMargins(0, 0, 0, 0);
    m_cash = new QRadioButton(QStringLiteral("เป็นเงินสด"), panel4);
    m_cash->setObjectName(QStringLiteral("RadioButton3"));
    m_bank = new QRadioButton(QStringLiteral("เป็นเงินฝากธนาคาร"), panel4);
    m_bank->setObjectName(QStringLiteral("RadioButton4"));
    purses->addWidget(m_cash);
    purses->addWidget(m_bank);
    purses->addStretch(1);
    g->addWidget(panel4, 4, 3, 1, 3);
    // What the paying activity holds, so that the purse can be chosen knowingly.
    QLabel* held = label(13, QString(), m_panel3);
    held->setStyleSheet(QStringLiteral("color: gray;"));
    g->addWidget(held, 5, 3, 1, 3);

    m_script = NewEdit(QStringLiteral("Edit3"), m_panel3);
    g->addWidget(label(10, QStringLiteral("คำอธิบาย"), m_panel3), 6, 0);
    g->addWidget(m_script, 6, 1, 1, 5);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 2);
    outer->addWidget(m_panel3, 1);

    auto* panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(panel2);
    bar->setContentsMargins(6, 2, 4, 2);
    m_save = NewSpeedButton(QStringLiteral("SpeedButton1"), 31, QStringLiteral("บันทึก"),
                            QStringLiteral("บันทึกข้อมูล"), panel2);
    m_close = NewSpeedButton(QStringLiteral("SpeedButton2"), 30, QStringLiteral("ยกเลิก"),
                             QStringLiteral("ปิดหน้าต่าง"), panel2);
    for (QToolButton* b : {m_save, m_close})
        b->setMinimumWidth(96);
    bar->addStretch(1);
    bar->addWidget(m_save);
    bar->addWidget(m_close);
    outer->addWidget(panel2);

    // Margins are set after polishing so the font is final and the top margin clears the panel's
    // tab.
    for (TPanel* panel : {m_panel1, m_panel3}) {
        panel->ensurePolished();
        panel->setContentsMargins(8, PanelTabHeight(panel->font()) + 6, 8, 8);
    }

    // Guarded by m_busy so refilling the grid does not run the row handler once per change.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_busy) DBGrid1CellClick();
    });
    // Both mode buttons share one handler; clicked fires for the user's clicks only, not for
    // setChecked, so code that checks them calls RadioButton1Click itself.
    connect(m_borrow, &QRadioButton::clicked, this, &TDbtFrm::RadioButton1Click);
    connect(m_repay, &QRadioButton::clicked, this, &TDbtFrm::RadioButton1Click);
    connect(m_lenderMain, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_busy) ComboBox1Change();
    });
    connect(m_lenderSub, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_busy) ComboBox2Change();
    });
    connect(m_save, &QToolButton::clicked, this, &TDbtFrm::SpeedButton1Click);
    connect(m_close, &QToolButton::clicked, this, &TDbtFrm::SpeedButton2Click);
    InstallEnterAdvance(this);
    // Date fields start on a day of the open fiscal year.
    StartDatesInYear(this, m_context.Year);
    // The designed size, larger where the texts need more room.
    layout()->activate();
    setMinimumSize(minimumSizeHint());
    resize(sizeHint().expandedTo(QSize(816, 431)));
}

QRadioButton* TDbtFrm::RadioButton(int n) const {
    switch (n) {
    case 1:
        return m_borrow;
    case 2:
        return m_repay;
    case 3:
        return m_cash;
    case 4:
        return m_bank;
    default:
        return nullptr;
    }
}

bool TDbtFrm::Repaying() const {
    return m_repay->isChecked();
}
int TDbtFrm::Purse() const {
    // Any state other than bank checked counts as cash.
    return m_bank->isChecked() ? bpBank : bpCash;
}

qint64 TDbtFrm::PickedRecord() const {
    const int row = m_grid->currentRow();
    // No current row, or a row without a first cell, gives 0, meaning no loan picked.
    if (row < 0 || !m_grid->item(row, 0)) return 0;
    return m_grid->item(row, 0)->data(RecordRole).toLongLong();
}

bool TDbtFrm::Load(qint64 main, qint64 sub) {
    try {
        // A non-bookable activity is refused before anything is shown, so OpenEntry returns
        // Rejected without opening the dialog.
        RequireBookableActivity(Db(), main, sub);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), parentWidget());
        return false;
    }
    m_main = main;
    m_sub = sub;
    // Inputs of the loan panel are cleared before the lists are refilled for the new activity.
    ResetInputs(m_panel3);
    ShowActivityName(Db(), 1, main, m_labels[3]);
    ShowActivityName(Db(), 2, sub, m_labels[4]);
    // The sub-activity caption is live only when a sub-activity is given.
    m_labels[2]->setEnabled(sub != 0);
    try {
        // While busy, adding items does not trigger ComboBox1Change; index -1 leaves no lender
        // chosen, and the handler then runs once below.
        m_busy = true;
        m_lenderMain->clear();
        for (const TLenderChoice& c : LenderMains(Db(), main, sub))
            AddActivityItem(m_lenderMain, c.Id, c.Name);
        m_lenderMain->setCurrentIndex(-1);
        m_busy = false;
        ComboBox1Change();
        // With 0 the first loan is made current unless a loan's record number is 0; see the choice
        // of current below.
        OpenBorrowings(0);
    } catch (const OrvError& e) {
        // m_busy is cleared on failure too, or the combo and grid slots would stay silenced.
        m_busy = false;
        Msg::Error(e.message(), parentWidget());
        return false;
    }
    return true;
}

int TDbtFrm::OpenEntry(qint64 main, qint64 sub) {
    if (!Load(main, sub)) return QDialog::Rejected;
    return exec();
}

void TDbtFrm::OpenBorrowings(qint64 record) {
    // Busy before clearing, since emptying the grid changes the current cell and would run the row
    // handler.
    m_busy = true;
    m_grid->setRowCount(0);
    std::vector<TBorrowingRow> loans;
    try {
        loans = Borrowings(Db(), m_main, m_sub);
    } catch (...) {
        m_busy = false;
        throw;
    }
    struct Row {
        qint64 id;
        QStringList texts;
    };
    QList<Row> rows;
    for (const TBorrowingRow& b : loans)
        rows << Row{b.Record,
                    {b.LenderMain, b.LenderSub, ShortDate(b.BillDate), b.BillNo,
                     FormatMoney(QStringLiteral("###,###,###,##0.00"), b.Amount), QString(),
                     ShortDate(b.PayDate),
                     b.Purse == bpBank ? QStringLiteral("ธนาคาร") : QStringLiteral("เงินสด")}};
    // A negative record picks no row; otherwise the first row is current unless a row with the
    // given record number is found below.
    int current = rows.isEmpty() || record < 0 ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        // The outstanding amount is read per loan from BorrowState, one call for each row.
        const TBorrowState s = BorrowState(Db(), rows[r].id);
        // A fully repaid loan shows an empty outstanding column rather than zero.
        rows[r].texts[5] = s.Open().isZero()
                               ? QString()
                               : FormatMoney(QStringLiteral("###,###,###,##0.00"), s.Open());
        // A loan paid back in parts shows its latest repayment only once it is closed.
        if (!s.Open().isZero()) rows[r].texts[6].clear();
        m_grid->insertRow(r);
        for (int c = 0; c < rows[r].texts.size(); ++c)
            m_grid->setItem(r, c, Cell(rows[r].texts[c], c == 4 || c == 5));
        m_grid->item(r, 0)->setData(RecordRole, qlonglong(rows[r].id));
        if (rows[r].id == record) current = r;
    }
    if (current >= 0)
        m_grid->setCurrentCell(current, 0);
    else
        m_grid->setCurrentCell(-1, -1);
    m_busy = false;
    // Run once with m_busy cleared so the inputs follow the row now current (or no row).
    DBGrid1CellClick();
}

void TDbtFrm::ComboBox1Change() {
    const qint64 lender = ChosenId(m_lenderMain);
    m_busy = true;
    m_lenderSub->clear();
    // Without a chosen lender the sub-activity list stays empty.
    if (lender > 0) {
        try {
            for (const TLenderChoice& c : LenderSubs(Db(), lender, m_sub))
                AddActivityItem(m_lenderSub, c.Id, c.Name);
        } catch (const OrvError& e) {
            Msg::Error(e.message(), this);
        }
    }
    // No sub-activity is chosen after a refill; the user picks one.
    m_lenderSub->setCurrentIndex(-1);
    m_busy = false;
    // The sub list is live only in borrow mode and only when the lender has sub-activities.
    m_lenderSub->setEnabled(!Repaying() && m_lenderSub->count() > 0);
    m_labels[5]->setEnabled(m_lenderSub->isEnabled());
    ComboBox2Change();
}

void TDbtFrm::ComboBox2Change() {
    try {
        ComboBox2ChangeBody();
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
}

void TDbtFrm::ComboBox2ChangeBody() {
    // In repay mode the amount, description and purse come from the picked loan, so changing the
    // lender touches nothing.
    if (Repaying()) return;
    // The amount is cleared whenever the lender changes, and the description is rebuilt from the
    // chosen names.
    m_amount->clear();
    const qint64 main = ChosenId(m_lenderMain), sub = ChosenId(m_lenderSub);
    m_script->setText(BorrowDescription(main > 0 ? ActivityName(Db(), 1, main) : QString(),
                                        sub > 0 ? ActivityName(Db(), 2, sub) : QString()));
    ShowPurses();
}

void TDbtFrm::DBGrid1CellClick() {
    try {
        DBGrid1CellClickBody();
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
}

void TDbtFrm::DBGrid1CellClickBody() {
    const qint64 record = PickedRecord();
    m_billNo->clear();
    m_date->Reset();
    // No loan picked: borrow mode is forced and repaying is not offered.
    if (record <= 0) {
        m_borrow->setChecked(true);
        m_repay->setEnabled(false);
    } else {
        // Repaying is offered only while the loan has a positive open amount; picking a closed
        // loan forces borrow mode.
        const bool open = BorrowState(Db(), record).Open() > Money();
        m_repay->setEnabled(open);
        (open ? m_repay : m_borrow)->setChecked(true);
    }
    // Called directly because setChecked does not emit clicked.
    RadioButton1Click();
}

void TDbtFrm::RadioButton1Click() {
    try {
        RadioButton1ClickBody();
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
}

void TDbtFrm::RadioButton1ClickBody() {
    const bool repaying = Repaying();
    m_lenderMain->setEnabled(!repaying);
    m_lenderSub->setEnabled(!repaying && m_lenderSub->count() > 0);
    m_labels[5]->setEnabled(m_lenderSub->isEnabled());
    m_dbText1->setEnabled(repaying);
    m_dbText2->setEnabled(repaying);
    m_labels[7]->setEnabled(repaying);
    // A loan may be paid back in parts: the amount stays open to change.
    m_amount->setEnabled(true);
    if (!repaying) {
        m_dbText1->clear();
        m_dbText2->clear();
        ComboBox2Change();
        return;
    }
    const qint64 record = PickedRecord();
    // When the loan's row is not found, names, description and purse keep their values while the
    // amount is still filled below.
    if (const std::optional<TBorrowingRow> b = Borrowing(Db(), record)) {
        m_dbText1->setText(b->LenderMain);
        m_dbText2->setText(b->LenderSub);
        m_script->setText(RepayDescription(b->LenderMain, b->LenderSub));
        SetPurse(b->Purse);
    }
    // The amount starts at the whole open amount; the user may lower it for a part payment.
    m_amount->setText(BorrowState(Db(), record).Open().toPlainString());
    ShowPurses();
}

void TDbtFrm::SetPurse(int purse) {
    (purse == bpBank ? m_bank : m_cash)->setChecked(true);
}

void TDbtFrm::ShowPurses() {
    TActivityPurses p;
    bool known = false;
    // When repaying, the borrowing activity pays, so its own purses are shown; when borrowing, the
    // chosen lender's purses are.
    if (Repaying()) {
        p = ActivityPurses(Db(), m_main, m_sub);
        known = true;
    } else {
        const qint64 main = ChosenId(m_lenderMain), sub = ChosenId(m_lenderSub);
        // A main activity with sub-activities lends from one of them.
        if (main > 0 && (sub > 0 || m_lenderSub->count() == 0)) {
            p = ActivityPurses(Db(), main, sub);
            known = true;
        }
    }
    // Only a positive balance makes a purse selectable.
    const bool cash = p.Cash > Money(), bank = p.Bank > Money();
    m_cash->setEnabled(cash);
    m_bank->setEnabled(bank);
    // When the checked purse has no money, the check moves to the other purse if that one holds
    // some.
    if (m_bank->isChecked() ? !bank : !cash) {
        if (cash)
            m_cash->setChecked(true);
        else if (bank)
            m_bank->setChecked(true);
    }
    // One purse is always checked so Purse() has an answer, even when neither button is enabled.
    if (!m_cash->isChecked() && !m_bank->isChecked()) m_cash->setChecked(true);
    m_labels[13]->setText(
        known ? QStringLiteral("%1มีเงินสด %2 บาท  เงินฝากธนาคาร %3 บาท")
                    .arg(Repaying() ? QStringLiteral("ผู้ยืม") : QStringLiteral("ผู้ให้ยืม"), Held(p.Cash),
                         Held(p.Bank))
              : QString());
}

void TDbtFrm::SpeedButton1Click() {
    // Nothing is booked unless the user confirms.
    if (!Msg::Question(QStringLiteral("บันทึกข้อมูลใช่หรือไม่ ?"), this)) return;
    try {
        if (Repaying()) {
            TBorrowPayBack p;
            p.Record = PickedRecord();
            p.BillNo = m_billNo->text();
            p.Date = m_date->date();
            p.Script = m_script->text();
            // The amount text is converted as typed; any refusal comes back from the save as
            // OrvError.
            p.Amount = TextToMoney(m_amount->text());
            p.Purse = Purse();
            SaveRepayment(Db(), m_context.Year, p);
        } else {
            TBorrowing b;
            b.Main = m_main;
            b.Sub = m_sub;
            b.LenderMain = ChosenId(m_lenderMain);
            b.LenderSub = ChosenId(m_lenderSub);
            b.BillNo = m_billNo->text();
            b.Date = m_date->date();
            b.Script = m_script->text();
            b.Amount = TextToMoney(m_amount->text());
            b.Purse = Purse();
            SaveBorrowing(Db(), m_context.Year, b);
        }
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        // The message is compared with the known date errors to decide focus: date errors go to
        // the date field, every other error to the amount.
        const bool badDate =
            e.message() == BadDateMessage || e.message() == DateOutsideYearMessage(m_context.Year);
        (badDate ? static_cast<QWidget*>(m_date) : m_amount)->setFocus();
        return;
    }
    Msg::Information(QStringLiteral("บันทึกข้อมูลเสร็จแล้ว"), this);
    // Reached only after a successful save.
    StartNewEntry();
}

void TDbtFrm::StartNewEntry() {
    // The list shows what was saved; no loan is picked, so nothing is
    // ready to be booked a second time with one more key.
    m_busy = true;
    // Busy so clearing the lender does not run the handler; it is then run once explicitly.
    m_lenderMain->setCurrentIndex(-1);
    m_busy = false;
    try {
        ComboBox1Change();
        // -1 makes no grid row current, so borrow mode is set and no loan is left picked.
        OpenBorrowings(-1);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
    m_lenderMain->setFocus();
}

void TDbtFrm::SpeedButton2Click() {
    // Closes with a rejected result; nothing is saved.
    reject();
}
