#include "datautil.h"

#include "common/errors.h"
#include "common/installsettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTextStream>

#include <ibase.h>

#include <atomic>

namespace {

std::atomic<int> g_connectionCounter{0};

// Text of a length-prefixed field of CONNECT.conf, trimmed of characters at
// or below the space.
QString ShortString(const QByteArray& rec, int offset, int capacity) {
    const int len = quint8(rec.at(offset));
    const int n = std::min(len, capacity);
    QByteArray raw = rec.mid(offset + 1, n);
    int b = 0, e = raw.size();
    while (b < e && quint8(raw.at(b)) <= 32) ++b;
    while (e > b && quint8(raw.at(e - 1)) <= 32) --e;
    return QString::fromUtf8(raw.mid(b, e - b));
}

void PutShortString(QByteArray& rec, int offset, int capacity, const QString& text) {
    QByteArray b = text.toUtf8().left(capacity);
    rec[offset] = char(b.size());
    for (int i = 0; i < b.size(); ++i) rec[offset + 1 + i] = b.at(i);
}

bool HasFolderPart(const QString& name) {
    return name.contains(u'/') || name.contains(u'\\');
}

QString FirebirdEnginePlugin() {
    // Debian's engine library for embedded use (package firebird3.0-server-core).
    const QString root = qEnvironmentVariable("FIREBIRD",
                                              QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"));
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
    for (int i = 0; i < 4; ++i) dpb.append(char((quint32(value) >> (8 * i)) & 0xff));
}

// Whether the last part of a path (after the last / or \) has an extension.
bool HasExtension(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1).contains(u'.');
}

QString StripSemicolon(QString s) {
    s = s.trimmed();
    while (s.endsWith(u';')) s.chop(1);
    return s;
}

} // namespace

// ----------------------------------------------------------------------------
// CONNECT.conf

TConnectRecord TConnectRecord::decode(const QByteArray& bytes, const QString& fileName) {
    if (bytes.size() != Size) {
        throw OrvError(QStringLiteral("<LoadConnectSettings>: File \"%1\" is not a connection "
                                      "record (%2 bytes, expected %3)!")
                           .arg(fileName)
                           .arg(bytes.size())
                           .arg(Size));
    }
    struct Field {
        int offset, capacity;
    };
    const Field fields[] = {{0, 50}, {51, 40}, {92, 40}, {133, 150}};
    for (const Field& f : fields) {
        if (quint8(bytes.at(f.offset)) > f.capacity) {
            throw OrvError(QStringLiteral("<LoadConnectSettings>: File \"%1\" is damaged "
                                          "(field at offset %2 is too long)!")
                               .arg(fileName)
                               .arg(f.offset));
        }
    }
    TConnectRecord r;
    r.HostName = ShortString(bytes, 0, 50);
    r.UserName = ShortString(bytes, 51, 40);
    r.Password = ShortString(bytes, 92, 40);
    r.Database = ShortString(bytes, 133, 150);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + 284);
    r.DataType = qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
    if (r.DataType < tdtEmbed || r.DataType > tdtLXMySQL) {
        throw OrvError(QStringLiteral("<LoadConnectSettings>: File \"%1\" names an unknown "
                                      "engine kind %2!")
                           .arg(fileName)
                           .arg(r.DataType));
    }
    return r;
}

QByteArray TConnectRecord::encode() const {
    QByteArray rec(Size, '\0');
    PutShortString(rec, 0, 50, HostName);
    PutShortString(rec, 51, 40, UserName);
    PutShortString(rec, 92, 40, Password);
    PutShortString(rec, 133, 150, Database);
    const quint32 v = quint32(DataType);
    for (int i = 0; i < 4; ++i) rec[284 + i] = char((v >> (8 * i)) & 0xff);
    return rec;
}

QString DefaultAdminPassword() {
    auto s = InstallSettings();
    const QString key = QStringLiteral("Database/AdminPassword");
    if (!s->contains(key)) {
        // First run of this installation: the initial value, kept in the
        // settings file so the administrator can change it.
        s->setValue(key, QStringLiteral("pinecrest"));
        s->sync();
    }
    return s->value(key).toString();
}

// ----------------------------------------------------------------------------

static void InitDataResources() { Q_INIT_RESOURCE(data); }

TDataUtil::TDataUtil() {
    InitDataResources();
    m_connectionName = QStringLiteral("orvanta-%1").arg(++g_connectionCounter);
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    const QString appDir = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QDir::currentPath();
    SetPath(appDir);
    SetProgramFolder(appDir);
    // A different port for the server kinds (a server on a non-standard
    // port, or the private servers of the test suite).
    bool portOk = false;
    const uint port = qEnvironmentVariable("ORVANTA_DB_PORT").toUInt(&portOk);
    if (portOk && port > 0 && port < 65536) m_portOverride = quint16(port);
    // Each user gets a lock folder of their own, so embedded use by several
    // OS users never collides in /tmp/firebird.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QStringLiteral("/orvanta-fblock-") +
                             QString::number(qulonglong(getuid()));
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
}

