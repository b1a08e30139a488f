// The program's 42 pictures, drawn in code on a 24 x 24 grid so that they
// need no image files and scale to any size. One palette and one stroke
// width keep them alike.

#include "formconventions.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The colours the pictures draw from, with darker() variants of the same colours for their
// outlines.
const QColor kInk(52, 62, 78);
const QColor kGreen(46, 150, 70);
const QColor kRed(206, 46, 46);
const QColor kBlue(45, 110, 200);
const QColor kAmber(236, 168, 32);
const QColor kPaper(250, 250, 246);
const QColor kGrey(150, 156, 166);
const QColor kBrown(160, 104, 60);
const QColor kPurple(128, 72, 170);
const QColor kTeal(30, 140, 150);

// Round caps and joins soften line ends at small sizes; widths are in 24-grid units, so they grow
// with the pixmap.
QPen Stroke(const QColor& c, double w = 2.0) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A circle on the grid centre; radius 10 leaves a 2-unit margin, and the outline is the fill
// darkened by factor 125.
void Disc(QPainter& p, const QColor& fill, double r = 10.0) {
    p.setPen(Stroke(fill.darker(125), 1.2));
    p.setBrush(fill);
    p.drawEllipse(QPointF(12, 12), r, r);
}

// The arrow is built around the origin pointing toward +x. Because y grows downward, 90 points
// down, -90 up and 180 left: back uses 180, down 90, next 0 and up -90.
void Arrow(QPainter& p, const QColor& c, double angleDeg) {
    p.save();
    p.translate(12, 12);
    p.rotate(angleDeg); // 0: pointing right
    QPainterPath a;
    // The tip is at x 10, the head spans ±8 from x 1, and the shaft is ±3.5 wide back to x -9.
    a.moveTo(10, 0);
    a.lineTo(1, -8);
    a.lineTo(1, -3.5);
    a.lineTo(-9, -3.5);
    a.lineTo(-9, 3.5);
    a.lineTo(1, 3.5);
    a.lineTo(1, 8);
    a.closeSubpath();
    p.setPen(Stroke(c.darker(130), 1.2));
    p.setBrush(c);
    p.drawPath(a);
    p.restore();
}

// A page outline whose top-right corner is cut 5 units; the two lines drawn afterwards form the
// folded crease.
void Page(QPainter& p, const QRectF& r, const QColor& fill = kPaper) {
    QPainterPath d;
    const double fold = 5;
    d.moveTo(r.left(), r.top());
    d.lineTo(r.right() - fold, r.top());
    d.lineTo(r.right(), r.top() + fold);
    d.lineTo(r.right(), r.bottom());
    d.lineTo(r.left(), r.bottom());
    d.closeSubpath();
    p.setPen(Stroke(kInk, 1.3));
    p.setBrush(fill);
    p.drawPath(d);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// n grey lines, `gap` apart, starting at y; used as text on pages and boards.
void Lines(QPainter& p, double x1, double x2, double y, int n, double gap = 3.0) {
    p.setPen(Stroke(kGrey, 1.3));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x1, y + i * gap), QPointF(x2, y + i * gap));
}

