// pagegleaner-cli as a real process: arguments, exit codes, output, and how a run ends.

#include "support/child_process.h"
#include "support/gate.h"
#include "support/growing_gallery.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "support/tiny_png.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/prctl.h>
#include <tuple>
#include <unistd.h>

using pg::testing::ChildProcess;
using pg::testing::ServeText;

namespace {

const std::string kProgram = PG_CLI_PROGRAM;

// A real picture (saves keep only what is one), told apart by the words it carries.
[[maybe_unused]] std::string Pic(const std::string& words) {
    return pg::testing::TinyPngWithChunk("tEXt", words);
}

class CliProcessTest : public ::testing::Test {
protected:
    // The command line with a home folder of the test's own and no display.
    std::vector<std::string> environment() const {
        return {"HOME=" + home.slashed(), "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                "QT_QPA_PLATFORM=offscreen"};
    }
    // Serves the markup as /page.html, beside what the test served already, and starts the
    // server; the page's address.
    std::string servePage(const std::string& markup) {
        ServeText(server.server(), "/page.html", markup, "text/html");
        server.start();
        return server.url("/page.html");
    }

    pg::testing::TempFolder home;
    pg::testing::TestServer server;
};

} // namespace

TEST_F(CliProcessTest, resolvePrintsTheAddressAndBadUseExitsTwo) {
    ChildProcess resolve(kProgram, {"resolve", "https://example.org/a/page.html", "../x.gif"});
    EXPECT_EQ(resolve.wait(), 0);
    EXPECT_EQ(resolve.out(), "https://example.org/x.gif\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"frobnicate"},
          {"extract", "pictures", "http://e.org/", "--timeout", "0"},
          {"extract", "pictures", "http://e.org/", "--timeout", "soon"}}) {
        ChildProcess bad(kProgram, args, environment());
        EXPECT_EQ(bad.wait(), 2) << ::testing::PrintToString(args);
        EXPECT_NE(bad.err().find("usage:"), std::string::npos);
    }
}

#ifdef PG_WITH_BROWSER

TEST_F(CliProcessTest, extractPrintsTheListAndWritesTheReport) {
    const std::string site = std::string(PG_SOURCE_DIR) + "/resources/site/";
    ChildProcess flash(
        kProgram, {"extract", "flash", site + "index.html", "--folder", home.slashed() + "web"},
        environment());
    EXPECT_EQ(flash.wait(), 0) << flash.err();
    EXPECT_EQ(flash.out(),
              "file://" + site + "media/intro.swf\nfile://" + site + "media/banner.swf\n");

    ChildProcess pictures(kProgram,
                          {"extract", "pictures", site + "index.html", "--folder",
                           home.slashed() + "web", "--report", home.file("report.html")},
                          environment());
    EXPECT_EQ(pictures.wait(), 0) << pictures.err();
    EXPECT_NE(pictures.out().find("img/frame-pic.png\n"), std::string::npos);
    EXPECT_NE(pg::testing::TempFolder::Read(home.file("report.html")).find("frame-pic.png"),
              std::string::npos);
}

TEST_F(CliProcessTest, textOnlyLeavesOutWhatOnlyTheLiveDocumentShows) {
    ServeText(server.server(), "/img/photo", "not really a picture", "image/png");
    const std::string page = servePage("<img src=/img/photo><img src=/img/named.png>");
    ChildProcess both(kProgram, {"extract", "pictures", page, "--folder", home.slashed() + "web"},
                      environment());
    EXPECT_EQ(both.wait(), 0) << both.err();
    EXPECT_EQ(both.out(), server.url("/img/named.png") + "\n" + server.url("/img/photo") + "\n");

    ChildProcess scans(
        kProgram, {"extract", "pictures", "--text-only", page, "--folder", home.slashed() + "web"},
        environment());
    EXPECT_EQ(scans.wait(), 0) << scans.err();
    EXPECT_EQ(scans.out(), server.url("/img/named.png") + "\n");
}

// Processes whose parent is this one, zombies included.
int ChildrenOfThisProcess() {
    int children = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        children += parent == ::getpid();
    }
    return children;
}

