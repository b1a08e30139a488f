/*
 * Shows five read-only register pages in tabs, each a grid over a TRowsModel of display strings
 * with a parallel list of record ids, and a bottom bar for printing, spreadsheet export and
 * closing. Each tab change runs PageControl1Change, which calls FillPage inside a handler for
 * OrvError. FillPage reads one list from the data layer, turns each item into a row of cell texts
 * in column order, hands rows and ids to that page's model, and rewrites the shared totals label.
 * The accounts page goes through FillAccounts, which keeps the current account, then refills the
 * passbook grid below it through DBGrid1Change. While it refills, m_filling stops the selection
 * signal from loading the passbook a second time.
 */
#include "gui/registers/shwfrm.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datamodule.h"
#include "export/relatedexport.h"
#include "gui/askchoice.h"
#include "gui/formconventions.h"
#include "gui/keyboard.h"
#include "gui/messages.h"
#include "gui/reports/datefrm.h"
#include "registers/related.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

// A read-only grid of texts: the pages hold up to a year's rows, which a
// plain model shows without a widget per cell.
class TRowsModel : public QAbstractTableModel {
public:
    // How a column's cells are placed horizontally; check columns are centred whatever this says.
    enum TAlign { aLeft, aCenter, aRight };
    struct Column {
        QString Title;
        TAlign Align = aLeft;
        bool Check = false; // a tick from the texts "1" / "0"
        QString Group;      // the heading over a run of columns
    };
    // The header role TGroupHeader asks for to read a column's Group; one above Qt::UserRole,
    // because data() already uses Qt::UserRole for the row's record id.
    static constexpr int GroupRole = Qt::UserRole + 1;
    TRowsModel(std::vector<Column> columns, QObject* parent)
        : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

    // rows[i] and ids[i] describe the same record, so both vectors must be built in step. The
    // model reset makes views drop their current index, which is why FillAccounts and
    // DBGrid1Change set one again afterwards.
    void SetRows(std::vector<QStringList> rows, std::vector<qint64> ids) {
        beginResetModel();
        m_rows = std::move(rows);
        m_ids = std::move(ids);
        endResetModel();
    }
    // Gives 0 for any row outside the ids, including the -1 of an invalid index; callers read 0 as
    // no record, as SpeedButton1Click does with its <= 0 check.
    qint64 IdAt(int row) const {
        return row >= 0 && size_t(row) < m_ids.size() ? m_ids[size_t(row)] : 0;
    }
    // Linear search returning the first matching row, or -1 when the id is not listed (for example
    // 0, or an account that was deleted).
    int RowOf(qint64 id) const {
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (m_ids[i] == id) return int(i);
        return -1;
    }

    // A flat table: no index has children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // A row with fewer texts than there are columns shows blank cells, because
        // QStringList::value gives an empty string past the end.
        if (!index.isValid() || size_t(index.row()) >= m_rows.size()) return QVariant();
        const Column& c = m_columns[size_t(index.column())];
        const QString text = m_rows[size_t(index.row())].value(index.column());
        switch (role) {
        case Qt::DisplayRole:
            // A check column shows no text, only its tick.
            return c.Check ? QVariant() : QVariant(text);
        case Qt::CheckStateRole:
            // Only the exact text "1" is ticked; "0", an empty text or anything else is unticked.
            return c.Check ? QVariant(text == QLatin1String("1") ? Qt::Checked : Qt::Unchecked)
                           : QVariant();
        case Qt::TextAlignmentRole: {
            const Qt::Alignment h = c.Align == aRight               ? Qt::AlignRight
                                    : c.Align == aCenter || c.Check ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        // The record id of the row, the same value IdAt returns.
        case Qt::UserRole:
            return QVariant(qlonglong(IdAt(index.row())));
        default:
            return QVariant();
        }
    }
    // Vertical sections and out-of-range columns get the base class's default headers.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_columns.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole) return m_columns[size_t(section)].Title;
        // An empty group means the column is drawn as a plain full-height header.
        if (role == GroupRole) return m_columns[size_t(section)].Group;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<Column> m_columns;
    std::vector<QStringList> m_rows;
    std::vector<qint64> m_ids;
};

