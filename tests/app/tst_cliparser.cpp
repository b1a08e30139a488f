// The command line's parser: for each command, argument lists right and
// wrong, their exit code and what is said first; each command's --help.

#include "app/cli.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Exit code plus everything written to standard output and standard error during one run.
struct Result {
    int code;
    QString out, err;
};

// The whole command line as main() hands it over, on a data folder of its own.
Result Orvanta(const QStringList& args) {
    // dataDir is handed over empty and not read afterwards; the program name is put in front of
    // args so they line up as main() would pass them.
    QString out, err, dataDir;
    QTextStream o(&out), e(&err);
    const int code = RunCli(QStringList{QStringLiteral("orvanta")} + args, dataDir, o, e);
    // QTextStream buffers, so both streams are flushed before the strings are returned; otherwise
    // out and err could be incomplete or empty.
    o.flush();
    e.flush();
    return {code, out, err};
}

} // namespace

class TstCliParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test slot runs once per row its _data slot adds, reading the row's columns through
    // QFETCH.
    void arguments_data();
    void arguments();
    void helpOfEachCommand_data();
    void helpOfEachCommand();
    void programOptions_data();
    void programOptions();
};

// Right arguments reach the year (there is none: exit 1, or 2 for import
// and restore, whose input is unreadable); wrong ones are refused with exit
// 2 before anything is opened. %D% is the data folder, %F% a file in a
// folder of its own.
void TstCliParser::arguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("first"); // the first line on standard error
    // Commands that open the year name its database file in the message; close-year, backup and
    // auto-backup expect noYear without the path, as their rows show.
    const QString noYear = QStringLiteral("orvanta: there is no database of the year 2569");
    const QString noYearAt = noYear + QStringLiteral(" (%D%/ORVANTA2569.FDB)");
    // usage("check YEAR") gives the line a command prints when its arguments have the wrong shape,
    // e.g. "usage: orvanta [--data-dir DIR] check YEAR".
    const auto usage = [](const QString& command) {
        return QStringLiteral("usage: orvanta [--data-dir DIR] ") + command;
    };

    // Exit 2 rows are refused by the parser; exit 1 rows parsed correctly and fail only because no
    // year database exists in the fresh data folder.
    QTest::newRow("open-year: not a year")
        << QStringList{"open-year", "abc"} << 2
        << "orvanta: not a year: abc (a fiscal year from 2400 to 9999)";
    QTest::newRow("open-year: two years")
        << QStringList{"open-year", "2569", "2570"} << 2 << usage("open-year YEAR");
    QTest::newRow("open-year: an option")
        << QStringList{"open-year", "--force", "2569"} << 2 << "orvanta: unknown option --force";

    QTest::newRow("write-connect: no kind")
        << QStringList{"write-connect"} << 2 << usage("write-connect KIND [HOST] [USER] [FOLDER]");
    QTest::newRow("write-connect: a host too many")
        << QStringList{"write-connect", "embedded", "h"} << 2
        << "orvanta: give embedded, firebird HOST USER FOLDER, mysql HOST USER or private-mysql";
    QTest::newRow("write-connect: an option")
        << QStringList{"write-connect", "--port", "3050", "embedded"} << 2
        << "orvanta: unknown option --port";

    // Options may come before or after the positional arguments and take their value as the next
    // word or after =; all these spellings must still reach the missing year.
    QTest::newRow("report") << QStringList{"report", "2569", "13", "--pdf", "%F%"} << 1 << noYearAt;
    QTest::newRow("report: value after =")
        << QStringList{"report", "2569", "13", "--from=25681101", "--pdf=%F%"} << 1 << noYearAt;
    QTest::newRow("report: options first")
        << QStringList{"report", "--pdf", "%F%", "--blank-zeros", "2569", "7"} << 1 << noYearAt;
    // A value-taking option left at the end and one with an empty value after = are refused with
    // the same message.
    QTest::newRow("report: missing value")
        << QStringList{"report", "2569", "13", "--pdf"} << 2 << "orvanta: --pdf needs a file name";
    QTest::newRow("report: empty value")
        << QStringList{"report", "2569", "13", "--pdf="} << 2 << "orvanta: --pdf needs a file name";
    QTest::newRow("report: value of a switch")
        << QStringList{"report", "2569", "7", "--blank-zeros=1", "--pdf", "%F%"} << 2
        << "orvanta: --blank-zeros takes no value";
    QTest::newRow("report: a third argument")
        << QStringList{"report", "2569", "13", "14", "--pdf", "%F%"} << 2
        << "orvanta: give a year and a report kind";
    QTest::newRow("report: bad date")
        << QStringList{"report", "2569", "13", "--from", "25681131", "--pdf", "%F%"} << 2
        << "orvanta: not a date: 25681131";

    QTest::newRow("export") << QStringList{"export", "2569", "cashbook", "--xlsx", "%F%"} << 1
                            << noYearAt;
    QTest::newRow("export: value after =")
        << QStringList{"export", "2569", "daily", "--to=25681231", "--xlsx=%F%"} << 1 << noYearAt;
    QTest::newRow("export: no file")
        << QStringList{"export", "2569", "cashbook"} << 2 << "orvanta: --xlsx FILE is missing";
    QTest::newRow("export: no register") << QStringList{"export", "2569", "--xlsx", "%F%"} << 2
                                         << "orvanta: give the year and what to export";
    // 2026 is refused because fiscal years run from 2400 to 9999, as the recalc and restore
    // messages state.
    QTest::newRow("export: not a year")
        << QStringList{"export", "2026", "cashbook", "--xlsx", "%F%"} << 2
        << "orvanta: not a fiscal year: 2026";
    QTest::newRow("export: single dash")
        << QStringList{"export", "2569", "cashbook", "-x", "--xlsx", "%F%"} << 2
        << "orvanta: unknown option -x";
    QTest::newRow("export: missing value")
        << QStringList{"export", "2569", "cashbook", "--xlsx", "%F%", "--from"} << 2
        << "orvanta: --from needs a date";

    // The unreadable input file is what is reported, not the missing year, with exit 2 and the
    // system's error text after the path.
    QTest::newRow("import: no such file") << QStringList{"import", "2569", "%F%"} << 2
                                          << "orvanta: cannot read %F%: No such file or directory";
    QTest::newRow("import: no file")
        << QStringList{"import", "2569"} << 2 << usage("import YEAR FILE");
    QTest::newRow("import: an option") << QStringList{"import", "2569", "%F%", "--dry-run"} << 2
                                       << "orvanta: unknown option --dry-run";

    QTest::newRow("recalc") << QStringList{"recalc", "2569"} << 1 << noYearAt;
    QTest::newRow("recalc: Western year")
        << QStringList{"recalc", "2026"} << 2
        << "orvanta: not a year: 2026 (a fiscal year from 2400 to 9999)";
    QTest::newRow("check") << QStringList{"check", "2569"} << 1 << noYearAt;
    // After -- every word is positional: "2569" still reaches the year, while "--help" is taken as
    // a year and refused.
    QTest::newRow("check: after the end of options")
        << QStringList{"check", "--", "2569"} << 1 << noYearAt;
    QTest::newRow("check: help after the end of options")
        << QStringList{"check", "--", "--help"} << 2
        << "orvanta: not a year: --help (a fiscal year from 2400 to 9999)";
    QTest::newRow("check: no year") << QStringList{"check"} << 2 << usage("check YEAR");

    QTest::newRow("find") << QStringList{"find", "2569", "--amount", "12500"} << 1 << noYearAt;
    QTest::newRow("find: value after =")
        << QStringList{"find", "2569", "--bill=บจ.15", "--exact"} << 1 << noYearAt;
    QTest::newRow("find: a value like an option")
        << QStringList{"find", "2569", "--text", "--x"} << 1 << noYearAt;
    QTest::newRow("find: no year")
        << QStringList{"find", "--amount", "1"} << 2 << "orvanta: give one year";
    QTest::newRow("find: missing value")
        << QStringList{"find", "2569", "--kind"} << 2 << "orvanta: --kind needs a kind of line";
    QTest::newRow("find: value of a switch")
        << QStringList{"find", "2569", "--bill", "x", "--exact=yes"} << 2
        << "orvanta: --exact takes no value";
    QTest::newRow("find: not an amount")
        << QStringList{"find", "2569", "--max=1,000"} << 2 << "orvanta: not an amount: 1,000";

    QTest::newRow("close-year") << QStringList{"close-year", "2569"} << 1 << noYear;
    // 9999 is the top of the year range, so there is no following year and close-year refuses it
    // before opening anything.
    QTest::newRow("close-year: the last year")
        << QStringList{"close-year", "9999"} << 2
        << "orvanta: 9999 is the last year: there is no year to close it into";

    QTest::newRow("backup") << QStringList{"backup", "2569", "%F%"} << 1 << noYear;
    QTest::newRow("backup: no file")
        << QStringList{"backup", "2569"} << 2 << usage("backup YEAR FILE");

    // Only the prefix "orvanta: " is checked, since the text after it is not fixed; the trailing
    // space turns the comparison in arguments() into startsWith.
    QTest::newRow("restore: no such file")
        << QStringList{"restore", "%F%", "--year=2569"} << 1 << "orvanta: ";
    QTest::newRow("restore: year without value")
        << QStringList{"restore", "%F%", "--year"} << 2 << "orvanta: --year needs a year";
    QTest::newRow("restore: not a year")
        << QStringList{"restore", "%F%", "--year", "69"} << 2
        << "orvanta: not a year: 69 (a fiscal year from 2400 to 9999)";
    QTest::newRow("restore: two files") << QStringList{"restore", "%F%", "%F%", "--replace"} << 2
                                        << usage("restore FILE [--year YEAR] [--replace]");

    QTest::newRow("auto-backup") << QStringList{"auto-backup", "2569"} << 1 << noYear;
    QTest::newRow("auto-backup: an option") << QStringList{"auto-backup", "2569", "--keep", "3"}
                                            << 2 << "orvanta: unknown option --keep";

    QTest::newRow("history") << QStringList{"history", "2569", "--csv=%F%"} << 1 << noYearAt;
    // --csv and --pdf exclude each other even though each is accepted alone.
    QTest::newRow("history: both files")
        << QStringList{"history", "2569", "--csv", "%F%", "--pdf", "%F%"} << 2
        << "orvanta: give --csv or --pdf, not both";
    QTest::newRow("history: no year")
        << QStringList{"history", "--from", "25690101"} << 2 << "orvanta: give a year";
    QTest::newRow("history: empty date")
        << QStringList{"history", "2569", "--to="} << 2 << "orvanta: --to needs a date";

    // Any positional argument is refused; the message points to standard input as the only way the
    // code is read.
    QTest::newRow("master-code: an argument")
        << QStringList{"master-code", "secret"} << 2
        << "orvanta: the new code is read from standard input, never from the command line";
}

