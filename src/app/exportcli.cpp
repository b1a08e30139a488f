#include "app/exportcli.h"

#include "common/errors.h"
#include "data/datamodule.h"
#include "export/guaranteeexport.h"

#include <QFileInfo>

#include <functional>
#include <map>

namespace {

const char* kUsage =
    "usage: orvanta [--data-dir DIR] export YEAR WHAT --xlsx FILE\n"
    "  YEAR   the fiscal year (Buddhist era), e.g. 2569\n"
    "  WHAT   guarantees (the contract-guarantee register)\n";

// What each export writes; returns the number of rows.
using TExport = std::function<int(TDatFrm& dm, const QString& file)>;
const std::map<QString, TExport>& Exports() {
    static const std::map<QString, TExport> exports = {
        {QStringLiteral("guarantees"),
         [](TDatFrm& dm, const QString& file) {
             return ExportGuarantees(dm.Data(), dm.Settings().Company, dm.Settings().Owner, file);
         }},
    };
    return exports;
}

} // namespace

QString ExportCommandArguments() { return QStringLiteral("YEAR WHAT --xlsx FILE"); }

QString ExportCommandSummary() {
    return QStringLiteral("write a register of the year as a spreadsheet (WHAT: guarantees)");
}

int RunExportCommand(const QString& dataDir, const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << kUsage;
        return 0;
    }
    QStringList positional;
    QString file;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--xlsx")) {
            if (i + 1 >= args.size()) {
                err << "orvanta: --xlsx needs a file\n" << kUsage;
                return 2;
            }
            file = args.at(++i);
        } else if (a.startsWith(QLatin1String("--xlsx="))) {
            file = a.mid(7);
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "orvanta: unknown option " << a << "\n" << kUsage;
            return 2;
        } else {
            positional << a;
        }
    }
    bool yearOk = false;
    const int year = positional.value(0).toInt(&yearOk);
    if (positional.size() != 2 || !yearOk || year < 2400 || year > 2999) {
        err << "orvanta: give the year and what to export\n" << kUsage;
        return 2;
    }
    const auto it = Exports().find(positional.at(1));
    if (it == Exports().end()) {
        err << "orvanta: unknown export " << positional.at(1) << "\n" << kUsage;
        return 2;
    }
    if (file.trimmed().isEmpty()) {
        err << "orvanta: --xlsx FILE is missing\n" << kUsage;
        return 2;
    }
    try {
        TDatFrm dm(dataDir);
        const QString name = TDatFrm::YearDatabaseName(year);
        if (!dm.Data().DatabaseExists(name)) {
            err << "orvanta: there is no database of the year " << year << " (" << dm.Data().FullDatabaseName(name)
                << ")\n";
            return 1;
        }
        dm.OpenYear(year);
        const QString target = QFileInfo(file).absoluteFilePath();
        const int rows = it->second(dm, target);
        out << target << ": " << rows << (rows == 1 ? " row\n" : " rows\n");
        dm.Data().Disconnect();
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
