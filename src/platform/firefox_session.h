#pragma once

// Firefox keeps the tabs of a running browser in each profile's session file,
// "sessionstore-backups/recovery.jsonlz4": JSON in Mozilla's LZ4 wrapper.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pg::platform {

// A session file that is not one, or does not decode.
class SessionFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text inside a mozLz4 file: the magic "mozLz40\0", the text's size as four bytes
// little-endian, then one LZ4 block. Throws SessionFileError.
std::string DecodeMozLz4(std::string_view bytes);

// The address of each open tab's current entry, in window and tab order. Throws
// SessionFileError when the text is no JSON.
std::vector<std::string> OpenTabAddresses(std::string_view sessionJson);

// The session files of the profiles under a Firefox folder (~/.mozilla/firefox), in name order.
std::vector<std::string> SessionFilesIn(const std::string& firefoxFolder);

} // namespace pg::platform
