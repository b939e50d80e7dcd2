#include "platform/folder_contents.h"

#include "core/save_name.h"
#include "platform/atomic_file.h"
#include "platform/file_origin.h"

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace pg::platform {

namespace fs = std::filesystem;

namespace {
// The folder's own files are few; a folder of more is compared by its first ones only, so
// listing it stays quick.
constexpr size_t kMaxListed = 100'000;
// Names tried for one body before the folder is given up on: only a folder that others keep
// filling under the very names tried gets this far.
constexpr int kMaxNumber = 10'000;

// The number of a name "stem (n)", with the stem; n is 0 when the name has none.
std::pair<std::string_view, int> SplitNumber(std::string_view stem) {
    if (!stem.ends_with(')'))
        return {stem, 0};
    const size_t open = stem.rfind(" (");
    if (open == std::string_view::npos || stem.size() - open < 4)
        return {stem, 0};
    const std::string_view digits = stem.substr(open + 2, stem.size() - open - 3);
    if (digits.size() > 6 || digits.front() == '0')
        return {stem, 0};
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return {stem, 0};
        n = n * 10 + (c - '0');
    }
    return {stem.substr(0, open), n};
}

} // namespace

std::string NumberedName(std::string_view name, int n) {
    const core::NameParts parts = core::SplitName(name);
    const auto [base, own] = SplitNumber(parts.stem);
    const int number = own > 0 ? own + n - 1 : n;
    return std::string(base) + " (" + std::to_string(number) + ")" + parts.extension;
}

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
            IsTemporaryFileName(entry.path().filename().string()))
            continue;
        const auto size = entry.file_size(statError);
        if (!statError)
            note(static_cast<long long>(size), entry.path().lexically_normal().string(), {});
    }
}

bool FolderContents::isFree(const std::string& path) const {
    struct stat info;
    // Anything under the name, a link or a folder too, keeps it taken.
    return !m_given.count(path) && ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

Placement FolderContents::place(const DownloadedBody& body, const std::string& name,
                                const KeptElsewhere& elsewhere) {
    std::lock_guard lock(m_mutex);
    if (!m_listed)
        list();
    const auto [first, last] = m_bySize.equal_range(body.bytes);
    for (auto it = first; it != last; ++it) {
        if (!it->second.digest)
            it->second.digest = DigestOfFile(it->second.path);
        if (it->second.digest == body.digest)
            return {Placement::Kind::Same, it->second.path};
    }
    const fs::path folder(m_folder);
    std::string path = (folder / name).lexically_normal().string();
    for (int n = 2; !isFree(path); ++n) {
        if (n > kMaxNumber)
            throw std::runtime_error(m_folder + ": no free name for " + name);
        path = (folder / NumberedName(name, n)).lexically_normal().string();
    }
    if (elsewhere) {
        if (auto other = elsewhere(body.digest, path))
            return {Placement::Kind::Same, std::move(*other)};
    }
    m_given.insert(path);
    note(body.bytes, path, body.digest);
    return {Placement::Kind::New, path};
}

void FolderContents::takenMeanwhile(const std::string& path) {
    std::lock_guard lock(m_mutex);
    const std::string normal = fs::path(path).lexically_normal().string();
    m_given.insert(normal);
    if (const auto old = m_sizeOf.find(normal); old != m_sizeOf.end()) {
        const auto [first, last] = m_bySize.equal_range(old->second);
        for (auto it = first; it != last; ++it) {
            if (it->second.path == normal) {
                m_bySize.erase(it);
                break;
            }
        }
        m_sizeOf.erase(old);
    }
}

void FolderContents::note(long long size, const std::string& path,
                          std::optional<ContentDigest> digest) {
    m_sizeOf[path] = size;
    m_bySize.emplace(size, Entry{path, digest});
}

Placement PutInFolder(AtomicFile& file, const DownloadedBody& body, FolderContents& folder,
                      const std::string& name, const KeptElsewhere& elsewhere) {
    for (;;) {
        Placement placement = folder.place(body, name, elsewhere);
        if (placement.kind == Placement::Kind::Same)
            return placement;
        switch (file.commitAsNew(placement.path)) {
        case AtomicFile::Commit::Done:
            return placement;
        case AtomicFile::Commit::Taken:
            folder.takenMeanwhile(placement.path);
            continue;
        case AtomicFile::Commit::Failed:
            throw std::runtime_error(placement.path + ": cannot write");
        }
    }
}

Placement PutNewFile(FolderContents& folder, const std::string& name, std::string_view bytes,
                     const FileOrigin& origin) {
    AtomicFile file((fs::path(folder.folder()) / name).string());
    MarkOrigin(file.stream(), origin);
    if (!file.write(bytes))
        throw std::runtime_error(folder.folder() + ": cannot write " + name);
    return PutInFolder(file, {static_cast<long long>(bytes.size()), DigestOf(bytes), {}}, folder,
                       name);
}

} // namespace pg::platform
