// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulationwindow.h"

#include "accessibility.h"
#include "dimensionsheet.h"
#include "numbertext.h"
#include "plotview.h"
#include "plots.h"
#include "report.h"
#include "simulationfit.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace simulation;

namespace {

// The figures' labels, in the order of FigureLines.
constexpr const char *kFigureNames[] = {"gainAvant",   "avantArriere", "impedance",  "rosFrequence", "rosDessous",
                                        "rosDessus",   "rosMinimal",   "ouvertureE", "ouvertureH"};

// Beyond it, a run shows that it works.
constexpr int kWorkSignMilliseconds = 500;
// How far the sweep may widen to hold the lowest SWR, as a fraction of the
// design frequency either side.
constexpr double kWidestSweep = 0.2;

constexpr QLatin1StringView kPolarName("Diagramme de rayonnement dans les plans E et H");
constexpr QLatin1StringView kSwrName("Courbe du ROS");

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// Whether the lowest SWR of the sweep lies at one of its ends: the true
// lowest may then lie beyond.
bool bestAtAnEnd(const Figures &figures, const DeckSettings &settings)
{
    const double step = settings.frequencyMHz * 2 * settings.sweepSpan / (settings.sweepPoints - 1);
    const double low = settings.frequencyMHz * (1 - settings.sweepSpan);
    const double high = settings.frequencyMHz * (1 + settings.sweepSpan);
    return std::fabs(figures.bestFrequencyMHz - low) < step / 2 || std::fabs(figures.bestFrequencyMHz - high) < step / 2;
}

// Whether the diameter's text goes on after its number with more than its
// unit, as a decimal comma does: "6,5" would read as 6.
bool moreThanTheNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype start = i;
    bool point = false;
    for (; i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') || (text[i] == u'.' && !point)); ++i)
        point = point || text[i] == u'.';
    const QString rest = text.mid(i).trimmed();
    return i > start && !rest.isEmpty() && rest != QLatin1StringView("mm");
}

} // namespace

