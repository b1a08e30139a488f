/*
 * Runs the report command. Parse turns the arguments into report parameters and refuses wrong ones
 * before any database is opened. The year is then opened for reading, and either one report is
 * composed into the PDF named by --pdf or, for "all", WriteAll composes each numbered row of
 * kReports that needs no record into its own file in --pdf-dir. The same table feeds the help text
 * of ReportCommandDetails. WriteReport is the single step both paths use to compose, save and tell
 * the page count.
 */
#include "app/reportcli.h"

#include "app/cli.h"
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

// The reports the command composes, one row each: the kind as typed, what
// it is, and whether it needs a record or the reconciliation's account and
// month (those are left out of "all").
struct TCliReport {
    // The text typed as KIND; WriteAll composes only the rows whose text reads as an integer.
    const char* kind;
    const char* what;
    // Rows marked true are left out of "all" but still listed in the help.
    bool needsRecord;
};
const TCliReport kReports[] = {
    {"0", "bank account balances", false},
    {"1", "deposits and withdrawals of one bank account (--record ACCOUNT)", true},
    {"2", "parent-agency deposits", false},
    {"3", "advances to staff", false},
    {"4", "expenses by category, stored totals", false},
    {"5", "receipt evidence control register", false},
    {"6", "payment evidence control register", false},
    {"7", "daily remaining money (one day)", false},
    {"8", "balance summary", false},
    {"9", "contract guarantees", false},
    {"10", "opening balances", false},
    {"11", "state revenue", false},
    {"12", "money kept for safekeeping (one day; --officer NAME)", false},
    {"13", "cash book", false},
    {"14", "borrowing between activities", false},
    {"15", "voucher register", false},
    {"16", "off-budget payments by expense category", false},
    {"17", "payment evidence control register, second layout", false},
    {"18", "bank reconciliation statement (--account N --month M)", true},
    {"19", "the loan contract of an advance (--record CONTRACT)", true},
    {"20", "repayments of one advance (--record ADVANCE)", true},
    {"register", "off-budget money register of the --activity", true},
    {"register-by-category", "off-budget payments of the --activity by expense category", true},
};

// Keeps the option texts as typed next to the parameters built from them; WriteAll still needs
// from to know whether a start date was given.
struct Args {
    int year = 0;
    TReportParams params;
    QString from, to, activity, record, pdf, account, month, pdfDir, officer;
    bool hasOfficer = false;
    bool all = false;
    bool allActivities = false;
    bool blankZeros = false;
};

