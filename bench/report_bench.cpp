// Composing the Flash report of 1,000, 10,000 and 100,000 movies. The time per item should
// stay flat as the list grows; "per_item" is that time.
//
//   build/bench/report_bench

#include "extract/page_lists.h"
#include "extract/report_pages.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <string>

namespace {

void ComposeFlashReportOf(benchmark::State& state) {
    pg::extract::PageLists lists;
    pg::extract::CreatePageLists(lists);
    const auto items = state.range(0);
    for (int64_t i = 0; i < items; ++i)
        lists.FlashList->append("http://example.org/movies/m" + std::to_string(i) + ".swf");
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string report = pg::extract::ComposeFlashReport(lists);
        bytes = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(items),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    state.counters["report_bytes"] = static_cast<double>(bytes);
}

} // namespace

BENCHMARK(ComposeFlashReportOf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // glibc hands blocks over 32 MB straight to the kernel and back, so only the largest
    // report would pay for fresh pages on every run while the smaller ones reuse theirs.
    // Keeping all of them in the heap compares like with like.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
