#include "testsupport.h"

#include "data/datautil.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

TestFolder::TestFolder() {
    if (!m_dir.isValid()) qFatal("cannot create a temporary folder");
    const QByteArray lock = qgetenv("FIREBIRD_LOCK");
    if (!lock.isEmpty()) QDir().mkpath(QString::fromLocal8Bit(lock));
}

QString BuildProgramFolder() { return QCoreApplication::applicationDirPath(); }

std::unique_ptr<TDataUtil> MakeDataUtil(const QString& folder) {
    auto db = std::make_unique<TDataUtil>();
    db->SetProgramFolder(BuildProgramFolder());
    db->SetPath(folder);
    db->LoadConnectSettings(db->Path() + QStringLiteral("CONNECT.conf"));
    return db;
}
