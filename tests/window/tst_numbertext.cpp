// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <clocale>
#include <limits>

namespace {
// Expected where a number is too large for a double, with a minus sign for negative ones.
constexpr double inf = std::numeric_limits<double>::infinity();
}

// Checks both directions between text and numbers: leadingNumber reads a double from the start of
// what was typed, and numberText writes one for a given locale. Reading accepts only a point as
// decimal mark, whatever the locale, while writing follows the locale's mark. Most cases are table
// rows; the process locale has a test of its own because it changes state shared by the whole
// process and must put it back.
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void readsTheLeadingNumber_data();
    void readsTheLeadingNumber();
    void readsAPointWhateverTheProcessLocale();
    void writesPlainDecimal_data();
    void writesPlainDecimal();
};

void TestNumberText::readsTheLeadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("whole") << "144" << 144.0;
    QTest::newRow("point") << "144.5" << 144.5;
    QTest::newRow("leading blanks") << "  \t144.5" << 144.5;
    QTest::newRow("trailing unit") << "144.5 MHz" << 144.5;
    QTest::newRow("comma ends the number") << "144,5" << 144.0;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("plus sign") << "+50" << 50.0;
    QTest::newRow("minus sign") << "-144" << -144.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "7." << 7.0;
    QTest::newRow("leading zeros") << "000432" << 432.0;
    // Reading stops at the "e", so the result is 1 and not 1000.
    QTest::newRow("no exponent") << "1e3" << 1.0;
    // The zero is read and the "x" ends the number; a reader that knows hexadecimal, as strtod
    // does, would give 16.
    QTest::newRow("no radix prefix") << "0x10" << 0.0;
    QTest::newRow("no blank inside") << "14 4" << 14.0;
    QTest::newRow("no blank after the sign") << "- 5" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("letters first") << "abc" << 0.0;
    QTest::newRow("unit first") << "MHz 144" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("lone sign") << "-" << 0.0;
    QTest::newRow("correctly rounded") << "0.1" << 0.1;
    QTest::newRow("sign and point only") << "-." << 0.0;
    QTest::newRow("sign and point first") << "+.5" << 0.5;
    // The final 1 is far below what a double near 144 can tell apart, so the nearest value is
    // exactly 144.
    QTest::newRow("hundreds of decimals")
        << "144." + QString(300, u'0') + "1" << 144.0;
    QTest::newRow("beyond the largest double") << "1" + QString(400, u'0') << inf;
    QTest::newRow("below the smallest double") << "0." + QString(400, u'0') + "1" << 0.0;
    QTest::newRow("negative, beyond the largest double") << "-1" + QString(400, u'0') << -inf;
    // With 323 zeros after the point, the 5 stands at the 324th decimal: 5e-324, the smallest
    // double above zero.
    QTest::newRow("smallest double, denormal") << "0." + QString(323, u'0') + "5" << 5e-324;
    QTest::newRow("no-break space is no blank") << QString::fromUtf16(u"\u00A0144") << 0.0;
    QTest::newRow("no-break space ends it") << QString::fromUtf16(u"144\u00A0MHz") << 144.0;
    // QChar::isDigit accepts these and the Arabic-Indic ones below, so the reader has to test for
    // 0 to 9 itself.
    QTest::newRow("full-width digits are no digits") << QString::fromUtf16(u"\uFF11\uFF14\uFF14") << 0.0;
    QTest::newRow("Arabic-Indic digits are no digits") << QString::fromUtf16(u"\u0661\u0664\u0664") << 0.0;
    QTest::newRow("full-width digit ends it") << QString::fromUtf16(u"14\uFF14") << 14.0;
    QTest::newRow("control character first") << QString::fromUtf16(u"\u0007144") << 0.0;
    // The octal escape takes three digits at most, so this is 144, a null and a 5. The explicit
    // length of 5 keeps what follows the null.
    QTest::newRow("null character ends it") << QStringView(u"144\0005", 5).toString() << 144.0;
    QTest::newRow("line feed is no blank") << "\n144" << 0.0;
    // The longest text a one-line box holds.
    QTest::newRow("longest text, one huge number") << "1" + QString(32766, u'0') << inf;
    // The point and the 2 leave room for 32765 digits in 32767 characters. The expected value is
    // the double nearest to that long fraction.
    QTest::newRow("longest text, digits after the point") << "2." + QString(32765, u'5') << 2.5555555555555554;
    QTest::newRow("longest text, blanks first") << QString(32764, u' ') + "432" << 432.0;
}

