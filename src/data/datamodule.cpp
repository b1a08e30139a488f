#include "datamodule.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/installsettings.h"
#include "data/dialect.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/yearlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QStandardPaths>

#include <optional>

TDatFrm::TDatFrm(const QString& dataFolder) {
    m_data = std::make_unique<TDataUtil>();
    m_data->SetProgramFolder(ProgramFolder());
    QString folder = dataFolder;
    if (folder.isEmpty()) {
        folder = DefaultDataFolder();
        // Made at the first start; a folder that cannot be made is reported
        // by the first open, which names it.
        m_madeDataFolder = !QFileInfo::exists(folder) && QDir().mkpath(folder);
    }
    m_data->SetPath(folder);
    m_data->SetProgress(true);
    m_data->OnOpenDatabase = [this](TDataUtil& db) { HandleOpenDatabase(db); };
    m_data->LoadConnectSettings();
    m_config = std::make_unique<TConfig>(*m_data);
    // No report, sheet or backup of this run goes over the program's own files.
    ProtectPlaces(m_data->ProtectedPlaces());
}

TDatFrm::~TDatFrm() {
    m_config.reset();
    try {
        if (m_data->Connected()) m_data->Disconnect();
    } catch (...) {
    }
}

const char* const DataFolderKey = "Data/Folder";

namespace {
QString WithSlash(QString p) {
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}
QString ExecutableFolder() {
    return WithSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                  : QDir::currentPath());
}
QString InstalledFilesFolder() {
    return WithSlash(QDir::cleanPath(ExecutableFolder() + QStringLiteral("../share/orvanta")));
}
const char* const TemplateName = "ORVANTA.FD_";
} // namespace

QString TDatFrm::ProgramFolder() {
    const QString beside = ExecutableFolder();
    if (!Installed()) return beside;
    return InstalledFilesFolder();
}

bool TDatFrm::Installed() {
    return !QFileInfo::exists(ExecutableFolder() + QLatin1String(TemplateName)) &&
           QFileInfo::exists(InstalledFilesFolder() + QLatin1String(TemplateName));
}

