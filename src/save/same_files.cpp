#include "save/same_files.h"

#include <filesystem>

namespace pg::save {

namespace fs = std::filesystem;

namespace {
// The folder's own files are few; a folder of more is compared by its first ones only, so
// listing it stays quick.
constexpr size_t kMaxListed = 100'000;
} // namespace

void FolderContents::list() {
    m_listed = true;
    std::error_code error;
    fs::directory_iterator it(m_folder, error), end;
    for (size_t count = 0; !error && it != end && count < kMaxListed;
         it.increment(error), ++count) {
        const fs::directory_entry& entry = *it;
        std::error_code statError;
        // Links are not followed: a saved file is an ordinary one, and a link could lead
        // anywhere. Unfinished downloads (".pg-…") are not content yet.
        if (!entry.is_regular_file(statError) || entry.is_symlink(statError) ||
            entry.path().filename().string().starts_with(".pg-"))
            continue;
        const auto size = entry.file_size(statError);
        if (!statError)
            note(static_cast<long long>(size), entry.path().lexically_normal().string(), {});
    }
}

std::optional<std::string> FolderContents::sameAs(const platform::DownloadedBody& body,
                                                  const std::string& path) {
    std::lock_guard lock(m_mutex);
    if (!m_listed)
        list();
    const auto [first, last] = m_bySize.equal_range(body.bytes);
    for (auto it = first; it != last; ++it) {
        if (!it->second.digest)
            it->second.digest = platform::DigestOfFile(it->second.path);
        if (it->second.digest == body.digest)
            return it->second.path;
    }
    note(body.bytes, fs::path(path).lexically_normal().string(), body.digest);
    return std::nullopt;
}

void FolderContents::note(long long size, const std::string& path,
                          std::optional<platform::ContentDigest> digest) {
    // A file put in place replaces whatever its path held.
    if (const auto old = m_sizeOf.find(path); old != m_sizeOf.end()) {
        const auto [first, last] = m_bySize.equal_range(old->second);
        for (auto it = first; it != last; ++it) {
            if (it->second.path == path) {
                m_bySize.erase(it);
                break;
            }
        }
    }
    m_sizeOf[path] = size;
    m_bySize.emplace(size, Entry{path, digest});
}

} // namespace pg::save
