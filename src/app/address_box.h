#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pg::app {

struct TypedAddress {
    std::string address; // what the browser navigates to
    bool writeBack;      // whether the address box is to show `address` afterwards
};

// Turns the text of the address box into an address. The text is trimmed; a local path
// ("/home/...", or one holding ":\") and a text that starts with a scheme and "://" are
// navigated as they are (a "/" path as a file:// address); anything else that does not
// contain "http://" gets "http://" in front, and the box shows the result.
TypedAddress NormaliseTypedAddress(std::string_view boxText);

// Addresses longer than this are no page anyone picks from a list: they are left out.
inline constexpr size_t kMaxPickableAddressBytes = 8192;

// The entry the open-window picker shows for a page of another browser, which is also the
// address it navigates to: nothing unless the page has a document and its address is a
// well-formed http or https address (the scheme exactly, in any letter case) of at most
// kMaxPickableAddressBytes. Hidden characters (controls, bidirectional overrides and other
// invisible format characters) are percent-encoded, so an entry shows what it is, on one row.
std::optional<std::string> PickerEntry(std::string_view address, bool hasDocument);

} // namespace pg::app
