/*
 * Builds a second TDataUtil that copies the engine type, path, folders, host, credentials and port
 * override of a given one, and picks an unused database name for keeping a replaced year: name,
 * "_BAK_", a timestamp.
 */
#include "year/yearfiles.h"

#include <QDateTime>

std::unique_ptr<TDataUtil> SameInstallation(TDataUtil& db) {
    auto t = std::make_unique<TDataUtil>();
    t->SetDataType(db.DataType());
    t->SetPath(db.Path());
    t->SetProgramFolder(db.ProgramFolder());
    t->SetHostName(db.HostName());
    t->SetUserName(db.UserName());
    t->SetPassword(db.Password());
    t->SetServerFolder(db.ServerFolder());
    t->SetServerPortOverride(db.ServerPortOverride());
    return t;
}

QString KeptYearName(TDataUtil& probe, const QString& name) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString kept = name + QStringLiteral("_BAK_") + stamp;
    // While the stamped name exists, it tries the same name with _2, _3 and so on; the loop stops
    // only at a free name.
    for (int i = 2; probe.DatabaseExists(kept); ++i)
        kept = name + QStringLiteral("_BAK_") + stamp + u'_' + QString::number(i);
    return kept;
}
