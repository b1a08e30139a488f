/*
 * Turns dates, amounts and item texts into the Thai forms the program shows and stores, and back
 * again. The calendar functions convert between QDate and Buddhist-era parts through DecodeDateBE
 * and EncodeDateBE, and the "YYYYMMDD" texts are built on these two. Amount formatting and amounts
 * in words work on the fixed-point units of Money. The helpers in the anonymous namespace read
 * digits into Thai number words and group digits by thousands. Nothing keeps state between calls.
 */
#include "thai.h"

namespace {

// Buddhist-era year minus Western year: 2024 + 543 = 2567.
constexpr int kBuddhistOffset = 543;

const QString kMonthFull[12] = {
    QStringLiteral("มกราคม"),  QStringLiteral("กุมภาพันธ์"),  QStringLiteral("มีนาคม"),
    QStringLiteral("เมษายน"),  QStringLiteral("พฤษภาคม"),  QStringLiteral("มิถุนายน"),
    QStringLiteral("กรกฎาคม"), QStringLiteral("สิงหาคม"),   QStringLiteral("กันยายน"),
    QStringLiteral("ตุลาคม"),   QStringLiteral("พฤศจิกายน"), QStringLiteral("ธันวาคม"),
};

const QString kMonthShort[12] = {
    QStringLiteral("ม.ค."), QStringLiteral("ก.พ."), QStringLiteral("มี.ค."), QStringLiteral("เม.ย."),
    QStringLiteral("พ.ค."), QStringLiteral("มิ.ย."), QStringLiteral("ก.ค."), QStringLiteral("ส.ค."),
    QStringLiteral("ก.ย."), QStringLiteral("ต.ค."), QStringLiteral("พ.ย."), QStringLiteral("ธ.ค."),
};

// Index 0 is never used: zero digits are skipped.
const QString kDigitWord[10] = {
    QStringLiteral(""),    QStringLiteral("หนึ่ง"), QStringLiteral("สอง"), QStringLiteral("สาม"),
    QStringLiteral("สี่"),   QStringLiteral("ห้า"),  QStringLiteral("หก"),  QStringLiteral("เจ็ด"),
    QStringLiteral("แปด"), QStringLiteral("เก้า"),
};

// Place words from the units (none) up to the millions.
const QString kPlaceWord[7] = {
    QStringLiteral(""),    QStringLiteral("สิบ"),  QStringLiteral("ร้อย"), QStringLiteral("พัน"),
    QStringLiteral("หมื่น"), QStringLiteral("แสน"), QStringLiteral("ล้าน"),
};

// Only '0' to '9' count, so Thai and other digits make IsNumeric fail.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads up to seven digits (0..9,999,999). `afterHigher` tells that a higher
// non-zero part was already read, so a lone units digit 1 becomes "เอ็ด".
QString wordsBelowTenMillion(quint64 n, bool afterHigher) {
    QString out;
    quint64 divisor = 1'000'000;
    // Walks the places from millions (6) down to units while the divisor shrinks tenfold, and a
    // zero digit adds nothing. A tens digit of 1 or 2 takes its own word with no digit word. So 21
    // gives "ยี่สิบ" then "เอ็ด", a lone 1 gives "หนึ่ง", and 101 gives "หนึ่งร้อยเอ็ด".
    for (int place = 6; place >= 0; --place, divisor /= 10) {
        const int d = int((n / divisor) % 10);
        if (d == 0) continue;
        if (place == 1 && d == 1) {
            out += QStringLiteral("สิบ");
        } else if (place == 1 && d == 2) {
            out += QStringLiteral("ยี่สิบ");
        } else if (place == 0 && d == 1 && (afterHigher || n >= 10)) {
            out += QStringLiteral("เอ็ด");
        } else {
            out += kDigitWord[d];
            out += kPlaceWord[place];
        }
    }
    return out;
}

// Ten million and more splits into the millions, read recursively and followed by "ล้าน", and the
// rest below a million, read as coming after a higher part. For example, 12,000,001 gives "สิบสอง"
// + "ล้าน" + "เอ็ด". Below ten million, the millions digit is read by wordsBelowTenMillion with
// its own "ล้าน".
QString wordsOf(quint64 n, bool afterHigher) {
    if (n >= 10'000'000) {
        return wordsOf(n / 1'000'000, afterHigher) + QStringLiteral("ล้าน") +
               wordsBelowTenMillion(n % 1'000'000, true);
    }
    return wordsBelowTenMillion(n, afterHigher);
}

// Puts a comma before each digit whose count of remaining digits is a multiple of three, so
// "1234567" becomes "1,234,567" and "123" stays as it is. The text must hold only digits.
QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += u',';
        out += digits[i];
    }
    return out;
}

} // namespace

// --- calendar ------------------------------------------------------------------

