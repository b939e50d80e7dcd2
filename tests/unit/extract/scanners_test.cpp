/*
 * Pins, with small hand-written markup, where a reference begins and ends, how it is joined to the
 * page's address, which hits are dropped as repeats and when a scan gives up. FindReferences and
 * the style sheet scanners return their hits, whereas the page scans add them to the lists of a
 * PageLists, which must have been created for anything to be kept. The functions that decode
 * character references and recognise pages are tested directly.
 */
#include "extract/page_address.h"
#include "extract/scanners.h"

#include <gtest/gtest.h>

using namespace pg::extract;

namespace {
constexpr const char* kPage = "http://example.org/a/page.html";
using Lines = std::vector<std::string>;
} // namespace

// Neither the case of the extension asked for nor that in the text affects the search, but the
// reference comes back as written.
TEST(FindReferences, ignoresCaseInSearchKeepsItInReference) {
    EXPECT_EQ(FindReferences(".gif", "<img src=Images/Logo.GIF><img src=b.gif>", kPage),
              (Lines{"http://example.org/a/Images/Logo.GIF", "http://example.org/a/b.gif"}));
    EXPECT_EQ(FindReferences(".GIF", "<img src='x.gif'>", kPage),
              (Lines{"http://example.org/a/x.gif"}));
}

