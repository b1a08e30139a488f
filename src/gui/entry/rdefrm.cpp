/*
 * Runs the form for repaying an advance. The upper grid lists the advances of the shown main and
 * sub-activity. Choosing a row fills the lower grid with that advance's clearings, shows its
 * borrower, number, date and balance, and offers the balance as the amount. OpenDebtors refills
 * the upper grid with m_filling set, so the row changes it causes don't reload the clearings for
 * every row; it then calls DebSrcDataChange once. For a saved line, LoadEntry fixes the form on
 * that clearing's own advance (m_ownDebtor), and CheckEntry and BookEntry use it in place of the
 * grid's choice. The name search can move the form to another activity.
 */
#include "gui/entry/rdefrm.h"

#include "common/errors.h"
#include "common/thai.h"
#include "entry/bookingchecks.h"
#include "entry/repayment.h"
#include "gui/datefield.h"
#include "gui/entry/picklists.h"
#include "gui/formconventions.h"
#include "gui/keyboard.h"
#include "gui/messages.h"
#include "registers/fieldlimits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The money format used for every amount in both grids and in the balance label.
const QString kAmountPattern = QStringLiteral("###,###,###,##0.00");

// Makes a read-only table with no rows, one row selectable at a time. The caller adds rows and
// chooses which column stretches.
QTableWidget* NewGrid(const QString& name, const QStringList& titles, QWidget* parent) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->setVisible(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->setMinimumHeight(110);
    return g;
}

// Writes one row, replacing any items already there. Columns named in rightAligned are
// right-aligned, and column 0 carries the record id under Qt::UserRole, which ChosenDebtor reads
// back.
void SetRow(QTableWidget* g, int r, const QStringList& cells, const QList<int>& rightAligned,
            qint64 id) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells.at(c));
        if (rightAligned.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == 0) item->setData(Qt::UserRole, qlonglong(id));
        g->setItem(r, c, item);
    }
}

// An invalid date gives an empty cell instead of formatted text.
QString ShortDate(const QDate& d) {
    return d.isValid() ? ThaiDateText(true, d) : QString();
}

} // namespace

// A function-local static, so every form shares one asker and a test can assign another. The
// default returns an empty name when the dialog is cancelled (ok stays false), and the search
// treats that as nothing to do.
TRDeFrm::TNameAsker& TRDeFrm::AskName() {
    static TNameAsker ask = [](QWidget* parent) {
        bool ok = false;
        const QString name =
            QInputDialog::getText(parent, QStringLiteral("ค้นหาลูกหนี้เงินยืม"),
                                  QStringLiteral("ใส่ชื่อลูกหนี้"), QLineEdit::Normal, QString(), &ok);
        return ok ? name : QString();
    };
    return ask;
}

// Starts as an empty std::function. SpeedButton4Click checks it before calling, so printing does
// nothing until something is assigned.
TRDeFrm::TRepaymentPrinter& TRDeFrm::PrintRepayments() {
    static TRepaymentPrinter print;
    return print;
}

