#pragma once

// Thai calendar dates, amounts, amounts in words and pick-list items.
// Free functions without state.

#include "common/money.h"

#include <QDate>
#include <QString>

class QComboBox;

// --- calendar ------------------------------------------------------------------
struct DateBE {
    int year = 0; // Buddhist era
    int month = 0;
    int day = 0;
};

// Splits a date; a Western year above 2500 is taken as already Buddhist era.
DateBE DecodeDateBE(const QDate& date);
// Builds a date from Buddhist-era (or Western) parts; any part 0 means today.
// The month is taken modulo 12 (0 meaning 12). Returns an invalid QDate for an
// impossible day (31 February).
QDate EncodeDateBE(int year, int month, int day);
// "YYYYMMDD" in the Buddhist era.
QString DateToText(const QDate& date);
// Reads a date text of either era; empty, non-numeric or impossible texts give today.
QDate TextToDate(const QString& text);
// Full or short Thai month name; empty outside 1..12.
QString MonthName(int month, bool shortName);
// "31 ม.ค.57" (short) or "31 มกราคม 2557" (long).
QString ThaiDateText(bool shortForm, const QDate& date);
// Short Thai date of a date text; empty for a blank text.
QString DateTextDisplay(const QString& dateText);
// Whole part of (later + 1 - earlier) in days.
int DaysInclusive(const QDate& later, const QDate& earlier);
// The first day of a fiscal year as date text: (year - 1) + "1001".
QString FiscalYearStartText(int fiscalYear);

// --- numbers and amounts ----------------------------------------------------------
bool IsNumeric(const QString& text);
qint64 TextToInt(const QString& text);
Money TextToMoney(const QString& text);
// The pattern is the "###,###,###,##0.00" kind: grouping when it holds ",",
// decimals as many as follow ".". Zero gives "", negatives are put in parentheses.
QString FormatMoney(const QString& pattern, Money amount);
QString FormatAmount(Money amount);
QString FormatAmountText(const QString& text);
QString PadZero(qint64 number, int width);
QString ThaiNumberWords(qint64 n);
QString BahtText(Money amount);

inline QString IfThen(bool flag, const QString& a, const QString& b) {
    return flag ? a : b;
}
inline Money IfThen(bool flag, Money a, Money b) {
    return flag ? a : b;
}
inline int Min(int a, int b) {
    return a < b ? a : b;
}
inline int Max(int a, int b) {
    return a > b ? a : b;
}

// --- pick-list items -------------------------------------------------------------
QString ItemKey(const QString& item);
QString ItemKeyNumber(const QString& item);
QString ItemName(const QString& item);
// Returns the head before the separator and cuts it (and the separator's first
// character) from text; without the separator returns text and empties it.
QString SplitFirst(QString& text, const QString& separator);
