#pragma once

// A deterministic synthetic fiscal year for the benchmarks: about two hundred
// activities (some main activities with sub-activities), five bank accounts
// with their passbooks, the seeded categories, state-revenue rows, and a
// given number of ledger lines of every kind spread over the year. Two
// sub-activities carry fixed shares of the lines (2 % and 20 %), so that a
// year of 50,000 lines holds activities of 1,000 and 10,000 lines, and a
// smaller year has the same shape.
//
// The lines and their passbook rows are inserted in bulk with prepared
// statements, then the ledger engine's full recomputation derives every
// stored balance; all of it in one transaction.

#include <QDate>
#include <QList>
#include <QString>

class TDatFrm;

struct TSynthSpec {
    int Lines = 50000;
    double SmallShare = 0.02; // lines of the "small" activity
    double BigShare = 0.20;   // lines of the "big" activity
    quint32 Seed = 25690930;
};

struct TSynthYear {
    int Year = 0;
    int Lines = 0;        // ledger lines, opening lines included
    int PassbookRows = 0; // carried-forward rows included
    int Activities = 0;   // activities that take lines
    int MainActivities = 0;
    qint64 SmallMain = 0, SmallSub = 0;
    int SmallLines = 0;
    qint64 BigMain = 0, BigSub = 0;
    int BigLines = 0;
    QList<qint64> Banks;
    QDate FirstDay, LastDay; // of the fiscal year
};

// Builds the year in the data module's open year database, which must be
// freshly created (empty ledger). Raises OrvError on a database error.
TSynthYear BuildSynthYear(TDatFrm& dm, const TSynthSpec& spec);

// Switches forced writes of a closed database file on or off (embedded
// engine); false when the engine refuses.
bool SetForcedWrites(const QString& file, bool on);
