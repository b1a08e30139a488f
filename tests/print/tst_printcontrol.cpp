// Page composition: positions in inches, alignment, margins, fonts, columns,
// text boxes, table rows and page breaks, read back from the recorded pages.

#include "printtestkit.h"

#include "common/errors.h"
#include "gui/messages.h"
#include "gui/print/printwindows.h"

#include <QTest>

using namespace printtest;

namespace {
// Loaded in initTestCase, so every width measured in these tests comes from this face.
const QString kFont = QStringLiteral("Laksaman");
constexpr double kPx = 1.0 / 300; // one printer pixel in inches

// Builds a control over a FixedDevice with the given setup, not yet opened: nothing is recorded
// until BeginDoc.
std::unique_ptr<TPrintControl> Make(FixedDevice::Setup s = {}) {
    return std::make_unique<TPrintControl>(std::make_unique<FixedDevice>(std::move(s)));
}
// An open document with the usual report margins and a Thai font.
std::unique_ptr<TPrintControl> Open(FixedDevice::Setup s = {}) {
    auto c = Make(std::move(s));
    // The arguments run top, bottom, left, right: 0.5 top and bottom, 0.75 left, 0.5 right. The
    // anchors in the alignment tests are derived from these values.
    c->SetMargins(0.5, 0.5, 0.75, 0.5);
    c->BeginDoc();
    c->SetFont(kFont, 16, fsNone, Qt::black);
    return c;
}
double WidthIn(const TPrintControl& c, const QString& t) {
    // TextWidth is in printer pixels of the current font; dividing by xDpi gives inches, so 450 px
    // at 300 dpi is 1.5 in.
    return double(c.TextWidth(t)) / c.Metrics().xDpi;
}
} // namespace

class TstPrintControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        LoadTestFonts();
        InstallPrintWindows();
    }

    void fallbackMetricsWithoutPrinter_data();
    void fallbackMetricsWithoutPrinter();
    void offsetsComeFromThePrintableArea();
    void penScaleFollowsResolution_data();
    void penScaleFollowsResolution();
    void orientationRecomputesMetrics();
    void paperChosenByName();

    void textIsPlacedByItsTopInInches();
    void textNeverStartsOutsideThePrintableArea();
    void emptyTextOrClosedDocumentDrawsNothing();
    void alignment_data();
    void alignment();
    void textWiderThanItsRoomStaysOnThePage_data();
    void textWiderThanItsRoomStaysOnThePage();

    void margins_data();
    void margins();
    void newLineMovesDownOneLineHeight();
    void lineHeightFollowsTheFont();
    void fontIsOnlySetWhileOpen();
    void autoPaging_data();
    void autoPaging();
    void pageNumbers_data();
    void pageNumbers();
    void beginDocDiscardsTheOpenDocument();

    void textWidthLeavesOutThaiMarks_data();
    void textWidthLeavesOutThaiMarks();
    void makeFiller_data();
    void makeFiller();

    void columns();
    void drawColumnLines_data();
    void drawColumnLines();
    void drawLine();

    void textBoxWrapsThaiInsideTheBox();
    void textBoxAlignment_data();
    void textBoxAlignment();
    void textBoxBreaksOnlyAtRealLineFeeds();
    void textBoxKeepY();
    void textSetAgainIsMeasuredInItsOwnFontAndBox_data();
    void textSetAgainIsMeasuredInItsOwnFontAndBox();
    void columnArrayRowGrowsWithTheTallestCell();
    void columnArrayErrors_data();
    void columnArrayErrors();
    void labeledField_data();
    void labeledField();
    void itemsOffThePrintableArea_data();
    void itemsOffThePrintableArea();
    void measureSetsNothing();
};

// ---------------------------------------------------------------------------

void TstPrintControl::fallbackMetricsWithoutPrinter_data() {
    QTest::addColumn<TPrinterOrientation>("orientation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("portrait") << TPrinterOrientation::Portrait << 2480 << 3508;
    QTest::newRow("landscape") << TPrinterOrientation::Landscape << 3508 << 2480;
}

// With no printer the control falls back to A4 at 300 dpi, with the printable area equal to the
// paper and all offsets zero. PrintAt(1, 1) is therefore recorded at exactly (300, 300) on a page
// the size of the paper, and landscape swaps the sides.
void TstPrintControl::fallbackMetricsWithoutPrinter() {
    QFETCH(TPrinterOrientation, orientation);
    QFETCH(int, width);
    QFETCH(int, height);
    FixedDevice::Setup s;
    s.printer = false;
    auto c = Make(s);
    c->SetOrientation(orientation);
    c->SetMargins(0.5, 0.5, 0.5, 0.5);
    c->BeginDoc();
    c->SetFont(kFont, 16, fsNone, Qt::black);
    c->PrintAt(QStringLiteral("ทดสอบ"), 1, 1);
    const TDeviceMetrics& m = c->Metrics();
    QVERIFY(m.fallback);
    QCOMPARE(m.xDpi, 300);
    QCOMPARE(m.yDpi, 300);
    QCOMPARE(m.paperWidth, width);
    QCOMPARE(m.paperHeight, height);
    QCOMPARE(m.printableWidth, width);
    QCOMPARE(m.leftOffset + m.topOffset + m.rightOffset + m.bottomOffset, 0);
    // In fallback no paper name is reported.
    QCOMPARE(c->PaperSize(), QString());
    QCOMPARE(c->PageCount(), 1);
    QCOMPARE(c->Pages().page(1)->size(), QSize(width, height));
    QCOMPARE(c->Pages().page(1)->texts().at(0).topLeft, QPointF(300, 300));
}

void TstPrintControl::offsetsComeFromThePrintableArea() {
    FixedDevice::Setup s;
    // Offsets are the distances from each paper edge to the printable area: right 2480 - (60 +
    // 2330) = 90, bottom 3508 - (90 + 3358) = 60.
    s.printable = QRect(60, 90, 2330, 3358); // 0.2 in left, 0.3 in top, 0.3 in right, 0.2 in bottom
    auto c = Make(s);
    const TDeviceMetrics& m = c->Metrics();
    QVERIFY(!m.fallback);
    QCOMPARE(m.leftOffset, 60);
    QCOMPARE(m.topOffset, 90);
    QCOMPARE(m.rightOffset, 90);
    QCOMPARE(m.bottomOffset, 60);
    QCOMPARE(m.paperWidthInches, 2480.0 / 300);
    QCOMPARE(c->PaperSize(), QStringLiteral("A4"));
    // Margins start at the offsets.
    QCOMPARE(c->LeftMargin(), 0.2);
    // With no margins set, the limits stop at the offsets: right 8.267 - 0.3 in and bottom 11.693
    // - 0.2 in.
    QCOMPARE(c->RightLimit(), 2480.0 / 300 - 0.3);
    QCOMPARE(c->BottomLimit(), 3508.0 / 300 - 0.2);
}

// The recorded width expected for a width-2 rule stays 2 at 150 and 300 dpi and grows as dpi / 150
// above that: 4 at 600 dpi, 8 at 1200 dpi.
void TstPrintControl::penScaleFollowsResolution_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("lineWidth");
    QTest::newRow("150 dpi") << 150 << 2.0;
    QTest::newRow("300 dpi") << 300 << 2.0;
    QTest::newRow("600 dpi") << 600 << 4.0;
    QTest::newRow("1200 dpi") << 1200 << 8.0;
}

