// The details of a report's pictures: 200 pictures, each answered after 50 ms, probed as the
// resource window probes them once its report shows. Reports how long until all are in and
// the most any probe read of one picture.
//
//   build/bench/probe_bench

#include "details/picture_details.h"
#include "support/test_server.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr int kPictures = 200;
constexpr auto kAnswerDelay = std::chrono::milliseconds(50);

void ProbeReportPictures(benchmark::State& state) {
    std::ifstream file(pg::testing::FixturePath("pictures/large.png"), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // A picture larger than a probe reads, so a probe that read it all would show.
    const std::string picture = bytes.str() + std::string(1 << 20, '\0');
    const bool honourRange = state.range(0) != 0;

    pg::testing::TestServer server;
    server.server().new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.server().Get(R"(/p/(\d+)\.png)",
                        [&](const httplib::Request& req, httplib::Response& res) {
                            std::this_thread::sleep_for(kAnswerDelay);
                            if (!honourRange)
                                const_cast<httplib::Request&>(req).ranges.clear();
                            res.set_content(picture, "image/png");
                        });
    server.start();

    std::vector<std::string> addresses;
    for (int i = 0; i < kPictures; ++i)
        addresses.push_back(server.url("/p/" + std::to_string(i) + ".png"));
    pg::platform::CurlHttpClient http;
    pg::details::ProbeServices services; // as the window probes
    services.http = &http;
    services.policy.kind = pg::platform::FetchKind::Picture;

    double lastMs = 0;
    int known = 0;
    for (auto _ : state) {
        known = 0;
        const auto start = std::chrono::steady_clock::now();
        std::atomic<int> in{0};
        pg::details::ProbePictures(
            addresses, services, [&](size_t, const pg::details::PictureDetails& d) {
                in += d.width == 200 && d.bytes == static_cast<long long>(picture.size());
            });
        lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
        known = in;
    }
    // What one probe reads, on the client's side.
    size_t most = 0;
    for (int i = 0; i < 5; ++i)
        most = std::max(
            most, http.probe(addresses[i], services.policy, pg::details::kProbeBytes).head.size());
    state.counters["all_in_ms"] = lastMs;
    state.counters["pictures_known"] = known;
    state.counters["most_bytes_read"] = static_cast<double>(most);
}

} // namespace

BENCHMARK(ProbeReportPictures)
    ->ArgName("server_honours_range")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