TRDeFrm::TRDeFrm(const TEntryContext& context, QWidget* parent)
    : TEntryFrame(context, 8, QStringLiteral("บันทึกส่งใช้เงินยืม"),
                  QStringLiteral("บันทึกการส่งใช้เงินยืม .-"), parent) {
    setObjectName(QStringLiteral("RDeFrm"));
    TPanel* p = Panel2();
    p->setObjectName(QStringLiteral("Panel5"));
    // Creates label n and records it in m_labels, so Label(n) and the handlers can reach it by
    // number. Label 18 is made inside the NewDatePicker call and later placed beside the picker in
    // dateRow.
    auto label = [this, p](int n, const QString& text, int tag = 0) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p, tag);
        m_labels.insert(n, l);
        return l;
    };
    m_debtors =
        NewGrid(QStringLiteral("DBGrid1"),
                {QStringLiteral("ที่เอกสาร"), QStringLiteral("วันที่"), QStringLiteral("เลขใบยืม"),
                 QStringLiteral("รายการ"), QStringLiteral("ยอดเงินยืม"), QStringLiteral("ยอดล้างหนี้"),
                 QStringLiteral("คงเหลือ")},
                p);
    m_debtors->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_clearings =
        NewGrid(QStringLiteral("DBGrid2"),
                {QStringLiteral("เอกสาร"), QStringLiteral("วันที่"), QStringLiteral("รายการ"),
                 QStringLiteral("จำนวนเงิน"), QStringLiteral("คงเหลือ"), QStringLiteral("ประเภท")},
                p);
    m_clearings->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_search = NewSpeedButton(QStringLiteral("SpeedButton3"), 32, QStringLiteral("ค้นหาลูกหนี้"),
                              QStringLiteral("ค้นหาลูกหนี้เงินยืมจากชื่อ"), p);
    m_print = NewSpeedButton(QStringLiteral("SpeedButton4"), 26, QStringLiteral("พิมพ์การคืน"),
                             QStringLiteral("พิมพ์รายการส่งใช้เงินยืม"), p);
    m_billNo = NewEdit(QStringLiteral("Edit1"), p);
    m_date = NewDatePicker(QStringLiteral("Date1"), label(18, QString()), p);
    m_amount = NewEdit(QStringLiteral("Edit2"), p, true);
    m_script = NewEdit(QStringLiteral("Edit3"), p);
    m_cash = new QRadioButton(QStringLiteral("เงินสด"), p);
    m_cash->setObjectName(QStringLiteral("RadioButton1"));
    m_document = new QRadioButton(QStringLiteral("เอกสารล้างหนี้"), p);
    m_document->setObjectName(QStringLiteral("RadioButton2"));

    auto* outer = new QVBoxLayout(p);
    auto* head = new QHBoxLayout;
    QLabel* debtorsTitle =
        label(19, QStringLiteral("รายการลูกหนี้เงินยืม .- (ดับเบิ้ลคลิกบรรทัดที่ต้องการ \"ลบ\")"));
    debtorsTitle->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    head->addWidget(debtorsTitle, 1);
    head->addWidget(m_search);
    outer->addLayout(head);
    outer->addWidget(m_debtors, 2);

    QLabel* hint = label(16, QStringLiteral("*** คลิกเลือกรายการที่ต้องการชำระจากตารางด้านบน ***"));
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setStyleSheet(QStringLiteral("color: purple;"));
    outer->addWidget(hint);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(label(5, QStringLiteral("ที่เอกสาร")), 0, 0);
    g->addWidget(m_billNo, 0, 1);
    g->addWidget(label(6, QStringLiteral("ลงวันที่")), 0, 2, Qt::AlignRight);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_labels[18], 1);
    g->addLayout(dateRow, 0, 3, 1, 3);
    g->addWidget(label(7, QStringLiteral("จำนวนเงิน")), 1, 0);
    g->addWidget(m_amount, 1, 1);
    g->addWidget(label(8, QStringLiteral("บาท     ประเภทการส่งใช้")), 1, 2);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_cash);
    kinds->addWidget(m_document);
    kinds->addStretch(1);
    g->addLayout(kinds, 1, 3, 1, 3);
    g->addWidget(label(9, QStringLiteral("คำอธิบาย")), 2, 0);
    g->addWidget(m_script, 2, 1, 1, 5);
    const QString maroon = QStringLiteral("QLabel { color: maroon; }");
    g->addWidget(label(10, QStringLiteral("รับคืนจาก")), 3, 0);
    QLabel* borrower = label(20, QString(), 1);
    borrower->setStyleSheet(maroon);
    g->addWidget(borrower, 3, 1);
    g->addWidget(label(11, QStringLiteral("เลขเอกสาร")), 3, 2, Qt::AlignRight);
    QLabel* number = label(21, QString(), 1);
    number->setStyleSheet(maroon);
    g->addWidget(number, 3, 3);
    g->addWidget(label(12, QStringLiteral("ลว.")), 3, 4, Qt::AlignRight);
    QLabel* date = label(22, QString(), 1);
    date->setStyleSheet(maroon);
    g->addWidget(date, 3, 5);
    g->addWidget(label(13, QStringLiteral("คงเหลือ")), 4, 0);
    QLabel* balance = label(23, QString(), 1);
    balance->setStyleSheet(maroon);
    balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(balance, 4, 1);
    g->addWidget(label(14, QStringLiteral("บาท")), 4, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    outer->addLayout(g);

    auto* doneRow = new QHBoxLayout;
    QLabel* doneTitle = label(24, QStringLiteral("รายการส่งใช้เงินยืมแล้ว .-"));
    doneTitle->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    doneRow->addWidget(doneTitle, 1);
    doneRow->addWidget(m_print);
    outer->addLayout(doneRow);
    outer->addWidget(m_clearings, 1);

    // Each input the description depends on re-runs the description rule: document number, date
    // and both kind buttons.
    connect(m_billNo, &QLineEdit::textChanged, this, &TRDeFrm::Edit1Change);
    connect(m_date, &TDateField::dateChanged, this, &TRDeFrm::Edit1Change);
    connect(m_cash, &QRadioButton::clicked, this, &TRDeFrm::Edit1Change);
    connect(m_document, &QRadioButton::clicked, this, &TRDeFrm::Edit1Change);
    // currentCellChanged also fires while OpenDebtors rebuilds the grid. The m_filling guard skips
    // those calls, so clearings are not reloaded row by row.
    connect(m_debtors, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling) DebSrcDataChange();
    });
    connect(m_debtors, &QTableWidget::cellDoubleClicked, this, &TRDeFrm::DBGrid1DblClick);
    // Hands the grid to BindListKeys with the delete handler as its action, next to the
    // double-click connection above.
    BindListKeys(m_debtors, {}, [this] { DBGrid1DblClick(); });
    connect(m_search, &QToolButton::clicked, this, &TRDeFrm::SpeedButton3Click);
    connect(m_print, &QToolButton::clicked, this, &TRDeFrm::SpeedButton4Click);

    SetDesignSize(QSize(786, 498));
}

