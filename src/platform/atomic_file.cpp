#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stdio.h> // renameat2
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

constexpr std::string_view kTemporaryPattern = ".pg-XXXXXX";

} // namespace

bool IsTemporaryFileName(std::string_view name) {
    if (name.size() != kTemporaryPattern.size() || !name.starts_with(".pg-"))
        return false;
    for (const char c : name.substr(4)) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

AtomicFile::AtomicFile(std::string target) : m_target(std::move(target)) {
    const std::filesystem::path folder = std::filesystem::path(m_target).parent_path();
    // A short name, whatever the target's: a legal name of 255 bytes must still be saveable.
    const std::filesystem::path pattern(kTemporaryPattern);
    m_temporary = (folder.empty() ? pattern : folder / pattern);
    const int fd = ::mkstemp(m_temporary.data());
    if (fd < 0)
        throw std::runtime_error(m_target + ": cannot create a file in that folder");
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(m_temporary.c_str());
        throw std::runtime_error(m_target + ": cannot write");
    }
    // Whether the file system takes the target's name (its length, its characters) is asked
    // now, before anything is written, not when the whole file is there to be renamed.
    const int probe =
        ::open(m_target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (probe >= 0) {
        ::close(probe);
        ::unlink(m_target.c_str());
    } else if (errno != EEXIST) {
        const std::string why = std::strerror(errno);
        discard();
        throw std::runtime_error(m_target + ": cannot be written (" + why + ")");
    }
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::write(std::string_view bytes) {
    return m_file && std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
}

bool AtomicFile::close() {
    if (!m_file)
        return !m_temporary.empty();
    const bool written = std::fflush(m_file) == 0 && !std::ferror(m_file);
    // mkstemp makes the file readable by its owner only; a saved file is an ordinary one.
    ::fchmod(::fileno(m_file), 0666 & ~ProcessUmask());
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return written && closed;
}

bool AtomicFile::commit() {
    if (m_temporary.empty() || !close() ||
        std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

AtomicFile::Commit AtomicFile::commitAsNew(const std::string& target) {
    if (m_temporary.empty() || !close()) {
        discard();
        return Commit::Failed;
    }
    int renamed =
        ::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: a hard link is made only where no
        // name is.
        renamed = ::link(m_temporary.c_str(), target.c_str());
        if (renamed == 0)
            ::unlink(m_temporary.c_str());
    }
    if (renamed == 0) {
        m_temporary.clear();
        return Commit::Done;
    }
    if (errno == EEXIST)
        return Commit::Taken;
    discard();
    return Commit::Failed;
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
