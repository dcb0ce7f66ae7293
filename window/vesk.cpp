// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "accessibility.h"
#include "antennapicture.h"
#include "buttonkeys.h"
#include "calculation.h"
#include "controls.h"
#include "screenfit.h"
#include "sheetcommands.h"
#include "themecolours.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPicture>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWindow>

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
    // Before anything is told of it: a screen reader is then told of it as
    // a result field from the first.
    if (isResultField(control.name))
        accessibility::describeResultField(static_cast<QLabel *>(widget));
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
        // Neither button is the window's default or cancel button: Enter and
        // Escape run no command, but Return presses the button that has the
        // focus.
        button->setAutoDefault(false);
        button->setDefault(false);
        buttonkeys::install(button);
        break;
    }
    }
    themecolours::follow(widget, control, window);
    return widget;
}

} // namespace

Vesk::Vesk(QWidget *parent)
    : QWidget(parent, kWindowFlags)
{
    accessibility::install();
    accessibility::describeWindow(this);
    m_announcer = new accessibility::Announcer(this);
    setWindowTitle(kWindowTitle.toString());

    for (std::size_t i = 0; i < kControls.size(); ++i)
        m_widgets[i] = createControl(kControls[i], this);

    std::map<int, QWidget *> tabOrder;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const Control &control = kControls[i];
        if (control.tabIndex >= 0)
            tabOrder.emplace(control.tabIndex, m_widgets[i]);
        // No access key: the caption only tells a screen reader what it names.
        if (!control.labels.isEmpty())
            static_cast<QLabel *>(m_widgets[i])->setBuddy(widgetNamed(control.labels));
    }
    for (auto it = tabOrder.begin(); std::next(it) != tabOrder.end(); ++it)
        setTabOrder(it->second, std::next(it)->second);

    m_freq = static_cast<QLineEdit *>(m_widgets[indexOf(u"Freq")]);
    for (std::size_t i = 0; i < kDimensionFields.size(); ++i)
        m_results[i] = static_cast<QLabel *>(widgetNamed(fieldName(kDimensionFields[i])));
    m_totalCaption = static_cast<QLabel *>(m_widgets[indexOf(u"Label1")]);

    layOut();
    m_freq->setFocus();

    m_sheetCommands = new SheetCommands(
        this, [this] { return dimensionSheet(); }, [this](QPrinter *printer) { printSheet(printer); });

    connect(static_cast<QPushButton *>(m_widgets[indexOf(u"Command1")]), &QPushButton::clicked, this,
            &Vesk::calculate);
    connect(static_cast<QPushButton *>(m_widgets[indexOf(u"Command2")]), &QPushButton::clicked, this,
            &QWidget::close);
}

QWidget *Vesk::widgetNamed(QAnyStringView name) const
{
    const auto control =
        std::find_if(kControls.begin(), kControls.end(), [name](const Control &c) { return c.name == name; });
    Q_ASSERT(control != kControls.end());
    return m_widgets[static_cast<std::size_t>(control - kControls.begin())];
}

void Vesk::layOut()
{
    // The fit sets the window's font, which would bring it here again.
    const QScopedValueRollback guard(m_layingOut, true);
    QScreen *const shownOn = screen();
    // Once shown, the window manager's frame is known, where it has one.
    m_frame = knownFrame();
    m_scale = screenfit::fit(this, m_widgets,
                             shownOn ? std::optional(shownOn->availableGeometry()) : std::nullopt, m_frame);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const Control &control = kControls[i];
        m_widgets[i]->setGeometry(control.kind == Kind::Line ? lineToPixels(control.place, m_scale)
                                                             : toPixels(control.place, m_scale));
    }
    setFixedSize(toPixels(kClientArea, m_scale).size());
}

screenfit::FrameHeight Vesk::knownFrame() const
{
    if (isVisible() && frameGeometry() != geometry())
        return frameGeometry().height() - height();
    return std::nullopt;
}

void Vesk::followScreen(QScreen *screen)
{
    if (m_screen == screen)
        return;
    if (m_screen)
        m_screen->disconnect(this);
    m_screen = screen;
    if (screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &Vesk::layOut);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &Vesk::layOut);
    }
}

