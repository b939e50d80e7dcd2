// SVG: the root element's width and height, or its viewBox.

#include "details/header_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace pg::details::headers {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A length in CSS pixels: a plain number or one in px, in, cm, mm, pt or pc. Percentages and
// font-relative lengths depend on where the picture is shown, so they give nothing.
std::optional<double> SvgLength(std::string_view value) {
    const std::string text(value);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(number))
        return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && IsSpace(unit.back()))
        unit.pop_back();
    static const std::pair<const char*, double> kUnits[] = {
        {"", 1},           {"px", 1},         {"in", 96}, {"cm", 96 / 2.54},
        {"mm", 96 / 25.4}, {"pt", 96.0 / 72}, {"pc", 16}};
    for (const auto& [name, factor] : kUnits)
        if (unit == name)
            return number * factor;
    return std::nullopt;
}

// The '>' that ends a doctype whose name starts at `at`, past an internal subset ("[ <!ENTITY
// … > ]", as drawing programs write) with its quoted values and comments; npos when the text
// ends first.
size_t DoctypeEnd(std::string_view s, size_t at) {
    bool inSubset = false;
    while (at < s.size()) {
        const char c = s[at];
        if (c == '"' || c == '\'') {
            at = s.find(c, at + 1);
            if (at == std::string_view::npos)
                return at;
        } else if (inSubset && s.substr(at, 4) == "<!--") {
            at = s.find("-->", at + 4);
            if (at == std::string_view::npos)
                return at;
            at += 2;
        } else if (c == '[' && !inSubset) {
            inSubset = true;
        } else if (c == ']' && inSubset) {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            return at;
        }
        ++at;
    }
    return std::string_view::npos;
}

// The attributes of the root element's start tag, when the text is an SVG document; nothing
// when it is not.
std::optional<std::vector<std::pair<std::string_view, std::string_view>>>
SvgRootAttributes(std::string_view s) {
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    size_t at = 0;
    // Before the root only the XML declaration, comments, a doctype and white space may come.
    while (true) {
        while (at < s.size() && IsSpace(s[at]))
            ++at;
        if (at >= s.size() || s[at] != '<')
            return std::nullopt;
        if (s.substr(at, 4) == "<!--") {
            at = s.find("-->", at + 4);
        } else if (s.substr(at, 9) == "<!DOCTYPE") {
            at = DoctypeEnd(s, at + 9);
        } else if (s.substr(at, 2) == "<?" || s.substr(at, 2) == "<!") {
            at = s.find('>', at + 2);
        } else {
            break;
        }
        if (at == std::string_view::npos)
            return std::nullopt;
        at += s[at] == '-' ? 3 : 1;
    }
    ++at; // '<'
    const size_t nameEnd = s.find_first_of(" \t\r\n\f/>", at);
    if (nameEnd == std::string_view::npos)
        return std::nullopt;
    std::string_view name = s.substr(at, nameEnd - at);
    if (const size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1); // <svg:svg>
    if (name != "svg")
        return std::nullopt;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    at = nameEnd;
    while (at < s.size()) {
        while (at < s.size() && IsSpace(s[at]))
            ++at;
        if (at >= s.size() || s[at] == '>' || s[at] == '/')
            break;
        const size_t eq = s.find('=', at);
        if (eq == std::string_view::npos)
            break;
        std::string_view attribute = s.substr(at, eq - at);
        while (!attribute.empty() && IsSpace(attribute.back()))
            attribute.remove_suffix(1);
        size_t open = eq + 1;
        while (open < s.size() && IsSpace(s[open]))
            ++open;
        if (open >= s.size() || (s[open] != '"' && s[open] != '\''))
            break;
        const size_t close = s.find(s[open], open + 1);
        if (close == std::string_view::npos)
            break;
        attributes.emplace_back(attribute, s.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return attributes;
}

} // namespace

std::optional<PictureHeader> ReadSvg(std::string_view s) {
    const auto attributes = SvgRootAttributes(s);
    if (!attributes)
        return std::nullopt;
    std::optional<double> width, height, boxWidth, boxHeight;
    for (const auto& [name, value] : *attributes) {
        if (name == "width")
            width = SvgLength(value);
        else if (name == "height")
            height = SvgLength(value);
        else if (name == "viewBox") {
            std::string numbers(value);
            std::replace(numbers.begin(), numbers.end(), ',', ' ');
            double x, y, w, h;
            if (std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h) == 4 && w > 0 &&
                h > 0)
                boxWidth = w, boxHeight = h;
        }
    }
    // A missing side follows the view box's proportions; with neither side the view box is
    // the size, as browsers show such a picture.
    if (boxWidth) {
        if (width && !height)
            height = *width * *boxHeight / *boxWidth;
        else if (height && !width)
            width = *height * *boxWidth / *boxHeight;
        else if (!width && !height)
            width = boxWidth, height = boxHeight;
    }
    if (!width || !height)
        return PictureHeader{PictureType::Svg};
    return Sized(PictureType::Svg, std::llround(*width), std::llround(*height));
}

} // namespace pg::details::headers
