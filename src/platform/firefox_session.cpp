#include "platform/firefox_session.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <lz4.h>
#include <nlohmann/json.hpp>

namespace pg::platform {

namespace {

constexpr std::string_view kMagic("mozLz40\0", 8);
// Sessions of hundreds of tabs are a few megabytes; a larger claim is a damaged file.
constexpr uint32_t kMaxSessionBytes = 256u * 1024 * 1024;

} // namespace

std::string DecodeMozLz4(std::string_view bytes) {
    if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic)
        throw SessionFileError("not a mozLz4 file");
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | static_cast<unsigned char>(bytes[kMagic.size() + i]);
    if (size > kMaxSessionBytes)
        throw SessionFileError("a session file claims " + std::to_string(size) + " bytes");
    const std::string_view block = bytes.substr(kMagic.size() + 4);
    std::string text(size, '\0');
    const int written = LZ4_decompress_safe(block.data(), text.data(),
                                            static_cast<int>(block.size()), static_cast<int>(size));
    if (written < 0)
        throw SessionFileError("the session file's block does not decode");
    text.resize(static_cast<size_t>(written));
    return text;
}

std::vector<std::string> OpenTabAddresses(std::string_view sessionJson) {
    const auto session = nlohmann::json::parse(sessionJson, nullptr, false);
    if (session.is_discarded())
        throw SessionFileError("the session is no JSON");
    std::vector<std::string> addresses;
    if (!session.is_object())
        return addresses;
    const auto windows = session.value("windows", nlohmann::json::array());
    for (const auto& window : windows) {
        if (!window.is_object())
            continue;
        for (const auto& tab : window.value("tabs", nlohmann::json::array())) {
            if (!tab.is_object())
                continue;
            const auto entries = tab.value("entries", nlohmann::json::array());
            if (!entries.is_array() || entries.empty())
                continue;
            // "index" counts from 1; a tab without it shows its last entry.
            int64_t index = static_cast<int64_t>(entries.size());
            if (tab.contains("index") && tab["index"].is_number_integer())
                index = tab["index"].get<int64_t>();
            if (index < 1 || index > static_cast<int64_t>(entries.size()))
                continue;
            const auto& entry = entries[static_cast<size_t>(index - 1)];
            if (entry.is_object() && entry.contains("url") && entry["url"].is_string())
                addresses.push_back(entry["url"].get<std::string>());
        }
    }
    return addresses;
}

std::vector<std::string> SessionFilesIn(const std::string& firefoxFolder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& profile : std::filesystem::directory_iterator(firefoxFolder, ec)) {
        const auto file = profile.path() / "sessionstore-backups" / "recovery.jsonlz4";
        std::error_code fileError;
        if (std::filesystem::is_regular_file(file, fileError))
            files.push_back(file.string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace pg::platform
