#pragma once

// Files no output of the program (a report's PDF, a spreadsheet, a backup)
// may ever be written over, whatever name the user picks for it: the year
// databases and the backups of any engine, the connection record, the
// installation's settings, the file of the last year opened, the private
// database server's folder, and anything that is no plain file (a pipe, a
// device, a folder).
//
// A target is compared by its canonical path (symbolic links followed to
// where they point, also when that file does not exist yet) and by the file
// on disk (device and inode, so a hard link is found too); a file whose
// content is a database of the embedded engine or a year copy of this
// program is refused wherever it lies.

#include <QString>
#include <QStringList>

struct TProtectedPlaces {
    // The data folder: its year databases (ORVANTA….FDB and the names the
    // program builds and keeps them under), CONNECT.conf and checked.dxt.
    QString dataFolder;
    // Folders nothing may be written into (the private server's folder).
    QStringList folders;
};

// Adds places to the ones every output of this process respects (the data
// module adds its own when it is made; the settings file always counts).
void ProtectPlaces(const TProtectedPlaces& places);

// Why an output may not be written to target, in Thai and naming the file;
// empty when it may.
QString RefusedOutputTarget(const QString& target);
// Raises OrvError with that message when target is refused.
void RequireOutputTarget(const QString& target);

// The first bytes of every year copy the program writes.
extern const char* const YearCopyMagic;
// Whether the file starts like such a copy (says nothing about its soundness).
bool IsYearCopyFile(const QString& file);

// Whether the file starts like a database of the embedded engine.
bool LooksLikeEngineDatabase(const QString& file);
