/*
 * Table-driven tests for the Thai helpers: Buddhist-era date text and conversions, month names and
 * Thai date display, inclusive day counts and fiscal-year starts, numeric text checks and parsing,
 * amount formatting with patterns, number and baht words, and the key and name parts of pick-list
 * items. Each _data method lists rows that its slot of the same name checks one at a time. Amounts
 * are written as decimal text and turned into Money by amountOf. Several helpers give today's
 * date, zero or empty text on bad input, and the rows fix which inputs count as bad.
 */
#include "common/thai.h"

#include <QTest>

namespace {

// Amounts in the tables are written as decimal text so that they read like the ledger.
Money amountOf(const QString& text) {
    // qFatal stops the whole run on a malformed table entry, so a mistyped amount cannot quietly
    // turn into some other value.
    const auto m = Money::parse(text);
    if (!m) qFatal("bad amount in test table: %s", qPrintable(text));
    return *m;
}

} // namespace

class TstThai : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // calendar
    void dateTextRoundTrip_data();
    void dateTextRoundTrip();
    void textToDate_data();
    void textToDate();
    void textToDateFallsBackToToday_data();
    void textToDateFallsBackToToday();
    void encodeDateBE_data();
    void encodeDateBE();
    void encodeDateBEZeroPartMeansToday_data();
    void encodeDateBEZeroPartMeansToday();
    void decodeDateBE_data();
    void decodeDateBE();
    void invalidDateGivesNoText();
    void monthName_data();
    void monthName();
    void thaiDateText_data();
    void thaiDateText();
    void dateTextDisplay_data();
    void dateTextDisplay();
    void daysInclusive_data();
    void daysInclusive();
    void fiscalYearStart_data();
    void fiscalYearStart();

    // numbers and amounts
    void isNumeric_data();
    void isNumeric();
    void textToInt_data();
    void textToInt();
    void textToMoney_data();
    void textToMoney();
    void formatAmount_data();
    void formatAmount();
    void formatMoneyPatterns_data();
    void formatMoneyPatterns();
    void formatAmountText_data();
    void formatAmountText();
    void padZero_data();
    void padZero();
    void thaiNumberWords_data();
    void thaiNumberWords();
    void bahtText_data();
    void bahtText();

    // pick-list items
    void itemParts_data();
    void itemParts();
    void splitFirst_data();
    void splitFirst();
};

// --- calendar ------------------------------------------------------------------

void TstThai::dateTextRoundTrip_data() {
    // Date text is eight digits, year then month then day, with the year in the Buddhist era,
    // which is the Western year plus 543: 31 Jan 2014 has year 2014 + 543 = 2557, giving
    // "25570131".
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("31 Jan 2014") << QDate(2014, 1, 31) << "25570131";
    QTest::newRow("fiscal year start") << QDate(2013, 10, 1) << "25561001";
    QTest::newRow("leap day") << QDate(2016, 2, 29) << "25590229";
    QTest::newRow("last day of a century") << QDate(1999, 12, 31) << "25421231";
}

// Both directions are checked on every row, so DateToText and TextToDate must be inverses for
// valid dates, leap day included.
void TstThai::dateTextRoundTrip() {
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(DateToText(date), text);
    QCOMPARE(TextToDate(text), date);
}

void TstThai::textToDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    // TextToDate tells the era from the year: 2557 is taken as Buddhist and 2014 as Western, and
    // both give 31 Jan 2014.
    QTest::newRow("Buddhist era") << "25570131" << QDate(2014, 1, 31);
    QTest::newRow("Western era") << "20140131" << QDate(2014, 1, 31);
    QTest::newRow("Western leap day") << "20160229" << QDate(2016, 2, 29);
    QTest::newRow("surrounding blanks") << "  25570131 " << QDate(2014, 1, 31);
    // Month 13 reads as January of the same year: 2557, month 13, day 5 gives 5 Jan 2014.
    QTest::newRow("month 13 wraps to January") << "25571305" << QDate(2014, 1, 5);
    // Only the first eight characters are read, so a ninth digit is ignored.
    QTest::newRow("characters past the eighth ignored") << "255701319" << QDate(2014, 1, 31);
}