// Numbers up to 4, and 15, come from the base frame's header. Any other number is looked up in
// m_labels, and an unknown one yields nullptr.
QLabel* TRDeFrm::Label(int n) const {
    return n <= 4 || n == 15 ? HeaderLabel(n) : m_labels.value(n);
}

// Any state other than "document" checked counts as cash, including neither button checked.
int TRDeFrm::Kind() const {
    return m_document->isChecked() ? ckDocument : ckCash;
}

// Gives 0 when there is no current row or column 0 has no item. Otherwise it returns the id SetRow
// stored.
qint64 TRDeFrm::ChosenDebtor() const {
    const int r = m_debtors->currentRow();
    if (r < 0 || !m_debtors->item(r, 0)) return 0;
    return m_debtors->item(r, 0)->data(Qt::UserRole).toLongLong();
}

void TRDeFrm::ChooseDebtor(int row) {
    m_debtors->setCurrentCell(row, 0);
}

// Header labels 3 and 4 show the activity. A sub-activity of 0 shows the "no sub-activity" text,
// and that label is disabled.
void TRDeFrm::ShowActivity() {
    ShowActivityName(Db(), 1, m_main, HeaderLabel(3));
    ShowActivityName(Db(), 2, m_sub, HeaderLabel(4));
}

// Rebuilds the advance list. The row whose id equals choose becomes current, else row 0; with
// choose 0 the first advance is chosen. With no advances, the inputs, the lower grid and the base
// frame's SpeedButton1 are all disabled.
void TRDeFrm::OpenDebtors(qint64 choose) {
    m_filling = true;
    m_debtors->setRowCount(0);
    int chosenRow = 0;
    for (const TDebtor& d : Debtors(Db(), m_main, m_sub)) {
        const int r = m_debtors->rowCount();
        m_debtors->insertRow(r);
        SetRow(m_debtors, r,
               {d.BillNo, ShortDate(d.Date), d.LoanNo, d.Borrower,
                FormatMoney(kAmountPattern, d.Amount), FormatMoney(kAmountPattern, d.Paid()),
                FormatMoney(kAmountPattern, d.Balance())},
               {4, 5, 6}, d.Id);
        if (d.Id == choose) chosenRow = r;
    }
    m_filling = false;
    const bool any = m_debtors->rowCount() > 0;
    // m_filling is already cleared here, so this call can itself run DebSrcDataChange through the
    // signal. The explicit call below covers an empty grid and an unchanged current cell.
    if (any) m_debtors->setCurrentCell(chosenRow, 0);
    SpeedButton1()->setEnabled(any);
    for (QWidget* w : {static_cast<QWidget*>(m_billNo), static_cast<QWidget*>(m_date),
                       static_cast<QWidget*>(m_amount), static_cast<QWidget*>(m_script),
                       static_cast<QWidget*>(m_cash), static_cast<QWidget*>(m_document),
                       static_cast<QWidget*>(m_clearings)})
        w->setEnabled(any);
    DebSrcDataChange();
}

