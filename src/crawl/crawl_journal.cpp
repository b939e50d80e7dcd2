#include "crawl/crawl_journal.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace pg::crawl {

JournalContents ReadJournal(const std::string& path) {
    JournalContents contents;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return contents;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw JournalError("cannot read the crawl state " + path);
    std::string line;
    size_t lines = 0;
    // Read in pieces, so one huge line cannot take all memory.
    while (in) {
        line.clear();
        char c;
        bool tooLong = false;
        while (in.get(c) && c != '\n') {
            if (line.size() < CrawlJournal::kMaxLineBytes)
                line.push_back(c);
            else
                tooLong = true;
        }
        if (line.empty() || tooLong)
            continue;
        if (++lines > CrawlJournal::kMaxLines)
            throw JournalError("the crawl state " + path + " holds more than a crawl writes");
        const auto record = nlohmann::json::parse(line, nullptr, false);
        if (!record.is_object())
            continue;
        if (record.contains("page") && record["page"].is_string() && record.contains("depth") &&
            record["depth"].is_number_integer()) {
            contents.queued.push_back(
                {record["page"].get<std::string>(), record["depth"].get<int>()});
        } else if (record.contains("done") && record["done"].is_string()) {
            contents.done.push_back(record["done"].get<std::string>());
        } else if (record.contains("item") && record["item"].is_string() &&
                   record.contains("from") && record["from"].is_string()) {
            contents.items.push_back(
                {record["item"].get<std::string>(), record["from"].get<std::string>()});
        }
    }
    return contents;
}

CrawlJournal::CrawlJournal(const std::string& path)
    : m_path(path), m_out(path, std::ios::binary | std::ios::app) {
    if (!m_out)
        throw JournalError("cannot write the crawl state " + path);
}

void CrawlJournal::write(const std::string& line) {
    m_out << line << '\n';
    m_out.flush();
    if (!m_out)
        throw JournalError("cannot write the crawl state " + m_path);
}

void CrawlJournal::queued(const CrawlPage& page) {
    write(nlohmann::json{{"page", page.address}, {"depth", page.depth}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void CrawlJournal::done(const std::string& address) {
    write(nlohmann::json{{"done", address}}.dump(-1, ' ', false,
                                                 nlohmann::json::error_handler_t::replace));
}

void CrawlJournal::item(const FoundItem& item) {
    write(nlohmann::json{{"item", item.address}, {"from", item.page}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace pg::crawl
