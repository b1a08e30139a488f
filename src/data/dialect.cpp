/*
 * Holds the engine-independent parts of the dialects. TDialect::For picks a dialect from an engine
 * kind, while the static *Of helpers pick one from a query's driver type so they can classify its
 * last error. The shared builders make CREATE INDEX statements, INSERTs with one positional mark
 * per column, and escaped LIKE patterns, and the engine dialects extend them. TCatalogue lookups
 * ignore letter case.
 */
#include "data/dialect.h"

#include "common/errors.h"
#include "data/dialect_engines.h"
#include "data/yearcopy.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

bool TCatalogue::HasColumn(const QString& table, const QString& column) const {
    return FindColumn(table, column) != nullptr;
}

const TCatalogue::Column* TCatalogue::FindColumn(const QString& table,
                                                 const QString& column) const {
    // Table keys are stored in upper case. Column names are upper-cased on both sides because the
    // stored names may keep the engine's spelling.
    const auto it = tables.constFind(table.toUpper());
    if (it == tables.constEnd()) return nullptr;
    const QString upper = column.toUpper();
    for (const Column& c : *it)
        if (c.name.toUpper() == upper) return &c;
    return nullptr;
}

// tdtFirebird means the Firebird server. Any kind not listed here throws instead of falling back
// to a default engine.
std::unique_ptr<TDialect> TDialect::For(TDataType kind) {
    switch (kind) {
    case tdtEmbed:
        return std::make_unique<TEmbeddedDialect>();
    case tdtFirebird:
        return std::make_unique<TFirebirdServerDialect>();
    case tdtWinMySQL:
        return std::make_unique<TMySqlDialect>();
    case tdtLXMySQL:
        return std::make_unique<TPrivateMySqlDialect>();
    default:
        throw OrvError(
            QStringLiteral("Engine kind \"%1\" is not available on this platform!").arg(int(kind)));
    }
}

namespace {

// The dialect of a query's driver, for code that holds a query but not its
// access object; null for a driver of no engine here.
std::unique_ptr<TDialect> DialectOf(const QSqlQuery& q) {
    const QSqlDriver* driver = q.driver();
    if (!driver) return nullptr;
    // Every Interbase driver gets the embedded dialect, even on a server connection, because the
    // error tests used here belong to TFirebirdDialect, which both Firebird dialects share.
    switch (driver->dbmsType()) {
    case QSqlDriver::Interbase:
        return std::make_unique<TEmbeddedDialect>();
    case QSqlDriver::MySqlServer:
        return std::make_unique<TMySqlDialect>();
    default:
        return nullptr;
    }
}

} // namespace

bool TDialect::IsCollisionOf(const QSqlQuery& q) {
    const auto dialect = DialectOf(q);
    // With no known dialect the answer is false, so errors from other drivers are never treated as
    // collisions.
    return dialect && dialect->IsCollision(q.lastError());
}

bool TDialect::IsConnectionLostOf(const QSqlQuery& q) {
    const auto dialect = DialectOf(q);
    return dialect && dialect->IsConnectionLost(q.lastError());
}

const QString ConnectionLostMessage =
    QStringLiteral("การติดต่อกับฐานข้อมูลขาดหายระหว่างทำงาน (เซิร์ฟเวอร์หยุดทำงานหรือเครือข่ายขัดข้อง) "
                   "งานนี้จึงไม่ได้บันทึก ข้อมูลยังเป็นเหมือนก่อนเริ่ม โปรดตรวจสอบเซิร์ฟเวอร์แล้วลองใหม่อีกครั้ง");

QString TDialect::CreateIndex(const QString& name, const QString& table,
                              const QString& columns) const {
    return QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") + table +
           QStringLiteral(" (") + columns + u')';
}

QString TDialect::InsertStatement(const QString& table, const QStringList& columns) const {
    QStringList marks;
    // There is one ? per column, in column order. For example, columns A, B give "(A, B) VALUES
    // (?, ?)".
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           marks.join(QStringLiteral(", ")) + u')';
}

// Backslash is the escape character, matching ESCAPE '\' in the search conditions. For example,
// "5%_a" in mode 1 becomes "5\%\_a%". Modes other than 0, 1 and 3 give a contains pattern.
QString TDialect::LikePattern(const QString& text, int mode) {
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
    }
    if (mode == 0) return u'%' + escaped;
    if (mode == 1) return escaped + u'%';
    if (mode == 3) return escaped;
    return u'%' + escaped + u'%';
}

QString FirebirdShortName(const QString& table) {
    const QString upper = table.toUpper();
    // For example, "tb_Stock" gives "STOCK", while "ACCOUNTS" stays "ACCOUNTS".
    return upper.startsWith(QLatin1String("TB_")) ? upper.mid(3) : upper;
}

void TDialect::WriteCopy(TDataUtil& du, const QString& file) const {
    WriteYearCopy(du, file);
}

void TDialect::BuildFromCopy(TDataUtil& du, const QString& file, const QString& built) const {
    BuildFromYearCopy(du, file, built);
}
