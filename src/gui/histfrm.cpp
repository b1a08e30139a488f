/*
 * Shows the edit history held by the database in a dialog: a list of changes above, and for the
 * selected change each column's value before and after, with edited columns highlighted. A
 * positive line restricts the list to that ledger line. Zero or less shows the whole year, with
 * date, user and activity filters and a button that reads the history again. Reload fills the list
 * and selects its last row, and the current-cell change then calls ShowEntry.
 */
#include "gui/histfrm.h"

#include "common/accelerators.h"
#include "gui/datefield.h"
#include "gui/formconventions.h"
#include "ledger/activities.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QHash>

const QString HistoryLineCaption = QStringLiteral("ประวัติการแก้ไข");
const QString HistoryYearCaption = QStringLiteral("ประวัติการแก้ไขข้อมูล");

namespace {

// Builds a read-only table that selects one whole row at a time, with as many columns as headings
// and no row header; the last column takes the spare width.
QTableWidget* Table(QWidget* parent, const QString& name, const QStringList& headings) {
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Writes one row from texts, one new item per column, so the row must already exist. Marked rows
// are bold on a pale yellow background; the history list never marks its rows.
void SetRow(QTableWidget* t, int row, const QStringList& texts, bool marked = false) {
    for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts.at(c));
        if (marked) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setBackground(QColor(255, 240, 170));
        }
        t->setItem(row, c, item);
    }
}

} // namespace