// Column titles under group headings: a column with a group shows the
// group's heading across its whole run of columns above its own title.
class TGroupHeader : public QHeaderView {
public:
    explicit TGroupHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // Every section is twice the normal height so a group band fits above the title; ungrouped
    // columns fill the whole height.
    QSize sectionSizeFromContents(int logicalIndex) const override {
        QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
        s.setHeight(2 * s.height());
        return s;
    }
    // A grouped column draws its own title in the lower half and its share of the group band in
    // the upper half.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const QString group = Group(logicalIndex);
        if (group.isEmpty()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // For a 40-pixel rect, half is 20: the title gets the lower 20 pixels. With an odd height
        // the extra pixel goes to the title.
        const int half = rect.height() / 2;
        QHeaderView::paintSection(
            painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half),
            logicalIndex);
        // The run of columns sharing the group, as one box.
        int first = logicalIndex, last = logicalIndex;
        // Walks neighbouring sections with the same group text. In the advances grid, sections 0
        // to 4 share one group, so painting section 2 gives first 0 and last 4.
        while (first > 0 && Group(first - 1) == group)
            --first;
        while (last + 1 < count() && Group(last + 1) == group)
            ++last;
        // Viewport positions, so the band covers the whole run even when part of it is scrolled
        // out of view.
        const int left = sectionViewportPosition(first);
        const int right = sectionViewportPosition(last) + sectionSize(last);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        // The box spans the whole run; each section in the run draws that same box.
        opt.rect = QRect(left, rect.top(), right - left, half);
        opt.section = logicalIndex;
        opt.text = group;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        painter->save();
        // Clipping to this section's own width keeps each section's piece of the band inside its
        // own area, so the pieces join into one box with the text centred across the run.
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }

private:
    // Empty when no model is set, so the header then paints like a plain one.
    QString Group(int section) const {
        return model()
                   ? model()->headerData(section, Qt::Horizontal, TRowsModel::GroupRole).toString()
                   : QString();
    }
};

namespace {

using A = TRowsModel;

// A plain, unticked column under a group heading.
TRowsModel::Column Grouped(const QString& group, const QString& title,
                           TRowsModel::TAlign align = TRowsModel::aLeft) {
    return {title, align, false, group};
}

// A raised-on-hover tool button for the bottom bar, with the glyph number passed to SetGlyph and
// at least 110 pixels wide.
QToolButton* BarButton(const QString& name, int glyph, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    SetGlyph(glyph, b);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(110);
    return b;
}

// A read-only grid that selects one whole row at a time. Row height is the font height plus 6
// pixels. A stretch of -1 leaves every column at interactive width.
QTableView* NewGrid(const QString& name, TRowsModel* model, int stretch, QWidget* parent) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Every grid fills its panel: one column takes what the others leave.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (stretch >= 0) g->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    return g;
}

// A page's panel: the caption tab above its contents.
TPanel* NewPanel(int tag, const QString& caption, QWidget* content, QWidget* parent) {
    // The content sits inside the panel with 2-pixel margins.
    auto* p = new TPanel(tag, caption, parent);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(content);
    return p;
}

// Returned without a parent; QTabWidget::addTab reparents it.
QWidget* Page(const QString& name, QWidget* content) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(content);
    return w;
}

// Short forms for the date and amount cell texts used by every page.
QString D(const QString& text) {
    return RelatedDateCell(text);
}
QString N(Money m) {
    return RelatedAmountCell(m);
}

} // namespace

