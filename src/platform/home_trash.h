#pragma once

// The desktop's trash in the user's home, laid out as freedesktop.org sets it down: a deleted
// file moves into $XDG_DATA_HOME/Trash/files with a note of where it came from in
// Trash/info, so the desktop's file manager can put it back.

#include "platform/file_trash.h"

#include <string>

namespace pg::platform {

class HomeTrash : public FileTrash {
public:
    // `dataHome` is $XDG_DATA_HOME, or ~/.local/share when that is not set.
    explicit HomeTrash(std::string dataHome);

    // False for a file on another file system than the trash (it cannot be moved there
    // whole), and when the trash cannot be written.
    bool moveToTrash(const std::string& path) override;

private:
    std::string m_trash;
};

// $XDG_DATA_HOME, or the home folder's .local/share.
std::string DataHomeFolder();

} // namespace pg::platform
