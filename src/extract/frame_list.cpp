/*
 * Walks the frame tree depth first and gathers its addresses through a callback that never stops
 * the walk.
 */
#include "extract/frame_list.h"

namespace pg::extract {

bool EnumFrames(const FrameDocument& document, const FrameCallback& callback) {
    // True lets the walk go on to the next sibling; the frames inside this one are not visited.
    if (!document.loaded)
        return true;
    if (!callback(document))
        return false;
    for (const auto& frame : document.frames) {
        if (!EnumFrames(frame, callback))
            return false;
    }
    return true;
}

bool AddFrameUrl(const FrameDocument& document, std::vector<std::string>& addresses) {
    addresses.push_back(document.url);
    return true;
}

std::vector<std::string> ListFrames(const PageSnapshot& page) {
    std::vector<std::string> addresses;
    EnumFrames(page.frameTree,
               [&](const FrameDocument& document) { return AddFrameUrl(document, addresses); });
    // A loaded page adds itself first, so empty means the page itself is not loaded.
    if (addresses.empty())
        throw NoDocumentError();
    // Page, a, b becomes a, b.
    addresses.erase(addresses.begin());
    return addresses;
}

} // namespace pg::extract
