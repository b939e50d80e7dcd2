#pragma once

#include <string>

namespace pg::platform {

// Where deleted files go: the desktop's trash. Tests hand in one that records or refuses.
class FileTrash {
public:
    virtual ~FileTrash() = default;
    // False when the trash cannot take the file.
    virtual bool moveToTrash(const std::string& path) = 0;
};

} // namespace pg::platform