void TstThai::textToDate() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(TextToDate(text), expected);
}

// None of these texts holds a valid date, and TextToDate returns today's date rather than an
// invalid QDate. This covers bad characters, impossible days and months (including month 00, while
// month 13 wraps), and text shorter than eight characters.
void TstThai::textToDateFallsBackToToday_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("letters") << "abcdefgh";
    QTest::newRow("letter among digits") << "2557013a";
    QTest::newRow("grouping comma") << "2,557,013";
    QTest::newRow("sign alone") << "-";
    // 31 February is refused in either era rather than rolled into March.
    QTest::newRow("31 February BE") << "25570231";
    QTest::newRow("31 February Western") << "20140231";
    QTest::newRow("day 32") << "25570132";
    QTest::newRow("month 00") << "25570001";
    QTest::newRow("day 00") << "25570100";
    QTest::newRow("year only") << "2557";
}

void TstThai::textToDateFallsBackToToday() {
    QFETCH(QString, text);
    QCOMPARE(TextToDate(text), QDate::currentDate());
}

void TstThai::encodeDateBE_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("expected");
    // EncodeDateBE takes the year, month and day as numbers and tells the era from the year.
    QTest::newRow("Buddhist era") << 2557 << 1 << 31 << QDate(2014, 1, 31);
    QTest::newRow("Western year") << 2014 << 1 << 31 << QDate(2014, 1, 31);
    QTest::newRow("month 13 is January of the same year") << 2557 << 13 << 5 << QDate(2014, 1, 5);
    // Month 24 is 24 - 12 = 12, December of the same year; month 12 itself is left as it is.
    QTest::newRow("month 24 is December") << 2557 << 24 << 5 << QDate(2014, 12, 5);
    QTest::newRow("month 12 stays December") << 2557 << 12 << 5 << QDate(2014, 12, 5);
    // The era split is at 2451: 2451 is Buddhist, giving 2451 - 543 = 1908, while 2450 is kept as
    // a Western year.
    QTest::newRow("2451 is Buddhist era") << 2451 << 1 << 1 << QDate(1908, 1, 1);
    QTest::newRow("2450 is Western") << 2450 << 1 << 1 << QDate(2450, 1, 1);
    // An impossible day gives an invalid QDate here, while TextToDate gives today for the same
    // kind of input.
    QTest::newRow("31 February is invalid") << 2557 << 2 << 31 << QDate();
    QTest::newRow("29 February of a common year is invalid") << 2558 << 2 << 29 << QDate();
}

void TstThai::encodeDateBE() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QDate, expected);
    QCOMPARE(EncodeDateBE(year, month, day), expected);
}

void TstThai::encodeDateBEZeroPartMeansToday_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    // A zero year, month or day means today's date; each part is tested alone and all three
    // together.
    QTest::newRow("month 0") << 2557 << 0 << 5;
    QTest::newRow("year 0") << 0 << 1 << 31;
    QTest::newRow("day 0") << 2557 << 1 << 0;
    QTest::newRow("all 0") << 0 << 0 << 0;
}

void TstThai::encodeDateBEZeroPartMeansToday() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QCOMPARE(EncodeDateBE(year, month, day), QDate::currentDate());
}

void TstThai::decodeDateBE_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    // DecodeDateBE returns the Buddhist-era year together with the month and day.
    QTest::newRow("Western date") << QDate(2014, 1, 31) << 2557 << 1 << 31;
    // Its split is at 2500: a year up to 2500 is taken as Western and gets 543 added, so 2500
    // becomes 3043, while 2501 is taken as already Buddhist and kept.
    QTest::newRow("year 2500 is Western") << QDate(2500, 6, 15) << 3043 << 6 << 15;
    QTest::newRow("year 2501 is already Buddhist era") << QDate(2501, 6, 15) << 2501 << 6 << 15;
    QTest::newRow("already Buddhist era") << QDate(2557, 1, 31) << 2557 << 1 << 31;
}