TEST_F(CliProcessTest, theBrowsersHelperProcessesEndWithTheProgram) {
    // Helpers the program left behind would become this process's children when it ends.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string site = std::string(PG_SOURCE_DIR) + "/resources/site/index.html";
    ChildProcess run(kProgram, {"extract", "flash", site, "--folder", home.slashed() + "web"},
                     environment());
    EXPECT_EQ(run.wait(), 0) << run.err();
    EXPECT_EQ(ChildrenOfThisProcess(), 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(CliProcessTest, aPageThatCannotBeLoadedExitsOneAndSaysWhy) {
    std::string closed; // a port nobody listens on any more
    {
        pg::testing::SilentServer gone;
        closed = gone.url("/page.html");
    }
    ChildProcess run(kProgram, {"extract", "pictures", closed}, environment());
    EXPECT_EQ(run.wait(), 1);
    EXPECT_NE(run.err().find("cannot load " + closed + ": connection refused\n"), std::string::npos)
        << run.err();
    EXPECT_EQ(run.out(), "");
}

// A page that answers "busy" is asked again after 1, 2 and 4 s, and then fails with the status
// it came with; a page that is not there is asked once.
TEST_F(CliProcessTest, aBusyPageIsAskedAgainAndAFailedPageSaysItsStatus) {
    std::mutex mutex;
    std::map<std::string, int> asked;
    server.server().Get(R"(/(busy|missing)\.html)",
                        [&](const httplib::Request& req, httplib::Response& res) {
                            std::lock_guard lock(mutex);
                            ++asked[req.matches[1].str()];
                            res.status = req.matches[1].str() == "busy" ? 503 : 404;
                            res.set_content("<p>not now</p>", "text/html");
                        });
    server.start();
    for (const auto& [page, status, times] :
         {std::tuple<std::string, std::string, int>{"missing", "404 Not Found", 1},
          {"busy", "503 Service Unavailable", 4}}) {
        SCOPED_TRACE(page);
        const std::string url = server.url("/" + page + ".html");
        ChildProcess run(kProgram, {"extract", "pictures", url, "--timeout", "60"}, environment());
        EXPECT_EQ(run.wait(), 1);
        EXPECT_NE(run.err().find("cannot load " + url + ": " + status + "\n"), std::string::npos)
            << run.err();
        std::lock_guard lock(mutex);
        EXPECT_EQ(asked[page], times);
    }
}

// A picture the engine decodes with a warning: the run says nothing on standard error, but its
// own failures still get there.
TEST_F(CliProcessTest, theEnginesPictureWarningsStayOffStandardError) {
    // A PNG whose colour profile chunk is too short: libpng warns and decodes it anyway.
    const std::string png = pg::testing::TinyPngWithChunk("iCCP", std::string("x\0\0", 3));
    ServeText(server.server(), "/warned.png", png, "image/png");
    const std::string page = servePage("<img src=warned.png><img src=missing.png>");
    ChildProcess run(kProgram, {"extract", "pictures", page, "--details"}, environment());
    EXPECT_EQ(run.wait(), 0);
    EXPECT_NE(run.out().find(server.url("/warned.png") + "\tok"), std::string::npos) << run.out();
    EXPECT_EQ(run.err().find("libpng"), std::string::npos) << run.err();

    ChildProcess save(kProgram, {"save", "pictures", page, "--folder", home.slashed() + "web"},
                      environment());
    EXPECT_EQ(save.wait(), 3);
    EXPECT_EQ(save.err().find("libpng"), std::string::npos) << save.err();
    EXPECT_NE(save.out().find("failed\t" + server.url("/missing.png")), std::string::npos)
        << save.out();
}

TEST_F(CliProcessTest, theTimeoutEndsARunAgainstAServerThatNeverAnswers) {
    pg::testing::SilentServer silent;
    ChildProcess run(kProgram, {"extract", "pictures", silent.url("/page.html"), "--timeout", "2"},
                     environment());
    EXPECT_EQ(run.wait(), 1);
    EXPECT_NE(run.err().find("timed out after 2 s"), std::string::npos) << run.err();
}

// A batch: a page that never answers, one that loads, one that cannot be reached. The batch
// goes on past both failures, in order, and labels every line with its page.
TEST_F(CliProcessTest, aBatchRunsEveryPageAndGoesOnPastTheOnesThatFail) {
    pg::testing::SilentServer silent;
    ServeText(server.server(), "/two.html", "<p>two<br>lines</p>", "text/html");
    const std::string page = servePage("<img src=a.gif><img src=b.png>");
    const std::string unreachable = "http://127.0.0.1:1/page.html";
    const std::string list = home.file("pages.txt");
    pg::testing::TempFolder::Write(list, page + "\n\n" + unreachable + "\n");
    ChildProcess run(kProgram,
                     {"extract", "pictures", silent.url("/page.html"), "--input", list, "--timeout",
                      "10", "--folder", home.slashed() + "web"},
                     environment());
    EXPECT_EQ(run.wait(), 3) << run.err();
    EXPECT_EQ(run.out(), page + "\t" + server.url("/a.gif") + "\n" + page + "\t" +
                             server.url("/b.png") + "\n");
    EXPECT_NE(run.err().find(silent.url("/page.html") + "\ttimed out after 10 s"),
              std::string::npos)
        << run.err();
    EXPECT_NE(run.err().find(unreachable + "\tcannot load"), std::string::npos) << run.err();
    EXPECT_EQ(run.err().find("\x1B"), std::string::npos) << "no progress line off a terminal";

    ChildProcess text(kProgram, {"extract", "text", page, server.url("/two.html")}, environment());
    EXPECT_EQ(text.wait(), 0) << text.err();
    EXPECT_NE(text.out().find("\n" + server.url("/two.html") + "\ttwo\n" + server.url("/two.html") +
                              "\tlines\n"),
              std::string::npos)
        << text.out();
}

// A page's results are never another's: an address holding a raw control byte (a NUL from a
// damaged list) is no address, and the error page shown before it is never read for it.
TEST_F(CliProcessTest, aBatchNeverCreditsOnePagesDocumentToTheNext) {
    const std::string list = home.file("pages.txt");
    pg::testing::TempFolder::Write(list,
                                   "/nonexistent-1.html\n" + std::string("/tmp/a\0b.html\n", 15));
    ChildProcess run(kProgram, {"extract", "pictures", "--input", list}, environment());
    EXPECT_EQ(run.wait(), 1) << "no page could be had";
    EXPECT_EQ(run.out(), "") << "nothing from the first page's error page";
    EXPECT_NE(run.err().find("not a well-formed address: /tmp/ab.html"), std::string::npos)
        << run.err();

    pg::testing::TempFolder::Write(list, std::string("/tmp/a\0b.html\n", 15));
    ChildProcess alone(kProgram, {"extract", "pictures", "--input", list}, environment());
    EXPECT_EQ(alone.wait(), 1);
    EXPECT_EQ(alone.out(), "");
}

// On a terminal a batch keeps one line of progress on standard error, and clears it at the end.
TEST_F(CliProcessTest, aBatchOnATerminalShowsItsProgress) {
    const std::string page = servePage("<img src=a.gif>");
    std::string command = kProgram + " extract pictures --folder " + home.slashed() + "web " +
                          page + " " + page + " >" + home.file("out.txt");
    // `script` gives the program a terminal of its own; what the terminal shows is its output.
    ChildProcess run("/usr/bin/script", {"-qec", command, "/dev/null"}, environment());
    EXPECT_EQ(run.wait(), 0) << run.out();
    EXPECT_NE(run.out().find("pages done: 0, left: 2"), std::string::npos) << run.out();
    EXPECT_NE(run.out().find("pages done: 1, left: 1"), std::string::npos) << run.out();
    EXPECT_NE(run.out().rfind("\r\x1B[K"), std::string::npos) << run.out();
    EXPECT_EQ(pg::testing::TempFolder::Read(home.file("out.txt")),
              page + "\t" + server.url("/a.gif") + "\n" + page + "\t" + server.url("/a.gif") +
                  "\n");
}

// Names from a template, in a folder per page: the title made safe, the places counted, the
// A gallery that adds pictures as it is scrolled: --scroll lists all of them, without it only
// those of the first screen's batch.
TEST_F(CliProcessTest, scrollListsWhatAPageAddsAsItIsScrolled) {
    pg::testing::ServeGrowingGallery(server.server(), "/waterfall.html");
    server.start();
    // The gallery's pictures; the text scan also takes a piece of its script for one.
    const auto count = [this](const std::string& out) {
        int pictures = 0;
        for (size_t at = out.find(server.url("/grow/")); at != std::string::npos;
             at = out.find(server.url("/grow/"), at + 1))
            ++pictures;
        return pictures;
    };
    ChildProcess plain(kProgram, {"extract", "pictures", server.url("/waterfall.html")},
                       environment());
    EXPECT_EQ(plain.wait(), 0) << plain.err();
    EXPECT_EQ(count(plain.out()), 20) << plain.out();
    ChildProcess scrolled(kProgram,
                          {"extract", "pictures", server.url("/waterfall.html"), "--scroll"},
                          environment());
    EXPECT_EQ(scrolled.wait(), 0) << scrolled.err();
    EXPECT_EQ(count(scrolled.out()), pg::testing::kGrowingGalleryPictures) << scrolled.out();
    EXPECT_NE(scrolled.out().find(server.url("/grow/99.png")), std::string::npos);
}

// same name numbered apart, and a second run writes nothing new.
TEST_F(CliProcessTest, saveNamesFilesByATemplateInAFolderPerPage) {
    ServeText(server.server(), "/a/x.png", Pic("first"), "image/png");
    ServeText(server.server(), "/b/x.png", Pic("second"), "image/png");
    ServeText(server.server(), "/c.gif", Pic("third"), "image/gif");
    const std::string page = servePage(
        "<title>\n Cats / Dogs </title><img src=a/x.png><img src=b/x.png><img src=c.gif>");
    const std::string web = home.slashed() + "web/";
    const std::string folder = web + "Cats _ Dogs/";
    const std::vector<std::string> args = {
        "save",   "pictures",           page,        "--folder", web,
        "--name", "{page}-{n:02}{ext}", "--folders", "page"};
    ChildProcess run(kProgram, args, environment());
    EXPECT_EQ(run.wait(), 0) << run.err();
    // The list holds the GIF first: pictures are listed by their type.
    EXPECT_EQ(run.out(), "saved\t" + server.url("/c.gif") + "\t" + folder + "Cats _ Dogs-01.gif\n" +
                             "saved\t" + server.url("/a/x.png") + "\t" + folder +
                             "Cats _ Dogs-02.png\n" + "saved\t" + server.url("/b/x.png") + "\t" +
                             folder + "Cats _ Dogs-03.png\n");
    EXPECT_EQ(pg::testing::TempFolder::Read(folder + "Cats _ Dogs-03.png"), Pic("second"));

    ChildProcess again(kProgram, args, environment());
    EXPECT_EQ(again.wait(), 0) << again.err();
    EXPECT_EQ(again.out().find("saved\t"), std::string::npos) << again.out();

    // One name for all: the second and third are numbered apart, the folder's files kept.
    ChildProcess clash(kProgram,
                       {"save", "pictures", page, "--folder", web, "--name", "{host}{ext}"},
                       environment());
    EXPECT_EQ(clash.wait(), 0) << clash.err();
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "127.0.0.1.png"), Pic("first"));
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "127.0.0.1 (2).png"), Pic("second"));
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "127.0.0.1.gif"), Pic("third"));
}

