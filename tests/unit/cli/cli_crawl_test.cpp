// pagegleaner-cli crawl over a served site of four levels: depth, scope, robots.txt, links
// never followed, each page fetched once, and a stopped crawl resumed from its state.

#include "support/child_process.h"
#include "support/gate.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "support/tiny_png.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#ifdef PG_WITH_BROWSER

using pg::testing::ChildProcess;
using pg::testing::TempFolder;

namespace {

const std::string kPng = pg::testing::TinyPng();

// Four levels with a picture each, a loop back to the start, a folder robots.txt forbids, a
// file, a logout link, a text that is no page, another host and a page that never answers.
class CrawlSite {
public:
    CrawlSite() {
        page("/index.html", "l0",
             "<a href=/l1/a.html>a</a> <a href='/l1/b.html#top'>b</a>"
             "<a href=/private/secret.html>secret</a> <a href=/files/data.zip>zip</a>"
             "<a href=/account/logout>Log out</a> <a href=/l1/plain>plain</a>"
             "<a href=OTHER/other.html>elsewhere</a> <a href=SILENT>silent</a>"
             "<a href=/l1/slow.html>slow</a>");
        // Two pictures of one name on two pages.
        page("/l1/a.html", "l1a",
             "<img src=/img/l0.png><img src=/img/a/logo.png><a href=/l2/c.html>c</a>"
             "<a href=/index.html>home</a>");
        page("/l1/b.html", "l1b", "<img src=/img/b/logo.png><a href=/l2/c.html>c</a>");
        page("/l2/c.html", "l2", "<a href=/l3/d.html>d</a>");
        page("/l3/d.html", "l3", "");
        page("/private/secret.html", "secret", "");
        page("/account/logout", "bye", "");
        page("/other.html", "other", "<a href=HERE/l3/d.html>d</a>");
        // Reached only from its own start page: a link that redirects to another host.
        page("/moving.html", "moving", "<a href=/l1/moved>moved</a>");
        m_server.server().Get("/l1/moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(m_server.port()) + "/other.html");
        });
        // Answers only when the site goes, whatever the crawl's time limit.
        m_server.server().Get("/l1/slow.html", [gate = m_neverAnswered](const httplib::Request&,
                                                                        httplib::Response& res) {
            gate->wait();
            res.set_content("<img src=/img/slow.png>", "text/html");
        });
        m_server.server().Get("/l1/plain", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("no page", "text/plain");
        });
        m_server.server().Get("/files/data.zip",
                              [](const httplib::Request&, httplib::Response& res) {
                                  res.set_content("PK", "application/zip");
                              });
        m_server.server().Get(R"(/img/(\w+)\.png)",
                              [](const httplib::Request& req, httplib::Response& res) {
                                  // Each picture its own bytes after the end of the PNG.
                                  res.set_content(kPng + req.matches[1].str(), "image/png");
                              });
        m_server.server().Get(R"(/img/(\w)/logo\.png)",
                              [](const httplib::Request& req, httplib::Response& res) {
                                  res.set_content(kPng + req.matches[1].str(), "image/png");
                              });
        // A gallery whose pictures can be held back, so a save can be stopped half way: the
        // browser's own request for a picture goes through, the save's after it waits.
        page("/gallery.html", "g0",
             "<img src=/held/1.png><img src=/held/2.png><img src=/held/3.png>");
        m_server.server().Get(R"(/held/(\d)\.png)",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  if (const auto gate = heldBy(req.path))
                                      gate->wait();
                                  res.set_content(kPng + req.matches[1].str(), "image/png");
                              });
        m_server.server().Get("/robots.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("User-agent: *\nDisallow: /private/\n", "text/plain");
        });
        m_server.server().set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            ++m_fetched[req.get_header_value("Host").starts_with("localhost") ? "localhost"
                                                                              : req.path];
        });
        m_server.start();
    }

    std::string url(const std::string& path) const { return m_server.url(path); }

    ~CrawlSite() { m_neverAnswered->open(); } // so the server can stop

    // How often each path was asked for ("localhost" for any request to the other host).
    std::map<std::string, int> fetched() {
        std::lock_guard lock(m_mutex);
        return m_fetched;
    }
    void forget() {
        std::lock_guard lock(m_mutex);
        m_fetched.clear();
    }
    // Holds the gallery's pictures back at a gate until release().
    std::shared_ptr<pg::testing::Gate> hold() {
        std::lock_guard lock(m_mutex);
        m_heldAsked.clear();
        return m_gate = std::make_shared<pg::testing::Gate>();
    }
    void release() {
        std::lock_guard lock(m_mutex);
        if (m_gate)
            m_gate->open();
        m_gate.reset();
    }

