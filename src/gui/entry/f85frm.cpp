/*
 * Edits the loan contract of an advance payment in a modal dialog. The constructor builds a panel
 * with eight line edits, two date pickers, a two-column item grid and a total label, plus a bar
 * with save and cancel buttons. Load fills the form from a stored contract, or from a new default
 * one, together with the hand-over values. OpenContract runs Load, shows the dialog, then copies
 * the loan number and borrower back. Saving reads the form into m_contract, stores it, refreshes
 * the id label and calls the printer hook if one is set; m_contract is the state every step
 * shares.
 */
#include "gui/entry/f85frm.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "gui/datefield.h"
#include "gui/entry/entryframe.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "registers/agency.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Number pattern that ShowTotal uses for the total: thousands are grouped and two decimals always
// show.
const QString kAmountPattern = QStringLiteral("###,###,###,##0.00");
}

// This is a function-local static, so every dialog shares one printer hook. It stays empty, and
// printing is skipped, until the program assigns it.
TF85Frm::TContractPrinter& TF85Frm::PrintContract() {
    static TContractPrinter print;
    return print;
}

TF85Frm::TF85Frm(TDataUtil& db, int openYear, QWidget* parent)
    : QDialog(parent), m_db(db), m_year(openYear) {
    setObjectName(QStringLiteral("F85Frm"));
    setWindowTitle(QStringLiteral("รายละเอียดใบยืมเงิน"));
    auto* p = new TPanel(105, QStringLiteral("ใส่รายละเอียดสัญญายืมเงินราชการ .-"), this);
    p->setObjectName(QStringLiteral("Panel1"));
    // Stores each label in m_labels under its number, so later code such as m_labels[21] and
    // Label(n) can reach it; the number is also the object-name suffix.
    auto label = [this, p](int n, const QString& text) {
        QLabel* l = NewLabel(QStringLiteral("Label%1").arg(n), text, p);
        m_labels.insert(n, l);
        return l;
    };
    // Edit1..Edit8 land at indexes 0..7, and Edit(n) depends on that n-1 mapping. m_edits[7] is
    // the day count.
    for (int i = 1; i <= 8; ++i)
        m_edits << NewEdit(QStringLiteral("Edit%1").arg(i), p, i == 8);
    m_edits[7]->setAlignment(Qt::AlignCenter);
    m_date = NewDatePicker(QStringLiteral("Date1"), label(21, QString()), p);
    m_due = NewDatePicker(QStringLiteral("Date2"), label(22, QString()), p);
    // The grid starts with no rows and Load fills it. Column 0 holds descriptions and stretches;
    // column 1 holds amounts at a fixed 100 px.
    m_grid = new QTableWidget(0, 2, p);
    m_grid->setObjectName(QStringLiteral("EGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("รายละเอียด"), QStringLiteral("จำนวนเงิน")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->setColumnWidth(1, 100);
    m_grid->setMinimumHeight(140);

    auto* g = new QGridLayout(p);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(label(1, QStringLiteral("ใบยืมเลขที่")), 0, 0);
    auto* noRow = new QHBoxLayout;
    noRow->addWidget(m_edits[0]);
    // Label 18 sits after the loan number and shows "/year", which Load sets.
    noRow->addWidget(label(18, QString()));
    g->addLayout(noRow, 0, 1);
    g->addWidget(label(2, QStringLiteral("ลงวันที่")), 0, 2, Qt::AlignRight);
    auto* d1 = new QHBoxLayout;
    d1->addWidget(m_date);
    d1->addWidget(m_labels[21], 1);
    g->addLayout(d1, 0, 3);
    g->addWidget(label(12, QStringLiteral("ครบกำหนด")), 1, 2, Qt::AlignRight);
    auto* d2 = new QHBoxLayout;
    d2->addWidget(m_due);
    d2->addWidget(m_labels[22], 1);
    g->addLayout(d2, 1, 3);
    g->addWidget(label(3, QStringLiteral("ชื่อผู้ยืม")), 1, 0);
    g->addWidget(m_edits[1], 1, 1);
    g->addWidget(label(4, QStringLiteral("ตำแหน่ง")), 2, 0);
    g->addWidget(m_edits[2], 2, 1, 1, 3);
    g->addWidget(label(5, QStringLiteral("สังกัด")), 3, 0);
    g->addWidget(m_edits[3], 3, 1, 1, 3);
    g->addWidget(label(6, QStringLiteral("จังหวัด")), 4, 0);
    g->addWidget(m_edits[4], 4, 1);
    g->addWidget(label(19, QStringLiteral("ชำระคืนภายใน")), 4, 2, Qt::AlignRight);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(m_edits[7]);
    dayRow->addWidget(label(20, QStringLiteral("วัน")));
    dayRow->addStretch(1);
    g->addLayout(dayRow, 4, 3);
    g->addWidget(label(7, QStringLiteral("ขอยืมจาก")), 5, 0);
    g->addWidget(m_edits[5], 5, 1, 1, 3);
    g->addWidget(label(8, QStringLiteral("เพื่อเป็น คชจ.ในการ")), 6, 0);
    g->addWidget(m_edits[6], 6, 1, 1, 3);
    // Labels 15 and 17 start empty; Load fills them with the main and sub activity text.
    const QString maroon = QStringLiteral("QLabel { color: maroon; }");
    g->addWidget(label(14, QStringLiteral("กิจกรรม")), 7, 0);
    label(15, QString())->setStyleSheet(maroon);
    g->addWidget(m_labels[15], 7, 1, 1, 3);
    g->addWidget(label(16, QStringLiteral("กิจกรรมย่อย")), 8, 0);
    label(17, QString())->setStyleSheet(maroon);
    g->addWidget(m_labels[17], 8, 1, 1, 3);
    g->addWidget(label(9, QStringLiteral("มีรายละเอียดดังนี้")), 9, 0, Qt::AlignTop);
    g->addWidget(m_grid, 9, 1, 1, 3);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(label(10, QStringLiteral("รวมเงิน")));
    // Label 11 shows "0.00" until ShowTotal runs.
    QLabel* total = label(11, QStringLiteral("0.00"));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setMinimumWidth(100);
    total->setStyleSheet(QStringLiteral("QLabel { color: purple; font-weight: bold; }"));
    totalRow->addWidget(total);
    g->addLayout(totalRow, 10, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    auto* b = new QHBoxLayout(bar);
    // The lambda creates label 13 on the panel, and it is then reparented into the button bar. It
    // stays registered in m_labels, so ShowIds still reaches it.
    QLabel* ids = label(13, QString());
    ids->setParent(bar);
    b->addWidget(ids);
    b->addStretch(1);
    m_save = NewSpeedButton(QStringLiteral("SpeedButton1"), 26, QStringLiteral("พิมพ์"),
                            QStringLiteral("บันทึกและพิมพ์ใบยืม"), bar);
    m_close = NewSpeedButton(QStringLiteral("SpeedButton2"), 30, QStringLiteral("ยกเลิก"),
                             QStringLiteral("ปิดหน้าต่าง"), bar);
    b->addWidget(m_save);
    b->addWidget(m_close);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(p, 1);
    outer->addWidget(bar);

    connect(m_save, &QToolButton::clicked, this, &TF85Frm::SpeedButton1Click);
    // Only cancel closes the dialog, because saving leaves it open. OpenContract therefore ignores
    // the result of exec.
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    // itemChanged fires on every cell change, including changes made in code, which is why Load
    // blocks the grid's signals while it fills.
    connect(m_grid, &QTableWidget::itemChanged, this, &TF85Frm::EGridKeyUp);
    InstallEnterAdvance(this);
    StartDatesInYear(this, m_year);
    resize(573, 438);
}

// Returns nullptr for a number that was never registered.
QLabel* TF85Frm::Label(int n) const {
    return m_labels.value(n);
}

void TF85Frm::Load(const TLoanHandOver& h, qint64 line) {
    // The borrower's unit: the agency's name as the agency details hold it.
    const QString agency = ReadAgencyDetails(m_db).Company;
    // A line of zero or less means the payment is not saved yet, so there is no stored contract to
    // look up.
    const std::optional<TLoanContract> stored =
        line > 0 ? LoanContractOfLine(m_db, line) : std::nullopt;
    // A saved advance without a contract row gets the defaults of a new one.
    m_contract = stored ? *stored
                        : NewLoanContract(line, h.Main, h.Sub, h.LoanNo, h.Borrower, agency,
                                          DefaultDateInYear(m_year));
    if (!stored) m_contract.Items = StandardContractItems();
    // A stored contract takes the main and sub ids from the current hand-over, so the form shows
    // the payment's present activity rather than the stored one.
    if (stored) {
        m_contract.Main = h.Main;
        m_contract.Sub = h.Sub;
    }
    const TLoanContract& c = m_contract;
    // For a stored contract the number and name come from the record; otherwise they come from the
    // payment form's trimmed text.
    m_edits[0]->setText(stored ? QString::number(c.LoanNo) : h.LoanNo.trimmed());
    m_edits[1]->setText(stored ? c.Name : h.Borrower.trimmed());
    m_edits[2]->setText(c.Position);
    m_edits[3]->setText(c.Unit);
    m_edits[4]->setText(c.Province);
    m_edits[5]->setText(c.BorrowedFrom);
    m_edits[6]->setText(c.Purpose);
    m_edits[7]->setText(QString::number(c.Days));
    // An invalid date leaves the picker at whatever it already showed.
    if (c.Date.isValid()) m_date->setDate(c.Date);
    if (c.DueDate.isValid()) m_due->setDate(c.DueDate);
    {
        // Without the blocker, each inserted cell would emit itemChanged and recompute the total;
        // ShowTotal runs once afterwards instead.
        QSignalBlocker block(m_grid);
        m_grid->setRowCount(0);
        for (const TContractItem& i : c.Items) {
            const int r = m_grid->rowCount();
            m_grid->insertRow(r);
            m_grid->setItem(r, 0, new QTableWidgetItem(i.Description));
            auto* amount =
                new QTableWidgetItem(i.Amount.isZero() ? QString() : i.Amount.toPlainString());
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, 1, amount);
        }
        // Room for one more item.
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        m_grid->setItem(r, 0, new QTableWidgetItem);
        m_grid->setItem(r, 1, new QTableWidgetItem);
    }
    ShowTotal();
    ShowIds();
    // Shows "main : name", for example "3 : " followed by ItemName of MainLabel when Main is 3.
    m_labels[15]->setText(QString::number(h.Main) + QStringLiteral(" : ") + ItemName(h.MainLabel));
    // Shows "---" when there is no sub activity (Sub is 0) or its label text is blank.
    m_labels[17]->setText(h.Sub == 0 || h.SubLabel.trimmed().isEmpty()
                              ? QStringLiteral("---")
                              : QString::number(h.Sub) + QStringLiteral(" : ") +
                                    ItemName(h.SubLabel));
    // For example, m_year 2567 shows "/2567".
    m_labels[18]->setText(QStringLiteral("/") + QString::number(m_year));
}

// Copies the number and borrower back whether the user saved or cancelled. The return value is the
// current m_contract.Id, which a save may have changed.
qint64 TF85Frm::OpenContract(TLoanHandOver& h, qint64 line) {
    Load(h, line);
    exec();
    h.LoanNo = m_edits[0]->text().trimmed();
    h.Borrower = m_edits[1]->text().trimmed();
    return m_contract.Id;
}

// Copies every widget into m_contract. The text-to-number conversions give 0 for text that is not
// a number.
void TF85Frm::ReadForm() {
    TLoanContract& c = m_contract;
    c.LoanNo = m_edits[0]->text().trimmed().toLongLong();
    c.Name = m_edits[1]->text();
    c.Position = m_edits[2]->text();
    c.Unit = m_edits[3]->text();
    c.Province = m_edits[4]->text();
    c.BorrowedFrom = m_edits[5]->text();
    c.Purpose = m_edits[6]->text();
    c.Days = m_edits[7]->text().trimmed().toInt();
    c.Date = m_date->date();
    c.DueDate = m_due->date();
    // Rebuilds the items from every grid row, including the spare blank row; a missing cell reads
    // as empty text.
    c.Items.clear();
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString d = m_grid->item(r, 0) ? m_grid->item(r, 0)->text() : QString();
        const QString a = m_grid->item(r, 1) ? m_grid->item(r, 1)->text() : QString();
        c.Items.append({d, TextToMoney(a)});
    }
}

// Sums column 1 over all rows, skipping cells that hold no item. For example, 1500 and 250 display
// as "1,750.00".
void TF85Frm::ShowTotal() {
    Money total;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, 1)) total += TextToMoney(m_grid->item(r, 1)->text());
    m_labels[11]->setText(FormatMoney(kAmountPattern, total));
}

void TF85Frm::ShowIds() {
    m_labels[13]->setText(QStringLiteral("[BD:%1, XD:%2]")
                              .arg(m_contract.Line > 0 ? m_contract.Line : -1)
                              .arg(m_contract.Id));
}

// Connected to itemChanged, so any cell edit refreshes the total.
void TF85Frm::EGridKeyUp() {
    ShowTotal();
}

void TF85Frm::SpeedButton1Click() {
    if (!Msg::Question(QStringLiteral("ต้องการบันทึกและพิมพ์ใช่หรือไม่ ?"), this)) return;
    // Reads the form before saving and refreshes the total so the label matches the items actually
    // saved.
    ReadForm();
    ShowTotal();
    try {
        // An OrvError from the save is shown, and the method returns before the ids change or
        // anything is printed.
        SaveLoanContract(m_db, m_year, m_contract);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    ShowIds();
    // Prints by the id held after the save, and only when a printer hook has been assigned.
    if (PrintContract()) PrintContract()(m_contract.Id, this);
}
