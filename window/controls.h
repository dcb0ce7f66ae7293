// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QRgb>
#include <QStringView>
#include <Qt>

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

// The layout of the calculator window, in twips (1/1440 inch) from the
// top-left corner of the client area, as it was drawn at 15 twips a pixel.
namespace controls {

struct TwipRect
{
    int left;
    int top;
    int width;
    int height;
};

// A line's place is the rectangle from one end to the other; it is drawn
// one pixel thick.
constexpr TwipRect lineBetween(int x1, int y1, int x2, int y2)
{
    return {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 - x1 : x1 - x2,
            y1 < y2 ? y2 - y1 : y1 - y2};
}

inline int twipsToPixels(int twips, double scale)
{
    return static_cast<int>(std::lround(twips * scale / 15.0));
}

enum class Kind { Picture, Label, Line, Edit, Button };
enum class Border { None, Single };

constexpr QRgb kRed = qRgb(0xFF, 0x00, 0x00);
constexpr QRgb kBlue = qRgb(0x00, 0x00, 0xFF);
constexpr QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);
constexpr QRgb kBlack = qRgb(0x00, 0x00, 0x00);

struct Control
{
    QStringView name;
    Kind kind;
    TwipRect place;
    QStringView text = {};
    std::optional<QRgb> color = {}; // of the text, or of a line; none: the system's
    std::optional<QRgb> background = {};
    Border border = Border::None;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStringView toolTip = {};
    int tabIndex = -1; // -1: never takes the keyboard focus
    QStringView labels = {}; // the control this caption names, for screen readers
    // What a screen reader says the control is; for a result field, what it
    // measures, which it says before the value.
    QStringView accessibleName = {};
    QStringView accessibleDescription = {};
};

// The unit of every result field, as a screen reader says it after the value,
// and as a sheet of the dimensions writes it after what each measures.
inline constexpr QStringView kSpokenUnit = u"centimètres";
inline constexpr QStringView kWrittenUnit = u"cm";

inline constexpr QStringView kWindowTitle = u"Calcul antenne VESK - Orsendil";

constexpr TwipRect kClientArea{0, 0, 5010, 6480};

// Back to front: each control lies over the ones listed before it. The result
// fields lie over the picture, the frame lines over the legend they surround.
inline constexpr std::array kControls{
    Control{.name = u"Image1", .kind = Kind::Picture, .place = {0, -120, 5025, 3900},
            .accessibleName = u"Schéma de l'antenne",
            .accessibleDescription = u"Les six éléments numérotés de 1 à 6 depuis l'avant, "
                                     u"les écarts entre éléments notés de A à E"},
    Control{.name = u"EB", .kind = Kind::Label, .place = {4200, 1200, 735, 255}, .text = u"0",
            .color = kBlue, .background = kWhite, .border = Border::Single, .toolTip = u"Ecart B",
            .accessibleName = u"Ecart B"},
    Control{.name = u"Reflect", .kind = Kind::Label, .place = {720, 3480, 1455, 255}, .text = u"0",
            .color = kRed, .background = kWhite, .border = Border::Single, .toolTip = u"Réflecteur",
            .accessibleName = u"Réflecteur"},
    Control{.name = u"Dipole", .kind = Kind::Label, .place = {720, 3120, 1455, 255}, .text = u"0",
            .color = kRed, .background = kWhite, .border = Border::Single, .toolTip = u"Dipole",
            .accessibleName = u"Dipole"},
    Control{.name = u"EL1", .kind = Kind::Label, .place = {720, 480, 1455, 255}, .text = u"0",
            .color = kRed, .background = kWhite, .border = Border::Single, .toolTip = u"Element 1",
            .accessibleName = u"Element 1"},
    Control{.name = u"EL4", .kind = Kind::Label, .place = {720, 2520, 1455, 255}, .text = u"0",
            .color = kRed, .background = kWhite, .border = Border::Single, .toolTip = u"Element 4",
            .accessibleName = u"Element 4"},
    Control{.name = u"EL3", .kind = Kind::Label, .place = {720, 1920, 1455, 255}, .text = u"0",
            .color = kRed, .background = kWhite, .border = Border::Single, .toolTip = u"Element 3",
            .accessibleName = u"Element 3"},
    Control{.name = u"EL2", .kind = Kind::Label, .place = {720, 1200, 1455, 255}, .text = u"0",
            .color = kRed, .background = kWhite, .border = Border::Single, .toolTip = u"Element 2",
            .accessibleName = u"Element 2"},
    Control{.name = u"Label14", .kind = Kind::Label, .place = {120, 4380, 1815, 255},
            .text = u"Fréquence en MHz", .labels = u"Freq"},
    Control{.name = u"EA", .kind = Kind::Label, .place = {4200, 480, 735, 255}, .text = u"0",
            .color = kBlue, .background = kWhite, .border = Border::Single, .toolTip = u"Ecart A",
            .accessibleName = u"Ecart A"},
    Control{.name = u"EC", .kind = Kind::Label, .place = {4200, 1920, 735, 255}, .text = u"0",
            .color = kBlue, .background = kWhite, .border = Border::Single, .toolTip = u"Ecart C",
            .accessibleName = u"Ecart C"},
    Control{.name = u"ED", .kind = Kind::Label, .place = {4200, 2520, 735, 255}, .text = u"0",
            .color = kBlue, .background = kWhite, .border = Border::Single, .toolTip = u"Ecart D",
            .accessibleName = u"Ecart D"},
    Control{.name = u"EE", .kind = Kind::Label, .place = {4200, 3240, 735, 255}, .text = u"0",
            .color = kBlue, .background = kWhite, .border = Border::Single, .toolTip = u"Ecart E",
            .accessibleName = u"Ecart E"},
    Control{.name = u"Label8", .kind = Kind::Label, .place = {360, 5160, 3255, 375},
            .text = u"Les longueurs d'éléments sont en rouge", .color = kRed},
    Control{.name = u"Label9", .kind = Kind::Label, .place = {360, 5520, 3255, 375},
            .text = u"Les écarts entre éléments sont en bleu", .color = kBlue},
    Control{.name = u"Label10", .kind = Kind::Label, .place = {360, 5880, 3255, 375},
            .text = u"Toutes les dimensions sont en cm"},
    Control{.name = u"Line1", .kind = Kind::Line, .place = lineBetween(240, 5040, 240, 6360),
            .color = kBlack},
    Control{.name = u"Line2", .kind = Kind::Line, .place = lineBetween(3480, 5040, 240, 5040)},
    Control{.name = u"Line3", .kind = Kind::Line, .place = lineBetween(3480, 6360, 240, 6360),
            .color = kWhite},
    Control{.name = u"Line4", .kind = Kind::Line, .place = lineBetween(3480, 5040, 3480, 6360),
            .color = kWhite},
    Control{.name = u"Longueur", .kind = Kind::Label, .place = {2040, 3960, 1335, 255},
            .color = kRed, .background = kWhite, .border = Border::Single,
            .alignment = Qt::AlignCenter},
    Control{.name = u"Label1", .kind = Kind::Label, .place = {120, 3960, 1575, 255},
            .text = u"Longeur de l'antenne", .labels = u"Longueur"},
    Control{.name = u"Freq", .kind = Kind::Edit, .place = {2040, 4320, 1815, 375},
            .toolTip = u"Fréquence de l'antenne", .tabIndex = 0},
    Control{.name = u"Command1", .kind = Kind::Button, .place = {3960, 4320, 975, 375},
            .text = u"Calculer", .tabIndex = 16},
    Control{.name = u"Command2", .kind = Kind::Button, .place = {3720, 5880, 1095, 375},
            .text = u"Quitter", .tabIndex = 17},
};

