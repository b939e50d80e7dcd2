#include "crawl/crawl_journal.h"
#include "crawl/frontier.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

// Reads the input as a crawl's journal file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/pg-journal-fuzz-" + std::to_string(::getpid());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const pg::crawl::JournalContents contents = pg::crawl::ReadJournal(path);
    for (const auto& page : contents.queued) {
        if (page.depth < 0 || page.depth > pg::crawl::kMaxCrawlDepth)
            std::abort();
    }
    if (contents.badLines.size() > 6)
        std::abort(); // a few named, then a count
    return 0;
}