// Clears the lower grid and labels 20–23 first. If no advance is chosen, or its id no longer
// resolves, they stay blank. The clearing whose Line equals this form's line is made current,
// marking the entry being edited.
void TRDeFrm::DebSrcDataChange() {
    m_clearings->setRowCount(0);
    for (int n : {20, 21, 22, 23})
        m_labels[n]->clear();
    const std::optional<TDebtor> d = DebtorById(Db(), ChosenDebtor());
    if (!d) return;
    for (const TClearing& c : Clearings(Db(), d->Id)) {
        const int r = m_clearings->rowCount();
        m_clearings->insertRow(r);
        SetRow(m_clearings, r,
               {c.BillNo, ShortDate(c.Date), c.Script, FormatMoney(kAmountPattern, c.Amount),
                FormatMoney(kAmountPattern, c.Balance), ClearingKindName(c.Kind)},
               {3, 4}, c.Id);
        if (c.Line == Line()) m_clearings->setCurrentCell(r, 0);
    }
    m_labels[20]->setText(d->Borrower);
    m_labels[21]->setText(d->BillNo);
    m_labels[22]->setText(ShortDate(d->Date));
    m_labels[23]->setText(FormatMoney(kAmountPattern, d->Balance()));
    // While loading, only the display is refreshed, so LoadEntry's stored description and amount
    // are not overwritten.
    if (Loading()) return;
    // Rebuilds the description, then offers the chosen advance's whole balance as the amount.
    Edit1Change();
    m_amount->setText(d->Balance().toPlainString());
}

// Skipped while loading. Does nothing with no chosen advance. Otherwise the description is made
// from the borrower, the kind, the document number and the date.
void TRDeFrm::Edit1Change() {
    if (Loading()) return;
    const std::optional<TDebtor> d = DebtorById(Db(), ChosenDebtor());
    if (!d) return;
    m_script->setText(RepaymentDescription(d->Borrower, Kind(), m_billNo->text(), m_date->date()));
}

// Resets the inputs and takes the activity from the context. For a saved line, the line must be a
// clearing, else an error is shown and false is returned. Its advance's activity replaces the
// context's, if that advance still exists, and the advance becomes the row to choose.
bool TRDeFrm::LoadEntry() {
    ResetInputs(Panel2());
    m_main = MainId();
    m_sub = SubId();
    m_ownDebtor = 0;
    qint64 choose = 0;
    std::optional<TClearing> c;
    if (!IsNew()) {
        c = ClearingOfLine(Db(), Line());
        if (!c) {
            Msg::Error(QStringLiteral("รายการนี้ไม่ใช่รายการส่งใช้เงินยืม"), parentWidget());
            return false;
        }
        choose = m_ownDebtor = c->Debtor;
        if (const auto d = DebtorById(Db(), c->Debtor)) {
            m_main = d->Main;
            m_sub = d->Sub;
        }
    }
    OpenDebtors(choose);
    const std::optional<TDebtor> d = DebtorById(Db(), ChosenDebtor());
    (d && d->Docu.isZero() ? m_document : m_cash)->setChecked(true);
    if (c) {
        m_billNo->setText(c->BillNo);
        m_script->setText(c->Script);
        m_amount->setText(c->Amount.toPlainString());
        m_date->setDate(c->Date);
        (c->Kind == ckDocument ? m_document : m_cash)->setChecked(true);
        // A saved clearing stays with its own advance.
        m_debtors->setEnabled(false);
        m_search->setEnabled(false);
    } else if (d) {
        m_amount->setText(d->Balance().toPlainString());
    }
    return true;
}

