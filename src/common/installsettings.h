#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// Settings of this installation, kept outside the year databases: an INI file
// named by the environment variable ORVANTA_SETTINGS, or the user's
// ~/.config/orvanta/orvanta.ini. It holds the database administrator's
// password and the master code's hash, so it is kept readable by its owner
// only (mode 0600).
std::unique_ptr<QSettings> InstallSettings();
QString InstallSettingsFile();

// True when the file exists but cannot be read as settings (damaged, or
// written by something else). Such a file is never written over: a write
// would drop what it could not read.
bool InstallSettingsDamaged();
// The warning to show for a damaged file; empty when the file is sound.
QString InstallSettingsWarning();

// Stores one setting; throws OrvError when the file is damaged or cannot be
// written, so a caller never reports a change that was not kept.
void WriteInstallSetting(const QString& key, const QVariant& value);
// Stores a value the program chose itself (an initial value, a code stored
// hashed from now on) when it can: a damaged or read-only file keeps what it
// has, and the value still holds for this run. False when not stored.
bool KeepInstallSetting(const QString& key, const QVariant& value);
