#pragma once

// The widths of the text columns that take what the user types, and the
// check every form and booking runs before it writes: a text that does not
// fit its column is refused with a Thai message naming the field, never cut
// and never left to the engine to refuse half-way through a save.

#include <QString>

namespace Width {
constexpr int BillNo = 20;        // document numbers (TB_BUDGET, TB_DEPOSIT, TB_DEBT ...)
constexpr int Script = 200;       // descriptions
constexpr int ChequeNo = 20;      // TB_DEPOSIT.CHECKNO
constexpr int LoanNo = 20;        // TB_DEBT.BILLNO2
constexpr int Borrower = 200;     // TB_DEBT.SCRIPT
constexpr int CategoryName = 150; // TB_MATH.MNAME, TB_BUDGET.MATNAME
constexpr int RevenueName = 200;  // TB_RREWD.RNAME
constexpr int BankNumber = 30;    // TB_BANK.BACC
constexpr int BankName = 150;     // TB_BANK.BNAME
} // namespace Width

// The text as it is stored: without surrounding blanks, an empty text as a
// single space (text columns never receive an empty text).
QString ColumnText(const QString& text);

// Whether the text, as stored, fits a column of that width (in characters).
bool FitsWidth(const QString& text, int width);

// 'ช่อง "ที่เอกสาร" ยาวเกินไป ใส่ได้ไม่เกิน 20 ตัวอักษร'
QString TooLongMessage(const QString& field, int width);

// Raises OrvError with TooLongMessage when the text does not fit.
void RequireWidth(const QString& text, int width, const QString& field);
