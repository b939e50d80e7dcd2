#include "platform/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pg::platform {

namespace {

// The process's umask, read without changing it: umask() can only be read by setting it, which
// would leave files made meanwhile by other threads unmasked.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Umask:", 0) == 0)
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
        return static_cast<mode_t>(022);
    }();
    return mask;
}

} // namespace

AtomicFile::AtomicFile(std::string target) : m_target(std::move(target)) {
    const std::filesystem::path folder = std::filesystem::path(m_target).parent_path();
    // A short name, whatever the target's: a legal name of 255 bytes must still be saveable.
    m_temporary = (folder.empty() ? std::filesystem::path(".pg-XXXXXX") : folder / ".pg-XXXXXX");
    const int fd = ::mkstemp(m_temporary.data());
    if (fd < 0)
        throw std::runtime_error(m_target + ": cannot create a file in that folder");
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(m_temporary.c_str());
        throw std::runtime_error(m_target + ": cannot write");
    }
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::write(std::string_view bytes) {
    return m_file && std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
}

bool AtomicFile::commit() {
    if (!m_file)
        return false;
    const bool written = std::fflush(m_file) == 0 && !std::ferror(m_file);
    // mkstemp makes the file readable by its owner only; a saved file is an ordinary one.
    ::fchmod(::fileno(m_file), 0666 & ~ProcessUmask());
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!written || !closed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

void AtomicFile::discard() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace pg::platform