private:
    std::shared_ptr<pg::testing::Gate> heldBy(const std::string& path) {
        std::lock_guard lock(m_mutex);
        return m_gate && ++m_heldAsked[path] > 1 ? m_gate : nullptr;
    }

    void page(const std::string& path, const std::string& picture, const std::string& links) {
        m_server.server().Get(path, [this, picture, links](const httplib::Request&,
                                                           httplib::Response& res) {
            std::string markup = "<!doctype html><title>" + picture + "</title><img src=/img/" +
                                 picture + ".png>" + links;
            for (auto [mark, address] :
                 {std::pair<std::string, std::string>("OTHER", "http://localhost:" +
                                                                   std::to_string(m_server.port())),
                  {"SILENT", m_silent.url("/never.html")},
                  {"HERE", m_server.url("")}}) {
                if (const size_t at = markup.find(mark); at != std::string::npos)
                    markup.replace(at, mark.size(), address);
            }
            res.set_content(markup, "text/html");
        });
    }

    // In this order, so the server and its handlers end before what they use.
    std::shared_ptr<pg::testing::Gate> m_neverAnswered = std::make_shared<pg::testing::Gate>();
    std::mutex m_mutex;
    std::map<std::string, int> m_fetched;
    std::shared_ptr<pg::testing::Gate> m_gate;
    std::map<std::string, int> m_heldAsked; // requests for each held picture since hold()
    pg::testing::SilentServer m_silent;
    pg::testing::TestServer m_server;
};

class CliCrawlTest : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string out;
        std::string err;
    };

    std::unique_ptr<ChildProcess> start(std::vector<std::string> options,
                                        const std::string& page = "/index.html",
                                        const std::string& folder = "web") {
        // A limit no working page comes near; the page that never answers reaches it.
        std::vector<std::string> args = {"crawl", "pictures", site.url(page),         "--timeout",
                                         "10",    "--folder", home.slashed() + folder};
        args.insert(args.end(), options.begin(), options.end());
        return std::make_unique<ChildProcess>(
            PG_CLI_PROGRAM, args,
            std::vector<std::string>{"HOME=" + home.slashed(),
                                     "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                                     "QT_QPA_PLATFORM=offscreen"});
    }

    Result crawl(std::vector<std::string> options, const std::string& from = "/index.html",
                 const std::string& folder = "web") {
        const auto process = start(std::move(options), from, folder);
        const int code = process->wait();
        return {code, process->out(), process->err()};
    }

    // The files of a folder under home, by name, with their bytes.
    std::map<std::string, std::string> files(const std::string& folder) {
        std::map<std::string, std::string> named;
        for (const auto& entry : std::filesystem::directory_iterator(home.slashed() + folder))
            named[entry.path().filename().string()] = TempFolder::Read(entry.path().string());
        return named;
    }

    // The pictures' file names in the lines, whatever page names them.
    static std::set<std::string> Pictures(const std::string& out) {
        std::set<std::string> names;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const size_t slash = line.rfind('/');
            names.insert(line.substr(slash + 1));
        }
        return names;
    }

    static std::set<std::string> Lines(const std::string& out) {
        std::set<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.insert(line);
        return lines;
    }

    CrawlSite site;
    TempFolder home;
};

