#include "details/picture_header.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <optional>
#include <vector>
#include <webp/decode.h>

namespace pg::details {

namespace {

// Headers can claim anything; a side longer than this is taken as no size at all.
constexpr long long kMaxSide = 1'000'000;

uint32_t Be32(std::string_view s, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data() + at);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}
uint16_t Le16(std::string_view s, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data() + at);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
uint32_t Le32(std::string_view s, size_t at) {
    return Le16(s, at) | (uint32_t{Le16(s, at + 2)} << 16);
}

PictureHeader Sized(PictureType type, long long width, long long height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return {type, 0, 0};
    return {type, static_cast<int>(width), static_cast<int>(height)};
}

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

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

PictureHeader ReadJpeg(std::string_view s) {
    // libjpeg reads the markers up to the frame header; a file cut short before it has no
    // size, which libjpeg reports as an error.
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
    };
    errors.manager.output_message = [](j_common_ptr) {}; // a cut file warns; nobody to tell
    PictureHeader header{PictureType::Jpeg};
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(s.data()),
                     static_cast<unsigned long>(s.size()));
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
            header = Sized(PictureType::Jpeg, info.image_width, info.image_height);
    }
    jpeg_destroy_decompress(&info);
    return header;
}

PictureHeader ReadWebp(std::string_view s) {
    int width = 0, height = 0;
    if (!WebPGetInfo(reinterpret_cast<const uint8_t*>(s.data()), s.size(), &width, &height))
        return {PictureType::Webp};
    return Sized(PictureType::Webp, width, height);
}

// ISO base media boxes, as AVIF files are made of: a cut file's last box is read as far as
// it goes.
struct Box {
    std::string_view type;
    std::string_view body;
};

template <class Visit> void ForEachBox(std::string_view s, Visit visit) {
    size_t at = 0;
    while (at + 8 <= s.size()) {
        uint64_t size = Be32(s, at);
        size_t header = 8;
        if (size == 1) {
            if (at + 16 > s.size())
                return;
            size = (uint64_t{Be32(s, at + 8)} << 32) | Be32(s, at + 12);
            header = 16;
        } else if (size == 0) {
            size = s.size() - at;
        }
        if (size < header)
            return;
        const size_t end = size > s.size() - at ? s.size() : at + static_cast<size_t>(size);
        if (!visit(Box{s.substr(at + 4, 4), s.substr(at + header, end - at - header)}))
            return;
        at = end;
    }
}

std::optional<std::string_view> ChildBox(std::string_view parent, std::string_view type) {
    std::optional<std::string_view> found;
    ForEachBox(parent, [&](const Box& box) {
        if (box.type == type)
            found = box.body;
        return !found;
    });
    return found;
}

bool IsAvif(std::string_view s) {
    if (s.size() < 16 || s.substr(4, 4) != "ftyp")
        return false;
    const size_t end = std::min<size_t>(s.size(), Be32(s, 0));
    for (size_t at = 8; at + 4 <= end; at += 4) {
        if (at == 12)
            continue; // the minor version, not a brand
        const auto brand = s.substr(at, 4);
        if (brand == "avif" || brand == "avis")
            return true;
    }
    return false;
}

PictureHeader ReadAvif(std::string_view s) {
    // meta (a full box: four bytes of version and flags first) > iprp > ipco holds an ispe
    // box of each picture's sides; the largest is the picture, the others thumbnails or
    // masks.
    long long width = 0, height = 0;
    ForEachBox(s, [&](const Box& top) {
        if (top.type != "meta" || top.body.size() < 4)
            return true;
        const auto properties = ChildBox(top.body.substr(4), "iprp");
        const auto container = properties ? ChildBox(*properties, "ipco") : std::nullopt;
        if (container) {
            ForEachBox(*container, [&](const Box& box) {
                if (box.type == "ispe" && box.body.size() >= 12) {
                    // Two 32-bit sides multiply within 64 unsigned bits, whatever they claim.
                    const uint64_t w = Be32(box.body, 4), h = Be32(box.body, 8);
                    if (w * h > static_cast<uint64_t>(width) * static_cast<uint64_t>(height))
                        width = static_cast<long long>(w), height = static_cast<long long>(h);
                }
                return true;
            });
        }
        return false;
    });
    return Sized(PictureType::Avif, width, height);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A length in CSS pixels: a plain number or one in px, in, cm, mm, pt or pc. Percentages and
// font-relative lengths depend on where the picture is shown, so they give nothing.
std::optional<double> SvgLength(std::string_view value) {
    const std::string text(value);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(number))
        return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && IsSpace(unit.back()))
        unit.pop_back();
    static const std::pair<const char*, double> kUnits[] = {
        {"", 1},           {"px", 1},         {"in", 96}, {"cm", 96 / 2.54},
        {"mm", 96 / 25.4}, {"pt", 96.0 / 72}, {"pc", 16}};
    for (const auto& [name, factor] : kUnits)
        if (unit == name)
            return number * factor;
    return std::nullopt;
}

