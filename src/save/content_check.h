#pragma once

// Whether a download's bytes are what its list promised: a picture for the picture list, a
// Flash movie for the Flash list. Told by the bytes, as the probe tells a picture, never by
// the address's name.

#include <string_view>

namespace pg::save {

enum class SavedKind {
    Any,     // anything is kept
    Picture, // bytes the probe reads as a picture (JPEG, PNG, GIF, WebP, AVIF, SVG, BMP, ICO)
    Flash,   // a Flash movie: "FWS", "CWS" or "ZWS"
};

// Whether a file beginning with `head` is of the kind.
bool HoldsKind(SavedKind kind, std::string_view head);

// Why a download of another kind was not kept: "not a picture", "not a Flash movie".
const char* NotOfKindReason(SavedKind kind);

} // namespace pg::save
