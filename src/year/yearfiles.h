#pragma once

// What the year-end closing and the restore share when they build a year
// beside the one in use.

#include "data/datautil.h"

#include <QString>

#include <memory>

// A second access object on the same engine, server and folders.
std::unique_ptr<TDataUtil> SameInstallation(TDataUtil& db);

// The name a replaced year is kept under: NAME_BAK_<time>, with a counter
// when that is taken too. A kept year is never deleted.
QString KeptYearName(TDataUtil& probe, const QString& name);
