// Output of recorded pages: replay into a rectangle, printing all pages or a
// range with progress and cancel, and PDF files.

#include "print/pdfthaitext.h"
#include "printtestkit.h"
#include "support/testsupport.h"

#include "common/errors.h"
#include "gui/messages.h"
#include "gui/print/preview.h"
#include "gui/print/printwindows.h"
#include "gui/print/progresswindow.h"
#include "print/demodocument.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QTimer>
#include <sys/stat.h>

using namespace printtest;

namespace {
// Font family used by every page MakeDoc records and by the compose helper; the pdffonts check
// filters its rows by this same name, so both must change together.
const QString kFont = QStringLiteral("Laksaman");
// A line of Thai words whose marks stack over their letters; StripThaiMarks of it gives the bare
// line that the ink comparison needs.
const QString kStacked = QStringLiteral("ที่ นั้น นี่ ทั้ง ผู้ น้ำ");

// device points at the FixedDevice that c owns once MakeDoc moves it in, so the log may be read
// through it only while c is alive.
struct Doc {
    FixedDevice* device = nullptr;
    std::unique_ptr<TPrintControl> c;
};

// Pages that say which page they are: "เนื้อหาหน้า n" at (1, 2 + n/10) inches.
Doc MakeDoc(int pages, FixedDevice::Setup s = {}) {
    // The raw pointer is taken before ownership moves to TPrintControl; calling get() after the
    // move would give null.
    auto device = std::make_unique<FixedDevice>(std::move(s));
    Doc d;
    d.device = device.get();
    d.c = std::make_unique<TPrintControl>(std::move(device));
    d.c->SetMargins(0.5, 0.5, 0.75, 0.5);
    // Progress is off so printing runs without a window; tests that check progress set their own
    // ScriptedProgress and turn it back on.
    d.c->SetShowProgress(false);
    d.c->BeginDoc();
    d.c->SetFont(kFont, 16, fsNone, Qt::black);
    for (int p = 1; p <= pages; ++p) {
        // BeginDoc already opens page 1 (endDocPrints sees PageCount 1 right after it), so only
        // later pages need NewPage; with pages = 0 the loop is skipped and page 1 stays empty for
        // compose to fill.
        if (p > 1) d.c->NewPage();
        // Example: page 3 is printed at y = 2 + 3 / 10.0 = 2.3 inches, and its text names the page
        // so SheetTitles can tell the sheets apart.
        d.c->PrintAt(QStringLiteral("เนื้อหาหน้า %1").arg(p), 1, 2 + p / 10.0);
        // Each page also gets one line, which replayIntoHalfRectangle compares as the page's first
        // recorded line.
        d.c->DrawLine(1, 1, 3, 7, 3);
    }
    return d;
}

// One entry per printed sheet, in the order the device logged them, so a printed range compares as
// a list of page texts.
QStringList SheetTitles(const PrintLog& log) {
    QStringList out;
    for (const auto& s : log.sheets)
        out << s.text();
    return out;
}

// Waits up to 60 seconds; on a timeout, a crash or a non-zero exit it returns "<failed: " plus
// standard error, which callers test for or which fails their pattern matches.
QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Thai text reduced to its letters: no marks, no blanks, sara am split the
// way PDF text extraction gives it back.
// Text extraction gives a lowered or shifted mark as the font's private code
// (U+F700..U+F71A); the few letters among those are mapped back, the marks
// are dropped with the others.
QString ThaiLetters(QString s) {
    // The composed sara am is split first so that expected text, which holds the single character,
    // takes the same two-code form as the extraction.
    s.replace(QChar(0x0E33), QStringLiteral("\u0E4D\u0E32"));
    // These two letters must be mapped back before the private range is removed below, or they
    // would vanish with the marks.
    s.replace(QChar(0xF700), QChar(0x0E10));
    s.replace(QChar(0xF70F), QChar(0x0E0D));
    s.remove(QRegularExpression(QStringLiteral("[\\x{F700}-\\x{F71A}]")));
    s = StripThaiMarks(s);
    // Removing all whitespace also drops the newlines and form feeds of pdftotext output, so a
    // word the layout breaks across lines still matches.
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Rows of the first and last dark pixel and the count of dark pixels; top and bottom stay -1 when
// the band holds no ink.
struct Ink {
    int top = -1, bottom = -1, pixels = 0;
};
// Expects an 8-bit grayscale image, since row[x] reads one byte per pixel; a pixel below 128
// counts as ink, and both loops stop at the image edge, so a band reaching past it is clipped.
Ink InkOf(const QImage& gray, const QRect& band) {
    Ink ink;
    for (int y = band.top(); y <= band.bottom() && y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = band.left(); x <= band.right() && x < gray.width(); ++x) {
            if (row[x] < 128) {
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ++ink.pixels;
            }
        }
    }
    return ink;
}

// Returns -1 when pdfinfo failed or printed no "Pages:" line, a value no test expects as a count.
int PdfPages(const QString& file) {
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(Run(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TstPrintOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the Thai font families used below are loaded before any
    // document is recorded.
    void initTestCase() {
        LoadTestFonts();
        InstallPrintWindows();
    }

    void replayIntoHalfRectangle();
    void printRange_data();
    void printRange();
    void printStretchesOntoAnotherPrintableArea();
    void cancelStopsBeforeTheNextPage();
    void progressWindowCancels();
    void noPrinterPrintsNothing();
    void endDocPrints();
    void endDocPreviews();
    void previewPageWithGrid_data();
    void previewPageWithGrid();

    void pdfHasThePagesAndTheThaiText();
    void pdfTextNamesThePrivateGlyphs_data();
    void pdfTextNamesThePrivateGlyphs();
    void pdfTextKeepsTheMarks();
    void pdfDrawsStackedMarksLikeTheScreen();
    void pdfKeepsThePrintedLayout();
    void pdfWithoutPrinterIsA4();
    void stoppedPdfLeavesTheOldFile();
    void unwritablePdfRaises();
};

void TstPrintOutput::replayIntoHalfRectangle() {
    Doc d = MakeDoc(1);
    const TPageRecording* page = d.c->Pages().page(1);
    const auto& run = page->texts().at(0);
    // The half device has half the size and half the resolution of the full one, so every replayed
    // coordinate should halve.
    CaptureDevice full(page->size(), 300), half(page->size() / 2, 150);
    {
        // Each painter sits in its own block so that it ends before the recorded runs and lines
        // are read.
        QPainter p(&full);
        page->replay(p, QRectF(QPointF(0, 0), QSizeF(page->size())));
    }
    {
        QPainter p(&half);
        page->replay(p, QRectF(QPointF(0, 0), QSizeF(page->size()) / 2));
    }
    const auto& f = full.engine().runs;
    const auto& h = half.engine().runs;
    QVERIFY(!f.empty() && !h.empty());
    QCOMPARE(f.front().text, QStringLiteral("เนื้อหาหน้า 1"));
    // At full size the replay is one to one: the baseline is the recorded top-left moved down by
    // the run's ascent.
    QCOMPARE(f.front().baseline, run.topLeft + QPointF(0, run.ascent));
    QCOMPARE(h.front().text, f.front().text);
    QVERIFY(qAbs(h.front().baseline.x() - f.front().baseline.x() / 2) < 0.01);
    QVERIFY(qAbs(h.front().baseline.y() - f.front().baseline.y() / 2) < 0.01);
    // The font pixel size is compared exactly; positions get a 0.01 tolerance.
    QCOMPARE(h.front().scaledPixelSize, f.front().scaledPixelSize / 2);
    QCOMPARE(full.engine().lines.at(0), page->lines().at(0).line);
    const QLineF hl = half.engine().lines.at(0);
    QCOMPARE(hl.p1(), page->lines().at(0).line.p1() / 2);
    QCOMPARE(hl.p2(), page->lines().at(0).line.p2() / 2);
}

// Rows cover the whole document, an inner range, one page, an end clamped to the last page, and
// starts outside 1..5, which print nothing.
void TstPrintOutput::printRange_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("sheets");
    const auto page = [](int n) { return QStringLiteral("เนื้อหาหน้า %1").arg(n); };
    QTest::newRow("all") << 1 << 5 << QStringList{page(1), page(2), page(3), page(4), page(5)};
    QTest::newRow("3 to 4") << 3 << 4 << QStringList{page(3), page(4)};
    QTest::newRow("one page") << 2 << 2 << QStringList{page(2)};
    QTest::newRow("end beyond the last page") << 4 << 99 << QStringList{page(4), page(5)};
    QTest::newRow("start before page 1") << 0 << 2 << QStringList{};
    QTest::newRow("start after the last page") << 6 << 6 << QStringList{};
}

void TstPrintOutput::printRange() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, sheets);
    Doc d = MakeDoc(5);
    d.c->SetTitle(QStringLiteral("ทะเบียนทดสอบ"));
    // The "all" row goes through PrintAll and the others through PrintRange, so both entry points
    // must meet the same expectations.
    if (from == 1 && to == 5)
        d.c->PrintAll();
    else
        d.c->PrintRange(from, to);
    QCOMPARE(SheetTitles(*d.device->log), sheets);
    // A job is opened only when at least one sheet prints, and every opened job must also be
    // ended.
    QCOMPARE(d.device->log->jobs, sheets.isEmpty() ? 0 : 1);
    QCOMPARE(d.device->log->jobsEnded, d.device->log->jobs);
    if (!sheets.isEmpty()) {
        QCOMPARE(d.device->log->lastTitle, QStringLiteral("ทะเบียนทดสอบ"));
        // Same printable area as the recording: replayed one to one.
        const auto& run = d.device->log->sheets[0].runs.at(0);
        // The first sheet holds page from, so its first run is checked against that page's
        // recording.
        const auto& rec = d.c->Pages().page(from)->texts().at(0);
        QCOMPARE(run.baseline, rec.topLeft + QPointF(0, rec.ascent));
    }
    // The pages stay for further printing.
    QCOMPARE(d.c->PageCount(), 5);
}

