/*
 * Print preview over a TPrintControl, with a toolbar for page moves, fit modes, grid, PDF and
 * print, a thumbnail strip, and a scroll area holding a canvas with the page view. TPageView keeps
 * references to the dialog's m_currentPage and m_grid, so changing either and calling update()
 * redraws the page. ShowPage is where the current page is clamped and set, and where the buttons,
 * page box and thumbnail selection are synced. The fit mode (Page, Width, Free) decides how a
 * resize re-lays the page. SetImageGeometry derives the height from the paper's aspect and sizes
 * the canvas around it.
 */
#include "gui/print/preview.h"

#include "common/accelerators.h"
#include "common/errors.h"
#include "common/thai.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "print/printcontrol.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kToolbarHeight = 34;
constexpr int kThumbStripWidth = 230;
constexpr int kThumbWidth = 160;
constexpr int kThumbSpacing = 4;
// Bounds on the page width, so right-click zooming cannot shrink it below 40 pixels and left-click
// zooming cannot grow it past 12000.
constexpr int kMinImageWidth = 40;
constexpr int kMaxImageWidth = 12000;
} // namespace

// The page on show, drawn from its recording at whatever size it has.
class TPageView : public QWidget {
public:
    // Page and grid are held by reference to the dialog's members, so the view always draws the
    // dialog's current values without being told them.
    TPageView(TPrintControl& ctrl, const int& page, const bool& grid, QWidget* parent)
        : QWidget(parent), m_ctrl(ctrl), m_page(page), m_grid(grid) {
        // Marks the widget as painting all its pixels, so Qt does not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setToolTip(QStringLiteral("คลิ๊กซ้ายขยาย/คลิ๊กขวาย่อ"));
    }
    std::function<void(Qt::MouseButton, QPoint)> onClick;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        // Clipping to the exposed region limits drawing when only part of the page is repainted.
        p.setClipRegion(e->region());
        m_ctrl.DrawPreviewPage(p, size(), m_page, m_grid);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The position is in page-widget coordinates, which Zoom turns into a fraction of the
        // page's size.
        if (onClick) onClick(e->button(), e->position().toPoint());
    }

private:
    TPrintControl& m_ctrl;
    const int& m_page;
    const bool& m_grid;
};

namespace {

// One thumbnail per page: the page replayed into a 160-pixel box inside a
// silver frame, "หน้า n" under it; the selected one is outlined.
class TThumbDelegate : public QStyledItemDelegate {
public:
    TThumbDelegate(TPrintControl& ctrl, int thumbHeight, QObject* parent)
        : QStyledItemDelegate(parent), m_ctrl(ctrl), m_thumbHeight(thumbHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Example: a thumbnail height of 226 and a font height of 16 give an item of 176 by 254.
        return QSize(kThumbWidth + 16, m_thumbHeight + option.fontMetrics.height() + 12);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The page number comes from the UserRole data set in FillThumbs, counting from 1.
        const int page = index.data(Qt::UserRole).toInt();
        const bool selected = option.state & QStyle::State_Selected;
        const QRect item = option.rect;
        // The box is centred horizontally in the item and sits 4 pixels from its top.
        const QRect box(item.left() + (item.width() - kThumbWidth) / 2, item.top() + 4, kThumbWidth,
                        m_thumbHeight);
        p->save();
        p->fillRect(item, option.palette.base());
        p->fillRect(box, Qt::white);
        // When no recording exists for the page, only the white box, its frame and the caption are
        // drawn.
        if (const TPageRecording* rec = m_ctrl.Pages().page(page)) {
            // The clip keeps the replayed recording inside the box; clipping is switched off
            // before the frame is drawn.
            p->setClipRect(box);
            rec->replay(*p, QRectF(box));
            p->setClipping(false);
        }
        p->setPen(QPen(QColor(192, 192, 192), 1));
        p->drawRect(box.adjusted(0, 0, -1, -1));
        if (selected) {
            p->setPen(QPen(option.palette.highlight().color(), 2));
            // The selection outline sits outside the silver frame, so it does not cover the page.
            p->drawRect(box.adjusted(-2, -2, 1, 1));
        }
        p->setPen(selected ? option.palette.highlight().color() : option.palette.text().color());
        const QRect caption(item.left(), box.bottom() + 2, item.width(),
                            option.fontMetrics.height() + 4);
        p->drawText(caption, Qt::AlignCenter, QStringLiteral("หน้า ") + QString::number(page));
        p->restore();
    }

private:
    TPrintControl& m_ctrl;
    int m_thumbHeight;
};

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        QStyle::StandardPixmap icon, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    if (!text.isEmpty()) b->setText(text);
    // SP_CustomBase marks "no icon", so those buttons show text only.
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly
                                             : Qt::ToolButtonTextBesideIcon);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

} // namespace

