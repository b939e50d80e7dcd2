/*
 * String checks behind the folder dialogs: each returns the value to use, or nothing, without
 * touching the disk.
 */
#include "dialogs/folder_rules.h"

#include "core/text.h"

namespace pg::dialogs {

std::optional<std::string> ConfirmedFolder(const std::string& selectedPath) {
    if (core::TrimView(selectedPath).empty())
        return std::nullopt;
    return selectedPath;
}

std::optional<std::string> AcceptedFolderName(std::string_view text) {
    const std::string name = core::Trim(text);
    if (name.empty() || name.starts_with('/'))
        return std::nullopt;
    size_t start = 0;
    // Checks the parts between slashes: "a/../b" is refused at its second part, while "a..b" is a
    // single part and passes. min() turns "no more slashes" into the length, so the last part ends
    // the loop.
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        if (std::string_view(name).substr(start, slash - start) == "..")
            return std::nullopt;
        start = slash + 1;
    }
    return name;
}

std::optional<std::string> NewFolderPath(const std::string& selectedFolder,
                                         const std::string& name) {
    if (selectedFolder.empty())
        return std::nullopt;
    // The root already ends in a slash: "/" and "a" give "/a".
    return (selectedFolder.ends_with('/') ? selectedFolder : selectedFolder + "/") + name;
}

} // namespace pg::dialogs
