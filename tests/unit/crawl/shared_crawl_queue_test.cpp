// The queue workers share, each worker a SharedCrawlQueue of its own on one real redis-server:
// each page once, the pages of a host at once and the pause between their starts over all
// workers, leases that run out, pages handed back, items and names taken once.

#include "crawl/shared_crawl_queue.h"
#include "save/saving_rules.h"
#include "support/redis_server.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using pg::crawl::CrawlClock;
using pg::crawl::CrawlPage;
using pg::crawl::SharedCrawlQueue;
using pg::crawl::SharedCrawlSettings;

namespace {

class SharedCrawlQueueTest : public ::testing::Test {
protected:
    SharedCrawlQueueTest() : m_client(pg::platform::ParseRedisAddress(m_server.url())) {}

    // A worker of the crawl "test"; `delay` is every host's pause.
    std::unique_ptr<SharedCrawlQueue> worker(const std::string& name,
                                             std::chrono::milliseconds delay = 0ms,
                                             std::chrono::milliseconds lease = 60s,
                                             size_t maxPages = 500) {
        SharedCrawlSettings settings;
        settings.name = "test";
        settings.worker = name;
        settings.limits.maxDepth = 3;
        settings.limits.maxPages = maxPages;
        settings.limits.pagesPerHost = 2;
        settings.limits.delay = [delay](const std::string&) { return delay; };
        settings.lease = lease;
        return std::make_unique<SharedCrawlQueue>(m_client, settings);
    }

    static std::string page(const std::string& host, int n) {
        return "http://" + host + "/p" + std::to_string(n) + ".html";
    }

