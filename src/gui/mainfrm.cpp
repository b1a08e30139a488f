/*
 * The main window of the budget register. Until the login it shows only a picture. After the login
 * it shows a header with the chosen main activity and sub-activity and their stored purse
 * balances, above a grid of that activity's ledger lines. Start-up runs showEvent, FormActivate,
 * OpenYearNow and RunLogin in turn. Each year opened fires the data module's OnAfterOpen, which
 * rebuilds the report menus, the status bar and the activity lists. Entry, register and report
 * windows are reached through the MainOpeners table, and a menu entry is enabled only while its
 * opener is set. Handlers run inside Guarded, and a background balance check reports through a bar
 * above the grid.
 */
#include "mainfrm.h"

#include "common/accelerators.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/transaction.h"
#include "gui/aboutfrm.h"
#include "gui/askchoice.h"
#include "gui/desktopshortcut.h"
#include "gui/fndfrm.h"
#include "gui/formconventions.h"
#include "gui/histfrm.h"
#include "gui/ledgermodel.h"
#include "gui/logfrm.h"
#include "gui/mainlogic.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/pasfrm.h"
#include "gui/progressfrm.h"
#include "gui/startcheck.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledger/linedeletescope.h"
#include "ledger/maintenance.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// There is one table for the process, built on first use. The availability tests read its members
// each time ApplyMenuState runs, so openers set after the menus are built still enable their
// entries.
TMainOpeners& MainOpeners() {
    static TMainOpeners openers;
    return openers;
}

namespace {

const QString kCaption = QStringLiteral("ทะเบียนคุมงบประมาณหน่วยงานย่อย ปี 2544 for 32/64B. V.3.34");
const QString kDone = QStringLiteral("ดำเนินการเสร็จแล้ว");

// The picture that fills the window until the login: the logo file when
// there is one, else the program's own title picture.
class TPicture : public QWidget {
public:
    explicit TPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
    }
    void setPicture(const QPixmap& pm) {
        m_picture = pm;
        update();
    }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    // With a picture, it is scaled to fit, keeping its aspect ratio, and centred on white. Without
    // one, a gradient, the program's glyph and two title lines are drawn. They are placed from the
    // vertical middle, so they stay centred as the window is resized.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_picture.isNull()) {
            p.fillRect(rect(), Qt::white);
            const QPixmap s =
                m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            p.drawPixmap((width() - s.width()) / 2, (height() - s.height()) / 2, s);
            return;
        }
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, PanelColor(0));
        g.setColorAt(1, PanelColor(13));
        p.fillRect(rect(), g);
        const QPixmap books = GlyphPixmap(5, 96);
        // The glyph is 96 pixels wide, so (width - 96) / 2 centres it. Its top sits 150 pixels
        // above the middle, over the title text.
        p.drawPixmap((width() - 96) / 2, height() / 2 - 150, books);
        QFont big = font();
        big.setPointSize(26);
        big.setBold(true);
        p.setFont(big);
        p.setPen(Qt::white);
        p.drawText(QRect(0, height() / 2 - 40, width(), 60), Qt::AlignCenter,
                   QStringLiteral("ทะเบียนคุมงบประมาณหน่วยงานย่อย"));
        QFont small = font();
        small.setPointSize(13);
        p.setFont(small);
        p.setPen(QColor(230, 235, 250));
        p.drawText(
            QRect(0, height() / 2 + 25, width(), 40), Qt::AlignCenter,
            QStringLiteral("Orvanta  •  ทะเบียนคุมเงินงบประมาณ เงินนอกงบประมาณ และเงินรายได้แผ่นดิน"));
    }

private:
    QPixmap m_picture;
};

// The group headings above the ledger grid, each as wide as its columns.
class THeaderGroups : public QWidget {
public:
    THeaderGroups(QTableView* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
        setObjectName(QStringLiteral("HeaderControl1"));
        // One text line plus 8 pixels of padding. The height is fixed, so the vertical layout
        // never stretches the headings.
        setFixedHeight(fontMetrics().height() + 8);
    }
    // Left edge and width of a group, in this widget's coordinates.
    QPair<int, int> span(int group) const {
        const auto& g = TLedgerModel::Groups().at(group);
        const QHeaderView* h = m_grid->horizontalHeader();
        // origin is where the grid's viewport starts, in this widget's coordinates. Both widgets
        // share a parent, so mapping the viewport to the parent and subtracting this widget's
        // position converts between them. sectionViewportPosition already takes off the horizontal
        // scroll, so the groups move with their columns.
        const QPoint origin = m_grid->viewport()->mapTo(parentWidget(), QPoint(0, 0)) - pos();
        int left = origin.x() + h->sectionViewportPosition(g.First);
        int width = 0;
        // Example with the default widths: group 1 covers columns 3 to 7, that is 80 + 80 + 100 +
        // 80 + 80 = 420 pixels.
        for (int c = g.First; c < g.First + g.Count; ++c)
            width += h->sectionSize(c);
        if (group == 0) {
            width += left; // the first reaches back over the grid's edge
            left = 0;
        }
        return {left, width};
    }

protected:
    // Each group is drawn as a raised CE_Header section from the widget's style, so it looks like
    // the grid's own column headers. The Middle position draws no end caps on any of the three.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int i = 0; i < TLedgerModel::Groups().size(); ++i) {
            const auto [left, width] = span(i);
            QStyleOptionHeader opt;
            opt.initFrom(this);
            opt.rect = QRect(left, 0, width, height());
            opt.text = TLedgerModel::Groups().at(i).Caption;
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::Middle;
            opt.state |= QStyle::State_Raised;
            style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        }
    }

private:
    QTableView* m_grid;
};

// Builds one of the sunken white boxes that show an amount: right-aligned and at least 110 pixels
// wide. The Label<n> object name matches the number under which BuildHeader stores it in m_labels.
QLabel* AmountLabel(QWidget* parent, int number) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Label%1").arg(number));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    l->setContentsMargins(4, 1, 4, 1);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creation

TMainFrm::TMainFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("ทะเบียนคุมงบประมาณหน่วยงานย่อย"));
    setWindowIcon(Glyph(5));
    // At least 936 x 538; larger on a screen with room, so the description column can breathe.
    QSize size(936, 538);
    // Example: an available area of 1920x1040 gives min(1200, 1728) x min(720, 936) = 1200x720,
    // larger than the minimum both ways. An area of 1024x600 gives 921x540, so expandedTo keeps
    // 936 for the width and takes 540 for the height.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QSize avail = screen->availableGeometry().size();
        size = size.expandedTo(
            QSize(qMin(1200, avail.width() * 9 / 10), qMin(720, avail.height() * 9 / 10)));
    }
    resize(size);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    // The picture and both panels share the central layout, and ShowPanels makes either the
    // picture or the panels visible. The picture and panel 2 both take stretch 1, so whichever is
    // shown takes the spare height.
    m_image = new TPicture(central);
    lay->addWidget(m_image, 1);
    BuildHeader();
    BuildLedger();
    lay->addWidget(m_panel1);
    lay->addWidget(m_panel2, 1);
    setCentralWidget(central);
    BuildStatusBar();
    BuildMenus();
    m_progress = new TProFrm(this);
    m_check = new TStartCheck(this);
    // The check reports back through a signal. StartCheckFinished drops any result for a year that
    // is no longer open.
    connect(m_check, &TStartCheck::Finished, this,
            [this](int year, int differences, const QString& error) {
                StartCheckFinished(year, differences, error);
            });

    // Created: the picture fills the window, the panels wait for the login.
    ShowPanels(false);
    // With no login yet, this leaves only the year choice, quit and the file and help menus
    // enabled.
    ApplyMenuState();
}

TMainFrm::~TMainFrm() {
    // Cancels the background check and detaches every callback that captures this. The data module
    // and the ledger events then cannot call into a window that has been destroyed.
    m_check->Cancel(true);
    LedgerEvents().ActivityRecalculated = nullptr;
    if (m_dm) {
        m_dm->OnAfterOpen = nullptr;
        m_dm->Data().OnProgress = nullptr;
    }
}

namespace {
// A report entry is available when a report opener is set and either no availability test is set
// or the test accepts this tag.
bool MenuReportEnabled(int tag) {
    const TMainOpeners& o = MainOpeners();
    return o.MenuReport && (!o.MenuReportAvailable || o.MenuReportAvailable(tag));
}
} // namespace

void TMainFrm::SetDataModule(TDatFrm* dm) {
    // When switching to another module, the callbacks set on the old one are cleared first. A null
    // module only clears them. OnAfterOpen is set later, in FormActivate.
    if (m_dm && m_dm != dm) {
        m_dm->OnAfterOpen = nullptr;
        m_dm->Data().OnProgress = nullptr;
        LedgerEvents().ActivityRecalculated = nullptr;
    }
    m_dm = dm;
    if (!m_dm) return;
    m_dm->Data().OnProgress = m_progress->Reporter();
    // The event's first two ids are ignored. Only the line id is kept, so the coalesced refresh
    // reselects that line.
    LedgerEvents().ActivityRecalculated = [this](qint64, qint64, qint64 line) {
        ScheduleRefresh(line);
    };
}

