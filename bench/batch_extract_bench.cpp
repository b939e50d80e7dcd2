// Picture extraction from 40 served pages: one batch run of pagegleaner-cli against `wget -p`
// and against a puppeteer-core script over Debian's Chromium (bench/peers, installed by
// bench/peers/setup alone) at the same number of pages at once, on the same pages, one after
// the other, in one run. Also one page alone, which is mostly
// the browser engine's start. The server answers each request at once, or after a delay like
// that of a distant site (the benchmark's argument, in ms). BatchMemory runs the batch again to
// count the memory its process tree holds page by page, which only root can read.
//
//   build/bench/batch_extract_bench

#include "process_tree.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "support/tiny_png.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace {

using pg::bench::TreeMemory;
using pg::bench::TreeMemoryOf;

constexpr int kPages = 40;
constexpr int kPlainPictures = 6; // <img src> a page; besides them a srcset of two, three
                                  // style-sheet backgrounds and an inline one
constexpr size_t kPictureBytes = 20 * 1024;
const std::string kProgram = std::string(PG_PROGRAM_DIR) + "/pagegleaner-cli";

std::chrono::milliseconds g_delay{0};

// A valid 1×1 PNG, padded after its end to the picture size: browsers decode it, and every
// tool downloads the same bytes.
std::string Picture() {
    std::string bytes = pg::testing::TinyPng();
    bytes.resize(kPictureBytes, '\0');
    return bytes;
}

std::string Page(const std::string& n) {
    std::ostringstream page;
    page << "<!doctype html><html><head><title>Page " << n << "</title>"
         << "<link rel=stylesheet href=\"/css/" << n << ".css\"></head><body><h1>Page " << n
         << "</h1>";
    for (int i = 0; i < kPlainPictures; ++i)
        page << "<p>Text " << i << " <img src=\"/img/" << n << "-" << i << ".png\" alt=\"\"></p>";
    page << "<img srcset=\"/img/" << n << "-s1.png 1x, /img/" << n << "-s2.png 2x\" alt=\"\">"
         << "<div class=a>a</div><div class=b>b</div><div class=c>c</div>"
         << "<div style=\"background-image:url(/img/" << n << "-inline.png)\">d</div>"
         << "</body></html>";
    return page.str();
}

std::string StyleSheet(const std::string& n) {
    std::ostringstream css;
    for (const char* name : {"a", "b", "c"})
        css << "." << name << "{background:url(../img/" << n << "-" << name << ".png)}\n";
    return css.str();
}

pg::testing::TestServer& Server() {
    static pg::testing::TestServer* server = [] {
        auto* s = new pg::testing::TestServer();
        s->server().new_task_queue = [] { return new httplib::ThreadPool(32); };
        // Without it, a header and its body leave in two packets and a client that waits for
        // the body loses a delayed acknowledgement (about 40 ms) on every file.
        s->server().set_tcp_nodelay(true);
        auto delayed = [](auto make, const char* type) {
            return [make, type](const httplib::Request& req, httplib::Response& res) {
                std::this_thread::sleep_for(g_delay);
                res.set_content(make(req.matches[1].str()), type);
            };
        };
        s->server().Get(R"(/page/(\d+)\.html)", delayed(Page, "text/html"));
        s->server().Get(R"(/css/(\d+)\.css)", delayed(StyleSheet, "text/css"));
        s->server().Get(R"(/img/([\w-]+)\.png)",
                        delayed([](const std::string&) { return Picture(); }, "image/png"));
        s->start();
        return s;
    }();
    return *server;
}

// The list file of the pages' addresses, one a line.
std::string WriteList(const pg::testing::TempFolder& folder, int pages) {
    const std::string list = folder.file("pages.txt");
    std::ofstream out(list);
    for (int i = 0; i < pages; ++i)
        out << Server().url("/page/" + std::to_string(i) + ".html") << "\n";
    return list;
}