QString TRDeFrm::SaveQuestion() const {
    return QStringLiteral("บันทึกการส่งใช้เงินยืมใช่หรือไม่ ?");
}

// Checks run in order and the first failure refuses. The amount must be above zero. A new entry
// uses the grid's advance and a saved one uses m_ownDebtor. For a saved line, the amount already
// booked by this clearing is added back to the balance. Example: balance 1,000.00 and an old
// amount of 400.00 give 1,400.00 owed, so 1,400.00 passes and 1,500.00 is refused. Widths are
// checked last.
bool TRDeFrm::CheckEntry() {
    const Money amount = TextToMoney(m_amount->text());
    if (amount <= Money()) return Refuse(m_amount, RepaymentNoAmount);
    const qint64 debtor = IsNew() ? ChosenDebtor() : m_ownDebtor;
    const std::optional<TDebtor> d = DebtorById(Db(), debtor);
    if (!d) return Refuse(m_debtors, RepaymentNoDebtor);
    Money owed = d->Balance();
    if (!IsNew())
        if (const auto c = ClearingOfLine(Db(), Line())) owed += c->Amount;
    if (amount > owed) return Refuse(m_amount, RepaymentOverBalance);
    if (!CheckWidth(m_billNo, BillNoField, Width::BillNo)) return false;
    if (!CheckWidth(m_script, ScriptField, Width::Script)) return false;
    return true;
}

// Uses the same advance rule as CheckEntry and returns whatever SaveRepayment returns for this
// year and line.
qint64 TRDeFrm::BookEntry() {
    TRepayment r;
    r.Debtor = IsNew() ? ChosenDebtor() : m_ownDebtor;
    r.BillNo = m_billNo->text();
    r.Date = m_date->date();
    r.Script = m_script->text();
    r.Amount = TextToMoney(m_amount->text());
    r.Kind = Kind();
    return SaveRepayment(Db(), Context().Year, Line(), r);
}

// A missing asker or an empty, trimmed name does nothing, and no match shows an error. Otherwise
// only the first match is used: the activity moves to its main and sub-activity, the header is
// updated, and the list reopens with that advance chosen.
void TRDeFrm::SpeedButton3Click() {
    const QString name = AskName() ? AskName()(this).trimmed() : QString();
    if (name.isEmpty()) return;
    const QList<TDebtor> found = FindDebtors(Db(), name);
    if (found.isEmpty()) {
        Msg::Error(DebtorNotFound(name), this);
        return;
    }
    m_main = found.first().Main;
    m_sub = found.first().Sub;
    ShowActivity();
    OpenDebtors(found.first().Id);
}

// The confirmation quotes column 0 of the current row. If DeleteDebtor throws OrvError, its
// message is shown and the grid is left as it was. On success the list reopens on its first row.
void TRDeFrm::DBGrid1DblClick() {
    const int r = m_debtors->currentRow();
    const qint64 debtor = ChosenDebtor();
    if (r < 0 || debtor <= 0) return;
    const QString caption = QStringLiteral("ลบ \"ใบยืมเลขที่ ") + m_debtors->item(r, 0)->text() + u'"';
    if (!Msg::Question(QStringLiteral("ยืนยัน") + caption + QStringLiteral(" ใช่หรือไม่ ?"), this))
        return;
    try {
        DeleteDebtor(Db(), Context().Year, debtor);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    OpenDebtors(0);
}

// Needs a chosen advance and an assigned printer, then asks for confirmation before printing.
void TRDeFrm::SpeedButton4Click() {
    const qint64 debtor = ChosenDebtor();
    if (debtor <= 0 || !PrintRepayments()) return;
    if (!Msg::Question(
            QStringLiteral("ควรบันทึกการรับคืนให้ครบถ้วนก่อนพิมพ์ และพิมพ์ด้านหลังของใบยืม\rต้องการพิมพ์ใช่หรือไม่ ?"),
            this))
        return;
    PrintRepayments()(debtor, this);
}