void TstPrintOutput::printStretchesOntoAnotherPrintableArea() {
    FixedDevice::Setup s;
    // A job printable area unlike the recorded one forces the replay to scale.
    s.jobPrintable = QSize(2000, 3000);
    Doc d = MakeDoc(1, s);
    d.c->PrintAll();
    QCOMPARE(d.device->log->sheets.size(), size_t(1));
    const auto& rec = d.c->Pages().page(1)->texts().at(0);
    const auto& run = d.device->log->sheets[0].runs.at(0);
    // Target: printable width less (left margin + 0.3 in), height less (top margin - 0.2 in).
    const double sx = (2000.0 - int((0.75 + 0.3) * 300)) / 2360;
    const double sy = (3000.0 - int((0.5 - 0.2) * 300)) / 3358;
    // The baseline's x scales the recorded left edge, and its y scales top plus ascent.
    QVERIFY(qAbs(run.baseline.x() - rec.topLeft.x() * sx) < 0.01);
    QVERIFY(qAbs(run.baseline.y() - (rec.topLeft.y() + rec.ascent) * sy) < 0.01);
}

void TstPrintOutput::cancelStopsBeforeTheNextPage() {
    Doc d = MakeDoc(5);
    ScriptedProgress progress;
    // With stopAt 3, steps 1, 2 and 3 are reported, but only pages 1 and 2 reach the printer: the
    // stop is seen before the third sheet is sent.
    progress.stopAt = 3;
    d.c->SetProgress(&progress);
    d.c->SetShowProgress(true);
    // The responder records messages instead of showing them; exactly one information message is
    // expected for the cancel.
    Msg::ScriptedResponder responder;
    d.c->PrintAll();
    QCOMPARE(SheetTitles(*d.device->log),
             (QStringList{QStringLiteral("เนื้อหาหน้า 1"), QStringLiteral("เนื้อหาหน้า 2")}));
    QCOMPARE(d.device->log->jobsEnded, 1); // the sheets already sent go out
    QCOMPARE(progress.captions.value(0), QStringLiteral("กำลังเตรียมพิมพ์"));
    QCOMPARE(progress.total, 5);
    QCOMPARE(progress.steps, (QList<int>{1, 2, 3}));
    QCOMPARE(progress.finished, 1);
    QCOMPARE(responder.texts(Msg::Kind::Information),
             QStringList{QStringLiteral("ยกเลิกการพิมพ์แล้ว")});
    // The next print starts afresh.
    progress.stopAt = 0;
    responder.clear();
    // The two new sheets join the two logged earlier, giving four, and no message is raised.
    d.c->PrintRange(4, 5);
    QCOMPARE(d.device->log->sheets.size(), size_t(4));
    QVERIFY(responder.records().isEmpty());
}

