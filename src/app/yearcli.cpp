#include "yearcli.h"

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

namespace {

bool ParseYear(const QString& text, int& year) {
    bool ok = false;
    year = text.toInt(&ok);
    return ok && IsFiscalYear(year);
}

} // namespace

int RunBackupCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err) {
    int year = 0;
    if (args.size() != 2 || !ParseYear(args.at(0), year)) {
        err << "usage: orvanta [--data-dir DIR] backup YEAR FILE\n";
        return 2;
    }
    try {
        TDatFrm dm(dataDir);
        if (!dm.Data().DatabaseExists(TDatFrm::YearDatabaseName(year))) {
            err << "orvanta: there is no database of the year " << year << "\n";
            return 1;
        }
        const QString target = QFileInfo(args.at(1)).absoluteFilePath();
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
    const char* usage = "usage: orvanta [--data-dir DIR] restore FILE [--year YEAR] [--replace]\n";
    QString file;
    int year = 0;
    bool replace = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--replace")) {
            replace = true;
        } else if (a == QLatin1String("--year") && i + 1 < args.size()) {
            if (!ParseYear(args.at(++i), year)) {
                err << "orvanta: not a year: " << args.at(i) << "\n";
                return 2;
            }
        } else if (!a.startsWith(QLatin1String("--")) && file.isEmpty()) {
            file = a;
        } else {
            err << usage;
            return 2;
        }
    }
    if (file.isEmpty()) {
        err << usage;
        return 2;
    }
    file = QFileInfo(file).absoluteFilePath();
    try {
        TDatFrm dm(dataDir);
        if (year == 0 && QFileInfo(file).isFile() && !IsYearCopy(file) &&
            RestoreYearFromName(file, 0) == 0) {
            err << "orvanta: the file's name names no year: give --year YEAR\n";
            return 2;
        }
        const TRestorePlan plan = PlanRestore(dm.Data(), file, 0, year);
        if (!plan.Refusal.isEmpty()) throw OrvError(plan.Refusal);
        if (plan.Replaces && !replace) {
            err << "orvanta: the year " << plan.Year << " exists; give --replace to replace it "
                << "(it is kept under a backup name)\n";
            return 1;
        }
        const TRestoreResult r = RestoreYear(dm, file, plan.Year, replace);
        dm.Data().Disconnect();
        out << "restored " << r.Year;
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
    int year = 0;
    if (args.size() != 1 || !ParseYear(args.at(0), year)) {
        err << "usage: orvanta [--data-dir DIR] auto-backup YEAR\n";
        return 2;
    }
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