void TstThai::decodeDateBE() {
    QFETCH(QDate, date);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    const DateBE be = DecodeDateBE(date);
    QCOMPARE(be.year, year);
    QCOMPARE(be.month, month);
    QCOMPARE(be.day, day);
}

// An invalid QDate gives empty text from DateToText and from both forms of ThaiDateText.
void TstThai::invalidDateGivesNoText() {
    // An empty date must never turn into a date text such as "05430000".
    QCOMPARE(DateToText(QDate()), QString());
    QCOMPARE(ThaiDateText(true, QDate()), QString());
    QCOMPARE(ThaiDateText(false, QDate()), QString());
}

void TstThai::monthName_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortName");
    // MonthName gives the full name or, when passed true, the short form. Any month outside 1 to
    // 12, including 0 and negatives, gives empty text.
    QTest::newRow("January") << 1 << QStringLiteral("มกราคม") << QStringLiteral("ม.ค.");
    QTest::newRow("February") << 2 << QStringLiteral("กุมภาพันธ์") << QStringLiteral("ก.พ.");
    QTest::newRow("July") << 7 << QStringLiteral("กรกฎาคม") << QStringLiteral("ก.ค.");
    QTest::newRow("October") << 10 << QStringLiteral("ตุลาคม") << QStringLiteral("ต.ค.");
    QTest::newRow("December") << 12 << QStringLiteral("ธันวาคม") << QStringLiteral("ธ.ค.");
    QTest::newRow("month 0") << 0 << QString() << QString();
    QTest::newRow("month 13") << 13 << QString() << QString();
    QTest::newRow("negative month") << -1 << QString() << QString();
}

void TstThai::monthName() {
    QFETCH(int, month);
    QFETCH(QString, full);
    QFETCH(QString, shortName);
    QCOMPARE(MonthName(month, false), full);
    QCOMPARE(MonthName(month, true), shortName);
}

void TstThai::thaiDateText_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("longText");
    // The short form is the day, the short month and the last two digits of the Buddhist year. The
    // long form is the day, the full month and the four-digit Buddhist year.
    QTest::newRow("1 Oct 2013") << QDate(2013, 10, 1) << QStringLiteral("1 ต.ค.56")
                                << QStringLiteral("1 ตุลาคม 2556");
    QTest::newRow("31 Jan 2014") << QDate(2014, 1, 31) << QStringLiteral("31 ม.ค.57")
                                 << QStringLiteral("31 มกราคม 2557");
    // A QDate whose year is already 2557 is not shifted again.
    QTest::newRow("date already in Buddhist era")
        << QDate(2557, 1, 31) << QStringLiteral("31 ม.ค.57") << QStringLiteral("31 มกราคม 2557");
    // 1962 + 543 = 2505, and the short form keeps "05" rather than "5".
    QTest::newRow("two-digit year keeps its leading zero")
        << QDate(1962, 5, 9) << QStringLiteral("9 พ.ค.05") << QStringLiteral("9 พฤษภาคม 2505");
    // These two rows fix the boundary. 1902 + 543 = 2445 is left as it is, while 1901 + 543 = 2444
    // gets 543 added a second time, making 2987, shown in short form as "87".
    QTest::newRow("year 2445 is not shifted again")
        << QDate(1902, 1, 1) << QStringLiteral("1 ม.ค.45") << QStringLiteral("1 มกราคม 2445");
    QTest::newRow("year 2444 is shifted again")
        << QDate(1901, 12, 31) << QStringLiteral("31 ธ.ค.87") << QStringLiteral("31 ธันวาคม 2987");
}

void TstThai::thaiDateText() {
    QFETCH(QDate, date);
    QFETCH(QString, shortText);
    QFETCH(QString, longText);
    QCOMPARE(ThaiDateText(true, date), shortText);
    QCOMPARE(ThaiDateText(false, date), longText);
}

void TstThai::dateTextDisplay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The rows show DateTextDisplay accepts both eras and gives the short Thai form: 20131001
    // shows as 1 October of Buddhist 2556, written "56".
    QTest::newRow("Buddhist era text") << "25570131" << QStringLiteral("31 ม.ค.57");
    QTest::newRow("Western text") << "20131001" << QStringLiteral("1 ต.ค.56");
    // Empty or blank text shows nothing, but text with letters shows today's date.
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("blank") << "        " << QString();
    QTest::newRow("letters show today") << "abc" << ThaiDateText(true, QDate::currentDate());
}

