#pragma once

// What a batch does with a page once it is extracted: print its list or its text (with the
// pictures' details when asked), or save every item; write its report when asked; and tell
// the run the exit code a run of this page alone would have.

#include "cli/cli_args.h"
#include "cli/page_run.h"
#include "core/background_job.h"
#include "details/picture_choice.h"
#include "details/picture_details.h"
#include "extract/extraction.h"
#include "extract/page_lists.h"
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

class PageListing {
public:
    // `address` is the page as the user gave it, which names its lines; `lists` are its page
    // run's, which outlives the listing. `ended` is called once, from the event loop, with
    // kSucceeded or kSomeItemsFailed (kCannotRead when the report cannot be written).
    PageListing(const ExtractRequest& request, std::string address, SaveTarget target,
                const extract::PageLists& lists, platform::HttpClient& http, PageOutput output,
                std::function<void(int code)> ended);
    PageListing(const PageListing&) = delete;
    PageListing& operator=(const PageListing&) = delete;

    void start(const extract::ExtractionResult& result);
    // Ends the page before its time: its work is cancelled, nothing more is printed, and
    // `ended` is not called.
    void stop();

private:
    void printFailures(const std::vector<extract::FetchFailure>& failures);
    void printList(const std::vector<std::string>& addresses);
    // Probes the pictures on a worker, then prints each with its details.
    void printPictureDetails(const extract::ExtractionResult& result);
    void finishListing(const extract::ExtractionResult& result);
    details::ProbeServices probeServices(const extract::ExtractionResult& result);
    void saveAll(const extract::ExtractionResult& result);
    void printOutcomes(const std::vector<save::SaveOutcome>& outcomes);
    void end(int code, const std::string& reason = {});

    QObject m_context; // first, so it goes last: calls queued for it are dropped with it
    const ExtractRequest& m_request;
    std::string m_address;
    SaveTarget m_target;
    const extract::PageLists& m_lists;
    platform::HttpClient& m_http;
    PageOutput m_output;
    std::function<void(int)> m_onEnded;
    bool m_ended = false;
    bool m_someFailed = false;
    core::BackgroundJob m_job; // last: it ends before what it uses
};

} // namespace pg::cli
