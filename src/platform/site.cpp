#include "platform/site.h"

#include "platform/url_check.h"

#include <libpsl.h>

namespace pg::platform {

std::string RegistrableDomain(const std::string& host) {
    // The list the system keeps up to date, or the one built into the library.
    static const psl_ctx_t* list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    // An address is no domain: "127.0.0.1" is not a host under "0.1".
    const bool address = host.find_first_not_of("0123456789.") == std::string::npos;
    if (!list || host.empty() || host.front() == '[' || host.find(':') != std::string::npos ||
        address)
        return host;
    const char* domain = psl_registrable_domain(list, host.c_str());
    return domain ? std::string(domain) : host;
}

bool SameRegistrableDomain(const std::string& a, const std::string& b) {
    return !a.empty() && (a == b || RegistrableDomain(a) == RegistrableDomain(b));
}

bool IsSameSite(const std::string& from, const std::string& to) {
    const std::string scheme = UrlScheme(from);
    if ((scheme != "http" && scheme != "https") || scheme != UrlScheme(to))
        return false;
    return SameRegistrableDomain(UrlHost(from), UrlHost(to));
}

} // namespace pg::platform
