// One crawl shared by 1, 2 and 4 workers through a queue in Redis, against the same crawl run
// alone with --state: a served site of 200 pages over 4 loopback hosts (an index and 49 pages
// each), every answer after 200 ms, each worker a pagegleaner-cli with --jobs 2. Each run is a
// new crawl on a fresh redis-server. Counters: pages, pages a second.
//
//   build/bench/shared_crawl_bench --benchmark_repetitions=3

#include "support/child_process.h"
#include "support/loopback_site.h"
#include "support/redis_server.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kProgram = std::string(PG_PROGRAM_DIR) + "/pagegleaner-cli";

pg::testing::LoopbackSite& Site() {
    static auto* site = new pg::testing::LoopbackSite({4, 49, std::chrono::milliseconds(200)});
    return *site;
}

// workers: 0 for one crawl alone with --state, else that many workers sharing a queue.
void SharedCrawl(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    pg::testing::RedisServer redis;
    pg::testing::TempFolder home;
    std::string list;
    for (const auto& start : Site().starts())
        list += start + "\n";
    pg::testing::TempFolder::Write(home.slashed() + "starts.txt", list);
    int run = 0;
    for (auto _ : state) {
        const std::string name = "run" + std::to_string(++run);
        std::vector<std::unique_ptr<pg::testing::ChildProcess>> processes;
        for (int w = 0; w < std::max(1, workers); ++w) {
            std::vector<std::string> args = {
                "crawl",  "pictures", "--input",  home.slashed() + "starts.txt",
                "--jobs", "2",        "--folder", home.slashed() + name + "-" + std::to_string(w)};
            if (workers == 0) {
                args.insert(args.end(), {"--state", home.slashed() + name + ".jsonl"});
            } else {
                args.insert(args.end(), {"--queue", redis.url(), "--crawl-name", name});
            }
            processes.push_back(std::make_unique<pg::testing::ChildProcess>(
                kProgram, args,
                std::vector<std::string>{"HOME=" + home.slashed(),
                                         "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                                         "QT_QPA_PLATFORM=offscreen"}));
        }
        for (auto& process : processes) {
            if (process->wait() != 0) {
                state.SkipWithError(("a worker failed: " + process->err()).c_str());
                return;
            }
        }
    }
    const double pages = static_cast<double>(Site().pages().size());
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(
        pages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(SharedCrawl)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
