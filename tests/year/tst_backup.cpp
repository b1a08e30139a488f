// Backup and restore of a year: a round trip into another data folder gives
// the same rows; refused backups and restores leave the live year as it was
// (rows, and on the embedded engine the file's bytes); a backup taken while
// another connection books gives a consistent year; the automatic backups
// keep the newest copies and only follow sessions that wrote; the command
// line's backup and restore.

#include "app/yearcli.h"
#include "common/errors.h"
#include "common/installsettings.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/history.h"
#include "data/query.h"
#include "data/transaction.h"
#include "data/yearcopy.h"
#include "entry/receipt.h"
#include "ledgerfixture.h"
#include "year/autobackup.h"
#include "year/backup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <unistd.h>

// The helper that stops a restore dead (used on the embedded engine only).
#ifndef ORV_RESTORECRASH
#define ORV_RESTORECRASH ""
#endif

namespace {

// The data rows below spell the year as 2569 in file names and messages, so they hold only while
// this equals 2569.
constexpr int kYear = LedgerYear::Year;

// Every row of every table of the year, as text.
QStringList AllRows(TDataUtil& db) {
    // Tables are sorted by name and rows are ordered by ID, and each line is prefixed with its
    // table's name. Two years with the same content therefore give equal lists, and rows of
    // different tables never match each other.
    QStringList tables = db.Catalogue().tables.keys();
    tables.sort();
    QStringList out;
    for (const QString& t : tables)
        for (const QString& row :
             RowTexts(db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(t)))
            out << t + u':' + row;
    return out;
}

// An unreadable file gives an empty array, which differs from any SHA-256 digest, so a file that
// vanished fails the comparison.
QByteArray Hash(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Hidden entries are included, so a leftover temporary or lock file shows up as a change in the
// folder.
QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A failed QVERIFY or QCOMPARE here returns only from this helper: the test is marked failed, but
// the caller keeps running.
void WriteFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Bookings of several kinds, Thai texts and amounts with satang.
void Book(LedgerYear& y) {
    // The bookings are chained. The advance hands its debtor to the clearing, which settles 600 of
    // 1000. Amounts such as 1500.25 and 99.99 carry satang through backup and restore, and the
    // nine calls give the nine history entries checked later.
    const qint64 bank = y.AddBank(QStringLiteral("123-4-56789-0"), B(1000));
    y.Receipt({1, 0}, QStringLiteral("25681015"), Amt("1500.25"));
    y.Receipt({1, 0}, QStringLiteral("25681016"), B(2000), 1, bank);
    y.Expense({1, 0}, QStringLiteral("25681020"), Amt("300.55"), 1);
    qint64 debtor = 0;
    y.Receipt({2, 0}, QStringLiteral("25681101"), B(4000));
    y.Advance({2, 0}, QStringLiteral("25681102"), B(1000), 2, 0, &debtor);
    y.Clearing(debtor, QStringLiteral("25681115"), B(600), 0);
    qint64 deposit = 0;
    y.Send({2, 0}, QStringLiteral("25681120"), B(700), 0, &deposit);
    y.Receipt({LedgerYear::SchoolMain, y.SchoolSub(3)}, QStringLiteral("25681201"), Amt("99.99"));
}

// Another data folder on the same engine kind, with its year 2569 (on a
// server that renames no databases, taken away again: a restore there only
// creates a year).
std::unique_ptr<LedgerYear> OtherFolder() {
    auto y2 = std::make_unique<LedgerYear>();
    // A server that cannot rename databases cannot move an existing year aside, so the fresh year
    // is dropped and a later restore finds no year to replace.
    if (!y2->db().Dialect().CanRenameDatabase()) {
        y2->close();
        y2->db().Dialect().DropFailedDatabase(y2->db(), TDatFrm::YearDatabaseName(kYear));
    }
    return y2;
}

// Callers must pass the exact path given to the restore, because the message quotes it verbatim.
QString NotAYear(const QString& file) {
    return QStringLiteral("แฟ้ม \"%1\" ไม่ใช่แฟ้มข้อมูลสำรองของโปรแกรมนี้ หรือแฟ้มเสียหาย "
                          "ไม่สามารถเรียกข้อมูลเข้ามาได้ ข้อมูลในโปรแกรมยังอยู่ครบตามเดิม")
        .arg(file);
}

// The data tables are built before any folder exists, so their placeholders are replaced here once
// the real folders are known.
QString Fill(QString text, const QString& data, const QString& out) {
    return text.replace(QLatin1String("%DATA%"), data).replace(QLatin1String("%OUT%"), out);
}

} // namespace

// Each slot runs on the engine picked by LEDGER_SELECT_ENGINE. Slots that need the year to be a
// local file, or that test the same operation twice, skip themselves on a server.
class TstBackup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    // Removing the install settings before every test resets the automatic backup count, which
    // autoBackupSetting and autoBackupCommand write.
    void init() { QFile::remove(InstallSettingsFile()); }

