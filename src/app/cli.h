#pragma once

#include <QCommandLineParser>
#include <QDate>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The command-line side of the program. Each command gets its arguments
// (after the command name) and the chosen data folder; it returns the exit code.
struct CliContext {
    QString dataDir; // empty: the default data folder
    QStringList args;
    QTextStream* out = nullptr;
    QTextStream* err = nullptr;
};

// A positional argument of a command.
struct TCliArgument {
    QString name; // as the usage shows it: "YEAR"
    QString help;
    bool optional = false; // only the last ones may be
};

// An option of a command: "--name VALUE" or "--name=VALUE", or a switch
// "--name" when it has no value name.
struct TCliOptionSpec {
    QString name;      // without the dashes
    QString valueName; // empty: a switch
    QString help;
    QString needs;        // what a missing value is said to need: "a date"
    bool emptyOk = false; // "--name=" is a value of its own (else refused as missing)
};

// One row of the command table: everything the parser, the usage, the help
// and the manual page know of a command.
struct CliCommand {
    QString name;
    QList<TCliArgument> arguments;
    QList<TCliOptionSpec> options;
    QString summary;    // for the list of commands; continuation lines indented by six
    QString wrongCount; // said when the arguments are too few or too many (empty: the usage alone)
    QString details;    // the end of "orvanta NAME --help"
    bool drawsPages = false; // lays out text (needs fonts, not a screen)
    std::function<int(CliContext&)> run;
};

const QList<CliCommand>& CliCommands();
const CliCommand* FindCliCommand(const QString& name);

// A command's arguments as the parser read them.
class TCliArgs {
public:
    QStringList Positional() const { return m_parser.positionalArguments(); }
    bool IsSet(const QString& option) const { return m_parser.isSet(option); }
    // The value given last; empty when the option was not given.
    QString Value(const QString& option) const { return m_parser.value(option); }

private:
    friend int ReadCliArgs(const QString&, const QStringList&, TCliArgs&, QTextStream&,
                           QTextStream&);
    QCommandLineParser m_parser;
};

// Reads the arguments of the command the table names. Returns -1 when they
// are right (into then holds them); otherwise they have been answered: 0
// after --help (the command's help on out), 2 after a wrong argument (the
// problem and the usage on err).
int ReadCliArgs(const QString& command, const QStringList& args, TCliArgs& into, QTextStream& out,
                QTextStream& err);
// ReadCliArgs for a command whose first argument is a year ("not a year"
// when it is none).
int ReadCliYear(const QString& command, const QStringList& args, TCliArgs& into, int& year,
                QTextStream& out, QTextStream& err);
// Tells a wrong argument of the command: "orvanta: PROBLEM" and its usage.
// Returns 2, the exit code of wrong arguments.
int CliWrongArgument(const QString& command, const QString& problem, QTextStream& err);

// What the program's own arguments ask for, before anything runs: the
// desktop program (nothing or "--data-dir DIR" alone) or the command line;
// drawsPages when the command lays out text.
struct TCliStart {
    bool desktop = false;
    bool drawsPages = false;
};
TCliStart ClassifyCli(const QStringList& arguments);

// Parses the whole command line. Returns -1 when the desktop program should
// start (no command given); otherwise the exit code. dataDir receives a
// --data-dir value in either case.
int RunCli(const QStringList& arguments, QString& dataDir, QTextStream& out, QTextStream& err);

QString CliUsage();
// "usage: orvanta [--data-dir DIR] NAME ..." of one command, and its --help.
QString CliCommandUsage(const CliCommand& command);
QString CliCommandHelp(const CliCommand& command);
// The manual page orvanta(1) in roff, made from the same table as CliUsage().
QString CliManPage();

// A date argument: YYYYMMDD in the Buddhist era, a real day.
bool ParseDateText(const QString& text, QDate& date);
// A year argument: a fiscal year of the program's range.
bool ParseYearText(const QString& text, int& year);
// "not a year: TEXT (a fiscal year from 2400 to 9999)".
QString NotAYearMessage(const QString& text);
