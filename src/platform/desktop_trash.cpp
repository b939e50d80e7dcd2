#include "platform/desktop_trash.h"

#include "core/percent_encoding.h"
#include "core/save_name.h"
#include "platform/app_paths.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pg::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInfoSuffix = ".trashinfo";

// A trash folder (holding files/ and info/) and what its notes' paths are relative to: empty
// for the home trash, whose notes hold absolute paths.
struct TrashFolder {
    std::string root;
    std::string topDir;
};

// The clock's time as a trash note writes it: local time, to the second.
std::string DeletionDate(const core::Clock& clock) {
    return core::LocalTimeText(clock, "%Y-%m-%dT%H:%M:%S");
}

// A folder of ours: a real folder (not a link to one) that the user owns.
bool IsOwnFolder(const std::string& path, uid_t uid) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid;
}

// Makes the folder (for the user alone) when missing, and checks that it is one of ours.
bool EnsureOwnFolder(const std::string& path, uid_t uid) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsOwnFolder(path, uid);
}

bool EnsureTrashFolder(const TrashFolder& trash, uid_t uid) {
    return EnsureOwnFolder(trash.root, uid) && EnsureOwnFolder(trash.root + "/files", uid) &&
           EnsureOwnFolder(trash.root + "/info", uid);
}

// The top folder of the file system `folder` lies on: the highest folder above it on the same
// file system.
std::optional<fs::path> TopDirOf(const fs::path& folder, const FileSystemOf& fileSystemOf) {
    const auto device = fileSystemOf(folder.string());
    if (!device)
        return std::nullopt;
    fs::path top = folder;
    while (top.has_relative_path()) {
        const fs::path parent = top.parent_path();
        if (fileSystemOf(parent.string()) != device)
            break;
        top = parent;
    }
    return top;
}

// The trash at the top of another file system: the administrator's shared one, when it is as
// it should be, else the user's own.
std::optional<TrashFolder> TopDirTrash(const fs::path& topDir, uid_t uid) {
    const std::string top = topDir.string() == "/" ? "" : topDir.string();
    const std::string shared = top + "/.Trash";
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        TrashFolder trash{shared + "/" + std::to_string(uid), topDir.string()};
        if (EnsureTrashFolder(trash, uid))
            return trash;
    }
    TrashFolder own{top + "/.Trash-" + std::to_string(uid), topDir.string()};
    if (EnsureTrashFolder(own, uid))
        return own;
    return std::nullopt;
}

// The path a note keeps: relative to the trash's top folder when the file lies below it,
// else absolute; percent-encoded as the trash's notes are.
std::string NotedPath(const fs::path& source, const TrashFolder& trash) {
    std::string path = source.string();
    if (!trash.topDir.empty()) {
        const std::string top = trash.topDir == "/" ? "/" : trash.topDir + "/";
        if (path.rfind(top, 0) == 0)
            path = path.substr(top.size());
    }
    return core::PercentEncodeIf(path, [](unsigned char c) { return !core::IsPlainPathByte(c); });
}

// Moves without replacing: false with errno EEXIST when the target exists.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the note reserved the name, so a clash is unlikely.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

enum class Attempt { Trashed, Refused };

Attempt TrashInto(const fs::path& source, const TrashFolder& trash, const std::string& date) {
    const std::string files = trash.root + "/files", info = trash.root + "/info";
    const long nameMax = ::pathconf(info.c_str(), _PC_NAME_MAX);
    const size_t limit = nameMax > 0 ? static_cast<size_t>(nameMax) : 255;
    const std::string name = source.filename().string();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string entry = TrashEntryName(name, attempt, limit);
        // The note is made first, exclusively: it reserves the name in the trash.
        const std::string notePath = info + "/" + entry + std::string(kInfoSuffix);
        const int fd = ::open(notePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Attempt::Refused;
        }
        const std::string note =
            "[Trash Info]\nPath=" + NotedPath(source, trash) + "\nDeletionDate=" + date + "\n";
        const bool noted =
            ::write(fd, note.data(), note.size()) == static_cast<ssize_t>(note.size());
        ::close(fd);
        if (noted && RenameNoReplace(source.string(), files + "/" + entry))
            return Attempt::Trashed;
        const int why = errno;
        ::unlink(notePath.c_str());
        // A file of that name in files/ without its note: the next name.
        if (noted && why == EEXIST)
            continue;
        return Attempt::Refused;
    }
    return Attempt::Refused;
}

} // namespace

std::optional<dev_t> RealFileSystemOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info.st_dev;
}

std::string DataHomeFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return dataHome;
    return HomeFolder() + ".local/share";
}

std::string TrashEntryName(const std::string& name, int attempt, size_t nameMax) {
    const std::string number = attempt > 1 ? "." + std::to_string(attempt) : "";
    const size_t room = nameMax - kInfoSuffix.size() - number.size();
    if (name.size() <= room)
        return name + number;
    return core::NameCutTo(name, room) + number;
}

DesktopTrash::DesktopTrash(std::string dataHome, FileSystemOf fileSystemOf,
                           const core::Clock& clock)
    : m_dataHome(std::move(dataHome)), m_fileSystemOf(std::move(fileSystemOf)), m_clock(clock),
      m_uid(::getuid()) {}

bool DesktopTrash::moveToTrash(const std::string& path) {
    std::error_code ec;
    fs::path source = fs::absolute(path, ec);
    struct stat info {};
    if (ec || ::lstat(source.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    // The folder is resolved, the file itself never: a link goes as the link.
    const fs::path folder = fs::canonical(source.parent_path(), ec);
    if (ec)
        return false;
    source = folder / source.filename();
    const auto device = m_fileSystemOf(source.string());

    if (!device)
        return false;
    fs::create_directories(m_dataHome, ec);
    if (m_fileSystemOf(m_dataHome) == device) {
        const TrashFolder home{m_dataHome + "/Trash", ""};
        return EnsureTrashFolder(home, m_uid) &&
               TrashInto(source, home, DeletionDate(m_clock)) == Attempt::Trashed;
    }
    const auto top = TopDirOf(folder, m_fileSystemOf);
    const auto trash = top ? TopDirTrash(*top, m_uid) : std::nullopt;
    return trash && TrashInto(source, *trash, DeletionDate(m_clock)) == Attempt::Trashed;
}

} // namespace pg::platform