void TstPrintControl::penScaleFollowsResolution() {
    QFETCH(int, dpi);
    QFETCH(double, lineWidth);
    FixedDevice::Setup s;
    s.dpi = dpi;
    // The paper is 8 by 11 inches with no offsets at every resolution, so inches in and inches out
    // can be compared directly.
    s.paper = QSize(dpi * 8, dpi * 11);
    s.printable = QRect(0, 0, dpi * 8, dpi * 11);
    auto c = Open(s);
    // A rule of width 2 from (1, 1) to (3, 1) in inches.
    c->DrawLine(2, 1, 1, 3, 1);
    QCOMPARE(c->Pages().page(1)->lines().at(0).width, lineWidth);
    // The same inches land on the same place whatever the resolution.
    const auto l = Lines(*c, 1).at(0);
    const double px = 1.0 / dpi;
    QCOMPARE(l.x1(), 1.0);
    QCOMPARE(l.x2(), 3.0);
    // Rules land 0.05 in below the y given, truncated to a whole printer pixel, so y1 lies within
    // one pixel at or under 1.05.
    QVERIFY(l.y1() <= 1.05 && l.y1() > 1.05 - px && l.y2() == l.y1());
}

// Landscape on the fixed device transposes the paper and printable area. The left offset becomes
// the old top offset, 90, and BeginDoc records pages of the transposed printable size, 3358 by
// 2360. Switching back to portrait restores the paper width.
void TstPrintControl::orientationRecomputesMetrics() {
    auto c = Make();
    c->SetOrientation(TPrinterOrientation::Landscape);
    QCOMPARE(c->Metrics().paperWidth, 3508);
    QCOMPARE(c->Metrics().paperHeight, 2480);
    QCOMPARE(c->Metrics().leftOffset, 90);
    c->BeginDoc();
    QCOMPARE(c->Pages().page(1)->size(), QSize(3358, 2360));
    c->SetOrientation(TPrinterOrientation::Portrait);
    QCOMPARE(c->Metrics().paperWidth, 2480);
}

void TstPrintControl::paperChosenByName() {
    auto device = std::make_unique<FixedDevice>();
    FixedDevice* d = device.get();
    TPrintControl c(std::move(device));
    // Messages the control raises are read back from the responder. A known paper raises none; an
    // unknown one keeps the previous paper and raises one message naming the size asked for.
    Msg::ScriptedResponder responder;
    c.SetPaperSize(QStringLiteral("Letter"));
    QCOMPARE(c.PaperSize(), QStringLiteral("Letter"));
    QCOMPARE(d->lastPaper, QStringLiteral("Letter"));
    QVERIFY(responder.records().isEmpty());
    c.SetPaperSize(QStringLiteral("B99"));
    QCOMPARE(c.PaperSize(), QStringLiteral("Letter"));
    QCOMPARE(responder.texts(), QStringList{QStringLiteral("เครื่องพิมพ์ไม่มีกระดาษขนาด B99")});
}

// ---------------------------------------------------------------------------

void TstPrintControl::textIsPlacedByItsTopInInches() {
    auto c = Open();
    // 1.5 and 2.25 in at 300 dpi are 450 and 675 paper pixels. The recording stores them less the
    // offsets, 390 and 585, and Texts adds the offsets back. 16 pt is 16 / 72 * 300 = 66.7 px,
    // stored as 67.
    c->PrintAt(QStringLiteral("ยอดยกมา"), 1.5, 2.25);
    const auto texts = Texts(*c, 1);
    QCOMPARE(texts.size(), size_t(1));
    QCOMPARE(texts[0].text, QStringLiteral("ยอดยกมา"));
    QCOMPARE(texts[0].x, 1.5);
    QCOMPARE(texts[0].y, 2.25);
    QCOMPARE(texts[0].family, kFont);
    QCOMPARE(texts[0].points, 16.0);
    // 16 points at 300 dpi.
    QCOMPARE(c->Pages().page(1)->texts()[0].font.pixelSize(), 67);
    // Printable-area pixels: the offsets are taken off.
    QCOMPARE(c->Pages().page(1)->texts()[0].topLeft, QPointF(450 - 60, 675 - 90));
    // The cursor moves past the text; the line stays.
    QCOMPARE(c->GetX(), 1.5 + WidthIn(*c, QStringLiteral("ยอดยกมา")) + 0.001);
    // GetX sits 0.001 in past the text's end, so the continuation text is checked against the
    // first text's end with two printer pixels of slack.
    QCOMPARE(c->GetY(), 2.25);
    c->PrintText(QStringLiteral("ต่อ"));
    QVERIFY(qAbs(Texts(*c, 1)[1].x - (1.5 + WidthIn(*c, QStringLiteral("ยอดยกมา")))) < 2 * kPx);
}

void TstPrintControl::textNeverStartsOutsideThePrintableArea() {
    auto c = Open();
    // A position inside the offsets is pulled in to the printable corner, 0.2 in from the left and
    // 0.3 in from the top.
    c->PrintAt(QStringLiteral("มุม"), 0.05, 0.1);
    const auto t = Texts(*c, 1).at(0);
    QCOMPARE(t.x, 0.2);
    QCOMPARE(t.y, 0.3);
}

void TstPrintControl::emptyTextOrClosedDocumentDrawsNothing() {
    auto c = Make();
    // Before BeginDoc, text and rules are ignored and no page exists. After it, empty strings draw
    // nothing and leave the cursor where SetXY put it.
    c->PrintAt(QStringLiteral("ก่อนเปิด"), 1, 1);
    c->DrawLine(1, 1, 1, 2, 2);
    QCOMPARE(c->PageCount(), 0);
    c->BeginDoc();
    c->SetXY(2, 3);
    c->PrintText(QString());
    c->PrintCenter(QString());
    c->PrintTextBox(QString(), 0, 1, 1, 2, false);
    QCOMPARE(c->GetX(), 2.0);
    QCOMPARE(c->GetY(), 3.0);
    QVERIFY(c->Pages().page(1)->texts().empty());
}

