#include "extract/frame_list.h"

namespace pg::extract {

bool EnumFrames(const platform::FrameDocument& document, const FrameCallback& callback) {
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

bool AddFrameUrl(const platform::FrameDocument& document, std::vector<std::string>& addresses) {
    addresses.push_back(document.url);
    return true;
}

std::vector<std::string> ListFrames(const platform::PageSnapshot& page) {
    std::vector<std::string> addresses;
    EnumFrames(page.frameTree, [&](const platform::FrameDocument& document) {
        return AddFrameUrl(document, addresses);
    });
    if (addresses.empty())
        throw NoDocumentError();
    addresses.erase(addresses.begin());
    return addresses;
}

} // namespace pg::extract
