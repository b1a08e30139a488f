#pragma once

// The contract-guarantee register as a spreadsheet: one sheet "Insure data"
// with the register's title, the unit and its parent agency, the headings
// and one row per guarantee in the register's order.

#include <QString>

class TDataUtil;

// Writes the register to the file (replacing it only when the workbook is
// complete) and returns the number of guarantees written. Raises OrvError
// when the database or the file fails.
int ExportGuarantees(TDataUtil& db, const QString& company, const QString& owner,
                     const QString& file);
