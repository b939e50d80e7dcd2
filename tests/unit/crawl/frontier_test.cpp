#include "crawl/crawl_journal.h"
#include "crawl/frontier.h"
#include "support/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pg::crawl {
namespace {

using namespace std::chrono_literals;

CrawlLimits Limits(int depth, size_t pages, std::chrono::milliseconds delay = 0ms) {
    CrawlLimits limits;
    limits.maxDepth = depth;
    limits.maxPages = pages;
    limits.delay = [delay](const std::string&) { return delay; };
    return limits;
}

TEST(FrontierTest, eachPageOnceAndNoDeeperThanAsked) {
    CrawlFrontier frontier(Limits(1, 100));
    EXPECT_TRUE(frontier.offer({"http://a.test/", 0}));
    EXPECT_FALSE(frontier.offer({"http://a.test/", 1}));
    EXPECT_TRUE(frontier.offer({"http://a.test/1", 1}));
    EXPECT_FALSE(frontier.offer({"http://a.test/2", 2}));
    EXPECT_EQ(frontier.queued(), 2u);
}

TEST(FrontierTest, aSiteThatLinksWithoutEndIsHeldToTheKnownLimit) {
    CrawlLimits limits = Limits(5, 100);
    limits.maxKnown = 3;
    CrawlFrontier frontier(limits);
    frontier.markDone("http://a.test/0");
    EXPECT_TRUE(frontier.offer({"http://a.test/1", 1}));
    EXPECT_TRUE(frontier.offer({"http://a.test/2", 1}));
    EXPECT_FALSE(frontier.offer({"http://a.test/3", 1}));
    EXPECT_EQ(frontier.queued(), 2u);
}

TEST(FrontierTest, twoPagesOfAHostAtOnceWithAPauseBetweenStarts) {
    CrawlFrontier frontier(Limits(5, 100, 500ms));
    for (const char* page :
         {"http://a.test/1", "http://a.test/2", "http://a.test/3", "http://b.test/1"})
        frontier.offer({page, 0});
    const CrawlClock::time_point t0{};
    const auto first = frontier.take(t0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->address, "http://a.test/1");
    // a.test waits its pause; b.test may start.
    const auto second = frontier.take(t0);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->address, "http://b.test/1");
    EXPECT_FALSE(frontier.take(t0 + 499ms));
    EXPECT_EQ(frontier.nextStart(), t0 + 500ms);
    const auto third = frontier.take(t0 + 500ms);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->address, "http://a.test/2");
    // Two of a.test run: the third waits for one to end, not for a time.
    EXPECT_FALSE(frontier.take(t0 + 2s));
    EXPECT_FALSE(frontier.nextStart());
    frontier.finished(*first);
    EXPECT_EQ(frontier.take(t0 + 2s)->address, "http://a.test/3");
}

TEST(FrontierTest, aBusyHostIsHeldWhileOthersGoOn) {
    CrawlFrontier frontier(Limits(5, 100, 100ms));
    for (const char* page : {"http://a.test/1", "http://a.test/2", "http://b.test/1"})
        frontier.offer({page, 0});
    const CrawlClock::time_point t0{};
    const auto busy = frontier.take(t0);
    ASSERT_TRUE(busy);
    frontier.holdHost("a.test", t0 + 2s);
    frontier.holdHost("a.test", t0 + 1s); // a shorter hold leaves the longer one
    EXPECT_EQ(frontier.take(t0 + 1s)->address, "http://b.test/1");
    EXPECT_FALSE(frontier.take(t0 + 1999ms));
    EXPECT_EQ(frontier.nextStart(), t0 + 2s);
    EXPECT_EQ(frontier.take(t0 + 2s)->address, "http://a.test/2");
}

TEST(FrontierTest, stopsAtMaxPagesCountingEarlierRuns) {
    CrawlFrontier frontier(Limits(5, 3));
    frontier.markDone("http://a.test/0");
    for (const char* page :
         {"http://a.test/0", "http://a.test/1", "http://a.test/2", "http://a.test/3"})
        frontier.offer({page, 0});
    const auto one = frontier.take({});
    const auto two = frontier.take({});
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->address, "http://a.test/1");
    EXPECT_FALSE(frontier.take({}));
    frontier.finished(*one);
    frontier.finished(*two);
    EXPECT_TRUE(frontier.over());
    EXPECT_EQ(frontier.done(), 3u);
}

