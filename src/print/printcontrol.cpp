/*
 * Composes a document as a cursor, held in inches, that moves over a list of page recordings.
 * Callers set the paper, orientation, margins, fonts and columns. BeginDoc then opens the first
 * page, and each print or rule call converts inches to printer pixels and records a text run or
 * line on the current page. NewLine starts a new page when auto paging is on and the page is full,
 * and EndDoc closes the last page and sends all pages to the printer or the preview. SaveAsPdf
 * replays the pages into a PDF and rewrites its font text maps. The device metrics, the margins in
 * pixels (never below the hardware offsets), and a cache of built fonts, text widths and wrapped
 * boxes are shared by all of these; Measure runs a composition with recording switched off to
 * learn its height.
 */
#include "print/printcontrol.h"

#include "common/errors.h"
#include "common/outputguard.h"
#include "print/pdfthaitext.h"
#include "print/printfrontend.h"
#include "print/printprogress.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <QTextLayout>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace {

// Inches are held as floating point values; a value such as 0.7 is stored a
// hair below itself, so the truncation to whole pixels allows for that.
int Truncate(double v) {
    // Example: 0.7 inch at 300 dpi is 209.99999..., and the small allowance makes it 210 rather
    // than 209. A negative value is handled as its mirror, so it truncates toward zero: -1.2 gives
    // -1.
    constexpr double eps = 1e-6;
    return v >= 0 ? int(std::floor(v + eps)) : -int(std::floor(-v + eps));
}

// Only the code points listed here count; StripThaiMarks drops them before a width is measured.
bool IsThaiZeroWidthMark(QChar c) {
    switch (c.unicode()) {
    case 0x0E31:
    case 0x0E34:
    case 0x0E35:
    case 0x0E37:
    case 0x0E38:
    case 0x0E39:
    case 0x0E3A:
    case 0x0E47:
    case 0x0E48:
    case 0x0E49:
    case 0x0E4A:
    case 0x0E4B:
    case 0x0E4C:
    case 0x0E4D:
        return true;
    default:
        return false;
    }
}

// Finishes the progress when a page loop ends, however it ends.
struct ProgressGuard {
    TPrintProgress* progress = nullptr;
    // Runs on every way out of a page loop, exceptions included. Loops that finish the progress
    // themselves set the pointer to null first, so it is not finished twice.
    ~ProgressGuard() {
        if (progress) progress->finish();
    }
};

} // namespace

// TextWidth measures this copy, so the listed marks add nothing to a width; the text that is
// recorded keeps them.
QString StripThaiMarks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!IsThaiZeroWidthMark(c)) out.append(c);
    return out;
}

// ---------------------------------------------------------------------------
// Measured texts

namespace {
// The same text is cached apart for each font and for each box width, so wrapping it at another
// width does not reuse the old lines.
struct TMeasureKey {
    int font = 0;
    int box = 0; // the width a text was broken into lines for; -1 for a plain width
    QString text;
    bool operator==(const TMeasureKey&) const = default;
};
size_t qHash(const TMeasureKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.font, k.box, k.text);
}

struct TBoxPiece {
    QString text;
    qreal width = 0;
};
struct TBoxLines {
    QList<TBoxPiece> pieces;
    int rows = 0;
};
} // namespace

// The applied map turns a font description into a built font. The fonts map numbers fonts by
// QFont::key in the order they first appear, so two descriptions that build the same QFont share
// one id and, with it, their cached widths and boxes.
struct TPrintControl::TMeasureCache {
    struct TFont {
        QFont font;
        int id = 0;
        int lineHeightPx = 0;
        qreal ascent = 0;
    };
    QHash<QString, TFont> applied; // name|size|style|dpi -> the font set
    QHash<QString, int> fonts;     // QFont::key() -> id
    QHash<TMeasureKey, qreal> advances;
    QHash<TMeasureKey, TBoxLines> boxes;
    // Bounds the memory a long report can tie up in texts set once only.
    void Trim() {
        // Both measurement maps are emptied at once when their combined size passes 20000. The
        // built fonts are kept, so their ids stay valid.
        if (advances.size() + boxes.size() > 20000) {
            advances.clear();
            boxes.clear();
        }
    }
};

qreal TPrintControl::Advance(const QString& text) const {
    // The key uses the current font's id and -1 as its box, so a plain width never mixes with the
    // wrapped boxes.
    const TMeasureKey key{m_fontId, -1, text};
    const auto it = m_measure->advances.constFind(key);
    if (it != m_measure->advances.constEnd()) return *it;
    m_measure->Trim();
    const qreal w = QFontMetricsF(m_qfont).horizontalAdvance(text);
    m_measure->advances.insert(key, w);
    return w;
}

// ---------------------------------------------------------------------------
// Creation and device metrics

namespace {
TPrintFrontEnd* g_frontEnd = nullptr;

// The front end's device is used when there is a front end and it returns one; otherwise an A4
// paper device.
std::unique_ptr<TPrintDevice> DefaultDevice() {
    if (g_frontEnd)
        if (auto device = g_frontEnd->NewDevice()) return device;
    return std::make_unique<TA4PaperDevice>();
}

// Without a front end, the message goes to the Qt warning log.
void Inform(const QString& text) {
    if (g_frontEnd)
        g_frontEnd->Inform(text);
    else
        qWarning("%s", qPrintable(text));
}
} // namespace