void TstPrintOutput::progressWindowCancels() {
    TProgressWindow window;
    // step returns true while the user has not cancelled; the first call shows a dialog with the
    // caption as its label and total as its maximum.
    QVERIFY(window.step(QStringLiteral("กำลังเตรียมพิมพ์"), 1, 4));
    QProgressDialog* dialog = nullptr;
    // The dialog is taken from the visible top-level widgets by its type.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) dialog = d;
    QVERIFY(dialog);
    QCOMPARE(dialog->labelText(), QStringLiteral("กำลังเตรียมพิมพ์"));
    QCOMPARE(dialog->maximum(), 4);
    QCOMPARE(dialog->value(), 1);
    QVERIFY(window.step(QStringLiteral("กำลังเตรียมพิมพ์"), 2, 4));
    QCOMPARE(dialog->value(), 2);
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    // After the click the next step must return false, and finish must leave no progress dialog
    // among the top-level widgets.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!window.step(QStringLiteral("กำลังเตรียมพิมพ์"), 3, 4));
    window.finish();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog*>(w));
}

void TstPrintOutput::noPrinterPrintsNothing() {
    FixedDevice::Setup s;
    // Without a printer, both PrintAll and PrintRange must return without a job or a message and
    // keep the pages.
    s.printer = false;
    Doc d = MakeDoc(2, s);
    Msg::ScriptedResponder responder;
    d.c->PrintAll();
    d.c->PrintRange(1, 1);
    QCOMPARE(d.device->log->jobs, 0);
    QVERIFY(responder.records().isEmpty());
    QCOMPARE(d.c->PageCount(), 2);
}