void TstPrintControl::alignment_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("anchor"); // inches
    QTest::addColumn<QString>("edge");  // which point of the text sits on the anchor
    // Margins 0.75 left, 0.5 right on paper 2480 px wide; columns 1.0 and 2.5 wide.
    QTest::newRow("left") << "left" << 0.75 << "start";
    // The page centre lies halfway between the left margin and the right limit: (0.75 + 7.767) / 2
    // ≈ 4.258. Columns start at the left margin, so column 2 spans 1.75 to 4.25. Its centre is
    // 3.0, and right-aligned text ends 0.01 in short of its right edge.
    QTest::newRow("centre") << "centre" << (0.75 + 2480.0 / 300 - 0.5) / 2 << "middle";
    QTest::newRow("right") << "right" << 2480.0 / 300 - 0.5 << "end";
    QTest::newRow("column centre") << "colcentre" << 1.75 + 1.25 << "middle";
    QTest::newRow("column right") << "colright" << 4.25 - 0.01 << "end";
}

void TstPrintControl::alignment() {
    QFETCH(QString, op);
    QFETCH(double, anchor);
    QFETCH(QString, edge);
    auto c = Open();
    c->DefineColumns({1.0, 2.5});
    c->SetY(3);
    const QString text = QStringLiteral("ที่ทำการ");
    if (op == "left") c->PrintLeft(text);
    if (op == "centre") c->PrintCenter(text);
    if (op == "right") c->PrintRight(text);
    if (op == "colcentre") c->PrintColumnCenter(2, text);
    if (op == "colright") c->PrintColumnRight(2, text);
    const auto t = Texts(*c, 1).at(0);
    QCOMPARE(t.y, 3.0);
    const double w = WidthIn(*c, text);
    // Takes the point of the text that should sit on the anchor (its start, middle or end), using
    // its width in the current font.
    const double at = edge == "start" ? t.x : edge == "middle" ? t.x + w / 2 : t.x + w;
    // Two printer pixels of slack cover rounding of both the position and the width.
    QVERIFY2(qAbs(at - anchor) <= 2 * kPx,
             qPrintable(QStringLiteral("%1 vs %2").arg(at).arg(anchor)));
}

void TstPrintControl::textWiderThanItsRoomStaysOnThePage_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("expectedX");
    // Text wider than its room starts at that room's left edge instead of going off the page: the
    // left margin (0.75) for page alignment, the left of column 2 (1.75) for column alignment.
    QTest::newRow("centre") << "centre" << 0.75;
    QTest::newRow("right") << "right" << 0.75;
    QTest::newRow("column centre") << "colcentre" << 1.75;
    QTest::newRow("column right") << "colright" << 1.75;
}

void TstPrintControl::textWiderThanItsRoomStaysOnThePage() {
    QFETCH(QString, op);
    QFETCH(double, expectedX);
    auto c = Open();
    c->DefineColumns({1.0, 0.5});
    const QString title = QStringLiteral("โครงการส่งเสริมการเรียนรู้ ").repeated(6);
    // Checks the premise: the repeated title is wider than the paper itself.
    QVERIFY(WidthIn(*c, title) > 8);
    if (op == "centre") c->PrintCenter(title);
    if (op == "right") c->PrintRight(title);
    if (op == "colcentre") c->PrintColumnCenter(2, title);
    if (op == "colright") c->PrintColumnRight(2, title);
    const auto texts = Texts(*c, 1);
    QCOMPARE(texts.size(), size_t(1));
    QVERIFY2(qAbs(texts[0].x - expectedX) <= kPx, qPrintable(QString::number(texts[0].x)));
}

// ---------------------------------------------------------------------------

void TstPrintControl::margins_data() {
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("leftMargin");
    QTest::addColumn<double>("topMargin");
    QTest::addColumn<double>("bottomLimit");
    QTest::addColumn<double>("rightLimit");
    // A margin at or above its offset is kept, and a smaller, zero or negative one becomes the
    // offset. A pair that adds up to more than the paper falls back to the offsets on both sides:
    // 6 + 6 in exceeds the 8.27 in width, giving 0.2 and w - 0.2.
    const double w = 2480.0 / 300, h = 3508.0 / 300;
    // Offsets: left 0.2, top 0.3, right 0.2, bottom 0.2.
    QTest::newRow("plain") << 0.5 << 0.5 << 0.75 << 0.5 << 0.75 << 0.5 << h - 0.5 << w - 0.5;
    QTest::newRow("left and right fill the paper")
        << 0.5 << 0.5 << 6.0 << 6.0 << 0.2 << 0.5 << h - 0.5 << w - 0.2;
    QTest::newRow("top and bottom fill the paper")
        << 6.0 << 6.0 << 1.0 << 1.0 << 1.0 << 0.3 << h - 0.2 << w - 1.0;
    QTest::newRow("zero and negative")
        << 0.0 << -1.0 << 0.0 << -0.5 << 0.2 << 0.3 << h - 0.2 << w - 0.2;
    QTest::newRow("inside the offsets")
        << 0.5 << 0.1 << 0.1 << 0.05 << 0.2 << 0.5 << h - 0.2 << w - 0.2;
}

void TstPrintControl::margins() {
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(double, left);
    QFETCH(double, right);
    auto c = Make();
    c->SetMargins(top, bottom, left, right);
    QTEST(c->LeftMargin(), "leftMargin");
    QTEST(c->TopMargin(), "topMargin");
    QTEST(c->BottomLimit(), "bottomLimit");
    QTEST(c->RightLimit(), "rightLimit");
    // The cursor starts at the top margin even before BeginDoc.
    QTEST(c->GetY(), "topMargin");
    // The margins survive BeginDoc and each page starts at the top margin.
    c->BeginDoc();
    QTEST(c->LeftMargin(), "leftMargin");
    QTEST(c->GetY(), "topMargin");
}

void TstPrintControl::newLineMovesDownOneLineHeight() {
    auto c = Open();
    c->SetXY(3, 2);
    // NewLine returns to the left margin (0.75) and adds one line height. NewLines(3) adds three
    // more, checked with a tolerance because repeated additions round.
    c->NewLine();
    QCOMPARE(c->GetX(), 0.75);
    QCOMPARE(c->GetY(), 2 + c->LineHeight());
    c->NewLines(3);
    QVERIFY(qAbs(c->GetY() - (2 + 4 * c->LineHeight())) < 1e-9);
}