TShwFrm::TShwFrm(TDatFrm& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("ShwFrm"));
    setWindowTitle(QStringLiteral("ทะเบียนคุมเงินที่เกี่ยวข้อง"));
    resize(840, 481);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    // Column order in each model must match the field order pushed for it in FillPage,
    // FillAccounts or DBGrid1Change; for the accounts that is number, name, balance.
    m_accountRows = new TRowsModel({{QStringLiteral("เลขบัญชี"), A::aCenter},
                                    {QStringLiteral("ชื่อบัญชี")},
                                    {QStringLiteral("คงเหลือ"), A::aRight}},
                                   this);
    m_passbookRows = new TRowsModel({{QStringLiteral("วันที่"), A::aCenter},
                                     {QStringLiteral("ที่เอกสาร")},
                                     {QStringLiteral("รายการ")},
                                     {QStringLiteral("ฝาก"), A::aRight},
                                     {QStringLiteral("ถอน"), A::aRight},
                                     {QStringLiteral("คงเหลือ"), A::aRight}},
                                    this);
    m_categoryRows = new TRowsModel(
        {{QStringLiteral("ชื่อหมวดรายจ่าย")}, {QStringLiteral("จำนวนเงิน"), A::aRight}}, this);
    const QString lent = QStringLiteral("รายการยืม"), docs = QStringLiteral("ส่งใช้เป็นเอกสาร"),
                  cash = QStringLiteral("ส่งใช้เป็นเงินสด");
    // Twelve columns: five under the first heading, three each under the next two, and an
    // ungrouped balance. This matches the twelve fields pushed for rpAdvances and the twelve
    // widths set below.
    m_debtRows = new TRowsModel({Grouped(lent, QStringLiteral("กิจกรรม")),
                                 Grouped(lent, QStringLiteral("ที่เอกสาร")),
                                 Grouped(lent, QStringLiteral("วันที่"), A::aCenter),
                                 Grouped(lent, QStringLiteral("ผู้ยืม")),
                                 Grouped(lent, QStringLiteral("ยอดยืม"), A::aRight),
                                 Grouped(docs, QStringLiteral("เลขที่")),
                                 Grouped(docs, QStringLiteral("วันที่"), A::aCenter),
                                 Grouped(docs, QStringLiteral("จำนวนเงิน"), A::aRight),
                                 Grouped(cash, QStringLiteral("ที่เอกสาร")),
                                 Grouped(cash, QStringLiteral("วันที่"), A::aCenter),
                                 Grouped(cash, QStringLiteral("จำนวนเงิน"), A::aRight),
                                 {QStringLiteral("คงเหลือ"), A::aRight}},
                                this);
    // The last column is a tick, fed "1" or "0" from FullyWithdrawn in FillPage.
    m_govenRows = new TRowsModel({{QStringLiteral("กิจกรรม")},
                                  {QStringLiteral("ที่เอกสาร")},
                                  {QStringLiteral("วันที่"), A::aCenter},
                                  {QStringLiteral("ประเภท")},
                                  {QStringLiteral("จำนวนเงิน"), A::aRight},
                                  {QStringLiteral("ถอนเมื่อ"), A::aCenter},
                                  {QStringLiteral("ที่เอกสาร")},
                                  {QStringLiteral("จำนวนเงิน"), A::aRight},
                                  {QStringLiteral("ถอนแล้ว"), A::aCenter, true}},
                                 this);
    const QString borrower = QStringLiteral("กิจกรรมผู้ยืม"), lender = QStringLiteral("กิจกรรมให้ยืม"),
                  details = QStringLiteral("รายละเอียดการยืม/คืนเงิน");
    // Eight columns in three groups. Its grid is built with no stretched column.
    m_borrowRows = new TRowsModel({Grouped(borrower, QStringLiteral("กิจกรรมหลัก")),
                                   Grouped(borrower, QStringLiteral("กิจกรรมย่อย")),
                                   Grouped(lender, QStringLiteral("กิจกรรมหลัก")),
                                   Grouped(lender, QStringLiteral("กิจกรรมย่อย")),
                                   Grouped(details, QStringLiteral("ที่เอกสาร")),
                                   Grouped(details, QStringLiteral("ลว."), A::aCenter),
                                   Grouped(details, QStringLiteral("จำนวนเงิน"), A::aRight),
                                   Grouped(details, QStringLiteral("คืนเมื่อ"), A::aCenter)},
                                  this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    // 1: the accounts above, the chosen account's passbook below.
    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setToolTip(QStringLiteral("เลื่อนขึ้น/ลงเพื่อปรับมุมมอง"));
    // The name column of the accounts and the description column of the passbook take the spare
    // width.
    m_accounts = NewGrid(QStringLiteral("DBGrid1"), m_accountRows, 1, nullptr);
    m_passbook = NewGrid(QStringLiteral("DBGrid2"), m_passbookRows, 2, nullptr);
    m_splitter->addWidget(
        NewPanel(1, QStringLiteral("รายชื่อบัญชีเงินฝากธนาคาร .-"), m_accounts, nullptr));
    m_splitter->addWidget(NewPanel(
        2, QStringLiteral("รายการฝาก/ถอนเงินฝาก .- (ดับเบิ้ลคลิกบรรทัดที่ต้องการลบ)"), m_passbook, nullptr));
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    m_pages->addTab(Page(QStringLiteral("TabSheet1"), m_splitter),
                    QStringLiteral("บัญชีเงินฝากธนาคาร"));
    // 2 to 5.
    m_categories = NewGrid(QStringLiteral("DBGrid3"), m_categoryRows, 0, nullptr);
    m_pages->addTab(
        Page(QStringLiteral("TabSheet2"),
             NewPanel(3, QStringLiteral("ยอดเงินรวมหมวดรายจ่าย .-"), m_categories, nullptr)),
        QStringLiteral("เงินคงเหลือหมวดรายจ่าย"));
    m_debts = NewGrid(QStringLiteral("GDebt"), m_debtRows, 3, nullptr);
    m_pages->addTab(Page(QStringLiteral("TabSheet3"),
                         NewPanel(4, QStringLiteral("รายละเอียดลูกหนี้เงินยืม .-"), m_debts, nullptr)),
                    QStringLiteral("ลูกหนี้เงินยืม"));
    m_goven = NewGrid(QStringLiteral("GGov"), m_govenRows, 0, nullptr);
    m_pages->addTab(
        Page(QStringLiteral("TabSheet4"),
             NewPanel(5, QStringLiteral("รายละเอียดการส่งฝากต้นสังกัด .-"), m_goven, nullptr)),
        QStringLiteral("รายการส่งฝากต้นสังกัด"));
    m_borrow = NewGrid(QStringLiteral("XGrid"), m_borrowRows, -1, nullptr);
    // The grouped grids get a TGroupHeader in place of the header NewGrid set up, so that header's
    // resize modes are lost.
    for (QTableView* g : {m_debts, m_borrow}) {
        auto* h = new TGroupHeader(g);
        h->setDefaultAlignment(Qt::AlignCenter);
        h->setHighlightSections(false);
        g->setHorizontalHeader(h);
    }
    // Re-applies the stretch NewGrid gave column 3 of the advances grid, which went with the old
    // header. The borrowing grid had no stretch to restore.
    m_debts->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_pages->addTab(Page(QStringLiteral("TabSheet5"), m_borrow),
                    QStringLiteral("รายการยืมระหว่างกิจกรรม"));
    outer->addWidget(m_pages, 1);

    // Starting widths in characters; the stretched column takes the rest.
    const int ch = fontMetrics().averageCharWidth();
    // Sets widths from column 0 on; columns past the list keep the default width. Each list here
    // has one width per column.
    auto widths = [ch](QTableView* g, std::initializer_list<int> w) {
        int c = 0;
        for (int n : w)
            g->setColumnWidth(c++, n * ch);
    };
    // Runs after the headers are replaced, because setting widths before would have set them on
    // the discarded headers.
    widths(m_accounts, {22, 40, 18});
    widths(m_passbook, {12, 12, 40, 14, 14, 14});
    widths(m_categories, {50, 20});
    widths(m_debts, {18, 9, 10, 20, 12, 8, 10, 12, 9, 10, 12, 12});
    widths(m_goven, {30, 10, 10, 22, 13, 10, 10, 13, 8});
    widths(m_borrow, {20, 20, 20, 20, 10, 10, 12, 10});

    // One totals label for every page; each fill overwrites it, so it shows the totals of the page
    // filled last.
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("TotalsLabel"));
    m_totals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    outer->addWidget(m_totals);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(4, 2, 4, 2);
    m_excel = BarButton(QStringLiteral("SpeedButton3"), 8, QStringLiteral("บันทึกเอ็กเซล"), bar);
    m_print = BarButton(QStringLiteral("SpeedButton1"), 26, QStringLiteral("พิมพ์"), bar);
    m_close = BarButton(QStringLiteral("SpeedButton2"), 30, QStringLiteral("ยกเลิก"), bar);
    bl->addStretch(1);
    bl->addWidget(m_excel);
    bl->addWidget(m_print);
    bl->addWidget(m_close);
    outer->addWidget(bar);

    // The default report chooser offers two formats and writes the pick to index; a false return
    // means cancel.
    ChooseReport = [this](int& index) {
        return AskChoice(QStringLiteral("เลือกรูปแบบรายงาน"), QStringLiteral("สรุปยอดคงเหลือเงินฝาก"),
                         QStringLiteral("รายละเอียดฝาก/ถอนบัญชีที่เลือก"), index, this);
    };
    // The default date-range prompt, tied to the open fiscal year.
    AskRange = [this](QDate& from, QDate& to) {
        return AskDates(true, from, to, this, m_dm.OpenYearNumber());
    };

    // Every visit to a tab reads its data again.
    connect(m_pages, &QTabWidget::currentChanged, this, &TShwFrm::PageControl1Change);
    // m_filling also skips this while FillAccounts resets and reselects, because FillAccounts
    // loads the passbook once itself afterwards.
    connect(m_accounts->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // The passbook follows the account only while its page is up.
        if (!m_filling && m_pages->currentIndex() == rpBankAccounts) DBGrid1Change();
    });
    // A double-click and the key binding both lead to the same delete prompt.
    connect(m_passbook, &QTableView::doubleClicked, this, [this] { DBGrid2DblClick(); });
    BindListKeys(m_passbook, {}, [this] { DBGrid2DblClick(); });
    connect(m_excel, &QToolButton::clicked, this, &TShwFrm::SpeedButton3Click);
    connect(m_print, &QToolButton::clicked, this, &TShwFrm::SpeedButton1Click);
    connect(m_close, &QToolButton::clicked, this, &TShwFrm::SpeedButton2Click);
}

