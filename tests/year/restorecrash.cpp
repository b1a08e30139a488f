// A restore that stops dead at one step of putting the restored year in
// place, as a crash or a power cut there would: the program ends on the spot,
// nothing of it cleans up.
//
//   restorecrash DATA-FOLDER FILE STEP
//
// Exits 77 when it stopped at STEP, 0 when the restore went through without
// meeting it, 1 on an error.

#include "common/errors.h"
#include "data/datamodule.h"
#include "data/dialect.h"
#include "year/backup.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
QByteArray g_step;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) return 2;
    g_step = argv[3];
    TDialect::OnPublishStep = [](const char* step) {
        if (g_step == step) ::_exit(77);
    };
    try {
        TDatFrm dm(QString::fromLocal8Bit(argv[1]));
        RestoreYear(dm, QString::fromLocal8Bit(argv[2]), 0, true);
    } catch (const OrvError& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
