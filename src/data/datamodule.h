#pragma once

#include "data/config.h"
#include "data/datautil.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

// The settings of the open year that the program keeps in memory.
struct TYearSettings {
    QString Company;
    QString Owner;
    QString Address;
    QString Insure;
    QString Reward;
    QString BossName;
    QString Position;
    QString Number;
    QString Font;
    QString Password;
    qint64 BudNo = 0;
};

// The settings key naming the data folder ("Data/Folder"); "~/" stands for
// the home folder.
extern const char* const DataFolderKey;

// The data module: owns the access object and the configuration store for the
// whole run, and opens fiscal years.
class TDatFrm {
public:
    // dataFolder empty: DefaultDataFolder(), made when missing.
    explicit TDatFrm(const QString& dataFolder = QString());
    ~TDatFrm();

    TDataUtil& Data() { return *m_data; }
    TConfig& Config() { return *m_config; }
    const TYearSettings& Settings() const { return m_settings; }
    TYearSettings& Settings() { return m_settings; }
    int OpenYearNumber() const { return m_year; }

    // Opens a fiscal year, every step in order: the year's database opened
    // (created when missing), its settings read, migrations and seeded lists,
    // empty sub-activity links normalised and, with remember, the year kept
    // as the one to open at the next start. Year 0 does nothing. Raises
    // OrvError on failure, leaving no year open (OpenYearNumber() 0, empty
    // settings).
    void OpenYear(int year, bool remember = false);
    // Opens an existing fiscal year for reading only (check, reports,
    // exports), so that a year on a read-only medium can be read: nothing
    // is created, upgraded, seeded or written, no lock is taken and the
    // year is not remembered. A year that would need a change of its
    // layout or links first is refused with UpgradeNeededMessage (%1: the
    // database), left as it is. Raises OrvError on failure, leaving no year
    // open. The access object stays a reading one until the next OpenYear.
    void OpenYearForReading(int year);
    static const QString UpgradeNeededMessage;
    // Runs after every successful open, when all its steps are done.
    std::function<void(TDatFrm&)> OnAfterOpen;

    void NormaliseLinks();
    void WriteLastYear(int year);
    // The last opened year from checked.dxt, or 0 when there is none.
    int ReadLastYear() const;
    QString LastYearFile() const;

    static QString YearDatabaseName(int year);
    // The name a restore builds a year under before it takes the year's
    // name. A year missing while a database of that name is there was left
    // by a restore that stopped half-way: it is refused with
    // UnfinishedRestoreMessage (%1 the year, %2 that name), never created
    // anew and empty.
    static QString RestoreBuildName(const QString& name) {
        return name + QStringLiteral("_RESTORE");
    }
    static const QString UnfinishedRestoreMessage;
    // The fiscal year a date falls in (October or later counts the next year).
    static int FiscalYearOf(const QDate& date);
    // Last opened year, else the fiscal year of today.
    int DefaultYear(const QDate& today = QDate::currentDate()) const;

    // The folder of the program's own files (the template database ORVANTA.FD_,
    // the schema script, the picture, the translations), with a trailing "/":
    // beside the program when the template is there (the build folder, or a
    // copy unpacked anywhere), else the installed ../share/orvanta.
    static QString ProgramFolder();
    // True when the program runs installed: its files are under
    // ../share/orvanta, not beside it.
    static bool Installed();
    // The data folder when none is given: $ORVANTA_DATA, else the settings'
    // [Data] Folder, else the user's own (~/.local/share/orvanta).
    static QString DefaultDataFolder();
    // True when this data module made its (default) data folder: the
    // program's first start for this user.
    bool MadeDataFolder() const { return m_madeDataFolder; }

private:
    // Builds a missing year database under the engine's build name and
    // renames it into place when complete. The caller holds the year's
    // TYearCreationLock.
    void BuildYear(const QString& name);
    void HandleOpenDatabase(TDataUtil& db);
    void ReadSettings();

    std::unique_ptr<TDataUtil> m_data;
    std::unique_ptr<TConfig> m_config;
    TYearSettings m_settings;
    int m_year = 0;
    bool m_madeDataFolder = false;
};
