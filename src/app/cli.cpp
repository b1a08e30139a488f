#include "cli.h"

#include "common/errors.h"
#include "ledger/datamodule.h"

#include <QCoreApplication>

namespace {

int CmdOpenYear(CliContext& c) {
    if (c.args.size() != 1) {
        *c.err << "usage: orvanta [--data-dir DIR] open-year YEAR\n";
        return 2;
    }
    bool ok = false;
    const int year = c.args.at(0).toInt(&ok);
    if (!ok || year <= 0 || year > 9999) {
        *c.err << "orvanta: not a year: " << c.args.at(0) << "\n";
        return 2;
    }
    try {
        TDatFrm dm(c.dataDir);
        dm.OpenYear(year);
        dm.NormaliseLinks();
        dm.WriteLastYear(year);
        *c.out << dm.Data().ConnectedDatabase() << "\n";
        dm.Data().Disconnect();
    } catch (const OrvError& e) {
        *c.err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        *c.err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

const QList<CliCommand>& CliCommands() {
    static const QList<CliCommand> commands = {
        {QStringLiteral("open-year"), QStringLiteral("YEAR"),
         QStringLiteral("open the year's database, creating and upgrading it as needed, and print its path"),
         CmdOpenYear},
    };
    return commands;
}

QString CliUsage() {
    QString u = QStringLiteral(
        "usage: orvanta [--data-dir DIR] [COMMAND ARGS...]\n"
        "\n"
        "Without a command the desktop program starts.\n"
        "\n"
        "options:\n"
        "  --help            show this help and exit\n"
        "  --version         show the version and exit\n"
        "  --data-dir DIR    keep the year databases in DIR (default: $ORVANTA_DATA, else the\n"
        "                    program folder)\n"
        "\n"
        "commands:\n");
    for (const CliCommand& c : CliCommands())
        u += QStringLiteral("  %1 %2\n      %3\n").arg(c.name, c.usage, c.summary);
    return u;
}

int RunCli(const QStringList& arguments, QString& dataDir, QTextStream& out, QTextStream& err) {
    QStringList rest;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments.at(i);
        if (!rest.isEmpty()) {
            rest << a;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << CliUsage();
            return 0;
        } else if (a == QLatin1String("--version")) {
            out << "orvanta " << ORVANTA_VERSION << "\n";
            return 0;
        } else if (a == QLatin1String("--data-dir")) {
            if (i + 1 >= arguments.size()) {
                err << "orvanta: --data-dir needs a folder\n" << CliUsage();
                return 2;
            }
            dataDir = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--data-dir="))) {
            dataDir = a.mid(11);
        } else if (a.startsWith(u'-')) {
            err << "orvanta: unknown option " << a << "\n" << CliUsage();
            return 2;
        } else {
            rest << a;
        }
    }
    if (rest.isEmpty()) return -1;
    for (const CliCommand& c : CliCommands()) {
        if (c.name == rest.first()) {
            CliContext ctx{dataDir, rest.mid(1), &out, &err};
            return c.run(ctx);
        }
    }
    err << "orvanta: unknown command " << rest.first() << "\n" << CliUsage();
    return 2;
}
