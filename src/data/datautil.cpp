/*
 * Wraps one named Qt SQL connection per instance and drives it through a dialect chosen by the
 * data kind: embedded Firebird, Firebird server, or one of the MySQL kinds. LoadConnectSettings
 * fills in the kind, database and login. OpenDatabase checks for the database, creates it when
 * asked, connects through ConnectDB, then runs or checks the schema script and reconnects if that
 * script wrote anything. Every statement passes through Sql(), which refuses writes on a reading
 * session and counts writes. The table catalogue is read once per connection and dropped on
 * connect, disconnect and layout statements. AddExecData collects column values that ExecuteData
 * turns into one INSERT or UPDATE.
 */
#include "datautil.h"
#include "data/keptstatements.h"
#include "data/rowlocks.h"

#include "common/errors.h"
#include "common/installsettings.h"
#include "data/dialect_engines.h"
#include "data/privateserver.h"
#include "data/yearlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>

namespace {

// Gives each instance its own connection name in Qt's global connection registry, so several
// TDataUtil objects can coexist; being atomic, instances made on different threads never get the
// same number.
std::atomic<int> g_connectionCounter{0};

// A name with a separator in either style is taken as a path and used as given; a bare name such
// as "YEAR1" is prefixed with a folder by the callers.
bool HasFolderPart(const QString& name) {
    return name.contains(u'/') || name.contains(u'\\');
}

// Whether the last part of a path (after the last / or \) has an extension.
bool HasExtension(const QString& path) {
    // slash is -1 when there is no separator, so mid(0) checks the whole name; for "dir.x/YEAR1"
    // slash is 5 and "YEAR1" has no dot, so the dot in the folder does not count.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1).contains(u'.');
}

// Trailing semicolons are dropped however many there are, so "DELETE FROM T;;" reaches the driver
// as "DELETE FROM T".
QString StripSemicolon(QString s) {
    s = s.trimmed();
    while (s.endsWith(u';'))
        s.chop(1);
    return s;
}

} // namespace

// ----------------------------------------------------------------------------

static void InitDataResources() {
    // Registers the "data" Qt resource, so paths starting with ":" (such as a schema script) can
    // be opened.
    Q_INIT_RESOURCE(data);
}

TDataUtil::TDataUtil() {
    InitDataResources();
    // The first instance gets "orvanta-1", the next "orvanta-2", and so on.
    m_connectionName = QStringLiteral("orvanta-%1").arg(++g_connectionCounter);
    // A connection is registered at once, so Connection() returns a valid handle before any setup;
    // SetupConnection later replaces it with the dialect's driver.
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    // Without a QCoreApplication the program folder cannot be asked for, so the current directory
    // stands in for both the data folder and the program folder.
    const QString appDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    SetPath(appDir);
    SetProgramFolder(appDir);
    // A different port for the server kinds (a server on a non-standard
    // port, or the private servers of the test suite).
    bool portOk = false;
    // Only 1 to 65535 is taken; "0", "70000" or text leaves the override at 0, and ServerPort then
    // uses the standard port of the kind.
    const uint port = qEnvironmentVariable("ORVANTA_DB_PORT").toUInt(&portOk);
    if (portOk && port > 0 && port < 65536) m_portOverride = quint16(port);
    // Each user gets a lock folder of their own, so embedded use by several
    // OS users never collides in /tmp/firebird.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        // For user id 1000 this is <temp>/orvanta-fblock-1000; a FIREBIRD_LOCK already set by the
        // user is left alone.
        const QString lock = QDir::tempPath() + QStringLiteral("/orvanta-fblock-") +
                             QString::number(qulonglong(getuid()));
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
}

// A destructor must not throw, so everything that talks to the connection sits in the try: an open
// transaction is rolled back, never committed, and the shared query and kept statements are
// dropped before the close.
TDataUtil::~TDataUtil() {
    try {
        if (m_txDepth > 0) {
            QSqlDatabase db = Connection();
            if (db.isOpen()) db.rollback();
            m_txDepth = 0;
        }
        m_query.reset();
        ForgetKeptStatements(*this);
        if (Connected()) Connection().close();
    } catch (...) {
    }
    // Values added with AddExecData but never executed are discarded.
    m_pending.clear();
    // Done after every handle on this name is gone (the local db above lives only inside its
    // block), so Qt can remove the connection.
    QSqlDatabase::removeDatabase(m_connectionName);
    m_privateServer.reset(); // after the connection is gone
}

void TDataUtil::SetHostName(const QString& v) {
    m_hostName = v.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("127.0.0.1")
                     : v;
}

// The trailing slash lets callers append file names directly; an empty path becomes "/".
void TDataUtil::SetPath(const QString& p) {
    m_path = p;
    if (!m_path.endsWith(u'/')) m_path += u'/';
}

void TDataUtil::SetProgramFolder(const QString& p) {
    m_programFolder = p;
    if (!m_programFolder.endsWith(u'/')) m_programFolder += u'/';
}

// Only the embedded kind shapes the name: "YEAR1" becomes "<path>YEAR1.FDB", a path with an
// extension stays as it is, and an empty name stays empty. For the server kinds the name is kept
// and resolved later (ServerDatabaseFile).
void TDataUtil::SetDatabase(const QString& name) {
    if (m_dataType == tdtEmbed) {
        QString n = name;
        if (!n.isEmpty()) {
            if (!HasFolderPart(n)) n = m_path + n;
            if (QFileInfo(n).suffix().isEmpty()) n += QStringLiteral(".FDB");
        }
        m_database = n;
    } else {
        m_database = name;
    }
}

