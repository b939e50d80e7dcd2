// --cookies-from-browser with a real pagegleaner-cli: a members' page that answers 403 without
// its session cookie loads, and its pictures save, with the cookie read from a Firefox or a
// Chromium profile the test writes; v11 values open under the key a real desktop keyring
// (gnome-keyring on a private session bus) holds; a profile that is not there is bad use.

#include "support/browser_cookie_stores.h"
#include "support/child_process.h"
#include "support/secret_service.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "support/tiny_png.h"

#include <filesystem>
#include <gtest/gtest.h>

#ifdef PG_WITH_BROWSER

using pg::testing::ChildProcess;
using pg::testing::TempFolder;

namespace {

// One value serves as the cookie in the browser stores, as what the server demands and as the text
// that output and files are searched for.
constexpr const char* kSecret = "s3cret-session-value";

// Gives each test a server with a page and a picture that both demand the session cookie, an empty
// home folder and the cookie to put into a browser profile. The tests write the profile they need,
// then call run() and look at exit code, output and files.
class CliBrowserCookiesTest : public ::testing::Test {
protected:
    CliBrowserCookiesTest() {
        const auto members = [](const httplib::Request& req) {
            // This searches inside the header, so other cookies beside this one do no harm; a
            // missing header gives an empty string and so a refusal.
            return req.get_header_value("Cookie").find(std::string("session=") + kSecret) !=
                   std::string::npos;
        };
        server.server().Get("/members.html",
                            [members](const httplib::Request& req, httplib::Response& res) {
                                if (!members(req)) {
                                    res.status = 403;
                                    res.set_content("members only", "text/plain");
                                    return;
                                }
                                res.set_content("<!doctype html><img src=/photo.png>", "text/html");
                            });
        // The picture checks the cookie too, so saving it proves that the cookie goes along with
        // the download and not only with the page.
        server.server().Get("/photo.png",
                            [members](const httplib::Request& req, httplib::Response& res) {
                                if (!members(req)) {
                                    res.status = 403;
                                    return;
                                }
                                // The added word makes the file differ from a plain TinyPng, so
                                // the saved bytes can be matched to this handler.
                                res.set_content(pg::testing::TinyPng() + "members", "image/png");
                            });
        server.start();
        cookies = {{"127.0.0.1", "session", kSecret}};
    }

