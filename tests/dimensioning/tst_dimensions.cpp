// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimensions.h"

#include <QTest>

#include <limits>

// Checks ComputeDimensions against a table of frequencies, each with the twelve values it must
// give, down to the last bit. Qt Test runs the data function first, then the test function once
// for each row, and the columns pass between them by name. This declaration lets a DimensionSet
// travel in such a column.
Q_DECLARE_METATYPE(DimensionSet)

class TestDimensions : public QObject
{
    Q_OBJECT

private slots:
    void computesEveryField_data();
    void computesEveryField();
};

void TestDimensions::computesEveryField_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<DimensionSet>("expected");

    // Exact doubles: each rounded value is the double nearest its hundredth,
    // and Longueur is whatever the double sum of those gives.
    QTest::newRow("144 MHz: total of rounded spacings, not rounded total 147.92")
        << 144.0
        << DimensionSet{83.33, 86.81, 90.28, 95.83, 99.31, 104.17, 41.67, 31.25, 20.83, 20.83, 33.33, 147.91};
    QTest::newRow("50 MHz: whole numbers")
        << 50.0 << DimensionSet{240, 250, 260, 276, 286, 300, 120, 90, 60, 60, 96, 426};
    // The rounded spacings, 4.63 + 3.47 + 2.31 + 2.31 + 3.7, give 16.42.
    QTest::newRow("1296 MHz: 16.42, where the exact total rounds to 16.44")
        << 1296.0
        << DimensionSet{9.26, 9.65, 10.03, 10.65, 11.03, 11.57, 4.63, 3.47, 2.31, 2.31, 3.7, 16.42};
    // Rounding the sum once more would give 49.3, a different double, and fail this row.
    QTest::newRow("432 MHz: the sum is not rounded again")
        << 432.0
        << DimensionSet{27.78, 28.94, 30.09, 31.94, 33.1, 34.72, 13.89, 10.42, 6.94, 6.94, 11.11,
                        49.300000000000004};
    // 78.125 and 28.125 are exact in binary, so they are true ties: they must give 78.13 and
    // 28.13, where rounding half to even would give 78.12 and 28.12.
    QTest::newRow("160 MHz: exact halves go up")
        << 160.0
        << DimensionSet{75, 78.13, 81.25, 86.25, 89.38, 93.75, 37.5, 28.13, 18.75, 18.75, 30, 133.13};
    QTest::newRow("28.5 MHz")
        << 28.5
        << DimensionSet{421.05, 438.6, 456.14, 484.21, 501.75, 526.32, 210.53, 157.89, 105.26, 105.26,
                        168.42, 747.3599999999999};
    QTest::newRow("10368 MHz: dimensions below 1 cm")
        << 10368.0
        << DimensionSet{1.16, 1.21, 1.25, 1.33, 1.38, 1.45, 0.58, 0.43, 0.29, 0.29, 0.46,
                        2.0500000000000003};
    QTest::newRow("1e-20 MHz: dimensions of whole centimetres are left as they are")
        << 1e-20
        << DimensionSet{1.2e+24, 1.25e+24, 1.3e+24, 1.38e+24, 1.4300000000000002e+24, 1.5e+24, 6e+23,
                        4.5e+23, 3e+23, 3e+23, 4.8e+23, 2.13e+24};
    // The first value, 1e307, times 100 would pass the largest double, about 1.8e308, while the
    // value itself and the total still fit.
    QTest::newRow("1.2e-303 MHz: counting in hundredths would overflow")
        << 1.2e-303
        << DimensionSet{1e+307, 1.0416666666666666e+307, 1.0833333333333332e+307, 1.1500000000000002e+307,
                        1.1916666666666666e+307, 1.25e+307, 5e+306, 3.75e+306, 2.5e+306, 2.5e+306,
                        3.9999999999999994e+306, 1.7749999999999997e+307};
    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("1e-310 MHz: beyond the range of a double")
        << 1e-310 << DimensionSet{inf, inf, inf, inf, inf, inf, inf, inf, inf, inf, inf, inf};
    QTest::newRow("an infinite frequency: nothing to build") << inf << DimensionSet{};
    QTest::newRow("0.1357 MHz: hundreds of metres")
        << 0.1357
        << DimensionSet{88430.36, 92114.96, 95799.56, 101694.92, 105379.51, 110537.95, 44215.18,
                        33161.39, 22107.59, 22107.59, 35372.14, 156963.89};
}

void TestDimensions::computesEveryField()
{
    QFETCH(double, frequency);
    QFETCH(DimensionSet, expected);

    const DimensionSet actual = ComputeDimensions(frequency);
    // QCOMPARE would not do here: it compares doubles with a tolerance, and would take 49.3 for
    // 49.300000000000004. Plain equality also holds between two infinities, which the 1e-310 row
    // needs.
    for (const auto &[name, value] : kDimensionFields) {
        // Exact comparison; a difference is shown to 17 digits.
        QVERIFY2(actual.*value == expected.*value,
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(QLatin1String(name.data(), qsizetype(name.size())))
                                .arg(actual.*value, 0, 'g', 17)
                                .arg(expected.*value, 0, 'g', 17)));
    }
    // Reached only when every field matched, so it also catches a row whose own EC and ED differ.
    QCOMPARE(actual.EC, actual.ED);
}

QTEST_APPLESS_MAIN(TestDimensions)
#include "tst_dimensions.moc"
