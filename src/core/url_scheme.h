#pragma once

#include <cstddef>
#include <string_view>

namespace pg::core {

// Length of the scheme name of a text that starts with a scheme and "://" (letters, digits,
// "+", "-", "." before "://", any case); 0 when it does not start with one.
size_t LeadingSchemeLength(std::string_view text);

} // namespace pg::core