QString TDatFrm::DefaultDataFolder() {
    const QString env = qEnvironmentVariable("ORVANTA_DATA");
    if (!env.isEmpty()) return env;
    const QString chosen =
        InstallSettings()->value(QLatin1String(DataFolderKey)).toString().trimmed();
    if (!chosen.isEmpty()) {
        if (chosen == QLatin1String("~") || chosen.startsWith(QLatin1String("~/")))
            return QDir::homePath() + chosen.mid(1);
        return chosen;
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString TDatFrm::YearDatabaseName(int year) {
    return QStringLiteral("ORVANTA") + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

int TDatFrm::FiscalYearOf(const QDate& date) {
    return date.year() + 543 + (date.month() >= 10 ? 1 : 0);
}

QString TDatFrm::LastYearFile() const {
    return m_data->Path() + QStringLiteral("checked.dxt");
}

int TDatFrm::ReadLastYear() const {
    QFile f(LastYearFile());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray b = f.read(4);
    if (b.size() < 2) return 0;
    // Only the low 16 bits are used. A damaged file gives no year, never a
    // year nobody asked for (the window would create its database).
    const int year = int(quint8(b.at(0)) | quint8(b.at(1)) << 8);
    return IsFiscalYear(year) ? year : 0;
}

void TDatFrm::WriteLastYear(int year) {
    QByteArray b(4, '\0');
    const quint32 v = quint32(year);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    QFile f(LastYearFile());
    // The owner's alone, whatever the umask (the mode is set on the open file).
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(b) != 4)
        throw OrvError(
            QStringLiteral("Cannot write \"%1\": %2").arg(LastYearFile(), f.errorString()));
}

int TDatFrm::DefaultYear(const QDate& today) const {
    const int last = ReadLastYear();
    if (last > 0) return last;
    return FiscalYearOf(today);
}

namespace {
// The year open so far lets go of its database while it still counts as
// the open one (for whoever watches the disconnect); afterwards, failed or
// not, no year is open.
void LetGoOfYear(TDataUtil& db, int& year, TYearSettings& settings) {
    try {
        if (db.Connected()) db.Disconnect();
    } catch (...) {
        year = 0;
        settings = TYearSettings();
        throw;
    }
    year = 0;
    settings = TYearSettings();
}
// What a failed open leaves: no settings and no connection.
void AbandonOpen(TDataUtil& db, TYearSettings& settings) {
    settings = TYearSettings();
    if (db.Connected()) db.Disconnect();
}
} // namespace

void TDatFrm::OpenYear(int year, bool remember) {
    if (year == 0) return;
    if (!IsFiscalYear(year)) throw OrvError(FiscalYearRangeMessage(year));
    // Until every step has succeeded no year is open: a failed open leaves
    // neither its number nor the settings of the year open before.
    LetGoOfYear(*m_data, m_year, m_settings);
    m_data->SetReadOnly(false);
    try {
        const QString name = YearDatabaseName(year);
        // A year that is not there yet is built and opened for the first
        // time by one process at a time: a second creator waits, then finds
        // it whole, its first open's writes done.
        std::optional<TYearCreationLock> lock;
        if (!m_data->DatabaseExists(name)) {
            lock.emplace(m_data->Path(), name);
            if (!m_data->DatabaseExists(name)) {
                if (m_data->DatabaseExists(RestoreBuildName(name)))
                    throw OrvError(UnfinishedRestoreMessage.arg(year).arg(RestoreBuildName(name)));
                BuildYear(name);
            }
        }
        // Open, then settings, migrations and seeding (see HandleOpenDatabase),
        // then the links of lines without a sub-activity. The layout steps
        // run on every open and add only what is missing, so a year left
        // half-built where it cannot be built aside is completed here.
        m_data->OpenDatabase(name, QString::fromLatin1(SchemaScriptResource), true);
    } catch (...) {
        AbandonOpen(*m_data, m_settings);
        throw;
    }
    m_year = year;
    // What opening wrote (layout, seeded lists) is not the user's work.
    m_data->ForgetWrites();
    if (remember) {
        // Remembering is a convenience for the next start: a folder that
        // cannot be written (an archive on a read-only medium) still opens.
        try {
            WriteLastYear(year);
        } catch (const OrvError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }
    if (OnAfterOpen) OnAfterOpen(*this);
}

const QString TDatFrm::UnfinishedRestoreMessage =
    QStringLiteral("ไม่พบฐานข้อมูลปี %1 แต่พบสำเนา %2 ที่ค้างจากการเรียกข้อมูลสำรองที่ไม่เสร็จ "
                   "โปรแกรมจึงไม่สร้างปี %1 ขึ้นใหม่เป็นปีว่าง ให้เรียกข้อมูลสำรองของปี %1 เข้ามาอีกครั้ง "
                   "(ข้อมูลเดิมของปี %1 เก็บไว้เป็นสำเนาที่มีคำว่า _BAK_ ต่อท้ายชื่อ)");

const QString TDatFrm::UpgradeNeededMessage = QStringLiteral(
    "ฐานข้อมูล %1 ต้องปรับปรุงโครงสร้างเป็นรุ่นปัจจุบันก่อนใช้งาน แต่เปิดไว้เพื่ออ่านอย่างเดียว "
    "โปรแกรมจึงไม่แก้ไขฐานข้อมูลนี้ ให้คัดลอกไปไว้ในโฟลเดอร์ที่เขียนได้ แล้วเปิดด้วยโปรแกรมนี้หนึ่งครั้งก่อน");

void TDatFrm::OpenYearForReading(int year) {
    if (!IsFiscalYear(year)) throw OrvError(FiscalYearRangeMessage(year));
    LetGoOfYear(*m_data, m_year, m_settings);
    const QString name = YearDatabaseName(year);
    try {
        m_data->SetReadOnly(true);
        if (!m_data->DatabaseExists(name))
            throw OrvError(QStringLiteral("<OpenYear>: Database \"%1\" not found!")
                               .arg(m_data->FullDatabaseName(name)));
        // The same steps as a writing open; each tests before it changes
        // anything, so on a current year they only read. A step that would
        // write meets the reading session's refusal (see ReadOnlyMessage).
        m_data->OpenDatabase(name, QString::fromLatin1(SchemaScriptResource), false);
        NormaliseLinks();
    } catch (const OrvError& e) {
        AbandonOpen(*m_data, m_settings);
        if (e.message() == TDataUtil::ReadOnlyMessage)
            throw OrvError(UpgradeNeededMessage.arg(m_data->FullDatabaseName(name)));
        throw;
    } catch (...) {
        AbandonOpen(*m_data, m_settings);
        throw;
    }
    m_year = year;
    m_data->ForgetWrites();
    if (OnAfterOpen) OnAfterOpen(*this);
}

void TDatFrm::BuildYear(const QString& name) {
    const TDialect& dialect = m_data->Dialect();
    const QString built = dialect.BuildName(name);
    // An engine that cannot rename builds in place (see OpenYear).
    if (built.compare(name, Qt::CaseInsensitive) == 0) return;
    // Under the lock a copy under the build name is what a run that died
    // left behind: it is nobody's and starts over.
    if (m_data->DatabaseExists(built)) dialect.DropFailedDatabase(*m_data, built);
    try {
        // The template, the layout, the migrations and the seeded lists,
        // all under the build name; the year appears under its own name
        // only with the rename, complete.
        m_data->OpenDatabase(built, QString::fromLatin1(SchemaScriptResource), true);
        m_data->Disconnect();
        m_settings = TYearSettings();
        dialect.PublishDatabase(*m_data, built, name, QString());
    } catch (...) {
        m_settings = TYearSettings();
        try {
            if (m_data->Connected()) m_data->Disconnect();
            if (m_data->DatabaseExists(built)) dialect.DropFailedDatabase(*m_data, built);
        } catch (...) {
            // Left for the next attempt, which starts it over.
        }
        throw;
    }
}

namespace {

// Set once the links of a year have been normalised: the program itself
// never stores a line without its sub-activity link, so later opens need not
// look through every table again.
const QString LinksNormalisedItem = QStringLiteral("LinksNormalised");

// Every row of TB_CONFIG in one read, sector and item -> value (the first
// row of a pair counts, as a lookup finds it). On MySQL names compare
// without regard to case, as its lookups do. Nothing when the read fails.
QString ConfigKey(const QString& sector, const QString& item, bool foldCase) {
    const QString key = sector + u'\n' + item;
    return foldCase ? key.toLower() : key;
}

std::optional<QHash<QString, QString>> ReadConfigRows(TDataUtil& db, bool foldCase) {
    try {
        QHash<QString, QString> rows;
        QSqlQuery q =
            Select(db, QStringLiteral("SELECT SECTOR, ITEMS, VALS FROM TB_CONFIG ORDER BY ID ASC"));
        while (q.next()) {
            const QString key = ConfigKey(q.value(0).toString().trimmed(),
                                          q.value(1).toString().trimmed(), foldCase);
            if (!rows.contains(key)) rows.insert(key, q.value(2).toString().trimmed());
        }
        return rows;
    } catch (const OrvError&) {
        return std::nullopt;
    }
}

struct TOpenFlags {
    bool building = false;        // the closing that made the year did not finish
    bool linksNormalised = false; // see LinksNormalisedItem
};

// The year's settings, and the flags opening needs, in one read of TB_CONFIG.
TOpenFlags ReadYearSettings(TDataUtil& db, TConfig& c, TYearSettings& s) {
    const bool foldCase = db.DataType() == tdtWinMySQL || db.DataType() == tdtLXMySQL;
    const std::optional<QHash<QString, QString>> rows = ReadConfigRows(db, foldCase);
    // A setting from the rows read at once, else (the read failed) on its own.
    auto read = [&](const QString& sector, const QString& item, const QString& def) -> QString {
        if (!rows) return c.ReadString(sector, item, def);
        const auto it = rows->constFind(ConfigKey(sector, item, foldCase));
        return it == rows->constEnd() ? def : *it;
    };
    auto found = [&](const QString& sector, const QString& item) {
        if (!rows) {
            c.ReadString(sector, item, QString());
            return c.LastStatus() == TConfig::Found;
        }
        return rows->contains(ConfigKey(sector, item, foldCase));
    };
    const QString sys = QStringLiteral("System");
    s.Company = read(sys, QStringLiteral("Company"), QStringLiteral("สำนักงบประมาณหน่วยงานย่อย"));
    s.Owner = read(sys, QStringLiteral("Owner"), QStringLiteral("สำนักงานเขตพื้นที่การศึกษา"));
    s.Address = read(sys, QStringLiteral("Address"), QStringLiteral("ที่อยู่หน่วยงาน"));
    s.Insure = read(sys, QStringLiteral("Insure"), QStringLiteral("8"));
    s.Reward = read(sys, QStringLiteral("Reward"), QStringLiteral("7"));
    s.BossName = read(sys, QStringLiteral("BossName"), QString());
    s.Position = read(sys, QStringLiteral("Position"), QString());
    s.Number = read(sys, QStringLiteral("Number"), QStringLiteral("ศธ 01234.01"));
    s.Font = read(QStringLiteral("Print"), QStringLiteral("Font"), QStringLiteral("AngsanaUPC"));
    s.Password = read(sys, QStringLiteral("Password"), QString());
    {
        const QString budNo = read(sys, QStringLiteral("BudNo"), QString());
        bool ok = true;
        const qint64 v = budNo.isEmpty() ? 0 : budNo.toLongLong(&ok);
        if (!ok) throw OrvError(QStringLiteral("'%1' is not a valid integer value").arg(budNo));
        s.BudNo = v;
    }
    TOpenFlags flags;
    flags.building = found(sys, YearBuildingItem);
    flags.linksNormalised = found(sys, LinksNormalisedItem);
    return flags;
}

} // namespace

void TDatFrm::ReadSettings() {
    ReadYearSettings(*m_data, *m_config, m_settings);
}

void TDatFrm::HandleOpenDatabase(TDataUtil& db) {
    if (!db.Connected()) return;
    TOpenFlags flags;
    bool seeded = true;
    {
        // One transaction for all the reads instead of one each.
        TTransaction tx(db);
        flags = ReadYearSettings(db, *m_config, m_settings);
        // The seeded lists are there once each has a row.
        for (const char* table : {"TB_REGIS1", "TB_REGIS2", "TB_MATH"})
            seeded =
                seeded &&
                Select(db, QStringLiteral("SELECT ID FROM ") + QString::fromLatin1(table)).next();
        tx.Commit();
        // A year the closing did not finish is not a year to work in.
        if (flags.building) throw OrvError(IncompleteYearMessage);
    }
    RunMigrations(db);
    // Seeding fills empty lists with content, not layout: a year that is
    // only read is shown as it is.
    if (!seeded && !db.ReadOnly()) SeedLists(db);
    // Lines written by another program may lack their sub-activity link;
    // once done, the year remembers it. A reading session asks on every
    // open (see OpenYearForReading).
    if (!flags.linksNormalised && !db.ReadOnly()) {
        TTransaction tx(db);
        NormaliseLinks();
        m_config->WriteString(QStringLiteral("System"), LinksNormalisedItem, QStringLiteral("1"));
        tx.Commit();
    }
}

void TDatFrm::NormaliseLinks() {
    TTransaction tx(*m_data);
    if (m_data->ReadOnly()) {
        // Only tell whether a line still lacks its link.
        for (const char* t : {"TB_BUDGET", "TB_INSURE", "TB_DEPOSIT", "TB_DEBT", "TB_GOVEN",
                              "TB_CASH", "TB_ACCOUNT"})
            if (m_data
                    ->ScalarValue(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t) +
                                  QStringLiteral(" WHERE (R2ID IS NULL)"))
                    .toLongLong() > 0)
                throw OrvError(TDataUtil::ReadOnlyMessage);
        tx.Commit();
        return;
    }
    for (const char* t :
         {"TB_BUDGET", "TB_INSURE", "TB_DEPOSIT", "TB_DEBT", "TB_GOVEN", "TB_CASH", "TB_ACCOUNT"})
        m_data->QueryExecSQL(QStringLiteral("UPDATE ") + QString::fromLatin1(t) +
                             QStringLiteral(" SET R2ID=0 WHERE (R2ID IS NULL)"));
    tx.Commit();
}
