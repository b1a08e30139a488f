/*
 * Wraps the platform's default printer as a print device. All methods act on the one QPrinter the
 * device owns, so paper, orientation and dialog choices carry into the job opened later.
 * readGeometry reports page and printable area in device pixels, askPrintRange runs the system
 * print dialog, and openJob returns a sink whose painter draws on that printer. With no default
 * printer, paperNames and currentPaperName return empty values, readGeometry and askPrintRange
 * return false, and openJob returns null.
 */
#include "gui/print/systemprinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// QPageLayout has only portrait and landscape, so both landscape variants collapse to landscape
// and every other value to portrait.
QPageLayout::Orientation ToQt(TPrinterOrientation o) {
    return (o == TPrinterOrientation::Landscape || o == TPrinterOrientation::ReverseLandscape)
               ? QPageLayout::Landscape
               : QPageLayout::Portrait;
}

// The sink holds the device's printer by raw pointer and does not own it, so the device has to
// outlive every sink it opened.
class TPrinterSink : public TPrintSink {
public:
    explicit TPrinterSink(QPrinter* printer) : m_printer(printer) {}
    // A job dropped without end() still has its painter closed here.
    ~TPrinterSink() override {
        if (m_painter.isActive()) m_painter.end();
    }
    // Null means the painter could not start on the printer, and the caller gets nothing to draw
    // on.
    QPainter* begin() override { return m_painter.begin(m_printer) ? &m_painter : nullptr; }
    bool newSheet() override { return m_printer->newPage(); }
    bool end() override { return m_painter.end(); }
    bool aborted() const override { return m_printer->printerState() == QPrinter::Aborted; }
    QSize printableSize() const override {
        // Same units as readGeometry's printable rect: pixels at the printer's own resolution.
        return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).size();
    }

private:
    QPrinter* m_printer;
    QPainter m_painter;
};

} // namespace

TSystemPrintDevice::TSystemPrintDevice() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer m_printer stays null, and hasPrinter makes every other method give
    // up early.
    if (info.isNull()) return;
    m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // A4 unless the printer has no such paper; the print dialog may change it.
    for (const QPageSize& s : info.supportedPageSizes())
        if (s.id() == QPageSize::A4) {
            m_printer->setPageSize(s);
            break;
        }
}

TSystemPrintDevice::~TSystemPrintDevice() = default;

bool TSystemPrintDevice::hasPrinter() const {
    // Also false when Qt considers the printer object invalid.
    return m_printer && m_printer->isValid();
}

QStringList TSystemPrintDevice::paperNames() const {
    QStringList names;
    if (!hasPrinter()) return names;
    for (const QPageSize& s : QPrinterInfo(*m_printer).supportedPageSizes())
        names << s.name();
    return names;
}

QString TSystemPrintDevice::currentPaperName() const {
    return hasPrinter() ? m_printer->pageLayout().pageSize().name() : QString();
}

bool TSystemPrintDevice::readGeometry(const QString& paperName, TPrinterOrientation orientation,
                                      const QString& title, TDeviceGeometry& out) {
    if (!hasPrinter()) return false;
    // The paper is matched by display name or by key; an unknown name leaves the current paper in
    // place instead of failing.
    for (const QPageSize& s : QPrinterInfo(*m_printer).supportedPageSizes()) {
        if (s.name() == paperName || s.key() == paperName) {
            m_printer->setPageSize(s);
            break;
        }
    }
    if (!m_printer->setPageOrientation(ToQt(orientation))) return false;
    m_printer->setDocName(title);
    // QPrinter has a single resolution, so both axes get the same dpi.
    const int dpi = m_printer->resolution();
    if (dpi <= 0) return false;
    const QPageLayout layout = m_printer->pageLayout();
    out.xDpi = dpi;
    out.yDpi = dpi;
    // Example: A4 at 600 dpi gives a paper of about 4961 × 7016 pixels; printable is the paint
    // rect inside the margins, placed relative to the paper's corner.
    out.paper = layout.fullRectPixels(dpi).size();
    out.printable = layout.paintRectPixels(dpi);
    // A zero-sized paper or printable area counts as failure, so the caller never lays out on an
    // empty page.
    return !out.paper.isEmpty() && !out.printable.isEmpty();
}

std::unique_ptr<TPrintSink> TSystemPrintDevice::openJob(const QString& title) {
    if (!hasPrinter()) return nullptr;
    m_printer->setDocName(title);
    return std::make_unique<TPrinterSink>(m_printer.get());
}

bool TSystemPrintDevice::askPrintRange(QWidget* parent, int minPage, int maxPage,
                                       TPrintChoice& choice) {
    if (!hasPrinter()) return false;
    // The dialog edits the device's own printer, so a printer or paper picked there is the one the
    // later job uses.
    QPrintDialog dlg(m_printer.get(), parent);
    dlg.setWindowTitle(QStringLiteral("ตัวเลือกการพิมพ์"));
    // The range offered is limited to minPage..maxPage and preset to all of it.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setMinMax(minPage, maxPage);
    dlg.setFromTo(minPage, maxPage);
    if (dlg.exec() != QDialog::Accepted) return false;
    // A typed range returns its bounds; a selection returns no bounds and leaves from and to as
    // they were; any other choice, such as current page, is treated as all pages from minPage to
    // maxPage.
    switch (dlg.printRange()) {
    case QAbstractPrintDialog::PageRange:
        choice.range = TPrintChoice::PageRange;
        choice.from = dlg.fromPage();
        choice.to = dlg.toPage();
        break;
    case QAbstractPrintDialog::Selection:
        choice.range = TPrintChoice::Selection;
        break;
    default:
        choice.range = TPrintChoice::AllPages;
        choice.from = minPage;
        choice.to = maxPage;
        break;
    }
    return true;
}
