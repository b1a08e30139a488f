#include "app/exportcli.h"

#include "app/cli.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "export/bookexports.h"
#include "export/guaranteeexport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace {

const char* kUsage =
    "usage: orvanta [--data-dir DIR] export YEAR WHAT [--from YYYYMMDD] [--to YYYYMMDD] --xlsx "
    "FILE\n"
    "  YEAR   the fiscal year (Buddhist era), e.g. 2569\n"
    "  WHAT   daily (the daily balance sheet of one day), cashbook (the cash book),\n"
    "         vouchers (the register of payment vouchers), guarantees (the\n"
    "         contract-guarantee register, takes no dates)\n"
    "  dates  Buddhist-era date texts; by default the whole fiscal year (daily: its last\n"
    "         day, or the day given with --from or --to)\n";

enum class TDates { None, Single, Range };

// What each export writes; returns the number of rows.
struct TExport {
    TDates dates;
    std::function<int(TDatFrm& dm, const QDate& from, const QDate& to, const QString& file)> run;
};
const std::map<QString, TExport>& Exports() {
    static const std::map<QString, TExport> exports = {
        {QStringLiteral("guarantees"),
         {TDates::None,
          [](TDatFrm& dm, const QDate&, const QDate&, const QString& file) {
              return ExportGuarantees(dm.Data(), dm.Settings().Company, dm.Settings().Owner, file);
          }}},
        {QStringLiteral("daily"),
         {TDates::Single,
          [](TDatFrm& dm, const QDate& day, const QDate&, const QString& file) {
              return ExportDailySheet(TReportEnv::FromDataModule(dm), day, file);
          }}},
        {QStringLiteral("cashbook"),
         {TDates::Range,
          [](TDatFrm& dm, const QDate& from, const QDate& to, const QString& file) {
              return ExportCashBookSheet(TReportEnv::FromDataModule(dm), from, to, file);
          }}},
        {QStringLiteral("vouchers"),
         {TDates::Range,
          [](TDatFrm& dm, const QDate& from, const QDate& to, const QString& file) {
              return ExportVoucherSheet(TReportEnv::FromDataModule(dm), from, to, file);
          }}},
    };
    return exports;
}

// The dates of an export from the texts given; an empty result means they are right.
QString Dates(TDates kind, int year, const QString& fromText, const QString& toText, QDate& from,
              QDate& to) {
    if (kind == TDates::None) {
        if (!fromText.isEmpty() || !toText.isEmpty())
            return QStringLiteral("this export takes no dates");
        return QString();
    }
    from = FiscalYearFirstDay(year);
    to = FiscalYearLastDay(year);
    if (!fromText.isEmpty() && !ParseDateText(fromText, from))
        return QStringLiteral("not a date: ") + fromText;
    if (!toText.isEmpty() && !ParseDateText(toText, to))
        return QStringLiteral("not a date: ") + toText;
    if (!fromText.isEmpty() && !DateInFiscalYear(from, year))
        return QStringLiteral("--from ") + fromText + QStringLiteral(": ") +
               DateOutsideYearMessage(year);
    if (!toText.isEmpty() && !DateInFiscalYear(to, year))
        return QStringLiteral("--to ") + toText + QStringLiteral(": ") +
               DateOutsideYearMessage(year);
    if (kind == TDates::Single) {
        if (!fromText.isEmpty() && !toText.isEmpty() && from != to)
            return QStringLiteral("the daily sheet is for one day: give it with --from or --to");
        if (fromText.isEmpty()) from = to;
        to = from;
    }
    if (from > to) return QStringLiteral("--from is after --to");
    return QString();
}

} // namespace

QString ExportCommandArguments() {
    return QStringLiteral("YEAR WHAT [--from YYYYMMDD] [--to YYYYMMDD] --xlsx FILE");
}

QString ExportCommandSummary() {
    return QStringLiteral(
        "write a register of the year as a spreadsheet (WHAT: daily, cashbook, vouchers,\n"
        "      guarantees); \"orvanta export --help\" tells more");
}

int RunExportCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err) {
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << kUsage;
        return 0;
    }
    QStringList positional;
    QString file, fromText, toText;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        bool taken = false;
        for (auto [name, into] : {std::pair{QStringLiteral("--xlsx"), &file},
                                  std::pair{QStringLiteral("--from"), &fromText},
                                  std::pair{QStringLiteral("--to"), &toText}}) {
            if (a == name) {
                if (i + 1 >= args.size()) {
                    err << "orvanta: " << name << " needs a value\n" << kUsage;
                    return 2;
                }
                *into = args.at(++i);
                taken = true;
            } else if (a.startsWith(name + u'=')) {
                *into = a.mid(name.size() + 1);
                taken = true;
            }
        }
        if (taken) {
            continue;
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
    QDate from, to;
    const QString problem = Dates(it->second.dates, year, fromText, toText, from, to);
    if (!problem.isEmpty()) {
        err << "orvanta: " << problem << "\n" << kUsage;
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
            err << "orvanta: there is no database of the year " << year << " ("
                << dm.Data().FullDatabaseName(name) << ")\n";
            return 1;
        }
        dm.OpenYearForReading(year);
        const QString target = QFileInfo(file).absoluteFilePath();
        const int rows = it->second.run(dm, from, to, target);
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
