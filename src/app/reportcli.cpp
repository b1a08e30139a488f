#include "app/reportcli.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datamodule.h"
#include "print/printcontrol.h"
#include "print/printdevice.h"
#include "print/thaifonts.h"
#include "reports/report.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const char* kUsage =
    "usage: orvanta [--data-dir DIR] report YEAR KIND [--from YYYYMMDD] [--to YYYYMMDD]\n"
    "                 [--activity MAIN[/SUB]] [--record N] [--all-activities] [--blank-zeros]\n"
    "                 [--account N --month M] --pdf FILE\n"
    "  YEAR   the fiscal year (Buddhist era), e.g. 2569\n"
    "  KIND   13 (cash book), 7 (daily remaining money, one day), 10 (opening balances),\n"
    "         9 (contract guarantees), 11 (state revenue), 14 (borrowing between activities),\n"
    "         18 (bank reconciliation statement), 3 (advances), 20 (repayments of the\n"
    "         advance --record N), 19 (the loan contract --record N), or\n"
    "         register (off-budget money register of the --activity)\n"
    "  dates  Buddhist-era date texts; by default the whole fiscal year (report 7: its last\n"
    "         day, or the day given with --from or --to)\n"
    "  --all-activities, --blank-zeros   the two choices of report 7\n"
    "  --account N, --month M   report 18: the bank account (its record number) and the\n"
    "         month (1..12) of the fiscal year reconciled\n";

struct Args {
    int year = 0;
    TReportParams params;
    QString from, to, activity, record, pdf, account, month;
    bool allActivities = false;
    bool blankZeros = false;
};

// A Buddhist-era date text of a real day.
bool ParseDateText(const QString& text, QDate& date) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return false;
    const int year = m.captured(1).toInt(), month = m.captured(2).toInt(), day = m.captured(3).toInt();
    if (year < 2400 || month < 1 || month > 12 || day < 1) return false;
    date = QDate(year - 543, month, day);
    return date.isValid();
}

// Reads the command's arguments; an empty result means they are right.
QString Parse(const QStringList& args, Args& a) {
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args.at(i);
        QString value;
        bool hasValue = false;
        const qsizetype eq = arg.indexOf(u'=');
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasValue = true;
        }
        const auto take = [&](QString& into) -> bool {
            if (!hasValue) {
                if (i + 1 >= args.size()) return false;
                value = args.at(++i);
            }
            into = value;
            return true;
        };
        if (arg == QLatin1String("--from")) {
            if (!take(a.from)) return QStringLiteral("--from needs a date");
        } else if (arg == QLatin1String("--to")) {
            if (!take(a.to)) return QStringLiteral("--to needs a date");
        } else if (arg == QLatin1String("--activity")) {
            if (!take(a.activity)) return QStringLiteral("--activity needs MAIN or MAIN/SUB");
        } else if (arg == QLatin1String("--record")) {
            if (!take(a.record)) return QStringLiteral("--record needs a record number");
        } else if (arg == QLatin1String("--account")) {
            if (!take(a.account)) return QStringLiteral("--account needs a record number");
        } else if (arg == QLatin1String("--month")) {
            if (!take(a.month)) return QStringLiteral("--month needs a month (1..12)");
        } else if (arg == QLatin1String("--pdf")) {
            if (!take(a.pdf) || a.pdf.isEmpty()) return QStringLiteral("--pdf needs a file name");
        } else if (arg == QLatin1String("--all-activities") && !hasValue) {
            a.allActivities = true;
        } else if (arg == QLatin1String("--blank-zeros") && !hasValue) {
            a.blankZeros = true;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return QStringLiteral("unknown option ") + args.at(i);
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 2) return QStringLiteral("give a year and a report kind");

    bool ok = false;
    a.year = positional.at(0).toInt(&ok);
    if (!ok || !IsFiscalYear(a.year)) return QStringLiteral("not a fiscal year: ") + positional.at(0);

    TReportParams& p = a.params;
    const QString kind = positional.at(1);
    if (kind == QLatin1String("register")) {
        p.Kind = TReportKind::Register;
    } else if (kind == QLatin1String("register-by-category")) {
        p.Kind = TReportKind::RegisterByCategory;
    } else {
        const int no = kind.toInt(&ok);
        if (!ok || !FindReport(no)) {
            if (ok && no >= 100)
                return QStringLiteral("report %1: the register of an activity is asked for with "
                                      "\"register --activity MAIN/SUB\"")
                    .arg(no);
            return QStringLiteral("unknown report kind ") + kind;
        }
        p.Kind = TReportKind::Numbered;
        p.ReportNo = no;
    }

    if (p.Kind == TReportKind::Numbered) {
        if (!a.activity.isEmpty()) return QStringLiteral("--activity belongs to the registers of an activity");
    } else {
        static const QRegularExpression re(QStringLiteral("^(\\d+)(?:/(\\d+))?$"));
        const QRegularExpressionMatch m = re.match(a.activity);
        if (a.activity.isEmpty()) return QStringLiteral("the register needs --activity MAIN[/SUB]");
        if (!m.hasMatch() || m.captured(1).toLongLong() <= 0)
            return QStringLiteral("not an activity: ") + a.activity;
        p.Main = m.captured(1).toLongLong();
        p.Sub = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    }
    if (!a.record.isEmpty()) {
        p.Record = a.record.toLongLong(&ok);
        if (!ok || p.Record < 0) return QStringLiteral("not a record number: ") + a.record;
    }

    if (p.Kind == TReportKind::Numbered && p.ReportNo == 20 && p.Record <= 0)
        return QStringLiteral("report 20 needs --record N (the advance)");
    if (p.Kind == TReportKind::Numbered && p.ReportNo == 19 && p.Record <= 0)
        return QStringLiteral("report 19 needs --record N (the loan contract)");
    const bool reconciliation = p.Kind == TReportKind::Numbered && p.ReportNo == 18;
    if (!reconciliation && (!a.account.isEmpty() || !a.month.isEmpty()))
        return QStringLiteral("--account and --month belong to report 18");
    if (reconciliation) {
        // One account and one month of the fiscal year: October to December
        // lie in the calendar year before it.
        if (a.account.isEmpty() || a.month.isEmpty())
            return QStringLiteral("report 18 needs --account N and --month M");
        if (!a.from.isEmpty() || !a.to.isEmpty()) return QStringLiteral("report 18 takes --month, not dates");
        p.Record = a.account.toLongLong(&ok);
        if (!ok || p.Record <= 0) return QStringLiteral("not a record number: ") + a.account;
        const int month = a.month.toInt(&ok);
        if (!ok || month < 1 || month > 12) return QStringLiteral("not a month: ") + a.month;
        const QDate first(a.year - 543 - (month >= 10 ? 1 : 0), month, 1);
        p.DateFrom = first;
        p.DateTo = first.addMonths(1).addDays(-1);
        if (a.pdf.isEmpty()) return QStringLiteral("--pdf FILE is missing");
        return QString();
    }

    // Dates: the whole fiscal year unless given.
    QDate from = TextToDate(FiscalYearStartText(a.year));
    QDate to = from.addYears(1).addDays(-1);
    if (!a.from.isEmpty() && !ParseDateText(a.from, from)) return QStringLiteral("not a date: ") + a.from;
    if (!a.to.isEmpty() && !ParseDateText(a.to, to)) return QStringLiteral("not a date: ") + a.to;
    // Dates belong to the fiscal year of the report, as in the date dialog.
    if (!a.from.isEmpty() && !DateInFiscalYear(from, a.year))
        return QStringLiteral("--from ") + a.from + QStringLiteral(": ") + DateOutsideYearMessage(a.year);
    if (!a.to.isEmpty() && !DateInFiscalYear(to, a.year))
        return QStringLiteral("--to ") + a.to + QStringLiteral(": ") + DateOutsideYearMessage(a.year);
    if (ReportDatesAsked(p) == TReportDates::Single) {
        if (!a.from.isEmpty() && !a.to.isEmpty() && from != to)
            return QStringLiteral("report %1 is for one day: give it with --from or --to").arg(p.ReportNo);
        if (a.from.isEmpty()) from = to;
        to = from;
    }
    if (from > to) return QStringLiteral("--from is after --to");
    p.DateFrom = from;
    p.DateTo = to;
    p.DailyScope = a.allActivities ? dsAllActivities : dsWithMoney;
    p.DailyZeros = a.blankZeros ? dzBlank : dzZeroText;
    if (a.pdf.isEmpty()) return QStringLiteral("--pdf FILE is missing");
    return QString();
}

} // namespace

