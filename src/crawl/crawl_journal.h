#pragma once

// A crawl's state on disk, so a crawl stopped part way goes on where it stopped: a JSON Lines
// journal of the pages queued, the pages done, the items found and, with --save, each item's
// save outcome, each written (and flushed) as it happens. A line cut short by a stop is
// passed over when read back, and ended before anything more is written.

#include "crawl/frontier.h"

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pg::crawl {

class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FoundItem {
    std::string address;
    std::string page;  // the first page that listed it
    std::string title; // that page's title, which saved files' names may hold
};

// How the save of an item went: "saved", "same", "skipped" or "failed" (with its reason).
struct SaveRecord {
    std::string item;
    std::string status;
    std::string reason;
};

struct JournalContents {
    std::vector<CrawlPage> queued; // in the order they were queued
    std::vector<std::string> done;
    std::vector<FoundItem> items;
    std::map<std::string, SaveRecord> saves; // by item
    // Lines that could not be read, each named by its number ("line 7: …"); a few at the most,
    // then how many more.
    std::vector<std::string> badLines;
};

// What the journal holds; nothing for a file that does not exist yet. Throws JournalError for
// a file that cannot be read, or holds more than a crawl ever writes.
JournalContents ReadJournal(const std::string& path);

class CrawlJournal {
public:
    // Opens the journal to add to it, ending a line a stop cut short; throws JournalError
    // when it cannot be written.
    explicit CrawlJournal(const std::string& path);

    // Each is false, and writes nothing, when its line would be longer than the reader takes
    // (an address of tens of kilobytes); throws JournalError when the file cannot be written.
    bool queued(const CrawlPage& page);
    bool done(const std::string& address);
    bool item(const FoundItem& item);
    bool saved(const SaveRecord& record);

    static constexpr size_t kMaxLineBytes = 64 * 1024;
    static constexpr size_t kMaxLines = 4'000'000;

private:
    bool write(const std::string& line);

    std::string m_path;
    std::ofstream m_out;
};

} // namespace pg::crawl
