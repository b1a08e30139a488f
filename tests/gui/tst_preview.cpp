// The preview window driven through its real widgets: navigation, the page
// number box, keys, thumbnails, zoom, wheel, grid, printing a range and
// saving as PDF.

#include "gui/print/printwindows.h"
#include "print/printtestkit.h"

#include "gui/messages.h"
#include "gui/print/preview.h"
#include "print/demodocument.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace printtest;

namespace {
// Every page of the fixture is set in this family at 16 points.
const QString kFont = QStringLiteral("Laksaman");

// Composes a document of the given number of pages, runs it through FixedDevice once, then opens a
// 1000x700 preview on the result. device observes the FixedDevice that c owns.
struct Fixture {
    FixedDevice* device = nullptr;
    std::unique_ptr<TPrintControl> c;
    std::unique_ptr<TPreview> preview;

    explicit Fixture(int pages, FixedDevice::Setup s = {}) {
        // The raw pointer is taken before ownership moves into TPrintControl, so the test can
        // still read the device's log and answers.
        auto d = std::make_unique<FixedDevice>(std::move(s));
        device = d.get();
        c = std::make_unique<TPrintControl>(std::move(d));
        c->SetShowProgress(false);
        c->SetMargins(0.5, 0.5, 0.75, 0.5);
        c->BeginDoc();
        c->SetFont(kFont, 16, fsNone, Qt::black);
        for (int p = 1; p <= pages; ++p) {
            // A new page only before the second and later pages, so pages == 1 gives a single
            // page.
            if (p > 1) c->NewPage();
            c->PrintAt(QStringLiteral("เนื้อหาหน้า %1").arg(p), 1, 2);
        }
        c->PrintAll(); // closes the document; the printed sheets are dropped below
        // Only sheets printed from the preview are left for sheetTexts and the print tests to
        // count.
        device->log->sheets.clear();
        // The preview works on *c. Because c is declared before preview, the preview is destroyed
        // first.
        preview = std::make_unique<TPreview>(*c);
        preview->resize(1000, 700);
        preview->show();
        // Every check depends on laid-out geometry, so a window that never shows stops the run.
        if (!QTest::qWaitForWindowExposed(preview.get())) qFatal("preview not shown");
    }
    // Toolbar buttons are found by object name, e.g. "NextBtn" or "GridBtn".
    QToolButton* button(const char* name) const {
        return preview->findChild<QToolButton*>(QLatin1String(name));
    }
    // Replaces the box's contents the way a user would. An empty string leaves the box empty
    // before Return.
    void typePage(const QString& digits) const {
        QLineEdit* box = preview->PageNumBox();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, digits); // digits only
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Joins the printed sheets' texts with commas, in the format of printChoice_data's expected
    // strings; empty when nothing was printed.
    QString sheetTexts() const {
        QStringList t;
        for (const auto& s : device->log->sheets)
            t << s.text();
        return t.join(QLatin1Char(','));
    }
};
} // namespace

class TstPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        LoadTestFonts();
        InstallPrintWindows();
    }

    void opensOnPageOne();
    void buttonsMoveThroughThePages();
    void onePageDisablesNavigation();
    void pageNumberBox_data();
    void pageNumberBox();
    void pageKeys();
    void thumbnails();
    void zoomWithTheMouse();
    void wheelScrollsOneStepPerNotch();
    void gridToggles();
    void printChoice_data();
    void printChoice();
    void printWithoutPrinterPointsToPdf();
    void saveAsPdf();
    void opensReadablyOnA4();
    void lookAtIt();
};

void TstPreview::opensOnPageOne() {
    Fixture f(5);
    QCOMPARE(f.preview->windowTitle(), QStringLiteral("ภาพตัวอย่างก่อนพิมพ์ . . ."));
    QCOMPARE(f.preview->CurrentPage(), 1);
    QCOMPARE(f.preview->PageNumBox()->text(), QStringLiteral("1"));
    QCOMPARE(f.preview->PageCountLabel()->text(), QStringLiteral("จาก 5 หน้า"));
    QVERIFY(!f.button("FirstBtn")->isEnabled());
    QVERIFY(!f.button("PrevBtn")->isEnabled());
    QVERIFY(f.button("NextBtn")->isEnabled());
    QVERIFY(f.button("LastBtn")->isEnabled());
    // Fitted to the box: the whole page shows, in the paper's proportions.
    const QRect img = f.preview->PageImage()->geometry();
    const QSize box = f.preview->PreviewBox()->viewport()->size();
    QVERIFY(img.height() <= box.height() && img.width() <= box.width());
    QVERIFY(img.height() > box.height() - 40);
    QVERIFY(qAbs(double(img.width()) / img.height() - 2480.0 / 3508) < 0.01);
}

