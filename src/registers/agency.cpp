/*
 * Reads, checks and writes the agency details kept as configuration values, and converts them to
 * and from the year settings held in memory. AgencyProblem checks the text widths and the two
 * activity ids against TB_REGIS1 and TB_REGIS2. AgencyWarnings counts the ledger lines already on
 * those activities. SaveAgencyDetails runs AgencyProblem again inside its own transaction before
 * it writes any value, and it is the only function here that writes to the database.
 */
#include "registers/agency.h"

#include "common/errors.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "ledger/ledgerdetail.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

#include <tuple>

using namespace ledger_detail;

namespace {

// Each text detail is checked against this one width, because every setting value is stored in the
// same column.
constexpr int kValueWidth = 250; // TB_CONFIG.VALS

const QString kSystem = QStringLiteral("System");

QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}

// Returns the first column of the first row as an integer, or 0 when the query returns no row.
qint64 Count(TDataUtil& db, const QString& statement, const QVariantList& params) {
    QSqlQuery q = Select(db, statement, params);
    return q.next() ? L(q, 0) : 0;
}

// Returns the trimmed name of a main activity, or an empty text when the id has no row, so a
// message then shows empty quotes.
QString MainName(TDataUtil& db, qint64 id) {
    QSqlQuery q = Select(db, QStringLiteral("SELECT RNAME FROM TB_REGIS1 WHERE ID=?"), {Id(id)});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// An id of 0 or below counts as missing without running a query, so an unset setting (0) reads as
// not chosen.
bool MainExists(TDataUtil& db, qint64 id) {
    return id > 0 &&
           Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_REGIS1 WHERE ID=?"), {Id(id)}) > 0;
}

// What the field is called on the form, for messages.
const QString kRewardField = QStringLiteral("รหัสเงินรายได้แผ่นดิน");
const QString kInsureField = QStringLiteral("รหัสเงินประกันสัญญา");

// Returns the first reason found: first a missing main activity, then one that has sub-activities,
// since such an activity cannot hold lines of its own.
QString ActivityProblem(TDataUtil& db, qint64 id, const QString& field) {
    if (!MainExists(db, id)) return QStringLiteral("ยังไม่ได้เลือก") + field;
    const qint64 subs =
        Count(db, QStringLiteral("SELECT COUNT(*) FROM TB_REGIS2 WHERE R1ID=?"), {Id(id)});
    if (subs > 0)
        return QStringLiteral("กิจกรรม \"%1\" มีกิจกรรมย่อย ใช้เป็น%2ไม่ได้").arg(MainName(db, id), field);
    return QString();
}

} // namespace

// A value that is not stored falls back to the default given here. Reward and Insure are read as
// text and parsed with TextToInt.
TAgencyDetails ReadAgencyDetails(TDataUtil& db) {
    TConfig c(db);
    TAgencyDetails d;
    d.Owner =
        c.ReadString(kSystem, QStringLiteral("Owner"), QStringLiteral("สำนักงานเขตพื้นที่การศึกษา"));
    d.Company =
        c.ReadString(kSystem, QStringLiteral("Company"), QStringLiteral("สำนักงบประมาณหน่วยงานย่อย"));
    d.Address = c.ReadString(kSystem, QStringLiteral("Address"), QStringLiteral("ที่อยู่หน่วยงาน"));
    d.BossName = c.ReadString(kSystem, QStringLiteral("BossName"), QString());
    d.Position = c.ReadString(kSystem, QStringLiteral("Position"), QString());
    d.Number = c.ReadString(kSystem, QStringLiteral("Number"), QStringLiteral("ศธ 01234.01"));
    d.Reward = TextToInt(c.ReadString(kSystem, QStringLiteral("Reward"), QStringLiteral("7")));
    d.Insure = TextToInt(c.ReadString(kSystem, QStringLiteral("Insure"), QStringLiteral("8")));
    d.Font =
        c.ReadString(QStringLiteral("Print"), QStringLiteral("Font"), QStringLiteral("AngsanaUPC"));
    return d;
}

// Does the same conversion as ReadAgencyDetails but from memory, and trims nothing.
TAgencyDetails AgencyDetailsOf(const TYearSettings& s) {
    TAgencyDetails d;
    d.Owner = s.Owner;
    d.Company = s.Company;
    d.Address = s.Address;
    d.BossName = s.BossName;
    d.Position = s.Position;
    d.Number = s.Number;
    d.Reward = TextToInt(s.Reward);
    d.Insure = TextToInt(s.Insure);
    d.Font = s.Font;
    return d;
}