// Reads the command's arguments as the parser found them; an empty result
// means they are right.
QString Parse(const TCliArgs& args, Args& a) {
    const QStringList positional = args.Positional();
    a.from = args.Value(QStringLiteral("from"));
    a.to = args.Value(QStringLiteral("to"));
    a.activity = args.Value(QStringLiteral("activity"));
    a.record = args.Value(QStringLiteral("record"));
    a.account = args.Value(QStringLiteral("account"));
    a.month = args.Value(QStringLiteral("month"));
    a.pdfDir = args.Value(QStringLiteral("pdf-dir"));
    a.officer = args.Value(QStringLiteral("officer"));
    // Kept apart from the value, so an empty --officer still counts as given and overrides the
    // stored officer name.
    a.hasOfficer = args.IsSet(QStringLiteral("officer"));
    a.pdf = args.Value(QStringLiteral("pdf"));
    a.allActivities = args.IsSet(QStringLiteral("all-activities"));
    a.blankZeros = args.IsSet(QStringLiteral("blank-zeros"));

    bool ok = false;
    a.year = positional.at(0).toInt(&ok);
    if (!ok || !IsFiscalYear(a.year))
        return QStringLiteral("not a fiscal year: ") + positional.at(0);

    TReportParams& p = a.params;
    const QString kind = positional.at(1);
    // For "all" the per-report options are refused, and output goes only to a folder.
    if (kind == QLatin1String("all")) {
        a.all = true;
        if (!a.activity.isEmpty() || !a.record.isEmpty() || !a.account.isEmpty() ||
            !a.month.isEmpty())
            return QStringLiteral(
                "\"all\" composes the reports that need no record: leave out --activity, "
                "--record, --account and --month");
        if (!a.pdf.isEmpty())
            return QStringLiteral("\"all\" writes into a folder: give --pdf-dir DIR");
        if (a.pdfDir.isEmpty()) return QStringLiteral("--pdf-dir DIR is missing");
        p.Kind = TReportKind::Numbered;
        // Under "all" the later date rules keep --from and --to as a range; WriteAll narrows the
        // one-day reports itself.
        p.ReportNo = 13; // a report over a range: the dates are read as for one
    } else if (!a.pdfDir.isEmpty()) {
        return QStringLiteral(
            "--pdf-dir belongs to \"all\"; one report is written with --pdf FILE");
    } else if (kind == QLatin1String("register")) {
        p.Kind = TReportKind::Register;
    } else if (kind == QLatin1String("register-by-category")) {
        p.Kind = TReportKind::RegisterByCategory;
    } else {
        // At most nine digits, so toLongLong cannot overflow; any other text, such as "-3" or
        // "1a", gives -1 and so never reaches FindReport.
        static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
        const qint64 no = digits.match(kind).hasMatch() ? kind.toLongLong() : -1;
        // Tried before FindReport, so a number that ActivityReportByNumber reads as a menu entry
        // (the help gives 1101 and 110001) becomes an activity register.
        if (ActivityReportByNumber(no, p)) {
            // The number of a menu entry names the activity itself.
            if (!a.activity.isEmpty())
                return QStringLiteral("report %1 names its activity: leave out --activity").arg(no);
            // Written back as text so the activity check below parses it like a typed --activity:
            // Main 11, Sub 1 gives "11/1", Sub 0 gives "11".
            a.activity =
                p.Sub ? QStringLiteral("%1/%2").arg(p.Main).arg(p.Sub) : QString::number(p.Main);
        } else if (no >= 0 && FindReport(int(no))) {
            p.Kind = TReportKind::Numbered;
            p.ReportNo = int(no);
        } else {
            return QStringLiteral("unknown report kind ") + kind;
        }
    }

    if (p.Kind == TReportKind::Numbered) {
        if (!a.activity.isEmpty())
            return QStringLiteral("--activity belongs to the registers of an activity");
    } else {
        // MAIN must be positive and a missing SUB is 0: "11" gives Main 11, Sub 0; "11/2" gives
        // Sub 2; "0/3" or "11/" is refused.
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
    // Report 1 needs a positive record; under "all" ReportNo is 13 at this point, so the test only
    // matters for a single report.
    if (p.Kind == TReportKind::Numbered && p.ReportNo == 1 && !a.all && p.Record <= 0)
        return QStringLiteral("report 1 needs --record ACCOUNT (the bank account's record number)");
    // --officer is taken only with report 12 or with "all", which copies the parameters, officer
    // included, into each report it composes.
    if (a.hasOfficer && !a.all && !(p.Kind == TReportKind::Numbered && p.ReportNo == 12))
        return QStringLiteral("--officer belongs to report 12");

    if (p.Kind == TReportKind::Numbered && p.ReportNo == 20 && !a.all && p.Record <= 0)
        return QStringLiteral("report 20 needs --record N (the advance)");
    if (p.Kind == TReportKind::Numbered && p.ReportNo == 19 && !a.all && p.Record <= 0)
        return QStringLiteral("report 19 needs --record N (the loan contract)");
    // Report 18 takes an account and a month instead of dates and returns early, so the date,
    // daily-scope and zero options below leave their defaults for it.
    const bool reconciliation = p.Kind == TReportKind::Numbered && p.ReportNo == 18;
    if (!reconciliation && (!a.account.isEmpty() || !a.month.isEmpty()))
        return QStringLiteral("--account and --month belong to report 18");
    if (reconciliation) {
        // One account and one month of the fiscal year: October to December
        // lie in the calendar year before it.
        if (a.account.isEmpty() || a.month.isEmpty())
            return QStringLiteral("report 18 needs --account N and --month M");
        if (!a.from.isEmpty() || !a.to.isEmpty())
            return QStringLiteral("report 18 takes --month, not dates");
        p.Record = a.account.toLongLong(&ok);
        if (!ok || p.Record <= 0) return QStringLiteral("not a record number: ") + a.account;
        const int month = a.month.toInt(&ok);
        if (!ok || month < 1 || month > 12) return QStringLiteral("not a month: ") + a.month;
        // Fiscal year 2567, month 11: 2567 - 543 - 1 = 2023, so 1 Nov 2023 to 30 Nov 2023; month 3
        // gives 1 Mar 2024 to 31 Mar 2024.
        const QDate first(a.year - 543 - (month >= 10 ? 1 : 0), month, 1);
        p.DateFrom = first;
        p.DateTo = first.addMonths(1).addDays(-1);
        if (a.pdf.isEmpty()) return QStringLiteral("--pdf FILE is missing");
        return QString();
    }

    // Dates: the whole fiscal year unless given.
    QDate from = TextToDate(FiscalYearStartText(a.year));
    QDate to = from.addYears(1).addDays(-1);
    if (!a.from.isEmpty() && !ParseDateText(a.from, from))
        return QStringLiteral("not a date: ") + a.from;
    if (!a.to.isEmpty() && !ParseDateText(a.to, to)) return QStringLiteral("not a date: ") + a.to;
    // Dates belong to the fiscal year of the report, as in the date dialog.
    if (!a.from.isEmpty() && !DateInFiscalYear(from, a.year))
        return QStringLiteral("--from ") + a.from + QStringLiteral(": ") +
               DateOutsideYearMessage(a.year);
    if (!a.to.isEmpty() && !DateInFiscalYear(to, a.year))
        return QStringLiteral("--to ") + a.to + QStringLiteral(": ") +
               DateOutsideYearMessage(a.year);
    // One-day reports use one date: --from alone or --to alone names the day, neither gives the
    // fiscal year's last day, and two different dates are refused.
    if (ReportDatesAsked(p) == TReportDates::Single) {
        if (!a.from.isEmpty() && !a.to.isEmpty() && from != to)
            return QStringLiteral("report %1 is for one day: give it with --from or --to")
                .arg(p.ReportNo);
        if (a.from.isEmpty()) from = to;
        to = from;
    }
    if (from > to) return QStringLiteral("--from is after --to");
    p.DateFrom = from;
    p.DateTo = to;
    p.DailyScope = a.allActivities ? dsAllActivities : dsWithMoney;
    p.DailyZeros = a.blankZeros ? dzBlank : dzZeroText;
    // --pdf is required except under "all", whose folder was already demanded.
    if (a.pdf.isEmpty() && !a.all) return QStringLiteral("--pdf FILE is missing");
    return QString();
}

} // namespace