void SetPrintFrontEnd(TPrintFrontEnd* frontEnd) {
    g_frontEnd = frontEnd;
}
TPrintFrontEnd* PrintFrontEnd() {
    return g_frontEnd;
}

TPrintControl::TPrintControl() : TPrintControl(DefaultDevice()) {}

// A null device is replaced by the default one. The paper name must be read before
// RecomputeMetrics, because the geometry is read for that paper. The top margin in inches is then
// taken from its pixel value.
TPrintControl::TPrintControl(std::unique_ptr<TPrintDevice> device)
    : m_measure(std::make_unique<TMeasureCache>()), m_device(std::move(device)) {
    if (!m_device) m_device = DefaultDevice();
    m_paperSize = m_device->currentPaperName();
    RecomputeMetrics();
    m_topMarginInches = double(m_topMargin) / m_m.yDpi;
}

TPrintControl::~TPrintControl() {
    m_page = nullptr;
    m_closed = true;
    m_pages.clear();
}

int TPrintControl::InchesToPixelsX(double inches) const {
    return Truncate(inches * m_m.xDpi);
}
int TPrintControl::InchesToPixelsY(double inches) const {
    return Truncate(inches * m_m.yDpi);
}

void TPrintControl::RecomputeMetrics() {
    TDeviceGeometry g;
    // The printer's geometry is used only if it exists and can be read with positive resolutions
    // and a non-empty paper and printable area; in any other case the fallback sheet is used.
    const bool ok = m_device->hasPrinter() &&
                    m_device->readGeometry(m_paperSize, m_orientation, m_title, g) && g.xDpi > 0 &&
                    g.yDpi > 0 && !g.paper.isEmpty() && !g.printable.isEmpty();
    TDeviceMetrics m;
    if (ok) {
        m.fallback = false;
        m.xDpi = g.xDpi;
        m.yDpi = g.yDpi;
        m.paperWidth = g.paper.width();
        m.paperHeight = g.paper.height();
        m.printableWidth = g.printable.width();
        m.printableHeight = g.printable.height();
        m.leftOffset = std::max(0, g.printable.left());
        m.topOffset = std::max(0, g.printable.top());
    } else {
        // No printer: an A4 sheet (the paper of Thai offices) at 300 dpi
        // without hardware margins, in the orientation the report asked for.
        m.fallback = true;
        const bool landscape = m_orientation == TPrinterOrientation::Landscape ||
                               m_orientation == TPrinterOrientation::ReverseLandscape;
        m.paperWidth = landscape ? 3508 : 2480;
        m.paperHeight = landscape ? 2480 : 3508;
        m.printableWidth = m.paperWidth;
        m.printableHeight = m.paperHeight;
    }
    // The right and bottom offsets are what the paper leaves beyond the printable area and the
    // left or top offset. Example: paper 2480, printable 2400, left 40 gives right 40.
    m.rightOffset = std::max(0, m.paperWidth - m.printableWidth - m.leftOffset);
    m.bottomOffset = std::max(0, m.paperHeight - m.printableHeight - m.topOffset);
    m.paperWidthInches = double(m.paperWidth) / m.xDpi;
    m.paperHeightInches = double(m.paperHeight) / m.yDpi;
    // Integer division: up to 599 dpi a pen keeps its width, and at 600 dpi it is doubled.
    m.penScale = std::max(1, m.yDpi / 300);
    m_m = m;
    // Margins are only raised to the new hardware offsets, never lowered here, so a larger margin
    // set earlier stays.
    m_topMargin = std::max(m_topMargin, m.topOffset);
    m_bottomMargin = std::max(m_bottomMargin, m.bottomOffset);
    m_leftMargin = std::max(m_leftMargin, m.leftOffset);
    m_rightMargin = std::max(m_rightMargin, m.rightOffset);
    // A font's pixel size depends on yDpi, so the current font is rebuilt for the new metrics.
    ApplyFont();
}

void TPrintControl::SetOrientation(TPrinterOrientation orientation) {
    m_orientation = orientation;
    RecomputeMetrics();
}

void TPrintControl::SetPaperSize(const QString& name) {
    // An unknown paper name only informs the user; the paper and metrics stay as they are.
    if (name == m_paperSize) return;
    if (m_device->paperNames().contains(name)) {
        m_paperSize = name;
        RecomputeMetrics();
    } else {
        Inform(QStringLiteral("เครื่องพิมพ์ไม่มีกระดาษขนาด ") + name);
    }
}

// ---------------------------------------------------------------------------
// Setting up

