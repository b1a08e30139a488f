#include "data/dialect_engines.h"

#include "common/errors.h"
#include "data/datautil.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "data/serverprobe.h"
#include "data/yearcopy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ibase.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

QString FirebirdEnginePlugin() {
    // Debian's engine library for embedded use (package firebird3.0-server-core).
    const QString root =
        qEnvironmentVariable("FIREBIRD", QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"));
    return QDir(root).filePath(QStringLiteral("plugins/libEngine12.so"));
}

QString StatusText(const ISC_STATUS* status) {
    QString out;
    char buf[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!out.isEmpty()) out += u' ';
        out += QString::fromLocal8Bit(buf);
    }
    return out;
}

// The connection's user and password as a Firebird parameter block.
QByteArray FirebirdLoginBlock(const QString& user, const QString& password) {
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const QByteArray u = user.toUtf8().left(255), p = password.toUtf8().left(255);
    dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
    dpb.append(char(isc_dpb_password)).append(char(p.size())).append(p);
    return dpb;
}

void AppendDpbInt(QByteArray& dpb, char item, qint32 value) {
    dpb.append(item).append(char(4));
    for (int i = 0; i < 4; ++i)
        dpb.append(char((quint32(value) >> (8 * i)) & 0xff));
}

// host/port:path, the form the Firebird client attaches to.
QString ServerDatabasePath(TDataUtil& du, const QString& name) {
    return du.ServerHost() + u'/' + QString::number(du.ServerPort()) + u':' +
           du.ServerDatabaseFile(name);
}

QString TypeName(int type, int sub) {
    if ((type == 7 || type == 8 || type == 16) && sub == 1) return QStringLiteral("NUMERIC");
    if ((type == 7 || type == 8 || type == 16) && sub == 2) return QStringLiteral("DECIMAL");
    switch (type) {
    case 7:
        return QStringLiteral("SMALLINT");
    case 8:
        return QStringLiteral("INTEGER");
    case 9:
        return QStringLiteral("QUAD");
    case 10:
    case 11:
        return QStringLiteral("FLOAT");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 14:
        return QStringLiteral("CHAR");
    case 16:
        return QStringLiteral("BIGINT");
    case 27:
        return QStringLiteral("DOUBLE");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 37:
        return QStringLiteral("VARCHAR");
    case 40:
        return QStringLiteral("CSTRING");
    case 261:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

void Exec(QSqlQuery& q, const QString& statement) {
    if (!q.exec(statement)) {
        if (TDialect::IsConnectionLostOf(q)) throw OrvError(ConnectionLostMessage);
        const QString err = q.lastError().text();
        throw OrvError(err.isEmpty() ? QStringLiteral("Statement failed: ") + statement : err);
    }
}

} // namespace

// ----------------------------------------------------------------------------
// Firebird, embedded and server

TCatalogue TFirebirdDialect::ReadCatalogue(QSqlDatabase& db, const QString&) const {
    TCatalogue cat;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    Exec(q, QStringLiteral("SELECT TRIM(r.RDB$RELATION_NAME), TRIM(r.RDB$FIELD_NAME), "
                           "f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE "
                           "FROM RDB$RELATION_FIELDS r JOIN RDB$RELATIONS t ON "
                           "t.RDB$RELATION_NAME=r.RDB$RELATION_NAME "
                           "LEFT JOIN RDB$FIELDS f ON r.RDB$FIELD_SOURCE=f.RDB$FIELD_NAME "
                           "WHERE COALESCE(t.RDB$SYSTEM_FLAG, 0)=0 ORDER BY r.RDB$RELATION_NAME, "
                           "r.RDB$FIELD_POSITION"));
    while (q.next()) {
        const int type = q.value(2).toInt();
        TCatalogue::Column c;
        c.name = q.value(1).toString().trimmed();
        c.type = TypeName(type, q.value(3).toInt());
        c.text = type == 14 || type == 37 || type == 40;
        cat.tables[q.value(0).toString().trimmed().toUpper()].append(c);
    }
    const auto names = [&](const QString& statement, QSet<QString>& into) {
        Exec(q, statement);
        while (q.next())
            into.insert(q.value(0).toString().trimmed().toUpper());
    };
    names(QStringLiteral(
              "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0"),
          cat.indexes);
    names(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                         "COALESCE(RDB$SYSTEM_FLAG, 0)=0"),
          cat.sequences);
    names(
        QStringLiteral(
            "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0"),
        cat.triggers);
    return cat;
}