// Each row runs against a fresh data folder and a separate output folder, so anything a command
// created would be visible afterwards.
void TstCliParser::arguments() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, first);
    TestFolder data, out;
    const QString file = out.file(QStringLiteral("out.file"));
    // %F% becomes a path in the output folder in both the arguments and the expected message; %D%
    // appears only in messages.
    args.replaceInStrings(QStringLiteral("%F%"), file);
    first.replace(QStringLiteral("%D%"), data.path()).replace(QStringLiteral("%F%"), file);
    // --data-dir goes first, as a program option, so every row runs against the empty folder.
    const Result r = Orvanta(QStringList{QStringLiteral("--data-dir"), data.path()} + args);
    QCOMPARE(r.code, code);
    const QStringList lines = r.err.split(u'\n');
    // An expectation ending in a space is a prefix; any other must equal the whole first line of
    // standard error.
    QVERIFY2(first.endsWith(u' ') ? lines.first().startsWith(first) : lines.first() == first,
             qPrintable(r.err));
    // A wrong argument is followed by the command's usage.
    if (code == 2 && !first.startsWith(QLatin1String("usage:")) &&
        !first.contains(QLatin1String("cannot read")))
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("usage: orvanta [--data-dir DIR] ") +
                                           args.first() + u' ') ||
                     lines.value(1) ==
                         QStringLiteral("usage: orvanta [--data-dir DIR] ") + args.first(),
                 qPrintable(r.err));
    // A refused or failed run writes nothing to standard output.
    QCOMPARE(r.out, QString());
    // Nothing was created: no year, no output.
    QCOMPARE(QDir(data.path()).entryList(QStringList{QStringLiteral("*.FDB")}, QDir::Files),
             QStringList());
    QVERIFY(!QFile::exists(file));
}

