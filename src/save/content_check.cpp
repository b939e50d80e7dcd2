#include "save/content_check.h"

#include "details/picture_header.h"

namespace pg::save {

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
