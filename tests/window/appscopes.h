// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>

// The application's font or palette, as a desktop would set it, for as long
// as the scope lasts; the one before it afterwards.
template<typename Value, Value (*get)(), void (*set)(const Value &)>
class AppScope
{
public:
    explicit AppScope(const Value &value)
        : m_saved(get())
    {
        set(value);
    }
    ~AppScope() { set(m_saved); }
    AppScope(const AppScope &) = delete;
    AppScope &operator=(const AppScope &) = delete;

private:
    Value m_saved;
};

inline QFont applicationFont() { return QApplication::font(); }
inline void setApplicationFont(const QFont &font) { QApplication::setFont(font); }
inline QPalette applicationPalette() { return QApplication::palette(); }
inline void setApplicationPalette(const QPalette &palette) { QApplication::setPalette(palette); }

using FontScope = AppScope<QFont, applicationFont, setApplicationFont>;
using PaletteScope = AppScope<QPalette, applicationPalette, setApplicationPalette>;