namespace {
// The page counter beside the page number: "จาก 3 หน้า".
QString PageCountText(int pages) {
    return QStringLiteral("จาก %1 หน้า").arg(pages);
}
} // namespace

TPreview::TPreview(TPrintControl& control, QWidget* parent) : QDialog(parent), m_ctrl(control) {
    setWindowTitle(QStringLiteral("ภาพตัวอย่างก่อนพิมพ์ . . ."));
    // Most of the screen, so that a whole page can be read at once, also
    // where the window manager does not maximise dialogs.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        resize(avail.width() * 9 / 10, avail.height() * 9 / 10);
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(false);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFixedHeight(kToolbarHeight);
    auto* bar = new QHBoxLayout(m_panel);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);

    m_firstBtn =
        MakeButton(m_panel, "FirstBtn", {}, QStyle::SP_MediaSkipBackward, QStringLiteral("หน้าแรก"));
    m_prevBtn =
        MakeButton(m_panel, "PrevBtn", {}, QStyle::SP_MediaSeekBackward, QStringLiteral("หน้าก่อน"));
    m_nextBtn =
        MakeButton(m_panel, "NextBtn", {}, QStyle::SP_MediaSeekForward, QStringLiteral("หน้าถัดไป"));
    m_lastBtn =
        MakeButton(m_panel, "LastBtn", {}, QStyle::SP_MediaSkipForward, QStringLiteral("หน้าสุดท้าย"));
    m_pageNum = new QLineEdit(QStringLiteral("0"), m_panel);
    m_pageNum->setObjectName(QStringLiteral("PageNum"));
    m_pageNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pageNum->setFixedWidth(56);
    m_pageCount = new QLabel(PageCountText(0), m_panel);
    m_pageCount->setObjectName(QStringLiteral("PageCount"));
    m_fullBtn =
        MakeButton(m_panel, "FullBtn", WithAccelerator(QStringLiteral("เต็มหน้า"), QLatin1Char('F')),
                   QStyle::SP_TitleBarMaxButton, QStringLiteral("แสดงเต็มหน้า"));
    m_widthBtn = MakeButton(m_panel, "WidthBtn",
                            WithAccelerator(QStringLiteral("เต็มความกว้าง"), QLatin1Char('W')),
                            QStyle::SP_ArrowRight, QStringLiteral("แสดงเต็มความกว้างหน้า"));
    m_gridBtn = MakeButton(
        m_panel, "GridBtn", WithAccelerator(QStringLiteral("เส้นตาราง"), QLatin1Char('G')),
        QStyle::SP_FileDialogDetailedView, QStringLiteral("แสดงเส้นตารางทุก 1 นิ้ว"));
    m_gridBtn->setCheckable(true);
    m_pdfBtn = MakeButton(m_panel, "PdfBtn",
                          WithAccelerator(QStringLiteral("บันทึกเป็น PDF"), QLatin1Char('S')),
                          QStyle::SP_DialogSaveButton, {});
    m_printBtn =
        MakeButton(m_panel, "PrintBtn", WithAccelerator(QStringLiteral("พิมพ์"), QLatin1Char('P')),
                   QStyle::SP_CustomBase, {});
    m_closeBtn =
        MakeButton(m_panel, "CloseBtn", WithAccelerator(QStringLiteral("ยกเลิก"), QLatin1Char('C')),
                   QStyle::SP_CustomBase, {});

    bar->addWidget(m_firstBtn);
    bar->addWidget(m_prevBtn);
    bar->addWidget(m_pageNum);
    bar->addWidget(m_pageCount);
    bar->addWidget(m_nextBtn);
    bar->addWidget(m_lastBtn);
    bar->addSpacing(12);
    bar->addWidget(m_fullBtn);
    bar->addWidget(m_widthBtn);
    bar->addWidget(m_gridBtn);
    bar->addSpacing(12);
    bar->addWidget(m_pdfBtn);
    bar->addStretch(1);
    bar->addWidget(m_printBtn);
    bar->addSpacing(4);
    bar->addWidget(m_closeBtn);

    m_thumb = new QListWidget(this);
    m_thumb->setObjectName(QStringLiteral("Thumb"));
    m_thumb->setFixedWidth(kThumbStripWidth);
    m_thumb->setSpacing(kThumbSpacing / 2);
    m_thumb->setUniformItemSizes(true);
    m_thumb->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_thumb->setSelectionMode(QAbstractItemView::SingleSelection);

    m_box = new QScrollArea(this);
    m_box->setObjectName(QStringLiteral("PreviewBox"));
    m_box->setWidgetResizable(false);
    m_box->setBackgroundRole(QPalette::Dark);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("PreviewCanvas"));
    m_image = new TPageView(m_ctrl, m_currentPage, m_grid, m_canvas);
    m_image->setObjectName(QStringLiteral("PreviewImg"));
    // Clicks on the page zoom in (left) or out (right) around the clicked point.
    m_image->onClick = [this](Qt::MouseButton b, QPoint p) { Zoom(b, p); };
    m_box->setWidget(m_canvas);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_thumb);
    body->addWidget(m_box, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_panel);
    root->addLayout(body, 1);

    // Tags 0 to 3 stand for first, previous, next and last in FirstBtnClick.
    connect(m_firstBtn, &QToolButton::clicked, this, [this] { FirstBtnClick(0); });
    connect(m_prevBtn, &QToolButton::clicked, this, [this] { FirstBtnClick(1); });
    connect(m_nextBtn, &QToolButton::clicked, this, [this] { FirstBtnClick(2); });
    connect(m_lastBtn, &QToolButton::clicked, this, [this] { FirstBtnClick(3); });
    connect(m_pageNum, &QLineEdit::returnPressed, this, [this] { PageNumEnter(); });
    connect(m_fullBtn, &QToolButton::clicked, this, [this] { FullBtnClick(); });
    connect(m_widthBtn, &QToolButton::clicked, this, [this] { WidthBtnClick(); });
    connect(m_gridBtn, &QToolButton::clicked, this, [this] { GridBtnClick(); });
    connect(m_pdfBtn, &QToolButton::clicked, this, [this] { PdfBtnClick(); });
    connect(m_printBtn, &QToolButton::clicked, this, [this] { PrintBtnClick(); });
    connect(m_closeBtn, &QToolButton::clicked, this, &QDialog::reject);
    // Selecting a thumbnail changes the page. ShowPage blocks the list's signals while it sets the
    // row itself, so the two cannot call each other in a loop.
    connect(m_thumb, &QListWidget::currentRowChanged, this,
            [this](int row) { ThumbSelectItem(row); });

    // Page Up / Page Down reach the window before any of its controls.
    installEventFilter(this);
    // The filter goes on every child existing at this point, so Page Up/Down is caught whichever
    // control has focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The viewport gets its own filter because eventFilter only handles wheel events on the
    // viewport.
    m_box->viewport()->installEventFilter(this);

    // Thumbnails are filled first, so ShowPage(1) finds a row to select.
    FillThumbs();
    ShowPage(1);
}