// On a terminal a save counts its items on standard error, and clears the line at the end.
TEST_F(CliProcessTest, aSaveOnATerminalCountsItsItems) {
    ServeText(server.server(), "/a.png", Pic("a"), "image/png");
    ServeText(server.server(), "/b.png", Pic("b"), "image/png");
    const std::string page = servePage("<img src=a.png><img src=b.png>");
    const std::string command = kProgram + " save pictures --folder " + home.slashed() + "web " +
                                page + " >" + home.file("out.txt");
    ChildProcess run("/usr/bin/script", {"-qec", command, "/dev/null"}, environment());
    EXPECT_EQ(run.wait(), 0) << run.out();
    EXPECT_NE(run.out().find("saved 2 of 2"), std::string::npos) << run.out();
    EXPECT_NE(run.out().rfind("\r\x1B[K"), std::string::npos) << run.out();
    EXPECT_EQ(pg::testing::TempFolder::Read(home.file("out.txt")),
              "saved\t" + server.url("/a.png") + "\t" + home.slashed() + "web/a.png\nsaved\t" +
                  server.url("/b.png") + "\t" + home.slashed() + "web/b.png\n");
}

// A page that loads, with a style sheet only the extraction fetches, held back until the test
// opens the gate: the run is inside its extraction when the signal comes.
TEST_F(CliProcessTest, sigtermAndSigintEndARunWhileItsFetchIsHeldBack) {
    for (const int signal : {SIGTERM, SIGINT}) {
        pg::testing::TestServer held; // one per run: its handler waits at this run's gate
        pg::testing::Gate gate;
        ServeText(held.server(), "/page.html",
                  "<html><body><p data-theme=\"held.css\">x</p></body></html>", "text/html");
        held.server().Get("/held.css", [&gate](const httplib::Request&, httplib::Response& res) {
            gate.wait();
            res.set_content("a{}", "text/css");
        });
        held.start();
        ChildProcess run(
            kProgram,
            {"extract", "pictures", held.url("/page.html"), "--folder", home.slashed() + "web"},
            environment());
        ASSERT_TRUE(gate.waitForArrival());
        run.signal(signal);
        EXPECT_EQ(run.wait(), 128 + signal) << "ended while the server still held the fetch";
        EXPECT_EQ(run.out(), "");
        EXPECT_NE(run.err().find(signal == SIGINT ? "interrupted" : "terminated"),
                  std::string::npos);
        gate.open();
    }
}

