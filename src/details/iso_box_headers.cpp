// AVIF: ISO base media boxes, walked to the picture's spatial extent.

#include "details/header_readers.h"

#include <algorithm>
#include <vector>

namespace pg::details::headers {

namespace {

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

} // namespace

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

} // namespace pg::details::headers