QStringList TFirebirdDialect::CreateTable(const QString& table, const QStringList& scriptColumns,
                                          const TCatalogue& existing) const {
    // A table is numbered by a generator and a trigger of its own. Each of
    // the three is made only when missing, so a creation that was cut short
    // between them is completed on the next run instead of failing forever.
    const QString shortName = FirebirdShortName(table);
    const QString generator = QStringLiteral("GEN_") + shortName + QStringLiteral("_ID");
    const QString trigger = QStringLiteral("TR_") + shortName;
    QStringList out;
    if (!existing.HasTable(table))
        out << QStringLiteral("CREATE TABLE ") + table +
                   QStringLiteral(" (ID INTEGER NOT NULL PRIMARY KEY, ") +
                   scriptColumns.join(QStringLiteral(", ")) + u')';
    if (!existing.sequences.contains(generator)) {
        out << QStringLiteral("CREATE GENERATOR ") + generator;
        out << QStringLiteral("SET GENERATOR ") + generator + QStringLiteral(" TO 0");
    }
    if (!existing.triggers.contains(trigger))
        out << QStringLiteral("CREATE TRIGGER ") + trigger + QStringLiteral(" FOR ") + table +
                   QStringLiteral(" ACTIVE BEFORE INSERT POSITION 0 AS BEGIN if (NEW.ID is NULL) "
                                  "then NEW.ID = GEN_ID(") +
                   generator + QStringLiteral(", 1); END");
    return out;
}

QString TFirebirdDialect::SetSequence(const QString& table, qint64 last) const {
    return QStringLiteral("SET GENERATOR GEN_") + FirebirdShortName(table) +
           QStringLiteral("_ID TO ") + QString::number(last);
}

qint64 TFirebirdDialect::GetSequence(TDataUtil& du, const QString& table) const {
    const QString generator =
        QStringLiteral("GEN_") + FirebirdShortName(table) + QStringLiteral("_ID");
    if (!du.Catalogue().sequences.contains(generator)) return -1;
    return du
        .ScalarValue(QStringLiteral("SELECT GEN_ID(") + generator +
                     QStringLiteral(", 0) FROM RDB$DATABASE"))
        .toLongLong();
}

QString TFirebirdDialect::InsertStatement(const QString& table, const QStringList& columns) const {
    return TDialect::InsertStatement(table, columns) + QStringLiteral(" RETURNING ID");
}

qint64 TFirebirdDialect::InsertedId(QSqlQuery& q) const {
    if (!q.next()) throw OrvError(QStringLiteral("<InsertReturningId>: no record number returned"));
    return q.value(0).toLongLong();
}

QString TFirebirdDialect::SearchCondition(const QString& field, int mode, const QString& text,
                                          QString& param) const {
    param = LikePattern(text.toUpper(), mode);
    return QStringLiteral("UPPER(") + field +
           QStringLiteral(") LIKE CAST(? AS VARCHAR(400)) ESCAPE '\\'");
}

QString TFirebirdDialect::FirstRow(const QString& table) const {
    return QStringLiteral("SELECT FIRST 1 * FROM ") + table;
}

// A transaction sees the year as it was when it began (a snapshot) and waits
// for a row another transaction holds. WITH LOCK writes the row's lock into
// its record version: a second session that meets it waits until the first
// ends, and is then refused with an update conflict when the first changed
// or locked the row after the second's snapshot began. So whoever gets the
// lock reads every earlier change of what the row guards, and whoever is
// refused starts again in a new transaction.
QString TFirebirdDialect::LockRows(const QString& table, const QString& condition) const {
    return QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + condition +
           QStringLiteral(" FOR UPDATE WITH LOCK");
}