void TPrintControl::SetMargins(double top, double bottom, double left, double right) {
    const TDeviceMetrics& m = m_m;
    const double lo = double(m.leftOffset) / m.xDpi, ro = double(m.rightOffset) / m.xDpi;
    const double to = double(m.topOffset) / m.yDpi, bo = double(m.bottomOffset) / m.yDpi;
    // A pair of margins that fills the paper is replaced by both hardware offsets. Example: left 5
    // and right 4 inches on a sheet 8.27 inches wide both fall back.
    if (left + right >= m.paperWidthInches) {
        left = lo;
        right = ro;
    }
    if (top + bottom >= m.paperHeightInches) {
        top = to;
        bottom = bo;
    }
    // A zero or negative margin also falls back to its hardware offset, and each margin in pixels
    // stays at least that offset.
    if (top <= 0) top = to;
    if (bottom <= 0) bottom = bo;
    if (left <= 0) left = lo;
    if (right <= 0) right = ro;
    m_topMargin = std::max(InchesToPixelsY(top), m.topOffset);
    m_bottomMargin = std::max(InchesToPixelsY(bottom), m.bottomOffset);
    m_leftMargin = std::max(InchesToPixelsX(left), m.leftOffset);
    m_rightMargin = std::max(InchesToPixelsX(right), m.rightOffset);
    m_topMarginInches = top;
    // Setting margins also moves the cursor to the new top margin.
    m_y = top;
}

void TPrintControl::SetPageNumberFormat(const QString& caption, int align, double y,
                                        const QString& fontName, double fontSize,
                                        TFontStyles fontStyle, const QColor& fontColor) {
    m_pageNumberFormat.caption = caption;
    m_pageNumberFormat.align = align;
    m_pageNumberFormat.y = y;
    m_pageNumberFormat.font = TPrintFont{fontName, fontSize, fontStyle, fontColor};
}

// ---------------------------------------------------------------------------
// Document

void TPrintControl::BeginDoc() {
    // An open document is closed first, so its last page gets its number.
    if (!m_closed) CloseDoc();
    m_page = nullptr;
    m_pages.clear();
    m_pageCount = 0;
    m_closed = false;
    RecomputeMetrics();
    // The current margins are set again so that they are checked against the offsets of the
    // metrics just read.
    SetMargins(double(m_topMargin) / m_m.yDpi, double(m_bottomMargin) / m_m.yDpi,
               double(m_leftMargin) / m_m.xDpi, double(m_rightMargin) / m_m.xDpi);
    m_x = 0;
    m_y = 0;
    NewPage();
}

void TPrintControl::NewPage() {
    // Nothing is added while measuring or after closing. The page before is finished, and its
    // number drawn, before the new page is appended at the size of the printable area.
    if (!m_closed && !m_measuring) {
        FinishPage();
        m_page = m_pages.append(QSize(m_m.printableWidth, m_m.printableHeight));
        ApplyFont();
        m_y = m_topMarginInches;
    }
    m_pageCount = m_pages.count();
}

void TPrintControl::EndDoc() {
    CloseDoc();
    if (m_printMode == TDestination::tdPrinter)
        PrintAll();
    else
        ShowPreview();
    // The pages are dropped once printing or the preview call returns.
    m_pages.clear();
    m_pageCount = 0;
}

void TPrintControl::CloseDoc() {
    if (m_closed) return;
    FinishPage();
    m_closed = true;
}

void TPrintControl::FinishPage() {
    if (!m_page) return;
    // The page number is drawn while m_page still points at the page it belongs to.
    if (m_pageNumber) DrawPageNumber();
    m_page = nullptr;
}

void TPrintControl::DrawPageNumber() {
    // m_pageCount is the number of pages appended so far, which is the number of the current, last
    // page.
    const QString text =
        m_pageNumberFormat.caption + QLatin1Char(' ') + QString::number(m_pageCount);
    // Auto paging is off while the number is drawn and is restored afterwards. The cursor stays at
    // the number's y.
    const bool autoPaging = m_autoPaging;
    SaveFont();
    const TPrintFont& f = m_pageNumberFormat.font;
    SetFont(f.name, f.size, f.style, f.color);
    m_autoPaging = false;
    m_y = m_pageNumberFormat.y;
    // 1 is right, 2 is centre, and any other value is left.
    switch (m_pageNumberFormat.align) {
    case 1:
        PrintRight(text);
        break;
    case 2:
        PrintCenter(text);
        break;
    default:
        PrintLeft(text);
        break;
    }
    RestoreFont();
    m_autoPaging = autoPaging;
}

// ---------------------------------------------------------------------------
// Cursor and geometry

double TPrintControl::LeftMargin() const {
    return double(m_leftMargin) / m_m.xDpi;
}
double TPrintControl::BottomLimit() const {
    // Measured in inches from the top edge of the paper.
    return m_m.paperHeightInches - double(m_bottomMargin) / m_m.yDpi;
}
double TPrintControl::RightLimit() const {
    return m_m.paperWidthInches - double(m_rightMargin) / m_m.xDpi;
}
double TPrintControl::LineHeight() const {
    return double(m_lineHeightPx) / m_m.yDpi;
}

void TPrintControl::SetLineSpacing(double share) {
    // Example: 3 becomes 2, and 0.25 becomes 0.5.
    m_lineSpacing = std::clamp(share, 0.5, 2.0);
    ApplyFont();
}

void TPrintControl::NewLine() {
    m_x = LeftMargin();
    m_y += LineHeight();
    if (m_autoPaging && IsPageFull()) NewPage();
}

void TPrintControl::NewLines(quint16 count) {
    for (quint16 i = 0; i < count; ++i)
        NewLine();
}

