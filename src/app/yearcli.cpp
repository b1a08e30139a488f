#include "yearcli.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datamodule.h"
#include "year/closing.h"

int RunCloseYearCommand(const QString& dataDir, const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) {
        err << "usage: orvanta [--data-dir DIR] close-year YEAR\n";
        return 2;
    }
    bool ok = false;
    const int year = args.at(0).toInt(&ok);
    if (!ok || !IsFiscalYear(year) || !IsFiscalYear(year + 1)) {
        err << "orvanta: not a year: " << args.at(0) << "\n";
        return 2;
    }
    try {
        TDatFrm dm(dataDir);
        const QString name = TDatFrm::YearDatabaseName(year);
        if (!dm.Data().DatabaseExists(name)) {
            err << "orvanta: there is no database of the year " << year << "\n";
            return 1;
        }
        dm.OpenYear(year);
        const TClosingSummary s = CloseYear(dm.Data(), year, year + 1, DefaultClosingHeader(year));
        dm.Data().Disconnect();
        out << s.Text(year, year + 1) << "\n";
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
