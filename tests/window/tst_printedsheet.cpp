// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "appscopes.h"
#include "runprogram.h"
#include "frequencytexts.h"
#include "typecalculate.h"

#include "contrast.h"

#include <QImage>
#include <QMap>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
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
    void printsEachValueInItsColour_data();
    void printsEachValueInItsColour();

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
    // The page at kInkedResolution, each pixel of a glyph in the colour
    // it is printed in: no smoothing blends it with the paper.
    QImage m_inked;
    // Each word where a reader sees it.
    QList<Word> m_words;
};

namespace {

// The text of the values in the table and in the picture, at arm's length
// in the workshop: the height of an 11 pt word, in points.
constexpr double kReadableHeight = 11;

// Pixels per point of the page read for its colours: two, so that a
// stroke of a digit is more than its edges.
constexpr int kInkedResolution = 2;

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

// The most common colour in the part of the image, and the most common after it.
std::pair<QColor, QColor> twoCommonest(const QImage &image, const QRect &part)
{
    QMap<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QList<std::pair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.append({it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    return {QColor::fromRgb(byCount.value(0).second), byCount.size() > 1 ? QColor::fromRgb(byCount[1].second) : QColor()};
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

    const auto render = [this](const QString &name, int resolution, const QStringList &options) {
        run(QStringLiteral(PDFTOPPM), QStringList{QStringLiteral("-r"), QString::number(resolution)} + options
                                          + QStringList{QStringLiteral("-png"), m_pdf, m_folder.filePath(name)});
        const QStringList pages = QDir(m_folder.path()).entryList({name + QStringLiteral("*.png")});
        return pages.size() == 1 ? QImage(m_folder.filePath(pages.first())) : QImage();
    };
    m_page = render(QStringLiteral("page"), 72, {});
    QVERIFY2(!m_page.isNull(), "not one page read back");
    m_inked = render(QStringLiteral("inked"), 72 * kInkedResolution,
                     {QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no")});
    QVERIFY2(!m_inked.isNull(), "not one page read back");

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

void TestPrintedSheet::printsEachValueInItsColour_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("inPicture"); // otherwise in the table
    QTest::addColumn<QColor>("ink");

    // On the paper, as in the window's white fields: the lengths' red as it
    // reads at 4.5:1 on white, the spacings' blue as it is; the table, and
    // the total, which only the table gives, in black.
    const QColor red(0xEE, 0x00, 0x00), blue(0x00, 0x00, 0xFF), black(Qt::black);
    const QStringList values = frequencyTexts(u"144").texts;
    const char *const fields[] = {"EL1", "EL2", "EL3", "EL4", "Dipole", "Reflect",
                                  "EA",  "EB",  "EC",  "ED",  "EE",     "Longueur"};
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i < 11)
            QTest::addRow("%s in the picture", fields[i]) << values[i] << true << (i < 6 ? red : blue);
        QTest::addRow("%s in the table", fields[i]) << values[i] << false << black;
    }
}

void TestPrintedSheet::printsEachValueInItsColour()
{
    QFETCH(QString, value);
    QFETCH(bool, inPicture);
    QFETCH(QColor, ink);

    const QRect picture = skyBounds(m_page).adjusted(-1, -1, 1, 1);
    int found = 0;
    for (const Word &word : std::as_const(m_words)) {
        if (word.text != value || picture.contains(word.box.toAlignedRect()) != inPicture)
            continue;
        ++found;
        // The middle of the word's height, where every digit has its strokes
        // and no frame line lies: the paper, and the ink on it.
        const QRectF box = word.box.adjusted(0, word.box.height() / 4, 0, -word.box.height() / 4);
        const QRect pixels(QPoint(int(box.left() * kInkedResolution), int(box.top() * kInkedResolution)),
                           QPoint(int(box.right() * kInkedResolution), int(box.bottom() * kInkedResolution)));
        const auto [paper, printed] = twoCommonest(m_inked, pixels);
        const QString where = QStringLiteral("%1 at %2, %3 pt").arg(value).arg(word.box.left()).arg(word.box.top());
        QVERIFY2(paper == QColor(Qt::white), qPrintable(where + QStringLiteral(" on ") + paper.name()));
        QVERIFY2(printed == ink, qPrintable(QStringLiteral("%1 in %2, not %3").arg(where, printed.name(), ink.name())));
        QVERIFY2(contrast::ratio(printed, paper) >= contrast::kReadable,
                 qPrintable(QStringLiteral("%1: %2:1").arg(where).arg(contrast::ratio(printed, paper))));
    }
    QVERIFY2(found > 0, qPrintable(value + QStringLiteral(" not found")));
}

QTEST_MAIN(TestPrintedSheet)
#include "tst_printedsheet.moc"