bool TPrintControl::IsPageFull() const {
    // The page counts as full once the cursor passes the bottom limit less the top margin and a
    // further 0.2 inch.
    return m_y > BottomLimit() - TopMargin() - 0.2;
}

// Runs compose with recording off: RecordText, DrawLine and NewPage do nothing, so no page break
// happens either. The result is how far m_y moved. The cursor, the flag, the columns and the font
// are put back even when compose throws, and because the old flag is restored, measuring may nest.
double TPrintControl::Measure(const std::function<void()>& compose) {
    const double x = m_x, y = m_y;
    const bool measuring = m_measuring;
    const TPrintFont font = m_font;
    const auto columns = m_columns;
    const int columnCount = m_columnCount;
    const auto restore = [&] {
        m_measuring = measuring;
        m_x = x;
        m_y = y;
        m_columns = columns;
        m_columnCount = columnCount;
        if (!m_closed) SetFont(font.name, font.size, font.style, font.color);
    };
    m_measuring = true;
    double height = 0;
    try {
        compose();
        height = m_y - y;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return height;
}

bool TPrintControl::Fits(double height) const {
    // kTextDrop is added because text boxes start that far below their y.
    return m_y + height + kTextDrop <= BottomLimit();
}

QStringList TPrintControl::ItemsOutsidePages() const {
    QStringList out;
    for (int n = 1; n <= m_pages.count(); ++n)
        for (const QString& item : m_pages.page(n)->itemsOutside())
            out << QStringLiteral("page %1: %2").arg(n).arg(item);
    return out;
}

// ---------------------------------------------------------------------------
// Fonts

void TPrintControl::ApplyFont() {
    // A report switches between a few fonts on every row; each is built and
    // measured once.
    const QString key = m_font.name + u'|' + QString::number(m_font.size, 'g', 17) + u'|' +
                        QString::number(m_font.style) + u'|' + QString::number(m_m.yDpi);
    auto known = m_measure->applied.constFind(key);
    if (known == m_measure->applied.constEnd()) {
        TMeasureCache::TFont a;
        QFont f(m_font.name);
        // Points become pixels at 72 points to the inch. Example: 16 pt at 300 dpi is 66.67, which
        // rounds to 67 px, and the size is never below 1.
        f.setPixelSize(std::max(1, int(std::lround(m_font.size * m_m.yDpi / 72.0))));
        f.setBold(m_font.style & fsBold);
        f.setItalic(m_font.style & fsItalic);
        f.setUnderline(m_font.style & fsUnderline);
        f.setStrikeOut(m_font.style & fsStrikeOut);
        f.setHintingPreference(QFont::PreferNoHinting);
        a.font = f;
        auto id = m_measure->fonts.constFind(f.key());
        if (id == m_measure->fonts.constEnd())
            id = m_measure->fonts.insert(f.key(), int(m_measure->fonts.size()));
        a.id = *id;
        const QFontMetrics fm(f);
        // A negative leading is not subtracted from the line height.
        a.lineHeightPx = fm.height() + std::max(0, fm.leading());
        a.ascent = QFontMetricsF(f).ascent();
        known = m_measure->applied.insert(key, a);
    }
    m_qfont = known->font;
    m_fontId = known->id;
    // Line spacing is applied on each call rather than cached, so SetLineSpacing takes effect
    // without rebuilding the font.
    m_lineHeightPx = std::max(1, int(std::lround(known->lineHeightPx * m_lineSpacing)));
    m_ascent = known->ascent;
}

void TPrintControl::SetFont(const QString& name, double size, TFontStyles style,
                            const QColor& color) {
    // Ignored once the document is closed, which is why Measure restores the font only while it is
    // open.
    if (m_closed) return;
    m_font = TPrintFont{name, size, style, color};
    ApplyFont();
}

void TPrintControl::SetFontStyle(TFontStyles style) {
    SetFont(m_font.name, m_font.size, style, m_font.color);
}

void TPrintControl::SaveFont() {
    // There is one slot only: a second SaveFont before RestoreFont replaces the first.
    m_savedFont = m_font;
}

void TPrintControl::RestoreFont() {
    SetFont(m_savedFont.name, m_savedFont.size, m_savedFont.style, m_savedFont.color);
}

int TPrintControl::TextWidth(const QString& text) const {
    // The width in whole pixels, with the listed Thai marks removed before measuring.
    return int(std::lround(Advance(StripThaiMarks(text))));
}

// ---------------------------------------------------------------------------
// Text

void TPrintControl::RecordText(const QString& text, double xPx, double yPx, qreal widthPx,
                               const QRectF& clip) {
    // Positions arrive in paper pixels and are stored relative to the printable area by
    // subtracting the hardware offsets, clip included. The recorded size, the width and one line
    // height, is what itemsOutside checks.
    if (m_measuring) return;
    TPageRecording::TextRun run;
    run.text = text;
    run.topLeft = QPointF(xPx - m_m.leftOffset, yPx - m_m.topOffset);
    run.ascent = m_ascent;
    run.font = m_qfont;
    run.pointSize = m_font.size;
    run.color = m_font.color;
    if (!clip.isEmpty()) run.clip = clip.translated(-m_m.leftOffset, -m_m.topOffset);
    run.size = QSizeF(widthPx, m_lineHeightPx);
    m_page->addText(std::move(run));
}

void TPrintControl::DrawTextAt(const QString& text, double x, double y) {
    if (!CanDraw() || text.isEmpty()) return;
    // The position is kept at or past the printable area's corner.
    const int px = std::max(InchesToPixelsX(x), m_m.leftOffset);
    const int py = std::max(InchesToPixelsY(y), m_m.topOffset);
    const int width = TextWidth(text);
    RecordText(text, px, py, width);
    // The cursor moves just past the text. Example: at x 1 inch and 300 dpi, a 150 px text leaves
    // m_x at 1.501.
    m_x = x + double(width) / m_m.xDpi + 0.001;
}

void TPrintControl::DrawAtPixels(const QString& text, int xPx, double y) {
    DrawTextAt(text, double(xPx) / m_m.xDpi, y);
}

void TPrintControl::PrintAt(const QString& text, double x, double y) {
    SetXY(x, y);
    PrintText(text);
}

void TPrintControl::PrintText(const QString& text) {
    DrawTextAt(text, m_x, m_y);
}

void TPrintControl::PrintLeft(const QString& text) {
    DrawTextAt(text, LeftMargin(), m_y);
}

// Positions below are plain signed integers: a text wider than its room starts
// at the margin (or the column's left edge) instead of leaving the page.
void TPrintControl::PrintCenter(const QString& text) {
    if (!CanDraw() || text.isEmpty()) return;
    // The centre lies midway between the margins. Example: paper 2480, margins 300 and 300 gives
    // 1240; a 400 px text starts at 1040.
    const int x = (m_m.paperWidth + m_leftMargin - m_rightMargin) / 2 - TextWidth(text) / 2;
    DrawAtPixels(text, ClampAt(x, m_leftMargin), m_y);
}

void TPrintControl::PrintRight(const QString& text) {
    if (!CanDraw() || text.isEmpty()) return;
    // The text ends at the right margin.
    const int x = m_m.paperWidth - m_rightMargin - TextWidth(text);
    DrawAtPixels(text, ClampAt(x, m_leftMargin), m_y);
}

void TPrintControl::PrintColumnCenter(int column, const QString& text) {
    if (!CanDraw() || text.isEmpty()) return;
    const int left = InchesToPixelsX(ColumnLeft(column));
    const int width = InchesToPixelsX(ColumnRight(column) - ColumnLeft(column));
    // The column's edges are truncated to whole pixels before the text is centred between them.
    const int x = width / 2 + left - TextWidth(text) / 2;
    DrawAtPixels(text, ClampAt(x, left), m_y);
}

void TPrintControl::PrintColumnRight(int column, const QString& text) {
    if (!CanDraw() || text.isEmpty()) return;
    const int left = InchesToPixelsX(ColumnLeft(column));
    const int right = InchesToPixelsX(ColumnRight(column));
    const int x = right - TextWidth(text);
    // A text that fits ends 0.01 inch inside the column's right edge; one that is too wide starts
    // at the column's left edge.
    if (x < left)
        DrawAtPixels(text, left, m_y);
    else
        DrawTextAt(text, double(x) / m_m.xDpi - 0.01, m_y);
}

void TPrintControl::PrintLabeledField(const QString& label, const QString& value, double x,
                                      double y, double width, int align, bool dotted) {
    SaveFont();
    // The label is bold and the value plain; the font saved above is restored at the end.
    SetFontStyle(fsBold);
    DrawTextAt(label, x, y);
    SetFontStyle(fsNone);
    // The field starts 0.01 inch after the label's end. Align 1 puts the value at the field's
    // right end, 2 centres it, and any other value indents it 0.04 inch.
    const int s = InchesToPixelsX(m_x + 0.01);
    const int f = InchesToPixelsX(width);
    const int v = TextWidth(value);
    int vx;
    switch (align) {
    case 1:
        vx = ClampAt(s + f - v, s);
        break;
    case 2:
        vx = ClampAt(s + f / 2 - v / 2, s);
        break;
    default:
        vx = s + InchesToPixelsX(0.04);
        break;
    }
    DrawAtPixels(value, vx, y);
    if (dotted) {
        const Qt::PenStyle old = m_penStyle;
        m_penStyle = Qt::DotLine;
        // The dotted rule lies three quarters of a line below y. DrawLine moves it down a further
        // 0.05 inch.
        const double ly = y + LineHeight() * 0.75;
        DrawLine(1, double(s) / m_m.xDpi + 0.01, ly, double(s + f) / m_m.xDpi + 0.01, ly);
        m_penStyle = old;
    }
    // The cursor ends at the field's right edge, whatever the value's width.
    m_x = double(s) / m_m.xDpi + width;
    RestoreFont();
}

void TPrintControl::PrintTextBox(const QString& text, int align, double x, double y, double width,
                                 bool keepY) {
    if (!CanDraw() || text.isEmpty()) return;
    // Lines break only at real line feeds, so text read from the database
    // (which may hold a backslash and an "n", as in a path) prints as it is.
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    const QStringList lines = plain.split(QLatin1Char('\n'));

    // The box starts 0.03 inch right of x and kTextDrop below y.
    const int boxLeft = InchesToPixelsX(x + 0.03);
    const int boxTop = InchesToPixelsY(y + kTextDrop);
    const int boxWidth = std::max(1, InchesToPixelsX(width));
    const double remembered = m_y;
    m_y = y;

    if (lines.size() == 1) {
        const TMeasureKey key{m_fontId, boxWidth, plain};
        auto cached = m_measure->boxes.constFind(key);
        if (cached == m_measure->boxes.constEnd()) {
            m_measure->Trim();
            TBoxLines broken;
            // The row count is estimated from the line's width; the real wrap
            // (which breaks at word boundaries) may need more rows, and then the
            // cell grows so that no word is cut off.
            double w = Advance(plain);
            int rows = 0;
            while (w > boxWidth) {
                w -= boxWidth;
                ++rows;
            }
            if (w > 0) ++rows;

            QTextLayout layout(plain, m_qfont);
            QTextOption option;
            // Lines break between words where they can, and inside a word only when the word alone
            // is wider than the box.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid()) break;
                line.setLineWidth(boxWidth);
                QString piece = plain.mid(line.textStart(), line.textLength());
                // Trailing spaces are dropped from each piece's text.
                while (!piece.isEmpty() && piece.back().isSpace())
                    piece.chop(1);
                broken.pieces.append({piece, line.naturalTextWidth()});
            }
            layout.endLayout();
            // The box takes the larger of the estimate and the pieces the layout made.
            broken.rows = std::max(rows, int(broken.pieces.size()));
            cached = m_measure->boxes.insert(key, std::move(broken));
        }
        const QList<TBoxPiece>& pieces = cached->pieces;
        const int rows = cached->rows;

        // The clip box reaches one line below the last row.
        const int boxBottom = InchesToPixelsY(y + (rows + 1) * LineHeight());
        const QRectF box(boxLeft, boxTop, boxWidth, std::max(0, boxBottom - boxTop));
        for (int i = 0; i < pieces.size(); ++i) {
            if (pieces[i].text.isEmpty()) continue;
            // A piece's width is capped at the box, so right or centre alignment never starts left
            // of the box.
            const qreal w2 = std::min<qreal>(pieces[i].width, boxWidth);
            qreal lx = boxLeft;
            if (align == 1)
                lx = boxLeft + boxWidth - w2;
            else if (align == 2)
                lx = boxLeft + (boxWidth - w2) / 2;
            // Each piece is drawn one line below the one before, and all of them are clipped to
            // the same box.
            RecordText(pieces[i].text, lx, boxTop + i * m_lineHeightPx, w2, box);
        }
        // With keepY the cursor returns to where it was; otherwise it moves down by the rows.
        // Example: 3 rows of 0.25 inch end at y + 0.75.
        m_y = keepY ? remembered : y + rows * LineHeight();
    } else {
        // A text with line feeds is not wrapped: each line is centred in the box width, and the
        // align argument is not used.
        const int xPx = InchesToPixelsX(x);
        for (const QString& line : lines) {
            if (!line.isEmpty()) {
                const int lx = xPx + boxWidth / 2 - TextWidth(line) / 2;
                DrawAtPixels(line, ClampAt(lx, xPx), m_y);
            }
            NewLine();
        }
        m_y = keepY ? remembered : y + lines.size() * LineHeight();
    }
}

