// Shows the demonstration register in the preview window, or writes it as a
// PDF file:  orv_printdemo [--rows N] [--pdf file.pdf]
#include "print/demodocument.h"
#include "print/printcontrol.h"

#include "common/errors.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int r = args.indexOf(QStringLiteral("--rows"));
    TPrintControl c;
    ComposeDemoDocument(c, r > 0 && r + 1 < args.size() ? args[r + 1].toInt() : 60);
    const int i = args.indexOf(QStringLiteral("--pdf"));
    if (i > 0 && i + 1 < args.size()) {
        try {
            c.SetShowProgress(false);
            c.SaveAsPdf(args[i + 1]);
        } catch (const OrvError& e) {
            QTextStream(stderr) << e.message() << '\n';
            return 1;
        }
        return 0;
    }
    c.SetPrintMode(TDestination::tdPreview);
    c.EndDoc();
    return 0;
}
