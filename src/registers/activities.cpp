/*
 * Checks, saves, deletes and lists activities: main ones in TB_REGIS1, and sub-activities in
 * TB_REGIS2 tied to a main one by R1ID. Each check returns a user message, empty when the action
 * may go ahead; the save and delete run that check inside a transaction and raise it as an
 * OrvError before writing.
 */
#include "registers/activities.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datautil.h"
#include "data/query.h"
#include "ledger/ledgerdetail.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

namespace {

constexpr int kNameWidth = 200; // TB_REGIS1.RNAME, TB_REGIS2.RNAME

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// Runs a counting query and reads its first column; a query that gives no row counts as zero.
qint64 Count(TDataUtil& db, const QString& statement, const QVariantList& params) {
    QSqlQuery q = Select(db, statement, params);
    return q.next() ? L(q, 0) : 0;
}

// An id of zero or below is never looked up and counts as missing, so an edit with id 0 is
// reported as not found.
bool Exists(TDataUtil& db, int level, qint64 id) {
    if (id <= 0) return false;
    return Count(db,
                 QStringLiteral("SELECT COUNT(*) FROM ") +
                     (level == alSub ? QStringLiteral("TB_REGIS2") : QStringLiteral("TB_REGIS1")) +
                     QStringLiteral(" WHERE ID=?"),
                 {Id(id)}) > 0;
}

// Reads key from the System section of the configuration, falling back to def, and turns the text
// into a number with TextToInt.
qint64 Setting(TDataUtil& db, const QString& key, const QString& def) {
    TConfig config(db);
    return TextToInt(config.ReadString(QStringLiteral("System"), key, def));
}

} // namespace

QString ActivityNameField(int level) {
    return level == alSub ? QStringLiteral("ชื่อกิจกรรมย่อย") : QStringLiteral("ชื่อกิจกรรมหลัก");
}

qint64 RewardActivity(TDataUtil& db) {
    return Setting(db, QStringLiteral("Reward"), QStringLiteral("7"));
}
qint64 InsureActivity(TDataUtil& db) {
    return Setting(db, QStringLiteral("Insure"), QStringLiteral("8"));
}

// Tests in a fixed order and returns the first message: blank name, name too wide, edited row
// missing. A negative id means a new row, and only a new sub-activity meets the further checks on
// its main activity.
QString ActivityProblem(TDataUtil& db, int level, qint64 main, qint64 id, const QString& name) {
    if (name.trimmed().isEmpty()) return QStringLiteral("ยังไม่ได้ระบุ") + ActivityNameField(level);
    if (!FitsWidth(name, kNameWidth)) return TooLongMessage(ActivityNameField(level), kNameWidth);
    if (id >= 0 && !Exists(db, level, id)) return QStringLiteral("ไม่พบกิจกรรมที่แก้ไข");
    if (level != alSub || id >= 0) return QString();
    // A new sub-activity.
    if (!Exists(db, alMain, main)) return QStringLiteral("ไม่พบกิจกรรมหลัก");
    // A main activity set as either settings id, or one with budget lines of its own (R2ID 0),
    // cannot get a sub-activity.
    if (main == RewardActivity(db) || main == InsureActivity(db))
        return QStringLiteral("กิจกรรมเงินรายได้แผ่นดินและกิจกรรมเงินประกันสัญญามีกิจกรรมย่อยไม่ได้");
    if (Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE R1ID=? AND R2ID=0"),
              {Id(main)}) > 0)
        return QStringLiteral("กิจกรรมหลักนี้มีรายการบัญชีของตนเองแล้ว เพิ่มกิจกรรมย่อยไม่ได้");
    return QString();
}

qint64 SaveActivity(TDataUtil& db, int level, qint64 main, qint64 id, const QString& name) {
    // Checking inside the transaction puts the check and the write in one transaction.
    TTransaction tx(db);
    const QString problem = ActivityProblem(db, level, main, id, name);
    if (!problem.isEmpty()) throw OrvError(problem);
    const QString table =
        level == alSub ? QStringLiteral("TB_REGIS2") : QStringLiteral("TB_REGIS1");
    // New rows start with zero CASH, BANK and GOVEN, and a sub-activity also gets R1ID from main.
    // The id returned is the inserted row's, or the given one on update.
    if (id < 0) {
        TColumnValues values = {{QStringLiteral("RNAME"), name.trimmed()},
                                {QStringLiteral("CASH"), 0},
                                {QStringLiteral("BANK"), 0},
                                {QStringLiteral("GOVEN"), 0}};
        if (level == alSub) values.prepend({QStringLiteral("R1ID"), qlonglong(main)});
        id = InsertRow(db, table, values);
    } else {
        // An update changes only the name; a row's level and main activity stay as they are.
        Run(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET RNAME=? WHERE ID=?"),
            {ColumnText(name), Id(id)});
    }
    tx.Commit();
    return id;
}

