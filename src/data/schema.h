#pragma once

#include <QList>
#include <QMap>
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

// The layout every year database has once opened (the schema script and
// the migrations): table -> its columns with their types as the script
// writes them (Firebird syntax), ID included.
struct TLayoutColumn {
    QString name;
    QString type;
};
using TLayout = QMap<QString, QList<TLayoutColumn>>;
const TLayout& ExpectedLayout();
// The first way the open database differs from that layout (a table or a
// column missing, a column holding another kind of value), in words for the
// log; empty when it has every table and column. More tables and columns
// than these are no difference.
QString LayoutDifference(TDataUtil& db);

// Resource path of the built-in schema script.
inline constexpr const char* SchemaScriptResource = ":/data/KORVEL.inc";

// A year database still being built by the year-end closing holds the setting
// System/Building; the closing removes it in the same transaction that
// completes the year. A year that holds it is never opened (opening it raises
// IncompleteYearMessage).
extern const QString YearBuildingItem; // "Building"
extern const QString IncompleteYearMessage;
