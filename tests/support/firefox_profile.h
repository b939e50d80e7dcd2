#pragma once

// Firefox profiles for tests: a session file written as the browser writes it.

#include <string>
#include <vector>

namespace pg::testing {

// The mozLz4 form of a text: magic, size, one LZ4 block.
std::string MozLz4(const std::string& text);

// A session whose windows hold tabs, each given as its entries' addresses and the 1-based
// index of the current one.
struct SessionTab {
    std::vector<std::string> entries;
    int index;
};
std::string SessionJson(const std::vector<std::vector<SessionTab>>& windows);

// Writes FIREFOX/PROFILE/sessionstore-backups/recovery.jsonlz4 holding `json`.
void WriteSession(const std::string& firefoxFolder, const std::string& profile,
                  const std::string& json);

} // namespace pg::testing
