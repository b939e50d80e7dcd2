#include "extract/error_page.h"
#include "extract/frame_list.h"

#include <gtest/gtest.h>

using namespace pg::extract;
using pg::extract::FrameDocument;
using Strings = std::vector<std::string>;

TEST(ListFrames, walkOrderSkipsEmptyFramesAndThePageItself) {
    pg::extract::PageSnapshot page;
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
    page.frameTree = {false, "", {}};
    EXPECT_THROW(ListFrames(page), NoDocumentError);
}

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
    EXPECT_TRUE(IsErrorPage("<body>fine</body>", true));
}