// Each command's --help names its arguments and every option it takes (as
// the user's guide documents them), with the value each needs.
void TstCliParser::helpOfEachCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("shown");
    // The date range options, appended to each command that takes them.
    const QStringList dates{"--from YYYYMMDD", "--to YYYYMMDD"};
    QTest::newRow("open-year") << "open-year" << QStringList{"YEAR"};
    QTest::newRow("write-connect")
        << "write-connect" << QStringList{"KIND", "HOST", "USER", "FOLDER"};
    QTest::newRow("report") << "report"
                            << QStringList{"YEAR",
                                           "KIND",
                                           "--activity MAIN[/SUB]",
                                           "--record N",
                                           "--all-activities",
                                           "--blank-zeros",
                                           "--account N",
                                           "--month M",
                                           "--officer NAME",
                                           "--pdf FILE",
                                           "--pdf-dir DIR",
                                           "register-by-category"} +
                                   dates;
    QTest::newRow("export") << "export"
                            << QStringList{"YEAR", "WHAT", "--xlsx FILE", "guarantees"} + dates;
    QTest::newRow("import") << "import" << QStringList{"YEAR", "FILE"};
    QTest::newRow("recalc") << "recalc" << QStringList{"YEAR"};
    QTest::newRow("check") << "check" << QStringList{"YEAR"};
    QTest::newRow("find") << "find"
                          << QStringList{"YEAR",       "--bill TEXT",
                                         "--exact",    "--text TEXT",
                                         "--amount A", "--min A",
                                         "--max B",    "--activity MAIN[/SUB]",
                                         "--kind K",   "--account N"} +
                                 dates;
    QTest::newRow("close-year") << "close-year" << QStringList{"YEAR"};
    QTest::newRow("backup") << "backup" << QStringList{"YEAR", "FILE"};
    QTest::newRow("restore") << "restore" << QStringList{"FILE", "--year YEAR", "--replace"};
    QTest::newRow("auto-backup") << "auto-backup" << QStringList{"YEAR"};
    QTest::newRow("history") << "history"
                             << QStringList{"YEAR", "--csv FILE", "--pdf FILE"} + dates;
    // master-code takes no arguments, so only its help line, its man page entry and the overall
    // help are checked.
    QTest::newRow("master-code") << "master-code" << QStringList{};
}

