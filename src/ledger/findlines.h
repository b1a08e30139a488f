#pragma once

// Finding ledger lines anywhere in the open year: by document number, words
// of the description, amount, dates, activity, kind of line and bank account,
// for the search window and `orvanta find`.

#include "common/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDataUtil;

// What to look for; every condition given must hold. Texts are matched with
// letter case ignored and every other letter as written (Thai marks count),
// the same on every engine.
struct TFindCriteria {
    QString BillNo; // document number: contains this, or is it (BillExact)
    bool BillExact = false;
    QString Text;                   // the description contains this
    std::optional<Money> MinAmount; // the line's amount at least this (opening lines have none)
    std::optional<Money> MaxAmount; // and at most this (both the same: exactly)
    QString DateFrom;               // YYYYMMDD (Buddhist era), inclusive; empty: open
    QString DateTo;
    qint64 Main = 0; // main activity; 0: any
    std::optional<qint64>
        Sub;            // with Main: only this sub-activity (0: the main activity's own lines)
    int Kind = 0;       // TBudgetFlag; 0: any
    qint64 Account = 0; // lines with a passbook row in this bank account; 0: any

    // Whether no condition is given (a search would list the whole year).
    bool IsEmpty() const;
};

// A line found, as the results show it.
struct TFoundLine {
    qint64 Id = 0;
    QString Date;   // YYYYMMDD as stored
    QString BillNo; // trimmed
    QString Script; // trimmed
    qint64 Main = 0;
    qint64 Sub = 0;
    QString Activity; // "main" or "main - sub"
    int Kind = 0;
    Money Amount;  // the line's amount (RESERV4); opening lines have none
    QString Purse; // the purse the money goes into or out of, "from → to" for a move
};

// The lines meeting the criteria in date order, then record-number order.
// Raises OrvError with FindNothingGiven for empty criteria and with
// FindAmountRange when the minimum is above the maximum.
QList<TFoundLine> FindLines(TDataUtil& db, const TFindCriteria& criteria);

extern const QString FindNothingGiven;
extern const QString FindAmountRange;

// The kinds of line one may search for, as (kind, Thai name) in menu order.
struct TLineKindName {
    int Kind;
    QString Name;
};
const QList<TLineKindName>& SearchableLineKinds();
QString LineKindName(int kind);

// The purses a line of this kind moves: the purse the money goes into or
// out of, "from → to" for a move between purses; empty when none.
QString LinePurseText(int flags, int reserv1, int reserv2, int flagX);

// The results as text: a header line and one line per row, the columns
// separated by tabs (date YYYYMMDD, document, activity, kind, amount with
// two decimals, purse, description, record number).
QStringList FoundLinesText(const QList<TFoundLine>& rows);
