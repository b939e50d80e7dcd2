#pragma once

// The readers of a picture file's beginning, one family to a file, and what they share. Each
// is given bytes whose magic already names its type (the sniffing in picture_header.cpp) and
// never reads past them, whatever a header claims.

#include "details/picture_header.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pg::details::headers {

// Headers can claim anything; a side longer than this is taken as no size at all.
inline constexpr long long kMaxSide = 1'000'000;

inline uint32_t Be32(std::string_view s, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data() + at);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}
inline uint16_t Le16(std::string_view s, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data() + at);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t Le32(std::string_view s, size_t at) {
    return Le16(s, at) | (uint32_t{Le16(s, at + 2)} << 16);
}

// The header with its sides, or with none when they are not sensible.
inline PictureHeader Sized(PictureType type, long long width, long long height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return {type, 0, 0};
    return {type, static_cast<int>(width), static_cast<int>(height)};
}

// Fixed fields at fixed places (fixed_field_headers.cpp).
PictureHeader ReadPng(std::string_view s);
PictureHeader ReadGif(std::string_view s);
PictureHeader ReadBmp(std::string_view s);
PictureHeader ReadIco(std::string_view s);

// Read by the formats' own decoders, libjpeg and libwebp (decoder_headers.cpp).
PictureHeader ReadJpeg(std::string_view s);
PictureHeader ReadWebp(std::string_view s);

// ISO base media boxes (iso_box_headers.cpp).
bool IsAvif(std::string_view s);
PictureHeader ReadAvif(std::string_view s);

// An XML text (svg_header.cpp): nothing when it is no SVG document.
std::optional<PictureHeader> ReadSvg(std::string_view s);

} // namespace pg::details::headers