void TMainFrm::BuildHeader() {
    m_panel1 = new TPanel(101, QStringLiteral("รายละเอียดกิจกรรมที่แสดงอยู่ .-"), centralWidget());
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* g = new QGridLayout(m_panel1);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    // Every label is stored in m_labels under its number, and the rest of the window reaches it as
    // m_labels[n]. Numbers 7–10 are the main activity's amount boxes, 11–14 the sub-activity's, 15
    // the hint, 16 the borrowing notice, 17 the warning and 18 the grid hint.
    auto label = [this](int n, const QString& text) {
        auto* l = new QLabel(text, m_panel1);
        l->setObjectName(QStringLiteral("Label%1").arg(n));
        m_labels.insert(n, l);
        return l;
    };
    label(1, QStringLiteral("กิจกรรมหลัก"));
    label(2, QStringLiteral("กิจกรรมย่อย"));
    for (int n = 3; n <= 6; ++n) {
        static const QStringList heads = {QStringLiteral("เงินสด"), QStringLiteral("ธนาคาร"),
                                          QStringLiteral("ต้นสังกัด"), QStringLiteral("รวมทั้งสิ้น")};
        QLabel* l = label(n, heads.at(n - 3));
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    for (int n = 7; n <= 14; ++n)
        m_labels.insert(n, AmountLabel(m_panel1, n));
    label(15, QStringLiteral("(เลือกกิจกรรมที่ต้องการทำรายการ และคลิ๊ก + เปิดทะเบียนกิจกรรม)"));
    QLabel* warning =
        label(17, QStringLiteral("*** กิจกรรมหลักมีรายการรับ/จ่ายแล้ว ไม่สามารถเพิ่มกิจกรรมย่อยได้ ***"));
    warning->setStyleSheet(QStringLiteral("color: rgb(206, 15, 34);"));
    QLabel* notice = label(16, QString());
    notice->setStyleSheet(QStringLiteral("color: rgb(206, 15, 34); font-weight: bold;"));
    notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_combo1 = new QComboBox(m_panel1);
    m_combo1->setObjectName(QStringLiteral("ComboBox1"));
    m_combo1->setMaxVisibleItems(20);
    m_combo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo1->setMinimumContentsLength(28);
    m_combo2 = new QComboBox(m_panel1);
    m_combo2->setObjectName(QStringLiteral("ComboBox2"));
    m_combo2->setMaxVisibleItems(20);
    m_combo2->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo2->setMinimumContentsLength(28);

    // Tag 0 manages the main activity and tag 1 the sub-activity (see SpeedButton1Click). The
    // focus goes back to the ledger after the register window, even when Guarded caught an error.
    auto speed = [this](const QString& name, int tag) {
        auto* b = new QToolButton(m_panel1);
        b->setObjectName(name);
        b->setProperty("Tag", tag);
        SetGlyph(1, b);
        b->setToolTip(QStringLiteral("คลิก เพิ่ม/แก้ไข/ลบทะเบียน"));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, tag] {
            Guarded([this, tag] { SpeedButton1Click(tag); });
            FocusLedger();
        });
        return b;
    };
    m_speed1 = speed(QStringLiteral("SpeedButton1"), 0);
    m_speed2 = speed(QStringLiteral("SpeedButton2"), 1);

    // Grid layout: row 0 holds the four purse headings over columns 4–7. Rows 1 and 2 each hold a
    // label, a pick list, a speed button and four amount boxes. Row 3 holds the hint on the left
    // and the notice on the right. Column 3 is an empty gap of at least 12 pixels, and column 1
    // takes the spare width.
    g->addWidget(m_labels[3], 0, 4);
    g->addWidget(m_labels[4], 0, 5);
    g->addWidget(m_labels[5], 0, 6);
    g->addWidget(m_labels[6], 0, 7);
    g->addWidget(m_labels[1], 1, 0);
    g->addWidget(m_combo1, 1, 1);
    g->addWidget(m_speed1, 1, 2);
    for (int i = 0; i < 4; ++i)
        g->addWidget(m_labels[7 + i], 1, 4 + i);
    g->addWidget(m_labels[2], 2, 0);
    g->addWidget(m_combo2, 2, 1);
    // The warning shares the sub-activity list's cell and spans into the button column.
    // ComboBox1Change shows either the warning or the list and its button, never both at once.
    g->addWidget(warning, 2, 1, 1, 2);
    g->addWidget(m_speed2, 2, 2);
    for (int i = 0; i < 4; ++i)
        g->addWidget(m_labels[11 + i], 2, 4 + i);
    g->addWidget(m_labels[15], 3, 0, 1, 4);
    g->addWidget(notice, 3, 4, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnMinimumWidth(3, 12);
    warning->hide();
    notice->hide();

    // Each change runs through Guarded, because the refresh reads the database and may throw.
    connect(m_combo1, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { ComboBox1Change(); }); });
    connect(m_combo2, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { ComboBox2Change(); }); });
    InstallEnterAdvance(m_panel1);
}

void TMainFrm::BuildLedger() {
    m_panel2 = new TPanel(102, QStringLiteral("รายละเอียดการรับจ่ายงบประมาณ .-"), centralWidget());
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    auto* v = new QVBoxLayout(m_panel2);
    v->setSpacing(0);
    m_model = new TLedgerModel(this);
    m_grid = new QTableView(m_panel2);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    // A ring the user sees when the keys go to the ledger.
    m_grid->setStyleSheet(
        QStringLiteral("QTableView#DBGrid1 { border: 2px solid transparent; } "
                       "QTableView#DBGrid1:focus { border: 2px solid palette(highlight); }"));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // Only Script has a default width of 0, so it is left for LayoutLedger to stretch.
    for (int c = 0; c < TLedgerModel::ColumnCount; ++c)
        if (TLedgerModel::DefaultWidth(c) > 0)
            m_grid->setColumnWidth(c, TLedgerModel::DefaultWidth(c));
    BuildCheckBar();
    v->addWidget(m_checkBar);
    m_headerGroups = new THeaderGroups(m_grid, m_panel2);
    v->addWidget(m_headerGroups);
    v->addWidget(m_grid, 1);

    // The hint is a child of panel 2 but sits outside its layout. LayoutLedger moves it into the
    // panel's title tab, right-aligned, whenever the panel changes size.
    auto* hint = new QLabel(QStringLiteral("*** ดับเบิ้ลคลิกบรรทัดที่ต้องการแก้ไข/ลบ ***"), m_panel2);
    hint->setObjectName(QStringLiteral("Label18"));
    hint->setStyleSheet(QStringLiteral("color: rgb(45, 132, 47);"));
    hint->adjustSize();
    m_labels.insert(18, hint);
    // Both filters feed eventFilter. The grid's Enter, Delete and menu keys become line actions,
    // and a resize or show of either widget queues a new ledger layout.
    m_panel2->installEventFilter(this);
    m_grid->installEventFilter(this);

    // The group headings depend on the column widths and the horizontal scroll position, so either
    // change repaints them.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, m_headerGroups,
            [this] { m_headerGroups->update(); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_headerGroups,
            [this] { m_headerGroups->update(); });
    // Moving the current row updates the line amount in status panel 4.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { BudSrcDataChange(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // The line menu also opens by right-click, the Menu key and Shift+F10
    // (see eventFilter), so a line can be edited and deleted without a mouse.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click on a row makes that row current first, so the menu acts on the row under the
    // mouse. On empty space the current row is kept.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = m_grid->indexAt(at);
        if (i.isValid()) m_grid->setCurrentIndex(i);
        Guarded([this, at] { OpenLinePopup(m_grid->viewport()->mapToGlobal(at)); });
    });

    // Edit and delete must stay the first two actions. OpenLinePopup fetches them by index 0 and 1
    // to relabel them for each line.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("GPop"));
    QAction* edit = m_popup->addAction(QStringLiteral("แก้ไข"));
    edit->setObjectName(QStringLiteral("MenuItem40"));
    edit->setProperty("handler", QStringLiteral("MenuItem40Click"));
    SetGlyph(24, edit);
    QAction* del = m_popup->addAction(QStringLiteral("ลบ"));
    del->setObjectName(QStringLiteral("MenuItem42"));
    del->setProperty("handler", QStringLiteral("MenuItem42Click"));
    SetGlyph(12, del);
    m_popup->addSeparator();
    // History keeps the fixed key H. Edit and delete get E and D each time OpenLinePopup relabels
    // them.
    QAction* history = m_popup->addAction(WithAccelerator(HistoryLineCaption, QLatin1Char('H')));
    history->setObjectName(QStringLiteral("MenuItem43"));
    history->setProperty("handler", QStringLiteral("MenuItem43Click"));
    connect(history, &QAction::triggered, this, [this] {
        Guarded([this] { MenuItem43Click(); });
        FocusLedger();
    });
    connect(edit, &QAction::triggered, this, [this] {
        Guarded([this] { MenuItem40Click(); });
        FocusLedger();
    });
    connect(del, &QAction::triggered, this, [this] {
        Guarded([this] { MenuItem42Click(); });
        FocusLedger();
    });
}

void TMainFrm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("Bar"));
    bar->setSizeGripEnabled(true);
    // The six panels' minimum widths, where 0 sets none; panel 0 is also fixed at 120. Panel 3
    // alone takes the stretch. Panel 0 shows the database type, 1 the year, 2 the file name, 3 the
    // folder, 4 the current line's amount and 5 the version.
    const int widths[6] = {120, 100, 170, 0, 160, 0};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("BarPanel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        if (widths[i]) l->setMinimumWidth(widths[i]);
        if (i == 0) l->setFixedWidth(120);
        bar->addWidget(l, i == 3 ? 1 : 0);
        m_status << l;
    }
    m_status[0]->setText(QStringLiteral("Type: FB Embed"));
    m_status[5]->setText(QStringLiteral("Orvanta %1").arg(QStringLiteral(ORVANTA_VERSION)));
}

QLabel* TMainFrm::StatusPanel(int index) const {
    // QList::value gives null for an index outside 0..5 instead of asserting.
    return m_status.value(index);
}

// ---------------------------------------------------------------------------------------
// Menus

