/*
 * Moves a regular file into the trash folder by rename, after writing a note with its absolute
 * path and the time. Creating the note exclusively claims a free name, the rename then uses that
 * same name, and a failure after the claim removes the note again, so the file stays where it was.
 */
#include "platform/home_trash.h"

#include "platform/app_paths.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pg::platform {

namespace {

// The path as the trash's info file writes it: every byte but the unreserved ones and "/"
// percent-encoded.
std::string EncodedPath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        // A plain char can be negative for bytes above 127, which would spoil the table lookups
        // below. "é" in UTF-8 is the bytes C3 A9 and becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("-._~/").find(ch) != std::string_view::npos;
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool SameFileSystem(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

} // namespace

std::string DataHomeFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return dataHome;
    // Joined without a separator, so HomeFolder() has to end in a slash. A relative XDG_DATA_HOME
    // ends up here too.
    return HomeFolder() + ".local/share";
}

HomeTrash::HomeTrash(std::string dataHome) : m_trash(std::move(dataHome) + "/Trash") {}

bool HomeTrash::moveToTrash(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path source = std::filesystem::absolute(path, ec);
    if (ec || !std::filesystem::is_regular_file(source, ec))
        return false;
    const std::string files = m_trash + "/files", info = m_trash + "/info";
    // A failure here shows up below: when "files" is missing, its stat fails and SameFileSystem
    // gives false.
    std::filesystem::create_directories(files, ec);
    std::filesystem::create_directories(info, ec);
    ::chmod(m_trash.c_str(), 0700);
    if (!SameFileSystem(source.string(), files))
        return false;

    // The info file is made first, exclusively: it reserves the name in the trash.
    const std::string name = source.filename().string();
    for (int n = 1; n < 10000; ++n) {
        // A second "a.txt" is kept as "a.txt.2", a third as "a.txt.3".
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const std::string infoPath = info + "/" + candidate + ".trashinfo";
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0)
            continue;
        const std::string note =
            "[Trash Info]\nPath=" + EncodedPath(source.string()) + "\nDeletionDate=" + Now() + "\n";
        const bool noted =
            ::write(fd, note.data(), note.size()) == static_cast<ssize_t>(note.size());
        ::close(fd);
        const std::string target = files + "/" + candidate;
        // rename silently replaces an existing file, so a target already there without a note
        // stops the move, as does a note written only in part.
        if (noted && !std::filesystem::exists(target, ec) &&
            std::rename(source.c_str(), target.c_str()) == 0)
            return true;
        ::unlink(infoPath.c_str());
        return false;
    }
    return false;
}

} // namespace pg::platform
