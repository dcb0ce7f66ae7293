// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dimensionsheet.h"
#include "plots.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;
struct TakenSheet;

// A simulation as the window shows it, to take away: on the clipboard, or
// printed.
struct SimulationSheet
{
    QString title;
    // The antenna simulated: its frequency, the elements' diameter, the feed.
    QString status;
    // As the calculator wrote it, which names the file.
    QString frequency;
    // Each figure's name, and its value with its unit: "Gain avant", "9,99 dBi".
    std::vector<DimensionSheet::Line> figures;
    // The sentences the figures call for; empty when they call for none.
    QString advice;
    simulation::plot::Description polar;
    simulation::plot::Description swr;
};

// The title, the status line, a line for each figure (its name, a tab, its
// value with its unit, so that a spreadsheet takes them as two columns), the
// advice, and each plot's name with its figures.
QString simulationText(const SimulationSheet &sheet);

// The same, the figures as the rows of a table and the plots as images
// whose text alternative is their name and figures.
QString simulationHtml(const SimulationSheet &sheet);

// The name of the PDF file: after the frequency, beside the dimensions'.
QString simulationFileName(const SimulationSheet &sheet);

// One page: the title, the status line, the table of the figures, the advice
// and both plots side by side, drawn as the window draws them in the colours
// of a light theme, each with its name below it; the texts as text.
void printSimulation(const SimulationSheet &sheet, QPrinter *printer);

// The window's copy and print commands, in its menu and on its keys, for
// what `shown` gives: nothing before a simulation; and the keys its
// controls answer as the calculator's do.
void addSimulationCommands(QWidget *window, std::function<std::optional<SimulationSheet>()> shown);
