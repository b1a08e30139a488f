/*
 * Builds the year-end closing dialog: a header with document number, date, description, target
 * year and a checkbox, six read-only tabbed grids, and save and cancel buttons. Open loads the
 * preview from LoadClosingPreview and the default header, then runs modally. Save checks the typed
 * target year and asks for confirmation. It then runs CheckClosing and, when needed, the replace
 * question, and finally CloseYear with a progress window. On success it reports any backup and,
 * when the checkbox is ticked, records the new year and accepts.
 */
#include "gui/year/clofrm.h"

#include "common/errors.h"
#include "gui/datefield.h"
#include "gui/entry/entryframe.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "gui/progressfrm.h"
#include "year/closing.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grids are read-only and select whole rows; the vertical row-number header is hidden.
QTableWidget* NewGrid(const QString& name, const QStringList& titles, QWidget* parent) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setVisible(false);
    return g;
}

// Sets the row count first, then creates one item per column and right-aligns the listed amount
// columns.
void Fill(QTableWidget* g, const QList<QStringList>& rows, const QList<int>& amountColumns) {
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < g->columnCount(); ++c) {
            // value(c) yields an empty string when a row has fewer entries than the grid has
            // columns.
            auto* item = new QTableWidgetItem(rows[r].value(c));
            if (amountColumns.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
    }
}

} // namespace

TCloFrm::TCloFrm(TDataUtil& db, int openYear, QWidget* parent)
    : QDialog(parent), m_db(db), m_openYear(openYear) {
    setObjectName(QStringLiteral("CloFrm"));
    setWindowTitle(ClosingCaption);
    auto* layout = new QVBoxLayout(this);
    m_header = new TPanel(0, QStringLiteral("รายละเอียดรายการปิดบัญชี .-"), this);
    m_header->setObjectName(QStringLiteral("Panel2"));
    m_billNo = NewEdit(QStringLiteral("Edit1"), m_header);
    auto* thaiDate = NewLabel(QStringLiteral("Label4"), QString(), m_header);
    m_date = NewDatePicker(QStringLiteral("Date1"), thaiDate, m_header);
    m_script = NewEdit(QStringLiteral("Edit2"), m_header);
    m_year = NewEdit(QStringLiteral("Edit3"), m_header);
    // At most four characters, in line with the 9999 upper bound checked on save.
    m_year->setMaxLength(4);
    m_open = new QCheckBox(QStringLiteral("เมื่อปิดบัญชีเสร็จแล้ว ให้เปิดแฟ้มข้อมูลของปีใหม่ด้วยเลย"), m_header);
    m_open->setObjectName(QStringLiteral("CheckBox1"));
    auto* g = new QGridLayout(m_header);
    g->addWidget(NewLabel(QStringLiteral("Label1"), QStringLiteral("ที่เอกสาร"), m_header), 0, 0);
    g->addWidget(m_billNo, 0, 1);
    g->addWidget(NewLabel(QStringLiteral("Label2"), QStringLiteral("ลงวันที่"), m_header), 0, 2,
                 Qt::AlignRight);
    g->addWidget(m_date, 0, 3);
    g->addWidget(thaiDate, 0, 4);
    g->addWidget(NewLabel(QStringLiteral("Label3"), QStringLiteral("คำอธิบาย"), m_header), 1, 0);
    g->addWidget(m_script, 1, 1, 1, 4);
    g->addWidget(
        NewLabel(QStringLiteral("Label5"), QStringLiteral("ปิดไปสร้างรายการเปิดบัญชีใหม่ให้ปี"), m_header),
        2, 0, 1, 2);
    g->addWidget(m_year, 2, 2);
    g->addWidget(m_open, 2, 3, 1, 2);
    g->setColumnStretch(4, 1);
    layout->addWidget(m_header);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const QString cash = QStringLiteral("เงินสด"), bank = QStringLiteral("ธนาคาร"),
                  amount = QStringLiteral("จำนวนเงิน");
    // The order of these grids fixes the tab indices 0 to 5 that Load and Grid rely on.
    m_grids << NewGrid(QStringLiteral("OGrid"),
                       {QStringLiteral("#"), QStringLiteral("กิจกรรม/กิจกรรมย่อย"), cash, bank,
                        QStringLiteral("ฝากต้นสังกัด")},
                       this);
    m_grids << NewGrid(QStringLiteral("RGrid"),
                       {QStringLiteral("#"), QStringLiteral("ประเภทรายได้"), amount}, this);
    m_grids << NewGrid(QStringLiteral("IGrid"),
                       {QStringLiteral("#"), QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                        QStringLiteral("เจ้าของสัญญา"), amount, QStringLiteral("วันครบอายุ"),
                        QStringLiteral("ประเภท"), QStringLiteral("สถานะ")},
                       this);
    m_grids << NewGrid(QStringLiteral("WGrid"),
                       {QStringLiteral("#"), QStringLiteral("วันที่"), QStringLiteral("เลขเอกสาร"),
                        QStringLiteral("ชื่อผู้ยืม"), amount, QStringLiteral("ชำระแล้ว"),
                        QStringLiteral("คงเหลือ"), QStringLiteral("กิจกรรม"),
                        QStringLiteral("กิจกรรมย่อย")},
                       this);
    m_grids << NewGrid(QStringLiteral("VGrid"),
                       {QStringLiteral("#"), QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"),
                        QStringLiteral("รายละเอียด"), amount, QStringLiteral("ประเภท"),
                        QStringLiteral("กิจกรรม"), QStringLiteral("กิจกรรมย่อย")},
                       this);
    m_grids << NewGrid(
        QStringLiteral("KGrid"),
        {QStringLiteral("เลขบัญชี"), QStringLiteral("ชื่อบัญชี"), QStringLiteral("ยอดคงเหลือ")}, this);
    const QStringList tabs = {
        QStringLiteral("ทะเบียนคุมงบประมาณ"), QStringLiteral("เงินรายได้แผ่นดิน"),
        QStringLiteral("เงินประกันสัญญา"),     QStringLiteral("ลูกหนี้เงินยืม"),
        QStringLiteral("เงินฝากต้นสังกัด"),     QStringLiteral("บัญชีเงินฝากธนาคาร")};
    // For each tab, the column that stretches to fill the grid; one entry per grid, in tab order.
    static const int nameColumns[] = {1, 1, 3, 3, 3, 1};
    for (int t = 0; t < m_grids.size(); ++t) {
        m_pages->addTab(m_grids[t], tabs[t]);
        m_grids[t]->horizontalHeader()->setSectionResizeMode(nameColumns[t], QHeaderView::Stretch);
        // Tab 5 has no # column, so its first column keeps the default width.
        if (t != 5) m_grids[t]->setColumnWidth(0, 70);
    }
    // Activity and code items are read whole.
    for (const auto& [t, c] : {std::pair{2, 6}, {2, 7}, {3, 7}, {3, 8}, {4, 5}, {4, 6}, {4, 7}})
        m_grids[t]->setColumnWidth(c, t == 2 || (t == 4 && c == 5) ? 150 : 230);
    layout->addWidget(m_pages, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("SpeedButton2"));
    SetButtonKind(m_save, bkSave);
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("SpeedButton1"));
    SetButtonKind(m_cancel, bkCancel);
    for (QToolButton* b : {m_save, m_cancel}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(b);
    }
    layout->addLayout(bar);
    connect(m_save, &QToolButton::clicked, this, &TCloFrm::SpeedButton2Click);
    connect(m_cancel, &QToolButton::clicked, this, &TCloFrm::SpeedButton1Click);
    resize(900, 560);
}