void TPrintControl::PrintColumnArray(const QList<int>& columns, const QList<int>& aligns,
                                     const QStringList& texts) {
    // The three lists must have the same length, and a column past the defined count throws.
    if (columns.size() != aligns.size() || columns.size() != texts.size())
        throw OrvError(QStringLiteral("PrintColumnArray: Column count not match"));
    const double startY = m_y;
    double maxY = m_y;
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        if (c > m_columnCount)
            throw OrvError(QStringLiteral("PrintColumnArray: Define invalid column (%1/%2)")
                               .arg(c)
                               .arg(m_columnCount));
        int align = 0;
        double allowance = 0;
        // The caller's 1 centres and 2 right-aligns; right-aligned cells also lose 0.05 inch at
        // their right edge. Any other value aligns left.
        if (aligns[i] == 1) {
            align = 2;
        } else if (aligns[i] == 2) {
            align = 1;
            allowance = 0.05;
        }
        if (!texts[i].isEmpty()) {
            // Every cell starts at the row's top, and the row ends at the lowest cell. Empty texts
            // are skipped.
            SetY(startY);
            PrintTextBox(texts[i], align, ColumnLeft(c), startY,
                         ColumnRight(c) - ColumnLeft(c) - allowance, false);
        }
        maxY = std::max(maxY, m_y);
    }
    m_y = maxY;
}

