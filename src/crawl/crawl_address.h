#pragma once

// Addresses as a crawl compares them: one spelling for each page, what a crawl may reach
// from its start, and which links it leaves alone.

#include <optional>
#include <string>
#include <string_view>

namespace pg::crawl {

// The address in one spelling: the scheme and host in lower case, no fragment, no default
// port, and percent-escapes of letters, digits and "-._~" decoded and the others in upper
// case. Nothing for an address that is not http or https, or not well formed.
std::optional<std::string> NormaliseCrawlAddress(std::string_view address);

enum class CrawlScope {
    Host, // the start page's host
    Site, // the start page's registrable domain, any host under it
    Path, // the start page's host, under the start page's folder
};

std::optional<CrawlScope> CrawlScopeNamed(std::string_view name);

// Whether `candidate` lies within the scope of `start`; both normalised.
bool InScope(CrawlScope scope, const std::string& start, const std::string& candidate);

// A link that would end the session the crawl browses with: "logout", "signout" (also with
// "-", "_" or a space) or "退出" in its address or its text.
bool LooksLikeLogout(std::string_view address, std::string_view text);

// A link that by its name is a file, not a page (a picture, a movie, an archive, a style
// sheet...): it is never loaded as a page.
bool LooksLikeFile(std::string_view address);

} // namespace pg::crawl
