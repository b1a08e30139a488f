/*
 * Supplies the fakes the print tests drive TPrintControl with, and readers for what it recorded.
 * FixedDevice answers geometry queries from a fixed Setup and opens a CaptureSink for each job.
 * The sink paints each sheet on a fresh CaptureDevice, whose CaptureEngine records text runs and
 * lines in device pixels. Those records move into the PrintLog the device shares with all its
 * sinks whenever a sheet is flushed. ScriptedProgress records progress steps and can stop a job.
 * Texts, Lines, AllOnPages and Find read the control's own recorded pages, turning printable-area
 * pixels into inches from the paper's corner.
 */
#pragma once

// Test doubles for the print engine: a printer with fixed metrics that keeps
// what it printed, a paint device that captures text and lines, and helpers
// that read a recorded page back in inches.

#include "print/printcontrol.h"
#include "print/printdevice.h"
#include "print/printprogress.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <memory>
#include <vector>

namespace printtest {

// Text and lines as a paint engine receives them, in device coordinates.
struct CapturedRun {
    QString text;
    QPointF baseline;
    QFont font;
    qreal scaledPixelSize = 0; // the font's pixel size after the transform
};

// Keeps only text and line drawing; polygons, paths and pixmaps are accepted and dropped. Each
// kept item is mapped through the last transform the painter reported, so the stored coordinates
// are device pixels.
class CaptureEngine : public QPaintEngine {
public:
    CaptureEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& s) override {
        // Only transform changes are tracked; pen, brush and font state are ignored, so captured
        // items carry no colour or pen.
        if (s.state() & DirtyTransform) xf = s.transform();
    }
    void drawTextItem(const QPointF& p, const QTextItem& ti) override {
        // m22 is the vertical scale of the transform, so a 67 px font drawn under a 2x vertical
        // scale is stored with scaledPixelSize 134.
        runs.push_back({ti.text(), xf.map(p), ti.font(), ti.font().pixelSize() * xf.m22()});
    }
    void drawLines(const QLineF* l, int n) override {
        for (int i = 0; i < n; ++i)
            lines.push_back(xf.map(l[i]));
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    QTransform xf;
    std::vector<CapturedRun> runs;
    std::vector<QLineF> lines;
};

// A paint device of a given pixel size and resolution that owns its engine; paintEngine() is const
// in QPaintDevice, which is why the engine member is mutable.
class CaptureDevice : public QPaintDevice {
public:
    CaptureDevice(QSize size, int dpi) : m_size(size), m_dpi(dpi) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    CaptureEngine& engine() const { return m_engine; }

protected:
    // Millimetres are derived from pixels and dpi and truncated: 2480 px at 300 dpi gives 2480 *
    // 25.4 / 300 = 209.97, reported as 209. Metrics not listed report 0.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return int(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return int(m_size.height() * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    int m_dpi;
    mutable CaptureEngine m_engine;
};

// One printed sheet: what was drawn on it.
struct Sheet {
    std::vector<CapturedRun> runs;
    std::vector<QLineF> lines;
    // Joins the run texts with '|' in drawing order, so "a|b" means two runs; a sheet with no runs
    // gives an empty string.
    QString text() const {
        QStringList t;
        for (const auto& r : runs)
            t << r.text;
        return t.join(QLatin1Char('|'));
    }
};

// One log is shared by a FixedDevice and every sink it opens, so counts run across jobs. jobs
// counts openJob calls and jobsEnded counts end() calls; a sink destroyed without end() still logs
// its open sheet but leaves jobsEnded as it was.
struct PrintLog {
    int jobs = 0;
    int jobsEnded = 0;
    QString lastTitle;
    std::vector<Sheet> sheets;
};

// begin() must come first; newSheet() logs the current sheet and opens the next one on a new
// device, so every sheet's runs and lines start empty.
class CaptureSink : public TPrintSink {
public:
    CaptureSink(QSize printable, int dpi, PrintLog& log)
        : m_printable(printable), m_dpi(dpi), m_log(log) {}
    // Destruction also flushes, so a sheet that is still open is logged; after end() the device is
    // already gone and this adds nothing.
    ~CaptureSink() override { flush(); }
    QPainter* begin() override {
        startSheet();
        return &m_painter;
    }
    bool newSheet() override {
        flush();
        startSheet();
        return true;
    }
    bool end() override {
        flush();
        ++m_log.jobsEnded;
        return true;
    }
    bool aborted() const override { return false; }
    QSize printableSize() const override { return m_printable; }

private:
    void startSheet() {
        m_device = std::make_unique<CaptureDevice>(m_printable, m_dpi);
        // The one painter is reused for every sheet, which is why flush must end it before it
        // begins on the next device.
        m_painter.begin(m_device.get());
    }
    void flush() {
        // Nothing is open before begin() or after a previous flush, so end() followed by
        // destruction logs one sheet, not two.
        if (!m_device) return;
        // Ending the painter first lets pending drawing reach the engine before its vectors are
        // copied into the sheet.
        m_painter.end();
        Sheet s;
        s.runs = m_device->engine().runs;
        s.lines = m_device->engine().lines;
        m_log.sheets.push_back(std::move(s));
        m_device.reset();
    }
    QSize m_printable;
    int m_dpi;
    PrintLog& m_log;
    QPainter m_painter;
    std::unique_ptr<CaptureDevice> m_device;
};

// A printer with fixed metrics. Default: 300 dpi, A4 (2480 x 3508 px) with a
// printable area starting 0.2 inch from the left and 0.3 inch from the top.
class FixedDevice : public TPrintDevice {
public:
    // printable is a rectangle in paper pixels: 60 and 90 are the left and top offsets, and 2480 -
    // 60 - 2360 leaves 60 px on the right.
    struct Setup {
        bool printer = true;
        int dpi = 300;
        QSize paper{2480, 3508};
        QRect printable{60, 90, 2360, 3358};
        QStringList papers{QStringLiteral("A4"), QStringLiteral("Letter")};
        QSize jobPrintable; // empty: the same as printable
    };
    FixedDevice() : FixedDevice(Setup()) {}
    explicit FixedDevice(Setup s) : setup(std::move(s)), log(std::make_shared<PrintLog>()) {}

