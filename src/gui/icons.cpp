// Draws the program's icon (the books picture of its windows) in the sizes of
// the desktop's icon theme: DIR/hicolor/<N>x<N>/apps/orvanta.png.
#include "gui/formconventions.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orv_icons DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(dir) ||
            !GlyphPixmap(5, size).save(dir + QStringLiteral("/orvanta.png"), "PNG")) {
            std::fprintf(stderr, "orv_icons: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