// Any value outside the four kinds is reported as "Unknown".
QString TDataUtil::TypeName(qint32 kind) {
    switch (kind) {
    case tdtEmbed:
        return QStringLiteral("FBEmbed");
    case tdtFirebird:
        return QStringLiteral("FBServer");
    case tdtWinMySQL:
        return QStringLiteral("WinMySQL");
    case tdtLXMySQL:
        return QStringLiteral("LxMySQL");
    default:
        return QStringLiteral("Unknown");
    }
}

// Precedence: the folder set on this object, then $ORVANTA_PRIVATE_DB_DIR, then <data>/mysql. The
// result is absolute and cleaned, so PrivateServer can compare it with the running server's
// Folder() on equal terms.
QString TDataUtil::PrivateServerFolder() const {
    QString folder = m_privateFolder;
    if (folder.isEmpty()) folder = qEnvironmentVariable("ORVANTA_PRIVATE_DB_DIR");
    if (folder.isEmpty()) folder = m_path + QStringLiteral("mysql");
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Both the resolved private folder and the default <data>/mysql are listed, even when they are the
// same folder.
TProtectedPlaces TDataUtil::ProtectedPlaces() const {
    TProtectedPlaces p;
    p.dataFolder = m_path;
    p.folders << PrivateServerFolder() << m_path + QStringLiteral("mysql");
    return p;
}

// The server is replaced only when the folder it runs from differs from the current one; any open
// connection is closed first, since it may be talking to the old server. The start timeout is at
// least 60 seconds: 10 gives 60, 90 stays 90.
TPrivateMariaDb& TDataUtil::PrivateServer() {
    const QString folder = PrivateServerFolder();
    if (!m_privateServer || m_privateServer->Folder() != folder) {
        if (Connected()) Disconnect();
        m_privateServer.reset();
        m_privateServer = TPrivateMariaDb::Acquire(folder, std::max(m_connectTimeout, 60));
    }
    return *m_privateServer;
}

QString TDataUtil::TypeName() const {
    return TypeName(m_dataType);
}

QString TDataUtil::HostPort() const {
    if (m_dataType == tdtEmbed) return QStringLiteral("127.0.0.1:3050");
    return ServerHost() + u':' + QString::number(ServerPort());
}

// The kinds' default ports; 0 for embedded and unknown kinds.
quint16 TDataUtil::StandardPort(qint32 kind) {
    switch (kind) {
    case tdtFirebird:
        return 3050;
    case tdtWinMySQL:
    case tdtLXMySQL:
        return 3306;
    default:
        return 0;
    }
}

quint16 TDataUtil::ServerPort() const {
    if (m_dataType == tdtEmbed) return 0;
    // The $ORVANTA_DB_PORT override wins over the standard port for every server kind.
    return m_portOverride != 0 ? m_portOverride : StandardPort(m_dataType);
}

QString TDataUtil::ServerHost() const {
    // An empty host would make the Firebird client open the file in-process
    // and the MySQL client look for a local socket: the server kinds always
    // go over TCP.
    const QString h = m_hostName.trimmed();
    return h.isEmpty() ? QStringLiteral("127.0.0.1") : h;
}

// Trailing separators are removed, but a lone "/" or "\" is kept (size > 1): "D:\\Data\\" becomes
// "D:\\Data".
void TDataUtil::SetServerFolder(const QString& folder) {
    QString f = folder.trimmed();
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\')))
        f.chop(1);
    m_serverFolder = f;
}

// Resolves a year name to a path on the Firebird server. With a server folder of "D:\\Data",
// "YEAR1" gives "D:\\Data\\YEAR1.FDB"; with "/srv/db" it gives "/srv/db/YEAR1.FDB". A name that
// already has a folder is kept, and ".FDB" is added only when its last part has no extension. A
// bare name with no server folder set raises OrvError; an empty name comes back empty.
QString TDataUtil::ServerDatabaseFile(const QString& name) const {
    QString n = name.trimmed();
    if (n.isEmpty()) return n;
    if (!HasFolderPart(n)) {
        if (m_serverFolder.isEmpty()) {
            throw OrvError(
                QStringLiteral("<Database>: No folder on the server \"%1\" is set for the "
                               "year databases (the database field of CONNECT.conf)!")
                    .arg(HostPort()));
        }
        // A Windows server writes its folders with backslashes.
        const bool backslash = m_serverFolder.contains(u'\\') && !m_serverFolder.contains(u'/');
        // A separator is added only when the folder does not end in one, so a server folder of "/"
        // gives "/YEAR1.FDB".
        n = m_serverFolder +
            (m_serverFolder.endsWith(u'/') || m_serverFolder.endsWith(u'\\')
                 ? QString()
                 : QString(backslash ? u'\\' : u'/')) +
            n;
    }
    if (!HasExtension(n)) n += QStringLiteral(".FDB");
    return n;
}

QSqlDatabase TDataUtil::Connection() const {
    // false: the handle is fetched without opening it, so callers test isOpen() themselves.
    return QSqlDatabase::database(m_connectionName, false);
}

void TDataUtil::LoadConnectSettings(const QString& fileName) {
    // Default file: ConnectFileName in the data folder.
    const QString file = fileName.isEmpty() ? m_path + QLatin1String(ConnectFileName) : fileName;
    if (QFileInfo::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            throw OrvError(QStringLiteral("<LoadConnectSettings>: File \"%1\" cannot be read: %2")
                               .arg(file, f.errorString()));
        }
        // decode receives at most one byte more than a record, together with the file name.
        const TConnectRecord r = TConnectRecord::decode(f.read(TConnectRecord::Size + 1), file);
        // The kind is set before SetDatabase, because SetDatabase shapes the name according to the
        // kind.
        m_dataType = TDataType(r.DataType);
        SetDatabase(r.Database);
        // For the Firebird server the database field names the folder on
        // the server where the year databases live.
        SetServerFolder(m_dataType == tdtFirebird ? r.Database : QString());
        m_userName = r.UserName;
        m_password = r.Password;
        SetHostName(r.HostName);
    } else {
        // Without a settings file the defaults are embedded Firebird with the SYSDBA login, no
        // database and no server folder.
        m_hostName.clear();
        m_userName = QStringLiteral("SYSDBA");
        m_password = DefaultAdminPassword();
        m_dataType = tdtEmbed;
        m_database.clear();
        m_serverFolder.clear();
    }
}

