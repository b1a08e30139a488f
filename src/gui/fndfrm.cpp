/*
 * Runs a search dialog over booked lines. The user fills optional filters (document number, text,
 * amount range, dates, activity, sub-activity, kind, bank account); ReadCriteria turns them into a
 * TFindCriteria, FindLines returns matching rows, and ShowRows puts them in a six-column grid. The
 * criteria of the last successful search are kept in m_last and reused to re-query after an edit,
 * to describe a printout and to head a spreadsheet export, so the grid, m_rows and m_last stay in
 * step. Double-click or Enter on a row hands it to OnEdit, after which the list is read again and
 * the same line made current.
 */
#include "gui/fndfrm.h"

#include "common/accelerators.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/transaction.h"
#include "export/foundexport.h"
#include "gui/datefield.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "gui/reports/reportprint.h"
#include "ledger/activities.h"
#include "ledger/ledger.h"
#include "print/printcontrol.h"
#include "reports/foundlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Error and notice texts shown by ReadCriteria and SpeedButton1Click.
const QString FindAmountWrong = QStringLiteral("จำนวนเงินไม่ถูกต้อง");
const QString FindDateWrong = QStringLiteral("วันที่ไม่ถูกต้อง");
const QString FindNothingFound = QStringLiteral("ไม่พบรายการตามเงื่อนไขที่ระบุ");

namespace {

// Column headers, in the order ShowRows writes each row: date, document number, description,
// activity, amount and f.Purse.
const QStringList kCaptions = {QStringLiteral("วันที่"),      QStringLiteral("เลขที่เอกสาร"),
                               QStringLiteral("รายการ"),   QStringLiteral("กิจกรรม"),
                               QStringLiteral("จำนวนเงิน"), QStringLiteral("เงิน")};

// An amount as typed: grouping commas and blanks allowed; nothing for a
// blank field; false for anything else that is no amount of 0 or more.
bool TypedAmount(const QString& typed, std::optional<Money>& amount) {
    // Commas and blanks are stripped first, so "1,250.50" parses as 1250.50; an empty remainder
    // succeeds with no amount, while text Money::parse rejects or a value such as "-5" returns
    // false.
    QString text = typed;
    text.remove(u',').remove(u' ');
    amount.reset();
    if (text.isEmpty()) return true;
    amount = Money::parse(text);
    return amount && !amount->isNegative();
}

void AddChoice(QComboBox* list, const QString& caption, qint64 key) {
    // Inserted at index 0 so the catch-all choice sits above the loaded items; callers then select
    // index 0.
    list->insertItem(0, caption, qlonglong(key));
}

qint64 Key(const QComboBox* list) {
    // An empty list or an item without data gives an invalid QVariant, which converts to 0.
    return list->currentData().toLongLong();
}

} // namespace

