#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// Settings of this installation, kept outside the year databases: an INI file
// named by the environment variable ORVANTA_SETTINGS, or the user's
// ~/.config/orvanta/orvanta.ini.
std::unique_ptr<QSettings> InstallSettings();
QString InstallSettingsFile();