// Whether two names are the same, the second in UTF-16 or in Latin-1; in a
// constant expression too, where QStringView's own comparison is not.
template<typename Name>
constexpr bool sameName(QStringView a, Name b)
{
    if (a.size() != static_cast<qsizetype>(b.size()))
        return false;
    for (qsizetype c = 0; c < a.size(); ++c) {
        if (a[c] != QChar(b[static_cast<std::size_t>(c)]))
            return false;
    }
    return true;
}

// The control of that name, or none.
constexpr const Control *controlNamed(QStringView name)
{
    for (const Control &control : kControls) {
        if (sameName(control.name, name))
            return &control;
    }
    return nullptr;
}

// The place in kControls of the control of that name, in UTF-16 or in
// Latin-1; not a constant expression, so a compile error, where there is none.
consteval std::size_t indexOf(QStringView name)
{
    if (const Control *control = controlNamed(name))
        return static_cast<std::size_t>(control - kControls.begin());
    throw "no control of that name";
}

consteval std::size_t indexOf(std::string_view latin1Name)
{
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (sameName(kControls[i].name, latin1Name))
            return i;
    }
    throw "no control of that name";
}

// The caption that names a control for screen readers, or none.
constexpr const Control *captionOf(const Control &control)
{
    for (const Control &caption : kControls) {
        if (sameName(caption.labels, control.name))
            return &caption;
    }
    return nullptr;
}

// What a result field measures, as its screen reader's name and a sheet of
// the dimensions say it: its own accessible name, or the caption that names
// it ("Longeur de l'antenne").
constexpr QStringView measuredBy(const Control &field)
{
    if (!field.accessibleName.isEmpty())
        return field.accessibleName;
    const Control *caption = captionOf(field);
    return caption ? caption->text : QStringView();
}

// Where two places overlap; empty where they do not.
constexpr TwipRect intersection(const TwipRect &a, const TwipRect &b)
{
    const int left = a.left > b.left ? a.left : b.left;
    const int top = a.top > b.top ? a.top : b.top;
    const int right = a.left + a.width < b.left + b.width ? a.left + a.width : b.left + b.width;
    const int bottom = a.top + a.height < b.top + b.height ? a.top + a.height : b.top + b.height;
    return {left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
}

// A rectangle in pixels at that scale, in pixels per 15 twips.
inline QRect toPixels(const TwipRect &place, double scale)
{
    return {twipsToPixels(place.left, scale), twipsToPixels(place.top, scale), twipsToPixels(place.width, scale),
            twipsToPixels(place.height, scale)};
}

// Where a control lies at that scale. Both ends of a line lie on it.
inline QRect pixelPlace(const Control &control, double scale)
{
    const TwipRect &place = control.place;
    if (control.kind != Kind::Line)
        return toPixels(place, scale);
    return {QPoint(twipsToPixels(place.left, scale), twipsToPixels(place.top, scale)),
            QPoint(twipsToPixels(place.left + place.width, scale), twipsToPixels(place.top + place.height, scale))};
}

} // namespace controls
