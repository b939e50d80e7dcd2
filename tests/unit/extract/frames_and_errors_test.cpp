/*
 * Checks the parts an extraction is built from without a window or a worker: walking a page's
 * frame tree, telling a browser's error page from a real one, and running an extraction directly
 * on a snapshot. Snapshots are filled in by hand, with the page itself as the root of its frame
 * tree. The last test passes one through RunExtraction to see how cuts in the page's data end up
 * among the failures.
 */
#include "extract/error_page.h"
#include "extract/extraction.h"
#include "extract/frame_list.h"
#include "extract/page_lists.h"
#include "support/fake_http.h"

#include <gtest/gtest.h>

using namespace pg::extract;
using pg::extract::FrameDocument;
using Strings = std::vector<std::string>;

TEST(ListFrames, walkOrderSkipsEmptyFramesAndThePageItself) {
    pg::extract::PageSnapshot page;
    // Each node holds whether it loaded, its address and its children. A frame comes before its
    // own children and those before its next sibling, hence a, a1, b.
    page.frameTree = {true,
                      "http://e.org/",
                      {
                          {true, "http://e.org/a.html", {{true, "http://e.org/a1.html", {}}}},
                          {false, "", {}},
                          {true, "http://e.org/b.html", {}},
                      }};
    EXPECT_EQ(ListFrames(page),
              (Strings{"http://e.org/a.html", "http://e.org/a1.html", "http://e.org/b.html"}));
    page.frameTree = {true, "http://e.org/", {}};
    EXPECT_TRUE(ListFrames(page).empty());
    // A root that is not loaded is an error and not an empty list, so callers can tell a page
    // without frames from no page.
    page.frameTree = {false, "", {}};
    EXPECT_THROW(ListFrames(page), NoDocumentError);
}

// A callback that returns false ends the whole walk, and EnumFrames passes the false on. In the
// second walk b is not visited, because a stopped it.
TEST(EnumFrames, aCallbackCanStopTheWalk) {
    const FrameDocument tree{true, "top", {{true, "a", {}}, {true, "b", {}}}};
    Strings seen;
    EXPECT_FALSE(EnumFrames(tree, [&](const FrameDocument& d) {
        seen.push_back(d.url);
        return false;
    }));
    EXPECT_EQ(seen, Strings{"top"});
    seen.clear();
    EXPECT_FALSE(EnumFrames(tree, [&](const FrameDocument& d) {
        seen.push_back(d.url);
        return d.url != "a";
    }));
    EXPECT_EQ(seen, (Strings{"top", "a"}));
}

// Markers match regardless of case and anywhere in the markup, even in an attribute or inside a
// longer word such as notfoundation. An empty body is no error page by itself.
TEST(IsErrorPage, markersAndFailedLoads) {
    const std::pair<const char*, bool> cases[] = {
        {"<body><p>Hello</p></body>", false},
        {"<body>该页无法显示</body>", true},
        {"<body>找不到网页</body>", true},
        {"<body>导航已取消</body>", true},
        {"<body><h1>404 Not Found</h1></body>", true},
        {"<body><h1>NOT FOUND</h1></body>", true},
        {"<body class=\"NotFound\"></body>", true},
        {"<body>notfoundation</body>", true},
        {"", false},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(IsErrorPage(body, false), expected) << body;
    // A load reported as failed decides the matter, whatever the body says.
    EXPECT_TRUE(IsErrorPage("<body>fine</body>", true));
}

// A page the browser could hand over only in part is listed as far as it was read, and the
// kinds made of the cut parts say so; the others do not.
TEST(RunExtraction, aPageReadInPartIsListedAsFarAsItWasReadAndSaysSo) {
    PageSnapshot page;
    page.url = "http://e.test/";
    page.hasBody = true;
    page.source = "<img src=a.png>";
    page.bodyText = "words";
    page.frameTree = {true, page.url, {}};
    page.documentPictures = {"http://e.test/b.png"};
    // Each name concerns one kind's data: the picture kind reports the cut pictures, the other
    // kind the cut links, and the text kind uses neither.
    page.cut = {"pictures", "links"};
    pg::testing::FakeHttp http;
    HarvestServices services;
    services.http = &http;
    const std::string picturesCut =
        "the page holds more pictures than one read of it can take; what fits is listed";
    const std::string linksCut =
        "the page holds more links than one read of it can take; what fits is listed";

    PageLists lists;
    CreatePageLists(lists);
    // The cut is reported under the page's own address, and the pictures that were read are still
    // listed, those of the markup before those of the document.
    auto result = RunExtraction(DocKind::Pictures, page, lists, services);
    EXPECT_EQ(result.failures, (std::vector<FetchFailure>{{page.url, picturesCut}}));
    EXPECT_EQ(lists.PictureList->entries(),
              (Strings{"http://e.test/a.png", "http://e.test/b.png"}));

    EXPECT_EQ(RunExtraction(DocKind::Other, page, lists, services).failures,
              (std::vector<FetchFailure>{{page.url, linksCut}}));
    EXPECT_TRUE(RunExtraction(DocKind::Text, page, lists, services).failures.empty());
}
