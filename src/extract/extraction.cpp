/*
 * Runs one extraction over a page snapshot, updating the shared PageLists and returning a result
 * that carries a report, a text or a message. Pictures and Flash follow the same path: clear the
 * old list, prefetch, scan the page source, then style sheets, then frames, add the live
 * document's finds if asked, and compose the report from the finished list. HarvestServices is
 * copied on the way down, so the failure list and the cache reach the helpers without altering the
 * caller's struct.
 */
#include "extract/extraction.h"

#include "extract/document_readers.h"
#include "extract/frame_list.h"
#include "extract/link_collector.h"
#include "extract/page_address.h"
#include "extract/report_pages.h"
#include "extract/scanners.h"
#include "extract/style_sheet_message.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pg::extract {

namespace {

size_t FrameCount(const PageSnapshot& page) {
    try {
        // A page without a document counts as having no frames, so working out the progress total
        // does not fail on it.
        return FramesToFetch(page).size();
    } catch (const NoDocumentError&) {
        return 0;
    }
}

// What the live document showed, after what the text scans found, skipping what is listed.
void AddDocumentFinds(const std::vector<std::string>& addresses, ListKind kind,
                      const PageSnapshot& page, PageLists& lists) {
    // Settled once from the page's own address, not from the addresses found in it.
    const bool allowFile = IsFileAddress(page.url);
    for (const auto& address : addresses) {
        if (IsFetchableAddress(address, allowFile))
            AppendIfNotListed(kind, address, lists, page.url);
    }
}

void ExtractPictures(const PageSnapshot& page, PageLists& lists, const HarvestServices& given,
                     ExtractionResult& result) {
    lists.clearPictures();
    // Lives on this call's stack and is reached through a pointer in the local copy of the
    // services, so nothing may hold on to it afterwards. Each extraction starts with a new one.
    FetchCache cache;
    HarvestServices services = given;
    services.cache = &cache;
    PrefetchStyleSheetsAndFrames(page, services);
    ScanPagePictures(ReadPageSource(page), ReadPageUrl(page), services.step, lists);
    HarvestStyleSheetPictures(page, services, lists);
    HarvestFramePictures(page, services, lists);
    if (services.documentPass) {
        AddDocumentFinds(page.documentPictures, ListKind::Picture, page, lists);
        // Runs after the finds are added, because a group keeps just its listed members. Of three
        // addresses with two listed, a group of two is stored; with one listed there is nothing
        // left to group, and it is dropped.
        for (const auto& group : page.pictureGroups) {
            std::vector<std::string> listed;
            for (const auto& address : group)
                if (IsAlreadyListed(ListKind::Picture, address, lists))
                    listed.push_back(address);
            if (listed.size() > 1)
                lists.PictureGroups.push_back(std::move(listed));
        }
    }
    result.report = ComposePictureReport(lists);
}

void ExtractFlash(const PageSnapshot& page, PageLists& lists, const HarvestServices& given,
                  ExtractionResult& result) {
    // Clears the Flash list alone; what other kinds have listed stays.
    lists.listOf(ListKind::Flash).clear();
    FetchCache cache;
    HarvestServices services = given;
    services.cache = &cache;
    PrefetchStyleSheetsAndFrames(page, services);
    ScanPageFlash(ReadPageSource(page), ReadPageUrl(page), lists);
    HarvestStyleSheetFlash(page, services, lists);
    HarvestFrameFlash(page, services, lists);
    if (services.documentPass)
        AddDocumentFinds(page.documentFlash, ListKind::Flash, page, lists);
    result.report = ComposeFlashReport(lists);
}

// The parts of a page read in part that the kind's list is made of, in words.
std::vector<std::pair<const char*, const char*>> PartsOf(DocKind kind) {
    // The first word of each pair has to match an entry of page.cut exactly; the second goes into
    // the message shown to the user.
    switch (kind) {
    case DocKind::Text:
        return {{"text", "text"}};
    case DocKind::Pictures:
        return {{"source", "markup"}, {"pictures", "pictures"}, {"groups", "picture sizes"}};
    case DocKind::Flash:
        return {{"source", "markup"}, {"flash", "Flash movies"}};
    case DocKind::StyleSheets:
        return {{"source", "markup"}, {"sheets", "style sheets"}};
    case DocKind::Other:
        return {{"links", "links"}};
    default:
        return {};
    }
}

// A page too large to be read whole is listed as far as it was read, and says so.
void NameWhatWasCut(DocKind kind, const PageSnapshot& page, ExtractionResult& result) {
    // One failure for each cut part this kind depends on. With "source", "flash" and "links" cut,
    // a Flash extraction reports the first two and leaves out the links, which it does not use.
    for (const auto& [part, words] : PartsOf(kind)) {
        if (std::find(page.cut.begin(), page.cut.end(), part) != page.cut.end())
            result.failures.push_back(
                {page.url, std::string("the page holds more ") + words +
                               " than one read of it can take; what fits is listed"});
    }
}

} // namespace

// The number of progress steps to expect. With 3 style sheets and 2 frames, pictures give 16 + 2 +
// 3 + 32 = 53 and Flash gives 2 + 3 = 5, as frames do not count there; other kinds give 0. A
// change in how the scans report steps has to be matched here.
int ProgressSteps(DocKind kind, const PageSnapshot& page) {
    const size_t sheets = StyleSheetAddresses(page).size();
    switch (kind) {
    case DocKind::Pictures:
        return static_cast<int>(16 + 2 + sheets + 16 * FrameCount(page));
    case DocKind::Flash:
        return static_cast<int>(2 + sheets);
    default:
        return 0;
    }
}

ExtractionResult RunExtraction(DocKind kind, const PageSnapshot& page, PageLists& lists,
                               const HarvestServices& given) {
    ExtractionResult result;
    HarvestServices services = given;
    // Points into the local result, so helpers can add failures during the run but must not keep
    // the pointer beyond it.
    services.failures = &result.failures;
    result.kind = kind;
    // Filled in before the switch, so a kind that extracts nothing still returns its page and
    // reach.
    result.reach = ReachOf(page.url);
    result.page = {page.title, page.url};
    switch (kind) {
    case DocKind::Text:
        lists.CurrentPageText = ReadPageText(page);
        result.text = lists.CurrentPageText;
        break;
    case DocKind::Pictures:
        ExtractPictures(page, lists, services, result);
        break;
    case DocKind::Flash:
        ExtractFlash(page, lists, services, result);
        break;
    case DocKind::StyleSheets:
        // With no saves to report, the message and savedFilesChanged keep their initial values;
        // the flag is true when at least one file was written.
        if (const auto saves = SaveStyleSheets(page, services, lists)) {
            result.message = StyleSheetsMessage(*saves);
            result.savedFilesChanged = !saves->written.empty();
        }
        break;
    case DocKind::Other:
        // Collecting comes first, because the report is composed from the lists.
        CollectLinks(page.links, lists);
        result.report = ComposeOtherReport(lists);
        break;
    default:
        break;
    }
    // Comes last, so these notes follow the failures recorded by the helpers.
    NameWhatWasCut(kind, page, result);
    return result;
}

} // namespace pg::extract