void TstPrintOutput::endDocPrints() {
    Doc d = MakeDoc(3);
    d.c->SetPrintMode(TDestination::tdPrinter);
    // In printer mode EndDoc prints all three pages, then clears the pages and closes the
    // document.
    d.c->EndDoc();
    QCOMPARE(d.device->log->sheets.size(), size_t(3));
    QCOMPARE(d.c->PageCount(), 0);
    QVERIFY(!d.c->IsOpen());
    // A new document on the same control.
    d.c->BeginDoc();
    QCOMPARE(d.c->PageCount(), 1);
}

void TstPrintOutput::endDocPreviews() {
    Doc d = MakeDoc(3);
    QString seen;
    // With no print mode set, EndDoc opens a modal preview; the zero-delay timer fires inside its
    // event loop, reads the page-count label and rejects the dialog so EndDoc can return. If no
    // preview is active, seen stays empty and the compare fails.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<TPreview*>(QApplication::activeModalWidget());
        if (!preview) return;
        seen = preview->PageCountLabel()->text();
        preview->reject();
    });
    d.c->EndDoc();
    QCOMPARE(seen, QStringLiteral("จาก 3 หน้า"));
    QCOMPARE(d.c->PageCount(), 0);
    // Closing the preview sends nothing to the printer.
    QCOMPARE(d.device->log->jobs, 0);
}

void TstPrintOutput::previewPageWithGrid_data() {
    QTest::addColumn<QSize>("paper");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");
    // Paper is in units of 300 per inch (8.27 × 300 ≈ 2480); the expected grid counts are the
    // whole inches in each direction, e.g. 8.27 gives 8 and 14 gives 14.
    QTest::newRow("A4 8.27 x 11.69") << QSize(2480, 3508) << 8 << 11;
    QTest::newRow("Letter 8.5 x 11") << QSize(2550, 3300) << 8 << 11;
    QTest::newRow("legal 8.5 x 14") << QSize(2550, 4200) << 8 << 14;
}

