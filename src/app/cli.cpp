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
    if (c.args.size() != 1) {
        *c.err << "usage: orvanta [--data-dir DIR] open-year YEAR\n";
        return 2;
    }
    bool ok = false;
    const int year = c.args.at(0).toInt(&ok);
    if (!ok || !IsFiscalYear(year)) {
        *c.err << "orvanta: not a year: " << c.args.at(0) << " (a fiscal year from "
               << kFirstFiscalYear << " to " << kLastFiscalYear << ")\n";
        return 2;
    }
    try {
        TDatFrm dm(c.dataDir);
        dm.OpenYear(year);
        dm.NormaliseLinks();
        dm.WriteLastYear(year);
        *c.out << dm.Data().ConnectedDatabase() << "\n";
        dm.Data().Disconnect();
    } catch (const OrvError& e) {
        *c.err << "orvanta: " << e.message() << "\n";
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
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        err << prompt << Qt::flush;
    }
    QFile in;
    QByteArray line;
    if (in.open(stdin, QIODevice::ReadOnly)) line = in.readLine(256);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << "\n" << Qt::flush;
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

int CmdWriteConnect(CliContext& c) {
    const char* usage =
        "usage: orvanta [--data-dir DIR] write-connect embedded\n"
        "       orvanta [--data-dir DIR] write-connect firebird HOST USER FOLDER   < password\n"
        "       orvanta [--data-dir DIR] write-connect mysql HOST USER            < password\n"
        "       orvanta [--data-dir DIR] write-connect private-mysql\n";
    if (c.args.isEmpty()) {
        *c.err << usage;
        return 2;
    }
    const QString kindName = c.args.at(0).toLower();
    TConnectRecord r;
    if (kindName == QLatin1String("embedded") && c.args.size() == 1) {
        r.DataType = tdtEmbed;
    } else if (kindName == QLatin1String("firebird") && c.args.size() == 4) {
        r.DataType = tdtFirebird;
        r.Database = c.args.at(3);
    } else if (kindName == QLatin1String("mysql") && c.args.size() == 3) {
        r.DataType = tdtWinMySQL;
    } else if (kindName == QLatin1String("private-mysql") && c.args.size() == 1) {
        r.DataType = tdtLXMySQL; // the program's own server: no host, login or password to keep
    } else {
        *c.err << usage;
        return 2;
    }
    if (r.DataType != tdtEmbed && r.DataType != tdtLXMySQL) {
        r.HostName = c.args.at(1);
        r.UserName = c.args.at(2);
        r.Password = ReadPasswordLine(*c.err);
    }
    struct Limit {
        const char* what;
        const QString* text;
        int bytes;
    };
    for (const Limit& l : {Limit{"host name", &r.HostName, 50}, Limit{"user name", &r.UserName, 40},
                           Limit{"password", &r.Password, 40}, Limit{"folder", &r.Database, 150}}) {
        if (l.text->toUtf8().size() > l.bytes) {
            *c.err << "orvanta: the " << l.what << " is longer than " << l.bytes << " bytes\n";
            return 2;
        }
    }
    const QString folder = c.dataDir.isEmpty() ? TDatFrm::DefaultDataFolder() : c.dataDir;
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QLatin1String(ConnectFileName));
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(r.encode()) != TConnectRecord::Size ||
        // The file holds a password: only its owner may read it.
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !f.commit()) {
        *c.err << "orvanta: cannot write " << file << ": " << f.errorString() << "\n";
        return 1;
    }
    *c.out << file << "\n";
    return 0;
}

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
    if (!c.args.isEmpty()) {
        *c.err
            << "usage: orvanta master-code   < code   (the new code is read from standard input;\n"
               "       an empty line disables the master code)\n";
        return 2;
    }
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

bool ParseDateText(const QString& text, QDate& date) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return false;
    const int year = m.captured(1).toInt(), month = m.captured(2).toInt(),
              day = m.captured(3).toInt();
    if (year < 2400 || month < 1 || month > 12 || day < 1) return false;
    date = QDate(year - 543, month, day);
    return date.isValid();
}

TCliOption::TCliOption(const QStringList& args, int& i) : Name(args.at(i)), m_args(args), m_i(i) {
    const qsizetype eq = Name.indexOf(u'=');
    if (Name.startsWith(QLatin1String("--")) && eq > 0) {
        m_value = Name.mid(eq + 1);
        Name = Name.left(eq);
        HasValue = true;
    }
}

bool TCliOption::Take(QString& into) {
    if (!HasValue) {
        if (m_i + 1 >= m_args.size()) return false;
        m_value = m_args.at(++m_i);
    }
    into = m_value;
    return true;
}

