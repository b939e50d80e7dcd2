#include "core/save_name.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using pg::core::SaveName;

TEST(SaveName, fileNamesAreSafeAndReadable) {
    const struct {
        const char* address;
        std::optional<std::string> name;
    } cases[] = {
        {"http://e.org/img/x.jpg", "x.jpg"},
        {"http://e.org/img/x.jpg?v=2", "x.jpg"},
        {"http://e.org/x.jpg?X-Signature=a/b#frag", "x.jpg"},
        {"http://e.org/%E5%9B%BE%E7%89%87.png", "图片.png"},
        {"http://e.org/a%20b.png", "a b.png"},
        {"http://e.org/%FF%FE.png", "%FF%FE.png"}, // not UTF-8 once decoded: kept as written
        {"http://e.org/a:b*c?.gif", "a_b_c"},
        {"http://e.org/q%3F%22%3C%3E%7C.gif", "q_____.gif"},
        {"http://e.org/img/", std::nullopt},
        {"http://e.org", std::nullopt},
        {"http://e.org/img/..", std::nullopt},
        {"http://e.org/%2E%2E", std::nullopt},
        {"http://e.org/a%2Fb.png", std::nullopt},
        {"http://e.org/a%0Ab.png", std::nullopt},
        {"http://e.org/a%00b.png", std::nullopt},
        {"x.gif", "x.gif"},
        // Invisible format characters would make a name show as another.
        {"http://e.org/rtl%E2%80%AEgnp.sh", "rtl_gnp.sh"},
        {"http://e.org/a%E2%81%A6b%E2%80%8Bc%C2%ADd.png", "a_b_c_d.png"},
        {"http://e.org/a%C2%85b.png", "a_b.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveName(c.address), c.name) << c.address;
}