TPreview::~TPreview() = default;

QWidget* TPreview::PageImage() const {
    return m_image;
}

void TPreview::FillThumbs() {
    const TDeviceMetrics& m = m_ctrl.Metrics();
    // Scales the printable height to a 160-pixel width. For example, a printable area of 4800 by
    // 6800 gives 226.
    const int thumbHeight = int(m.printableHeight * (double(kThumbWidth) / m.printableWidth));
    // The delegate is parented to the list, which deletes it.
    m_thumb->setItemDelegate(new TThumbDelegate(m_ctrl, thumbHeight, m_thumb));
    // Blocking signals keeps clear() and the new items from firing currentRowChanged.
    const QSignalBlocker block(m_thumb);
    m_thumb->clear();
    for (int i = 1; i <= m_ctrl.PageCount(); ++i) {
        auto* item = new QListWidgetItem(QStringLiteral("หน้า ") + QString::number(i), m_thumb);
        item->setData(Qt::UserRole, i);
    }
}

void TPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing refreshes the page count, goes back to page 1 and fits the whole page.
    m_pageCount->setText(PageCountText(m_ctrl.PageCount()));
    ShowPage(1);
    FullBtnClick();
}

void TPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // In Free mode, after a zoom, a resize keeps the current size.
    if (m_fit == Fit::Page)
        FullBtnClick();
    else if (m_fit == Fit::Width)
        WidthBtnClick();
}