QTableWidget* TCloFrm::Grid(int tab) const {
    // value() gives nullptr for a tab outside 0 to 5 instead of failing.
    return m_grids.value(tab);
}

void TCloFrm::Load() {
    const TClosingPreview p = LoadClosingPreview(m_db);
    // Each list names that grid's right-aligned amount columns and must match its headers.
    Fill(m_grids[0], p.Activities, {2, 3, 4});
    Fill(m_grids[1], p.Revenue, {2});
    Fill(m_grids[2], p.Guarantees, {4});
    Fill(m_grids[3], p.Advances, {4, 5, 6});
    Fill(m_grids[4], p.Deposits, {4});
    Fill(m_grids[5], p.Accounts, {2});
    m_pages->setCurrentIndex(0);
    // The date and description come from the default header for the open year. The document number
    // always starts empty and the checkbox unticked.
    const TClosingHeader h = DefaultClosingHeader(m_openYear);
    m_billNo->clear();
    m_date->setDate(h.Date);
    m_script->setText(h.Script);
    // Proposes the year after the open one as the target.
    m_year->setText(QString::number(m_openYear + 1));
    m_open->setChecked(false);
}

int TCloFrm::Open() {
    try {
        Load();
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        // A failed load shows the error and returns Rejected without showing the dialog.
        return QDialog::Rejected;
    }
    return exec();
}

void TCloFrm::SpeedButton1Click() {
    reject();
}

void TCloFrm::SpeedButton2Click() {
    const QString typed = m_year->text().trimmed();
    bool ok = false;
    const int year = typed.toInt(&ok);
    // Accepts whole numbers from 2550 to 9999 only. Example: "2567" passes, while "2549", "25a7"
    // and an empty box show the error and put the focus back in the field.
    if (!ok || year <= 2549 || year > 9999) {
        Msg::Error(ClosingWrongYearMessage(typed), this);
        m_year->setFocus();
        return;
    }
    // Confirmation comes before any database work.
    if (!Msg::Question(ClosingQuestion(m_openYear, year), this)) return;
    TClosingSummary summary;
    // The progress window lives for the whole handler. The error and success paths hide it
    // explicitly; the other early returns leave it to its destruction.
    TProFrm progress(this);
    try {
        // Non-empty text is the refusal to show; empty text lets the closing go on.
        const QString refused = CheckClosing(m_db, m_openYear, year);
        if (!refused.isEmpty()) {
            Msg::Error(refused, this);
            return;
        }
        // Any target state other than Missing needs the user's explicit consent to replace it.
        if (InspectClosingTarget(m_db, year).State != TClosingTarget::Missing &&
            !Msg::Question(ClosingReplaceQuestion(year), this))
            return;
        TClosingHeader h;
        h.BillNo = m_billNo->text().trimmed();
        // An invalid picker date falls back to the default header's date.
        h.Date = m_date->date().isValid() ? m_date->date() : DefaultClosingHeader(m_openYear).Date;
        h.Script = m_script->text().trimmed();
        TClosingHooks hooks;
        hooks.Progress = progress.Reporter();
        // CloseYear reports through the progress window's reporter; summary is assigned only when
        // it returns normally.
        summary = CloseYear(m_db, m_openYear, year, h, hooks);
    } catch (const OrvError& e) {
        progress.hide();
        Msg::Error(e.message(), this);
        return;
    }
    progress.hide();
    QString done = ClosingDoneMessage;
    // A non-empty Backup names the copy kept of the target year's earlier data.
    if (!summary.Backup.isEmpty())
        done += QStringLiteral("\nข้อมูลปี %1 ชุดเดิมเก็บสำรองไว้ในชื่อ %2").arg(year).arg(summary.Backup);
    Msg::Information(done, this);
    // Without the tick the dialog stays open after a successful closing and m_newYear stays 0.
    if (m_open->isChecked()) {
        m_newYear = year;
        accept();
    }
}
