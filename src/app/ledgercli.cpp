#include "ledgercli.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datamodule.h"
#include "entry/bookingimport.h"
#include "ledger/maintenance.h"

#include <QFile>
#include <QStringDecoder>

#include <memory>

namespace {

const TProgress kQuiet = [](const QString&, int, int) {};

// The year of the arguments, or 0 after telling what is wrong.
int YearArgument(const char* command, const QStringList& args, QTextStream& err) {
    if (args.size() != 1) {
        err << "usage: orvanta [--data-dir DIR] " << command << " YEAR\n";
        return 0;
    }
    bool ok = false;
    const int year = args.at(0).toInt(&ok);
    if (!ok || !IsFiscalYear(year)) {
        err << "orvanta: not a year: " << args.at(0) << " (a fiscal year from " << kFirstFiscalYear << " to "
            << kLastFiscalYear << ")\n";
        return 0;
    }
    return year;
}

// Opens an existing year (for reading only: nothing written, so an archive
// on a read-only medium can be checked); nothing when there is none (and
// says so).
std::unique_ptr<TDatFrm> OpenExistingYear(const QString& dataDir, int year, QTextStream& err, bool reading = false) {
    auto dm = std::make_unique<TDatFrm>(dataDir);
    const QString name = TDatFrm::YearDatabaseName(year);
    if (!dm->Data().DatabaseExists(name)) {
        err << "orvanta: there is no database of the year " << year << " (" << dm->Data().FullDatabaseName(name)
            << ")\n";
        return nullptr;
    }
    if (reading)
        dm->OpenYearForReading(year);
    else
        dm->OpenYear(year);
    return dm;
}

} // namespace

int RunRecalcCommand(const QString& dataDir, const QStringList& args, QTextStream& out, QTextStream& err) {
    const int year = YearArgument("recalc", args, err);
    if (year == 0) return 2;
    try {
        auto dm = OpenExistingYear(dataDir, year, err);
        if (!dm) return 1;
        const TRecalcSummary s = RecalcAll(dm->Data(), kQuiet);
        out << "year " << year << ": " << s.Activities << " activities, " << s.Lines << " ledger lines, "
            << s.Accounts << " bank accounts, " << s.RevenueKinds << " kinds of state revenue, " << s.Categories
            << " expense categories; " << s.RowsChanged << (s.RowsChanged == 1 ? " row" : " rows")
            << " corrected\n";
        dm->Data().Disconnect();
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int RunCheckCommand(const QString& dataDir, const QStringList& args, QTextStream& out, QTextStream& err) {
    const int year = YearArgument("check", args, err);
    if (year == 0) return 2;
    try {
        auto dm = OpenExistingYear(dataDir, year, err, true);
        if (!dm) return 1;
        const QList<TDifference> diffs = CheckConsistency(dm->Data(), kQuiet);
        const QList<TDateOutside> dates = DatesOutsideYear(dm->Data(), year);
        dm->Data().Disconnect();
        for (const TDifference& d : diffs) out << d.Text() << "\n";
        for (const TDateOutside& d : dates) out << d.Text(year) << "\n";
        if (diffs.isEmpty() && dates.isEmpty()) {
            out << "year " << year << ": no difference\n";
            return 0;
        }
        if (!diffs.isEmpty())
            out << "year " << year << ": " << diffs.size() << (diffs.size() == 1 ? " difference" : " differences")
                << " (\"orvanta recalc " << year << "\" corrects them)\n";
        if (!dates.isEmpty())
            out << "year " << year << ": " << dates.size() << (dates.size() == 1 ? " row" : " rows")
                << " dated outside the year (correct their dates in the program)\n";
        return 1;
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
    }
    return 1;
}

int RunImportCommand(const QString& dataDir, const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) {
        err << "usage: orvanta [--data-dir DIR] import YEAR FILE\n";
        return 2;
    }
    if (YearArgument("import", args.mid(0, 1), err) == 0) return 2;
    const int year = args.at(0).toInt();
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "orvanta: cannot read " << args.at(1) << ": " << file.errorString() << "\n";
        return 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(file.readAll());
    if (utf8.hasError()) {
        err << "orvanta: " << args.at(1) << " is not UTF-8 text; nothing was booked\n";
        return 2;
    }
    try {
        auto dm = OpenExistingYear(dataDir, year, err);
        if (!dm) return 2;
        TImportResult result;
        try {
            result = ImportBookings(dm->Data(), year, text, [&](const TImportRefusal& r) {
                out << "line " << r.Line << ": " << r.Reason << "\n" << Qt::flush;
            });
        } catch (const OrvError& e) {
            // The file's layout: nothing was booked.
            err << "orvanta: " << args.at(1) << ": " << e.message() << "\n";
            return 2;
        }
        dm->Data().Disconnect();
        out << result.Booked << " booked, " << result.Refused.size() << " refused\n";
        return result.Refused.isEmpty() ? 0 : 1;
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
    }
    return 1;
}