void TPreview::ShowPage(int n) {
    const int count = m_ctrl.PageCount();
    // The upper bound is at least 1, so std::clamp never gets lo above hi. With 3 pages, 5 becomes
    // 3 and 0 becomes 1. With no pages, page 1 is shown with next and last disabled.
    n = std::clamp(n, 1, std::max(1, count));
    m_currentPage = n;
    m_firstBtn->setEnabled(n != 1);
    m_prevBtn->setEnabled(n != 1);
    m_nextBtn->setEnabled(n < count);
    m_lastBtn->setEnabled(n < count);
    m_pageNum->setText(QString::number(n));
    {
        const QSignalBlocker block(m_thumb);
        // The row is selected only if a thumbnail exists for the page.
        if (n - 1 < m_thumb->count()) {
            m_thumb->setCurrentRow(n - 1);
            m_thumb->scrollToItem(m_thumb->item(n - 1));
        }
    }
    // Repainting the strip shows the new outline. The page view redraws from its reference to
    // m_currentPage.
    m_thumb->viewport()->update();
    m_image->update();
}

// Previous on page 1 or next on the last page is brought back into range by ShowPage.
void TPreview::FirstBtnClick(int tag) {
    int n = m_currentPage;
    switch (tag) {
    case 0:
        n = 1;
        break;
    case 1:
        n = m_currentPage - 1;
        break;
    case 2:
        n = m_currentPage + 1;
        break;
    case 3:
        n = m_ctrl.PageCount();
        break;
    default:
        break;
    }
    ShowPage(n);
    m_thumb->setFocus();
}

void TPreview::PageNumEnter() {
    const QString text = m_pageNum->text().trimmed();
    // An empty box means page 1. Other text is read by TextToInt and clamped, so "7" with 3 pages
    // shows page 3.
    const qint64 n = text.isEmpty() ? 1 : TextToInt(text);
    ShowPage(int(std::clamp<qint64>(n, 1, std::max(1, m_ctrl.PageCount()))));
}

// A row of -1 comes when there is no current item and is ignored. Going through the page box gives
// thumbnails the same clamping as typed numbers.
void TPreview::ThumbSelectItem(int row) {
    if (row < 0) return;
    m_pageNum->setText(QString::number(row + 1));
    PageNumEnter();
}

void TPreview::SetImageGeometry(QRect r) {
    // The height follows the paper's aspect, computed in qint64 to avoid overflow. For example,
    // width 600 on paper of 2100 by 2970 gives 848.
    r.setWidth(std::clamp(r.width(), kMinImageWidth, kMaxImageWidth));
    const TDeviceMetrics& m = m_ctrl.Metrics();
    r.setHeight(std::max(1, int(qint64(r.width()) * m.paperHeight / m.paperWidth)));
    const QSize view = m_box->maximumViewportSize();
    // A page narrower than the box is centred; a larger one scrolls.
    if (r.width() + 30 <= view.width()) r.moveLeft((view.width() - r.width()) / 2);
    r.moveLeft(std::max(15, r.left()));
    r.moveTop(std::max(15, r.top()));
    // The canvas is at least the viewport's size, or the page plus a 16-pixel margin when larger,
    // so scrolling reaches past the page's right and bottom edges.
    m_canvas->resize(std::max(view.width(), r.right() + 16),
                     std::max(view.height(), r.bottom() + 16));
    m_image->setGeometry(r);
}

void TPreview::FullBtnClick() {
    m_fit = Fit::Page;
    const TDeviceMetrics& m = m_ctrl.Metrics();
    // For example, a viewport 830 high gives h 800, and paper of 2100 by 2970 gives w 565.
    const int h = std::max(10, m_box->maximumViewportSize().height() - 30);
    const int w = int(qint64(h) * m.paperWidth / m.paperHeight);
    SetImageGeometry(QRect((m_box->maximumViewportSize().width() - w) / 2, 15, w, h));
    m_box->horizontalScrollBar()->setValue(0);
    m_box->verticalScrollBar()->setValue(0);
}