namespace {

// Every entry of a menu gets the next key of MenuAcceleratorKey; the three
// menus of the bar get the initials of File, Data and System.
QString MenuCaption(QWidget* container, const QString& name, const QString& caption) {
    // Only the bar's top-level menus get fixed letters. Any other name on the bar falls through to
    // the counted key.
    if (qobject_cast<QMenuBar*>(container)) {
        if (name == QLatin1String("MenuItem1")) return WithAccelerator(caption, QLatin1Char('F'));
        if (name == QLatin1String("MenuItem5")) return WithAccelerator(caption, QLatin1Char('D'));
        if (name == QLatin1String("MenuItem27")) return WithAccelerator(caption, QLatin1Char('S'));
        if (name == QLatin1String("MenuHelp")) return WithAccelerator(caption, QLatin1Char('H'));
    }
    // entries counts the actions already in the container, skipping separators. The new entry
    // therefore gets the key for its position: the first entry index 0, the fourth index 3. This
    // works only because AddItem and AddGroup call it before the entry is added. When
    // MenuAcceleratorKey has no key for that index, the caption stays without one.
    int entries = 0;
    for (QAction* a : container->actions())
        if (!a->isSeparator()) ++entries;
    const QChar key = MenuAcceleratorKey(entries);
    return key.isNull() ? caption : WithAccelerator(caption, key);
}

} // namespace

// Creates a menu entry with its counted Alt key, its glyph and a "handler" property naming its
// slot. Triggering it runs `run` under Guarded and then gives the ledger the focus back.
// `available` is kept in m_available for ApplyMenuState. An empty test means the entry is on
// whenever a year is open and the user is logged in.
QAction* TMainFrm::AddItem(QMenu* menu, const QString& name, const QString& caption,
                           const QString& handler, int glyph, std::function<void()> run,
                           std::function<bool()> available) {
    QAction* a = menu->addAction(MenuCaption(menu, name, caption));
    a->setObjectName(name);
    a->setProperty("handler", handler);
    SetGlyph(glyph, a);
    connect(a, &QAction::triggered, this, [this, run] {
        Guarded(run);
        FocusLedger();
    });
    m_available.insert(a, std::move(available));
    return a;
}

// A null parent puts the submenu on the menu bar. The QMenu and its menuAction both get the name,
// so Menu finds the menu, while Action prefers an action that has no submenu.
QMenu* TMainFrm::AddGroup(QMenu* parent, const QString& name, const QString& caption, int glyph) {
    QMenu* m = parent ? parent->addMenu(MenuCaption(parent, name, caption))
                      : menuBar()->addMenu(MenuCaption(menuBar(), name, caption));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    SetGlyph(glyph, m->menuAction());
    return m;
}

void TMainFrm::BuildMenus() {
    // has(&TMainOpeners::X) makes an availability test that is true while that opener is set.
    // hasEntry tests whether EntryForms holds the given form. Both read MainOpeners at each call,
    // not when the menus are built.
    auto has = [](auto member) { return [member] { return bool(MainOpeners().*member); }; };
    auto hasEntry = [](TEntryForm f) {
        return [f] { return MainOpeners().EntryForms.count(f) > 0; };
    };

    QMenu* file = AddGroup(nullptr, QStringLiteral("MenuItem1"), QStringLiteral("เปิดแฟ้มข้อมูล"));
    AddItem(file, QStringLiteral("MenuItem2"), QStringLiteral("เลือกปี งปม."),
            QStringLiteral("MenuItem2Click"), 16, [this] { MenuItem2Click(); });
    file->addSeparator();
    AddItem(file, QStringLiteral("MenuItem4"), QStringLiteral("เลิกงาน"),
            QStringLiteral("MenuItem4Click"), 34, [this] { MenuItem4Click(); });

    QMenu* data = AddGroup(nullptr, QStringLiteral("MenuItem5"), QStringLiteral("จัดการข้อมูล"));
    QMenu* receipts =
        AddGroup(data, QStringLiteral("MenuItem6"), QStringLiteral("บันทึกรายการรับเงิน"), 14);
    AddItem(
        receipts, QStringLiteral("MenuItem7"), QStringLiteral("รับโอนเงินหรือรับเงินประเภทอื่น"),
        QStringLiteral("MenuItem7Click"), 1, [this] { MenuItem7Click(); },
        hasEntry(TEntryForm::Receipt));
    AddItem(
        receipts, QStringLiteral("MenuItem8"),
        QStringLiteral("รับดอกเบี้ยเงินฝากธนาคาร (ไม่ใช่ประเภทเงินรายได้แผ่นดิน)"),
        QStringLiteral("MenuItem8Click"), 25, [this] { MenuItem8Click(); },
        hasEntry(TEntryForm::Interest));
    QMenu* payments =
        AddGroup(data, QStringLiteral("MenuItem9"), QStringLiteral("บันทึกรายการจ่ายเงิน"), 8);
    AddItem(
        payments, QStringLiteral("MenuItem10"), QStringLiteral("จ่ายเป็นค่าใช้จ่ายหรือเงินยืม"),
        QStringLiteral("MenuItem10Click"), 8, [this] { MenuItem10Click(); },
        hasEntry(TEntryForm::Payment));
    AddItem(
        payments, QStringLiteral("MenuItem11"), QStringLiteral("ฝาก/ถอนเงินฝากธนาคาร"),
        QStringLiteral("MenuItem11Click"), 11, [this] { MenuItem11Click(); },
        hasEntry(TEntryForm::BankMove));
    AddItem(
        payments, QStringLiteral("MenuItem12"), QStringLiteral("ส่งฝากต้นสังกัด"),
        QStringLiteral("MenuItem12Click"), 38, [this] { MenuItem12Click(); },
        hasEntry(TEntryForm::ParentSend));
    AddItem(
        payments, QStringLiteral("MenuItem39"), QStringLiteral("ถอนการส่งฝากจากต้นสังกัด"),
        QStringLiteral("MenuItem39Click"), 13, [this] { MenuItem39Click(); },
        hasEntry(TEntryForm::ParentTakeBack));
    AddItem(
        payments, QStringLiteral("MenuItem14"), QStringLiteral("รับคืนเงินจ่ายค่าใช้จ่ายไม่หมด"),
        QStringLiteral("MenuItem14Click"), 3, [this] { MenuItem14Click(); },
        hasEntry(TEntryForm::Refund));
    AddItem(
        payments, QStringLiteral("MenuItem15"), QStringLiteral("รับคืนเงินจากลูกหนี้เงินยืม"),
        QStringLiteral("MenuItem15Click"), 39, [this] { MenuItem15Click(); },
        hasEntry(TEntryForm::Repayment));
    AddItem(
        payments, QStringLiteral("MenuItem55"), QStringLiteral("บันทึกยืม/รับคืนเงินจากกิจกรรมอื่น"),
        QStringLiteral("MenuItem55Click"), 41, [this] { MenuItem55Click(); },
        hasEntry(TEntryForm::Borrowing));
    data->addSeparator();
    // Both registers share the MenuItem17Click handler name. The argument and the Tag property (1
    // or 2) pick the guarantee or the revenue register.
    AddItem(
        data, QStringLiteral("MenuItem17"), QStringLiteral("บันทึกเงินประกันสัญญา"),
        QStringLiteral("MenuItem17Click"), 33, [this] { MenuItem17Click(1); },
        has(&TMainOpeners::GuaranteeRegister))
        ->setProperty("Tag", 1);
    AddItem(
        data, QStringLiteral("MenuItem18"), QStringLiteral("บันทึกเงินรายได้แผ่นดิน"),
        QStringLiteral("MenuItem17Click"), 18, [this] { MenuItem17Click(2); },
        has(&TMainOpeners::RevenueRegister))
        ->setProperty("Tag", 2);
    AddItem(
        data, QStringLiteral("MenuItem20"), QStringLiteral("แสดงข้อมูลทะเบียนต่าง ๆ"),
        QStringLiteral("MenuItem20Click"), 5, [this] { MenuItem20Click(); },
        has(&TMainOpeners::RelatedRegisters));
    AddItem(data, QStringLiteral("MenuFind"), QStringLiteral("ค้นหารายการ"),
            QStringLiteral("MenuFindClick"), 5, [this] { MenuFindClick(); })
        ->setShortcut(QKeySequence::Find);
    data->addSeparator();

    QMenu* print =
        AddGroup(data, QStringLiteral("MenuItem21"), QStringLiteral("พิมพ์รายงานข้อมูล"), 26);
    // Each printed report becomes one entry named MenuItem30_<tag>. It runs MenuItem30Click with
    // its tag and is enabled by MenuReportEnabled(tag). The order of the calls below sets each
    // entry's Alt key, since MenuCaption counts the entries before it.
    auto report = [&](QMenu* m, int tag, const QString& caption) {
        AddItem(
            m, QStringLiteral("MenuItem30_%1").arg(tag), caption, QStringLiteral("MenuItem30Click"),
            23, [this, tag] { MenuItem30Click(tag); }, [tag] { return MenuReportEnabled(tag); })
            ->setProperty("Tag", tag);
    };
    report(print, 5, QStringLiteral("ทะเบียนคุมหลักฐานการรับเงิน"));
    report(print, 6, QStringLiteral("ทะเบียนคุมหลักฐานการจ่ายเงิน"));
    QMenu* daily =
        AddGroup(print, QStringLiteral("MenuItem50"), QStringLiteral("รายงานเงินคงเหลือประจำวัน"), 9);
    report(daily, 7, QStringLiteral("สร้างแบบพิมพ์ทางเครื่องพิมพ์"));
    AddItem(
        daily, QStringLiteral("MenuItem53"), QStringLiteral("บันทึกเป็นไฟล์สเปรดชีต"),
        QStringLiteral("MenuItem53Click"), 31, [this] { MenuItem53Click(); },
        has(&TMainOpeners::DailySpreadsheet));
    report(print, 12, QStringLiteral("บันทึกการรับเงินเพื่อเก็บรักษา"));
    report(print, 10, QStringLiteral("รายการเปิดบัญชี"));
    report(print, 8, QStringLiteral("บัญชีสรุปยอดเงินคงเหลือ"));
    report(print, 14, QStringLiteral("ทะเบียนการยืมเงินระหว่างกิจกรรม"));
    print->addSeparator();
    // These two submenus start empty. BuildReportMenus fills them from the open year's activities
    // each time a year is opened.
    AddGroup(print, QStringLiteral("MenuItem44"), QStringLiteral("ทะเบียนคุมเงินนอกงบประมาณ"), 5);
    AddGroup(print, QStringLiteral("MenuItem62"),
             QStringLiteral("ทะเบียนคุมเงินนอกงบประมาณ แยกตามหมวดรายจ่าย"), 25);
    print->addSeparator();
    QMenu* regulation =
        AddGroup(print, QStringLiteral("MenuItem56"), QStringLiteral("รายงานตามระเบียบฯ 2515"), 4);
    QMenu* printed = AddGroup(regulation, QStringLiteral("MenuItem57"),
                              QStringLiteral("สร้างแบบพิมพ์ทางเครื่องพิมพ์"), 26);
    report(printed, 13, QStringLiteral("สมุดเงินสด"));
    report(printed, 15, QStringLiteral("ทะเบียนคุมใบสำคัญคู่จ่าย"));
    report(printed, 17, QStringLiteral("ทะเบียนคุมหลักฐานการจ่ายเงิน"));
    QMenu* sheets =
        AddGroup(regulation, QStringLiteral("MenuItem58"), QStringLiteral("บันทึกไฟล์สเปรดชีต"), 31);
    AddItem(
        sheets, QStringLiteral("MenuItem60"), QStringLiteral("สมุดเงินสด"),
        QStringLiteral("MenuItem60Click"), 5, [this] { MenuItem60Click(); },
        has(&TMainOpeners::CashBookSpreadsheet));
    AddItem(
        sheets, QStringLiteral("MenuItem61"), QStringLiteral("ทะเบียนคุมใบสำคัญคู่จ่าย"),
        QStringLiteral("MenuItem61Click"), 4, [this] { MenuItem61Click(); },
        has(&TMainOpeners::VoucherSpreadsheet));
    print->addSeparator();
    AddItem(
        print, QStringLiteral("MenuItem65"), QStringLiteral("งบเทียบยอดเงินฝากธนาคาร"),
        QStringLiteral("MenuItem65Click"), 0, [this] { MenuItem65Click(); },
        has(&TMainOpeners::BankReconciliation));
    data->addSeparator();
    AddItem(
        data, QStringLiteral("MenuItem23"), QStringLiteral("สร้างรายการเปิดบัญชี"),
        QStringLiteral("MenuItem23Click"), 7, [this] { MenuItem23Click(); },
        has(&TMainOpeners::OpeningBalances));
    AddItem(
        data, QStringLiteral("MenuItem24"), QStringLiteral("ปิดบัญชีสิ้นปีงบประมาณ"),
        QStringLiteral("MenuItem24Click"), 20, [this] { MenuItem24Click(); },
        has(&TMainOpeners::YearEndClosing));
    data->addSeparator();
    AddItem(data, QStringLiteral("MenuItem26"), QStringLiteral("คำนวณปรับปรุงยอดคงเหลือใหม่"),
            QStringLiteral("MenuItem26Click"), 29, [this] { MenuItem26Click(); });

    QMenu* system =
        AddGroup(nullptr, QStringLiteral("MenuItem27"), QStringLiteral("จัดการข้อมูลระบบ"));
    AddItem(
        system, QStringLiteral("MenuItem28"), QStringLiteral("ตั้งค่ารายละเอียดหน่วยงาน"),
        QStringLiteral("MenuItem28Click"), 18, [this] { MenuItem28Click(); },
        has(&TMainOpeners::AgencyDetails));
    AddItem(system, QStringLiteral("MenuItem29"), QStringLiteral("สร้างรหัสเปิดโปรแกรม"),
            QStringLiteral("MenuItem29Click"), 20, [this] { MenuItem29Click(); });
    system->addSeparator();
    AddItem(system, QStringLiteral("MenuItem66"), QStringLiteral("ตรวจสอบความถูกต้องของยอดคงเหลือ"),
            QStringLiteral("MenuItem66Click"), 0, [this] { MenuItem66Click(); });
    // The entry is checkable. Its check mark is read from the setting here and written back in
    // MenuStartCheckClick.
    QAction* atStart =
        AddItem(system, QStringLiteral("MenuStartCheck"),
                QStringLiteral("ตรวจสอบยอดคงเหลือทุกครั้งหลังเข้าสู่ระบบ"),
                QStringLiteral("MenuStartCheckClick"), -1, [this] { MenuStartCheckClick(); });
    atStart->setCheckable(true);
    atStart->setChecked(StartCheckEnabled());
    AddItem(system, QStringLiteral("MenuItem64"), QStringLiteral("ตรวจสอบ/ลบข้อมูลขยะ"),
            QStringLiteral("MenuItem64Click"), 36, [this] { MenuItem64Click(); });
    AddItem(system, QStringLiteral("MenuItem32"), QStringLiteral("ยกเลิกข้อมูลทั้งหมด"),
            QStringLiteral("MenuItem32Click"), 40, [this] { MenuItem32Click(); });
    AddItem(system, QStringLiteral("MenuItem67"), HistoryYearCaption,
            QStringLiteral("MenuItem67Click"), 0, [this] { MenuItem67Click(); });
    system->addSeparator();
    QMenu* backup =
        AddGroup(system, QStringLiteral("MenuItem33"), QStringLiteral("การสำรองข้อมูล"), 11);
    AddItem(
        backup, QStringLiteral("MenuItem34"), QStringLiteral("สำรองข้อมูลในโปรแกรมลงดิสค์"),
        QStringLiteral("MenuItem34Click"), 31, [this] { MenuItem34Click(); },
        has(&TMainOpeners::Backup));
    AddItem(
        backup, QStringLiteral("MenuItem35"), QStringLiteral("เรียกข้อมูลที่สำรองไว้เข้ามาในโปรแกรม"),
        QStringLiteral("MenuItem35Click"), 14, [this] { MenuItem35Click(); },
        has(&TMainOpeners::Restore));

    // The help menu works whatever state the program is in, before the login too.
    QMenu* help = AddGroup(nullptr, QStringLiteral("MenuHelp"), QStringLiteral("ช่วยเหลือ"));
    // Help entries are added directly, not through AddItem, so they never enter m_available.
    // Together with MenuHelp staying on in ApplyMenuState, this keeps them usable at all times.
    QAction* guide = help->addAction(MenuCaption(help, QString(), QStringLiteral("คู่มือการใช้งาน")));
    guide->setObjectName(QStringLiteral("MenuGuide"));
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    connect(guide, &QAction::triggered, this, [this] { OpenGuide(this); });
    QAction* about = help->addAction(MenuCaption(help, QString(), QStringLiteral("เกี่ยวกับโปรแกรม")));
    about->setObjectName(QStringLiteral("MenuAbout"));
    connect(about, &QAction::triggered, this, [this] {
        TAboutFrm frm(m_dm, this);
        frm.exec();
    });
}

