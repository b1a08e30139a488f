#pragma once

// The two category lists as plain operations: expense categories (TB_MATH),
// to which payments are charged, and kinds of state revenue (TB_RREWD).
// A category's balance is derived from the lines charged to it (expense
// categories) or from the state-revenue rows of the kind; the lists name
// categories and never set a balance by hand.

#include "common/money.h"

#include <QList>
#include <QString>

class TDataUtil;

enum TCategoryMode {
    cmExpense = 1, // TB_MATH, "หมวดรายจ่าย"
    cmRevenue = 2, // TB_RREWD, "รายได้แผ่นดิน" (every mode other than 1)
};

struct TCategoryTable {
    QString Table;      // "TB_MATH" / "TB_RREWD"
    QString NameColumn; // "MNAME" / "RNAME"
    QString Word; // "หมวดรายจ่าย" / "รายได้แผ่นดิน"
    int NameWidth = 0;
};
TCategoryTable CategoryTableOf(int mode);

// Why a name cannot be saved; empty when it can.
QString CategoryProblem(int mode, const QString& name);

// Inserts (id -1, balance 0) or renames a category; returns its record
// number. Raises OrvError (Thai) when CategoryProblem objects.
qint64 SaveCategory(TDataUtil& db, int mode, qint64 id, const QString& name);

// Ledger lines charged to an expense category, or state-revenue rows of a kind.
int CategoryUses(TDataUtil& db, int mode, qint64 id);

// Deletes a category nothing uses. Raises OrvError (Thai) when it is used.
void DeleteCategory(TDataUtil& db, int mode, qint64 id);

// One row of a category list as the register shows it.
struct TCategoryRow {
    qint64 Id = 0;
    QString Name;
    Money Balance;
};
// Every category of the list in record-number order.
QList<TCategoryRow> ListCategories(TDataUtil& db, int mode);
// One category (Id 0 when there is none with that record number).
TCategoryRow ReadCategory(TDataUtil& db, int mode, qint64 id);
