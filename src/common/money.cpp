/*
 * Implements Money as a qint64 count of 1/10000 baht. Values are read from typed text or driver
 * values, rounded half away from zero, and written back as exact decimal text. Amounts outside the
 * accepted range raise OrvError with LimitMessage or OverflowMessage.
 */
#include "money.h"

#include "common/errors.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// kPow10[4 - d] is one rounding step at d decimals, e.g. 100 units for 2 decimals.
constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000};

// Largest magnitude we accept: keeps every sum of a year far from overflow.
constexpr qint64 kMaxUnits = 900'000'000'000'000'000LL; // 90 trillion baht

// An amount for a message: grouped, two decimals.
QString GroupedText(double baht) {
    return QLocale(QLocale::English).toString(baht, 'f', 2);
}

} // namespace

Money Money::rounded(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    // Example: 12345 units (1.2345) at 2 decimals gives step 100, (12345 + 50) / 100 * 100 =
    // 12300, i.e. 1.23; -12350 rounds on its magnitude to -12400.
    const qint64 step = kPow10[4 - decimals];
    qint64 a = m_units < 0 ? -m_units : m_units;
    qint64 q = (a + step / 2) / step * step;
    return Money(m_units < 0 ? -q : q);
}

// Scans a sign, then digits with at most one point, then an optional exponent; any character left
// over refuses the text, so "1,000" or "12 baht" yields nothing.
std::optional<Money> Money::parse(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Collect the significant digits as an integer with a decimal exponent.
    QString digits;
    int fracDigits = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            digits.append(c);
            if (seenPoint) ++fracDigits;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    int exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNeg = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            expNeg = text[i] == u'-';
            ++i;
        }
        bool anyExp = false;
        for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            anyExp = true;
            exponent = exponent * 10 + (text[i].unicode() - '0');
            if (exponent > 40) return std::nullopt;
        }
        if (!anyExp) return std::nullopt;
        if (expNeg) exponent = -exponent;
    }
    if (i != n) return std::nullopt;

    // value = digits * 10^(exponent - fracDigits); we want units = value * 10^4.
    int shift = exponent - fracDigits + 4;
    // Strip leading zeros to keep the integer small.
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == u'0')
        ++lead;
    digits = digits.mid(lead);

    // Digits beyond the unit position are dropped with rounding (half away from zero).
    bool roundUp = false;
    // Worked example "1.23456": digits 123456, five fractional digits, shift 0 - 5 + 4 = -1; the
    // dropped digit 6 sets roundUp, leaving 12345 and finally 12346 units.
    if (shift < 0) {
        const qsizetype drop = -shift;
        // When more digits would be dropped than exist, the first dropped position is an implied
        // leading zero, so the value becomes zero without rounding up.
        if (drop > digits.size()) {
            digits = QStringLiteral("0");
        } else {
            const QChar first = digits[digits.size() - drop];
            roundUp = first.unicode() >= '5';
            digits.chop(drop);
            if (digits.isEmpty()) digits = QStringLiteral("0");
        }
        shift = 0;
    }
    // More than 19 digits cannot fit a qint64; checking the count first keeps the accumulation
    // below from overflowing.
    if (digits.size() + shift > 19) return std::nullopt;
    qint64 v = 0;
    for (QChar c : digits) {
        v = v * 10 + (c.unicode() - '0');
        if (v > kMaxUnits) return std::nullopt;
    }
    // Example "2e3": digits 2, shift 3 + 4 = 7, so v becomes 20000000 units, i.e. 2000 baht.
    for (int k = 0; k < shift; ++k) {
        if (v > kMaxUnits / 10) return std::nullopt;
        v *= 10;
    }
    if (roundUp) ++v;
    // Rounding up can push a value sitting at kMaxUnits one past it, hence the second check.
    if (v > kMaxUnits) return std::nullopt;
    return Money(negative ? -v : v);
}

QString Money::toFixedString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const Money r = rounded(decimals);
    qint64 a = r.m_units < 0 ? -r.m_units : r.m_units;
    // Example: -12345 units at 2 decimals rounds to -12300; 12300 / 10000 gives 1 and (12300 %
    // 10000) / 100 gives 23, padded to two places: "-1.23".
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        const qint64 frac = (a % Scale) / kPow10[4 - decimals];
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    }
    if (r.m_units < 0) s.prepend(u'-');
    return s;
}

QString Money::toPlainString() const {
    QString s = toFixedString(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

Money Money::fromSqlValue(const QVariant& v) {
    // Null and invalid values read as zero, as does text that parse rejects.
    if (!v.isValid() || v.isNull()) return Money();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Money::fromBaht(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        const double scaled = d * double(Scale);
        // The limit is checked on the scaled double before llround, because an infinite, NaN or
        // huge double gives no usable integer; NaN and infinity show as "?".
        if (!std::isfinite(scaled) || std::fabs(scaled) >= double(LimitUnits))
            throw OrvError(
                LimitMessage.arg(std::isfinite(d) ? GroupedText(d) : QStringLiteral("?")));
        return Money(std::llround(scaled));
    }
    default: {
        const QString s = v.toString().trimmed();
        if (auto m = parse(s)) {
            if (!withinLimit(*m))
                throw OrvError(LimitMessage.arg(GroupedText(double(m->units()) / Scale)));
            return *m;
        }
        return Money();
    }
    }
}

QString Money::LimitText(Money m) {
    return LimitMessage.arg(GroupedText(double(m.m_units) / Scale));
}

QVariant Money::toSqlValue() const {
    if (!withinLimit(*this)) throw OrvError(LimitText(*this));
    return toFixedString(4);
}

const QString Money::LimitMessage =
    QStringLiteral("จำนวนเงิน %1 บาท เกินขอบเขตที่โปรแกรมบันทึกได้ (จำนวนเงินและยอดรวมทุกรายการต้องน้อยกว่า "
                   "100,000,000,000 บาท) โปรดตรวจสอบจำนวนเงินที่บันทึก");

const QString Money::OverflowMessage =
    QStringLiteral("จำนวนเงินเกินขอบเขตที่โปรแกรมคำนวณได้ โปรดตรวจสอบจำนวนเงินที่บันทึก");

void Money::Overflow() {
    throw OrvError(OverflowMessage);
}

char* toString(const Money& m) {
    const QByteArray b = m.toFixedString(4).toUtf8();
    // The buffer comes from new[]; its caller owns it.
    char* out = new char[size_t(b.size()) + 1];
    std::memcpy(out, b.constData(), size_t(b.size()) + 1);
    return out;
}
