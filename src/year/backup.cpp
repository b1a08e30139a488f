#include "year/backup.h"
#include "year/yearfiles.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "data/schema.h"
#include "data/yearcopy.h"
#include "data/yearlock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

const QString BackupSameFileMessage =
    QStringLiteral("ไม่สามารถสำรองไฟล์ลงในที่เดียวกับไฟล์ต้นฉบับได้ เลือกไดร๊ฟท์สำรองใหม่");

QString BackupDoneMessage(const QString& path) {
    return QStringLiteral("สำรองข้อมูลไป \"%1\" เสร็จแล้ว").arg(QDir::toNativeSeparators(path));
}

QString RestoreDoneMessage(int year) {
    return QStringLiteral("เรียกข้อมูลปี \"%1\" เสร็จแล้ว").arg(year);
}

QString RestoreReplaceQuestion(int year) {
    return QStringLiteral("ปี %1 มีข้อมูลอยู่แล้วในโปรแกรม ต้องการแทนที่ด้วยข้อมูลที่สำรองไว้หรือไม่ ? "
                          "(ข้อมูลเดิมของปี %1 จะเก็บไว้เป็นสำเนา)")
        .arg(year);
}

QString BackupFileName(int year) {
    return TDatFrm::YearDatabaseName(year) + QStringLiteral(".FDB");
}

namespace {

QString CopyFailedMessage(const QString& target, const QString& why) {
    return QStringLiteral("ไม่สามารถสำรองข้อมูลไป \"%1\" ได้ ข้อมูลในโปรแกรมยังอยู่ครบตามเดิม\n(%2)")
        .arg(QDir::toNativeSeparators(target), why);
}

QString NotAYearMessage(const QString& file) {
    return QStringLiteral("แฟ้ม \"%1\" ไม่ใช่แฟ้มข้อมูลสำรองของโปรแกรมนี้ หรือแฟ้มเสียหาย "
                          "ไม่สามารถเรียกข้อมูลเข้ามาได้ ข้อมูลในโปรแกรมยังอยู่ครบตามเดิม")
        .arg(QDir::toNativeSeparators(file));
}

// The reason of a failed copy in the user's words where the engine's own
// says the year is busy: another job (a recalculation, a closing, another
// program) holds it.
QString Reason(const QString& engineText) {
    for (const char* busy : {"lock", "in use", "already opened", "object in use"})
        if (engineText.contains(QLatin1String(busy), Qt::CaseInsensitive))
            return QStringLiteral("ปีนี้กำลังถูกใช้งานโดยงานอื่นอยู่ ให้ลองใหม่เมื่องานนั้นเสร็จ");
    return engineText;
}

Qt::CaseSensitivity FileCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// The canonical form of a path, also for a file that does not exist yet
// (its folder's canonical path and its name).
QString CanonicalPath(const QString& path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    if (!c.isEmpty()) return c;
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? fi.absolutePath() : folder) + u'/' + fi.fileName();
}

// Throws unless the database is a whole year database of this program.
void RequireYearDatabase(TDataUtil& t, const QString& built) {
    t.OpenDatabase(built, QString(), false);
    const TCatalogue& cat = t.Catalogue();
    if (!cat.HasTable(QStringLiteral("TB_BUDGET")) || !cat.HasTable(QStringLiteral("TB_REGIS1")) ||
        !cat.HasTable(QStringLiteral("TB_CONFIG")))
        throw OrvError(QStringLiteral("<Restore>: not a year database of this program"));
    if (Scalar(t, QStringLiteral("SELECT COUNT(*) FROM TB_CONFIG WHERE SECTOR=? AND ITEMS=?"),
               {QStringLiteral("System"), YearBuildingItem})
            .toLongLong() > 0)
        throw OrvError(IncompleteYearMessage);
    // What every open of a year does, done here on the copy under its own
    // name: the layout brought up to date, then checked whole, and the
    // lists seeded where they are empty. A copy these fail on never
    // replaces a year.
    RunMigrations(t);
    const QString difference = LayoutDifference(t);
    if (!difference.isEmpty()) throw OrvError(QStringLiteral("<Restore>: ") + difference);
    SeedLists(t);
    // Every table read through once: a damaged one fails here, not later.
    QStringList tables = t.Catalogue().tables.keys();
    for (const QString& table : tables) {
        QSqlQuery q = Select(t, QStringLiteral("SELECT * FROM ") + table);
        while (q.next()) {
        }
    }
    t.Disconnect();
}

} // namespace

bool SameFile(const QString& a, const QString& b) {
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
    if (CanonicalPath(a).compare(CanonicalPath(b), FileCase()) == 0) return true;
    struct stat sa {
    }, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return false;
}

