/*
 * Decides which links a crawl may follow and in what spelling. NormaliseCrawlAddress admits http
 * and https addresses with a host; InScope then compares two such addresses by host, registrable
 * domain or folder. LooksLikeLogout and LooksLikeFile judge a link by its text alone, without
 * loading it.
 */
#include "crawl/crawl_address.h"

#include "core/text.h"
#include "platform/site.h"
#include "platform/url_check.h"

#include <algorithm>
#include <array>

namespace pg::crawl {

namespace {

// The path's folder: "/a/b/" for "/a/b/page.html".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The closing slash stays, so that "/a/" as a prefix does not take in "/ab/page.html".
    return slash == std::string::npos ? "/" : path.substr(0, slash + 1);
}

} // namespace

std::optional<std::string> NormaliseCrawlAddress(std::string_view address) {
    const std::string text(core::TrimView(address));
    // The size limit is in bytes and applies after trimming.
    if (text.empty() || text.size() > 8192)
        return std::nullopt;
    const std::string scheme = platform::UrlScheme(text);
    if ((scheme != "http" && scheme != "https") || platform::UrlHost(text).empty())
        return std::nullopt;
    return platform::NormalisedUrl(text);
}

std::optional<CrawlScope> CrawlScopeNamed(std::string_view name) {
    if (name == "host")
        return CrawlScope::Host;
    if (name == "site")
        return CrawlScope::Site;
    if (name == "path")
        return CrawlScope::Path;
    return std::nullopt;
}

bool InScope(CrawlScope scope, const std::string& start, const std::string& candidate) {
    const std::string startHost = platform::UrlHost(start);
    const std::string host = platform::UrlHost(candidate);
    switch (scope) {
    case CrawlScope::Host:
        return host == startHost;
    case CrawlScope::Site:
        return platform::SameRegistrableDomain(startHost, host);
    case CrawlScope::Path:
        // From "/a/b/page.html" the folder is "/a/b/": "/a/b/c/x.html" is in scope, "/a/x.html" is
        // not. The hosts must match too, since the paths alone say nothing of the site.
        return host == startHost &&
               platform::UrlPath(candidate).starts_with(FolderOf(platform::UrlPath(start)));
    }
    return false;
}

bool LooksLikeLogout(std::string_view address, std::string_view text) {
    static constexpr std::array kWords = {"logout",   "log-out",  "log_out",  "log out", "signout",
                                          "sign-out", "sign_out", "sign out", "logoff",  "退出"};
    // The line break keeps a word from forming across the join, as with an address ending in "log"
    // and the text "out". Lower-casing leaves the bytes of "退出" alone, so it still matches.
    const std::string both = core::AsciiLower(std::string(address) + '\n' + std::string(text));
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](const char* word) { return both.find(word) != std::string::npos; });
}

bool LooksLikeFile(std::string_view address) {
    static constexpr std::array kExtensions = {
        ".jpg",  ".jpeg", ".png", ".gif", ".webp", ".avif",  ".bmp",  ".ico", ".svg",  ".tif",
        ".tiff", ".swf",  ".flv", ".mp4", ".webm", ".mp3",   ".ogg",  ".wav", ".avi",  ".mov",
        ".zip",  ".rar",  ".7z",  ".gz",  ".tgz",  ".bz2",   ".xz",   ".tar", ".exe",  ".msi",
        ".dmg",  ".iso",  ".pdf", ".doc", ".docx", ".xls",   ".xlsx", ".ppt", ".pptx", ".css",
        ".js",   ".json", ".xml", ".txt", ".woff", ".woff2", ".ttf",  ".otf"};
    // The query and fragment go first, so "/a.PDF?x=1" is tested as "/a.pdf". The list must stay
    // in lower case to match.
    std::string path(address.substr(0, address.find_first_of("?#")));
    path = core::AsciiLower(path);
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](const char* extension) { return path.ends_with(extension); });
}

} // namespace pg::crawl
