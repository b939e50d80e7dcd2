/*
 * Finds Firefox session files, unpacks their text and picks out the address each open tab shows.
 * The text goes through a JSON event reader: each container gets a role from its parent's role and
 * key, and strings and numbers count only in the right role. One tab is gathered at a time in
 * shared members, reset when its object opens and judged when it closes. Bad input of either stage
 * surfaces as SessionFileError.
 */
#include "platform/firefox_session.h"

#include "platform/json_events.h"

#include <algorithm>
#include <filesystem>
#include <lz4.h>
#include <optional>

namespace pg::platform {

namespace {

// The length is given because the magic ends in a NUL byte, which a plain literal conversion would
// drop.
constexpr std::string_view kMagic("mozLz40\0", 8);

// What a tab's reading keeps: where it stands, when it was last used, and its entries.
struct TabRecord {
    std::size_t order = 0;
    double lastAccessed = 0;
    std::string address;
};

// Follows the path windows[].tabs[].entries[].url through the session's events.
class SessionReader : public JsonEvents {
public:
    explicit SessionReader(const SessionLimits& limits) : m_limits(limits) {}

    std::vector<std::string> addresses() {
        // Recency decides which tabs stay, so trimming comes before the sort back into window and
        // tab order.
        keepMostRecent();
        std::sort(m_tabs.begin(), m_tabs.end(),
                  [](const TabRecord& a, const TabRecord& b) { return a.order < b.order; });
        std::vector<std::string> out;
        out.reserve(m_tabs.size());
        for (auto& tab : m_tabs)
            out.push_back(std::move(tab.address));
        return out;
    }

private:
    enum Role { Other, Root, Windows, Window, Tabs, Tab, Entries, Entry };

    // Whatever opens under Other, or inside an Entry, is Other as well, so a "url" nested deeper
    // in an entry is never taken for the entry's own.
    int roleOf(const Container* parent, bool isArray) override {
        if (!parent)
            return isArray ? Other : Root;
        switch (parent->role) {
        case Root:
            return isArray && parent->key == "windows" ? Windows : Other;
        case Windows:
            return isArray ? Other : Window;
        case Window:
            return isArray && parent->key == "tabs" ? Tabs : Other;
        case Tabs:
            if (isArray)
                return Other;
            // The members still hold the previous tab here; without the reset its entries or index
            // would leak into this one.
            m_entries.clear();
            m_entryCount = 0;
            m_index.reset();
            m_lastAccessed = 0;
            return Tab;
        case Tab:
            return isArray && parent->key == "entries" ? Entries : Other;
        case Entries:
            if (isArray)
                return Other;
            // Entries past the limit are counted but not stored, so the count still tells the
            // tab's true last entry.
            if (++m_entryCount <= m_limits.maxEntriesPerTab)
                m_entries.emplace_back();
            return Entry;
        default:
            return Other;
        }
    }

    void onString(const Container& in, string_t& value) override {
        // The count check matters: past the limit, back() is still the last stored entry and would
        // be overwritten with a later one's address.
        if (in.role == Entry && in.key == "url" && m_entryCount <= m_limits.maxEntriesPerTab &&
            value.size() <= m_limits.maxAddressBytes)
            m_entries.back() = std::move(value);
    }

    void onNumber(const Container& in, double value) override {
        if (in.role != Tab)
            return;
        if (in.key == "index")
            m_index = value;
        else if (in.key == "lastAccessed")
            m_lastAccessed = value;
    }

    void onClose(const Container& closing) override {
        if (closing.role != Tab)
            return;
        // Taken even for tabs dropped below; gaps do no harm, as the number is only compared.
        const std::size_t order = m_order++;
        // "index" counts from 1; a tab without it shows its last entry.
        const double index = m_index.value_or(static_cast<double>(m_entryCount));
        // Index 2 picks m_entries[1]. A tab of 300 entries without an index gets 300, beyond the
        // 256 stored by default, and is dropped; so is a tab without entries, at 0. The range is
        // checked first, so the cast that rules out fractions such as 1.5 stays in bounds.
        if (index < 1 || index > static_cast<double>(m_entries.size()) ||
            index != static_cast<double>(static_cast<std::size_t>(index)))
            return;
        std::string& address = m_entries[static_cast<std::size_t>(index) - 1];
        if (address.empty())
            return;
        m_tabs.push_back({order, m_lastAccessed, std::move(address)});
        // Trimming only at twice the limit bounds memory while keeping the cost per tab low: with
        // 500, it runs once 1000 have gathered.
        if (m_tabs.size() >= 2 * m_limits.maxTabs)
            keepMostRecent();
    }

    // Drops all but the maxTabs most recently used tabs read so far.
    void keepMostRecent() {
        if (m_tabs.size() <= m_limits.maxTabs)
            return;
        // Equal times fall back to the later tab, so the choice does not depend on how nth_element
        // shuffles.
        const auto newer = [](const TabRecord& a, const TabRecord& b) {
            return a.lastAccessed != b.lastAccessed ? a.lastAccessed > b.lastAccessed
                                                    : a.order > b.order;
        };
        // Partitions without a full sort: the maxTabs newest end up in front, in no particular
        // order.
        std::nth_element(m_tabs.begin(), m_tabs.begin() + static_cast<long>(m_limits.maxTabs),
                         m_tabs.end(), newer);
        m_tabs.resize(m_limits.maxTabs);
    }

    const SessionLimits& m_limits;
    std::vector<TabRecord> m_tabs;
    std::size_t m_order = 0;
    // The tab being read.
    std::vector<std::string> m_entries; // the address of each entry kept, empty where none
    std::size_t m_entryCount = 0;
    std::optional<double> m_index;
    double m_lastAccessed = 0;
};

} // namespace

std::string DecodeMozLz4(std::string_view bytes, std::uint32_t maxTextBytes) {
    if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic)
        throw SessionFileError("not a mozLz4 file");
    std::uint32_t size = 0;
    // Goes from the last byte to the first: 00 01 00 00 gives 256.
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | static_cast<unsigned char>(bytes[kMagic.size() + i]);
    // Checked before anything is allocated for it.
    if (size > maxTextBytes)
        throw SessionFileError("a session file claims " + std::to_string(size) + " bytes");
    const std::string_view block = bytes.substr(kMagic.size() + 4);
    std::string text(size, '\0');
    // Writes at most `size` bytes and returns a negative number for a malformed block or one that
    // needs more room.
    const int written = LZ4_decompress_safe(block.data(), text.data(),
                                            static_cast<int>(block.size()), static_cast<int>(size));
    if (written < 0)
        throw SessionFileError("the session file's block does not decode");
    // The block may hold less than the header claimed; the zero padding must not reach the JSON
    // reader.
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::vector<std::string> OpenTabAddresses(std::string_view sessionJson, const SessionLimits& limits,
                                          std::stop_token stop) {
    SessionReader reader(limits);
    try {
        reader.read(sessionJson, limits.maxDepth, std::move(stop));
    } catch (const JsonReadError& e) {
        throw SessionFileError(e.what());
    }
    return reader.addresses();
}

std::vector<std::string> SessionFilesIn(const std::string& firefoxFolder) {
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that cannot be opened yields an empty range, and so an empty list.
    for (const auto& profile : std::filesystem::directory_iterator(firefoxFolder, ec)) {
        const auto file = profile.path() / "sessionstore-backups" / "recovery.jsonlz4";
        std::error_code fileError;
        if (std::filesystem::is_regular_file(file, fileError))
            files.push_back(file.string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace pg::platform
