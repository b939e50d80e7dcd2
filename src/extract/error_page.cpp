/*
 * Judges a load by its outcome first, then by searching the body's markup for fixed phrases.
 */
#include "extract/error_page.h"

#include "core/text.h"

#include <array>

namespace pg::extract {

bool IsErrorPage(std::string_view bodyMarkup, bool loadFailed) {
    if (loadFailed)
        return true;
    // New markers must be in lower case, since the markup is lowered before the comparison and
    // they are not.
    static constexpr std::array<std::string_view, 5> kMarkers = {"找不到网页", "无法", "取消",
                                                                 "not found", "notfound"};
    const std::string lowered = core::AsciiLower(bodyMarkup);
    for (auto marker : kMarkers) {
        if (core::Contains(lowered, marker))
            return true;
    }
    return false;
}

} // namespace pg::extract
