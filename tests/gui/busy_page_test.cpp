// A page whose server says it is busy, in the program's browser view: loaded again after the
// wait, with the wait told to whoever holds the host meanwhile.

#include "browser/page_view.h"
#include "support/test_server.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

TEST(BusyPage, isLoadedAgainAfterItsWaitAndTheWaitIsTold) {
    pg::testing::TestServer server;
    std::atomic<int> asked = 0;
    server.server().Get("/page.html", [&](const httplib::Request&, httplib::Response& res) {
        if (++asked == 1) {
            res.status = 429;
            res.set_content("<p>too many</p>", "text/html");
            return;
        }
        res.set_content("<p>here</p>", "text/html");
    });
    server.start();

    pg::browser::PageView view(nullptr);
    std::vector<std::pair<std::string, std::chrono::milliseconds>> waits;
    view.setBusyWaits([&](const std::string& address, std::chrono::milliseconds wait) {
        waits.emplace_back(address, wait);
    });
    std::vector<bool> completions;
    view.setEvents({{}, {}, [&](bool ok) { completions.push_back(ok); }});
    view.navigate(server.url("/page.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !completions.empty(); }, 30000));
    QTest::qWait(100); // no second completion follows

    EXPECT_EQ(completions, std::vector<bool>{true}) << "one completion, of the page itself";
    EXPECT_FALSE(view.lastLoadFailed());
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].first, server.url("/page.html"));
    EXPECT_EQ(waits[0].second, 1000ms);
}
