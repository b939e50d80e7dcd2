#include "extract/harvest.h"

#include "core/parallel_map.h"
#include "core/text.h"
#include "core/text_decoding.h"
#include "extract/document_readers.h"
#include "extract/frame_list.h"
#include "platform/file_io.h"

#include <algorithm>
#include <filesystem>

namespace pg::extract {

namespace {

platform::FetchPolicy PolicyFor(const platform::PageSnapshot& page,
                                const HarvestServices& services) {
    platform::FetchPolicy policy = services.policy;
    policy.allowFile = IsLocalPage(page);
    return policy;
}

using Fetched = core::Outcome<platform::HttpResponse>;

// Fetches every address, several at a time; results in address order. Addresses in the
// services' cache are not fetched again.
std::vector<Fetched> FetchAll(const std::vector<std::string>& addresses,
                              const platform::FetchPolicy& policy,
                              const HarvestServices& services) {
    std::vector<std::string> missing;
    for (const auto& address : addresses) {
        const bool cached = services.cache && services.cache->count(address);
        const bool listed =
            services.cache && std::find(missing.begin(), missing.end(), address) != missing.end();
        if (!cached && !listed)
            missing.push_back(address);
    }
    auto fetched = core::ParallelMap<platform::HttpResponse>(
        missing.size(), services.parallel,
        [&](size_t i) { return services.http->get(missing[i], policy, services.stop); },
        services.stop);
    if (!services.cache)
        return fetched;
    for (size_t i = 0; i < missing.size(); ++i)
        (*services.cache)[missing[i]] = std::move(fetched[i]);
    std::vector<Fetched> results;
    for (const auto& address : addresses)
        results.push_back(services.cache->at(address));
    return results;
}

// Writes fetched bytes into the picture folder; the saved text's lines, or empty.
std::optional<std::vector<std::string>>
SaveFetched(const std::string& address, const Fetched& fetched, const std::string& pictureFolder) {
    const auto name = SavedFileName(address);
    if (!name || !fetched.value)
        return std::nullopt;
    const std::string path =
        (std::filesystem::path(platform::EnsureFolder(pictureFolder)) / *name).string();
    if (!platform::WriteFileAtomically(path, fetched.value->body))
        return std::nullopt;
    return core::SplitLines(
        core::DecodeFetchedText(fetched.value->body, fetched.value->contentType));
}

void Step(const HarvestServices& services) {
    if (services.step)
        services.step();
}

void FillCssList(const platform::PageSnapshot& page, PageLists& doc) {
    if (!doc.CssList)
        throw ListsNotCreated();
    doc.CssList->clear();
    for (auto& address : FindDocumentReferences(".css", page))
        doc.CssList->append(std::move(address));
}

using StyleSheetScanner = std::vector<std::string> (*)(std::string_view, std::vector<std::string>&);

void HarvestStyleSheets(const platform::PageSnapshot& page, const HarvestServices& services,
                        PageLists& doc, StyleSheetScanner scan, ListKind kind) {
    FillCssList(page, doc);
    Step(services);
    const std::vector<std::string> sheets = doc.CssList->entries();
    const auto fetched = FetchAll(sheets, PolicyFor(page, services), services);
    for (size_t i = 0; i < sheets.size(); ++i) {
        Step(services);
        auto lines = SaveFetched(sheets[i], fetched[i], services.pictureFolder);
        if (!lines)
            continue; // a style sheet that could not be had adds nothing
        for (const auto& address : scan(sheets[i], *lines))
            AppendIfNotListed(kind, address, doc);
    }
    Step(services);
}

template <class Scan>
void HarvestFrames(const platform::PageSnapshot& page, const HarvestServices& services,
                   Scan&& scan) {
    const std::vector<std::string> frames = FramesToFetch(page);
    const auto fetched = FetchAll(frames, PolicyFor(page, services), services);
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!fetched[i].value)
            continue; // a frame that did not answer is skipped
        scan(core::DecodeFetchedText(fetched[i].value->body, fetched[i].value->contentType),
             frames[i]);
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

bool IsLocalPage(const platform::PageSnapshot& page) {
    return core::StartsWithNoCase(page.url, "file://");
}

std::vector<std::string> FindDocumentReferences(std::string_view extension,
                                                const platform::PageSnapshot& page) {
    return FindReferences(extension, ReadPageSource(page), ReadPageUrl(page));
}

std::optional<std::string> SavedFileName(std::string_view address) {
    const size_t slash = address.rfind('/');
    const std::string name(slash == std::string_view::npos ? address : address.substr(slash + 1));
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    for (unsigned char c : name) {
        if (c < 32 ||
            std::string_view("\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return std::nullopt;
    }
    return name;
}

std::optional<std::vector<std::string>> DownloadToPictureFolder(const std::string& address,
                                                                const HarvestServices& services) {
    const auto fetched = FetchAll({address}, services.policy, services);
    return SaveFetched(address, fetched.front(), services.pictureFolder);
}

std::optional<std::string> SaveStyleSheets(const platform::PageSnapshot& page,
                                           const HarvestServices& services, PageLists& doc) {
    try {
        FillCssList(page, doc);
    } catch (const ListsNotCreated&) {
        return std::nullopt;
    }
    const std::vector<std::string> sheets = doc.CssList->entries();
    const auto fetched = FetchAll(sheets, PolicyFor(page, services), services);
    for (size_t i = 0; i < sheets.size(); ++i)
        SaveFetched(sheets[i], fetched[i], services.pictureFolder);
    return core::ReplaceAll(kStyleSheetsSavedMessage, "%s", doc.CssList->text());
}

void HarvestStyleSheetPictures(const platform::PageSnapshot& page, const HarvestServices& services,
                               PageLists& doc) {
    Quietly([&] {
        HarvestStyleSheets(page, services, doc, &FindStyleSheetPictures, ListKind::Picture);
    });
}

void HarvestStyleSheetFlash(const platform::PageSnapshot& page, const HarvestServices& services,
                            PageLists& doc) {
    Quietly(
        [&] { HarvestStyleSheets(page, services, doc, &FindStyleSheetFlash, ListKind::Flash); });
}

void HarvestFramePictures(const platform::PageSnapshot& page, const HarvestServices& services,
                          PageLists& doc) {
    Quietly([&] {
        HarvestFrames(page, services, [&](const std::string& markup, const std::string& address) {
            ScanPagePictures(markup, address, services.step, doc);
        });
    });
}

void HarvestFrameFlash(const platform::PageSnapshot& page, const HarvestServices& services,
                       PageLists& doc) {
    Quietly([&] {
        HarvestFrames(page, services, [&](const std::string& markup, const std::string& address) {
            ScanPageFlash(markup, address, doc);
        });
    });
}

void PrefetchStyleSheetsAndFrames(const platform::PageSnapshot& page,
                                  const HarvestServices& services) {
    std::vector<std::string> addresses = FindDocumentReferences(".css", page);
    try {
        for (auto& frame : FramesToFetch(page))
            addresses.push_back(std::move(frame));
    } catch (const NoDocumentError&) {
        // No frames to fetch ahead.
    }
    FetchAll(addresses, PolicyFor(page, services), services);
}

std::vector<std::string> FramesToFetch(const platform::PageSnapshot& page) {
    std::vector<std::string> frames;
    for (const auto& entry : ListFrames(page)) {
        const std::string address = core::Trim(entry);
        if (!address.empty() && !core::Contains(address, "about:blank"))
            frames.push_back(address);
    }
    return frames;
}

} // namespace pg::extract