    // Without a session bus unless `environment` names one: the first of a name wins.
    ChildProcess& run(std::vector<std::string> args, std::vector<std::string> environment = {}) {
        // Appended after the caller's variables, so a bus address given by a test comes before the
        // empty one here.
        environment.insert(environment.end(),
                           {"HOME=" + home.slashed(),
                            "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                            "QT_QPA_PLATFORM=offscreen",
                            "DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + home.slashed()});
        // This replaces the process of the run before, so a reference that run() returned earlier
        // must not be used afterwards.
        process = std::make_unique<ChildProcess>(PG_CLI_PROGRAM, args, environment);
        process->wait();
        return *process;
    }

    pg::testing::TestServer server;
    TempFolder home;
    std::vector<pg::testing::StoredCookie> cookies;
    std::unique_ptr<ChildProcess> process;
};

TEST_F(CliBrowserCookiesTest, aPageBehindALoginLoadsWithTheCookiesOfFirefoxOrChromium) {
    const std::string page = server.url("/members.html");
    auto& without = run({"extract", "pictures", page});
    EXPECT_EQ(without.wait(), 1) << "the page is for members only";

    const std::string firefox = pg::testing::WriteFirefoxProfile(home.slashed(), cookies);
    // Once by browser name alone, which must find the profile in the home folder, and once with
    // the profile's path; both must read the same cookies.sqlite.
    for (const std::string& choice : {std::string("firefox"), "firefox:" + firefox}) {
        auto& extract =
            run({"extract", "pictures", page, "--cookies-from-browser", choice, "--verbose"});
        EXPECT_EQ(extract.wait(), 0) << choice << ": " << extract.err();
        EXPECT_EQ(extract.out(), server.url("/photo.png") + "\n");
        EXPECT_NE(extract.err().find("took 1 cookies from " + firefox + "/cookies.sqlite"),
                  std::string::npos)
            << extract.err();
        EXPECT_EQ(extract.err().find(kSecret), std::string::npos) << "never the value";
    }

    const std::string chromium = pg::testing::WriteChromiumProfile(
        home.slashed() + ".config", cookies, pg::testing::ChromiumValue::V10);
    auto& save = run({"save", "pictures", page, "--cookies-from-browser", "chromium:" + chromium,
                      "--folder", home.slashed() + "saved"});
    EXPECT_EQ(save.wait(), 0) << save.err();
    EXPECT_EQ(TempFolder::Read(home.slashed() + "saved/photo.png"),
              pg::testing::TinyPng() + "members");
    // Nothing of the cookies is kept: no file of the home but the browsers' own holds them.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.find("/.mozilla/") != std::string::npos ||
            path.find("/.config/chromium/") != std::string::npos)
            continue;
        EXPECT_EQ(TempFolder::Read(path).find(kSecret), std::string::npos) << path;
    }
}

TEST_F(CliBrowserCookiesTest, v11ValuesOpenUnderTheKeyThatTheDesktopKeyringHolds) {
    const std::string page = server.url("/members.html");
    const std::string profile = pg::testing::WriteChromiumProfile(
        home.slashed() + ".config", cookies, pg::testing::ChromiumValue::V11OtherPassword);
    // Builds the start of the expected message and leaves the closing bracket off, so that a find
    // matches whatever follows the reason.
    const auto leftOut = [&](const std::string& why) {
        return "1 cookies of " + profile + "/Cookies cannot be decrypted; left out (" + why;
    };
    // run() sets an empty bus address here, so there is no keyring to ask and the cookie is left
    // out; the page then answers 403 and the exit code is 1.
    auto& noBus =
        run({"extract", "pictures", page, "--cookies-from-browser", "chromium:" + profile});
    EXPECT_EQ(noBus.wait(), 1);
    EXPECT_NE(noBus.err().find(leftOut("no desktop session bus")), std::string::npos)
        << noBus.err();

    pg::testing::SecretService keyring;
    // Names and values alternate here: xdg:schema with its value, then application with chromium.
    // After this the same profile must open, which shows that the keyring's password made the
    // difference.
    keyring.store(
        "Chromium Safe Storage",
        {"xdg:schema", "chrome_libsecret_os_crypt_password_v2", "application", "chromium"},
        pg::testing::kChromiumKeyringPassword);
    auto& opened =
        run({"extract", "pictures", page, "--cookies-from-browser", "chromium:" + profile},
            {keyring.busVariable()});
    EXPECT_EQ(opened.wait(), 0) << opened.err();
    EXPECT_EQ(opened.out(), server.url("/photo.png") + "\n");
    EXPECT_EQ(opened.err().find("cannot be decrypted"), std::string::npos) << opened.err();

    // Chrome files its password under its own name; Chromium's is not Chrome's.
    auto& chrome = run({"extract", "pictures", page, "--cookies-from-browser", "chrome:" + profile},
                       {keyring.busVariable()});
    EXPECT_EQ(chrome.wait(), 1);
    EXPECT_NE(chrome.err().find(leftOut("the keyring holds no Chrome Safe Storage")),
              std::string::npos)
        << chrome.err();
}

TEST_F(CliBrowserCookiesTest, aBrowserOrProfileThatIsNotThereIsBadUse) {
    // No profile was written in this test, so firefox finds none and chromium:Work names one that
    // does not exist; safari is not among the browsers taken.
    for (const char* choice : {"firefox", "chromium:Work", "safari"}) {
        auto& run_ = run(
            {"extract", "pictures", server.url("/members.html"), "--cookies-from-browser", choice});
        EXPECT_EQ(run_.wait(), 2) << choice << ": " << run_.err();
    }
    // process still holds the last run, the one with safari, so this checks that the message lists
    // the browsers that can be named.
    EXPECT_NE(process->err().find("firefox, chromium or chrome"), std::string::npos)
        << process->err();
}

} // namespace

#endif
