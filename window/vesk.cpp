// SPDX-License-Identifier: GPL-3.0-or-later
#include "vesk.h"

#include "accessibility.h"
#include "screenfit.h"
#include "numbertext.h"
#include "sheetcommands.h"
#include "simulationcontrols.h"
#include "simulationwindow.h"

#include <QLocale>

using namespace controls;

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                         | Qt::MSWindowsFixedSizeDialogHint;

// Before the window has any of its controls: they are described to screen
// readers as they are made.
QWidget *describedWindow(QWidget *window)
{
    accessibility::install();
    accessibility::describeWindow(window);
    return window;
}

} // namespace

Vesk::Vesk(QWidget *parent)
    : QWidget(parent, kWindowFlags)
    , m_controls(describedWindow(this))
    , m_fit(new ScreenFit(this, m_controls))
    , m_announcer(new accessibility::Announcer(this))
    , m_results([this]<std::size_t... Field>(std::index_sequence<Field...>) {
        return std::array{m_controls.widget<kResultControls[Field]>()...};
    }(std::make_index_sequence<kResultControls.size()>()))
{
    setWindowTitle(kWindowTitle.toString());
    m_controls.widget<indexOf(u"Freq")>()->setFocus();

    auto *commands = new SheetCommands(
        this, {QStringLiteral("menuDimensions"), QStringLiteral("Copier les dimensions"), QStringLiteral("copierDimensions")},
        [this] { return std::optional(takenSheet(dimensionSheet())); });
    // F5, which nothing else in the window takes, where the focus may be in
    // the frequency box: its own keys all hold Ctrl.
    commands->addCommand(simulationcontrols::kOpen.text.toString() + u'…', QStringLiteral("simuler"), QKeySequence(Qt::Key_F5),
                         [this] { simulate(); });
    connect(m_controls.widget<indexOf(u"Command1")>(), &QPushButton::clicked, this, &Vesk::calculate);
    connect(m_controls.widget<indexOf(u"Command2")>(), &QPushButton::clicked, this, &QWidget::close);
}

double Vesk::layoutScale() const
{
    return m_fit->scale();
}

DimensionSheet Vesk::dimensionSheet() const
{
    return ::dimensionSheet(m_shown.value_or(beforeCalculating(m_controls.widget<indexOf(u"Freq")>()->text())));
}

void Vesk::setSimulationEngine(const NecEngine &engine)
{
    m_engine = engine;
    if (m_simulation)
        m_simulation->setEngine(engine);
}

std::optional<SimulatedAntenna> Vesk::simulatedAntenna() const
{
    if (!m_shown)
        return std::nullopt;
    // As "Calculer" read the box: no antenna where it gave zeros.
    const double frequency = leadingNumber(m_calculatedText);
    if (!(frequency > 0))
        return std::nullopt;
    return SimulatedAntenna{frequency, m_shown->frequency};
}

void Vesk::simulate()
{
    if (!m_simulation) {
        m_simulation = new SimulationWindow(this, m_engine);
        m_simulation->setAntenna(simulatedAntenna());
    }
    m_simulation->open();
}

void Vesk::calculate()
{
    m_calculatedText = m_controls.widget<indexOf(u"Freq")>()->text();
    m_shown = ::calculate(m_calculatedText, locale());
    for (std::size_t i = 0; i < m_results.size(); ++i)
        m_results[i]->setText(m_shown->dimensions[i]);
    // A screen reader speaks no change of a field it is not on: the total,
    // with its caption, tells its user that the results came.
    m_announcer->announce(m_controls.widget<indexOf(u"Label1")>()->text() + u' '
                          + accessibility::withUnit(m_shown->dimensions.back()));
    // The simulation is of the antenna last calculated.
    if (m_simulation)
        m_simulation->setAntenna(simulatedAntenna());
}