void TstPrintOutput::previewPageWithGrid() {
    QFETCH(QSize, paper);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    FixedDevice::Setup s;
    s.paper = paper;
    // Printable area starts 60 in and 90 down, leaving 60 at the right and 60 at the bottom.
    s.printable = QRect(60, 90, paper.width() - 120, paper.height() - 150);
    Doc d = MakeDoc(1, s);
    // The preview is a quarter of the paper in each direction, e.g. A4 gives 620 × 877.
    const QSize image(paper.width() / 4, paper.height() / 4);
    for (bool grid : {false, true}) {
        CaptureDevice dev(image, 75);
        {
            QPainter p(&dev);
            d.c->DrawPreviewPage(p, image, 1, grid);
        }
        int v = 0, h = 0;
        for (const QLineF& l : dev.engine().lines) {
            // Only lines spanning the full image height or width, within one pixel, count as grid
            // lines, so other lines drawn for the page are not counted.
            if (l.x1() == l.x2() && l.y1() == 0 && qAbs(l.y2() - image.height()) <= 1) ++v;
            if (l.y1() == l.y2() && l.x1() == 0 && qAbs(l.x2() - image.width()) <= 1) ++h;
        }
        QCOMPARE(v, grid ? vertical : 0);
        QCOMPARE(h, grid ? horizontal : 0);
        // The page itself, a quarter of its size, inside the printable area.
        const auto& run = dev.engine().runs.at(0);
        QCOMPARE(run.text, QStringLiteral("เนื้อหาหน้า 1"));
        // In both grid settings the first run must start within 1.5 pixels of 300 / 4 = 75 in the
        // quarter-size image.
        QVERIFY2(qAbs(run.baseline.x() - 300 / 4.0) <= 1.5,
                 qPrintable(QString::number(run.baseline.x())));
    }
}

// ---------------------------------------------------------------------------

void TstPrintOutput::pdfHasThePagesAndTheThaiText() {
    QTemporaryDir dir;
    Doc d = MakeDoc(3);
    d.c->SetTitle(QStringLiteral("ทะเบียนทดสอบ"));
    // Text goes on the current page, the third, so only page 3 should contain the stacked words.
    d.c->SetY(4);
    d.c->PrintLeft(kStacked);
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(d.c->SaveAsPdf(file));
    QCOMPARE(PdfPages(file), 3);
    QVERIFY(Run(QStringLiteral("pdfinfo"), {file}).contains(QStringLiteral("ทะเบียนทดสอบ")));
    // The text is real text, page by page, in order. (The layout of the
    // extracted text may set a raised mark apart from its letter, so the
    // letters are compared here; pdfTextKeepsTheMarks checks the marks, and
    // the rendered page below checks how they are drawn.)
    const QString text = Run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so pages[p - 1] is page p and a trailing piece
    // may follow the last one.
    const QStringList pages = text.split(QLatin1Char('\f'));
    QVERIFY(pages.size() >= 3);
    for (int p = 1; p <= 3; ++p)
        QVERIFY2(
            ThaiLetters(pages[p - 1]).contains(ThaiLetters(QStringLiteral("เนื้อหาหน้า %1").arg(p))),
            qPrintable(pages[p - 1]));
    QVERIFY2(ThaiLetters(pages[2]).contains(ThaiLetters(kStacked)), qPrintable(pages[2]));
    // Page 2 must not contain the stacked line, showing it was not written onto an earlier page.
    QVERIFY(!ThaiLetters(pages[1]).contains(ThaiLetters(kStacked)));
    // Marks that keep their own glyph come through as they are.
    QVERIFY2(pages[2].contains(QStringLiteral("ที่")) && pages[2].contains(QStringLiteral("นี่")),
             qPrintable(pages[2]));
    const QString fonts = Run(QStringLiteral("pdffonts"), {file});
    // pdffonts prints one row per font used; every row naming the family is checked.
    const QStringList rows = fonts.split(QLatin1Char('\n')).filter(QStringLiteral("Laksaman"));
    QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
    for (const QString& r : rows)
        QVERIFY2(r.contains(QStringLiteral(" yes ")), qPrintable(r)); // embedded
}

