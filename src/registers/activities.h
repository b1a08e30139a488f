#pragma once

// The activity register as plain operations: main activities (TB_REGIS1) and
// the sub-activities of a main activity (TB_REGIS2). The register names
// activities; their balances follow from the ledger and are never typed.
//
// A main activity has either ledger lines of its own or sub-activities,
// never both; the state-revenue and guarantee activities (the settings
// System/Reward and System/Insure) have none. An activity that ledger lines,
// side records or a setting still use is not deleted.

#include "common/money.h"

#include <QList>
#include <QString>

#include <optional>

class TDataUtil;

enum TActivityLevel {
    alMain = 1, // TB_REGIS1
    alSub = 2,  // TB_REGIS2
};

// "ชื่อกิจกรรมหลัก" / "ชื่อกิจกรรมย่อย".
QString ActivityNameField(int level);

// Why the activity cannot be saved as given (id -1: a new one; main: the
// main activity of a sub-activity); empty when it can.
QString ActivityProblem(TDataUtil& db, int level, qint64 main, qint64 id, const QString& name);

// Inserts (id -1, all balances 0) or renames an activity in one transaction
// and returns its record number; renaming touches no balance. Raises
// OrvError (Thai) when ActivityProblem objects, nothing written.
qint64 SaveActivity(TDataUtil& db, int level, qint64 main, qint64 id, const QString& name);

// Why the activity cannot be deleted; empty when it can.
QString ActivityDeleteProblem(TDataUtil& db, int level, qint64 id);

// Deletes an activity nothing uses. Raises OrvError (Thai) with
// ActivityDeleteProblem's reason otherwise, nothing changed.
void DeleteActivity(TDataUtil& db, int level, qint64 id);

// The main activities the settings name as the state-revenue (Reward) and
// guarantee (Insure) activities, as stored; 0 when unset.
qint64 RewardActivity(TDataUtil& db);
qint64 InsureActivity(TDataUtil& db);

// One activity of the register with its stored balances.
struct TActivityRow {
    qint64 Id = 0;
    QString Name;
    Money Cash, Bank, Goven;
};
// The main activities (main 0) or the sub-activities of a main activity, in
// record-number order.
QList<TActivityRow> ListActivities(TDataUtil& db, int level, qint64 main);
// One activity; nothing when it is not there.
std::optional<TActivityRow> ReadActivity(TDataUtil& db, int level, qint64 id);