    bool hasPrinter() const override { return setup.printer; }
    // With no printer there are no papers and the current name is empty; with one, the first
    // listed paper is the current one.
    QStringList paperNames() const override { return setup.printer ? setup.papers : QStringList(); }
    QString currentPaperName() const override {
        return setup.printer ? setup.papers.value(0) : QString();
    }
    // Fills g from setup whatever paper is asked for, and keeps only the name so tests can check
    // what was requested. Landscape swaps the paper sides and mirrors the printable rect across
    // the diagonal: (60, 90, 2360, 3358) becomes (90, 60, 3358, 2360).
    bool readGeometry(const QString& paper, TPrinterOrientation o, const QString&,
                      TDeviceGeometry& g) override {
        if (!setup.printer) return false;
        lastPaper = paper;
        g.xDpi = g.yDpi = setup.dpi;
        g.paper = setup.paper;
        g.printable = setup.printable;
        if (o == TPrinterOrientation::Landscape || o == TPrinterOrientation::ReverseLandscape) {
            g.paper.transpose();
            g.printable = QRect(setup.printable.top(), setup.printable.left(),
                                setup.printable.height(), setup.printable.width());
        }
        return true;
    }
    // Returns null when there is no printer. Otherwise every job gets a new sink writing into the
    // same log, and the job's printable size is jobPrintable when that is set, else the size of
    // printable.
    std::unique_ptr<TPrintSink> openJob(const QString& title) override {
        if (!setup.printer) return nullptr;
        ++log->jobs;
        log->lastTitle = title;
        const QSize p = setup.jobPrintable.isEmpty() ? setup.printable.size() : setup.jobPrintable;
        return std::make_unique<CaptureSink>(p, setup.dpi, *log);
    }
    // Records the call and the offered range; with answerAccept false it acts as a cancelled
    // dialog and leaves c untouched.
    bool askPrintRange(QWidget*, int minPage, int maxPage, TPrintChoice& c) override {
        ++dialogs;
        dialogMin = minPage;
        dialogMax = maxPage;
        if (!answerAccept) return false;
        c = answer;
        return true;
    }

