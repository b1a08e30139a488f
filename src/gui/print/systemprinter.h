/*
 * Declares the print device backed by the platform's default printer. It owns one QPrinter,
 * created only when such a printer exists, and every override reads or configures that printer.
 */
#pragma once

#include "print/printdevice.h"

class QPrinter;

// The system's default printer (through the platform's printer service).
class TSystemPrintDevice : public TPrintDevice {
public:
    TSystemPrintDevice();
    ~TSystemPrintDevice() override;

    bool hasPrinter() const override;
    QStringList paperNames() const override;
    QString currentPaperName() const override;
    bool readGeometry(const QString& paperName, TPrinterOrientation orientation,
                      const QString& title, TDeviceGeometry& out) override;
    std::unique_ptr<TPrintSink> openJob(const QString& title) override;
    bool askPrintRange(QWidget* parent, int minPage, int maxPage, TPrintChoice& choice) override;

private:
    std::unique_ptr<QPrinter> m_printer;
};
