// The program's cookie jar, read by real requests, and the cookies.txt files that fill it.

#include "platform/http_client.h"
#include "platform/netscape_cookies.h"
#include "support/test_server.h"

#include <gtest/gtest.h>
#include <thread>

using namespace pg::platform;

namespace {

// Lies between the two real expiry times in the parser test: 1700000000 counts as past and
// 1900000000 as still to come. Passing a fixed time in keeps the results independent of the
// machine's date.
constexpr std::int64_t kNow = 1'800'000'000;

// The domain is the host of the test server, so a cookie from here is sent back to it unless a
// test changes a field. Fields not set here keep the defaults of Cookie.
Cookie HostCookie(const std::string& name, const std::string& value) {
    Cookie cookie;
    cookie.domain = "127.0.0.1";
    cookie.name = name;
    cookie.value = value;
    return cookie;
}

// A server that answers with the Cookie header it was sent.
class CookieJarTest : public ::testing::Test {
protected:
    // Runs before each test with a new fixture, so every test starts with its own client, whose
    // jar no other test has filled. The routes are registered before the server starts.
    void SetUp() override {
        const auto echo = [](const httplib::Request& req, httplib::Response& res) {
            // A missing header reads as an empty string, so an empty body means that no cookie was
            // sent.
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        };
        server.server().Get("/", echo);
        server.server().Get("/a/b", echo);
        // Sets a cookie and redirects in the same answer. The body the client ends up with is then
        // the echo of /a/b, which shows what the redirected request carried.
        server.server().Get("/sets", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "fromServer=1; Path=/");
            res.set_redirect("/a/b");
        });
        server.start();
    }
    // Returns the Cookie header of the last request made for the path, after any redirect.
    std::string sent(const std::string& path) {
        return client.get(server.url(path), FetchPolicy{}).body;
    }

    pg::testing::TestServer server;
    // Declared after the server, so it is destroyed first, while the server still stands.
    CurlHttpClient client;
};

} // namespace

TEST_F(CookieJarTest, requestsCarryTheCookiesThatMatchTheirAddress) {
    CookieJar& jar = client.cookies();
    Cookie httpOnly = HostCookie("sid", "s3cret");
    httpOnly.httpOnly = true;
    Cookie deeper = HostCookie("deep", "1");
    deeper.path = "/a";
    Cookie elsewhere = HostCookie("other", "1");
    elsewhere.domain = "example.org";
    for (const Cookie& cookie : {httpOnly, deeper, elsewhere})
        EXPECT_TRUE(jar.set(cookie));

    EXPECT_EQ(sent("/"), "sid=s3cret") << "neither another path nor another host";
    // The cookie with the longer path comes first: /a before the default path.
    EXPECT_EQ(sent("/a/b"), "deep=1; sid=s3cret");

    // Same domain, path and name as the first sid, so it replaces that one; a second entry would
    // show up as two sid pairs.
    jar.set(HostCookie("sid", "renewed"));
    EXPECT_EQ(sent("/"), "sid=renewed");
    // The value is left empty because a cookie is removed by what identifies it, not by its value.
    // The cookie for /a is still in the jar but does not match the root.
    jar.remove(HostCookie("sid", ""));
    EXPECT_EQ(sent("/"), "");

    // What an answer sets goes with its redirect, and no further: no server can fill the jar.
    EXPECT_EQ(sent("/sets"), "deep=1; fromServer=1");
    // The server's cookie had Path=/, so it would be sent here if the jar had kept it.
    EXPECT_EQ(sent("/"), "");
}

TEST_F(CookieJarTest, laxAndStrictCookiesStayOffFetchesFromAnotherSite) {
    Cookie lax = HostCookie("lax", "1");
    lax.sameSite = SameSite::Lax;
    Cookie strict = HostCookie("strict", "1");
    strict.sameSite = SameSite::Strict;
    for (const Cookie& cookie : {HostCookie("any", "1"), lax, strict})
        ASSERT_TRUE(client.cookies().set(cookie));
    const std::string address = server.url("/");
    const std::string all = "strict=1; lax=1; any=1"; // in the order curl sends them
    // A page address and the Cookie header expected when the same fetch is made for that page.
    struct Case {
        std::string document;
        std::string sent;
    } cases[] = {
        {"", all}, // made for no document
        {server.url("/page.html"), all},
        {"http://127.0.0.1/elsewhere.html", all}, // another port is the same site
        {"http://localhost:1/page.html", "any=1"},
        {"https://127.0.0.1/page.html", "any=1"}, // another scheme is another site
        {"file:///home/user/page.html", "any=1"},
    };
    for (const Case& c : cases) {
        const std::string body =
            client.get(address, FetchPolicy{}.madeFor(c.document, address)).body;
        EXPECT_EQ(body, c.sent) << c.document;
    }
}

