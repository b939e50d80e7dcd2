// Picture and Flash scans of generated markup: the program's scanners, the step-by-step copy
// they replaced, and the floor of plain memmem passes for the same extensions.
//
//   build/bench/scan_bench --benchmark_filter=10MB
//
// The step-by-step copy takes about a minute at 10 MB; it runs once.

#include "extract/scanners.h"
#include "support/literal_scanners.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>

namespace {

constexpr const char* kPage = "https://example.org/gallery/2026/index.html";

// About one reference every 500 bytes, in a mix where ".gif" alone passes the hit limit at
// 10 MB. Filler is ordinary markup that holds no extension.
std::string MakeMarkup(size_t bytes) {
    static const std::pair<const char*, int> mix[] = {{".gif", 60}, {".png", 15}, {".jpg", 10},
                                                      {".swf", 7},  {".webp", 5}, {".svg", 3}};
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> id(0, 1 << 20);
    const std::string filler =
        "<div class=\"item\"><p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
        "eiusmod tempor incididunt ut labore et dolore magna aliqua. 图片说明文字。</p></div>\n";
    std::string markup = "<html><head><title>bench</title></head><body>\n";
    while (markup.size() < bytes) {
        int roll = percent(rng);
        const char* ext = mix[0].first;
        for (const auto& [e, share] : mix) {
            if (roll < share) {
                ext = e;
                break;
            }
            roll -= share;
        }
        markup += "<img src=\"../Pictures/Photo_" + std::to_string(id(rng)) + ext + "\" alt=x>";
        markup += filler;
        markup += filler;
        markup += filler;
    }
    markup += "</body></html>";
    return markup;
}

const std::string& Markup(size_t megabytes) {
    static const std::string one = MakeMarkup(1 << 20);
    static const std::string ten = MakeMarkup(10 << 20);
    return megabytes == 1 ? one : ten;
}

void Fast(benchmark::State& state) {
    const std::string& markup = Markup(state.range(0));
    for (auto _ : state) {
        pg::extract::PageLists doc;
        pg::extract::CreatePageLists(doc);
        pg::extract::ScanPagePictures(markup, kPage, {}, doc);
        pg::extract::ScanPageFlash(markup, kPage, doc);
        state.counters["pictures"] = static_cast<double>(doc.PictureList->count());
        state.counters["flash"] = static_cast<double>(doc.FlashList->count());
    }
}

void Literal(benchmark::State& state) {
    const std::string& markup = Markup(state.range(0));
    for (auto _ : state) {
        pg::literal::Lists lists;
        pg::literal::ScanPagePictures(markup, kPage, lists);
        pg::literal::ScanPageFlash(markup, kPage, lists);
        state.counters["pictures"] = static_cast<double>(lists.picture.size());
        state.counters["flash"] = static_cast<double>(lists.flash.size());
    }
}

// One memmem pass per extension of both scans, counting hits: the least any text scan does.
void MemmemFloor(benchmark::State& state) {
    const std::string& markup = Markup(state.range(0));
    for (auto _ : state) {
        size_t hits = 0;
        for (const auto& ext : pg::extract::PagePictureExtensions()) {
            const char* at = markup.data();
            const char* end = markup.data() + markup.size();
            while (const void* hit = memmem(at, end - at, ext.data(), ext.size())) {
                ++hits;
                at = static_cast<const char*>(hit) + 1;
            }
        }
        const char* at = markup.data();
        const char* end = markup.data() + markup.size();
        while (const void* hit = memmem(at, end - at, ".swf", 4)) {
            ++hits;
            at = static_cast<const char*>(hit) + 1;
        }
        benchmark::DoNotOptimize(hits);
    }
}

} // namespace

BENCHMARK(Fast)->Name("Fast/1MB")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Fast)->Name("Fast/10MB")->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(MemmemFloor)->Name("MemmemFloor/1MB")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MemmemFloor)->Name("MemmemFloor/10MB")->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(Literal)->Name("Literal/1MB")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Literal)->Name("Literal/10MB")->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