void TstPrintControl::lineHeightFollowsTheFont() {
    auto c = Open();
    // Line height scales with the point size: 16 / 10 = 1.6 within 0.05.
    const double at16 = c->LineHeight();
    c->SetFont(kFont, 10, fsNone, Qt::black);
    const double at10 = c->LineHeight();
    // A 16-point line of Laksaman is about a third of an inch (its line
    // spacing is larger than its size).
    QVERIFY2(at16 > 16.0 / 72 && at16 < 0.4, qPrintable(QString::number(at16)));
    QVERIFY(qAbs(at16 / at10 - 1.6) < 0.05);
    // RestoreFont brings back the whole saved 10-point font. SetFontStyle then changes only the
    // style, which the recorded run shows as bold, italic and still 10 points.
    c->SaveFont();
    c->SetFont(kFont, 20, fsBold, Qt::red);
    c->RestoreFont();
    QCOMPARE(c->LineHeight(), at10);
    QCOMPARE(c->CurrentFont().size, 10.0);
    c->SetFontStyle(fsBold | fsItalic);
    c->PrintAt(QStringLiteral("ตัวหนา"), 1, 1);
    const auto& run = c->Pages().page(1)->texts().at(0);
    QVERIFY(run.font.bold());
    QVERIFY(run.font.italic());
    QCOMPARE(run.pointSize, 10.0);
}

void TstPrintControl::fontIsOnlySetWhileOpen() {
    auto c = Make();
    // Before BeginDoc SetFont is ignored and the default face at 10 points stays in effect.
    c->SetFont(kFont, 16, fsBold, Qt::black);
    QCOMPARE(c->CurrentFont().name, QStringLiteral("Courier New"));
    QCOMPARE(c->CurrentFont().size, 10.0);
    c->BeginDoc();
    c->SetFont(kFont, 16, fsBold, Qt::black);
    QCOMPARE(c->CurrentFont().name, kFont);
}

void TstPrintControl::autoPaging_data() {
    QTest::addColumn<bool>("autoPaging");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TstPrintControl::autoPaging() {
    QFETCH(bool, autoPaging);
    auto c = Open();
    c->SetAutoPaging(autoPaging);
    const double limit = c->BottomLimit() - c->TopMargin() - 0.2;
    int lines = 0;
    double before = 0;
    // Prints until a second page appears, capped at 200 lines so that the run with paging off
    // ends.
    while (c->PageCount() == 1 && lines < 200) {
        before = c->GetY();
        c->PrintLeft(QStringLiteral("บรรทัด %1").arg(lines + 1));
        c->NewLine();
        ++lines;
    }
    // With paging on, the break comes on the NewLine after the last printed line. Page 1 holds
    // every printed line, page 2 none, and the cursor is back at the top margin. With paging off
    // the control stays on one page and only reports IsPageFull.
    if (autoPaging) {
        QCOMPARE(c->PageCount(), 2);
        // The break came on the first line that went past the limit.
        QVERIFY(before <= limit);
        QVERIFY(before + c->LineHeight() > limit);
        QCOMPARE(c->GetY(), c->TopMargin());
        QVERIFY(c->IsPageFull() == false);
        QCOMPARE(int(c->Pages().page(1)->texts().size()), lines);
        QVERIFY(c->Pages().page(2)->texts().empty());
    } else {
        QCOMPARE(c->PageCount(), 1);
        QVERIFY(c->IsPageFull());
    }
}

void TstPrintControl::pageNumbers_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("edge");
    // The alignment codes are 0 left, 1 right, 2 centre.
    QTest::newRow("right") << 1 << "end";
    QTest::newRow("centre") << 2 << "middle";
    QTest::newRow("left") << 0 << "start";
}

void TstPrintControl::pageNumbers() {
    QFETCH(int, align);
    QFETCH(QString, edge);
    auto c = Make();
    c->SetMargins(0.5, 0.5, 0.75, 0.5);
    c->SetPageNumber(true);
    const QColor silver(192, 192, 192);
    // Caption, alignment, y in inches, then the number's own family, size, style and colour; each
    // page shows the caption, a space and its number.
    c->SetPageNumberFormat(QStringLiteral("หน้า"), align, 0.5, QStringLiteral("Garuda"), 14, fsNone,
                           silver);
    c->BeginDoc();
    c->SetFont(kFont, 16, fsBold, Qt::black);
    c->PrintAt(QStringLiteral("หนึ่ง"), 1, 2);
    // Drawn when the page is finished, not before.
    QVERIFY(!Find(Texts(*c, 1), QStringLiteral("หน้า 1")));
    c->NewPage();
    c->NewPage();
    c->SetShowProgress(false);
    // Page 3 is only finished when the document closes, so without this it would get no number.
    c->PrintAll(); // closes the document, which finishes page 3
    QCOMPARE(c->PageCount(), 3);
    for (int p = 1; p <= 3; ++p) {
        const auto texts = Texts(*c, p);
        const PageText* t = Find(texts, QStringLiteral("หน้า %1").arg(p));
        QVERIFY2(t, qPrintable(QString::number(p)));
        QCOMPARE(t->y, 0.5);
        QCOMPARE(t->family, QStringLiteral("Garuda"));
        QCOMPARE(t->points, 14.0);
        // The number is the last text on each page, added after the body when the page is
        // finished.
        QCOMPARE(c->Pages().page(p)->texts().back().color, silver);
        // Width measured in the recorded number font, in printer pixels, then divided by 300 to
        // give inches.
        const double w = double(QFontMetricsF(c->Pages().page(p)->texts().back().font)
                                    .horizontalAdvance(QStringLiteral("หน้า %1").arg(p))) /
                         300;
        const double at = edge == "start" ? t->x : edge == "middle" ? t->x + w / 2 : t->x + w;
        const double anchor = edge == "start"    ? 0.75
                              : edge == "middle" ? (0.75 + 2480.0 / 300 - 0.5) / 2
                                                 : 2480.0 / 300 - 0.5;
        QVERIFY2(qAbs(at - anchor) <= 2 * kPx,
                 qPrintable(QStringLiteral("%1 vs %2").arg(at).arg(anchor)));
    }
    // The body font is back after the number was drawn.
    QCOMPARE(c->CurrentFont().name, kFont);
    QCOMPARE(c->CurrentFont().style, fsBold);
}

void TstPrintControl::beginDocDiscardsTheOpenDocument() {
    // BeginDoc on an open document drops its pages and starts one empty page at the top margin,
    // 0.5.
    auto c = Open();
    c->PrintAt(QStringLiteral("เก่า"), 1, 1);
    c->NewPage();
    QCOMPARE(c->PageCount(), 2);
    c->BeginDoc();
    QCOMPARE(c->PageCount(), 1);
    QVERIFY(c->Pages().page(1)->texts().empty());
    QCOMPARE(c->GetY(), 0.5);
}

// ---------------------------------------------------------------------------

