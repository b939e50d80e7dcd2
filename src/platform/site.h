#pragma once

// Sites as browsers draw their bounds: a scheme and a registrable domain.

#include <string>

namespace pg::platform {

// The domain a registrar hands out, by the Public Suffix List: "example.co.uk" for
// "a.b.example.co.uk". An IP address or a name the list does not know stands for itself.
std::string RegistrableDomain(const std::string& host);

// Whether two hosts (as UrlHost gives them) lie under one registrable domain; an empty host
// lies under none.
bool SameRegistrableDomain(const std::string& a, const std::string& b);

// Whether a fetch of `to` made for the document at `from` stays within the document's site,
// as browsers decide which SameSite cookies go with it: the same scheme and the same
// registrable domain. A document that is no web page (a local file) has no site.
bool IsSameSite(const std::string& from, const std::string& to);

} // namespace pg::platform
