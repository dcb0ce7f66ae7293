// SPDX-License-Identifier: GPL-3.0-or-later
#include "heapinuse.h"
#include "vesk.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A long session at the window: whatever one "Calculer" takes, it gives back.
// Under the leak checker, anything it loses fails the run at exit.
class TestRepeatedCalculation : public QObject
{
    Q_OBJECT

private slots:
    void tenThousandClicksHoldNoMoreMemory();
};

void TestRepeatedCalculation::tenThousandClicksHoldNoMoreMemory()
{
    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    vesk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vesk));
    auto *freq = vesk.findChild<QLineEdit *>(QStringLiteral("Freq"));
    auto *calculer = vesk.findChild<QPushButton *>(QStringLiteral("Command1"));
    const QStringList texts{"144", "0.00000000000000000001", "abc", "432", "7.05 MHz", ""};

    auto clicks = [&](int count) {
        for (int i = 0; i < count; ++i) {
            freq->setText(texts[i % texts.size()]);
            QTest::mouseClick(calculer, Qt::LeftButton);
            if (i % 100 == 0)
                QCoreApplication::processEvents(); // let the window repaint, as a user would see it
        }
        QCoreApplication::processEvents();
    };

    clicks(600); // caches, fonts and glyphs settle first
    const std::size_t before = heapInUse();
    {
        // The measure itself: it sees a block this test holds, or the check
        // below would pass on a number that never moves.
        char *volatile block = new char[64 * 1024];
        QVERIFY2(heapInUse() >= before + 64 * 1024, "the heap measure does not see a new block");
        delete[] block;
    }
    const int childrenBefore = int(vesk.findChildren<QObject *>().size());
    clicks(10000);
    const std::size_t after = heapInUse();

    QCOMPARE(int(vesk.findChildren<QObject *>().size()), childrenBefore);
    QCOMPARE(vesk.findChild<QLabel *>(QStringLiteral("Longueur"))->text(), QStringLiteral("49,3")); // the last text was "432"
    // A few kilobytes of allocator slack, never a per-click growth.
    const qint64 growth = qint64(after) - qint64(before);
    QVERIFY2(growth < 16 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(growth)));
}

QTEST_MAIN(TestRepeatedCalculation)
#include "tst_repeatedcalculation.moc"
