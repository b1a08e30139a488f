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

const char* kUsage =
    "usage: orvanta [--data-dir DIR] history YEAR [--from YYYYMMDD] [--to YYYYMMDD] "
    "[--csv FILE | --pdf FILE]\n";

struct Args {
    int year = 0;
    QDate from, to;
    QString csv, pdf;
};

// Reads the command's arguments; an empty result means they are right.
QString Parse(const QStringList& args, Args& a) {
    QStringList positional;
    QString from, to;
    for (int i = 0; i < args.size(); ++i) {
        TCliOption option(args, i);
        const QString& arg = option.Name;
        const auto take = [&](QString& into) { return option.Take(into) && !into.isEmpty(); };
        if (arg == QLatin1String("--from")) {
            if (!take(from)) return QStringLiteral("--from needs a date");
        } else if (arg == QLatin1String("--to")) {
            if (!take(to)) return QStringLiteral("--to needs a date");
        } else if (arg == QLatin1String("--csv")) {
            if (!take(a.csv)) return QStringLiteral("--csv needs a file name");
        } else if (arg == QLatin1String("--pdf")) {
            if (!take(a.pdf)) return QStringLiteral("--pdf needs a file name");
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return QStringLiteral("unknown option ") + args.at(i);
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 1) return QStringLiteral("give a year");
    bool ok = false;
    a.year = positional.at(0).toInt(&ok);
    if (!ok || !IsFiscalYear(a.year))
        return QStringLiteral("not a fiscal year: ") + positional.at(0);
    if (!a.csv.isEmpty() && !a.pdf.isEmpty())
        return QStringLiteral("give --csv or --pdf, not both");
    // Changes are dated by when they were made, which may be after the
    // fiscal year ended: any day is taken.
    if (!from.isEmpty() && !ParseDateText(from, a.from))
        return QStringLiteral("not a date: ") + from;
    if (!to.isEmpty() && !ParseDateText(to, a.to)) return QStringLiteral("not a date: ") + to;
    if (a.from.isValid() && a.to.isValid() && a.from > a.to)
        return QStringLiteral("--from is after --to");
    return QString();
}

void WriteCsv(const QString& file, const QString& text) {
    RequireOutputTarget(file);
    QSaveFile f(file);
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") + text.toUtf8(); // spreadsheets read Thai by the mark
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw OrvError(QStringLiteral("cannot write %1: %2").arg(file, f.errorString()));
}

} // namespace

QString HistoryCommandArguments() {
    return QStringLiteral("YEAR [--from YYYYMMDD] [--to YYYYMMDD] [--csv FILE | --pdf FILE]");
}

QString HistoryCommandSummary() {
    return QStringLiteral(
        "list the year's changes (who, when, which form, the record before and after) as CSV\n"
        "      on standard output or in FILE, or print the change log as a PDF file");
}

int RunHistoryCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                      QTextStream& err) {
    Args a;
    const QString problem = Parse(args, a);
    if (!problem.isEmpty()) {
        err << "orvanta: " << problem << "\n" << kUsage;
        return 2;
    }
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
            const QList<THistoryEntry> all =
                (from.isValid() && to.isValid()) ? QList<THistoryEntry>() : ReadHistory(dm.Data());
            const QDate first = all.isEmpty()
                                    ? QDate::currentDate()
                                    : QDate::fromString(all.first().When.left(10), Qt::ISODate);
            const QDate last = all.isEmpty()
                                   ? QDate::currentDate()
                                   : QDate::fromString(all.last().When.left(10), Qt::ISODate);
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
