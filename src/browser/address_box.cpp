#include "browser/address_box.h"

#include "core/file_url.h"
#include "core/text.h"

#include <cctype>

namespace pg::browser {

namespace {
bool StartsWithScheme(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) ||
                               text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    return i > 0 && text.substr(i, 3) == "://";
}
} // namespace

TypedAddress NormaliseTypedAddress(std::string_view boxText) {
    const std::string address = core::Trim(boxText);
    if (core::Contains(address, ":\\") || StartsWithScheme(address))
        return {address, false};
    if (address.starts_with('/'))
        return {core::FileUrl(address), false};
    if (!core::Contains(core::AsciiLower(address), "http://"))
        return {"http://" + address, true};
    return {address, false};
}

} // namespace pg::browser