// Left-aligns each kind in 20 columns, then adds the activity-numbered kinds, which have no row in
// kReports, and "all".
QString ReportCommandDetails() {
    QString kinds;
    const auto kind = [&](const QString& name, const QString& what) {
        kinds += QStringLiteral("  %1  %2\n").arg(name, -20).arg(what);
    };
    for (const TCliReport& r : kReports)
        kind(QString::fromLatin1(r.kind), QString::fromUtf8(r.what));
    kind(QStringLiteral("MAIN*100+SUB"),
         QStringLiteral("the register of that activity, numbered as in the menu (1101)"));
    kind(QStringLiteral("MAIN*10000+SUB"),
         QStringLiteral("its payments by expense category (110001)"));
    kind(QStringLiteral("all"),
         QStringLiteral("every report above that needs no record, one PDF each into --pdf-dir"));
    return QStringLiteral("kinds:\n") + kinds +
           QStringLiteral("\ndates: Buddhist-era date texts; by default the whole fiscal year "
                          "(one-day reports:\n"
                          "its last day, or the day given with --from or --to)\n");
}

namespace {

// Composes one report and writes its PDF; the line told is "FILE: N pages".
void WriteReport(TDatFrm& dm, const TReportParams& params, const QString& pdf, QTextStream& out) {
    // Composes onto an A4 device held by the print control, saves the pages as PDF, then counts
    // them for the line told.
    TPrintControl pc(std::make_unique<TA4PaperDevice>());
    ComposeReport(TReportEnv::FromDataModule(dm), params, pc);
    pc.SetShowProgress(false);
    // Made absolute so the line told names the file wherever the command was run from.
    const QString file = QFileInfo(pdf).absoluteFilePath();
    pc.SaveAsPdf(file);
    const int pages = pc.Pages().count();
    out << file << ": " << pages << (pages == 1 ? " page\n" : " pages\n");
}

// Every report of the table this build composes that needs no record, over
// the dates given (one-day reports on the day the single-day rule picks),
// one PDF each; a report that fails is told and the others still written.
int WriteAll(TDatFrm& dm, const Args& a, QTextStream& out, QTextStream& err) {
    // The folder must already exist; it is not created.
    const QDir dir(a.pdfDir);
    if (!dir.exists()) {
        err << "orvanta: there is no folder " << a.pdfDir << "\n";
        return 1;
    }
    int failed = 0;
    for (const TCliReport& r : kReports) {
        bool number = false;
        // The named register rows fail toInt and are skipped, as are rows marked needsRecord (1,
        // 18, 19 and 20).
        const int no = QString::fromLatin1(r.kind).toInt(&number);
        if (!number || r.needsRecord) continue;
        TReportParams p = a.params;
        p.ReportNo = no;
        // Reports this build does not provide are skipped without a message.
        if (!ReportAvailable(p)) continue;
        // With no --from the day is the range end (--to, else the fiscal year's last day); with
        // --from it is that day.
        if (ReportDatesAsked(p) == TReportDates::Single) {
            p.DateFrom = a.from.isEmpty() ? a.params.DateTo : a.params.DateFrom;
            p.DateTo = p.DateFrom;
        }
        // Numbers are padded to two digits: report 7 goes to report07.pdf, report 13 to
        // report13.pdf.
        const QString pdf =
            dir.filePath(QStringLiteral("report%1.pdf").arg(no, 2, 10, QLatin1Char('0')));
        try {
            WriteReport(dm, p, pdf, out);
        } catch (const OrvError& e) {
            err << "orvanta: report " << no << ": " << e.message() << "\n";
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

} // namespace

int RunReportCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err) {
    const QString command = QStringLiteral("report");
    TCliArgs parsed;
    // A non-negative code from ReadCliArgs ends the command with that code; only a negative one
    // goes on.
    if (const int rc = ReadCliArgs(command, args, parsed, out, err); rc >= 0) return rc;
    Args a;
    const QString problem = Parse(parsed, a);
    if (!problem.isEmpty()) return CliWrongArgument(command, problem, err);
    // A single report is checked for availability before any database is opened; "all" checks each
    // report in WriteAll.
    if (!a.all && !ReportAvailable(a.params)) {
        err << "orvanta: " << ReportDescription(a.params) << " is not available in this version\n";
        return 1;
    }
    int code = 0;
    try {
        InstallThaiFontSubstitutions();
        TDatFrm dm(dataDir);
        const QString name = TDatFrm::YearDatabaseName(a.year);
        // A missing year ends with 1 and the full database name before anything is opened.
        if (!dm.Data().DatabaseExists(name)) {
            err << "orvanta: there is no database of the year " << a.year << " ("
                << dm.Data().FullDatabaseName(name) << ")\n";
            return 1;
        }
        dm.OpenYearForReading(a.year);
        // The finance officer of report 12: the one given, else the one
        // the program last printed with.
        a.params.FinanceOfficer = a.hasOfficer ? a.officer.trimmed()
                                               : dm.Config()
                                                     .ReadString(QStringLiteral("System"),
                                                                 QStringLiteral("Money"), QString())
                                                     .trimmed();
        if (a.all) {
            code = WriteAll(dm, a, out, err);
        } else {
            // A non-empty problem from ReportActivityProblem is told with the year and ends with 1
            // before anything is composed.
            const QString activity = ReportActivityProblem(dm.Data(), a.params);
            if (!activity.isEmpty()) {
                err << "orvanta: " << activity << " in the year " << a.year << "\n";
                return 1;
            }
            WriteReport(dm, a.params, a.pdf, out);
        }
        dm.Data().Disconnect();
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return code;
}
