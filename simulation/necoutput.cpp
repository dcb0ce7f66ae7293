// SPDX-License-Identifier: GPL-3.0-or-later
#include "necoutput.h"

#include "numbers.h"

#include <cmath>
#include <optional>

namespace simulation {

namespace {

// nec2c's output, a line at a time, without line ends.
class Lines
{
public:
    explicit Lines(std::string_view text) : m_rest(text) {}

    std::optional<std::string_view> next()
    {
        if (m_rest.empty())
            return std::nullopt;
        const std::size_t end = m_rest.find('\n');
        std::string_view line = m_rest.substr(0, end);
        m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

private:
    std::string_view m_rest;
};

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            result.push_back(line.substr(start, i - start));
    }
    return result;
}

// A finite number, all of the field: nec2c writes "nan" or "inf" where its
// arithmetic failed, which is no figure.
std::optional<double> number(std::string_view field)
{
    const std::optional<double> value = decimal::Read(field);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The first `count` fields as numbers, when each reads as one.
std::optional<std::vector<double>> numbers(const std::vector<std::string_view> &line, std::size_t count)
{
    if (line.size() < count)
        return std::nullopt;
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = number(line[i]);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

bool startsWithDigitOrSign(std::string_view line)
{
    const auto f = fields(line);
    if (f.empty())
        return false;
    const char c = f.front().front();
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

bool contains(std::string_view line, std::string_view what)
{
    return line.find(what) != std::string_view::npos;
}

std::string trimmed(std::string_view line)
{
    const auto f = fields(line);
    if (f.empty())
        return {};
    return std::string(f.front().data(), f.back().data() + f.back().size());
}

NecOutput failure(ReadError error, std::string_view line)
{
    return {error, trimmed(line), {}};
}

} // namespace

NecOutput ReadNecOutput(std::string_view text)
{
    // A run cut short is told by nec2c's last words, whatever else went
    // wrong before them.
    bool complete = false;
    std::string_view lastWords;
    Lines all(text);
    while (const auto line = all.next()) {
        if (!fields(*line).empty())
            lastWords = *line;
        complete = complete || contains(*line, "TOTAL RUN TIME");
    }
    if (!complete)
        return failure(ReadError::RunFailed, lastWords);

    NecOutput output;
    std::vector<bool> hasImpedance;
    std::optional<NecOutput> fault;
    Lines lines(text);
    std::optional<std::string_view> line = lines.next();
    // A block's rows end at the first line that is not one, which may be
    // the next card's echo: that line is looked at again.
    auto advance = [&] { line = lines.next(); };
    while (line && !fault) {
        const std::string_view current = *line;
        if (contains(current, "FREQUENCY :")) {
            const auto f = fields(current.substr(current.find(':') + 1));
            const auto value = f.empty() ? std::nullopt : number(f.front());
            if (!value || *value <= 0)
                fault = failure(ReadError::Malformed, current);
            output.frequencies.push_back({value.value_or(0), {}, {}});
            hasImpedance.push_back(false);
            advance();
        } else if (contains(current, "ANTENNA INPUT PARAMETERS")) {
            // Two heading lines, then a row per source: tag, segment, voltage,
            // current, impedance, admittance (real and imaginary each), power.
            advance();
            advance();
            advance();
            const auto row = line ? numbers(fields(*line), 11) : std::nullopt;
            if (output.frequencies.empty() || !row) {
                fault = failure(ReadError::Malformed, line.value_or(current));
                break;
            }
            if (!hasImpedance.back()) {
                output.frequencies.back().impedanceOhms = {(*row)[6], (*row)[7]};
                hasImpedance.back() = true;
            }
            advance();
        } else if (contains(current, "RADIATION PATTERNS")) {
            if (output.frequencies.empty()) {
                fault = failure(ReadError::Malformed, current);
                break;
            }
            // The heading ends with the line of units, "DEGREES".
            do
                advance();
            while (line && (fields(*line).empty() || fields(*line).front() != "DEGREES"));
            advance();
            Pattern pattern;
            while (line && startsWithDigitOrSign(*line)) {
                const auto row = numbers(fields(*line), 5);
                if (!row) {
                    fault = failure(ReadError::Malformed, *line);
                    break;
                }
                pattern.push_back({(*row)[0], (*row)[1], (*row)[2], (*row)[3], (*row)[4]});
                advance();
            }
            if (!fault && pattern.empty())
                fault = failure(ReadError::EmptyPattern, line.value_or(current));
            output.frequencies.back().patterns.push_back(std::move(pattern));
        } else {
            advance();
        }
    }
    if (fault)
        return *fault;
    if (output.frequencies.empty())
        return {ReadError::NoResults, {}, {}};
    for (std::size_t i = 0; i < output.frequencies.size(); ++i) {
        if (!hasImpedance[i])
            return {ReadError::Malformed, "il y manque l'impédance d'entrée à l'une des fréquences", {}};
    }
    return output;
}

} // namespace simulation
