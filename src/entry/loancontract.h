#pragma once

// The item list of a loan contract as TB_8500.DETAIL stores it: for each item
// with a description, the description, ";" and the amount as plain decimal
// text, items joined by "|". Descriptions are typed by users, so the two
// separators inside them are replaced before packing ("|" by "/", ";" by
// ","), and a list that does not fit the column is refused before anything
// is written.

#include "common/money.h"

#include <QList>
#include <QString>

struct TContractItem {
    QString Description;
    Money Amount;
};

constexpr int ContractDetailWidth = 250; // TB_8500.DETAIL

// The stored text; items with a blank description are left out.
QString PackContractItems(const QList<TContractItem>& items);
// The items of a stored text (unreadable amounts count as 0).
QList<TContractItem> UnpackContractItems(const QString& detail);
// The total of the amounts, blank descriptions included.
Money ContractTotal(const QList<TContractItem>& items);
// Why the items cannot be stored; empty when they can.
QString ContractItemsProblem(const QList<TContractItem>& items);