// Unlike SetDatabase, any name not ending in ".fdb" (in any case) gets ".FDB", even when it has
// another extension: "x.bak" becomes "<path>x.bak.FDB".
QString TDataUtil::FullDatabaseName(const QString& name) const {
    QString n = name;
    if (!HasFolderPart(n)) n = m_path + n;
    if (!n.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive)) n += QStringLiteral(".FDB");
    return n;
}

const TDialect& TDataUtil::Dialect() {
    // The dialect is rebuilt only when the kind has changed since it was made, so a kind switched
    // by LoadConnectSettings takes effect at the next call.
    if (!m_dialect || m_dialectKind != m_dataType) {
        m_dialect = TDialect::For(m_dataType);
        m_dialectKind = m_dataType;
    }
    return *m_dialect;
}

// The old registration is removed and a fresh one is added with the dialect's driver; a missing
// driver is reported by the name of its file. m_port is set before Configure runs.
void TDataUtil::SetupConnection() {
    if (Connected()) Disconnect();
    QSqlDatabase::removeDatabase(m_connectionName);
    const TDialect& dialect = Dialect();
    if (!QSqlDatabase::isDriverAvailable(dialect.DriverName()))
        throw OrvError(QStringLiteral("File \"%1\" not found!").arg(dialect.DriverFile()));
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.DriverName(), m_connectionName);
    m_port = ServerPort();
    dialect.Configure(db, *this);
}

bool TDataUtil::ConnectDB() {
    if (Connected()) Disconnect();
    const TDialect& dialect = Dialect();
    // The target is taken from the current settings before SetupConnection, which only configures
    // the connection; the name is set on it afterwards.
    const QString dbName = dialect.OpenTarget(*this);
    SetupConnection();
    QSqlDatabase db = Connection();
    db.setDatabaseName(dbName);
    bool ok = db.open();
    QString err = ok ? QString() : db.lastError().text();
    // Caches and kept statements belonged to the previous connection, so they are dropped whether
    // or not the open succeeded.
    m_catalogue.reset();
    m_query.reset();
    ForgetKeptStatements(*this);
    if (ok) {
        // Each session setup statement must succeed; the first failure closes the connection and
        // its error text becomes the reported one.
        for (const QString& statement : dialect.SessionSetup()) {
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                err = q.lastError().text();
                // The query is released before the close, so nothing still holds the connection
                // while it closes.
                q = QSqlQuery();
                db.close();
                ok = false;
                break;
            }
        }
    }
    // Set only on success; Catalogue() reads from this name.
    m_connectedDatabase = ok ? dbName : QString();
    // A new session holds no year yet, so the counted holds start again at 0.
    m_yearHolds = 0;
    // Only a writing session with a named database joins the year; a connection to the server
    // alone has an empty name.
    if (ok && !m_readOnly && !dbName.isEmpty()) {
        // The other sessions see that this one writes to the year. A server
        // that does not let the session say so (rights) leaves it unsaid.
        try {
            dialect.JoinYear(*this);
        } catch (const OrvError&) {
        }
    }
    // OnConnect runs on failure too, before the error is thrown.
    if (OnConnect) OnConnect(*this, ok);
    // The embedded engine of another process (the program's window, most
    // often) has the file open: said in Thai, with what to do about it.
    if (!ok && m_dataType == tdtEmbed &&
        err.contains(QLatin1String("Database already opened with engine instance")))
        throw OrvError(YearHeldByProgramMessage.arg(dbName));
    // The method returns true or throws, so callers never see false.
    if (!ok)
        throw OrvError(QStringLiteral("<ConnectDB>: Cannot connect to \"%1\": %2")
                           .arg(dialect.Where(*this, dbName), err));
    return ok;
}

// Connects with m_database empty for the call, so no database is named, and puts the name back
// whether the connect succeeds or throws.
bool TDataUtil::ConnectServer() {
    const QString keep = m_database;
    m_database.clear();
    try {
        ConnectDB();
    } catch (...) {
        m_database = keep;
        throw;
    }
    m_database = keep;
    return true;
}

void TDataUtil::RequireNoTransaction(const char* operation) const {
    // Changes of layout and record numbering are not part of a transaction
    // on every engine (MySQL commits the open transaction before them): they
    // are refused inside one, so no engine can half-apply a rolled back step.
    if (m_txDepth > 0) {
        throw OrvError(QStringLiteral("<%1>: not allowed inside a transaction!")
                           .arg(QString::fromLatin1(operation)));
    }
}

// OnBeforeDisconnect runs while the connection is still open; the shared query and kept statements
// go before the close, and an open transaction is rolled back. The transaction state, connected
// name and catalogue are reset even when nothing was open.
void TDataUtil::Disconnect() {
    if (OnBeforeDisconnect) OnBeforeDisconnect(*this);
    m_query.reset();
    ForgetKeptStatements(*this);
    QSqlDatabase db = Connection();
    if (db.isValid() && db.isOpen()) {
        if (m_txDepth > 0) db.rollback();
        db.close();
    }
    m_txDepth = 0;
    m_txRollbackOnly = false;
    m_connectedDatabase.clear();
    m_catalogue.reset();
}