void TstThai::dateTextDisplay() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DateTextDisplay(text), expected);
}

void TstThai::daysInclusive_data() {
    QTest::addColumn<QDate>("later");
    QTest::addColumn<QDate>("earlier");
    QTest::addColumn<int>("days");
    // DaysInclusive counts both end dates, later - earlier + 1, so the same day gives 1 and 1 to
    // 31 January gives 31.
    QTest::newRow("same day counts one") << QDate(2014, 1, 31) << QDate(2014, 1, 31) << 1;
    QTest::newRow("whole January") << QDate(2014, 1, 31) << QDate(2014, 1, 1) << 31;
    QTest::newRow("February of a leap year") << QDate(2016, 2, 29) << QDate(2016, 2, 1) << 29;
    // 1 Oct 2013 to 30 Sep 2014 are 364 days apart, which counts as 365 inclusively.
    QTest::newRow("fiscal year") << QDate(2014, 9, 30) << QDate(2013, 10, 1) << 365;
    // When later is one day before earlier, the count is -1 + 1 = 0 rather than a negative number.
    QTest::newRow("later one day before earlier") << QDate(2014, 1, 1) << QDate(2014, 1, 2) << 0;
}

void TstThai::daysInclusive() {
    QFETCH(QDate, later);
    QFETCH(QDate, earlier);
    QFETCH(int, days);
    QCOMPARE(DaysInclusive(later, earlier), days);
}

void TstThai::fiscalYearStart_data() {
    QTest::addColumn<int>("fiscalYear");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // A fiscal year starts on 1 October of the previous Buddhist year: fiscal year 2557 starts at
    // 25561001, which is 1 Oct 2013.
    QTest::newRow("2557") << 2557 << "25561001" << QDate(2013, 10, 1);
    QTest::newRow("2560") << 2560 << "25591001" << QDate(2016, 10, 1);
}

void TstThai::fiscalYearStart() {
    QFETCH(int, fiscalYear);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(FiscalYearStartText(fiscalYear), text);
    // The start text is also read back through TextToDate, so it must be a real date.
    QCOMPARE(TextToDate(FiscalYearStartText(fiscalYear)), date);
}

// --- numbers and amounts ----------------------------------------------------------

void TstThai::isNumeric_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("digits") << "123" << true;
    QTest::newRow("decimal with blanks") << " 12.50 " << true;
    QTest::newRow("minus") << "-5" << true;
    QTest::newRow("plus") << "+5" << true;
    // IsNumeric trims blanks and accepts an optional sign, digits and one point. Empty text counts
    // as numeric, but a sign or a point with no digit does not.
    QTest::newRow("empty counts as numeric") << "" << true;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("point alone with blanks") << " . " << false;
    QTest::newRow("comma alone") << "," << false;
    QTest::newRow("minus alone") << "-" << false;
    QTest::newRow("plus alone") << "+" << false;
    // A grouping comma makes the text non-numeric, unlike TextToInt and TextToMoney below, which
    // drop commas.
    QTest::newRow("grouping comma") << "1,000" << false;
    QTest::newRow("letter") << "12a" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("Thai digits") << QStringLiteral("๑๒") << false;
}

void TstThai::isNumeric() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(IsNumeric(text), numeric);
}

void TstThai::textToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    // TextToInt drops commas and cuts off at the point without rounding: 1,234.99 gives 1234 and
    // -1,234.5 gives -1234.
    QTest::newRow("grouped with decimals") << "1,234.99" << qint64(1234);
    QTest::newRow("negative grouped") << "-1,234.5" << qint64(-1234);
    QTest::newRow("blanks") << "  42 " << qint64(42);
    // With the point first there are no integer digits, so the value is 0.
    QTest::newRow("point first") << ".75" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("letters") << "abc" << qint64(0);
    // A letter anywhere makes the whole text read as 0, not as the digits before it.
    QTest::newRow("trailing letter") << "12a" << qint64(0);
    // The largest qint64 is still read when grouped with commas. One past the range, as in the
    // next row, gives 0 rather than a wrapped value.
    QTest::newRow("largest") << "9,223,372,036,854,775,807" << qint64(9223372036854775807LL);
    QTest::newRow("overflow") << "99999999999999999999" << qint64(0);
}

