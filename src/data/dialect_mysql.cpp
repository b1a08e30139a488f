#include "data/dialect_engines.h"

#include "common/errors.h"
#include "data/datautil.h"
#include "data/privateserver.h"
#include "data/query.h"
#include "data/rowlocks.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

void Exec(QSqlQuery& q, const QString& statement, const QVariantList& params = {}) {
    bool ok = false;
    if (params.isEmpty()) {
        ok = q.exec(statement);
    } else if (q.prepare(statement)) {
        for (const QVariant& v : params)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        if (TDialect::IsConnectionLostOf(q)) throw OrvError(ConnectionLostMessage);
        const QString err = q.lastError().text();
        throw OrvError(err.isEmpty() ? QStringLiteral("Statement failed: ") + statement : err);
    }
}

bool IsTextType(const QString& t) {
    static const QStringList text = {"VARCHAR",  "CHAR", "TEXT", "TINYTEXT", "MEDIUMTEXT",
                                     "LONGTEXT", "SET",  "ENUM", "NCHAR"};
    return text.contains(t);
}

} // namespace

void TMySqlDialect::Configure(QSqlDatabase& db, TDataUtil& du) const {
    db.setHostName(du.ServerHost());
    db.setPort(du.ServerPort());
    db.setUserName(du.UserName());
    db.setPassword(du.Password());
    // An unreachable server gives up after a while instead of hanging until
    // the system's TCP timeout.
    db.setConnectOptions(
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(du.ConnectTimeoutSeconds()));
}

QString TMySqlDialect::OpenTarget(TDataUtil& du) const {
    // Without a database name: a connection to the server with no default
    // schema (enough for SHOW DATABASES and CREATE DATABASE, and it needs no
    // rights on any particular schema).
    return du.Database();
}

QString TMySqlDialect::Where(TDataUtil& du, const QString&) const {
    return du.HostPort();
}

void TPrivateMySqlDialect::Configure(QSqlDatabase& db, TDataUtil& du) const {
    du.PrivateServer().Configure(db);
    db.setConnectOptions(
        db.connectOptions() +
        QStringLiteral(";MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(du.ConnectTimeoutSeconds()));
}

QString TPrivateMySqlDialect::Where(TDataUtil& du, const QString&) const {
    return du.PrivateServerFolder();
}

QStringList TMySqlDialect::SessionSetup() const {
    // Refuse values that do not fit a column (an amount past the column's
    // range) instead of storing a clipped value, whatever the server's own
    // default mode is.
    // Every statement reads what is committed when it runs (READ COMMITTED):
    // an operation that has taken its rows under lock (LockRows) then reads
    // their latest state, where REPEATABLE READ would go on reading the
    // snapshot of its first read and write back a balance computed from it.
    // A lock wait gives up after LockSettings().WaitSeconds as a collision.
    return {
        QStringLiteral("SET SESSION sql_mode=TRIM(BOTH ',' FROM CONCAT(@@SESSION.sql_mode, "
                       "',STRICT_ALL_TABLES'))"),
        QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"),
        QStringLiteral("SET SESSION innodb_lock_wait_timeout=%1").arg(LockSettings().WaitSeconds)};
}

bool TMySqlDialect::DatabaseExists(TDataUtil& du, const QString& name) const {
    bool found = false;
    du.WithServerConnection([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        Exec(q, QStringLiteral("SHOW DATABASES"));
        while (q.next()) {
            if (q.value(0).toString().toUpper() == name.toUpper()) {
                found = true;
                break;
            }
        }
    });
    return found;
}

void TMySqlDialect::CreateDatabase(TDataUtil& du, const QString& name) const {
    // The schema name is built into the statement text; allow only a plain
    // identifier so a name can never change what the statement does.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!ident.match(name).hasMatch())
        throw OrvError(QStringLiteral("<CreateDatabase>: Invalid database name \"%1\"!").arg(name));
    du.RequireNoTransaction("CreateDatabase");
    du.WithServerConnection([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        Exec(q, QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + name +
                    QStringLiteral(" DEFAULT CHARACTER SET utf8 COLLATE utf8_bin"));
    });
}

TCatalogue TMySqlDialect::ReadCatalogue(QSqlDatabase& db, const QString& schema) const {
    TCatalogue cat;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Table names are case-sensitive on a MySQL server on Linux, while this
    // layer takes them in any case (the program's tables are upper case).
    Exec(q,
         QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
                        "WHERE TABLE_SCHEMA=? ORDER BY TABLE_NAME, ORDINAL_POSITION"),
         {schema});
    while (q.next()) {
        TCatalogue::Column c;
        c.name = q.value(1).toString();
        c.type = q.value(2).toString().toUpper();
        c.text = IsTextType(c.type);
        cat.tables[q.value(0).toString().toUpper()].append(c);
    }
    Exec(q,
         QStringLiteral(
             "SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=?"),
         {schema});
    while (q.next())
        cat.indexes.insert(q.value(0).toString().toUpper());
    return cat;
}

QStringList TMySqlDialect::CreateTable(const QString& table, const QStringList& scriptColumns,
                                       const TCatalogue& existing) const {
    if (existing.HasTable(table)) return {};
    QStringList columns;
    for (const QString& line : scriptColumns) {
        const qsizetype sp = line.indexOf(u' ');
        const QString name = sp < 0 ? line : line.left(sp);
        const QString type = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
        columns << name + u' ' + TypeOf(type);
    }
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
            QStringLiteral(" (ID INT(11) NOT NULL AUTO_INCREMENT PRIMARY KEY , ") +
            columns.join(QStringLiteral(", ")) + QStringLiteral(") ENGINE=InnoDB")};
}

