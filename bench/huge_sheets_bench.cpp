// A page whose style sheets are huge, extracted by pagegleaner-cli as a user would:
// - HugeSheets/60/16: 60 sheets of 16 MiB, each naming its own background picture; the peak
//   memory of the whole process tree while every sheet's picture is listed.
// - StoppedAmidHugeSheets/300/30/S: 300 sheets of 30 MiB, with SIGTERM S seconds after the
//   start; how long the run takes to end after it.
//
//   build/bench/huge_sheets_bench

#include "process_tree.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

const std::string kProgram = std::string(PG_PROGRAM_DIR) + "/pagegleaner-cli";

// Serves /page.html linking `sheets` style sheets of `mib` MiB each: a rule naming the
// sheet's own picture, then comment lines.
std::unique_ptr<pg::testing::TestServer> Serve(int sheets, int mib) {
    auto server = std::make_unique<pg::testing::TestServer>();
    std::string page = "<!doctype html><title>sheets</title>";
    for (int i = 0; i < sheets; ++i)
        page += "<link rel=stylesheet href=/s" + std::to_string(i) + ".css>";
    page += "<p>a page of huge style sheets</p>";
    pg::testing::ServeText(server->server(), "/page.html", page, "text/html");
    std::string filler;
    const std::string line = "/*" + std::string(1000, 'x') + "*/\n";
    // Each line is 1,005 bytes, and one is added only while it still fits. For 16 MiB (16,777,216
    // bytes) that makes 16,693 lines, 16,776,465 bytes; the rule put in front of them comes on
    // top.
    while (filler.size() + line.size() <= static_cast<size_t>(mib) * 1024 * 1024)
        filler += line;
    // The handler runs after this function has returned, so it holds the filler through a shared
    // pointer of its own. Being const, one copy can be read by several requests at once.
    auto shared = std::make_shared<const std::string>(std::move(filler));
    server->server().Get(
        R"(/s(\d+)\.css)", [shared](const httplib::Request& req, httplib::Response& res) {
            // Sheet 7 names p7.png, so no two sheets share a picture and the listing can be
            // checked by its length.
            res.set_content("a{background:url(p" + req.matches[1].str() + ".png)}\n" + *shared,
                            "text/css");
        });
    server->start();
    return server;
}

std::vector<std::string> Environment(const pg::testing::TempFolder& home) {
    // HOME and the settings folder point into the temporary folder, which keeps the user's own
    // settings out of the run. The offscreen platform lets Qt start without a display.
    return {"HOME=" + home.slashed(), "XDG_CONFIG_HOME=" + home.slashed() + ".config",
            "QT_QPA_PLATFORM=offscreen"};
}

void HugeSheets(benchmark::State& state) {
    const int sheets = static_cast<int>(state.range(0));
    const auto server = Serve(sheets, static_cast<int>(state.range(1)));
    pg::testing::TempFolder home;
    // Written by the sampler thread alone while it runs, and read here only after the join, so it
    // needs no lock.
    long long peakKiB = 0;
    for (auto _ : state) {
        pg::testing::ChildProcess tool(kProgram,
                                       {"extract", "pictures", server->url("/page.html"),
                                        "--timeout", "600", "--folder", home.slashed() + "web"},
                                       Environment(home));
        std::atomic<bool> ended{false};
        std::thread sampler([&] {
            while (!ended) {
                // Asks for the proportional sizes but not the distinct frames, which would cost a
                // page-by-page walk at each sample.
                peakKiB = std::max(
                    peakKiB, pg::bench::TreeMemoryOf(tool.pid(), true, false).proportionalKiB);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        const int code = tool.wait();
        // Set only after the tool has ended, so sampling covers the whole run. A last sample of a
        // process already gone adds up to 0 and leaves the maximum as it was.
        ended = true;
        sampler.join();
        size_t listed = 0;
        for (char c : tool.out())
            listed += c == '\n';
        // A run that failed or listed too few pictures may have held less memory, so its peak must
        // not be reported. 60 sheets need 60 lines of output.
        if (code != 0 || listed != static_cast<size_t>(sheets)) {
            std::cerr << "ended with " << code << ", " << listed << " pictures listed:\n"
                      << tool.err();
            std::abort();
        }
    }
    state.counters["peak_tree_pss_MB"] = static_cast<double>(peakKiB) / 1024.0;
}

void StoppedAmidHugeSheets(benchmark::State& state) {
    const auto server = Serve(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    pg::testing::TempFolder home;
    double endedAfterMs = 0;
    for (auto _ : state) {
        pg::testing::ChildProcess tool(kProgram,
                                       {"extract", "pictures", server->url("/page.html"),
                                        "--timeout", "600", "--folder", home.slashed() + "web"},
                                       Environment(home));
        std::this_thread::sleep_for(std::chrono::seconds(state.range(2)));
        // Taken before the signal is sent, so the time counts its delivery as well as the
        // shutdown.
        const auto signalled = std::chrono::steady_clock::now();
        tool.signal(SIGTERM);
        const int code = tool.wait();
        endedAfterMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled)
                .count();
        // SIGTERM is 15, so the expected code is 143. Another code, such as 0 from a run that
        // finished early, would make the measured time meaningless.
        if (code != 128 + SIGTERM) {
            std::cerr << "ended with " << code << " before the signal came\n";
            std::abort();
        }
    }
    state.counters["ms_to_end_after_SIGTERM"] = endedAfterMs;
}

} // namespace

BENCHMARK(HugeSheets)->Args({60, 16})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// Gives four runs, differing only in the delay. Their real time includes that delay, so the
// counter holds the result.
BENCHMARK(StoppedAmidHugeSheets)
    ->ArgsProduct({{300}, {30}, {5, 10, 15, 20}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
