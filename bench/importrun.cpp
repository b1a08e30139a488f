// Several PCs booking into one year on a server at the same moment, from
// outside: a private Firebird server or a private MariaDB (started as the
// tests start theirs), one year with one activity, one bank account and one
// category, and N `orvanta import` processes booking M rows each at once
// (receipts and payments, cash and bank, many dated before rows booked
// already). Afterwards `orvanta check` must be clean, every row booked or
// refused whole, and the account's balance what its passbook adds up to.
//
//   orv_importrun firebird|mariadb [PROCESSES [ROWS]]
//
// Prints the figures; exits 1 when any of these fails. Not run by ctest: it
// takes minutes.

#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/query.h"
#include "entry/receipt.h"
#include "registers/activities.h"
#include "registers/bankaccounts.h"
#include "registers/categories.h"
#include "support/testservers.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// kYear is the year opened here and passed to every import and check command. Every generated row
// is dated within 180 days from kFirstDay.
constexpr int kYear = 2569;
const QDate kFirstDay(2025, 10, 1);

// Flushes after each line so progress shows while the child processes are still running, even when
// stdout is piped.
void Say(const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

// Writes the year plus 543, then a two-digit month and day, with no separators; for example, 1
// October 2025 becomes 25681001.
QString DateText(const QDate& d) {
    return QStringLiteral("%1%2%3")
        .arg(d.year() + 543)
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Reads the first column of the first row. No row, or a NULL such as a SUM over no rows, yields a
// default Money rather than an error.
Money MoneyOf(TDataUtil& db, const QString& sql) {
    QSqlQuery q = Select(db, sql);
    return q.next() && !q.value(0).isNull() ? *Money::parse(q.value(0).toString()) : Money();
}

} // namespace

// Runs in a fixed order: start the server, seed the year, write one CSV per process, launch all
// imports together, wait for each, run the check, then read the stored figures back and compare
// them.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Drops the program name, so args[0] is the server kind.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() ||
        (args[0] != QLatin1String("firebird") && args[0] != QLatin1String("mariadb"))) {
        Say(QStringLiteral("usage: orv_importrun firebird|mariadb [PROCESSES [ROWS]]"));
        return 2;
    }
    // The check above leaves only these two values possible here.
    const TDataType kind = args[0] == QLatin1String("firebird") ? tdtFirebird : tdtWinMySQL;
    const int processes = args.size() > 1 ? args[1].toInt() : 4;
    const int rows = args.size() > 2 ? args[2].toInt() : 200;

    // Missing tools exit with 2, like a usage error; only a failed start or a failed run exits
    // with 1.
    const QString missing = TestServer::MissingPrograms(kind);
    if (!missing.isEmpty()) {
        Say(missing);
        return 2;
    }
    TestServer server(kind);
    const QString why = server.Start();
    if (!why.isEmpty()) {
        Say(why);
        return 1;
    }
    TestFolder folder;
    // The connect file goes into the data folder that every child process is later given with
    // --data-dir.
    server.WriteConnectFile(folder.path());

    // The year, with money enough in the activity for every payment.
    qint64 main = 0, bank = 0, category = 0;
    {
        // Kept in its own block so this connection's objects are destroyed before the import
        // processes start.
        TDatFrm dm(folder.path());
        dm.Data().SetServerPortOverride(server.Port());
        dm.OpenYear(kYear);
        TDataUtil& db = dm.Data();
        main = SaveActivity(db, alMain, 0, -1, QStringLiteral("บันทึกพร้อมกัน"));
        bank = SaveBankAccount(db, kYear, -1,
                               {QStringLiteral("999-9-99999-9"), QStringLiteral("บัญชีทดสอบ"),
                                Money::fromBaht(1000000)});
        category = SaveCategory(db, cmExpense, -1, QStringLiteral("หมวดทดสอบ"));
        // One opening receipt of 2,000,000 into cash and one into the bank, so that payments never
        // run short. Four files of 200 rows, each payment at most 900.25, stay far below that
        // amount.
        for (int k : {rkCash, rkBank}) {
            TReceipt r;
            r.Main = main;
            r.BillNo = QStringLiteral("เริ่มต้น");
            r.Date = kFirstDay;
            r.Script = QStringLiteral("เงินตั้งต้น");
            r.Amount = Money::fromBaht(2000000);
            r.Kind = k;
            r.Bank = k == rkBank ? bank : 0;
            SaveReceipt(db, kYear, -1, r);
        }
    }

    // One file per process.
    Money bankSent;
    for (int p = 0; p < processes; ++p) {
        QFile f(folder.file(QStringLiteral("import%1.csv").arg(p)));
        if (!f.open(QIODevice::WriteOnly)) return 1;
        QTextStream out(&f);
        out << "date,document,activity,kind,purse,amount,account,category,description\n";
        // Seeding with 7000 + p makes each file the same on every run but different from the other
        // processes' files.
        QRandomGenerator random(quint32(7000 + p));
        for (int i = 0; i < rows; ++i) {
            const bool receipt = random.bounded(2) == 0;
            const bool toBank = random.bounded(2) == 0;
            // Random days up to 179 after kFirstDay, in no order, so many rows fall before dates
            // that other rows have already booked.
            const QDate day = kFirstDay.addDays(random.bounded(180));
            // Amounts run from 1.25 to 900.25.
            const QString amount = QStringLiteral("%1.25").arg(1 + random.bounded(900));
            // The document number P<p>-<i> is unique across all files and is what the final count
            // matches with LIKE 'P%'. The account column is filled only for bank rows, and the
            // category only for payments.
            out << DateText(day) << ",P" << p << '-' << i << ',' << main << ','
                << (receipt ? "receipt" : "payment") << ',' << (toBank ? "bank" : "cash") << ','
                << amount << ',' << (toBank ? QString::number(bank) : QString()) << ','
                << (receipt ? QString() : QString::number(category)) << ",รายการนำเข้า\n";
        }
    }

    const QString program = BuildProgramFolder() + QStringLiteral("/orvanta");
    std::vector<std::unique_ptr<QProcess>> runs;
    QElapsedTimer timer;
    timer.start();
    // Every process is started before any is waited on, so they book at the same time. The timer
    // spans from the first start to the last finish.
    for (int p = 0; p < processes; ++p) {
        auto run = std::make_unique<QProcess>();
        run->setProcessEnvironment(server.ProgramEnvironment());
        run->start(program,
                   {QStringLiteral("--data-dir"), folder.path(), QStringLiteral("import"),
                    QString::number(kYear), folder.file(QStringLiteral("import%1.csv").arg(p))});
        runs.push_back(std::move(run));
    }
    int booked = 0, refused = 0, collisions = 0, otherRefusals = 0;
    const QRegularExpression summary(QStringLiteral("(\\d+) booked, (\\d+) refused"));
    for (auto& run : runs) {
        run->waitForFinished(-1);
        // Stdout and stderr are read together, so refusals are seen whichever stream carries them.
        const QString out = QString::fromUtf8(run->readAllStandardOutput()) +
                            QString::fromUtf8(run->readAllStandardError());
        const QRegularExpressionMatch m = summary.match(out);
        if (m.hasMatch()) {
            booked += m.captured(1).toInt();
            refused += m.captured(2).toInt();
        }
        // A line is counted as a collision when it carries the collision message. Any other
        // non-empty line that is not the summary is counted and echoed as a refusal for another
        // reason.
        for (const QString& line : out.split(u'\n')) {
            if (line.contains(QStringLiteral("มีผู้ใช้อื่นกำลังบันทึก")))
                ++collisions;
            else if (!line.trimmed().isEmpty() && !summary.match(line).hasMatch())
                ++otherRefusals, Say(QStringLiteral("  ") + line);
        }
    }
    const qint64 elapsed = timer.elapsed();

    // Starts only after every import has finished, so it sees the final state.
    QProcess check;
    check.setProcessEnvironment(server.ProgramEnvironment());
    check.start(program, {QStringLiteral("--data-dir"), folder.path(), QStringLiteral("check"),
                          QString::number(kYear)});
    check.waitForFinished(-1);
    const QString checkOut = QString::fromUtf8(check.readAllStandardOutput()).trimmed();

    Money balance, passbook;
    qint64 stored = 0;
    {
        TDatFrm dm(folder.path());
        dm.Data().SetServerPortOverride(server.Port());
        dm.OpenYearForReading(kYear);
        TDataUtil& db = dm.Data();
        balance = MoneyOf(db, QStringLiteral("SELECT BALANCE FROM TB_BANK WHERE ID=%1").arg(bank));
        // The passbook total is the receipts minus payments over rows with RESERV >= 0, plus the
        // BALANCE stored on the row with negative RESERV, which supplies the starting amount.
        passbook = MoneyOf(db, QStringLiteral("SELECT SUM(RECEIVE-PAY) FROM TB_DEPOSIT WHERE "
                                              "BKID=%1 AND RESERV>=0")
                                   .arg(bank)) +
                   MoneyOf(db, QStringLiteral("SELECT BALANCE FROM TB_DEPOSIT WHERE BKID=%1 AND "
                                              "RESERV<0")
                                   .arg(bank));
        // Only imported rows have bill numbers starting with P; the two opening receipts do not
        // match.
        QSqlQuery q = Select(db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE BILLNO LIKE "
                                                "'P%'"));
        if (q.next()) stored = q.value(0).toLongLong();
    }

    Say(QStringLiteral("%1: %2 processes x %3 rows in %4 s")
            .arg(args[0])
            .arg(processes)
            .arg(rows)
            .arg(double(elapsed) / 1000.0, 0, 'f', 1));
    Say(QStringLiteral("booked %1, refused %2 (collision message %3, other reasons %4), "
                       "lines stored %5")
            .arg(booked)
            .arg(refused)
            .arg(collisions)
            .arg(otherRefusals)
            .arg(stored));
    Say(QStringLiteral("account %1, opening plus passbook %2")
            .arg(balance.toFixedString(2), passbook.toFixedString(2)));
    Say(QStringLiteral("check (exit %1): %2").arg(check.exitCode()).arg(checkOut));
    // Passes only when every row was either booked or refused, each booked row is stored exactly
    // once, the account balance equals the passbook sum, and the check exited with 0.
    const bool ok = booked + refused == processes * rows && stored == booked &&
                    balance == passbook && check.exitCode() == 0;
    Say(ok ? QStringLiteral("OK") : QStringLiteral("FAILED"));
    return ok ? 0 : 1;
}
