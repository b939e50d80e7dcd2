// Workers of one crawl sharing a queue in a real redis-server, each a real pagegleaner-cli, over
// a site served on four loopback hosts: together they give the items of one worker, each page
// fetched once, politely over all of them; a worker killed or stopped leaves its pages to the
// others.

#include "support/child_process.h"
#include "support/loopback_site.h"
#include "support/redis_server.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#ifdef PG_WITH_BROWSER

using pg::testing::ChildProcess;
using pg::testing::LoopbackSite;
using pg::testing::TempFolder;

namespace {

class CliSharedCrawlTest : public ::testing::Test {
protected:
    CliSharedCrawlTest() {
        std::string list;
        for (const auto& start : site.starts())
            list += start + "\n";
        TempFolder::Write(home.slashed() + "starts.txt", list);
    }

    // A worker of the crawl `name`, saving into its own folder.
    std::unique_ptr<ChildProcess> worker(const std::string& name, const std::string& folder,
                                         std::vector<std::string> options = {},
                                         const std::string& starts = "starts.txt") {
        std::vector<std::string> args = {
            "crawl",        "pictures", "--input",  home.slashed() + starts, "--queue", redis.url(),
            "--crawl-name", name,       "--folder", home.slashed() + folder, "--jobs",  "2"};
        args.insert(args.end(), options.begin(), options.end());
        return std::make_unique<ChildProcess>(
            PG_CLI_PROGRAM, args,
            std::vector<std::string>{"HOME=" + home.slashed(),
                                     "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                                     "QT_QPA_PLATFORM=offscreen"});
    }

    std::string status(const std::string& name) {
        ChildProcess process(PG_CLI_PROGRAM, {"crawl-status", "--queue", redis.url(),
                                              "--crawl-name", name, "--json"});
        EXPECT_EQ(process.wait(), 0) << process.err();
        return process.out();
    }

    // The items of the lines "PAGE<TAB>ITEM", each as often as it was printed.
    static std::multiset<std::string> Items(const std::string& out) {
        std::multiset<std::string> items;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            items.insert(line.substr(line.find('\t') + 1));
        return items;
    }

    // How often each page was asked for.
    std::map<std::string, int> Fetches() {
        std::map<std::string, int> fetches;
        for (const auto& asked : site.asked())
            ++fetches[asked.page];
        return fetches;
    }

    LoopbackSite site{{4, 6, std::chrono::milliseconds(50)}};
    pg::testing::RedisServer redis;
    TempFolder home;
};

TEST_F(CliSharedCrawlTest, threeWorkersGiveTheItemsOfOneEachPageFetchedOncePolitely) {
    auto alone = worker("alone", "alone");
    ASSERT_EQ(alone->wait(), 0) << alone->err();
    const auto items = Items(alone->out());
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()), site.pictures());
    EXPECT_EQ(items.size(), site.pictures().size()); // each once

    const auto before = site.asked().size();
    const int delayMs = 400;
    std::vector<std::unique_ptr<ChildProcess>> workers;
    for (int n = 0; n < 3; ++n)
        workers.push_back(worker("together", "together" + std::to_string(n),
                                 {"--delay", std::to_string(delayMs)}));
    std::multiset<std::string> together;
    for (auto& w : workers) {
        ASSERT_EQ(w->wait(), 0) << w->err();
        const auto its = Items(w->out());
        together.insert(its.begin(), its.end());
    }
    EXPECT_EQ(together, items);

    std::vector<LoopbackSite::Asked> asked = site.asked();
    asked.erase(asked.begin(), asked.begin() + static_cast<long>(before));
    std::map<std::string, int> fetches;
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> startsByHost;
    for (const auto& a : asked) {
        ++fetches[a.page];
        EXPECT_LE(a.answeringOnHost, 2) << a.page;
        startsByHost[a.page.substr(0, a.page.find('/', 7))].push_back(a.at);
    }
    for (const auto& page : site.pages())
        EXPECT_EQ(fetches[page], 1) << page;
    for (auto& [host, starts] : startsByHost) {
        std::sort(starts.begin(), starts.end());
        for (size_t i = 1; i < starts.size(); ++i) {
            // The pause runs from the moment a page is asked for, whichever worker asks; the
            // server notes the time a moment after a request arrives, which may vary a little.
            EXPECT_GE(starts[i] - starts[i - 1], std::chrono::milliseconds(delayMs - 10))
                << host << " start " << i;
        }
    }
    const auto counts = nlohmann::json::parse(status("together"));
    EXPECT_EQ(counts["done"], site.pages().size());
    EXPECT_EQ(counts["queued"], 0);
    EXPECT_EQ(counts["running"], 0);
    EXPECT_EQ(counts["failed"], 0);
    EXPECT_EQ(counts["items"], site.pictures().size());
    EXPECT_EQ(counts["workers"], 3);
}

TEST_F(CliSharedCrawlTest, aFinishedCrawlStartedAgainPrintsAndWritesNothing) {
    auto first = worker("saved", "saved", {"--save"});
    ASSERT_EQ(first->wait(), 0) << first->err();
    const auto files = std::distance(std::filesystem::directory_iterator(home.slashed() + "saved"),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(static_cast<size_t>(files), site.pictures().size());
    const auto fetched = site.asked().size();

    auto again = worker("saved", "again", {"--save"});
    EXPECT_EQ(again->wait(), 0) << again->err();
    EXPECT_EQ(again->out(), "");
    EXPECT_FALSE(std::filesystem::exists(home.slashed() + "again") &&
                 !std::filesystem::is_empty(home.slashed() + "again"));
    EXPECT_EQ(site.asked().size(), fetched);
    EXPECT_EQ(nlohmann::json::parse(status("saved"))["saved"], site.pictures().size());
}

// Bytes one worker saved are not saved again by another, into its own folder: a `same` line
// names the first worker's file.
TEST_F(CliSharedCrawlTest, bytesAnyWorkerSavedAreNotWrittenAgain) {
    // Four hosts with a copy of one logo each; one worker takes two of them, then another
    // worker of the same crawl the other two, each into its own folder.
    LoopbackSite logos{{4, 1, std::chrono::milliseconds(0), true}};
    const auto starts = logos.starts();
    TempFolder::Write(home.slashed() + "first.txt", starts[0] + "\n" + starts[1] + "\n");
    TempFolder::Write(home.slashed() + "second.txt", starts[2] + "\n" + starts[3] + "\n");
    std::vector<std::string> sameLines;
    size_t savedLogos = 0;
    for (const std::string list : {"first", "second"}) {
        auto w = worker("logos", list, {"--save"}, list + ".txt");
        ASSERT_EQ(w->wait(), 0) << w->err();
        std::istringstream lines(w->out());
        for (std::string line; std::getline(lines, line);) {
            const bool logo = line.find("/img/shared.png") != std::string::npos;
            savedLogos += logo && line.starts_with("saved\t");
            if (logo && line.starts_with("same\t"))
                sameLines.push_back(line);
        }
    }
    // Written once; the other three copies are `same`, naming the first worker's file.
    EXPECT_EQ(savedLogos, 1u);
    ASSERT_EQ(sameLines.size(), 3u);
    for (const auto& line : sameLines)
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), home.slashed() + "first/shared.png");
    EXPECT_FALSE(std::filesystem::exists(home.slashed() + "second/shared.png"));
}

