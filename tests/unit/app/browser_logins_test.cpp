// A page picked from a Firefox tab: the profile's cookies of its site are offered once per site
// and run, as the setting says, read off the caller's thread from a cookies.sqlite the test
// writes.

#include "app/browser_logins.h"
#include "support/browser_cookie_stores.h"
#include "support/fakes.h"
#include "support/owner_queue.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using pg::app::BrowserLogins;
using pg::app::BrowserLoginsUse;

namespace {

class BrowserLoginsTest : public ::testing::Test {
protected:
    BrowserLoginsTest() {
        pg::testing::WriteFirefoxCookies(profile.slashed() + "cookies.sqlite",
                                         {{"forum.example.org", "session", "s3cret"},
                                          {".example.org", "lang", "zh"},
                                          {"other.net", "tracker", "x"}});
        BrowserLogins::Services services;
        services.messages = &messages;
        services.post = owner.post();
        services.addCookies = [this](const std::vector<pg::platform::Cookie>& cookies) {
            for (const auto& cookie : cookies)
                taken.push_back(cookie.name);
        };
        services.now = [] { return std::int64_t{1'800'000'000}; };
        logins = std::make_unique<BrowserLogins>(std::move(services));
    }

    // Picks the page and waits until it opens; whether it did.
    bool pick(const std::string& address, BrowserLoginsUse use = BrowserLoginsUse::Ask,
              const std::string& folder = "") {
        bool opened = false;
        logins->open(address, folder.empty() ? profile.path().string() : folder, use,
                     [&] { opened = true; });
        return opened || owner.runUntil([&] { return opened; });
    }

    pg::testing::TempFolder profile;
    pg::testing::RecordingMessages messages;
    pg::testing::OwnerQueue owner;
    std::vector<std::string> taken;
    std::unique_ptr<BrowserLogins> logins;
};

TEST_F(BrowserLoginsTest, yesTakesOnlyTheSitesCookiesAndIsAskedOncePerSite) {
    messages.answer = true;
    ASSERT_TRUE(pick("https://forum.example.org/thread/1"));
    EXPECT_EQ(messages.asked, std::vector<std::string>{pg::app::kUseBrowserLoginQuestion});
    EXPECT_EQ(taken, (std::vector<std::string>{"session", "lang"}));
    // Another page of the same site: not asked again.
    ASSERT_TRUE(pick("https://www.example.org/"));
    EXPECT_EQ(messages.asked.size(), 1u);
    // A site Firefox keeps no cookies of opens without a question.
    taken.clear();
    ASSERT_TRUE(pick("https://nothing.example.com/"));
    EXPECT_EQ(messages.asked.size(), 1u);
    EXPECT_TRUE(taken.empty());
}

TEST_F(BrowserLoginsTest, noOpensLoggedOutAndIsRemembered) {
    messages.answer = false;
    ASSERT_TRUE(pick("https://forum.example.org/"));
    ASSERT_TRUE(pick("https://forum.example.org/again"));
    EXPECT_EQ(messages.asked.size(), 1u);
    EXPECT_TRUE(taken.empty());
}

TEST_F(BrowserLoginsTest, theSettingAndTheTabDecideWithoutAsking) {
    ASSERT_TRUE(pick("https://forum.example.org/", BrowserLoginsUse::Never));
    EXPECT_TRUE(taken.empty());
    ASSERT_TRUE(pick("https://other.net/", BrowserLoginsUse::Always));
    EXPECT_EQ(taken, std::vector<std::string>{"tracker"});
    EXPECT_TRUE(messages.asked.empty());
    // Not a Firefox tab, or a profile without cookies: opened as it is.
    taken.clear();
    bool opened = false;
    logins->open("https://forum.example.org/", "", BrowserLoginsUse::Ask, [&] { opened = true; });
    EXPECT_TRUE(opened);
    pg::testing::TempFolder empty;
    ASSERT_TRUE(pick("https://forum.example.org/", BrowserLoginsUse::Ask, empty.path().string()));
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_TRUE(taken.empty());
}

TEST(BrowserLoginsUseTest, readsTheSetting) {
    using pg::app::BrowserLoginsUseNamed;
    EXPECT_EQ(BrowserLoginsUseNamed("always"), BrowserLoginsUse::Always);
    EXPECT_EQ(BrowserLoginsUseNamed("never"), BrowserLoginsUse::Never);
    EXPECT_EQ(BrowserLoginsUseNamed("ask"), BrowserLoginsUse::Ask);
    EXPECT_EQ(BrowserLoginsUseNamed("Yes please"), BrowserLoginsUse::Ask);
}

} // namespace
