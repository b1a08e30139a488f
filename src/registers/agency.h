#pragma once

// The agency details as plain operations: the facts about the unit that
// every report heading and spreadsheet prints (the configuration values of
// section System, and the printing font of section Print), and which main
// activities hold state revenue and contract-guarantee money.

#include <QString>
#include <QStringList>

class TDataUtil;
struct TYearSettings;

struct TAgencyDetails {
    QString Owner;   // the parent agency ("หน่วยงานต้นสังกัด")
    QString Company; // the unit ("ชื่อหน่วยงาน")
    QString Address;
    QString BossName;
    QString Position;
    QString Number;    // prefix of outgoing letter numbers
    qint64 Reward = 0; // main activity of state revenue
    qint64 Insure = 0; // main activity of contract-guarantee money
    QString Font;      // font of printed reports
};

// The details as stored (with the program's defaults for missing values).
TAgencyDetails ReadAgencyDetails(TDataUtil& db);
// The details as the program holds them in memory.
TAgencyDetails AgencyDetailsOf(const TYearSettings& settings);

// Why the details cannot be saved; empty when they can. A text must fit the
// setting's column; the state-revenue and guarantee activities must be two
// different main activities without sub-activities. `field` gets the field
// at fault: 0..5 the texts (Owner, Company, Address, BossName, Position,
// Number), 6 Reward, 7 Insure, 8 Font.
QString AgencyProblem(TDataUtil& db, const TAgencyDetails& details, int* field = nullptr);

// Questions to ask before saving: a state-revenue or guarantee activity that
// already holds ordinary ledger lines (lines that are not its own kind or an
// opening line). Empty when there is nothing to ask.
QStringList AgencyWarnings(TDataUtil& db, const TAgencyDetails& details);

// Writes the details in one transaction (Company, Address, Insure, Reward,
// BossName, Position, Number, Owner, then Font). Raises OrvError (Thai) when
// AgencyProblem objects, nothing written.
void SaveAgencyDetails(TDataUtil& db, const TAgencyDetails& details);

// Puts the details into the settings the program holds in memory, which the
// report headings read.
void ApplyAgencyDetails(TYearSettings& settings, const TAgencyDetails& details);
