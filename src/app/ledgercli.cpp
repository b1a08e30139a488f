/*
 * Implements four commands on one year: recalc, check, import and find. Each reads its arguments
 * through the shared parser (ReadCliYear for the first three, ReadCliArgs followed by ParseFind
 * for find). It then opens an existing year through OpenExistingYear, runs one ledger operation,
 * disconnects and prints a summary. recalc and import open the year for writing; check and find
 * open it for reading only. Exit codes differ by command: check returns 1 when it finds anything,
 * and import returns 2 for an unreadable or malformed file or a missing year and 1 when any line
 * was refused.
 */
#include "ledgercli.h"

#include "app/cli.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datamodule.h"
#include "entry/bookingimport.h"
#include "ledger/findlines.h"
#include "ledger/maintenance.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <memory>

namespace {

// A progress callback that ignores every report, since these commands print only a final summary.
const TProgress kQuiet = [](const QString&, int, int) {};

// Opens an existing year (for reading only: nothing written, so an archive
// on a read-only medium can be checked); nothing when there is none (and
// says so).
std::unique_ptr<TDatFrm> OpenExistingYear(const QString& dataDir, int year, QTextStream& err,
                                          bool reading = false) {
    // Returns null after reporting a missing year, and each caller turns that into its own exit
    // code.
    auto dm = std::make_unique<TDatFrm>(dataDir);
    const QString name = TDatFrm::YearDatabaseName(year);
    if (!dm->Data().DatabaseExists(name)) {
        err << "orvanta: there is no database of the year " << year << " ("
            << dm->Data().FullDatabaseName(name) << ")\n";
        return nullptr;
    }
    if (reading)
        dm->OpenYearForReading(year);
    else
        dm->OpenYear(year);
    return dm;
}

} // namespace

int RunRecalcCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err) {
    TCliArgs parsed;
    int year = 0;
    if (const int rc = ReadCliYear(QStringLiteral("recalc"), args, parsed, year, out, err); rc >= 0)
        return rc;
    try {
        auto dm = OpenExistingYear(dataDir, year, err);
        if (!dm) return 1;
        // The summary counts what was recalculated and the rows corrected, with "row" singular
        // only for exactly one.
        const TRecalcSummary s = RecalcAll(dm->Data(), kQuiet);
        out << "year " << year << ": " << s.Activities << " activities, " << s.Lines
            << " ledger lines, " << s.Accounts << " bank accounts, " << s.RevenueKinds
            << " kinds of state revenue, " << s.Categories << " expense categories; "
            << s.RowsChanged << (s.RowsChanged == 1 ? " row" : " rows") << " corrected\n";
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

int RunCheckCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                    QTextStream& err) {
    TCliArgs parsed;
    int year = 0;
    if (const int rc = ReadCliYear(QStringLiteral("check"), args, parsed, year, out, err); rc >= 0)
        return rc;
    try {
        auto dm = OpenExistingYear(dataDir, year, err, true);
        if (!dm) return 1;
        // Both lists are gathered and the database is disconnected before anything is printed.
        const QList<TDifference> diffs = CheckConsistency(dm->Data(), kQuiet);
        const QList<TDateOutside> dates = DatesOutsideYear(dm->Data(), year);
        dm->Data().Disconnect();
        for (const TDifference& d : diffs)
            out << d.Text() << "\n";
        for (const TDateOutside& d : dates)
            out << d.Text(year) << "\n";
        // Exit 0 only when both lists are empty; any difference or outside date gives 1, as do
        // exceptions, which fall through to the final return.
        if (diffs.isEmpty() && dates.isEmpty()) {
            out << "year " << year << ": no difference\n";
            return 0;
        }
        if (!diffs.isEmpty())
            out << "year " << year << ": " << diffs.size()
                << (diffs.size() == 1 ? " difference" : " differences") << " (\"orvanta recalc "
                << year << "\" corrects them)\n";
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

int RunImportCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                     QTextStream& err) {
    TCliArgs parsed;
    int year = 0;
    if (const int rc = ReadCliYear(QStringLiteral("import"), args, parsed, year, out, err); rc >= 0)
        return rc;
    const QString name = parsed.Positional().at(1);
    QFile file(name);
    // An unreadable file counts as a wrong argument (exit 2) and is caught before any year is
    // opened.
    if (!file.open(QIODevice::ReadOnly)) {
        err << "orvanta: cannot read " << name << ": " << file.errorString() << "\n";
        return 2;
    }
    // The whole file is decoded at once, and a single invalid sequence sets hasError, so the file
    // is refused before the year is opened.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(file.readAll());
    if (utf8.hasError()) {
        err << "orvanta: " << name << " is not UTF-8 text; nothing was booked\n";
        return 2;
    }
    try {
        auto dm = OpenExistingYear(dataDir, year, err);
        // Here a missing year returns 2, unlike the other commands, which return 1.
        if (!dm) return 2;
        TImportResult result;
        // The inner try separates layout errors in the file (exit 2) from later errors, which the
        // outer handlers turn into 1. Each refused line is printed and flushed as it is reported.
        try {
            result = ImportBookings(dm->Data(), year, text, [&](const TImportRefusal& r) {
                out << "line " << r.Line << ": " << r.Reason << "\n" << Qt::flush;
            });
        } catch (const OrvError& e) {
            // The file's layout: nothing was booked.
            err << "orvanta: " << name << ": " << e.message() << "\n";
            return 2;
        }
        dm->Data().Disconnect();
        out << result.Booked << " booked, " << result.Refused.size() << " refused\n";
        // 0 only when every line was booked; one refused line makes it 1.
        return result.Refused.isEmpty() ? 0 : 1;
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
    }
    return 1;
}

namespace {

// Reads the find command's arguments as the parser found them into the year
// and the criteria; an empty result means they are right.
QString ParseFind(const TCliArgs& args, int& year, TFindCriteria& c) {
    const auto value = [&](const char* name) { return args.Value(QLatin1String(name)); };
    const QString amount = value("amount"), min = value("min"), max = value("max"),
                  from = value("from"), to = value("to"), activity = value("activity"),
                  kind = value("kind"), account = value("account");
    c.BillNo = value("bill");
    c.Text = value("text");
    const bool exact = args.IsSet(QStringLiteral("exact"));
    const bool hasBill = args.IsSet(QStringLiteral("bill"));
    const QString yearText = args.Positional().at(0);
    if (!ParseYearText(yearText, year)) return QStringLiteral("not a fiscal year: ") + yearText;
    // --exact is refused unless --bill was given.
    if (exact && !hasBill) return QStringLiteral("--exact belongs to --bill");
    c.BillExact = exact;

    // Parses the trimmed text into the given optional and rejects text that does not parse or a
    // negative amount; zero passes.
    const auto amountOf = [](const QString& text, std::optional<Money>& into) {
        into = Money::parse(text.trimmed());
        return into && !into->isNegative();
    };
    if (!amount.isEmpty() && (!min.isEmpty() || !max.isEmpty()))
        return QStringLiteral("give --amount or --min/--max, not both");
    // --amount sets both bounds: --amount 150 gives Min = Max = 150.
    if (!amount.isEmpty()) {
        if (!amountOf(amount, c.MinAmount)) return QStringLiteral("not an amount: ") + amount;
        c.MaxAmount = c.MinAmount;
    }
    if (!min.isEmpty() && !amountOf(min, c.MinAmount))
        return QStringLiteral("not an amount: ") + min;
    if (!max.isEmpty() && !amountOf(max, c.MaxAmount))
        return QStringLiteral("not an amount: ") + max;

    // Each date is checked as a date and against the year, but stored as the text given. The
    // comparison below is on these texts, which for eight-digit texts such as 25670101 and
    // 25671231 matches date order.
    for (const auto& [text, into] : {std::pair{from, &c.DateFrom}, std::pair{to, &c.DateTo}}) {
        if (text.isEmpty()) continue;
        QDate date;
        if (!ParseDateText(text, date)) return QStringLiteral("not a date: ") + text;
        if (!DateInFiscalYear(date, year))
            return text + QStringLiteral(": ") + DateOutsideYearMessage(year);
        *into = text;
    }
    if (!c.DateFrom.isEmpty() && !c.DateTo.isEmpty() && c.DateFrom > c.DateTo)
        return QStringLiteral("--from is after --to");

    if (!activity.isEmpty()) {
        // Accepts "12" or "12/3": "12/3" gives Main 12 and Sub 3. Main must be positive, while Sub
        // takes any digits, including 0.
        static const QRegularExpression re(QStringLiteral("^(\\d+)(?:/(\\d+))?$"));
        const QRegularExpressionMatch m = re.match(activity);
        if (!m.hasMatch() || m.captured(1).toLongLong() <= 0)
            return QStringLiteral("not an activity: ") + activity;
        c.Main = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty()) c.Sub = m.captured(2).toLongLong();
    }
    bool ok = false;
    if (!kind.isEmpty()) {
        c.Kind = kind.toInt(&ok);
        // A kind counts only when LineKindName has a name for it.
        if (!ok || LineKindName(c.Kind).isEmpty())
            return QStringLiteral("not a kind of line: ") + kind;
    }
    if (!account.isEmpty()) {
        c.Account = account.toLongLong(&ok);
        if (!ok || c.Account <= 0) return QStringLiteral("not a record number: ") + account;
    }
    // A search with no condition at all is refused as a wrong argument.
    if (c.IsEmpty()) return QStringLiteral("give at least one condition");
    return QString();
}

} // namespace

int RunFindCommand(const QString& dataDir, const QStringList& args, QTextStream& out,
                   QTextStream& err) {
    const QString command = QStringLiteral("find");
    TCliArgs parsed;
    if (const int rc = ReadCliArgs(command, args, parsed, out, err); rc >= 0) return rc;
    int year = 0;
    TFindCriteria criteria;
    const QString wrong = ParseFind(parsed, year, criteria);
    if (!wrong.isEmpty()) return CliWrongArgument(command, wrong, err);
    try {
        auto dm = OpenExistingYear(dataDir, year, err, true);
        if (!dm) return 1;
        // The matches are printed one line each after disconnecting; no match prints nothing and
        // still exits 0.
        const QList<TFoundLine> rows = FindLines(dm->Data(), criteria);
        dm->Data().Disconnect();
        for (const QString& line : FoundLinesText(rows))
            out << line << "\n";
    } catch (const OrvError& e) {
        err << "orvanta: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