void TstThai::textToInt() {
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(TextToInt(text), value);
}

void TstThai::textToMoney_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    // TextToMoney drops commas and reads the rest as Money: 1,234.99 is 12349900 ten-thousandths.
    QTest::newRow("grouped") << "1,234.99" << qint64(12349900);
    QTest::newRow("negative with blanks") << " -20 " << qint64(-200000);
    QTest::newRow("four decimals kept") << "0.1234" << qint64(1234);
    QTest::newRow("fifth decimal rounds") << "0.00005" << qint64(1);
    // Commas are dropped wherever they stand, so 1,2,3 reads as 123 baht, 1230000 units.
    QTest::newRow("commas anywhere") << "1,2,3" << qint64(1230000);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("letters") << "abc" << qint64(0);
    // Text that still fails to read once the commas are gone gives zero units.
    QTest::newRow("two points") << "1.2.3" << qint64(0);
}

void TstThai::textToMoney() {
    QFETCH(QString, text);
    QFETCH(qint64, units);
    QCOMPARE(TextToMoney(text).units(), units);
}

void TstThai::formatAmount_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    // FormatAmount shows two decimals with comma grouping and negatives in parentheses, and it
    // shows nothing for zero.
    QTest::newRow("zero shows nothing") << "0" << QString();
    QTest::newRow("half") << "0.5"
                          << "0.50";
    QTest::newRow("below a thousand") << "999.99"
                                      << "999.99";
    QTest::newRow("one thousand") << "1000"
                                  << "1,000.00";
    QTest::newRow("millions") << "1234567.5"
                              << "1,234,567.50";
    QTest::newRow("negative") << "-1234"
                              << "(1,234.00)";
    QTest::newRow("negative small") << "-20"
                                    << "(20.00)";
    QTest::newRow("more digits than the pattern") << "123456789012.34"
                                                  << "123,456,789,012.34";
    // Rounding to satang is half away from zero: 0.005 shows as 0.01 and -0.005 shows as (0.01).
    QTest::newRow("half satang rounds up") << "0.005"
                                           << "0.01";
    QTest::newRow("negative half satang rounds away") << "-0.005"
                                                      << "(0.01)";
    // 999999.995 rounds to 1000000.00, which gains a digit and a new group: 1,000,000.00.
    QTest::newRow("rounding carries into a group") << "999999.995"
                                                   << "1,000,000.00";
    // The test for zero comes after rounding: 0.0049 rounds to 0.00 and shows nothing, and so does
    // -0.004.
    QTest::newRow("below half a satang shows nothing") << "0.0049" << QString();
    QTest::newRow("negative below half a satang shows nothing") << "-0.004" << QString();
}

void TstThai::formatAmount() {
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QCOMPARE(FormatAmount(amountOf(amount)), text);
}

void TstThai::formatMoneyPatterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    // The pattern sets the number of decimals by the digits after its point and turns on grouping
    // by three with a comma. Each 0 before the point is a required digit, while # is optional.
    // #,##0 keeps no decimals, so 1234.5 rounds half away to 1235.
    QTest::newRow("no decimals rounds") << "#,##0"
                                        << "1234.5"
                                        << "1,235";
    QTest::newRow("no grouping") << "##0.00"
                                 << "1234567"
                                 << "1234567.00";
    // 1234.5675 drops 0.0005, exactly half of the last kept digit, and rounds up to 1234.568.
    QTest::newRow("three decimals") << "0.000"
                                    << "1234.5675"
                                    << "1234.568";
    QTest::newRow("four decimals") << "#,##0.0000"
                                   << "1234.5678"
                                   << "1,234.5678";
    // Six decimals are more than Money's four, so the extra places are filled with zeros.
    QTest::newRow("six decimals padded") << "0.000000"
                                         << "0.1234"
                                         << "0.123400";
    // 000.00 asks for at least three integer digits, so 5 is shown as 005.00.
    QTest::newRow("minimum integer digits") << "000.00"
                                            << "5"
                                            << "005.00";
    // #.00 has no required integer digit, so 0.5 shows as .50 with no leading zero.
    QTest::newRow("no required integer digit") << "#.00"
                                               << "0.5"
                                               << ".50";
    // A result that rounds to zero shows nothing: -0.4 with no decimals is 0. -0.5 rounds away
    // from zero to -1 and shows as (1).
    QTest::newRow("rounds to zero") << "#,##0"
                                    << "-0.4" << QString();
    QTest::newRow("negative rounds away") << "#,##0"
                                          << "-0.5"
                                          << "(1)";
}

