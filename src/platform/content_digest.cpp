#include "platform/content_digest.h"

#include <cstdio>
#include <xxhash.h>

namespace pg::platform {

struct DigestStream::State {
    XXH3_state_t* xxh = XXH3_createState();
    ~State() { XXH3_freeState(xxh); }
};

DigestStream::DigestStream() : m_state(std::make_unique<State>()) {
    if (!m_state->xxh)
        throw std::bad_alloc();
    XXH3_128bits_reset(m_state->xxh);
}

DigestStream::~DigestStream() = default;

void DigestStream::update(std::string_view bytes) {
    XXH3_128bits_update(m_state->xxh, bytes.data(), bytes.size());
}

ContentDigest DigestStream::digest() const {
    const XXH128_hash_t hash = XXH3_128bits_digest(m_state->xxh);
    return {hash.high64, hash.low64};
}

ContentDigest DigestOf(std::string_view bytes) {
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {hash.high64, hash.low64};
}

std::optional<ContentDigest> DigestOfFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return std::nullopt;
    DigestStream stream;
    char buffer[1 << 16];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        stream.update({buffer, read});
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return stream.digest();
}

std::string HexOf(const ContentDigest& digest) {
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(digest.high),
                  static_cast<unsigned long long>(digest.low));
    return hex;
}

} // namespace pg::platform