QString ReportCommandArguments() {
    return QStringLiteral("YEAR KIND [--from YYYYMMDD] [--to YYYYMMDD] [--activity MAIN[/SUB]] --pdf FILE");
}

QString ReportCommandSummary() {
    return QStringLiteral("compose a report of the year (13 cash book, 7 daily remaining money, 10 opening\n"
                          "      balances, 11 state revenue, 14 borrowing, 18 bank reconciliation, register) and write it\n"
                          "      as a PDF file; \"orvanta report --help\" tells more");
}

int RunReportCommand(const QString& dataDir, const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << kUsage;
        return 0;
    }
    Args a;
    const QString problem = Parse(args, a);
    if (!problem.isEmpty()) {
        err << "orvanta: " << problem << "\n" << kUsage;
        return 2;
    }
    if (!ReportAvailable(a.params)) {
        err << "orvanta: " << ReportDescription(a.params) << " is not available in this version\n";
        return 1;
    }
    try {
        InstallThaiFontSubstitutions();
        TDatFrm dm(dataDir);
        const QString name = TDatFrm::YearDatabaseName(a.year);
        if (!dm.Data().DatabaseExists(name)) {
            err << "orvanta: there is no database of the year " << a.year << " (" << dm.Data().FullDatabaseName(name)
                << ")\n";
            return 1;
        }
        dm.OpenYear(a.year);
        const QString activity = ReportActivityProblem(dm.Data(), a.params);
        if (!activity.isEmpty()) {
            err << "orvanta: " << activity << " in the year " << a.year << "\n";
            return 1;
        }
        TPrintControl pc(std::make_unique<TA4PaperDevice>());
        ComposeReport(TReportEnv::FromDataModule(dm), a.params, pc);
        pc.SetShowProgress(false);
        const QString file = QFileInfo(a.pdf).absoluteFilePath();
        pc.SaveAsPdf(file);
        const int pages = pc.Pages().count();
        out << file << ": " << pages << (pages == 1 ? " page\n" : " pages\n");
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
