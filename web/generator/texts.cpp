// SPDX-License-Identifier: GPL-3.0-or-later
// Reads frequency texts, one a line in UTF-8, and writes for each, on one line
// separated by tabs, the twelve texts that "Calculer" gives them, with the
// decimal separator given as the first argument: what the desktop shows.
#include "decimaltext.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::u16string fromUtf8(const std::string &text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + std::size_t(k) < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        i += std::size_t(length);
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::string toUtf8(const std::u16string &text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DECIMAL-SEPARATOR < texts\n", argv[0]);
        return 2;
    }
    const std::u16string point = fromUtf8(argv[1]);
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto texts = decimaltext::calculationTexts(fromUtf8(line), {point, u"-"});
        for (std::size_t i = 0; i < texts.size(); ++i)
            std::cout << (i ? "\t" : "") << toUtf8(texts[i]);
        std::cout << '\n';
    }
    return 0;
}
