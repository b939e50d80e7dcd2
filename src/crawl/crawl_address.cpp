#include "crawl/crawl_address.h"

#include "core/percent_encoding.h"
#include "core/text.h"
#include "platform/site.h"
#include "platform/url_check.h"

#include <algorithm>
#include <array>
#include <curl/curl.h>
#include <memory>

namespace pg::crawl {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text)
        return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

// The path's folder: "/a/b/" for "/a/b/page.html".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "/" : path.substr(0, slash + 1);
}

Url Parsed(const std::string& address) {
    Url url(curl_url());
    if (url && curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        url.reset();
    return url;
}

std::string PathOf(const std::string& address) {
    const Url url = Parsed(address);
    return url ? Part(url.get(), CURLUPART_PATH).value_or("/") : "/";
}

} // namespace

std::optional<std::string> NormaliseCrawlAddress(std::string_view address) {
    const std::string text(core::TrimView(address));
    if (text.empty() || text.size() > 8192)
        return std::nullopt;
    Url url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    const auto scheme = Part(url.get(), CURLUPART_SCHEME);
    const auto host = Part(url.get(), CURLUPART_HOST);
    if (!scheme || (*scheme != "http" && *scheme != "https") || !host || host->empty())
        return std::nullopt;
    curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
    curl_url_set(url.get(), CURLUPART_HOST, core::AsciiLower(*host).c_str(), 0);
    auto whole = Part(url.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    if (!whole)
        return std::nullopt;
    // The escapes of the path and the query; the host has none.
    const size_t path = whole->find('/', whole->find("://") + 3);
    if (path != std::string::npos)
        *whole = whole->substr(0, path) +
                 core::NormalisePercentEscapes(std::string_view(*whole).substr(path));
    return whole;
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
        return host == startHost ||
               platform::RegistrableDomain(host) == platform::RegistrableDomain(startHost);
    case CrawlScope::Path:
        return host == startHost && PathOf(candidate).starts_with(FolderOf(PathOf(start)));
    }
    return false;
}

bool LooksLikeLogout(std::string_view address, std::string_view text) {
    static constexpr std::array kWords = {"logout",   "log-out",  "log_out",  "log out", "signout",
                                          "sign-out", "sign_out", "sign out", "logoff",  "退出"};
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
    std::string path(address.substr(0, address.find_first_of("?#")));
    path = core::AsciiLower(path);
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](const char* extension) { return path.ends_with(extension); });
}

} // namespace pg::crawl
