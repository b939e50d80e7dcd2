#pragma once

// The open-pages picker's rule for the entries it lists.

#include <optional>
#include <string>
#include <string_view>

namespace pg::app {

// Addresses longer than this are no page anyone picks from a list: they are left out.
inline constexpr size_t kMaxPickableAddressBytes = 8192;

// The entry the open-window picker shows for a page of another browser, which is also the
// address it navigates to: nothing unless the page has a document and its address is a
// well-formed http or https address (the scheme exactly, in any letter case) of at most
// kMaxPickableAddressBytes. Hidden characters (controls, bidirectional overrides and other
// invisible format characters) are percent-encoded, so an entry shows what it is, on one row.
std::optional<std::string> PickerEntry(std::string_view address, bool hasDocument);

} // namespace pg::app
