#pragma once

// The money held on one day, as the daily remaining-money report and the
// daily balance sheet both count it.

#include "ledger/ledger.h"

#include <QDate>

class TDataUtil;

// The state revenue held on the day (all revenue rows up to and including
// it), split between cash and bank; only the rows of one revenue type when
// kind is above 0.
TCashBank RevenueHeldOn(TDataUtil& db, const QDate& day, qint64 kind = 0);