// The fonts' text maps as the PDF writer writes them, each private code
// named by its Thai character in place; a run of codes that the Thai
// characters do not follow in step is left as it is.
void TstPrintOutput::pdfTextNamesThePrivateGlyphs_data() {
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("expected");
    // WithThaiGlyphText rewrites only the entries of bf blocks: here F70B becomes 0E49 and the
    // other codes stay.
    QTest::newRow("glyph by glyph")
        << QByteArray("2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0004> [<0E2B> <0E19> <F70B> "
                      "<0E32> ]\nendbfrange\n")
        << QByteArray("2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0004> [<0E2B> <0E19> <0E49> "
                      "<0E32> ]\nendbfrange\n");
    QTest::newRow("every private code")
        << QByteArray("1 beginbfrange\n<0001> <0006> [<F700> <F701> <F70F> <F711> <F713> <F71A> "
                      "]\nendbfrange\n")
        << QByteArray("1 beginbfrange\n<0001> <0006> [<0E10> <0E34> <0E0D> <0E4D> <0E48> <0E3A> "
                      "]\nendbfrange\n");
    QTest::newRow("one glyph, one code")
        << QByteArray("2 beginbfchar\n<0003> <F70A>\n<0004> <0E01>\nendbfchar\n")
        << QByteArray("2 beginbfchar\n<0003> <0E48>\n<0004> <0E01>\nendbfchar\n");
    // F70A maps to 0E48 and F70B to 0E49, one after another, so a range given by its start code
    // can be rewritten at that start.
    QTest::newRow("a run in step")
        << QByteArray("1 beginbfrange\n<0010> <0012> <F70A>\nendbfrange\n")
        << QByteArray("1 beginbfrange\n<0010> <0012> <0E48>\nendbfrange\n");
    QTest::newRow("a run out of step")
        << QByteArray("1 beginbfrange\n<0010> <0012> <F709>\nendbfrange\n")
        << QByteArray("1 beginbfrange\n<0010> <0012> <F709>\nendbfrange\n");
    // Text outside beginbf/endbf blocks is left untouched even when it looks like a private code.
    QTest::newRow("outside the maps")
        << QByteArray("<F70B> stream\nendstream\n") << QByteArray("<F70B> stream\nendstream\n");
    // F71B and F6FF lie just outside U+F700..U+F71A and stay as they are.
    QTest::newRow("beyond the private codes")
        << QByteArray("1 beginbfrange\n<0001> <0002> [<F71B> <F6FF> ]\nendbfrange\n")
        << QByteArray("1 beginbfrange\n<0001> <0002> [<F71B> <F6FF> ]\nendbfrange\n");
}

void TstPrintOutput::pdfTextNamesThePrivateGlyphs() {
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, expected);
    // Compared byte for byte, so the spacing and line breaks of the map must survive the rewrite.
    QCOMPARE(WithThaiGlyphText(map), expected);
}

// What a reader extracts from a page is what was printed: the tone marks
// over short letters, the lowered vowels and the letters without their tails
// included, on the fonts the reports are printed with.
void TstPrintOutput::pdfTextKeepsTheMarks() {
    const QString text = QStringLiteral("หน้า ผู้อำนวยการ ปู่ ญี่ปุ่น ฐาน ญาติ ฎีกา ปั้น น้ำ");
    for (const QString& family :
         {QStringLiteral("Kinnari"), QStringLiteral("Laksaman"), QStringLiteral("Garuda")}) {
        QTemporaryDir dir;
        Doc d = MakeDoc(1);
        // The family applies only to text printed after this call; the page text from MakeDoc
        // stays in kFont.
        d.c->SetFont(family, 16, {}, Qt::black);
        d.c->SetY(2);
        d.c->PrintLeft(text);
        const QString file = dir.filePath(QStringLiteral("marks.pdf"));
        QVERIFY(d.c->SaveAsPdf(file));
        // Read in the order the page is written (the layout heuristics may
        // set a raised mark on a line of its own).
        const QString out =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), file, QStringLiteral("-")});
        // No private code may survive extraction in any of the three families.
        QVERIFY2(!out.contains(QRegularExpression(QStringLiteral("[\\x{F700}-\\x{F71A}]"))),
                 qPrintable(family + u' ' + out));
        // Both sides go through ExtractedThai so they are compared in one form.
        QVERIFY2(ExtractedThai(out).contains(ExtractedThai(text)), qPrintable(family + u' ' + out));
    }
}

