/*
 * Resolves references by splitting addresses into parts and putting them together again. Input
 * passes through Slashed first, so the splitting knows only "/". ResolveUrl picks the case from
 * how the reference starts: one with its own scheme or host goes through Parse, a rooted or
 * relative one through JoinUnder, which takes scheme and host from the base.
 */
#include "extract/url_resolution.h"

#include "core/text.h"
#include "core/url_scheme.h"

#include <algorithm>

namespace pg::extract {

namespace {

struct Address {
    std::string scheme;    // lower case, without "://"
    std::string authority; // host and port, as written
    std::string path;      // from the first "/" after the host up to "?" or "#"
    std::string tail;      // query and fragment, untouched

    std::string text() const { return scheme + "://" + authority + path + tail; }
    std::string root() const { return scheme + "://" + authority + "/"; }
};

// Compares with the last character kept, so a run of any length shrinks to one: "/a///b" gives
// "/a/b".
std::string CollapseSlashes(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    return out;
}

// Splits an address; one without a scheme is taken as "http://" followed by it.
Address Parse(std::string_view text) {
    Address a;
    const size_t schemeLen = core::LeadingSchemeLength(text);
    std::string_view rest = text;
    if (schemeLen == 0) {
        a.scheme = "http";
    } else {
        a.scheme = core::AsciiLower(text.substr(0, schemeLen));
        // The scheme's length leaves out "://", hence three more characters to skip.
        rest = text.substr(schemeLen + 3);
    }
    const size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
    a.authority = std::string(rest.substr(0, hostEnd));
    rest.remove_prefix(hostEnd);
    const size_t pathEnd = std::min(rest.find_first_of("?#"), rest.size());
    a.path = CollapseSlashes(rest.substr(0, pathEnd));
    a.tail = std::string(rest.substr(pathEnd));
    return a;
}

// RFC 3986, section 5.2.4, on a path that starts with "/".
std::string RemoveDotSegments(std::string_view input) {
    std::string out;
    // Drops the last segment together with its slash: "/a/b" becomes "/a". On an empty output it
    // does nothing, which keeps ".." from climbing above the root.
    auto dropLastSegment = [&out] {
        const size_t slash = out.rfind('/');
        out.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            // Leaves the closing slash in place to start the next segment: for "/a/b/../c" the
            // output goes from "/a/b" back to "/a", then takes "/c".
            input.remove_prefix(3);
            dropLastSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 to pass over the segment's own leading slash; at least one
            // character is taken each time, so the loop ends.
            const size_t next = input.find('/', 1);
            const size_t len = next == std::string_view::npos ? input.size() : next;
            out.append(input.substr(0, len));
            input.remove_prefix(len);
        }
    }
    return out;
}

// The reference's path part joined under `directory` (which ends with "/"), dots removed,
// its query and fragment kept as written.
std::string JoinUnder(const Address& base, const std::string& directory,
                      std::string_view reference) {
    // The query is cut off first, so that a "../" inside it is not taken for a dot segment.
    const size_t pathEnd = std::min(reference.find_first_of("?#"), reference.size());
    std::string merged = directory;
    merged.append(reference.substr(0, pathEnd));
    return base.scheme + "://" + base.authority + RemoveDotSegments(merged) +
           std::string(reference.substr(pathEnd));
}

std::string Slashed(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

} // namespace

std::string GetSiteRoot(std::string_view address) {
    return Parse(Slashed(address)).root();
}

std::string JoinRelativeUrl(std::string_view base, std::string_view reference) {
    const Address b = Parse(Slashed(base));
    const size_t lastSlash = b.path.rfind('/');
    // "/x/p.html" gives "/x/"; a base that is only a host has no slash in its path and counts as
    // "/".
    const std::string directory =
        lastSlash == std::string::npos ? std::string("/") : b.path.substr(0, lastSlash + 1);
    return JoinUnder(b, directory, Slashed(reference));
}

std::string ResolveUrl(std::string_view base, std::string_view reference) {
    const std::string ref = Slashed(reference);
    if (core::LeadingSchemeLength(ref) != 0)
        return Parse(ref).text();
    const Address b = Parse(Slashed(base));
    // Must be tested before the single "/", which would match this form too.
    if (ref.starts_with("//"))
        return Parse(b.scheme + ":" + ref).text();
    // The directory is empty because the reference brings its own leading slash.
    if (ref.starts_with("/"))
        return JoinUnder(b, "", ref);
    return JoinRelativeUrl(base, ref);
}

} // namespace pg::extract