void TstPrintControl::textWidthLeavesOutThaiMarks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base");
    // Each row pairs a Thai string with the letters that take room. Combining marks above and
    // below the line count for nothing, so both strings must measure the same. The escaped rows
    // check marks with no base letter before them.
    QTest::newRow("tone over upper vowel") << QStringLiteral("ที่") << QStringLiteral("ท");
    QTest::newRow("mai han akat") << QStringLiteral("นั้น") << QStringLiteral("นน");
    QTest::newRow("lower vowel and tone") << QStringLiteral("ผู้") << QStringLiteral("ผ");
    QTest::newRow("sara am keeps its width") << QStringLiteral("น้ำ") << QStringLiteral("นำ");
    QTest::newRow("marks without a base")
        << QStringLiteral("\u0E48\u0E34\u0E4Cก") << QStringLiteral("ก");
    QTest::newRow("phinthu and yamakkan")
        << QStringLiteral("\u0E3A\u0E47\u0E4D\u0E4Aก") << QStringLiteral("ก");
}

void TstPrintControl::textWidthLeavesOutThaiMarks() {
    QFETCH(QString, text);
    QFETCH(QString, base);
    auto c = Open();
    QCOMPARE(c->TextWidth(text), c->TextWidth(base));
    // Guards against both widths being zero, which would also compare equal.
    QVERIFY(c->TextWidth(base) > 0);
}

void TstPrintControl::makeFiller_data() {
    QTest::addColumn<QString>("ch");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("filled");
    // MakeFiller replaces s with the character repeated just enough to reach the width. An empty
    // character, a zero width or a character that takes no room all give an empty string.
    QTest::newRow("dots") << "." << 1.5 << true;
    QTest::newRow("dashes") << "-" << 0.5 << true;
    QTest::newRow("empty character") << "" << 1.0 << false;
    QTest::newRow("zero width") << "" << 0.0 << false;
    QTest::newRow("mark takes no room") << QStringLiteral("\u0E48") << 1.0 << false;
}

void TstPrintControl::makeFiller() {
    QFETCH(QString, ch);
    QFETCH(double, width);
    QFETCH(bool, filled);
    auto c = Open();
    QString s = QStringLiteral("old");
    // s starts non-empty to show that it is replaced, not appended to.
    c->MakeFiller(ch, s, width);
    if (!filled) {
        QCOMPARE(s, QString());
        return;
    }
    // The fill is the fewest repeats that reach the width: one repeat fewer falls short.
    QVERIFY(WidthIn(*c, s) >= width);
    QVERIFY(WidthIn(*c, s.chopped(ch.size())) < width);
    QCOMPARE(s, ch.repeated(s.size() / ch.size()));
}

// ---------------------------------------------------------------------------

void TstPrintControl::columns() {
    auto c = Open();
    // Columns lie side by side from the left margin: widths 1, 2 and 0.5 give edges at 0.75, 1.75,
    // 3.75 and 4.25. Column numbers outside 1 to the count give 0.
    c->DefineColumns({1.0, 2.0, 0.5});
    QCOMPARE(c->ColumnCount(), 3);
    QCOMPARE(c->ColumnLeft(1), 0.75);
    QCOMPARE(c->ColumnRight(1), 1.75);
    QCOMPARE(c->ColumnLeft(3), 3.75);
    QCOMPARE(c->ColumnRight(3), 4.25);
    QCOMPARE(c->ColumnLeft(0), 0.0);
    QCOMPARE(c->ColumnRight(0), 0.0);
    QCOMPARE(c->ColumnLeft(4), 0.0);
    // After SetColumn the count reads 50 and the edges follow the changed widths: column 1 is now
    // 1.25 wide, so column 2 starts at 2.0 and ends 0.75 later.
    c->SetColumn(1, 1.25);
    c->SetColumn(2, 0.75);
    QCOMPARE(c->ColumnCount(), 50);
    QCOMPARE(c->ColumnLeft(2), 2.0);
    QCOMPARE(c->ColumnRight(2), 2.75);
    // Sixty widths are cut to the 50 kept: 50 x 0.1 = 5 in past the margin.
    QList<double> many(60, 0.1);
    c->DefineColumns(many);
    QCOMPARE(c->ColumnCount(), 50);
    QVERIFY(qAbs(c->ColumnRight(50) - (0.75 + 5.0)) < 1e-9);
}

void TstPrintControl::drawColumnLines_data() {
    QTest::addColumn<bool>("closeBottom");
    QTest::newRow("open") << false;
    QTest::newRow("closed") << true;
}

void TstPrintControl::drawColumnLines() {
    QFETCH(bool, closeBottom);
    auto c = Open();
    c->DefineColumns(QList<double>(9, 0.5));
    c->SetY(2);
    c->NewLine();
    const double bottom = c->GetY();
    // Nine columns are defined, so asking for columns 1 to 20 gives 10 verticals: nine left
    // borders plus the right edge of column 9. They run from the row top to the cursor after
    // NewLine, each 0.05 in lower, and the call returns that bottom in inches.
    QCOMPARE(c->DrawColumnLines(1, 20, 2, closeBottom), bottom);
    const auto lines = Lines(*c, 1);
    QCOMPARE(int(lines.size()), 10 + (closeBottom ? 1 : 0));
    // Borders of columns 1 to 9 and the right edge of column 9, nothing beyond.
    for (int i = 0; i < 10; ++i) {
        const double x = 0.75 + 0.5 * i;
        QVERIFY2(qAbs(lines[size_t(i)].x1() - x) <= kPx &&
                     lines[size_t(i)].x1() == lines[size_t(i)].x2(),
                 qPrintable(QString::number(i)));
        QVERIFY(qAbs(lines[size_t(i)].y1() - 2.05) <= kPx);
        QVERIFY(qAbs(lines[size_t(i)].y2() - (bottom + 0.05)) <= kPx);
    }
    if (closeBottom) {
        const QLineF b = lines.back();
        QVERIFY(qAbs(b.x1() - 0.75) <= kPx && qAbs(b.x2() - 5.25) <= kPx);
        QVERIFY(qAbs(b.y1() - (bottom + 0.05)) <= kPx && b.y1() == b.y2());
    }
}

void TstPrintControl::drawLine() {
    auto c = Open();
    // Rules are solid black by default, and a y of 2 in is drawn at 2.05 in.
    c->DrawLine(2, 1, 2, 5, 2);
    const auto& l = c->Pages().page(1)->lines().at(0);
    QCOMPARE(l.style, Qt::SolidLine);
    QCOMPARE(l.color, QColor(Qt::black));
    QCOMPARE(l.width, 2.0);
    QCOMPARE(Lines(*c, 1).at(0), QLineF(1, 2.05, 5, 2.05));
}

// ---------------------------------------------------------------------------

