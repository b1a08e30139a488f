// The change history of a year: a booking, an edit and a delete of each main
// kind of line leave their rows (the line and its side records, with the
// values before and after, the user, the session and the form); a save that
// fails leaves none; erasing the year keeps it; the "history" command lists
// it as CSV and prints it as PDF.

#include "app/historycli.h"
#include "common/errors.h"
#include "common/outputguard.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "entry/bookingimport.h"
#include "entry/payment.h"
#include "entry/receipt.h"
#include "ledger/linedelete.h"
#include "ledger/maintenance.h"
#include "ledgerfixture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The fiscal year passed to every save, delete and command call below, taken from the fixture so
// the command looks for the same installation the fixture built.
constexpr int kYear = LedgerYear::Year;
// The main/sub pair every line here is booked under; bookEditDelete checks each entry's Main
// against its main field.
const Act kAct{1, 0};

// A value of a snapshot, as text ("" when the column is not there).
QString Value(const QString& snapshot, const QString& column) {
    // A snapshot that fails to parse yields an empty object, so value() is undefined and
    // toString() gives "". Numbers are cut to integer text, so {"ID":7} gives "7" while
    // {"MATCH":"1000.00"} gives "1000.00". The "1000.00" checks below can therefore only pass if
    // amounts are stored as strings.
    const QJsonValue v = QJsonDocument::fromJson(snapshot.toUtf8()).object().value(column);
    return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
}

// "TABLE kind" of each entry, in order.
QStringList Kinds(const QList<THistoryEntry>& entries) {
    // Keeps ReadHistory's order, so comparing two Kinds lists also checks the order the rows were
    // recorded in.
    QStringList out;
    for (const THistoryEntry& e : entries)
        out << e.Table + u' ' + HistoryKindWord(e.Kind);
    return out;
}

// Returns the first entry matching both table and kind, or nullptr. The pointer points into the
// list, so it must not outlive it.
const THistoryEntry* Find(const QList<THistoryEntry>& entries, const QString& table, int kind) {
    for (const THistoryEntry& e : entries)
        if (e.Table == table && e.Kind == kind) return &e;
    return nullptr;
}

// Counts every history row of the year, whatever the line. failedSaveLeavesNoHistory needs that
// total to see that nothing at all was kept.
qint64 HistoryRows(LedgerYear& y) {
    return y.count(QStringLiteral("SELECT COUNT(*) FROM TB_HISTORY"));
}

// The exit code plus the text the command wrote to standard output and standard error.
struct CliResult {
    int code;
    QString out, err;
};

// The command run on the year's installation (a private server's port
// reaches it through the environment, as an operator's would).
CliResult History(LedgerYear& y, const QStringList& args) {
    // The port is nonzero only when the fixture runs its own server. When it is zero, the variable
    // is left as it was and the command connects as configured.
    const quint16 port = y.db().ServerPortOverride();
    if (port) qputenv("ORVANTA_DB_PORT", QByteArray::number(port));
    const QString folder = y.folder();
    QString out, err;
    QTextStream o(&out), e(&err);
    // The command opens the year by folder, not through y.db(), so it goes through the same path
    // an operator's run would.
    const int code = RunHistoryCommand(folder, args, o, e);
    // QTextStream buffers its writes, so both streams are flushed before the strings are returned.
    // Without this, trailing output could be missing from the result.
    o.flush();
    e.flush();
    return {code, out, err};
}

// Today's date in the text form that --from and --to accept. It is used so the date filter covers
// changes made during this run.
QString Today() {
    return DateToText(QDate::currentDate());
}

// The five line types bookEditDelete drives. The data rows carry them as int, and the switch maps
// each one to its fixture call.
enum LineKind { CashReceipt, BankReceipt, CashPayment, ChequePayment, Advance };

} // namespace

