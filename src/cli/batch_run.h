#pragma once

// The pages of one `extract` or `save` run in the same engine, up to --jobs of them at the
// same time, each in a browser page of its own that is used again for the next address.
// What a page prints waits until the pages before it have ended, so the output is in input
// order, as one page after the other gives. Each step is a callback of the event loop;
// nothing waits inside another loop.

#include "browser/cookie_mirror.h"
#include "browser/headless_page.h"
#include "cli/batch_tally.h"
#include "cli/cli_args.h"
#include "cli/page_listing.h"
#include "cli/page_run.h"
#include "cli/status_line.h"
#include "platform/http_client.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pg::cli {

class BatchRun {
public:
    // `target`: where saved items and fetched style sheets go. `showProgress`: keep a line of
    // pages done and left (and of items saved) on standard error.
    BatchRun(const ExtractRequest& request, SaveTarget target, std::ostream& out, std::ostream& err,
             bool showProgress);
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Called from the event loop; the run ends the application with its exit code.
    void start();
    // Ends the run before its time: nothing more is printed.
    void stop(int code, const std::string& reason);

private:
    // A page of the engine and the page it holds now.
    struct Slot {
        browser::HeadlessPage page; // its renderer starts once, for all its addresses
        std::unique_ptr<PageRun> run;
        std::unique_ptr<PageListing> listing; // after the run, whose lists it reads
        size_t index = 0;                     // of the address it runs
        QTimer deadline;
    };

    void next(Slot& slot);
    void extracted(Slot& slot, const PageResult& result);
    void pageEnded(Slot& slot, int code);
    // Writes out what the pages that ended in input order printed.
    void flushEnded();
    void timedOut(Slot& slot);
    PageOutput pageOutput(const std::string& address, size_t index);
    void complain(const std::string& page, const std::string& message);
    void drawProgress();
    void finish(int code);

    QObject m_context; // first, so it goes last: calls queued for it are dropped with it
    const ExtractRequest& m_request;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_showProgress;
    bool m_showSaveProgress;        // "saved N of M" while a save runs, on a terminal
    std::string m_saveProgressText; // the save's line, once it has begun
    SaveTarget m_target;
    BatchTally m_tally;
    std::vector<std::string> m_held; // what each page printed while pages before it ran
    std::vector<bool> m_ended;       // of each page
    size_t m_written = 0;            // pages whose output is all written
    platform::CurlHttpClient m_http; // speaks as the browser
    browser::CookieMirror m_cookies{m_http.cookies()};
    size_t m_next = 0;
    bool m_finished = false;
    StatusLine m_status{m_err};
    std::vector<std::unique_ptr<Slot>> m_slots; // last, so their runs end before what they use
};

} // namespace pg::cli
