// A crawl of a served site of 101 pages (a start page, 10 section pages, 9 pages under each)
// with --save, against `wget -r -l 2 -p` on the same site, in one run. Every answer comes
// after 20 ms, like a distant site's. Each page has two plain pictures, a srcset of two, a
// picture a lazy loader sets from data-src and one a script adds: what a browser sees and a
// fetcher of markup partly does not.
//
// WaitingForASlowPage: the CPU the crawl's process uses while, with --jobs 1, a page that takes
// 3 s to answer runs and the next page of its host is due: it should sleep until the page
// ends, not poll.
//
//   build/bench/crawl_bench

#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "support/tiny_png.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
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

std::atomic<int> g_linkedPagesAsked{0}; // slow pages but the first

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
        s->server().Get(R"(/slow/(\d+)\.html)",
                        [](const httplib::Request& req, httplib::Response& res) {
                            if (req.matches[1].str() != "0")
                                ++g_linkedPagesAsked;
                            std::this_thread::sleep_for(std::chrono::seconds(3));
                            std::string links;
                            for (int i = 1; i <= 2000; ++i)
                                links += "<a href=/slow/" + std::to_string(i) + ".html>.</a>";
                            res.set_content(links, "text/html");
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

// CPU time of the whole process so far, in nanoseconds, and how often its main thread has
// gone to sleep and woken again.
struct ProcessTimes {
    double cpuNs = 0;
    double mainThreadWakeups = 0;
};

// Whether the process has ended (a zombie waiting to be reaped counts).
bool Ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t after = text.rfind(')');
    return after == std::string::npos || after + 2 >= text.size() || text[after + 2] == 'Z';
}

ProcessTimes TimesOf(int pid) {
    ProcessTimes times;
    const std::string proc = "/proc/" + std::to_string(pid);
    // The sum over its threads: each thread's schedstat starts with its time on a CPU.
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0;
        if (schedstat >> ns)
            times.cpuNs += ns;
    }
    std::ifstream status(proc + "/task/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("voluntary_ctxt_switches:"))
            times.mainThreadWakeups = std::stod(line.substr(line.find(':') + 1));
    }
    return times;
}

void WaitingForASlowPage(benchmark::State& state) {
    pg::testing::TempFolder home;
    const std::vector<std::string> environment = {"HOME=" + home.slashed(),
                                                  "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                                                  "QT_QPA_PLATFORM=offscreen"};
    double share = 0, wakeups = 0;
    for (auto _ : state) {
        pg::testing::TempFolder folder;
        const int before = g_linkedPagesAsked;
        pg::testing::ChildProcess tool(kProgram,
                                       {"crawl", "pictures", Server().url("/slow/0.html"),
                                        "--depth", "1", "--delay", "500", "--jobs", "1",
                                        "--max-pages", "3", "--folder", folder.path().string()},
                                       environment);
        while (g_linkedPagesAsked < before + 1) {
            if (Ended(tool.pid())) {
                tool.wait();
                std::cerr << "exit " << tool.wait() << ": " << tool.out() << tool.err();
                state.SkipWithError("the crawl ended before its second page");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The second page answers 3 s after it was asked for; the third is due after 0.5 s.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const ProcessTimes from = TimesOf(tool.pid());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const ProcessTimes to = TimesOf(tool.pid());
        share = 100.0 * (to.cpuNs - from.cpuNs) / 1.5e9;
        wakeups = (to.mainThreadWakeups - from.mainThreadWakeups) / 1.5;
        tool.wait();
    }
    state.counters["cpu_percent_while_waiting"] = share;
    state.counters["main_thread_wakeups_a_second"] = wakeups;
}

} // namespace

BENCHMARK(WaitingForASlowPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PageGleanerCrawl)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(WgetRecursive)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
