/*
 * Judges each link on a lower-cased copy but appends it in its own case, so "MOVIE.SWF" still goes
 * to FlashList as written.
 */
#include "extract/link_collector.h"

#include "core/text.h"
#include "extract/page_address.h"

namespace pg::extract {

void CollectLinks(const std::vector<std::string>& links, PageLists& doc) {
    doc.listOf(ListKind::Other).clear();
    for (const auto& address : links) {
        const std::string lower = core::AsciiLower(address);
        if (core::Contains(lower, "javascript:") || core::Contains(lower, "#"))
            continue;
        // Takes the lower-cased copy because the page marks match in exact case.
        if (IsPageOrSiteRoot(lower))
            continue;
        const ListKind kind = core::Contains(lower, ".swf") ? ListKind::Flash : ListKind::Other;
        AppendIfNotListed(kind, address, doc);
    }
}

} // namespace pg::extract
