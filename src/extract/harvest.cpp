#include "extract/harvest.h"

#include "core/parallel_map.h"
#include "core/save_name.h"
#include "core/text.h"
#include "core/text_decoding.h"
#include "extract/document_readers.h"
#include "extract/frame_list.h"
#include "extract/page_address.h"
#include "platform/file_io.h"
#include "platform/file_origin.h"
#include "platform/folder_contents.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace pg::extract {

namespace {

// The policy for fetching a page's style sheets or frames (`kind`).
platform::FetchPolicy PolicyFor(const PageSnapshot& page, const HarvestServices& services,
                                platform::FetchKind kind) {
    platform::FetchPolicy policy = services.policy.limitedTo(ReachOf(page.url));
    policy.kind = kind;
    return policy;
}

using Fetched = core::Outcome<platform::HttpResponse>;

// The document that asks for an address, for its Referer.
using SourceOf = std::function<std::string(const std::string& address)>;

// Fetches one address as a harvest does: for its document (`sourceOf`), as a frame's document
// when `frame`, else as the policy says. Throws FetchError.
platform::HttpResponse Fetch(const std::string& address, const platform::FetchPolicy& policy,
                             const HarvestServices& services, const SourceOf& sourceOf,
                             bool frame) {
    platform::FetchPolicy asked = sourceOf ? policy.madeFor(sourceOf(address), address) : policy;
    if (frame)
        asked.kind = platform::FetchKind::Document;
    return services.http->get(address, asked, services.stop);
}

// The answer FetchAll kept for an address, or, when it was past the page's total (`kept` is
// null), the address fetched now into `later`, to be let go with it.
const Fetched& AnswerOf(const Fetched* kept, Fetched& later, const std::string& address,
                        const platform::FetchPolicy& policy, const HarvestServices& services,
                        const SourceOf& sourceOf) {
    if (kept)
        return *kept;
    try {
        later.value = Fetch(address, policy, services, sourceOf, false);
    } catch (const std::exception& e) {
        later.error = e.what();
        later.exception = std::current_exception();
    }
    return later;
}

// Fetches every address not in the cache yet, several at a time, into the cache, while the
// answers it keeps stay under the page's total; the results point at them, in address order.
// An address past the total is not fetched ahead: its result is null, and it is fetched when
// its turn comes, then let go.
// `frames`, when given, names the addresses among them that are frames: fetched as documents,
// the rest as style sheets.
std::vector<const Fetched*> FetchAll(const std::vector<std::string>& addresses,
                                     const platform::FetchPolicy& policy,
                                     const HarvestServices& services, FetchCache& cache,
                                     const SourceOf& sourceOf = {},
                                     const std::unordered_set<std::string>* frames = nullptr) {
    std::vector<std::string> missing;
    std::unordered_set<std::string> seen;
    for (const auto& address : addresses) {
        if (!cache.count(address) && seen.insert(address).second)
            missing.push_back(address);
    }
    long long kept = 0;
    for (const auto& [address, answer] : cache)
        kept += answer.value ? static_cast<long long>(answer.value->body.size()) : 0;
    std::atomic<long long> room = services.maxKeptBytes - kept;
    std::vector<char> later(missing.size(), 0);
    auto fetched = core::ParallelMap<platform::HttpResponse>(
        missing.size(), services.parallel,
        [&](size_t i) {
            if (room.load() <= 0) {
                later[i] = 1;
                return platform::HttpResponse{};
            }
            platform::HttpResponse answer =
                Fetch(missing[i], policy, services, sourceOf, frames && frames->count(missing[i]));
            room -= static_cast<long long>(answer.body.size());
            return answer;
        },
        services.stop);
    for (size_t i = 0; i < missing.size(); ++i) {
        if (!later[i])
            cache[missing[i]] = std::move(fetched[i]);
    }
    std::vector<const Fetched*> results;
    for (const auto& address : addresses) {
        const auto answer = cache.find(address);
        results.push_back(answer == cache.end() ? nullptr : &answer->second);
    }
    return results;
}

// The services' cache, or the caller's own for a harvest that runs without one.
FetchCache& CacheOf(const HarvestServices& services, FetchCache& local) {
    return services.cache ? *services.cache : local;
}

FetchFailure Noted(const HarvestServices& services, FetchFailure failure) {
    if (services.failures)
        services.failures->push_back(failure);
    return failure;
}

FetchFailure Fail(const HarvestServices& services, const std::string& address, std::string reason,
                  platform::FetchFailure cause = platform::FetchFailure::Other) {
    return Noted(services, {address, std::move(reason), cause});
}

// Notes an address whose fetch failed, with the cause its error gives.
FetchFailure Fail(const HarvestServices& services, const std::string& address,
                  const Fetched& fetched) {
    FetchFailure failure{address, fetched.error};
    if (fetched.exception) {
        try {
            std::rethrow_exception(fetched.exception);
        } catch (const platform::FetchError& e) {
            failure.cause = e.cause;
            failure.status = e.status;
        } catch (const std::exception&) {
            // Not a fetch's own failure: its words alone tell it.
        }
    } else if (fetched.error == core::kCancelledError) {
        failure.cause = platform::FetchFailure::Cancelled;
    }
    return Noted(services, std::move(failure));
}

// The lines of a fetched style sheet, in UTF-8; nothing (and the failure noted) when it could
// not be had.
std::optional<std::vector<std::string>>
FetchedLines(const std::string& address, const Fetched& fetched, const HarvestServices& services) {
    if (!fetched.value) {
        Fail(services, address, fetched);
        return std::nullopt;
    }
    return core::SplitLines(
        core::DecodeFetchedText(fetched.value->body, fetched.value->contentType));
}

// Writes a fetched style sheet into the picture folder as every save is written: never over
// a file, its bytes not again where the folder has them. Adds what came of it to `saves`.
void SaveFetched(const std::string& address, const std::string& referrer, const Fetched& fetched,
                 const HarvestServices& services, platform::FolderContents& folder,
                 StyleSheetSaves& saves) {
    const auto name = core::SaveName(address);
    if (!name) {
        saves.failed.push_back(Fail(services, address, "no file name can be made of this address",
                                    platform::FetchFailure::CannotWrite));
        return;
    }
    if (!fetched.value) {
        saves.failed.push_back(Fail(services, address, fetched));
        return;
    }
    try {
        const auto placed =
            platform::PutNewFile(folder, *name, fetched.value->body, {address, referrer});
        const std::string file = std::filesystem::path(placed.path).filename().string();
        (placed.kind == platform::Placement::Kind::New ? saves.written : saves.present)
            .push_back(file);
    } catch (const std::runtime_error& e) {
        saves.failed.push_back(
            Fail(services, address, e.what(), platform::FetchFailure::CannotWrite));
    }
}

void Step(const HarvestServices& services) {
    if (services.step)
        services.step();
}

void FillCssList(const PageSnapshot& page, PageLists& doc) {
    if (!doc.CssList)
        throw ListsNotCreated();
    doc.CssList->clear();
    for (auto& address : StyleSheetAddresses(page))
        doc.CssList->append(std::move(address));
}

using StyleSheetScanner = std::vector<std::string> (*)(std::string_view,
                                                       const std::vector<std::string>&);

// How many levels of @import below the page's own style sheets are followed, and how many
// imported sheets are fetched for a page at the most: a sheet that imports thousands is
// hostile, not a theme.
constexpr int kImportDepth = 3;
constexpr size_t kMaxImports = 100;

// Scans the page's style sheets, then the ones they import, level by level, each sheet once.
void HarvestStyleSheets(const PageSnapshot& page, const HarvestServices& services, PageLists& doc,
                        StyleSheetScanner scan, ListKind kind) {
    FillCssList(page, doc);
    Step(services);
    FetchCache local;
    std::unordered_map<std::string, std::string> importedBy;
    std::vector<std::string> level = doc.CssList->entries();
    for (int depth = 0; !level.empty(); ++depth) {
        const auto policy = PolicyFor(page, services, platform::FetchKind::StyleSheet);
        const SourceOf sourceOf = [&](const std::string& sheet) {
            const auto importer = importedBy.find(sheet);
            return importer == importedBy.end() ? page.url : importer->second;
        };
        const auto fetched = FetchAll(level, policy, services, CacheOf(services, local), sourceOf);
        std::vector<std::string> imported;
        for (size_t i = 0; i < level.size(); ++i) {
            if (depth == 0)
                Step(services); // the steps count the page's own sheets
            Fetched later;
            auto lines = FetchedLines(
                level[i], AnswerOf(fetched[i], later, level[i], policy, services, sourceOf),
                services);
            if (!lines)
                continue; // a style sheet that could not be had adds nothing
            const bool local = IsFileAddress(level[i]);
            for (const auto& address : scan(level[i], *lines)) {
                if (IsFetchableAddress(address, local))
                    AppendIfNotListed(kind, address, doc, level[i]);
            }
            for (auto& sheet : FindStyleSheetImports(level[i], *lines)) {
                if (depth < kImportDepth && importedBy.size() < kMaxImports &&
                    IsFetchableAddress(sheet, local) && !doc.CssList->containsKey(sheet)) {
                    doc.CssList->append(sheet);
                    importedBy.emplace(sheet, level[i]);
                    imported.push_back(std::move(sheet));
                }
            }
        }
        level = std::move(imported);
    }
    Step(services);
}

template <class Scan>
void HarvestFrames(const PageSnapshot& page, const HarvestServices& services, Scan&& scan) {
    const std::vector<std::string> frames = FramesToFetch(page);
    FetchCache local;
    const auto policy = PolicyFor(page, services, platform::FetchKind::Document);
    const SourceOf sourceOf = [&](const std::string&) { return page.url; };
    const auto fetched = FetchAll(frames, policy, services, CacheOf(services, local), sourceOf);
    for (size_t i = 0; i < frames.size(); ++i) {
        Fetched later;
        const Fetched& answer = AnswerOf(fetched[i], later, frames[i], policy, services, sourceOf);
        if (!answer.value) {
            Fail(services, frames[i], answer);
            continue; // a frame that did not answer is skipped
        }
        scan(core::DecodeFetchedText(answer.value->body, answer.value->contentType), frames[i]);
    }
}

// Runs one harvest operation: missing lists or a missing document end it quietly, with what
// it appended so far kept.
template <class Operation> void Quietly(Operation&& operation) {
    try {
        operation();
    } catch (const ListsNotCreated&) {
    } catch (const NoDocumentError&) {
    }
}

} // namespace