QString CheckBackupTarget(TDataUtil& db, int year, const QString& target) {
    if (target.trimmed().isEmpty()) return BackupSameFileMessage;
    const QString own = db.FullDatabaseName(TDatFrm::YearDatabaseName(year));
    if (SameFile(target, own) || SameFile(target, db.ConnectedDatabase()))
        return BackupSameFileMessage;
    const QFileInfo fi(target);
    if (fi.isDir())
        return QStringLiteral("\"%1\" เป็นโฟลเดอร์ ไม่ใช่แฟ้ม เลือกชื่อแฟ้มใหม่")
            .arg(QDir::toNativeSeparators(target));
    // Nor over any other file the program keeps, a pipe or a device.
    ProtectPlaces(db.ProtectedPlaces());
    return RefusedOutputTarget(target);
}

void BackupYear(TDataUtil& db, int year, const QString& target) {
    const QString refused = CheckBackupTarget(db, year, target);
    if (!refused.isEmpty()) throw OrvError(refused);
    const QFileInfo fi(target);
    const QString folder = fi.absolutePath();
    // A scratch name of this process in the target folder: the target is
    // replaced by one rename once the copy is complete.
    const QString scratch =
        folder + QStringLiteral("/.") + fi.fileName() +
        QStringLiteral(".part-%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    {
        // Whether the folder takes a new file at all, before any work.
        const QByteArray path = QFile::encodeName(scratch);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            throw OrvError(QStringLiteral("ไม่สามารถเขียนแฟ้มลงในโฟลเดอร์ \"%1\" ได้ เลือกที่เก็บใหม่\n(%2)")
                               .arg(QDir::toNativeSeparators(folder), why));
        }
        ::close(fd);
        ::unlink(path.constData());
    }
    try {
        db.Dialect().WriteCopy(db, scratch);
        // On the disk before it takes the target's name, and the owner's
        // alone whatever the umask: it holds the whole year.
        const QByteArray path = QFile::encodeName(scratch);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0) ::close(fd);
            throw OrvError(why);
        }
        ::close(fd);
        if (::rename(path.constData(), QFile::encodeName(target).constData()) != 0)
            throw OrvError(QString::fromLocal8Bit(std::strerror(errno)));
    } catch (const OrvError& e) {
        QFile::remove(scratch);
        throw OrvError(CopyFailedMessage(target, Reason(e.message())));
    } catch (...) {
        QFile::remove(scratch);
        throw;
    }
}

int RestoreYearFromName(const QString& file, int openYear) {
    QString base = file.section(u'/', -1).section(u'\\', -1);
    base = base.section(u'.', 0, 0);
    const qint64 y = TextToInt(base.right(4));
    return y != 0 && IsFiscalYear(int(y)) ? int(y) : openYear;
}

TRestorePlan PlanRestore(TDataUtil& db, const QString& file, int openYear, int year) {
    TRestorePlan plan;
    const QFileInfo fi(file);
    if (!fi.exists() || !fi.isFile()) {
        plan.Refusal = NotAYearMessage(file);
        return plan;
    }
    plan.Year = year != 0
                    ? year
                    : (IsYearCopy(file) ? YearCopyYear(file) : RestoreYearFromName(file, openYear));
    if (plan.Year == 0 && IsYearCopy(file)) {
        plan.Refusal = NotAYearMessage(file);
        return plan;
    }
    if (!IsFiscalYear(plan.Year)) {
        plan.Refusal = FiscalYearRangeMessage(plan.Year);
        return plan;
    }
    const QString name = TDatFrm::YearDatabaseName(plan.Year);
    if (SameFile(file, db.FullDatabaseName(name)) || SameFile(file, db.ConnectedDatabase())) {
        plan.Refusal = QStringLiteral("แฟ้มที่เลือกคือแฟ้มข้อมูลที่ใช้งานอยู่ในโปรแกรม ไม่สามารถเรียกทับตัวเองได้");
        return plan;
    }
    auto probe = SameInstallation(db);
    plan.Replaces = probe->DatabaseExists(name);
    if (plan.Replaces && !probe->Dialect().CanRenameDatabase())
        plan.Refusal = QStringLiteral("ปี %1 มีฐานข้อมูลอยู่แล้วบนเครื่องแม่ข่าย ซึ่งไม่สามารถย้ายเก็บเป็นสำเนาได้ "
                                      "ให้ผู้ดูแลระบบย้ายฐานข้อมูลปี %1 ออกก่อน จึงจะเรียกข้อมูลเข้ามาได้")
                           .arg(plan.Year);
    return plan;
}