    Setup setup;
    std::shared_ptr<PrintLog> log;
    QString lastPaper;
    int dialogs = 0, dialogMin = 0, dialogMax = 0;
    bool answerAccept = true;
    TPrintChoice answer;
};

// A progress that stops at a given step and remembers what it was told.
class ScriptedProgress : public TPrintProgress {
public:
    int stopAt = 0; // 0: never
    QStringList captions;
    QList<int> steps;
    int total = 0;
    int finished = 0;
    // Records every call; stopAt 3 lets steps 1 and 2 go on and returns false at step 3 or later.
    // total keeps only the last total given.
    bool step(const QString& caption, int s, int t) override {
        captions << caption;
        steps << s;
        total = t;
        return stopAt == 0 || s < stopAt;
    }
    void finish() override { ++finished; }
};

// Loads the Thai faces the tests compose with, so widths do not depend on
// what fontconfig would pick.
inline void LoadTestFonts() {
    for (const char* f : {"/usr/share/fonts/truetype/tlwg/Laksaman.ttf",
                          "/usr/share/fonts/truetype/tlwg/Laksaman-Bold.ttf",
                          "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
                          "/usr/share/fonts/truetype/tlwg/Kinnari.ttf"}) {
        // A face that will not load ends the whole run, rather than letting tests measure with
        // another face.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(f)) < 0)
            qFatal("cannot load the test font %s", f);
    }
}

// A recorded text run in page terms: inches from the paper's corner.
struct PageText {
    QString text;
    double x = 0, y = 0;
    QString family;
    double points = 0;
    bool bold = false;
};

// Recorded positions are relative to the printable area; adding the offsets and dividing by dpi
// gives inches from the paper's corner. For example, topLeft (390, 585) with offsets 60 and 90 at
// 300 dpi gives (1.5, 2.25). A page the recording does not have gives an empty list.
inline std::vector<PageText> Texts(const TPrintControl& c, int page) {
    std::vector<PageText> out;
    const TDeviceMetrics& m = c.Metrics();
    const TPageRecording* p = c.Pages().page(page);
    if (!p) return out;
    for (const auto& t : p->texts())
        out.push_back({t.text, (t.topLeft.x() + m.leftOffset) / m.xDpi,
                       (t.topLeft.y() + m.topOffset) / m.yDpi, t.font.family(), t.pointSize,
                       t.font.bold()});
    return out;
}

// Lines in inches from the paper's corner.
inline std::vector<QLineF> Lines(const TPrintControl& c, int page) {
    std::vector<QLineF> out;
    const TDeviceMetrics& m = c.Metrics();
    const TPageRecording* p = c.Pages().page(page);
    if (!p) return out;
    // Each end is converted as in Texts: x with leftOffset and xDpi, y with topOffset and yDpi.
    for (const auto& l : p->lines())
        out.push_back(
            QLineF((l.line.x1() + m.leftOffset) / m.xDpi, (l.line.y1() + m.topOffset) / m.yDpi,
                   (l.line.x2() + m.leftOffset) / m.xDpi, (l.line.y2() + m.topOffset) / m.yDpi));
    return out;
}

// Fails the running test when a recorded text or rule lies off its page's
// printable area, naming each one: what a printer would cut off.
inline bool AllOnPages(const TPrintControl& c, const QString& what, const char* file, int line) {
    const QStringList lost = c.ItemsOutsidePages();
    if (lost.isEmpty()) return true;
    // The message counts every item but lists at most the first 20. The file and line passed in go
    // to QTest, so the failure is reported at the caller.
    QTest::qFail(qPrintable(QStringLiteral("%1: %2 item(s) off the printable area:\n  %3")
                                .arg(what)
                                .arg(lost.size())
                                .arg(lost.mid(0, 20).join(QStringLiteral("\n  ")))),
                 file, line);
    return false;
}

// Returns the first run whose text matches exactly, or null. The pointer points into texts and is
// valid only while that vector lives.
inline const PageText* Find(const std::vector<PageText>& texts, const QString& text) {
    for (const auto& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

} // namespace printtest
