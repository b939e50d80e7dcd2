#include "core/typed_address.h"

#include <gtest/gtest.h>

using pg::core::NormaliseTypedAddress;

TEST(NormaliseTypedAddress, typedTexts) {
    struct Case {
        const char* typed;
        const char* address;
        bool writeBack;
    };
    const Case cases[] = {
        {"  example.org  ", "http://example.org", true},
        {"HTTP://Example.org/A", "HTTP://Example.org/A", false},
        {"  http://example.org/  ", "http://example.org/", false},
        {"", "http://", true},
        {"   ", "http://", true},
        {"C:\\pages\\a.html", "C:\\pages\\a.html", false},
        {"https://example.org/a", "https://example.org/a", false},
        {"HTTPS://Example.org", "HTTPS://Example.org", false},
        {"file:///home/u/a.html", "file:///home/u/a.html", false},
        {"ftp://files.example/x.zip", "ftp://files.example/x.zip", false},
        {"/home/u/my page#1.html", "file:///home/u/my%20page%231.html", false},
        {"/home/用户/a.html", "file:///home/%E7%94%A8%E6%88%B7/a.html", false},
        {"example.org/?u=http://x", "example.org/?u=http://x", false},
        {"mailto:someone@example.org", "http://mailto:someone@example.org", true},
        {"://x", "http://://x", true},
    };
    for (const auto& c : cases) {
        const auto result = NormaliseTypedAddress(c.typed);
        EXPECT_EQ(result.address, c.address) << c.typed;
        EXPECT_EQ(result.writeBack, c.writeBack) << c.typed;
    }
}