const QList<CliCommand>& CliCommands() {
    static const QList<CliCommand> commands = {
        {QStringLiteral("open-year"), QStringLiteral("YEAR"),
         QStringLiteral(
             "open the year's database, creating and upgrading it as needed, and print its path"),
         CmdOpenYear},
        {QStringLiteral("write-connect"), QStringLiteral("KIND [HOST USER [FOLDER]]"),
         QStringLiteral(
             "write CONNECT.conf for the embedded engine, a Firebird server (FOLDER: where the\n"
             "      year databases live on the server), a MySQL server (the password is read\n"
             "      from standard input) or the program's own private MySQL server in DIR/mysql"),
         CmdWriteConnect},
        {QStringLiteral("report"), ReportCommandArguments(), ReportCommandSummary(), CmdReport},
        {QStringLiteral("export"), ExportCommandArguments(), ExportCommandSummary(), CmdExport},
        {QStringLiteral("import"), QStringLiteral("YEAR FILE"),
         QStringLiteral(
             "book the receipts and payments of a CSV file with the header\n"
             "      date,document,activity,kind,purse,amount,account,category,description\n"
             "      (exit 1 when a row was refused; each refused row is listed with its line)"),
         CmdImport},
        {QStringLiteral("recalc"), QStringLiteral("YEAR"),
         QStringLiteral("recompute every stored balance of the year from its ledger lines"),
         CmdRecalc},
        {QStringLiteral("check"), QStringLiteral("YEAR"),
         QStringLiteral(
             "list stored balances that differ from a full recomputation (exit 1 when any)"),
         CmdCheck},
        {QStringLiteral("find"),
         QStringLiteral(
             "YEAR [--bill TEXT [--exact]] [--text TEXT] [--amount A | --min A --max B]\n"
             "      [--from YYYYMMDD] [--to YYYYMMDD] [--activity MAIN[/SUB]] [--kind K] "
             "[--account N]"),
         QStringLiteral(
             "print the ledger lines that meet every condition, tab-separated with a header line\n"
             "      (texts match in any letter case; --exact: the document number is TEXT;\n"
             "      K: 1 receipt, 2 payment, 3 bank move, 4 parent agency, 5 refund, 6 repayment,\n"
             "      7 opening, 11 guarantee, 12 state revenue, 13/14 borrowing in/out)"),
         CmdFind},
        {QStringLiteral("close-year"), QStringLiteral("YEAR"),
         QStringLiteral("close YEAR into YEAR+1: create the next year with every balance and open "
                        "item carried\n"
                        "      (refused when YEAR+1 holds bookings of its own)"),
         CmdCloseYear},
        {QStringLiteral("backup"), QStringLiteral("YEAR FILE"),
         QStringLiteral(
             "write a consistent copy of the year to FILE (taken while the program may work)"),
         CmdBackup},
        {QStringLiteral("restore"), QStringLiteral("FILE [--year YEAR] [--replace]"),
         QStringLiteral(
             "bring a copy back as YEAR (default: the year the copy or its name names); an "
             "existing\n"
             "      year is replaced only with --replace and is kept under a backup name"),
         CmdRestore},
        {QStringLiteral("auto-backup"), QStringLiteral("YEAR"),
         QStringLiteral(
             "keep a dated copy of the year in the data folder's backup folder (the newest\n"
             "      Backup/Keep of the settings file, 10 by default; 0 turns it off)"),
         CmdAutoBackup},
        {QStringLiteral("history"), HistoryCommandArguments(), HistoryCommandSummary(), CmdHistory},
        {QStringLiteral("master-code"), QString(),
         QStringLiteral(
             "set the installation's master code (stored hashed), read from standard input;\n"
             "      an empty line disables it"),
         CmdMasterCode},
    };
    return commands;
}

QString CliUsage() {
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
        "commands:\n");
    for (const CliCommand& c : CliCommands())
        u += QStringLiteral("  %1 %2\n      %3\n").arg(c.name, c.usage, c.summary);
    return u;
}

namespace {
// Text for roff: backslashes and hyphens escaped, a line never starting
// with a control character, the help's continuation lines joined.
QString Roff(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    static const QRegularExpression continuation(QStringLiteral("\\n\\s*"));
    text.replace(continuation, QStringLiteral(" "));
    if (text.startsWith(u'.') || text.startsWith(u'\'')) text.prepend(QStringLiteral("\\&"));
    return text;
}
} // namespace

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
            ".SH COMMANDS\n")
            .arg(QStringLiteral(ORVANTA_VERSION));
    for (const CliCommand& c : CliCommands()) {
        m += QStringLiteral(".TP\n.BR %1").arg(Roff(c.name));
        if (!c.usage.isEmpty()) m += QStringLiteral(" \" %1\"").arg(Roff(c.usage));
        m += QStringLiteral("\n%1\n").arg(Roff(c.summary));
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

int RunCli(const QStringList& arguments, QString& dataDir, QTextStream& out, QTextStream& err) {
    QStringList rest;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments.at(i);
        if (!rest.isEmpty()) {
            rest << a;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << CliUsage();
            return 0;
        } else if (a == QLatin1String("--version")) {
            out << "orvanta " << ORVANTA_VERSION << "\n";
            return 0;
        } else if (a == QLatin1String("--data-dir")) {
            if (i + 1 >= arguments.size()) {
                err << "orvanta: --data-dir needs a folder\n" << CliUsage();
                return 2;
            }
            dataDir = arguments.at(++i);
            if (dataDir.trimmed().isEmpty()) {
                // An empty folder would quietly mean the program's own.
                err << "orvanta: --data-dir needs a folder\n" << CliUsage();
                return 2;
            }
        } else if (a.startsWith(QLatin1String("--data-dir="))) {
            dataDir = a.mid(11);
            if (dataDir.trimmed().isEmpty()) {
                err << "orvanta: --data-dir needs a folder\n" << CliUsage();
                return 2;
            }
        } else if (a.startsWith(u'-')) {
            err << "orvanta: unknown option " << a << "\n" << CliUsage();
            return 2;
        } else {
            rest << a;
        }
    }
    if (rest.isEmpty()) return -1;
    const QString damaged = InstallSettingsWarning();
    if (!damaged.isEmpty()) err << "orvanta: warning: " << damaged << "\n";
    for (const CliCommand& c : CliCommands()) {
        if (c.name == rest.first()) {
            CliContext ctx{dataDir, rest.mid(1), &out, &err};
            return c.run(ctx);
        }
    }
    err << "orvanta: unknown command " << rest.first() << "\n" << CliUsage();
    return 2;
}