void TstThai::formatMoneyPatterns() {
    QFETCH(QString, pattern);
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QCOMPARE(FormatMoney(pattern, amountOf(amount)), text);
}

void TstThai::formatAmountText_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    // FormatAmountText accepts grouped and blank-padded input and formats it like FormatAmount;
    // text that does not read as a number gives empty text.
    QTest::newRow("grouped input") << "1,234.5"
                                   << "1,234.50";
    QTest::newRow("negative") << " -20 "
                              << "(20.00)";
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("letters") << "abc" << QString();
}

void TstThai::formatAmountText() {
    QFETCH(QString, input);
    QFETCH(QString, text);
    QCOMPARE(FormatAmountText(input), text);
}

void TstThai::padZero_data() {
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    // PadZero pads with leading zeros up to width and counts the sign in that width, so -5 at
    // width 3 is "-05". A number wider than width is left whole.
    QTest::newRow("padded") << qint64(5) << 3 << "005";
    QTest::newRow("zero") << qint64(0) << 2 << "00";
    QTest::newRow("wider than width") << qint64(12345) << 2 << "12345";
    QTest::newRow("sign before zeros") << qint64(-5) << 3 << "-05";
}

void TstThai::padZero() {
    QFETCH(qint64, number);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(PadZero(number, width), text);
}

void TstThai::thaiNumberWords_data() {
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("words");
    QTest::newRow("1") << qint64(1) << QStringLiteral("หนึ่ง");
    QTest::newRow("10") << qint64(10) << QStringLiteral("สิบ");
    // The rows show that a final 1 after a higher digit uses a different word from a lone 1 (11,
    // 21, 101, 1,001), and that 20 has its own tens word.
    QTest::newRow("11") << qint64(11) << QStringLiteral("สิบเอ็ด");
    QTest::newRow("20") << qint64(20) << QStringLiteral("ยี่สิบ");
    QTest::newRow("21") << qint64(21) << QStringLiteral("ยี่สิบเอ็ด");
    QTest::newRow("101") << qint64(101) << QStringLiteral("หนึ่งร้อยเอ็ด");
    QTest::newRow("110") << qint64(110) << QStringLiteral("หนึ่งร้อยสิบ");
    QTest::newRow("1,001") << qint64(1001) << QStringLiteral("หนึ่งพันเอ็ด");
    // From a million up, the number is read as a count of millions followed by the remainder, and
    // the ending rule for 1 applies to each part, as in 1,000,001 and 21,000,021.
    QTest::newRow("1,000,000") << qint64(1000000) << QStringLiteral("หนึ่งล้าน");
    QTest::newRow("1,000,001") << qint64(1000001) << QStringLiteral("หนึ่งล้านเอ็ด");
    QTest::newRow("2,500,000") << qint64(2500000) << QStringLiteral("สองล้านห้าแสน");
    QTest::newRow("9,999,999") << qint64(9999999)
                               << QStringLiteral("เก้าล้านเก้าแสนเก้าหมื่นเก้าพันเก้าร้อยเก้าสิบเก้า");
    QTest::newRow("10,000,000") << qint64(10000000) << QStringLiteral("สิบล้าน");
    QTest::newRow("10,000,001") << qint64(10000001) << QStringLiteral("สิบล้านเอ็ด");
    QTest::newRow("10,000,010") << qint64(10000010) << QStringLiteral("สิบล้านสิบ");
    QTest::newRow("21,000,021") << qint64(21000021) << QStringLiteral("ยี่สิบเอ็ดล้านยี่สิบเอ็ด");
    QTest::newRow("12,345,678") << qint64(12345678)
                                << QStringLiteral("สิบสองล้านสามแสนสี่หมื่นห้าพันหกร้อยเจ็ดสิบแปด");
    // The count of millions is spelled with the same rules, so 101 million ends that part with the
    // special word for 1. 10^12 + 1 repeats the million word.
    QTest::newRow("101,000,000") << qint64(101000000) << QStringLiteral("หนึ่งร้อยเอ็ดล้าน");
    QTest::newRow("1,000,000,000,001") << qint64(1000000000001LL) << QStringLiteral("หนึ่งล้านล้านเอ็ด");
    // Zero has its own word, and a negative number gets a prefix before the words for its
    // magnitude.
    QTest::newRow("0") << qint64(0) << QStringLiteral("ศูนย์");
    QTest::newRow("negative") << qint64(-21) << QStringLiteral("ลบยี่สิบเอ็ด");
}