SimulationWindow::SimulationWindow(QWidget *calculator, const NecEngine &engine)
    : QWidget(calculator, Qt::Window)
    , m_runner(new NecRunner(this))
    , m_announcer(nullptr)
    , m_diameter(new QLineEdit(QStringLiteral("6"), this))
    , m_dipole(new QRadioButton(QStringLiteral("Dipôle sur 50 Ω"), this))
    , m_folded(new QRadioButton(QStringLiteral("Dipôle replié sur 200 Ω"), this))
    , m_simulate(new QPushButton(QStringLiteral("Simuler"), this))
    , m_export(new QPushButton(QStringLiteral("Exporter le modèle NEC-2…"), this))
    , m_status(new QLabel(this))
    , m_working(new QProgressBar(this))
    , m_advice(new QLabel(this))
    , m_polar(new PlotView(QStringLiteral("diagrammePolaire"), kPolarPlotSize, this))
    , m_swr(new PlotView(QStringLiteral("courbeRos"), kSwrPlotSize, this))
    , m_workSign(new QTimer(this))
{
    setObjectName(QStringLiteral("simulation"));
    accessibility::install();
    accessibility::describeWindow(this);
    m_announcer = new accessibility::Announcer(this);
    setWindowTitle(QStringLiteral("Simulation de l'antenne"));
    m_runner->setEngine(engine);

    auto *diameterLabel = new QLabel(QStringLiteral("&Diamètre des éléments (mm)"), this);
    diameterLabel->setObjectName(QStringLiteral("diametreLegende"));
    diameterLabel->setBuddy(m_diameter);
    m_diameter->setObjectName(QStringLiteral("diametre"));
    m_diameter->setAccessibleName(QStringLiteral("Diamètre des éléments (mm)"));

    auto *feedBox = new QGroupBox(QStringLiteral("Alimentation"), this);
    feedBox->setObjectName(QStringLiteral("alimentation"));
    m_dipole->setObjectName(QStringLiteral("dipole50"));
    m_folded->setObjectName(QStringLiteral("dipoleReplie200"));
    m_dipole->setAccessibleName(accessibility::spoken(m_dipole->text()));
    m_folded->setAccessibleName(accessibility::spoken(m_folded->text()));
    m_dipole->setChecked(true);
    auto *feeds = new QButtonGroup(this);
    feeds->setObjectName(QStringLiteral("alimentations"));
    feeds->addButton(m_dipole);
    feeds->addButton(m_folded);
    auto *feedLayout = new QVBoxLayout(feedBox);
    feedLayout->addWidget(m_dipole);
    feedLayout->addWidget(m_folded);

    m_simulate->setObjectName(QStringLiteral("simuler"));
    m_export->setObjectName(QStringLiteral("exporter"));
    m_export->setEnabled(false);
    m_status->setObjectName(QStringLiteral("etat"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_working->setObjectName(QStringLiteral("travail"));
    m_working->setRange(0, 0);
    m_working->setAccessibleName(QStringLiteral("Simulation en cours"));
    m_working->setVisible(false);
    m_advice->setObjectName(QStringLiteral("conseils"));
    m_advice->setWordWrap(true);
    m_advice->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_advice->setFocusPolicy(Qt::TabFocus);

    auto *inputs = new QGridLayout;
    inputs->addWidget(diameterLabel, 0, 0);
    inputs->addWidget(m_diameter, 0, 1);
    inputs->addWidget(feedBox, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_simulate);
    buttons->addWidget(m_export);
    inputs->addLayout(buttons, 2, 0, 1, 2);
    inputs->setRowStretch(3, 1);

    auto *figures = new QVBoxLayout;
    for (const char *name : kFigureNames) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        // Read by Tab too, each with its name and unit; after the flags,
        // which leave a selectable label to a click only.
        label->setFocusPolicy(Qt::StrongFocus);
        figures->addWidget(label);
        m_figures.push_back(label);
    }
    figures->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(inputs, 1);
    top->addLayout(figures, 1);
    auto *plots = new QHBoxLayout;
    plots->addWidget(m_polar, int(kPolarPlotSize.x));
    plots->addWidget(m_swr, int(kSwrPlotSize.x));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_status);
    layout->addWidget(m_working);
    layout->addWidget(m_advice);
    layout->addLayout(plots, 1);

    // Tab in reading order: the inputs, then the figures beside them, the
    // advice and the plots below.
    QWidget *before = m_export;
    for (QLabel *figure : m_figures) {
        setTabOrder(before, figure);
        before = figure;
    }

    auto *close = new QAction(QStringLiteral("Fermer"), this);
    close->setObjectName(QStringLiteral("fermer"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);

    m_workSign->setSingleShot(true);
    m_workSign->setInterval(kWorkSignMilliseconds);
    connect(m_workSign, &QTimer::timeout, this, [this] {
        m_working->setVisible(true);
        m_status->setText(QStringLiteral("Simulation en cours par nec2c…"));
    });
    connect(m_diameter, &QLineEdit::returnPressed, this, &SimulationWindow::simulate);
    connect(m_simulate, &QPushButton::clicked, this, &SimulationWindow::simulate);
    connect(m_export, &QPushButton::clicked, this, &SimulationWindow::exportModel);
    // The feed changes only what is derived from the dipole's impedance.
    connect(m_dipole, &QRadioButton::toggled, this, [this] {
        if (m_simulated)
            showFigures();
    });
    connect(m_runner, &NecRunner::finished, this, &SimulationWindow::finished);
    addSimulationCommands(this, [this] { return sheet(); });
    fitWhenShown(this);
    clearFigures();
}

std::optional<SimulationSheet> SimulationWindow::sheet() const
{
    if (!m_simulated || !m_antenna)
        return std::nullopt;
    SimulationSheet sheet{windowTitle(), m_simulatedStatus, m_antenna->frequencyText, {}, m_advice->text(),
                          m_polar->plot(), m_swr->plot()};
    // Each label shows its figure's name, " : ", then the value and unit.
    for (const QLabel *figure : m_figures) {
        const QString shown = figure->text();
        const qsizetype colon = shown.indexOf(QLatin1StringView(" : "));
        sheet.figures.push_back({shown.left(colon), shown.mid(colon + 3)});
    }
    return sheet;
}

void SimulationWindow::open()
{
    show();
    raise();
    activateWindow();
    simulate();
}

void SimulationWindow::setAntenna(std::optional<SimulatedAntenna> antenna)
{
    m_antenna = std::move(antenna);
    m_runner->cancel();
    m_running.reset();
    m_simulated.reset();
    m_workSign->stop();
    m_working->setVisible(false);
    if (isVisible())
        simulate();
    else
        clearFigures();
}

void SimulationWindow::hideEvent(QHideEvent *event)
{
    // A run for a window closed or hidden stops; opening it again simulates
    // anew. A window minimised (a spontaneous hide) keeps its run.
    if (!event->spontaneous()) {
        m_runner->cancel();
        m_running.reset();
        m_workSign->stop();
        m_working->setVisible(false);
    }
    QWidget::hideEvent(event);
}

void SimulationWindow::setEngine(const NecEngine &engine)
{
    m_runner->setEngine(engine);
}

bool SimulationWindow::isRunning() const
{
    return m_runner->isRunning();
}

Feed SimulationWindow::feed() const
{
    return m_folded->isChecked() ? Feed::FoldedDipole : Feed::Dipole;
}

void SimulationWindow::simulate()
{
    m_runner->cancel();
    m_running.reset();
    m_simulated.reset();
    m_workSign->stop();
    m_working->setVisible(false);
    clearFigures();
    if (!m_antenna) {
        showMessage(QStringLiteral("Aucune antenne n'est encore calculée : donnez une fréquence au calculateur, "
                                   "puis « Calculer ». La simulation sera celle de l'antenne calculée."));
        return;
    }
    // As the calculator reads its frequency box, but never a part of it.
    if (moreThanTheNumber(m_diameter->text())) {
        showMessage(QStringLiteral("Le diamètre s'écrit avec un point, en millimètres (par exemple 6.5) : "
                                   "corrigez-le pour simuler l'antenne."));
        return;
    }
    const double diameter = leadingNumber(m_diameter->text());
    DeckSettings settings;
    settings.frequencyMHz = m_antenna->frequencyMHz;
    const Geometry geometry = BeamGeometry(ComputeDimensions(settings.frequencyMHz), diameter);
    const Deck deck = WriteDeck(geometry, settings);
    if (deck.limit != ModelLimit::None) {
        showMessage(fromStd(ModelLimitSentence(deck.limit)));
        return;
    }
    m_running = Simulated{settings, deck.text, diameter, {}};
    m_status->setText(QStringLiteral("Simulation de l'antenne de %1 MHz…").arg(m_antenna->frequencyText));
    m_workSign->start();
    m_runner->run(deck.text);
}

void SimulationWindow::finished(const NecResult &result)
{
    m_workSign->stop();
    m_working->setVisible(false);
    if (!m_running)
        return;
    if (!result.failure.isEmpty()) {
        m_running.reset();
        showMessage(result.failure);
        return;
    }
    const SimulationFigures computed = ComputeFigures(result.output, m_running->settings, feed());
    if (computed.error != ReadError::None) {
        m_running.reset();
        showMessage(fromStd(ReadErrorSentence(computed.error, computed.message)));
        return;
    }
    // Swept again, wider, until the lowest SWR lies within.
    DeckSettings &settings = m_running->settings;
    if (bestAtAnEnd(computed.figures, settings) && settings.sweepSpan * 2 <= kWidestSweep) {
        settings.sweepSpan *= 2;
        const Geometry geometry = BeamGeometry(ComputeDimensions(settings.frequencyMHz), m_running->diameterMillimetres);
        const Deck deck = WriteDeck(geometry, settings);
        if (deck.limit == ModelLimit::None) {
            m_running->deck = deck.text;
            m_workSign->start();
            m_runner->run(deck.text);
            return;
        }
        settings.sweepSpan /= 2;
    }
    m_running->output = result.output;
    m_simulated = std::move(m_running);
    m_running.reset();
    showFigures();
}

void SimulationWindow::showFigures()
{
    const SimulationFigures computed = ComputeFigures(m_simulated->output, m_simulated->settings, feed());
    const std::vector<FigureLine> lines = FigureLines(computed.figures, m_simulated->settings, feed());
    for (std::size_t i = 0; i < m_figures.size() && i < lines.size(); ++i) {
        m_figures[i]->setText(fromStd(lines[i].text()));
        m_figures[i]->setAccessibleName(accessibility::spoken(fromStd(lines[i].text())));
    }
    QStringList advice;
    for (const std::string &sentence : Advice(computed.figures, m_simulated->settings, feed()))
        advice << fromStd(sentence);
    m_advice->setText(advice.join(u' '));
    m_advice->setAccessibleName(accessibility::spoken(m_advice->text()));
    m_advice->setVisible(!advice.isEmpty());

    const auto [ePlane, hPlane] = DesignPatterns(m_simulated->output, m_simulated->settings);
    if (ePlane && hPlane)
        m_polar->setPlot(PolarPlot(*ePlane, *hPlane));
    const std::string line = FrenchDecimal(ReferenceImpedanceOhms(feed()), 0) + " \u03A9";
    m_swr->setPlot(SwrPlot(SwrSweep(m_simulated->output, m_simulated->settings, feed()),
                           m_simulated->settings.frequencyMHz, line));
    m_export->setEnabled(true);
    const QString status = QStringLiteral("Antenne de %1 MHz, éléments de %2 mm, %3 : simulée par NEC-2 en espace libre.")
                               .arg(m_antenna->frequencyText,
                                    fromStd(FrenchNumber(m_simulated->diameterMillimetres, 2)),
                                    feed() == Feed::Dipole ? QStringLiteral("dipôle sur 50 Ω")
                                                           : QStringLiteral("dipôle replié sur 200 Ω"));
    m_status->setText(status);
    m_simulatedStatus = status;
    m_announcer->announce(accessibility::spoken(status + u' ' + m_figures.front()->text()));
}

void SimulationWindow::showMessage(const QString &message)
{
    clearFigures();
    m_status->setText(message);
    m_announcer->announce(message);
}

void SimulationWindow::clearFigures()
{
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        m_figures[i]->clear();
        m_figures[i]->setAccessibleName({});
    }
    m_advice->clear();
    m_advice->setVisible(false);
    m_polar->clear(kPolarName);
    m_swr->clear(kSwrName);
    m_export->setEnabled(false);
}

void SimulationWindow::exportModel()
{
    if (!m_simulated || !m_antenna)
        return;
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString proposed = (documents.exists() ? documents : QDir::home())
                                 .filePath(antennaFileName(m_antenna->frequencyText, u"nec"));
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter le modèle NEC-2"), proposed,
                                                      QStringLiteral("Modèle NEC-2 (*.nec)"));
    if (!file.isEmpty())
        exportModelTo(file);
}

bool SimulationWindow::exportModelTo(const QString &file)
{
    if (!m_simulated)
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(m_simulated->deck.data(), qint64(m_simulated->deck.size())) != qint64(m_simulated->deck.size())
        || !out.commit()) {
        m_status->setText(QStringLiteral("Le modèle n'a pas pu être écrit dans %1 : %2.")
                              .arg(QDir::toNativeSeparators(file), out.errorString()));
        return false;
    }
    m_status->setText(QStringLiteral("Modèle NEC-2 écrit dans %1.").arg(QDir::toNativeSeparators(file)));
    return true;
}
