#pragma once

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

struct CliCommand {
    QString name;
    QString usage;   // arguments, for the help text
    QString summary; // one line
    std::function<int(CliContext&)> run;
};

const QList<CliCommand>& CliCommands();

// Parses the whole command line. Returns -1 when the desktop program should
// start (no command given); otherwise the exit code. dataDir receives a
// --data-dir value in either case.
int RunCli(const QStringList& arguments, QString& dataDir, QTextStream& out, QTextStream& err);

QString CliUsage();
// The manual page orvanta(1) in roff, made from the same table as CliUsage().
QString CliManPage();

// A date argument: YYYYMMDD in the Buddhist era, a real day.
bool ParseDateText(const QString& text, QDate& date);

// One argument of a command, at index i: an option "--name VALUE" or
// "--name=VALUE", or anything else (Name is then the argument itself).
struct TCliOption {
    TCliOption(const QStringList& args, int& i);
    QString Name;          // without "=VALUE"
    bool HasValue = false; // the value came with "="
    // The option's value: the one after "=", else the next argument (the
    // index moves past it); false when there is none.
    bool Take(QString& into);

private:
    const QStringList& m_args;
    int& m_i;
    QString m_value;
};