void TstThai::thaiNumberWords() {
    QFETCH(qint64, number);
    QFETCH(QString, words);
    QCOMPARE(ThaiNumberWords(number), words);
}

void TstThai::bahtText_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    // BahtText spells an amount in baht and satang; a whole amount ends with a word that marks it
    // as having no satang.
    QTest::newRow("1") << "1" << QStringLiteral("หนึ่งบาทถ้วน");
    QTest::newRow("11") << "11" << QStringLiteral("สิบเอ็ดบาทถ้วน");
    QTest::newRow("21") << "21" << QStringLiteral("ยี่สิบเอ็ดบาทถ้วน");
    QTest::newRow("101") << "101" << QStringLiteral("หนึ่งร้อยเอ็ดบาทถ้วน");
    QTest::newRow("110") << "110" << QStringLiteral("หนึ่งร้อยสิบบาทถ้วน");
    QTest::newRow("100") << "100" << QStringLiteral("หนึ่งร้อยบาทถ้วน");
    QTest::newRow("1,000,001") << "1000001" << QStringLiteral("หนึ่งล้านเอ็ดบาทถ้วน");
    QTest::newRow("2,500,000") << "2500000" << QStringLiteral("สองล้านห้าแสนบาทถ้วน");
    QTest::newRow("10,000,001") << "10000001" << QStringLiteral("สิบล้านเอ็ดบาทถ้วน");
    // With a fraction, the text is the baht in words, the baht unit, then the satang in words with
    // the satang unit: 1,250.75 is 1250 baht and 75 satang.
    QTest::newRow("1,250.75") << "1250.75" << QStringLiteral("หนึ่งพันสองร้อยห้าสิบบาทเจ็ดสิบห้าสตางค์");
    QTest::newRow("1.01") << "1.01" << QStringLiteral("หนึ่งบาทหนึ่งสตางค์");
    QTest::newRow("21.21") << "21.21" << QStringLiteral("ยี่สิบเอ็ดบาทยี่สิบเอ็ดสตางค์");
    // Below one baht only the satang are spelled, with no baht part.
    QTest::newRow("0.01") << "0.01" << QStringLiteral("หนึ่งสตางค์");
    QTest::newRow("0.11") << "0.11" << QStringLiteral("สิบเอ็ดสตางค์");
    QTest::newRow("0.50") << "0.50" << QStringLiteral("ห้าสิบสตางค์");
    QTest::newRow("0") << "0" << QStringLiteral("ศูนย์");
    // The amount is first rounded half away to whole satang: 0.004 is zero and reads as the zero
    // word, while 0.005 becomes one satang.
    QTest::newRow("0.004 rounds to zero") << "0.004" << QStringLiteral("ศูนย์");
    QTest::newRow("0.005 rounds to a satang") << "0.005" << QStringLiteral("หนึ่งสตางค์");
    QTest::newRow("99.994 rounds down") << "99.994" << QStringLiteral("เก้าสิบเก้าบาทเก้าสิบเก้าสตางค์");
    // 99.995 rounds to 100.00, so the carry leaves no satang and the text ends as a whole amount.
    QTest::newRow("99.995 rounds up to whole baht") << "99.995" << QStringLiteral("หนึ่งร้อยบาทถ้วน");
    QTest::newRow("negative") << "-5.25" << QStringLiteral("ลบห้าบาทยี่สิบห้าสตางค์");
}