DateBE DecodeDateBE(const QDate& date) {
    // An invalid date gives all zeros, which DateToText and ThaiDateText test as year 0.
    if (!date.isValid()) return {};
    int year = date.year();
    // For example, 2024 becomes 2567, while 2567 is kept.
    if (year <= 2500) year += kBuddhistOffset;
    return {year, date.month(), date.day()};
}

QDate EncodeDateBE(int year, int month, int day) {
    // One zero part replaces all three parts with today's, not only that part.
    if (year == 0 || month == 0 || day == 0) {
        const DateBE today = DecodeDateBE(QDate::currentDate());
        year = today.year;
        month = today.month;
        day = today.day;
    }
    // Examples: 13 becomes 1, 12 becomes 0 and then 12, and -1 becomes 11.
    month %= 12;
    if (month <= 0) month += 12;
    // For example, 2567 becomes 2024.
    if (year > 2450) year -= kBuddhistOffset;
    return QDate(year, month, day);
}

QString DateToText(const QDate& date) {
    const DateBE be = DecodeDateBE(date);
    if (be.year == 0) return QString();
    // 31 January 2024 gives "25670131".
    return PadZero(be.year, 4) + PadZero(be.month, 2) + PadZero(be.day, 2);
}

QDate TextToDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !IsNumeric(t)) return QDate::currentDate();
    // A text shorter than eight characters leaves the month or day at 0, so EncodeDateBE gives
    // today's date.
    int year = t.mid(0, 4).toInt();
    const int month = t.mid(4, 2).toInt();
    const int day = t.mid(6, 2).toInt();
    // A Western "20240131" becomes 2567 here and 2024 again in EncodeDateBE; "25670131" passes
    // unchanged and reaches the same date.
    if (year < 2500) year += kBuddhistOffset;
    const QDate date = EncodeDateBE(year, month, day);
    return date.isValid() ? date : QDate::currentDate();
}

QString MonthName(int month, bool shortName) {
    if (month < 1 || month > 12) return QString();
    return shortName ? kMonthShort[month - 1] : kMonthFull[month - 1];
}

QString ThaiDateText(bool shortForm, const QDate& date) {
    DateBE be = DecodeDateBE(date);
    if (be.year == 0) return QString();
    if (be.year < 2445) be.year += kBuddhistOffset;
    if (shortForm) {
        // No space goes before the two-digit year, and the year is zero padded: 2507 gives "07".
        return QString::number(be.day) + u' ' + MonthName(be.month, true) +
               PadZero(be.year % 100, 2);
    }
    return QString::number(be.day) + u' ' + MonthName(be.month, false) + u' ' +
           QString::number(be.year);
}

QString DateTextDisplay(const QString& dateText) {
    if (dateText.trimmed().isEmpty()) return QString();
    // A text that is not blank but cannot be read shows today's date, because TextToDate falls
    // back to today.
    return ThaiDateText(true, TextToDate(dateText));
}

int DaysInclusive(const QDate& later, const QDate& earlier) {
    // daysTo counts from earlier to later, so the same day gives 1 and the next day gives 2.
    return int(earlier.daysTo(later)) + 1;
}

QString FiscalYearStartText(int fiscalYear) {
    // Fiscal year 2567 starts at "25661001", 1 October of the year before.
    return PadZero(fiscalYear - 1, 4) + QStringLiteral("1001");
}

// --- numbers and amounts ----------------------------------------------------------

