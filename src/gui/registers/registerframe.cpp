/*
 * Implements the shared register dialog: a page control holding a read-only record grid and an
 * edit page, and a bar whose buttons change meaning with m_listing. Subclasses supply the rows,
 * field loading, saving and deleting through the pure virtuals. This class fixes the order of
 * those calls and turns an OrvError from any of them into an error message. Each grid row carries
 * its record number in column 0's UserRole, which CurrentId, Locate and Reopen read back. After a
 * save the grid is refilled and positioned on the saved record; after a delete it stays near the
 * same row position.
 */
#include "gui/registers/registerframe.h"

#include "common/errors.h"
#include "gui/formconventions.h"
#include "gui/keyboard.h"
#include "gui/messages.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each bar button shows icon and text side by side, with a minimum width of 96 so short captions
// keep a common width.
QToolButton* BarButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(96);
    return b;
}

} // namespace

TRegisterFrame::TRegisterFrame(QWidget* parent) : QDialog(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_listPage = new QWidget;
    m_listPage->setObjectName(QStringLiteral("TabSheet1"));
    m_listPage->setProperty("Tag", 1);
    m_editPage = new QWidget;
    m_editPage->setObjectName(QStringLiteral("TabSheet2"));
    m_editPage->setProperty("Tag", 0);
    m_pages->addTab(m_listPage, QString());
    m_pages->addTab(m_editPage, QStringLiteral("เพิ่ม/แก้ไขข้อมูล"));

    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(4, 4, 4, 4);
    m_grid = new QTableWidget(m_listPage);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The grid never edits in place; all editing goes through the edit page.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The filter sees the grid's resizes, so columns are refitted to their percentages whenever
    // the grid changes size.
    m_grid->installEventFilter(this);
    listLayout->addWidget(m_grid);

    auto* editOuter = new QVBoxLayout(m_editPage);
    editOuter->setContentsMargins(16, 16, 16, 16);
    m_editLayout = new QGridLayout;
    m_editLayout->setHorizontalSpacing(8);
    m_editLayout->setVerticalSpacing(10);
    editOuter->addLayout(m_editLayout);
    editOuter->addStretch(1);
    outer->addWidget(m_pages, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    m_button1 = BarButton(QStringLiteral("SpeedButton1"), bar);
    m_button3 = BarButton(QStringLiteral("SpeedButton3"), bar);
    m_button2 = BarButton(QStringLiteral("SpeedButton2"), bar);
    m_button2->setText(QStringLiteral("ยกเลิก"));
    m_button2->setToolTip(QStringLiteral("ปิดหน้าต่าง"));
    SetGlyph(30, m_button2);
    barLayout->addWidget(m_button1);
    barLayout->addWidget(m_button3);
    barLayout->addStretch(1);
    barLayout->addWidget(m_button2); // kept at the right end of the bar by the layout
    outer->addWidget(bar);

    connect(m_button1, &QToolButton::clicked, this, &TRegisterFrame::SpeedButton1Click);
    connect(m_button3, &QToolButton::clicked, this, &TRegisterFrame::SpeedButton3Click);
    connect(m_button2, &QToolButton::clicked, this, &TRegisterFrame::SpeedButton2Click);
    // Double-click and the first list key both open the current record for editing.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    BindListKeys(
        m_grid, [this] { DBGrid1DblClick(); },
        [this] {
            // The second list key runs SpeedButton3Click only while listing, where that button
            // deletes; while editing the same call would cancel instead.
            if (m_listing) SpeedButton3Click();
        });
    InstallEnterAdvance(this);
    // The dialog starts on the list page with the add/delete captions.
    SetListMode(true);
}

void TRegisterFrame::SetColumns(const QStringList& titles, const QList<int>& percentages,
                                const QList<bool>& amounts) {
    // The column count follows titles. Percentages and amount flags are kept for AddRow's
    // alignment and for refitting on every resize.
    m_grid->setColumnCount(int(titles.size()));
    m_grid->setHorizontalHeaderLabels(titles);
    m_percentages = percentages;
    m_amounts = amounts;
    FitGrid();
}

void TRegisterFrame::AddRow(qint64 id, const QStringList& cells) {
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    // Cells beyond the column count are dropped, and a short list leaves the trailing columns
    // without items.
    for (int c = 0; c < cells.size() && c < m_grid->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells.at(c));
        if (c < m_amounts.size() && m_amounts.at(c))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only column 0 holds the record number, so CurrentId and Locate depend on that cell
        // existing.
        if (c == 0) item->setData(Qt::UserRole, qlonglong(id));
        m_grid->setItem(row, c, item);
    }
}

