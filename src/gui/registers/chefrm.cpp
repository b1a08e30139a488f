/*
 * Runs the monthly bank reconciliation form. The header picks the account, month and year and
 * holds the register balance, the bank statement balance and its date; the grid lists the month's
 * reconciling items, and an edit panel replaces the grid while one item is added or changed.
 * Changing account, month or year reloads items and balances through Refresh, and editing either
 * balance recomputes the summary line from the items in memory. The bottom buttons change meaning
 * with the mode: in the list they print and close, and in the panel they save the item and go
 * back. m_loading keeps the code's own filling of the selectors from triggering reloads.
 */
#include "gui/registers/chefrm.h"

#include "common/accelerators.h"
#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "gui/datefield.h"
#include "gui/formconventions.h"
#include "gui/keyboard.h"
#include "gui/messages.h"
#include "registers/bankaccounts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kPrintQuestion = QStringLiteral("พิมพ์งบเปรียบเทียบธนาคารใช่หรือไม่ ?");
const QString kRestartQuestion =
    QStringLiteral("ยืนยันจะยกเลิกรายการที่มีอยู่ทั้งหมดเพื่อเริ่มต้นสร้างรายการใหม่ใช่หรือไม่ ?");
const QString kNoAccount = QStringLiteral("ยังไม่ได้เลือกบัญชีธนาคาร");

// The three bottom-bar buttons share this flat, text-beside-icon look; their icons and captions
// are set later by SetButtonKind or SetListMode.
QToolButton* BarButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(96);
    return b;
}

QLineEdit* NewEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// An amount the user typed: blank is 0, grouping commas are allowed,
// anything else that is no number is refused.
bool ReadAmount(const QString& text, Money& amount) {
    // Example: " 1,250.50 " is read as 1250.50. "12a" returns false and leaves amount unchanged,
    // so callers must not use it after a false result.
    QString t = text;
    t.remove(u',');
    t = t.trimmed();
    if (t.isEmpty()) {
        amount = Money();
        return true;
    }
    const std::optional<Money> m = Money::parse(t);
    if (!m) return false;
    amount = *m;
    return true;
}

// An amount as the edits show it: a plain decimal number.
QString EditAmount(Money m) {
    // An amount that equals itself rounded to two places is shown with exactly two decimals; any
    // finer fraction is shown in full, so opening and re-saving a value never rounds it silently.
    return m.rounded(2) == m ? m.toFixedString(2) : m.toPlainString();
}

} // namespace

