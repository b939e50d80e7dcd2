#include "crawl/robots.h"
#include "fuzz_input.h"

#include <cstdlib>

// The first part is a robots.txt, the second a path asked about.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [text, path] = SplitInput(data, size);
    const auto rules = pg::crawl::RobotsRules::Parse(text, "pagegleaner");
    rules.allows(path);
    if (!rules.allows("/robots.txt"))
        std::abort(); // always allowed, whatever the file says
    if (const auto delay = rules.crawlDelay();
        delay && (delay->count() < 0 || *delay > pg::crawl::RobotsRules::kMaxCrawlDelay))
        std::abort();
    return 0;
}
