#pragma once

// A site's robots.txt, read by the rules of RFC 9309: the group for our product token (else
// the "*" group), and of its allow and disallow rules the longest that matches a path, an
// allow winning a tie.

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
    // are read, as the standard allows.
    static RobotsRules Parse(std::string_view text, std::string_view productToken);

    // Whether the path (with its query, percent-escaped as it will be asked for) may be
    // fetched. "/robots.txt" itself always may.
    bool allows(std::string_view pathAndQuery) const;

    static constexpr size_t kMaxBytes = 500 * 1024;

private:
    struct Rule {
        std::string pattern; // with "*" and a final "$" as written
        bool allow = false;
    };
    std::vector<Rule> m_rules;
};

} // namespace pg::crawl