// The '>' that ends a doctype whose name starts at `at`, past an internal subset ("[ <!ENTITY
// … > ]", as drawing programs write) with its quoted values and comments; npos when the text
// ends first.
size_t DoctypeEnd(std::string_view s, size_t at) {
    bool inSubset = false;
    while (at < s.size()) {
        const char c = s[at];
        if (c == '"' || c == '\'') {
            at = s.find(c, at + 1);
            if (at == std::string_view::npos)
                return at;
        } else if (inSubset && s.substr(at, 4) == "<!--") {
            at = s.find("-->", at + 4);
            if (at == std::string_view::npos)
                return at;
            at += 2;
        } else if (c == '[' && !inSubset) {
            inSubset = true;
        } else if (c == ']' && inSubset) {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            return at;
        }
        ++at;
    }
    return std::string_view::npos;
}

// The attributes of the root element's start tag, when the text is an SVG document; nothing
// when it is not.
std::optional<std::vector<std::pair<std::string_view, std::string_view>>>
SvgRootAttributes(std::string_view s) {
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    size_t at = 0;
    // Before the root only the XML declaration, comments, a doctype and white space may come.
    while (true) {
        while (at < s.size() && IsSpace(s[at]))
            ++at;
        if (at >= s.size() || s[at] != '<')
            return std::nullopt;
        if (s.substr(at, 4) == "<!--") {
            at = s.find("-->", at + 4);
        } else if (s.substr(at, 9) == "<!DOCTYPE") {
            at = DoctypeEnd(s, at + 9);
        } else if (s.substr(at, 2) == "<?" || s.substr(at, 2) == "<!") {
            at = s.find('>', at + 2);
        } else {
            break;
        }
        if (at == std::string_view::npos)
            return std::nullopt;
        at += s[at] == '-' ? 3 : 1;
    }
    ++at; // '<'
    const size_t nameEnd = s.find_first_of(" \t\r\n\f/>", at);
    if (nameEnd == std::string_view::npos)
        return std::nullopt;
    std::string_view name = s.substr(at, nameEnd - at);
    if (const size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1); // <svg:svg>
    if (name != "svg")
        return std::nullopt;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    at = nameEnd;
    while (at < s.size()) {
        while (at < s.size() && IsSpace(s[at]))
            ++at;
        if (at >= s.size() || s[at] == '>' || s[at] == '/')
            break;
        const size_t eq = s.find('=', at);
        if (eq == std::string_view::npos)
            break;
        std::string_view attribute = s.substr(at, eq - at);
        while (!attribute.empty() && IsSpace(attribute.back()))
            attribute.remove_suffix(1);
        size_t open = eq + 1;
        while (open < s.size() && IsSpace(s[open]))
            ++open;
        if (open >= s.size() || (s[open] != '"' && s[open] != '\''))
            break;
        const size_t close = s.find(s[open], open + 1);
        if (close == std::string_view::npos)
            break;
        attributes.emplace_back(attribute, s.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return attributes;
}

std::optional<PictureHeader> ReadSvg(std::string_view s) {
    const auto attributes = SvgRootAttributes(s);
    if (!attributes)
        return std::nullopt;
    std::optional<double> width, height, boxWidth, boxHeight;
    for (const auto& [name, value] : *attributes) {
        if (name == "width")
            width = SvgLength(value);
        else if (name == "height")
            height = SvgLength(value);
        else if (name == "viewBox") {
            std::string numbers(value);
            std::replace(numbers.begin(), numbers.end(), ',', ' ');
            double x, y, w, h;
            if (std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h) == 4 && w > 0 &&
                h > 0)
                boxWidth = w, boxHeight = h;
        }
    }
    // A missing side follows the view box's proportions; with neither side the view box is
    // the size, as browsers show such a picture.
    if (boxWidth) {
        if (width && !height)
            height = *width * *boxHeight / *boxWidth;
        else if (height && !width)
            width = *height * *boxWidth / *boxHeight;
        else if (!width && !height)
            width = boxWidth, height = boxHeight;
    }
    if (!width || !height)
        return PictureHeader{PictureType::Svg};
    return Sized(PictureType::Svg, std::llround(*width), std::llround(*height));
}

} // namespace

namespace {
struct TypeNames {
    PictureType type;
    const char* name;
    const char* word;
};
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
} // namespace

const char* PictureTypeName(PictureType type) {
    const TypeNames* names = NamesOf(type);
    return names ? names->name : "";
}

const char* PictureTypeWord(PictureType type) {
    const TypeNames* names = NamesOf(type);
    return names ? names->word : "";
}

PictureHeader ReadPictureHeader(std::string_view s) {
    if (s.starts_with("\x89PNG\r\n\x1A\n"))
        return ReadPng(s);
    if (s.starts_with("GIF87a") || s.starts_with("GIF89a"))
        return ReadGif(s);
    if (s.starts_with("\xFF\xD8\xFF"))
        return ReadJpeg(s);
    if (s.size() >= 12 && s.starts_with("RIFF") && s.substr(8, 4) == "WEBP")
        return ReadWebp(s);
    if (IsAvif(s))
        return ReadAvif(s);
    if (s.starts_with("BM") && s.size() >= 18)
        return ReadBmp(s);
    if (s.size() >= 6 && s.starts_with(std::string_view("\0\0\1\0", 4)) && Le16(s, 4) > 0)
        return ReadIco(s);
    if (auto svg = ReadSvg(s))
        return *svg;
    return {};
}

} // namespace pg::details