TDataUtil::~TDataUtil() {
    try {
        if (m_txDepth > 0) {
            QSqlDatabase db = Connection();
            if (db.isOpen()) db.rollback();
            m_txDepth = 0;
        }
        m_query.reset();
        if (Connected()) Connection().close();
    } catch (...) {
    }
    m_pending.clear();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void TDataUtil::SetHostName(const QString& v) {
    m_hostName = v.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("127.0.0.1")
                     : v;
}

void TDataUtil::SetPath(const QString& p) {
    m_path = p;
    if (!m_path.endsWith(u'/')) m_path += u'/';
}

void TDataUtil::SetProgramFolder(const QString& p) {
    m_programFolder = p;
    if (!m_programFolder.endsWith(u'/')) m_programFolder += u'/';
}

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

QString TDataUtil::TypeName(qint32 kind) {
    switch (kind) {
    case tdtEmbed: return QStringLiteral("FBEmbed");
    case tdtFirebird: return QStringLiteral("FBServer");
    case tdtWinMySQL: return QStringLiteral("WinMySQL");
    case tdtLXMySQL: return QStringLiteral("LxMySQL");
    default: return QStringLiteral("Unknown");
    }
}

QString TDataUtil::TypeName() const { return TypeName(m_dataType); }

QString TDataUtil::HostPort() const {
    if (m_dataType == tdtEmbed) return QStringLiteral("127.0.0.1:3050");
    return ServerHost() + u':' + QString::number(ServerPort());
}

quint16 TDataUtil::StandardPort(qint32 kind) {
    switch (kind) {
    case tdtFirebird: return 3050;
    case tdtWinMySQL:
    case tdtLXMySQL: return 3306;
    default: return 0;
    }
}

quint16 TDataUtil::ServerPort() const {
    if (m_dataType == tdtEmbed) return 0;
    return m_portOverride != 0 ? m_portOverride : StandardPort(m_dataType);
}

QString TDataUtil::ServerHost() const {
    // An empty host would make the Firebird client open the file in-process
    // and the MySQL client look for a local socket: the server kinds always
    // go over TCP.
    const QString h = m_hostName.trimmed();
    return h.isEmpty() ? QStringLiteral("127.0.0.1") : h;
}

void TDataUtil::SetServerFolder(const QString& folder) {
    QString f = folder.trimmed();
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\'))) f.chop(1);
    m_serverFolder = f;
}

QString TDataUtil::ServerDatabaseFile(const QString& name) const {
    QString n = name.trimmed();
    if (n.isEmpty()) return n;
    if (!HasFolderPart(n)) {
        if (m_serverFolder.isEmpty()) {
            throw OrvError(QStringLiteral("<Database>: No folder on the server \"%1\" is set for the "
                                          "year databases (the database field of CONNECT.conf)!")
                               .arg(HostPort()));
        }
        // A Windows server writes its folders with backslashes.
        const bool backslash = m_serverFolder.contains(u'\\') && !m_serverFolder.contains(u'/');
        n = m_serverFolder + (m_serverFolder.endsWith(u'/') || m_serverFolder.endsWith(u'\\')
                                  ? QString()
                                  : QString(backslash ? u'\\' : u'/')) +
            n;
    }
    if (!HasExtension(n)) n += QStringLiteral(".FDB");
    return n;
}

QSqlDatabase TDataUtil::Connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

void TDataUtil::LoadConnectSettings(const QString& fileName) {
    const QString file = fileName.isEmpty() ? m_path + QStringLiteral("config.conf") : fileName;
    if (QFileInfo::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            throw OrvError(QStringLiteral("<LoadConnectSettings>: File \"%1\" cannot be read: %2")
                               .arg(file, f.errorString()));
        }
        const TConnectRecord r = TConnectRecord::decode(f.read(TConnectRecord::Size + 1), file);
        m_dataType = TDataType(r.DataType);
        SetDatabase(r.Database);
        // For the Firebird server the database field names the folder on
        // the server where the year databases live.
        SetServerFolder(m_dataType == tdtFirebird ? r.Database : QString());
        m_userName = r.UserName;
        m_password = r.Password;
        SetHostName(r.HostName);
    } else {
        m_hostName.clear();
        m_userName = QStringLiteral("SYSDBA");
        m_password = DefaultAdminPassword();
        m_dataType = tdtEmbed;
        m_database.clear();
        m_serverFolder.clear();
    }
}

QString TDataUtil::FullDatabaseName(const QString& name) const {
    QString n = name;
    if (!HasFolderPart(n)) n = m_path + n;
    if (!n.contains(QLatin1String(".FDB"))) n += QStringLiteral(".FDB");
    return n;
}

void TDataUtil::SetupConnection() {
    if (Connected()) Disconnect();
    QSqlDatabase::removeDatabase(m_connectionName);
    const QString driver = IsFirebird() ? QStringLiteral("QIBASE") : QStringLiteral("QMYSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        throw OrvError(QStringLiteral("File \"%1\" not found!")
                           .arg(driver == QLatin1String("QIBASE") ? QStringLiteral("libqsqlibase.so")
                                                                  : QStringLiteral("libqsqlmysql.so")));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
    db.setUserName(m_userName);
    db.setPassword(m_password);
    db.setHostName(m_hostName);
    switch (m_dataType) {
    case tdtEmbed: {
        const QString engine = FirebirdEnginePlugin();
        if (!QFileInfo::exists(engine)) throw OrvError(QStringLiteral("File \"%1\" not found!").arg(engine));
        m_port = 0;
        db.setHostName(QString());
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(DefaultAdminPassword());
        break;
    }
    case tdtFirebird:
        m_port = ServerPort();
        db.setHostName(ServerHost());
        db.setPort(m_port);
        break;
    case tdtWinMySQL:
        m_port = ServerPort();
        db.setHostName(ServerHost());
        db.setPort(m_port);
        // An unreachable server gives up after a while instead of hanging
        // until the system's TCP timeout.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=15"));
        break;
    case tdtLXMySQL:
    default:
        throw OrvError(QStringLiteral("Engine kind \"%1\" is not available on this platform!")
                           .arg(TypeName()));
    }
}