TEST_F(CliCrawlTest, depthGivesThePicturesOfEachLevelAndNothingOutOfBoundsIsFetched) {
    struct Case {
        const char* depth;
        std::set<std::string> pictures;
    } cases[] = {
        {"0", {"l0.png"}},
        {"1", {"l0.png", "l1a.png", "l1b.png", "logo.png"}},
        {"2", {"l0.png", "l1a.png", "l1b.png", "logo.png", "l2.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        site.forget();
        const Result run = crawl({"--depth", c.depth});
        EXPECT_EQ(Pictures(run.out), c.pictures) << run.out << run.err;
        const auto fetched = site.fetched();
        for (const auto& [path, times] : fetched) {
            if (!path.starts_with("/img/")) {
                EXPECT_EQ(times, 1) << path << " fetched more than once";
            }
        }
        for (const char* never :
             {"/private/secret.html", "/account/logout", "/files/data.zip", "localhost"})
            EXPECT_EQ(fetched.count(never), 0u) << never;
        EXPECT_EQ(fetched.count("/robots.txt"), 1u);
    }
    // The page that answers too late timed out, and the server that never answers had no
    // page fetched, and each said so.
    const Result run = crawl({"--depth", "1"});
    EXPECT_EQ(run.code, 3);
    EXPECT_NE(run.err.find(site.url("/l1/slow.html") + "\ttimed out"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("robots.txt\tcannot be had"), std::string::npos) << run.err;
    // Each line names the first page that listed the picture.
    EXPECT_NE(run.out.find(site.url("/index.html") + "\t" + site.url("/img/l0.png")),
              std::string::npos)
        << run.out;
}

TEST_F(CliCrawlTest, aRedirectOutOfScopeIsNeitherExtractedNorFollowed) {
    const Result run = crawl({"--depth", "2"}, "/moving.html");
    EXPECT_EQ(Pictures(run.out), std::set<std::string>{"moving.png"}) << run.out << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(
        run.err.find(site.url("/l1/moved") + "\tleft the crawl's scope for http://localhost:"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(site.fetched().count("/l3/d.html"), 0u) << "a link of the other host's page";
}

TEST_F(CliCrawlTest, aStoppedCrawlResumedFromItsStateEndsAsOneNeverStopped) {
    const Result whole = crawl({"--depth", "3"});
    const std::string state = home.file("crawl.jsonl");
    const Result first = crawl({"--depth", "3", "--state", state, "--max-pages", "2"});
    std::set<std::string> pagesNamed;
    for (const auto& line : Lines(first.out))
        pagesNamed.insert(line.substr(0, line.find('\t')));
    EXPECT_EQ(pagesNamed.size(), 2u) << first.out;
    EXPECT_LT(Lines(first.out).size(), Lines(whole.out).size());
    site.forget();
    const Result rest = crawl({"--depth", "3", "--state", state});
    std::set<std::string> resumed = Lines(first.out);
    for (const auto& line : Lines(rest.out)) {
        EXPECT_EQ(resumed.count(line), 0u) << "printed twice: " << line;
        resumed.insert(line);
    }
    EXPECT_EQ(resumed, Lines(whole.out));
    EXPECT_EQ(site.fetched().count("/index.html"), 0u) << "the start page was done already";
    // A crawl run again on a finished state does nothing.
    EXPECT_EQ(crawl({"--depth", "3", "--state", state}).out, "");
}

TEST_F(CliCrawlTest, savingTheSameCrawlTwiceWritesNothingNew) {
    const Result first = crawl({"--depth", "2", "--save"});
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(home.slashed() + "web"))
        files.insert(entry.path().filename().string());
    // The two logos of two pages keep apart, as in one page's save.
    EXPECT_EQ(files, (std::set<std::string>{"l0.png", "l1a.png", "l1b.png", "l2.png", "logo.png",
                                            "logo (2).png"}))
        << first.out << first.err;
    const Result second = crawl({"--depth", "2", "--save"});
    for (const auto& line : Lines(second.out))
        EXPECT_TRUE(line.starts_with("same\t")) << line;
    EXPECT_EQ(Lines(second.out).size(), 6u);
}

// A crawl stopped while a page's pictures are being saved saves them when it goes on, under
// the names and in the folder the whole crawl gives them: the page's title is kept for them.
TEST_F(CliCrawlTest, aCrawlStoppedWhileSavingSavesTheRestWhenResumed) {
    const std::vector<std::string> naming = {"--depth", "0",      "--save",         "--folders",
                                             "page",    "--name", "{page}-{n}{ext}"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), naming.begin(), naming.end());
        return more;
    };
    const Result whole = crawl(naming, "/gallery.html", "whole");
    EXPECT_EQ(files("whole/g0"), (std::map<std::string, std::string>{{"g0-1.png", kPng + "g0"},
                                                                     {"g0-2.png", kPng + "1"},
                                                                     {"g0-3.png", kPng + "2"},
                                                                     {"g0-4.png", kPng + "3"}}))
        << whole.out << whole.err;

    const std::string state = home.file("crawl.jsonl");
    const auto gate = site.hold();
    {
        const auto stopped = start(with({"--state", state}), "/gallery.html", "resumed");
        ASSERT_TRUE(gate->waitForArrival()) << "the save began";
        stopped->signal(SIGINT);
        stopped->wait();
    }
    site.release();
    const Result rest = crawl(with({"--state", state}), "/gallery.html", "resumed");
    EXPECT_EQ(rest.code, 0) << rest.err;
    EXPECT_EQ(files("resumed/g0"), files("whole/g0")) << rest.out << rest.err;
    // Every outcome is in the state now: a further run saves nothing.
    EXPECT_EQ(crawl(with({"--state", state}), "/gallery.html", "resumed").out, "");
}

// A page whose server is busy is loaded again when the server's wait is over; meanwhile the
// crawl goes on with the pages it may start.
TEST_F(CliCrawlTest, aBusyPageIsLoadedAgain) {
    pg::testing::TestServer busy;
    std::mutex mutex;
    std::map<std::string, int> asked;
    busy.server().Get(R"(/(\w)\.html)", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string page = req.matches[1].str();
        int times;
        {
            std::lock_guard lock(mutex);
            times = ++asked[page];
        }
        if (page == "a" && times == 1) {
            res.status = 503;
            res.set_content("<p>busy</p>", "text/html");
            return;
        }
        res.set_content("<img src=/" + page + ".png>", "text/html");
    });
    busy.start();
    const auto process = std::make_unique<ChildProcess>(
        PG_CLI_PROGRAM,
        std::vector<std::string>{"crawl", "pictures", busy.url("/a.html"), busy.url("/b.html"),
                                 "--depth", "0", "--timeout", "30"},
        std::vector<std::string>{"HOME=" + home.slashed(), "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(process->wait(), 0) << process->err();
    EXPECT_EQ(Pictures(process->out()), (std::set<std::string>{"a.png", "b.png"}))
        << process->out() << process->err();
    EXPECT_EQ(process->err(), "");
    std::lock_guard lock(mutex);
    EXPECT_EQ(asked["a"], 2);
    EXPECT_EQ(asked["b"], 1);
}

TEST_F(CliCrawlTest, badWords) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"crawl", "text", "http://127.0.0.1/"},
          {"crawl", "pictures", "file:///tmp/x.html"},
          {"crawl", "pictures", "http://127.0.0.1/", "--scope", "world"},
          {"crawl", "pictures", "http://127.0.0.1/", "--depth", "-1"},
          {"crawl", "pictures"}}) {
        ChildProcess process(PG_CLI_PROGRAM, words, {"HOME=" + home.slashed()});
        EXPECT_EQ(process.wait(), 2) << words.back();
    }
}

} // namespace

#endif
