#pragma once

#include "print/pagerecording.h"
#include "print/printdevice.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QPainter;
class QWidget;
class TPrintProgress;

// What EndDoc does with the finished pages.
enum class TDestination { tdPrinter, tdPreview };

// Font style: any combination of these bits.
enum TFontStyle : int { fsNone = 0, fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

struct TPrintFont {
    QString name;
    double size = 10; // points
    TFontStyles style = fsNone;
    QColor color = Qt::black;
};

// The device metrics of the chosen printer, in its pixels unless stated.
struct TDeviceMetrics {
    int xDpi = 300;
    int yDpi = 300;
    int penScale = 1;
    int paperWidth = 2550;
    int paperHeight = 3300;
    int printableWidth = 2550;
    int printableHeight = 3300;
    int leftOffset = 0;
    int topOffset = 0;
    int rightOffset = 0;
    int bottomOffset = 0;
    double paperWidthInches = 8.5;
    double paperHeightInches = 11;
    bool fallback = true; // no printer: 300 dpi, 8.5 x 11 inches, no offsets
};

// The page-composition engine. A report opens a document, moves a text cursor
// down the page while it writes text, table rows and rules, and closes the
// document. Every page is recorded while it is composed and then printed,
// previewed or saved as PDF from its recording.
//
// Positions are inches from the top-left corner of the paper; text is placed
// by the top of its line. Fonts are in points.
class TPrintControl {
public:
    // Without a device the system's default printer is used; a machine without
    // any printer composes on the fallback metrics.
    TPrintControl();
    explicit TPrintControl(std::unique_ptr<TPrintDevice> device);
    ~TPrintControl();
    TPrintControl(const TPrintControl&) = delete;
    TPrintControl& operator=(const TPrintControl&) = delete;

    // --- properties ---
    bool AutoPaging() const { return m_autoPaging; }
    void SetAutoPaging(bool on) { m_autoPaging = on; }
    TDestination PrintMode() const { return m_printMode; }
    void SetPrintMode(TDestination mode) { m_printMode = mode; }
    TPrinterOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPrinterOrientation orientation);
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    bool PageNumber() const { return m_pageNumber; }
    void SetPageNumber(bool on) { m_pageNumber = on; }
    bool ShowProgress() const { return m_showProgress; }
    void SetShowProgress(bool on) { m_showProgress = on; }
    QString PaperSize() const { return m_paperSize; }
    void SetPaperSize(const QString& name);

    // --- setting up ---
    void SetMargins(double top, double bottom, double left, double right);
    // Align: 0 left, 1 right, 2 centre. Y in inches.
    void SetPageNumberFormat(const QString& caption, int align, double y, const QString& fontName,
                             double fontSize, TFontStyles fontStyle, const QColor& fontColor);

    // --- document ---
    void BeginDoc();
    void NewPage();
    void EndDoc();
    bool IsOpen() const { return !m_closed; }

    // --- cursor and geometry (inches) ---
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    void SetXY(double x, double y) {
        m_x = x;
        m_y = y;
    }
    double LeftMargin() const;
    double TopMargin() const { return m_topMarginInches; }
    double BottomLimit() const;
    double RightLimit() const;
    double LineHeight() const;
    // The share of each font's own line height that a line takes (1 by
    // default). A form that must fit one sheet sets its lines closer: the
    // Thai faces keep much room above and below for stacked marks.
    void SetLineSpacing(double share);
    double LineSpacing() const { return m_lineSpacing; }
    void NewLine();
    void NewLines(quint16 count);
    bool IsPageFull() const;
    int PageCount() const { return m_pageCount; }
    // How far down the page `compose` would move the cursor, found by running
    // it without recording anything; the cursor, font and columns are left
    // as they were. It must not start a page. Lets a report see whether a row, with
    // what has to stay under it, still fits before it sets the row.
    double Measure(const std::function<void()>& compose);
    // Whether rows of this height, set from the cursor, end above the bottom
    // margin (a text box sits a little below the cursor).
    bool Fits(double height) const;
    // Every recorded text or rule that does not lie wholly inside its page's
    // printable area ("page n: ..."): what a printer would cut off. A report
    // must leave this empty.
    QStringList ItemsOutsidePages() const;

    // --- fonts ---
    void SetFont(const QString& name, double size, TFontStyles style, const QColor& color);
    void SetFontStyle(TFontStyles style);
    void SaveFont();
    void RestoreFont();
    const TPrintFont& CurrentFont() const { return m_font; }