bool TDataUtil::ConnectDB() {
    if (Connected()) Disconnect();
    QString dbName;
    if (m_dataType == tdtEmbed) {
        const QString full = FullDatabaseName(m_database);
        if (!QFileInfo::exists(full))
            throw OrvError(QStringLiteral("<ConnectDB>: Database \"%1\" not found!").arg(full));
        dbName = full;
    } else if (m_dataType == tdtFirebird) {
        dbName = ServerDatabaseFile(m_database);
        if (dbName.isEmpty())
            throw OrvError(QStringLiteral("<ConnectDB>: No database is set for \"%1\"!").arg(HostPort()));
    } else {
        // MySQL without a database name: a connection to the server with no
        // default schema (enough for SHOW DATABASES and CREATE DATABASE, and
        // it needs no rights on any particular schema).
        dbName = m_database;
    }
    SetupConnection();
    QSqlDatabase db = Connection();
    db.setDatabaseName(dbName);
    bool ok = db.open();
    QString err = ok ? QString() : db.lastError().text();
    m_columnCache.clear();
    m_query.reset();
    if (ok && IsMySQL()) {
        // Refuse values that do not fit a column (an amount past the
        // column's range) instead of storing a clipped value, whatever the
        // server's own default mode is.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET SESSION sql_mode=TRIM(BOTH ',' FROM "
                                   "CONCAT(@@SESSION.sql_mode, ',STRICT_ALL_TABLES'))"))) {
            err = q.lastError().text();
            q = QSqlQuery();
            db.close();
            ok = false;
        }
    }
    m_connectedDatabase = ok ? dbName : QString();
    if (OnConnect) OnConnect(*this, ok);
    if (!ok) {
        const QString where = m_dataType == tdtEmbed ? dbName : HostPort();
        throw OrvError(QStringLiteral("<ConnectDB>: Cannot connect to \"%1\": %2").arg(where, err));
    }
    return ok;
}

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

void TDataUtil::Disconnect() {
    if (OnBeforeDisconnect) OnBeforeDisconnect(*this);
    m_query.reset();
    QSqlDatabase db = Connection();
    if (db.isValid() && db.isOpen()) {
        if (m_txDepth > 0) db.rollback();
        db.close();
    }
    m_txDepth = 0;
    m_txRollbackOnly = false;
    m_connectedDatabase.clear();
    m_columnCache.clear();
}

bool TDataUtil::Connected() const {
    const QSqlDatabase db = Connection();
    return db.isValid() && db.isOpen();
}

QString TDataUtil::TemplateFile() const {
    const QString inData = m_path + QStringLiteral("ORVANTA.FD_");
    if (QFileInfo::exists(inData)) return inData;
    return m_programFolder + QStringLiteral("ORVANTA.FD_");
}