bool IsLocalPage(const PageSnapshot& page) {
    return IsFileAddress(page.url);
}

std::vector<std::string> FindDocumentReferences(std::string_view extension,
                                                const PageSnapshot& page) {
    return FindReferences(extension, ReadPageSource(page), ReadPageUrl(page));
}

std::vector<std::string> StyleSheetAddresses(const PageSnapshot& page) {
    std::vector<std::string> sheets;
    for (auto& address : FindDocumentReferences(".css", page)) {
        if (IsFetchableAddress(address, IsLocalPage(page)))
            sheets.push_back(std::move(address));
    }
    return sheets;
}

std::optional<StyleSheetSaves> SaveStyleSheets(const PageSnapshot& page,
                                               const HarvestServices& services, PageLists& doc) {
    try {
        FillCssList(page, doc);
    } catch (const ListsNotCreated&) {
        return std::nullopt;
    }
    // Then the sheets the browser loaded that the markup's text does not name: imported ones,
    // and those of same-origin frames.
    if (services.documentPass) {
        for (const auto& sheet : page.documentStyleSheets) {
            if (IsFetchableAddress(sheet, IsLocalPage(page)) && !doc.CssList->containsKey(sheet))
                doc.CssList->append(sheet);
        }
    }
    const std::vector<std::string> sheets = doc.CssList->entries();
    StyleSheetSaves saves;
    if (services.pictureFolder.empty()) {
        for (const auto& sheet : sheets)
            saves.failed.push_back(Fail(services, sheet, "there is no picture folder to save into",
                                        platform::FetchFailure::CannotWrite));
    } else {
        FetchCache local;
        const auto policy = PolicyFor(page, services, platform::FetchKind::StyleSheet);
        const SourceOf sourceOf = [&](const std::string&) { return page.url; };
        const auto fetched = FetchAll(sheets, policy, services, CacheOf(services, local), sourceOf);
        platform::FolderContents folder(platform::EnsureFolder(services.pictureFolder));
        for (size_t i = 0; i < sheets.size(); ++i) {
            Fetched later;
            SaveFetched(sheets[i], page.url,
                        AnswerOf(fetched[i], later, sheets[i], policy, services, sourceOf),
                        services, folder, saves);
        }
    }
    return saves;
}

