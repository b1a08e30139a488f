#include "installsettings.h"

#include <QDir>
#include <QStandardPaths>

QString InstallSettingsFile() {
    const QString env = qEnvironmentVariable("ORVANTA_SETTINGS");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvanta/orvanta.ini");
}

std::unique_ptr<QSettings> InstallSettings() {
    return std::make_unique<QSettings>(InstallSettingsFile(), QSettings::IniFormat);
}
