// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulationwindow.h"

#include "accessibility.h"
#include "dimensionsheet.h"
#include "numbertext.h"
#include "plotview.h"
#include "plots.h"
#include "report.h"
#include "session.h"
#include "simulationcontrols.h"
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

using namespace simulation;
using namespace simulationcontrols;

namespace {

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

SimulationWindow::SimulationWindow(QWidget *calculator, const NecEngine &engine)
    : QWidget(calculator, Qt::Window)
    , m_runner(new NecRunner(this))
    , m_announcer(nullptr)
    , m_diameter(new QLineEdit(kDefaultDiameter.toString(), this))
    , m_dipole(new QRadioButton(kDipole.text.toString(), this))
    , m_folded(new QRadioButton(kFoldedDipole.text.toString(), this))
    , m_simulate(new QPushButton(kSimulate.text.toString(), this))
    , m_export(new QPushButton(kExport.text.toString(), this))
    , m_status(new QLabel(this))
    , m_working(new QProgressBar(this))
    , m_advice(new QLabel(this))
    , m_polar(new PlotView(kPolarPlotId.toString(), kPolarPlotSize, this))
    , m_swr(new PlotView(kSwrPlotId.toString(), kSwrPlotSize, this))
    , m_workSign(new QTimer(this))
{
    setObjectName(QStringLiteral("simulation"));
    accessibility::install();
    accessibility::describeWindow(this);
    m_announcer = new accessibility::Announcer(this);
    setWindowTitle(kTitle.toString());
    m_runner->setEngine(engine);

    auto *diameterLabel = new QLabel(u'&' + kDiameter.text.toString(), this);
    diameterLabel->setObjectName(kDiameterLabelName.toString());
    diameterLabel->setBuddy(m_diameter);
    m_diameter->setObjectName(kDiameter.name.toString());
    m_diameter->setAccessibleName(kDiameter.text.toString());

    auto *feedBox = new QGroupBox(kFeed.text.toString(), this);
    feedBox->setObjectName(kFeed.name.toString());
    m_dipole->setObjectName(kDipole.name.toString());
    m_folded->setObjectName(kFoldedDipole.name.toString());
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

    m_simulate->setObjectName(kSimulate.name.toString());
    m_export->setObjectName(kExport.name.toString());
    m_export->setEnabled(false);
    m_status->setObjectName(kStatusName.toString());
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_working->setObjectName(kWorking.name.toString());
    m_working->setRange(0, 0);
    m_working->setAccessibleName(kWorking.text.toString());
    m_working->setVisible(false);
    m_advice->setObjectName(kAdviceName.toString());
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
    for (const char *name : kFigureIds) {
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
        m_status->setText(kWorkingStatus.toString());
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
    const Report report = m_simulated->report(feed());
    SimulationSheet sheet{windowTitle(), fromStd(report.status), m_antenna->frequencyText, {}, m_advice->text(),
                          m_polar->plot(), m_swr->plot()};
    for (const FigureLine &line : report.figures)
        sheet.figures.push_back({fromStd(line.name), fromStd(line.value)});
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
    std::optional<Antenna> antenna;
    if (m_antenna)
        antenna = Antenna{m_antenna->frequencyMHz, std::u16string(toView(m_antenna->frequencyText))};
    Session session(antenna, toView(m_diameter->text()));
    if (session.state() == Session::State::Message) {
        showMessage(fromStd(session.message()));
        return;
    }
    m_running = std::move(session);
    m_status->setText(fromStd(m_running->runningStatus()));
    m_workSign->start();
    m_runner->run(m_running->deck());
}

void SimulationWindow::finished(const NecResult &result)
{
    m_workSign->stop();
    m_working->setVisible(false);
    if (!m_running)
        return;
    if (!result.failure.isEmpty())
        m_running->fail(result.failure.toStdString());
    else
        m_running->read(result.output, feed());
    switch (m_running->state()) {
    case Session::State::Message:
        showMessage(fromStd(m_running->message()));
        m_running.reset();
        return;
    case Session::State::Running:
        m_workSign->start();
        m_runner->run(m_running->deck());
        return;
    case Session::State::Simulated:
        m_simulated = std::move(m_running);
        m_running.reset();
        showFigures();
        return;
    }
}

void SimulationWindow::showFigures()
{
    const Report report = m_simulated->report(feed());
    for (std::size_t i = 0; i < m_figures.size() && i < report.figures.size(); ++i) {
        m_figures[i]->setText(fromStd(report.figures[i].text()));
        m_figures[i]->setAccessibleName(accessibility::spoken(fromStd(report.figures[i].text())));
    }
    QStringList advice;
    for (const std::string &sentence : report.advice)
        advice << fromStd(sentence);
    m_advice->setText(advice.join(u' '));
    m_advice->setAccessibleName(accessibility::spoken(m_advice->text()));
    m_advice->setVisible(!advice.isEmpty());

    if (report.polar)
        m_polar->setPlot(*report.polar);
    m_swr->setPlot(report.swr);
    m_export->setEnabled(true);
    const QString status = fromStd(report.status);
    m_status->setText(status);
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
    m_polar->clear(fromStd(kPolarPlotName));
    m_swr->clear(fromStd(kSwrPlotName));
    m_export->setEnabled(false);
}

void SimulationWindow::exportModel()
{
    if (!m_simulated || !m_antenna)
        return;
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString proposed = (documents.exists() ? documents : QDir::home())
                                 .filePath(fromStd(m_simulated->deckFileName()));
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
        || out.write(m_simulated->deck().data(), qint64(m_simulated->deck().size())) != qint64(m_simulated->deck().size())
        || !out.commit()) {
        m_status->setText(QStringLiteral("Le modèle n'a pas pu être écrit dans %1 : %2.")
                              .arg(QDir::toNativeSeparators(file), out.errorString()));
        return false;
    }
    m_status->setText(QStringLiteral("Modèle NEC-2 écrit dans %1.").arg(QDir::toNativeSeparators(file)));
    return true;
}