TEST_F(CliProcessTest, aFolderThatCannotBeWrittenExitsOneWithTheReason) {
    pg::testing::TempFolder::Write(home.file("plain-file"), "x");
    const std::string site = std::string(PG_SOURCE_DIR) + "/resources/site/index.html";
    ChildProcess run(kProgram, {"extract", "pictures", site, "--folder", home.file("plain-file")},
                     environment());
    EXPECT_EQ(run.wait(), 1);
    EXPECT_NE(run.err().find("cannot write into the folder"), std::string::npos) << run.err();
    EXPECT_EQ(run.out(), "");
}

TEST_F(CliProcessTest, itemsThatFailAreNamedAndExitThree) {
    ServeText(server.server(), "/ok.css", ".b{background:url(b.png)}", "text/css");
    const std::string page =
        servePage("<html><body><img src=\"a.gif\"><link rel=stylesheet href=\"gone.css\">"
                  "<link rel=stylesheet href=\"ok.css\"></body></html>");
    ChildProcess run(kProgram, {"extract", "pictures", page, "--folder", home.slashed() + "web"},
                     environment());
    EXPECT_EQ(run.wait(), 3) << run.err();
    EXPECT_EQ(run.out(), server.url("/a.gif") + "\n" + server.url("/b.png") + "\n");
    const std::string gone = server.url("/gone.css");
    EXPECT_NE(run.err().find("failed\t" + gone + "\t"), std::string::npos) << run.err();
    EXPECT_EQ(run.err().find(gone, run.err().find(gone) + 1), std::string::npos)
        << "the reason names the address again: " << run.err();
    EXPECT_EQ(run.err().find("ok.css"), std::string::npos) << run.err();
}