void Padlock(QPainter& p, bool open) {
    p.setPen(Stroke(kInk, 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    // Both shackles follow the same arc; the open one ends at y 5 instead of 11, so it does not
    // reach the body.
    if (open) {
        shackle.moveTo(7, 11);
        shackle.lineTo(7, 7);
        shackle.arcTo(QRectF(7, 2, 10, 10), 180, -180);
        shackle.lineTo(17, 5);
    } else {
        shackle.moveTo(7, 11);
        shackle.lineTo(7, 7);
        shackle.arcTo(QRectF(7, 2, 10, 10), 180, -180);
        shackle.lineTo(17, 11);
    }
    // The open shackle is drawn 4 right and 1 up so it looks lifted out, and the shift is undone
    // so the body is drawn in the same place for both.
    if (open) p.translate(4, -1);
    p.drawPath(shackle);
    if (open) p.translate(-4, 1);
    p.setPen(Stroke(kAmber.darker(140), 1.2));
    p.setBrush(kAmber);
    // The body is drawn after the shackle so it covers the shackle's lower ends.
    p.drawRoundedRect(QRectF(4.5, 10.5, 15, 11), 2, 2);
    p.setPen(Stroke(kInk, 2));
    p.drawLine(QPointF(12, 14.5), QPointF(12, 17.5));
}

// The case number is the picture's index in GlyphNames(), so the two must keep the same order.
// Numbers without a case draw nothing.
void Draw(QPainter& p, int n) {
    switch (n) {
    case 0: { // accept
        Disc(p, kGreen);
        p.setPen(Stroke(Qt::white, 2.6));
        // A three-point tick in white across the green disc.
        p.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5)}));
        break;
    }
    case 1: { // add
        Disc(p, kGreen);
        p.setPen(Stroke(Qt::white, 2.8));
        p.drawLine(QPointF(12, 6.5), QPointF(12, 17.5));
        p.drawLine(QPointF(6.5, 12), QPointF(17.5, 12));
        break;
    }
    case 2: { // attach
        p.setPen(Stroke(kInk, 2));
        p.setBrush(Qt::NoBrush);
        QPainterPath clip;
        clip.moveTo(15, 8);
        clip.lineTo(15, 17);
        // Three nested arcs joined by straight runs make the paper clip's loops.
        clip.arcTo(QRectF(9, 14, 6, 6), 0, -180);
        clip.lineTo(9, 6);
        clip.arcTo(QRectF(9, 2, 9, 8), 180, -180);
        clip.lineTo(18, 18);
        clip.arcTo(QRectF(6, 12, 12, 10), 0, -180);
        clip.lineTo(6, 9);
        p.drawPath(clip);
        break;
    }
    case 3:
        Arrow(p, kBlue, 180);
        break; // back
    case 4: {  // board
        p.setPen(Stroke(kBrown.darker(130), 1.2));
        p.setBrush(kBrown);
        p.drawRoundedRect(QRectF(4, 3.5, 16, 19), 2, 2);
        p.setBrush(kPaper);
        p.setPen(Stroke(kInk, 1));
        p.drawRect(QRectF(6.5, 6.5, 11, 13.5));
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(8.5, 2, 7, 3.5), 1, 1);
        // Three grey lines stand for writing on the clipboard's paper.
        Lines(p, 8.5, 15.5, 10, 3, 3);
        break;
    }
    case 5: { // books
        const QColor c[3] = {kRed, kBlue, kGreen};
        for (int i = 0; i < 3; ++i) {
            p.setPen(Stroke(c[i].darker(140), 1.1));
            p.setBrush(c[i]);
            // Books sit at x 3.5, 9 and 14.5; the middle one starts 2 lower and is 2 shorter, so
            // the tops are staggered while the bottoms line up.
            p.drawRect(QRectF(3.5 + i * 5.5, 4.5 + (i == 1 ? 2 : 0), 4.5, 16 - (i == 1 ? 2 : 0)));
            p.setPen(Stroke(Qt::white, 1));
            p.drawLine(QPointF(4.5 + i * 5.5, 8 + (i == 1 ? 2 : 0)),
                       QPointF(7 + i * 5.5, 8 + (i == 1 ? 2 : 0)));
        }
        p.setPen(Stroke(kInk, 1.5));
        p.drawLine(QPointF(2, 21), QPointF(22, 21));
        break;
    }
    case 6: { // brush
        p.setPen(Stroke(kBrown.darker(130), 1.2));
        p.setBrush(kBrown);
        p.save();
        p.translate(12, 12);
        // The whole brush is drawn upright about the centre and turned 45 degrees: handle above
        // the origin, ferrule at it, purple tip below.
        p.rotate(45);
        p.drawRoundedRect(QRectF(-1.8, -11, 3.6, 11), 1.5, 1.5);
        p.setBrush(kGrey);
        p.drawRect(QRectF(-3, 0, 6, 3));
        p.setBrush(kPurple);
        QPainterPath tip;
        tip.moveTo(-3, 3);
        tip.lineTo(3, 3);
        tip.quadTo(3, 9, 0, 11);
        tip.quadTo(-3, 9, -3, 3);
        p.drawPath(tip);
        p.restore();
        break;
    }
    case 7: { // calendar
        p.setPen(Stroke(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(3.5, 5, 17, 16), 2, 2);
        p.setBrush(kRed);
        p.drawRect(QRectF(3.5, 5, 17, 4.5));
        p.setPen(Stroke(kInk, 2));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        // A 3 x 4 grid of day squares under the red header strip.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(5.8 + c * 3.4, 11.2 + r * 3.1, 2.2, 2));
        break;
    }
    case 8: { // cart
        p.setPen(Stroke(kInk, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(2, 4), QPointF(5, 4), QPointF(8, 15), QPointF(19, 15)}));
        p.setBrush(kBlue);
        p.drawPolygon(
            QPolygonF({QPointF(6, 7), QPointF(21, 7), QPointF(19, 13), QPointF(7.5, 13)}));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(9, 19), 1.8, 1.8);
        p.drawEllipse(QPointF(17, 19), 1.8, 1.8);
        break;
    }
    case 9: { // chart
        p.setPen(Stroke(kInk, 1.6));
        p.drawPolyline(QPolygonF({QPointF(3, 3), QPointF(3, 21), QPointF(21, 21)}));
        const QColor c[3] = {kBlue, kGreen, kAmber};
        // Each bar ends at y 20, so all three rise from just above the axis at y 21.
        const double h[3] = {8, 14, 11};
        for (int i = 0; i < 3; ++i) {
            p.setPen(Stroke(c[i].darker(130), 1));
            p.setBrush(c[i]);
            p.drawRect(QRectF(6 + i * 5, 20 - h[i], 3.6, h[i]));
        }
        break;
    }
    case 10: { // cut
        p.setPen(Stroke(kGrey.darker(130), 1.8));
        p.drawLine(QPointF(8, 14), QPointF(18, 3));
        p.drawLine(QPointF(16, 14), QPointF(6, 3));
        p.setPen(Stroke(kRed, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 18), 3.2, 3.2);
        p.drawEllipse(QPointF(17, 18), 3.2, 3.2);
        break;
    }
    case 11: { // database
        p.setPen(Stroke(kBlue.darker(140), 1.2));
        p.setBrush(kBlue.lighter(120));
        p.drawRect(QRectF(5, 6, 14, 13));
        p.drawEllipse(QRectF(5, 16, 14, 5));
        p.setPen(Qt::NoPen);
        // The unstroked fill covers the outline where the bottom ellipse crosses the body, which
        // leaves a cylinder shape.
        p.drawRect(QRectF(5.6, 7, 12.8, 11.5));
        p.setPen(Stroke(kBlue.darker(140), 1.2));
        p.setBrush(kBlue.lighter(150));
        p.drawEllipse(QRectF(5, 3.5, 14, 5));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree; starting at 180 and spanning 180 draws the
        // lower half of each ellipse as a ring on the drum.
        p.drawArc(QRectF(5, 9, 14, 5), 180 * 16, 180 * 16);
        p.drawArc(QRectF(5, 12.5, 14, 5), 180 * 16, 180 * 16);
        break;
    }
    case 12: { // delete
        Disc(p, kRed);
        p.setPen(Stroke(Qt::white, 2.6));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
        break;
    }
    case 13:
        Arrow(p, kBlue, 90);
        break; // down
    case 14: { // download
        p.setPen(Stroke(kInk, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(
            QPolygonF({QPointF(3, 15), QPointF(3, 21), QPointF(21, 21), QPointF(21, 15)}));
        // The arrow is scaled by 0.75 about (12, 10) and lifted 3 units, so its centre moves from
        // (12, 12) to (12, 7) and it points down into the tray.
        p.save();
        p.translate(0, -3);
        p.scale(1, 1);
        p.translate(12, 10);
        p.scale(0.75, 0.75);
        p.translate(-12, -12);
        Arrow(p, kGreen, 90);
        p.restore();
        break;
    }
    case 15: { // email
        p.setPen(Stroke(kInk, 1.3));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2.5, 6, 19, 13));
        p.setBrush(Qt::NoBrush);
        p.setPen(Stroke(kBlue, 1.5));
        // The flap is a V from the top corners to the envelope's middle.
        p.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(12, 13.5), QPointF(21, 6.5)}));
        break;
    }
    case 16: { // folder
        p.setPen(Stroke(kAmber.darker(150), 1.2));
        p.setBrush(kAmber.darker(110));
        // The darker back of the folder carries the tab; the lighter slanted front drawn next
        // overlaps it.
        QPainterPath back;
        back.moveTo(2.5, 6);
        back.lineTo(9, 6);
        back.lineTo(11, 8);
        back.lineTo(21.5, 8);
        back.lineTo(21.5, 19.5);
        back.lineTo(2.5, 19.5);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(kAmber);
        p.drawPolygon(QPolygonF(
            {QPointF(2.5, 19.5), QPointF(5, 10.5), QPointF(23, 10.5), QPointF(21.5, 19.5)}));
        break;
    }
    case 17: { // help
        Disc(p, kBlue);
        p.setPen(Stroke(Qt::white, 2.4));
        p.setBrush(Qt::NoBrush);
        QPainterPath q;
        q.moveTo(9, 9.5);
        // The arc and curve make the hook of a question mark; the dot is drawn below it without a
        // pen.
        q.arcTo(QRectF(9, 6, 6, 6), 180, -220);
        q.quadTo(12, 12.5, 12, 14);
        p.drawPath(q);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 17.5), 1.5, 1.5);
        break;
    }
    case 18: { // home
        p.setPen(Stroke(kRed.darker(130), 1.4));
        p.setBrush(kRed);
        p.drawPolygon(QPolygonF({QPointF(2, 12), QPointF(12, 3), QPointF(22, 12)}));
        p.setPen(Stroke(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(5, 12, 14, 9));
        p.setBrush(kBrown);
        p.drawRect(QRectF(10, 15, 4, 6));
        break;
    }
    case 19: { // info
        Disc(p, kBlue);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Dot and bar of an "i" in white on the blue disc.
        p.drawEllipse(QPointF(12, 7.5), 1.6, 1.6);
        p.drawRoundedRect(QRectF(10.6, 10.5, 2.8, 7.5), 1, 1);
        break;
    }
    case 20:
        Padlock(p, false);
        break; // lock
    case 21: { // news
        p.setPen(Stroke(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 4, 18, 16));
        p.setBrush(kGrey);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(5, 6, 14, 3));
        p.setBrush(kBlue.lighter(140));
        p.drawRect(QRectF(5, 11, 6, 6));
        // Lines to the right of the picture box stand for columns of text.
        Lines(p, 13, 19, 11.5, 3, 2.6);
        break;
    }
    case 22:
        Arrow(p, kBlue, 0);
        break; // next
    case 23: { // page
        Page(p, QRectF(5, 2.5, 14, 19));
        Lines(p, 8, 16, 10, 4, 2.8);
        break;
    }
    case 24: { // pencil
        p.save();
        p.translate(12, 12);
        p.rotate(45);
        p.setPen(Stroke(kAmber.darker(150), 1.1));
        p.setBrush(kAmber);
        p.drawRect(QRectF(-2.6, -9, 5.2, 13));
        p.setBrush(kRed.lighter(130));
        p.drawRoundedRect(QRectF(-2.6, -11.5, 5.2, 3), 1, 1);
        p.setBrush(QColor(240, 214, 170));
        p.drawPolygon(QPolygonF({QPointF(-2.6, 4), QPointF(2.6, 4), QPointF(0, 10)}));
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(-0.9, 8), QPointF(0.9, 8), QPointF(0, 10)}));
        p.restore();
        break;
    }
    case 25: { // pie
        p.setPen(Stroke(Qt::white, 1));
        const QRectF r(3, 3, 18, 18);
        p.setBrush(kBlue);
        // Angles run counter-clockwise from three o'clock in sixteenths of a degree: blue covers
        // 90 to 250, green 250 to 370 and amber 10 to 90, which closes the circle; the white pen
        // separates the slices.
        p.drawPie(r, 90 * 16, 160 * 16);
        p.setBrush(kGreen);
        p.drawPie(r, 250 * 16, 120 * 16);
        p.setBrush(kAmber);
        p.drawPie(r, 10 * 16, 80 * 16);
        break;
    }
    case 26: { // print
        p.setPen(Stroke(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 3, 10, 6));
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 14, 10, 7));
        // Two lines on the paper coming out of the printer; the green dot is its light.
        Lines(p, 9, 15, 16.5, 2, 2.4);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(18, 11), 1, 1);
        break;
    }
    case 27: { // process (gear)
        p.save();
        p.translate(12, 12);
        p.setPen(Stroke(kGrey.darker(150), 1.1));
        p.setBrush(kGrey);
        QPainterPath gear;
        // Eight teeth, one every 45 degrees, are united with the body by simplified(), so they are
        // outlined as one shape.
        for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            tooth.addRect(QRectF(-2, -10.5, 4, 5));
            QTransform t;
            t.rotate(i * 45);
            gear.addPath(t.map(tooth));
        }
        gear.addEllipse(QPointF(0, 0), 7.5, 7.5);
        p.drawPath(gear.simplified());
        p.setBrush(kPaper);
        // A paper-coloured hole in the middle of the gear.
        p.drawEllipse(QPointF(0, 0), 3, 3);
        p.restore();
        break;
    }
    case 28: { // puzzle
        p.setPen(Stroke(kPurple.darker(140), 1.2));
        p.setBrush(kPurple);
        QPainterPath pz;
        pz.moveTo(4, 6);
        pz.lineTo(9, 6);
        // Arcs bulge out at the top and right edges as the puzzle piece's knobs.
        pz.arcTo(QRectF(9, 2, 5, 5), 200, -220);
        pz.lineTo(19, 6);
        pz.lineTo(19, 11);
        pz.arcTo(QRectF(18, 11, 5, 5), 110, -220);
        pz.lineTo(19, 21);
        pz.lineTo(4, 21);
        pz.closeSubpath();
        p.drawPath(pz);
        break;
    }
    case 29: { // refresh
        p.setPen(Stroke(kGreen, 2.4));
        p.setBrush(Qt::NoBrush);
        // Two 150-degree arcs leave 30-degree gaps, and an arrowhead is drawn at the end of each
        // arc.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 210 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(19.5, 3), QPointF(19.5, 9.5), QPointF(13.5, 8)}));
        p.drawPolygon(QPolygonF({QPointF(4.5, 21), QPointF(4.5, 14.5), QPointF(10.5, 16)}));
        break;
    }
    case 30: { // remove
        Disc(p, kRed);
        p.setPen(Stroke(Qt::white, 2.8));
        p.drawLine(QPointF(6.5, 12), QPointF(17.5, 12));
        break;
    }
    case 31: { // save (diskette)
        p.setPen(Stroke(kBlue.darker(150), 1.2));
        p.setBrush(kBlue);
        QPainterPath d;
        d.moveTo(3, 3);
        d.lineTo(18, 3);
        d.lineTo(21, 6);
        d.lineTo(21, 21);
        d.lineTo(3, 21);
        d.closeSubpath();
        p.drawPath(d);
        p.setBrush(kPaper);
        // The paper-coloured label and shutter; the dark bar is the slot in the shutter.
        p.drawRect(QRectF(6.5, 3, 10, 6.5));
        p.drawRect(QRectF(6, 13, 12, 8));
        p.setBrush(kInk);
        p.drawRect(QRectF(13, 4.2, 2, 4));
        break;
    }
    case 32: { // search
        p.setPen(Stroke(kInk, 3));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
        p.setPen(Stroke(kInk, 2));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        break;
    }
    case 33: { // security (shield)
        p.setPen(Stroke(kTeal.darker(140), 1.3));
        p.setBrush(kTeal);
        QPainterPath s;
        s.moveTo(12, 2.5);
        s.lineTo(20, 5.5);
        s.quadTo(20, 16, 12, 21.5);
        s.quadTo(4, 16, 4, 5.5);
        s.closeSubpath();
        p.drawPath(s);
        p.setPen(Stroke(Qt::white, 2.2));
        p.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(11, 14.5), QPointF(15.5, 9)}));
        break;
    }
    case 34: { // shutdown
        Disc(p, kRed.darker(110));
        p.setPen(Stroke(Qt::white, 2.2));
        p.setBrush(Qt::NoBrush);
        // A 300-degree arc leaves a gap at the top for the power symbol's vertical line.
        p.drawArc(QRectF(6.5, 6.5, 11, 11), 120 * 16, 300 * 16);
        p.drawLine(QPointF(12, 5), QPointF(12, 11.5));
        break;
    }
    case 35: { // tools (wrench)
        p.save();
        p.translate(12, 12);
        p.rotate(-45);
        p.setPen(Stroke(kGrey.darker(160), 1.1));
        p.setBrush(kGrey);
        QPainterPath w;
        w.addRoundedRect(QRectF(-1.8, -3, 3.6, 13.5), 1.5, 1.5);
        w.addEllipse(QPointF(0, -6), 5, 5);
        QPainterPath cut;
        cut.addRect(QRectF(-1.8, -12, 3.6, 6));
        // Handle and round head are united, then a slot is cut from the top of the head to form
        // the jaw.
        p.drawPath(w.simplified().subtracted(cut));
        p.restore();
        break;
    }
    case 36: { // trash
        p.setPen(Stroke(kInk, 1.2));
        p.setBrush(kGrey);
        p.drawRect(QRectF(4, 5, 16, 2.5));
        p.drawRect(QRectF(9.5, 3, 5, 2));
        p.setBrush(kGrey.lighter(120));
        p.drawPolygon(
            QPolygonF({QPointF(5.5, 7.5), QPointF(18.5, 7.5), QPointF(17, 21), QPointF(7, 21)}));
        p.setPen(Stroke(kInk.lighter(150), 1.2));
        // Three grooves down the bin's front.
        for (double x : {9.5, 12.0, 14.5})
            p.drawLine(QPointF(x, 10), QPointF(x, 18.5));
        break;
    }
    case 37:
        Padlock(p, true);
        break; // unlock
    case 38:
        Arrow(p, kBlue, -90);
        break; // up
    case 39: { // user
        p.setPen(Stroke(kBlue.darker(140), 1.2));
        p.setBrush(kBlue);
        QPainterPath body;
        body.moveTo(3.5, 21.5);
        body.quadTo(3.5, 13.5, 12, 13.5);
        body.quadTo(20.5, 13.5, 20.5, 21.5);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(240, 200, 160));
        p.setPen(Stroke(kBrown, 1.1));
        // The head is drawn after the body so it sits on the shoulders.
        p.drawEllipse(QPointF(12, 8), 4.5, 4.5);
        break;
    }
    case 40: { // warning
        p.setPen(Stroke(kAmber.darker(150), 1.3));
        p.setBrush(kAmber);
        QPainterPath t;
        t.moveTo(12, 2.5);
        t.lineTo(22, 20.5);
        t.lineTo(2, 20.5);
        t.closeSubpath();
        p.drawPath(t);
        p.setPen(Stroke(kInk, 2.4));
        p.drawLine(QPointF(12, 8.5), QPointF(12, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // The exclamation mark's dot, drawn without a pen so it stays round.
        p.drawEllipse(QPointF(12, 17.3), 1.4, 1.4);
        break;
    }
    case 41: { // wired (network)
        p.setPen(Stroke(kInk, 1.6));
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawLine(QPointF(5, 12), QPointF(5, 16));
        p.drawLine(QPointF(19, 12), QPointF(19, 16));
        p.setPen(Stroke(kTeal.darker(140), 1.1));
        p.setBrush(kTeal);
        // One box above and two below, joined by lines from a shared horizontal bar.
        p.drawRoundedRect(QRectF(8, 2, 8, 6), 1.2, 1.2);
        p.drawRoundedRect(QRectF(1.5, 16, 7, 6), 1.2, 1.2);
        p.drawRoundedRect(QRectF(15.5, 16, 7, 6), 1.2, 1.2);
        break;
    }
    default:
        break;
    }
}

} // namespace