void TstThai::bahtText() {
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QCOMPARE(BahtText(amountOf(amount)), words);
}

// --- pick-list items -------------------------------------------------------------

void TstThai::itemParts_data() {
    // A pick-list item is key..name. ItemKey is the trimmed text before the first "..", ItemName
    // is the text after it, and ItemKeyNumber is the key read as a number and written back as
    // text.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyNumber");
    QTest::addColumn<QString>("name");
    QTest::newRow("category") << QStringLiteral("12..ค่าวัสดุ") << "12"
                              << "12" << QStringLiteral("ค่าวัสดุ");
    // Only the first ".." splits the item; the name keeps its own dots, dashes and colons.
    QTest::newRow("bank account with dots and colons")
        << QStringLiteral("3..123-4-56789 :: ออมทรัพย์") << "3"
        << "3" << QStringLiteral("123-4-56789 :: ออมทรัพย์");
    // With no ".." the key and the name are both the whole item.
    QTest::newRow("number only") << "7"
                                 << "7"
                                 << "7"
                                 << "7";
    QTest::newRow("surrounding blanks") << QStringLiteral("  12..ค่าวัสดุ ") << "12"
                                        << "12" << QStringLiteral("ค่าวัสดุ");
    // Extra dots directly after the ".." are dropped from the name, but a single dot inside the
    // name stays.
    QTest::newRow("extra dots after the key") << "5....name"
                                              << "5"
                                              << "5"
                                              << "name";
    QTest::newRow("single dot in the name") << "5..a.b"
                                            << "5"
                                            << "5"
                                            << "a.b";
    // ItemKeyNumber drops leading zeros, turning 007 into 7, and gives "0" both for a key that is
    // not a number and for an empty item.
    QTest::newRow("leading zeros") << "007..x"
                                   << "007"
                                   << "7"
                                   << "x";
    QTest::newRow("key is not a number") << "abc..x"
                                         << "abc"
                                         << "0"
                                         << "x";
    QTest::newRow("empty") << ""
                           << ""
                           << "0"
                           << "";
}

void TstThai::itemParts() {
    QFETCH(QString, item);
    QFETCH(QString, key);
    QFETCH(QString, keyNumber);
    QFETCH(QString, name);
    QCOMPARE(ItemKey(item), key);
    QCOMPARE(ItemKeyNumber(item), keyNumber);
    QCOMPARE(ItemName(item), name);
}

void TstThai::splitFirst_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("rest");
    // SplitFirst returns the text before the first separator and changes text in place to what
    // follows it, which is why the slot compares text after the call.
    QTest::newRow("single character") << "a,b,c"
                                      << ","
                                      << "a"
                                      << "b,c";
    // With a two-character separator the rows expect only one character to be removed: "a::b"
    // gives head "a" and rest ":b".
    QTest::newRow("two characters cut only the first") << "a::b"
                                                       << "::"
                                                       << "a"
                                                       << ":b";
    // A separator at the very start gives an empty head.
    QTest::newRow("separator first") << ",x"
                                     << ","
                                     << ""
                                     << "x";
    // With no separator the head is the whole text, and text is left empty.
    QTest::newRow("no separator") << "abc"
                                  << ","
                                  << "abc"
                                  << "";
    QTest::newRow("empty text") << ""
                                << ","
                                << ""
                                << "";
}

void TstThai::splitFirst() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, head);
    QFETCH(QString, rest);
    QCOMPARE(SplitFirst(text, separator), head);
    // text was passed by reference and now holds the rest.
    QCOMPARE(text, rest);
}

QTEST_MAIN(TstThai)
#include "tst_thai.moc"
