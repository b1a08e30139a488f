#pragma once

// Writing whole rows the way the program stores them: every column that is
// not given gets its empty value (a single space for text, 0 for numbers), an
// empty text becomes a single space, amounts travel as exact decimal text.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TDataUtil;

using TColumnValues = QList<QPair<QString, QVariant>>;

// Inserts the row and returns its record number.
qint64 InsertRow(TDataUtil& db, const QString& table, const TColumnValues& values);

// Updates the given columns of the row with that record number.
void UpdateRow(TDataUtil& db, const QString& table, qint64 id, const TColumnValues& values);
