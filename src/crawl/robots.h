#pragma once

// A site's robots.txt, read by the rules of RFC 9309: the group for our product token (else
// the "*" group), and of its allow and disallow rules the longest that matches a path, an
// allow winning a tie. Each rule is compiled once, so matching a path costs time linear in
// the path and the rule, whatever the file holds.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pg::crawl {

class RobotsRules {
public:
    // What a crawler may do when a site has no robots.txt (an answer of 400 to 499).
    static RobotsRules AllowAll() { return RobotsRules(); }
    // What it may do when the file cannot be had (a server error, no connection).
    static RobotsRules DisallowAll();
    // The rules for `productToken` ("pagegleaner") in a robots.txt. Only the first 500 KiB
    // are read, as the standard allows; a file cut there loses its cut last line.
    static RobotsRules Parse(std::string_view text, std::string_view productToken);

    // Whether the path (with its query, percent-escaped as it will be asked for) may be
    // fetched. "/robots.txt" itself always may.
    bool allows(std::string_view pathAndQuery) const;

    // The Crawl-delay of the chosen group, at most kMaxCrawlDelay; nothing when it names none.
    std::optional<std::chrono::milliseconds> crawlDelay() const { return m_crawlDelay; }

    static constexpr size_t kMaxBytes = 500 * 1024;
    static constexpr std::chrono::milliseconds kMaxCrawlDelay{60'000};

private:
    // A rule's pattern as the literal runs between its "*"s, each with the table that lets it
    // be found in one pass over a path (Knuth–Morris–Pratt).
    struct Piece {
        std::string text;
        std::vector<uint32_t> fallback;
    };
    struct Rule {
        size_t length = 0; // of the pattern as written (escaped): longer is more specific
        bool allow = false;
        bool anchored = false; // a final "$": the path must end where the pattern does
        std::vector<Piece> pieces;
    };
    static Rule Compile(std::string_view pattern, bool allow);
    static bool Matches(const Rule& rule, std::string_view path);

    std::vector<Rule> m_rules;
    std::optional<std::chrono::milliseconds> m_crawlDelay;
};

} // namespace pg::crawl