void TPrintControl::MakeFiller(const QString& ch, QString& s, double width) const {
    s.clear();
    if (ch.isEmpty()) return;
    int last = -1;
    // Appends the character until the string is at least width inches wide. Example: at 300 dpi,
    // with a 20 px character and a 0.5 inch width, 8 characters reach 160 px, the first width not
    // below 150.
    while (double(TextWidth(s)) / m_m.xDpi < width) {
        const int w = TextWidth(s);
        // Without this check, a character that adds no width would make the loop run forever.
        if (w == last) { // the character takes no room: it can never fill
            s.clear();
            return;
        }
        last = w;
        s += ch;
    }
}

// ---------------------------------------------------------------------------
// Columns and rules

void TPrintControl::DefineColumns(const QList<double>& widths) {
    // Columns are laid side by side from the left margin. Widths beyond the array's capacity are
    // dropped, and the count is the number placed.
    m_columnCount = 0;
    double x = LeftMargin();
    for (double w : widths) {
        if (m_columnCount >= int(m_columns.size())) break;
        m_columns[size_t(m_columnCount)] = Column{x, w};
        ++m_columnCount;
        x += w;
    }
}

void TPrintControl::SetColumn(int index, double width) {
    if (index < 1 || index > int(m_columns.size())) return;
    Column& c = m_columns[size_t(index - 1)];
    // A column starts where the column before it ends, so the columns must be set in order. The
    // count becomes the whole capacity.
    c.left = index == 1 ? LeftMargin()
                        : m_columns[size_t(index - 2)].left + m_columns[size_t(index - 2)].width;
    c.width = width;
    m_columnCount = int(m_columns.size());
}

