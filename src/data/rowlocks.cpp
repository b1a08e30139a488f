/*
 * Takes under lock the rows that guard a booking, and holds the whole year for year-wide
 * operations. LockForWrite checks for a transaction and refuses the booking while another session
 * holds the year. It then locks each kind of row in a fixed order through the engine's lock
 * statement. MarkLocked keys such as "TB_BANK:7" make each row be locked at most once per
 * transaction. The lock settings and the retry pause are also defined here.
 */
#include "data/rowlocks.h"

#include "data/dialect.h"
#include "data/query.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

const QString CollisionMessage =
    QStringLiteral("มีผู้ใช้อื่นกำลังบันทึกรายการของกิจกรรมหรือบัญชีเดียวกันในขณะเดียวกัน "
                   "รายการนี้จึงยังไม่ได้บันทึก (ไม่มีข้อมูลใดถูกเปลี่ยน) โปรดบันทึกใหม่อีกครั้ง");

const QString YearInUseMessage =
    QStringLiteral("ปีงบประมาณนี้เปิดบันทึกข้อมูลอยู่ที่เครื่องอื่น จึงทำรายการนี้ไม่ได้ "
                   "โปรดให้ทุกเครื่องปิดปีงบประมาณนี้ (ปิดโปรแกรมหรือเปลี่ยนปี) ก่อน แล้วลองใหม่อีกครั้ง");
const QString YearBusyMessage =
    QStringLiteral("ขณะนี้เครื่องอื่นกำลังปิดบัญชี คำนวณยอดใหม่ กู้คืนหรือล้างข้อมูลของปีงบประมาณนี้ "
                   "รายการนี้จึงยังไม่ได้บันทึก โปรดรอให้เสร็จแล้วบันทึกใหม่อีกครั้ง");

TYearWide::TYearWide(TDataUtil& db) : m_db(db) {
    // Throwing from the constructor means no object exists, so the destructor never releases a
    // year that was not taken.
    if (!m_db.TakeYear()) throw OrvError(YearInUseMessage);
}

TYearWide::~TYearWide() {
    // Exceptions are swallowed because a destructor can run while another exception is already
    // unwinding the stack.
    try {
        m_db.ReleaseYear();
    } catch (...) {
    }
}

namespace {

void Take(TDataUtil& db, const QString& table, const QString& condition,
          const QVariantList& params) {
    db.Dialect().BoundLockWait(db, [&] {
        QSqlQuery q = Select(db, db.Dialect().LockRows(table, condition), params);
        // Every row is fetched and nothing is kept: the statement is run only to take the locks,
        // not to read values.
        while (q.next()) {
        }
    });
}

void LockEach(TDataUtil& db, const QString& table, std::vector<qint64> ids) {
    // Sorting gives every session the same lock order for a kind of row, and dropping duplicates
    // means each record number is marked only once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (qint64 id : ids) {
        // A false MarkLocked means this transaction already holds that key, so the row is not
        // locked again.
        if (id <= 0 || !db.MarkLocked(table + u':' + QString::number(id))) continue;
        Take(db, table, QStringLiteral("ID=?"), {QVariant(qlonglong(id))});
    }
}

} // namespace

void LockForWrite(TDataUtil& db, const TWriteSet& rows) {
    if (!db.InTransaction())
        throw OrvError(QStringLiteral("<LockForWrite>: rows are locked only inside a transaction"));
    // Once a transaction: no year-wide operation of another session runs.
    if (!db.HoldsYear() && db.MarkLocked(QStringLiteral("year")) &&
        db.Dialect().YearTakenElsewhere(db))
        throw OrvError(YearBusyMessage);
    LockEach(db, QStringLiteral("TB_BANK"), rows.Accounts);
    LockEach(db, QStringLiteral("TB_MATH"), rows.Categories);
    // The revenue register is locked whole, every row with ID above 0, under the single key
    // TB_RREWD:*.
    if (rows.Revenue && db.MarkLocked(QStringLiteral("TB_RREWD:*"))) {
        Take(db, QStringLiteral("TB_RREWD"), QStringLiteral("ID>0"), {});
    }
    LockEach(db, QStringLiteral("TB_REGIS1"), rows.Activities);
    LockEach(db, QStringLiteral("TB_DEBT"), rows.Advances);
}

TLockSettings& LockSettings() {
    static TLockSettings settings = [] {
        TLockSettings s;
        bool ok = false;
        // Read once, on the first call; a missing, non-numeric or non-positive value keeps the
        // default.
        const int wait = qEnvironmentVariableIntValue("ORVANTA_LOCK_WAIT_SECONDS", &ok);
        if (ok && wait > 0) s.WaitSeconds = wait;
        const int attempts = qEnvironmentVariableIntValue("ORVANTA_COLLISION_ATTEMPTS", &ok);
        if (ok && attempts > 0) s.Attempts = attempts;
        return s;
    }();
    return settings;
}

void WaitBeforeRetry(int attempt) {
    // Worked numbers: attempt 1 gives a ceiling of 60 and a pause of 10 to 69 ms. From attempt 6
    // on, the ceiling stays at 260, so a pause is at most 269 ms.
    const int ceiling = 20 + 40 * std::min(attempt, 6);
    QThread::msleep(10 + QRandomGenerator::global()->bounded(ceiling));
}
