#pragma once

// Saves many addresses into one folder: several downloads at once (at most `perHost` to one
// host), off the caller's thread, each into a temporary file renamed into place when complete.
// The outcome of every address comes back in list order, so what ends up on disk is what
// saving them one after another gives.

#include "platform/folder_contents.h"
#include "platform/http_client.h"
#include "save/content_check.h"

#include <functional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace pg::save {

struct SaveOutcome {
    // Same: the bytes equal a file already in the folder, which was left as it was.
    enum class Kind { Saved, Same, Skipped, Failed };
    Kind kind = Kind::Failed;
    std::string address;
    std::string path; // the saved file, for Saved; the file it equals, for Same
    // Why, for Failed (and for Skipped bytes of another kind), in English, for logs and the
    // command line.
    std::string reason;
    platform::FetchFailure cause = platform::FetchFailure::Other; // for Failed
    long status = 0; // the HTTP status of a failure that had one
};

struct BatchServices {
    platform::HttpClient* http = nullptr;
    platform::FetchPolicy policy; // allowFile only when the page itself is a local file
    int parallel = 8;             // downloads under way at once
    int perHost = 6;              // of them, to one host
    std::stop_token stop;         // no download starts after it, and those under way end
    // Called on the worker threads after each address: how many are done, of how many.
    std::function<void(size_t done, size_t total)> progress;
    // The document each address was found in, for the Referer the browser would send; read
    // from the worker threads, never changed meanwhile.
    std::unordered_map<std::string, std::string> foundIn;
    // What the bytes must be; a download of another kind is not kept (Skipped, with why).
    SavedKind kind = SavedKind::Any;
    // Savers that share their files (the workers of one crawl): bytes another saver kept are
    // not written again (Same, naming its file). Called from the worker threads.
    platform::KeptElsewhere keptElsewhere;
};

// Saves one address into the folder under its SaveName: a click save. A file is never
// replaced: other bytes under a taken name go under a numbered one ("x (2).png"). A page or an
// archive is skipped, and a download equal to a file in the folder is not written: Same, naming
// that file, or Saved when it is the file of this very name. `progress` hears of the bytes as
// they come.
SaveOutcome SaveAddress(const std::string& address, const std::string& folder,
                        const BatchServices& services,
                        const platform::DownloadProgress& progress = {});

// Saves the addresses into the folder under their batch names (BatchNames), numbered further
// where the folder has a file of that name already: none is ever replaced. Pages and archives
// are skipped; an address without a usable name fails. A download whose bytes equal a file in
// the folder, one saved before or earlier in this batch, is not written again.
std::vector<SaveOutcome> SaveBatch(const std::vector<std::string>& addresses,
                                   const std::string& folder, const BatchServices& services);
// The same under names given, one for each address: those of a longer list's BatchNames,
// when one list is saved in several batches.
std::vector<SaveOutcome> SaveBatch(const std::vector<std::string>& addresses,
                                   const std::vector<std::optional<std::string>>& names,
                                   const std::string& folder, const BatchServices& services);

// The hint after a save-all: "已保存 N 个文件，M 个失败", N the files written. Items whose bytes
// were in the folder already are told apart after N ("，S 个已存在"), and items of the list
// left out after M ("，K 个未选"), each only when there are any.
std::string BatchSummary(const std::vector<SaveOutcome>& outcomes, size_t notChosen = 0);

} // namespace pg::save
