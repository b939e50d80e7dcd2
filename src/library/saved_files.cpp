#include "library/saved_files.h"

#include "core/hidden_characters.h"
#include "core/text.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <filesystem>

namespace pg::library {

namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

} // namespace

std::optional<std::string> PictureFolderOf(std::string_view boxText,
                                           const std::string& settingsFolder) {
    if (core::TrimView(boxText).empty())
        return std::nullopt;
    std::string folder(boxText);
    if (!folder.starts_with('/'))
        folder = settingsFolder + folder;
    return folder;
}

void ListFolderFiles(const std::string& folder, std::string_view mask,
                     std::vector<std::string>& list) {
    const std::string trimmedMask = core::Trim(mask);
    const bool everyFile = trimmedMask.empty() || trimmedMask == ".*";
    const std::string upperMask = Upper(mask);
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        if (entries->is_directory(ec))
            continue;
        const std::string name = entries->path().filename().string();
        if (everyFile || Upper(name).find(upperMask) != std::string::npos)
            list.push_back(folder + name);
    }
}

std::vector<std::string> SavedFileNames(const std::string& folder) {
    std::vector<std::string> paths;
    ListFolderFiles(folder.ends_with('/') ? folder : folder + "/", "", paths);
    std::vector<std::string> names;
    for (const auto& path : paths) {
        std::string name = std::filesystem::path(path).filename().string();
        if (!platform::IsTemporaryFileName(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

int RemoveStaleTemporaryFiles(const std::string& folder, std::chrono::seconds age) {
    namespace fs = std::filesystem;
    const auto cutoff = fs::file_time_type::clock::now() - age;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (platform::IsTemporaryFileName(it->path().filename().string()) &&
            it->is_regular_file(fileError) && !it->is_symlink(fileError) &&
            it->last_write_time(fileError) < cutoff && !fileError)
            removed += fs::remove(it->path(), fileError) ? 1 : 0;
    }
    return removed;
}

std::string SavedFilePath(const std::string& folder, const std::string& entry) {
    return folder + "/" + entry;
}

PreviewKind PreviewKindOf(std::string_view path) {
    const std::string extension = std::filesystem::path(std::string(path)).extension().string();
    return Upper(extension) == ".JPG" ? PreviewKind::Jpeg : PreviewKind::Picture;
}

std::vector<std::string> TrashSavedFiles(const std::string& folder,
                                         const std::vector<std::string>& entries,
                                         platform::FileTrash& trash) {
    std::vector<std::string> refused;
    for (const auto& entry : entries) {
        if (!trash.moveToTrash(SavedFilePath(folder, entry)))
            refused.push_back(entry);
    }
    return refused;
}

std::string RemoveForGoodQuestion(const std::vector<std::string>& entries, size_t shown) {
    std::string question = kRemoveForGoodQuestion;
    for (size_t i = 0; i < entries.size() && i < shown; ++i) {
        question += "\n" + core::HiddenShownEncoded(entries[i]);
    }
    if (entries.size() > shown)
        question += "\n……（另有 " + std::to_string(entries.size() - shown) + " 个文件）";
    return question;
}

int RemoveSavedFiles(const std::string& folder, const std::vector<std::string>& entries) {
    int removed = 0;
    for (const auto& entry : entries) {
        std::error_code ec;
        removed += std::filesystem::remove(SavedFilePath(folder, entry), ec) ? 1 : 0;
    }
    return removed;
}

} // namespace pg::library
