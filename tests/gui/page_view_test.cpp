// The program's browser view against hostile servers: a page whose server says it is busy is
// loaded again after the wait, and a document too large for one read gives what fits.

#include "browser/page_view.h"
#include "support/test_server.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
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

// A document larger than one read hands back gives what fits and names what was cut.
TEST(DocumentRead, aDocumentPastTheLimitsGivesWhatFitsAndNamesTheRest) {
    pg::testing::TestServer server;
    std::string markup = "<!doctype html><title>many</title><p>some words here</p>";
    for (int i = 0; i < 10; ++i)
        markup += "<a href=/l" + std::to_string(i) + "><img src=/p" + std::to_string(i) + "></a>";
    server.server().Get("/page.html", [markup](const httplib::Request&, httplib::Response& res) {
        res.set_content(markup, "text/html");
    });
    server.start();

    pg::browser::PageView view(nullptr);
    bool loaded = false;
    view.setEvents({{}, {}, [&](bool) { loaded = true; }});
    view.navigate(server.url("/page.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));

    struct Case {
        pg::browser::ReadLimits limits;
        std::vector<std::string> cut;
        size_t pictures;
    } cases[] = {
        {{}, {}, 10},
        {{100, 4, 1 << 20, 3}, {"source", "text", "links", "pictures"}, 3},
        // Addresses fill their room: the links take it all, and no picture is left a place.
        {{1 << 20, 1 << 20, static_cast<int>(server.url("/l0").size() * 10), 1000},
         {"pictures"},
         0},
    };
    for (const auto& c : cases) {
        view.setReadLimits(c.limits);
        std::optional<pg::extract::PageSnapshot> read;
        view.readDocument([&](const pg::extract::PageSnapshot& s) { read = s; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 30000));
        EXPECT_EQ(read->cut, c.cut);
        EXPECT_EQ(read->documentPictures.size(), c.pictures);
        EXPECT_LE(read->source.size(), static_cast<size_t>(c.limits.sourceChars));
        EXPECT_LE(read->bodyText.size(), static_cast<size_t>(c.limits.textChars));
    }
}