void Vesk::moveToScreen(QScreen *screen)
{
    followScreen(screen);
    layOut();
}

void Vesk::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Laid out at first for the screen that Qt expected it on; from now on,
    // for the one it is on.
    if (QWindow *window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &Vesk::moveToScreen, Qt::UniqueConnection);
        followScreen(window->screen());
    }
    layOut();
}

bool Vesk::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    // A font of the desktop's reaches the window only if it has none of
    // its own, which it has where it fits the screen in a smaller one.
    case QEvent::ApplicationFontChange:
        layOut();
        break;
    // The frame that the window manager has put around the window, once it
    // has placed it.
    case QEvent::Move:
        if (knownFrame() != m_frame)
            layOut();
        break;
    default:
        break;
    }
    return handled;
}

void Vesk::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        if (!m_layingOut)
            layOut();
        break;
    // Where the desktop offers to maximise it anyway (Qt's own title bar under
    // Wayland), the window stays as it is: its size is fixed. Asked back at
    // once, before the window draws again, as a Wayland compositor wants a
    // maximised window to take the whole screen in the next frame it draws.
    case QEvent::WindowStateChange:
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        break;
    default:
        break;
    }
}

void Vesk::contextMenuEvent(QContextMenuEvent *event)
{
    // Over any control but the frequency box, which has its own.
    m_sheetCommands->showMenu(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

DimensionSheet Vesk::dimensionSheet() const
{
    DimensionSheet sheet;
    sheet.title = windowTitle();
    sheet.frequency = {static_cast<const QLabel *>(m_widgets[indexOf(u"Label14")])->text(),
                       m_frequency.value_or(m_freq->text())};
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        const QString what = m_results[i]->accessibleName();
        sheet.dimensions[i] = {sheetCaption(what.isEmpty() ? m_totalCaption->text() : what),
                               m_results[i]->text()};
    }
    return sheet;
}

void Vesk::printSheet(QPrinter *printer)
{
    // The picture with the fields over it, drawn anew as the window lays
    // them out: in the window's coordinates, the part the picture covers.
    const QRect shown = m_widgets[indexOf(u"Image1")]->geometry();
    const QRect covered = shown.intersected(rect());
    ::printSheet(dimensionSheet(), printer, covered.size(), [&](QPainter *painter, const QRectF &target) {
        painter->save();
        painter->translate(target.topLeft());
        painter->scale(target.width() / covered.width(), target.height() / covered.height());
        painter->translate(-covered.topLeft());
        painter->setClipRect(covered);
        painter->save();
        painter->translate(shown.topLeft());
        painter->scale(double(shown.width()) / kAntennaPictureSize.width(),
                       double(shown.height()) / kAntennaPictureSize.height());
        paintAntenna(*painter);
        painter->restore();
        for (const QLabel *field : m_results) {
            if (!field->geometry().intersects(covered))
                continue;
            const QPalette colours = field->palette();
            painter->fillRect(field->geometry(), colours.color(QPalette::Window));
            painter->setPen(colours.color(QPalette::Dark));
            painter->drawRect(QRectF(field->geometry()).adjusted(0.5, 0.5, -0.5, -0.5));
            // In the window's pixels, which the painter's scale maps to the page.
            QFont font = field->font();
            font.setPixelSize(QFontInfo(field->font()).pixelSize());
            painter->setFont(font);
            painter->setPen(colours.color(QPalette::WindowText));
            // As a label with a frame keeps its text off it: half an "x".
            const int indent = QFontMetrics(font).horizontalAdvance(u'x') / 2;
            painter->drawText(field->contentsRect().translated(field->pos()).adjusted(indent, 0, -indent, 0),
                              int(field->alignment()), field->text());
        }
        painter->restore();
    });
}

void Vesk::calculate()
{
    m_frequency = frequencyText(m_freq->text(), locale());
    const auto texts = calculationTexts(m_freq->text(), locale());
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_results[i]->setText(texts[i]);
    // A screen reader speaks no change of a field it is not on: the total,
    // with its caption, tells its user that the results came.
    m_announcer->announce(m_totalCaption->text() + u' ' + accessibility::withUnit(texts.back()));
}
