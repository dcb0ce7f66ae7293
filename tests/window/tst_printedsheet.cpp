// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "frequencytexts.h"
#include "typecalculate.h"

#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The sheet as a PDF reader shows it: read back with poppler's tools.
class TestPrintedSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsTheTextAndThePicture();
    void tableReadsAtArmsLength();
    void pictureReadsAtArmsLength();

private:
    struct Word
    {
        QRectF box; // in points from the page's corner
        QString text;
    };

    QTemporaryDir m_folder;
    QString m_pdf;
    // The part of the window the picture covers.
    QRect m_shownPicture;
    // Where the page can be printed on, in points, as the printer says.
    QRectF m_printable;
    // The page as a reader shows it, at one pixel per point.
    QImage m_page;
    // Each word where a reader sees it.
    QList<Word> m_words;
};

namespace {

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program),
               qPrintable(process.error() == QProcess::FailedToStart
                              ? process.errorString()
                              : QString::fromLocal8Bit(process.readAllStandardError().simplified())));
    return process.readAllStandardOutput();
}

// The text of the values in the table and in the picture, at arm's length
// in the workshop: the height of an 11 pt word, in points.
constexpr double kReadableHeight = 11;

// The colour of the picture's sky, which fills it to its edges.
bool isSky(QColor colour)
{
    return colour == QColor(36, 173, 209);
}

// The picture on the page: its sky's bounds, in the image's pixels.
QRect skyBounds(const QImage &page)
{
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (isSky(page.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

void TestPrintedSheet::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const FontScope font(QFont(QStringLiteral("DejaVu Sans"), 9));
    Vesk vesk;
    vesk.setLocale(QLocale(QLocale::French, QLocale::France));
    calculate(vesk, QStringLiteral("144"));
    m_pdf = m_folder.filePath(QStringLiteral("sheet.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(m_pdf);
    printSheet(vesk.dimensionSheet(), &printer);
    m_shownPicture = vesk.findChild<QWidget *>(QStringLiteral("Image1"))->geometry().intersected(vesk.rect());
    m_printable = printer.pageLayout().paintRect(QPageLayout::Point);

    run(QStringLiteral(PDFTOPPM), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), m_pdf,
                                   m_folder.filePath(QStringLiteral("page"))});
    const QStringList pages = QDir(m_folder.path()).entryList({QStringLiteral("page*.png")});
    QCOMPARE(pages.size(), 1);
    m_page.load(m_folder.filePath(pages.first()));
    QVERIFY(!m_page.isNull());

    const QString boxes = QString::fromUtf8(run(QStringLiteral(PDFTOTEXT), {QStringLiteral("-bbox"), m_pdf, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QRegularExpressionMatch &match : word.globalMatch(boxes)) {
        m_words.append({QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                               QPointF(match.captured(3).toDouble(), match.captured(4).toDouble())),
                        match.captured(5)});
    }
    QVERIFY2(!m_words.isEmpty(), qPrintable(boxes));
}

void TestPrintedSheet::holdsTheTextAndThePicture()
{
    // Real text, which a reader finds and copies.
    const QString text = QString::fromUtf8(run(QStringLiteral(PDFTOTEXT), {QStringLiteral("-layout"), m_pdf, QStringLiteral("-")}));
    const QStringList values = frequencyTexts(u"144").texts;
    const QStringList captions{"Element 1", "Element 2", "Element 3", "Element 4", "Dipole", "Réflecteur",
                               "Ecart A",   "Ecart B",   "Ecart C",   "Ecart D",   "Ecart E", "Longeur de l'antenne"};
    QStringList expected{"Calcul antenne VESK - Orsendil", "Fréquence en MHz : 144"};
    for (qsizetype i = 0; i < captions.size(); ++i)
        expected << captions[i] + QStringLiteral(" (cm) ") + values[i];
    const QString simplified = text.simplified();
    for (const QString &line : std::as_const(expected))
        QVERIFY2(simplified.contains(line), qPrintable(line + QStringLiteral("\n--- in ---\n") + text));
    // The values in the picture too: each element's once there and once in
    // the table.
    QCOMPARE(simplified.count(values.first()), 2);

    // One page, with the picture's sky in its upper half.
    const QImage &page = m_page;
    qsizetype sky = 0, upper = 0;
    for (int y = 0; y < page.height() / 2; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            ++upper;
            sky += isSky(page.pixelColor(x, y));
        }
    }
    const QRect skyBounds = ::skyBounds(page);
    QVERIFY2(sky > upper / 10, qPrintable(QString::number(sky)));
    // The part of the picture that the window shows, no more:
    // of its proportions, to the nearest pixel at this resolution.
    const double printed = double(skyBounds.width()) / skyBounds.height();
    const double shown = double(m_shownPicture.width()) / m_shownPicture.height();
    QVERIFY2(qAbs(printed / shown - 1) < 0.01, qPrintable(QStringLiteral("%1 against %2").arg(printed).arg(shown)));
}

void TestPrintedSheet::tableReadsAtArmsLength()
{
    const QList<Word> &words = m_words;
    const double pageWidth = QPageSize(QPageSize::A4).rect(QPageSize::Point).width();

    // The table's rows: a caption ending in "(cm)", then its value.
    int rows = 0;
    std::optional<double> valuesRight;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i].text != u"(cm)" || words[i + 1].box.top() > words[i].box.bottom())
            continue; // a caption in the picture, or the last word of a line
        const Word &unit = words[i], &value = words[i + 1];
        ++rows;
        // At least an em of the 11 pt text between caption and value.
        QVERIFY2(value.box.left() - unit.box.right() >= 11,
                 qPrintable(QString("%1: %2 pt").arg(value.text).arg(value.box.left() - unit.box.right())));
        QVERIFY2(value.box.height() >= kReadableHeight, qPrintable(QString::number(value.box.height())));
        // The values in one column, aligned on their right.
        if (!valuesRight)
            valuesRight = value.box.right();
        QVERIFY2(qAbs(value.box.right() - *valuesRight) < 0.5, qPrintable(value.text));
    }
    QCOMPARE(rows, 12);
    // Over the width of the page, not a third of it.
    QVERIFY2(*valuesRight > pageWidth / 2, qPrintable(QString::number(*valuesRight)));
}

