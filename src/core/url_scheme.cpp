#include "core/url_scheme.h"

namespace pg::core {

namespace {
bool IsSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}
} // namespace

size_t LeadingSchemeLength(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSchemeChar(text[i]))
        ++i;
    if (i == 0 || text.substr(i, 3) != "://")
        return 0;
    return i;
}

} // namespace pg::core
