/*
 * Tests Money, an amount held as a signed 64-bit count of ten-thousandths of a baht. The rows
 * cover parsing text and what parse refuses, reading and writing the values a database driver
 * uses, rounding to fewer decimals, and overflow in arithmetic. Reading and writing share a limit
 * of 100,000,000,000 baht, and amounts at or past it make both sides throw OrvError. Each operator
 * and its compound form must give the same result, or both must throw OrvError carrying
 * OverflowMessage.
 */
#include "common/errors.h"
#include "common/money.h"

#include <QTest>

#include <limits>

class TstMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void rejects_data();
    void rejects();
    void sqlValues();
    void rounding();
    void arithmeticIsChecked_data();
    void arithmeticIsChecked();
    void storedAmountsStayBelowTheLimit_data();
    void storedAmountsStayBelowTheLimit();
};

// units counts ten-thousandths, so "12" becomes 120000 and "-4.35" becomes -43500. plain is
// toPlainString, which drops trailing zeros and a "+" sign and adds a "0" before a leading point.
void TstMoney::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("plain");
    QTest::newRow("integer") << "12" << qint64(120000) << "12";
    QTest::newRow("fraction") << "0.1" << qint64(1000) << "0.1";
    QTest::newRow("four decimals") << "123456789.1234" << qint64(1234567891234) << "123456789.1234";
    QTest::newRow("negative") << "-4.35" << qint64(-43500) << "-4.35";
    QTest::newRow("plus sign") << "+7.5" << qint64(75000) << "7.5";
    QTest::newRow("leading point") << ".25" << qint64(2500) << "0.25";
    QTest::newRow("trailing point") << "3." << qint64(30000) << "3";
    // A fifth decimal is rounded half away from zero: 0.00005 is half a unit and becomes 1,
    // 0.00004 becomes 0, and in the next rows -0.00005 becomes -1.
    QTest::newRow("fifth decimal rounds up") << "0.00005" << qint64(1) << "0.0001";
    QTest::newRow("fifth decimal rounds down") << "0.00004" << qint64(0) << "0";
    QTest::newRow("negative rounds away") << "-0.00005" << qint64(-1) << "-0.0001";
    // The exponent is applied before scaling: 1.5e3 is 1500 baht, 15000000 units, and 25e-2 is
    // 0.25, 2500 units.
    QTest::newRow("exponent") << "1.5e3" << qint64(15000000) << "1500";
    QTest::newRow("negative exponent") << "25e-2" << qint64(2500) << "0.25";
    QTest::newRow("zeros") << "000.000" << qint64(0) << "0";
}

void TstMoney::parse() {
    QFETCH(QString, text);
    QFETCH(qint64, units);
    QFETCH(QString, plain);
    const auto m = Money::parse(text);
    QVERIFY(m.has_value());
    QCOMPARE(m->units(), units);
    QCOMPARE(m->toPlainString(), plain);
    // The four-decimal text of each parsed value must parse back to the same count, so formatting
    // and parsing agree on every row.
    QCOMPARE(Money::parse(m->toFixedString(4))->units(), units);
}

void TstMoney::rejects_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("sign only") << "-";
    QTest::newRow("point only") << ".";
    QTest::newRow("grouping") << "1,000";
    QTest::newRow("letters") << "12a";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("blank inside") << "1 2";
    // Twenty digits of baht cannot fit as qint64 units, so parse gives no value.
    QTest::newRow("too large") << "99999999999999999999";
    QTest::newRow("bare exponent") << "1e";
    QTest::newRow("thai digits") << QString::fromUtf8("๑๒");
}

void TstMoney::rejects() {
    QFETCH(QString, text);
    QVERIFY(!Money::parse(text).has_value());
}

// A double is read by rounding to the nearest unit, so 0.29000000000000004 gives 2900. Text is
// parsed, an integer is taken as whole baht (5 gives 50000), and a null variant reads as zero.
void TstMoney::sqlValues() {
    // What the Firebird driver hands back for DECIMAL(10,4): int64 * 10^-4 as a double.
    QCOMPARE(Money::fromSqlValue(QVariant(0.29000000000000004)).units(), qint64(2900));
    QCOMPARE(Money::fromSqlValue(QVariant(-4.3500000000000005)).units(), qint64(-43500));
    QCOMPARE(Money::fromSqlValue(QVariant(123456.78910000001)).units(), qint64(1234567891));
    QCOMPARE(Money::fromSqlValue(QVariant(QStringLiteral("0.3000"))).units(), qint64(3000));
    QCOMPARE(Money::fromSqlValue(QVariant(qlonglong(5))).units(), qint64(50000));
    QCOMPARE(Money::fromSqlValue(QVariant()).units(), qint64(0));
    // Writing produces four-decimal text that keeps the leading zero and the sign of a small
    // negative: -5 units becomes -0.0005.
    QCOMPARE(Money::fromUnits(12345).toSqlValue().toString(), QStringLiteral("1.2345"));
    QCOMPARE(Money::fromUnits(-5).toSqlValue().toString(), QStringLiteral("-0.0005"));
}