QAction* TMainFrm::Action(const QString& name) const {
    // findChildren searches every depth by object name. A submenu's menuAction shares its menu's
    // name, so an action without a submenu is preferred. Otherwise the first match is returned, or
    // null when there is none.
    const auto actions = findChildren<QAction*>(name);
    for (QAction* a : actions)
        if (!a->menu()) return a;
    return actions.isEmpty() ? nullptr : actions.first();
}

QMenu* TMainFrm::Menu(const QString& name) const {
    // Searches all the menu bar's descendants, so nested submenus such as MenuItem44 are found as
    // well.
    return menuBar()->findChild<QMenu*>(name);
}

void TMainFrm::FillReportMenu(QMenu* menu, const QList<TMenuEntry>& entries,
                              const QString& prefix) {
    // Entries held directly by this menu are dropped from m_available before clear() deletes them.
    for (QAction* a : menu->actions())
        m_available.remove(a);
    menu->clear();
    for (const TMenuEntry& e : entries) {
        if (e.Separator) {
            menu->addSeparator();
            continue;
        }
        if (e.Tag == 16) { // the summary of all activities by category
            // Tag 16 is a fixed report rather than an activity report, so it goes through
            // MenuReport like the fixed entries.
            AddItem(
                menu, QStringLiteral("MenuItem30_16"), e.Caption, QStringLiteral("MenuItem30Click"),
                25, [this] { MenuItem30Click(16); }, [] { return MenuReportEnabled(16); })
                ->setProperty("Tag", 16);
            continue;
        }
        // MenuItem62 is the by-category menu. The flag goes both to the report opener and to its
        // availability test.
        const bool byCategory = prefix == QLatin1String("MenuItem62");
        // Each activity entry keeps Tag, Main and Sub as properties and captures main and sub by
        // value, so its handler does not depend on the entry list once FillReportMenu returns.
        auto leaf = [this, &prefix, byCategory](QMenu* m, const TMenuEntry& x) {
            const int tag = x.Tag;
            const qint64 main = x.Main, sub = x.Sub;
            QAction* a = AddItem(
                m, prefix + QStringLiteral("_%1").arg(tag), x.Caption,
                QStringLiteral("ActivityReportClick"), -1,
                [this, main, sub, byCategory] { ActivityReportClick(main, sub, byCategory); },
                [byCategory] {
                    const TMainOpeners& o = MainOpeners();
                    return o.ActivityReport &&
                           (!o.ActivityReportAvailable || o.ActivityReportAvailable(byCategory));
                });
            a->setProperty("Tag", tag);
            a->setProperty("Main", main);
            a->setProperty("Sub", sub);
        };
        // An entry with children becomes a submenu named <prefix>_<tag>, holding one leaf per
        // child. Children are never nested further.
        if (e.Children.isEmpty()) {
            leaf(menu, e);
        } else {
            QMenu* group = menu->addMenu(MenuCaption(menu, QString(), e.Caption));
            group->setObjectName(prefix + QStringLiteral("_%1").arg(e.Tag));
            group->menuAction()->setObjectName(group->objectName());
            group->menuAction()->setProperty("Tag", e.Tag);
            for (const TMenuEntry& c : e.Children)
                leaf(group, c);
        }
    }
}