bool TDataUtil::Connected() const {
    const QSqlDatabase db = Connection();
    return db.isValid() && db.isOpen();
}

QString TDataUtil::TemplateFile() const {
    // A template copy in the data folder wins over the one beside the program.
    const QString inData = m_path + QStringLiteral("ORVANTA.FD_");
    if (QFileInfo::exists(inData)) return inData;
    return m_programFolder + QStringLiteral("ORVANTA.FD_");
}

bool TDataUtil::DatabaseExists(const QString& name) {
    return Dialect().DatabaseExists(*this, name);
}

// previous is taken before Disconnect clears it. If work throws, the connection is left closed and
// the earlier database is not reopened. On success the earlier database is reopened under its own
// name, while m_database keeps its current value.
void TDataUtil::WithServerConnection(const std::function<void(QSqlDatabase&)>& work) {
    // The server alone, without a default schema; afterwards the database
    // that was open before is open again.
    const bool wasConnected = Connected();
    const QString previous = m_connectedDatabase;
    Disconnect();
    try {
        ConnectServer();
        QSqlDatabase db = Connection();
        work(db);
    } catch (...) {
        Disconnect();
        throw;
    }
    Disconnect();
    if (wasConnected) {
        const QString keep = m_database;
        m_database = previous;
        try {
            ConnectDB();
        } catch (...) {
            m_database = keep;
            throw;
        }
        m_database = keep;
    }
}

void TDataUtil::CreateDatabase(const QString& name) {
    Dialect().CreateDatabase(*this, name);
}

// Which database is opened and how: a reading session never creates and always checks the layout;
// a writing open runs the script only when createIfMissing is set. Returns true, since ConnectDB
// throws instead of returning false.
bool TDataUtil::OpenDatabase(const QString& name, const QString& scriptFile, bool createIfMissing) {
    // Whatever was open (another year) is let go first, so the schema script
    // below can only ever run on the database being opened.
    if (Connected()) Disconnect();
    SetDatabase(name);
    bool created = false;
    // A reading session never creates a year, but its layout is checked as
    // on every open: a year that lacks part of it is refused (nothing may
    // be added), never read half-understood.
    if (m_readOnly) createIfMissing = false;
    // layout decides whether the script runs: to build or upgrade when creating is allowed, and to
    // check when reading. In a reading session any statement the script needs raises
    // ReadOnlyMessage through Sql(), so an incomplete year is refused.
    const bool layout = createIfMissing || m_readOnly;
    // Existence is checked before any connection to the named database is made.
    if (!DatabaseExists(m_database) && createIfMissing) {
        CreateDatabase(m_database);
        created = true;
    }
    try {
        if (!Connected()) ConnectDB();
        if (Connected() && layout && !scriptFile.trimmed().isEmpty()) {
            QString file = scriptFile;
            // A ":" path is a Qt resource and is used as given; other relative paths are resolved
            // against the program folder.
            if (!file.startsWith(u':') && QFileInfo(file).isRelative())
                file = m_programFolder + file;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                throw OrvError(QStringLiteral("<OpenDatabase>: File \"%1\" not found!").arg(file));
            QStringList lines;
            QTextStream ts(&f);
            ts.setEncoding(QStringConverter::Utf8);
            while (!ts.atEnd())
                lines << ts.readLine();
            // The layout is added only to a database of this program: one made
            // here, an empty one (a creation cut short), or one holding the
            // layout's first table. Anything else is somebody else's data and
            // is left as it is.
            if (!created && !Catalogue().tables.isEmpty()) {
                QString first;
                for (const QString& l : lines)
                    if (l.trimmed().startsWith(QLatin1String("#N"))) {
                        first = l.trimmed().mid(2).trimmed();
                        break;
                    }
                // A script without any "#N" line leaves first empty and skips the check.
                if (!first.isEmpty() && !Catalogue().HasTable(first))
                    throw OrvError(ForeignDatabaseMessage.arg(m_database));
            }
            // Only a layout that changed needs a fresh connection; an
            // existing year keeps this one and the catalogue already read.
            const quint64 before = m_writes;
            // Sql() counts every non-reading statement in m_writes, so a change in the count shows
            // that the script altered the layout.
            RunSchemaScript(lines);
            if (m_writes != before) Disconnect();
        }
    } catch (...) {
        // A year database made a moment ago and left without its tables
        // would fail every later open: take it away again.
        if (created) {
            // The connection is closed before the drop, because the database cannot be removed
            // while this session has it open.
            Disconnect();
            Dialect().DropFailedDatabase(*this, m_database);
        }
        throw;
    }
    // After a schema change the connection was closed, so it is made again here; otherwise the
    // open one is kept.
    const bool ok = Connected() || ConnectDB();
    if (OnOpenDatabase) OnOpenDatabase(*this);
    return ok;
}

// Raised by OpenDatabase, with %1 the database, when a non-empty existing database lacks the
// script's first table.
const QString TDataUtil::ForeignDatabaseMessage =
    QStringLiteral("ฐานข้อมูล %1 ไม่ใช่ฐานข้อมูลปีงบประมาณของโปรแกรมนี้ โปรแกรมจึงไม่เปิดและไม่แก้ไขฐานข้อมูลนี้");

// Raised by Sql() for any statement that is not a read while m_readOnly is set.
const QString TDataUtil::ReadOnlyMessage =
    QStringLiteral("ปีงบประมาณนี้เปิดไว้เพื่ออ่านอย่างเดียว จึงไม่บันทึกหรือแก้ไขข้อมูลใด ๆ ในฐานข้อมูล");