TEST(FindReferences, cuttingRules) {
    struct Case {
        const char* text;
        Lines found;
    };
    const Case cases[] = {
        // The next head starts just after the previous hit's ".".
        {"a.gif,b.gif", {"http://example.org/a/a.gif", "http://example.org/a/gif,b.gif"}},
        {"style=\"background:url(bg.gif)\"", {"http://example.org/a/bg.gif"}},
        {"<img src=\"thumb.php?img=a.gif\">", {"http://example.org/a/a.gif"}},
        {"photo.gif.bak", {}}, // the name goes on: no picture
        {"photo.gif#top", {"http://example.org/a/photo.gif"}},
        {"<img src=\"\tsp.gif\">", {"http://example.org/a/sp.gif"}},
        // No address holds "<", ">", white space or a control character unescaped.
        {"<p>Use <code>close.gif</code>", {"http://example.org/a/close.gif"}},
        {"<a href=\"x/\">x/</a>  <td>220x280-01.gif</td>", {"http://example.org/a/220x280-01.gif"}},
        {"line\none.gif", {"http://example.org/a/one.gif"}},
        {"ctl\x01two.gif del\x7fthree.gif",
         {"http://example.org/a/two.gif", "http://example.org/a/three.gif"}},
        {"no pictures here", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindReferences(".gif", c.text, kPage), c.found) << c.text;
    // Only c.jpg counts: ".jpeg" does not contain ".jpg", and in b.jpgx the name goes on.
    EXPECT_EQ(FindReferences(".jpg", "a.jpeg b.jpgx c.jpg", kPage),
              (Lines{"http://example.org/a/c.jpg"}));
    // An empty extension would match at every position, so it finds nothing instead.
    EXPECT_TRUE(FindReferences("", "a.gif", kPage).empty());
}

// Numbering starts at 0, so a9999 as the last of ScanHitLimit results means a limit of 10000. The
// blank before each name keeps the hits apart.
TEST(FindReferences, stopsAfterTheHitLimit) {
    std::string text;
    for (int i = 0; i < ScanHitLimit + 5; ++i)
        text += " a" + std::to_string(i) + ".gif";
    const auto found = FindReferences(".gif", text, kPage);
    ASSERT_EQ(found.size(), static_cast<size_t>(ScanHitLimit));
    EXPECT_EQ(found.back(), "http://example.org/a/a9999.gif");
}

// Lines come first, then the order of extensions within a line, so y.gif precedes x.png although
// it is written later. A line gives one hit per extension: z.gif, the second .gif of its line, is
// not returned. "../img/Bg.GIF" is joined to the style sheet's own address, not to a page's.
TEST(StyleSheetScanners, orderByLineThenExtensionInTheCaseWritten) {
    const Lines lines = {"a{b:url(x.png) url(y.gif) url(z.gif)}",
                         "body{background:url(../img/Bg.GIF)}",
                         "i{content:url(pic.WEBP?v=2)} j{m:url(Intro.SWF)}"};
    const auto pictures = FindStyleSheetPictures("http://example.org/css/site.css", lines);
    EXPECT_EQ(pictures,
              (Lines{"http://example.org/css/y.gif", "http://example.org/css/x.png",
                     "http://example.org/img/Bg.GIF", "http://example.org/css/pic.WEBP?v=2"}));
    EXPECT_EQ(FindStyleSheetFlash("http://example.org/css/site.css", lines),
              (Lines{"http://example.org/css/Intro.SWF"}));
    Lines none;
    EXPECT_TRUE(FindStyleSheetPictures("http://x/", none).empty());
}

// Class names such as ".icon", ".gifted" and ".pngfix" begin like extensions, but a letter
// follows, so they are no hits. A "?" or "#" does end the name; the query stays in the result and
// the fragment does not.
TEST(StyleSheetScanners, anExtensionCountsOnlyWhereTheNameEnds) {
    const Lines lines = {".icon{color:red} .icons-sprite{x:y}", ".gifted{a:b} .pngfix{c:d}",
                         ".a{background:url(a.ico)}",           ".b{background:url(\"b.gif?x=1\")}",
                         ".c{background:url(c.png#f)}",         ".icon{background:url(i.png)}"};
    EXPECT_EQ(FindStyleSheetPictures("http://example.org/css/site.css", lines),
              (Lines{"http://example.org/css/a.ico", "http://example.org/css/b.gif?x=1",
                     "http://example.org/css/c.png", "http://example.org/css/i.png"}));
    EXPECT_EQ(FindReferences(".ico", "<i class=\"icon\"></i><link rel=icon href=f.ico>", kPage),
              (Lines{"http://example.org/a/f.ico"}));
}

class PageScanTest : public ::testing::Test {
protected:
    void SetUp() override { CreatePageLists(doc); }
    PageLists doc;
};

TEST_F(PageScanTest, picturesAreOrderedByExtensionAndStepSixteenTimes) {
    int steps = 0;
    ScanPagePictures(
        "<img src=b.png><img src='a.gif'><img src=c.webp><img src=d.avif>"
        "<img src=B.PNG><img src=e.tif>",
        kPage, [&] { ++steps; }, doc);
    EXPECT_EQ(doc.PictureList->entries(),
              (Lines{"http://example.org/a/a.gif", "http://example.org/a/b.png",
                     "http://example.org/a/c.webp", "http://example.org/a/d.avif"}));
    EXPECT_EQ(doc.PictureListCopy->entries(), doc.PictureList->entries());
    EXPECT_EQ(steps, 16);
}

// The list goes by type; the page's order is where the page's own markup names each picture,
// then what came from elsewhere (a frame's markup here) in list order.
TEST_F(PageScanTest, thePagesOrderIsWhereItsMarkupNamesEachPicture) {
    // The list becomes c.gif, b.png, a.jpg, f2.gif, f1.gif at places 0 to 4. The markup names b, a
    // and c in that order, giving 1, 2, 0, and the repeated b.png does not move its first place.
    ScanPagePictures("<img src=b.png><img src=a.jpg><img src=c.gif><img src=b.png>", kPage, {},
                     doc);
    // The false marks this markup as not the page's own, so its pictures get no place in the page
    // and follow at the end in list order, as 3 and 4.
    ScanPagePictures("<img src=f2.gif><img src=f1.gif>", "http://example.org/frame.html", {}, doc,
                     false);
    EXPECT_EQ(doc.PictureList->entries(),
              (Lines{"http://example.org/a/c.gif", "http://example.org/a/b.png",
                     "http://example.org/a/a.jpg", "http://example.org/f2.gif",
                     "http://example.org/f1.gif"}));
    EXPECT_EQ(PicturesInPageOrder(doc), (std::vector<size_t>{1, 2, 0, 3, 4}));
    doc.clearPictures();
    // The recorded places must go with the pictures, or they would be applied to whatever is
    // listed next.
    EXPECT_TRUE(doc.PicturePlaces.empty());
}

// The duplicate test also covers entries from before the scan: A.gif repeats the a.gif already
// there, and x.jpg is added after it.
TEST_F(PageScanTest, picturesAppendToWhatIsListed) {
    doc.appendPicture("http://example.org/a/a.gif");
    ScanPagePictures("<img src=A.gif> <img src=x.jpg>", kPage, {}, doc);
    EXPECT_EQ(doc.PictureList->entries(),
              (Lines{"http://example.org/a/a.gif", "http://example.org/a/x.jpg"}));
}

TEST_F(PageScanTest, flashScanRules) {
    // The view.asp address is not listed, since its ".swf" stands in the query. In this scan "("
    // does not begin a new reference, so the style value is taken from "background" on.
    ScanPageFlash("<param value=\"Flash/Intro.swf\"><embed src=\"flash/intro.swf\">"
                  "<embed src=http://example.org/view.asp?m.swf>"
                  "<div style=\"background:url(bg.swf)\">"
                  "<embed src=\"\tTab.swf\">",
                  kPage, doc);
    // The first spelling wins over a repeat in another case; a blank is never part of one.
    EXPECT_EQ(doc.FlashList->entries(), (Lines{"http://example.org/a/Flash/Intro.swf",
                                               "http://example.org/a/background:url(bg.swf",
                                               "http://example.org/a/Tab.swf"}));
}

TEST_F(PageScanTest, quotesWrittenAsReferencesQueriesAndCase) {
    struct Case {
        const char* markup;
        Lines pictures;
    };
    // A quote written as a reference delimits like a real one, at the end of a query too:
    // z.gif?v=3&quot; stops after v=3. Within a query "&amp;" and "&#38;" become "&", while
    // percent escapes such as %2F stay untouched, because decoding them would change the address.
    const Case cases[] = {
        // How a browser serialises a quote inside an attribute.
        {"<div style=\"background:url(&quot;img/x.png&quot;)\">",
         {"http://example.org/a/img/x.png"}},
        {"<div data-bg='url(&#34;a.webp&#34;)'>", {"http://example.org/a/a.webp"}},
        {"<div data-bg=\"url(&#39;b.gif&#39;)\"><i data-x=\"&apos;c.jpg&apos;\">",
         {"http://example.org/a/b.gif", "http://example.org/a/c.jpg"}},
        // A query right after the extension is kept, its references decoded.
        {"<img src=\"a.png?a=1&amp;b=2\">", {"http://example.org/a/a.png?a=1&b=2"}},
        {"<img src=x.jpg?X-Signature=ab%2Fc&#38;t=9>",
         {"http://example.org/a/x.jpg?X-Signature=ab%2Fc&t=9"}},
        {"<img src='y.gif?v=2'><img src=\"z.gif?v=3&quot;>",
         {"http://example.org/a/y.gif?v=2", "http://example.org/a/z.gif?v=3"}},
        {"url(q.png?size=2) q.png?x>",
         {"http://example.org/a/q.png?size=2", "http://example.org/a/q.png?x"}},
        // Letter case as written; the first spelling wins.
        {"<img src=Pics/UPPER.JPG><img src=pics/upper.jpg>",
         {"http://example.org/a/Pics/UPPER.JPG"}},
    };
    for (const auto& c : cases) {
        // Fresh lists for each case keep pictures of earlier cases out of the comparison.
        PageLists lists;
        CreatePageLists(lists);
        ScanPagePictures(c.markup, kPage, {}, lists);
        EXPECT_EQ(lists.PictureList->entries(), c.pictures) << c.markup;
    }
    ScanPageFlash("<embed src=&quot;Movies/A.swf?v=1&quot;>", kPage, doc);
    EXPECT_EQ(doc.FlashList->entries(), (Lines{"http://example.org/a/Movies/A.swf?v=1"}));
}

// Named, decimal and hexadecimal forms of the ampersand are decoded, and so is &#x56FE;, an
// ordinary character. Kept as written are &lt;, the zero character, D800, which is half of a
// surrogate pair and no character by itself, a reference without digits and a lone "&".
TEST(CharacterReferences, ampersandAndNumbersAreDecodedTheRestKept) {
    EXPECT_EQ(DecodeCharacterReferences("a&amp;b&#38;c&#x26;d&#x56FE;&lt;&#0;&#xD800;&#;&"),
              "a&b&c&d图&lt;&#0;&#xD800;&#;&");
}

TEST_F(PageScanTest, flashScanLooksAtNoMoreThanTheHitLimit) {
    std::string markup;
    // All the names differ, so duplicates cannot lower the count and it shows the hit limit
    // itself.
    for (int i = 0; i < ScanHitLimit + 3; ++i)
        markup += " m" + std::to_string(i) + ".swf";
    ScanPageFlash(markup, kPage, doc);
    ASSERT_EQ(doc.FlashList->count(), static_cast<size_t>(ScanHitLimit));
    EXPECT_EQ(doc.FlashList->entries().back(), "http://example.org/a/m9999.swf");
}

// Unlike AppendIfNotListed, the scans do not throw when the lists are missing. The picture scan
// still reports all 16 steps, so a caller waiting for the total is not left hanging.
TEST(PageScanWithoutLists, scansSurviveMissingLists) {
    PageLists doc;
    int steps = 0;
    EXPECT_NO_THROW(ScanPagePictures(
        "<img src=a.gif>", kPage, [&] { ++steps; }, doc));
    EXPECT_NO_THROW(ScanPageFlash("<embed src=a.swf>", kPage, doc));
    EXPECT_EQ(steps, 16);
}

TEST(IsPageOrSiteRoot, pagesAndBareSites) {
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org", true},
        {"http://example.org/", true},
        {"http://example.org/a", false},
        {"http://example.org/x.swf", false},
        {"http://example.org/index.htm", true},
        {"http://docs.htmlhelp.example/", true},
        {"http://example.org/INDEX.HTM", false},
        {"https://example.org", true},
        {"https://example.org/", true},
        {"https://example.org/a", false},
        {"example.org", true},
        {"", true},
        {"file:///x.swf", false},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(IsPageOrSiteRoot(address), expected) << address;
}