void TstPrintControl::textBoxWrapsThaiInsideTheBox() {
    auto c = Open();
    const QString text =
        QStringLiteral("ค่าจัดซื้อวัสดุการศึกษาสำหรับห้องเรียนชั้นประถมศึกษาปีที่หก จำนวนสามสิบเล่ม");
    const double width = 1.5;
    // The text is over twice the box width, so at least three rows are expected.
    QVERIFY(WidthIn(*c, text) > 2 * width);
    c->PrintTextBox(text, 0, 1, 2, width, false);
    const auto texts = Texts(*c, 1);
    QVERIFY2(texts.size() >= 3, qPrintable(QString::number(texts.size())));
    QString joined;
    const double lh = c->LineHeight();
    for (size_t i = 0; i < texts.size(); ++i) {
        joined += texts[i].text;
        // Rows sit 0.03 in right of the box's left edge and 0.075 in below its top, one line
        // height apart. Each row is clipped to the box: 1.5 in is 450 px, and the clip's left is
        // 1.03 * 300 - 60 = 249 printable-area pixels.
        QCOMPARE(texts[i].x, 1.03);
        QVERIFY(qAbs(texts[i].y - (2.075 + i * lh)) <= kPx);
        // Every row fits in the box.
        const auto& run = c->Pages().page(1)->texts()[i];
        QVERIFY(QFontMetricsF(run.font).horizontalAdvance(run.text) <= width * 300 + 0.5);
        QCOMPARE(run.clip.left(), 1.03 * 300 - 60);
        QCOMPARE(run.clip.width(), 450.0);
    }
    // Nothing is lost at the breaks (only the blank between words).
    QCOMPARE(QString(joined).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
    // The cell is as tall as its rows.
    QVERIFY(qAbs(c->GetY() - (2 + texts.size() * lh)) < 1e-9);
}

void TstPrintControl::textBoxAlignment_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("edge");
    QTest::newRow("left") << 0 << "start";
    QTest::newRow("right") << 1 << "end";
    QTest::newRow("centre") << 2 << "middle";
    QTest::newRow("other codes are left") << 7 << "start";
}

void TstPrintControl::textBoxAlignment() {
    QFETCH(int, align);
    QFETCH(QString, edge);
    auto c = Open();
    const QString text = QStringLiteral("1,500.00");
    // The box is at x 2 and 2 in wide, so the anchors are 2.03 for left, 3.03 for centre and 4.03
    // for right. Codes other than 0, 1 and 2 align left.
    c->PrintTextBox(text, align, 2, 3, 2, false);
    const auto t = Texts(*c, 1).at(0);
    const double w =
        QFontMetricsF(c->Pages().page(1)->texts()[0].font).horizontalAdvance(text) / 300;
    const double at = edge == "start" ? t.x : edge == "middle" ? t.x + w / 2 : t.x + w;
    const double anchor = edge == "start" ? 2.03 : edge == "middle" ? 3.03 : 4.03;
    QVERIFY2(qAbs(at - anchor) <= kPx, qPrintable(QStringLiteral("%1 vs %2").arg(at).arg(anchor)));
    QVERIFY(qAbs(t.y - 3.075) <= kPx);
    // A single-row box moves the cursor down by one line height.
    QVERIFY(qAbs(c->GetY() - (3 + c->LineHeight())) < 1e-9);
}

void TstPrintControl::textBoxBreaksOnlyAtRealLineFeeds() {
    auto c = Open();
    // A description from the database that happens to hold a backslash and
    // an "n" is printed as it is, right-aligned as asked.
    const QString path = QStringLiteral("D:\\new\\notes");
    // Only real line feed characters break rows; a backslash followed by n in the data stays in
    // the text.
    c->PrintTextBox(path, 1, 1, 1, 3, false);
    auto texts = Texts(*c, 1);
    QCOMPARE(texts.size(), size_t(1));
    QCOMPARE(texts[0].text, path);
    QVERIFY(qAbs(texts[0].x + WidthIn(*c, path) - 4.03) <= 2 * kPx);

    // Text the program composes with line feeds: one centred row per line.
    c->PrintTextBox(QStringLiteral("ลงชื่อ\r\nผู้จัดทำรายงาน"), 1, 1, 3, 3, false);
    texts = Texts(*c, 1);
    // The CR LF pair gives two rows with no trace of the CR. They are expected centred on 2.5 in,
    // the box's middle, with the first exactly at y 3.0 and the second one line height lower.
    QCOMPARE(texts.size(), size_t(3));
    QCOMPARE(texts[1].text, QStringLiteral("ลงชื่อ"));
    QCOMPARE(texts[2].text, QStringLiteral("ผู้จัดทำรายงาน"));
    QCOMPARE(texts[1].y, 3.0);
    QVERIFY(qAbs(texts[2].y - (3 + c->LineHeight())) <= kPx);
    for (size_t i = 1; i < 3; ++i)
        QVERIFY(qAbs(texts[i].x + WidthIn(*c, texts[i].text) / 2 - 2.5) <= 2 * kPx);
    QVERIFY(qAbs(c->GetY() - (3 + 2 * c->LineHeight())) < 1e-9);
}

void TstPrintControl::textBoxKeepY() {
    auto c = Open();
    c->SetY(4);
    c->PrintTextBox(QStringLiteral("ข้อความยาวพอที่จะขึ้นบรรทัดใหม่ในช่องแคบ"), 0, 1, 2, 0.8, true);
    // keepY true leaves the cursor at 4 in, even though the box wraps to several rows.
    QCOMPARE(c->GetY(), 4.0);
    QVERIFY(Texts(*c, 1).size() > 1);
}

void TstPrintControl::columnArrayRowGrowsWithTheTallestCell() {
    auto c = Open();
    c->DefineColumns({1.0, 2.0, 1.2, 1.0});
    c->SetY(2);
    const QString longText = QStringLiteral("ค่าตอบแทนวิทยากรอบรมครูเรื่องการจัดการเรียนรู้เชิงรุก");
    // Sets one cell per listed column with its alignment code. The row is as tall as its tallest
    // cell (here the wrapped column 2), and the cursor moves down that many line heights. Cells
    // sit 0.03 in inside their column, so the column 1 date is centred on 0.78 + 0.5.
    c->PrintColumnArray(
        {1, 2, 3, 4}, {1, 0, 2, 0},
        {QStringLiteral("01/10/67"), longText, QStringLiteral("12,345.00"), QString()});
    const auto texts = Texts(*c, 1);
    const double lh = c->LineHeight();
    int wrapped = 0;
    for (const auto& t : texts) {
        QVERIFY(qAbs(t.y - 2.075) <= kPx || t.y > 2.1); // every cell starts on the row's top
        // Column 2 spans 1.75 to 3.75, so runs starting there are its wrapped rows.
        if (t.x >= 1.75 && t.x < 3.75) ++wrapped;
    }
    QVERIFY(wrapped >= 2);
    QCOMPARE(texts.size(), size_t(2 + wrapped)); // the empty cell draws nothing
    QVERIFY(qAbs(c->GetY() - (2 + wrapped * lh)) < 1e-9);
    // Centred in column 1, right-aligned in column 3 keeping 0.05 in free.
    const PageText* date = Find(texts, QStringLiteral("01/10/67"));
    const PageText* amount = Find(texts, QStringLiteral("12,345.00"));
    QVERIFY(date && amount);
    const double dw =
        QFontMetricsF(c->Pages().page(1)->texts()[0].font).horizontalAdvance(date->text) / 300;
    const double aw =
        QFontMetricsF(c->Pages().page(1)->texts()[0].font).horizontalAdvance(amount->text) / 300;
    QVERIFY(qAbs(date->x + dw / 2 - (0.78 + 0.5)) <= kPx);
    QVERIFY(qAbs(amount->x + aw - (3.78 + 1.2 - 0.05)) <= kPx);

    // A row of short texts is one line high.
    c->PrintColumnArray({1, 3}, {0, 0}, {QStringLiteral("ก"), QStringLiteral("ข")});
    QVERIFY(qAbs(c->GetY() - (2 + (wrapped + 1) * lh)) < 1e-9);
}

