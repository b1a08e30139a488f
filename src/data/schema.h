#pragma once

#include <QString>
#include <QStringList>

class TDataUtil;

// Brings an open year database up to the current layout. Every step tests
// first and changes only what is missing, so running it again changes nothing.
void RunMigrations(TDataUtil& db);

// Fills the activity and category lists of an empty year.
void SeedLists(TDataUtil& db);

// The seeded lists, in record-number order.
const QStringList& SeedMainActivities();
const QStringList& SeedSubActivities();
const QStringList& SeedCategories();

// Resource path of the built-in schema script.
inline constexpr const char* SchemaScriptResource = ":/data/KORVEL.inc";

// A year database still being built by the year-end closing holds the setting
// System/Building; the closing removes it in the same transaction that
// completes the year. A year that holds it is never opened (opening it raises
// IncompleteYearMessage).
extern const QString YearBuildingItem; // "Building"
extern const QString IncompleteYearMessage;
