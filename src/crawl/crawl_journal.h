#pragma once

// A crawl's state on disk, so a crawl stopped part way goes on where it stopped: a JSON Lines
// journal of the pages queued, the pages done and the items found, each written (and
// flushed) as it happens. A line cut short by a stop is passed over when read back.

#include "crawl/frontier.h"

#include <fstream>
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
    std::string page; // the first page that listed it
};

struct JournalContents {
    std::vector<CrawlPage> queued; // in the order they were queued
    std::vector<std::string> done;
    std::vector<FoundItem> items;
};

// What the journal holds; nothing for a file that does not exist yet. Throws JournalError for
// a file that cannot be read, or holds more than a crawl ever writes.
JournalContents ReadJournal(const std::string& path);

class CrawlJournal {
public:
    // Opens the journal to add to it; throws JournalError when it cannot be written.
    explicit CrawlJournal(const std::string& path);

    void queued(const CrawlPage& page);
    void done(const std::string& address);
    void item(const FoundItem& item);

    static constexpr size_t kMaxLineBytes = 64 * 1024;
    static constexpr size_t kMaxLines = 4'000'000;

private:
    void write(const std::string& line);

    std::string m_path;
    std::ofstream m_out;
};

} // namespace pg::crawl
