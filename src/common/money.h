#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

// An amount of baht as an exact count of 1/10000 baht. Never a double.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static constexpr Money fromBaht(qint64 baht) {
        qint64 r = 0;
        if (__builtin_mul_overflow(baht, Scale, &r)) Overflow();
        return Money(r);
    }

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }
    constexpr Money abs() const { return m_units < 0 ? -*this : *this; }

    // Whole baht, truncated toward zero.
    constexpr qint64 wholeBaht() const { return m_units / Scale; }

    // Rounds half away from zero to the given number of decimals (0..4).
    Money rounded(int decimals) const;

    // Parses a plain decimal number: optional sign, digits, optional point and
    // digits, optional exponent. Digits past the fourth decimal round half away
    // from zero. Returns nothing for anything else (grouping commas included)
    // or for a value outside the range of the type.
    static std::optional<Money> parse(QStringView text);

    // Plain decimal text without grouping, trailing zeros dropped: "1234.5", "-0.25", "0".
    QString toPlainString() const;
    // Fixed decimals (rounded half away from zero), no grouping: "1234.50".
    QString toFixedString(int decimals = 4) const;

    // Reads a value that a database driver returned for a DECIMAL column or
    // sum: exact text, an integer, or the driver's double (which is converted
    // at once to the nearest 1/10000; exact for every amount the columns hold).
    static Money fromSqlValue(const QVariant& v);
    // What statements bind for an amount: its exact decimal text. An amount
    // at or past the limit below is refused (OrvError, LimitMessage).
    QVariant toSqlValue() const;

    // Every amount the program stores or reads, balances and sums included,
    // stays below 100,000,000,000 baht. The Firebird driver hands a decimal
    // over as a double both ways (a bound amount is scaled from one and a
    // read one is divided into one); below this limit the double is within
    // 0.15 of a 1/10000 of the exact amount, so every amount written is
    // stored and read back exactly. Far above it (from about 450,000,000,000
    // baht) the doubles no longer tell neighbouring amounts apart.
    static constexpr qint64 LimitUnits = 1'000'000'000'000'000LL;
    static constexpr bool withinLimit(Money m) {
        return m.m_units < LimitUnits && m.m_units > -LimitUnits;
    }
    // %1: the amount, grouped, two decimals.
    static const QString LimitMessage;
    // LimitMessage for the amount.
    static QString LimitText(Money m);

    // Checked: a result past the range is an error (OrvError), never a
    // wrapped value that would be stored as a plausible wrong amount.
    friend constexpr Money operator+(Money a, Money b) {
        qint64 r = 0;
        if (__builtin_add_overflow(a.m_units, b.m_units, &r)) Overflow();
        return Money(r);
    }
    friend constexpr Money operator-(Money a, Money b) {
        qint64 r = 0;
        if (__builtin_sub_overflow(a.m_units, b.m_units, &r)) Overflow();
        return Money(r);
    }
    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }
    friend constexpr auto operator<=>(Money a, Money b) = default;
    friend constexpr bool operator==(Money a, Money b) = default;

    // The message of an amount out of range.
    static const QString OverflowMessage;

private:
    [[noreturn]] static void Overflow();
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)

// For QCOMPARE and debug output.
char* toString(const Money& m);
