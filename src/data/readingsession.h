#pragma once

// Another session on the open year, for work in a thread of its own: a
// database connection belongs to the thread that opened it, so the thread
// opens its own from what the program's session tells about itself.

#include "data/datamodule.h"

#include <QString>

#include <memory>

// The data folder, the connection's overrides and the year. Taken in the
// thread that owns the data module.
struct TSessionSpec {
    QString Folder;
    quint16 Port = 0;
    QString PrivateFolder;
    int Year = 0;
};
TSessionSpec SessionSpecOf(TDatFrm& dm);

// A data module of its own with the year open for reading (see
// TDatFrm::OpenYearForReading), made in the thread that uses it. Raises
// OrvError when the year cannot be opened.
std::unique_ptr<TDatFrm> OpenReadingSession(const TSessionSpec& spec);
