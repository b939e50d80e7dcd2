/*
 * Carries one extraction through scrolling, reading and the worker as a chain of callbacks. Each
 * callback holds the generation number of its start and gives up when the extractor is gone or the
 * number has moved on. The worker changes only copies; the lists and the output are reached
 * through calls posted to the owner's thread.
 */
#include "extract/extractor.h"

namespace pg::extract {

Extractor::Extractor(WebView& page, PageLists& lists, ExtractionOutput& output,
                     ExtractorServices services)
    : m_page(page), m_lists(lists), m_output(output), m_services(std::move(services)),
      m_lifeline(this) {}

Extractor::~Extractor() {
    // The worker holds a bare pointer to the HTTP client, so it must have ended before the
    // extractor's owner goes on.
    m_job.cancelAndWait();
}

void Extractor::start(DocKind kind) {
    if (m_running)
        return;
    m_running = true;
    // Start makes this 1, cancel 2 and the next start 3, so a late callback of the first compares
    // 1 with 3 and returns.
    const unsigned generation = ++m_generation;
    if (m_services.scrollFirst && m_services.scrollFirst()) {
        m_scrolling = true;
        m_output.extractionScrolling();
        m_page.scrollToEnd([self = m_lifeline.watch(), kind, generation] {
            Extractor* alive = self.owner();
            if (!alive || alive->m_generation != generation)
                return; // cancelled while the page scrolled
            alive->m_scrolling = false;
            alive->read(kind, generation);
        });
        return;
    }
    read(kind, generation);
}

void Extractor::read(DocKind kind, unsigned generation) {
    m_page.readDocument([self = m_lifeline.watch(), kind, generation](const PageSnapshot& page) {
        Extractor* alive = self.owner();
        if (!alive || alive->m_generation != generation)
            return; // cancelled while the page was read
        alive->runOnWorker(kind, page, generation);
    });
}

void Extractor::cancel() {
    if (!m_running)
        return;
    // Moved on first, so that a scroll callback run by stopScrolling, or a call already queued,
    // finds itself outdated.
    ++m_generation;
    m_running = false;
    if (m_scrolling)
        m_page.stopScrolling();
    m_scrolling = false;
    m_job.cancel();
}

void Extractor::runOnWorker(DocKind kind, const PageSnapshot& page, unsigned generation) {
    if (page.unreadable) {
        // Cleared before the output is told, so its handler may start another extraction.
        m_running = false;
        m_output.extractionFailed({ExtractionFailure::Cause::PageUnreadable,
                                   "the page did not answer while it was read: " + page.url});
        return;
    }
    m_output.extractionStarted(kind, ProgressSteps(kind, page));
    HarvestServices services;
    services.http = m_services.http;
    services.policy = m_services.policy;
    services.parallel = m_services.parallel;
    services.documentPass = m_services.documentPass;
    if (m_services.pictureFolder)
        services.pictureFolder = m_services.pictureFolder();

    // Runs `call` on the owner's thread, unless the extractor ended or moved on meanwhile.
    auto onOwner = [post = m_services.post, self = m_lifeline.watch(),
                    generation](std::function<void(Extractor&)> call) {
        // The generation is compared when the call runs, not when it is posted, so a cancel in
        // between still drops it.
        post([self, generation, call = std::move(call)] {
            Extractor* alive = self.owner();
            if (alive && alive->m_generation == generation)
                call(*alive);
        });
    };
    services.step = [onOwner] { onOwner([](Extractor& e) { e.m_output.extractionStepped(); }); };

    // The page is copied because the reference belongs to the read's callback; mutable lets the
    // worker change its own lists and services.
    m_job.start([kind, page, lists = m_lists, services, onOwner](std::stop_token stop) mutable {
        services.stop = stop;
        try {
            auto result =
                std::make_shared<ExtractionResult>(RunExtraction(kind, page, lists, services));
            // Shared pointers keep the std::function copyable without copying the result and the
            // lists along with it.
            auto done = std::make_shared<PageLists>(std::move(lists));
            onOwner([result, done](Extractor& e) {
                e.m_running = false;
                e.m_lists = std::move(*done);
                e.m_output.extractionFinished(*result);
            });
        } catch (const std::exception& error) {
            // The words are copied because the exception is gone by the time the call runs.
            onOwner([reason = std::string(error.what())](Extractor& e) {
                e.m_running = false;
                e.m_output.extractionFailed({ExtractionFailure::Cause::Internal, reason});
            });
        }
    });
}

} // namespace pg::extract
