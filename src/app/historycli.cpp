/*
 * Implements the history command, which prints a year's change history. Parse turns the parsed
 * options into an Args record and refuses a bad year, both --csv and --pdf, a bad date or a
 * reversed range; the dates need not fall inside the fiscal year. RunHistoryCommand then opens the
 * year for reading and produces one of three outputs: a change log laid out on A4 pages as PDF, a
 * CSV file written whole through QSaveFile, or CSV on standard output. Errors thrown while it
 * works are reported with exit code 1.
 */
#include "app/historycli.h"

#include "app/cli.h"
#include "app/reportcli.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/outputguard.h"
#include "data/datamodule.h"
#include "data/history.h"
#include "print/printcontrol.h"
#include "print/printdevice.h"
#include "print/thaifonts.h"
#include "reports/report.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// An invalid date means that bound was not given; an empty csv or pdf means that output was not
// chosen.
struct Args {
    int year = 0;
    QDate from, to;
    QString csv, pdf;
};

// Reads the command's arguments as the parser found them; an empty result
// means they are right.
QString Parse(const TCliArgs& args, Args& a) {
    const QString year = args.Positional().at(0);
    const QString from = args.Value(QStringLiteral("from")), to = args.Value(QStringLiteral("to"));
    a.csv = args.Value(QStringLiteral("csv"));
    a.pdf = args.Value(QStringLiteral("pdf"));
    if (!ParseYearText(year, a.year)) return QStringLiteral("not a fiscal year: ") + year;
    if (!a.csv.isEmpty() && !a.pdf.isEmpty())
        return QStringLiteral("give --csv or --pdf, not both");
    // Changes are dated by when they were made, which may be after the
    // fiscal year ended: any day is taken.
    if (!from.isEmpty() && !ParseDateText(from, a.from))
        return QStringLiteral("not a date: ") + from;
    if (!to.isEmpty() && !ParseDateText(to, a.to)) return QStringLiteral("not a date: ") + to;
    // Compared only when both bounds are given; a range open on one side is accepted.
    if (a.from.isValid() && a.to.isValid() && a.from > a.to)
        return QStringLiteral("--from is after --to");
    return QString();
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves no partial file. The UTF-8 byte order mark is prepended to the text.
void WriteCsv(const QString& file, const QString& text) {
    RequireOutputTarget(file);
    QSaveFile f(file);
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") + text.toUtf8(); // spreadsheets read Thai by the mark
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw OrvError(QStringLiteral("cannot write %1: %2").arg(file, f.errorString()));
}

} // namespace

int RunHistoryCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                      QTextStream& err) {
    const QString command = QStringLiteral("history");
    TCliArgs parsed;
    if (const int rc = ReadCliArgs(command, args, parsed, out, err); rc >= 0) return rc;
    Args a;
    const QString problem = Parse(parsed, a);
    if (!problem.isEmpty()) return CliWrongArgument(command, problem, err);
    try {
        TDatFrm dm(dataDir);
        const QString name = TDatFrm::YearDatabaseName(a.year);
        if (!dm.Data().DatabaseExists(name)) {
            err << "orvanta: there is no database of the year " << a.year << " ("
                << dm.Data().FullDatabaseName(name) << ")\n";
            return 1;
        }
        dm.OpenYearForReading(a.year);
        if (!a.pdf.isEmpty()) {
            InstallThaiFontSubstitutions();
            // Without dates the log runs from the first change to the last.
            QDate from = a.from, to = a.to;
            // The whole history is read only when a bound is missing. The first ten characters of
            // the first and last entries' When, read as ISO dates, give the span; with no entries
            // both become today.
            const QList<THistoryEntry> all =
                (from.isValid() && to.isValid()) ? QList<THistoryEntry>() : ReadHistory(dm.Data());
            const QDate first = all.isEmpty()
                                    ? QDate::currentDate()
                                    : QDate::fromString(all.first().When.left(10), Qt::ISODate);
            const QDate last = all.isEmpty()
                                   ? QDate::currentDate()
                                   : QDate::fromString(all.last().When.left(10), Qt::ISODate);
            // Taking the minimum with a given --to keeps from from passing to. For history from
            // 2024-03-01 to 2024-09-30: --to 2024-05-01 alone gives from 2024-03-01, and --from
            // 2024-10-05 alone gives to = max(2024-09-30, 2024-10-05) = 2024-10-05.
            if (!from.isValid()) from = std::min(first, to.isValid() ? to : last);
            if (!to.isValid()) to = std::max(last, from);
            TPrintControl pc(std::make_unique<TA4PaperDevice>());
            ComposeChangeLog(TReportEnv::FromDataModule(dm), from, to, pc);
            pc.SetShowProgress(false);
            const QString file = QFileInfo(a.pdf).absoluteFilePath();
            pc.SaveAsPdf(file);
            const int pages = pc.Pages().count();
            out << file << ": " << pages << (pages == 1 ? " page\n" : " pages\n");
        } else {
            THistoryFilter f;
            f.From = a.from;
            f.To = a.to;
            // Unlike the PDF branch, missing bounds are passed to the filter as invalid dates
            // rather than filled in from the history.
            const QString csv = HistoryCsv(ReadHistory(dm.Data(), f));
            if (a.csv.isEmpty()) {
                out << csv;
            } else {
                const QString file = QFileInfo(a.csv).absoluteFilePath();
                WriteCsv(file, csv);
                out << file << "\n";
            }
        }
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
