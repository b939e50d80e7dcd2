// Picture extraction from a served page with 20 style sheets and 10 frames, each answered
// after 100 ms: fetched one at a time, and several at a time. Both runs must give the same
// lists.
//
//   build/bench/harvest_bench

#include "extract/extraction.h"
#include "extract/harvest.h"
#include "extract/scanners.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

// Thirty files at 100 ms each take at least 3 s one at a time; with six at once they fill five
// rounds, so no less than 0.5 s.
constexpr int kStyleSheets = 20;
constexpr int kFrames = 10;

// Built on the first call and never deleted, so it answers until the process ends. The routes are
// added before start(); the page itself is made in Page().
pg::testing::TestServer& Server() {
    static pg::testing::TestServer* server = [] {
        auto* s = new pg::testing::TestServer();
        const auto slow = [](std::string body, std::string type) {
            // Body and type are captured by value, as the handler runs long after the loop's
            // strings are gone.
            return [body, type](const httplib::Request&, httplib::Response& res) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                res.set_content(body, type.c_str());
            };
        };
        // Each sheet names one picture of its own and one that all sheets and frames share:
        // ../img/shared.gif seen from /css/ is the frames' /img/shared.gif.
        for (int i = 0; i < kStyleSheets; ++i)
            s->server().Get("/css/" + std::to_string(i) + ".css",
                            slow(".a{background:url(../img/s" + std::to_string(i) +
                                     ".png)}\n.b{background:url(../img/shared.gif)}",
                                 "text/css"));
        for (int i = 0; i < kFrames; ++i)
            s->server().Get(
                "/frames/" + std::to_string(i) + ".html",
                slow("<img src=\"f" + std::to_string(i) + ".jpg\"><img src=\"/img/shared.gif\">",
                     "text/html"));
        s->start();
        return s;
    }();
    return *server;
}

pg::extract::PageSnapshot Page() {
    pg::extract::PageSnapshot page;
    page.url = Server().url("/index.html");
    page.hasBody = true;
    page.source = "<html><body><img src=\"img/top.png\">";
    // The frame tree repeats by hand what the markup says: each iframe written to the source below
    // also needs its entry here, with the same address.
    page.frameTree = {true, page.url, {}};
    for (int i = 0; i < kStyleSheets; ++i)
        page.source += "<link rel=stylesheet href=\"css/" + std::to_string(i) + ".css\">";
    for (int i = 0; i < kFrames; ++i) {
        const std::string frame = Server().url("/frames/" + std::to_string(i) + ".html");
        page.source += "<iframe src=\"" + frame + "\"></iframe>";
        page.frameTree.frames.push_back({true, frame, {}});
    }
    page.source += "</body></html>";
    return page;
}

// The picture kind's work, without the windows: markup scan, style sheets, frames.
std::vector<std::string> ExtractPictures(int parallel) {
    static pg::platform::CurlHttpClient http;
    pg::testing::TempFolder folder;
    const auto page = Page();
    pg::extract::PageLists doc;
    pg::extract::CreatePageLists(doc);
    // A new cache for each call, so that every run fetches all its files again; one kept between
    // calls could let the reference run answer for the timed ones.
    pg::extract::FetchCache cache;
    pg::extract::HarvestServices services;
    services.http = &http;
    services.pictureFolder = folder.file("web");
    services.parallel = parallel;
    services.cache = &cache;
    // The prefetch and both harvest steps share the same services, and so this cache; the prefetch
    // has to come first to be of use to them.
    pg::extract::PrefetchStyleSheetsAndFrames(page, services);
    pg::extract::ScanPagePictures(page.source, page.url, {}, doc);
    pg::extract::HarvestStyleSheetPictures(page, services, doc);
    pg::extract::HarvestFramePictures(page, services, doc);
    return doc.PictureList->entries();
}

void Harvest(benchmark::State& state) {
    const int parallel = static_cast<int>(state.range(0));
    // Made before the timed loop, so it doesn't count. The comparison covers order and repeats as
    // well as the addresses.
    const auto reference = ExtractPictures(1);
    for (auto _ : state) {
        const auto pictures = ExtractPictures(parallel);
        if (pictures != reference) {
            std::cerr << "the lists differ between one at a time and " << parallel << " at once\n";
            std::abort();
        }
        state.counters["pictures"] = static_cast<double>(pictures.size());
    }
}

} // namespace

// Real time, because a run mostly waits for answers, which CPU time would leave out.
BENCHMARK(Harvest)
    ->Name("OneAtATime")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(Harvest)
    ->Name("SixAtOnce")
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

BENCHMARK_MAIN();