QString TMySqlDialect::TypeOf(const QString& firebirdType) {
    const QString head = firebirdType.left(3).toUpper();
    const QString cs = QStringLiteral(" CHARACTER SET utf8 COLLATE utf8_general_ci ");
    if (head == QLatin1String("VAR") || head == QLatin1String("CHA")) return firebirdType + cs;
    if (head == QLatin1String("DAT"))
        return QStringLiteral("DATETIME DEFAULT '0000-00-00 00:00:00'");
    if (head == QLatin1String("DEC")) return QStringLiteral("DECIMAL(10,2)");
    if (head == QLatin1String("INT")) return QStringLiteral("INT(11)");
    if (head == QLatin1String("DOU")) return QStringLiteral("DOUBLE(10,2)");
    if (head == QLatin1String("BLO")) return QStringLiteral("LONGBLOB");
    return firebirdType + cs;
}

QString TMySqlDialect::ColumnType(const QString& scriptType) const {
    return TypeOf(scriptType);
}

QString TMySqlDialect::SetSequence(const QString& table, qint64 last) const {
    // last is the last record number handed out, as on Firebird; the table's
    // counter holds the next one.
    return QStringLiteral("ALTER TABLE ") + table.toUpper() + QStringLiteral(" AUTO_INCREMENT=") +
           QString::number(last + 1);
}

qint64 TMySqlDialect::GetSequence(TDataUtil& du, const QString& table) const {
    const QVariant v =
        du.ScalarValue(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE "
                                      "TABLE_SCHEMA=? AND UPPER(TABLE_NAME)=?"),
                       {du.Database(), table.toUpper()});
    const QString t = v.toString().trimmed();
    if (!v.isValid() || v.isNull() || t.isEmpty() ||
        t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return 0;
    const qint64 n = t.toLongLong();
    return n > 0 ? n - 1 : 0;
}

QString TMySqlDialect::Rewrite(const QString& statement) const {
    return QuoteReserved(statement);
}

