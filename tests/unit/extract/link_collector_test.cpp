/*
 * Feeds CollectLinks one mixed batch of links and then an empty one, starting from lists that
 * already hold entries, so that replacing a list can be told apart from adding to it.
 */
#include "extract/link_collector.h"

#include <gtest/gtest.h>

using namespace pg::extract;

TEST(CollectLinks, sortsLinksIntoFlashAndOtherResources) {
    PageLists doc;
    CreatePageLists(doc);
    // This address is not among the links below and is missing from the expected entries: a call
    // starts the other-resource list afresh, while the Flash list keeps what it holds.
    doc.OtherResourceList->append("http://example.org/stale.zip");
    doc.FlashList->append("http://example.org/movies/intro.swf");
    CollectLinks(
        {
            "JavaScript:void(0)",
            "javascript:open('x.html')",
            "http://example.org/page.html#top",
            "http://example.org/#",
            "http://example.org/news/list.asp?id=3",
            "http://example.org/",
            "http://example.org/files/setup.zip",
            "http://example.org/img/photo.jpg",
            "http://example.org/movies/intro.swf",
            "http://example.org/movies/other.SWF",
            "http://example.org/play.php?f=intro.swf",
            "http://example.org/Docs/A.ZIP",
            "http://example.org/docs/a.zip",
            "mailto:someone@example.org",
            "https://example.org/files/b.pdf",
        },
        doc);
    // A.ZIP is kept and a.zip dropped as its repeat. The play.php address reaches neither list,
    // although its query ends in ".swf".
    EXPECT_EQ(doc.OtherResourceList->entries(),
              (std::vector<std::string>{
                  "http://example.org/files/setup.zip", "http://example.org/img/photo.jpg",
                  "http://example.org/Docs/A.ZIP", "https://example.org/files/b.pdf"}));
    EXPECT_EQ(doc.FlashList->entries(),
              (std::vector<std::string>{"http://example.org/movies/intro.swf",
                                        "http://example.org/movies/other.SWF"}));
    // An empty batch still empties the other-resource list, yet both movies stay.
    CollectLinks({}, doc);
    EXPECT_EQ(doc.OtherResourceList->count(), 0u);
    EXPECT_EQ(doc.FlashList->count(), 2u);
}
