#pragma once

// Reaches the pictures and Flash movies a page keeps outside its own markup: its style sheets
// and its frames, fetched anew and scanned in memory. Only the style-sheet kind saves sheets.
// Style sheets and frames are fetched several at a time; their results are applied in list
// order, so every list, message and saved file is what one-at-a-time work gives.

#include "core/parallel_map.h"
#include "extract/page_lists.h"
#include "extract/page_snapshot.h"
#include "extract/scanners.h"
#include "platform/http_client.h"

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace pg::extract {

// Answers fetched ahead of time, by address.
using FetchCache = std::map<std::string, core::Outcome<platform::HttpResponse>>;

// An address that could not be had, and why: in English words, and as a cause the window
// tells in its own.
struct FetchFailure {
    std::string address;
    std::string reason;
    platform::FetchFailure cause = platform::FetchFailure::Other;
    long status = 0; // the HTTP status, for HttpStatus
    bool operator==(const FetchFailure&) const = default;
};

// What harvesting uses. Harvests run on a worker thread: `step` is called there.
struct HarvestServices {
    platform::HttpClient* http = nullptr;
    platform::FetchPolicy policy; // taken as given, but local files only for a local page
    std::string pictureFolder;
    int parallel = 6;            // fetches under way at once
    ProgressStep step;           // one step of the resource window's progress bar
    FetchCache* cache = nullptr; // consulted before fetching, and filled
    std::stop_token stop;        // once triggered, no further fetch starts
    // Where failed style sheets and frames are noted; the window says nothing of them, the
    // command line does.
    std::vector<FetchFailure>* failures = nullptr;
    // After the text scans, what the live document shows is added too; off, the scans alone
    // fill the lists.
    bool documentPass = true;
    // The style sheets and frames one page's harvest fetches ahead and keeps, all told; those
    // past it are fetched one at a time when their turn comes and let go once read, so a page
    // of many huge sheets is read whole without holding them all.
    long long maxKeptBytes = 64LL * 1024 * 1024;
};

// Fetches the page's style sheets and frames together, several at a time, into the services'
// cache, so the harvests after it find them there.
void PrefetchStyleSheetsAndFrames(const PageSnapshot& page, const HarvestServices& services);

// Every reference with the extension in the page's markup, resolved against the page address.
std::vector<std::string> FindDocumentReferences(std::string_view extension,
                                                const PageSnapshot& page);

// The page's style sheets as CssList takes them: the ".css" references of its markup that may
// be fetched (see IsFetchableAddress), repeats kept.
std::vector<std::string> StyleSheetAddresses(const PageSnapshot& page);

// What saving a page's style sheets came to: the names of the files written, of those that
// held a sheet's bytes already, and the sheets that could not be saved, in list order.
struct StyleSheetSaves {
    std::vector<std::string> written;
    std::vector<std::string> present;
    std::vector<FetchFailure> failed;
};

// Lists the page's style sheets in CssList and saves each into the picture folder as every
// save is written: a file there is never replaced, other bytes under a taken name go under a
// numbered one, and bytes the folder holds already are not written again. Failures are noted
// in the services' failures too. Nothing when the lists do not exist. The saved-file list is
// left to be refreshed by the caller.
std::optional<StyleSheetSaves> SaveStyleSheets(const PageSnapshot& page,
                                               const HarvestServices& services, PageLists& doc);

void HarvestStyleSheetPictures(const PageSnapshot& page, const HarvestServices& services,
                               PageLists& doc);
void HarvestStyleSheetFlash(const PageSnapshot& page, const HarvestServices& services,
                            PageLists& doc);
void HarvestFramePictures(const PageSnapshot& page, const HarvestServices& services,
                          PageLists& doc);
void HarvestFrameFlash(const PageSnapshot& page, const HarvestServices& services, PageLists& doc);

// The frames a frame harvest fetches: every frame address but empty and "about:blank" ones.
// Throws NoDocumentError when nothing is loaded.
std::vector<std::string> FramesToFetch(const PageSnapshot& page);

// Whether the page is a local file, whose style sheets and frames may be local files too.
bool IsLocalPage(const PageSnapshot& page);

} // namespace pg::extract