void TFirebirdDialect::BoundLockWait(TDataUtil& du, const std::function<void()>& work) const {
    const QVariant handle = du.Connection().driver()->handle();
    isc_db_handle attachment = handle.isValid() ? isc_db_handle(handle.toUInt()) : 0;
    if (!attachment) {
        work();
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false, cancelled = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, std::chrono::seconds(LockSettings().WaitSeconds),
                        [&] { return done; }))
            return;
        ISC_STATUS_ARRAY status;
        cancelled = fb_cancel_operation(status, &attachment, fb_cancel_raise) == 0;
    });
    auto finish = [&] {
        {
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_one();
        watchdog.join();
    };
    try {
        work();
    } catch (...) {
        finish();
        if (cancelled) throw TCollisionError();
        throw;
    }
    finish();
}

namespace {

void SetContext(TDataUtil& du, const char* name, bool on) {
    Scalar(du, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', '%1', %2) FROM RDB$DATABASE")
                   .arg(QLatin1String(name), on ? QStringLiteral("'1'") : QStringLiteral("NULL")));
}

// Other sessions of the year that carry one of the context variables. The
// monitoring tables are read in a transaction of their own, so they show
// the sessions as they are now.
bool OtherSessionsWith(TDataUtil& du, const QString& names) {
    return Scalar(du, QStringLiteral("SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE "
                                     "MON$ATTACHMENT_ID<>CURRENT_CONNECTION "
                                     "AND MON$TRANSACTION_ID IS NULL AND MON$VARIABLE_NAME IN (") +
                          names + u')')
               .toLongLong() > 0;
}

} // namespace

void TFirebirdDialect::JoinYear(TDataUtil& du) const {
    SetContext(du, "ORVANTA_WRITER", true);
}

bool TFirebirdDialect::TakeYear(TDataUtil& du) const {
    SetContext(du, "ORVANTA_YEARWIDE", true);
    if (!OtherSessionsWith(du, QStringLiteral("'ORVANTA_WRITER', 'ORVANTA_YEARWIDE'"))) return true;
    SetContext(du, "ORVANTA_YEARWIDE", false);
    return false;
}

void TFirebirdDialect::ReleaseYear(TDataUtil& du) const {
    SetContext(du, "ORVANTA_YEARWIDE", false);
}

bool TFirebirdDialect::YearTakenElsewhere(TDataUtil& du) const {
    return OtherSessionsWith(du, QStringLiteral("'ORVANTA_YEARWIDE'"));
}

bool TFirebirdDialect::IsCollision(const QSqlError& error) const {
    // SQLCODE -913: deadlock or update conflict; the lock conflicts and
    // waits that ran out share -901 with other faults, so their texts tell.
    if (error.nativeErrorCode() == QLatin1String("-913")) return true;
    const QString text = error.text();
    for (const char* phrase :
         {"update conflicts with concurrent update", "concurrent transaction number", "deadlock",
          "lock conflict on no wait transaction", "lock time-out on wait transaction",
          // a lock wait that BoundLockWait ended
          "operation was cancelled"})
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive)) return true;
    return false;
}

bool TFirebirdDialect::IsConnectionLost(const QSqlError& error) const {
    // These share SQLCODE -902 with faults of the database itself, so
    // their texts tell.
    const QString text = error.text();
    for (const char* phrase :
         {"connection shutdown", "connection lost", "Error reading data from the connection",
          "Error writing data to the connection", "Unable to complete network request",
          "database shutdown"})
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive)) return true;
    return false;
}

// ----------------------------------------------------------------------------
// Embedded

void TEmbeddedDialect::Configure(QSqlDatabase& db, TDataUtil&) const {
    const QString engine = FirebirdEnginePlugin();
    if (!QFileInfo::exists(engine))
        throw OrvError(QStringLiteral("File \"%1\" not found!").arg(engine));
    db.setHostName(QString());
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(DefaultAdminPassword());
}

QString TEmbeddedDialect::OpenTarget(TDataUtil& du) const {
    const QString full = du.FullDatabaseName(du.Database());
    if (!QFileInfo::exists(full))
        throw OrvError(QStringLiteral("<ConnectDB>: Database \"%1\" not found!").arg(full));
    // The engine refuses a file it cannot write (a read-only medium) unless
    // the file itself is marked read-only; a session that only reads takes
    // a private copy instead and leaves the file as it is.
    if (du.ReadOnly() && ::access(QFile::encodeName(full).constData(), W_OK) != 0)
        return du.ReadableCopy(full);
    return full;
}

