// A crawl of a served site of 101 pages (a start page, 10 section pages, 9 pages under each)
// with --save, against `wget -r -l 2 -p` on the same site, in one run. Every answer comes
// after 20 ms, like a distant site's. Each page has two plain pictures, a srcset of two, a
// picture a lazy loader sets from data-src and one a script adds: what a browser sees and a
// fetcher of markup partly does not.
//
//   build/bench/crawl_bench

#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "support/tiny_png.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kSections = 10;
constexpr int kPagesASection = 9;
constexpr int kPicturesAPage = 6;
constexpr auto kDelay = std::chrono::milliseconds(20);
const std::string kProgram = std::string(PG_PROGRAM_DIR) + "/pagegleaner-cli";

// A valid 1×1 PNG with the picture's name after its end, so no two are the same file.
std::string Picture(const std::string& name) {
    std::string bytes = pg::testing::TinyPng();
    bytes += name;
    bytes.resize(8 * 1024, '\0');
    return bytes;
}

// Page 0 links to the sections 1 to 10; section s to its pages s*10+1 to s*10+9.
std::string Page(int n) {
    const std::string id = std::to_string(n);
    std::ostringstream page;
    page << "<!doctype html><html><head><title>Page " << id << "</title></head><body>"
         << "<img src=/img/" << id << "-a.png><img src=/img/" << id << "-b.png>"
         << "<img src=/img/" << id << "-s1.png srcset='/img/" << id << "-s1.png 1x, /img/" << id
         << "-s2.png 2x'>"
         << "<img class=lazy data-src=/img/" << id << "-lazy.png>"
         << "<div id=more></div>"
         << "<script>document.querySelectorAll('img.lazy').forEach(function (i) {"
         << " i.src = i.dataset.src; });"
         << "var p = new Image(); p.src = '/img/" << id << "-js.png';"
         << " document.getElementById('more').appendChild(p);</script>";
    std::vector<int> links;
    if (n == 0) {
        for (int s = 1; s <= kSections; ++s)
            links.push_back(s);
    } else if (n <= kSections) {
        for (int p = 1; p <= kPagesASection; ++p)
            links.push_back(n * 10 + p);
        links.push_back(0);
    }
    for (int link : links)
        page << "<a href=/page/" << link << ".html>page " << link << "</a> ";
    page << "</body></html>";
    return page.str();
}

pg::testing::TestServer& Server() {
    static pg::testing::TestServer* server = [] {
        auto* s = new pg::testing::TestServer();
        s->server().new_task_queue = [] { return new httplib::ThreadPool(32); };
        s->server().set_tcp_nodelay(true);
        s->server().Get(R"(/page/(\d+)\.html)",
                        [](const httplib::Request& req, httplib::Response& res) {
                            std::this_thread::sleep_for(kDelay);
                            res.set_content(Page(std::stoi(req.matches[1].str())), "text/html");
                        });
        s->server().Get(R"(/img/([\w-]+)\.png)",
                        [](const httplib::Request& req, httplib::Response& res) {
                            std::this_thread::sleep_for(kDelay);
                            res.set_content(Picture(req.matches[1].str()), "image/png");
                        });
        s->start();
        return s;
    }();
    return *server;
}

size_t CountPictures(const std::filesystem::path& folder) {
    size_t pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        pictures += entry.path().extension() == ".png";
    return pictures;
}

void Run(benchmark::State& state, const std::string& program,
         const std::function<std::vector<std::string>(const std::string& folder)>& arguments) {
    pg::testing::TempFolder home;
    const std::vector<std::string> environment = {"HOME=" + home.slashed(),
                                                  "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                                                  "QT_QPA_PLATFORM=offscreen"};
    size_t pictures = 0;
    for (auto _ : state) {
        pg::testing::TempFolder folder;
        pg::testing::ChildProcess tool(program, arguments(folder.path().string()), environment);
        if (const int code = tool.wait(); code != 0 && code != 8) { // wget: 8 for some 404s
            std::cerr << program << " failed (" << code << "): " << tool.err() << "\n";
            std::abort();
        }
        state.PauseTiming();
        pictures = CountPictures(folder.path());
        state.ResumeTiming();
    }
    state.counters["pages"] = 1 + kSections + kSections * kPagesASection;
    state.counters["pictures_on_pages"] =
        (1 + kSections + kSections * kPagesASection) * kPicturesAPage;
    state.counters["pictures_saved"] = static_cast<double>(pictures);
}

void PageGleanerCrawl(benchmark::State& state) {
    Run(state, kProgram, [](const std::string& folder) {
        return std::vector<std::string>{"crawl",    "pictures", Server().url("/page/0.html"),
                                        "--depth",  "2",        "--save",
                                        "--folder", folder};
    });
}

void WgetRecursive(benchmark::State& state) {
    const std::string wget = pg::testing::FindProgram("wget");
    if (wget.empty()) {
        state.SkipWithError("wget is not installed; scripts/setup-deps installs it");
        return;
    }
    Run(state, wget, [](const std::string& folder) {
        return std::vector<std::string>{"-q", "-r", "-l",   "2",
                                        "-p", "-P", folder, Server().url("/page/0.html")};
    });
}

} // namespace

BENCHMARK(PageGleanerCrawl)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(WgetRecursive)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
