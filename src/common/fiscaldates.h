#pragma once

// Dates as the user types them (Buddhist era, day first) and the dates the
// open fiscal year allows. Free functions without state.

#include <QDate>
#include <QString>

// The fiscal years the program keeps (Buddhist era). Anything else typed,
// given on the command line or read from a file is refused: a year outside
// would name a database no user means.
constexpr int kFirstFiscalYear = 2400;
constexpr int kLastFiscalYear = 9999;
inline bool IsFiscalYear(int year) {
    return year >= kFirstFiscalYear && year <= kLastFiscalYear;
}
// "ปีงบประมาณ 13618 ไม่ถูกต้อง (ต้องอยู่ระหว่าง 2400 ถึง 9999)"
QString FiscalYearRangeMessage(int year);

// 1 October of the year before, and 30 September of the fiscal year (Buddhist era).
QDate FiscalYearFirstDay(int fiscalYear);
QDate FiscalYearLastDay(int fiscalYear);
bool DateInFiscalYear(const QDate& date, int fiscalYear);

// Where a new entry or a report starts: today when it lies in the fiscal
// year, else the year's last day (or its first day, before the year begins).
QDate DefaultDateInYear(int fiscalYear, const QDate& today = QDate::currentDate());

// "วันที่ต้องอยู่ในปีงบประมาณ 2557 (1 ตุลาคม 2556 ถึง 30 กันยายน 2557)"
QString DateOutsideYearMessage(int fiscalYear);
// Said of a text that is no date.
extern const QString BadDateMessage;

// Reads a typed date: day, month and year in that order, separated by "/",
// "-", "." or blanks, or written together as ddmmyyyy / ddmmyy. A four-digit
// year from 2400 on is Buddhist era; 1900..2399 is taken as Western; a
// two-digit year is 25yy (Buddhist era). Returns an invalid date for
// anything else, including impossible days.
QDate ParseTypedDate(const QString& text);
// "dd/mm/yyyy" with the Buddhist-era year; empty for an invalid date.
QString TypedDateText(const QDate& date);

// A booking is dated in the open fiscal year. Raises OrvError with
// BadDateMessage for an invalid date and DateOutsideYearMessage for one
// outside the year; a year of 0 (none open) checks only that it is a date.
void RequireDateInYear(const QDate& date, int openYear);