QString TMySqlDialect::QuoteReserved(const QString& statement) {
    // Column names of the year layout that MySQL reserves for itself.
    static const QStringList reserved = {QStringLiteral("MATCH")};
    QString out;
    out.reserve(statement.size() + 8);
    const qsizetype n = statement.size();
    qsizetype i = 0;
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = statement.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            // A literal or quoted name, copied whole (a doubled quote or a
            // backslash escape stays inside).
            qsizetype j = i + 1;
            while (j < n) {
                const QChar d = statement.at(j);
                if (d == u'\\' && c != u'`' && j + 1 < n) {
                    j += 2;
                    continue;
                }
                if (d == c) {
                    if (j + 1 < n && statement.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += statement.mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (isWord(c)) {
            qsizetype j = i;
            while (j < n && isWord(statement.at(j)))
                ++j;
            const QString word = statement.mid(i, j - i);
            if (reserved.contains(word.toUpper()))
                out += u'`' + word + u'`';
            else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

qint64 TMySqlDialect::InsertedId(QSqlQuery& q) const {
    return q.lastInsertId().toLongLong();
}

QString TMySqlDialect::SearchCondition(const QString& field, int mode, const QString& text,
                                       QString& param) const {
    // The columns' own collation takes accents and some marks for equal;
    // the binary one compares letters as written, as Firebird does, once
    // both sides are in capitals.
    param = LikePattern(text, mode);
    return QStringLiteral("UPPER(") + field + QStringLiteral(") COLLATE utf8_bin LIKE UPPER(?)");
}

QString TMySqlDialect::FirstRow(const QString& table) const {
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0, 1");
}

QString TMySqlDialect::LockRows(const QString& table, const QString& condition) const {
    return QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + condition +
           QStringLiteral(" ORDER BY ID FOR UPDATE");
}

namespace {

QString LockName(TDataUtil& du, const QString& what) {
    return du.ConnectedDatabase() + u'/' + what;
}

} // namespace

void TMySqlDialect::JoinYear(TDataUtil& du) const {
    for (int n = 1; n <= kWriterSlots; ++n)
        if (Scalar(du, QStringLiteral("SELECT GET_LOCK(?, 0)"),
                   {LockName(du, QStringLiteral("w%1").arg(n))})
                .toInt() == 1)
            return;
}

bool TMySqlDialect::TakeYear(TDataUtil& du) const {
    const QString year = LockName(du, QStringLiteral("year"));
    if (Scalar(du, QStringLiteral("SELECT GET_LOCK(?, 0)"), {year}).toInt() != 1) return false;
    QStringList holders;
    QVariantList names;
    for (int n = 1; n <= kWriterSlots; ++n) {
        holders << QStringLiteral("COALESCE(IS_USED_LOCK(?), CONNECTION_ID())<>CONNECTION_ID()");
        names << LockName(du, QStringLiteral("w%1").arg(n));
    }
    if (Scalar(du, QStringLiteral("SELECT ") + holders.join(QStringLiteral(" OR ")), names)
            .toInt() == 0)
        return true;
    Scalar(du, QStringLiteral("SELECT RELEASE_LOCK(?)"), {year});
    return false;
}

void TMySqlDialect::ReleaseYear(TDataUtil& du) const {
    Scalar(du, QStringLiteral("SELECT RELEASE_LOCK(?)"), {LockName(du, QStringLiteral("year"))});
}

bool TMySqlDialect::YearTakenElsewhere(TDataUtil& du) const {
    return Scalar(
               du,
               QStringLiteral("SELECT COALESCE(IS_USED_LOCK(?), CONNECTION_ID())<>CONNECTION_ID()"),
               {LockName(du, QStringLiteral("year"))})
               .toInt() != 0;
}

bool TMySqlDialect::IsCollision(const QSqlError& error) const {
    // 1213: deadlock found (the server has rolled the transaction back);
    // 1205: lock wait timeout exceeded; 1020: record changed since it was read.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("1213") || code == QLatin1String("1205") ||
           code == QLatin1String("1020");
}

bool TMySqlDialect::IsConnectionLost(const QSqlError& error) const {
    // 2006: server has gone away; 2013 and 2055: lost connection during a
    // query; 4031: ended by the server for inactivity; 1927: the session was
    // killed; 1053: the server is shutting down.
    static const QStringList codes{QStringLiteral("2006"), QStringLiteral("2013"),
                                   QStringLiteral("2055"), QStringLiteral("4031"),
                                   QStringLiteral("1927"), QStringLiteral("1053")};
    return codes.contains(error.nativeErrorCode());
}

namespace {

QString SchemaName(const QString& name) {
    // Schema names are built into statement text: plain identifiers only.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!ident.match(name).hasMatch())
        throw OrvError(QStringLiteral("<Database>: Invalid database name \"%1\"!").arg(name));
    return u'`' + name + u'`';
}

QStringList SchemaTables(QSqlQuery& q, const QString& schema) {
    QStringList tables;
    Exec(q,
         QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=? "
                        "ORDER BY TABLE_NAME"),
         {schema});
    while (q.next())
        tables << q.value(0).toString();
    return tables;
}

} // namespace

void TMySqlDialect::DropFailedDatabase(TDataUtil& du, const QString& name) const {
    const QString schema = SchemaName(name);
    du.RequireNoTransaction("DropDatabase");
    du.WithServerConnection([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        Exec(q, QStringLiteral("DROP DATABASE IF EXISTS ") + schema);
    });
}

void TMySqlDialect::PublishDatabase(TDataUtil& du, const QString& built, const QString& name,
                                    const QString& backup) const {
    const QString from = SchemaName(built), to = SchemaName(name);
    const QString aside = backup.isEmpty() ? QString() : SchemaName(backup);
    du.RequireNoTransaction("PublishDatabase");
    du.WithServerConnection([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        const QStringList builtTables = SchemaTables(q, built);
        const QStringList oldTables = SchemaTables(q, name);
        if (builtTables.isEmpty())
            throw OrvError(QStringLiteral("<PublishDatabase>: \"%1\" holds no tables!").arg(built));
        if (!oldTables.isEmpty() && aside.isEmpty())
            throw OrvError(QStringLiteral("<PublishDatabase>: \"%1\" already exists!").arg(name));
        if (!oldTables.isEmpty() && !SchemaTables(q, backup).isEmpty())
            throw OrvError(QStringLiteral("<PublishDatabase>: \"%1\" already exists!").arg(backup));
        const QString charset = QStringLiteral(" DEFAULT CHARACTER SET utf8 COLLATE utf8_bin");
        if (!oldTables.isEmpty())
            Exec(q, QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + aside + charset);
        Exec(q, QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + to + charset);
        // One RENAME TABLE statement moves every table at once: the old
        // year's tables aside and the new ones into place, or none of them.
        QStringList moves;
        for (const QString& t : oldTables)
            moves << to + u'.' + SchemaName(t) + QStringLiteral(" TO ") + aside + u'.' +
                         SchemaName(t);
        for (const QString& t : builtTables)
            moves << from + u'.' + SchemaName(t) + QStringLiteral(" TO ") + to + u'.' +
                         SchemaName(t);
        Exec(q, QStringLiteral("RENAME TABLE ") + moves.join(QStringLiteral(", ")));
        if (SchemaTables(q, built).isEmpty())
            Exec(q, QStringLiteral("DROP DATABASE IF EXISTS ") + from);
    });
}
