#pragma once

// The record of a crawl that workers on several machines share, kept in Redis: the pages seen,
// a queue of pages per host, the pages running with their leases, the items found, the names
// taken, robots.txt per origin and the counts. Pages of a worker that stops answering go to
// others when their leases run out; the pause between two starts on a host, and the pages of
// a host at once, hold over all workers.

#include "crawl/crawl_queue.h"
#include "platform/redis_client.h"

#include <string>
#include <vector>

namespace pg::crawl {

struct SharedCrawlSettings {
    std::string name;   // the crawl's, which its keys are under
    std::string worker; // this worker's, unique over the crawl's life
    // maxDepth, maxPages, pagesPerHost and maxKnown hold for the whole crawl; `delay` is the
    // pause of a host unless its robots.txt asks for more.
    CrawlLimits limits;
    std::chrono::milliseconds lease{std::chrono::minutes(10)};
    int mostTries = 2; // times a page is taken again after its lease ran out
};

// Whether a text may name a crawl: 1 to 64 of A-Z, a-z, 0-9, ".", "_" and "-".
bool IsCrawlName(const std::string& name);
// The name of a crawl of `kind` from these start pages, whatever their order, so workers
// started with the same command share one crawl.
std::string DefaultCrawlName(const std::string& kind, const std::vector<std::string>& starts);
// The crawls the server holds, by name.
std::vector<std::string> CrawlNames(platform::RedisClient& client);

// A unique name for this process as a worker: its host, its process id and a random part.
std::string NewWorkerName();

class SharedCrawlQueue : public CrawlQueue {
public:
    // Throws QueueError when the server cannot be used.
    SharedCrawlQueue(platform::RedisClient& client, SharedCrawlSettings settings);

    bool offer(const CrawlPage& page) override;
    TakeResult take(CrawlClock::time_point now) override;
    void started(const CrawlPage& page) override;
    void holdHost(const std::string& host, CrawlClock::time_point until) override;
    void slowHost(const std::string& host, std::chrono::milliseconds delay) override;
    bool finished(const CrawlPage& page, bool failed) override;
    void handBack(const std::vector<CrawlPage>& pages) override;
    void renew(const std::vector<CrawlPage>& pages) override;
    std::optional<std::chrono::milliseconds> renewEvery() const override {
        return m_settings.lease / 3;
    }
    FirstFound firstFound(const std::string& page, const std::vector<std::string>& items) override;
    bool claimName(const std::string& subfolder, const std::string& name) override;
    std::optional<std::string> keptElsewhere(const std::string& digest,
                                             const std::string& path) override;
    void countSaved(size_t files) override;
    std::optional<RobotsAnswer> knownRobots(const std::string& origin) override;
    bool claimRobots(const std::string& origin) override;
    void keepRobots(const std::string& origin, const RobotsAnswer& answer) override;
    CrawlCounts counts() override;

private:
    platform::RedisValue script(const char* source, std::vector<std::string> args);
    platform::RedisValue command(const std::vector<std::string>& words);

    platform::RedisClient& m_client;
    SharedCrawlSettings m_settings;
    std::string m_prefix;
};

// Where a crawl stands, read from the server; throws QueueError.
CrawlCounts SharedCrawlCounts(platform::RedisClient& client, const std::string& name);

} // namespace pg::crawl
