// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "accessibility.h"
#include "antennapicture.h"
#include "calculation.h"
#include "contrast.h"
#include "controls.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPicture>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <map>

using namespace controls;

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                         | Qt::MSWindowsFixedSizeDialogHint;

QRect toPixels(const TwipRect &place, double scale)
{
    return {twipsToPixels(place.left, scale), twipsToPixels(place.top, scale),
            twipsToPixels(place.width, scale), twipsToPixels(place.height, scale)};
}

// Both ends of a line lie on it.
QRect lineToPixels(const TwipRect &place, double scale)
{
    return {QPoint(twipsToPixels(place.left, scale), twipsToPixels(place.top, scale)),
            QPoint(twipsToPixels(place.left + place.width, scale),
                   twipsToPixels(place.top + place.height, scale))};
}

void setColor(QWidget *widget, QPalette::ColorRole role, std::optional<QRgb> color)
{
    if (!color)
        return;
    QPalette palette = widget->palette();
    palette.setColor(role, QColor::fromRgb(*color));
    widget->setPalette(palette);
}

// A control's own colours where it has them, the theme's otherwise; coloured
// text on the theme's background made readable where that is dark.
void applyColors(QWidget *widget, const Control &control, const QPalette &theme)
{
    switch (control.kind) {
    case Kind::Label:
        setColor(widget, QPalette::Window, control.background);
        if (control.color) {
            const QColor background =
                control.background ? QColor::fromRgb(*control.background) : theme.color(QPalette::Window);
            setColor(widget, QPalette::WindowText,
                     contrast::readableOn(QColor::fromRgb(*control.color), background).rgb());
        }
        break;
    case Kind::Line:
        setColor(widget, QPalette::Window, control.color.value_or(theme.color(QPalette::WindowText).rgb()));
        break;
    default:
        break;
    }
}

QWidget *newWidget(Kind kind, QWidget *window)
{
    switch (kind) {
    case Kind::Picture:
    case Kind::Label:
        return new QLabel(window);
    case Kind::Line:
        return new QWidget(window);
    case Kind::Edit:
        return new QLineEdit(window);
    case Kind::Button:
        return new QPushButton(window);
    }
    return nullptr;
}

QWidget *createControl(const Control &control, QWidget *window)
{
    QWidget *widget = newWidget(control.kind, window);
    // Named before anything else is set: a screen reader may be told of the
    // control from then on, and what it is told depends on the name.
    widget->setObjectName(control.name.toString());
    if (!control.toolTip.isEmpty())
        widget->setToolTip(control.toolTip.toString());
    if (!control.accessibleName.isEmpty())
        widget->setAccessibleName(control.accessibleName.toString());
    if (!control.accessibleDescription.isEmpty())
        widget->setAccessibleDescription(control.accessibleDescription.toString());

    const QString text = control.text.toString();
    switch (control.kind) {
    case Kind::Picture: {
        auto *picture = static_cast<QLabel *>(widget);
        picture->setPicture(antennaPicture());
        picture->setScaledContents(true);
        picture->setAttribute(Qt::WA_OpaquePaintEvent); // it covers itself whole
        break;
    }
    case Kind::Label: {
        auto *label = static_cast<QLabel *>(widget);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        if (control.border == Border::Single)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(control.alignment);
        // Opaque, so that the result fields show as boxes over the picture.
        label->setAutoFillBackground(true);
        break;
    }
    case Kind::Line:
        widget->setAutoFillBackground(true);
        break;
    case Kind::Edit:
        break;
    case Kind::Button: {
        auto *button = static_cast<QPushButton *>(widget);
        button->setText(text);
        // Neither button answers Enter or Escape: only a click runs a command.
        button->setAutoDefault(false);
        button->setDefault(false);
        break;
    }
    }
    applyColors(widget, control, window->palette());
    return widget;
}

// The fixed captions are every label that is not a result field, and the buttons.
bool isCaption(const Control &control)
{
    if (control.kind == Kind::Button)
        return true;
    return control.kind == Kind::Label && !isResultField(control.name);
}

// The room that a widget of its present size keeps around its text.
QSize textMargins(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->size()
               - button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size();
    }
    return widget->size() - widget->contentsRect().size();
}

// The smallest scale at which the caption's text fits whole.
double scaleToFit(QWidget *widget, const Control &control)
{
    widget->resize(toPixels(control.place, 1.0).size());
    const QFontMetrics metrics = widget->fontMetrics();
    const QString text = control.text.toString();
    const QSize needed = QSize(std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width()),
                               metrics.height())
                         + textMargins(widget);
    return std::max(needed.width() * 15.0 / control.place.width, needed.height() * 15.0 / control.place.height);
}

