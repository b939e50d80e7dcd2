#pragma once

// One page of a command-line run, in a browser page the run shares: load it, run the kind's
// extraction as the main window does, and hand what came of it to the run. A batch and a
// crawl differ only in the plan they hand in and in what they do with the result.

#include "browser/headless_page.h"
#include "browser/page_scripts.h"
#include "cli/cli_args.h"
#include "extract/extractor.h"
#include "platform/http_client.h"
#include "save/batch_saver.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pg::cli {

// Where a page's files go: style sheets, and saved items; and the largest item saved.
struct SaveTarget {
    std::string folder;
    long long maxBytes = platform::FetchPolicy::kDefaultMaxSaveBytes;
};

// What a run asks of its pages.
struct PagePlan {
    ExtractKind kind = ExtractKind::Pictures;
    // Whether style sheets and frames are fetched beside the markup (not with --text-only).
    bool documentPass = true;
    // Whether the page is scrolled to its end before it is read (--scroll).
    bool scroll = false;
    SaveTarget target;
    // For a crawl: whether it goes to an address (as the browser shows it). With a rule, a
    // redirect out of scope ends the page, its links are read before it is extracted, and a
    // file the browser shows (no HTML document) is not extracted.
    std::function<bool(const std::string& address)> inScope;
};

// How a page went. Exactly one of `failure`, `leftScopeFor`, no HTML, or `extraction`.
struct PageResult {
    std::string failure;                  // why it could not be had, when it could not
    std::string leftScopeFor;             // where a redirect took it, when that is out of scope
    bool isHtml = true;                   // false for a file the browser showed (crawl only)
    std::vector<browser::PageLink> links; // crawl only
    std::optional<extract::ExtractionResult> extraction;
};

// The extraction that finds a kind's items.
extract::DocKind DocKindOf(ExtractKind kind);
// The items of the kind found in a page.
std::vector<std::string> ItemsOf(const extract::PageLists& lists, ExtractKind kind);
// What a save of the kind's items may fetch and keep: the page's reach, the save limit,
// pictures asked for as pictures, and only bytes of the kind kept.
save::BatchServices SaveServicesFor(platform::HttpClient& http, const SaveTarget& target,
                                    ExtractKind kind, const platform::PageReach& reach);
// That a page did not load, and why ("404 Not Found", "connection refused"; nothing when
// there is no reason to give).
std::string CannotLoadText(const std::string& address, const std::string& reason);

class PageRun : public extract::ExtractionOutput {
public:
    // `done` is called once, from the event loop, unless the run is stopped first. `page` is
    // the run's browser page, which this page run loads; it outlives the page run.
    PageRun(std::string address, PagePlan plan, browser::HeadlessPage& page,
            platform::HttpClient& http, std::function<void(const PageResult&)> done);
    ~PageRun() override;
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;

    void start();
    // Ends the page before its time: its work is cancelled and `done` is not called.
    void stop();

    // The lists the extraction filled; they live as long as the page run.
    const extract::PageLists& lists() const { return m_lists; }

    void extractionFinished(const extract::ExtractionResult& result) override;
    void extractionFailed(const extract::ExtractionFailure& failure) override;

private:
    void readLinks();
    void finish();

    QObject m_context; // first, so it goes last: calls queued for it are dropped with it
    std::string m_address;
    PagePlan m_plan;
    std::function<void(const PageResult&)> m_done;
    extract::PageLists m_lists;
    browser::HeadlessPage& m_page;
    extract::Extractor m_extractor;
    PageResult m_result;
    bool m_ended = false;
};

} // namespace pg::cli
