#pragma once

// Which listed pictures the report shows and save-all saves, and in which order: the user's
// filters over what the probes found. With no filter set, every picture shows in page order.

#include "details/picture_details.h"

#include <optional>
#include <string>
#include <vector>

namespace pg::details {

// The type filter's groups, as bits of PictureFilter::types.
enum TypeBit : unsigned {
    kJpegBit = 1,
    kPngBit = 2,
    kGifBit = 4,
    kWebpBit = 8,
    kAvifBit = 16,
    kSvgBit = 32,
    kOtherTypeBit = 64, // BMP, ICO and the rest
    kAllTypeBits = 127,
};
unsigned TypeBitOf(PictureType type);
// The bits of a comma-separated list of the command line's words ("jpeg,png,other"); nothing
// when a word is unknown.
std::optional<unsigned> ParseTypeBits(const std::string& words);
// The words of the bits, as ParseTypeBits reads them ("jpeg,png,other").
std::string TypeBitsText(unsigned bits);

enum class PictureOrder { Page, Pixels, Bytes };

struct PictureFilter {
    int minWidth = 0;
    int minHeight = 0;
    unsigned types = kAllTypeBits;
    // Of the sizes one picture is offered in, only the largest.
    bool largestOnly = false;
    // Of pictures alike in size and first bytes, only the first.
    bool hideDuplicates = false;
    PictureOrder order = PictureOrder::Page;

    bool operator==(const PictureFilter&) const = default;
};

struct PictureChoice {
    std::vector<size_t> shown; // indexes into the list, in the order to show them
    std::vector<size_t> saved; // of them, those save-all saves: the shown ones not invalid
    size_t notChosen = 0;      // of the list, those save-all leaves out
};

// What is known so far decides: a picture whose details are not in yet, or not known, is never
// filtered out on their account. `details` is index by index with `addresses`; `groups` are the
// sizes the page offered one picture in (the lists' PictureGroups). `pageOrder` holds the
// indexes in the page's order, which PictureOrder::Page shows and the other orders keep among
// equals; empty, the list's order is the page's.
PictureChoice ChoosePictures(const std::vector<std::string>& addresses,
                             const std::vector<PictureDetails>& details,
                             const std::vector<std::vector<std::string>>& groups,
                             const PictureFilter& filter,
                             const std::vector<size_t>& pageOrder = {});

// For each picture that is a smaller size of another listed one (of one group, or of one
// SizeFreeKey), proved by the probes: the index of the largest size; nothing for the others.
std::vector<std::optional<size_t>> LargerSizes(const std::vector<std::string>& addresses,
                                               const std::vector<PictureDetails>& details,
                                               const std::vector<std::vector<std::string>>& groups);

// The address with its size markers taken out ("a-300x200.jpg", "a@2x.jpg", "a-thumb.jpg",
// "a.jpg?w=300" all give "a.jpg"): addresses with the same key may be sizes of one picture.
std::string SizeFreeKey(const std::string& address);

} // namespace pg::details