void TestNumberText::readsTheLeadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);

    const double actual = leadingNumber(text);
    // Compared exactly, since QCOMPARE allows doubles a small difference and would hide a wrong
    // last digit. Seventeen digits are enough to tell any two doubles apart in the message.
    QVERIFY2(actual == expected, qPrintable(QString::number(actual, 'g', 17)));
}

// Qt applications take the user's C locale, in which strtod would want a
// comma. The test set-up makes a French one (LOCPATH); Windows's C runtime
// has its own, named in its own way.
void TestNumberText::readsAPointWhateverTheProcessLocale()
{
    // Copied, because the string setlocale returns may be overwritten by the next call. Passing
    // null only asks for the current locale.
    const QByteArray saved = std::setlocale(LC_NUMERIC, nullptr);
    // Runs on every way out, including the early return of a failed check, so later tests do not
    // inherit the French locale.
    const auto restore = qScopeGuard([&saved] { std::setlocale(LC_NUMERIC, saved.constData()); });
    QVERIFY2(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") || std::setlocale(LC_NUMERIC, "French_France"),
             "no French C locale: see LOCPATH");
    // Makes sure that the comma is really in force; without it the checks below would prove
    // nothing.
    QCOMPARE(*std::localeconv()->decimal_point, ',');
    // A reader that followed the process locale would get these two the wrong way round: 144 here
    // and 144.5 for the comma.
    const double value = leadingNumber(u"144.5");
    const double withComma = leadingNumber(u"144,5");
    QCOMPARE(value, 144.5);
    QCOMPARE(withComma, 144.0);
}

void TestNumberText::writesPlainDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("french");

    QTest::newRow("zero") << 0.0 << "0" << "0";
    QTest::newRow("whole") << 240.0 << "240" << "240";
    QTest::newRow("one decimal") << 95.5 << "95.5" << "95,5";
    QTest::newRow("two decimals") << 83.33 << "83.33" << "83,33";
    QTest::newRow("below one") << 0.29 << "0.29" << "0,29";
    QTest::newRow("one hundredth") << 0.01 << "0.01" << "0,01";
    QTest::newRow("half a hundredth") << 0.005 << "0.005" << "0,005";
    QTest::newRow("hundredths, 15 digits") << 9999999999999.99 << "9999999999999.99" << "9999999999999,99";
    QTest::newRow("whole, 14 digits") << 12345678901234.0 << "12345678901234" << "12345678901234";
    // Fifteen significant digits give 49.3000000000000, and the trailing zeros are dropped. The
    // noise of a floating-point sum lies beyond the fifteenth digit.
    QTest::newRow("sum shown to 15 digits") << 49.300000000000004 << "49.3" << "49,3";
    QTest::newRow("sum below the hundredth") << 747.3599999999999 << "747.36" << "747,36";
    QTest::newRow("thousands, never grouped") << 156963.89 << "156963.89" << "156963,89";
    QTest::newRow("whole thousands") << 3000.0 << "3000" << "3000";
    QTest::newRow("15 digits") << 123456789012.34 << "123456789012.34" << "123456789012,34";
    QTest::newRow("largest plain") << 999999999999999.0 << "999999999999999" << "999999999999999";
    QTest::newRow("tiny") << 0.000012 << "0.000012" << "0,000012";
    QTest::newRow("1e15, past plain decimal") << 1e15 << "1E+15" << "1E+15";
    // Below 1e15, but its sixteen digits round up to it at fifteen. The choice of notation must
    // therefore follow the rounded value, or sixteen plain digits would appear.
    QTest::newRow("rounds up to 1e15") << 999999999999999.9 << "1E+15" << "1E+15";
    QTest::newRow("huge, with a fraction") << 1.4300000000000002e+24 << "1.43E+24" << "1,43E+24";
    // Rounding to fifteen digits goes up here, slightly past the largest double, so this text is
    // not meant to be read back.
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.79769313486232E+308"
                                    << "1,79769313486232E+308";
    QTest::newRow("infinite") << inf << "\u221E" << "\u221E";
}

void TestNumberText::writesPlainDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, point);
    QFETCH(QString, french);

    QCOMPARE(numberText(value, QLocale::c()), point);
    // This locale groups thousands by default, so matching the C locale's text shows that grouping
    // is turned off.
    QCOMPARE(numberText(value, QLocale(QLocale::English, QLocale::UnitedStates)), point);
    QCOMPARE(numberText(value, QLocale(QLocale::French, QLocale::France)), french);
}

// No application object is made: neither function needs one.
QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