// The smallest scale at which every caption fits whole, in the font the
// window has now.
double captionsScale(const std::array<QWidget *, kControls.size()> &widgets)
{
    double scale = 0;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (isCaption(kControls[i]))
            scale = std::max(scale, scaleToFit(widgets[i], kControls[i]));
    }
    return scale;
}

// The largest scale at which the window, with the title bar that the window
// manager adds, fits in the area.
double largestScaleWithin(const QRect &area, int titleBar)
{
    return std::min(area.width() * 15.0 / kClientArea.width,
                    (area.height() - titleBar) * 15.0 / kClientArea.height);
}

// What the window manager's frame may add to the window's height, unknown
// before the window is shown: the common desktops' title bars are up to 37
// pixels high at 96 dots per inch (GNOME's; KDE's 30), or the style's own.
int titleBarAllowance(const QWidget *window)
{
    const QStyle *style = window->style();
    return std::max(style->pixelMetric(QStyle::PM_TitleBarHeight), 40)
           + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

// A quarter point smaller, or a pixel for a font sized in pixels; false when
// it is as small as it gets.
bool shrink(QFont &font)
{
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() <= 1)
            return false;
        font.setPointSizeF(font.pointSizeF() - 0.25);
        return true;
    }
    if (font.pixelSize() <= 1)
        return false;
    font.setPixelSize(font.pixelSize() - 1);
    return true;
}

} // namespace

Vesk::Vesk(QWidget *parent)
    : QWidget(parent, kWindowFlags)
{
    accessibility::install();
    setWindowTitle(QStringLiteral("Calcul antenne VESK - Orsendil"));

    std::array<QWidget *, kControls.size()> widgets{};
    for (std::size_t i = 0; i < kControls.size(); ++i)
        widgets[i] = createControl(kControls[i], this);

    // As drawn, or larger where the font needs it; but never larger than the
    // screen: there the texts shrink with the window, to the largest font in
    // which every caption is still whole.
    m_scale = std::max(1.0, captionsScale(widgets));
    const double largest = largestScaleWithin(screen()->availableGeometry(), titleBarAllowance(this));
    if (m_scale > largest) {
        m_scale = largest;
        QFont smaller = font();
        while (captionsScale(widgets) > m_scale && shrink(smaller))
            setFont(smaller);
    }

    std::map<int, QWidget *> tabOrder;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const Control &control = kControls[i];
        widgets[i]->setGeometry(control.kind == Kind::Line ? lineToPixels(control.place, m_scale)
                                                           : toPixels(control.place, m_scale));
        if (control.tabIndex >= 0)
            tabOrder.emplace(control.tabIndex, widgets[i]);
        // No access key: the caption only tells a screen reader what it names.
        if (!control.labels.isEmpty())
            static_cast<QLabel *>(widgets[i])->setBuddy(findChild<QWidget *>(control.labels.toString()));
    }
    setFixedSize(toPixels(kClientArea, m_scale).size());
    for (auto it = tabOrder.begin(); std::next(it) != tabOrder.end(); ++it)
        setTabOrder(it->second, std::next(it)->second);

    m_freq = findChild<QLineEdit *>(QStringLiteral("Freq"));
    m_freq->setFocus();
    for (std::size_t i = 0; i < kDimensionFields.size(); ++i)
        m_results[i] = findChild<QLabel *>(fieldName(kDimensionFields[i]));
    m_totalCaption = findChild<QLabel *>(QStringLiteral("Label1"));

    connect(findChild<QPushButton *>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &Vesk::calculate);
    connect(findChild<QPushButton *>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            &QWidget::close);
}

void Vesk::changeEvent(QEvent *event)
{
    // A new theme, dark or light, while the window is open.
    if (event->type() == QEvent::PaletteChange) {
        for (const Control &control : kControls)
            applyColors(findChild<QWidget *>(control.name.toString(), Qt::FindDirectChildrenOnly), control,
                        palette());
    }
    QWidget::changeEvent(event);
}

void Vesk::calculate()
{
    const auto texts = calculationTexts(m_freq->text(), locale());
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_results[i]->setText(texts[i]);
    // A screen reader speaks no change of a field it is not on: the total,
    // with its caption, tells its user that the results came.
    accessibility::announce(this, m_totalCaption->text() + u' ' + texts.back());
}