int TShwFrm::Open() {
    Load();
    return exec();
}

// setCurrentIndex emits currentChanged only when the index actually changes. When the accounts
// page is already up, the handler is called directly, so either way the page is filled once.
void TShwFrm::Load() {
    if (m_pages->currentIndex() != rpBankAccounts)
        m_pages->setCurrentIndex(rpBankAccounts); // fills it
    else
        PageControl1Change(rpBankAccounts);
}

// nullptr for a page number outside the five pages.
QTableView* TShwFrm::PageGrid(int page) const {
    switch (page) {
    case rpBankAccounts:
        return m_accounts;
    case rpCategories:
        return m_categories;
    case rpAdvances:
        return m_debts;
    case rpAgencyDeposits:
        return m_goven;
    case rpBorrowing:
        return m_borrow;
    default:
        return nullptr;
    }
}

void TShwFrm::ShowFailure(const QString& message) {
    Msg::Error(message, this);
}

// Only OrvError is caught and shown; any other exception leaves the handler.
void TShwFrm::PageControl1Change(int page) {
    try {
        FillPage(page);
    } catch (const OrvError& e) {
        ShowFailure(e.message());
    }
}

// rows and ids are pushed in step so each row keeps its record id. An unknown page changes
// nothing, and the totals label keeps its old text.
void TShwFrm::FillPage(int page) {
    TDataUtil& db = m_dm.Data();
    std::vector<QStringList> rows;
    std::vector<qint64> ids;
    switch (page) {
    case rpBankAccounts:
        // Passes the current account so the same one stays selected after the refill.
        FillAccounts(CurrentAccount());
        return;
    case rpCategories: {
        const QList<TCategoryTotal> list = CategoryTotals(db);
        for (const TCategoryTotal& c : list) {
            rows.push_back({c.Name, N(c.Balance)});
            ids.push_back(c.Id);
        }
        m_categoryRows->SetRows(std::move(rows), std::move(ids));
        m_totals->setText(CategoryTotalsText(list));
        return;
    }
    case rpAdvances: {
        const QList<TAdvanceLine> list = AdvanceLines(db);
        for (const TAdvanceLine& d : list) {
            rows.push_back({d.Activity, d.BillNo, D(d.DateText), d.Borrower, N(d.Amount), d.DocNo,
                            D(d.DocDate), N(d.Docs), d.CashNo, D(d.CashDate), N(d.Cash),
                            N(d.Outstanding())});
            ids.push_back(d.Id);
        }
        m_debtRows->SetRows(std::move(rows), std::move(ids));
        m_totals->setText(AdvanceTotalsText(list));
        return;
    }
    case rpAgencyDeposits: {
        const QList<TAgencyDeposit> list = AgencyDeposits(db);
        for (const TAgencyDeposit& g : list) {
            rows.push_back({g.Activity, g.BillNo, D(g.DateText), AgencyDepositFormName(g.Form),
                            N(g.Amount), D(g.WithdrawDate), g.WithdrawNo, N(g.Withdrawn),
                            g.FullyWithdrawn() ? QStringLiteral("1") : QStringLiteral("0")});
            ids.push_back(g.Id);
        }
        m_govenRows->SetRows(std::move(rows), std::move(ids));
        m_totals->setText(AgencyDepositTotalsText(list));
        return;
    }
    case rpBorrowing: {
        const QList<TBorrowingLine> list = BorrowingLines(db);
        for (const TBorrowingLine& b : list) {
            rows.push_back({b.BorrowerMain, b.BorrowerSub, b.LenderMain, b.LenderSub, b.BillNo,
                            D(b.DateText), N(b.Amount), D(b.PayDate)});
            ids.push_back(b.Id);
        }
        m_borrowRows->SetRows(std::move(rows), std::move(ids));
        m_totals->setText(BorrowingTotalsText(list));
        return;
    }
    default:
        return;
    }
}