const QStringList& GlyphNames() {
    // A name's position is its picture number and its case in Draw; the 42 names match GlyphCount.
    static const QStringList names = {
        QStringLiteral("accept"),   QStringLiteral("add"),      QStringLiteral("attach"),
        QStringLiteral("back"),     QStringLiteral("board"),    QStringLiteral("books"),
        QStringLiteral("brush"),    QStringLiteral("calendar"), QStringLiteral("cart"),
        QStringLiteral("chart"),    QStringLiteral("cut"),      QStringLiteral("database"),
        QStringLiteral("delete"),   QStringLiteral("down"),     QStringLiteral("download"),
        QStringLiteral("email"),    QStringLiteral("folder"),   QStringLiteral("help"),
        QStringLiteral("home"),     QStringLiteral("info"),     QStringLiteral("lock"),
        QStringLiteral("news"),     QStringLiteral("next"),     QStringLiteral("page"),
        QStringLiteral("pencil"),   QStringLiteral("pie"),      QStringLiteral("print"),
        QStringLiteral("process"),  QStringLiteral("puzzle"),   QStringLiteral("refresh"),
        QStringLiteral("remove"),   QStringLiteral("save"),     QStringLiteral("search"),
        QStringLiteral("security"), QStringLiteral("shutdown"), QStringLiteral("tools"),
        QStringLiteral("trash"),    QStringLiteral("unlock"),   QStringLiteral("up"),
        QStringLiteral("user"),     QStringLiteral("warning"),  QStringLiteral("wired"),
    };
    return names;
}

QPixmap GlyphPixmap(int number, int size) {
    // Numbers outside 0..41 and sizes of 0 or less give a null pixmap.
    if (number < 0 || number >= GlyphCount || size <= 0) return QPixmap();
    QPixmap pm(size, size);
    // A transparent fill leaves only the drawn shapes visible on a button or label.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Scaling by size / 24 lets the 24-unit drawing fill any size; at 48, a 2-unit stroke becomes
    // 4 pixels.
    p.scale(size / 24.0, size / 24.0);
    Draw(p, number);
    return pm;
}

QIcon Glyph(int number) {
    if (number < 0 || number >= GlyphCount) return QIcon();
    // Drawn once per run, like an image list loaded at start-up.
    static QHash<int, QIcon> cache;
    auto it = cache.find(number);
    if (it != cache.end()) return *it;
    QIcon icon;
    icon.addPixmap(GlyphPixmap(number, 24));
    // The icon holds 24- and 48-pixel pixmaps, and Qt picks the one closest to the size asked for.
    icon.addPixmap(GlyphPixmap(number, 48));
    cache.insert(number, icon);
    return icon;
}
