/*
 * Checks which page addresses PickerEntry offers and how it writes them, with one table of cases
 * run in a single loop. A case without an expected entry means the page is left out.
 */
#include "app/picker_entry.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

TEST(AddressBoxTest, thePickerListsOnlyWebPagesAndShowsWhatTheyAre) {
    struct Case {
        std::string address;
        bool hasDocument;
        std::optional<std::string> entry;
    };
    const Case cases[] = {
        {"http://example.org/", true, "http://example.org/"},
        {"HTTPS://Example.org/", true, "HTTPS://Example.org/"},
        {"http://example.org/", false, std::nullopt}, // nothing loaded yet
        {"", true, std::nullopt},
        {"file:///home/u/a.html", true, std::nullopt},
        {"about:blank", true, std::nullopt},
        // Addresses that only hold "http://" somewhere run script or read local files.
        {"javascript:fetch('file:///etc/hostname')//http://x", true, std::nullopt},
        {"data:text/html,<script>alert(1)</script>http://x", true, std::nullopt},
        {"file:///etc/hostname?http://x", true, std::nullopt},
        {"view-source:http://example.org/", true, std::nullopt},
        {"http://", true, std::nullopt},
        {"http://[::1", true, std::nullopt},
        // Hidden characters are shown encoded, on one row.
        {"http://example.org/a\nb\tc", true, "http://example.org/a%0Ab%09c"},
        {"http://example.org/rtl\xE2\x80\xAEgnp.exe", true,
         "http://example.org/rtl%E2%80%AEgnp.exe"},
        {"http://example.org/\xE2\x81\xA6x\xE2\x81\xA9", true,
         "http://example.org/%E2%81%A6x%E2%81%A9"},
        {"http://example.org/用户 页", true, "http://example.org/用户%20页"},
        {"http://example.org/" + std::string(pg::app::kMaxPickableAddressBytes, 'a'), true,
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pg::app::PickerEntry(c.address, c.hasDocument), c.entry) << c.address;
}
