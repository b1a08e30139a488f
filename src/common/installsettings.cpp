#include "installsettings.h"

#include "common/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString InstallSettingsFile() {
    const QString env = qEnvironmentVariable("ORVANTA_SETTINGS");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvanta/orvanta.ini");
}

std::unique_ptr<QSettings> InstallSettings() {
    return std::make_unique<QSettings>(InstallSettingsFile(), QSettings::IniFormat);
}

bool InstallSettingsDamaged() {
    QFile file(InstallSettingsFile());
    if (!file.exists()) return false;
    if (!file.open(QIODevice::ReadOnly)) return false; // unreadable: every write fails and says so
    // Read from a private copy: the settings reader keeps what it parsed of
    // a file per process and reports a parse error only to the first reader.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/orvanta-settings-XXXXXX.ini"));
    if (!copy.open() || copy.write(file.readAll()) < 0 || !copy.flush()) return false;
    copy.close();
    QSettings probe(copy.fileName(), QSettings::IniFormat);
    probe.allKeys(); // the file is read on first use, and only then is its status known
    return probe.status() == QSettings::FormatError;
}

QString InstallSettingsWarning() {
    if (!InstallSettingsDamaged()) return QString();
    return QStringLiteral("แฟ้มค่าตั้งของโปรแกรม \"%1\" อ่านไม่ได้ทั้งหมด (อาจเสียหาย) "
                          "โปรแกรมจะไม่เขียนทับแฟ้มนี้ กรุณาตรวจสอบหรือย้ายแฟ้มออก")
        .arg(QDir::toNativeSeparators(InstallSettingsFile()));
}

void WriteInstallSetting(const QString& key, const QVariant& value) {
    const QString file = InstallSettingsFile();
    if (InstallSettingsDamaged()) throw OrvError(InstallSettingsWarning());
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        // Created empty for its owner first: the settings writer keeps the
        // mode of the file it replaces, so the secrets are never readable
        // by others, not even for a moment.
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder))
            throw OrvError(
                QStringLiteral("Cannot create the folder \"%1\" of the settings file").arg(folder));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            throw OrvError(QStringLiteral("Cannot create the settings file \"%1\": %2")
                               .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
        if (fd >= 0) ::close(fd);
    }
    QSettings s(file, QSettings::IniFormat);
    s.setValue(key, value);
    s.sync();
    if (s.status() != QSettings::NoError)
        throw OrvError(QStringLiteral("Cannot write the settings file \"%1\"").arg(file));
    if (::chmod(path.constData(), 0600) != 0)
        throw OrvError(QStringLiteral("Cannot make the settings file \"%1\" private: %2")
                           .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
}

bool KeepInstallSetting(const QString& key, const QVariant& value) {
    if (InstallSettingsDamaged()) return false;
    try {
        WriteInstallSetting(key, value);
    } catch (const OrvError& e) {
        qWarning("%s", qPrintable(e.message()));
        return false;
    }
    return true;
}