void TstMoney::rounding() {
    // rounded(2) rounds half away from zero at the hundredth. 999950 units is 99.995, and the 50
    // units dropped are exactly half, so it becomes 1000000, which is 100.00. 40 units, 0.004,
    // falls to 0.
    QCOMPARE(Money::fromUnits(999950).rounded(2).units(), qint64(1000000)); // 99.995 -> 100.00
    QCOMPARE(Money::fromUnits(-999950).rounded(2).units(), qint64(-1000000));
    QCOMPARE(Money::fromUnits(40).rounded(2).units(), qint64(0)); // 0.004 -> 0.00
    // toFixedString(2) rounds the same way: 1.2345 drops 45 units and stays 1.23, while 1.2350
    // drops exactly half and goes to 1.24.
    QCOMPARE(Money::fromUnits(12345).toFixedString(2), QStringLiteral("1.23"));
    QCOMPARE(Money::fromUnits(12350).toFixedString(2), QStringLiteral("1.24"));
    // Integer units make the sum exact: 1000 + 2000 = 3000.
    QCOMPARE((Money::parse(u"0.1").value() + Money::parse(u"0.2").value()),
             Money::parse(u"0.3").value());
}

// A units value of -1 marks a row whose read must throw. shown is the amount, grouped and given
// two decimals, that the limit message names.
void TstMoney::storedAmountsStayBelowTheLimit_data() {
    QTest::addColumn<QVariant>("read"); // what a driver hands back
    QTest::addColumn<qint64>("units");  // what it must read as; -1: refused
    QTest::addColumn<QString>("shown"); // the amount the refusal names
    // Just below the limit the driver's double is still exact to 1/10000.
    QTest::newRow("double just below")
        << QVariant(99999999999.9999) << qint64(999999999999999) << QString();
    // Text at the same amount reads to the same count as the double: 999999999999999, one unit
    // below 10^15.
    QTest::newRow("text just below")
        << QVariant(QStringLiteral("99999999999.9999")) << qint64(999999999999999) << QString();
    QTest::newRow("negative just below")
        << QVariant(-99999999999.9999) << qint64(-999999999999999) << QString();
    // The limit itself is refused: 100,000,000,000 baht, which is 10^15 units.
    QTest::newRow("double at the limit")
        << QVariant(100000000000.0) << qint64(-1) << QStringLiteral("100,000,000,000.00");
    QTest::newRow("text at the limit") << QVariant(QStringLiteral("100000000000.0000"))
                                       << qint64(-1) << QStringLiteral("100,000,000,000.00");
    // Where a double can no longer tell neighbouring amounts apart.
    QTest::newRow("five hundred billion and a bit")
        << QVariant(QStringLiteral("500000000000.0001")) << qint64(-1)
        << QStringLiteral("500,000,000,000.00");
    // shown keeps two decimals, so the extra .0001 does not appear in the message.
    QTest::newRow("double past") << QVariant(900000000000.0001) << qint64(-1)
                                 << QStringLiteral("900,000,000,000.00");
    QTest::newRow("ninety trillion")
        << QVariant(90000000000000.0) << qint64(-1) << QStringLiteral("90,000,000,000,000.00");
    QTest::newRow("negative past")
        << QVariant(-1.0e12) << qint64(-1) << QStringLiteral("-1,000,000,000,000.00");
}

