#include "platform/file_io.h"

#include "platform/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pg::platform {

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    try {
        AtomicFile file(path);
        return file.write(bytes) && file.commit();
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string EnsureFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

} // namespace pg::platform