    pg::testing::RedisServer m_server;
    pg::platform::RedisClient m_client;
};

TEST_F(SharedCrawlQueueTest, eachPageGoesToOneWorkerOnceAndTheCrawlEndsWhenAllAreDone) {
    auto a = worker("a"), b = worker("b");
    EXPECT_TRUE(a->offer({page("h1", 1), 0}));
    EXPECT_FALSE(b->offer({page("h1", 1), 0})); // seen by the other worker
    EXPECT_TRUE(b->offer({page("h2", 1), 1}));
    EXPECT_FALSE(b->offer({page("h2", 9), 4})); // deeper than the crawl goes

    const auto first = a->take(CrawlClock::now());
    const auto second = b->take(CrawlClock::now());
    ASSERT_TRUE(first.page && second.page);
    EXPECT_EQ((std::set<std::string>{first.page->address, second.page->address}),
              (std::set<std::string>{page("h1", 1), page("h2", 1)}));
    EXPECT_EQ(first.page->address == page("h2", 1) ? first.page->depth : second.page->depth, 1);

    // Nothing queued, but a page runs elsewhere that may queue more: not over yet.
    const auto waiting = a->take(CrawlClock::now());
    EXPECT_FALSE(waiting.page);
    EXPECT_FALSE(waiting.over);
    EXPECT_TRUE(waiting.askAgainAt);
    EXPECT_TRUE(a->finished(*first.page, false));
    EXPECT_FALSE(waiting.over);
    EXPECT_TRUE(b->finished(*second.page, true));
    EXPECT_TRUE(a->take(CrawlClock::now()).over);

    const auto counts = b->counts();
    EXPECT_EQ(counts.done, 1u);
    EXPECT_EQ(counts.failed, 1u);
    EXPECT_EQ(counts.queued, 0u);
    EXPECT_EQ(counts.running, 0u);
    EXPECT_EQ(counts.workers, 2u);
    // Started again, the crawl has nothing to do.
    EXPECT_FALSE(worker("c")->offer({page("h1", 1), 0}));
    EXPECT_TRUE(worker("c")->take(CrawlClock::now()).over);
}

TEST_F(SharedCrawlQueueTest, twoPagesOfAHostAtOnceAndThePauseHoldOverAllWorkers) {
    auto a = worker("a"), b = worker("b"), c = worker("c");
    for (int n = 1; n <= 3; ++n)
        a->offer({page("busy", n), 0});
    a->offer({page("other", 1), 0});
    const auto one = a->take(CrawlClock::now());
    ASSERT_TRUE(one.page);
    EXPECT_EQ(one.page->address, page("busy", 1));
    // Until it is asked of its server, a page holds its host: another host's page goes next.
    const auto two = b->take(CrawlClock::now());
    ASSERT_TRUE(two.page);
    EXPECT_EQ(two.page->address, page("other", 1));
    a->started(*one.page);
    const auto three = c->take(CrawlClock::now());
    ASSERT_TRUE(three.page);
    EXPECT_EQ(three.page->address, page("busy", 2));
    c->started(*three.page);
    // Two of the host's pages run: its third waits, whichever worker asks.
    EXPECT_FALSE(a->take(CrawlClock::now()).page);
    EXPECT_FALSE(b->finished(*one.page, false)); // a's page, not b's
    EXPECT_TRUE(a->finished(*one.page, false));
    const auto four = b->take(CrawlClock::now());
    ASSERT_TRUE(four.page);
    EXPECT_EQ(four.page->address, page("busy", 3));

    // A page taken holds its host until it starts, however long it waits after the take (for
    // robots.txt, say); the pause runs from its start.
    auto waitA = worker("wa"), waitB = worker("wb");
    waitA->offer({page("late", 1), 0});
    waitA->offer({page("late", 2), 0});
    const auto late = waitA->take(CrawlClock::now());
    ASSERT_TRUE(late.page);
    const auto beforeStart = CrawlClock::now();
    const auto held = waitB->take(beforeStart);
    EXPECT_FALSE(held.page);
    // Asked again soon, not when the hold would run out: the page may start any moment.
    ASSERT_TRUE(held.askAgainAt);
    EXPECT_LE(*held.askAgainAt, beforeStart + 1s);
    waitA->started(*late.page);
    EXPECT_TRUE(waitB->take(CrawlClock::now()).page);

    // With a pause, a host's second page waits for it whichever worker asks.
    auto slowA = worker("sa", 60s), slowB = worker("sb", 60s);
    slowA->offer({page("slow", 1), 0});
    slowA->offer({page("slow", 2), 0});
    const auto slowFirst = slowA->take(CrawlClock::now());
    ASSERT_TRUE(slowFirst.page);
    slowA->started(*slowFirst.page);
    const auto now = CrawlClock::now();
    const auto paused = slowB->take(now);
    EXPECT_FALSE(paused.page);
    ASSERT_TRUE(paused.askAgainAt);
    EXPECT_LE(*paused.askAgainAt, now + 60s);
}

TEST_F(SharedCrawlQueueTest, aHostHeldOrSlowedWaitsForEveryWorker) {
    auto a = worker("a"), b = worker("b");
    a->offer({page("h", 1), 0});
    a->offer({page("h", 2), 0});
    a->holdHost("h", CrawlClock::now() + 60s);
    EXPECT_FALSE(b->take(CrawlClock::now()).page);

    a->offer({page("g", 1), 0});
    a->offer({page("g", 2), 0});
    b->slowHost("g", 60s);
    const auto g = a->take(CrawlClock::now());
    ASSERT_TRUE(g.page);
    a->started(*g.page);
    EXPECT_FALSE(b->take(CrawlClock::now()).page); // g's pause is now a minute
}

TEST_F(SharedCrawlQueueTest, aPageWhoseLeaseRunsOutGoesToAnotherAndIsGivenUpAfterTwoRetries) {
    auto gone = worker("gone", 0ms, 200ms), other = worker("other", 0ms, 200ms);
    gone->offer({page("h", 1), 2});
    const auto taken = gone->take(CrawlClock::now());
    ASSERT_TRUE(taken.page);
    for (int retry = 1; retry <= 2; ++retry) {
        std::this_thread::sleep_for(300ms);
        auto again = other->take(CrawlClock::now());
        ASSERT_TRUE(again.page) << "retry " << retry;
        EXPECT_EQ(again.page->address, page("h", 1));
        EXPECT_EQ(again.page->depth, 2);
    }
    // The first worker's late word no longer counts.
    EXPECT_FALSE(gone->finished(*taken.page, false));
    std::this_thread::sleep_for(300ms);
    const auto last = other->take(CrawlClock::now());
    EXPECT_FALSE(last.page);
    EXPECT_EQ(last.abandoned, std::vector<std::string>{page("h", 1)});
    EXPECT_TRUE(last.over);
    EXPECT_EQ(other->counts().failed, 1u);
}

TEST_F(SharedCrawlQueueTest, renewedLeasesRunOnAndPagesHandedBackAreTakenAtOnce) {
    auto a = worker("a", 0ms, 10s), b = worker("b", 0ms, 10s);
    a->offer({page("h", 1), 0});
    const auto taken = a->take(CrawlClock::now());
    ASSERT_TRUE(taken.page);
    const auto expiry = [&] {
        return std::stoll(
            m_client.run({"ZSCORE", "pagegleaner:crawl:test:expiry", taken.page->address}).text);
    };
    const long long before = expiry();
    std::this_thread::sleep_for(20ms);
    a->renew({*taken.page});
    EXPECT_GT(expiry(), before);
    b->renew({*taken.page}); // not b's: no change
    const long long renewed = expiry();
    std::this_thread::sleep_for(20ms);
    b->renew({*taken.page});
    EXPECT_EQ(expiry(), renewed);

    a->handBack({*taken.page});
    const auto again = b->take(CrawlClock::now());
    ASSERT_TRUE(again.page);
    EXPECT_EQ(again.page->address, page("h", 1));
    EXPECT_TRUE(b->finished(*again.page, false));
    EXPECT_EQ(b->counts().failed, 0u); // handing back is no failure
}

TEST_F(SharedCrawlQueueTest, theMostPagesCountTheWholeCrawl) {
    auto a = worker("a", 0ms, 60s, 3), b = worker("b", 0ms, 60s, 3);
    for (int n = 1; n <= 5; ++n)
        a->offer({page("h" + std::to_string(n), 1), 0});
    std::vector<std::pair<SharedCrawlQueue*, CrawlPage>> taken;
    for (auto* w : {a.get(), b.get(), a.get(), b.get()}) {
        if (auto t = w->take(CrawlClock::now()); t.page)
            taken.emplace_back(w, *t.page);
    }
    EXPECT_EQ(taken.size(), 3u);
    for (const auto& [w, p] : taken)
        EXPECT_TRUE(w->finished(p, false));
    EXPECT_TRUE(b->take(CrawlClock::now()).over);
}

TEST_F(SharedCrawlQueueTest, itemsAreFirstFoundOnceAndAPageRunAgainFindsItsOwn) {
    auto a = worker("a"), b = worker("b");
    EXPECT_EQ(a->firstFound("p1", {"x", "y"}).items, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(b->firstFound("p2", {"y", "z"}).items, std::vector<std::string>{"z"});
    EXPECT_EQ(b->firstFound("p1", {"x", "y", "w"}).items,
              (std::vector<std::string>{"x", "y", "w"}));
    EXPECT_EQ(a->counts().items, 4u);
}

TEST_F(SharedCrawlQueueTest, namersOfTwoWorkersNeverGiveOneNameTwice) {
    auto a = worker("a"), b = worker("b");
    pg::save::BatchNamer namerA, namerB;
    namerA.takeNamesWith([&](const std::string& name) { return a->claimName("", name); });
    namerB.takeNamesWith([&](const std::string& name) { return b->claimName("", name); });
    EXPECT_EQ(namerA.name("http://h/a/logo.png"), "logo.png");
    EXPECT_EQ(namerB.name("http://h/b/logo.png"), "logo (2).png");
    EXPECT_EQ(namerA.name("http://h/c/logo.png"), "logo (3).png");
    EXPECT_TRUE(b->claimName("sub", "logo.png")); // another subfolder's names are its own
}

TEST_F(SharedCrawlQueueTest, robotsTxtIsReadByOneWorkerForAll) {
    auto a = worker("a"), b = worker("b");
    EXPECT_FALSE(b->knownRobots("http://h"));
    EXPECT_TRUE(a->claimRobots("http://h"));
    EXPECT_FALSE(b->claimRobots("http://h"));
    a->keepRobots("http://h", {pg::crawl::RobotsAnswer::Kind::File, "User-agent: *\nDisallow: /x"});
    const auto known = b->knownRobots("http://h");
    ASSERT_TRUE(known);
    EXPECT_EQ(known->kind, pg::crawl::RobotsAnswer::Kind::File);
    EXPECT_EQ(known->text, "User-agent: *\nDisallow: /x");
    a->keepRobots("http://g", {pg::crawl::RobotsAnswer::Kind::DisallowAll, ""});
    EXPECT_EQ(b->knownRobots("http://g")->kind, pg::crawl::RobotsAnswer::Kind::DisallowAll);
}

TEST_F(SharedCrawlQueueTest, whatAnotherClientQueuedThatNoCrawlRunsIsGivenUp) {
    auto a = worker("a");
    a->offer({page("h", 1), 0});
    // Written straight into the host's queue, as any client of the server could.
    for (const char* entry : {"0\tfile:///etc/passwd", "999999999999\thttp://h/p2.html"}) {
        m_client.run({"LPUSH", "pagegleaner:crawl:test:q:h", entry});
        m_client.run({"HINCRBY", "pagegleaner:crawl:test:count", "queued", "1"});
    }
    std::vector<std::string> abandoned, run;
    for (int i = 0; i < 3; ++i) {
        const auto taken = a->take(CrawlClock::now());
        abandoned.insert(abandoned.end(), taken.abandoned.begin(), taken.abandoned.end());
        if (taken.page) {
            run.push_back(taken.page->address);
            a->started(*taken.page);
        }
    }
    EXPECT_EQ(abandoned, (std::vector<std::string>{"http://h/p2.html", "file:///etc/passwd"}));
    EXPECT_EQ(run, std::vector<std::string>{page("h", 1)});
    EXPECT_EQ(a->counts().failed, 2u);
}

TEST(SharedCrawlNameTest, theSameStartPagesInAnyOrderNameOneCrawl) {
    using pg::crawl::DefaultCrawlName;
    EXPECT_EQ(DefaultCrawlName("pictures", {"http://a/", "http://b/"}),
              DefaultCrawlName("pictures", {"http://b/", "http://a/", "http://a/"}));
    EXPECT_NE(DefaultCrawlName("pictures", {"http://a/"}),
              DefaultCrawlName("flash", {"http://a/"}));
    EXPECT_TRUE(pg::crawl::IsCrawlName(DefaultCrawlName("pictures", {"http://a/"})));
    EXPECT_FALSE(pg::crawl::IsCrawlName("a b"));
    EXPECT_FALSE(pg::crawl::IsCrawlName(std::string(65, 'a')));
}

} // namespace