bool TDataUtil::DatabaseExists(const QString& name) {
    if (m_dataType == tdtEmbed) return QFileInfo::exists(FullDatabaseName(name));
    if (m_dataType == tdtFirebird) return FirebirdServerDatabaseExists(name);
    const bool wasConnected = Connected();
    const QString previous = m_connectedDatabase;
    Disconnect();
    bool found = false;
    try {
        ConnectServer();
        QSqlQuery q = NewQuery();
        CheckQuery(q, q.exec(QStringLiteral("SHOW DATABASES")), QStringLiteral("SHOW DATABASES"));
        while (q.next()) {
            if (q.value(0).toString().toUpper() == name.toUpper()) {
                found = true;
                break;
            }
        }
    } catch (...) {
        Disconnect();
        throw;
    }
    Disconnect();
    if (wasConnected) {
        // Back to the database that was open before.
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
    return found;
}

void TDataUtil::CreateDatabase(const QString& name) {
    if (m_dataType == tdtEmbed) {
        const QString tmpl = TemplateFile();
        if (!QFileInfo::exists(tmpl))
            throw OrvError(QStringLiteral("<CreateDatabase>: File database dummy is not found!"));
        const QString target = FullDatabaseName(name);
        // Copy to a temporary name first, so a failed copy never leaves a
        // half-written year database behind.
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QString tmp = target + QStringLiteral(".part");
        QFile::remove(tmp);
        if (!QFile::copy(tmpl, tmp)) {
            throw OrvError(QStringLiteral("<CreateDatabase>: Cannot copy \"%1\" to \"%2\"!")
                               .arg(tmpl, target));
        }
        QFile t(tmp);
        t.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        const QDateTime mtime = QFileInfo(tmpl).lastModified();
        if (t.open(QIODevice::ReadWrite)) {
            t.setFileTime(mtime, QFileDevice::FileModificationTime);
            t.close();
        }
        QFile::remove(target);
        if (!QFile::rename(tmp, target)) {
            QFile::remove(tmp);
            throw OrvError(QStringLiteral("<CreateDatabase>: Cannot create \"%1\"!").arg(target));
        }
        return;
    }
    if (m_dataType == tdtFirebird) {
        FirebirdServerCreateDatabase(name);
        return;
    }
    // MySQL: the schema name is built into the statement text; allow only a
    // plain identifier so a name can never change what the statement does.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!ident.match(name).hasMatch())
        throw OrvError(QStringLiteral("<CreateDatabase>: Invalid database name \"%1\"!").arg(name));
    RequireNoTransaction("CreateDatabase");
    if (!Connected()) ConnectServer();
    try {
        QueryExecSQL(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + name +
                     QStringLiteral(" DEFAULT CHARACTER SET utf8 COLLATE utf8_bin"));
    } catch (...) {
        Disconnect();
        throw;
    }
    Disconnect();
}

QString TDataUtil::ServerDatabasePath(const QString& name) const {
    // host/port:path, the form the Firebird client attaches to.
    return ServerHost() + u'/' + QString::number(ServerPort()) + u':' + ServerDatabaseFile(name);
}

bool TDataUtil::FirebirdServerDatabaseExists(const QString& name) {
    // Attach and let go again: the server alone knows its files. Nothing is
    // shown to the user; a missing file just means "no".
    ISC_STATUS_ARRAY st{};
    isc_db_handle h = 0;
    const QByteArray path = ServerDatabasePath(name).toUtf8();
    const QByteArray dpb = FirebirdLoginBlock(m_userName, m_password);
    if (isc_attach_database(st, 0, path.constData(), &h, short(dpb.size()), dpb.constData())) {
        // The server could not open the file (it is not there, or its
        // folder is missing): it does not exist. Anything else (wrong
        // password, no server) is an error the user must see.
        if (st[1] == isc_io_error) return false;
        throw OrvError(QStringLiteral("<DatabaseExists>: Cannot connect to \"%1\": %2")
                           .arg(HostPort(), StatusText(st)));
    }
    isc_detach_database(st, &h);
    return true;
}

void TDataUtil::FirebirdServerCreateDatabase(const QString& name) {
    // Created through the client API with the credentials in the parameter
    // block (never inside statement text): UTF8, dialect 3, 8 KB pages, like
    // the template the embedded engine copies.
    RequireNoTransaction("CreateDatabase");
    ISC_STATUS_ARRAY st{};
    isc_db_handle h = 0;
    const QString file = ServerDatabaseFile(name);
    const QByteArray path = ServerDatabasePath(name).toUtf8();
    QByteArray dpb = FirebirdLoginBlock(m_userName, m_password);
    AppendDpbInt(dpb, char(isc_dpb_page_size), 8192);
    AppendDpbInt(dpb, char(isc_dpb_sql_dialect), 3);
    const QByteArray charset("UTF8");
    dpb.append(char(isc_dpb_set_db_charset)).append(char(charset.size())).append(charset);
    if (isc_create_database(st, 0, path.constData(), &h, short(dpb.size()), dpb.constData(), 0)) {
        const QString why = StatusText(st);
        if (st[1] == isc_io_error) {
            throw OrvError(QStringLiteral("<CreateDatabase>: The server \"%1\" cannot create \"%2\" "
                                          "(the folder must exist and belong to the server's user): %3")
                               .arg(HostPort(), file, why));
        }
        throw OrvError(QStringLiteral("<CreateDatabase>: Cannot connect to \"%1\": %2").arg(HostPort(), why));
    }
    isc_detach_database(st, &h);
}

bool TDataUtil::OpenDatabase(const QString& name, const QString& scriptFile, bool createIfMissing) {
    // Whatever was open (another year) is let go first, so the schema script
    // below can only ever run on the database being opened.
    if (Connected()) Disconnect();
    SetDatabase(name);
    bool created = false;
    if (!DatabaseExists(m_database) && createIfMissing) {
        CreateDatabase(m_database);
        created = true;
    }
    try {
        if (!Connected()) ConnectDB();
        if (Connected() && createIfMissing && !scriptFile.trimmed().isEmpty()) {
            QString file = scriptFile;
            if (!file.startsWith(u':') && QFileInfo(file).isRelative())
                file = m_programFolder + file;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                throw OrvError(QStringLiteral("<OpenDatabase>: File \"%1\" not found!").arg(file));
            QStringList lines;
            QTextStream ts(&f);
            ts.setEncoding(QStringConverter::Utf8);
            while (!ts.atEnd()) lines << ts.readLine();
            RunSchemaScript(lines);
            Disconnect();
        }
    } catch (...) {
        // A year database made a moment ago and left without its tables
        // would fail every later open: take it away again.
        if (created && m_dataType == tdtEmbed) {
            Disconnect();
            QFile::remove(FullDatabaseName(m_database));
        }
        throw;
    }
    const bool ok = ConnectDB();
    if (OnOpenDatabase) OnOpenDatabase(*this);
    return ok;
}

// ----------------------------------------------------------------------------
// Schema

void TDataUtil::CheckQuery(QSqlQuery& q, bool ok, const QString& statement) const {
    if (!ok) {
        const QString err = q.lastError().text();
        throw OrvError(err.isEmpty() ? QStringLiteral("Statement failed: ") + statement : err);
    }
}

void TDataUtil::EnsureConnection() {
    if (!Connected()) throw OrvError(QStringLiteral("Database is not connected!"));
}

void TDataUtil::ExecDirect(const QString& statement) {
    EnsureConnection();
    QSqlQuery q = NewQuery();
    const QString s = Sql(StripSemicolon(statement));
    CheckQuery(q, q.exec(s), s);
}

bool TDataUtil::TableExists(const QString& name) {
    EnsureConnection();
    QSqlQuery q = NewQuery();
    if (IsFirebird()) {
        const QString s = QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=?");
        q.prepare(s);
        q.addBindValue(name.toUpper());
        CheckQuery(q, q.exec(), s);
        return q.next();
    }
    CheckQuery(q, q.exec(QStringLiteral("SHOW TABLES")), QStringLiteral("SHOW TABLES"));
    while (q.next())
        if (q.value(0).toString().toUpper() == name.toUpper()) return true;
    return false;
}

void TDataUtil::RunSchemaScript(const QStringList& lines) {
    const int total = int(lines.size());
    const QString caption = QStringLiteral("Creating...");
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
            if (!table.isEmpty() && !TableExists(table)) {
                RequireNoTransaction("RunSchemaScript");
                if (IsFirebird()) {
                    ExecDirect(QStringLiteral("CREATE TABLE ") + table +
                               QStringLiteral(" (ID INTEGER NOT NULL PRIMARY KEY, ") +
                               columns.join(QStringLiteral(", ")) + u')');
                    CreateSequence(table);
                } else {
                    QueryExecSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
                                 QStringLiteral(" (ID INT(11) NOT NULL AUTO_INCREMENT PRIMARY KEY , ") +
                                 columns.join(QStringLiteral(", ")) + QStringLiteral(") ENGINE=InnoDB"));
                }
                m_columnCache.remove(table.toUpper());
            }
            columns.clear();
            table.clear();
        } else if (IsFirebird()) {
            columns << line;
        } else {
            const qsizetype sp = line.indexOf(u' ');
            const QString name = sp < 0 ? line : line.left(sp);
            const QString type = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
            columns << name + u' ' + MySQLType(type);
        }
    }
    if (m_progress && OnProgress) OnProgress(caption, total, 0);
}