void TestPrintedSheet::pictureReadsAtArmsLength()
{
    // The picture where a reader sees it, at one pixel per point.
    const QRect sky = skyBounds(m_page);
    QVERIFY2(!sky.isEmpty(), "no pixel of the picture's sky on the page");
    // To the nearest point, the pixels' edges.
    const QRectF picture = QRectF(sky).adjusted(-1, -1, 1, 1);
    // Within what the printer prints, and nearly as wide: the page's height
    // it leaves to the table sets its size, not a fraction of the page.
    QVERIFY2(m_printable.contains(QRectF(sky)),
             qPrintable(QStringLiteral("the picture at %1, %2 to %3, %4 pt")
                            .arg(sky.left()).arg(sky.top()).arg(sky.right()).arg(sky.bottom())));
    QVERIFY2(picture.width() >= 0.9 * m_printable.width(),
             qPrintable(QStringLiteral("the picture is %1 pt wide, the printable width %2 pt")
                            .arg(picture.width())
                            .arg(m_printable.width())));

    // The values of the fields over the picture, all but the total's, which
    // lies below it: each once there, as high as the table's text at least.
    QStringList expected = frequencyTexts(u"144").texts.first(11);
    QStringList found;
    for (const Word &word : std::as_const(m_words)) {
        if (!picture.contains(word.box) || !expected.contains(word.text))
            continue;
        found << word.text;
        QVERIFY2(word.box.height() >= kReadableHeight,
                 qPrintable(QStringLiteral("%1 in the picture: %2 pt high").arg(word.text).arg(word.box.height())));
    }
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

QTEST_MAIN(TestPrintedSheet)
#include "tst_printedsheet.moc"
