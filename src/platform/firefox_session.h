#pragma once

// Firefox keeps the tabs of a running browser in each profile's session file,
// "sessionstore-backups/recovery.jsonlz4": JSON in Mozilla's LZ4 wrapper. Any program of the
// user's can write such a file, so it is read within limits.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace pg::platform {

// A session file that is not one, does not decode, or is over a limit.
class SessionFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SessionLimits {
    // Sessions of hundreds of tabs are a few megabytes on disk and a few tens as text.
    std::size_t maxFileBytes = 16u * 1024 * 1024;
    std::uint32_t maxTextBytes = 48u * 1024 * 1024;
    // Of more tabs, the most recently used ones.
    std::size_t maxTabs = 500;
    // A longer address is left out: nobody picks it from a list.
    std::size_t maxAddressBytes = 8192;
    // Of each tab's history, the first entries; a tab whose current entry lies beyond is
    // left out.
    std::size_t maxEntriesPerTab = 256;
    int maxDepth = 64;
};

// The text inside a mozLz4 file: the magic "mozLz40\0", the text's size as four bytes
// little-endian, then one LZ4 block. Throws SessionFileError, also for a size over the limit.
std::string DecodeMozLz4(std::string_view bytes,
                         std::uint32_t maxTextBytes = SessionLimits{}.maxTextBytes);

// The address of each open tab's current entry, in window and tab order: of more than
// limits.maxTabs tabs, the most recently used. Throws SessionFileError when the text is no
// JSON, nests too deep, or the read was stopped.
std::vector<std::string> OpenTabAddresses(std::string_view sessionJson,
                                          const SessionLimits& limits = {},
                                          std::stop_token stop = {});

// The session files of the profiles under a Firefox folder (~/.mozilla/firefox), in name order.
std::vector<std::string> SessionFilesIn(const std::string& firefoxFolder);

} // namespace pg::platform
