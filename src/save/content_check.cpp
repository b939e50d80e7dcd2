#include "save/content_check.h"

#include "details/picture_details.h"
#include "details/picture_header.h"
#include "platform/folder_contents.h"

namespace pg::save {

// A download is told by as many of its first bytes as the probe reads, so both say alike.
static_assert(platform::DownloadedBody::kHeadBytes >= details::kProbeBytes);

bool HoldsKind(SavedKind kind, std::string_view head) {
    switch (kind) {
    case SavedKind::Any:
        return true;
    case SavedKind::Picture:
        return details::ReadPictureHeader(head).type != details::PictureType::None;
    case SavedKind::Flash:
        return head.starts_with("FWS") || head.starts_with("CWS") || head.starts_with("ZWS");
    }
    return true;
}

const char* NotOfKindReason(SavedKind kind) {
    return kind == SavedKind::Flash ? "not a Flash movie" : "not a picture";
}

} // namespace pg::save
