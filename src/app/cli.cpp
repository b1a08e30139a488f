/*
 * Runs the program's command-line interface, driven by one static table of commands (name,
 * arguments, options, help texts, whether it draws pages, handler) from which the parsing, the
 * usage lines, the help pages, the overall usage and the roff man page are all built. RunCli
 * parses the program's own options, looks the first remaining word up in the table and hands the
 * rest to that command's handler. Each handler first calls ReadCliArgs or ReadCliYear, which
 * answer -1 to go on or an exit code to stop with. Exit codes are 0 for success, 1 for a failure
 * reported on standard error and 2 for wrong arguments.
 */
#include "cli.h"

#include "app/exportcli.h"
#include "app/historycli.h"
#include "app/ledgercli.h"
#include "app/reportcli.h"
#include "app/yearcli.h"
#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/installsettings.h"
#include "data/datamodule.h"
#include "ledger/opencode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <termios.h>
#include <unistd.h>

namespace {

int CmdOpenYear(CliContext& c) {
    TCliArgs a;
    int year = 0;
    // A result of 0 or more means help was shown (0) or the arguments were refused (2), and the
    // command ends with that code; -1 means the year was read.
    if (const int rc = ReadCliYear(QStringLiteral("open-year"), c.args, a, year, *c.out, *c.err);
        rc >= 0)
        return rc;
    try {
        // The data module is scoped to the try block, so any failure while opening, normalising or
        // recording the year is caught below.
        TDatFrm dm(c.dataDir);
        dm.OpenYear(year);
        dm.NormaliseLinks();
        dm.WriteLastYear(year);
        *c.out << dm.Data().ConnectedDatabase() << "\n";
        // The database is disconnected explicitly once its path has been printed, before the data
        // module goes out of scope.
        dm.Data().Disconnect();
    } catch (const OrvError& e) {
        *c.err << "orvanta: " << e.message() << "\n";
        // An OrvError carries its own message; any other standard exception is reported by its
        // what() text; both end with exit code 1.
        return 1;
    } catch (const std::exception& e) {
        *c.err << "orvanta: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// Reads one line of standard input: the password, which never appears on
// the command line (where other users and the shell history could see it).
// At a terminal it asks without echoing what is typed.
QString ReadPasswordLine(QTextStream& err, const char* prompt = "Password: ") {
    // Echo is changed only when standard input is a terminal; piped input such as "< password" is
    // read as it comes, with no prompt.
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        // Only ECHO is cleared, so canonical mode stays: the line is still edited as usual and
        // ends at Enter. TCSAFLUSH also discards input typed before the prompt.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        // The prompt goes to the error stream, so standard output carries only the command's
        // result.
        err << prompt << Qt::flush;
    }
    QFile in;
    QByteArray line;
    // The read is bounded by a fixed length. If standard input cannot be opened, the line stays
    // empty.
    if (in.open(stdin, QIODevice::ReadOnly)) line = in.readLine(256);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so a newline is written to keep later output off the
        // prompt's line.
        err << "\n" << Qt::flush;
    }
    // Only trailing line ends are stripped; for example "abc\r\n" becomes "abc". Spaces inside or
    // around the text are kept, and an empty line gives an empty string.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

int CmdWriteConnect(CliContext& c) {
    const QString command = QStringLiteral("write-connect");
    TCliArgs a;
    if (const int rc = ReadCliArgs(command, c.args, a, *c.out, *c.err); rc >= 0) return rc;
    const QStringList args = a.Positional();
    // ReadCliArgs has checked that at least KIND is present, so at(0) exists. The kind is lowered,
    // so "MySQL" is accepted too.
    const QString kindName = args.at(0).toLower();
    TConnectRecord r;
    // Each kind has a fixed count of words: embedded 1, firebird 4 (with FOLDER), mysql 3 and
    // private-mysql 1. For example "mysql HOST" has two words and is refused with the list of
    // forms.
    if (kindName == QLatin1String("embedded") && args.size() == 1) {
        r.DataType = tdtEmbed;
    } else if (kindName == QLatin1String("firebird") && args.size() == 4) {
        r.DataType = tdtFirebird;
        r.Database = args.at(3);
    } else if (kindName == QLatin1String("mysql") && args.size() == 3) {
        r.DataType = tdtWinMySQL;
    } else if (kindName == QLatin1String("private-mysql") && args.size() == 1) {
        r.DataType = tdtLXMySQL; // the program's own server: no host, login or password to keep
    } else {
        return CliWrongArgument(command,
                                QStringLiteral("give embedded, firebird HOST USER FOLDER, mysql "
                                               "HOST USER or private-mysql"),
                                *c.err);
    }
    // Only firebird and mysql name a server, so only they take a host, a login and a password read
    // from standard input.
    if (r.DataType != tdtEmbed && r.DataType != tdtLXMySQL) {
        r.HostName = args.at(1);
        r.UserName = args.at(2);
        r.Password = ReadPasswordLine(*c.err);
    }
    // Limits are counted in UTF-8 bytes, not characters. A Thai character takes three bytes, so a
    // password of 14 Thai characters is 42 bytes and is refused against the limit of 40.
    struct Limit {
        const char* what;
        const QString* text;
        int bytes;
    };
    for (const Limit& l : {Limit{"host name", &r.HostName, 50}, Limit{"user name", &r.UserName, 40},
                           Limit{"password", &r.Password, 40}, Limit{"folder", &r.Database, 150}}) {
        // An unused field is empty, so it passes every limit.
        if (l.text->toUtf8().size() > l.bytes) {
            *c.err << "orvanta: the " << l.what << " is longer than " << l.bytes << " bytes\n";
            return 2;
        }
    }
    // With no --data-dir the default data folder is used. The folder is created if missing, so the
    // file can be written into a new installation.
    const QString folder = c.dataDir.isEmpty() ? TDatFrm::DefaultDataFolder() : c.dataDir;
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QLatin1String(ConnectFileName));
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any earlier CONNECT.conf untouched.
    QSaveFile f(file);
    // The record is written only when the encoded bytes are exactly TConnectRecord::Size long. The
    // owner-only permissions are set before the commit that makes the file visible.
    if (!f.open(QIODevice::WriteOnly) || f.write(r.encode()) != TConnectRecord::Size ||
        // The file holds a password: only its owner may read it.
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !f.commit()) {
        *c.err << "orvanta: cannot write " << file << ": " << f.errorString() << "\n";
        return 1;
    }
    *c.out << file << "\n";
    return 0;
}

// Each of these handlers passes the data folder, the command's arguments (its name already
// removed) and both streams on to a runner that reads the arguments itself.
int CmdReport(CliContext& c) {
    return RunReportCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdExport(CliContext& c) {
    return RunExportCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdRecalc(CliContext& c) {
    return RunRecalcCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdImport(CliContext& c) {
    return RunImportCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdCheck(CliContext& c) {
    return RunCheckCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdFind(CliContext& c) {
    return RunFindCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdCloseYear(CliContext& c) {
    return RunCloseYearCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdBackup(CliContext& c) {
    return RunBackupCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdRestore(CliContext& c) {
    return RunRestoreCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdHistory(CliContext& c) {
    return RunHistoryCommand(c.dataDir, c.args, *c.out, *c.err);
}
int CmdAutoBackup(CliContext& c) {
    return RunAutoBackupCommand(c.dataDir, c.args, *c.out, *c.err);
}

// The installation's master code: an administrator sets a new one, or clears
// it (an empty line) so that only each year's own code opens the program.
// The code is read from standard input, never from the command line, where
// other users (ps) and the shell history would see it.
int CmdMasterCode(CliContext& c) {
    // master-code takes no arguments, so any positional word is refused as a wrong count.
    TCliArgs a;
    if (const int rc = ReadCliArgs(QStringLiteral("master-code"), c.args, a, *c.out, *c.err);
        rc >= 0)
        return rc;
    // The code is read like a password, without echo at a terminal.
    const QString code = ReadPasswordLine(*c.err, "New master code: ");
    try {
        SetMasterCode(code);
    } catch (const OrvError& e) {
        *c.err << "orvanta: " << e.message() << "\n";
        return 1;
    }
    *c.out << (code.trimmed().isEmpty() ? "master code disabled" : "master code changed") << "\n";
    return 0;
}

} // namespace

// Reads an eight-digit Buddhist-era date, YYYYMMDD. For example "25690930" gives 30 September 2026
// (2569 − 543 = 2026).
bool ParseDateText(const QString& text, QDate& date) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return false;
    const int year = m.captured(1).toInt(), month = m.captured(2).toInt(),
              day = m.captured(3).toInt();
    // Years before 2400 and months outside 1..12 are refused here. A day past the month's end is
    // left to QDate: "25690231" builds an invalid date, so the result is false.
    if (year < 2400 || month < 1 || month > 12 || day < 1) return false;
    // The date is written even when it turns out invalid, so callers must go by the result.
    date = QDate(year - 543, month, day);
    return date.isValid();
}

// The year is written even when the result is false. The accepted range is IsFiscalYear's,
// kFirstFiscalYear to kLastFiscalYear as the message below says.
bool ParseYearText(const QString& text, int& year) {
    bool ok = false;
    year = text.toInt(&ok);
    return ok && IsFiscalYear(year);
}

QString NotAYearMessage(const QString& text) {
    return QStringLiteral("not a year: %1 (a fiscal year from %2 to %3)")
        .arg(text)
        .arg(kFirstFiscalYear)
        .arg(kLastFiscalYear);
}

namespace {

// The YEAR argument shared by most commands of the table.
const TCliArgument kYear{QStringLiteral("YEAR"),
                         QStringLiteral("the fiscal year (Buddhist era), e.g. 2569")};

// The fields are the option's name, its value name, its help and the phrase used in "--NAME needs
// ...", here "a date".
TCliOptionSpec DateOption(const QString& name, const QString& help) {
    return {name, QStringLiteral("YYYYMMDD"), help, QStringLiteral("a date")};
}

TCliOptionSpec FileOption(const QString& name, const QString& help) {
    return {name, QStringLiteral("FILE"), help, QStringLiteral("a file name")};
}

} // namespace

const QList<CliCommand>& CliCommands() {
    // Built once on first use. Its order is the order of CliUsage and of the man page. Each entry
    // holds the name, arguments, options, summary, wrong-count message, details, whether it draws
    // pages and the handler. A summary's further lines start with six spaces: CliUsage prints them
    // as they stand, CliCommandHelp removes the indent and Roff joins them into one line.
    static const QList<CliCommand> commands = {
        {QStringLiteral("open-year"),
         {kYear},
         {},
         QStringLiteral(
             "open the year's database, creating and upgrading it as needed, and print its path"),
         {},
         {},
         false,
         CmdOpenYear},
        {QStringLiteral("write-connect"),
         {{QStringLiteral("KIND"), QStringLiteral("embedded, firebird, mysql or private-mysql")},
          {QStringLiteral("HOST"), QStringLiteral("the server (firebird, mysql)"), true},
          {QStringLiteral("USER"), QStringLiteral("the login on the server (firebird, mysql)"),
           true},
          {QStringLiteral("FOLDER"),
           QStringLiteral("where the year databases live on the server (firebird)"), true}},
         {},
         QStringLiteral(
             "write CONNECT.conf for the embedded engine, a Firebird server (FOLDER: where the\n"
             "      year databases live on the server), a MySQL server (the password is read\n"
             "      from standard input) or the program's own private MySQL server in DIR/mysql"),
         {},
         QStringLiteral(
             "forms:\n"
             "  orvanta [--data-dir DIR] write-connect embedded\n"
             "  orvanta [--data-dir DIR] write-connect firebird HOST USER FOLDER   < password\n"
             "  orvanta [--data-dir DIR] write-connect mysql HOST USER            < password\n"
             "  orvanta [--data-dir DIR] write-connect private-mysql\n"),
         false,
         CmdWriteConnect},
        {QStringLiteral("report"),
         {kYear, {QStringLiteral("KIND"), QStringLiteral("the report, one of the kinds below")}},
         {DateOption(QStringLiteral("from"),
                     QStringLiteral("the first day (default: the fiscal year's first)")),
          DateOption(QStringLiteral("to"),
                     QStringLiteral("the last day (default: the fiscal year's last)")),
          {QStringLiteral("activity"), QStringLiteral("MAIN[/SUB]"),
           QStringLiteral("the activity of a register (record numbers)"),
           QStringLiteral("MAIN or MAIN/SUB")},
          {QStringLiteral("record"), QStringLiteral("N"),
           QStringLiteral("the record the report is of (reports 1, 19, 20)"),
           QStringLiteral("a record number")},
          {QStringLiteral("all-activities"),
           {},
           QStringLiteral("report 7: every activity, not "
                          "only those holding money")},
          {QStringLiteral("blank-zeros"),
           {},
           QStringLiteral("report 7: zero amounts left empty (default: 0.00)")},
          {QStringLiteral("account"), QStringLiteral("N"),
           QStringLiteral("report 18: the bank account (its record number)"),
           QStringLiteral("a record number")},
          {QStringLiteral("month"), QStringLiteral("M"),
           QStringLiteral("report 18: the month (1..12) of the fiscal year reconciled"),
           QStringLiteral("a month (1..12)")},
          {QStringLiteral("officer"), QStringLiteral("NAME"),
           QStringLiteral("report 12: the finance officer (default: the one last printed)"),
           QStringLiteral("a name"), true},
          FileOption(QStringLiteral("pdf"), QStringLiteral("the PDF file written")),
          {QStringLiteral("pdf-dir"), QStringLiteral("DIR"),
           QStringLiteral("KIND all: the folder the PDFs are written into"),
           QStringLiteral("a folder")}},
         QStringLiteral("compose a report of the year (a report number 0 .. 20, register, "
                        "register-by-category)\n"
                        "      and write it as a PDF file, or every report with \"all --pdf-dir "
                        "DIR\";\n"
                        "      \"orvanta report --help\" tells more"),
         QStringLiteral("give a year and a report kind"),
         ReportCommandDetails(),
         true,
         CmdReport},
        {QStringLiteral("export"),
         {kYear,
          {QStringLiteral("WHAT"),
           QStringLiteral("daily (the daily balance sheet of one day), cashbook (the cash\n"
                          "book), vouchers (the register of payment vouchers), guarantees\n"
                          "(the contract-guarantee register, takes no dates)")}},
         {DateOption(QStringLiteral("from"),
                     QStringLiteral("the first day (default: the fiscal year's first)")),
          DateOption(QStringLiteral("to"),
                     QStringLiteral("the last day (default: the fiscal year's last)")),
          FileOption(QStringLiteral("xlsx"), QStringLiteral("the spreadsheet file written"))},
         QStringLiteral(
             "write a register of the year as a spreadsheet (WHAT: daily, cashbook, vouchers,\n"
             "      guarantees); \"orvanta export --help\" tells more"),
         QStringLiteral("give the year and what to export"),
         QStringLiteral("dates: Buddhist-era date texts; by default the whole fiscal year (daily: "
                        "its last\n"
                        "day, or the day given with --from or --to)\n"),
         false,
         CmdExport},
        {QStringLiteral("import"),
         {kYear, {QStringLiteral("FILE"), QStringLiteral("the CSV file (UTF-8)")}},
         {},
         QStringLiteral(
             "book the receipts and payments of a CSV file with the header\n"
             "      date,document,activity,kind,purse,amount,account,category,description\n"
             "      (exit 1 when a row was refused; each refused row is listed with its line)"),
         {},
         {},
         false,
         CmdImport},
        {QStringLiteral("recalc"),
         {kYear},
         {},
         QStringLiteral("recompute every stored balance of the year from its ledger lines"),
         {},
         {},
         false,
         CmdRecalc},
        {QStringLiteral("check"),
         {kYear},
         {},
         QStringLiteral(
             "list stored balances that differ from a full recomputation (exit 1 when any)"),
         {},
         {},
         false,
         CmdCheck},
        {QStringLiteral("find"),
         {kYear},
         {{QStringLiteral("bill"), QStringLiteral("TEXT"),
           QStringLiteral("the document number contains TEXT"),
           QStringLiteral("a document number")},
          {QStringLiteral("exact"), {}, QStringLiteral("with --bill: the document number is TEXT")},
          {QStringLiteral("text"), QStringLiteral("TEXT"),
           QStringLiteral("the description contains TEXT"), QStringLiteral("a text")},
          {QStringLiteral("amount"), QStringLiteral("A"),
           QStringLiteral("the amount is A (a plain amount, no grouping commas)"),
           QStringLiteral("an amount")},
          {QStringLiteral("min"), QStringLiteral("A"), QStringLiteral("the amount is at least A"),
           QStringLiteral("an amount")},
          {QStringLiteral("max"), QStringLiteral("B"), QStringLiteral("the amount is at most B"),
           QStringLiteral("an amount")},
          DateOption(QStringLiteral("from"), QStringLiteral("lines of this day or later")),
          DateOption(QStringLiteral("to"), QStringLiteral("lines of this day or earlier")),
          {QStringLiteral("activity"), QStringLiteral("MAIN[/SUB]"),
           QStringLiteral("lines of the activity (record numbers; MAIN/0: its own lines only)"),
           QStringLiteral("MAIN or MAIN/SUB")},
          {QStringLiteral("kind"), QStringLiteral("K"),
           QStringLiteral("lines of the kind: 1 receipt, 2 payment, 3 bank move, 4 parent\n"
                          "agency, 5 refund, 6 repayment, 7 opening, 11 guarantee, 12 state\n"
                          "revenue, 13/14 borrowing in/out"),
           QStringLiteral("a kind of line")},
          {QStringLiteral("account"), QStringLiteral("N"),
           QStringLiteral("lines with a passbook row in the bank account"),
           QStringLiteral("a record number")}},
         QStringLiteral(
             "print the ledger lines that meet every condition, tab-separated with a header line\n"
             "      (texts match in any letter case; at least one condition)"),
         QStringLiteral("give one year"),
         {},
         false,
         CmdFind},
        {QStringLiteral("close-year"),
         {kYear},
         {},
         QStringLiteral("close YEAR into YEAR+1: create the next year with every balance and open "
                        "item carried\n"
                        "      (refused when YEAR+1 holds bookings of its own)"),
         {},
         {},
         false,
         CmdCloseYear},
        {QStringLiteral("backup"),
         {kYear, {QStringLiteral("FILE"), QStringLiteral("the copy written")}},
         {},
         QStringLiteral(
             "write a consistent copy of the year to FILE (taken while the program may work)"),
         {},
         {},
         false,
         CmdBackup},
        {QStringLiteral("restore"),
         {{QStringLiteral("FILE"), QStringLiteral("the copy brought back")}},
         {{QStringLiteral("year"), QStringLiteral("YEAR"),
           QStringLiteral("the year it becomes (default: the year the copy or its name names)"),
           QStringLiteral("a year")},
          {QStringLiteral("replace"),
           {},
           QStringLiteral("replace an existing year (it is kept under a backup name)")}},
         QStringLiteral(
             "bring a copy back as YEAR (default: the year the copy or its name names); an "
             "existing\n"
             "      year is replaced only with --replace and is kept under a backup name"),
         {},
         {},
         false,
         CmdRestore},
        {QStringLiteral("auto-backup"),
         {kYear},
         {},
         QStringLiteral(
             "keep a dated copy of the year in the data folder's backup folder (the newest\n"
             "      Backup/Keep of the settings file, 10 by default; 0 turns it off)"),
         {},
         {},
         false,
         CmdAutoBackup},
        {QStringLiteral("history"),
         {kYear},
         {DateOption(QStringLiteral("from"), QStringLiteral("changes made on this day or later")),
          DateOption(QStringLiteral("to"), QStringLiteral("changes made on this day or earlier")),
          FileOption(QStringLiteral("csv"),
                     QStringLiteral("the CSV file written (default: standard output)")),
          FileOption(QStringLiteral("pdf"), QStringLiteral("the change log printed as PDF"))},
         QStringLiteral(
             "list the year's changes (who, when, which form, the record before and after) as "
             "CSV\n"
             "      on standard output or in FILE, or print the change log as a PDF file"),
         QStringLiteral("give a year"),
         {},
         true,
         CmdHistory},
        {QStringLiteral("master-code"),
         {},
         {},
         QStringLiteral(
             "set the installation's master code (stored hashed), read from standard input;\n"
             "      an empty line disables it"),
         QStringLiteral("the new code is read from standard input, never from the command line"),
         {},
         false,
         CmdMasterCode},
    };
    return commands;
}

// Linear search by exact, case-sensitive name. The returned pointer points into the static table,
// so it stays valid for the program's life.
const CliCommand* FindCliCommand(const QString& name) {
    for (const CliCommand& c : CliCommands())
        if (c.name == name) return &c;
    return nullptr;
}

namespace {

// 32 characters long, so a command's first synopsis word starts at column 32.
const QString kProgramUsage = QStringLiteral("usage: orvanta [--data-dir DIR] ");

QString Synopsis(const TCliArgument& a) {
    // An optional argument is bracketed, e.g. "[HOST]".
    return a.optional ? u'[' + a.name + u']' : a.name;
}

QString Synopsis(const TCliOptionSpec& o) {
    // For example "[--from YYYYMMDD]" for an option with a value and "[--exact]" for a flag.
    return QStringLiteral("[--%1%2]")
        .arg(o.name, o.valueName.isEmpty() ? QString() : u' ' + o.valueName);
}

QString OptionTerm(const TCliOptionSpec& o) {
    // The same as the synopsis but without brackets, e.g. "--pdf FILE", as the help rows list it.
    return QStringLiteral("--") + o.name + (o.valueName.isEmpty() ? QString() : u' ' + o.valueName);
}

// The pieces "NAME ARG [ARG] [--option VALUE]" of a command's usage.
QStringList SynopsisWords(const CliCommand& c) {
    QStringList words{c.name};
    for (const TCliArgument& a : c.arguments)
        words << Synopsis(a);
    for (const TCliOptionSpec& o : c.options)
        words << Synopsis(o);
    return words;
}

// Rows "  TERM   help" with the help of several lines aligned.
QString Rows(const QList<std::pair<QString, QString>>& rows) {
    // The term column is as wide as the longest term, but at most 24.
    qsizetype width = 0;
    for (const auto& [term, help] : rows)
        width = std::max(width, term.size());
    // Help starts at column width + 4 (two spaces of indent, the term, two spaces). For terms
    // "--from YYYYMMDD" (15) and "-h, --help" (10), width is 15 and help starts at column 19.
    width = std::min<qsizetype>(width, 24);
    QString text;
    for (const auto& [term, help] : rows) {
        text += QStringLiteral("  ") + term;
        const QString indent(width + 4, u' ');
        const QStringList lines = help.split(u'\n');
        // A term over the cap puts its help on the next line, at the same indent as every later
        // help line.
        if (term.size() > width)
            text += u'\n' + indent;
        else
            text += QString(width - term.size() + 2, u' ');
        text += lines.join(u'\n' + indent) + u'\n';
    }
    return text;
}

// The option as the table has it, named by an argument ("--name=x" or "-x").
const TCliOptionSpec* OptionOf(const CliCommand& c, const QString& name) {
    // Matched by the name without dashes, e.g. "from" for "--from".
    for (const TCliOptionSpec& o : c.options)
        if (o.name == name) return &o;
    return nullptr;
}

// What is wrong with arguments the parser refused, said as the first
// argument in the order given that it could not take.
QString ParseProblem(const CliCommand& c, const QCommandLineParser& p, const QStringList& args) {
    // Walks the arguments the way QCommandLineParser reads them, to name the first one it could
    // not take.
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // After "--" every argument is positional, so nothing more is checked.
        if (arg == QLatin1String("--")) break;
        // Plain words and a lone "-" are positional arguments.
        if (!arg.startsWith(u'-') || arg.size() == 1) continue;
        // For "--to=25690930" the option as spelled is "--to".
        const QString spelled = arg.section(u'=', 0, 0);
        // Help is registered with the parser but is not in the table, so it is matched here by its
        // two spellings.
        const bool help = spelled == QLatin1String("-h") || spelled == QLatin1String("--help");
        const TCliOptionSpec* o =
            spelled.startsWith(QLatin1String("--")) ? OptionOf(c, spelled.mid(2)) : nullptr;
        if (!o && !help) return QStringLiteral("unknown option ") + spelled;
        const bool valued = o && !o->valueName.isEmpty();
        // For example "--exact=1" is refused because --exact is a flag.
        if (arg.contains(u'=') && !valued) return spelled + QStringLiteral(" takes no value");
        if (valued && !arg.contains(u'=')) {
            // A valued option given last has nothing after it, e.g. "--pdf needs a file name".
            if (i + 1 >= args.size()) return spelled + QStringLiteral(" needs ") + o->needs;
            // The next argument is the value even if it starts with a dash, as the parser takes
            // it, so it must not be checked as an option.
            ++i; // its value, whatever it looks like
        }
    }
    // When the walk finds nothing wrong, the parser's own error text is used.
    return p.errorText();
}

} // namespace

// Returns -1 when the command may go on, 0 after printing its help, and 2 after reporting wrong
// arguments.
int ReadCliArgs(const QString& command, const QStringList& args, TCliArgs& into, QTextStream& out,
                QTextStream& err) {
    const CliCommand* c = FindCliCommand(command);
    // The command must be in the table; every caller passes its own name.
    Q_ASSERT(c);
    QCommandLineParser& p = into.m_parser;
    // A single-dash word is read as short options, so "-h" means help.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    p.addOption(help);
    for (const TCliOptionSpec& o : c->options)
        p.addOption(QCommandLineOption(o.name, o.help, o.valueName));
    // The parser takes the first element as the program name, so one is put in front of the
    // command's arguments.
    const bool parsed = p.parse(QStringList{QStringLiteral("orvanta")} + args);
    // Help is checked before the parse result, so --help is answered even when other arguments are
    // wrong, as long as the parser saw it.
    if (p.isSet(help)) {
        out << CliCommandHelp(*c);
        return 0;
    }
    if (!parsed) return CliWrongArgument(command, ParseProblem(*c, p, args), err);
    // An empty value such as "--pdf=" is refused unless the option allows it (emptyOk), as
    // --officer does.
    for (const TCliOptionSpec& o : c->options) {
        if (o.valueName.isEmpty() || o.emptyOk || !p.isSet(o.name)) continue;
        for (const QString& v : p.values(o.name))
            if (v.isEmpty())
                return CliWrongArgument(command,
                                        QStringLiteral("--%1 needs %2").arg(o.name, o.needs), err);
    }
    // Only non-optional arguments are required. For example write-connect needs one (KIND) and
    // takes at most four.
    qsizetype required = 0;
    for (const TCliArgument& a : c->arguments)
        if (!a.optional) ++required;
    const qsizetype given = p.positionalArguments().size();
    if (given < required || given > c->arguments.size()) {
        // The command's own wrong-count message comes first when it has one, then its usage.
        if (!c->wrongCount.isEmpty()) err << "orvanta: " << c->wrongCount << "\n";
        err << CliCommandUsage(*c);
        return 2;
    }
    return -1;
}

int ReadCliYear(const QString& command, const QStringList& args, TCliArgs& into, int& year,
                QTextStream& out, QTextStream& err) {
    if (const int rc = ReadCliArgs(command, args, into, out, err); rc >= 0) return rc;
    // Used only for commands whose first argument is YEAR. The required-count check guarantees
    // at(0) exists.
    const QString text = into.Positional().at(0);
    if (!ParseYearText(text, year)) return CliWrongArgument(command, NotAYearMessage(text), err);
    return -1;
}

int CliWrongArgument(const QString& command, const QString& problem, QTextStream& err) {
    // Always returns 2. The usage is added only when the command is in the table.
    err << "orvanta: " << problem << "\n";
    if (const CliCommand* c = FindCliCommand(command)) err << CliCommandUsage(*c);
    return 2;
}

QString CliCommandUsage(const CliCommand& c) {
    // Wrapped before the 80th column, each further line indented.
    QString text = kProgramUsage;
    qsizetype column = text.size();
    bool first = true;
    for (const QString& word : SynopsisWords(c)) {
        // A word that would pass column 79 goes to a new line indented 7 columns, under "orvanta".
        // Words are never split, so a longer word still overruns.
        if (!first && column + 1 + word.size() > 79) {
            text += QStringLiteral("\n       ");
            column = 7;
        } else if (!first) {
            text += u' ';
            ++column;
        }
        text += word;
        column += word.size();
        first = false;
    }
    return text + u'\n';
}

QString CliCommandHelp(const CliCommand& c) {
    static const QRegularExpression continuation(QStringLiteral("\\n\\s+"));
    // The summary's continuation indents are removed here; this page has its own layout.
    QString text = CliCommandUsage(c) + u'\n' + QString(c.summary).replace(continuation, "\n") +
                   QStringLiteral("\n");
    QList<std::pair<QString, QString>> arguments, options;
    for (const TCliArgument& a : c.arguments)
        arguments.append({a.name, a.help});
    for (const TCliOptionSpec& o : c.options)
        options.append({OptionTerm(o), o.help});
    // -h/--help is always listed, after the table's options.
    options.append({QStringLiteral("-h, --help"), QStringLiteral("show this help and exit")});
    if (!arguments.isEmpty()) text += QStringLiteral("\narguments:\n") + Rows(arguments);
    text += QStringLiteral("\noptions:\n") + Rows(options);
    // Details are added as written, with no reflowing.
    if (!c.details.isEmpty()) text += u'\n' + c.details;
    return text;
}

QString CliUsage() {
    // Only the program's own options are listed here; each command's options show in its own help.
    QString u = QStringLiteral(
        "usage: orvanta [--data-dir DIR] [COMMAND ARGS...]\n"
        "\n"
        "Without a command the desktop program starts.\n"
        "\n"
        "options:\n"
        "  --help            show this help and exit\n"
        "  --version         show the version and exit\n"
        "  --data-dir DIR    keep the year databases in DIR (default: $ORVANTA_DATA, else the\n"
        "                    settings' [Data] Folder, else ~/.local/share/orvanta)\n"
        "\n"
        "commands (\"orvanta COMMAND --help\" lists the options of one):\n");
    for (const CliCommand& c : CliCommands()) {
        QStringList words{c.name};
        for (const TCliArgument& a : c.arguments)
            words << Synopsis(a);
        // A command with options shows "[OPTIONS]" rather than each option, to keep the list
        // short.
        if (!c.options.isEmpty()) words << QStringLiteral("[OPTIONS]");
        // The summary keeps its six-space continuation lines, which line up under its first line.
        u += QStringLiteral("  %1\n      %2\n").arg(words.join(u' '), c.summary);
    }
    return u;
}

namespace {
// Text for roff: backslashes and hyphens escaped, a line never starting
// with a control character, the help's continuation lines joined.
QString Roff(QString text) {
    // Backslashes are escaped before hyphens, so the backslash of each added "\-" is not escaped
    // again.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    static const QRegularExpression continuation(QStringLiteral("\\n\\s*"));
    // Every line break, with or without indent, becomes one space, so a summary reads as a single
    // paragraph.
    text.replace(continuation, QStringLiteral(" "));
    // A leading dot or apostrophe would start a roff request; the zero-width "\&" keeps it as
    // text.
    if (text.startsWith(u'.') || text.startsWith(u'\'')) text.prepend(QStringLiteral("\\&"));
    return text;
}
} // namespace

// The header's date field is left empty; the version comes from ORVANTA_VERSION.
QString CliManPage() {
    QString m =
        QStringLiteral(
            ".TH ORVANTA 1 \"\" \"orvanta %1\" \"User Commands\"\n"
            ".SH NAME\n"
            "orvanta \\- budget-control registers of a Thai government sub-unit\n"
            ".SH SYNOPSIS\n"
            ".B orvanta\n"
            "[\\fB\\-\\-data\\-dir\\fR \\fIDIR\\fR] [\\fICOMMAND\\fR \\fIARGS\\fR...]\n"
            ".SH DESCRIPTION\n"
            "Without a command the desktop program starts. Each fiscal year (Buddhist era,\n"
            "October to September) has a database of its own in the data folder.\n"
            "A user's guide in Thai is installed as\n"
            ".IR /usr/share/doc/orvanta/orvanta\\-guide.pdf .\n"
            ".SH OPTIONS\n"
            ".TP\n.B \\-\\-help\nshow the help and exit\n"
            ".TP\n.B \\-\\-version\nshow the version and exit\n"
            ".TP\n.BI \\-\\-data\\-dir \" DIR\"\n"
            "keep the year databases in \\fIDIR\\fR\n"
            ".SH COMMANDS\n"
            "Each command also takes \\fB\\-\\-help\\fR, which shows its arguments and options.\n")
            .arg(QStringLiteral(ORVANTA_VERSION));
    for (const CliCommand& c : CliCommands()) {
        // Each command is a .TP entry: its name in bold, then its synopsis without the name,
        // quoted as one word.
        m += QStringLiteral(".TP\n.BR %1").arg(Roff(c.name));
        const QStringList words = SynopsisWords(c).mid(1);
        if (!words.isEmpty()) m += QStringLiteral(" \" %1\"").arg(Roff(words.join(u' ')));
        m += QStringLiteral("\n%1\n").arg(Roff(c.summary));
        if (c.options.isEmpty()) continue;
        // Options are indented as a block between .RS and .RE. A valued option uses .BI, so the
        // name is bold and the value name italic.
        m += QStringLiteral(".RS\n");
        for (const TCliOptionSpec& o : c.options) {
            const QString name = Roff(QStringLiteral("--") + o.name);
            if (o.valueName.isEmpty())
                m += QStringLiteral(".TP\n.B %1").arg(name);
            else
                m += QStringLiteral(".TP\n.BI %1 \" %2\"").arg(name, Roff(o.valueName));
            m += QStringLiteral("\n%1\n").arg(Roff(o.help));
        }
        m += QStringLiteral(".RE\n");
    }
    m += QStringLiteral(
        ".SH FILES\n"
        ".TP\n.I ~/.local/share/orvanta/\n"
        "the data folder when none is named: ORVANTA\\fIYEAR\\fR.FDB for each fiscal year,\n"
        "checked.dxt (the year opened last), the optional CONNECT.conf and backup/\n"
        ".TP\n.I ~/.config/orvanta/orvanta.ini\n"
        "the installation settings (mode 0600); [Data] Folder names another data folder\n"
        ".TP\n.I /usr/share/orvanta/\n"
        "the empty year database ORVANTA.FD_ and the translations\n"
        ".SH ENVIRONMENT\n"
        ".TP\n.B ORVANTA_DATA\nthe data folder, before the settings\n"
        ".TP\n.B ORVANTA_SETTINGS\nanother settings file\n"
        ".SH EXIT STATUS\n"
        "0 success, 1 failure (a message on standard error), 2 wrong arguments.\n");
    return m;
}

namespace {

// The program's own options, before the command; the command and its
// arguments are the positional arguments (whatever they look like).
struct TTopLevel {
    // The program's own options: help, version and data-dir.
    QCommandLineParser parser;
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    const QCommandLineOption version{QStringLiteral("version")};
    const QCommandLineOption dataDir{QStringLiteral("data-dir"), QString(), QStringLiteral("DIR")};
    bool parsed = false;

    explicit TTopLevel(const QStringList& arguments) {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        // The first positional word stops option parsing, so in "orvanta report 2569 --help" the
        // --help is left to the command.
        parser.setOptionsAfterPositionalArgumentsMode(
            QCommandLineParser::ParseAsPositionalArguments);
        parser.addOptions({help, version, dataDir});
        // An empty argument list still gives the parser a program name, so the parse succeeds with
        // no command.
        parsed =
            parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("orvanta")} : arguments);
    }
    // A folder named: an empty one would quietly mean the program's own.
    bool DataDirMissing() const {
        // "--data-dir ''" or a folder of only spaces counts as missing.
        return parser.isSet(dataDir) && parser.value(dataDir).trimmed().isEmpty();
    }
};

} // namespace

// Decides, without printing or running anything, whether the desktop program starts and whether
// the command draws pages.
TCliStart ClassifyCli(const QStringList& arguments) {
    const TTopLevel top(arguments);
    TCliStart start;
    const QStringList rest = top.parser.positionalArguments();
    // The desktop starts only when the arguments parse, name no command, ask for neither help nor
    // version and give no empty data folder.
    start.desktop = top.parsed && rest.isEmpty() && !top.parser.isSet(top.help) &&
                    !top.parser.isSet(top.version) && !top.DataDirMissing();
    const CliCommand* c = rest.isEmpty() ? nullptr : FindCliCommand(rest.first());
    // Only report and history set drawsPages in the table. An unknown command gives false.
    start.drawsPages = top.parsed && c && c->drawsPages;
    return start;
}

// Returns -1 when no command is given, so the caller starts the desktop program. Otherwise it
// returns the exit code, with dataDir set from --data-dir.
int RunCli(const QStringList& arguments, QString& dataDir, QTextStream& out, QTextStream& err) {
    const TTopLevel top(arguments);
    // Help is answered first, before any parse error.
    if (top.parser.isSet(top.help)) {
        out << CliUsage();
        return 0;
    }
    if (!top.parsed) {
        // The parser gives unknown names without dashes, so one character means "-x" and a longer
        // name "--name".
        const QStringList unknown = top.parser.unknownOptionNames();
        if (!unknown.isEmpty())
            err << "orvanta: unknown option "
                << (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"))
                << unknown.first() << "\n";
        else if (arguments.constLast() == QLatin1String("--data-dir"))
            err << "orvanta: --data-dir needs a folder\n"; // the only option with a value
        else
            err << "orvanta: " << top.parser.errorText() << "\n";
        err << CliUsage();
        return 2;
    }
    if (top.parser.isSet(top.version)) {
        out << "orvanta " << ORVANTA_VERSION << "\n";
        return 0;
    }
    if (top.DataDirMissing()) {
        err << "orvanta: --data-dir needs a folder\n" << CliUsage();
        return 2;
    }
    dataDir = top.parser.value(top.dataDir);
    const QStringList rest = top.parser.positionalArguments();
    if (rest.isEmpty()) return -1;
    // The warning about the settings is given only when a command runs, not for help, version or
    // the desktop.
    const QString damaged = InstallSettingsWarning();
    if (!damaged.isEmpty()) err << "orvanta: warning: " << damaged << "\n";
    if (const CliCommand* c = FindCliCommand(rest.first())) {
        // The command's name is dropped, so the handler sees only its own arguments.
        CliContext ctx{dataDir, rest.mid(1), &out, &err};
        return c->run(ctx);
    }
    err << "orvanta: unknown command " << rest.first() << "\n" << CliUsage();
    return 2;
}
