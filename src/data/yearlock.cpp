#include "data/yearlock.h"

#include "common/errors.h"

#include <QDir>

const QString YearHeldByProgramMessage =
    QStringLiteral("ฐานข้อมูล %1 เปิดใช้งานอยู่ในโปรแกรม ต้องปิดปีงบประมาณนี้ในโปรแกรมก่อน "
                   "(ปิดโปรแกรม หรือเลือกปีอื่น) แล้วสั่งใหม่อีกครั้ง");

QString TYearCreationLock::LockFileName(const QString& folder, const QString& databaseName) {
    return QDir(folder).filePath(QStringLiteral(".") + databaseName.toUpper() +
                                 QStringLiteral(".lock"));
}

TYearCreationLock::TYearCreationLock(const QString& folder, const QString& databaseName, int waitMs)
    : m_lock(LockFileName(folder, databaseName)) {
    // Staleness by age would hand the lock to a second creator while a slow
    // first one is still building; a dead holder is recognised by its pid.
    m_lock.setStaleLockTime(0);
    // A data folder named for the first time is made here, as the year's
    // creation would make it.
    QDir().mkpath(folder);
    if (m_lock.tryLock(waitMs)) return;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host, app;
        m_lock.getLockInfo(&pid, &host, &app);
        throw OrvError(QStringLiteral("ฐานข้อมูล %1 กำลังถูกสร้างโดยโปรแกรมอีกชุดหนึ่ง (หมายเลขโปรเซส %2) "
                                      "โปรดรอให้เสร็จแล้วลองใหม่อีกครั้ง")
                           .arg(databaseName)
                           .arg(pid));
    }
    case QLockFile::PermissionError:
        throw OrvError(QStringLiteral("ไม่สามารถสร้างแฟ้ม %1 ได้ เนื่องจากไม่มีสิทธิ์เขียนในโฟลเดอร์ข้อมูล")
                           .arg(LockFileName(folder, databaseName)));
    default:
        throw OrvError(
            QStringLiteral("ไม่สามารถสร้างแฟ้ม %1 ได้").arg(LockFileName(folder, databaseName)));
    }
}

TYearCreationLock::~TYearCreationLock() {
    m_lock.unlock();
}
