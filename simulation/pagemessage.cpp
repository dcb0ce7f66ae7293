// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagemessage.h"

#include "svg.h"

#include <iterator>

namespace simulation {

namespace {

// A string of JSON, quoted, with what JSON escapes escaped.
void quote(std::string &json, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    json += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 15];
        } else {
            json += c;
        }
    }
    json += '"';
}

void member(std::string &json, std::string_view name, std::string_view text)
{
    quote(json, name);
    json += ':';
    quote(json, text);
}

// The text as shown, then, as `spokenName`, what a screen reader should say
// for it.
void saidMember(std::string &json, std::string_view name, std::string_view spokenName, std::string_view text)
{
    member(json, name, text);
    json += ',';
    member(json, spokenName, SpokenText(text));
}

void plotMember(std::string &json, std::string_view name, const plot::Description &plot)
{
    quote(json, name);
    json += ":{";
    saidMember(json, "name", "spokenName", plot.name);
    json += ',';
    saidMember(json, "summary", "spokenSummary", plot.summary);
    json += ',';
    member(json, "svg", WriteSvg(plot));
    json += '}';
}

} // namespace

std::string PageMessage(const Session &session, Feed feed)
{
    std::string json = "{";
    if (session.state() == Session::State::Message) {
        member(json, "type", "message");
        json += ',';
        saidMember(json, "text", "textSpoken", session.message());
    } else if (session.state() == Session::State::Running) {
        member(json, "type", "running");
        json += ',';
        saidMember(json, "status", "statusSpoken", session.runningStatus());
    } else {
        const Report report = session.report(feed);
        member(json, "type", "result");
        json += ',';
        saidMember(json, "status", "statusSpoken", report.status);
        json += ",\"figures\":[";
        for (std::size_t i = 0; i < report.figures.size(); ++i) {
            json += i ? ",{" : "{";
            member(json, "id", i < std::size(kFigureIds) ? kFigureIds[i] : "");
            json += ',';
            member(json, "name", report.figures[i].name);
            json += ',';
            member(json, "value", report.figures[i].value);
            json += ',';
            // As the page shows it: its name, a space, its value.
            member(json, "spoken", SpokenText(report.figures[i].name + ' ' + report.figures[i].value));
            json += '}';
        }
        json += "],\"advice\":[";
        for (std::size_t i = 0; i < report.advice.size(); ++i) {
            if (i)
                json += ',';
            quote(json, report.advice[i]);
        }
        json += "],\"adviceSpoken\":[";
        for (std::size_t i = 0; i < report.advice.size(); ++i) {
            if (i)
                json += ',';
            quote(json, SpokenText(report.advice[i]));
        }
        json += "],";
        if (report.polar)
            plotMember(json, "polar", *report.polar);
        else
            json += "\"polar\":null";
        json += ',';
        plotMember(json, "swr", report.swr);
        json += ',';
        member(json, "deck", session.deck());
        json += ',';
        member(json, "deckFile", session.deckFileName());
    }
    return json + '}';
}

} // namespace simulation
