#pragma once

// The desktop's trash, laid out as freedesktop.org sets it down, so the desktop's file manager
// lists what was deleted and can put it back: a file on the home folder's file system moves
// into $XDG_DATA_HOME/Trash; a file on another file system (a USB stick, a second disk) into
// the trash at the top of that file system, "$topdir/.Trash/$uid" when the administrator made
// ".Trash" (a sticky folder, not a link), else "$topdir/.Trash-$uid". Each trashed file gets a
// note in the trash's info/ of where it came from and when.

#include "core/clock.h"
#include "platform/file_trash.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace pg::platform {

// The file system a path lies on, without following a link at its end; nothing when the path
// cannot be reached. Tests hand in one that puts a folder on a file system of its own.
using FileSystemOf = std::function<std::optional<dev_t>(const std::string& path)>;
std::optional<dev_t> RealFileSystemOf(const std::string& path);

class DesktopTrash : public FileTrash {
public:
    // `dataHome` is $XDG_DATA_HOME, or ~/.local/share when that is not set. Deletion dates
    // are the clock's, in local time.
    explicit DesktopTrash(std::string dataHome, FileSystemOf fileSystemOf = RealFileSystemOf,
                          const core::Clock& clock = core::Clock::system());

    // Moves the file (a link as the link itself; anything but a folder) into the trash of its
    // file system. False when no trash can take it; the file is then where it was.
    bool moveToTrash(const std::string& path) override;

private:
    std::string m_dataHome;
    FileSystemOf m_fileSystemOf;
    const core::Clock& m_clock;
    uid_t m_uid;
};

// $XDG_DATA_HOME, or the home folder's .local/share.
std::string DataHomeFolder();

// The name a file takes in a trash whose info/ names may be `nameMax` bytes long: the name,
// and ".N" after it for the Nth try (N > 1); a name too long for its info file
// ("NAME.trashinfo") is shortened before its extension, never inside a UTF-8 character.
std::string TrashEntryName(const std::string& name, int attempt, size_t nameMax = 255);

} // namespace pg::platform