TEST(CrawlJournalTest, whatIsWrittenIsReadBackAndACutLineIsPassedOver) {
    testing::TempFolder folder;
    const std::string path = folder.file("state.jsonl");
    EXPECT_TRUE(ReadJournal(path).queued.empty());
    {
        CrawlJournal journal(path);
        journal.queued({"http://a.test/", 0});
        journal.queued({"http://a.test/1", 1});
        journal.item({"http://a.test/p.png", "http://a.test/", "Gallery"});
        journal.item({"http://a.test/q.png", "http://a.test/", ""});
        journal.done("http://a.test/");
    }
    std::ofstream(path, std::ios::app) << "{\"page\":\"http://a.test/cut\",\"dep";
    const JournalContents read = ReadJournal(path);
    ASSERT_EQ(read.queued.size(), 2u);
    EXPECT_EQ(read.queued[1].address, "http://a.test/1");
    EXPECT_EQ(read.queued[1].depth, 1);
    ASSERT_EQ(read.done.size(), 1u);
    ASSERT_EQ(read.items.size(), 2u);
    EXPECT_EQ(read.items[0].page, "http://a.test/");
    EXPECT_EQ(read.items[0].title, "Gallery") << "saved names may hold it";
    EXPECT_EQ(read.items[1].title, "");
    EXPECT_THROW(CrawlJournal(folder.file("no/such/folder/state")), JournalError);
}

// A journal a kill cut short goes on readable: the cut line is ended before anything is added,
// and what comes after it is read back.
TEST(CrawlJournalTest, recordsAfterACutLineAreKept) {
    testing::TempFolder folder;
    const std::string path = folder.file("state.jsonl");
    std::ofstream(path) << "{\"page\":\"http://a.test/\",\"depth\":0}\n{\"done\":\"http://a.t";
    {
        CrawlJournal journal(path);
        journal.done("http://a.test/");
        journal.saved({"http://a.test/p.png", "failed", "404 Not Found"});
        journal.saved({"http://a.test/q.png", "saved", ""});
    }
    const JournalContents read = ReadJournal(path);
    EXPECT_EQ(read.done, std::vector<std::string>{"http://a.test/"});
    ASSERT_EQ(read.saves.size(), 2u);
    EXPECT_EQ(read.saves.at("http://a.test/p.png").reason, "404 Not Found");
    EXPECT_EQ(read.saves.at("http://a.test/q.png").status, "saved");
    EXPECT_EQ(read.badLines, std::vector<std::string>{"line 2: not a record of a crawl"});
}

TEST(CrawlJournalTest, badLinesAreNamedAndNumbersOutOfRangeAreNeverRead) {
    testing::TempFolder folder;
    const std::string path = folder.file("state.jsonl");
    std::ofstream out(path);
    out << "{\"page\":\"http://a.test/\",\"depth\":0}\n"
        << "{\"page\":\"http://a.test/deep\",\"depth\":1e12}\n" // a float
        << "{\"page\":\"http://a.test/wrapped\",\"depth\":1000000000000}\n"
        << "{\"page\":\"http://a.test/minus\",\"depth\":-3}\n"
        << "\n"
        << "not json\n"
        << std::string(CrawlJournal::kMaxLineBytes + 1, 'x') << "\n"
        << "{\"item\":\"http://a.test/p.png\"}\n"
        << "[1,2]\n"
        << "{\"page\":\"http://a.test/fine\",\"depth\":50}\n";
    out.close();
    const JournalContents read = ReadJournal(path);
    ASSERT_EQ(read.queued.size(), 2u);
    EXPECT_EQ(read.queued[1].depth, 50);
    EXPECT_EQ(read.badLines, (std::vector<std::string>{
                                 "line 2: not a record of a crawl",
                                 "line 3: not a record of a crawl",
                                 "line 4: not a record of a crawl",
                                 "line 6: not a record of a crawl",
                                 "line 7: longer than a crawl writes",
                                 "2 more lines could not be read",
                             }));
}

TEST(CrawlJournalTest, aLineTheReaderWouldPassOverIsNeverWritten) {
    testing::TempFolder folder;
    const std::string path = folder.file("state.jsonl");
    const std::string huge = "http://a.test/" + std::string(CrawlJournal::kMaxLineBytes, 'a');
    {
        CrawlJournal journal(path);
        EXPECT_FALSE(journal.queued({huge, 1}));
        EXPECT_FALSE(journal.item({"http://a.test/p.png", huge, ""}));
        EXPECT_TRUE(journal.done("http://a.test/"));
    }
    const JournalContents read = ReadJournal(path);
    EXPECT_TRUE(read.queued.empty());
    EXPECT_TRUE(read.items.empty());
    EXPECT_EQ(read.done.size(), 1u);
    EXPECT_TRUE(read.badLines.empty());
}

} // namespace
} // namespace pg::crawl