QString TEmbeddedDialect::Where(TDataUtil&, const QString& target) const {
    return target;
}

bool TEmbeddedDialect::DatabaseExists(TDataUtil& du, const QString& name) const {
    // The name itself, not what it points to: a symbolic link whose target
    // is missing (a folder not mounted) is there, and opening it fails with
    // a message; a new year created in its place would replace it.
    struct stat st {};
    return ::lstat(QFile::encodeName(du.FullDatabaseName(name)).constData(), &st) == 0;
}

void TEmbeddedDialect::CreateDatabase(TDataUtil& du, const QString& name) const {
    const QString tmpl = du.TemplateFile();
    if (!QFileInfo::exists(tmpl))
        throw OrvError(QStringLiteral("<CreateDatabase>: File database dummy is not found! (looked "
                                      "for \"%1\" and \"%2\")")
                           .arg(du.Path() + QStringLiteral("ORVANTA.FD_"),
                                du.ProgramFolder() + QStringLiteral("ORVANTA.FD_")));
    const QString target = du.FullDatabaseName(name);
    // Copy to a temporary name of this process first, so a failed copy never
    // leaves a half-written year database behind and two programs creating
    // the same year never remove each other's copy.
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString tmp = target + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    QFile source(tmpl);
    if (!source.copy(tmp)) {
        const QString why = source.errorString();
        QFile::remove(tmp);
        throw OrvError(QStringLiteral("<CreateDatabase>: Cannot copy \"%1\" to \"%2\": %3")
                           .arg(tmpl, target, why));
    }
    QFile t(tmp);
    t.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QDateTime mtime = QFileInfo(tmpl).lastModified();
    if (t.open(QIODevice::ReadWrite)) {
        t.setFileTime(mtime, QFileDevice::FileModificationTime);
        t.close();
    }
    // Published under its name only if nothing is there by now: never over
    // a file (or link) that another program put there meanwhile.
    const QByteArray from = QFile::encodeName(tmp), to = QFile::encodeName(target);
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        // A file system without that kind of rename.
        struct stat st {};
        if (::lstat(to.constData(), &st) == 0) {
            errno = EEXIST;
        } else {
            rc = ::rename(from.constData(), to.constData());
        }
    }
    if (rc != 0) {
        const int e = errno;
        QFile::remove(tmp);
        throw OrvError(QStringLiteral("<CreateDatabase>: Cannot create \"%1\": %2")
                           .arg(target, QString::fromLocal8Bit(std::strerror(e))));
    }
}

void TEmbeddedDialect::DropFailedDatabase(TDataUtil& du, const QString& name) const {
    QFile::remove(du.FullDatabaseName(name));
}

// ----------------------------------------------------------------------------
// Firebird server

void TFirebirdServerDialect::Configure(QSqlDatabase& db, TDataUtil& du) const {
    db.setHostName(du.ServerHost());
    db.setPort(du.ServerPort());
    db.setUserName(du.UserName());
    db.setPassword(du.Password());
}

QString TFirebirdServerDialect::OpenTarget(TDataUtil& du) const {
    const QString file = du.ServerDatabaseFile(du.Database());
    if (file.isEmpty())
        throw OrvError(
            QStringLiteral("<ConnectDB>: No database is set for \"%1\"!").arg(du.HostPort()));
    RequireReachable(du);
    return file;
}

void TFirebirdServerDialect::RequireReachable(TDataUtil& du) {
    // The Firebird client's own wait for a host that does not answer is
    // minutes long and ends in a message about the database file.
    const QString why =
        ProbeTcpServer(du.ServerHost(), du.ServerPort(), du.ConnectTimeoutSeconds() * 1000);
    if (!why.isEmpty())
        throw OrvError(
            QStringLiteral("<ConnectDB>: Cannot connect to \"%1\": %2").arg(du.HostPort(), why));
}

QString TFirebirdServerDialect::Where(TDataUtil& du, const QString&) const {
    return du.HostPort();
}