double TPrintControl::ColumnLeft(int index) const {
    // An index outside the defined columns gives 0.
    if (index < 1 || index > m_columnCount) return 0;
    return m_columns[size_t(index - 1)].left;
}

double TPrintControl::ColumnRight(int index) const {
    if (index < 1 || index > m_columnCount) return 0;
    return m_columns[size_t(index - 1)].left + m_columns[size_t(index - 1)].width;
}

double TPrintControl::DrawColumnLines(int fromCol, int toCol, double topY, bool closeBottom) {
    toCol = std::min(toCol, m_columnCount);
    // Draws a vertical rule at the left of each column from fromCol to toCol, one at the right of
    // the last, and optionally one across the bottom at m_y.
    for (int c = fromCol; c <= toCol; ++c)
        DrawLine(1, ColumnLeft(c), topY, ColumnLeft(c), m_y);
    DrawLine(1, ColumnRight(toCol), topY, ColumnRight(toCol), m_y);
    if (closeBottom) DrawLine(1, ColumnLeft(fromCol), m_y, ColumnRight(toCol), m_y);
    return m_y;
}

void TPrintControl::DrawLine(int penWidth, double x1, double y1, double x2, double y2) {
    if (!CanDraw() || m_measuring) return;
    TPageRecording::Line l;
    // Ends are moved 0.05 inch down, the same drop as text, and stored relative to the printable
    // area.
    l.line =
        QLineF(InchesToPixelsX(x1) - m_m.leftOffset, InchesToPixelsY(y1 + 0.05) - m_m.topOffset,
               InchesToPixelsX(x2) - m_m.leftOffset, InchesToPixelsY(y2 + 0.05) - m_m.topOffset);
    // The width is multiplied by penScale.
    l.width = penWidth * m_m.penScale;
    l.style = m_penStyle;
    l.color = Qt::black;
    m_page->addLine(l);
}

// ---------------------------------------------------------------------------
// Output

void TPrintControl::PrintAll() {
    CloseDoc();
    PrintRange(1, m_pages.count());
}

void TPrintControl::PrintRange(int fromPage, int toPage) {
    CloseDoc();
    // Nothing is printed when there are no pages, no printer, a first page out of range, or a last
    // page before the first once it is cut to the page count. A sink that fails to open also
    // returns quietly, but a painter that fails to start throws.
    if (m_pages.isEmpty() || !m_device->hasPrinter()) return;
    if (fromPage < 1 || fromPage > m_pages.count()) return;
    toPage = std::min(toPage, m_pages.count());
    if (toPage < fromPage) return;

    std::unique_ptr<TPrintSink> sink = m_device->openJob(m_title);
    if (!sink) return;
    QPainter* painter = sink->begin();
    if (!painter) throw OrvError(QStringLiteral("Printer: cannot start the print job"));
    m_cancel = false;

    std::unique_ptr<TPrintProgress> window;
    ProgressGuard guard;
    // Progress goes to m_progress when set; otherwise a progress from the front end is used, owned
    // here.
    if (m_showProgress) {
        guard.progress = m_progress;
        if (!guard.progress && g_frontEnd) {
            window = g_frontEnd->NewProgress();
            guard.progress = window.get();
        }
    }

    const QSize printable = sink->printableSize();
    const QRectF target(0, 0, printable.width() - InchesToPixelsX(LeftMargin() + 0.3),
                        printable.height() - InchesToPixelsY(TopMargin() - 0.2));
    // Pages recorded as wide as the sink's printable area are drawn at their own size; otherwise
    // they are stretched into a target made smaller than that area by amounts taken from the
    // margins.
    const bool oneToOne = printable.width() == m_pages.page(1)->width();
    const int total = toPage - fromPage + 1;
    for (int i = fromPage; i <= toPage && !m_cancel; ++i) {
        // A progress step that returns false cancels, as does m_cancel set between pages.
        if (guard.progress &&
            !guard.progress->step(QStringLiteral("กำลังเตรียมพิมพ์"), i - fromPage + 1, total)) {
            m_cancel = true;
            break;
        }
        if (i != fromPage) sink->newSheet();
        if (oneToOne)
            m_pages.page(i)->replay(*painter, QPointF(0, 0));
        else
            m_pages.page(i)->replay(*painter, target);
    }
    if (guard.progress) {
        guard.progress->finish();
        // Cleared so that the guard does not finish the progress a second time.
        guard.progress = nullptr;
    }
    if (!sink->aborted()) sink->end();
    if (m_cancel) {
        // The cancel flag is reset after the user is told.
        Inform(QStringLiteral("ยกเลิกการพิมพ์แล้ว"));
        m_cancel = false;
    }
}

