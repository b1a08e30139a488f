// Writes the manual page orvanta(1) to the file named by its argument; the
// build runs it, so the page always lists the commands the program has.
#include "app/cli.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orv_manpage FILE\n");
        return 2;
    }
    QSaveFile f(QString::fromLocal8Bit(argv[1]));
    const QByteArray page = CliManPage().toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(page) != page.size() || !f.commit()) {
        std::fprintf(stderr, "orv_manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
