// The two menu entries of backup and restore: the file dialogs, the
// question before a year is replaced and the exact messages, with the rows
// of the year afterwards.

#include "common/errors.h"
#include "data/datamodule.h"
#include "data/query.h"
#include "gui/mainfrm.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/year/yearforms.h"
#include "ledgerfixture.h"
#include "year/backup.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TstBackupMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterYearForms(); }

    // Each row gives the menu entry and the path the file dialog returns, empty for a cancelled
    // dialog. It also gives the answers to questions, the expected messages tagged Q:, E: or I:,
    // the file a backup must leave, and whether the rows end up as before or as in the copy. %OUT%
    // and %DATA% are filled in per run.
    void menuEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("rows"); // "live": as before; "copy": the copy's
        const QString question = RestoreReplaceQuestion(LedgerYear::Year);
        const QString notAYear =
            QStringLiteral("แฟ้ม \"%OUT%/junk.fdb\" ไม่ใช่แฟ้มข้อมูลสำรองของโปรแกรมนี้ หรือแฟ้มเสียหาย "
                           "ไม่สามารถเรียกข้อมูลเข้ามาได้ ข้อมูลในโปรแกรมยังอยู่ครบตามเดิม");
        QTest::newRow("backup") << "backup"
                                << "%OUT%/new" << QList<bool>()
                                << QStringList{"I:สำรองข้อมูลไป \"%OUT%/new.fdb\" เสร็จแล้ว"}
                                << "%OUT%/new.fdb"
                                << "live";
        QTest::newRow("backup cancelled") << "backup"
                                          << "" << QList<bool>() << QStringList() << ""
                                          << "live";
        // Backing up onto the open year's own database file is refused with an error and writes
        // nothing.
        QTest::newRow("backup onto the year") << "backup"
                                              << "%DATA%/ORVANTA2569.FDB" << QList<bool>()
                                              << QStringList{"E:" + BackupSameFileMessage} << ""
                                              << "live";
        QTest::newRow("restore answered no")
            << "restore"
            << "%OUT%/copy.fdb" << QList<bool>{false} << QStringList{"Q:" + question} << ""
            << "live";
        QTest::newRow("restore") << "restore"
                                 << "%OUT%/copy.fdb" << QList<bool>{true}
                                 << QStringList{"Q:" + question, "I:เรียกข้อมูลปี \"2569\" เสร็จแล้ว"}
                                 << ""
                                 << "copy";
        // Two answers are queued, but the expected messages hold only the error: no question is
        // asked before the file is refused.
        QTest::newRow("restore of a random file")
            << "restore"
            << "%OUT%/junk.fdb" << QList<bool>{true, true} << QStringList{"E:" + notAYear} << ""
            << "live";
        QTest::newRow("restore cancelled") << "restore"
                                           << "" << QList<bool>() << QStringList() << ""
                                           << "live";
    }
    void menuEntries() {
        QFETCH(QString, entry);
        QFETCH(QString, file);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, made);
        QFETCH(QString, rows);
        LedgerYear y;
        y.Receipt({1, 0}, QStringLiteral("25681015"), B(100));
        TestFolder out;
        // The copy is taken after the 100 receipt and before the 200 one, so the live year has
        // exactly one row more than copy.fdb.
        BackupYear(y.db(), LedgerYear::Year, out.file(QStringLiteral("copy.fdb")));
        y.Receipt({1, 0}, QStringLiteral("25681016"), B(200));
        {
            QFile junk(out.file(QStringLiteral("junk.fdb")));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' make a file that is no backup of any year.
            junk.write(QByteArray(4096, 'x'));
        }
        // Takes s by value so replace can work on it and return it.
        const auto fill = [&](QString s) {
            return s.replace(QLatin1String("%OUT%"), out.path())
                .replace(QLatin1String("%DATA%"), y.folder());
        };
        const QStringList before = RowTexts(
            y.db(), QStringLiteral("SELECT ID, BILLDATE, CASH FROM TB_BUDGET ORDER BY ID"));

        TMainFrm w;
        w.SetDataModule(&y.dm());
        Msg::ScriptedResponder msg;
        // Questions beyond the queued answers get No; the single file answer serves whichever
        // dialog the entry opens.
        msg.defaultAnswer = false;
        msg.m_answers = answers;
        msg.fileAnswers = QStringList{fill(file)};
        (entry == QLatin1String("backup") ? MainOpeners().Backup : MainOpeners().Restore)(w);
        w.SetDataModule(nullptr);

        QStringList shown;
        // Questions become Q:, errors E:, and every other kind, warnings included, I:.
        for (const Msg::Record& r : msg.records())
            shown << (r.kind == Msg::Kind::Question ? QStringLiteral("Q:")
                      : r.kind == Msg::Kind::Error  ? QStringLiteral("E:")
                                                    : QStringLiteral("I:")) +
                         r.text;
        for (QString& m : messages)
            m = fill(m);
        QCOMPARE(shown, messages);
        // A real backup is more than 1000 bytes, so the check proves the file holds data and does
        // not merely exist.
        if (!made.isEmpty()) QVERIFY(QFileInfo(fill(made)).size() > 1000);
        // Neither entry may leave another year open.
        QCOMPARE(y.dm().OpenYearNumber(), LedgerYear::Year);
        const QStringList after = RowTexts(
            y.db(), QStringLiteral("SELECT ID, BILLDATE, CASH FROM TB_BUDGET ORDER BY ID"));
        // After a restore the rows equal the earlier list minus its last row, the 200 receipt
        // booked after the copy was taken.
        if (rows == QLatin1String("live")) {
            QCOMPARE(after, before);
        } else {
            QCOMPARE(after.size(), before.size() - 1);
            QCOMPARE(after, before.mid(0, before.size() - 1));
        }
    }
};

QTEST_MAIN(TstBackupMenu)
#include "tst_backupmenu.moc"