void TstPrintControl::columnArrayErrors_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<int>>("aligns");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("drawn");
    // Lists of different lengths raise before anything is drawn. A column past the nine defined
    // raises only when it is reached: column 1 has already been drawn, and column 2 after it never
    // is.
    QTest::newRow("lengths differ")
        << QList<int>{1, 2} << QList<int>{0, 0} << QStringList{"ก", "ข", "ค"}
        << "PrintColumnArray: Column count not match" << 0;
    QTest::newRow("aligns differ") << QList<int>{1, 2} << QList<int>{0} << QStringList{"ก", "ข"}
                                   << "PrintColumnArray: Column count not match" << 0;
    QTest::newRow("column above the count")
        << QList<int>{1, 10, 2} << QList<int>{0, 0, 0} << QStringList{"ก", "ข", "ค"}
        << "PrintColumnArray: Define invalid column (10/9)" << 1;
}

void TstPrintControl::columnArrayErrors() {
    QFETCH(QList<int>, columns);
    QFETCH(QList<int>, aligns);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(int, drawn);
    auto c = Open();
    c->DefineColumns(QList<double>(9, 0.7));
    try {
        c->PrintColumnArray(columns, aligns, texts);
        QFAIL("no error raised");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(int(Texts(*c, 1).size()), drawn);
}

void TstPrintControl::labeledField_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("edge");
    QTest::newRow("left") << 0 << "start";
    QTest::newRow("right") << 1 << "end";
    QTest::newRow("centre") << 2 << "middle";
}

void TstPrintControl::labeledField() {
    QFETCH(int, align);
    QFETCH(QString, edge);
    auto c = Open();
    const QString label = QStringLiteral("ชื่อผู้ยืม");
    const QString value = QStringLiteral("นางสาวสมศรี ใจดี");
    // Label and value at x 1, y 2, in a field 3 in wide. The label is set bold and the value in
    // the normal style, on the same line.
    c->PrintLabeledField(label, value, 1, 2, 3, align, true);
    const auto texts = Texts(*c, 1);
    QCOMPARE(texts.size(), size_t(2));
    QCOMPARE(texts[0].text, label);
    QVERIFY(texts[0].bold);
    QCOMPARE(texts[0].x, 1.0);
    QVERIFY(!texts[1].bold);
    QCOMPARE(texts[1].y, 2.0);
    // The field starts just after the label.
    c->SetFontStyle(fsBold);
    // The field start s is the label's end plus the 0.001 cursor gap plus 0.01, truncated to a
    // whole printer pixel. Left values start at s + 0.04, centred ones sit on s + 1.5 and right
    // ones end at s + 3.
    const double s = int((1 + WidthIn(*c, label) + 0.001 + 0.01) * 300) / 300.0;
    c->SetFontStyle(fsNone);
    const double vw = WidthIn(*c, value);
    const double at = edge == "start"    ? texts[1].x
                      : edge == "middle" ? texts[1].x + vw / 2
                                         : texts[1].x + vw;
    const double anchor = edge == "start" ? s + 0.04 : edge == "middle" ? s + 1.5 : s + 3;
    QVERIFY2(qAbs(at - anchor) <= 2 * kPx,
             qPrintable(QStringLiteral("%1 vs %2").arg(at).arg(anchor)));
    // A dotted rule under the field, three quarters of a line down.
    const auto& rule = c->Pages().page(1)->lines().at(0);
    QCOMPARE(rule.style, Qt::DotLine);
    const QLineF l = Lines(*c, 1).at(0);
    QVERIFY(qAbs(l.x1() - (s + 0.01)) <= kPx && qAbs(l.x2() - (s + 3.01)) <= kPx);
    // The rule runs 0.75 line height below y, plus the usual 0.05 in drop of rules.
    QVERIFY(qAbs(l.y1() - (2 + 0.75 * c->LineHeight() + 0.05)) <= kPx);
    // The cursor ends at the field's right end.
    QVERIFY(qAbs(c->GetX() - (s + 3)) < 1e-9);
    // Later rules are solid again.
    c->DrawLine(1, 1, 5, 2, 5);
    QCOMPARE(c->Pages().page(1)->lines().back().style, Qt::SolidLine);
}

void TstPrintControl::textSetAgainIsMeasuredInItsOwnFontAndBox_data() {
    QTest::addColumn<double>("firstSize");
    QTest::addColumn<int>("firstStyle");
    QTest::addColumn<double>("firstWidth");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("align");
    // Each row sets the text once with a first size, style and box width, then again with one of
    // these changed.
    QTest::newRow("smaller size") << 16.0 << int(fsNone) << 1.5 << 12.0 << int(fsNone) << 1.5 << 0;
    QTest::newRow("larger size, right")
        << 12.0 << int(fsNone) << 1.5 << 16.0 << int(fsNone) << 1.5 << 1;
    QTest::newRow("bold") << 14.0 << int(fsNone) << 1.5 << 14.0 << int(fsBold) << 1.5 << 2;
    QTest::newRow("narrower box") << 14.0 << int(fsNone) << 4.0 << 14.0 << int(fsNone) << 1.0 << 0;
    QTest::newRow("wider box, centred")
        << 14.0 << int(fsNone) << 1.0 << 14.0 << int(fsNone) << 4.0 << 2;
}

