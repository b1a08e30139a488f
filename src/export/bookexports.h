#pragma once

// The spreadsheets of the main window's report menu: the daily balance sheet
// ("Daily"), the cash book of a date range ("CashBook") and the register of
// payment vouchers of a date range ("PayRegis"). Each reads the open year
// through the report environment (database, open year, agency settings,
// progress), writes one sheet and puts the file in place only when the
// workbook is complete. Amounts are number cells in the money pattern,
// empty when 0. Each raises OrvError when the database or the file fails;
// a file of that name that was there before is then left as it was.

#include "reports/report.h"

#include <QDate>
#include <QString>

// The money held on the day, activity by activity. Returns the number of
// activity rows (revenue types and sub-activities included).
int ExportDailySheet(const TReportEnv& env, const QDate& day, const QString& file);

// The cash book of the range, block by block exactly as the printed book.
// Returns the number of receipt and payment rows written.
int ExportCashBookSheet(const TReportEnv& env, const QDate& from, const QDate& to,
                        const QString& file);

// The payment lines of the range with their voucher numbers. Returns the
// number of lines written.
int ExportVoucherSheet(const TReportEnv& env, const QDate& from, const QDate& to,
                       const QString& file);

// The number pattern of amount cells.
inline const QString kSheetMoneyPattern = QStringLiteral("###,###,###,##0.00");