// A main activity is checked first against the two settings ids and for sub-activities left; then
// either level must have no budget lines and no rows in the related registers.
QString ActivityDeleteProblem(TDataUtil& db, int level, qint64 id) {
    if (!Exists(db, level, id)) return QStringLiteral("ไม่พบกิจกรรมที่จะลบ");
    if (level == alMain) {
        if (id == RewardActivity(db))
            return QStringLiteral("ลบกิจกรรมนี้ไม่ได้ เพราะตั้งค่าไว้เป็นรหัสเงินรายได้แผ่นดิน");
        if (id == InsureActivity(db))
            return QStringLiteral("ลบกิจกรรมนี้ไม่ได้ เพราะตั้งค่าไว้เป็นรหัสเงินประกันสัญญา");
        const qint64 subs =
            Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_REGIS2 WHERE R1ID=?"), {Id(id)});
        if (subs > 0) return QStringLiteral("ลบกิจกรรมนี้ไม่ได้ เพราะมีกิจกรรมย่อยอยู่ %1 รายการ").arg(subs);
    }
    // A sub-activity is found by its own record number (R2ID); a main activity
    // by R1ID, its sub-activities being gone by now.
    const QString where =
        level == alSub ? QStringLiteral(" WHERE R2ID=?") : QStringLiteral(" WHERE R1ID=?");
    const qint64 lines =
        Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET") + where, {Id(id)});
    if (lines > 0) return QStringLiteral("ลบกิจกรรมนี้ไม่ได้ เพราะมีรายการบัญชีอยู่ %1 รายการ").arg(lines);
    qint64 side = 0;
    for (const char* table : {"TB_DEPOSIT", "TB_DEBT", "TB_GOVEN", "TB_INSURE", "TB_8500"})
        if (db.TableExists(QString::fromLatin1(table)))
            side += Count(
                db, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table) + where,
                {Id(id)});
    // TB_BDDEBT holds two references per row, e.g. R1ID_1 and R1ID_2 for a main activity; a row
    // matching either counts once, and registers missing from the database are skipped.
    if (db.TableExists(QStringLiteral("TB_BDDEBT"))) {
        const QString n = level == alSub ? QStringLiteral("R2ID") : QStringLiteral("R1ID");
        side += Count(
            db, QStringLiteral("SELECT COUNT(*) FROM TB_BDDEBT WHERE %1_1=? OR %1_2=?").arg(n),
            {Id(id), Id(id)});
    }
    if (side > 0)
        return QStringLiteral("ลบกิจกรรมนี้ไม่ได้ เพราะมีรายการในทะเบียนที่เกี่ยวข้องอยู่ %1 รายการ").arg(side);
    return QString();
}

// Removes only the register row; the check has already found nothing that refers to it.
void DeleteActivity(TDataUtil& db, int level, qint64 id) {
    TTransaction tx(db);
    const QString problem = ActivityDeleteProblem(db, level, id);
    if (!problem.isEmpty()) throw OrvError(problem);
    Run(db,
        QStringLiteral("DELETE FROM ") +
            (level == alSub ? QStringLiteral("TB_REGIS2") : QStringLiteral("TB_REGIS1")) +
            QStringLiteral(" WHERE ID=?"),
        {Id(id)});
    tx.Commit();
}

namespace {

QString RegisterTable(int level) {
    return level == alSub ? QStringLiteral("TB_REGIS2") : QStringLiteral("TB_REGIS1");
}

// Expects the columns ID, RNAME, CASH, BANK, GOVEN in that order; the name is trimmed.
TActivityRow ActivityRowOf(const QSqlQuery& q) {
    return {q.value(0).toLongLong(), q.value(1).toString().trimmed(),
            Money::fromSqlValue(q.value(2)), Money::fromSqlValue(q.value(3)),
            Money::fromSqlValue(q.value(4))};
}

} // namespace

// A sub-activity list holds only the rows under main; a main list ignores main and holds all rows.
// Both come in ascending ID order.
QList<TActivityRow> ListActivities(TDataUtil& db, int level, qint64 main) {
    const bool sub = level == alSub;
    QSqlQuery q =
        Select(db,
               QStringLiteral("SELECT ID, RNAME, CASH, BANK, GOVEN FROM ") + RegisterTable(level) +
                   (sub ? QStringLiteral(" WHERE R1ID=?") : QString()) +
                   QStringLiteral(" ORDER BY ID ASC"),
               sub ? QVariantList{qlonglong(main)} : QVariantList{});
    QList<TActivityRow> rows;
    while (q.next())
        rows.append(ActivityRowOf(q));
    return rows;
}

// Empty when no row of that level has the id.
std::optional<TActivityRow> ReadActivity(TDataUtil& db, int level, qint64 id) {
    QSqlQuery q = Select(db,
                         QStringLiteral("SELECT ID, RNAME, CASH, BANK, GOVEN FROM ") +
                             RegisterTable(level) + QStringLiteral(" WHERE ID=?"),
                         {qlonglong(id)});
    if (!q.next()) return std::nullopt;
    return ActivityRowOf(q);
}