// locate is the account to keep current. When it is not listed, the first row is taken. With no
// accounts, no row is current and the passbook loads for account 0.
void TShwFrm::FillAccounts(qint64 locate) {
    const QList<TBankAccountRow> list = ListBankAccounts(m_dm.Data());
    std::vector<QStringList> rows;
    std::vector<qint64> ids;
    for (const TBankAccountRow& a : list) {
        rows.push_back({a.Number, a.Name, N(a.Balance)});
        ids.push_back(a.Id);
    }
    // Raised around the reset and reselect so the selection signal does not load the passbook
    // meanwhile.
    m_filling = true;
    m_accountRows->SetRows(std::move(rows), std::move(ids));
    int row = m_accountRows->RowOf(locate);
    if (row < 0 && m_accountRows->rowCount() > 0) row = 0;
    if (row >= 0) m_accounts->setCurrentIndex(m_accountRows->index(row, 0));
    m_filling = false;
    m_totals->setText(BankAccountsTotalText(list));
    // Loads the passbook explicitly, because the selection signal was suppressed. This runs
    // whatever page is shown.
    DBGrid1Change();
}

// 0 when no account row is current.
qint64 TShwFrm::CurrentAccount() const {
    const QModelIndex i = m_accounts->currentIndex();
    return i.isValid() ? m_accountRows->IdAt(i.row()) : 0;
}

