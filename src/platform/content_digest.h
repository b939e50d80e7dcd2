#pragma once

// A 128-bit digest of a file's bytes (XXH3-128), to tell files of equal content apart from
// merely equal sizes without comparing them byte by byte.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pg::platform {

struct ContentDigest {
    uint64_t high = 0;
    uint64_t low = 0;
    bool operator==(const ContentDigest&) const = default;
};

// Digests bytes as they come, so a download is digested while it is written.
class DigestStream {
public:
    DigestStream();
    ~DigestStream();
    DigestStream(const DigestStream&) = delete;
    DigestStream& operator=(const DigestStream&) = delete;

    void update(std::string_view bytes);
    ContentDigest digest() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

ContentDigest DigestOf(std::string_view bytes);

// The digest as 32 hexadecimal digits.
std::string HexOf(const ContentDigest& digest);

// The digest of a file's content; nothing when it cannot be read.
std::optional<ContentDigest> DigestOfFile(const std::string& path);

} // namespace pg::platform