bool IsNumeric(const QString& text) {
    const QString t = text.trimmed();
    // A lone sign, point or comma is not a number. An empty or all-space text is, because the loop
    // has nothing to reject. Commas anywhere else are refused by the loop.
    if (t.size() == 1 && (t[0] == u'.' || t[0] == u',' || t[0] == u'-' || t[0] == u'+'))
        return false;
    for (QChar c : t) {
        if (!isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') return false;
    }
    return true;
}

qint64 TextToInt(const QString& text) {
    QString t = text.trimmed();
    // Digits after the point are dropped, not rounded: "1,234.99" gives 1234. A text that
    // toLongLong cannot read gives 0.
    const qsizetype point = t.indexOf(u'.');
    if (point >= 0) t.truncate(point);
    t.remove(u',');
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? v : 0;
}

Money TextToMoney(const QString& text) {
    QString t = text;
    // Commas are removed before trimming, and a text that Money::parse refuses gives a zero Money.
    t.remove(u',');
    t = t.trimmed();
    if (auto m = Money::parse(t)) return *m;
    return Money();
}

QString FormatMoney(const QString& pattern, Money amount) {
    // The pattern is read for three things only: a comma before the point turns grouping on, each
    // '0' before it is a minimum integer digit, and each '0' or '#' after it is a decimal place.
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView intPattern =
        point >= 0 ? QStringView(pattern).left(point) : QStringView(pattern);
    const QStringView fracPattern =
        point >= 0 ? QStringView(pattern).mid(point + 1) : QStringView();

    const bool grouping = intPattern.contains(u',');
    int minIntDigits = 0;
    for (QChar c : intPattern)
        if (c == u'0') ++minIntDigits;
    int decimals = 0;
    for (QChar c : fracPattern)
        if (c == u'0' || c == u'#') ++decimals;

    // Amounts keep four decimals; more places in the pattern are plain zeros.
    const Money r = amount.rounded(Min(decimals, 4));
    // An amount that rounds to zero, such as 0.004 at two places, gives an empty text.
    if (r.isZero()) return QString();

    const qint64 units = r.abs().units();
    QString intText = QString::number(units / Money::Scale);
    // A zero whole part is dropped and returns only through the minimum digits: 0.25 gives "0.25"
    // with "0.00" but ".25" with "#.00".
    if (intText == u"0") intText.clear();
    if (intText.size() < minIntDigits) intText = intText.rightJustified(minIntDigits, u'0');
    if (grouping) intText = groupThousands(intText);

    QString out = intText;
    if (decimals > 0) {
        // The fraction always starts as four digits: fewer places cut it, and more places append
        // zeros.
        QString frac = PadZero(units % Money::Scale, 4);
        if (decimals < 4)
            frac.truncate(decimals);
        else
            frac = frac.leftJustified(decimals, u'0');
        out += u'.' + frac;
    }
    return r.isNegative() ? u'(' + out + u')' : out;
}

QString FormatAmount(Money amount) {
    return FormatMoney(QStringLiteral("###,###,###,##0.00"), amount);
}

QString FormatAmountText(const QString& text) {
    return FormatAmount(TextToMoney(text));
}

QString PadZero(qint64 number, int width) {
    if (number < 0) {
        // Keep the sign in front of the zeros: -5 in three places is "-05".
        const QString digits = QString::number(number).mid(1);
        return u'-' + digits.rightJustified(width - 1, u'0');
    }
    return QString::number(number).rightJustified(width, u'0');
}

// Zero reads "ศูนย์"; a negative number is read as its size after "ลบ".
QString ThaiNumberWords(qint64 n) {
    if (n == 0) return QStringLiteral("ศูนย์");
    // Negating in unsigned arithmetic keeps the smallest qint64 readable, where -n would overflow.
    if (n < 0) return QStringLiteral("ลบ") + wordsOf(0 - quint64(n), false);
    return wordsOf(quint64(n), false);
}

// The amount is rounded to whole satang before anything else, so an amount
// below half a satang reads "ศูนย์". Negative amounts read with "ลบ" in front.
QString BahtText(Money amount) {
    const Money r = amount.rounded(2);
    if (r.isZero()) return QStringLiteral("ศูนย์");

    const qint64 units = r.abs().units();
    const qint64 baht = units / Money::Scale;
    // The satang are the first two of the four fraction digits: 1.50 gives 1 baht and 50 satang,
    // read as "หนึ่งบาทห้าสิบสตางค์".
    const qint64 satang = (units % Money::Scale) / 100;

    QString text;
    if (r.isNegative()) text += QStringLiteral("ลบ");
    // With no whole baht, only the satang are read: 0.25 gives "ยี่สิบห้าสตางค์".
    if (baht != 0) text += wordsOf(quint64(baht), false) + QStringLiteral("บาท");
    // "ถ้วน" closes an amount with no satang: 100 gives "หนึ่งร้อยบาทถ้วน".
    if (satang != 0)
        text += wordsOf(quint64(satang), false) + QStringLiteral("สตางค์");
    else
        text += QStringLiteral("ถ้วน");
    return text;
}

// --- pick-list items -------------------------------------------------------------

QString ItemKey(const QString& item) {
    const QString t = item.trimmed();
    // An item reads as key, "..", name: "12..Cash" gives "12". Without "..", the whole trimmed
    // item is the key.
    const qsizetype sep = t.indexOf(QStringLiteral(".."));
    if (sep < 0) return t;
    return t.left(sep).trimmed();
}

QString ItemKeyNumber(const QString& item) {
    bool ok = false;
    const qint64 v = ItemKey(item).toLongLong(&ok);
    // A key that is not an integer gives "0", and "007..X" gives "7".
    return QString::number(ok ? v : 0);
}

QString ItemName(const QString& item) {
    const QString t = item.trimmed();
    qsizetype i = t.indexOf(QStringLiteral(".."));
    // Without "..", the item is returned as given, untrimmed.
    if (i < 0) return item;
    // Skips the whole run of dots, so "12...Cash" gives "Cash".
    while (i < t.size() && t[i] == u'.')
        ++i;
    return t.mid(i);
}

QString SplitFirst(QString& text, const QString& separator) {
    // An empty separator counts as not found.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (at < 0) {
        QString head = text;
        text.clear();
        return head;
    }
    const QString head = text.left(at);
    text.remove(0, at + 1);
    return head;
}
