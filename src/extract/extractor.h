#pragma once

// Runs extractions off the owner's thread. It reads the page through the browser, runs the
// kind on a worker with a copy of the lists, and on the owner's thread puts the lists back
// and hands the result to its output. One extraction at a time; each can be cancelled.

#include "core/background_job.h"
#include "core/lifeline.h"
#include "extract/extraction.h"
#include "extract/web_view.h"
#include "platform/http_client.h"

#include <functional>
#include <memory>
#include <string>

namespace pg::extract {

// Why an extraction ended without a result.
struct ExtractionFailure {
    enum class Cause {
        PageUnreadable, // the page did not answer the read: a busy page
        Internal,       // the logic failed; nothing the user can act on
    };
    Cause cause;
    std::string reason;
};

inline constexpr const char* kUnreadablePageMessage = "网页没有响应，无法读取其内容。";

// Where an extraction's result goes: the main window, or the command line.
class ExtractionOutput {
public:
    virtual ~ExtractionOutput() = default;
    // The page is being scrolled to its end before it is read.
    virtual void extractionScrolling() {}
    // The page has been read and the kind's work begins; `steps` as ProgressSteps.
    virtual void extractionStarted(DocKind, int /*steps*/) {}
    virtual void extractionStepped() {}
    // The extraction ended with a result; the lists are already updated.
    virtual void extractionFinished(const ExtractionResult& result) = 0;
    // The extraction ended without a result; the lists are as they were.
    virtual void extractionFailed(const ExtractionFailure& failure) = 0;
};

struct ExtractorServices {
    platform::HttpClient* http = nullptr;
    platform::FetchPolicy policy;
    int parallel = 6;         // style sheets and frames fetched at once
    bool documentPass = true; // off: the text scans alone fill the lists
    // The picture folder, asked on the owner's thread when an extraction starts.
    std::function<std::string()> pictureFolder;
    // Whether the page is scrolled to its end first, asked when an extraction starts.
    std::function<bool()> scrollFirst;
    core::Post post; // runs a call on the owner's thread
};

class Extractor {
public:
    Extractor(WebView& page, PageLists& lists, ExtractionOutput& output,
              ExtractorServices services);
    // Cancels a running extraction and waits for its worker.
    ~Extractor();
    Extractor(const Extractor&) = delete;
    Extractor& operator=(const Extractor&) = delete;

    // Starts the kind on the loaded page; ignored while an extraction runs.
    void start(DocKind kind);
    // Ends the running extraction: its result is dropped and the lists stay as they were.
    void cancel();
    bool running() const { return m_running; }

private:
    void read(DocKind kind, unsigned generation);
    void runOnWorker(DocKind kind, const PageSnapshot& page, unsigned generation);

    WebView& m_page;
    PageLists& m_lists;
    ExtractionOutput& m_output;
    ExtractorServices m_services;
    bool m_running = false;
    bool m_scrolling = false;
    unsigned m_generation = 0;
    // Calls queued for the owner's thread check this, so none runs after the extractor ends.
    core::Lifeline<Extractor> m_lifeline;
    core::BackgroundJob m_job; // last: it ends before what it uses
};

} // namespace pg::extract
