#pragma once

// A copy of a year database as its rows: every table's columns, rows and
// record numbering, read inside one transaction (one snapshot, so a copy
// taken while the program works is consistent), with a checksum over all of
// it so a truncated or altered file is refused whole. The server engines
// write their backups this way; the embedded engine reads such a file too.

#include "common/outputguard.h"

#include <QString>

class TDataUtil;

// Writes the copy of the year database du is connected to into file (which
// must not exist yet). Raises OrvError on failure and leaves no file behind.
void WriteYearCopy(TDataUtil& du, const QString& file);
// Whether file starts like such a copy (says nothing about its soundness).
bool IsYearCopy(const QString& file);
// The fiscal year the copy was taken of (0: not such a copy, or unreadable).
int YearCopyYear(const QString& file);
// Creates the database `built` on du's engine (du not connected) with the
// current layout and fills it with the copy's rows in one transaction; du is
// left disconnected. Raises OrvError for a file that is not a sound copy, or
// one holding columns this program does not know (a newer program's).
void BuildFromYearCopy(TDataUtil& du, const QString& file, const QString& built);