    void roundTripIntoAnotherFolder() {
        LedgerYear y;
        Book(y);
        // The snapshot is taken before the backup, so the later comparison proves the backup
        // changed no rows of the live year.
        const QStringList before = AllRows(y.db());
        // The last TB_BUDGET sequence value: the restored year must continue from it, not start
        // again.
        const qint64 lastLine = y.db().GetSequence(QStringLiteral("TB_BUDGET"));
        TestFolder out;
        const QString target = out.file(BackupFileName(kYear));
        // An older file at the target is replaced whole.
        WriteFile(target, QByteArray("an older copy"));
        BackupYear(y.db(), kYear, target);
        // Exactly one entry shows that the placeholder was overwritten and that no temporary or
        // side file was left next to the target.
        QCOMPARE(Listing(out.path()), QStringList{BackupFileName(kYear)});
        // More than 1000 bytes rules out the 13-byte placeholder surviving.
        QVERIFY(QFileInfo(target).size() > 1000);
        QCOMPARE(AllRows(y.db()), before);

        auto y2 = OtherFolder();
        // Whether the other folder still has its year decides whether the plan should report a
        // replacement and whether a kept copy must exist.
        const bool existed = y2->db().DatabaseExists(TDatFrm::YearDatabaseName(kYear));
        const TRestorePlan plan = PlanRestore(y2->db(), target, kYear);
        QCOMPARE(plan.Year, kYear);
        QCOMPARE(plan.Replaces, existed);
        QVERIFY2(plan.Refusal.isEmpty(), qPrintable(plan.Refusal));
        // The year is given as 0 and the fourth argument allows replacing. The result must still
        // name kYear, so the year is found without being passed in.
        const TRestoreResult r = RestoreYear(y2->dm(), target, 0, true);
        QCOMPARE(r.Year, kYear);
        // A kept name appears only when there was a year to replace.
        QCOMPARE(r.Kept.isEmpty(), !existed);
        if (existed) QVERIFY(y2->db().DatabaseExists(r.Kept));
        QCOMPARE(y2->dm().OpenYearNumber(), kYear);
        QVERIFY(y2->db().Connected());
        QCOMPARE(AllRows(y2->db()), before);
        // The change history came along with every other row.
        QVERIFY(ReadHistory(y.db()).size() >= 9);
        QCOMPARE(ReadHistory(y2->db()).size(), ReadHistory(y.db()).size());
        QCOMPARE(y2->differences(), QStringList());
        QCOMPARE(y2->db().GetSequence(QStringLiteral("TB_BUDGET")), lastLine);
        // No database with the _RESTORE suffix may remain once a restore has succeeded.
        QVERIFY(!y2->db().DatabaseExists(TDatFrm::YearDatabaseName(kYear) +
                                         QStringLiteral("_RESTORE")));
        // The restored year takes new bookings with new record numbers.
        const qint64 next = y2->Receipt({1, 0}, QStringLiteral("25690105"), B(10));
        // lastLine + 1 proves the sequence came across instead of restarting, which would give
        // duplicate record numbers.
        QCOMPARE(next, lastLine + 1);
        // The file offered for restore is only read.
        QCOMPARE(Listing(out.path()), QStringList{BackupFileName(kYear)});
    }