// Does nothing for an account that is not listed. On the accounts page the selection change loads
// that account's passbook through the connected signal.
void TShwFrm::LocateAccount(qint64 account) {
    const int row = m_accountRows->RowOf(account);
    if (row >= 0) m_accounts->setCurrentIndex(m_accountRows->index(row, 0));
}

// 0 when no passbook row is current.
qint64 TShwFrm::CurrentPassbookRow() const {
    const QModelIndex i = m_passbook->currentIndex();
    return i.isValid() ? m_passbookRows->IdAt(i.row()) : 0;
}

// The lines are cleared first, so a failed read leaves an empty passbook instead of the previous
// account's lines. They are kept in m_passbookLines because DBGrid2DblClick reads the full line by
// row number.
void TShwFrm::DBGrid1Change() {
    std::vector<QStringList> rows;
    std::vector<qint64> ids;
    m_passbookLines.clear();
    try {
        m_passbookLines = PassbookLines(m_dm.Data(), CurrentAccount());
    } catch (const OrvError& e) {
        ShowFailure(e.message());
    }
    rows.reserve(size_t(m_passbookLines.size()));
    ids.reserve(size_t(m_passbookLines.size()));
    for (const TPassbookLine& p : m_passbookLines) {
        rows.push_back({D(p.DateText), p.BillNo, p.Script, N(p.Receive), N(p.Pay), N(p.Balance)});
        ids.push_back(p.Id);
    }
    m_passbookRows->SetRows(std::move(rows), std::move(ids));
    // The first line becomes current, so keys act on it at once.
    if (m_passbookRows->rowCount() > 0) m_passbook->setCurrentIndex(m_passbookRows->index(0, 0));
}