void Run(benchmark::State& state, int pages, const std::string& program,
         const std::function<std::vector<std::string>(const std::string& list,
                                                      const std::string& folder)>& arguments,
         const std::function<void(const pg::testing::ChildProcess&,
                                  const pg::testing::TempFolder&)>& check,
         bool distinct = false) {
    g_delay = std::chrono::milliseconds(state.range(0));
    pg::testing::TempFolder home;
    const std::string list = WriteList(home, pages);
    const std::vector<std::string> environment = {"HOME=" + home.slashed(),
                                                  "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                                                  "QT_QPA_PLATFORM=offscreen"};
    std::chrono::steady_clock::duration spent{};
    // Of the whole process tree, sampled every 50 ms (proportional: 250 ms; distinct: as
    // often as a walk allows, in a run of its own as it slows the run down).
    TreeMemory peak;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        pg::testing::TempFolder folder;
        pg::testing::ChildProcess tool(program, arguments(list, folder.path().string()),
                                       environment);
        std::atomic<bool> ended{false};
        std::thread sampler([&] {
            for (int tick = 0; !ended; ++tick) {
                const TreeMemory now =
                    TreeMemoryOf(tool.pid(), distinct || tick % 5 == 0, distinct);
                peak.residentKiB = std::max(peak.residentKiB, now.residentKiB);
                peak.proportionalKiB = std::max(peak.proportionalKiB, now.proportionalKiB);
                peak.distinctKiB = std::max(peak.distinctKiB, now.distinctKiB);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        const int code = tool.wait();
        ended = true;
        sampler.join();
        if (code != 0) {
            std::cerr << program << " failed: " << tool.err() << "\n";
            std::abort();
        }
        spent += std::chrono::steady_clock::now() - started;
        state.PauseTiming();
        check(tool, folder);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["peak_tree_MB"] = static_cast<double>(peak.residentKiB) / 1024.0;
    state.counters["peak_tree_pss_MB"] = static_cast<double>(peak.proportionalKiB) / 1024.0;
    if (distinct)
        state.counters["peak_tree_distinct_MB"] = static_cast<double>(peak.distinctKiB) / 1024.0;
    state.counters["ms_a_page"] =
        std::chrono::duration<double, std::milli>(spent).count() / (pages * state.iterations());
}

// Every page gives its eleven pictures and its style sheet's three.
constexpr size_t kPicturesAPage = kPlainPictures + 2 + 3 + 1;

// The pictures the pages name, as the page and its style sheet name them.
std::multiset<std::string> PicturesOfPages(int pages) {
    std::multiset<std::string> pictures;
    for (int page = 0; page < pages; ++page) {
        const std::string n = std::to_string(page);
        for (int i = 0; i < kPlainPictures; ++i)
            pictures.insert(Server().url("/img/" + n + "-" + std::to_string(i) + ".png"));
        for (const char* name : {"s1", "s2", "a", "b", "c", "inline"})
            pictures.insert(Server().url("/img/" + n + "-" + name + ".png"));
    }
    return pictures;
}

// A run lists each picture of every page once, and nothing else (a line may start with its
// page, a tab between).
void ExpectThePictures(const std::string& who, const std::string& out, int pages) {
    std::multiset<std::string> listed;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        listed.insert(line.substr(line.rfind('\t') + 1));
    const auto expected = PicturesOfPages(pages);
    if (listed != expected) {
        std::vector<std::string> odd;
        std::set_symmetric_difference(listed.begin(), listed.end(), expected.begin(),
                                      expected.end(), std::back_inserter(odd));
        std::cerr << who << " listed " << listed.size() << " pictures, not the " << expected.size()
                  << " of the pages; the first that differs: " << odd.front() << "\n";
        std::abort();
    }
}

void PageGleaner(benchmark::State& state, int pages, int jobs, bool distinct = false) {
    Run(
        state, pages, kProgram,
        [jobs](const std::string& list, const std::string& folder) {
            return std::vector<std::string>{"extract", "pictures",          "--input",
                                            list,      "--folder",          folder,
                                            "--jobs",  std::to_string(jobs)};
        },
        [pages](const pg::testing::ChildProcess& run, const pg::testing::TempFolder&) {
            ExpectThePictures("the batch", run.out(), pages);
        },
        distinct);
}

// The second argument: pages loaded at the same time (--jobs).
void Batch(benchmark::State& state) {
    PageGleaner(state, kPages, static_cast<int>(state.range(1)));
}

// The batch's memory by distinct page frames, which needs root to read; its time is no
// measure, as the walks take a core of their own.
void BatchMemory(benchmark::State& state) {
    PageGleaner(state, kPages, static_cast<int>(state.range(1)), true);
}

void OnePage(benchmark::State& state) {
    PageGleaner(state, 1, 1);
}

void WgetPageRequisites(benchmark::State& state) {
    const std::string wget = pg::testing::FindProgram("wget");
    if (wget.empty()) {
        state.SkipWithError("wget is not installed; scripts/setup-deps installs it");
        return;
    }
    Run(
        state, kPages, wget,
        [](const std::string& list, const std::string& folder) {
            return std::vector<std::string>{"-q", "-p", "-i", list, "-P", folder};
        },
        [](const pg::testing::ChildProcess&, const pg::testing::TempFolder& folder) {
            size_t pictures = 0;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
                pictures += entry.path().extension() == ".png";
            if (pictures == 0) {
                std::cerr << "wget fetched no picture\n";
                std::abort();
            }
        });
}

// The puppeteer-core script over Debian's Chromium, N tabs at once (the second argument), as
// a user without this program would list the pictures of rendered pages.
void Peer(benchmark::State& state, bool distinct) {
    const std::string node = pg::testing::FindProgram("node");
    const std::string peers = std::string(PG_SOURCE_DIR) + "/bench/peers/";
    const std::string chromium = "/usr/bin/chromium";
    if (node.empty() || !std::filesystem::exists(peers + "node_modules/puppeteer-core") ||
        !std::filesystem::exists(chromium)) {
        state.SkipWithError("the peer is not installed; bench/peers/setup installs it");
        return;
    }
    Run(
        state, kPages, node,
        [&](const std::string& list, const std::string&) {
            return std::vector<std::string>{peers + "puppeteer_pictures.mjs", list,
                                            std::to_string(state.range(1)), chromium};
        },
        [](const pg::testing::ChildProcess& run, const pg::testing::TempFolder&) {
            ExpectThePictures("the puppeteer peer", run.out(), kPages);
        },
        distinct);
}

void PuppeteerPeer(benchmark::State& state) {
    Peer(state, false);
}

// As BatchMemory does for the batch.
void PuppeteerPeerMemory(benchmark::State& state) {
    Peer(state, true);
}

} // namespace

// What the default --jobs is chosen from: 0 ms an answer is bound by the CPU, 100 ms by the
// network. Run it under `taskset -c 0` as well to see one core.
BENCHMARK(Batch)
    ->ArgNames({"delay_ms", "jobs"})
    ->ArgsProduct({{0, 20, 100}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BatchMemory)
    ->ArgNames({"delay_ms", "jobs"})
    ->ArgsProduct({{20}, {2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(PuppeteerPeer)
    ->ArgNames({"delay_ms", "jobs"})
    ->ArgsProduct({{0, 20}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(PuppeteerPeerMemory)
    ->ArgNames({"delay_ms", "jobs"})
    ->ArgsProduct({{20}, {2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(WgetPageRequisites)
    ->Arg(0)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(OnePage)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
