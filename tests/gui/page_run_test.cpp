// One page of a command-line run, driven as the batch and the crawl drive it, in a browser
// page with no window against a served site: what differs between the two is the plan.

#include "cli/page_run.h"
#include "gui_helpers.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "support/tiny_png.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using pg::cli::PagePlan;
using pg::cli::PageResult;

// Loads one address at a time through PageRun and checks what its result reports. Two local
// servers make up the site: one holds the page, its picture and a redirect, the other is where
// that redirect lands. RunPage builds a new browser page and HTTP client for each call, starts the
// run and waits for the result. The first test varies address and plan, the second asks for an
// address that isn't served.
struct Served {
    pg::testing::TestServer other; // out of the crawl's scope
    pg::testing::TestServer server;
    Served() {
        pg::testing::ServeText(other.server(), "/elsewhere.html", "<p>elsewhere</p>", "text/html");
        other.start();
        auto& s = server.server();
        pg::testing::ServeText(s, "/page.html",
                               "<title>p</title><img src=a.png><a href=next.html>next</a>",
                               "text/html");
        pg::testing::ServeText(s, "/a.png", pg::testing::TinyPng(), "image/png");
        // The target is built when the request arrives, by which time the other server is running
        // and its port is known.
        s.Get("/away.html", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(other.url("/elsewhere.html"));
        });
        server.start();
    }
};

PageResult RunPage(const std::string& address, PagePlan plan) {
    pg::browser::HeadlessPage page;
    pg::platform::CurlHttpClient http;
    std::optional<PageResult> result;
    pg::cli::PageRun run(address, std::move(plan), page, http,
                         [&](const PageResult& r) { result = r; });
    run.start();
    EXPECT_TRUE(pg::testing::WaitUntil([&] { return result.has_value(); }));
    // The lists belong to the run, so they are checked before it goes out of scope. The one img of
    // page.html gives one picture if that kind was extracted, otherwise none.
    if (result && result->extraction) {
        EXPECT_EQ(pg::cli::ItemsOf(run.lists(), pg::cli::ExtractKind::Pictures).size(),
                  result->extraction->kind == pg::extract::DocKind::Pictures ? 1u : 0u);
    }
    return result.value_or(PageResult{});
}

TEST(PageRun, theBatchAndTheCrawlDifferOnlyByThePlanTheyHandIn) {
    Served site;
    pg::testing::TempFolder folder;
    const auto plan = [&](bool crawl) {
        PagePlan p;
        p.target.folder = folder.path().string();
        if (crawl)
            p.inScope = [&](const std::string& address) {
                // The slash ends the prefix after the port, so port 80 would not also match 8080.
                // The other server has its own port and falls outside.
                return address.starts_with(site.server.url("/"));
            };
        return p;
    };
    // The redirect ends on the other server, so the crawl extracts nothing and fills leftScopeFor,
    // though the document is HTML.
    struct Case {
        const char* path;
        bool crawl;
        bool extracted;
        size_t links;
        bool leftScope;
        bool isHtml;
    } cases[] = {
        {"/page.html", false, true, 0, false, true}, // a batch reads no links
        {"/page.html", true, true, 1, false, true},
        {"/a.png", true, false, 0, false, false}, // a file is no page to a crawl
        {"/away.html", true, false, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.crawl ? " crawled" : " in a batch"));
        const PageResult result = RunPage(site.server.url(c.path), plan(c.crawl));
        EXPECT_EQ(result.extraction.has_value(), c.extracted);
        EXPECT_EQ(result.links.size(), c.links);
        EXPECT_EQ(!result.leftScopeFor.empty(), c.leftScope);
        EXPECT_EQ(result.isHtml, c.isHtml);
        // Leaving the scope or meeting a file that is no page isn't a failure.
        EXPECT_TRUE(result.failure.empty()) << result.failure;
    }
}

TEST(PageRun, aPageThatCannotBeHadSaysWhyWithItsStatus) {
    Served site;
    PagePlan plan;
    pg::testing::TempFolder folder;
    plan.target.folder = folder.path().string();
    const PageResult result = RunPage(site.server.url("/missing.html"), plan);
    EXPECT_FALSE(result.extraction);
    // The full text is compared: the address asked for, then the status code with its reason.
    EXPECT_EQ(result.failure,
              "cannot load " + site.server.url("/missing.html") + ": 404 Not Found");
}

} // namespace