TEST_F(CliProcessTest, saveSavesEveryFoundPictureAndSaysHowEachWent) {
    ServeText(server.server(), "/a/x.png", Pic("first"), "image/png");
    ServeText(server.server(), "/b/x.png", Pic("second"), "image/png");
    ServeText(server.server(), "/notpic.jpg", "<html><body>a page</body></html>", "image/jpeg");
    const std::string page =
        servePage("<html><body><img src=\"a/x.png\"><img src=\"b/x.png\"><img src=\"gone.png\">"
                  "<img src=\"notpic.jpg\"></body></html>");
    const std::string web = home.slashed() + "web/";
    ChildProcess run(kProgram, {"save", "pictures", page, "--folder", web}, environment());
    EXPECT_EQ(run.wait(), 3) << run.err();
    const std::string out = run.out();
    // Each saved line pairs the address with the name it went to.
    EXPECT_NE(out.find("saved\t" + server.url("/a/x.png") + "\t" + web + "x.png\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("saved\t" + server.url("/b/x.png") + "\t" + web + "x (2).png\n"),
              std::string::npos)
        << out;
    const std::string gone = server.url("/gone.png");
    EXPECT_NE(out.find("failed\t" + gone + "\t"), std::string::npos) << out;
    EXPECT_EQ(out.find(gone, out.find(gone) + 1), std::string::npos)
        << "the reason names the address again: " << out;
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "x.png"), Pic("first"));
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "x (2).png"), Pic("second"));
    EXPECT_FALSE(std::filesystem::exists(web + "gone.png"));
    // Bytes that are no picture are not kept, whatever the name says.
    EXPECT_NE(out.find("skipped\t" + server.url("/notpic.jpg") + "\tnot a picture\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(std::filesystem::exists(web + "notpic.jpg"));

    ChildProcess text(kProgram, {"save", "text", page}, environment());
    EXPECT_EQ(text.wait(), 2) << "only pictures and Flash movies are saved";
}

// A server that turns away the agents on common bot block lists, and answers only what asks
// as a browser does: the style sheet fetched and the pictures saved speak as the browser.
// --json: a JSON object a line, naming the page of each item, and the outcome of each save.
TEST_F(CliProcessTest, jsonLinesNameEachItemsPageAndEachSavesOutcome) {
    ServeText(server.server(), "/x.png", Pic("picture"), "image/png");
    ServeText(server.server(), "/two.html", "<html><body><img src=y.gif></body></html>",
              "text/html");
    const std::string page =
        servePage("<html><body><img src=x.png><img src=gone.png></body></html>");
    const auto lines = [](const std::string& out) {
        std::vector<nlohmann::json> parsed;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            parsed.push_back(nlohmann::json::parse(line));
        return parsed;
    };
    ChildProcess extract(kProgram,
                         {"extract", "pictures", page, server.url("/two.html"), "--json",
                          "--folder", home.slashed() + "web"},
                         environment());
    EXPECT_EQ(extract.wait(), 0) << extract.err();
    EXPECT_EQ(lines(extract.out()),
              (std::vector<nlohmann::json>{
                  {{"page", page}, {"kind", "pictures"}, {"address", server.url("/x.png")}},
                  {{"page", page}, {"kind", "pictures"}, {"address", server.url("/gone.png")}},
                  {{"page", server.url("/two.html")},
                   {"kind", "pictures"},
                   {"address", server.url("/y.gif")}}}));

    const std::string web = home.slashed() + "saved/";
    ChildProcess save(kProgram, {"save", "pictures", page, "--json", "--folder", web},
                      environment());
    EXPECT_EQ(save.wait(), 3) << save.err();
    const auto outcomes = lines(save.out());
    ASSERT_EQ(outcomes.size(), 2u) << save.out();
    EXPECT_EQ(outcomes[0], (nlohmann::json{{"address", server.url("/x.png")},
                                           {"status", "saved"},
                                           {"path", web + "x.png"}}));
    EXPECT_EQ(outcomes[1]["address"], server.url("/gone.png"));
    EXPECT_EQ(outcomes[1]["status"], "failed");
    EXPECT_TRUE(outcomes[1].contains("reason"));
}

TEST_F(CliProcessTest, savesSpeakAsTheBrowserSoABotBlockingServerAnswers) {
    const auto browserOnly = [](const std::string& body, const std::string& type,
                                const std::string& accept) {
        return [body, type, accept](const httplib::Request& req, httplib::Response& res) {
            const std::string agent = req.get_header_value("User-Agent");
            if (agent.find("Indy Library") != std::string::npos ||
                agent.find("Chrome/") == std::string::npos ||
                req.get_header_value("Accept-Language") != "zh-CN,zh;q=0.9" ||
                req.get_header_value("Accept").rfind(accept, 0) != 0) {
                res.status = 403;
                return;
            }
            res.set_content(body, type);
        };
    };
    server.server().Get("/site.css",
                        browserOnly(".b{background:url(bg.png)}", "text/css", "text/css"));
    server.server().Get("/pic.png", browserOnly(Pic("picture"), "image/png", "image/"));
    server.server().Get("/bg.png", browserOnly(Pic("background"), "image/png", "image/"));
    const std::string page = servePage("<html><head><link rel=stylesheet href=site.css></head>"
                                       "<body><img src=pic.png></body></html>");
    const std::string web = home.slashed() + "web/";
    ChildProcess run(kProgram, {"save", "pictures", page, "--folder", web}, environment());
    EXPECT_EQ(run.wait(), 0) << run.out() << run.err();
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "pic.png"), Pic("picture"));
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "bg.png"), Pic("background"));
}