void TMainFrm::BuildReportMenus() {
    // Needs an open year. Both menus are filled by ActivityReportMenu from the guarantee and
    // revenue activity ids in the settings: once plain, once by category.
    TDataUtil& db = m_dm->Data();
    const qint64 insure = SettingActivity(true), reward = SettingActivity(false);
    FillReportMenu(Menu(QStringLiteral("MenuItem44")),
                   ActivityReportMenu(db, insure, reward, false), QStringLiteral("MenuItem44"));
    FillReportMenu(Menu(QStringLiteral("MenuItem62")), ActivityReportMenu(db, insure, reward, true),
                   QStringLiteral("MenuItem62"));
}

qint64 TMainFrm::SettingActivity(bool insure) const {
    // Gives 0 without a data module. true gives the guarantee register's activity and false the
    // revenue register's, both read from settings text.
    if (!m_dm) return 0;
    return TextToInt(insure ? m_dm->Settings().Insure : m_dm->Settings().Reward);
}

void TMainFrm::ApplyMenuState() {
    const qint64 main = CurrentActivity(1);
    // special means the current main activity is one of the two register activities. Their receipt
    // and payment submenus are turned off below.
    const bool special =
        main != 0 && (main == SettingActivity(true) || main == SettingActivity(false));
    // Without a login, or without an open year, only the year choice and quit make sense.
    const bool usable = m_loggedIn && m_dm && m_dm->Data().Connected();
    // Only entries made by AddItem are in m_available. Each is set from its own test, or on when
    // it has none.
    for (auto it = m_available.cbegin(); it != m_available.cend(); ++it) {
        QAction* a = it.key();
        const QString name = a->objectName();
        bool on;
        if (!usable)
            on = name == QLatin1String("MenuItem2") || name == QLatin1String("MenuItem4");
        else
            on = !it.value() || it.value()();
        a->setEnabled(on);
    }
    // findChildren finds submenus at every depth, so nested groups are switched too, not just the
    // bar's menus. Disabling a group's menuAction greys out its whole submenu.
    const auto groups = menuBar()->findChildren<QMenu*>();
    for (QMenu* m : groups) {
        bool on = usable || m->objectName() == QLatin1String("MenuItem1") ||
                  m->objectName() == QLatin1String("MenuHelp");
        if (m->objectName() == QLatin1String("MenuItem6") ||
            m->objectName() == QLatin1String("MenuItem9"))
            on = on && !special;
        m->menuAction()->setEnabled(on);
    }
    // The speed buttons need a login, an open year and an ActivityRegister opener.
    const bool speed = usable && bool(MainOpeners().ActivityRegister);
    m_speed1->setEnabled(speed);
    m_speed2->setEnabled(speed);
}

// ---------------------------------------------------------------------------------------
// Start-up and the open year

template <class F> void TMainFrm::Guarded(F&& f) {
    // Runs f and turns an OrvError or any std::exception into an error box on this window. Other
    // exception types pass through. Menu, button and key handlers go through here, so a failed
    // database call ends as a message rather than unwinding into Qt's event loop.
    try {
        f();
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    } catch (const std::exception& e) {
        Msg::Error(QString::fromLocal8Bit(e.what()), this);
    }
}

void TMainFrm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first show the program asked for, not a spontaneous one from the window system,
    // centres the window and queues FormActivate. The zero timer runs FormActivate once the window
    // is on screen, so the login opens over a visible main window.
    if (m_firstActivation && !e->spontaneous()) {
        if (const QScreen* screen = this->screen()) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TMainFrm::FormActivate() {
    // m_firstActivation is cleared only once a data module is set, so a show before SetDataModule
    // does not use up the start-up.
    if (!m_firstActivation || !m_dm) return;
    m_firstActivation = false;
    setWindowTitle(kCaption);
    const QString logo = TDatFrm::ProgramFolder() + QStringLiteral("orvanta.png");
    // Without the logo file, the picture widget keeps drawing its own title screen.
    if (QFileInfo::exists(logo)) static_cast<TPicture*>(m_image)->setPicture(QPixmap(logo));

    const int year = m_dm->DefaultYear();
    // Set before the first open, so AfterOpenYear fills the window for this year and for every
    // later one.
    m_dm->OnAfterOpen = [this](TDatFrm&) { AfterOpenYear(); };
    // The first start tells where the years are kept.
    if (m_dm->MadeDataFolder()) Msg::Information(FirstStartMessage(m_dm->Data().Path()), this);
    if (!OpenYearNow(year))
        return; // the error was shown; only the year choice and quit are offered
    // An installed program has its menu entry from the package.
    if (!TDatFrm::Installed())
        EnsureDesktopShortcut(QCoreApplication::applicationFilePath(), TDatFrm::ProgramFolder());
    // A refused or cancelled login ends the program through Terminate.
    if (!RunLogin()) {
        Terminate();
        return;
    }
    ShowPanels(true);
    ApplyMenuState();
    FocusLedger();
    // The background check starts only after the login, and only when it is enabled in the
    // settings.
    StartBackgroundCheck();
}

bool TMainFrm::OpenYearNow(int year) {
    try {
        // Any open connection is closed first. On failure the view is emptied, which re-applies
        // the menu state, and the error is shown in place of an exception.
        if (m_dm->Data().Connected()) m_dm->Data().Disconnect();
        m_dm->OpenYear(year, true);
    } catch (const OrvError& e) {
        ClearView();
        Msg::Error(e.message(), this);
        return false;
    } catch (const std::exception& e) {
        ClearView();
        Msg::Error(QString::fromLocal8Bit(e.what()), this);
        return false;
    }
    return true;
}

bool TMainFrm::RunLogin() {
    TLogFrm login(this);
    if (!login.Execute(m_dm->Settings().Password)) return false;
    // m_loggedIn is only ever set, never cleared. Later year changes ask for the new year's code
    // in their own dialog in MenuItem2Click.
    m_loggedIn = true;
    return true;
}

void TMainFrm::Terminate() {
    // m_terminated records the request. When OnTerminate is set, it takes the place of closing.
    // Otherwise the window closes and the application quits on the next pass of the event loop,
    // after the current handler has returned.
    m_terminated = true;
    if (OnTerminate) {
        OnTerminate();
        return;
    }
    close();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TMainFrm::FocusLedger() {
    // Not the activity lists, where an arrow key would switch the activity.
    if (!m_loggedIn || !m_panel2->isVisibleTo(this)) return;
    m_grid->setFocus(Qt::OtherFocusReason);
    // Some window managers leave no window active once a dialog has gone.
    if (!QApplication::activeModalWidget() && !isActiveWindow()) activateWindow();
}

void TMainFrm::ShowPanels(bool on) {
    m_image->setVisible(!on);
    m_panel1->setVisible(on);
    m_panel2->setVisible(on);
    // The ledger layout is queued, so the panels already have their real sizes when the Script
    // column is stretched.
    if (on) QTimer::singleShot(0, this, [this] { LayoutLedger(); });
}

void TMainFrm::ClearView() {
    {
        // Signals are blocked so that clearing the lists does not run ComboBox1Change. The
        // blockers end at the closing brace.
        const QSignalBlocker b1(m_combo1), b2(m_combo2);
        m_combo1->clear();
        m_combo2->clear();
    }
    m_model->Clear();
    for (int n = 7; n <= 14; ++n)
        m_labels[n]->clear();
    m_labels[16]->hide();
    // The status panels keep their prefixes but lose their values.
    m_status[1]->setText(QStringLiteral("Year: "));
    m_status[2]->setText(QStringLiteral("DB: "));
    m_status[3]->setText(QStringLiteral("Location: "));
    m_status[4]->clear();
    ApplyMenuState();
}

void TMainFrm::AfterOpenYear() {
    // What the bar said was about the year open before.
    m_check->Cancel();
    m_checkBar->hide();
    TDataUtil& db = m_dm->Data();
    // The reads below share one transaction: each statement on its own
    // would start one, and with forced writes each start waits on the disk.
    TTransaction read(db);
    // The main activity chosen before is reselected in the new list whenever its id is above 0.
    const qint64 keep = CurrentActivity(1);
    BuildReportMenus();
    const QFileInfo file(db.ConnectedDatabase());
    m_status[0]->setText(db.DataType() == tdtEmbed ? QStringLiteral("Type: FB Embed")
                                                   : QStringLiteral("Type: ") + db.TypeName());
    m_status[1]->setText(QStringLiteral("Year: %1").arg(m_dm->OpenYearNumber()));
    m_status[2]->setText(QStringLiteral("DB: ") + file.fileName());
    m_status[3]->setText(QStringLiteral("Location: ") + file.absolutePath());
    {
        // Filling with signals blocked avoids a refresh for every item inserted. ComboBox1Change
        // is then called once by hand.
        const QSignalBlocker block(m_combo1);
        FillList(m_combo1, MainActivityItems(db));
        if (keep > 0) SelectItemByKey(m_combo1, keep);
    }
    ComboBox1Change();
    // Commit ends the shared read transaction. If a step above throws, the TTransaction leaves
    // scope without this commit.
    read.Commit();
}

void TMainFrm::MenuItem2Click() {
    if (!m_dm) return;
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(QStringLiteral("เปิดแฟ้มข้อมูล"));
    box.setLabelText(QStringLiteral("ใส่ปี งปม.ที่ต้องการ"));
    box.setTextValue(
        QString::number(m_dm->OpenYearNumber() ? m_dm->OpenYearNumber() : m_dm->DefaultYear()));
    box.setOkButtonText(QStringLiteral("ตกลง"));
    box.setCancelButtonText(QStringLiteral("ยกเลิก"));
    if (box.exec() != QDialog::Accepted) return;
    // An answer of 0 from ParseYearAnswer is dropped without a message.
    const int year = ParseYearAnswer(box.textValue());
    if (year == 0) return;
    if (!IsFiscalYear(year)) {
        // Said before anything is closed: the open year stays open.
        Msg::Error(FiscalYearRangeMessage(year), this);
        return;
    }
    // Choosing the year that is already open does nothing: there is no reconnect and no new login.
    if (year == m_dm->OpenYearNumber() && m_dm->Data().Connected()) return;
    // The check of the old year is stopped before its connection is closed.
    StopStartCheck();
    // previous is 0 when nothing was open. That decides below whether a refused login can go back
    // to another year.
    const int previous = m_dm->Data().Connected() ? m_dm->OpenYearNumber() : 0;
    if (!OpenYearNow(year)) return;
    // A year whose code is empty or blank opens without asking.
    if (m_loggedIn && !m_dm->Settings().Password.trimmed().isEmpty()) {
        // A year with a code of its own asks for it, as at start; refused,
        // the year that was open comes back (none: nothing stays open).
        TLogFrm login(this);
        if (!login.Execute(m_dm->Settings().Password)) {
            // Reopening the previous year can fail as well. In that case the connection is dropped
            // and the view emptied, just as when nothing was open.
            if (previous == 0 || !OpenYearNow(previous)) {
                m_dm->Data().Disconnect();
                ClearView();
            }
            ApplyMenuState();
            return;
        }
    }
    if (!m_loggedIn) {
        // No login has succeeded in this run yet: this year's code is asked now.
        if (!RunLogin()) {
            Terminate();
            return;
        }
        ShowPanels(true);
    }
    ApplyMenuState();
    StartBackgroundCheck();
}

void TMainFrm::MenuItem4Click() {
    close();
}

// ---------------------------------------------------------------------------------------
// The header and the ledger

qint64 TMainFrm::CurrentActivity(int level) const {
    // Level 1 reads the main list, any other level the sub list. A hidden sub list (a main
    // activity with its own lines) or no current item gives 0. Otherwise the id is parsed out of
    // the item's text.
    const QComboBox* c = level == 1 ? m_combo1 : m_combo2;
    if (level == 2 && c->isHidden()) return 0;
    if (c->currentIndex() < 0) return 0;
    return ItemKeyNumber(c->currentText()).toLongLong();
}

void TMainFrm::ComboBox1Change() {
    if (!m_dm || !m_dm->Data().Connected()) return;
    TDataUtil& db = m_dm->Data();
    const qint64 main = CurrentActivity(1);
    // A main activity with lines of its own can have no sub-activities. The sub list and its
    // button are hidden and the warning shows. RefreshMain then hides the sub amount boxes as
    // well.
    m_mainHasLines = ActivityHasOwnLines(db, main);
    m_combo2->setHidden(m_mainHasLines);
    m_speed2->setHidden(m_mainHasLines);
    m_labels[17]->setVisible(m_mainHasLines);
    if (!m_mainHasLines) {
        {
            const QSignalBlocker block(m_combo2);
            FillList(m_combo2, SubActivityItems(db, main));
        }
        // An empty sub list is disabled. RefreshMain disables the sub amount boxes along with it.
        m_combo2->setEnabled(m_combo2->count() > 0);
        ComboBox2Change();
    } else {
        const QSignalBlocker block(m_combo2);
        m_combo2->clear();
        RefreshMain(-1);
    }
    ApplyMenuState();
}

void TMainFrm::ComboBox2Change() {
    RefreshMain(-1);
}

void TMainFrm::ScheduleRefresh(qint64 line) {
    // Merges recalculation events: several in one pass of the event loop give a single refresh, at
    // the line of the last event. The refresh is skipped while the progress window is visible, and
    // also when no year is open.
    m_pendingLine = line;
    if (m_refreshPending) return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        if (m_dm && m_dm->Data().Connected() && !m_progress->isVisible())
            Guarded([this] { FollowActivity(m_pendingLine); });
    });
}

