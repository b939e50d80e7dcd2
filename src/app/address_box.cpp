#include "app/address_box.h"

#include "core/file_url.h"
#include "core/hidden_characters.h"
#include "core/percent_encoding.h"
#include "core/text.h"
#include "core/url_scheme.h"
#include "platform/url_check.h"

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

std::optional<std::string> PickerEntry(std::string_view address, bool hasDocument) {
    if (!hasDocument || address.size() > kMaxPickableAddressBytes ||
        !(core::StartsWithNoCase(address, "http://") ||
          core::StartsWithNoCase(address, "https://")))
        return std::nullopt;
    std::string entry = core::HiddenShownEncoded(address);
    // A blank would end the address when it is typed back; a browser would encode it too.
    entry = core::PercentEncodeIf(entry, [](unsigned char c) { return c == ' '; });
    if (!platform::IsWellFormedUrl(entry) || platform::UrlHost(entry).empty())
        return std::nullopt;
    return entry;
}

} // namespace pg::app