void TstPreview::buttonsMoveThroughThePages() {
    Fixture f(5);
    QTest::mouseClick(f.button("NextBtn"), Qt::LeftButton);
    QCOMPARE(f.preview->CurrentPage(), 2);
    QCOMPARE(f.preview->PageNumBox()->text(), QStringLiteral("2"));
    QVERIFY(f.button("PrevBtn")->isEnabled());
    QTest::mouseClick(f.button("LastBtn"), Qt::LeftButton);
    QCOMPARE(f.preview->CurrentPage(), 5);
    QVERIFY(!f.button("NextBtn")->isEnabled());
    QVERIFY(!f.button("LastBtn")->isEnabled());
    QTest::mouseClick(f.button("PrevBtn"), Qt::LeftButton);
    QCOMPARE(f.preview->CurrentPage(), 4);
    QTest::mouseClick(f.button("FirstBtn"), Qt::LeftButton);
    QCOMPARE(f.preview->CurrentPage(), 1);
    // Moving with the buttons also moves the thumbnail strip's current row.
    QCOMPARE(f.preview->Thumbs()->currentRow(), 0);
}

void TstPreview::onePageDisablesNavigation() {
    Fixture f(1);
    for (const char* b : {"FirstBtn", "PrevBtn", "NextBtn", "LastBtn"})
        QVERIFY2(!f.button(b)->isEnabled(), b);
    QCOMPARE(f.preview->PageCountLabel()->text(), QStringLiteral("จาก 1 หน้า"));
}

void TstPreview::pageNumberBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    // Out-of-range input is clamped: 99 becomes the last page 5, and 0 or an empty box becomes 1.
    // Blanks around a number are ignored.
    QTest::newRow("a page") << "3" << 3;
    QTest::newRow("beyond the last") << "99" << 5;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("blanks around") << " 4 " << 4;
}

void TstPreview::pageNumberBox() {
    QFETCH(QString, typed);
    QFETCH(int, page);
    Fixture f(5);
    // Starting from page 2 means a result of 1 proves the box moved the view rather than leaving
    // it alone.
    QTest::mouseClick(f.button("NextBtn"), Qt::LeftButton);
    f.typePage(typed);
    QCOMPARE(f.preview->CurrentPage(), page);
    // After Return the box is rewritten with the clamped page; thumbnails and buttons follow it.
    QCOMPARE(f.preview->PageNumBox()->text(), QString::number(page));
    QCOMPARE(f.preview->Thumbs()->currentRow(), page - 1);
    QCOMPARE(f.button("NextBtn")->isEnabled(), page < 5);
}

void TstPreview::pageKeys() {
    Fixture f(3);
    QWidget* box = f.preview->PreviewBox();
    // PageUp on the first page stays on page 1.
    QTest::keyClick(box, Qt::Key_PageUp);
    QCOMPARE(f.preview->CurrentPage(), 1);
    QTest::keyClick(box, Qt::Key_PageDown);
    QCOMPARE(f.preview->CurrentPage(), 2);
    // Also while typing in the page number box.
    QTest::keyClick(f.preview->PageNumBox(), Qt::Key_PageDown);
    QCOMPARE(f.preview->CurrentPage(), 3);
    // PageDown on the last page stays on 3.
    QTest::keyClick(box, Qt::Key_PageDown);
    QCOMPARE(f.preview->CurrentPage(), 3);
    QTest::keyClick(box, Qt::Key_PageUp);
    QCOMPARE(f.preview->CurrentPage(), 2);
    // Arrows in the thumbnail strip.
    QListWidget* thumbs = f.preview->Thumbs();
    QTest::keyClick(thumbs, Qt::Key_Up);
    QCOMPARE(f.preview->CurrentPage(), 1);
    QTest::keyClick(thumbs, Qt::Key_Up);
    QCOMPARE(f.preview->CurrentPage(), 1);
    QTest::keyClick(thumbs, Qt::Key_Down);
    QCOMPARE(f.preview->CurrentPage(), 2);
}

