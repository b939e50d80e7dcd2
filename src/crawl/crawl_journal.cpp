#include "crawl/crawl_journal.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace pg::crawl {

namespace {

// Bad lines named one by one at the most; the rest are counted.
constexpr size_t kBadLinesNamed = 5;

std::string Dump(const nlohmann::json& record) {
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool IsString(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string();
}

// Reads one record into the contents; false when the line is none the journal writes.
bool ReadRecord(const nlohmann::json& record, JournalContents& contents) {
    if (!record.is_object())
        return false;
    if (IsString(record, "page")) {
        const auto depth = record.find("depth");
        if (depth == record.end() || !depth->is_number_integer())
            return false;
        // Read wide, then checked: a depth out of range is a bad line, never a wrapped one.
        const long long value = depth->get<long long>();
        if (value < 0 || value > kMaxCrawlDepth)
            return false;
        contents.queued.push_back({record["page"].get<std::string>(), static_cast<int>(value)});
    } else if (IsString(record, "done")) {
        contents.done.push_back(record["done"].get<std::string>());
    } else if (IsString(record, "item") && IsString(record, "from")) {
        contents.items.push_back(
            {record["item"].get<std::string>(), record["from"].get<std::string>(),
             IsString(record, "title") ? record["title"].get<std::string>() : ""});
    } else if (IsString(record, "outcome") && IsString(record, "status")) {
        SaveRecord save{record["outcome"].get<std::string>(), record["status"].get<std::string>(),
                        IsString(record, "reason") ? record["reason"].get<std::string>() : ""};
        contents.saves[save.item] = std::move(save);
    } else {
        return false;
    }
    return true;
}

} // namespace

JournalContents ReadJournal(const std::string& path) {
    JournalContents contents;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return contents;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw JournalError("cannot read the crawl state " + path);
    std::string line;
    size_t lines = 0, bad = 0;
    const auto badLine = [&](size_t number, const std::string& why) {
        if (++bad <= kBadLinesNamed)
            contents.badLines.push_back("line " + std::to_string(number) + ": " + why);
    };
    // Read in pieces, so one huge line cannot take all memory.
    for (size_t number = 1; in; ++number) {
        line.clear();
        char c;
        bool tooLong = false, ended = false;
        while (in.get(c)) {
            if (c == '\n') {
                ended = true;
                break;
            }
            if (line.size() < CrawlJournal::kMaxLineBytes)
                line.push_back(c);
            else
                tooLong = true;
        }
        if (line.empty() && !tooLong)
            continue;
        if (++lines > CrawlJournal::kMaxLines)
            throw JournalError("the crawl state " + path + " holds more than a crawl writes");
        if (tooLong) {
            badLine(number, "longer than a crawl writes");
            continue;
        }
        const auto record = nlohmann::json::parse(line, nullptr, false);
        if (!ReadRecord(record, contents) && ended)
            badLine(number, "not a record of a crawl");
        // An unended last line is one a stop cut short: passed over without a word.
    }
    if (bad > kBadLinesNamed)
        contents.badLines.push_back(std::to_string(bad - kBadLinesNamed) +
                                    " more lines could not be read");
    return contents;
}

CrawlJournal::CrawlJournal(const std::string& path) : m_path(path) {
    // A last line cut short by a stop is ended first, so the next record is not glued to it.
    bool cut = false;
    if (std::ifstream before(path, std::ios::binary | std::ios::ate); before) {
        const auto size = static_cast<std::streamoff>(before.tellg());
        if (size > 0) {
            before.seekg(size - 1);
            cut = before.get() != '\n';
        }
    }
    m_out.open(path, std::ios::binary | std::ios::app);
    if (!m_out)
        throw JournalError("cannot write the crawl state " + path);
    if (cut) {
        m_out << '\n';
        m_out.flush();
    }
}

bool CrawlJournal::write(const std::string& line) {
    if (line.size() > kMaxLineBytes)
        return false; // the reader would pass it over
    m_out << line << '\n';
    m_out.flush();
    if (!m_out)
        throw JournalError("cannot write the crawl state " + m_path);
    return true;
}

bool CrawlJournal::queued(const CrawlPage& page) {
    return write(Dump({{"page", page.address}, {"depth", page.depth}}));
}

bool CrawlJournal::done(const std::string& address) {
    return write(Dump({{"done", address}}));
}

bool CrawlJournal::item(const FoundItem& item) {
    nlohmann::json line{{"item", item.address}, {"from", item.page}};
    if (!item.title.empty())
        line["title"] = item.title;
    return write(Dump(line));
}

bool CrawlJournal::saved(const SaveRecord& record) {
    nlohmann::json line{{"outcome", record.item}, {"status", record.status}};
    if (!record.reason.empty())
        line["reason"] = record.reason;
    return write(Dump(line));
}

} // namespace pg::crawl
