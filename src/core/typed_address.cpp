#include "core/typed_address.h"

#include "core/file_url.h"
#include "core/text.h"
#include "core/url_scheme.h"

namespace pg::core {

TypedAddress NormaliseTypedAddress(std::string_view boxText) {
    const std::string address = Trim(boxText);
    if (Contains(address, ":\\") || LeadingSchemeLength(address) != 0)
        return {address, false};
    if (address.starts_with('/'))
        return {FileUrl(address), false};
    if (!Contains(AsciiLower(address), "http://"))
        return {"http://" + address, true};
    return {address, false};
}

} // namespace pg::core