// When the caller passes no pointer, the position goes into a local dummy, so every step can set
// it without a test.
QString AgencyProblem(TDataUtil& db, const TAgencyDetails& d, int* field) {
    int dummy = 0;
    int& at = field ? *field : dummy;
    const QList<QPair<QString, QString>> texts = {
        {d.Owner, QStringLiteral("หน่วยงานต้นสังกัด")},   {d.Company, QStringLiteral("ชื่อหน่วยงาน")},
        {d.Address, QStringLiteral("ที่อยู่")},           {d.BossName, QStringLiteral("ชื่อผู้บริหาร")},
        {d.Position, QStringLiteral("ตำแหน่งผู้บริหาร")}, {d.Number, QStringLiteral("ที่หนังสือส่งออก")},
        {d.Font, QStringLiteral("แบบตัวอักษรใช้พิมพ์")},
    };
    // Index 6 of the list is Font, which the field numbering puts at 8; indexes 0 to 5 map to
    // themselves. For example, a Font of 260 characters returns the message and leaves 8 in field.
    for (int i = 0; i < texts.size(); ++i) {
        at = i == 6 ? 8 : i;
        if (!FitsWidth(texts.at(i).first, kValueWidth))
            return TooLongMessage(texts.at(i).second, kValueWidth);
    }
    // The position is set before each activity check so that it names Reward or Insure when that
    // check fails. It is left at 7 when the ids are equal and when everything passes.
    at = 6;
    if (QString p = ActivityProblem(db, d.Reward, kRewardField); !p.isEmpty()) return p;
    at = 7;
    if (QString p = ActivityProblem(db, d.Insure, kInsureField); !p.isEmpty()) return p;
    // Both ids have already passed the checks above, so an equal pair means one valid activity
    // named twice.
    if (d.Reward == d.Insure)
        return QStringLiteral("รหัสเงินรายได้แผ่นดินและรหัสเงินประกันสัญญาต้องเป็นคนละกิจกรรม");
    return QString();
}

QStringList AgencyWarnings(TDataUtil& db, const TAgencyDetails& d) {
    QStringList out;
    // Each tuple pairs an activity id with the line kind left out of its count and with the field
    // name used in the question. Lines with FLAGS 7 are left out for both activities.
    const QList<std::tuple<qint64, int, QString>> checks = {{d.Reward, 12, kRewardField},
                                                            {d.Insure, 11, kInsureField}};
    for (const auto& [id, own, field] : checks) {
        const qint64 lines = Count(
            db,
            QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE R1ID=? AND FLAGS<>? AND FLAGS<>7"),
            {Id(id), own});
        // Lines are only counted, never changed; the caller decides whether to go on.
        if (lines > 0)
            out << QStringLiteral(
                       "กิจกรรม \"%1\" มีรายการรับจ่ายทั่วไปอยู่แล้ว %2 รายการ ต้องการใช้เป็น%3ใช่หรือไม่ ?")
                       .arg(MainName(db, id))
                       .arg(lines)
                       .arg(field);
    }
    return out;
}

void SaveAgencyDetails(TDataUtil& db, const TAgencyDetails& d) {
    TTransaction tx(db);
    // The check runs inside the transaction, so a refusal is thrown before any write, and the
    // values it approved are exactly the ones written.
    const QString problem = AgencyProblem(db, d);
    if (!problem.isEmpty()) throw OrvError(problem);
    TConfig c(db);
    // Texts are stored as typed, without surrounding blanks.
    c.WriteString(kSystem, QStringLiteral("Company"), d.Company.trimmed());
    c.WriteString(kSystem, QStringLiteral("Address"), d.Address.trimmed());
    // Activity ids are written as integers; ReadAgencyDetails reads them back as text through
    // TextToInt.
    c.WriteInteger(kSystem, QStringLiteral("Insure"), d.Insure);
    c.WriteInteger(kSystem, QStringLiteral("Reward"), d.Reward);
    c.WriteString(kSystem, QStringLiteral("BossName"), d.BossName.trimmed());
    c.WriteString(kSystem, QStringLiteral("Position"), d.Position.trimmed());
    c.WriteString(kSystem, QStringLiteral("Number"), d.Number.trimmed());
    c.WriteString(kSystem, QStringLiteral("Owner"), d.Owner.trimmed());
    c.WriteString(QStringLiteral("Print"), QStringLiteral("Font"), d.Font.trimmed());
    tx.Commit();
}

void ApplyAgencyDetails(TYearSettings& s, const TAgencyDetails& d) {
    s.Owner = d.Owner.trimmed();
    s.Company = d.Company.trimmed();
    s.Address = d.Address.trimmed();
    s.BossName = d.BossName.trimmed();
    s.Position = d.Position.trimmed();
    s.Number = d.Number.trimmed();
    s.Reward = QString::number(d.Reward);
    s.Insure = QString::number(d.Insure);
    s.Font = d.Font.trimmed();
}