void TRegisterFrame::FitGrid() {
    // With no percentages set, the columns keep whatever widths they have.
    if (!m_percentages.isEmpty()) FitColumns(m_grid, m_percentages, true);
}

bool TRegisterFrame::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_grid && e->type() == QEvent::Resize) FitGrid();
    // The event is always passed on, so the grid still handles its own resize after the refit.
    return QDialog::eventFilter(obj, e);
}

void TRegisterFrame::SetListMode(bool listing) {
    m_listing = listing;
    // SetEditMode switches the page and the two button captions. The close button is hidden while
    // editing, so the edit ends only through save or cancel.
    SetEditMode(m_pages, listing, m_button1, m_button3);
    m_button2->setVisible(listing);
}

qint64 TRegisterFrame::CurrentId() const {
    const int row = m_grid->currentRow();
    // Returns -1 for no current row, an out-of-range row or a row without a column-0 item, for
    // example on an empty grid.
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0)) return -1;
    return m_grid->item(row, 0)->data(Qt::UserRole).toLongLong();
}

void TRegisterFrame::Locate(qint64 id) {
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (m_grid->item(r, 0) && m_grid->item(r, 0)->data(Qt::UserRole).toLongLong() == id) {
            m_grid->setCurrentCell(r, 0);
            return;
        }
    }
    // An id not in the grid, such as -1 or a just-deleted record, falls back to the first row; an
    // empty grid keeps no current cell.
    if (m_grid->rowCount() > 0) m_grid->setCurrentCell(0, 0);
}

void TRegisterFrame::Reopen(qint64 locate) {
    // Rows are cleared first, so a FillGrid that throws partway leaves only the rows it added
    // before the error, and Locate still runs on them.
    m_grid->setRowCount(0);
    try {
        FillGrid();
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
    Locate(locate);
}

void TRegisterFrame::DBGrid1DblClick() {
    if (!m_listing) return;
    const qint64 id = CurrentId();
    if (id < 0) return;
    try {
        StartEdit(id);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    // m_edited is set only after StartEdit succeeds, so a failed load shows its message and stays
    // in list mode.
    m_edited = id;
    SetListMode(false);
    if (QWidget* f = FirstField()) f->setFocus();
}

void TRegisterFrame::SpeedButton1Click() {
    if (m_listing) {
        // -1 marks a new record for SaveRecord; the page switches before StartAdd fills the
        // fields.
        m_edited = -1;
        SetListMode(false);
        StartAdd();
        if (QWidget* f = FirstField()) f->setFocus();
        return;
    }
    // SaveRecord takes the id by reference and turns -1 into the new record number. Example:
    // adding record 42 gives id -1 → 42, m_lastSaved becomes 42, and the refilled grid's cursor
    // lands on 42.
    qint64 id = m_edited;
    try {
        // A false return or an OrvError keeps the edit page open with everything typed still in
        // place.
        if (!SaveRecord(id)) return;
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    m_lastSaved = id;
    SetListMode(true);
    Reopen(id);
    m_edited = -1;
}

void TRegisterFrame::SpeedButton3Click() {
    // Cancel: back to the list without saving. The grid is not refilled, so its rows and cursor
    // are as they were.
    if (!m_listing) {
        SetListMode(true);
        m_edited = -1;
        return;
    }
    const qint64 id = CurrentId();
    if (id < 0) return;
    // The row position is taken before the refill, so the cursor can return near the deleted
    // record.
    const int row = m_grid->currentRow();
    try {
        // DeleteQuestion sits inside the try as well. A "no" answer returns with the record and
        // grid untouched.
        if (!Msg::Question(DeleteQuestion(id), this)) return;
        DeleteRecord(id);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
        return;
    }
    Reopen(-1);
    // The cursor stays at the deleted row's index, or moves to the new last row when the last row
    // went. Example: deleting index 4 of 5 rows leaves 4 rows, and the cursor goes to index 3.
    if (m_grid->rowCount() > 0) m_grid->setCurrentCell(qMin(row, m_grid->rowCount() - 1), 0);
}

void TRegisterFrame::SpeedButton2Click() {
    // The close button always accepts, so this path never gives a rejected result.
    accept();
}