void TMainFrm::RefreshMain(qint64 line) {
    if (!m_dm || !m_dm->Data().Connected()) return;
    TDataUtil& db = m_dm->Data();
    TTransaction read(db); // one transaction for all the reads (see AfterOpenYear)
    // Sub-activity boxes 11–14 follow the sub list: disabled along with it, and hidden when the
    // main activity books its own lines.
    for (int n = 11; n <= 14; ++n) {
        m_labels[n]->setEnabled(m_combo2->isEnabled());
        m_labels[n]->setHidden(m_mainHasLines);
    }
    const qint64 main = CurrentActivity(1);
    const qint64 sub = CurrentActivity(2);
    auto show = [this](int first, const TPurses& p) {
        m_labels[first]->setText(FormatAmount(p.Cash));
        m_labels[first + 1]->setText(FormatAmount(p.Bank));
        m_labels[first + 2]->setText(FormatAmount(p.Goven));
        m_labels[first + 3]->setText(FormatAmount(p.Total()));
    };
    auto clear = [this](int first) {
        for (int n = first; n < first + 4; ++n)
            m_labels[n]->clear();
    };
    // The amounts come from StoredActivityPurses at level 1 for the main activity and level 2 for
    // the sub. A missing choice (id 0) empties the four boxes instead.
    if (main > 0)
        show(7, StoredActivityPurses(db, 1, main));
    else
        clear(7);
    if (sub > 0)
        show(11, StoredActivityPurses(db, 2, sub));
    else
        clear(11);

    const QString notice = main > 0 ? BorrowingNotice(db, main, sub) : QString();
    m_labels[16]->setText(notice);
    m_labels[16]->setVisible(!notice.isEmpty());

    m_model->Load(db, main, sub);
    // The requested line is reselected if it is still loaded. With -1, or a line gone after a
    // delete, the first row is used. An empty grid is left with no current row.
    int row = line != -1 ? m_model->RowOfLine(line) : -1;
    if (row < 0 && m_model->rowCount() > 0) row = 0;
    if (row >= 0) {
        m_grid->setCurrentIndex(m_model->index(row, 0));
        m_grid->scrollTo(m_model->index(row, 0));
    }
    // Called directly, so status panel 4 is right even when the reload set no current row.
    BudSrcDataChange();
    read.Commit();
}

void TMainFrm::FollowActivity(qint64 line) {
    if (!m_dm || !m_dm->Data().Connected()) return;
    // The first line booked on a main activity itself (or the last one
    // deleted) changes whether it can have sub-activities: the sub-activity
    // row follows at once, keeping the chosen sub-activity where it remains.
    const qint64 main = CurrentActivity(1);
    // Example: the first line is booked on a main activity that had none. ActivityHasOwnLines now
    // differs from m_mainHasLines, so ComboBox1Change hides the sub list.
    if (main > 0 && ActivityHasOwnLines(m_dm->Data(), main) != m_mainHasLines) {
        const qint64 sub = CurrentActivity(2);
        ComboBox1Change();
        // The sub-activity choice is restored only while the list stays visible. The list was
        // refilled, so the id is looked up again.
        if (sub > 0 && !m_combo2->isHidden()) {
            const QSignalBlocker block(m_combo2);
            SelectItemByKey(m_combo2, sub);
        }
    }
    RefreshMain(line);
}

qint64 TMainFrm::CurrentLine() const {
    const QModelIndex i = m_grid->currentIndex();
    // Gives -1 when no row is current.
    return i.isValid() ? m_model->LineId(i.row()) : -1;
}

void TMainFrm::BudSrcDataChange() {
    const QModelIndex i = m_grid->currentIndex();
    // The row check guards against an index left over from before a reload. With no current row,
    // only the bare prefix is shown.
    if (!i.isValid() || i.row() >= m_model->rowCount()) {
        m_status[4]->setText(QStringLiteral("Bath: "));
        return;
    }
    const Money amount =
        Money::fromSqlValue(m_model->Record(i.row()).value(QStringLiteral("RESERV4")));
    m_status[4]->setText(QStringLiteral("Bath: ") + LineAmountText(amount));
}

void TMainFrm::DBGrid1DblClick() {
    // The line menu opens at the mouse position, where the double-click happened.
    OpenLinePopup(QCursor::pos());
}

bool TMainFrm::OpenRegisterOfLine() {
    // Lines of the guarantee and revenue activities are handled in their own register window,
    // which opens in place of the line menu. true tells the caller the line was dealt with, even
    // when that register's opener is not set.
    if (m_model->rowCount() == 0 || !m_grid->currentIndex().isValid()) return false;
    const QSqlRecord& r = m_model->Record(m_grid->currentIndex().row());
    const qint64 main = r.value(QStringLiteral("R1ID")).toLongLong();
    if (main != 0 && main == SettingActivity(true)) {
        if (MainOpeners().GuaranteeRegister) MainOpeners().GuaranteeRegister(*this);
        return true;
    }
    if (main != 0 && main == SettingActivity(false)) {
        if (MainOpeners().RevenueRegister) MainOpeners().RevenueRegister(*this);
        return true;
    }
    return false;
}

QPoint TMainFrm::CurrentLinePoint() const {
    // The bottom-left corner of the current cell in screen coordinates, for menus opened from the
    // keyboard. With no visible cell, it falls back to the viewport's top-left corner.
    const QRect cell = m_grid->visualRect(m_grid->currentIndex());
    return m_grid->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
}

