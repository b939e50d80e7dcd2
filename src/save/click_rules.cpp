#include "save/click_rules.h"

#include "core/text.h"
#include "extract/report_pages.h"
#include "save/saving_rules.h"

namespace pg::save {

std::optional<std::string> ClickedValue(std::string_view tagName, std::string_view href,
                                        std::string_view src) {
    const std::string tag = core::AsciiLower(tagName);
    std::string value;
    if (tag == "a")
        value = href;
    else if (tag == "img")
        value = src;
    if (core::Trim(value).empty() || IsPageAddress(value))
        return std::nullopt;
    return value;
}

std::optional<std::string> ListedAddress(std::string_view value, const extract::AddressList& list) {
    for (const auto& entry : list.entries()) {
        if (extract::ReportAttributeValue(entry) == value)
            return entry;
    }
    return std::nullopt;
}

} // namespace pg::save
