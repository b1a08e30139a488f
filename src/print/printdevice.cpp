/*
 * Gives A4 geometry at 300 dpi whatever paper is named: landscape orientations swap the 2480 by
 * 3508 pixel sheet, all of it printable.
 */
#include "print/printdevice.h"

bool TA4PaperDevice::readGeometry(const QString&, TPrinterOrientation o, const QString&,
                                  TDeviceGeometry& g) {
    const bool landscape =
        o == TPrinterOrientation::Landscape || o == TPrinterOrientation::ReverseLandscape;
    g.xDpi = g.yDpi = 300;
    g.paper = landscape ? QSize(3508, 2480) : QSize(2480, 3508);
    g.printable = QRect(QPoint(0, 0), g.paper);
    return true;
}
