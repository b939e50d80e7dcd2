/*
 * Recognises a picture from its first bytes and gives types their printed names. ReadPictureHeader
 * walks a table that pairs each signature test with a reader, and tries SVG only when none
 * matches. The name lookups share a second table.
 */
#include "details/picture_header.h"

#include "details/header_readers.h"

namespace pg::details {

namespace {

struct TypeNames {
    PictureType type;
    const char* name;
    const char* word;
};
// A type without an entry here, as None is, prints as empty text.
constexpr TypeNames kTypeNames[] = {
    {PictureType::Jpeg, "JPEG", "jpeg"}, {PictureType::Png, "PNG", "png"},
    {PictureType::Gif, "GIF", "gif"},    {PictureType::Webp, "WebP", "webp"},
    {PictureType::Avif, "AVIF", "avif"}, {PictureType::Svg, "SVG", "svg"},
    {PictureType::Bmp, "BMP", "bmp"},    {PictureType::Ico, "ICO", "ico"},
};
const TypeNames* NamesOf(PictureType type) {
    for (const auto& names : kTypeNames)
        if (names.type == type)
            return &names;
    return nullptr;
}

// Each type by its magic bytes, and its reader; the first that knows the bytes reads them.
struct Sniffer {
    bool (*knows)(std::string_view s);
    PictureHeader (*read)(std::string_view s);
};
// Lambdas without captures turn into plain function pointers, which lets the table be constexpr.
// "BM" is only two letters, so the BMP test asks for 18 bytes as well.
constexpr Sniffer kSniffers[] = {
    {[](std::string_view s) { return s.starts_with("\x89PNG\r\n\x1A\n"); }, headers::ReadPng},
    {[](std::string_view s) { return s.starts_with("GIF87a") || s.starts_with("GIF89a"); },
     headers::ReadGif},
    {[](std::string_view s) { return s.starts_with("\xFF\xD8\xFF"); }, headers::ReadJpeg},
    {[](std::string_view s) {
         // The size is tested first because substr throws when its start lies past the end.
         return s.size() >= 12 && s.starts_with("RIFF") && s.substr(8, 4) == "WEBP";
     },
     headers::ReadWebp},
    {headers::IsAvif, headers::ReadAvif},
    {[](std::string_view s) { return s.starts_with("BM") && s.size() >= 18; }, headers::ReadBmp},
    {[](std::string_view s) {
         // The explicit length 4 is needed: the signature begins with a zero byte, so as a plain C
         // string it would be empty and match everything.
         return s.size() >= 6 && s.starts_with(std::string_view("\0\0\1\0", 4)) &&
                headers::Le16(s, 4) > 0;
     },
     headers::ReadIco},
};

} // namespace

const char* PictureTypeName(PictureType type) {
    const TypeNames* names = NamesOf(type);
    return names ? names->name : "";
}

const char* PictureTypeWord(PictureType type) {
    const TypeNames* names = NamesOf(type);
    return names ? names->word : "";
}

// The first match is final: its reader's result is returned even if it found no width or height.
PictureHeader ReadPictureHeader(std::string_view s) {
    for (const auto& sniffer : kSniffers)
        if (sniffer.knows(s))
            return sniffer.read(s);
    // SVG has no magic bytes: it is an XML text whose root is <svg>.
    if (auto svg = headers::ReadSvg(s))
        return *svg;
    return {};
}

} // namespace pg::details
