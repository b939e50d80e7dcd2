/*
 * Checks which pictures of a page are shown and which are saved under a filter, on a made-up page
 * held in memory, with no server or file. The page keeps addresses and details side by side, and
 * the expected lists hold indices into them, in display order. The remaining tests cover the
 * address key with its size markers taken out and the reading of type words into bits.
 */
#include "details/picture_choice.h"

#include <gtest/gtest.h>

using namespace pg::details;

namespace {

// The head value fills both halves of the digest, so pictures given the same number look like
// copies. The page uses 3 twice, for the large size and its copy.
PictureDetails Known(PictureType type, int width, int height, long long bytes, uint64_t head = 0) {
    PictureDetails d;
    d.status = PictureStatus::Ok;
    d.type = type;
    d.width = width;
    d.height = height;
    d.bytes = bytes;
    d.headDigest = {head, head};
    return d;
}

PictureDetails Invalid() {
    PictureDetails d;
    d.status = PictureStatus::Missing;
    return d;
}

// A page with a srcset of three sizes, an icon, a copy of the large size under another name,
// a missing picture, a picture not probed yet and a thumbnail beside its full size.
struct Page {
    // The expected lists rely on this order: 0 to 2 are the srcset, 3 the icon, 4 the copy, 5 the
    // missing one, 6 not probed yet, 7 the thumbnail and 8 its full size.
    std::vector<std::string> addresses = {
        "http://e.org/a-small.jpg", "http://e.org/a-mid.jpg",         "http://e.org/a-big.jpg",
        "http://e.org/icon.gif",    "http://e.org/copy.jpg",          "http://e.org/gone.png",
        "http://e.org/later.webp",  "http://e.org/p/cat-150x100.png", "http://e.org/p/cat.png"};
    std::vector<PictureDetails> details = {Known(PictureType::Jpeg, 300, 200, 20000, 1),
                                           Known(PictureType::Jpeg, 600, 400, 60000, 2),
                                           Known(PictureType::Jpeg, 1200, 800, 240000, 3),
                                           Known(PictureType::Gif, 16, 16, 300, 4),
                                           Known(PictureType::Jpeg, 1200, 800, 240000, 3),
                                           Invalid(),
                                           PictureDetails{},
                                           Known(PictureType::Png, 150, 100, 9000, 5),
                                           Known(PictureType::Png, 900, 600, 500000, 6)};
    // The cat pair is in no group, so leaving out its thumbnail has to follow from the addresses
    // and details.
    std::vector<std::vector<std::string>> groups = {
        {"http://e.org/a-small.jpg", "http://e.org/a-mid.jpg", "http://e.org/a-big.jpg"}};

    std::vector<size_t> shown(const PictureFilter& filter) const {
        return ChoosePictures(addresses, details, groups, filter).shown;
    }
};

} // namespace

TEST(ChoosePictures, filtersKeepWhatTheyCannotJudge) {
    const Page page;
    struct Case {
        const char* name;
        PictureFilter filter;
        std::vector<size_t> shown;
    };
    PictureFilter wide;
    // Drops 0, 3 and 7, which are 300, 16 and 150 wide; 5 and 6 have no known width and stay.
    wide.minWidth = 500;
    PictureFilter tall;
    tall.minHeight = 150;
    PictureFilter pngOnly;
    pngOnly.types = kPngBit;
    PictureFilter largest;
    largest.largestOnly = true;
    PictureFilter noCopies;
    noCopies.hideDuplicates = true;
    PictureFilter byPixels;
    // Largest first: 2 and 4 tie at 960000 pixels and keep their page order, then 8 with 540000.
    // Pictures without a size come last.
    byPixels.order = PictureOrder::Pixels;
    PictureFilter byBytes;
    byBytes.order = PictureOrder::Bytes;
    const Case cases[] = {
        {"none", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"min width", wide, {1, 2, 4, 5, 6, 8}},
        {"min height", tall, {0, 1, 2, 4, 5, 6, 8}},
        {"type", pngOnly, {5, 6, 7, 8}},
        {"largest of the srcset and of the thumbnail", largest, {2, 3, 4, 5, 6, 8}},
        {"no copies", noCopies, {0, 1, 2, 3, 5, 6, 7, 8}},
        {"by pixels", byPixels, {2, 4, 8, 1, 0, 7, 3, 5, 6}},
        {"by bytes", byBytes, {8, 2, 4, 1, 0, 7, 3, 5, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.shown(c.filter), c.shown) << c.name;
}

TEST(ChoosePictures, saveAllLeavesOutInvalidAndFilteredPictures) {
    const Page page;
    PictureFilter filter;
    filter.largestOnly = true;
    filter.hideDuplicates = true;
    const PictureChoice choice = ChoosePictures(page.addresses, page.details, page.groups, filter);
    EXPECT_EQ(choice.shown, (std::vector<size_t>{2, 3, 5, 6, 8}));
    // Picture 6 is saved although nothing is known of it yet; only 5, known to be missing, is
    // shown but not saved.
    EXPECT_EQ(choice.saved, (std::vector<size_t>{2, 3, 6, 8}));
    // Nine pictures less the four saved: the filter takes out 0, 1, 4 and 7, and 5 is missing.
    EXPECT_EQ(choice.notChosen, 5u);
    const PictureChoice all = ChoosePictures(page.addresses, page.details, page.groups, {});
    EXPECT_EQ(all.notChosen, 1u); // the missing one
}

// A marker counts only when it is set apart from the name, so a1 and bigcat stay whole. In the
// query only the size parameter goes, and the question mark goes with it when nothing else is
// left.
TEST(SizeFreeKey, takesOutSizeMarkersOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://e.org/a-300x200.jpg", "http://e.org/a.jpg"},
        {"http://e.org/a_300x200.jpg", "http://e.org/a.jpg"},
        {"http://e.org/a@2x.png", "http://e.org/a.png"},
        {"http://e.org/a-thumb.jpg", "http://e.org/a.jpg"},
        {"http://e.org/a-640w.jpg", "http://e.org/a.jpg"},
        {"http://e.org/a.jpg?w=300&q=80", "http://e.org/a.jpg?q=80"},
        {"http://e.org/a.jpg?width=300", "http://e.org/a.jpg"},
        {"http://e.org/a1.jpg", "http://e.org/a1.jpg"},
        {"http://e.org/bigcat.jpg", "http://e.org/bigcat.jpg"},
        {"http://e.org/300x200/a.jpg", "http://e.org/300x200/a.jpg"}, // folders are kept
    };
    for (const auto& [address, key] : cases)
        EXPECT_EQ(SizeFreeKey(address), key) << address;
}

// Case and surrounding spaces don't matter, but one unknown word voids the whole list instead of
// being skipped.
TEST(ParseTypeBits, readsTheCommandLinesWords) {
    EXPECT_EQ(ParseTypeBits("jpeg,png"), kJpegBit | kPngBit);
    EXPECT_EQ(ParseTypeBits(" JPG , other"), kJpegBit | kOtherTypeBit);
    EXPECT_EQ(ParseTypeBits("jpeg,tiff"), std::nullopt);
    EXPECT_EQ(ParseTypeBits(""), std::nullopt);
}
