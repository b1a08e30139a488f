/*
 * Runs the year commands close-year, backup, restore and auto-backup without a window. Each reads
 * its arguments through the shared parser and returns on that parser's non-negative code, builds a
 * data module over the data folder, does one operation on one year and disconnects before printing
 * its result line. Every command except restore first checks that the year's database exists and
 * opens it with OpenYear. An OrvError or any std::exception becomes exit code 1 with the message
 * on the error stream.
 */
#include "yearcli.h"

#include "app/cli.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datamodule.h"
#include "data/yearcopy.h"
#include "year/autobackup.h"
#include "year/backup.h"
#include "year/closing.h"

#include <QFileInfo>
#include <QThread>

int RunCloseYearCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                        QTextStream& err) {
    const QString command = QStringLiteral("close-year");
    TCliArgs parsed;
    int year = 0;
    if (const int rc = ReadCliYear(command, args, parsed, year, out, err); rc >= 0) return rc;
    // Closing carries the year into the next one, so a year whose successor IsFiscalYear refuses
    // is a wrong argument, told before any database is touched.
    if (!IsFiscalYear(year + 1))
        return CliWrongArgument(
            command,
            QStringLiteral("%1 is the last year: there is no year to close it into").arg(year),
            err);
    try {
        TDatFrm dm(dataDir);
        const QString name = TDatFrm::YearDatabaseName(year);
        if (!dm.Data().DatabaseExists(name)) {
            err << "orvanta: there is no database of the year " << year << "\n";
            return 1;
        }
        dm.OpenYear(year);
        // The summary is printed only after the close and the disconnect succeed; a failure leaves
        // no summary on the output.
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

int RunBackupCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err) {
    TCliArgs parsed;
    int year = 0;
    if (const int rc = ReadCliYear(QStringLiteral("backup"), args, parsed, year, out, err); rc >= 0)
        return rc;
    try {
        TDatFrm dm(dataDir);
        if (!dm.Data().DatabaseExists(TDatFrm::YearDatabaseName(year))) {
            err << "orvanta: there is no database of the year " << year << "\n";
            return 1;
        }
        // The second positional is the target file, made absolute so the line printed names it
        // fully.
        const QString target = QFileInfo(parsed.Positional().at(1)).absoluteFilePath();
        // Refused before the year is even opened.
        const QString refused = CheckBackupTarget(dm.Data(), year, target);
        if (!refused.isEmpty()) throw OrvError(refused);
        dm.OpenYear(year);
        BackupYear(dm.Data(), year, target);
        dm.Data().Disconnect();
        out << target << "\n";
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int RunRestoreCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                      QTextStream& err) {
    const QString command = QStringLiteral("restore");
    TCliArgs parsed;
    if (const int rc = ReadCliArgs(command, args, parsed, out, err); rc >= 0) return rc;
    QString file = parsed.Positional().at(0);
    int year = 0;
    // Year 0 means --year was not given and is passed on as such to the checks below.
    if (parsed.IsSet(QStringLiteral("year"))) {
        const QString text = parsed.Value(QStringLiteral("year"));
        if (!ParseYearText(text, year))
            return CliWrongArgument(command, NotAYearMessage(text), err);
    }
    const bool replace = parsed.IsSet(QStringLiteral("replace"));
    file = QFileInfo(file).absoluteFilePath();
    try {
        TDatFrm dm(dataDir);
        // Without --year, a plain file that IsYearCopy does not recognise must name its year in
        // its file name; otherwise the command ends with 2 before any plan is made.
        if (year == 0 && QFileInfo(file).isFile() && !IsYearCopy(file) &&
            RestoreYearFromName(file, 0) == 0) {
            err << "orvanta: the file's name names no year: give --year YEAR\n";
            return 2;
        }
        const TRestorePlan plan = PlanRestore(dm.Data(), file, 0, year);
        // A refusal from the plan is thrown so it is told like any other error, with exit code 1.
        if (!plan.Refusal.isEmpty()) throw OrvError(plan.Refusal);
        // Replacing an existing year needs --replace; without it the command ends with 1 and
        // nothing is restored.
        if (plan.Replaces && !replace) {
            err << "orvanta: the year " << plan.Year << " exists; give --replace to replace it "
                << "(it is kept under a backup name)\n";
            return 1;
        }
        const TRestoreResult r = RestoreYear(dm, file, plan.Year, replace);
        dm.Data().Disconnect();
        out << "restored " << r.Year;
        // The kept name is told only when Kept is not empty; otherwise the line ends after the
        // year.
        if (!r.Kept.isEmpty()) out << "; the year replaced is kept as " << r.Kept;
        out << "\n";
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int RunAutoBackupCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                         QTextStream& err) {
    TCliArgs parsed;
    int year = 0;
    if (const int rc = ReadCliYear(QStringLiteral("auto-backup"), args, parsed, year, out, err);
        rc >= 0)
        return rc;
    // A keep count of 0 turns the command off: it says so and ends with 0 without opening
    // anything.
    const int keep = AutoBackupKeep();
    if (keep == 0) {
        out << "automatic backups are off\n";
        return 0;
    }
    try {
        TDatFrm dm(dataDir);
        if (!dm.Data().DatabaseExists(TDatFrm::YearDatabaseName(year))) {
            err << "orvanta: there is no database of the year " << year << "\n";
            return 1;
        }
        // Started as the program ends: the year may still be held by the
        // program for a moment.
        for (int attempt = 0;; ++attempt) {
            try {
                dm.OpenYear(year);
                break;
            } catch (const OrvError&) {
                if (attempt >= 40) throw;
                QThread::msleep(250);
            }
        }
        // TakeAutoBackup is given the keep count and returns the file name that is printed.
        const QString file = TakeAutoBackup(dm.Data(), year, keep);
        dm.Data().Disconnect();
        out << file << "\n";
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