// Creates the widgets and then reads the history once. For a line history the filter members stay
// null, and Reload never touches them in that case.
THisFrm::THisFrm(TDataUtil& db, qint64 line, QWidget* parent)
    : QDialog(parent), m_db(db), m_line(line) {
    setObjectName(QStringLiteral("HisFrm"));
    setWindowTitle(line > 0 ? HistoryLineCaption : HistoryYearCaption);
    resize(980, 620);
    auto* layout = new QVBoxLayout(this);

    // The filters start at one month before today and end today, so the first read covers the last
    // month.
    if (line <= 0) {
        auto* filters = new QHBoxLayout;
        m_from = new TDateField(this);
        m_from->setObjectName(QStringLiteral("DateFrom"));
        m_to = new TDateField(this);
        m_to->setObjectName(QStringLiteral("DateTo"));
        m_from->setDate(QDate::currentDate().addMonths(-1));
        m_to->setDate(QDate::currentDate());
        m_users = new QComboBox(this);
        m_users->setObjectName(QStringLiteral("Users"));
        m_users->addItem(QStringLiteral("ทุกคน"), QString());
        for (const QString& u : HistoryUsers(db))
            m_users->addItem(u, u);
        m_activities = new QComboBox(this);
        m_activities->setObjectName(QStringLiteral("Activities"));
        FillList(m_activities, MainActivityItems(db));
        // Inserted after FillList so that it comes first and is selected, carrying 0 as its data.
        // The first users item likewise carries an empty string. Reload passes whichever data is
        // selected to the filter unchanged.
        m_activities->insertItem(0, QStringLiteral("ทุกกิจกรรม"), QVariant(qlonglong(0)));
        m_activities->setCurrentIndex(0);
        auto* show =
            new QPushButton(WithAccelerator(QStringLiteral("แสดง"), QLatin1Char('S')), this);
        show->setObjectName(QStringLiteral("Show"));
        connect(show, &QPushButton::clicked, this, [this] { Reload(); });
        auto label = [this](const QString& text, QWidget* buddy) {
            auto* l = new QLabel(text, this);
            l->setBuddy(buddy);
            return l;
        };
        filters->addWidget(label(QStringLiteral("ตั้งแต่วันที่"), m_from));
        filters->addWidget(m_from);
        filters->addWidget(label(QStringLiteral("ถึงวันที่"), m_to));
        filters->addWidget(m_to);
        filters->addWidget(label(QStringLiteral("ผู้ใช้"), m_users));
        filters->addWidget(m_users);
        filters->addWidget(label(QStringLiteral("กิจกรรม"), m_activities));
        filters->addWidget(m_activities, 1);
        filters->addWidget(show);
        layout->addLayout(filters);
    }

    auto* split = new QSplitter(Qt::Vertical, this);
    m_list =
        Table(split, QStringLiteral("List"),
              {QStringLiteral("วันเวลา"), QStringLiteral("ผู้ใช้"), QStringLiteral("การทำงาน"),
               QStringLiteral("การเปลี่ยนแปลง"), QStringLiteral("ข้อมูล"), QStringLiteral("เลขที่")});
    m_values =
        Table(split, QStringLiteral("Values"),
              {QStringLiteral("ช่องข้อมูล"), QStringLiteral("ก่อนแก้ไข"), QStringLiteral("หลังแก้ไข")});
    m_values->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    split->addWidget(m_list);
    split->addWidget(m_values);
    layout->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Count"));
    bottom->addWidget(m_count, 1);
    auto* close = new QPushButton(WithAccelerator(QStringLiteral("ปิด"), QLatin1Char('C')), this);
    close->setObjectName(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // Connected before the first Reload, so the selection that Reload makes already fills the
    // values table.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) { ShowEntry(row); });
    Reload();
}

// Builds the filter from the line alone, or else from the four filter widgets, and reads the
// entries into m_entries. ShowEntry indexes that same list by row.
void THisFrm::Reload() {
    THistoryFilter f;
    if (m_line > 0) {
        f.Line = m_line;
    } else {
        f.From = m_from->date();
        f.To = m_to->date();
        f.User = m_users->currentData().toString();
        f.Main = m_activities->currentData().toLongLong();
    }
    m_entries = ReadHistory(m_db, f);
    // Clearing to zero first drops every old item before the table is resized to the new count.
    m_list->setRowCount(0);
    m_list->setRowCount(int(m_entries.size()));
    for (int i = 0; i < m_entries.size(); ++i) {
        const THistoryEntry& e = m_entries.at(i);
        // An event entry has no table or record: its data column shows the After text, and its
        // number column stays empty.
        SetRow(m_list, i,
               {HistoryTimeText(e.When), e.User,
                e.OpName.isEmpty() ? QStringLiteral("-") : e.OpName, HistoryKindWord(e.Kind),
                e.Kind == hkEvent ? e.After : HistoryTableWord(e.Table),
                e.Kind == hkEvent ? QString() : QString::number(e.Record)});
    }
    m_list->resizeColumnsToContents();
    m_count->setText(QStringLiteral("%1 รายการ").arg(m_entries.size()));
    // Selecting the last row makes the table emit currentCellChanged, which shows that entry. With
    // no entries nothing is selected, so the values table is cleared here directly.
    if (!m_entries.isEmpty())
        m_list->setCurrentCell(int(m_entries.size()) - 1, 0);
    else
        ShowEntry(-1);
}

// Lists every column name found in the before or after snapshot. The before order comes first,
// then any names only in after. Each row shows the before and after values, and a value missing on
// one side shows as empty text. A row out of range, such as -1, just leaves the table empty.
void THisFrm::ShowEntry(int row) {
    m_values->setRowCount(0);
    if (row < 0 || row >= m_entries.size()) return;
    const THistoryEntry& e = m_entries.at(row);
    const auto before = SnapshotValues(e.Table, e.Before), after = SnapshotValues(e.Table, e.After);
    QHash<QString, QString> old, now;
    QStringList names;
    for (const auto& [name, value] : before) {
        old.insert(name, value);
        names << name;
    }
    for (const auto& [name, value] : after) {
        now.insert(name, value);
        if (!old.contains(name)) names << name;
    }
    const QStringList changed = ChangedColumns(e);
    m_values->setRowCount(int(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        const QString& n = names.at(i);
        // Only edits are highlighted, and only on the columns that ChangedColumns names for the
        // entry.
        SetRow(m_values, i, {n, old.value(n), now.value(n)},
               e.Kind == hkEdit && changed.contains(n));
    }
}