TEST_F(CookieJarTest, aCookieThatCouldForgeAnotherLineIsLeftOut) {
    CookieJar& jar = client.cookies();
    // Tab separates the fields of a cookies.txt line and a line break ends it, so such a value
    // could pass for more fields or a second cookie. The last string needs its length of 3: built
    // from the literal alone it would stop at the zero byte and be a plain "a".
    for (const std::string& value : {std::string("a\tb"), std::string("a\n127.0.0.1\tFALSE\t/"),
                                     std::string("a\rb"), std::string("a\0b", 3)})
        EXPECT_FALSE(jar.set(HostCookie("x", value))) << ::testing::PrintToString(value);
    Cookie comment = HostCookie("x", "1");
    comment.domain = "#HttpOnly_127.0.0.1";
    EXPECT_FALSE(jar.set(comment));
    EXPECT_EQ(sent("/"), "");
}

// Cookies change on the window's thread while saves read them on workers.
TEST_F(CookieJarTest, cookiesChangeWhileRequestsRunOnOtherThreads) {
    // Four threads make ten requests each. Their answers are not checked, since the value each one
    // sees depends on timing.
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([this] {
            for (int n = 0; n < 10; ++n)
                sent("/");
        });
    // Every round replaces the same cookie, so after the last one only n=199 is left.
    for (int n = 0; n < 200; ++n)
        client.cookies().set(HostCookie("n", std::to_string(n)));
    // The threads use the fixture, so they must end before the test does.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(sent("/"), "n=199");
}

TEST(CookieJar, aHostGetsItsOwnCookiesAndThoseItsDomainsShareAtMostThreeHundred) {
    CookieJar jar;
    const auto cookie = [](std::string domain, bool shared, std::string name) {
        Cookie c;
        c.domain = std::move(domain);
        c.includeSubdomains = shared;
        c.name = std::move(name);
        return c;
    };
    // Stored with a capital letter and found below under the lower-case host: case does not count
    // in a domain.
    jar.set(cookie("b.Example.org", false, "b-only"));
    jar.set(cookie(".example.org", true, "shared"));
    jar.set(cookie("example.org", false, "apex-only"));
    jar.set(cookie("other.org", true, "other"));
    // Keeps the order cookiesFor returns, so the comparisons below check order as well as content.
    const auto names = [&jar](const std::string& host) {
        std::vector<std::string> out;
        for (const Cookie& c : jar.cookiesFor(host))
            out.push_back(c.name);
        return out;
    };
    // b-only belongs to b.example.org alone and does not reach the hosts below it.
    EXPECT_EQ(names("a.b.example.org"), (std::vector<std::string>{"shared"}));
    EXPECT_EQ(names("b.example.org"), (std::vector<std::string>{"b-only", "shared"}));
    // A shared domain covers the bare domain too. The host's own cookie comes first although it
    // was set after the shared one.
    EXPECT_EQ(names("example.org"), (std::vector<std::string>{"apex-only", "shared"}));
    // Ends in the same letters as example.org, but not after a dot, so it is no subdomain.
    EXPECT_EQ(names("notexample.org"), (std::vector<std::string>{}));

    // The names all differ, so none replaces another and only the limit can hold the number down.
    for (int i = 0; i < 400; ++i)
        jar.set(cookie("many.org", false, "n" + std::to_string(i)));
    EXPECT_EQ(jar.cookiesFor("many.org").size(), CookieJar::kMaxCookiesPerHost);
}