void TstPreview::thumbnails() {
    Fixture f(4);
    QListWidget* thumbs = f.preview->Thumbs();
    QCOMPARE(thumbs->count(), 4);
    QCOMPARE(thumbs->width(), 230);
    // Each thumbnail keeps its 1-based page number under Qt::UserRole.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(thumbs->item(i)->data(Qt::UserRole).toInt(), i + 1);
    // Thumbnail box 160 wide, as tall as the printable area in proportion.
    const QRect r = thumbs->visualItemRect(thumbs->item(2));
    // 3358 * 160 / 2360 = 227.6, so each item must be at least 227 px tall.
    QVERIFY(r.height() >= int(3358 * (160.0 / 2360)));
    QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(f.preview->CurrentPage(), 3);
    QCOMPARE(f.preview->PageNumBox()->text(), QStringLiteral("3"));
    QCOMPARE(f.button("LastBtn")->isEnabled(), true);
}

void TstPreview::zoomWithTheMouse() {
    Fixture f(2);
    QWidget* img = f.preview->PageImage();
    const int w0 = img->width();
    // Each left click grows the width by half of 35%: from 600, int(210) / 2 = 105 more gives 705.
    // A right click takes off int(w * 0.35) / 2 the same way.
    QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(img->width() / 3, img->height() / 3));
    const int w1 = img->width();
    QCOMPARE(w1, w0 + int(w0 * 0.35) / 2);
    QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(img->width() / 2, img->height() / 2));
    const int w2 = img->width();
    QCOMPARE(w2, w1 + int(w1 * 0.35) / 2);
    QVERIFY(qAbs(double(img->width()) / img->height() - 2480.0 / 3508) < 0.01);
    QTest::mouseClick(img, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(img->width(), w2 - int(w2 * 0.35) / 2);
    // Back to the whole page.
    QTest::mouseClick(f.button("FullBtn"), Qt::LeftButton);
    QCOMPARE(img->width(), w0);
    // Page width: the image spans the box.
    QTest::mouseClick(f.button("WidthBtn"), Qt::LeftButton);
    QScrollArea* box = f.preview->PreviewBox();
    const int bar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Page width is allowed 30 px and a scroll bar's width of slack, but no more than the
    // viewport.
    QVERIFY(img->width() >= box->maximumViewportSize().width() - 30 - bar);
    QVERIFY(img->width() <= box->viewport()->width());
}

void TstPreview::wheelScrollsOneStepPerNotch() {
    Fixture f(2);
    QWidget* img = f.preview->PageImage();
    // Two zoom-ins make the page taller than the viewport so there is room to scroll.
    QTest::mouseClick(img, Qt::LeftButton, {}, img->rect().center());
    QTest::mouseClick(img, Qt::LeftButton, {}, img->rect().center());
    QScrollBar* bar = f.preview->PreviewBox()->verticalScrollBar();
    bar->setValue(0);
    // More than four steps of range, so the three steps scrolled below never reach the end.
    QVERIFY2(bar->maximum() > 4 * bar->singleStep(),
             qPrintable(QStringLiteral("%1 %2 %3")
                            .arg(bar->maximum())
                            .arg(bar->singleStep())
                            .arg(f.preview->PageImage()->height())));
    QWidget* vp = f.preview->PreviewBox()->viewport();
    auto wheel = [&](int delta) {
        // A notch is 120 units of angle delta and a negative delta scrolls down. -120 moves one
        // step, -240 two more (3 in all), and +120 back to 2: one singleStep per notch.
        QWheelEvent e(QPointF(50, 50), vp->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &e);
    };
    const int start = bar->value();
    wheel(-120);
    QCOMPARE(bar->value(), start + bar->singleStep());
    wheel(-240);
    QCOMPARE(bar->value(), start + 3 * bar->singleStep());
    wheel(120);
    QCOMPARE(bar->value(), start + 2 * bar->singleStep());
}

