#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// Paper orientation as the reports ask for it. The two reverse values are
// handed to the printer as their plain counterparts.
enum class TPrinterOrientation { Portrait, Landscape, ReverseLandscape, ReversePortrait };

// What the printer reports for one paper and orientation, in its own pixels.
struct TDeviceGeometry {
    int xDpi = 0;
    int yDpi = 0;
    QSize paper;     // the whole sheet
    QRect printable; // the printer's work area, relative to the sheet's corner
};

// One print job on a device. Pages are replayed into painter(), whose origin is
// the corner of the printable area.
class TPrintSink {
public:
    virtual ~TPrintSink() = default;
    // Starts the job; nullptr when it cannot start.
    virtual QPainter* begin() = 0;
    // Starts another sheet.
    virtual bool newSheet() = 0;
    // Ends the job; the sheets go out.
    virtual bool end() = 0;
    virtual bool aborted() const = 0;
    // The job's printable size in its own pixels.
    virtual QSize printableSize() const = 0;
};

// The user's choice in the print dialog.
struct TPrintChoice {
    enum Range { AllPages, PageRange, Selection } range = AllPages;
    int from = 1;
    int to = 1;
};

// The printer behind a print control. The program uses the system's default
// printer; tests use a device with fixed metrics that keeps what it printed.
class TPrintDevice {
public:
    virtual ~TPrintDevice() = default;
    virtual bool hasPrinter() const = 0;
    // Names of the papers the printer offers.
    virtual QStringList paperNames() const = 0;
    virtual QString currentPaperName() const = 0;
    // Selects paper, orientation and job title and reads the metrics; false
    // when there is no printer or it fails.
    virtual bool readGeometry(const QString& paperName, TPrinterOrientation orientation,
                              const QString& title, TDeviceGeometry& out) = 0;
    // A job on the printer; nullptr when there is none.
    virtual std::unique_ptr<TPrintSink> openJob(const QString& title) = 0;
    // The print dialog: pages minPage..maxPage offered; false when the user cancels.
    virtual bool askPrintRange(QWidget* parent, int minPage, int maxPage, TPrintChoice& choice) = 0;
};

// A4 paper at 300 dots per inch without hardware margins and without a
// printer: what pages are composed on when no printer is at hand (the command
// line, a program without a display), so the output does not depend on the
// printers of the machine.
class TA4PaperDevice : public TPrintDevice {
public:
    bool hasPrinter() const override { return true; }
    QStringList paperNames() const override { return {QStringLiteral("A4")}; }
    QString currentPaperName() const override { return QStringLiteral("A4"); }
    bool readGeometry(const QString& paperName, TPrinterOrientation orientation,
                      const QString& title, TDeviceGeometry& out) override;
    std::unique_ptr<TPrintSink> openJob(const QString&) override { return nullptr; }
    bool askPrintRange(QWidget*, int, int, TPrintChoice&) override { return false; }
};