void TPreview::WidthBtnClick() {
    m_fit = Fit::Width;
    const QSize view = m_box->maximumViewportSize();
    const TDeviceMetrics& m = m_ctrl.Metrics();
    int w = view.width() - 30;
    // If the page at full width would be taller than the view, a vertical scrollbar will take
    // width, so its extent is taken off to avoid a horizontal scrollbar. The height of 10 is
    // replaced by SetImageGeometry.
    if (qint64(w) * m.paperHeight / m.paperWidth + 30 > view.height()) // the box will scroll
        w -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_box->verticalScrollBar());
    SetImageGeometry(QRect(15, 15, std::max(10, w), 10));
    m_box->horizontalScrollBar()->setValue(0);
}

void TPreview::GridBtnClick() {
    // The page view reads m_grid by reference, so an update is all it needs.
    m_grid = !m_grid;
    m_gridBtn->setChecked(m_grid);
    m_image->update();
}

void TPreview::Zoom(Qt::MouseButton button, const QPoint& at) {
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    m_fit = Fit::Free;
    const QRect old = m_image->geometry();
    // g is half of 35% of the width. At 800, g is 140, so a left click gives 940 and a right click
    // 660.
    const int g = int(old.width() * 0.35) / 2;
    const int w = button == Qt::LeftButton ? old.width() + g : old.width() - g;
    // The point clicked moves to the middle of the box.
    const double fx = double(at.x()) / std::max(1, old.width());
    const double fy = double(at.y()) / std::max(1, old.height());
    // The height of 10 is replaced by the aspect-derived height in SetImageGeometry.
    SetImageGeometry(QRect(15, 15, w, 10));
    const QRect now = m_image->geometry();
    const QSize view = m_box->viewport()->size();
    // QScrollBar clamps values outside its range, so clicks near an edge scroll only as far as
    // possible.
    m_box->horizontalScrollBar()->setValue(now.left() + int(fx * now.width()) - view.width() / 2);
    m_box->verticalScrollBar()->setValue(now.top() + int(fy * now.height()) - view.height() / 2);
}

void TPreview::PrintBtnClick() {
    // With no printer, the message points to PDF saving and nothing is printed.
    if (!m_ctrl.Device().hasPrinter()) {
        Msg::Information(QStringLiteral("ไม่พบเครื่องพิมพ์ในเครื่องนี้ ใช้ปุ่ม \"บันทึกเป็น PDF\" แทน"), this);
        return;
    }
    TPrintChoice choice;
    // A false result from askPrintRange means the range dialog was cancelled.
    if (!m_ctrl.Device().askPrintRange(this, 1, m_ctrl.PageCount(), choice)) return;
    try {
        // A range other than AllPages or PageRange prints nothing.
        if (choice.range == TPrintChoice::AllPages)
            m_ctrl.PrintAll();
        else if (choice.range == TPrintChoice::PageRange)
            m_ctrl.PrintRange(choice.from, choice.to);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
}

void TPreview::PdfBtnClick() {
    // Proposes Title + ".pdf" in Documents, or in the home folder when Documents is unknown. The
    // save dialog opens that folder with the name filled in.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    QString name = Msg::SaveFileName(QStringLiteral("บันทึกเป็น PDF"),
                                     QDir(dir).filePath(m_ctrl.Title() + ".pdf"),
                                     QStringLiteral("PDF (*.pdf)"), this);
    if (name.isEmpty()) return;
    // The extension is added when it was left off. The check ignores case, so ".PDF" is kept.
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QLatin1String(".pdf");
    try {
        // The success message appears only when SaveAsPdf returns true.
        if (m_ctrl.SaveAsPdf(name))
            Msg::Information(
                QStringLiteral("บันทึกลง \"%1\" เสร็จแล้ว").arg(QDir::toNativeSeparators(name)), this);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), this);
    }
}

bool TPreview::eventFilter(QObject* watched, QEvent* event) {
    // Page Up/Down are consumed even on the first or last page, so no child control receives them.
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_PageDown) {
            if (m_nextBtn->isEnabled()) FirstBtnClick(2);
            return true;
        }
        if (k->key() == Qt::Key_PageUp) {
            if (m_prevBtn->isEnabled()) FirstBtnClick(1);
            return true;
        }
    } else if (event->type() == QEvent::Wheel && watched == m_box->viewport()) {
        const auto* w = static_cast<QWheelEvent*>(event);
        const int delta = w->angleDelta().y();
        if (delta != 0) {
            const int steps = std::max(1, std::abs(delta) / 120);
            QScrollBar* bar = m_box->verticalScrollBar();
            bar->setValue(bar->value() + (delta < 0 ? 1 : -1) * steps * bar->singleStep());
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