void TMainFrm::GridKey(int key) {
    // Enter opens the register for register lines and the edit form for the rest. Delete is
    // ignored on register lines and asks to delete the others. Any other key, in practice Key_Menu
    // from eventFilter, opens the line menu under the current cell.
    if (m_model->rowCount() == 0 || !m_grid->currentIndex().isValid()) return;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!OpenRegisterOfLine()) MenuItem40Click();
        break;
    case Qt::Key_Delete: {
        // Guarantee and revenue lines are deleted in their registers.
        const QSqlRecord& r = m_model->Record(m_grid->currentIndex().row());
        const qint64 main = r.value(QStringLiteral("R1ID")).toLongLong();
        if (main != 0 && (main == SettingActivity(true) || main == SettingActivity(false))) return;
        MenuItem42Click();
        break;
    }
    default:
        OpenLinePopup(CurrentLinePoint());
        break;
    }
}

void TMainFrm::OpenLinePopup(const QPoint& at) {
    // A menu that is already open is not reopened, so a repeated key or double-click does nothing.
    if (m_model->rowCount() == 0 || !m_grid->currentIndex().isValid() || m_popup->isVisible())
        return;
    if (OpenRegisterOfLine()) return;
    const QSqlRecord& r = m_model->Record(m_grid->currentIndex().row());
    const QString billNo = r.value(QStringLiteral("BILLNO")).toString();
    QAction* edit = m_popup->actions().at(0);
    QAction* del = m_popup->actions().at(1);
    edit->setText(WithAccelerator(LinePopupCaption(true, billNo), QLatin1Char('E')));
    del->setText(WithAccelerator(LinePopupCaption(false, billNo), QLatin1Char('D')));
    // Edit is enabled only when an entry form is registered for the line's kind, while delete is
    // always enabled. The first enabled entry is highlighted, so Enter acts on it at once.
    edit->setEnabled(MainOpeners().EntryForms.count(EditFormOf(r)) > 0);
    m_popup->popup(at);
    m_popup->setActiveAction(edit->isEnabled() ? edit : del);
}

void TMainFrm::OpenEntry(int form, qint64 line) {
    // Looks up the form's opener in EntryForms and calls it with the line (-1 for a new one) and
    // the current main and sub activity. A form with no opener does nothing.
    const auto it = MainOpeners().EntryForms.find(TEntryForm(form));
    if (it == MainOpeners().EntryForms.end()) return;
    it->second(*this, line, CurrentActivity(1), CurrentActivity(2));
}

void TMainFrm::MenuItem40Click() {
    const QModelIndex i = m_grid->currentIndex();
    if (!i.isValid()) return;
    const QSqlRecord& r = m_model->Record(i.row());
    const TEntryForm form = EditFormOf(r);
    // EditFormOf picks the entry form from the line's record. None means nothing opens.
    if (form == TEntryForm::None) return;
    OpenEntry(int(form), r.value(QStringLiteral("ID")).toLongLong());
}

void TMainFrm::MenuItem42Click() {
    const QModelIndex i = m_grid->currentIndex();
    if (!i.isValid()) return;
    const QSqlRecord r = m_model->Record(i.row());
    const qint64 line = r.value(QStringLiteral("ID")).toLongLong();
    // The question lists whatever LineDeleteScope says goes with the line. The delete applies to
    // the open year.
    const QStringList alongside = LineDeleteScope(m_dm->Data(), line).Texts();
    if (!Msg::Question(LineDeleteQuestion(r.value(QStringLiteral("BILLNO")).toString(), alongside),
                       this))
        return;
    // An OrvError is reported here, so the refresh below still runs. Any other exception leaves to
    // the caller's Guarded without a refresh.
    try {
        DeleteLine(m_dm->Data(), line, m_dm->OpenYearNumber());
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
    // The refresh reselects the first row and checks again whether the main activity still has
    // lines of its own.
    FollowActivity(-1);
}

void TMainFrm::MenuItem43Click() {
    const QModelIndex i = m_grid->currentIndex();
    if (!i.isValid()) return;
    // The history of the current line, by its ID. MenuItem67Click passes 0 in place of a line id.
    THisFrm f(m_dm->Data(), m_model->Record(i.row()).value(QStringLiteral("ID")).toLongLong(),
              this);
    f.exec();
}

void TMainFrm::MenuItem67Click() {
    THisFrm f(m_dm->Data(), 0, this);
    f.exec();
}

void TMainFrm::BuildCheckBar() {
    // A yellow bar above the grid, hidden until StartCheckFinished reports differences. Its
    // buttons recalculate, list the differences or just hide the bar, each under Guarded and each
    // giving the focus back to the ledger.
    m_checkBar = new QFrame(m_panel2);
    m_checkBar->setObjectName(QStringLiteral("CheckBar"));
    m_checkBar->setAutoFillBackground(true);
    m_checkBar->setStyleSheet(
        QStringLiteral("QFrame#CheckBar { background: #fff3c4; border: 1px solid #d9a400; }"));
    auto* h = new QHBoxLayout(m_checkBar);
    h->setContentsMargins(6, 3, 6, 3);
    m_checkText = new QLabel(m_checkBar);
    m_checkText->setObjectName(QStringLiteral("CheckBarText"));
    h->addWidget(m_checkText, 1);
    const auto button = [&](const QString& name, const QString& caption, auto run) {
        auto* b = new QPushButton(caption, m_checkBar);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, run] {
            Guarded(run);
            FocusLedger();
        });
        h->addWidget(b);
        return b;
    };
    button(QStringLiteral("CheckBarRecalc"), QStringLiteral("คำนวณปรับปรุงยอดคงเหลือใหม่"),
           [this] { CheckBarRecalc(); });
    button(QStringLiteral("CheckBarList"), QStringLiteral("ดูรายการที่ไม่ตรงกัน"),
           [this] { MenuItem66Click(); });
    button(QStringLiteral("CheckBarClose"), QStringLiteral("ปิด"), [this] { m_checkBar->hide(); });
    m_checkBar->hide();
}

void TMainFrm::StartBackgroundCheck() {
    // Runs only after the login, with a year open and the check enabled. It is given the session
    // description built by SessionSpecOf.
    if (!m_loggedIn || !m_dm || !m_dm->Data().Connected() || !StartCheckEnabled()) return;
    m_check->Start(SessionSpecOf(*m_dm));
}

void TMainFrm::StopStartCheck() {
    // Called before anything that closes the year or rewrites balances, and the bar is hidden with
    // it, so no result from the old data stays on screen.
    m_check->Cancel(true);
    m_checkBar->hide();
}

void TMainFrm::StartCheckFinished(int year, int differences, const QString& error) {
    // A result for a year that is no longer open, or one arriving after a disconnect, is dropped.
    if (!m_dm || year != m_dm->OpenYearNumber() || !m_dm->Data().Connected()) return;
    if (differences < 0) {
        // The menu's check says what is wrong when the user asks; at start
        // the window is not interrupted for it.
        qWarning("orvanta: the consistency check at start did not run: %s", qPrintable(error));
        return;
    }
    m_checkText->setText(StartCheckFoundMessage.arg(differences));
    // With zero differences the bar stays hidden, though its text is still set.
    m_checkBar->setVisible(differences > 0);
}

void TMainFrm::CheckBarRecalc() {
    // The check stops first, so it does not report on balances while they are rewritten. The grid
    // then reloads at the same line.
    StopStartCheck();
    RecalcAll(m_dm->Data(), m_progress->Reporter());
    RefreshMain(CurrentLine());
    Msg::Information(kDone, this);
}

void TMainFrm::MenuStartCheckClick() {
    QAction* a = Action(QStringLiteral("MenuStartCheck"));
    // The check mark has already toggled when triggered fires. If saving fails, it is set back to
    // the stored value.
    try {
        SetStartCheckEnabled(a->isChecked());
    } catch (const OrvError& e) {
        a->setChecked(StartCheckEnabled());
        Msg::Error(e.message(), this);
    }
}

bool TMainFrm::ShowLine(qint64 main, qint64 sub, qint64 line) {
    // Selects the main and sub activity without the lists' signals, then refreshes once. The
    // result is true only when the line ended up current. A sub-activity line under a main
    // activity with its own lines is not found, because the sub list is hidden then.
    if (!m_dm || !m_dm->Data().Connected()) return false;
    {
        const QSignalBlocker block(m_combo1);
        SelectItemByKey(m_combo1, main);
    }
    ComboBox1Change();
    if (sub > 0 && !m_combo2->isHidden()) {
        const QSignalBlocker block(m_combo2);
        SelectItemByKey(m_combo2, sub);
    }
    RefreshMain(line);
    return CurrentLine() == line;
}

void TMainFrm::MenuFindClick() {
    TFndFrm frm(*m_dm, this);
    // The find window's edit action jumps to the line and acts as Enter on it. OnFindWindow, when
    // set, gets the window before it runs.
    frm.OnEdit = [this](const TFoundLine& f) {
        if (ShowLine(f.Main, f.Sub, f.Id)) Guarded([this] { GridKey(Qt::Key_Return); });
    };
    if (OnFindWindow) OnFindWindow(frm);
    frm.exec();
}

void TMainFrm::SpeedButton1Click(int tag) {
    if (!MainOpeners().ActivityRegister) return;
    // Tag 0 opens the register for the main activity, with -1 as the sub; tag 1 for the current
    // sub-activity. Afterwards a sub edit refills only the sub list. A main edit rebuilds
    // everything as after opening a year, including the main list and the report menus.
    MainOpeners().ActivityRegister(*this, CurrentActivity(1), tag == 1 ? CurrentActivity(2) : -1);
    if (tag == 1)
        ComboBox1Change();
    else
        AfterOpenYear();
}

// ---------------------------------------------------------------------------------------
// Windows of other parts