void TstPreview::gridToggles() {
    Fixture f(1);
    QWidget* img = f.preview->PageImage();
    // The page before the grid; turning the grid off again must give this image back exactly.
    const QImage plain = img->grab().toImage();
    QTest::mouseClick(f.button("GridBtn"), Qt::LeftButton);
    QVERIFY(f.preview->GridShown());
    const QImage grid = img->grab().toImage();
    QVERIFY(plain != grid);
    // A grid line one inch from the left edge crosses the blank top of the page.
    const double scale = double(img->width()) / 2480;
    // 300 px is one inch at 300 dpi, scaled to the shown width. The scan runs down the top 0.3
    // inch of that column.
    const int x = int(300 * scale);
    int marked = 0;
    for (int y = 2; y < int(0.3 * 300 * scale); ++y)
        if (grid.pixelColor(x, y) != QColor(Qt::white)) ++marked;
    QVERIFY(marked > 0);
    QTest::mouseClick(f.button("GridBtn"), Qt::LeftButton);
    QVERIFY(!f.preview->GridShown());
    QCOMPARE(img->grab().toImage(), plain);
}

void TstPreview::printChoice_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("sheets");
    // Every page is offered, 1 to 5. A page range prints only its pages, while a selection and a
    // cancelled dialog print nothing.
    QTest::newRow("all pages") << int(TPrintChoice::AllPages) << 1 << 5 << true
                               << "เนื้อหาหน้า 1,เนื้อหาหน้า 2,เนื้อหาหน้า 3,เนื้อหาหน้า 4,เนื้อหาหน้า 5";
    QTest::newRow("range 2 to 3") << int(TPrintChoice::PageRange) << 2 << 3 << true
                                  << "เนื้อหาหน้า 2,เนื้อหาหน้า 3";
    QTest::newRow("selection") << int(TPrintChoice::Selection) << 1 << 1 << true << "";
    QTest::newRow("dialog cancelled") << int(TPrintChoice::AllPages) << 1 << 5 << false << "";
}

void TstPreview::printChoice() {
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, accept);
    QFETCH(QString, sheets);
    Fixture f(5);
    // FixedDevice answers the print dialog with these values instead of showing it.
    f.device->answerAccept = accept;
    f.device->answer.range = TPrintChoice::Range(range);
    f.device->answer.from = from;
    f.device->answer.to = to;
    QTest::mouseClick(f.button("PrintBtn"), Qt::LeftButton);
    QCOMPARE(f.device->dialogs, 1);
    QCOMPARE(f.device->dialogMin, 1);
    QCOMPARE(f.device->dialogMax, 5);
    QCOMPARE(f.sheetTexts(), sheets);
    // Printing again from the same window works: the pages are kept.
    QTest::mouseClick(f.button("PrintBtn"), Qt::LeftButton);
    // The pages kept from the first print make a second print repeat it. A range of 2 to 3 gives 2
    // sheets, then 4; an empty expectation stays 0.
    QCOMPARE(int(f.device->log->sheets.size()),
             sheets.isEmpty() ? 0 : 2 * int(sheets.count(',') + 1));
}

void TstPreview::printWithoutPrinterPointsToPdf() {
    FixedDevice::Setup s;
    // Without a printer the print button shows no dialog, only one information message that points
    // to saving as PDF.
    s.printer = false;
    Fixture f(2, s);
    Msg::ScriptedResponder responder;
    QTest::mouseClick(f.button("PrintBtn"), Qt::LeftButton);
    QCOMPARE(f.device->dialogs, 0);
    QCOMPARE(responder.texts(Msg::Kind::Information).size(), 1);
    QVERIFY(responder.texts().at(0).contains(QStringLiteral("บันทึกเป็น PDF")));
}

