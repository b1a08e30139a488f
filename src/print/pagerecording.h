#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;

// One recorded page: a display list of text runs and lines in pixels of the
// printer the page was composed for, relative to the corner of its printable
// area. A page is composed once and then replayed, scaled, into any rectangle:
// the preview, a thumbnail, the printer or a PDF page. Because text is laid out
// (and wrapped) while the page is recorded, every replay shows the same lines.
class TPageRecording {
public:
    struct TextRun {
        QString text;
        QPointF topLeft;  // top of the text line, printable-area pixels
        qreal ascent = 0; // baseline = topLeft.y() + ascent
        QFont font;       // pixel-sized for the page's resolution
        qreal pointSize = 0;
        QColor color;
        QRectF clip; // empty when the run is not clipped
        QSizeF size; // the room the text takes: its width and one line
    };
    struct Line {
        QLineF line;     // printable-area pixels
        qreal width = 1; // pen width in pixels
        Qt::PenStyle style = Qt::SolidLine;
        QColor color = Qt::black;
    };

    explicit TPageRecording(QSize sizePx) : m_size(sizePx) {}

    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }

    void addText(TextRun run) { m_texts.push_back(std::move(run)); }
    void addLine(Line line) { m_lines.push_back(line); }

    const std::vector<TextRun>& texts() const { return m_texts; }
    const std::vector<Line>& lines() const { return m_lines; }
    // All texts of the page joined by line feeds, in recording order.
    QString plainText() const;
    // Texts and rules that do not lie wholly on the page (its printable
    // area): each would be cut off or lost on paper. One description per item.
    QStringList itemsOutside() const;

    // Replays the page in its recorded size with its corner at `at`.
    void replay(QPainter& painter, const QPointF& at) const;
    // Replays the page stretched into `target` (painter coordinates).
    void replay(QPainter& painter, const QRectF& target) const;

private:
    void play(QPainter& painter, qreal sx, qreal sy) const;

    QSize m_size;
    std::vector<TextRun> m_texts;
    std::vector<Line> m_lines;
};

// The pages of one document, numbered from 1. Owns its pages.
class TPageList {
public:
    int count() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    // Page i, 1-based; nullptr outside 1..count.
    TPageRecording* page(int i) const {
        return (i >= 1 && i <= count()) ? m_pages[size_t(i - 1)].get() : nullptr;
    }
    TPageRecording* append(QSize sizePx) {
        m_pages.push_back(std::make_unique<TPageRecording>(sizePx));
        return m_pages.back().get();
    }
    void clear() { m_pages.clear(); }

private:
    std::vector<std::unique_ptr<TPageRecording>> m_pages;
};