void TDataUtil::CreateSequence(const QString& tableName) {
    QString shortName = tableName;
    if (shortName.startsWith(QLatin1String("TB_"), Qt::CaseInsensitive)) shortName = shortName.mid(3);
    ExecDirect(QStringLiteral("CREATE GENERATOR GEN_") + shortName + QStringLiteral("_ID;"));
    ExecDirect(QStringLiteral("SET GENERATOR GEN_") + shortName + QStringLiteral("_ID TO 0;"));
    ExecDirect(QStringLiteral("CREATE TRIGGER TR_") + shortName + QStringLiteral(" FOR ") + tableName +
               QStringLiteral(" ACTIVE BEFORE INSERT POSITION 0") +
               QStringLiteral(" AS BEGIN if (NEW.ID is NULL) then NEW.ID = GEN_ID(GEN_") + shortName +
               QStringLiteral("_ID, 1); END"));
}

void TDataUtil::EmptyTable(const QString& name) {
    RequireNoTransaction("EmptyTable");
    QueryExecSQL(QStringLiteral("DELETE FROM ") + name);
    SetSequence(name, 0);
}

void TDataUtil::SetSequence(const QString& name, qint64 value) {
    RequireNoTransaction("SetSequence");
    const QString upper = name.toUpper();
    if (IsFirebird()) {
        QString shortName = upper.startsWith(QLatin1String("TB_")) ? upper.mid(3) : upper;
        QueryExecSQL(QStringLiteral("SET GENERATOR GEN_") + shortName + QStringLiteral("_ID TO ") +
                     QString::number(value));
    } else {
        // value is the last record number handed out, as on Firebird; the
        // table's counter holds the next one.
        QueryExecSQL(QStringLiteral("ALTER TABLE ") + upper + QStringLiteral(" AUTO_INCREMENT=") +
                     QString::number(value + 1));
    }
}

qint64 TDataUtil::GetSequence(const QString& name) {
    EnsureConnection();
    QSqlQuery q = NewQuery();
    if (IsFirebird()) {
        const QString upper = name.toUpper();
        const QString shortName = upper.startsWith(QLatin1String("TB_")) ? upper.mid(3) : upper;
        const QString gen = QStringLiteral("GEN_") + shortName + QStringLiteral("_ID");
        const QString s = QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE "
                                         "RDB$SYSTEM_FLAG=0 AND RDB$GENERATOR_NAME=?");
        q.prepare(s);
        q.addBindValue(gen);
        CheckQuery(q, q.exec(), s);
        if (!q.next()) return -1;
        const QString s2 = QStringLiteral("SELECT GEN_ID(") + gen + QStringLiteral(", 0) AS GEN_ID FROM RDB$DATABASE");
        CheckQuery(q, q.exec(s2), s2);
        q.next();
        return q.value(0).toLongLong();
    }
    // Table names are case-sensitive on a MySQL server on Linux, while this
    // layer takes them in any case (the program's tables are upper case).
    const QString s = QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE "
                                     "TABLE_SCHEMA=? AND UPPER(TABLE_NAME)=?");
    q.prepare(s);
    q.addBindValue(m_database);
    q.addBindValue(name.toUpper());
    CheckQuery(q, q.exec(), s);
    if (!q.next()) return 0;
    const QVariant v = q.value(0);
    const QString t = v.toString().trimmed();
    if (v.isNull() || t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return 0;
    const qint64 n = t.toLongLong();
    return n > 0 ? n - 1 : 0;
}

