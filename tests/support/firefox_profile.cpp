/*
 * Turns lists of windows and tabs into session JSON and packs it as the compressed recovery file
 * of a Firefox profile. WriteSession takes any text, so a test can also store JSON that
 * SessionJson would not produce.
 */
#include "support/firefox_profile.h"

#include <filesystem>
#include <fstream>
#include <lz4.h>
#include <nlohmann/json.hpp>

namespace pg::testing {

std::string MozLz4(const std::string& text) {
    // Room for the worst case; only the bytes used are appended below.
    std::string block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(text.size()))), '\0');
    const int size = LZ4_compress_default(text.data(), block.data(), static_cast<int>(text.size()),
                                          static_cast<int>(block.size()));
    // The explicit 8 keeps the zero byte that ends the magic; without it the string would stop at
    // seven.
    std::string out("mozLz40\0", 8);
    // The uncompressed length, lowest byte first: 300 is written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
    return out + block.substr(0, static_cast<size_t>(size));
}

std::string SessionJson(const std::vector<std::vector<SessionTab>>& windows) {
    nlohmann::json session;
    session["version"] = {"sessionrestore", 1};
    session["windows"] = nlohmann::json::array();
    for (const auto& tabs : windows) {
        nlohmann::json window;
        window["tabs"] = nlohmann::json::array();
        for (const auto& tab : tabs) {
            // Set as an array up front, so a tab without addresses gives [] and not null.
            nlohmann::json entries = nlohmann::json::array();
            for (const auto& address : tab.entries)
                entries.push_back({{"url", address}, {"title", "t"}});
            window["tabs"].push_back({{"entries", entries}, {"index", tab.index}});
        }
        session["windows"].push_back(window);
    }
    return session.dump();
}

void WriteSession(const std::string& firefoxFolder, const std::string& profile,
                  const std::string& json) {
    const auto folder = std::filesystem::path(firefoxFolder) / profile / "sessionstore-backups";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "recovery.jsonlz4", std::ios::binary) << MozLz4(json);
}

} // namespace pg::testing
