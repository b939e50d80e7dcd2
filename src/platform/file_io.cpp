/*
 * Small file helpers that report failure through their return value: whole-file reads, one of them
 * bounded, an all-or-nothing write, and path and folder handling.
 */
#include "platform/file_io.h"

#include "platform/atomic_file.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pg::platform {

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    try {
        AtomicFile file(path);
        // A failed write skips the commit, so the target name is never touched.
        return file.write(bytes) && file.commit();
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    if (name.empty() || folder.empty())
        return folder + name;
    return (folder.ends_with('/') ? folder : folder + "/") + name;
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
    // An empty file sets the fail bit on `bytes`, not on `in`, so it comes back as an empty string
    // and not as nothing.
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

std::optional<std::string> ReadFileUpTo(const std::string& path, std::size_t maxBytes) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could turn it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<unsigned long long>(info.st_size) <= maxBytes) {
        // The file may grow while it is read: one byte more than allowed says so.
        std::string content(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t got = 0;
        ssize_t n = 0;
        while (got < content.size() &&
               (n = ::read(fd, content.data() + got, content.size() - got)) > 0)
            got += static_cast<std::size_t>(n);
        // With maxBytes 10 and a 10-byte file the buffer holds 11; if the file grew, got is 11 and
        // nothing is returned. A failed read leaves n at -1, which drops the partial content too.
        if (n >= 0 && got <= maxBytes) {
            content.resize(got);
            bytes = std::move(content);
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace pg::platform
