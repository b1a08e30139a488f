#pragma once

// What printing needs from a screen, kept apart from page composition: the
// printer, a progress window, the preview and a notice. The desktop program
// installs its windows here at start; without them (the command line, tests
// of composition) pages are composed on A4 paper, long loops run without a
// progress window, and a preview cannot be shown.

#include "print/printdevice.h"
#include "print/printprogress.h"

#include <QString>

#include <memory>

class QWidget;
class TPrintControl;

class TPrintFrontEnd {
public:
    virtual ~TPrintFrontEnd() = default;
    // The printer a new print control uses.
    virtual std::unique_ptr<TPrintDevice> NewDevice() = 0;
    // A progress window for a page loop; nullptr for none.
    virtual std::unique_ptr<TPrintProgress> NewProgress() = 0;
    // Shows the composed pages until the user closes the preview.
    virtual void ShowPreview(TPrintControl& control, QWidget* parent) = 0;
    // A notice to the user (a cancelled job, a paper the printer lacks).
    virtual void Inform(const QString& text) = 0;
};

// The front end in use (nullptr: none). The caller keeps it alive.
void SetPrintFrontEnd(TPrintFrontEnd* frontEnd);
TPrintFrontEnd* PrintFrontEnd();
