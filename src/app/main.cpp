#include "app/cli.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    // Only "--data-dir DIR" (or nothing) starts the window; anything else is
    // a command, an option or a mistake, handled without a window.
    bool hasCommand = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--data-dir") && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1String("--data-dir="))) continue;
        hasCommand = true;
        break;
    }

    if (hasCommand) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        QString dataDir;
        const int rc = RunCli(arguments, dataDir, out, err);
        out.flush();
        err.flush();
        return rc < 0 ? 0 : rc;
    }

    QApplication app(argc, argv);
    QString dataDir;
    QTextStream out(stdout), err(stderr);
    RunCli(arguments, dataDir, out, err);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("ทะเบียนคุมงบประมาณหน่วยงานย่อย"));
    w.setCentralWidget(new QLabel(QStringLiteral("ทะเบียนคุมงบประมาณหน่วยงานย่อย")));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
