// Many pages at once in one pagegleaner-cli run: the output is what one page after another
// gives, line for line, whatever order the pages end in.

#include "support/child_process.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#ifdef PG_WITH_BROWSER

using pg::testing::ChildProcess;
using pg::testing::TempFolder;

// Runs the same list with one job and with four and expects the same output and exit code from
// both. The list holds eight addresses: six good pages, one that never answers and one that cannot
// be reached.
TEST(CliBatchTest, pagesAtOnceWriteWhatPagesOneByOneWrite) {
    pg::testing::TestServer server;
    // The first pages answer last, so with several at once the later ones end first.
    for (int i = 0; i < 6; ++i) {
        const std::string page = "/page" + std::to_string(i) + ".html";
        const std::string markup = "<img src=p" + std::to_string(i) +
                                   "a.png><img src=shared.gif>"
                                   "<p>page " +
                                   std::to_string(i) + "</p>";
        server.server().Get(page, [markup, i](const httplib::Request&, httplib::Response& res) {
            // Page 0 waits 500 ms, page 5 not at all, so a run that wrote results as they came in
            // would put them in the wrong order.
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * (5 - i)));
            res.set_content(markup, "text/html");
        });
    }
    server.start();
    pg::testing::SilentServer silent;
    TempFolder home;
    std::string list;
    for (int i = 0; i < 6; ++i) {
        list += server.url("/page" + std::to_string(i) + ".html") + "\n";
        if (i == 1)
            list += silent.url("/never.html") + "\n"; // times out
        if (i == 3)
            list += "http://127.0.0.1:1/gone.html\n"; // cannot be loaded
    }
    TempFolder::Write(home.file("pages.txt"), list);
    const std::vector<std::string> environment = {"HOME=" + home.slashed(),
                                                  "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                                                  "QT_QPA_PLATFORM=offscreen"};
    const auto run = [&](const std::string& kind, const std::string& jobs) {
        ChildProcess process(PG_CLI_PROGRAM,
                             {"extract", kind, "--input", home.file("pages.txt"), "--jobs", jobs,
                              "--timeout", "10", "--folder", home.slashed() + "web"},
                             environment);
        // The exit code is awaited first, so that the output read next is that of a finished run.
        const int code = process.wait();
        return std::pair(code, process.out());
    };
    for (const std::string kind : {"pictures", "text"}) {
        SCOPED_TRACE(kind);
        const auto one = run(kind, "1");
        const auto four = run(kind, "4");
        // Exit code 3 is expected although six pages succeed, because the silent and the
        // unreachable address fail.
        EXPECT_EQ(one.first, 3) << "a page failed";
        EXPECT_EQ(four.first, one.first);
        EXPECT_EQ(four.second, one.second);
        // Equal outputs could both be empty or cut short, so the last page's row is looked for
        // too: its address, a tab, then its text or its picture, with p5a.png resolved to a full
        // address.
        const std::string last = kind == "text" ? "page 5" : server.url("/p5a.png");
        EXPECT_NE(one.second.find(server.url("/page5.html") + "\t" + last), std::string::npos)
            << one.second;
    }
    // Zero jobs is bad use, exit code 2, told apart from the 3 of failed pages.
    ChildProcess bad(PG_CLI_PROGRAM,
                     {"extract", "text", "--input", home.file("pages.txt"), "--jobs", "0"},
                     environment);
    EXPECT_EQ(bad.wait(), 2);
}

#endif
