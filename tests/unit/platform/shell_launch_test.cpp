#include "platform/shell_launch.h"
#include "support/fakes.h"

#include <gtest/gtest.h>
#include <vector>

using pg::testing::RecordingOpener;

TEST(ShellLaunch, completionRules) {
    struct Case {
        const char* text;
        const char* openUrl;
        const char* openPathOrUrl;
    };
    const Case cases[] = {
        {"example.org", "http://example.org", "http://example.org"},
        {"HTTPS://Example.org/a", "HTTPS://Example.org/a", "HTTPS://Example.org/a"},
        {"example.org/r?to=http://x.org", "example.org/r?to=http://x.org",
         "example.org/r?to=http://x.org"},
        {"C:\\Pictures", "http://C:\\Pictures", "C:\\Pictures"},
        {"mailto:someone@example.org", "http://mailto:someone@example.org",
         "mailto:someone@example.org"},
        {"\\\\server\\share", "http://\\\\server\\share", "http://\\\\server\\share"},
        {"example.org/faq.html", "http://example.org/faq.html", "http://example.org/faq.html"},
        {"", "http://", "http://"},
    };
    for (const auto& c : cases) {
        RecordingOpener opener;
        pg::platform::OpenUrl(opener, c.text);
        pg::platform::OpenPathOrUrl(opener, c.text);
        pg::platform::ShellOpen(opener, c.text);
        EXPECT_EQ(opener.opened, (std::vector<std::string>{c.openUrl, c.openPathOrUrl, c.text}))
            << c.text;
    }
}

TEST(ShellLaunch, desktopFailuresStayInside) {
    RecordingOpener opener;
    opener.fail = true;
    EXPECT_NO_THROW(pg::platform::OpenUrl(opener, "x"));
    EXPECT_NO_THROW(pg::platform::ShellOpen(opener, "/no/such/file"));
    EXPECT_NO_THROW(pg::platform::OpenPathOrUrl(opener, "x"));
    EXPECT_EQ(opener.opened.size(), 3u);
}