// Hotlink protection: each picture answers only with the Referer the browser would send, the
// page's address for the page's pictures, the style sheet's for its pictures, and only the
// origin across origins ("localhost" is another origin than "127.0.0.1").
TEST_F(CliProcessTest, savesSendTheRefererTheBrowserWould) {
    std::string page, sheet, origin, markup;
    const auto onlyFrom = [](const std::string* referer, std::string body) {
        return [referer, body](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Referer") != *referer) {
                res.status = 403;
                return;
            }
            res.set_content(body, "image/png");
        };
    };
    server.server().Get("/hot.png", onlyFrom(&page, Pic("page's")));
    server.server().Get("/css/sheet.png", onlyFrom(&sheet, Pic("sheet's")));
    server.server().Get("/cross.png", onlyFrom(&origin, Pic("cross")));
    ServeText(server.server(), "/css/site.css", ".a{background:url(sheet.png)}", "text/css");
    server.server().Get("/page.html", [&markup](const httplib::Request&, httplib::Response& res) {
        res.set_content(markup, "text/html");
    });
    server.start();
    page = server.url("/page.html");
    sheet = server.url("/css/site.css");
    origin = server.url("/");
    const std::string cross = "http://localhost:" + std::to_string(server.port()) + "/cross.png";
    markup = "<html><head><link rel=stylesheet href=css/site.css></head><body>"
             "<img src=hot.png><img src=\"" +
             cross + "\"></body></html>";
    const std::string web = home.slashed() + "web/";
    ChildProcess run(kProgram, {"save", "pictures", page, "--folder", web}, environment());
    EXPECT_EQ(run.wait(), 0) << run.out() << run.err();
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "hot.png"), Pic("page's"));
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "sheet.png"), Pic("sheet's"));
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "cross.png"), Pic("cross"));
}

