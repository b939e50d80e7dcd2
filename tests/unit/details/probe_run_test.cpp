#include "details/probe_run.h"
#include "support/gate.h"
#include "support/owner_queue.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

using namespace pg::details;

// A second run ends the first without waiting for it, and only the second one reports; the
// owner going away while a probe is held back neither hangs nor reports.
TEST(ProbeRun, aNewRunEndsTheOldOneWithoutWaitingAndOnlyItReports) {
    pg::testing::Gate held;
    pg::testing::TestServer server(pg::testing::FixturePath("pictures"));
    server.server().Get("/held.png", [&](const httplib::Request&, httplib::Response& res) {
        held.wait();
        res.set_content("late", "image/png");
    });
    server.start();
    pg::platform::CurlHttpClient http;
    pg::testing::OwnerQueue owner;
    ProbeServices services;
    services.http = &http;

    std::vector<std::string> arrivals;
    bool finished = false;
    {
        ProbeRun run(owner.post());
        run.start(
            {server.url("/held.png")}, services,
            [&](size_t, const PictureDetails&) { arrivals.push_back("old"); },
            [&] { arrivals.push_back("old finished"); });
        ASSERT_TRUE(held.waitForArrival());
        run.start(
            {server.url("/plain.png"), server.url("/anim.gif")}, services,
            [&](size_t i, const PictureDetails& d) {
                arrivals.push_back(std::to_string(i) + " " + PictureTypeWord(d.type));
            },
            [&] { finished = true; });
        ASSERT_TRUE(owner.runUntil([&] { return finished; }));
        EXPECT_FALSE(run.running());
        std::sort(arrivals.begin(), arrivals.end());
        EXPECT_EQ(arrivals, (std::vector<std::string>{"0 png", "1 gif"}));

        arrivals.clear();
        run.start(
            {server.url("/held.png")}, services,
            [&](size_t, const PictureDetails&) { arrivals.push_back("late"); }, [] {});
        held.open(); // answers only once the run may already be gone
    }
    owner.runPending();
    EXPECT_TRUE(arrivals.empty());
}