void TstPreview::saveAsPdf() {
    QTemporaryDir dir;
    Fixture f(3);
    Msg::ScriptedResponder responder;
    const QString base = dir.filePath(QStringLiteral("รายงานประจำวัน"));
    // Answers are used in order: the first click saves base with ".pdf" added, and the second gets
    // an empty name, which counts as cancelling.
    responder.fileAnswers << base << QString();
    QTest::mouseClick(f.button("PdfBtn"), Qt::LeftButton);
    QVERIFY(QFile::exists(base + ".pdf"));
    QFile pdf(base + ".pdf");
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // "%PDF-" opens every PDF file, so this confirms a real PDF was written.
    QVERIFY(pdf.read(5) == "%PDF-");
    QCOMPARE(responder.texts(Msg::Kind::Information),
             QStringList{QStringLiteral("บันทึกลง \"%1.pdf\" เสร็จแล้ว").arg(base)});
    // Cancelling the file dialog writes nothing and says nothing.
    responder.clear();
    QTest::mouseClick(f.button("PdfBtn"), Qt::LeftButton);
    QVERIFY(responder.records().isEmpty());
    // A file that cannot be written: an error box with the engine's message.
    responder.fileAnswers << dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    QTest::mouseClick(f.button("PdfBtn"), Qt::LeftButton);
    QCOMPARE(responder.texts(Msg::Kind::Error).size(), 1);
    QVERIFY(responder.texts(Msg::Kind::Error).at(0).startsWith(QStringLiteral("บันทึกแฟ้ม PDF")));
}

// Without a printer the pages are composed on A4 and "บันทึกเป็น PDF" writes
// A4; the window opens over most of the screen with the whole page shown.
void TstPreview::opensReadablyOnA4() {
    FixedDevice::Setup s;
    s.printer = false;
    Fixture f(1, s);
    // The fixture's 1000x700 window is hidden; the window below picks its own size.
    f.preview->hide();
    // Without a printer the page is A4 at 300 dpi: 2480 x 3508.
    QCOMPARE(f.c->Metrics().paperWidth, 2480);
    QCOMPARE(f.c->Metrics().paperHeight, 3508);
    TPreview preview(*f.c); // a window of its own size
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // At least 85% of the primary screen's available width and height.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(preview.width() >= avail.width() * 85 / 100 &&
                 preview.height() >= avail.height() * 85 / 100,
             qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                            .arg(preview.width())
                            .arg(preview.height())
                            .arg(avail.width())
                            .arg(avail.height())));
    // The whole page, as tall as the box allows.
    const QRect img = preview.PageImage()->geometry();
    QVERIFY(img.height() > preview.PreviewBox()->viewport()->height() - 40);
    QVERIFY(qAbs(double(img.width()) / img.height() - 2480.0 / 3508) < 0.01);

    QTemporaryDir dir;
    Msg::ScriptedResponder responder;
    const QString file = dir.filePath(QStringLiteral("a4.pdf"));
    responder.fileAnswers << file;
    // Alt+S reaches the save-as-PDF button through its shortcut. The answer queued above supplies
    // the file name.
    QTest::keyClick(&preview, Qt::Key_S, Qt::AltModifier); // "บันทึกเป็น PDF (S)"
    QTRY_VERIFY(QFile::exists(file)); // the button answers its key with an animated click
    QProcess info;
    // pdfinfo reports A4 as 595 x 842 points. The wait allows it up to 60 seconds.
    info.start(QStringLiteral("pdfinfo"), {file});
    QVERIFY(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(out));
}

void TstPreview::lookAtIt() {
    // Not a check: leaves a picture of the window for a person to look at
    // when ORV_SHOTS names a folder.
    const QString folder = qEnvironmentVariable("ORV_SHOTS");
    if (folder.isEmpty()) QSKIP("ORV_SHOTS not set");
    // A default FixedDevice with the demo document, saved as a PDF and shown at 1280x900.
    auto d = std::make_unique<FixedDevice>();
    TPrintControl c(std::move(d));
    ComposeDemoDocument(c);
    c.SetShowProgress(false);
    c.SaveAsPdf(folder + "/demo-fixed.pdf");
    TPreview p(c);
    p.resize(1280, 900);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    // One picture on page 2, then one with the grid on and the page zoomed in once at a third of
    // its size.
    QTest::mouseClick(p.findChild<QToolButton*>("NextBtn"), Qt::LeftButton);
    QVERIFY(p.grab().save(folder + "/preview.png"));
    QTest::mouseClick(p.findChild<QToolButton*>("GridBtn"), Qt::LeftButton);
    QTest::mouseClick(p.PageImage(), Qt::LeftButton, {},
                      QPoint(p.PageImage()->width() / 3, p.PageImage()->height() / 3));
    QVERIFY(p.grab().save(folder + "/preview-zoom-grid.png"));
}

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
