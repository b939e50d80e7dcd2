#include "app/address_box.h"

#include "core/file_url.h"
#include "core/text.h"
#include "core/url_scheme.h"

namespace pg::app {

TypedAddress NormaliseTypedAddress(std::string_view boxText) {
    const std::string address = core::Trim(boxText);
    if (core::Contains(address, ":\\") || core::LeadingSchemeLength(address) != 0)
        return {address, false};
    if (address.starts_with('/'))
        return {core::FileUrl(address), false};
    if (!core::Contains(core::AsciiLower(address), "http://"))
        return {"http://" + address, true};
    return {address, false};
}

bool IsPickablePage(std::string_view address, bool hasDocument) {
    if (address.empty() || !hasDocument)
        return false;
    const std::string lower = core::AsciiLower(address);
    return core::Contains(lower, "http://") || core::Contains(lower, "https://");
}

} // namespace pg::app