void TstCliParser::helpOfEachCommand() {
    QFETCH(QString, command);
    QFETCH(QStringList, shown);
    // Both spellings are tried with an unknown option before them, and the help must still win:
    // exit 0, nothing on standard error.
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        // Asked for anywhere among wrong arguments, the help is still given.
        const Result r = Orvanta({command, QStringLiteral("--wrong"), help});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("usage: orvanta [--data-dir DIR] ") + command),
                 qPrintable(r.out));
        for (const QString& s : shown)
            QVERIFY2(r.out.contains(s), qPrintable(s + QStringLiteral(" missing in:\n") + r.out));
        QVERIFY(r.out.contains(QLatin1String("-h, --help")));
    }
    // Every option in the manual page too, under its command, and the
    // command in the overall help.
    const QString man = CliManPage();
    // The man page escapes hyphens as \-, so "close-year" is searched as ".BR close\-year";
    // QString(command) copies because replace changes the string it is called on. at > 0 also
    // fails a match at the very start.
    const qsizetype at = man.indexOf(QStringLiteral(".BR ") + QString(command).replace("-", "\\-"));
    QVERIFY(at > 0);
    // The entry runs to the next "\n.TP\n.BR " heading after it, or to the end of the page when it
    // is the last; mid with -1 takes the rest.
    const qsizetype end = man.indexOf(QStringLiteral("\n.TP\n.BR "), at + 1);
    const QString entry = man.mid(at, end < 0 ? -1 : end - at);
    // Only options are looked for, and only their first word: "--activity MAIN[/SUB]" is checked
    // as "\-\-activity".
    for (QString s : shown) {
        if (!s.startsWith(QLatin1String("--"))) continue;
        s = s.section(u' ', 0, 0).replace(QStringLiteral("-"), QStringLiteral("\\-"));
        QVERIFY2(entry.contains(s), qPrintable(s + QStringLiteral(" missing in:\n") + entry));
    }
    // The overall help lists each command on a line indented by two spaces.
    QVERIFY(Orvanta({QStringLiteral("--help")}).out.contains(QStringLiteral("\n  ") + command));
}

