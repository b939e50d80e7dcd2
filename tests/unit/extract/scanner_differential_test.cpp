// The fast scanners against the step-by-step copy in tests/support, on generated markup.

#include "extract/scanners.h"
#include "support/literal_scanners.h"

#include <gtest/gtest.h>
#include <random>

using namespace pg::extract;

namespace {

// Pieces that exercise every rule of the cut: delimiters, quotes written as character
// references, queries, extensions in mixed case, ".jpeg" beside ".jpg", schemes, dot segments,
// blanks, page marks and multi-byte text.
const std::vector<std::string> kPieces = {
    "<img src=",
    "\"",
    "'",
    " ",
    "=",
    "(",
    ")",
    "url(",
    "\t",
    "\r\n",
    "/",
    "//",
    "\\",
    "../",
    "./",
    "..",
    "a",
    "Pic",
    "图片",
    "?v=1",
    "#f",
    "http://",
    "HTTPS://",
    "//cdn.example.net/",
    "example.org",
    ".gif",
    ".GIF",
    ".png",
    ".jpg",
    ".jpeg",
    ".JPEG",
    ".ico",
    ".bmp",
    ".tiff",
    ".psd",
    ".svg",
    ".emf",
    ".wmf",
    ".webp",
    ".avif",
    ".swf",
    ".SWF",
    ".html",
    ".asp",
    ".php",
    "index.htm",
    ".",
    "x",
    "y.gifx",
    "movie",
    ".tif",
    "&quot;",
    "&#39;",
    "&#34;",
    "&apos;",
    "&QUOT;",
    "&amp;",
    "&#x26;",
    "?a=1&amp;b=2",
    "&lt;",
    ";",
    "<",
    ">",
    ",",
    "n",
    ".icon",
    ".pngfix",
    "-sprite",
};

// Rounds take these in turn. They differ in what a relative reference has to be joined to: a page,
// a folder, a site without a path, an address without a scheme and a local file.
const std::vector<std::string> kBases = {"http://example.org/a/b/page.html",
                                         "https://example.org/a/",
                                         "http://example.org",
                                         "example.org/x/y.htm",
                                         "file:///home/u/site/index.html",
                                         ""};

// Draws pieces with repetition and joins them with nothing between, so neighbours form new cases:
// "a", ".gif" and "?v=1" become a.gif?v=1, while ".gif" followed by "x" is a name that goes on.
// The generator is passed by reference, so successive calls give different text.
std::string Generate(std::mt19937& rng, size_t pieces) {
    std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
    std::string text;
    for (size_t i = 0; i < pieces; ++i)
        text += kPieces[pick(rng)];
    return text;
}

} // namespace

TEST(ScannerDifferential, findReferencesMatchesTheLiteralScan) {
    // The fixed seed repeats the same run on a given build. The standard fixes the numbers of
    // mt19937 but not how uniform_int_distribution maps them, so another standard library may
    // generate other texts; the printed text is what reproduces a failure.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 5 to 124 pieces.
        const std::string text = Generate(rng, 5 + round % 120);
        const std::string& base = kBases[round % kBases.size()];
        // The last three are not extensions. They make the search meet ordinary letters and the
        // delimiters themselves, where a shortcut made for extensions would part from the literal
        // scan.
        for (const char* ext : {".gif", ".JPG", ".jpeg", ".swf", "a", "//", "\""}) {
            ASSERT_EQ(FindReferences(ext, text, base), pg::literal::FindReferences(ext, text, base))
                << "extension " << ext << " text " << text;
        }
    }
}

TEST(ScannerDifferential, pageScansMatchTheLiteralScan) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const std::string markup = Generate(rng, 10 + round % 200);
        const std::string& base = kBases[round % kBases.size()];
        PageLists doc;
        CreatePageLists(doc);
        // Counts the progress calls, which have to match the number that the literal scan returns.
        int steps = 0;
        ScanPagePictures(
            markup, base, [&] { ++steps; }, doc);
        // Both scans fill the same lists, in the same order as the literal pair below, so an
        // effect of one scan on the other's list would show as well.
        ScanPageFlash(markup, base, doc);

        pg::literal::Lists expected;
        const int expectedSteps = pg::literal::ScanPagePictures(markup, base, expected);
        pg::literal::ScanPageFlash(markup, base, expected);

        ASSERT_EQ(doc.PictureList->entries(), expected.picture) << markup;
        ASSERT_EQ(doc.PictureListCopy->entries(), expected.pictureCopy) << markup;
        ASSERT_EQ(doc.FlashList->entries(), expected.flash) << markup;
        ASSERT_EQ(steps, expectedSteps);
    }
}

TEST(ScannerDifferential, styleSheetScansMatchTheLiteralScan) {
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> lines;
        // Gives 1 to 8 lines of 3 to 32 pieces. A piece may itself hold a line break, so a "line"
        // here can span several.
        for (int i = 0; i < 1 + round % 8; ++i)
            lines.push_back(Generate(rng, 3 + round % 30));
        const std::string& base = kBases[round % kBases.size()];
        // Each scanner gets its own copy, so a change made by one cannot reach the other.
        // Comparing the copies afterwards shows whether both left the lines in the same state.
        auto fastLines = lines;
        auto literalLines = lines;
        ASSERT_EQ(FindStyleSheetPictures(base, fastLines),
                  pg::literal::FindStyleSheet(base, literalLines, StyleSheetPictureExtensions()));
        ASSERT_EQ(fastLines, literalLines);
        ASSERT_EQ(FindStyleSheetFlash(base, fastLines),
                  pg::literal::FindStyleSheet(base, literalLines, {".swf"}));
    }
}

TEST(ScannerDifferential, hitLimitMatchesTheLiteralScan) {
    // Past the limit for both ".gif" and ".swf", with repeats that the duplicate test drops.
    std::string markup;
    // Names start again at p0 after 9000 pictures and at m0 after 7000 movies, so repeats turn up
    // before the limit is reached. This tells a limit on hits from a limit on listed addresses.
    for (int i = 0; i < ScanHitLimit + 50; ++i)
        markup += "<img src=p" + std::to_string(i % 9000) + ".gif><embed src=m" +
                  std::to_string(i % 7000) + ".SWF>";
    PageLists doc;
    CreatePageLists(doc);
    // The empty callback stands for a caller that wants no progress.
    ScanPagePictures(markup, kBases[0], {}, doc);
    ScanPageFlash(markup, kBases[0], doc);
    pg::literal::Lists expected;
    pg::literal::ScanPagePictures(markup, kBases[0], expected);
    pg::literal::ScanPageFlash(markup, kBases[0], expected);
    EXPECT_EQ(doc.PictureList->entries(), expected.picture);
    EXPECT_EQ(doc.FlashList->entries(), expected.flash);
    // All 7000 movie names occur before the limit cuts in, so the repeats alone account for the
    // smaller count.
    EXPECT_EQ(doc.FlashList->count(), 7000u);
}
