#pragma once

// What the first bytes of a file say it is: the picture type, told by its magic bytes (never by
// the address's extension), and the width and height its header gives. A probe reads only the
// first 64 KiB of a picture, so everything here works on a file's beginning.

#include <string>
#include <string_view>

namespace pg::details {

enum class PictureType { None, Jpeg, Png, Gif, Webp, Avif, Svg, Bmp, Ico };

// "JPEG", "PNG", "GIF", "WebP", "AVIF", "SVG", "BMP", "ICO"; empty for None.
const char* PictureTypeName(PictureType type);
// The lower-case word the command line uses ("jpeg", "png" …); empty for None.
const char* PictureTypeWord(PictureType type);

struct PictureHeader {
    PictureType type = PictureType::None; // None: the bytes are no picture this program knows
    int width = 0;                        // 0 where the header does not tell
    int height = 0;
};

// Reads a file's beginning. Never reads past `head`, whatever the header claims.
PictureHeader ReadPictureHeader(std::string_view head);

} // namespace pg::details
