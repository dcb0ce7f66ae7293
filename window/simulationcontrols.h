// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the simulation, their texts and names, as the window
// "Simulation de l'antenne" and the web page's part of the same name show
// them: one table, so that the two say the same.
#include <QStringView>

namespace simulationcontrols {

struct Named
{
    // The window's objectName, the page's id.
    QStringView name;
    QStringView text;
};

// What opens the simulation: the window's menu adds an ellipsis, as a
// command that opens a window does.
inline constexpr Named kOpen{u"simulerAntenne", u"Simuler l'antenne"};
inline constexpr QStringView kTitle = u"Simulation de l'antenne";
// The label's text without its mnemonic; the box is named by it.
inline constexpr Named kDiameter{u"diametre", u"Diamètre des éléments (mm)"};
inline constexpr QStringView kDiameterLabelName = u"diametreLegende";
// Kept while the program, or the page, is open.
inline constexpr QStringView kDefaultDiameter = u"6";
inline constexpr Named kFeed{u"alimentation", u"Alimentation"};
inline constexpr Named kDipole{u"dipole50", u"Dipôle sur 50 Ω"};
inline constexpr Named kFoldedDipole{u"dipoleReplie200", u"Dipôle replié sur 200 Ω"};
inline constexpr Named kSimulate{u"simuler", u"Simuler"};
inline constexpr Named kExport{u"exporter", u"Exporter le modèle NEC-2…"};
inline constexpr QStringView kStatusName = u"etat";
inline constexpr QStringView kAdviceName = u"conseils";
// The sign of work beyond half a second, and what the status then says.
inline constexpr Named kWorking{u"travail", u"Simulation en cours"};
inline constexpr QStringView kWorkingStatus = u"Simulation en cours par nec2c…";
inline constexpr int kWorkSignMilliseconds = 500;
inline constexpr QStringView kPolarPlotId = u"diagrammePolaire";
inline constexpr QStringView kSwrPlotId = u"courbeRos";

} // namespace simulationcontrols