// A logged-in page: the page sets an HttpOnly cookie, its script another; the style sheet, the
// frame and the pictures answer only with the cookies the browser holds.
TEST_F(CliProcessTest, savesCarryTheCookiesThePageSet) {
    const auto withCookies = [](std::string body, std::string type) {
        return [body, type](const httplib::Request& req, httplib::Response& res) {
            const std::string cookies = req.get_header_value("Cookie");
            if (cookies.find("sid=s1") == std::string::npos ||
                cookies.find("js=j2") == std::string::npos) {
                res.status = 403;
                return;
            }
            res.set_content(body, type);
        };
    };
    server.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "sid=s1; Path=/; HttpOnly");
        res.set_content("<html><head><script>document.cookie = 'js=j2; path=/';</script>"
                        "<link rel=stylesheet href=site.css></head><body>"
                        "<img src=pic.png><iframe src=frame.html></iframe></body></html>",
                        "text/html");
    });
    server.server().Get("/site.css", withCookies(".b{background:url(bg.png)}", "text/css"));
    server.server().Get(
        "/frame.html", withCookies("<html><body><img src=inframe.png></body></html>", "text/html"));
    for (const char* name : {"pic", "bg", "inframe"})
        server.server().Get(std::string("/") + name + ".png",
                            withCookies(Pic(std::string(name) + " picture"), "image/png"));
    server.start();
    const std::string web = home.slashed() + "web/";
    ChildProcess run(kProgram, {"save", "pictures", server.url("/page.html"), "--folder", web},
                     environment());
    EXPECT_EQ(run.wait(), 0) << run.out() << run.err();
    for (const char* name : {"pic", "bg", "inframe"})
        EXPECT_EQ(pg::testing::TempFolder::Read(web + name + ".png"),
                  Pic(std::string(name) + " picture"));
}

