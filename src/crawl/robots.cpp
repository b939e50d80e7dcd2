#include "crawl/robots.h"

#include "core/text.h"

#include <algorithm>
#include <cctype>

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

// Percent-escapes in upper case and every byte outside printable ASCII escaped, so a rule
// and a path written differently compare alike.
std::string Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back('%');
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1]))));
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 2]))));
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Whether the pattern matches the start of the path: "*" stands for any run of bytes, and a
// final "$" for the path's end. Greedy with one step back per "*", so linear in practice and
// never worse than the product of the lengths.
bool Matches(std::string_view pattern, std::string_view path) {
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored)
        pattern.remove_suffix(1);
    size_t p = 0, s = 0;
    size_t star = std::string_view::npos, resume = 0;
    while (true) {
        if (p == pattern.size()) {
            if (!anchored || s == path.size())
                return true;
        } else if (pattern[p] == '*') {
            star = p++;
            resume = s;
            continue;
        } else if (s < path.size() && pattern[p] == path[s]) {
            ++p;
            ++s;
            continue;
        }
        if (star == std::string_view::npos || resume >= path.size())
            return false;
        p = star + 1;
        s = ++resume;
    }
}

} // namespace

RobotsRules RobotsRules::DisallowAll() {
    RobotsRules rules;
    rules.m_rules.push_back({"/", false});
    return rules;
}

RobotsRules RobotsRules::Parse(std::string_view text, std::string_view productToken) {
    text = text.substr(0, kMaxBytes);
    const std::string token = core::AsciiLower(productToken);
    std::vector<Rule> ours, anyone;
    bool oursFound = false, anyoneFound = false;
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
                    forAnyone = anyoneFound = true;
                } else if (!token.empty() && agent == token) {
                    forUs = oursFound = true;
                }
            } else if (key == "allow" || key == "disallow") {
                inRules = true;
                // An empty rule matches nothing.
                if (!value.empty() && (forUs || forAnyone)) {
                    Rule rule{Escaped(value), key == "allow"};
                    (forUs ? ours : anyone).push_back(rule);
                    if (forUs && forAnyone)
                        anyone.push_back(rule);
                }
            }
        }
        from = end + 1;
    }
    RobotsRules rules;
    if (oursFound)
        rules.m_rules = std::move(ours);
    else if (anyoneFound)
        rules.m_rules = std::move(anyone);
    return rules;
}

bool RobotsRules::allows(std::string_view pathAndQuery) const {
    const std::string path = Escaped(pathAndQuery.empty() ? "/" : pathAndQuery);
    if (path == "/robots.txt")
        return true;
    const Rule* best = nullptr;
    for (const Rule& rule : m_rules) {
        if (!Matches(rule.pattern, path))
            continue;
        if (!best || rule.pattern.size() > best->pattern.size() ||
            (rule.pattern.size() == best->pattern.size() && rule.allow))
            best = &rule;
    }
    return !best || best->allow;
}

} // namespace pg::crawl
