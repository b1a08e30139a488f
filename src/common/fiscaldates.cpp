/*
 * Converts between Buddhist-era fiscal years and Gregorian QDate values, where a fiscal year runs
 * from 1 October of the previous year to 30 September. Parsing and formatting of typed dates,
 * clamping of default dates and the Thai messages for refused dates all build on the two boundary
 * functions.
 */
#include "common/fiscaldates.h"

#include "common/errors.h"
#include "common/thai.h"

#include <QRegularExpression>

namespace {
constexpr int kBuddhistOffset = 543;
}

const QString BadDateMessage =
    QStringLiteral("วันที่ไม่ถูกต้อง กรุณาพิมพ์เป็น วัน/เดือน/ปี พ.ศ. เช่น 15/10/2556");

// Fiscal year 2557: 2557 - 1 - 543 = 2013, so the year starts on 1 October 2013.
QDate FiscalYearFirstDay(int fiscalYear) {
    return QDate(fiscalYear - 1 - kBuddhistOffset, 10, 1);
}

QDate FiscalYearLastDay(int fiscalYear) {
    return QDate(fiscalYear - kBuddhistOffset, 9, 30);
}

bool DateInFiscalYear(const QDate& date, int fiscalYear) {
    return date.isValid() && date >= FiscalYearFirstDay(fiscalYear) &&
           date <= FiscalYearLastDay(fiscalYear);
}

QDate DefaultDateInYear(int fiscalYear, const QDate& today) {
    // A year of zero or below leaves today unchanged.
    if (fiscalYear <= 0) return today;
    if (today < FiscalYearFirstDay(fiscalYear)) return FiscalYearFirstDay(fiscalYear);
    if (today > FiscalYearLastDay(fiscalYear)) return FiscalYearLastDay(fiscalYear);
    return today;
}

QString DateOutsideYearMessage(int fiscalYear) {
    return QStringLiteral("วันที่ต้องอยู่ในปีงบประมาณ %1 (%2 ถึง %3)")
        .arg(fiscalYear)
        .arg(ThaiDateText(false, FiscalYearFirstDay(fiscalYear)),
             ThaiDateText(false, FiscalYearLastDay(fiscalYear)));
}

QDate ParseTypedDate(const QString& text) {
    const QString t = text.trimmed();
    int day = 0, month = 0, year = 0;
    int yearDigits = 0;
    // Day and month take one or two digits here; the packed form needs exactly two each, so
    // "151056" reads as 15/10/56.
    static const QRegularExpression parts(QStringLiteral(
        "^(\\d{1,2})\\s*[/.\\-\\s]\\s*(\\d{1,2})\\s*[/.\\-\\s]\\s*(\\d{2}|\\d{4})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = parts.match(t);
    if (!m.hasMatch()) m = packed.match(t);
    if (!m.hasMatch()) return QDate();
    day = m.captured(1).toInt();
    month = m.captured(2).toInt();
    year = m.captured(3).toInt();
    yearDigits = int(m.captured(3).size());
    // Example "15/10/56": 56 + 2500 = 2556, then 2556 - 543 = 2013, giving 15 October 2013.
    if (yearDigits == 2) {
        year += 2500;
    } else if (year < 1900) {
        return QDate();
    }
    // Four-digit years 1900..2399 skip this and stay Western.
    if (year >= 2400) year -= kBuddhistOffset;
    // Only day < 1 is caught here; QDate itself rejects days such as 31/4.
    if (month < 1 || month > 12 || day < 1) return QDate();
    return QDate(year, month, day); // invalid for an impossible day
}

QString TypedDateText(const QDate& date) {
    if (!date.isValid()) return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year() + kBuddhistOffset, 4, 10, QLatin1Char('0'));
}

QString FiscalYearRangeMessage(int year) {
    return QStringLiteral("ปีงบประมาณ %1 ไม่ถูกต้อง (ต้องอยู่ระหว่าง %2 ถึง %3)")
        .arg(year)
        .arg(kFirstFiscalYear)
        .arg(kLastFiscalYear);
}

void RequireDateInYear(const QDate& date, int openYear) {
    if (!date.isValid()) throw OrvError(BadDateMessage);
    // An openYear of zero or below skips the range check.
    if (openYear > 0 && !DateInFiscalYear(date, openYear))
        throw OrvError(DateOutsideYearMessage(openYear));
}
