// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the web page of the calculator from the window's table of controls:
// the same places, sizes, texts, colours, tooltips, stacking, reading and tab
// order, and the same picture, drawn by the window's own code as SVG.
//
//   vesk_page TEMPLATE-FOLDER SITE-FOLDER [PLACES-FILE]
//
// fills index.html.in, manifest.webmanifest.in and simulation.css.in of the
// template folder into the site folder, and writes icon.svg and the
// simulation's part, simulation-part.html, beside them. PLACES-FILE, for the
// tests and not for the site, gets the window's size and every control's box
// on the page in the window's pixels, as JSON.
#include "accessibility.h"
#include "antennapicture.h"
#include "calculation.h"
#include "controls.h"
#include "dimensionsheet.h"
#include "report.h"
#include "session.h"
#include "simulationcontrols.h"
#include "themecolours.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

using namespace controls;

namespace {

// The page's own colours where the window takes the system's: those of a
// light desktop theme, a face for the window and the bevel of a sunken edge.
constexpr QRgb kFace = qRgb(0xEF, 0xEF, 0xEF);
constexpr QRgb kWindowText = qRgb(0x00, 0x00, 0x00);
constexpr QRgb kShadow = qRgb(0x80, 0x80, 0x80);
constexpr QRgb kLight = qRgb(0xFF, 0xFF, 0xFF);

// "Quitter" closes the window; a page cannot close the tab it is shown in.
bool onThePage(const Control &control)
{
    return control.name != u"Command2";
}

QString text(QStringView view)
{
    return view.toString().toHtmlEscaped();
}

QString hex(QRgb rgb)
{
    return QColor(rgb).name(QColor::HexRgb);
}

// In pixels at 15 twips a pixel, as the window lays itself out at its own
// size.
QRect pixels(const TwipRect &place)
{
    return toPixels(place, 1.0);
}

QRect pixels(const Control &control)
{
    return pixelPlace(control, 1.0);
}

int resultIndex(QStringView name)
{
    for (std::size_t i = 0; i < kResultControls.size(); ++i) {
        if (kControls[kResultControls[i]].name == name)
            return int(i);
    }
    return -1;
}

// The antenna as the window draws it, as SVG drawing commands in the
// picture's pixels.
QString pictureSvg()
{
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(kAntennaPictureSize);
    svg.setViewBox(QRect(QPoint(0, 0), kAntennaPictureSize));
    {
        QPainter painter(&svg);
        paintAntenna(painter);
    }
    QString drawn = QString::fromUtf8(buffer.data());
    // The drawing alone, without the document around it.
    drawn.remove(QRegularExpression(QStringLiteral("^.*?<svg[^>]*>"),
                                    QRegularExpression::DotMatchesEverythingOption));
    drawn.remove(QRegularExpression(QStringLiteral("</svg>\\s*$")));
    drawn.remove(QRegularExpression(QStringLiteral("<title>.*?</title>|<desc>.*?</desc>")));
    drawn.remove(QRegularExpression(QStringLiteral("\\n\\s*")));
    // What the generator writes on every group although it changes nothing
    // there: the identity transform, full opacity, and the font of groups
    // that hold no text (the text elements keep theirs).
    drawn.remove(QRegularExpression(QStringLiteral(
        " ?(transform=\"matrix\\(1,0,0,1,0,0\\)\"|fill-opacity=\"1\"|stroke-opacity=\"1\"|"
        "font-weight=\"400\"|font-style=\"normal\"|xml:space=\"preserve\")")));
    drawn.replace(QRegularExpression(QStringLiteral("(<g[^>]*?) ?font-family=\"[^\"]*\" font-size=\"[^\"]*\" ?>")),
                  QStringLiteral("\\1>"));
    drawn.remove(QStringLiteral("<defs></defs>"));
    return drawn;
}

QColor skyColour()
{
    QImage image(kAntennaPictureSize, QImage::Format_RGB32);
    QPainter painter(&image);
    paintAntenna(painter);
    return image.pixelColor(0, 0);
}

QString place(const QRect &r)
{
    return QStringLiteral("left:calc(%1*var(--px));top:calc(%2*var(--px));width:calc(%3*var(--px));"
                          "height:calc(%4*var(--px))")
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height());
}

QJsonObject box(const QRect &r)
{
    return {{QStringLiteral("left"), r.left()},
            {QStringLiteral("top"), r.top()},
            {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()}};
}