    // --- text ---
    void DrawTextAt(const QString& text, double x, double y);
    void PrintAt(const QString& text, double x, double y);
    void PrintText(const QString& text);
    void PrintLeft(const QString& text);
    void PrintCenter(const QString& text);
    void PrintRight(const QString& text);
    void PrintColumnCenter(int column, const QString& text);
    void PrintColumnRight(int column, const QString& text);
    // Align: 1 right, 2 centre, otherwise left.
    void PrintLabeledField(const QString& label, const QString& value, double x, double y,
                           double width, int align, bool dotted);
    // One table cell. Align: 1 right, 2 centre, otherwise left. A text with
    // line feeds prints one centred row per line.
    void PrintTextBox(const QString& text, int align, double x, double y, double width, bool keepY);
    // One table row. Aligns: 0 left, 1 centre, 2 right. Raises OrvError.
    void PrintColumnArray(const QList<int>& columns, const QList<int>& aligns,
                          const QStringList& texts);
    void MakeFiller(const QString& ch, QString& s, double width) const;
    // Width in printer pixels, Thai marks that take no room left out.
    int TextWidth(const QString& text) const;

    // --- columns ---
    void DefineColumns(const QList<double>& widths);
    void SetColumn(int index, double width);
    double ColumnLeft(int index) const;
    double ColumnRight(int index) const;
    int ColumnCount() const { return m_columnCount; }
    double DrawColumnLines(int fromCol, int toCol, double topY, bool closeBottom);

    // --- rules ---
    void DrawLine(int penWidth, double x1, double y1, double x2, double y2);

    // --- output ---
    void PrintAll();
    void PrintRange(int fromPage, int toPage);
    void ShowPreview(QWidget* parent = nullptr);
    // Draws page n as a sheet of paper filling an image of the given size.
    void DrawPreviewPage(QPainter& painter, const QSize& image, int n, bool grid) const;
    // Writes the recorded pages to a PDF file (through a temporary file, so a
    // failed or stopped write leaves no partial file). Returns false when the
    // user stopped it; raises OrvError when the file cannot be written.
    bool SaveAsPdf(const QString& fileName);

    // --- access ---
    const TPageList& Pages() const { return m_pages; }
    const TDeviceMetrics& Metrics() const { return m_m; }
    TPrintDevice& Device() { return *m_device; }
    // The progress used while printing or saving (not owned); nullptr means
    // the progress window.
    void SetProgress(TPrintProgress* progress) { m_progress = progress; }

    // Helpers shared with the preview.
    int InchesToPixelsX(double inches) const;
    int InchesToPixelsY(double inches) const;

private:
    struct PageNumberFormat {
        QString caption;
        int align = 1;
        double y = 0.5;
        TPrintFont font{QStringLiteral("Arial"), 10, fsNone, Qt::black};
    };
    struct Column {
        double left = 0;
        double width = 0;
    };

    void RecomputeMetrics();
    void ApplyFont();
    void CloseDoc();
    void FinishPage();
    void DrawPageNumber();
    void DrawAtPixels(const QString& text, int xPx, double y);
    void RecordText(const QString& text, double xPx, double yPx, qreal widthPx,
                    const QRectF& clip = QRectF());
    // The top of a text box lies this far under the cursor (inches).
    static constexpr double kTextDrop = 0.075;
    bool m_measuring = false;
    bool CanDraw() const { return !m_closed && m_page; }
    int ClampAt(int x, int minimum) const { return x < minimum ? minimum : x; }
    qreal Advance(const QString& text) const;

    // Widths and line breaks of the texts already set, per font: a report
    // sets the same dates and activity and category names on row after row,
    // and shaping Thai text is the costliest step of composing a page.
    struct TMeasureCache;
    mutable std::unique_ptr<TMeasureCache> m_measure;
    int m_fontId = 0; // the current font in the cache

    std::unique_ptr<TPrintDevice> m_device;
    TPrintProgress* m_progress = nullptr;

    bool m_autoPaging = true;
    TDestination m_printMode = TDestination::tdPreview;
    TPrinterOrientation m_orientation = TPrinterOrientation::Portrait;
    QString m_title = QStringLiteral("Orvanta report");
    bool m_pageNumber = false;
    bool m_showProgress = true;
    QString m_paperSize;

    TPageList m_pages;
    TPageRecording* m_page = nullptr;
    int m_pageCount = 0;
    bool m_closed = true;
    bool m_cancel = false;

    TPrintFont m_font{QStringLiteral("Courier New"), 10, fsNone, Qt::black};
    TPrintFont m_savedFont = m_font;
    QFont m_qfont;
    qreal m_ascent = 0;
    int m_lineHeightPx = 0;
    double m_lineSpacing = 1.0;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    PageNumberFormat m_pageNumberFormat;

    TDeviceMetrics m_m;
    int m_topMargin = 0, m_bottomMargin = 0, m_leftMargin = 0, m_rightMargin = 0; // pixels
    double m_topMarginInches = 0;
    double m_x = 0, m_y = 0;

    std::array<Column, 50> m_columns{};
    int m_columnCount = 0;
};

// Removes the Thai marks that take no horizontal room (used for text widths).
QString StripThaiMarks(const QString& text);