QList<TDataUtil::ColumnInfo> TDataUtil::TableColumns(const QString& table) {
    const QString key = table.toUpper();
    auto it = m_columnCache.constFind(key);
    if (it != m_columnCache.constEnd()) return *it;
    EnsureConnection();
    QList<ColumnInfo> cols;
    QSqlQuery q = NewQuery();
    if (IsFirebird()) {
        const QString s = QStringLiteral(
            "SELECT TRIM(r.RDB$FIELD_NAME), f.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS r "
            "LEFT JOIN RDB$FIELDS f ON r.RDB$FIELD_SOURCE=f.RDB$FIELD_NAME "
            "WHERE r.RDB$RELATION_NAME=? ORDER BY r.RDB$FIELD_POSITION");
        q.prepare(s);
        q.addBindValue(key);
        CheckQuery(q, q.exec(), s);
        while (q.next()) {
            const int t = q.value(1).toInt();
            cols.append({q.value(0).toString().trimmed(), t == 14 || t == 37 || t == 40});
        }
    } else {
        const QString s = QStringLiteral(
            "SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=? "
            "AND UPPER(TABLE_NAME)=? ORDER BY ORDINAL_POSITION");
        q.prepare(s);
        q.addBindValue(m_database);
        q.addBindValue(key);
        CheckQuery(q, q.exec(), s);
        while (q.next())
            cols.append({q.value(0).toString(),
                         KindOfTypeName(q.value(1).toString().toUpper()) == TFieldKind::Text});
    }
    if (!cols.isEmpty()) m_columnCache.insert(key, cols);
    return cols;
}

bool TDataUtil::FieldExists(const QString& table, const QString& field) {
    EnsureConnection();
    // The catalogue answers without building a result record (which costs
    // the driver a catalogue query per decimal column).
    const QList<ColumnInfo> cols = TableColumns(table);
    if (!cols.isEmpty()) {
        for (const ColumnInfo& c : cols)
            if (c.name.toUpper() == field.toUpper()) return true;
        return false;
    }
    QSqlQuery q = NewQuery();
    const QString s = IsFirebird() ? QStringLiteral("SELECT FIRST 1 * FROM ") + table
                                   : QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0, 1");
    CheckQuery(q, q.exec(s), s);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).toUpper() == field.toUpper()) return true;
    return false;
}

QString TDataUtil::MySQLType(const QString& firebirdType) {
    const QString head = firebirdType.left(3).toUpper();
    const QString cs = QStringLiteral(" CHARACTER SET utf8 COLLATE utf8_general_ci ");
    if (head == QLatin1String("VAR") || head == QLatin1String("CHA")) return firebirdType + cs;
    if (head == QLatin1String("DAT")) return QStringLiteral("DATETIME DEFAULT '0000-00-00 00:00:00'");
    if (head == QLatin1String("DEC")) return QStringLiteral("DECIMAL(10,2)");
    if (head == QLatin1String("INT")) return QStringLiteral("INT(11)");
    if (head == QLatin1String("DOU")) return QStringLiteral("DOUBLE(10,2)");
    if (head == QLatin1String("BLO")) return QStringLiteral("LONGBLOB");
    return firebirdType + cs;
}

void TDataUtil::AddField(const QString& table, const QString& field, const QString& typeText) {
    if (!Connected()) return;
    RequireNoTransaction("AddField");
    const QString type = IsFirebird() ? typeText : MySQLType(typeText);
    ExecDirect(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + field + u' ' + type);
    m_columnCache.remove(table.toUpper());
}

QString TDataUtil::FieldTypeName(const QString& table, const QString& field) {
    EnsureConnection();
    QSqlQuery q = NewQuery();
    if (IsFirebird()) {
        const QString s = QStringLiteral(
            "SELECT r.RDB$RELATION_NAME, r.RDB$FIELD_NAME, r.RDB$FIELD_SOURCE, f.RDB$FIELD_TYPE AS "
            "FDType_INT, f.RDB$FIELD_SUB_TYPE AS FDSubType FROM RDB$RELATION_FIELDS r LEFT JOIN "
            "RDB$FIELDS f ON r.RDB$FIELD_SOURCE=f.RDB$FIELD_NAME WHERE r.RDB$RELATION_NAME=? AND "
            "r.RDB$FIELD_NAME=?");
        q.prepare(s);
        q.addBindValue(table);
        q.addBindValue(field);
        CheckQuery(q, q.exec(), s);
        if (!q.next()) return QStringLiteral("UNKNOWN");
        const int type = q.value(3).toInt();
        const int sub = q.value(4).toInt();
        if ((type == 7 || type == 8 || type == 16) && sub == 1) return QStringLiteral("NUMERIC");
        if ((type == 7 || type == 8 || type == 16) && sub == 2) return QStringLiteral("DECIMAL");
        switch (type) {
        case 7: return QStringLiteral("SMALLINT");
        case 8: return QStringLiteral("INTEGER");
        case 9: return QStringLiteral("QUAD");
        case 10:
        case 11: return QStringLiteral("FLOAT");
        case 12: return QStringLiteral("DATE");
        case 13: return QStringLiteral("TIME");
        case 14: return QStringLiteral("CHAR");
        case 16: return QStringLiteral("BIGINT");
        case 27: return QStringLiteral("DOUBLE");
        case 35: return QStringLiteral("TIMESTAMP");
        case 37: return QStringLiteral("VARCHAR");
        case 40: return QStringLiteral("CSTRING");
        case 261: return QStringLiteral("BLOB");
        default: return QStringLiteral("UNKNOWN");
        }
    }
    const QString s = QStringLiteral(
        "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
        "WHERE UPPER(TABLE_NAME)=? AND TABLE_SCHEMA=? AND COLUMN_NAME=?");
    q.prepare(s);
    q.addBindValue(table.toUpper());
    q.addBindValue(m_database);
    q.addBindValue(field);
    CheckQuery(q, q.exec(), s);
    if (!q.next()) return QStringLiteral("UNKNOWN");
    return q.value(3).toString().toUpper();
}