class TstHistory : public QObject {
    Q_OBJECT

private slots:
    // Starts the engine once for the whole class; cleanupTestCase stops it after the last slot.
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }

    // "column" is the amount column of the TB_BUDGET snapshot and "operation" the OpCode every row
    // of the line must carry. An empty "side" means the line owns no side record, so only
    // TB_BUDGET rows are expected.
    void bookEditDelete_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("column"); // the line's amount
        QTest::addColumn<QString>("side");   // the side record it owns
        QTest::addColumn<QString>("sideColumn");
        QTest::addColumn<QString>("operation");
        QTest::newRow("cash receipt") << int(CashReceipt) << "RECEIVE"
                                      << ""
                                      << ""
                                      << "receipt";
        QTest::newRow("bank receipt: passbook row") << int(BankReceipt) << "RECEIVE"
                                                    << "TB_DEPOSIT"
                                                    << "RECEIVE"
                                                    << "receipt";
        QTest::newRow("cash payment") << int(CashPayment) << "MATCH"
                                      << ""
                                      << ""
                                      << "payment";
        QTest::newRow("cheque payment: passbook row") << int(ChequePayment) << "MATCH"
                                                      << "TB_DEPOSIT"
                                                      << "PAY"
                                                      << "payment";
        QTest::newRow("advance") << int(Advance) << "DEBT"
                                 << "TB_DEBT"
                                 << "RECEIVE"
                                 << "payment";
    }

    // Books one line, then checks its insert rows. It edits the amount from 1000 to 1200 and
    // checks the edit rows, re-saves unchanged and expects nothing new, then deletes and checks
    // the delete rows.
    void bookEditDelete() {
        QFETCH(int, kind);
        QFETCH(QString, column);
        QFETCH(QString, side);
        QFETCH(QString, sideColumn);
        QFETCH(QString, operation);
        LedgerYear y;
        // This line's history belongs to other records, so the Line filter below leaves it out.
        const qint64 bank = y.AddBank(QStringLiteral("111-1"), B(5000));
        y.Receipt(kAct, QStringLiteral("25681001"), B(10000));
        // When is stored to the second. Starting one second early keeps a row written in the same
        // second as started from comparing below it, e.g. 10:00:05 against 10:00:05.400.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);

        qint64 line = 0;
        switch (kind) {
        case CashReceipt:
            line = y.Receipt(kAct, QStringLiteral("25681010"), B(1000));
            break;
        case BankReceipt:
            line = y.Receipt(kAct, QStringLiteral("25681010"), B(1000), 1, bank);
            break;
        case CashPayment:
            line = y.Expense(kAct, QStringLiteral("25681010"), B(1000), 1);
            break;
        case ChequePayment:
            line = y.Expense(kAct, QStringLiteral("25681010"), B(1000), 1, bank);
            break;
        case Advance:
            line = y.Advance(kAct, QStringLiteral("25681010"), B(1000), 1);
            break;
        }
        // Filtering by Line alone picks up both the TB_BUDGET row and the side record's row, since
        // both carry this line number.
        THistoryFilter ofLine;
        ofLine.Line = line;
        QList<THistoryEntry> h = ReadHistory(y.db(), ofLine);
        QStringList expected{QStringLiteral("TB_BUDGET เพิ่ม")};
        // The side row is expected after the budget row; Kinds compares in order.
        if (!side.isEmpty()) expected << side + QStringLiteral(" เพิ่ม");
        QCOMPARE(Kinds(h), expected);
        for (const THistoryEntry& e : h) {
            QCOMPARE(e.OpCode, operation);
            QCOMPARE(e.User, HistoryUser());
            QCOMPARE(e.Session, HistorySession());
            QCOMPARE(e.Main, kAct.main);
            QCOMPARE(e.Line, line);
            // An insert has nothing before it, so only After is filled.
            QVERIFY(e.Before.isEmpty());
            const QDateTime when =
                QDateTime::fromString(e.When, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Prints the raw When text if it falls outside the window or fails to parse.
            QVERIFY2(when >= started && when <= QDateTime::currentDateTime(), qPrintable(e.When));
        }
        QCOMPARE(Value(h.at(0).After, column), QStringLiteral("1000.00"));
        QCOMPARE(Value(h.at(0).After, QStringLiteral("BILLDATE")), QStringLiteral("25681010"));
        // Running purses are the walks' business, not the user's.
        QVERIFY(!h.at(0).After.contains(QLatin1String("\"CASH\"")));
        if (!side.isEmpty()) {
            // The side record just inserted is expected to hold the newest ID in its table, and
            // the entry's Record must equal it.
            QCOMPARE(h.at(1).Record, y.count(QStringLiteral("SELECT MAX(ID) FROM ") + side));
            QCOMPARE(Value(h.at(1).After, sideColumn), QStringLiteral("1000.00"));
        }

        // The edit: 1,000 to 1,200, nothing else.
        if (kind == CashReceipt || kind == BankReceipt) {
            // Only Amount changes, so the edit rows must name the amount column and nothing else.
            TReceipt r = *LoadReceipt(y.db(), line);
            r.Amount = B(1200);
            SaveReceipt(y.db(), kYear, line, r);
        } else {
            TPayment p = *LoadPayment(y.db(), line);
            p.Amount = B(1200);
            SavePayment(y.db(), kYear, line, p);
        }
        // Skips the insert rows already checked, relying on ReadHistory returning rows in
        // recording order.
        h = ReadHistory(y.db(), ofLine).mid(expected.size());
        expected = QStringList{QStringLiteral("TB_BUDGET แก้ไข")};
        if (!side.isEmpty()) expected << side + QStringLiteral(" แก้ไข");
        QCOMPARE(Kinds(h), expected);
        QCOMPARE(h.at(0).OpCode, operation);
        QCOMPARE(Value(h.at(0).Before, column), QStringLiteral("1000.00"));
        QCOMPARE(Value(h.at(0).After, column), QStringLiteral("1200.00"));
        QVERIFY(ChangedColumns(h.at(0)).contains(column));
        // BILLNO was loaded and saved back unchanged, so it must not count as changed.
        QVERIFY(!ChangedColumns(h.at(0)).contains(QStringLiteral("BILLNO")));
        // The description shows the change as "COLUMN: old → new", e.g. "RECEIVE: 1000.00 →
        // 1200.00".
        QVERIFY2(
            HistoryDescription(h.at(0)).contains(column + QStringLiteral(": 1000.00 → 1200.00")),
            qPrintable(HistoryDescription(h.at(0))));
        if (!side.isEmpty()) {
            QCOMPARE(Value(h.at(1).Before, sideColumn), QStringLiteral("1000.00"));
            QCOMPARE(Value(h.at(1).After, sideColumn), QStringLiteral("1200.00"));
        }
        // Insert plus edit rows so far. This is the baseline for the unchanged re-save and for
        // cutting off the delete rows.
        const int edits = int(ReadHistory(y.db(), ofLine).size());

        // Saving it again unchanged records nothing.
        if (kind == CashReceipt || kind == BankReceipt)
            SaveReceipt(y.db(), kYear, line, *LoadReceipt(y.db(), line));
        else
            SavePayment(y.db(), kYear, line, *LoadPayment(y.db(), line));
        // A save with no changed value must add no rows.
        QCOMPARE(ReadHistory(y.db(), ofLine).size(), edits);

        DeleteLine(y.db(), line, kYear);
        h = ReadHistory(y.db(), ofLine).mid(edits);
        QStringList deleted = Kinds(h);
        // Both lists are sorted, so the delete rows may come in either order.
        deleted.sort();
        expected = QStringList{QStringLiteral("TB_BUDGET ลบ")};
        if (!side.isEmpty()) expected << side + QStringLiteral(" ลบ");
        expected.sort();
        QCOMPARE(deleted, expected);
        // Delete rows carry OpCode "delete" whatever form booked the line.
        const THistoryEntry* gone = Find(h, QStringLiteral("TB_BUDGET"), hkDelete);
        QCOMPARE(gone->OpCode, QStringLiteral("delete"));
        QCOMPARE(gone->OpName, QStringLiteral("ลบรายการ"));
        // Before holds the last saved amount, 1200, not the booked 1000.
        QCOMPARE(Value(gone->Before, column), QStringLiteral("1200.00"));
        QVERIFY(gone->After.isEmpty());
        QCOMPARE(y.differences(), QStringList());
    }

    // A save that fails after the line was written leaves no history: the
    // history row goes with the rest of the transaction.
    void failedSaveLeavesNoHistory_data() {
        // With edit false the save passes line -1 and books a new receipt; with true it rewrites
        // the existing line.
        QTest::addColumn<bool>("edit");
        QTest::newRow("new bank receipt, passbook insert fails") << false;
        QTest::newRow("edit of a bank receipt, passbook update fails") << true;
    }

    void failedSaveLeavesNoHistory() {
        QFETCH(bool, edit);
        LedgerYear y;
        const qint64 bank = y.AddBank(QStringLiteral("111-1"));
        const qint64 line = y.Receipt(kAct, QStringLiteral("25681010"), B(1000), 1, bank);
        const qint64 before = HistoryRows(y);
        // Booking a bank receipt wrote at least its TB_BUDGET and TB_DEPOSIT rows.
        QVERIFY(before >= 2);
        y.failOn(QStringLiteral("TB_DEPOSIT"),
                 edit ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), -1);
        TReceipt r = *LoadReceipt(y.db(), line);
        r.Amount = B(1500);
        // The failure is set on TB_DEPOSIT, so the save must throw OrvError after its TB_BUDGET
        // write.
        QVERIFY_THROWS_EXCEPTION(OrvError, SaveReceipt(y.db(), kYear, edit ? line : -1, r));
        // Cleared before the checks, so later statements on TB_DEPOSIT run normally.
        y.clearFailures();
        // The row total is unchanged, and the stored amount is still 1000, not 1500. The budget
        // write rolled back together with its history.
        QCOMPARE(HistoryRows(y), before);
        QCOMPARE(y.money(QStringLiteral("TB_BUDGET"), line, QStringLiteral("RECEIVE")), B(1000));
    }

    // Erasing every booking keeps the history and says so in it.
    void eraseAllKeepsTheHistory() {
        LedgerYear y;
        const qint64 line = y.Receipt(kAct, QStringLiteral("25681010"), B(1000));
        y.Receipt(kAct, QStringLiteral("25681011"), B(500));
        // Read before erasing, so the row count can be compared afterwards.
        const QList<THistoryEntry> before = ReadHistory(y.db());
        EraseAll(y.db());
        QCOMPARE(y.count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET")), 0);
        const QList<THistoryEntry> after = ReadHistory(y.db());
        // Exactly one row is added, the event. The first row still names the first booked line, so
        // the old rows stay as they were.
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.first().Record, line);
        QCOMPARE(after.last().Kind, int(hkEvent));
        QCOMPARE(after.last().OpCode, QStringLiteral("erase-all"));
        // The event text carries the number of erased lines, 2 for the two receipts.
        QCOMPARE(after.last().After, QStringLiteral("ยกเลิกรายการรับจ่ายทั้งหมด 2 รายการ"));
    }

    // Rows booked from a file are the import's, not the receipt form's.
    void aBookingImportNamesItself() {
        LedgerYear y;
        // The import header plus one CSV row for a cash receipt of 250.
        const TImportResult r = ImportBookings(
            y.db(), kYear,
            ImportHeader + QStringLiteral("\n25681010,R1,1,receipt,cash,250,,,รับเงิน\n"));
        QCOMPARE(r.Booked, 1);
        const QList<THistoryEntry> h = ReadHistory(y.db());
        QCOMPARE(Kinds(h), QStringList{QStringLiteral("TB_BUDGET เพิ่ม")});
        QCOMPARE(h.first().OpCode, QStringLiteral("import"));
    }

    // Editing a payment from 1,000 to 1,200 and deleting a receipt, told by
    // the command as CSV (standard output and a file) and as a PDF.
    void theCommandListsTheChanges() {
        // A 5000 receipt to delete and a 1000 payment to raise to 1200. The full history is read
        // before close() so the command's rows can be counted against it.
        LedgerYear y;
        const qint64 receipt = y.Receipt(kAct, QStringLiteral("25681001"), B(5000));
        const qint64 payment = y.Expense(kAct, QStringLiteral("25681005"), B(1000), 1);
        TPayment p = *LoadPayment(y.db(), payment);
        p.Amount = B(1200);
        SavePayment(y.db(), kYear, payment, p);
        DeleteLine(y.db(), receipt, kYear);
        const QList<THistoryEntry> all = ReadHistory(y.db());
        // Closed so the command opens the year on its own.
        y.close();

        const CliResult r = History(y, {QString::number(kYear)});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        const QList<TCsvRecord> rows = ParseCsv(r.out);
        // One header line plus one line per history entry.
        QCOMPARE(rows.size(), all.size() + 1);
        QCOMPARE(rows.first().Fields.join(u','),
                 QStringLiteral("id,time,user,session,operation,caption,table,record,line,main,sub,"
                                "kind,before,after"));
        bool edited = false, deleted = false;
        for (const TCsvRecord& row : rows.mid(1)) {
            const QStringList& f = row.Fields;
            // 14 fields per line, matching the header. Table, record and kind are at 6, 7 and 11;
            // before and after at 12 and 13.
            QCOMPARE(f.size(), 14);
            QCOMPARE(f.at(2), HistoryUser());
            QVERIFY(
                QDateTime::fromString(f.at(1), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
            if (f.at(6) == QLatin1String("TB_BUDGET") && f.at(7).toLongLong() == payment &&
                f.at(11) == QLatin1String("edit")) {
                edited = true;
                QCOMPARE(f.at(4), QStringLiteral("payment"));
                QCOMPARE(f.at(5), QStringLiteral("บันทึกการจ่ายเงิน"));
                // The before and after fields hold the same JSON snapshots, so Value reads them
                // too.
                QCOMPARE(Value(f.at(12), QStringLiteral("MATCH")), QStringLiteral("1000.00"));
                QCOMPARE(Value(f.at(13), QStringLiteral("MATCH")), QStringLiteral("1200.00"));
            }
            if (f.at(6) == QLatin1String("TB_BUDGET") && f.at(7).toLongLong() == receipt &&
                f.at(11) == QLatin1String("delete")) {
                deleted = true;
                QCOMPARE(f.at(4), QStringLiteral("delete"));
                QCOMPARE(Value(f.at(12), QStringLiteral("RECEIVE")), QStringLiteral("5000.00"));
                // A delete has an empty after field.
                QCOMPARE(f.at(13), QString());
            }
        }
        QVERIFY(edited);
        QVERIFY(deleted);

        // The same rows in a file; the dates of the changes pick them.
        TestFolder out;
        const QString csv = out.file(QStringLiteral("history.csv"));
        const CliResult f =
            History(y, {QString::number(kYear), QStringLiteral("--from"), Today(),
                        QStringLiteral("--to"), Today(), QStringLiteral("--csv"), csv});
        QCOMPARE(f.err, QString());
        QCOMPARE(f.code, 0);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // The file starts with the UTF-8 byte-order mark. The rest must equal the unfiltered
        // standard output byte for byte, so a from/to of today keeps every row.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), r.out);
        const QString tomorrow = DateToText(QDate::currentDate().addDays(1));
        const CliResult none =
            History(y, {QString::number(kYear), QStringLiteral("--from=") + tomorrow});
        QCOMPARE(none.code, 0);
        // Starting tomorrow matches no change, leaving only the header.
        QCOMPARE(ParseCsv(none.out).size(), 1);

        const QString pdf = out.file(QStringLiteral("history.pdf"));
        const CliResult printed =
            History(y, {QString::number(kYear), QStringLiteral("--pdf"), pdf});
        QCOMPARE(printed.err, QString());
        QCOMPARE(printed.code, 0);
        // With --pdf, standard output holds only the path and the page count.
        QCOMPARE(printed.out, pdf + QStringLiteral(": 1 page\n"));
        QFile p2(pdf);
        QVERIFY(p2.open(QIODevice::ReadOnly));
        // The file must begin with the PDF header bytes.
        QVERIFY(p2.read(5) == "%PDF-");
    }

    void theCommandRefuses_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Bad arguments exit with 2 and a missing year database with 1. The messages are checked
        // by prefix, so any text after them is allowed.
        QTest::newRow("no year") << QStringList{} << 2 << "orvanta: give a year\n";
        QTest::newRow("not a year")
            << QStringList{"2026"} << 2 << "orvanta: not a fiscal year: 2026\n";
        QTest::newRow("not a date")
            << QStringList{"2569", "--from", "20251301"} << 2 << "orvanta: not a date: 20251301\n";
        QTest::newRow("dates reversed")
            << QStringList{"2569", "--from", "25690102", "--to", "25690101"} << 2
            << "orvanta: --from is after --to\n";
        QTest::newRow("both files") << QStringList{"2569", "--csv", "a.csv", "--pdf", "a.pdf"} << 2
                                    << "orvanta: give --csv or --pdf, not both\n";
        QTest::newRow("unknown option")
            << QStringList{"2569", "--all"} << 2 << "orvanta: unknown option --all\n";
        QTest::newRow("no such year")
            << QStringList{"2570"} << 1 << "orvanta: there is no database of the year 2570";
    }

    void theCommandRefuses() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        LedgerYear y;
        // Closed so the command is not run against an open connection from the fixture.
        y.close();
        const CliResult r = History(y, args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        // A refused run writes nothing to standard output.
        QCOMPARE(r.out, QString());
    }

    // The year's own database is never written over by the list.
    void theCommandKeepsOffTheYear() {
        LedgerYear y;
        // Only the embedded engine keeps the year as a single file that can be named as an output.
        if (y.db().DataType() != tdtEmbed) QSKIP("the year is a file on the embedded engine only");
        y.Receipt(kAct, QStringLiteral("25681010"), B(1000));
        const QString year = y.file();
        y.close();
        const qint64 size = QFileInfo(year).size();
        // Names the year's own database as the CSV target. The run must exit with 1 and print the
        // refusal text.
        const CliResult r = History(y, {QString::number(kYear), QStringLiteral("--csv"), year});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("orvanta: ") + RefusedOutputTarget(year) + u'\n');
        // Guards against an empty refusal text, which would make the message comparison above pass
        // trivially.
        QVERIFY(!RefusedOutputTarget(year).isEmpty());
        // The same size and a database that still looks valid show the file was not touched.
        QCOMPARE(QFileInfo(year).size(), size);
        QVERIFY(LooksLikeEngineDatabase(year));
    }
};

// Runs every private slot; the .moc include is needed because TstHistory declares Q_OBJECT inside
// a .cpp file.
QTEST_MAIN(TstHistory)
#include "tst_history.moc"
