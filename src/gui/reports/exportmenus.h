#pragma once

// The main window's spreadsheet entries: the daily balance sheet, the cash
// book and the register of payment vouchers.

#include <QDate>

class QWidget;
class TDatFrm;

enum class TSheetKind { Daily, CashBook, Vouchers };

// Asks the day (daily sheet) or the range, starting from today inside the
// open year, then the file, and writes the sheet with the progress window.
// Says "บันทึกข้อมูลใน "…" เสร็จแล้ว" when done, or why it failed (the file
// that was there before is then left as it was). False when a dialog was
// cancelled (quietly) or the export failed.
bool ExportSheet(TDatFrm& dm, TSheetKind kind, QWidget* parent = nullptr,
                 const QDate& today = QDate::currentDate());

// The file name a sheet is proposed under.
QString SheetFileName(TSheetKind kind);

// Makes the main window's spreadsheet entries start these exports.
void RegisterExportMenus();