    // Targets use the %DATA% and %OUT% placeholders. embeddedOnly marks the link rows, which can
    // only point at a year that is a file on this machine.
    void backupRefused_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("embeddedOnly");
        const QString same = BackupSameFileMessage;
        QTest::newRow("the year's own file") << "%DATA%/ORVANTA2569.FDB" << same << false;
        // The sub folder is created by the test, so this spelling resolves to the year's own file.
        QTest::newRow("the own file spelt otherwise")
            << "%DATA%/./sub/../ORVANTA2569.FDB" << same << false;
        QTest::newRow("a link to the own file") << "%OUT%/link.fdb" << same << true;
        QTest::newRow("a hard link to the own file") << "%OUT%/hard.fdb" << same << true;
        QTest::newRow("another year's database")
            << "%DATA%/ORVANTA2568.FDB"
            << QStringLiteral("ไม่สามารถบันทึกลงแฟ้ม \"%DATA%/ORVANTA2568.FDB\" ได้ "
                              "เพราะเป็นแฟ้มฐานข้อมูลปีงบประมาณของโปรแกรม "
                              "ซึ่งจะถูกเขียนทับ ให้เลือกชื่อแฟ้มใหม่")
            << false;
        QTest::newRow("a folder") << "%OUT%"
                                  << QStringLiteral("\"%OUT%\" เป็นโฟลเดอร์ ไม่ใช่แฟ้ม เลือกชื่อแฟ้มใหม่")
                                  << false;
        // Each folder refusal ends with the system's reason in parentheses, so these rows expect
        // the platform's usual error wording.
        QTest::newRow("a missing folder")
            << "%OUT%/missing/x.fdb"
            << QStringLiteral("ไม่สามารถเขียนแฟ้มลงในโฟลเดอร์ \"%OUT%/missing\" ได้ เลือกที่เก็บใหม่\n(No "
                              "such file or directory)")
            << false;
        // plain is created as a regular file, so writing below it fails with Not a directory.
        QTest::newRow("a file as folder")
            << "%OUT%/plain/x.fdb"
            << QStringLiteral(
                   "ไม่สามารถเขียนแฟ้มลงในโฟลเดอร์ \"%OUT%/plain\" ได้ เลือกที่เก็บใหม่\n(Not a directory)")
            << false;
        QTest::newRow("a read-only folder")
            << "%OUT%/ro/x.fdb"
            << QStringLiteral(
                   "ไม่สามารถเขียนแฟ้มลงในโฟลเดอร์ \"%OUT%/ro\" ได้ เลือกที่เก็บใหม่\n(Permission denied)")
            << false;
    }
    void backupRefused() {
        QFETCH(QString, target);
        QFETCH(QString, message);
        QFETCH(bool, embeddedOnly);
        LedgerYear y;
        if (embeddedOnly && y.db().DataType() != tdtEmbed)
            QSKIP("the year is no file of this machine");
        // The superuser ignores the missing write bit, so the read-only row would not be refused.
        if (QTest::currentDataTag() == QLatin1String("a read-only folder") && ::geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        Book(y);
        TestFolder out;
        // Both target and message are filled from canonical paths, so the comparison does not
        // depend on the temporary folder being reached through a symlink.
        const QString data = QDir(y.folder()).canonicalPath();
        const QString outPath = QDir(out.path()).canonicalPath();
        QDir(data).mkdir(QStringLiteral("sub"));
        WriteFile(out.file(QStringLiteral("plain")), "x");
        QDir(outPath).mkdir(QStringLiteral("ro"));
        // Owner read and search only: the folder can be listed but nothing can be created in it.
        QFile::setPermissions(out.file(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        // Symbolic and hard links to the year's file can only be made on the embedded engine; the
        // rows that need them were skipped above.
        if (y.db().DataType() == tdtEmbed) {
            QVERIFY(QFile::link(y.file(), out.file(QStringLiteral("link.fdb"))));
            QCOMPARE(::link(QFile::encodeName(y.file()).constData(),
                            QFile::encodeName(out.file(QStringLiteral("hard.fdb"))).constData()),
                     0);
        }
        target = Fill(target, data, outPath);
        message = Fill(message, data, outPath);
        const QStringList before = AllRows(y.db());
        const QStringList outBefore = Listing(outPath), dataBefore = Listing(data);
        // The file itself, with the connection closed so nothing else writes.
        y.close();
        // The hash is taken with the year closed, so any later change of bytes can only come from
        // the refused backup.
        const QByteArray bytes = Hash(y.file());
        try {
            BackupYear(y.db(), kYear, target);
            QFAIL("the backup was not refused");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), message);
        }
        if (y.db().DataType() == tdtEmbed) QCOMPARE(Hash(y.file()), bytes);
        QCOMPARE(Listing(outPath), outBefore);
        QCOMPARE(Listing(data), dataBefore);
        // Refused while the year is open, too.
        y.dm().OpenYear(kYear);
        // The same target is refused again with the year open, and rows and output folder must
        // stay as they were.
        try {
            BackupYear(y.db(), kYear, target);
            QFAIL("the backup was not refused");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(AllRows(y.db()), before);
        QCOMPARE(Listing(outPath), outBefore);
        // Write permission is restored so the temporary folder can be removed when out goes away.
        QFile::setPermissions(out.file(QStringLiteral("ro")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void restoreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("an empty file") << "empty";
        QTest::newRow("a text file") << "text";
        QTest::newRow("a truncated copy") << "truncated";
        QTest::newRow("a copy with a changed byte") << "changed";
        QTest::newRow("another program's database") << "foreign";
        QTest::newRow("the live year itself") << "live";
        // The program's table names, another layout.
        QTest::newRow("a look-alike without a column") << "no column";
        QTest::newRow("a look-alike with a column of another kind") << "other kind";
        QTest::newRow("a look-alike an index cannot be made on") << "no index";
    }
    void restoreRefused() {
        QFETCH(QString, kind);
        LedgerYear y;
        Book(y);
        TestFolder out;
        const QString file = out.file(BackupFileName(kYear));
        // Most kinds expect the generic not-a-copy message naming the file; the look-alike and
        // live rows change both the chosen file and the message.
        QString expected = NotAYear(file);
        QString chosen = file;
        if (kind == QLatin1String("random")) {
            QByteArray bytes(200000, '\0');
            for (char& c : bytes)
                c = char(QRandomGenerator::global()->generate() & 0xff);
            WriteFile(file, bytes);
        } else if (kind == QLatin1String("empty")) {
            WriteFile(file, QByteArray());
        } else if (kind == QLatin1String("text")) {
            WriteFile(file, "ORVANTA YEAR COPY\nไม่ใช่สำเนา\n");
        } else if (kind == QLatin1String("truncated") || kind == QLatin1String("changed")) {
            const QString whole = out.file(QStringLiteral("whole.fdb"));
            BackupYear(y.db(), kYear, whole);
            QFile f(whole);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            if (kind == QLatin1String("truncated")) {
                // Half of a real copy: the start is valid, but the rest is missing.
                bytes.truncate(bytes.size() / 2);
            } else {
                // Only the engine-independent copy carries a checksum over all of it.
                if (y.db().DataType() == tdtEmbed)
                    QSKIP("a plain year file has no checksum over its pages");
                // XOR with 0x5a always flips bits, so the middle byte is certain to differ from
                // the original.
                bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5a);
            }
            WriteFile(file, bytes);
        } else if (kind == QLatin1String("foreign")) {
            QVERIFY(QFile::copy(QDir(BuildProgramFolder()).filePath(QStringLiteral("ORVANTA.FD_")),
                                file));
        } else if (kind == QLatin1String("no column") || kind == QLatin1String("other kind") ||
                   kind == QLatin1String("no index")) {
            if (y.db().DataType() != tdtEmbed)
                QSKIP("a server's copy holds rows, which are built into the current layout");
            chosen = out.file(QStringLiteral("lookalike.fdb"));
            expected = NotAYear(chosen);
            BackupYear(y.db(), kYear, chosen);
            auto t = MakeDataUtil(out.path());
            // The copy is opened directly as a database so plain SQL can reshape it, giving a file
            // with the program's table names but a different layout.
            t->OpenDatabase(chosen, QString(), false);
            QStringList change;
            if (kind == QLatin1String("no column"))
                change << QStringLiteral("ALTER TABLE TB_BUDGET DROP CASH");
            else if (kind == QLatin1String("other kind"))
                change << QStringLiteral("ALTER TABLE TB_BUDGET DROP RECEIVE")
                       << QStringLiteral("ALTER TABLE TB_BUDGET ADD RECEIVE VARCHAR(30)");
            else
                change << QStringLiteral("DROP INDEX IX_BUDGET_DATE")
                       << QStringLiteral("ALTER TABLE TB_BUDGET DROP BILLDATE");
            for (const QString& statement : change)
                t->QueryExecSQL(statement);
            // Disconnecting releases the file before the restore reads it.
            t->Disconnect();
        } else if (kind == QLatin1String("live")) {
            chosen = y.file();
            // Only on the embedded engine does the live file get its own message; otherwise the
            // generic refusal is expected.
            expected =
                y.db().DataType() == tdtEmbed
                    ? QStringLiteral("แฟ้มที่เลือกคือแฟ้มข้อมูลที่ใช้งานอยู่ในโปรแกรม ไม่สามารถเรียกทับตัวเองได้")
                    : NotAYear(chosen);
        }
        // A server that renames no databases refuses to replace the year
        // before it reads a file that is no copy of its own.
        if (!y.db().Dialect().CanRenameDatabase() && QFileInfo::exists(chosen) &&
            !IsYearCopy(chosen))
            expected = QStringLiteral("ปี 2569 มีฐานข้อมูลอยู่แล้วบนเครื่องแม่ข่าย ซึ่งไม่สามารถย้ายเก็บเป็นสำเนาได้ "
                                      "ให้ผู้ดูแลระบบย้ายฐานข้อมูลปี 2569 ออกก่อน จึงจะเรียกข้อมูลเข้ามาได้");
        const QStringList before = AllRows(y.db());
        const QStringList dataBefore = Listing(y.folder());
        // Both outcomes become text, so one comparison checks that a refusal happened and that its
        // wording is right.
        const auto refused = [&] {
            try {
                RestoreYear(y.dm(), chosen, 0, true);
                return QStringLiteral("not refused");
            } catch (const OrvError& e) {
                return e.message();
            }
        };
        QCOMPARE(refused(), expected);
        QCOMPARE(y.dm().OpenYearNumber(), kYear);
        QVERIFY(y.db().Connected());
        QCOMPARE(AllRows(y.db()), before);
        QCOMPARE(Listing(y.folder()), dataBefore);
        // A refused restore must leave no database with the _RESTORE suffix behind.
        QVERIFY(
            !y.db().DatabaseExists(TDatFrm::YearDatabaseName(kYear) + QStringLiteral("_RESTORE")));
        if (y.db().DataType() == tdtEmbed) {
            // Byte for byte, with nothing else writing.
            y.close();
            const QByteArray bytes = Hash(y.file());
            // The refusal is tried again with the year closed, and the year's bytes must still
            // hash the same.
            QCOMPARE(refused(), expected);
            QCOMPARE(Hash(y.file()), bytes);
            QCOMPARE(Listing(y.folder()), dataBefore);
        }
    }

    void restoreAsksBeforeReplacing() {
        LedgerYear y;
        Book(y);
        TestFolder out;
        const QString file = out.file(QStringLiteral("copy.fdb"));
        BackupYear(y.db(), kYear, file);
        // A booking after the backup makes the live year differ from the copy, so a replacement
        // shows in the rows.
        y.Receipt({1, 0}, QStringLiteral("25690110"), B(55));
        const QStringList before = AllRows(y.db());
        // No year in the name: the open year.
        const TRestorePlan plan = PlanRestore(y.db(), file, kYear);
        QCOMPARE(plan.Year, kYear);
        QVERIFY(plan.Replaces);
        const bool canReplace = y.db().Dialect().CanRenameDatabase();
        try {
            // With false and no callback, an existing year is not replaced. On a server that
            // cannot rename, the error is the refusal PlanRestore already reported.
            RestoreYear(y.dm(), file, 0, false);
            QFAIL("not refused");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), canReplace ? QStringLiteral("ปี 2569 มีข้อมูลอยู่แล้วในโปรแกรม ไม่ได้แทนที่")
                                             : plan.Refusal);
        }
        QCOMPARE(AllRows(y.db()), before);
        // The steps below need a year that can be moved aside, so they end here on servers that
        // cannot rename databases.
        if (!canReplace) return;
        // Asked once the copy has proved sound, and answered no.
        int asked = 0;
        // The callback receives the year and answers no, so the result is marked Cancelled and
        // nothing changes.
        const TRestoreResult no = RestoreYear(y.dm(), file, 0, false, [&](int year) {
            asked = year;
            return false;
        });
        QVERIFY(no.Cancelled);
        QCOMPARE(asked, kYear);
        QCOMPARE(y.dm().OpenYearNumber(), kYear);
        QCOMPARE(AllRows(y.db()), before);
        QVERIFY(
            !y.db().DatabaseExists(TDatFrm::YearDatabaseName(kYear) + QStringLiteral("_RESTORE")));
        // Replaced: the copy's rows, and the year replaced kept whole.
        const TRestoreResult r = RestoreYear(y.dm(), file, 0, true);
        QVERIFY(AllRows(y.db()) != before);
        // The receipt dated 25690110 exists only in the replaced year, so a count of 0 proves the
        // copy's rows took its place.
        QCOMPARE(
            y.count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE BILLDATE='25690110'")),
            qint64(0));
        // This separate TDataUtil is set up like the live one, with the same path, program folder,
        // connect settings and port override. It opens the kept database by name to show that the
        // replaced year survives whole.
        TDataUtil kept;
        kept.SetPath(y.db().Path());
        kept.SetProgramFolder(y.db().ProgramFolder());
        kept.LoadConnectSettings();
        kept.SetServerPortOverride(y.db().ServerPortOverride());
        kept.OpenDatabase(r.Kept, QString(), false);
        QCOMPARE(AllRows(kept), before);
        kept.Disconnect();
    }

    // A restore stopped dead while it puts the restored year in place leaves
    // the year under its name (the old one, whole), and a restore done
    // again goes through.
    void interruptedRestoreLeavesTheYear() {
        LedgerYear y;
        if (y.db().DataType() != tdtEmbed) QSKIP("a server replaces a year in one statement");
        Book(y);
        TestFolder out;
        const QString file = out.file(BackupFileName(kYear));
        BackupYear(y.db(), kYear, file);
        // These rows at backup time are what a completed restore must give back.
        const QStringList restored = AllRows(y.db());
        y.Receipt({1, 0}, QStringLiteral("25690110"), B(55)); // the year goes on after the copy
        const QStringList live = AllRows(y.db());
        const QString folder = y.folder();
        y.close();
        QProcess p;
        // The helper exits with 77 when the restore reaches the step named kept, without any
        // cleanup. The year is closed first so the child process has the data folder to itself.
        p.start(QStringLiteral(ORV_RESTORECRASH), {folder, file, QStringLiteral("kept")});
        // The child gets up to 120 seconds, so a hang fails the test instead of blocking it.
        QVERIFY(p.waitForFinished(120000));
        // Any other exit code means the step was never reached or the restore failed; the child's
        // stderr is shown.
        QVERIFY2(p.exitCode() == 77, p.readAllStandardError().constData());
        QVERIFY(QFile::exists(y.file()));
        y.dm().OpenYear(kYear);
        // The year still opens with the live rows, including the booking made after the copy.
        QCOMPARE(AllRows(y.db()), live);
        // A second, full restore must succeed despite whatever the stopped one left in the folder.
        const TRestoreResult r = RestoreYear(y.dm(), file, 0, true);
        QCOMPARE(AllRows(y.db()), restored);
        QVERIFY(y.db().DatabaseExists(r.Kept));
    }

    // Where a restore stopped after moving the year aside (a file system
    // that cannot keep a second name), the year is not made anew and empty
    // at the next open: that open says what happened, and a restore of the
    // kept copy brings the year back.
    void yearLeftAsideIsNeverMadeEmpty() {
        LedgerYear y;
        if (y.db().DataType() != tdtEmbed) QSKIP("a server replaces a year in one statement");
        Book(y);
        const QStringList before = AllRows(y.db());
        const QString name = TDatFrm::YearDatabaseName(kYear);
        // A kept name in the form the restore produces, with a fixed time stamp.
        const QString kept = y.db().FullDatabaseName(name + QStringLiteral("_BAK_20260101000000"));
        y.close();
        // Moving the year aside and placing a copy under the restore's build name leaves the
        // folder as a restore stopped after the move would: there is no file under the year's own
        // name.
        QVERIFY(QFile::rename(y.file(), kept));
        QVERIFY(QFile::copy(kept, y.db().FullDatabaseName(TDatFrm::RestoreBuildName(name))));
        const QStringList dataBefore = Listing(y.folder());
        try {
            // Opening must refuse and name the year and the _RESTORE build instead of creating an
            // empty year.
            y.dm().OpenYear(kYear);
            QFAIL("a year was opened");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), TDatFrm::UnfinishedRestoreMessage.arg(kYear).arg(
                                      name + QStringLiteral("_RESTORE")));
        }
        // No year file was created, and the folder is untouched.
        QVERIFY(!QFile::exists(y.file()));
        QCOMPARE(Listing(y.folder()), dataBefore);
        RestoreYear(y.dm(), kept, kYear, true);
        QCOMPARE(y.dm().OpenYearNumber(), kYear);
        QCOMPARE(AllRows(y.db()), before);
    }

    void restoreYearFromName_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("year");
        QTest::newRow("year file") << "/media/usb/ORVANTA2556.FDB" << 2556;
        // 2569 is the fallback the test passes in, so rows expecting it are names without a usable
        // year.
        QTest::newRow("no year") << "/media/usb/copy.fdb" << 2569;
        // Only the name up to its first dot is read, so 2560 is found and .old plays no part.
        QTest::newRow("cut at the first dot") << "/media/usb/backup2560.old.fdb" << 2560;
        // A year of 0000 counts as no year, so the fallback 2569 is used.
        QTest::newRow("no fiscal year") << "/media/usb/ORVANTA0000.FDB" << 2569;
        // Backslashes separate folders too, so the name read is ORVANTA2558.FDB.
        QTest::newRow("windows folder") << "E:\\backup\\ORVANTA2558.FDB" << 2558;
    }
    void restoreYearFromName() {
        QFETCH(QString, file);
        QFETCH(int, year);
        QCOMPARE(RestoreYearFromName(file, 2569), year);
    }

    void backupWhileAnotherConnectionBooks() {
        LedgerYear y;
        Book(y);
        const qint64 lines = y.count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET"));
        TestFolder out;
        const QString file = out.file(BackupFileName(kYear));
        {
            // A second connection books a receipt (line, activity totals)
            // and commits only after the backup has been taken.
            TDatFrm other(y.folder());
            // The second data module must reach the same server as y, so it takes the same port
            // override.
            other.Data().SetServerPortOverride(y.db().ServerPortOverride());
            other.OpenYear(kYear);
            // The receipt is saved inside this transaction, which stays uncommitted while
            // BackupYear runs on y's own connection.
            TTransaction tx(other.Data());
            TReceipt rc;
            rc.Main = 1;
            rc.BillNo = QStringLiteral("R-77");
            rc.Date = QDate(2025, 12, 20);
            rc.Amount = B(777);
            SaveReceipt(other.Data(), kYear, -1, rc);
            BackupYear(y.db(), kYear, file);
            tx.Commit();
        }
        // After the commit, the live year has one more line.
        QCOMPARE(y.count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET")), lines + 1);
        auto y2 = OtherFolder();
        RestoreYear(y2->dm(), file, 0, true);
        // The copy holds the count from before the receipt, and LedgerYear's two consistency
        // checks find nothing, so no part of the uncommitted receipt reached the backup.
        QCOMPARE(y2->count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET")), lines);
        QCOMPARE(y2->differences(), QStringList());
        QCOMPARE(y2->orphans(), QStringList());
    }

    void autoBackupKeepsTheNewest() {
        LedgerYear y;
        Book(y);
        const QString folder = AutoBackupFolder(y.db());
        // The automatic copies live in a backup folder inside the data folder.
        QCOMPARE(folder, y.db().Path() + QStringLiteral("backup/"));
        const QDateTime t0(QDate(2026, 12, 17), QTime(8, 0, 0));
        QStringList made;
        // Five copies are made a minute apart, keeping 3. The time goes into the name: 08:00:00 on
        // 2026-12-17 gives ORVANTA2569-20261217-080000.FDB.
        for (int i = 0; i < 5; ++i)
            made << TakeAutoBackup(y.db(), kYear, 3, t0.addSecs(i * 60));
        QCOMPARE(made.first(), folder + QStringLiteral("ORVANTA2569-20261217-080000.FDB"));
        // Only the three newest remain, listed newest first.
        QCOMPARE(AutoBackupFiles(folder, kYear), (QStringList{made.at(4), made.at(3), made.at(2)}));
        // Another year's copies are not counted against this one.
        WriteFile(folder + QStringLiteral("ORVANTA2568-20200101-000000.FDB"), "x");
        TakeAutoBackup(y.db(), kYear, 3, t0.addSecs(600));
        // After a sixth copy of 2569 there are still three.
        QCOMPARE(AutoBackupFiles(folder, kYear).size(), 3);
        QVERIFY(QFile::exists(folder + QStringLiteral("ORVANTA2568-20200101-000000.FDB")));
        // An automatic copy's name still yields the year for a restore plan.
        QCOMPARE(PlanRestore(y.db(), made.at(4), kYear).Year, kYear);
    }

    void autoBackupSetting_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("keep");
        // An unset or non-numeric value falls back to 10; 0 and any negative value both turn the
        // backups off.
        QTest::newRow("not set") << QVariant() << 10;
        QTest::newRow("off") << QVariant(0) << 0;
        QTest::newRow("three") << QVariant(3) << 3;
        QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << 10;
        QTest::newRow("negative") << QVariant(-4) << 0;
    }
    void autoBackupSetting() {
        QFETCH(QVariant, value);
        QFETCH(int, keep);
        if (value.isValid()) WriteInstallSetting(QLatin1String(AutoBackupKeepKey), value);
        QCOMPARE(AutoBackupKeep(), keep);
    }

    void onlySessionsThatWroteAreDue() {
        LedgerYear y;
        // The watch is attached before the year opens, so it sees every write of the session.
        TWriteWatch watch(y.dm());
        y.dm().OpenYear(kYear); // opening writes its layout steps: not the user's
        QCOMPARE(watch.DueYears(), QList<int>());
        // Reading every row writes nothing and leaves nothing due.
        AllRows(y.db());
        QCOMPARE(watch.DueYears(), QList<int>());
        y.Receipt({1, 0}, QStringLiteral("25681015"), B(5));
        QCOMPARE(watch.DueYears(), QList<int>{kYear});
        // Still due once the program has moved on to another year.
        y.dm().OpenYear(kYear + 1);
        QCOMPARE(watch.DueYears(), QList<int>{kYear});
    }

    void autoBackupCommand_data() {
        QTest::addColumn<QVariant>("keep");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("copies");
        QTest::newRow("default") << QVariant() << "%DATA%/backup/ORVANTA2569-" << 1;
        QTest::newRow("off") << QVariant(0) << "automatic backups are off\n" << 0;
    }
    void autoBackupCommand() {
        QFETCH(QVariant, keep);
        QFETCH(QString, out);
        QFETCH(int, copies);
        LedgerYear y;
        if (y.db().DataType() != tdtEmbed)
            QSKIP("the command is the same operation; run once, on the embedded engine");
        if (keep.isValid()) WriteInstallSetting(QLatin1String(AutoBackupKeepKey), keep);
        y.Receipt({1, 0}, QStringLiteral("25681015"), B(5));
        const QString data = y.db().Path();
        // The year is closed, so the command works only from the data folder.
        y.close();
        QString o1, e1;
        QTextStream os(&o1), es(&e1);
        const int rc = RunAutoBackupCommand(data, {QStringLiteral("2569")}, os, es);
        os.flush();
        es.flush();
        QCOMPARE(e1, QString());
        QCOMPARE(rc, 0);
        // The new copy's name holds the time, so only the start of the output is compared.
        QVERIFY2(o1.startsWith(out.replace(QLatin1String("%DATA%/"), data)), qPrintable(o1));
        const QStringList files = AutoBackupFiles(data + QStringLiteral("backup/"), kYear);
        QCOMPARE(files.size(), copies);
        // When a copy was made, the output is exactly its path followed by a newline.
        if (copies) QCOMPARE(o1, files.first() + u'\n');
    }

    void commandLine_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("backup") << "backup" << QStringList{"2569", "%OUT%/ORVANTA2569.FDB"} << 0
                                << "%OUT%/ORVANTA2569.FDB\n"
                                << "";
        QTest::newRow("backup onto the year")
            << "backup" << QStringList{"2569", "%DATA%/ORVANTA2569.FDB"} << 1 << ""
            << "orvanta: " + BackupSameFileMessage + "\n";
        QTest::newRow("backup of a missing year")
            << "backup" << QStringList{"2570", "%OUT%/x.fdb"} << 1 << ""
            << "orvanta: there is no database of the year 2570\n";
        QTest::newRow("backup without a file")
            << "backup" << QStringList{"2569"} << 2 << ""
            << "usage: orvanta [--data-dir DIR] backup YEAR FILE\n";
        QTest::newRow("restore over the year")
            << "restore" << QStringList{"%OUT%/copy.fdb", "--year", "2569"} << 1 << ""
            << "orvanta: the year 2569 exists; give --replace to replace it (it is "
               "kept under a backup name)\n";
        // The kept name ends in a time stamp, so this row gives only the start of the output.
        QTest::newRow("restore replacing")
            << "restore" << QStringList{"%OUT%/copy.fdb", "--year", "2569", "--replace"} << 0
            << "restored 2569; the year replaced is kept as ORVANTA2569_BAK_"
            << "";
        // 2567 comes from the file name alone: the file is the 2569 copy saved under another
        // year's name.
        QTest::newRow("restore as a new year")
            << "restore" << QStringList{"%OUT%/ORVANTA2567.FDB"} << 0 << "restored 2567\n"
            << "";
        QTest::newRow("restore without a year")
            << "restore" << QStringList{"%OUT%/copy.fdb"} << 2 << ""
            << "orvanta: the file's name names no year: give --year YEAR\n";
        // The name does contain a year, so the restore goes on to read the file and refuses it as
        // no copy.
        QTest::newRow("restore of a random file")
            << "restore" << QStringList{"%OUT%/junk2569.fdb", "--replace"} << 1 << ""
            << "orvanta: " + NotAYear("%OUT%/junk2569.fdb") + "\n";
    }
    void commandLine() {
        QFETCH(QString, command);
        QFETCH(QStringList, args);
        QFETCH(int, rc);
        QFETCH(QString, out);
        QFETCH(QString, err);
        LedgerYear y;
        if (y.db().DataType() != tdtEmbed)
            QSKIP("the commands are the same operations; run once, on the embedded engine");
        Book(y);
        TestFolder o;
        const QString data = y.folder(), outPath = o.path();
        // copy.fdb has no year in its name, ORVANTA2567.FDB is the same copy under a year name,
        // and junk2569.fdb is 5000 bytes of filler.
        BackupYear(y.db(), kYear, o.file(QStringLiteral("copy.fdb")));
        QVERIFY(QFile::copy(o.file(QStringLiteral("copy.fdb")),
                            o.file(QStringLiteral("ORVANTA2567.FDB"))));
        WriteFile(o.file(QStringLiteral("junk2569.fdb")), QByteArray(5000, 'j'));
        y.close();
        for (QString& a : args)
            a = Fill(a, data, outPath);
        QString o1, e1;
        QTextStream os(&o1), es(&e1);
        const int got = command == QLatin1String("backup") ? RunBackupCommand(data, args, os, es)
                                                           : RunRestoreCommand(data, args, os, es);
        os.flush();
        es.flush();
        QCOMPARE(e1, Fill(err, data, outPath));
        // Expected output ending in a newline is compared whole; any other expected output is
        // treated as a prefix, as for the kept name with its time stamp.
        if (out.isEmpty())
            QVERIFY2(o1.isEmpty(), qPrintable(o1));
        else if (out.endsWith(u'\n'))
            QCOMPARE(o1, Fill(out, data, outPath));
        else
            QVERIFY2(o1.startsWith(out), qPrintable(o1));
        QCOMPARE(got, rc);
        if (rc == 0 && command == QLatin1String("restore")) {
            // A successful restore prints "restored " (9 characters) first, so mid(9, 4) is the
            // year. For example, "restored 2567" gives 2567.
            const int year = o1.mid(9, 4).toInt();
            TDatFrm dm(data);
            dm.OpenYear(year);
            // The receipt dated 25681016 that Book made must appear exactly once in the restored
            // year.
            QCOMPARE(
                Scalar(dm.Data(),
                       QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE BILLDATE='25681016'"))
                    .toInt(),
                1);
        }
    }
};

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
