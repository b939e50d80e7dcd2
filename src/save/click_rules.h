#pragma once

// What a click in a report asks to save. The report's links and pictures carry the found
// addresses; only an address the extraction listed is ever saved, so a report can never make
// the program fetch something it did not find.

#include "extract/address_list.h"

#include <optional>
#include <string>
#include <string_view>

namespace pg::save {

// The value a click on an element gives: a link's href or a picture's src, untrimmed, for a
// tag name in any letter case. Nothing for another element, a value that is only white space,
// or a page address.
std::optional<std::string> ClickedValue(std::string_view tagName, std::string_view href,
                                        std::string_view src);

// The entry of the list that a report shows as this value, or nothing when none is.
std::optional<std::string> ListedAddress(std::string_view value, const extract::AddressList& list);

} // namespace pg::save
