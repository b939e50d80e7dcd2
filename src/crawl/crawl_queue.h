#pragma once

// What a crawl asks of the record of its pages, whether that record is this process's own
// (LocalCrawlQueue) or shared by workers on several machines (SharedCrawlQueue): which page
// starts next, which items were found first, which names are free. A shared one answers
// over the network and throws QueueError when it cannot.

#include "crawl/frontier.h"

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pg::crawl {

class QueueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TakeResult {
    std::optional<CrawlPage> page;
    // When nothing may start now: when to ask again, if ever.
    std::optional<CrawlClock::time_point> askAgainAt;
    // Nothing is queued that may still start, and no page runs anywhere.
    bool over = false;
    // Pages given up: the workers that ran them stopped answering, too often, or the queue
    // held something no crawl runs (another client of a shared queue wrote it).
    std::vector<std::string> abandoned;
};

// Where a crawl stands, as far as the queue knows.
struct CrawlCounts {
    size_t queued = 0, running = 0, done = 0, failed = 0, items = 0, saved = 0, workers = 0;
};

// What robots.txt said for an origin, as workers share it.
struct RobotsAnswer {
    enum class Kind { AllowAll, DisallowAll, File };
    Kind kind = Kind::AllowAll;
    std::string text; // for File
};

class CrawlQueue {
public:
    CrawlQueue() = default;
    CrawlQueue(const CrawlQueue&) = delete;
    CrawlQueue& operator=(const CrawlQueue&) = delete;
    virtual ~CrawlQueue() = default;

    // Queues a page not seen before and not too deep; whether it was queued.
    virtual bool offer(const CrawlPage& page) = 0;
    // The next page that may start now, with this worker's lease on it.
    virtual TakeResult take(CrawlClock::time_point now) = 0;
    // A page taken is being fetched now: the pause before the host's next page runs from
    // here, however long the page waited after it was taken.
    virtual void started(const CrawlPage& page) = 0;
    // No page of the host starts before `until`: its server said it was busy.
    virtual void holdHost(const std::string& host, CrawlClock::time_point until) = 0;
    // Starts of two pages of the host at least this far apart (robots.txt's Crawl-delay).
    virtual void slowHost(const std::string& host, std::chrono::milliseconds delay) = 0;
    // A page taken has ended; false when it was no longer this worker's (its lease ran out
    // and it went to another).
    virtual bool finished(const CrawlPage& page, bool failed) = 0;
    // Pages taken and not run, given back at once for others to take.
    virtual void handBack(const std::vector<CrawlPage>& pages) = 0;
    // The pages still running here are still being worked on.
    virtual void renew(const std::vector<CrawlPage>& pages) = 0;
    // How often renew() is due; nothing when leases never run out.
    virtual std::optional<std::chrono::milliseconds> renewEvery() const = 0;

    // Of the page's items, those no other page listed before, in order; `capped` once the
    // crawl's bound on items is reached, after which none is new. A page run again (its first
    // worker stopped) finds its own items again, so none goes unsaved.
    struct FirstFound {
        std::vector<std::string> items;
        bool capped = false;
    };
    virtual FirstFound firstFound(const std::string& page,
                                  const std::vector<std::string>& items) = 0;
    // Takes a file name of a subfolder for this crawl; false when another worker took it.
    virtual bool claimName(const std::string& subfolder, const std::string& name) = 0;
    // Bytes about to be saved at `path`: the path another worker saved them at, or nothing
    // when they are now this worker's to keep (at `path`, the last one it gave). Safe to call
    // from several threads.
    virtual std::optional<std::string> keptElsewhere(const std::string& digest,
                                                     const std::string& path) = 0;
    virtual void countSaved(size_t files) = 0;

    // robots.txt of an origin: as another worker read it, or nothing. claimRobots() is true
    // for the one worker that is to read it (and keep it) for all.
    virtual std::optional<RobotsAnswer> knownRobots(const std::string& origin) = 0;
    virtual bool claimRobots(const std::string& origin) = 0;
    virtual void keepRobots(const std::string& origin, const RobotsAnswer& answer) = 0;

    virtual CrawlCounts counts() = 0;
};

// Items noted over a whole crawl at the most, so their record stays bounded.
inline constexpr size_t kMaxCrawlItems = 1'000'000;

// The record of a crawl run by this process alone: leases never run out, every name and
// robots.txt is its own.
class LocalCrawlQueue : public CrawlQueue {
public:
    // `limits.delay` is the pause a host gets unless its robots.txt asks for more.
    explicit LocalCrawlQueue(CrawlLimits limits);

    // A page an earlier run visited: never queued again, and it counts.
    void markDone(const std::string& address) { m_frontier.markDone(address); }

    bool offer(const CrawlPage& page) override { return m_frontier.offer(page); }
    TakeResult take(CrawlClock::time_point now) override;
    void started(const CrawlPage&) override {}
    void holdHost(const std::string& host, CrawlClock::time_point until) override {
        m_frontier.holdHost(host, until);
    }
    void slowHost(const std::string& host, std::chrono::milliseconds delay) override;
    bool finished(const CrawlPage& page, bool failed) override;
    void handBack(const std::vector<CrawlPage>&) override {}
    void renew(const std::vector<CrawlPage>&) override {}
    std::optional<std::chrono::milliseconds> renewEvery() const override { return std::nullopt; }
    FirstFound firstFound(const std::string& page, const std::vector<std::string>& items) override;
    bool claimName(const std::string&, const std::string&) override { return true; }
    std::optional<std::string> keptElsewhere(const std::string&, const std::string&) override {
        return std::nullopt; // the folder's own files are all there is
    }
    void countSaved(size_t files) override { m_saved += files; }
    std::optional<RobotsAnswer> knownRobots(const std::string&) override { return std::nullopt; }
    bool claimRobots(const std::string&) override { return true; }
    void keepRobots(const std::string&, const RobotsAnswer&) override {}
    CrawlCounts counts() override;

private:
    std::map<std::string, std::chrono::milliseconds> m_slower; // by host
    CrawlFrontier m_frontier;
    std::set<std::string> m_items;
    size_t m_failed = 0, m_saved = 0;
};

} // namespace pg::crawl
