#pragma once

// The one way statements reach the year database, for every subsystem:
// values always travel bound, every statement passes through the engine's
// rewrite, and a failure raises OrvError with the engine's message.

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <vector>

class TDataUtil;

// A forward-only query that has run the statement.
QSqlQuery Select(TDataUtil& db, const QString& statement, const QVariantList& params = {});
// Runs a statement that returns no rows.
void Run(TDataUtil& db, const QString& statement, const QVariantList& params = {});
// The first column of the first row (invalid when there is none).
QVariant Scalar(TDataUtil& db, const QString& statement, const QVariantList& params = {});
// The first column of every row, as record numbers.
std::vector<qint64> Ids(TDataUtil& db, const QString& statement, const QVariantList& params = {});

// A statement prepared once and run many times (ExecPrepared).
QSqlQuery Prepare(TDataUtil& db, const QString& statement);
void ExecPrepared(QSqlQuery& q, const QVariantList& params);

// Whole rows the way the program stores them: every column that is not given
// gets its empty value (a single space for text, 0 for numbers), an empty
// text becomes a single space, amounts travel as exact decimal text.
using TColumnValues = QList<QPair<QString, QVariant>>;
// Inserts the row and returns the record number the insert handed out.
qint64 InsertRow(TDataUtil& db, const QString& table, const TColumnValues& values);
// Updates the given columns of the row with that record number.
void UpdateRow(TDataUtil& db, const QString& table, qint64 id, const TColumnValues& values);
// Deletes the rows the condition (the part after WHERE, values bound) picks
// and returns how many went. Rows of the tables the change history keeps
// are recorded first (data/history.h), as InsertRow and UpdateRow do.
int DeleteRows(TDataUtil& db, const QString& table, const QString& where,
               const QVariantList& params = {});
