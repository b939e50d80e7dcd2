#pragma once

// What a typed address becomes, in the address box and on the command line alike.

#include <string>
#include <string_view>

namespace pg::core {

struct TypedAddress {
    std::string address; // what the browser navigates to
    bool writeBack;      // whether the address box is to show `address` afterwards
};

// Turns the text of the address box into an address. The text is trimmed; a local path
// ("/home/...", or one holding ":\") and a text that starts with a scheme and "://" are
// navigated as they are (a "/" path as a file:// address); anything else that does not
// contain "http://" gets "http://" in front, and the box shows the result.
TypedAddress NormaliseTypedAddress(std::string_view boxText);

} // namespace pg::core
