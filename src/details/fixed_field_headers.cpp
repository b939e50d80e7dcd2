// PNG, GIF, BMP and ICO: the sides stand in fixed fields at fixed places.

#include "details/header_readers.h"

#include <cstdlib>

namespace pg::details::headers {

PictureHeader ReadPng(std::string_view s) {
    // The first chunk is IHDR, whose first fields are the width and the height.
    if (s.size() < 24 || s.substr(12, 4) != "IHDR")
        return {PictureType::Png};
    return Sized(PictureType::Png, Be32(s, 16), Be32(s, 20));
}

PictureHeader ReadGif(std::string_view s) {
    if (s.size() < 10)
        return {PictureType::Gif};
    return Sized(PictureType::Gif, Le16(s, 6), Le16(s, 8)); // the logical screen
}

PictureHeader ReadBmp(std::string_view s) {
    if (s.size() < 26)
        return {PictureType::Bmp};
    if (Le32(s, 14) == 12) // the old OS/2 header has 16-bit sides
        return Sized(PictureType::Bmp, Le16(s, 18), Le16(s, 20));
    const auto height = static_cast<int32_t>(Le32(s, 22)); // negative for top-down rows
    return Sized(PictureType::Bmp, static_cast<int32_t>(Le32(s, 18)),
                 std::llabs(static_cast<long long>(height)));
}

PictureHeader ReadIco(std::string_view s) {
    // A directory of pictures of several sizes: the largest stands for the icon. A side of 0
    // means 256.
    const size_t count = Le16(s, 4);
    long long width = 0, height = 0;
    for (size_t i = 0; i < count && 6 + 16 * i + 2 <= s.size(); ++i) {
        const size_t at = 6 + 16 * i;
        const long long w =
            static_cast<unsigned char>(s[at]) ? static_cast<unsigned char>(s[at]) : 256;
        const long long h =
            static_cast<unsigned char>(s[at + 1]) ? static_cast<unsigned char>(s[at + 1]) : 256;
        if (w * h > width * height)
            width = w, height = h;
    }
    return Sized(PictureType::Ico, width, height);
}

} // namespace pg::details::headers