void TDataUtil::SetReadOnly(bool on) {
    // Closes first so the next connection is made in the new mode; a reading session skips
    // JoinYear.
    if (Connected()) Disconnect();
    m_readOnly = on;
}

// Hands back a temporary copy of file that the engine may write to. The copy is reused while it
// was made from the same file and still exists; otherwise a new temporary folder replaces the
// previous one, which QTemporaryDir removes by default.
QString TDataUtil::ReadableCopy(const QString& file) {
    if (m_readCopyDir && m_readCopySource == file && QFileInfo::exists(m_readCopy))
        return m_readCopy;
    m_readCopyDir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvanta-read-XXXXXX"));
    if (!m_readCopyDir->isValid()) {
        const QString why = m_readCopyDir->errorString();
        m_readCopyDir.reset();
        throw OrvError(QStringLiteral("<ReadableCopy>: Cannot make a folder in \"%1\": %2")
                           .arg(QDir::tempPath(), why));
    }
    // The copy keeps the source's file name inside its own temporary folder.
    const QString copy = m_readCopyDir->filePath(QFileInfo(file).fileName());
    QFile source(file);
    if (!source.copy(copy)) {
        const QString why = source.errorString();
        // On failure the folder is dropped and the source and copy names are not updated, so a
        // later call makes a fresh attempt.
        m_readCopyDir.reset();
        throw OrvError(QStringLiteral("<ReadableCopy>: Cannot copy \"%1\" to \"%2\": %3")
                           .arg(file, copy, why));
    }
    // The copy is the engine's to write to; the file itself stays untouched.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_readCopySource = file;
    m_readCopy = copy;
    return copy;
}

// ----------------------------------------------------------------------------
// Schema

void TDataUtil::CheckQuery(QSqlQuery& q, bool ok, const QString& statement) const {
    // RaiseSqlError needs the non-const Dialect(), hence the const_cast; nothing happens when ok
    // is true.
    if (!ok) const_cast<TDataUtil*>(this)->RaiseSqlError(q.lastError(), statement);
}

// Checked in order: an engine collision becomes TCollisionError, a lost connection becomes the
// fixed ConnectionLostMessage, and anything else carries the driver's text, or the statement
// itself when that text is empty.
void TDataUtil::RaiseSqlError(const QSqlError& error, const QString& statement) {
    if (error.isValid() && Dialect().IsCollision(error)) throw TCollisionError();
    if (error.isValid() && Dialect().IsConnectionLost(error)) throw OrvError(ConnectionLostMessage);
    const QString err = error.text();
    throw OrvError(err.isEmpty() ? QStringLiteral("Statement failed: ") + statement : err);
}

bool TDataUtil::TakeYear() {
    // A counted hold: the dialect is asked only on the first take, and a refusal leaves the count
    // at 0 and returns false.
    if (m_yearHolds == 0 && !Dialect().TakeYear(*this)) return false;
    ++m_yearHolds;
    return true;
}

void TDataUtil::ReleaseYear() {
    // Ignored when nothing is held; the dialect releases only when the count goes from 1 to 0 on a
    // live connection (2 to 1 does nothing).
    if (m_yearHolds <= 0 || --m_yearHolds > 0 || !Connected()) return;
    Dialect().ReleaseYear(*this);
}

bool TDataUtil::MarkLocked(const QString& key) {
    // Returns true the first time a key is marked and false for a key already marked; this code
    // never clears the set.
    if (m_locked.contains(key)) return false;
    m_locked.insert(key);
    return true;
}

void TDataUtil::EnsureConnection() {
    if (!Connected()) throw OrvError(QStringLiteral("Database is not connected!"));
}

void TDataUtil::ExecDirect(const QString& statement) {
    EnsureConnection();
    ForgetCatalogueOnLayoutChange(statement);
    // A query of its own for each call, leaving the shared Query() and its state untouched.
    QSqlQuery q = NewQuery();
    const QString s = Sql(StripSemicolon(statement));
    CheckQuery(q, q.exec(s), s);
}

const TCatalogue& TDataUtil::Catalogue() {
    EnsureConnection();
    // Read once per connection from the database it is connected to. ConnectDB, Disconnect, layout
    // statements and the schema helpers reset it.
    if (!m_catalogue) {
        QSqlDatabase db = Connection();
        m_catalogue =
            std::make_unique<TCatalogue>(Dialect().ReadCatalogue(db, m_connectedDatabase));
    }
    return *m_catalogue;
}

void TDataUtil::ForgetCatalogue() {
    m_catalogue.reset();
}

