// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#include <cstdlib>
#else
#include <array>
#include <charconv>
#endif

namespace simulation::decimal {

#ifdef __EMSCRIPTEN__

namespace {

std::string printed(const char *format, double value, int precision)
{
    char text[400];
    const int length = std::snprintf(text, sizeof text, format, precision, value);
    return length > 0 && std::size_t(length) < sizeof text ? std::string(text, std::size_t(length)) : std::string();
}

} // namespace

std::string Fixed(double value, int decimals)
{
    return printed("%.*f", value, decimals);
}

std::string General(double value, int significant)
{
    return printed("%.*g", value, significant);
}

std::optional<double> Read(std::string_view text)
{
    // Not what strtod takes beyond std::from_chars: leading blanks, a plus
    // sign, hexadecimal.
    const std::string_view magnitude = text.starts_with('-') ? text.substr(1) : text;
    if (magnitude.empty() || magnitude.starts_with("0x") || magnitude.starts_with("0X"))
        return std::nullopt;
    const char first = magnitude.front();
    if (!((first >= '0' && first <= '9') || first == '.' || first == 'i' || first == 'I' || first == 'n'
          || first == 'N'))
        return std::nullopt;
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

#else

std::string Fixed(double value, int decimals)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string General(double value, int significant)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, significant);
    return std::string(buffer.data(), result.ptr);
}

std::optional<double> Read(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

#endif

} // namespace simulation::decimal
