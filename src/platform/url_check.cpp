/*
 * Takes addresses apart with libcurl's URL parser and builds origins, referers and comparable
 * spellings from the pieces. Each reader parses its address afresh through ParsedUrl and fetches
 * pieces with Part, so no state is shared between calls. The two loopback tests do without the
 * parser: one judges a host's text, the other a binary socket address.
 */
#include "platform/url_check.h"

#include "core/percent_encoding.h"
#include "core/text.h"

#include <arpa/inet.h>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <netinet/in.h>

namespace pg::platform {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Readers take any scheme and escape what a browser would; the normaliser takes the address
// only as written.
constexpr unsigned kLenient = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE;

// Null when the address is refused or no handle could be made; callers check this before they ask
// for a Part.
UrlHandle ParsedUrl(const std::string& address, unsigned flags = kLenient) {
    UrlHandle url(curl_url(), curl_url_cleanup);
    if (url && curl_url_set(url.get(), CURLUPART_URL, address.c_str(), flags) != CURLUE_OK)
        url.reset();
    return url;
}

// A part the address lacks comes back as empty text. libcurl allocates the text, so it is copied
// and then released with curl_free.
std::string Part(const UrlHandle& url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url.get(), part, &text, flags) != CURLUE_OK || !text)
        return {};
    std::string out(text);
    curl_free(text);
    return out;
}

} // namespace

bool IsWellFormedUrl(const std::string& address) {
    return ParsedUrl(address) != nullptr;
}

bool IsLoopbackHost(const std::string& written) {
    // An IPv6 literal is written in brackets in an address.
    const std::string host = written.size() > 2 && written.front() == '[' && written.back() == ']'
                                 ? written.substr(1, written.size() - 2)
                                 : written;
    if (host == "localhost" || host.ends_with(".localhost") || host == "::1" || host == "::" ||
        host == "0.0.0.0")
        return true;
    in_addr v4{};
    return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// The pointer must lead to a structure as large as its family calls for, since the casts below
// read the whole IPv4 or IPv6 address.
bool IsLoopbackAddress(const struct sockaddr* address) {
    const auto v4Loopback = [](uint32_t hostOrder) {
        const uint32_t top = hostOrder >> 24;
        return top == 127 || top == 0;
    };
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return v4Loopback(ntohl(in->sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_UNSPECIFIED(&a))
            return true;
        if (IN6_IS_ADDR_V4MAPPED(&a)) {
            uint32_t v4 = 0;
            std::memcpy(&v4, a.s6_addr + 12, 4);
            return v4Loopback(ntohl(v4));
        }
    }
    return false;
}

std::string RefererFor(const std::string& from, const std::string& to) {
    const UrlHandle source = ParsedUrl(from), target = ParsedUrl(to);
    if (!source || !target)
        return {};
    const std::string scheme = Part(source, CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        return {};
    const std::string targetScheme = Part(target, CURLUPART_SCHEME);
    if (scheme == "https" && targetScheme != "https")
        return {};
    const std::string host = Part(source, CURLUPART_HOST);
    const std::string port = Part(source, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const bool sameOrigin = scheme == targetScheme && host == Part(target, CURLUPART_HOST) &&
                            port == Part(target, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (sameOrigin) {
        // Setting a part to null removes it, so the address read back lacks the fragment and the
        // login.
        for (const CURLUPart part : {CURLUPART_FRAGMENT, CURLUPART_USER, CURLUPART_PASSWORD})
            curl_url_set(source.get(), part, nullptr, 0);
        return Part(source, CURLUPART_URL);
    }
    const std::string shownPort = Part(source, CURLUPART_PORT);
    return scheme + "://" + host + (shownPort.empty() ? "" : ":" + shownPort) + "/";
}

std::string UrlWithoutCredentials(const std::string& address) {
    const UrlHandle url = ParsedUrl(address);
    if (!url)
        return address;
    for (const CURLUPart part : {CURLUPART_FRAGMENT, CURLUPART_USER, CURLUPART_PASSWORD})
        curl_url_set(url.get(), part, nullptr, 0);
    return Part(url, CURLUPART_URL);
}

std::string UrlHost(const std::string& address) {
    const UrlHandle url = ParsedUrl(address);
    std::string text = url ? Part(url, CURLUPART_HOST) : std::string();
    // libcurl gives an IPv6 host with its brackets: "[::1]" becomes "::1" here, while UrlOrigin
    // keeps them.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    core::AsciiLowerInPlace(text);
    return text;
}

std::string UrlScheme(const std::string& address) {
    const UrlHandle url = ParsedUrl(address);
    return url ? core::AsciiLower(Part(url, CURLUPART_SCHEME)) : std::string();
}

std::string UrlOrigin(const std::string& address) {
    const UrlHandle url = ParsedUrl(address);
    if (!url)
        return {};
    // The host as an address writes it: an IPv6 literal keeps its brackets.
    std::string origin = core::AsciiLower(Part(url, CURLUPART_SCHEME)) + "://" +
                         core::AsciiLower(Part(url, CURLUPART_HOST));
    if (const std::string port = Part(url, CURLUPART_PORT, CURLU_NO_DEFAULT_PORT); !port.empty())
        origin += ":" + port;
    return origin;
}

std::string UrlPath(const std::string& address) {
    const UrlHandle url = ParsedUrl(address);
    const std::string path = url ? Part(url, CURLUPART_PATH) : std::string();
    return path.empty() ? "/" : path;
}

std::optional<std::string> NormalisedUrl(const std::string& address) {
    // With no flags libcurl also refuses schemes it does not support, which the lenient readers
    // take.
    const UrlHandle url = ParsedUrl(address, 0);
    if (!url)
        return std::nullopt;
    const std::string host = Part(url, CURLUPART_HOST);
    curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
    if (!host.empty())
        curl_url_set(url.get(), CURLUPART_HOST, core::AsciiLower(host).c_str(), 0);
    std::string whole = Part(url, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    if (whole.empty())
        return std::nullopt;
    // The escapes of the path and the query; the host has none.
    const size_t authority = whole.find("://");
    const size_t path =
        authority == std::string::npos ? std::string::npos : whole.find('/', authority + 3);
    if (path != std::string::npos)
        whole = whole.substr(0, path) +
                core::NormalisePercentEscapes(std::string_view(whole).substr(path));
    return whole;
}

std::string UrlPathAndQuery(const std::string& address) {
    const UrlHandle url = ParsedUrl(address);
    if (!url)
        return "/";
    std::string path = Part(url, CURLUPART_PATH);
    if (path.empty())
        path = "/";
    if (const std::string query = Part(url, CURLUPART_QUERY); !query.empty())
        path += "?" + query;
    return path;
}

} // namespace pg::platform