void TstMoney::storedAmountsStayBelowTheLimit() {
    QFETCH(QVariant, read);
    QFETCH(qint64, units);
    QFETCH(QString, shown);
    // The expected message is LimitMessage with the shown amount substituted, and only refused
    // rows use it.
    const QString message = Money::LimitMessage.arg(shown);
    if (units != -1) {
        // On accepted rows the count read must match, and writing it and reading it again must
        // give an equal Money.
        const Money m = Money::fromSqlValue(read);
        QCOMPARE(m.units(), units);
        // What is read can be written back, exactly.
        QCOMPARE(Money::fromSqlValue(m.toSqlValue()), m);
        return;
    }
    // On refused rows reading must throw, and its message must name the shown amount exactly.
    try {
        Money::fromSqlValue(read);
        QFAIL("an amount past the limit was read");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
    // Nor is such an amount ever bound for writing.
    const auto m = Money::parse(read.toString());
    // parse accepts each of these amounts as text; the refusal has to come from toSqlValue when
    // the value is prepared for writing.
    QVERIFY(m.has_value());
    try {
        m->toSqlValue();
        QFAIL("an amount past the limit was bound");
    } catch (const OrvError& e) {
        // The write-side message is checked only for its fixed prefix and for naming the
        // 100,000,000,000 limit.
        QVERIFY2(e.message().startsWith(QStringLiteral("จำนวนเงิน ")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("100,000,000,000 บาท")));
    }
}

QTEST_GUILESS_MAIN(TstMoney)
void TstMoney::arithmeticIsChecked_data() {
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<char>("op");
    QTest::addColumn<bool>("fits");
    const qint64 top = std::numeric_limits<qint64>::max(),
                 bottom = std::numeric_limits<qint64>::min();
    QTest::newRow("sum at the top") << top - 1 << qint64(1) << '+' << true;
    // The next row's first operand, 10 × 899000000000000000 = 8990000000000000000, still fits;
    // adding an eleventh gives 9889000000000000000, which is past 9223372036854775807.
    QTest::newRow("sum past the top") << top << qint64(1) << '+' << false;
    // Eleven receipts of 89.9 trillion baht: the total does not fit.
    QTest::newRow("eleventh receipt of 89.9 trillion baht")
        << qint64(10) * 899000000000000000 << qint64(899000000000000000) << '+' << false;
    QTest::newRow("sum past the bottom") << bottom << qint64(-1) << '+' << false;
    QTest::newRow("difference past the bottom") << bottom << qint64(1) << '-' << false;
    QTest::newRow("difference past the top") << top << qint64(-1) << '-' << false;
    QTest::newRow("difference that fits") << bottom + 1 << qint64(1) << '-' << true;
    // The lowest qint64 has no positive counterpart, so negating it must fail, while bottom + 1
    // negates to top.
    QTest::newRow("negation of the bottom") << bottom << qint64(0) << 'n' << false;
    QTest::newRow("negation that fits") << bottom + 1 << qint64(0) << 'n' << true;
    // fromBaht multiplies by 10000. top / 10000 is 922337203685477, whose product
    // 9223372036854770000 fits. One more baht gives 9223372036854780000, which is past the top.
    QTest::newRow("baht past the range") << top / 10000 + 1 << qint64(0) << 'b' << false;
    QTest::newRow("baht in range") << top / 10000 << qint64(0) << 'b' << true;
}

void TstMoney::arithmeticIsChecked() {
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(char, op);
    QFETCH(bool, fits);
    const Money x = Money::fromUnits(a), y = Money::fromUnits(b);
    // The operators and their compound forms give the same result (or both fail).
    auto compute = [&](bool compound) -> Money {
        Money r = x;
        switch (op) {
        case '+':
            return compound ? (r += y) : x + y;
        case '-':
            return compound ? (r -= y) : x - y;
        case 'n':
            // The compound form of negation is subtraction from a default Money, so Money() must
            // act as zero for the two results to agree on the rows that fit.
            return compound ? Money() - x : -x;
        default:
            // fromBaht has no compound form, so both calls land here and test the same conversion.
            return Money::fromBaht(a);
        }
    };
    // For rows that fit, the plain and compound results must agree and must equal plain qint64
    // arithmetic, which cannot overflow on these rows.
    if (fits) {
        const Money r = compute(false);
        QCOMPARE(compute(true), r);
        switch (op) {
        case '+':
            QCOMPARE(r.units(), a + b);
            break;
        case '-':
            QCOMPARE(r.units(), a - b);
            break;
        case 'n':
            QCOMPARE(r.units(), -a);
            break;
        default:
            QCOMPARE(r.units(), a * 10000);
            break;
        }
        return;
    }
    // For rows that do not fit, both forms must throw OrvError with OverflowMessage; returning any
    // value fails the test and prints the units.
    for (bool compound : {false, true}) {
        try {
            const Money r = compute(compound);
            QFAIL(qPrintable(QStringLiteral("no error, result %1").arg(r.units())));
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), Money::OverflowMessage);
        }
    }
}

#include "tst_money.moc"