// What the page's tests hold its layout against: the places the page gives
// its elements, each under its control's name, where the element's id is;
// and for a result field what it measures, as a screen reader is to say it.
QString placesJson()
{
    QJsonArray controls;
    for (const Control &control : kControls) {
        if (onThePage(control)) {
            QJsonObject entry = box(pixels(control));
            entry.insert(QStringLiteral("name"), control.name.toString());
            if (resultIndex(control.name) >= 0)
                entry.insert(QStringLiteral("measures"), measuredBy(control).toString());
            controls.append(entry);
        }
    }
    const QJsonObject places{{QStringLiteral("window"), box(pixels(kClientArea))},
                             {QStringLiteral("controls"), controls}};
    return QString::fromUtf8(QJsonDocument(places).toJson());
}

struct Page
{
    QString style;
    QString window;
    QString sheet;
};

Page page(const QString &picture)
{
    std::vector<const Control *> shown;
    std::vector<QRect> places;
    for (const Control &control : kControls) {
        if (onThePage(control)) {
            shown.push_back(&control);
            places.push_back(pixels(control));
        }
    }

    int firstTabIndex = -1;
    for (const Control *control : shown) {
        if (control->tabIndex >= 0 && (firstTabIndex < 0 || control->tabIndex < firstTabIndex))
            firstTabIndex = control->tabIndex;
    }

    Page page;
    int lastTabIndex = -1;
    // In the order the eye reads them, as screen readers and the Tab key
    // take them; each over the ones before it in the table.
    for (const std::size_t i : accessibility::readingOrder(places)) {
        const Control &control = *shown[i];
        const QString id = control.name.toString();
        const int stacking = int(&control - kControls.data());
        const QColor background = QColor(control.background.value_or(kFace));
        QString css = QStringLiteral("#%1{%2;z-index:%3").arg(id, place(places[i])).arg(stacking);
        if (control.kind == Kind::Line) {
            css += QStringLiteral(";background:") + hex(control.color.value_or(kWindowText));
        } else if (control.kind == Kind::Label) {
            // In the window's colours, on the page's face.
            const QColor color = themecolours::textColour(control, QColor(kFace)).value_or(QColor(kWindowText));
            css += QStringLiteral(";color:%1;background:%2").arg(color.name(), background.name());
            if (control.alignment & Qt::AlignHCenter)
                css += QStringLiteral(";justify-content:center");
        }
        page.style += css + QStringLiteral("}\n");

        if (control.tabIndex >= 0) {
            if (control.tabIndex < lastTabIndex) {
                std::fprintf(stderr, "%s takes the focus before the control above it in reading order\n",
                             qPrintable(id));
                std::exit(1);
            }
            lastTabIndex = control.tabIndex;
        }

        QStringList classes;
        if (control.border == Border::Single)
            classes << QStringLiteral("sunken");
        if (onTheSheet(control))
            classes << QStringLiteral("sheet");
        QString attributes = QStringLiteral(" id=\"%1\"").arg(id);
        if (!classes.isEmpty())
            attributes += QStringLiteral(" class=\"%1\"").arg(classes.join(u' '));
        const int result = control.kind == Kind::Label ? resultIndex(control.name) : -1;
        // A result's tooltip names what a screen reader already says before
        // its value: it stays for the pointer alone, on a layer that screen
        // readers do not see.
        QString tip;
        if (!control.toolTip.isEmpty()) {
            if (result >= 0)
                tip = QStringLiteral("<span class=\"tip\" title=\"%1\" aria-hidden=\"true\"></span>")
                          .arg(text(control.toolTip));
            else
                attributes += QStringLiteral(" title=\"%1\"").arg(text(control.toolTip));
        }
        // The focus in the box when the page opens, as the window opens.
        if (control.tabIndex >= 0 && control.tabIndex == firstTabIndex)
            attributes += QStringLiteral(" autofocus");

        QString element;
        switch (control.kind) {
        case Kind::Picture:
            // One image with its name: its digits and letters are part of
            // the drawing, not texts to be read one by one.
            element = QStringLiteral("<svg%1 role=\"img\" aria-label=\"%2\" viewBox=\"0 0 %3 %4\">"
                                     "<desc>%5</desc><g aria-hidden=\"true\">%6</g></svg>")
                          .arg(attributes, text(control.accessibleName))
                          .arg(kAntennaPictureSize.width())
                          .arg(kAntennaPictureSize.height())
                          .arg(text(control.accessibleDescription), picture);
            break;
        case Kind::Label:
            if (result >= 0) {
                // The value shows; a screen reader reads one line of plain
                // text in its place: what it measures, the value and its
                // unit. No role, which it would say as a word of its own.
                const QString measured = control.accessibleName.isEmpty()
                                             ? QString()
                                             : text(control.accessibleName) + u' ';
                element = QStringLiteral("<div%1>%2<span class=\"value\" data-result=\"%3\" aria-hidden=\"true\">"
                                         "%4</span><span class=\"spoken\">%5<span data-result=\"%3\">%4</span>"
                                         "<span class=\"unit\"> %6</span></span></div>")
                              .arg(attributes, tip)
                              .arg(result)
                              .arg(text(control.text), measured, text(kSpokenUnit));
            } else if (!control.labels.isEmpty() && controlNamed(control.labels)->kind == Kind::Edit) {
                element = QStringLiteral("<label%1 for=\"%2\">%3</label>")
                              .arg(attributes, control.labels.toString(), text(control.text));
            } else {
                element = QStringLiteral("<div%1>%2</div>").arg(attributes, text(control.text));
            }
            break;
        case Kind::Line:
            element = QStringLiteral("<div%1></div>").arg(attributes);
            break;
        case Kind::Edit:
            // A full keyboard on a phone: a French decimal keypad has only
            // the comma, and the point is the decimal separator here. Every
            // phone keyboard has the point beside its digits. The phone's Go
            // key calculates, as Enter does.
            element = QStringLiteral("<input%1 name=\"%2\" type=\"text\" inputmode=\"text\" enterkeyhint=\"go\" "
                                     "maxlength=\"32767\" autocomplete=\"off\" autocapitalize=\"off\" "
                                     "spellcheck=\"false\">")
                          .arg(attributes, id);
            break;
        case Kind::Button:
            element = QStringLiteral("<button%1 type=\"submit\">%2</button>").arg(attributes, text(control.text));
            break;
        }
        page.window += element + u'\n';
    }

    // The table of the printed sheet: the frequency, then every dimension.
    const Control &freqCaption = *captionOf(*controlNamed(u"Freq"));
    page.sheet += QStringLiteral("<tr><th scope=\"row\">%1</th><td id=\"sheetFrequency\"></td></tr>\n")
                      .arg(text(freqCaption.text));
    for (std::size_t i = 0; i < kResultControls.size(); ++i) {
        const Control &field = kControls[kResultControls[i]];
        const QStringView what = measuredBy(field);
        page.sheet += QStringLiteral("<tr><th scope=\"row\">%1</th><td data-result=\"%2\">%3</td></tr>\n")
                          .arg(sheetCaption(what).toHtmlEscaped())
                          .arg(i)
                          .arg(text(field.text));
    }
    return page;
}