TRestoreResult RestoreYear(TDatFrm& dm, const QString& file, int year, bool replace,
                           const std::function<bool(int)>& confirm) {
    TDataUtil& db = dm.Data();
    const int openBefore = dm.OpenYearNumber();
    const TRestorePlan plan = PlanRestore(db, file, openBefore, year);
    if (!plan.Refusal.isEmpty()) throw OrvError(plan.Refusal);
    if (plan.Replaces && !replace && !confirm)
        throw OrvError(QStringLiteral("ปี %1 มีข้อมูลอยู่แล้วในโปรแกรม ไม่ได้แทนที่").arg(plan.Year));

    auto t = SameInstallation(db);
    const TDialect& dialect = t->Dialect();
    const QString name = TDatFrm::YearDatabaseName(plan.Year);
    std::unique_ptr<TDataUtil> holder;
    std::optional<TYearWide> held;
    const auto letGo = [&] {
        held.reset();
        if (holder && holder->Connected()) holder->Disconnect();
    };
    // Built beside the year under a name of its own; a server that renames
    // no databases builds in place (only where no year is).
    const bool inPlace = !dialect.CanRenameDatabase();
    const QString built = inPlace ? name : TDatFrm::RestoreBuildName(name);
    // One process at a time builds or replaces a year (see TYearCreationLock).
    std::optional<TYearCreationLock> lock;
    lock.emplace(t->Path(), name);
    // What an interrupted restore left under the build name is kept aside,
    // never dropped: where the year's file system exchanges names in one
    // step, it may be the year that restore replaced.
    if (!inPlace && t->DatabaseExists(built))
        dialect.PublishDatabase(*t, built, KeptYearName(*t, built), QString());
    const auto dropBuilt = [&] {
        try {
            if (t->Connected()) t->Disconnect();
            if (t->DatabaseExists(built)) dialect.DropFailedDatabase(*t, built);
        } catch (...) {
            // A half-built year under the scratch name is never opened.
        }
    };
    try {
        dialect.BuildFromCopy(*t, file, built);
        RequireYearDatabase(*t, built);
    } catch (const OrvError& e) {
        dropBuilt();
        qWarning("restore of %s: %s", qPrintable(file), qPrintable(e.message()));
        throw OrvError(NotAYearMessage(file));
    } catch (...) {
        dropBuilt();
        throw;
    }

    TRestoreResult result;
    result.Year = plan.Year;
    if (plan.Replaces && !replace && !confirm(plan.Year)) {
        dropBuilt();
        result.Cancelled = true;
        return result;
    }
    // The year replaced is held against the other sessions (none may have it
    // open for writing, none books into it) until it is moved aside: by
    // this session when it is the open year, else by a session of its own.
    // Only now: a copy refused or a restore cancelled leaves the year as it
    // was, to the byte.
    if (plan.Replaces) {
        try {
            if (openBefore != plan.Year || !db.Connected()) {
                holder = SameInstallation(db);
                holder->SetDatabase(name);
                holder->ConnectDB();
            }
            held.emplace(holder ? *holder : db);
        } catch (...) {
            letGo();
            dropBuilt();
            throw;
        }
    }
    try {
        // The open year lets go of its database before it is moved aside.
        letGo();
        if (db.Connected()) db.Disconnect();
        if (!inPlace) {
            if (t->DatabaseExists(name)) result.Kept = KeptYearName(*t, name);
            dialect.PublishDatabase(*t, built, name, result.Kept);
        }
    } catch (const OrvError& e) {
        dropBuilt();
        try {
            if (openBefore != 0) dm.OpenYear(openBefore);
        } catch (const OrvError&) {
        }
        throw OrvError(
            QStringLiteral("ไม่สามารถเรียกข้อมูลปี %1 เข้ามาได้ ข้อมูลในโปรแกรมยังอยู่ครบตามเดิม\n(%2)")
                .arg(plan.Year)
                .arg(Reason(e.message())));
    }
    try {
        dm.OpenYear(plan.Year, true);
    } catch (const OrvError& e) {
        // The restored year does not open after all: the year it replaced
        // comes back under its name, the restored one is kept aside.
        QString why = e.message();
        if (!result.Kept.isEmpty()) {
            try {
                if (db.Connected()) db.Disconnect();
                dialect.PublishDatabase(*t, result.Kept, name, KeptYearName(*t, built));
                why = QStringLiteral("ข้อมูลเดิมของปี %1 กลับมาใช้งานตามเดิมแล้ว\n(%2)")
                          .arg(plan.Year)
                          .arg(e.message());
            } catch (const OrvError& back) {
                why += QStringLiteral("\nข้อมูลเดิมของปี %1 เก็บไว้เป็น %2 (%3)")
                           .arg(plan.Year)
                           .arg(result.Kept, back.message());
            }
        }
        lock.reset();
        try {
            if (openBefore != 0) dm.OpenYear(openBefore);
        } catch (const OrvError&) {
        }
        throw OrvError(
            QStringLiteral("ไม่สามารถเปิดข้อมูลปี %1 ที่เรียกเข้ามาได้ %2").arg(plan.Year).arg(why));
    }
    lock.reset();
    return result;
}
