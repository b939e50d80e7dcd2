#pragma once

// One page of a command-line run, in the browser engine the run shares: load it, run the
// kind's extraction as the main window does, print the list (or save every item), and tell
// the run how it went.

#include "browser/headless_page.h"
#include "cli/cli_args.h"
#include "core/background_job.h"
#include "extract/extractor.h"
#include "platform/http_client.h"
#include "save/batch_saver.h"

#include <QObject>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pg::cli {

// Where a page's words go. The run labels the lines and keeps them apart from its progress.
struct PageOutput {
    // Result lines, already safe for a terminal; a text may hold several lines.
    std::function<void(std::string_view lines)> print;
    // A problem, for standard error.
    std::function<void(const std::string& message)> complain;
    // How far a save is: `done` items of `total`.
    std::function<void(size_t done, size_t total)> saveProgress;
};

// Where a page's files go: style sheets, and saved items; and the largest item saved.
struct SaveTarget {
    std::string folder;
    long long maxBytes = platform::FetchPolicy::kDefaultMaxSaveBytes;
};

// The extraction that finds a kind's items.
extract::DocKind DocKindOf(ExtractKind kind);
// The items of the kind found in a page.
std::vector<std::string> ItemsOf(const extract::PageLists& lists, ExtractKind kind);

// A save's outcome as the line the command line prints.
std::string OutcomeText(const save::SaveOutcome& outcome, bool json);
// Why a page did not load, with the HTTP status it came with (0 for none).
std::string CannotLoadText(const std::string& address, int httpStatus);
// The word a save's outcome is printed with: saved, same, skipped or failed.
const char* StatusName(save::SaveOutcome::Kind kind);

class PageRun : public extract::ExtractionOutput {
public:
    // `ended` is called once, from the event loop, with the exit code a run of this page alone
    // would have: 0, kCannotRead or kSomeItemsFailed.
    // `page` is the run's browser page, which this page run loads; it outlives the page run.
    PageRun(const ExtractRequest& request, std::string address, SaveTarget target,
            browser::HeadlessPage& page, platform::HttpClient& http, PageOutput output,
            std::function<void(int code)> ended);
    ~PageRun() override;
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;

    void start();
    // Ends the page before its time: its work is cancelled, nothing more is printed, and
    // `ended` is not called.
    void stop();

    void extractionFinished(const extract::ExtractionResult& result) override;
    void extractionFailed(const extract::ExtractionFailure& failure) override;

private:
    void printFailures(const std::vector<extract::FetchFailure>& failures);
    void printList(const std::vector<std::string>& addresses);
    // Probes the pictures on a worker, then prints each with its details.
    void printPictureDetails(const extract::ExtractionResult& result);
    void finishListing(const extract::ExtractionResult& result);
    details::ProbeServices probeServices(const extract::ExtractionResult& result);
    void saveAll(const extract::ExtractionResult& result);
    void printOutcomes(const std::vector<save::SaveOutcome>& outcomes);
    extract::ExtractorServices services();
    void end(int code, const std::string& reason = {});

    // First, so it goes last: calls queued for it are dropped once the page run is gone.
    QObject m_context;
    const ExtractRequest& m_request;
    std::string m_address;
    SaveTarget m_target;
    platform::HttpClient& m_http;
    PageOutput m_output;
    std::function<void(int)> m_onEnded;
    extract::PageLists m_lists;
    browser::HeadlessPage& m_page;
    extract::Extractor m_extractor;
    core::BackgroundJob m_saveJob; // after what it uses, so it ends first
    bool m_ended = false;
    bool m_someFailed = false;
};

} // namespace pg::cli
