/*
 * Implements the export command: a fixed table maps each export name to the kind of dates it takes
 * and a function that writes the sheet and returns its row count. RunExportCommand reads the
 * arguments through the shared command-line parser. It then checks the year, the export name, the
 * dates and the target file in that order, so each wrong argument is reported with exit code 2
 * before the data folder is opened. Only after that does it open the year's database for reading,
 * run the export into the absolute path, report the row count and disconnect. Errors thrown on the
 * way become exit code 1.
 */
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

// How an export takes dates: None refuses --from and --to, Single narrows them to one day, and
// Range keeps a span inside the fiscal year.
enum class TDates { None, Single, Range };

// What each export writes; returns the number of rows.
struct TExport {
    TDates dates;
    std::function<int(TDatFrm& dm, const QDate& from, const QDate& to, const QString& file)> run;
};
// Built once, on the first call, as a function-local static. Lookup is by the exact name, so
// "Daily" is an unknown export.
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
              // The report exports get a report environment built from the data module, while the
              // guarantees export takes the raw data and the company and owner settings.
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
    // The defaults span the whole fiscal year, so a Range export given no dates covers the year.
    from = FiscalYearFirstDay(year);
    to = FiscalYearLastDay(year);
    if (!fromText.isEmpty() && !ParseDateText(fromText, from))
        return QStringLiteral("not a date: ") + fromText;
    if (!toText.isEmpty() && !ParseDateText(toText, to))
        return QStringLiteral("not a date: ") + toText;
    // Only dates that were given are checked against the year; the defaults lie inside it by
    // construction.
    if (!fromText.isEmpty() && !DateInFiscalYear(from, year))
        return QStringLiteral("--from ") + fromText + QStringLiteral(": ") +
               DateOutsideYearMessage(year);
    if (!toText.isEmpty() && !DateInFiscalYear(to, year))
        return QStringLiteral("--to ") + toText + QStringLiteral(": ") +
               DateOutsideYearMessage(year);
    // With --to alone, from becomes to; with --from alone, to becomes from; with both equal, the
    // day is kept; with both different, it is refused; with neither, both become the year's last
    // day.
    if (kind == TDates::Single) {
        if (!fromText.isEmpty() && !toText.isEmpty() && from != to)
            return QStringLiteral("the daily sheet is for one day: give it with --from or --to");
        if (fromText.isEmpty()) from = to;
        to = from;
    }
    // For a Single export from equals to by now, so only a Range export can fail here.
    if (from > to) return QStringLiteral("--from is after --to");
    return QString();
}

} // namespace

int RunExportCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err) {
    const QString command = QStringLiteral("export");
    TCliArgs parsed;
    // -1 means the arguments parsed; the 0 after --help and the 2 after a wrong argument are
    // returned unchanged.
    if (const int rc = ReadCliArgs(command, args, parsed, out, err); rc >= 0) return rc;
    const QStringList positional = parsed.Positional();
    const QString file = parsed.Value(QStringLiteral("xlsx"));
    int year = 0;
    if (!ParseYearText(positional.at(0), year))
        return CliWrongArgument(command, QStringLiteral("not a fiscal year: ") + positional.at(0),
                                err);
    const auto it = Exports().find(positional.at(1));
    if (it == Exports().end())
        return CliWrongArgument(command, QStringLiteral("unknown export ") + positional.at(1), err);
    QDate from, to;
    const QString problem = Dates(it->second.dates, year, parsed.Value(QStringLiteral("from")),
                                  parsed.Value(QStringLiteral("to")), from, to);
    if (!problem.isEmpty()) return CliWrongArgument(command, problem, err);
    // The name is trimmed, so a name of spaces alone counts as missing.
    if (file.trimmed().isEmpty())
        return CliWrongArgument(command, QStringLiteral("--xlsx FILE is missing"), err);
    try {
        TDatFrm dm(dataDir);
        const QString name = TDatFrm::YearDatabaseName(year);
        // A missing year is a failure (exit 1), not a wrong argument, and the message gives the
        // database's full name.
        if (!dm.Data().DatabaseExists(name)) {
            err << "orvanta: there is no database of the year " << year << " ("
                << dm.Data().FullDatabaseName(name) << ")\n";
            return 1;
        }
        dm.OpenYearForReading(year);
        // The absolute path is both written and reported, so the printed name does not depend on
        // the working directory.
        const QString target = QFileInfo(file).absoluteFilePath();
        const int rows = it->second.run(dm, from, to, target);
        // The count reads "1 row" and otherwise "N rows", including "0 rows".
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
