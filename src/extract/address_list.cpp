/*
 * Keeps addresses in order of arrival, duplicates included, beside a set of their keys; append()
 * does not test, so a caller wanting no repeats asks containsKey() first.
 */
#include "extract/address_list.h"

#include "core/text.h"

namespace pg::extract {

void AddressList::clear() {
    m_entries.clear();
    m_keys.clear();
}

void AddressList::append(std::string address) {
    // The key is taken before the address is moved away.
    m_keys.insert(keyOf(address));
    m_entries.push_back(std::move(address));
}

void AddressList::appendAll(const AddressList& other) {
    if (&other == this) {
        // Growing the vector while iterating over it would invalidate the iterators. The keys are
        // already in the set, so the list alone grows.
        const std::vector<std::string> copy = m_entries;
        for (const auto& entry : copy)
            m_entries.push_back(entry);
        return;
    }
    for (const auto& entry : other.m_entries)
        append(entry);
}

bool AddressList::containsKey(std::string_view address) const {
    return m_keys.count(keyOf(address)) != 0;
}

std::string AddressList::text() const {
    std::string out;
    for (const auto& entry : m_entries) {
        out += entry;
        out += "\r\n";
    }
    return out;
}

std::string AddressList::keyOf(std::string_view address) {
    return core::AsciiLower(core::TrimView(address));
}

} // namespace pg::extract
