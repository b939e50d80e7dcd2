/*
 * Stores a download's address and its referrer as extended attributes on the open file, and reads
 * them back by path. Failures are silent both ways: a value is then simply missing or empty.
 */
#include "platform/file_origin.h"

#include "platform/url_check.h"

#include <sys/xattr.h>
#include <vector>

namespace pg::platform {

namespace {

constexpr const char* kOriginAttribute = "user.xdg.origin.url";
constexpr const char* kReferrerAttribute = "user.xdg.referrer.url";
// More than any address a file system keeps beside a file; a longer value is not kept.
constexpr size_t kMaxValueBytes = 4000;

void Set(int descriptor, const char* attribute, const std::string& address) {
    if (address.empty())
        return;
    // Cleaned before the length check, so the limit applies to what is really stored.
    const std::string value = UrlWithoutCredentials(address);
    if (value.size() <= kMaxValueBytes)
        ::fsetxattr(descriptor, attribute, value.data(), value.size(), 0);
}

std::string Get(const std::string& path, const char* attribute) {
    std::vector<char> value(kMaxValueBytes);
    // A missing attribute, or a value larger than the buffer, gives -1 and so reads as empty,
    // never as a cut-off address.
    const ssize_t size = ::getxattr(path.c_str(), attribute, value.data(), value.size());
    return size > 0 ? std::string(value.data(), static_cast<size_t>(size)) : std::string();
}

} // namespace

void MarkOrigin(std::FILE* file, const FileOrigin& origin) {
    if (!file)
        return;
    const int descriptor = ::fileno(file);
    Set(descriptor, kOriginAttribute, origin.address);
    Set(descriptor, kReferrerAttribute, origin.referrer);
}

FileOrigin ReadOrigin(const std::string& path) {
    return {Get(path, kOriginAttribute), Get(path, kReferrerAttribute)};
}

} // namespace pg::platform