void TDataUtil::ForgetCatalogueOnLayoutChange(const QString& statement) {
    // Matches statements that begin, after spaces, with one of these words in any case; \b keeps a
    // word such as "CREATED" from matching.
    static const QRegularExpression layout(QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only checked when a catalogue is cached; without one there is nothing to drop.
    if (m_catalogue && layout.match(statement).hasMatch()) m_catalogue.reset();
}

bool TDataUtil::TableExists(const QString& name) {
    return Catalogue().HasTable(name);
}

bool TDataUtil::IndexExists(const QString& name) {
    // The name is upper-cased before the lookup, so the catalogue's index names are compared in
    // upper case.
    return Catalogue().indexes.contains(name.toUpper());
}

void TDataUtil::CreateIndex(const QString& name, const QString& table, const QString& columns) {
    RequireNoTransaction("CreateIndex");
    // An existing index is skipped, so calling this again for the same name does nothing.
    if (IndexExists(name)) return;
    ExecDirect(Dialect().CreateIndex(name, table, columns));
    ForgetCatalogue();
}

// Script format: "#N name" starts a table, each following line is a column, "#E" ends the table,
// and "//" starts a remark. For "#N T1", "ID INTEGER", "NAME VARCHAR(20) // label", "#E", the
// dialect receives T1 with ["ID INTEGER", "NAME VARCHAR(20)"] and the current catalogue. An "#E"
// with no table does nothing; a table with no closing "#E" is never passed on.
void TDataUtil::RunSchemaScript(const QStringList& lines) {
    const int total = int(lines.size());
    const QString caption = QStringLiteral("Creating...");
    // Progress is reported as 0 of total at the start, step of total for each line, and total, 0
    // at the end, and only when m_progress is set.
    if (m_progress && OnProgress) OnProgress(caption, 0, total);
    QString table;
    QStringList columns;
    int step = 0;
    for (QString line : lines) {
        ++step;
        if (m_progress && OnProgress) OnProgress(caption, step, total);
        line = line.trimmed();
        const qsizetype c = line.indexOf(QLatin1String("//"));
        if (c >= 0) line = line.left(c).trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1String("#N"))) {
            table = line.mid(2).trimmed();
            columns.clear();
        } else if (line.startsWith(QLatin1String("#E"))) {
            if (!table.isEmpty()) {
                const QStringList statements = Dialect().CreateTable(table, columns, Catalogue());
                // When the dialect has nothing to run for a table, there is no transaction check
                // and the catalogue is kept.
                if (!statements.isEmpty()) {
                    RequireNoTransaction("RunSchemaScript");
                    for (const QString& s : statements)
                        ExecDirect(s);
                    ForgetCatalogue();
                }
            }
            columns.clear();
            table.clear();
        } else {
            columns << line;
        }
    }
    if (m_progress && OnProgress) OnProgress(caption, total, 0);
}

void TDataUtil::CreateSequence(const QString& tableName) {
    RequireNoTransaction("CreateSequence");
    // A copy, so the cached catalogue is not changed.
    TCatalogue known = Catalogue();
    // Only the numbering: the table itself is taken as present.
    known.tables.insert(tableName.toUpper(), {});
    for (const QString& s : Dialect().CreateTable(tableName, {}, known))
        ExecDirect(s);
    ForgetCatalogue();
}

void TDataUtil::EmptyTable(const QString& name) {
    // Deletes every row, then sets the table's numbering back to 0.
    RequireNoTransaction("EmptyTable");
    QueryExecSQL(QStringLiteral("DELETE FROM ") + name);
    SetSequence(name, 0);
}

void TDataUtil::SetSequence(const QString& name, qint64 value) {
    RequireNoTransaction("SetSequence");
    // The upper-cased name is passed to the dialect.
    QueryExecSQL(Dialect().SetSequence(name.toUpper(), value));
}

qint64 TDataUtil::GetSequence(const QString& name) {
    EnsureConnection();
    return Dialect().GetSequence(*this, name);
}

QList<TDataUtil::ColumnInfo> TDataUtil::TableColumns(const QString& table) {
    QList<ColumnInfo> cols;
    // An unknown table gives an empty list.
    const auto it = Catalogue().tables.constFind(table.toUpper());
    if (it == Catalogue().tables.constEnd()) return cols;
    for (const TCatalogue::Column& c : *it)
        cols.append({c.name, c.text});
    return cols;
}

// Catalogue tables are answered from the cache; anything else runs the dialect's first-row query
// and compares the result's field names in upper case.
bool TDataUtil::FieldExists(const QString& table, const QString& field) {
    if (Catalogue().HasTable(table)) return Catalogue().HasColumn(table, field);
    // Not a table of the catalogue (a view): ask for its first row.
    QSqlQuery q = NewQuery();
    const QString s = Dialect().FirstRow(table);
    CheckQuery(q, q.exec(s), s);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).toUpper() == field.toUpper()) return true;
    return false;
}

QString TDataUtil::MySQLType(const QString& firebirdType) {
    return TMySqlDialect::TypeOf(firebirdType);
}

void TDataUtil::AddField(const QString& table, const QString& field, const QString& typeText) {
    if (!Connected()) return;
    RequireNoTransaction("AddField");
    ExecDirect(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + field + u' ' +
               Dialect().ColumnType(typeText));
    ForgetCatalogue();
}

QString TDataUtil::FieldTypeName(const QString& table, const QString& field) {
    const TCatalogue::Column* c = Catalogue().FindColumn(table, field);
    // A missing column gives "UNKNOWN", which KindOfTypeName maps to None.
    return c ? c->type : QStringLiteral("UNKNOWN");
}

// The type name must match a listed name exactly and in upper case: "VARCHAR" is Text, while
// "varchar" or "VARCHAR(20)" fall to None. DECIMAL and NUMERIC count as Money.
TFieldKind TDataUtil::KindOfTypeName(const QString& t) {
    static const QStringList text = {"VARCHAR",  "CHAR", "TEXT", "TINYTEXT", "MEDIUMTEXT",
                                     "LONGTEXT", "SET",  "ENUM", "NCHAR"};
    static const QStringList integer = {"INT",      "BIGINT",    "INTEGER", "TINYINT",
                                        "SMALLINT", "MEDIUMINT", "YEAR"};
    static const QStringList bytes = {"BINARY", "VARBINARY",  "TINYBLOB",
                                      "BLOB",   "MEDIUMBLOB", "LONGBLOB"};
    if (text.contains(t)) return TFieldKind::Text;
    if (integer.contains(t)) return TFieldKind::Integer;
    if (t == QLatin1String("DECIMAL") || t == QLatin1String("NUMERIC")) return TFieldKind::Money;
    if (t == QLatin1String("FLOAT") || t == QLatin1String("REAL") || t == QLatin1String("DOUBLE"))
        return TFieldKind::Float;
    if (t == QLatin1String("DATE")) return TFieldKind::Date;
    if (t == QLatin1String("TIME")) return TFieldKind::Time;
    if (t == QLatin1String("DATETIME")) return TFieldKind::DateTime;
    if (t == QLatin1String("TIMESTAMP")) return TFieldKind::TimeStamp;
    if (bytes.contains(t)) return TFieldKind::Bytes;
    return TFieldKind::None;
}