TEST(CookieJar, aHostOnlyCookieAndADomainCookieOfOneNameAreTwo) {
    CookieJar jar;
    Cookie hostOnly;
    hostOnly.domain = "example.org";
    hostOnly.name = "sid";
    hostOnly.value = "host";
    // Copied so that name and path are equal; the two differ in domain form, sharing and value.
    Cookie shared = hostOnly;
    shared.domain = ".example.org";
    shared.includeSubdomains = true;
    shared.value = "domain";
    jar.set(hostOnly);
    jar.set(shared);
    const auto values = [&jar](const std::string& host) {
        std::vector<std::string> out;
        for (const Cookie& c : jar.cookiesFor(host))
            out.push_back(c.value);
        return out;
    };
    EXPECT_EQ(values("example.org"), (std::vector<std::string>{"host", "domain"}));
    EXPECT_EQ(values("www.example.org"), (std::vector<std::string>{"domain"}));
    jar.remove(shared);
    EXPECT_EQ(values("example.org"), (std::vector<std::string>{"host"}));
    // Put back so that removal is tried the other way round: each of the two must go without
    // taking the other along.
    jar.set(shared);
    jar.remove(hostOnly);
    EXPECT_EQ(values("example.org"), (std::vector<std::string>{"domain"}));
}

TEST(NetscapeCookiesTest, readsTheLinesCurlAndWgetWrite) {
    // Mixes both line endings, an empty line and one of blanks, which are skipped. The third line
    // starts with # but is a cookie, and the last has six fields: its value is missing and reads
    // as empty.
    const std::string file = "# Netscape HTTP Cookie File\r\n"
                             "\r\n"
                             "#HttpOnly_.example.org\tTRUE\t/\tTRUE\t0\tsid\tabc\r\n"
                             "127.0.0.1\tFALSE\t/x\tFALSE\t1900000000\tlang\tzh\n"
                             "   \n"
                             "example.org\tFALSE\t/\tFALSE\t1700000000\told\tgone\n"
                             "example.org\tFALSE\t/\tFALSE\t0\tempty\n";
    const std::vector<Cookie> cookies = ParseNetscapeCookies(file, kNow);
    // Four lines hold cookies, and the one that expired at 1700000000 is dropped. An expiry of 0
    // does not count as past.
    ASSERT_EQ(cookies.size(), 3u) << "the expired cookie is left out";
    // The HttpOnly prefix is taken off and becomes a flag, while the leading dot stays.
    EXPECT_EQ(cookies[0].domain, ".example.org");
    EXPECT_TRUE(cookies[0].includeSubdomains && cookies[0].secure && cookies[0].httpOnly);
    EXPECT_EQ(cookies[0].value, "abc");
    EXPECT_EQ(cookies[1].path, "/x");
    EXPECT_EQ(cookies[1].expires, 1900000000);
    EXPECT_FALSE(cookies[1].httpOnly || cookies[1].secure || cookies[1].includeSubdomains);
    EXPECT_EQ(cookies[2].name, "empty");
    EXPECT_EQ(cookies[2].value, "");
}

// One bad line fails the whole file, even with good lines before and after it.
TEST(NetscapeCookiesTest, aLineThatIsNoCookieIsNamed) {
    const std::string good = "e.org\tFALSE\t/\tFALSE\t0\tn\tv\n";
    const struct {
        std::string line;
        const char* why;
    } cases[] = {
        {"e.org FALSE / FALSE 0 n v", "blanks, not tabs"},
        {"e.org\tFALSE\t/\tFALSE\t0", "too few fields"},
        {"e.org\tFALSE\t/\tFALSE\t0\tn\tv\textra", "too many fields"},
        {"e.org\tyes\t/\tFALSE\t0\tn\tv", "a flag that is neither TRUE nor FALSE"},
        {"e.org\tFALSE\t/\tFALSE\tsoon\tn\tv", "an expiry that is no number"},
        {"e.org\tFALSE\t/\tFALSE\t-5\tn\tv", "a negative expiry"},
        {"e.org\tFALSE\tx\tFALSE\t0\tn\tv", "a path not from the root"},
        {"\tFALSE\t/\tFALSE\t0\tn\tv", "no domain"},
        {"e.org\tFALSE\t/\tFALSE\t0\t\tv", "no name"},
        {"e.org\tFALSE\t/\tFALSE\t0\tn\tv\x01", "a control character"},
    };
    for (const auto& c : cases) {
        try {
            // The good line is 1, the comment 2 and the bad one 3, so lines are counted from 1 and
            // comments count too.
            ParseNetscapeCookies(good + "# comment\n" + c.line + "\n" + good, kNow);
            ADD_FAILURE() << c.why;
        } catch (const CookieFileError& e) {
            EXPECT_EQ(e.line, 3) << c.why;
        }
    }
}
