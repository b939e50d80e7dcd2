#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace pg::extract {

// An ordered list of addresses with an index of their duplicate-test keys beside it, so that
// asking "is this address listed?" costs the same for the thousandth entry as for the first.
// Every append goes through append(), which keeps list and index in step.
class AddressList {
public:
    void clear();
    void append(std::string address);
    void appendAll(const AddressList& other);

    size_t count() const { return m_entries.size(); }
    const std::string& at(size_t index) const { return m_entries.at(index); }
    const std::vector<std::string>& entries() const { return m_entries; }

    // True when an entry equals the address after both are trimmed and ASCII lower-cased.
    bool containsKey(std::string_view address) const;

    // Every entry followed by CR LF, as one text.
    std::string text() const;

    // The comparison key: trimmed of bytes of code 32 or less, then ASCII lower-cased.
    static std::string keyOf(std::string_view address);

private:
    std::vector<std::string> m_entries;
    std::unordered_set<std::string> m_keys;
};

} // namespace pg::extract
