#include "crawl/robots.h"

#include "core/percent_encoding.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pg::crawl {

namespace {

// One line as key and value: "Disallow: /a # why" gives "disallow" and "/a".
bool SplitLine(std::string_view line, std::string& key, std::string& value) {
    line = line.substr(0, line.find('#'));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    key = core::AsciiLower(core::TrimView(line.substr(0, colon)));
    value = std::string(core::TrimView(line.substr(colon + 1)));
    return true;
}

// Escapes in one spelling and every byte outside printable ASCII escaped, so a rule and a path
// written differently ("/%7Ea", "/~a") compare alike.
std::string Escaped(std::string_view text) {
    return core::PercentEncodeIf(core::NormalisePercentEscapes(text),
                                 [](unsigned char c) { return c <= 0x20 || c >= 0x7F; });
}

// A Crawl-delay value in seconds ("10", "0.5"); nothing for one that is no such number.
std::optional<std::chrono::milliseconds> DelayOf(const std::string& value) {
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    const double ms = std::min(seconds * 1000, double(RobotsRules::kMaxCrawlDelay.count()));
    return std::chrono::milliseconds(static_cast<long long>(ms));
}

} // namespace

RobotsRules::Rule RobotsRules::Compile(std::string_view pattern, bool allow) {
    Rule rule;
    rule.length = pattern.size();
    rule.allow = allow;
    rule.anchored = pattern.ends_with('$');
    if (rule.anchored)
        pattern.remove_suffix(1);
    for (size_t from = 0;;) {
        const size_t star = pattern.find('*', from);
        Piece piece{std::string(pattern.substr(from, star - from)), {}};
        // fallback[i]: the length of the longest proper prefix of text[0..i] that is also its
        // suffix.
        piece.fallback.assign(piece.text.size(), 0);
        for (size_t i = 1, k = 0; i < piece.text.size(); ++i) {
            while (k > 0 && piece.text[i] != piece.text[k])
                k = piece.fallback[k - 1];
            if (piece.text[i] == piece.text[k])
                ++k;
            piece.fallback[i] = static_cast<uint32_t>(k);
        }
        rule.pieces.push_back(std::move(piece));
        if (star == std::string_view::npos)
            break;
        from = star + 1;
    }
    return rule;
}

// Whether the rule matches the start of the path: "*" stands for any run of bytes, and a final
// "$" for the path's end. The first piece must start the path; each further one is taken where
// it first occurs after the one before, which leaves the most room for the rest; the last of
// an anchored rule must end the path.
bool RobotsRules::Matches(const Rule& rule, std::string_view path) {
    const auto& pieces = rule.pieces;
    if (!path.starts_with(pieces.front().text))
        return false;
    size_t at = pieces.front().text.size();
    if (pieces.size() == 1)
        return !rule.anchored || at == path.size();
    for (size_t p = 1; p < pieces.size(); ++p) {
        const Piece& piece = pieces[p];
        if (p + 1 == pieces.size() && rule.anchored) {
            return path.size() >= at + piece.text.size() && path.ends_with(piece.text);
        }
        // Knuth–Morris–Pratt from `at`: each byte of the path is looked at a bounded number of
        // times.
        size_t k = 0;
        size_t i = at;
        for (; i < path.size() && k < piece.text.size(); ++i) {
            while (k > 0 && path[i] != piece.text[k])
                k = piece.fallback[k - 1];
            if (path[i] == piece.text[k])
                ++k;
        }
        if (k < piece.text.size())
            return false;
        at = i;
    }
    return true;
}

RobotsRules RobotsRules::DisallowAll() {
    RobotsRules rules;
    rules.m_rules.push_back(Compile("/", false));
    return rules;
}

RobotsRules RobotsRules::Parse(std::string_view text, std::string_view productToken) {
    if (text.size() >= kMaxBytes) {
        // Cut at the limit: the last line may be half a rule ("Allow: /only-this-page/" read
        // as "Allow: /"), so it is left out.
        text = text.substr(0, kMaxBytes);
        const size_t lastBreak = text.find_last_of("\r\n");
        text = text.substr(0, lastBreak == std::string_view::npos ? 0 : lastBreak);
    }
    const std::string token = core::AsciiLower(productToken);
    struct Group {
        std::vector<Rule> rules;
        std::optional<std::chrono::milliseconds> delay;
        bool found = false;
    } ours, anyone;
    // The group being read: which agents it names, and whether its agent lines are over.
    bool forUs = false, forAnyone = false, inRules = false;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string key, value;
        if (SplitLine(text.substr(from, end - from), key, value)) {
            if (key == "user-agent") {
                if (inRules) {
                    forUs = forAnyone = false;
                    inRules = false;
                }
                const std::string agent = core::AsciiLower(value);
                if (agent == "*") {
                    forAnyone = anyone.found = true;
                } else if (!token.empty() && agent == token) {
                    forUs = ours.found = true;
                }
            } else if (key == "allow" || key == "disallow") {
                inRules = true;
                // An empty rule matches nothing.
                if (!value.empty() && (forUs || forAnyone)) {
                    const Rule rule = Compile(Escaped(value), key == "allow");
                    if (forUs)
                        ours.rules.push_back(rule);
                    if (forAnyone)
                        anyone.rules.push_back(rule);
                }
            } else if (key == "crawl-delay") {
                inRules = true;
                if (const auto delay = DelayOf(value)) {
                    if (forUs)
                        ours.delay = delay;
                    if (forAnyone)
                        anyone.delay = delay;
                }
            }
        }
        from = end + 1;
    }
    Group& chosen = ours.found ? ours : anyone;
    RobotsRules rules;
    rules.m_rules = std::move(chosen.rules);
    rules.m_crawlDelay = chosen.delay;
    return rules;
}

bool RobotsRules::allows(std::string_view pathAndQuery) const {
    const std::string path = Escaped(pathAndQuery.empty() ? "/" : pathAndQuery);
    if (path == "/robots.txt")
        return true;
    const Rule* best = nullptr;
    for (const Rule& rule : m_rules) {
        if (best && (rule.length < best->length || (rule.length == best->length && !rule.allow)))
            continue; // it could not win
        if (Matches(rule, path))
            best = &rule;
    }
    return !best || best->allow;
}

} // namespace pg::crawl