// A report sets the same texts on row after row; what was measured for one
// font and cell must never be used for another.
void TstPrintControl::textSetAgainIsMeasuredInItsOwnFontAndBox() {
    QFETCH(double, firstSize);
    QFETCH(int, firstStyle);
    QFETCH(double, firstWidth);
    QFETCH(double, size);
    QFETCH(int, style);
    QFETCH(double, width);
    QFETCH(int, align);
    const QString text = QStringLiteral("ค่าจัดซื้อวัสดุการศึกษาสำหรับห้องเรียน 2,450.00");
    auto c = Open();
    c->SetFont(kFont, firstSize, firstStyle, Qt::black);
    c->PrintTextBox(text, align, 1, 1, firstWidth, false);
    // The width in the first font, kept for the closing check that the two settings really differ.
    const double firstWidthPx = c->TextWidth(text);
    const size_t before = Texts(*c, 1).size();
    c->SetFont(kFont, size, style, Qt::black);
    c->PrintTextBox(text, align, 1, 4, width, false);
    const double heightAfter = c->GetY() - 4;
    const std::vector<PageText> again = Texts(*c, 1);

    // The same text set once only, in a document of its own.
    auto fresh = Open();
    // A second document sets the text only in the second font and box; its rows are the reference.
    fresh->SetFont(kFont, size, style, Qt::black);
    fresh->PrintTextBox(text, align, 1, 4, width, false);
    const std::vector<PageText> once = Texts(*fresh, 1);
    QVERIFY(!once.empty());
    // The rows added by the second call must match the fresh document's rows in count, text,
    // place, size and weight.
    QCOMPARE(again.size() - before, once.size());
    for (size_t i = 0; i < once.size(); ++i) {
        const PageText& a = again[before + i];
        QCOMPARE(a.text, once[i].text);
        QCOMPARE(a.x, once[i].x);
        QCOMPARE(a.y, once[i].y);
        QCOMPARE(a.points, once[i].points);
        QCOMPARE(a.bold, once[i].bold);
    }
    QCOMPARE(heightAfter, fresh->GetY() - 4);
    QCOMPARE(c->TextWidth(text), fresh->TextWidth(text));
    // The first font measured differently, so the case would show a mix-up.
    QVERIFY(firstWidthPx != fresh->TextWidth(text) || firstWidth != width);
}

// What a printer would cut off is found on the recorded pages: a text or a
// rule that reaches past the printable area of its page, wholly or in part.
// The A4 test printer's printable area ends 0.2 inch from the paper's right
// and bottom edges (at 8.067 and 11.493 inches).
void TstPrintControl::itemsOffThePrintableArea_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("lost");
    // x and y are where the text starts or where a rule from (1, 1) ends. Text at 11.35 starts
    // above the 11.493 bottom, but its line runs past it; text at 7.5 runs past 8.067 on the
    // right; a rule to (7.9, 11.3) stays inside.
    QTest::newRow("text well inside") << "text" << 1.0 << 10.5 << 0;
    QTest::newRow("text whose line runs past the bottom edge") << "text" << 1.0 << 11.35 << 1;
    QTest::newRow("text below the page") << "text" << 1.0 << 12.5 << 1;
    QTest::newRow("text running past the right edge") << "text" << 7.5 << 2.0 << 1;
    QTest::newRow("rule inside") << "rule" << 7.9 << 11.3 << 0;
    QTest::newRow("rule ending below the page") << "rule" << 4.0 << 11.6 << 1;
    QTest::newRow("rule ending past the right edge") << "rule" << 8.2 << 5.0 << 1;
}

void TstPrintControl::itemsOffThePrintableArea() {
    QFETCH(QString, what);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, lost);
    auto c = Open();
    c->PrintAt(QStringLiteral("หัวกระดาษ"), 1.0, 1.0);
    c->NewPage();
    if (what == QLatin1String("text"))
        c->PrintAt(QStringLiteral("รวมเงินทั้งสิ้น"), x, y);
    else
        c->DrawLine(1, 1.0, 1.0, x, y);
    c->PrintRange(0, 0); // closes the document
    const QStringList items = c->ItemsOutsidePages();
    QCOMPARE(items.size(), lost);
    if (lost) {
        // Each finding starts with its page and kind. The heading on page 1 lies inside its page,
        // so it must never be counted.
        QVERIFY2(items[0].startsWith(QStringLiteral("page 2: ") + what), qPrintable(items[0]));
        if (what == QLatin1String("text")) QVERIFY(items[0].contains(QStringLiteral("รวมเงินทั้งสิ้น")));
    }
}

// A measured row takes the height it will take when it is set, and sets
// nothing: no text, no rule, no page, the cursor, font and columns left as
// they were.
void TstPrintControl::measureSetsNothing() {
    auto c = Open();
    c->DefineColumns({1.0, 0.8});
    c->SetXY(2.0, 3.0);
    const QString longText =
        QStringLiteral("ค่าจัดซื้อวัสดุอุปกรณ์การเรียนการสอนสำหรับนักเรียนชั้นประถมศึกษาปีที่หก");
    const auto row = [&] {
        c->SetFont(kFont, 12, fsBold, Qt::black);
        c->PrintColumnArray({1, 2}, {0, 2}, {longText, QStringLiteral("1,234.50")});
        c->DrawLine(1, 0.5, c->GetY(), 2.5, c->GetY());
        c->NewPage();
        c->DefineColumns({7.3});
    };
    // Measure runs the lambda and returns the height the row would take. The checks that follow
    // show that no text, rule, page, cursor move, font change or column change inside it remains,
    // even its NewPage and its new column layout.
    const double height = c->Measure(row);
    QVERIFY(c->Pages().page(1)->texts().empty());
    QVERIFY(c->Pages().page(1)->lines().empty());
    QCOMPARE(c->PageCount(), 1);
    QCOMPARE(c->GetX(), 2.0);
    QCOMPARE(c->GetY(), 3.0);
    QCOMPARE(c->CurrentFont().size, 16.0);
    QCOMPARE(c->CurrentFont().style, int(fsNone));
    QCOMPARE(c->ColumnCount(), 2);
    QCOMPARE(c->ColumnRight(2), c->LeftMargin() + 1.8);
    // Setting the same row for real from the same y must move the cursor by exactly the measured
    // height.
    c->SetY(3.0);
    c->SetFont(kFont, 12, fsBold, Qt::black);
    c->PrintColumnArray({1, 2}, {0, 2}, {longText, QStringLiteral("1,234.50")});
    QVERIFY2(height >= 2 * c->LineHeight(), "the long text wraps");
    QCOMPARE(c->GetY() - 3.0, height);
    // Rows fit when their text, which sits a little under the cursor, ends
    // above the bottom margin.
    c->SetY(c->BottomLimit() - 1.0);
    // With exactly 1.0 in left above the limit, 0.9 in fits and 1.0 in does not, because the
    // text's drop below the cursor would carry it past the limit.
    QVERIFY(c->Fits(0.9));
    QVERIFY(!c->Fits(1.0));
}

QTEST_MAIN(TstPrintControl)
#include "tst_printcontrol.moc"