// The program's own options, before the command.
void TstCliParser::programOptions_data() {
    QTest::addColumn<QStringList>("args");
    // A code of -1 means no command was given and the desktop program should start instead; out
    // and err are then empty.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // its first line
    QTest::newRow("nothing: the desktop program") << QStringList{} << -1 << ""
                                                  << "";
    QTest::newRow("a folder: the desktop program")
        << QStringList{"--data-dir", "/tmp/x"} << -1 << ""
        << "";
    QTest::newRow("folder after =") << QStringList{"--data-dir=/tmp/x"} << -1 << ""
                                    << "";
    QTest::newRow("help") << QStringList{"-h"} << 0 << "usage: orvanta [--data-dir DIR] [COMMAND"
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "orvanta "
                             << "";
    // --data-dir with no following word, or with an empty value after =, is refused even when a
    // valid command follows.
    QTest::newRow("folder missing") << QStringList{"--data-dir"} << 2 << ""
                                    << "orvanta: --data-dir needs a folder";
    QTest::newRow("folder empty") << QStringList{"--data-dir=", "recalc", "2569"} << 2 << ""
                                  << "orvanta: --data-dir needs a folder";
    QTest::newRow("unknown option") << QStringList{"--nope", "recalc", "2569"} << 2 << ""
                                    << "orvanta: unknown option --nope";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << ""
                                     << "orvanta: unknown command frobnicate";
    // --pdf belongs to report, so before the command it is an unknown program option.
    QTest::newRow("a command's option before it") << QStringList{"--pdf", "x", "report"} << 2 << ""
                                                  << "orvanta: unknown option --pdf";
}

void TstCliParser::programOptions() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Result r = Orvanta(args);
    QCOMPARE(r.code, code);
    // An empty expectation demands empty output; otherwise only the start is compared, since help
    // and version text go on.
    QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(out), qPrintable(r.out));
    // Only the first line of standard error is compared; an empty err yields an empty first
    // section.
    QCOMPARE(r.err.section(u'\n', 0, 0), err);
    // ClassifyCli must agree with RunCli: it reports the desktop program exactly for the rows
    // whose run returned -1.
    const TCliStart start = ClassifyCli(QStringList{QStringLiteral("orvanta")} + args);
    QCOMPARE(start.desktop, code == -1);
}

// QTEST_MAIN supplies main(); the included moc file carries the Q_OBJECT code of the test class
// defined in this .cpp.
QTEST_MAIN(TstCliParser)
#include "tst_cliparser.moc"
