#pragma once

// The files of a target folder by content and by name, so a save never replaces a file: bytes
// already in the folder (saved before, or earlier in the same save) are not written again,
// and other bytes under a taken name go under "name (2).ext", "name (3).ext" …
// The folder is listed once, on first use; a file there is digested only when bytes of its
// size come in, and then only once.

#include "platform/content_digest.h"
#include "platform/file_origin.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pg::platform {

// A finished download before it is put in place: its size, the digest of its bytes, and its
// first bytes (up to kHeadBytes), which tell what it is.
struct DownloadedBody {
    static constexpr size_t kHeadBytes = 64 * 1024;
    long long bytes = 0;
    ContentDigest digest;
    std::string head;
};

// "stem (n).ext" of "stem.ext" (n from 2); a name that is numbered already counts on from its
// number, so "a (2).png" goes on as "a (3).png", not "a (2) (2).png".
std::string NumberedName(std::string_view name, int n);

// Savers that share their files (the workers of one crawl): the path of a file another saver
// keeps these bytes in already, or nothing, when they are now noted as kept at `path` here.
using KeptElsewhere =
    std::function<std::optional<std::string>(const ContentDigest& bytes, const std::string& path)>;

// Where bytes go in a folder.
struct Placement {
    // New: `path` is free for them; Same: `path` already holds them (here, or elsewhere).
    enum class Kind { New, Same };
    Kind kind = Kind::New;
    std::string path;
};

class FolderContents {
public:
    explicit FolderContents(std::string folder) : m_folder(std::move(folder)) {}

    const std::string& folder() const { return m_folder; }

    // Where bytes that want the file name `name` go: the file already holding them, or a path
    // under that name (numbered when taken) that no file has and no earlier call gave. A New
    // path is noted as holding the bytes from now on, so a later equal body finds it. Safe to
    // call from several threads; each call sees the ones before. Bytes the folder lacks are
    // Same when `elsewhere` names a file that holds them.
    Placement place(const DownloadedBody& body, const std::string& name,
                    const KeptElsewhere& elsewhere = {});

    // Says that a path place() gave was taken by someone else before the bytes got there: it
    // is no longer thought to hold them, and is never given again.
    void takenMeanwhile(const std::string& path);

private:
    struct Entry {
        std::string path;
        std::optional<ContentDigest> digest; // worked out when first needed
    };
    void list();
    void note(long long size, const std::string& path, std::optional<ContentDigest> digest);
    bool isFree(const std::string& path) const;

    std::string m_folder;
    std::mutex m_mutex;
    bool m_listed = false;
    std::multimap<long long, Entry> m_bySize;
    std::map<std::string, long long> m_sizeOf; // of each path in m_bySize
    std::set<std::string> m_given;             // paths place() gave out, and taken ones
};

class AtomicFile;

// Puts a written, uncommitted file into the folder as a new file, under `name` or a numbered
// one, unless the folder holds its bytes already (then the file is left to be dropped). A name
// taken by someone else meanwhile costs a further number. Throws std::runtime_error when the
// file cannot be put in place.
Placement PutInFolder(AtomicFile& file, const DownloadedBody& body, FolderContents& folder,
                      const std::string& name, const KeptElsewhere& elsewhere = {});

// Writes bytes as a new file of the folder, as PutInFolder puts them, with where they came
// from (see MarkOrigin) when that is given.
Placement PutNewFile(FolderContents& folder, const std::string& name, std::string_view bytes,
                     const FileOrigin& origin = {});

} // namespace pg::platform