// Below the window on the page, the control that opens its part
// "Simulation de l'antenne".
QString simulationOpener()
{
    using namespace simulationcontrols;
    return QStringLiteral("<section id=\"simulation\">\n"
                          "<button id=\"%1\" type=\"button\" aria-expanded=\"false\" "
                          "aria-controls=\"simulationPartie\">%2</button>\n"
                          "</section>\n")
        .arg(kOpen.name.toString(), text(kOpen.text));
}

// The part itself, which the page fetches on first use and puts after that
// control, hidden until shown: the window's controls with its texts and
// names, the status line, the nine figures, the advice, the two plots and
// the deck's download, which simulation-page.js fills from the worker's
// answer.
QString simulationPart()
{
    using namespace simulationcontrols;
    const auto name = [](QStringView view) { return view.toString(); };
    QString figures;
    for (const char *figure : simulation::kFigureIds)
        figures += QStringLiteral("<p id=\"%1\" class=\"figure\"></p>\n").arg(QLatin1String(figure));
    // Its text shown, and in its place for a screen reader what it should
    // say ("ohms"), as the window names it.
    const auto radio = [&](const Named &control, QStringView value, bool checked) {
        const QString spoken = QString::fromStdString(simulation::SpokenText(control.text.toString().toStdString()));
        return QStringLiteral("<label><input type=\"radio\" id=\"%1\" name=\"%2\" value=\"%3\"%4> "
                              "<span aria-hidden=\"true\">%5</span><span class=\"spoken\">%6</span></label>\n")
            .arg(name(control.name), name(kFeed.name), name(value),
                 checked ? QStringLiteral(" checked") : QString(), text(control.text), text(spoken));
    };
    return QStringLiteral("<div id=\"simulationPartie\" hidden>\n"
                          "<h2 id=\"simulationTitre\" tabindex=\"-1\">%1</h2>\n"
                          "<form id=\"simulationEntrees\" autocomplete=\"off\">\n"
                          "<p><label id=\"%2\" for=\"%3\">%4</label>\n"
                          "<input id=\"%3\" name=\"%3\" type=\"text\" inputmode=\"text\" enterkeyhint=\"go\" "
                          "value=\"%5\" autocapitalize=\"off\" spellcheck=\"false\"></p>\n")
               .arg(text(kTitle), name(kDiameterLabelName), name(kDiameter.name), text(kDiameter.text),
                    text(kDefaultDiameter))
           + QStringLiteral("<fieldset id=\"%1\"><legend>%2</legend>\n").arg(name(kFeed.name), text(kFeed.text))
           + radio(kDipole, u"dipole", true) + radio(kFoldedDipole, u"folded", false)
           + QStringLiteral("</fieldset>\n"
                            "<button id=\"%1\" type=\"submit\">%2</button>\n"
                            "</form>\n"
                            "<p id=\"%3\" class=\"status\" data-working=\"%4\" data-work-sign=\"%7\"></p>\n"
                            "<progress id=\"%5\" aria-label=\"%6\" hidden></progress>\n"
                            "<div id=\"figures\">\n")
                 .arg(name(kSimulate.name), text(kSimulate.text), name(kStatusName), text(kWorkingStatus),
                      name(kWorking.name), text(kWorking.text))
                 .arg(kWorkSignMilliseconds)
           + figures
           + QStringLiteral("</div>\n"
                            "<div id=\"%1\" hidden></div>\n"
                            "<div id=\"plots\"><div id=\"%2\" class=\"plot\"></div><div id=\"%3\" class=\"plot\"></div>"
                            "</div>\n"
                            "<p><a id=\"%4\" hidden>%5</a></p>\n"
                            "</div>\n")
                 .arg(name(kAdviceName), name(kPolarPlotId), name(kSwrPlotId), name(kExport.name),
                      text(kExport.text));
}