TCheFrm::TCheFrm(TDataUtil& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("CheFrm"));
    setWindowTitle(QStringLiteral("งบเทียบยอดเงินฝากธนาคาร"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);

    // Header: the account, the month and the two balances.
    m_panel1 =
        new TPanel(1, QStringLiteral("งบเทียบยอดเงินฝากธนาคาร (เฉพาะเงินฝากกระแสรายวัน) .-"), this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* g = new QGridLayout(m_panel1);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    m_account = new QComboBox(m_panel1);
    m_account->setObjectName(QStringLiteral("ComboBox1"));
    m_account->setEditable(false); // keys are picked, never typed
    m_account->setMinimumContentsLength(28);
    m_account->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_month = new QComboBox(m_panel1);
    m_month->setObjectName(QStringLiteral("ComboBox2"));
    m_month->setEditable(false);
    m_year = NewEdit(QStringLiteral("Edit1"), m_panel1);
    m_year->setMaxLength(4);
    m_year->setMaximumWidth(70);
    m_register = NewEdit(QStringLiteral("Edit3"), m_panel1);
    m_register->setAlignment(Qt::AlignRight);
    m_bankName = NewEdit(QStringLiteral("Edit4"), m_panel1);
    m_statement = NewEdit(QStringLiteral("Edit2"), m_panel1);
    m_statement->setAlignment(Qt::AlignRight);
    m_statementDate = new TDateField(m_panel1);
    m_statementDate->setObjectName(QStringLiteral("Date1"));
    auto label = [&](const QString& text) { return new QLabel(text, m_panel1); };
    g->addWidget(label(QStringLiteral("เลือกบัญชี")), 0, 0);
    g->addWidget(m_account, 0, 1, 1, 3);
    g->addWidget(label(QStringLiteral("เลือกเดือน")), 0, 4);
    g->addWidget(m_month, 0, 5);
    g->addWidget(label(QStringLiteral("ปี")), 0, 6);
    g->addWidget(m_year, 0, 7);
    g->addWidget(label(QStringLiteral("ยอดคงเหลือตามทะเบียนเงินฝาก")), 1, 0);
    g->addWidget(m_register, 1, 1);
    g->addWidget(label(QStringLiteral("บาท   ธนาคาร")), 1, 2);
    g->addWidget(m_bankName, 1, 3, 1, 5);
    g->addWidget(label(QStringLiteral("ยอดคงเหลือจากธนาคาร")), 2, 0);
    g->addWidget(m_statement, 2, 1);
    g->addWidget(label(QStringLiteral("บาท    ณ วันที่")), 2, 2);
    g->addWidget(m_statementDate, 2, 3);
    g->setColumnStretch(3, 1);
    outer->addWidget(m_panel1);
    m_panel1->ensurePolished();
    // Polishing first makes the panel's font final, so the top margin leaves room for the tab
    // caption the panel draws at that font's height; the item panel below does the same.
    m_panel1->setContentsMargins(8, PanelTabHeight(m_panel1->font()) + 6, 8, 8);

    // The list of the month's items.
    m_grid = new QTableWidget(0, 7, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                                       QStringLiteral("เลขเช็ค"), QStringLiteral("รายการ"),
                                       QStringLiteral("ฝาก"), QStringLiteral("ถอน"),
                                       QStringLiteral("บันทึก")});
    // The grid is read-only; items change only through the edit panel, reached from the
    // double-click menu or the bound keys.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_grid->setColumnWidth(0, 90);
    m_grid->setColumnWidth(6, 190);
    m_grid->setToolTip(QStringLiteral("ดับเบิ้ลคลิกในบรรทัดที่ต้องการเพื่อเรียกเมนู"));
    outer->addWidget(m_grid, 1);

    // The edit panel of one item.
    m_panel3 = new TPanel(2, QStringLiteral("เพิ่ม/แก้ไขรายการ .-"), this);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    auto* e = new QGridLayout(m_panel3);
    e->setHorizontalSpacing(6);
    e->setVerticalSpacing(6);
    m_billNo = NewEdit(QStringLiteral("Edit5"), m_panel3);
    m_date = new TDateField(m_panel3);
    m_date->setObjectName(QStringLiteral("Date2"));
    m_chequeNo = NewEdit(QStringLiteral("Edit6"), m_panel3);
    m_price = NewEdit(QStringLiteral("Edit7"), m_panel3);
    m_price->setAlignment(Qt::AlignRight);
    m_into = new QCheckBox(QStringLiteral("รับเงินเข้าบัญชีธนาคาร"), m_panel3);
    m_into->setObjectName(QStringLiteral("CheckBox1"));
    auto* kinds = new QGroupBox(QStringLiteral("ประเภท"), m_panel3);
    kinds->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kl = new QVBoxLayout(kinds);
    m_bankOnly = new QRadioButton(QStringLiteral("ธนาคารบันทึกแต่ ร.ร.ยังไม่บันทึก"), kinds);
    m_bankOnly->setObjectName(QStringLiteral("RadioButton1"));
    m_unitOnly = new QRadioButton(QStringLiteral("ธนาคารยังไม่บันทึกแต่ ร.ร.บันทึกแล้ว"), kinds);
    m_unitOnly->setObjectName(QStringLiteral("RadioButton2"));
    m_both = new QRadioButton(QStringLiteral("ธนาคารและโรงเรียนบันทึกไว้แล้ว"), kinds);
    m_both->setObjectName(QStringLiteral("RadioButton3"));
    kl->addWidget(m_bankOnly);
    kl->addWidget(m_unitOnly);
    kl->addWidget(m_both);
    m_script = NewEdit(QStringLiteral("Edit8"), m_panel3);
    m_idLabel = new QLabel(QStringLiteral("(ID: 0)"), m_panel3);
    m_idLabel->setObjectName(QStringLiteral("Label21"));
    auto elabel = [&](const QString& text) { return new QLabel(text, m_panel3); };
    e->addWidget(elabel(QStringLiteral("ที่เอกสาร")), 0, 0);
    e->addWidget(m_billNo, 0, 1);
    e->addWidget(elabel(QStringLiteral("วันที่")), 0, 2);
    e->addWidget(m_date, 0, 3);
    e->addWidget(m_idLabel, 0, 4);
    e->addWidget(elabel(QStringLiteral("เลขที่เช็ค/ใบโอน")), 1, 0);
    e->addWidget(m_chequeNo, 1, 1);
    e->addWidget(elabel(QStringLiteral("จำนวนเงิน")), 1, 2);
    e->addWidget(m_price, 1, 3);
    e->addWidget(m_into, 2, 1, 1, 3);
    e->addWidget(kinds, 3, 1, 1, 3);
    e->addWidget(elabel(QStringLiteral("คำอธิบายรายการ")), 4, 0);
    e->addWidget(m_script, 4, 1, 1, 4);
    e->setRowStretch(5, 1);
    e->setColumnStretch(1, 1);
    e->setColumnStretch(3, 1);
    outer->addWidget(m_panel3, 1);
    m_panel3->ensurePolished();
    m_panel3->setContentsMargins(8, PanelTabHeight(m_panel3->font()) + 6, 8, 8);

    // Bottom bar.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(4, 2, 4, 2);
    m_summary = new QLabel(bar);
    m_summary->setObjectName(QStringLiteral("Label20"));
    m_button3 = BarButton(QStringLiteral("SpeedButton3"), bar);
    m_button1 = BarButton(QStringLiteral("SpeedButton1"), bar);
    m_button2 = BarButton(QStringLiteral("SpeedButton2"), bar);
    SetButtonKind(m_button3, bkAdd);
    SetButtonKind(m_button2, bkCancel);
    bl->addWidget(m_summary, 1);
    bl->addWidget(m_button3);
    bl->addWidget(m_button1);
    bl->addWidget(m_button2);
    outer->addWidget(bar);

    m_pop = new QMenu(this);
    m_pop->setObjectName(QStringLiteral("MPop"));
    m_edit = m_pop->addAction(QStringLiteral("แก้ไข"));
    m_edit->setObjectName(QStringLiteral("MenuItem6"));
    m_delete = m_pop->addAction(QStringLiteral("ลบ"));
    m_delete->setObjectName(QStringLiteral("MenuItem5"));
    m_pop->addSeparator();
    m_restart = m_pop->addAction(QStringLiteral("ล้างรายการทั้งหมดและเริ่มต้นข้อมูลใหม่"));
    m_restart->setObjectName(QStringLiteral("MenuItem7"));

    // Account and month share one handler, and each change reloads the month unless m_loading is
    // set.
    connect(m_account, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(m_month, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(m_year, &QLineEdit::textChanged, this, [this] { Edit1KeyUp(); });
    // The two balances only feed the summary while typed; they are saved to the database only on
    // the print path.
    connect(m_register, &QLineEdit::textChanged, this, [this] { UpdateSummary(); });
    connect(m_statement, &QLineEdit::textChanged, this, [this] { UpdateSummary(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    // The grid's edit and delete keys call the same handlers as the popup menu, so both work on
    // the current row.
    BindListKeys(
        m_grid, [this] { MenuItem6Click(); }, [this] { MenuItem5Click(); });
    connect(m_edit, &QAction::triggered, this, &TCheFrm::MenuItem6Click);
    connect(m_delete, &QAction::triggered, this, &TCheFrm::MenuItem5Click);
    connect(m_restart, &QAction::triggered, this, &TCheFrm::MenuItem7Click);
    connect(m_button1, &QToolButton::clicked, this, &TCheFrm::SpeedButton1Click);
    connect(m_button2, &QToolButton::clicked, this, &TCheFrm::SpeedButton2Click);
    connect(m_button3, &QToolButton::clicked, this, &TCheFrm::SpeedButton3Click);
    InstallEnterAdvance(this);
    // Starting in list mode also gives the first bar button its print caption and icon.
    SetListMode(true);
    resize(820, 520);
}

int TCheFrm::OpenEntry(const QDate& today) {
    Load(today);
    return exec();
}

void TCheFrm::Load(const QDate& today) {
    // Filling the account list, the month list and the year each fire change signals. m_loading
    // holds off those Refresh calls on half-filled selectors, and the single Refresh at the end
    // loads the month once.
    m_loading = true;
    // -1 means no item is being edited; m_edited is set only by the edit menu or the save path.
    m_edited = -1;
    QStringList accounts;
    for (const TBankAccountRow& r : ListBankAccounts(m_db))
        accounts << QStringLiteral("%1..%2 :: %3").arg(r.Id).arg(r.Number, r.Name);
    FillList(m_account, accounts);
    FillMonthList(m_month, today.month());
    m_year->setText(QString::number(DecodeDateBE(today).year));
    m_loading = false;
    SetListMode(true);
    Refresh();
}

TReconMonth TCheFrm::Month() const {
    TReconMonth m;
    const QString year = m_year->text().trimmed();
    m.Year = int(TextToInt(year));
    // The month is the list index plus one, so index 0 gives month 1.
    m.Month = m_month->currentIndex() + 1;
    // The year is read once it is whole (four digits).
    if (year.size() <= 3 || m.Year < 1000 || m.Year > 9999) return TReconMonth{0, m.Year, m.Month};
    // With no account selected (index -1) the account is 0, the same as an unfinished year.
    m.Account = m_account->currentIndex() < 0 ? 0 : m_account->currentData().toLongLong();
    return m;
}

void TCheFrm::ComboBox1Change() {
    if (!m_loading) Refresh();
}

void TCheFrm::Edit1KeyUp() {
    if (!m_loading) Refresh();
}

void TCheFrm::Refresh() {
    // The items are cleared first, so a month that is not valid shows an empty grid; the balance
    // fields keep whatever they last held.
    m_items.clear();
    const TReconMonth m = Month();
    if (m.Valid()) {
        try {
            m_items = OpenReconMonth(m_db, m);
            const TReconBalances b = ReadReconBalances(m_db, m);
            m_loading = true;
            m_bankName->setText(b.BankName);
            m_register->setText(EditAmount(b.Register));
            m_statement->setText(EditAmount(b.Statement));
            m_statementDate->setDate(b.StatementDate);
            m_loading = false;
        } catch (const OrvError& e) {
            // m_loading is reset here as well in case the failure came after it was set. Any read
            // error leaves an empty grid and a message instead of partial data.
            m_loading = false;
            m_items.clear();
            ShowItems();
            Msg::Error(e.message(), this);
            return;
        }
    }
    ShowItems();
}

void TCheFrm::ShowItems(qint64 current) {
    // Setting the row count to 0 first drops every old cell before the rows are rebuilt from
    // m_items in order, so row r always matches m_items[r].
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_items.size()));
    // The first row is selected unless a row's id matches current; after saving item 42, that
    // item's row is selected wherever it falls in the list.
    int select = m_items.isEmpty() ? -1 : 0;
    for (int r = 0; r < int(m_items.size()); ++r) {
        const TChequeItem& i = m_items.at(r);
        const QString amount = FormatAmount(i.Price);
        const QStringList cells = {DateTextDisplay(i.DateText),
                                   i.BillNo,
                                   i.ChequeNo,
                                   i.Script,
                                   i.Flags != cdOut ? amount : QString(),
                                   i.Flags == cdOut ? amount : QString(),
                                   ChequeStateText(i.XFlags)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c == 4 || c == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
        // The item's id is also stored on the first cell, but CurrentItem looks items up by row
        // index, not by this id.
        m_grid->item(r, 0)->setData(Qt::UserRole, qlonglong(i.Id));
        if (current > 0 && i.Id == current) select = r;
    }
    if (select >= 0) m_grid->setCurrentCell(select, 0);
    UpdateSummary();
}

void TCheFrm::UpdateSummary() {
    Money reg, statement;
    // The summary is blanked when the month is not valid or either balance cannot be read, for
    // example "12x".
    if (!Month().Valid() || !ReadAmount(m_register->text(), reg) ||
        !ReadAmount(m_statement->text(), statement)) {
        m_summary->clear();
        return;
    }
    // The adjusted balance and its difference from the register come from ComposeReconStatement
    // over the items held in memory, so unsaved balance edits are reflected at once.
    const TReconStatement s = ComposeReconStatement(m_items, statement, reg);
    QString text =
        QStringLiteral("ยอดหลังปรับปรุง ") + PlainAmount(s.Adjusted()) + QStringLiteral(" บาท  ");
    if (s.Difference().isZero())
        text += QStringLiteral("ตรงกับยอดตามทะเบียน");
    else
        text += QStringLiteral("ต่างจากยอดตามทะเบียน ") + PlainAmount(s.Difference()) +
                QStringLiteral(" บาท");
    m_summary->setText(text);
}

void TCheFrm::SetListMode(bool listing) {
    m_listing = listing;
    m_grid->setVisible(listing);
    m_panel3->setVisible(!listing);
    // The header is disabled while an item is being edited, so the account and month cannot change
    // under the open item; the add button is hidden for the same stretch.
    m_panel1->setEnabled(listing);
    m_button3->setVisible(listing);
    if (listing) {
        m_button1->setText(WithAccelerator(QStringLiteral("พิมพ์"), QLatin1Char('P')));
        SetGlyph(26, m_button1);
        m_button1->setToolTip(QStringLiteral("พิมพ์งบเทียบยอดเงินฝากธนาคาร"));
        return;
    }
    // In edit mode the first button saves. The second button keeps its cancel kind in both modes,
    // and SpeedButton2Click decides whether it goes back or closes.
    SetButtonKind(m_button1, bkSave);
    const TReconMonth m = Month();
    // The date field's default is the month's last day, or none for a month that is not valid. It
    // is set before ResetInputs clears the panel.
    m_date->SetDefaultDate(m.Valid() ? m.LastDay() : QDate());
    ResetInputs(m_panel3);
    // An edit uses the grid's current row rather than looking up m_edited. MenuItem6Click sets
    // m_edited from that same row just before calling here.
    const TChequeItem* i = m_edited > 0 ? CurrentItem() : nullptr;
    if (!i) {
        m_edited = -1;
        m_idLabel->setText(QStringLiteral("(ID: 0)"));
        m_bankOnly->setChecked(true);
    } else {
        m_billNo->setText(i->BillNo);
        m_date->setDate(TextToDate(i->DateText));
        m_chequeNo->setText(i->ChequeNo);
        m_price->setText(EditAmount(i->Price));
        m_script->setText(i->Script);
        (i->XFlags == crBankOnly   ? m_bankOnly
         : i->XFlags == crUnitOnly ? m_unitOnly
                                   : m_both)
            ->setChecked(true);
        // Only cdIn ticks the box, and saving writes cdOut whenever it is unticked.
        m_into->setChecked(i->Flags == cdIn);
        m_idLabel->setText(QStringLiteral("(ID: %1)").arg(i->Id));
    }
    m_billNo->setFocus();
}

const TChequeItem* TCheFrm::CurrentItem() const {
    const int r = m_grid->currentRow();
    // A direct index into m_items, valid because ShowItems writes the rows in m_items order; with
    // no current row the result is null.
    return r >= 0 && r < int(m_items.size()) ? &m_items.at(r) : nullptr;
}

void TCheFrm::UpdateMenuCaptions() {
    const TChequeItem* i = CurrentItem();
    // With a current item, both captions get its trimmed cheque number appended in quotes; without
    // one they fall back to the bare verbs.
    const QString what =
        i ? QStringLiteral(" \"เช็ค/ใบโอนเลขที่ ") + i->ChequeNo.trimmed() + u'"' : QString();
    m_edit->setText(QStringLiteral("แก้ไข") + what);
    m_delete->setText(QStringLiteral("ลบ") + what);
}

void TCheFrm::DBGrid1DblClick() {
    // An empty month shows no menu.
    if (m_items.isEmpty()) return;
    UpdateMenuCaptions();
    m_pop->popup(QCursor::pos());
}

void TCheFrm::MenuItem6Click() {
    const TChequeItem* i = CurrentItem();
    if (!i) return;
    m_edited = i->Id;
    SetListMode(false);
}

void TCheFrm::MenuItem5Click() {
    const TChequeItem* i = CurrentItem();
    if (!i) return;
    UpdateMenuCaptions();
    // The question reuses the delete caption just written by UpdateMenuCaptions, so it names the
    // cheque being removed.
    if (!Msg::Question(m_delete->text() + QStringLiteral(" ใช่หรือไม่ ?"), this)) return;
    try {
        DeleteChequeItem(m_db, i->Id);
        // After the delete, the list is read again from the database rather than having the row
        // removed in memory.
        m_items = ReconItems(m_db, Month());
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    // With no id given, ShowItems selects the first remaining row.
    ShowItems();
}

void TCheFrm::MenuItem7Click() {
    const TReconMonth m = Month();
    if (!m.Valid()) return;
    if (!Msg::Question(kRestartQuestion, this)) return;
    try {
        // The rebuilt item list that RestartReconMonth returns replaces the grid's contents;
        // nothing changes if the user declines or the call fails.
        m_items = RestartReconMonth(m_db, m);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    ShowItems();
    Msg::Information(QStringLiteral("เริ่มต้นรายการใหม่แล้ว"), this);
}

void TCheFrm::SpeedButton3Click() {
    if (!Month().Valid()) {
        Msg::Error(kNoAccount, this);
        return;
    }
    // -1 makes SetListMode open a blank panel even if an earlier edit had set m_edited.
    m_edited = -1;
    SetListMode(false);
}

void TCheFrm::SpeedButton2Click() {
    // While editing, this button discards the panel's input and returns to the list; in the list
    // it closes the dialog with reject.
    if (!m_listing) {
        SetListMode(true);
        return;
    }
    reject();
}

void TCheFrm::SpeedButton1Click() {
    const TReconMonth m = Month();
    if (!m.Valid()) {
        Msg::Error(kNoAccount, this);
        return;
    }
    if (!m_listing) {
        TChequeItem i;
        i.BillNo = m_billNo->text();
        i.DateText = m_date->DateText();
        i.ChequeNo = m_chequeNo->text();
        i.Script = m_script->text();
        if (!ReadAmount(m_price->text(), i.Price)) i.Price = Money(); // refused below
        i.Flags = m_into->isChecked() ? cdIn : cdOut;
        i.XFlags = m_bankOnly->isChecked()   ? crBankOnly
                   : m_unitOnly->isChecked() ? crUnitOnly
                                             : crBoth;
        // ChequeItemProblem names the failing field: 0 bill number, 1 date, 2 cheque number, 3
        // amount, 4 description, in the same order as the focus array below. -1 or any other value
        // leaves focus where it is.
        int field = -1;
        const QString problem = ChequeItemProblem(i, &field);
        if (!problem.isEmpty()) {
            Msg::Error(problem, this);
            QWidget* focus[] = {m_billNo, m_date, m_chequeNo, m_price, m_script};
            if (field >= 0 && field < 5) focus[field]->setFocus();
            return;
        }
        qint64 id = 0;
        try {
            // m_edited -1 adds a new item and a positive id updates that item; the returned id is
            // used to select the saved row after the reload.
            id = SaveChequeItem(m_db, m, m_edited, i);
            m_items = ReconItems(m_db, m);
        } catch (const OrvError& e) {
            Msg::Error(e.message(), this);
            return;
        }
        SetListMode(true);
        ShowItems(id);
        return;
    }

    // The print path checks the register balance, the statement balance and the statement date in
    // that order, and stops at the first bad one with focus on it.
    TReconBalances b;
    if (!ReadAmount(m_register->text(), b.Register)) {
        Msg::Error(QStringLiteral("ยอดคงเหลือตามทะเบียนเงินฝากไม่ถูกต้อง"), this);
        m_register->setFocus();
        return;
    }
    if (!ReadAmount(m_statement->text(), b.Statement)) {
        Msg::Error(QStringLiteral("ยอดคงเหลือจากธนาคารไม่ถูกต้อง"), this);
        m_statement->setFocus();
        return;
    }
    if (!m_statementDate->HasDate()) {
        Msg::Error(QStringLiteral("วันที่ของยอดคงเหลือจากธนาคารไม่ถูกต้อง"), this);
        m_statementDate->setFocus();
        return;
    }
    b.BankName = m_bankName->text();
    b.StatementDate = m_statementDate->date();
    // The balances are saved only after the user confirms printing, so the next Refresh of this
    // month shows them.
    if (!Msg::Question(kPrintQuestion, this)) return;
    try {
        SaveReconBalances(m_db, m, b);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    // The report parameters cover the month from its first to its last day, with the account as
    // the record. Nothing is printed when no m_printer callback is set.
    TReportParams p = TReportParams::Numbered(18, m.FirstDay(), m.LastDay());
    p.Record = m.Account;
    if (m_printer) m_printer(p);
}