TFieldKind TDataUtil::KindOfTypeName(const QString& t) {
    static const QStringList text = {"VARCHAR", "CHAR", "TEXT", "TINYTEXT", "MEDIUMTEXT",
                                     "LONGTEXT", "SET", "ENUM", "NCHAR"};
    static const QStringList integer = {"INT", "BIGINT", "INTEGER", "TINYINT", "SMALLINT",
                                        "MEDIUMINT", "YEAR"};
    static const QStringList bytes = {"BINARY", "VARBINARY", "TINYBLOB", "BLOB", "MEDIUMBLOB", "LONGBLOB"};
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

QSqlQuery TDataUtil::NewQuery() const { return QSqlQuery(Connection()); }

QString TDataUtil::Sql(const QString& statement) const {
    return IsMySQL() ? MySQLStatement(statement) : statement;
}

QString TDataUtil::MySQLStatement(const QString& statement) {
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
            while (j < n && isWord(statement.at(j))) ++j;
            const QString word = statement.mid(i, j - i);
            if (reserved.contains(word.toUpper())) out += u'`' + word + u'`';
            else out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QSqlQuery& TDataUtil::Query() {
    if (!m_query) m_query = std::make_unique<QSqlQuery>(Connection());
    return *m_query;
}

void TDataUtil::QueryExecSQL(const QString& statement, const QVariantList& params) {
    if (statement.trimmed().isEmpty())
        throw OrvError(QStringLiteral("<QueryExecSQL>: SQL Query not assign!"));
    EnsureConnection();
    QSqlQuery& q = Query();
    q.finish();
    const QString s = Sql(StripSemicolon(statement));
    if (params.isEmpty()) {
        CheckQuery(q, q.exec(s), s);
    } else {
        if (!q.prepare(s)) CheckQuery(q, false, s);
        for (const QVariant& v : params) q.addBindValue(v);
        CheckQuery(q, q.exec(), s);
    }
    q.finish();
}

QVariant TDataUtil::ScalarValue(const QString& statement, const QVariantList& params) {
    EnsureConnection();
    QSqlQuery q = NewQuery();
    const QString s = Sql(statement);
    if (!q.prepare(s)) CheckQuery(q, false, s);
    for (const QVariant& v : params) q.addBindValue(v);
    CheckQuery(q, q.exec(), s);
    if (!q.next()) return QVariant();
    return q.value(0);
}

qint64 TDataUtil::InsertReturningId(const QString& table, const QStringList& columns,
                                    const QVariantList& values) {
    EnsureConnection();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    QString s = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                marks.join(QStringLiteral(", ")) + u')';
    if (IsFirebird()) s += QStringLiteral(" RETURNING ID");
    s = Sql(s);
    QSqlQuery q = NewQuery();
    if (!q.prepare(s)) CheckQuery(q, false, s);
    for (const QVariant& v : values) q.addBindValue(v);
    CheckQuery(q, q.exec(), s);
    if (IsFirebird()) {
        if (!q.next()) throw OrvError(QStringLiteral("<InsertReturningId>: no record number returned"));
        return q.value(0).toLongLong();
    }
    return q.lastInsertId().toLongLong();
}

void TDataUtil::OpenQuery(QSqlQuery& query, const QString& statement, const QVariantList& params,
                          qint64 locateID) {
    if (!query.driver() || !query.driver()->isOpen()) query = NewQuery();
    if (query.lastQuery().trimmed().isEmpty() && statement.trimmed().isEmpty())
        throw OrvError(QStringLiteral("<OpenQuery>: SQL Query not assign!"));
    const QString s = Sql(statement.trimmed().isEmpty() ? query.lastQuery() : statement);
    query.finish();
    query.setForwardOnly(locateID == -1);
    if (!query.prepare(s)) CheckQuery(query, false, s);
    for (const QVariant& v : params) query.addBindValue(v);
    CheckQuery(query, query.exec(), s);
    if (locateID != -1) {
        const int idColumn = query.record().indexOf(QStringLiteral("ID"));
        if (idColumn < 0) return;
        while (query.next())
            if (query.value(idColumn).toLongLong() == locateID) return;
    }
}

void TDataUtil::DeleteRecord(QSqlQuery& query, const QString& table, qint64 id) {
    if (id == -1) id = query.value(QStringLiteral("ID")).toLongLong();
    const QString last = query.lastQuery();
    query.finish();
    QueryExecSQL(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID=") + QString::number(id));
    OpenQuery(query,
              last.trimmed().isEmpty() ? QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ID ASC")
                                       : last);
}

void TDataUtil::SearchQuery(QSqlQuery& query, const QString& table, int mode, const QString& text,
                            const QString& field) {
    if (!Connected()) return;
    QString cond;
    QString param;
    if (IsFirebird()) {
        cond = QStringLiteral("POSITION(CAST(? AS VARCHAR(400)) IN UPPER(") + field + QStringLiteral("))<>0");
        param = text.toUpper();
    } else {
        cond = field + QStringLiteral(" LIKE ?");
        param = mode == 0 ? u'%' + text : mode == 1 ? text + u'%' : u'%' + text + u'%';
    }
    OpenQuery(query,
              QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + cond +
                  QStringLiteral(" ORDER BY ") + field + QStringLiteral(" ASC"),
              {param});
}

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
    while (q.next()) {
        QString item;
        bool first = true;
        for (const QString& col : columns) {
            QString piece;
            if (col.startsWith(u'>')) piece = col.mid(1);
            else if (col.isEmpty()) continue;
            else if (col == QLatin1String("-")) piece = QStringLiteral(" - ");
            else piece = q.value(col).toString().trimmed();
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

void TDataUtil::FillList(const QString& statement, QWidget* control, const QStringList& columns) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->clear();
        if (combo->isEditable()) combo->setEditText(QString());
        combo->setCurrentIndex(-1);
        const QStringList items = FillItems(statement, columns);
        combo->addItems(items);
        if (!items.isEmpty()) combo->setCurrentIndex(0);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        list->clear();
        list->setCurrentRow(-1);
        list->addItems(FillItems(statement, columns));
    }
}

// ----------------------------------------------------------------------------
// Pending values

void TDataUtil::AddExecData(const QString& name, const QString& value) {
    m_pending.append({name.toUpper(), value.trimmed()});
}

void TDataUtil::AddExecData(const QString& name, qint64 value) {
    AddExecData(name, QString::number(value));
}

void TDataUtil::AddExecData(const QString& name, Money value) {
    AddExecData(name, value.toPlainString());
}

void TDataUtil::AddExecData(const QString& name, const QDate& value) {
    AddExecData(name, QStringLiteral("%1%2%3")
                          .arg(value.year(), 4, 10, QLatin1Char('0'))
                          .arg(value.month(), 2, 10, QLatin1Char('0'))
                          .arg(value.day(), 2, 10, QLatin1Char('0')));
}

void TDataUtil::ExecuteData(const QString& table, const QString& whereText) {
    if (!TableExists(table))
        throw OrvError(QStringLiteral("<ExecuteData>: Table \"%1\" is not found!").arg(table));
    QList<ColumnInfo> cols = TableColumns(table);
    cols.erase(std::remove_if(cols.begin(), cols.end(),
                              [](const ColumnInfo& c) { return c.name.toUpper() == QLatin1String("ID"); }),
               cols.end());
    auto isText = [&](const QString& name) {
        for (const ColumnInfo& c : cols)
            if (c.name.toUpper() == name) return c.text;
        return false;
    };
    auto valueFor = [&](const TExecData& d) -> QVariant {
        if (isText(d.Name)) return d.Value.isEmpty() ? QStringLiteral(" ") : d.Value;
        return d.Value;
    };
    QString statement;
    QVariantList params;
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
    m_pending.clear();
    QueryExecSQL(statement, params);
}

// ----------------------------------------------------------------------------
// Transactions

void TDataUtil::BeginTx() {
    EnsureConnection();
    if (m_txDepth == 0) {
        m_query.reset();
        QSqlDatabase db = Connection();
        if (!db.transaction())
            throw OrvError(QStringLiteral("<Transaction>: ") + db.lastError().text());
        m_txRollbackOnly = false;
    }
    ++m_txDepth;
}

void TDataUtil::CommitTx() {
    if (m_txDepth <= 0) return;
    if (m_txDepth > 1) {
        --m_txDepth;
        return;
    }
    if (m_txRollbackOnly) {
        RollbackTx();
        throw OrvError(QStringLiteral("<Transaction>: an inner step failed; nothing was saved"));
    }
    m_query.reset();
    QSqlDatabase db = Connection();
    if (!db.commit()) {
        const QString err = db.lastError().text();
        db.rollback();
        m_txDepth = 0;
        throw OrvError(QStringLiteral("<Transaction>: ") + err);
    }
    m_txDepth = 0;
}

void TDataUtil::RollbackTx() {
    if (m_txDepth <= 0) return;
    if (m_txDepth > 1) {
        --m_txDepth;
        m_txRollbackOnly = true;
        return;
    }
    m_query.reset();
    QSqlDatabase db = Connection();
    if (db.isOpen()) db.rollback();
    m_txDepth = 0;
    m_txRollbackOnly = false;
}

TTransaction::TTransaction(TDataUtil& db) : m_db(db) { m_db.BeginTx(); }

TTransaction::~TTransaction() {
    if (!m_done) {
        try {
            m_db.RollbackTx();
        } catch (...) {
        }
    }
}

void TTransaction::Commit() {
    m_done = true;
    m_db.CommitTx();
}
