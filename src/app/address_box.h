#pragma once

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

// Whether the open-window picker lists a page of another browser: one with a document whose
// address holds "http://" or "https://" anywhere, in any letter case.
bool IsPickablePage(std::string_view address, bool hasDocument);

} // namespace pg::app