void TstPrintOutput::pdfDrawsStackedMarksLikeTheScreen() {
    // The line of stacked marks rendered from the PDF must carry the same
    // ink, top to bottom, as the page drawn by the program itself.
    QTemporaryDir dir;
    // Builds a one-page document holding only the given line at 28 points, at (1, 2) inches on the
    // page MakeDoc(0) leaves empty.
    auto compose = [](const QString& line) {
        Doc d = MakeDoc(0);
        d.c->SetFont(kFont, 28, fsNone, Qt::black);
        d.c->PrintAt(line, 1, 2);
        return d;
    };
    constexpr int dpi = 100;
    // At 100 dpi the band spans x 90..689 and y 180..279, from 1.8 to 2.8 inches down around the
    // line at 2 inches.
    const QRect band(int(0.9 * dpi), int(1.8 * dpi), int(6 * dpi), int(1.0 * dpi));
    auto qtInk = [&](const Doc& d) {
        const TDeviceMetrics& m = d.c->Metrics();
        // Metrics are in units of 300 per inch, so s = 100 / 300 scales them to the image, e.g.
        // 2480 wide becomes 826 pixels.
        QImage img(m.paperWidth * dpi / 300, m.paperHeight * dpi / 300, QImage::Format_Grayscale8);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = double(dpi) / 300;
        // Replaying into the printable rectangle, offset on the sheet, gives a whole sheet as
        // pdftoppm renders it, so the same band can be read in both images.
        d.c->Pages().page(1)->replay(p, QRectF(m.leftOffset * s, m.topOffset * s,
                                               m.printableWidth * s, m.printableHeight * s));
        p.end();
        return InkOf(img, band);
    };
    Doc d = compose(kStacked);
    const QString file = dir.filePath(QStringLiteral("marks.pdf"));
    QVERIFY(d.c->SaveAsPdf(file));
    // With -singlefile, pdftoppm writes marks.png without a page suffix; only Run's failure prefix
    // is checked here.
    QVERIFY(!Run(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                  QStringLiteral("-png"), QStringLiteral("-singlefile"), file,
                  dir.filePath(QStringLiteral("marks"))})
                 .startsWith(QStringLiteral("<failed")));
    QImage rendered(dir.filePath(QStringLiteral("marks.png")));
    QVERIFY(!rendered.isNull());
    // Converted because InkOf reads one byte per pixel.
    const Ink pdf = InkOf(rendered.convertToFormat(QImage::Format_Grayscale8), band);
    const Ink qt = qtInk(d);
    const Ink bare = qtInk(compose(StripThaiMarks(kStacked)));
    QVERIFY(qt.pixels > 0);
    // Top and bottom rows of ink may differ by at most 2 pixels; the pixel count may differ by a
    // fifth of the program's count.
    QVERIFY2(qAbs(pdf.top - qt.top) <= 2 && qAbs(pdf.bottom - qt.bottom) <= 2,
             qPrintable(QStringLiteral("pdf %1..%2, program %3..%4")
                            .arg(pdf.top)
                            .arg(pdf.bottom)
                            .arg(qt.top)
                            .arg(qt.bottom)));
    QVERIFY2(qAbs(pdf.pixels - qt.pixels) <= qt.pixels / 5,
             qPrintable(QStringLiteral("pdf %1, program %2").arg(pdf.pixels).arg(qt.pixels)));
    // Without its marks the same line looks measurably different.
    QVERIFY(bare.top - qt.top > 4);
    QVERIFY(qt.pixels - bare.pixels > qt.pixels / 10);
}

void TstPrintOutput::pdfKeepsThePrintedLayout() {
    QTemporaryDir dir;
    Doc d = MakeDoc(1);
    d.c->PrintAt(QStringLiteral("ตำแหน่ง"), 2, 3);
    const QString file = dir.filePath(QStringLiteral("layout.pdf"));
    QVERIFY(d.c->SaveAsPdf(file));
    const QString info = Run(QStringLiteral("pdfinfo"), {file});
    // Page size must be A4 in points, 595 × 842, with an optional fraction.
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts"))),
             qPrintable(info));
    const QString box =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // pdftotext -bbox writes one word element per word; the groups capture xMin, yMin, yMax and
    // the word text, and the last matching word is kept.
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QRegularExpressionMatch m;
    for (auto it = word.globalMatch(box); it.hasNext();) {
        const auto w = it.next();
        if (ThaiLetters(w.captured(4)) == ThaiLetters(QStringLiteral("ตำแหน่ง"))) m = w;
    }
    QVERIFY2(m.hasMatch(), qPrintable(box));
    // 2 inches from the left edge; the line's top 3 inches down (the word's
    // box starts a little below the top of the line and ends near its foot).
    QVERIFY(qAbs(m.captured(1).toDouble() - 144) < 1.5);
    QVERIFY(m.captured(2).toDouble() > 216 - 1 && m.captured(2).toDouble() < 216 + 8);
    // LineHeight is taken in inches, so × 72 gives points, and the word's box must end no more
    // than 1 point below the line's foot.
    const double lineFoot = 216 + d.c->LineHeight() * 72;
    QVERIFY(m.captured(3).toDouble() < lineFoot + 1);
}