bool TFirebirdServerDialect::DatabaseExists(TDataUtil& du, const QString& name) const {
    // Attach and let go again: the server alone knows its files. Nothing is
    // shown to the user; a missing file just means "no".
    ISC_STATUS_ARRAY st{};
    isc_db_handle h = 0;
    const QByteArray path = ServerDatabasePath(du, name).toUtf8();
    RequireReachable(du);
    const QByteArray dpb = FirebirdLoginBlock(du.UserName(), du.Password());
    if (isc_attach_database(st, 0, path.constData(), &h, short(dpb.size()), dpb.constData())) {
        // The server could not open the file (it is not there, or its
        // folder is missing): it does not exist. Anything else (wrong
        // password, no server) is an error the user must see.
        if (st[1] == isc_io_error) return false;
        throw OrvError(QStringLiteral("<DatabaseExists>: Cannot connect to \"%1\": %2")
                           .arg(du.HostPort(), StatusText(st)));
    }
    isc_detach_database(st, &h);
    return true;
}

void TFirebirdServerDialect::CreateDatabase(TDataUtil& du, const QString& name) const {
    // Created through the client API with the credentials in the parameter
    // block (never inside statement text): UTF8, dialect 3, 8 KB pages, like
    // the template the embedded engine copies.
    du.RequireNoTransaction("CreateDatabase");
    ISC_STATUS_ARRAY st{};
    isc_db_handle h = 0;
    const QString file = du.ServerDatabaseFile(name);
    const QByteArray path = ServerDatabasePath(du, name).toUtf8();
    QByteArray dpb = FirebirdLoginBlock(du.UserName(), du.Password());
    AppendDpbInt(dpb, char(isc_dpb_page_size), 8192);
    AppendDpbInt(dpb, char(isc_dpb_sql_dialect), 3);
    const QByteArray charset("UTF8");
    dpb.append(char(isc_dpb_set_db_charset)).append(char(charset.size())).append(charset);
    if (isc_create_database(st, 0, path.constData(), &h, short(dpb.size()), dpb.constData(), 0)) {
        const QString why = StatusText(st);
        if (st[1] == isc_io_error) {
            throw OrvError(
                QStringLiteral("<CreateDatabase>: The server \"%1\" cannot create \"%2\" "
                               "(the folder must exist and belong to the server's user): %3")
                    .arg(du.HostPort(), file, why));
        }
        throw OrvError(QStringLiteral("<CreateDatabase>: Cannot connect to \"%1\": %2")
                           .arg(du.HostPort(), why));
    }
    isc_detach_database(st, &h);
}

