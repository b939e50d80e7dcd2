#pragma once

// `crawl`: the start pages and the pages their links lead to, within the scope and depth
// asked, each page once, run in the browser engine as the window runs a page. Each item is
// printed (and saved, with --save) once over the whole crawl, named by the first page that
// listed it. Polite: robots.txt is obeyed, at most two pages of one host run at once, with
// a pause between them. With --state, a journal lets a stopped crawl go on where it stopped;
// with --queue, workers on several machines share the crawl's record in Redis.

#include "browser/cookie_mirror.h"
#include "browser/headless_page.h"
#include "cli/cli_args.h"
#include "cli/page_run.h"
#include "cli/status_line.h"
#include "core/background_job.h"
#include "core/clock.h"
#include "core/name_template.h"
#include "crawl/crawl_journal.h"
#include "crawl/crawl_queue.h"
#include "crawl/robots.h"
#include "platform/http_client.h"
#include "platform/redis_client.h"
#include "save/batch_saver.h"
#include "save/saving_rules.h"

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace pg::cli {

class CrawlRun {
public:
    CrawlRun(const CrawlRun&) = delete;
    CrawlRun& operator=(const CrawlRun&) = delete;
    // `target`: where saved items and fetched style sheets go.
    CrawlRun(const ExtractRequest& request, SaveTarget target, std::ostream& out, std::ostream& err,
             bool showProgress);
    ~CrawlRun();

    // Called from the event loop; the run ends the application with its exit code.
    void start();
    // Ends the crawl before its time. The journal holds every page done so far.
    void stop(int code, const std::string& reason);

private:
    // A page of the engine, the crawl page it runs and the save after it.
    struct Slot {
        browser::HeadlessPage page;
        std::unique_ptr<PageRun> run;
        std::optional<crawl::CrawlPage> crawled;
        bool asked = false; // its document was asked of the server
        QTimer deadline;
        core::BackgroundJob save;
    };

    // Connects to the shared queue, when there is one; false when the crawl cannot go on.
    bool openQueue();
    void pump();
    // Runs work that asks the queue; a queue lost for good stops the crawl.
    template <class Work> void asking(Work work);
    void startPage(Slot& slot, const crawl::CrawlPage& page);
    void pageDone(Slot& slot, const PageResult& result);
    void follow(const crawl::CrawlPage& from, const std::vector<browser::PageLink>& links);
    // Whether a normalised address is within the scope of any start page.
    bool inScope(const std::string& address) const;
    std::vector<std::string> newItems(const core::PageNaming& page,
                                      const std::vector<std::string>& items);
    void saveItems(Slot& slot, std::vector<std::string> items, const core::PageNaming& page,
                   platform::PageReach reach);
    // The name an item of the page is saved under, in light of the names given before it in
    // the same folder.
    std::optional<std::string> nameOf(const std::string& item, const core::PageNaming& page);
    // Where the page's items are saved: the folder, or the page's subfolder of it.
    std::string folderOf(const core::PageNaming& page) const;
    // The items a stopped crawl listed and did not save, saved before anything else is.
    void savePending();
    // Prints and journals each outcome; whether any failed.
    bool recordOutcomes(const std::vector<save::SaveOutcome>& outcomes);
    void endPage(Slot& slot, bool failed);
    void timedOut(Slot& slot);
    void fetchRobots(const std::string& origin);
    bool allowedByRobots(const crawl::CrawlPage& page) const;
    void resume();
    // The pages this worker holds: running, or waiting for robots.txt.
    std::vector<crawl::CrawlPage> heldPages() const;
    void renewLeases();
    void queue(const crawl::CrawlPage& page);
    void print(const std::string& line);
    void complain(const std::string& page, const std::string& message);
    void drawProgress();
    void finish(int code);

    QObject m_context; // first, so it goes last
    const ExtractRequest& m_request;
    const CrawlOptions& m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_showProgress;
    SaveTarget m_target;
    std::vector<std::string> m_starts;              // normalised
    std::unique_ptr<platform::RedisClient> m_redis; // with --queue
    // The crawl's record: this process's own, or shared through m_redis.
    std::unique_ptr<crawl::CrawlQueue> m_queue;
    crawl::LocalCrawlQueue* m_local = nullptr; // m_queue, when it is this process's own
    std::unique_ptr<crawl::CrawlJournal> m_journal;
    bool m_itemsCapped = false;
    // Of the items, over the whole crawl, by subfolder ("" for the folder itself).
    std::map<std::string, save::BatchNamer> m_names;
    const std::string m_date = core::LocalDate(core::Clock::system()); // for the {date} field
    // Items an earlier run listed without saving them, by page, with their names.
    struct PendingSave {
        core::PageNaming page;
        std::vector<std::string> items;
        std::vector<std::optional<std::string>> names;
    };
    std::vector<PendingSave> m_pending;
    std::mutex m_saveTurn;                              // one page's save at a time
    std::map<std::string, crawl::RobotsRules> m_robots; // by origin, once known
    std::map<std::string, std::unique_ptr<core::BackgroundJob>> m_robotsJobs;
    std::vector<crawl::CrawlPage> m_waitingForRobots;
    QTimer m_wake;    // for the next page whose host's pause is over
    QTimer m_renewal; // of the leases on this worker's pages, in a shared crawl
    size_t m_found = 0, m_saved = 0, m_loaded = 0, m_failed = 0;
    bool m_finished = false;
    bool m_someSaveFailed = false;
    StatusLine m_status{m_err};
    platform::CurlHttpClient m_http;
    browser::CookieMirror m_cookies{m_http.cookies()};
    core::BackgroundJob m_pendingSave;          // saving m_pending; running while it is not empty
    std::vector<std::unique_ptr<Slot>> m_slots; // last, so their runs end before what they use
};

} // namespace pg::cli