TFieldKind TDataUtil::FieldKind(const QString& table, const QString& field) {
    return KindOfTypeName(FieldTypeName(table, field));
}

// ----------------------------------------------------------------------------
// Queries

QSqlQuery TDataUtil::NewQuery() const {
    return QSqlQuery(Connection());
}

QString TDataUtil::Sql(const QString& statement) const {
    // Only the first six characters are checked: "  select * ..." is a read, while "INSERT ..." is
    // a write, refused in a reading session and counted in m_writes otherwise.
    const QStringView head = QStringView(statement).trimmed().left(6);
    if (head.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0 &&
        !head.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive)) {
        if (m_readOnly) throw OrvError(ReadOnlyMessage);
        ++m_writes;
    }
    // For the MySQL kinds, reserved words in the statement are quoted by TMySqlDialect.
    return m_dataType == tdtWinMySQL || m_dataType == tdtLXMySQL
               ? TMySqlDialect::QuoteReserved(statement)
               : statement;
}

QString TDataUtil::MySQLStatement(const QString& statement) {
    return TMySqlDialect::QuoteReserved(statement);
}

QSqlQuery& TDataUtil::Query() {
    // Made on first use on the current connection; ConnectDB and Disconnect reset it, so it is
    // rebuilt on the connection in use at the time.
    if (!m_query) m_query = std::make_unique<QSqlQuery>(Connection());
    return *m_query;
}

void TDataUtil::QueryExecSQL(const QString& statement, const QVariantList& params) {
    // An empty statement is refused before the connection is checked.
    if (statement.trimmed().isEmpty())
        throw OrvError(QStringLiteral("<QueryExecSQL>: SQL Query not assign!"));
    EnsureConnection();
    ForgetCatalogueOnLayoutChange(statement);
    QSqlQuery& q = Query();
    // finish() before and after leaves the shared query holding no open result. Parameters are
    // bound by position through prepare; without them the statement runs directly.
    q.finish();
    const QString s = Sql(StripSemicolon(statement));
    if (params.isEmpty()) {
        CheckQuery(q, q.exec(s), s);
    } else {
        if (!q.prepare(s)) CheckQuery(q, false, s);
        for (const QVariant& v : params)
            q.addBindValue(v);
        CheckQuery(q, q.exec(), s);
    }
    q.finish();
}

// Returns the first column of the first row, or an invalid QVariant when there is no row. The
// statement is always prepared, even without parameters.
QVariant TDataUtil::ScalarValue(const QString& statement, const QVariantList& params) {
    EnsureConnection();
    QSqlQuery q = NewQuery();
    const QString s = Sql(statement);
    if (!q.prepare(s)) CheckQuery(q, false, s);
    for (const QVariant& v : params)
        q.addBindValue(v);
    CheckQuery(q, q.exec(), s);
    if (!q.next()) return QVariant();
    return q.value(0);
}

qint64 TDataUtil::InsertReturningId(const QString& table, const QStringList& columns,
                                    const QVariantList& values) {
    EnsureConnection();
    const TDialect& dialect = Dialect();
    // The dialect builds the insert and reads the new id from the executed query.
    const QString s = Sql(dialect.InsertStatement(table, columns));
    QSqlQuery q = NewQuery();
    if (!q.prepare(s)) CheckQuery(q, false, s);
    for (const QVariant& v : values)
        q.addBindValue(v);
    CheckQuery(q, q.exec(), s);
    return dialect.InsertedId(q);
}

void TDataUtil::OpenQuery(QSqlQuery& query, const QString& statement, const QVariantList& params,
                          qint64 locateID) {
    // A query whose connection is missing or closed is replaced with one on the current
    // connection.
    if (!query.driver() || !query.driver()->isOpen()) query = NewQuery();
    if (query.lastQuery().trimmed().isEmpty() && statement.trimmed().isEmpty())
        throw OrvError(QStringLiteral("<OpenQuery>: SQL Query not assign!"));
    // An empty statement reruns the query's last statement, bound with the params given now.
    const QString s = Sql(statement.trimmed().isEmpty() ? query.lastQuery() : statement);
    query.finish();
    // locateID -1 means no search; otherwise the query scrolls, so the caller can move back from
    // the row that was found.
    query.setForwardOnly(locateID == -1);
    if (!query.prepare(s)) CheckQuery(query, false, s);
    for (const QVariant& v : params)
        query.addBindValue(v);
    CheckQuery(query, query.exec(), s);
    // With no ID column the query is left before its first row; when the id is found it is on that
    // row, and when it is not found it is past the end.
    if (locateID != -1) {
        const int idColumn = query.record().indexOf(QStringLiteral("ID"));
        if (idColumn < 0) return;
        while (query.next())
            if (query.value(idColumn).toLongLong() == locateID) return;
    }
}

void TDataUtil::DeleteRecord(QSqlQuery& query, const QString& table, qint64 id) {
    // id -1 means the ID of the row the query is on.
    if (id == -1) id = query.value(QStringLiteral("ID")).toLongLong();
    // The statement is saved before finish() so it can be reopened afterwards; with none, the
    // whole table is reopened ordered by ID.
    const QString last = query.lastQuery();
    query.finish();
    QueryExecSQL(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID=") +
                 QString::number(id));
    OpenQuery(query, last.trimmed().isEmpty() ? QStringLiteral("SELECT * FROM ") + table +
                                                    QStringLiteral(" ORDER BY ID ASC")
                                              : last);
}