void HarvestStyleSheetPictures(const PageSnapshot& page, const HarvestServices& services,
                               PageLists& doc) {
    Quietly([&] {
        HarvestStyleSheets(page, services, doc, &FindStyleSheetPictures, ListKind::Picture);
    });
}

void HarvestStyleSheetFlash(const PageSnapshot& page, const HarvestServices& services,
                            PageLists& doc) {
    Quietly(
        [&] { HarvestStyleSheets(page, services, doc, &FindStyleSheetFlash, ListKind::Flash); });
}

void HarvestFramePictures(const PageSnapshot& page, const HarvestServices& services,
                          PageLists& doc) {
    Quietly([&] {
        HarvestFrames(page, services, [&](const std::string& markup, const std::string& address) {
            ScanPagePictures(markup, address, services.step, doc, false);
        });
    });
}

void HarvestFrameFlash(const PageSnapshot& page, const HarvestServices& services, PageLists& doc) {
    Quietly([&] {
        HarvestFrames(page, services, [&](const std::string& markup, const std::string& address) {
            ScanPageFlash(markup, address, doc);
        });
    });
}

void PrefetchStyleSheetsAndFrames(const PageSnapshot& page, const HarvestServices& services) {
    std::vector<std::string> addresses = StyleSheetAddresses(page);
    std::unordered_set<std::string> frames;
    try {
        for (auto& frame : FramesToFetch(page)) {
            frames.insert(frame);
            addresses.push_back(std::move(frame));
        }
    } catch (const NoDocumentError&) {
        // No frames to fetch ahead.
    }
    FetchCache local;
    FetchAll(
        addresses, PolicyFor(page, services, platform::FetchKind::StyleSheet), services,
        CacheOf(services, local), [&](const std::string&) { return page.url; }, &frames);
}

std::vector<std::string> FramesToFetch(const PageSnapshot& page) {
    std::vector<std::string> frames;
    for (const auto& entry : ListFrames(page)) {
        const std::string address = core::Trim(entry);
        if (!address.empty() && !core::Contains(address, "about:blank"))
            frames.push_back(address);
    }
    return frames;
}

} // namespace pg::extract