TFndFrm::TFndFrm(TDatFrm& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("FndFrm"));
    setWindowTitle(QStringLiteral("ค้นหารายการ"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    const auto label = [&](const QString& caption, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy);
        g->addWidget(l, row, col);
    };

    m_bill = new QLineEdit(this);
    m_bill->setObjectName(QStringLiteral("Edit1"));
    m_exact = new QCheckBox(WithAccelerator(QStringLiteral("ตรงทั้งหมด"), u'X'), this);
    m_exact->setObjectName(QStringLiteral("CheckBox1"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edit2"));
    m_amountFrom = new QLineEdit(this);
    m_amountFrom->setObjectName(QStringLiteral("Edit3"));
    m_amountTo = new QLineEdit(this);
    m_amountTo->setObjectName(QStringLiteral("Edit4"));
    m_amountTo->setPlaceholderText(QStringLiteral("(ว่างไว้: จำนวนนี้พอดี)"));
    for (QLineEdit* e : {m_amountFrom, m_amountTo})
        e->setAlignment(Qt::AlignRight);
    m_useDates = new QCheckBox(WithAccelerator(QStringLiteral("ระหว่างวันที่"), u'D'), this);
    m_useDates->setObjectName(QStringLiteral("CheckBox2"));
    m_dateFrom = new TDateField(this);
    m_dateFrom->setObjectName(QStringLiteral("DateFrom"));
    m_dateTo = new TDateField(this);
    m_dateTo->setObjectName(QStringLiteral("DateTo"));
    // The date range defaults to the first day of the open fiscal year through DefaultDateInYear
    // of that year; Reset follows SetDefaultDate on each field.
    const int year = m_dm.OpenYearNumber();
    m_dateFrom->SetDefaultDate(FiscalYearFirstDay(year));
    m_dateTo->SetDefaultDate(DefaultDateInYear(year));
    m_dateFrom->Reset();
    m_dateTo->Reset();
    m_main = new QComboBox(this);
    m_main->setObjectName(QStringLiteral("ComboBox1"));
    m_sub = new QComboBox(this);
    m_sub->setObjectName(QStringLiteral("ComboBox2"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ComboBox3"));
    m_bank = new QComboBox(this);
    m_bank->setObjectName(QStringLiteral("ComboBox4"));

    label(WithAccelerator(QStringLiteral("เลขที่เอกสาร"), u'B'), m_bill, 0, 0);
    g->addWidget(m_bill, 0, 1);
    g->addWidget(m_exact, 0, 2);
    label(WithAccelerator(QStringLiteral("ข้อความในรายการ"), u'T'), m_text, 0, 3);
    g->addWidget(m_text, 0, 4, 1, 2);
    label(WithAccelerator(QStringLiteral("จำนวนเงิน"), u'M'), m_amountFrom, 1, 0);
    g->addWidget(m_amountFrom, 1, 1);
    label(WithAccelerator(QStringLiteral("ถึง"), u'N'), m_amountTo, 1, 2);
    g->addWidget(m_amountTo, 1, 3);
    g->addWidget(m_useDates, 2, 0);
    g->addWidget(m_dateFrom, 2, 1);
    label(WithAccelerator(QStringLiteral("ถึงวันที่"), u'E'), m_dateTo, 2, 2);
    g->addWidget(m_dateTo, 2, 3);
    label(WithAccelerator(QStringLiteral("กิจกรรม"), u'A'), m_main, 3, 0);
    g->addWidget(m_main, 3, 1, 1, 3);
    label(WithAccelerator(QStringLiteral("กิจกรรมย่อย"), u'U'), m_sub, 3, 4);
    g->addWidget(m_sub, 3, 5);
    label(WithAccelerator(QStringLiteral("ประเภทรายการ"), u'K'), m_kind, 4, 0);
    g->addWidget(m_kind, 4, 1, 1, 3);
    label(WithAccelerator(QStringLiteral("บัญชีเงินฝาก"), u'G'), m_bank, 4, 4);
    g->addWidget(m_bank, 4, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 2);

    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    auto* find = new QPushButton(WithAccelerator(QStringLiteral("ค้นหา"), u'F'), this);
    find->setObjectName(QStringLiteral("SpeedButton1"));
    find->setDefault(true);
    m_print = new QPushButton(WithAccelerator(QStringLiteral("พิมพ์"), u'P'), this);
    m_print->setObjectName(QStringLiteral("SpeedButton2"));
    m_sheet = new QPushButton(WithAccelerator(QStringLiteral("บันทึกเป็นไฟล์สเปรดชีต"), u'S'), this);
    m_sheet->setObjectName(QStringLiteral("SpeedButton3"));
    auto* close = new QPushButton(WithAccelerator(QStringLiteral("ปิด"), u'Q'), this);
    close->setObjectName(QStringLiteral("SpeedButton4"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label1"));
    buttons->addWidget(find);
    buttons->addWidget(m_print);
    buttons->addWidget(m_sheet);
    buttons->addStretch(1);
    buttons->addWidget(m_count);
    buttons->addStretch(1);
    buttons->addWidget(close);

    m_grid = new QTableWidget(0, kCaptions.size(), this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels(kCaptions);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (const auto& [col, width] : {std::pair{0, 90}, std::pair{1, 100}, std::pair{3, 240},
                                     std::pair{4, 110}, std::pair{5, 190}})
        m_grid->setColumnWidth(col, width);
    m_grid->installEventFilter(this);
    v->addWidget(m_grid, 1);

    {
        TDataUtil& db = m_dm.Data();
        // Main activities and bank accounts are read inside one transaction, committed after both
        // lists are filled.
        TTransaction read(db);
        FillList(m_main, MainActivityItems(db));
        AddChoice(m_main, QStringLiteral("ทุกกิจกรรม"), 0);
        m_main->setCurrentIndex(0);
        FillList(m_bank, BankItems(db));
        AddChoice(m_bank, QStringLiteral("ทุกบัญชี"), 0);
        m_bank->setCurrentIndex(0);
        read.Commit();
    }
    // Kind 0 means any kind; ConditionsText leaves it out of the description.
    m_kind->addItem(QStringLiteral("ทุกประเภท"), 0);
    for (const TLineKindName& k : SearchableLineKinds())
        m_kind->addItem(k.Name, k.Kind);
    // Must run after m_main is filled, since it reads Key(m_main), which is the catch-all key 0 at
    // this point.
    FillSubs();

    const auto enableDates = [this] {
        m_dateFrom->setEnabled(m_useDates->isChecked());
        m_dateTo->setEnabled(m_useDates->isChecked());
    };
    // Called once so the date fields start in the state the checkbox shows, then again on every
    // toggle.
    enableDates();
    connect(m_useDates, &QCheckBox::toggled, this, enableDates);
    connect(m_main, &QComboBox::currentIndexChanged, this, [this] { FillSubs(); });
    connect(find, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(m_print, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(m_sheet, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { EditCurrent(); });
    // Showing the still-empty m_rows leaves the print and spreadsheet buttons disabled until a
    // search finds something.
    ShowRows();
    resize(900, 560);
}

void TFndFrm::FillSubs() {
    const qint64 main = Key(m_main);
    m_sub->clear();
    // Sub-activities load only for a concrete main activity; with key 0 the list holds just the
    // key -1 entry and is disabled because its count is 1.
    if (main > 0) FillList(m_sub, SubActivityItems(m_dm.Data(), main));
    AddChoice(m_sub, QStringLiteral("ทุกกิจกรรมย่อย"), -1);
    m_sub->setCurrentIndex(0);
    m_sub->setEnabled(m_sub->count() > 1);
}

QString TFndFrm::ReadCriteria(TFindCriteria& c, QWidget** wrong) const {
    // c is reset first so nothing from an earlier call survives when the method refuses partway
    // through.
    c = TFindCriteria();
    // Records the offending field when the caller passed a place for it and hands back the
    // message; an empty return means c is complete.
    const auto refuse = [&](QWidget* field, const QString& message) {
        if (wrong) *wrong = field;
        return message;
    };
    c.BillNo = m_bill->text().trimmed();
    c.BillExact = m_exact->isChecked();
    c.Text = m_text->text().trimmed();
    std::optional<Money> from, to;
    if (!TypedAmount(m_amountFrom->text(), from)) return refuse(m_amountFrom, FindAmountWrong);
    if (!TypedAmount(m_amountTo->text(), to)) return refuse(m_amountTo, FindAmountWrong);
    // One amount alone is that amount; "to" alone is an upper bound.
    c.MinAmount = from;
    // For example, from "100" with to blank gives 100 to 100; from blank with to "500" gives no
    // minimum and a maximum of 500; from "500" with to "100" is refused on the to field.
    c.MaxAmount = to ? to : from;
    if (c.MinAmount && c.MaxAmount && *c.MinAmount > *c.MaxAmount)
        return refuse(m_amountTo, FindAmountRange);
    // Dates count only while the checkbox is ticked; both fields must hold a date and from must
    // not be after to, each failure pointing at the field to fix.
    if (m_useDates->isChecked()) {
        if (!m_dateFrom->HasDate()) return refuse(m_dateFrom, FindDateWrong);
        if (!m_dateTo->HasDate()) return refuse(m_dateTo, FindDateWrong);
        if (m_dateFrom->date() > m_dateTo->date()) return refuse(m_dateTo, FindDateWrong);
        c.DateFrom = m_dateFrom->DateText();
        c.DateTo = m_dateTo->DateText();
    }
    c.Main = Key(m_main);
    // Key -1 is the sub-list's catch-all entry, so c.Sub stays unset for it and whenever every
    // main activity is searched.
    if (c.Main > 0 && Key(m_sub) >= 0) c.Sub = Key(m_sub);
    c.Kind = int(Key(m_kind));
    c.Account = Key(m_bank);
    // A search with no condition at all is refused, with focus sent to the document-number field.
    if (c.IsEmpty()) return refuse(m_bill, FindNothingGiven);
    return QString();
}

QString TFndFrm::ConditionsText(const TFindCriteria& c) const {
    QStringList parts;
    if (!c.BillNo.isEmpty())
        parts << (c.BillExact ? QStringLiteral("เลขที่เอกสาร \"%1\"")
                              : QStringLiteral("เลขที่เอกสารมี \"%1\""))
                     .arg(c.BillNo);
    if (!c.Text.isEmpty()) parts << QStringLiteral("รายการมี \"%1\"").arg(c.Text);
    const auto amount = [](Money m) {
        return FormatMoney(QStringLiteral("###,###,###,##0.00"), m);
    };
    // ReadCriteria copies a lone minimum into MaxAmount, so criteria from it reach only three
    // shapes: one exact amount, a range, or a maximum alone; zero is written literally as "0.00".
    if (c.MinAmount && c.MaxAmount && *c.MinAmount == *c.MaxAmount)
        parts << QStringLiteral("จำนวนเงิน %1 บาท")
                     .arg(c.MinAmount->isZero() ? QStringLiteral("0.00") : amount(*c.MinAmount));
    else if (c.MinAmount && c.MaxAmount)
        parts << QStringLiteral("จำนวนเงิน %1 ถึง %2 บาท")
                     .arg(amount(*c.MinAmount), amount(*c.MaxAmount));
    else if (c.MaxAmount)
        parts << QStringLiteral("จำนวนเงินไม่เกิน %1 บาท").arg(amount(*c.MaxAmount));
    if (!c.DateFrom.isEmpty())
        parts << QStringLiteral("วันที่ %1 ถึง %2")
                     .arg(DateTextDisplay(c.DateFrom), DateTextDisplay(c.DateTo));
    // The activity name is read from the combo boxes' current text, not from c, and names the
    // sub-activity when c.Sub is above 0.
    if (c.Main > 0)
        parts << QStringLiteral("กิจกรรม ") +
                     (c.Sub && *c.Sub > 0 ? m_sub->currentText() : m_main->currentText());
    if (c.Kind != 0) parts << QStringLiteral("ประเภท ") + LineKindName(c.Kind);
    if (c.Account != 0) parts << QStringLiteral("บัญชี ") + m_bank->currentText();
    return QStringLiteral("เงื่อนไข: ") + parts.join(QStringLiteral(", "));
}

// Returns false when the criteria are refused or the query throws; a search that finds nothing
// still returns true after the notice.
bool TFndFrm::SpeedButton1Click() {
    TFindCriteria c;
    QWidget* wrong = nullptr;
    const QString problem = ReadCriteria(c, &wrong);
    if (!problem.isEmpty()) {
        Msg::Error(problem, this);
        if (wrong) wrong->setFocus();
        return false;
    }
    try {
        // If FindLines throws, m_rows and m_last keep the previous search.
        m_rows = FindLines(m_dm.Data(), c);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return false;
    }
    // m_last is set only after a successful query, so re-query, printing and export reuse the
    // criteria that produced the shown rows.
    m_last = c;
    ShowRows();
    if (m_rows.isEmpty()) {
        Msg::Information(FindNothingFound, this);
        return true;
    }
    m_grid->setFocus();
    return true;
}

void TFndFrm::ShowRows() {
    // Setting the count to 0 first drops every old item before the new rows are built.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TFoundLine& f = m_rows.at(r);
        const QStringList texts{DateTextDisplay(f.Date),
                                f.BillNo,
                                f.Script,
                                f.Activity,
                                FormatMoney(QStringLiteral("###,###,###,##0.00"), f.Amount),
                                f.Purse};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            if (c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    // The first row is made current so Enter or a double-click can act on it at once.
    if (!m_rows.isEmpty()) m_grid->setCurrentCell(0, 0);
    m_count->setText(m_rows.isEmpty() ? QString()
                                      : QStringLiteral("พบ %1 รายการ").arg(m_rows.size()));
    // Print and export need rows; both handlers also return early on an empty list.
    m_print->setEnabled(!m_rows.isEmpty());
    m_sheet->setEnabled(!m_rows.isEmpty());
}

void TFndFrm::EditCurrent() {
    const int row = m_grid->currentRow();
    // Nothing happens without a current row inside m_rows or without an OnEdit handler.
    if (row < 0 || row >= m_rows.size() || !OnEdit) return;
    // The id is kept before OnEdit because the re-query replaces m_rows; afterwards the row with
    // that id is made current (the last one if several match), and if the line is gone ShowRows
    // leaves the first row, if any, current.
    const qint64 id = m_rows.at(row).Id;
    OnEdit(m_rows.at(row));
    // The line may have changed or gone: the list is read again, kept on it.
    try {
        m_rows = FindLines(m_dm.Data(), m_last);
    } catch (const OrvError& e) {
        // If the re-query fails, the grid keeps the rows from before the edit.
        Msg::Error(e.message(), this);
        return;
    }
    ShowRows();
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).Id == id) m_grid->setCurrentCell(r, 0);
    m_grid->setFocus();
}

void TFndFrm::SpeedButton2Click() {
    if (m_rows.isEmpty()) return;
    TPrintControl pc;
    {
        // The progress window lives only in this block, so its scope ends before pc.EndDoc() runs;
        // on failure it is finished and the method returns without ending the document.
        TReportProgressWindow progress(this);
        try {
            ComposeFoundLines(TReportEnv::FromDataModule(m_dm, &progress), m_rows,
                              ConditionsText(m_last), pc);
        } catch (const OrvError& e) {
            progress.Finish();
            Msg::Error(e.message(), this);
            return;
        }
    }
    pc.EndDoc();
}

void TFndFrm::SpeedButton3Click() {
    if (m_rows.isEmpty()) return;
    // The suggested file sits in the home directory and is named FoundLinesTitle plus ".xlsx"; an
    // empty answer means the dialog was cancelled.
    QString file = Msg::SaveFileName(
        QStringLiteral("บันทึกเป็นไฟล์สเปรดชีต"),
        QDir::home().filePath(FoundLinesTitle + QStringLiteral(".xlsx")),
        QStringLiteral("Spread Sheet File(s). (*.xlsx);;All File(s). (*.*)"), this);
    if (file.isEmpty()) return;
    // Only a missing suffix gets ".xlsx": "found" becomes "found.xlsx", while "found.csv" is kept
    // as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xlsx");
    try {
        // The export gets the rows, the last search's conditions text, and the company and owner
        // from the settings.
        ExportFoundLines(m_rows, ConditionsText(m_last), m_dm.Settings().Company,
                         m_dm.Settings().Owner, file);
    } catch (const OrvError& e) {
        Msg::Error(QStringLiteral("บันทึกลงใน \"") + file + QStringLiteral("\" ไม่สำเร็จ\n") +
                       e.message(),
                   this);
        return;
    }
    Msg::Information(QStringLiteral("บันทึกลงใน \"") + file + QStringLiteral("\" เสร็จแล้ว"), this);
}

bool TFndFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier, which is masked off so both Enter keys count; with
        // Shift, Ctrl or Alt held the key passes on to the grid.
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
            (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            EditCurrent();
            // Returning true consumes the key so the grid does not handle it as well.
            return true;
        }
    }
    // Every other event, and keys for other watched objects, go to the base handler.
    return QDialog::eventFilter(watched, event);
}