// The view's row indexes m_passbookLines directly; this holds because DBGrid1Change builds the
// model rows in the same order. With no current row the index is -1 and nothing happens.
void TShwFrm::DBGrid2DblClick() {
    const int index = m_passbook->currentIndex().row();
    if (index < 0 || index >= m_passbookLines.size()) return;
    const TPassbookLine& shown = m_passbookLines[index];
    const qint64 row = shown.Id;
    TDataUtil& db = m_dm.Data();
    try {
        // A row some entry still owns changes with that entry only: say which.
        const QString owned = PassbookOwnerMessage(PassbookRowOwner(db, row));
        if (!owned.isEmpty()) {
            Msg::Error(owned, this);
            return;
        }
        // Declining the question returns without refreshing.
        if (!Msg::Question(PassbookDeleteQuestion(shown), this)) return;
        DeletePassbookRow(db, row);
    } catch (const OrvError& e) {
        ShowFailure(e.message());
    }
    // Refreshes the accounts, their balances and the passbook, keeping the same account, after a
    // delete and also after a failure.
    FillAccounts(CurrentAccount());
}

// Picks the report number by page. On the accounts page, a pick of 0 gives the summary report 0;
// any other pick gives report 1, which needs a current account.
void TShwFrm::SpeedButton1Click() {
    const int page = m_pages->currentIndex();
    TReportParams p;
    switch (page) {
    case rpBankAccounts: {
        int index = -1;
        // A missing chooser or a cancelled choice ends silently.
        if (!ChooseReport || !ChooseReport(index)) return;
        p.ReportNo = index == 0 ? 0 : 1;
        if (p.ReportNo == 1) {
            p.Record = CurrentAccount();
            if (p.Record <= 0) {
                Msg::Error(QStringLiteral("ยังไม่ได้เลือกบัญชีเงินฝาก"), this);
                return;
            }
        }
        break;
    }
    case rpCategories:
        p.ReportNo = 4;
        break;
    case rpAdvances:
        p.ReportNo = 3;
        break;
    case rpAgencyDeposits:
        p.ReportNo = 2;
        break;
    case rpBorrowing:
        p.ReportNo = 14;
        break;
    default:
        return;
    }
    // Reports of other registers may not be in this build yet: say so
    // before asking anything.
    const TReportInfo* info = FindReport(p.ReportNo);
    // When the report is not found, the title in the message is empty.
    if (!info || !ReportAvailable(p)) {
        Msg::Error(QStringLiteral("รายงาน \"") + (info ? info->Title : QString()) +
                       QStringLiteral("\" ยังไม่เปิดให้ใช้งาน"),
                   this);
        return;
    }
    // Only reports with a date range ask for one; both ends start at the same default date of the
    // open year.
    if (info->Dates == TReportDates::Range) {
        p.DateFrom = p.DateTo = DefaultDateInYear(m_dm.OpenYearNumber());
        if (!AskRange || !AskRange(p.DateFrom, p.DateTo)) return;
    }
    // With no Printer set, the parameters are built and then dropped.
    if (Printer) Printer(p);
}

// Closes with a rejected result, which Open returns from exec().
void TShwFrm::SpeedButton2Click() {
    reject();
}

void TShwFrm::SpeedButton3Click() {
    const int page = m_pages->currentIndex();
    // Suggests a file in the home folder named after the current page's sheet title.
    QString file = Msg::SaveFileName(
        QStringLiteral("บันทึกเป็นไฟล์สเปรดชีต"),
        QDir::home().filePath(RelatedSheetTitle(page) + QStringLiteral(".xlsx")),
        QStringLiteral("Spread Sheet File(s). (*.xlsx);;All File(s). (*.*)"), this);
    if (file.isEmpty()) return;
    // Adds .xlsx only when there is no suffix at all: "report" becomes "report.xlsx", while
    // "report.txt" is kept.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xlsx");
    try {
        // Exports the page from the data layer rather than from the grid's cells, with the company
        // and owner from the settings.
        ExportRelatedPage(m_dm.Data(), page, m_dm.Settings().Company, m_dm.Settings().Owner, file);
    } catch (const OrvError& e) {
        Msg::Error(QStringLiteral("บันทึกลงใน \"") + file + QStringLiteral("\" ไม่สำเร็จ\n") +
                       e.message(),
                   this);
        // A failure shows the file name and the error text, then skips the success message.
        return;
    }
    Msg::Information(QStringLiteral("บันทึกลงใน \"") + file + QStringLiteral("\" เสร็จแล้ว"), this);
}