void TEmbeddedDialect::PublishDatabase(TDataUtil& du, const QString& built, const QString& name,
                                       const QString& backup) const {
    // Renames in one folder: the new year appears whole or not at all, and
    // an existing file is never overwritten. A year that is replaced stays
    // under its name until the new one takes it in one step: it is first
    // given its backup name as a second name (a hard link), then the new
    // year is renamed over the real name. Whenever the program stops, a
    // year is under the real name, the old one or the new one.
    const QString from = du.FullDatabaseName(built);
    const QString to = du.FullDatabaseName(name);
    const QByteArray fromPath = QFile::encodeName(from), toPath = QFile::encodeName(to);
    struct stat st {};
    if (::lstat(toPath.constData(), &st) != 0) {
        bool moved = ::renameat2(AT_FDCWD, fromPath.constData(), AT_FDCWD, toPath.constData(),
                                 RENAME_NOREPLACE) == 0;
        // A file system without that kind of rename (QFile's never replaces).
        if (!moved && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            moved = QFile::rename(from, to);
        if (!moved)
            throw OrvError(
                QStringLiteral("<PublishDatabase>: Cannot rename \"%1\" to \"%2\"!").arg(from, to));
        return;
    }
    if (backup.isEmpty())
        throw OrvError(QStringLiteral("<PublishDatabase>: \"%1\" already exists!").arg(to));
    const QString aside = du.FullDatabaseName(backup);
    const QByteArray asidePath = QFile::encodeName(aside);
    if (::lstat(asidePath.constData(), &st) == 0)
        throw OrvError(QStringLiteral("<PublishDatabase>: \"%1\" already exists!").arg(aside));
    if (::link(toPath.constData(), asidePath.constData()) == 0) {
        PublishStep("kept");
        if (::rename(fromPath.constData(), toPath.constData()) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            ::unlink(asidePath.constData());
            throw OrvError(QStringLiteral("<PublishDatabase>: Cannot rename \"%1\" to \"%2\": %3")
                               .arg(from, to, why));
        }
        return;
    }
    // A file system without hard links: the two names are exchanged in one
    // step, then the old year leaves the build name for its backup name.
    if (::renameat2(AT_FDCWD, fromPath.constData(), AT_FDCWD, toPath.constData(),
                    RENAME_EXCHANGE) == 0) {
        PublishStep("exchanged");
        if (!QFile::rename(from, aside))
            throw OrvError(QStringLiteral("<PublishDatabase>: Cannot move \"%1\" aside to \"%2\"!")
                               .arg(to, aside));
        return;
    }
    if (!QFile::rename(to, aside))
        throw OrvError(QStringLiteral("<PublishDatabase>: Cannot move \"%1\" aside to \"%2\"!")
                           .arg(to, aside));
    PublishStep("moved aside");
    if (!QFile::rename(from, to)) {
        QFile::rename(aside, to);
        throw OrvError(
            QStringLiteral("<PublishDatabase>: Cannot rename \"%1\" to \"%2\"!").arg(from, to));
    }
}

void TFirebirdServerDialect::DropFailedDatabase(TDataUtil& du, const QString& name) const {
    ISC_STATUS_ARRAY st{};
    isc_db_handle h = 0;
    const QByteArray path = ServerDatabasePath(du, name).toUtf8();
    const QByteArray dpb = FirebirdLoginBlock(du.UserName(), du.Password());
    if (isc_attach_database(st, 0, path.constData(), &h, short(dpb.size()), dpb.constData())) {
        if (st[1] == isc_io_error) return; // not there
        throw OrvError(QStringLiteral("<DropDatabase>: Cannot connect to \"%1\": %2")
                           .arg(du.HostPort(), StatusText(st)));
    }
    if (isc_drop_database(st, &h)) {
        const QString why = StatusText(st);
        ISC_STATUS_ARRAY st2{};
        isc_detach_database(st2, &h);
        throw OrvError(QStringLiteral("<DropDatabase>: Cannot remove \"%1\": %2")
                           .arg(du.ServerDatabaseFile(name), why));
    }
}

void TFirebirdServerDialect::PublishDatabase(TDataUtil&, const QString& built, const QString& name,
                                             const QString& backup) const {
    // Built in place (see BuildName); nothing can be moved aside.
    if (built.compare(name, Qt::CaseInsensitive) != 0 || !backup.isEmpty())
        throw OrvError(
            QStringLiteral("<PublishDatabase>: The Firebird server cannot rename \"%1\"!")
                .arg(built));
}

// ----------------------------------------------------------------------------
// Copies through the engine's own backup and restore

namespace {

void AppendSpbText(QByteArray& spb, char item, const QString& text) {
    const QByteArray b = QFile::encodeName(text);
    spb.append(item).append(char(b.size() & 0xff)).append(char((b.size() >> 8) & 0xff)).append(b);
}

// Runs one action of the engine's service manager in this process (the
// engine that holds the open year) and waits until it has finished.
void RunServiceAction(const QByteArray& request, const char* what) {
    ISC_STATUS_ARRAY st{};
    isc_svc_handle svc = 0;
    QByteArray spb;
    spb.append(char(isc_spb_version)).append(char(isc_spb_current_version));
    const QByteArray user("SYSDBA"), password = DefaultAdminPassword().toUtf8().left(255);
    spb.append(char(isc_spb_user_name)).append(char(user.size())).append(user);
    spb.append(char(isc_spb_password)).append(char(password.size())).append(password);
    char manager[] = "service_mgr";
    if (isc_service_attach(st, 0, manager, &svc, short(spb.size()), spb.constData()))
        throw OrvError(QStringLiteral("<%1>: %2").arg(QLatin1String(what), StatusText(st)));
    const auto detach = [&] {
        ISC_STATUS_ARRAY st2{};
        isc_service_detach(st2, &svc);
    };
    if (isc_service_start(st, &svc, nullptr, short(request.size()), request.constData())) {
        const QString why = StatusText(st);
        detach();
        throw OrvError(QStringLiteral("<%1>: %2").arg(QLatin1String(what), why));
    }
    // The action's report, line by line, until it ends; a failure shows up
    // as an error status of the query.
    const char items[] = {isc_info_svc_line};
    char buf[2048];
    for (;;) {
        if (isc_service_query(st, &svc, nullptr, 0, nullptr, sizeof items, items, sizeof buf,
                              buf)) {
            const QString why = StatusText(st);
            detach();
            throw OrvError(QStringLiteral("<%1>: %2").arg(QLatin1String(what), why));
        }
        if (buf[0] != isc_info_svc_line) break;
        const int len = quint8(buf[1]) | quint8(buf[2]) << 8;
        if (len == 0) break;
    }
    detach();
}

void EngineBackup(const QString& database, const QString& backupFile) {
    QByteArray r;
    r.append(char(isc_action_svc_backup));
    AppendSpbText(r, char(isc_spb_dbname), database);
    AppendSpbText(r, char(isc_spb_bkp_file), backupFile);
    RunServiceAction(r, "Backup");
    if (QFileInfo(backupFile).size() <= 0)
        throw OrvError(
            QStringLiteral("<Backup>: the engine wrote no backup of \"%1\"").arg(database));
}

void EngineRestore(const QString& backupFile, const QString& database) {
    QByteArray r;
    r.append(char(isc_action_svc_restore));
    AppendSpbText(r, char(isc_spb_bkp_file), backupFile);
    AppendSpbText(r, char(isc_spb_dbname), database);
    // A new file only: never over an existing one.
    const quint32 options = isc_spb_res_create;
    r.append(char(isc_spb_options));
    for (int i = 0; i < 4; ++i)
        r.append(char((options >> (8 * i)) & 0xff));
    RunServiceAction(r, "Restore");
}

// A scratch file name beside target, for this process.
QString ScratchName(const QString& target, const char* suffix) {
    return target + QStringLiteral(".%1-%2")
                        .arg(QLatin1String(suffix))
                        .arg(QCoreApplication::applicationPid());
}

} // namespace

void TEmbeddedDialect::WriteCopy(TDataUtil& du, const QString& file) const {
    // The engine's backup reads the year in one snapshot while the program
    // keeps it open; restoring it makes the copy a plain year file again.
    const QString database = du.ConnectedDatabase();
    if (database.isEmpty()) throw OrvError(QStringLiteral("<Backup>: no year database is open"));
    const QString fbk = ScratchName(du.Path() + QFileInfo(file).fileName(), "fbk");
    QFile::remove(fbk);
    try {
        EngineBackup(database, fbk);
        EngineRestore(fbk, file);
    } catch (...) {
        QFile::remove(fbk);
        throw;
    }
    QFile::remove(fbk);
}

void TEmbeddedDialect::BuildFromCopy(TDataUtil& du, const QString& file,
                                     const QString& built) const {
    if (IsYearCopy(file)) {
        TDialect::BuildFromCopy(du, file, built);
        return;
    }
    // A plain year file: the chosen file itself is never opened (it may be
    // on a read-only stick, or be any file at all). Its copy goes through
    // the engine's backup, which reads every page, and is restored fresh.
    const QString target = du.FullDatabaseName(built);
    if (QFileInfo::exists(target))
        throw OrvError(QStringLiteral("<Restore>: \"%1\" already exists").arg(target));
    const QString plain = ScratchName(target, "src");
    const QString fbk = ScratchName(target, "fbk");
    QFile::remove(plain);
    QFile::remove(fbk);
    const auto cleanup = [&] {
        QFile::remove(plain);
        QFile::remove(fbk);
    };
    try {
        QFile source(file);
        if (!source.copy(plain))
            throw OrvError(QStringLiteral("<Restore>: Cannot copy \"%1\": %2")
                               .arg(file, source.errorString()));
        QFile(plain).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        EngineBackup(plain, fbk);
        EngineRestore(fbk, target);
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
}
