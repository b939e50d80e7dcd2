#include "app/picker_entry.h"

#include "core/hidden_characters.h"
#include "core/percent_encoding.h"
#include "core/text.h"
#include "platform/url_check.h"

namespace pg::app {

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