void TDataUtil::SearchQuery(QSqlQuery& query, const QString& table, int mode, const QString& text,
                            const QString& field) {
    // Without a connection the query is left as it was.
    if (!Connected()) return;
    QString param;
    // The dialect returns the condition text and fills param with the value to bind to it.
    const QString cond = Dialect().SearchCondition(field, mode, text, param);
    OpenQuery(query,
              QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + cond +
                  QStringLiteral(" ORDER BY ") + field + QStringLiteral(" ASC"),
              {param});
}

// Not an active SELECT gives false, and a query already on a row gives true. A forward-only query
// is moved onto its first row by next(); a scrollable one goes to the first row and back, keeping
// its place before the first row.
bool TDataUtil::HasRecords(QSqlQuery& query) {
    if (!query.isActive() || !query.isSelect()) return false;
    if (query.at() >= 0) return true;
    if (query.isForwardOnly()) return query.next();
    const bool any = query.first();
    if (any) query.previous();
    return any;
}

// ----------------------------------------------------------------------------
// Pick lists

QStringList TDataUtil::FillItems(const QString& statement, const QStringList& columns) {
    EnsureConnection();
    QStringList items;
    QSqlQuery q = NewQuery();
    q.setForwardOnly(true);
    const QString s = Sql(statement);
    CheckQuery(q, q.exec(s), s);
    // The driver builds a record with a catalogue query per decimal column:
    // the columns are looked up once, not on every row.
    const QSqlRecord layout = q.record();
    QList<int> at;
    for (const QString& col : columns)
        at << layout.indexOf(col);
    while (q.next()) {
        QString item;
        bool first = true;
        for (int c = 0; c < columns.size(); ++c) {
            const QString& col = columns.at(c);
            QString piece;
            if (col.startsWith(u'>'))
                piece = col.mid(1);
            else if (col.isEmpty())
                continue;
            else if (col == QLatin1String("-"))
                piece = QStringLiteral(" - ");
            else
                piece = q.value(at.at(c)).toString().trimmed();
            item += piece;
            if (first) {
                item += QStringLiteral("..");
                first = false;
            }
        }
        items << item;
    }
    return items;
}

// ----------------------------------------------------------------------------
// Pending values

void TDataUtil::AddExecData(const QString& name, const QString& value) {
    // Names are upper-cased and values trimmed; entries stay in the order added, and duplicates
    // are kept.
    m_pending.append({name.toUpper(), value.trimmed()});
}

void TDataUtil::AddExecData(const QString& name, qint64 value) {
    AddExecData(name, QString::number(value));
}

void TDataUtil::AddExecData(const QString& name, Money value) {
    // Money is written through toPlainString.
    AddExecData(name, value.toPlainString());
}

void TDataUtil::AddExecData(const QString& name, const QDate& value) {
    // Eight digits, year then month then day, each zero-padded.
    AddExecData(name, QStringLiteral("%1%2%3")
                          .arg(value.year(), 4, 10, QLatin1Char('0'))
                          .arg(value.month(), 2, 10, QLatin1Char('0'))
                          .arg(value.day(), 2, 10, QLatin1Char('0')));
}

void TDataUtil::ExecuteData(const QString& table, const QString& whereText) {
    // A missing table throws before the pending values are cleared, so they stay for the next
    // call.
    if (!TableExists(table))
        throw OrvError(QStringLiteral("<ExecuteData>: Table \"%1\" is not found!").arg(table));
    QList<ColumnInfo> cols = TableColumns(table);
    // The ID column is never written here; the database's own numbering fills it.
    cols.erase(
        std::remove_if(cols.begin(), cols.end(),
                       [](const ColumnInfo& c) { return c.name.toUpper() == QLatin1String("ID"); }),
        cols.end());
    // A pending name that is not a column of the table counts as non-text, and its value is passed
    // as a string.
    auto isText = [&](const QString& name) {
        for (const ColumnInfo& c : cols)
            if (c.name.toUpper() == name) return c.text;
        return false;
    };
    auto valueFor = [&](const TExecData& d) -> QVariant {
        // An empty value for a text column is sent as a single space.
        if (isText(d.Name)) return d.Value.isEmpty() ? QStringLiteral(" ") : d.Value;
        return d.Value;
    };
    QString statement;
    QVariantList params;
    // With a where text, only the pending columns are set. Without one, each other non-ID column
    // is filled with a space (text) or 0, so for T(ID, NAME text, QTY) and NAME="" the statement
    // is INSERT INTO T (NAME, QTY) VALUES (?, ?) with " " and 0.
    if (!whereText.trimmed().isEmpty()) {
        QStringList sets;
        for (const TExecData& d : m_pending) {
            sets << d.Name + QStringLiteral("=?");
            params << valueFor(d);
        }
        statement = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                    sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + whereText;
    } else {
        QStringList names, marks;
        QSet<QString> given;
        for (const TExecData& d : m_pending) {
            names << d.Name;
            marks << QStringLiteral("?");
            params << valueFor(d);
            given.insert(d.Name);
        }
        for (const ColumnInfo& c : cols) {
            if (given.contains(c.name.toUpper())) continue;
            names << c.name;
            marks << QStringLiteral("?");
            params << (c.text ? QVariant(QStringLiteral(" ")) : QVariant(0));
        }
        statement = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                    names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                    marks.join(QStringLiteral(", ")) + u')';
    }
    // The pending values are cleared before the statement runs, so a failing statement discards
    // them as well.
    m_pending.clear();
    QueryExecSQL(statement, params);
}