QString read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

void write(const QString &path, const QString &contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents.toUtf8()) < 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        std::exit(1);
    }
}

QString filled(QString templateText, const std::map<QString, QString> &values)
{
    for (const auto &[key, value] : values)
        templateText.replace(u'@' + key + u'@', value);
    // The style's comments are for the template's readers: every visitor
    // would download them. The licence's stays.
    templateText.remove(QRegularExpression(QStringLiteral("[ \\t]*/\\*(?!\\s*SPDX).*?\\*/\\n?"),
                                           QRegularExpression::DotMatchesEverythingOption));
    return templateText;
}

} // namespace

int main(int argc, char *argv[])
{
    // No display: the drawing is recorded, never shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s TEMPLATE-FOLDER SITE-FOLDER [PLACES-FILE]\n", argv[0]);
        return 2;
    }
    // The picture's digits and letters in the reader's own sans-serif font.
    QGuiApplication::setFont(QFont(QStringLiteral("sans-serif")));
    const QDir templates(QString::fromLocal8Bit(argv[1]));
    const QDir site(QString::fromLocal8Bit(argv[2]));

    const QString picture = pictureSvg();
    const Page laidOut = page(picture);
    const QRect client = pixels(kClientArea);
    const QRect covered = pixels(kSheetArea);
    const std::map<QString, QString> values{
        {QStringLiteral("TITLE"), text(kWindowTitle)},
        {QStringLiteral("WIDTH"), QString::number(client.width())},
        {QStringLiteral("HEIGHT"), QString::number(client.height())},
        {QStringLiteral("SHEET_HEIGHT"), QString::number(covered.height())},
        {QStringLiteral("FACE"), hex(kFace)},
        {QStringLiteral("TEXT"), hex(kWindowText)},
        {QStringLiteral("SHADOW"), hex(kShadow)},
        {QStringLiteral("LIGHT"), hex(kLight)},
        {QStringLiteral("SKY"), skyColour().name()},
        {QStringLiteral("LAYOUT"), laidOut.style},
        {QStringLiteral("WINDOW"), laidOut.window},
        {QStringLiteral("SHEET"), laidOut.sheet},
        {QStringLiteral("SIMULATION"), simulationOpener()},
    };
    write(site.filePath(QStringLiteral("index.html")),
          filled(read(templates.filePath(QStringLiteral("index.html.in"))), values));
    write(site.filePath(QStringLiteral("manifest.webmanifest")),
          filled(read(templates.filePath(QStringLiteral("manifest.webmanifest.in"))), values));
    // The simulation's part and its look, fetched on its first use alone.
    write(site.filePath(QStringLiteral("simulation-part.html")), simulationPart());
    write(site.filePath(QStringLiteral("simulation.css")),
          filled(read(templates.filePath(QStringLiteral("simulation.css.in"))), values));
    // The icon: the picture in a square of its sky.
    const int side = kAntennaPictureSize.width();
    const double margin = (side - kAntennaPictureSize.height()) / 2.0;
    write(site.filePath(QStringLiteral("icon.svg")),
          QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 %1 %2 %2\">"
                         "<rect y=\"%1\" width=\"%2\" height=\"%2\" fill=\"%3\"/>%4</svg>\n")
              .arg(-margin)
              .arg(side)
              .arg(skyColour().name(), picture));
    if (argc == 4)
        write(QString::fromLocal8Bit(argv[3]), placesJson());
    return 0;
}