void TMainFrm::MenuItem7Click() {
    // Each of these entries opens its entry form for a new line (-1), with the current main and
    // sub activity.
    OpenEntry(int(TEntryForm::Receipt), -1);
}
void TMainFrm::MenuItem8Click() {
    OpenEntry(int(TEntryForm::Interest), -1);
}
void TMainFrm::MenuItem10Click() {
    OpenEntry(int(TEntryForm::Payment), -1);
}
void TMainFrm::MenuItem11Click() {
    OpenEntry(int(TEntryForm::BankMove), -1);
}
void TMainFrm::MenuItem12Click() {
    OpenEntry(int(TEntryForm::ParentSend), -1);
}
void TMainFrm::MenuItem39Click() {
    OpenEntry(int(TEntryForm::ParentTakeBack), -1);
}
void TMainFrm::MenuItem14Click() {
    OpenEntry(int(TEntryForm::Refund), -1);
}
void TMainFrm::MenuItem15Click() {
    OpenEntry(int(TEntryForm::Repayment), -1);
}
void TMainFrm::MenuItem55Click() {
    OpenEntry(int(TEntryForm::Borrowing), -1);
}

void TMainFrm::MenuItem17Click(int tag) {
    // The register's activity is shown in the main list before its register opens, so the grid
    // behind it shows the same activity.
    const qint64 main = SettingActivity(tag == 1);
    {
        const QSignalBlocker block(m_combo1);
        SelectItemByKey(m_combo1, main);
    }
    ComboBox1Change();
    const auto& open = tag == 1 ? MainOpeners().GuaranteeRegister : MainOpeners().RevenueRegister;
    if (open) open(*this);
}

namespace {
void Run(const std::function<void(TMainFrm&)>& f, TMainFrm& w) {
    // Calls an opener only when it is set. An unset one does nothing.
    if (f) f(w);
}
} // namespace

void TMainFrm::MenuItem20Click() {
    Run(MainOpeners().RelatedRegisters, *this);
}
void TMainFrm::MenuItem30Click(int tag) {
    if (MainOpeners().MenuReport) MainOpeners().MenuReport(*this, tag);
}
void TMainFrm::ActivityReportClick(qint64 main, qint64 sub, bool byCategory) {
    if (MainOpeners().ActivityReport) MainOpeners().ActivityReport(*this, main, sub, byCategory);
}
void TMainFrm::MenuItem53Click() {
    Run(MainOpeners().DailySpreadsheet, *this);
}
void TMainFrm::MenuItem60Click() {
    Run(MainOpeners().CashBookSpreadsheet, *this);
}
void TMainFrm::MenuItem61Click() {
    Run(MainOpeners().VoucherSpreadsheet, *this);
}
void TMainFrm::MenuItem65Click() {
    Run(MainOpeners().BankReconciliation, *this);
}
void TMainFrm::MenuItem23Click() {
    Run(MainOpeners().OpeningBalances, *this);
}
void TMainFrm::MenuItem24Click() {
    // The background check is stopped before year-end closing and before a restore, since both
    // change the data it reads.
    StopStartCheck();
    Run(MainOpeners().YearEndClosing, *this);
}
void TMainFrm::MenuItem28Click() {
    Run(MainOpeners().AgencyDetails, *this);
}
void TMainFrm::MenuItem34Click() {
    Run(MainOpeners().Backup, *this);
}
void TMainFrm::MenuItem35Click() {
    StopStartCheck();
    Run(MainOpeners().Restore, *this);
}

void TMainFrm::MenuItem29Click() {
    TPasFrm f(*m_dm, this);
    f.exec();
}

// ---------------------------------------------------------------------------------------
// Data utilities

void TMainFrm::MenuItem26Click() {
    StopStartCheck();
    int choice = -1;
    // AskChoice gives false on cancel. Choice 0 recalculates only the shown activity, whose sub is
    // 0 when the main activity books its own lines. Choice 1 recalculates all activities,
    // reporting to the progress window.
    if (!AskChoice(QStringLiteral("ปรับปรุงยอดคงเหลือ"), QStringLiteral("ปรับปรุงเฉพาะกิจกรรมที่เลือกอยู่"),
                   QStringLiteral("ปรับปรุงทุกกิจกรรม กิจกรรมย่อย"), choice, this))
        return;
    if (choice == 0)
        RecalcActivity(m_dm->Data(), CurrentActivity(1), CurrentActivity(2), -1);
    else
        RecalcAll(m_dm->Data(), m_progress->Reporter());
    RefreshMain(CurrentLine());
    Msg::Information(kDone, this);
}

void TMainFrm::MenuItem64Click() {
    StopStartCheck();
    if (!Msg::Question(QStringLiteral("ยืนยันจะตรวจสอบ/ลบข้อมูลขยะในระบบใช่หรือไม่ ?"), this)) return;
    GarbageCheck(m_dm->Data(), m_progress->Reporter());
    // After the cleanup, ComboBox1Change reloads the sub list and the grid for the chosen main
    // activity.
    ComboBox1Change();
    Msg::Information(kDone, this);
}

void TMainFrm::MenuItem32Click() {
    StopStartCheck();
    if (!Msg::Question(
            QStringLiteral("โปรแกรมจะยกเลิกจำนวนเงิน และรายการรับจ่ายทั้งหมด ยืนยันจะยกเลิกข้อมูลใช่หรือไม่ ?"),
            this))
        return;
    EraseAll(m_dm->Data(), m_progress->Reporter());
    ComboBox1Change();
    Msg::Information(kDone, this);
}

void TMainFrm::MenuItem66Click() {
    // Runs the consistency check in the foreground and also collects lines dated outside the open
    // fiscal year. When nothing is found, a short message is shown. Otherwise a dialog shows one
    // heading line per kind of finding, then lists every difference and after them every
    // out-of-year line.
    const QList<TDifference> diffs = CheckConsistency(m_dm->Data(), m_progress->Reporter());
    const int year = m_dm->OpenYearNumber();
    const QList<TDateOutside> dates = DatesOutsideYear(m_dm->Data(), year);
    if (diffs.isEmpty() && dates.isEmpty()) {
        Msg::Information(QStringLiteral("ยอดคงเหลือถูกต้องตรงกันทั้งหมด"), this);
        return;
    }
    // The dialog lives on the stack. Its layout, label, list and buttons are parented to it and go
    // when the method returns.
    QDialog box(this);
    box.setObjectName(QStringLiteral("DifFrm"));
    box.setWindowTitle(QStringLiteral("ผลการตรวจสอบยอดคงเหลือ"));
    auto* v = new QVBoxLayout(&box);
    QStringList found;
    if (!diffs.isEmpty())
        found << QStringLiteral("พบยอดคงเหลือที่ไม่ตรงกับรายการ %1 รายการ "
                                "(เมนู \"คำนวณปรับปรุงยอดคงเหลือใหม่\" ปรับปรุงให้ถูกต้องได้)")
                     .arg(diffs.size());
    if (!dates.isEmpty())
        found << QStringLiteral(
                     "พบรายการที่ลงวันที่นอกปีงบประมาณ %1 จำนวน %2 รายการ (แก้ไขวันที่ของรายการให้ถูกต้อง)")
                     .arg(year)
                     .arg(dates.size());
    auto* head = new QLabel(found.join(u'\n'), &box);
    head->setWordWrap(true);
    v->addWidget(head);
    auto* list = new QListWidget(&box);
    list->setObjectName(QStringLiteral("ListBox1"));
    for (const TDifference& d : diffs)
        list->addItem(d.Text());
    for (const TDateOutside& d : dates)
        list->addItem(d.Text(year));
    v->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("ปิด"));
    connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    v->addWidget(buttons);
    box.resize(620, 360);
    box.exec();
}

// ---------------------------------------------------------------------------------------
// Layout

void TMainFrm::LayoutLedger() {
    // Runs only while the grid is shown, so widths come from real sizes. Script takes the width
    // the other columns leave but never less than 180 pixels; below that the grid scrolls
    // sideways. The hint is then centred in the panel's title tab, right-aligned 6 pixels from the
    // panel's edge, and raised above the panel's other children.
    if (!m_grid->isVisible()) return;
    FillColumn(m_grid, TLedgerModel::Script, true);
    if (m_grid->columnWidth(TLedgerModel::Script) < 180)
        m_grid->setColumnWidth(TLedgerModel::Script, 180);
    m_headerGroups->update();
    QLabel* hint = m_labels[18];
    hint->adjustSize();
    hint->move(hint->x(), (m_panel2->tabRect().height() - hint->height()) / 2);
    PlaceLeftOf(hint, m_panel2->width() - 6);
    hint->raise();
}

void TMainFrm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // A window resize lays out the ledger at once. Resizes and shows of the panel and the grid
    // arrive through eventFilter.
    LayoutLedger();
}

bool TMainFrm::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_grid && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // The keypad flag is masked out, so keypad Enter counts as plain Enter.
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
        // The Menu key or Shift+F10 opens the line menu. These keys, plain Enter and plain Delete
        // are consumed here; every other key reaches the grid as usual.
        const bool menuKey = (ke->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                             (ke->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
        const bool enter =
            (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
        const bool del = ke->key() == Qt::Key_Delete && mods == Qt::NoModifier;
        if (menuKey || enter || del) {
            // Both menu keys are passed on as Key_Menu, which GridKey treats as the request to
            // open the line menu.
            const int key = menuKey ? int(Qt::Key_Menu) : ke->key();
            Guarded([this, key] { GridKey(key); });
            // As after a menu entry: the window that opened has gone, and
            // some window managers activate none.
            FocusLedger();
            return true;
        }
    }
    // Resize and show events are not consumed. The layout is queued, so it runs once the widgets
    // have their new geometry.
    if ((obj == m_panel2 || obj == m_grid) &&
        (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] { LayoutLedger(); });
    return QMainWindow::eventFilter(obj, e);
}