void TstPrintOutput::pdfWithoutPrinterIsA4() {
    QTemporaryDir dir;
    FixedDevice::Setup s;
    s.printer = false;
    Doc d = MakeDoc(2, s);
    const QString file = dir.filePath(QStringLiteral("a4.pdf"));
    QVERIFY(d.c->SaveAsPdf(file));
    QCOMPARE(PdfPages(file), 2);
    const QString info = Run(QStringLiteral("pdfinfo"), {file});
    // Without a printer the PDF falls back to A4 and still holds both pages.
    QVERIFY2(info.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(info));
}

void TstPrintOutput::stoppedPdfLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    {
        QFile old(file);
        // A plain file is written first so a stopped save can be checked against its content.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier report");
    }
    Doc d = MakeDoc(4);
    ScriptedProgress progress;
    progress.stopAt = 3;
    d.c->SetProgress(&progress);
    d.c->SetShowProgress(true);
    // Stopping at step 3 of 4 pages makes SaveAsPdf return false and finish progress once; the old
    // file keeps its content and the folder holds no other file, hidden or not.
    QVERIFY(!d.c->SaveAsPdf(file));
    QCOMPARE(progress.finished, 1);
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an earlier report"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("report.pdf")});
    // Written in full the next time.
    progress.stopAt = 0;
    // With stopAt 0 no stop is reported and all four pages are written.
    QVERIFY(d.c->SaveAsPdf(file));
    QCOMPARE(PdfPages(file), 4);
}

void TstPrintOutput::unwritablePdfRaises() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("folder.pdf"));
    // A folder named like a PDF makes the target something other than a plain file.
    QVERIFY(QDir().mkpath(target));
    Doc d = MakeDoc(2);
    try {
        d.c->SaveAsPdf(target);
        QFAIL("no error raised");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ไม่สามารถบันทึกลง \"") + target +
                                  QStringLiteral("\" ได้ เพราะไม่ใช่แฟ้มข้อมูลธรรมดา (เป็นโฟลเดอร์ อุปกรณ์ "
                                                 "หรือท่อส่งข้อมูล) ให้เลือกชื่อแฟ้มใหม่"));
    }
    // After the failure nothing new appears beside the folder and nothing is written into it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("folder.pdf")});
    QVERIFY(QDir(target).isEmpty());
    // A file in a folder that does not exist.
    QVERIFY_THROWS_EXCEPTION(OrvError,
                             d.c->SaveAsPdf(dir.filePath(QStringLiteral("missing/x.pdf"))));

    // A pipe (or a device) is never replaced by a plain file.
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    // mkfifo makes a named pipe; saving to it must raise the same message as for a folder.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        d.c->SaveAsPdf(fifo);
        QFAIL("no error raised");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ไม่สามารถบันทึกลง \"") + fifo +
                                  QStringLiteral("\" ได้ เพราะไม่ใช่แฟ้มข้อมูลธรรมดา (เป็นโฟลเดอร์ อุปกรณ์ "
                                                 "หรือท่อส่งข้อมูล) ให้เลือกชื่อแฟ้มใหม่"));
    }
    struct stat st {};
    // lstat checks the path itself, which must still be a FIFO after the failed save.
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    // A device path must raise too and still exist afterwards.
    QVERIFY_THROWS_EXCEPTION(OrvError, d.c->SaveAsPdf(QStringLiteral("/dev/null")));
    QVERIFY(QFileInfo(QStringLiteral("/dev/null")).exists());
}

// Builds the application object the widget tests need and runs each private slot; the moc include
// supplies the meta-object code for Q_OBJECT declared in this file.
QTEST_MAIN(TstPrintOutput)
#include "tst_printoutput.moc"