void TPrintControl::ShowPreview(QWidget* parent) {
    if (!g_frontEnd)
        throw OrvError(QStringLiteral("Preview: there is no screen to show the pages on"));
    g_frontEnd->ShowPreview(*this, parent);
}

void TPrintControl::DrawPreviewPage(QPainter& painter, const QSize& image, int n, bool grid) const {
    const TPageRecording* page = m_pages.page(n);
    // Scale from paper pixels to the image. Example: a 620 px wide image of a 2480 px sheet gives
    // 0.25, so at 300 dpi the grid has a line every 75 px.
    const double scale = double(image.width()) / m_m.paperWidth;
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), image), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, image.width() - 1, image.height() - 1));
    const int left = int(m_m.leftOffset * scale);
    const int top = int(m_m.topOffset * scale);
    const QRect printable(left, top, int(m_m.printableWidth * scale),
                          int(m_m.printableHeight * scale));
    if (grid) {
        painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
        painter.drawRect(printable);
        // One dotted line per whole inch, counted by integer division of paper pixels by dpi.
        for (int i = 1; i <= m_m.paperWidth / m_m.xDpi; ++i) {
            const int gx = int(i * m_m.xDpi * scale);
            painter.drawLine(gx, 0, gx, int(m_m.paperHeight * scale));
        }
        for (int j = 1; j <= m_m.paperHeight / m_m.yDpi; ++j) {
            const int gy = int(j * m_m.yDpi * scale);
            painter.drawLine(0, gy, int(m_m.paperWidth * scale), gy);
        }
        painter.setPen(QPen(Qt::black, 1));
    }
    // A page number outside the document leaves a blank sheet.
    if (page) page->replay(painter, QRectF(printable));
    painter.restore();
}

bool TPrintControl::SaveAsPdf(const QString& fileName) {
    CloseDoc();
    const auto fail = [&](const QString& why) {
        return OrvError(QStringLiteral("บันทึกแฟ้ม PDF \"%1\" ไม่ได้: %2").arg(fileName, why));
    };
    if (m_pages.isEmpty()) throw fail(QStringLiteral("ไม่มีหน้าที่จะบันทึก"));
    // Never over a year database, a backup or another file the program
    // keeps, nor into a pipe or a device named by mistake.
    RequireOutputTarget(fileName);

    // QSaveFile replaces the file only at commit, so a cancel or a failure leaves an existing file
    // as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw fail(file.errorString());

    std::unique_ptr<TPrintProgress> window;
    ProgressGuard guard;
    if (m_showProgress) {
        guard.progress = m_progress;
        if (!guard.progress && g_frontEnd) {
            window = g_frontEnd->NewProgress();
            guard.progress = window.get();
        }
    }

    const TDeviceMetrics& m = m_m;
    // The PDF uses the higher of the two resolutions; the scale factors below stretch the other
    // axis to match.
    const int resolution = std::max(m.xDpi, m.yDpi);
    const double w = m.paperWidthInches, h = m.paperHeightInches;
    // Written in memory first: the fonts' text maps are put right before
    // the file gets the bytes (see pdfthaitext.h).
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Orvanta"));
        writer.setResolution(resolution);
        // The page size is given upright, with the orientation taken from the paper's shape and no
        // margins, so the target can place the printable area at the hardware offsets.
        const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Inch, QString(),
                             QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(
            size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) throw fail(QStringLiteral("เริ่มเขียนแฟ้ม PDF ไม่ได้"));
        const double sx = double(resolution) / m.xDpi, sy = double(resolution) / m.yDpi;
        const QRectF target(m.leftOffset * sx, m.topOffset * sy, m.printableWidth * sx,
                            m.printableHeight * sy);
        const int total = m_pages.count();
        for (int i = 1; i <= total; ++i) {
            if (guard.progress &&
                !guard.progress->step(QStringLiteral("กำลังบันทึกเป็น PDF"), i, total)) {
                painter.end();
                file.cancelWriting();
                // A cancel returns false without an error; success returns true.
                return false;
            }
            if (i > 1) writer.newPage();
            m_pages.page(i)->replay(painter, target);
        }
        // The inner scope ends the painter and destroys the writer before the buffer's bytes are
        // taken.
        painter.end();
    }
    // Every replacement has the same length, so all offsets in the PDF stay valid.
    const QByteArray bytes = WithThaiGlyphText(pdf.data());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw fail(why);
    }
    if (!file.commit()) throw fail(file.errorString());
    return true;
}
