/*
 * Supplies the desktop versions of the print front end's services. Each print control gets the
 * system printer as its device and a progress window, previews run as a modal dialog, and notices
 * go through the message service.
 */
#include "gui/print/printwindows.h"

#include "gui/messages.h"
#include "gui/print/preview.h"
#include "gui/print/progresswindow.h"
#include "gui/print/systemprinter.h"
#include "print/printcontrol.h"
#include "print/printfrontend.h"

namespace {

class TPrintWindows : public TPrintFrontEnd {
public:
    std::unique_ptr<TPrintDevice> NewDevice() override {
        return std::make_unique<TSystemPrintDevice>();
    }
    std::unique_ptr<TPrintProgress> NewProgress() override {
        return std::make_unique<TProgressWindow>();
    }
    void ShowPreview(TPrintControl& control, QWidget* parent) override {
        TPreview preview(control, parent);
        preview.exec();
    }
    void Inform(const QString& text) override { Msg::Information(text); }
};

} // namespace

void InstallPrintWindows() {
    // Static, so the pointer handed to SetPrintFrontEnd stays valid while the program runs;
    // calling again installs the same object.
    static TPrintWindows windows;
    SetPrintFrontEnd(&windows);
}