// A page behind a login answers 403 without the session's cookie; a cookies.txt lets the
// browser and the saves in. A file that is no cookie file is bad use, its line named.
TEST_F(CliProcessTest, aCookieFileLetsThePagesAndTheirSavesIn) {
    const auto loggedIn = [](std::string body, std::string type) {
        return [body, type](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Cookie").find("login=ok") == std::string::npos) {
                res.status = 403;
                return;
            }
            res.set_content(body, type);
        };
    };
    // The second picture comes from another site: the same server under its other name.
    server.server().Get(
        "/private.html", [this, loggedIn](const httplib::Request& req, httplib::Response& res) {
            loggedIn("<html><body><img src=private.png><img src=http://localhost:" +
                         std::to_string(server.port()) + "/cross.png></body></html>",
                     "text/html")(req, res);
        });
    server.server().Get("/private.png", loggedIn(Pic("private picture"), "image/png"));
    server.server().Get("/cross.png", loggedIn(Pic("cross-site picture"), "image/png"));
    server.start();
    const std::string page = server.url("/private.html");
    const std::string web = home.slashed() + "web/";

    ChildProcess without(kProgram, {"save", "pictures", page, "--folder", web}, environment());
    EXPECT_EQ(without.wait(), 1) << "the page itself is refused";

    const std::string cookies = home.slashed() + "cookies.txt";
    std::ofstream(cookies) << "# Netscape HTTP Cookie File\n"
                           << "#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tlogin\tok\n"
                           << "localhost\tFALSE\t/\tFALSE\t0\tlogin\tok\n";
    ChildProcess with(kProgram, {"save", "pictures", page, "--folder", web, "--cookies", cookies},
                      environment());
    EXPECT_EQ(with.wait(), 0) << with.out() << with.err();
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "private.png"), Pic("private picture"));
    // A cookie of the file goes wherever its host is asked, as with curl or wget.
    EXPECT_EQ(pg::testing::TempFolder::Read(web + "cross.png"), Pic("cross-site picture"));

    std::ofstream(cookies) << "# Netscape HTTP Cookie File\n\n127.0.0.1 FALSE / FALSE 0 a b\n";
    ChildProcess bad(kProgram, {"extract", "pictures", page, "--cookies", cookies}, environment());
    EXPECT_EQ(bad.wait(), 2);
    EXPECT_NE(bad.err().find("cookies.txt: line 3: "), std::string::npos) << bad.err();
    ChildProcess missing(kProgram,
                         {"extract", "pictures", page, "--cookies", home.slashed() + "none.txt"},
                         environment());
    EXPECT_EQ(missing.wait(), 2) << missing.err();
}

// The browser engine's start-up chatter stays off standard error unless asked for.
TEST_F(CliProcessTest, aRunThatGoesWellSaysNothingOnStandardError) {
    const std::string page = "file://" + std::string(PG_SOURCE_DIR) + "/resources/site/index.html";
    ChildProcess quiet(kProgram, {"extract", "text", page}, environment());
    EXPECT_EQ(quiet.wait(), 0);
    EXPECT_NE(quiet.out(), "");
    EXPECT_EQ(quiet.err(), "");
    ChildProcess verbose(kProgram, {"extract", "text", page, "--verbose"}, environment());
    EXPECT_EQ(verbose.wait(), 0);
    EXPECT_NE(verbose.err(), "") << "the engine speaks when asked to";
}

TEST_F(CliProcessTest, pageTextCannotDriveTheTerminal) {
    const std::string page =
        servePage("<html><head><meta charset=utf-8><title>t</title></head><body>"
                  "red &#27;[31mALERT&#27;[0m &#27;]0;owned&#7; end</body></html>");
    ChildProcess run(kProgram, {"extract", "text", page}, environment());
    EXPECT_EQ(run.wait(), 0) << run.err();
    EXPECT_EQ(run.out(), "t\nred ALERT  end\n");
}

TEST_F(CliProcessTest, scriptDialogsOnLoadDoNotHangTheCommandLine) {
    const std::string page =
        servePage("<html><body><script>alert('a'); confirm('c'); prompt('p');</script>"
                  "<img src=\"x.gif\"></body></html>");
    ChildProcess run(kProgram, {"extract", "pictures", page, "--folder", home.slashed() + "web"},
                     environment());
    EXPECT_EQ(run.wait(), 0) << run.err();
    EXPECT_EQ(run.out(), server.url("/x.gif") + "\n");
}

#endif
