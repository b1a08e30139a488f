/*
 * Draws recorded pages back through a QPainter and checks them. Text runs and rules are held in
 * printable-area pixels. Both replay paths wrap one private drawing routine in a painter save and
 * restore: one draws at the recorded size with its corner at a point, the other stretches the page
 * into a rectangle. The same recording can also be flattened into plain text in recording order,
 * or checked for items that do not lie wholly on the page.
 */
#include "print/pagerecording.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

QString TPageRecording::plainText() const {
    QStringList parts;
    parts.reserve(int(m_texts.size()));
    for (const TextRun& t : m_texts)
        parts << t.text;
    return parts.join(QLatin1Char('\n'));
}

QStringList TPageRecording::itemsOutside() const {
    // Positions are whole pixels, widths measured: half a pixel is rounding.
    const QRectF page = QRectF(QPointF(0, 0), QSizeF(m_size)).adjusted(-0.5, -0.5, 0.5, 0.5);
    QStringList out;
    for (const TextRun& t : m_texts) {
        // A run's box is its top-left corner plus its recorded width and one line height, so any
        // part of it past an edge lists it. Example: on a 2480 px wide page, a run at x 2400 that
        // is 100 px wide ends at 2500, beyond 2480.5, and is listed.
        const QRectF box(t.topLeft, t.size);
        if (!page.contains(box))
            out << QStringLiteral("text \"%1\" at (%2, %3)-(%4, %5) px")
                       .arg(t.text)
                       .arg(box.left())
                       .arg(box.top())
                       .arg(box.right())
                       .arg(box.bottom());
    }
    // A rule is checked by its two end points only; its pen width is not taken into account.
    for (const Line& l : m_lines)
        if (!page.contains(l.line.p1()) || !page.contains(l.line.p2()))
            out << QStringLiteral("rule (%1, %2)-(%3, %4) px")
                       .arg(l.line.x1())
                       .arg(l.line.y1())
                       .arg(l.line.x2())
                       .arg(l.line.y2());
    return out;
}

void TPageRecording::replay(QPainter& painter, const QPointF& at) const {
    // The save and restore keep the translation, and the hints, pen, brush and clip that play
    // sets, from reaching the caller's painter.
    painter.save();
    painter.translate(at);
    play(painter, 1.0, 1.0);
    painter.restore();
}

void TPageRecording::replay(QPainter& painter, const QRectF& target) const {
    // An empty page or target draws nothing, which also keeps the divisions below away from a zero
    // width or height.
    if (m_size.isEmpty() || target.isEmpty()) return;
    // Each axis is scaled on its own. Example: a 2480 x 3508 px page drawn into 620 x 877 gives
    // 0.25 on both axes.
    const qreal sx = target.width() / m_size.width();
    const qreal sy = target.height() / m_size.height();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(sx, sy);
    play(painter, sx, sy);
    painter.restore();
}

void TPageRecording::play(QPainter& painter, qreal, qreal) const {
    // A rule must stay visible however small the page is drawn: never thinner
    // than one device pixel.
    const QTransform& wt = painter.worldTransform();
    // The length of each transform axis is how many device pixels one page pixel becomes; the
    // smaller one is used, so a rule is thick enough along the narrower axis. Example: at scale
    // 0.25 the least width is 4 page pixels, which is one device pixel.
    const qreal deviceScale =
        std::min(std::hypot(wt.m11(), wt.m12()), std::hypot(wt.m21(), wt.m22()));
    const qreal minWidth = deviceScale > 0 ? 1.0 / deviceScale : 1.0;
    // Antialiasing is on only when the page is drawn smaller than recorded.
    painter.setRenderHint(QPainter::Antialiasing, deviceScale < 1.0);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);

    // Rules are drawn before texts, so text lies on top of any rule it crosses.
    for (const Line& l : m_lines) {
        QPen pen(l.color, std::max(l.width, minWidth), l.style, Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(l.line);
    }
    // The clip changes only where one run differs from the one before it: a clipped run sets its
    // rectangle, and the first unclipped run after it turns clipping off.
    bool clipped = false;
    for (const TextRun& t : m_texts) {
        if (!t.clip.isEmpty()) {
            painter.setClipRect(t.clip);
            clipped = true;
        } else if (clipped) {
            painter.setClipping(false);
            clipped = false;
        }
        painter.setFont(t.font);
        painter.setPen(t.color);
        // drawText places text by its baseline, so the recorded top is moved down by the ascent.
        painter.drawText(QPointF(t.topLeft.x(), t.topLeft.y() + t.ascent), t.text);
    }
    if (clipped) painter.setClipping(false);
}