// A worker killed outright holds a page; another takes it when the lease runs out (the page's
// time limit and half a minute), and the crawl ends with every item.
TEST_F(CliSharedCrawlTest, aKilledWorkersPageGoesToAnotherWhenItsLeaseRunsOut) {
    const std::string heldPage = *std::next(site.pages().begin(), 3);
    auto gate = site.hold(heldPage);
    auto killed = worker("killed", "k1", {"--timeout", "2"});
    ASSERT_TRUE(gate->waitForArrival());
    killed->signal(SIGKILL);
    killed->wait();
    gate->open();

    auto other = worker("killed", "k2", {"--timeout", "2"});
    EXPECT_EQ(other->wait(), 0) << other->err();
    auto items = Items(killed->out());
    const auto its = Items(other->out());
    items.insert(its.begin(), its.end());
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()), site.pictures());
    EXPECT_EQ(Fetches()[heldPage], 2);
    const auto counts = nlohmann::json::parse(status("killed"));
    EXPECT_EQ(counts["done"], site.pages().size());
    EXPECT_EQ(counts["failed"], 0);
}

TEST_F(CliSharedCrawlTest, aStoppedWorkerHandsItsPagesBackAtOnce) {
    const std::string heldPage = *std::next(site.pages().begin(), 3);
    auto gate = site.hold(heldPage);
    auto stopped = worker("stopped", "s1");
    ASSERT_TRUE(gate->waitForArrival());
    stopped->signal(SIGINT);
    EXPECT_EQ(stopped->wait(), 128 + SIGINT);
    // Nothing is left running: the pages went back to the queue.
    const auto counts = nlohmann::json::parse(status("stopped"));
    EXPECT_EQ(counts["running"], 0);
    EXPECT_GE(counts["queued"], 1);
    gate->open();

    auto other = worker("stopped", "s2");
    EXPECT_EQ(other->wait(), 0) << other->err();
    EXPECT_EQ(nlohmann::json::parse(status("stopped"))["done"], site.pages().size());
}

TEST_F(CliSharedCrawlTest, aQueueThatCannotBeReachedOrUsedIsToldPlainly) {
    const int port = pg::testing::FreeLoopbackPort();
    ChildProcess unreachable(PG_CLI_PROGRAM,
                             {"crawl", "pictures", site.starts()[0], "--queue",
                              "redis://127.0.0.1:" + std::to_string(port), "--folder",
                              home.slashed() + "x"},
                             {"HOME=" + home.slashed(), "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(unreachable.wait(), 1);
    EXPECT_NE(unreachable.err().find("cannot reach the queue at redis://127.0.0.1:" +
                                     std::to_string(port) + ": connection refused"),
              std::string::npos)
        << unreachable.err();

    ChildProcess both(PG_CLI_PROGRAM, {"crawl", "pictures", site.starts()[0], "--queue",
                                       redis.url(), "--state", home.slashed() + "state"});
    EXPECT_EQ(both.wait(), 2);

    // The password from the environment is used and never printed.
    pg::testing::RedisServer locked({"--requirepass", "s3cret"});
    ChildProcess refused(PG_CLI_PROGRAM, {"crawl-status", "--queue", locked.url()});
    EXPECT_EQ(refused.wait(), 1);
    ChildProcess wrong(PG_CLI_PROGRAM, {"crawl-status", "--queue", locked.url()},
                       {"REDISCLI_AUTH=wrong-s3cret"});
    EXPECT_EQ(wrong.wait(), 1);
    EXPECT_EQ(wrong.err().find("wrong-s3cret"), std::string::npos) << wrong.err();
    ChildProcess allowed(PG_CLI_PROGRAM, {"crawl-status", "--queue", locked.url()},
                         {"REDISCLI_AUTH=s3cret"});
    EXPECT_EQ(allowed.wait(), 1); // in, but no crawl there yet
    EXPECT_NE(allowed.err().find("no crawl in the queue"), std::string::npos) << allowed.err();
}

} // namespace

#endif
