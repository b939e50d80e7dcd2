#pragma once

// The files of a save's target folder by content, so a download whose bytes equal a file
// already there (saved before, or earlier in the same save) is not written a second time.
// The folder is listed once, on first use; a file there is digested only when a download of
// its size comes in, and then only once.

#include "platform/http_client.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace pg::save {

class FolderContents {
public:
    explicit FolderContents(std::string folder) : m_folder(std::move(folder)) {}

    // The file in the folder whose content is `body`, if there is one. If there is none, notes
    // that `path` holds it from now on (it is about to be put in place), so a later equal
    // download finds it. Safe to call from several threads; each call sees the ones before.
    std::optional<std::string> sameAs(const platform::DownloadedBody& body,
                                      const std::string& path);

private:
    struct Entry {
        std::string path;
        std::optional<platform::ContentDigest> digest; // worked out when first needed
    };
    void list();
    void note(long long size, const std::string& path,
              std::optional<platform::ContentDigest> digest);

    std::string m_folder;
    std::mutex m_mutex;
    bool m_listed = false;
    std::multimap<long long, Entry> m_bySize;
    std::map<std::string, long long> m_sizeOf; // of each path in m_bySize
};

} // namespace pg::save
