#include "save/saver.h"
#include "support/gate.h"
#include "support/owner_queue.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace pg::save;
using pg::testing::TempFolder;

namespace {

class SaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server().Get(
            R"(/(a|b)/x\.png)", [](const httplib::Request& req, httplib::Response& res) {
                res.set_content("picture " + std::string(req.matches[1]), "image/png");
            });
        server.server().Get("/held.png", [this](const httplib::Request&, httplib::Response& res) {
            held.wait();
            res.set_content("held", "image/png");
        });
        server.server().Get("/big.bin", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1 << 20, 'b'), "application/octet-stream");
        });
        server.start();
    }

    std::unique_ptr<Saver> makeSaver() {
        SaverServices services;
        services.http = &http;
        services.post = owner.post();
        return std::make_unique<Saver>(std::move(services));
    }
    SaveRequest request(std::vector<std::string> paths, bool single) {
        SaveRequest r;
        for (const auto& path : paths)
            r.addresses.push_back(server.url(path));
        r.folder = folder.path().string();
        r.single = single;
        r.reach.loopback = true; // the page is served by this machine, as its items are
        return r;
    }

    pg::testing::TestServer server;
    pg::testing::Gate held; // after the server, so it opens before the server stops
    pg::platform::CurlHttpClient http;
    pg::testing::OwnerQueue owner;
    TempFolder folder;
};

} // namespace

TEST_F(SaverTest, requestsRunInTurnAndReportOnTheOwnersThread) {
    auto saver = makeSaver();
    std::vector<std::string> order;
    std::vector<std::pair<long long, long long>> steps;
    saver->enqueue(
        request({"/big.bin"}, true),
        [&](long long done, long long total) { steps.emplace_back(done, total); },
        [&](const std::vector<SaveOutcome>& outcomes) {
            order.push_back("click " + outcomes.at(0).path);
        });
    saver->enqueue(request({"/a/x.png", "/b/x.png", "/a/x.png"}, false), {},
                   [&](const std::vector<SaveOutcome>& outcomes) {
                       order.push_back("all " + std::to_string(outcomes.size()));
                   });
    saver->enqueue(request({"/b/x.png"}, true), {}, [&](const std::vector<SaveOutcome>& outcomes) {
        order.push_back("click " + outcomes.at(0).path);
    });
    EXPECT_EQ(saver->pending(), 3u);
    ASSERT_TRUE(owner.runUntil([&] { return order.size() == 3; }));
    // The batch's third address equals its first, and the last click save equals the batch's
    // second file: neither is written again, and the click names the file it equals.
    EXPECT_EQ(order, (std::vector<std::string>{"click " + folder.file("big.bin"), "all 3",
                                               "click " + folder.file("x (2).png")}));
    EXPECT_EQ(saver->pending(), 0u);
    EXPECT_EQ(TempFolder::Read(folder.file("x.png")), "picture a");
    EXPECT_EQ(TempFolder::Read(folder.file("x (2).png")), "picture b");
    EXPECT_FALSE(std::filesystem::exists(folder.file("x (3).png")));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(1LL << 20, 1LL << 20));
    EXPECT_LE(steps.size(), 1001u) << "a thousandth at most per report";
}

TEST_F(SaverTest, aCancelEndsTheRunningSaveAndDropsTheWaitingOnes) {
    auto saver = makeSaver();
    int reports = 0;
    saver->enqueue(request({"/held.png"}, true), {}, [&](const auto&) { ++reports; });
    saver->enqueue(request({"/a/x.png"}, false), {}, [&](const auto&) { ++reports; });
    ASSERT_TRUE(held.waitForArrival());
    saver->cancel();
    EXPECT_EQ(saver->pending(), 0u);
    // A later request still runs, and reports; the cancelled ones never do.
    bool later = false;
    saver->enqueue(request({"/b/x.png"}, true), {}, [&](const auto&) { later = true; });
    ASSERT_TRUE(owner.runUntil([&] { return later; }));
    owner.runPending();
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("held.png")));
    EXPECT_EQ(TempFolder::Read(folder.file("x.png")), "picture b");
}

TEST_F(SaverTest, endingTheSaverEndsItsWorkAndNothingReportsAfterwards) {
    auto saver = makeSaver();
    int reports = 0;
    saver->enqueue(request({"/held.png"}, true), {}, [&](const auto&) { ++reports; });
    ASSERT_TRUE(held.waitForArrival());
    saver.reset(); // returns once the held download has given up
    owner.runPending();
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "no partial file is left";
}

// The download threads of a save-all report after every address; the saver may end while
// they do. Run under ThreadSanitizer (scripts/test does), this shows any race between them.
TEST_F(SaverTest, endingTheSaverWhileASaveAllReportsIsSafe) {
    std::atomic<int> served{0};
    server.server().Get(R"(/many/(\d+)\.png)",
                        [&served](const httplib::Request&, httplib::Response& res) {
                            ++served;
                            res.set_content("p", "image/png");
                        });
    for (int round = 0; round < 5; ++round) {
        auto saver = makeSaver();
        std::vector<std::string> paths;
        for (int i = 0; i < 200; ++i)
            paths.push_back("/many/" + std::to_string(round * 1000 + i) + ".png");
        saver->enqueue(request(paths, false), [](long long, long long) {}, {});
        const int before = served;
        // The limit only stops a broken saver; a working one serves these at once.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (served < before + 20 && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        ASSERT_GE(served, before + 20) << "the saver fetched nothing";
        saver.reset();
        owner.runPending();
    }
}
