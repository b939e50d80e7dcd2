/*
 * Runs CurlHttpClient against servers inside the test process and checks what it returns, what it
 * refuses and what it leaves on disk. One fixture shares a well-behaved server among its tests and
 * another a misbehaving one, while the client is new for each test. Limits and permissions travel
 * in a FetchPolicy, and a failure comes back as a FetchError whose text or status shows which rule
 * ended the request. The loopback, Referer and waiting rules are also checked directly, without a
 * request. The test of a busy server starts its own, since it counts the requests.
 */
#include "platform/http_client.h"
#include "platform/url_check.h"
#include "support/hostile_server.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/resource.h>
#include <thread>

using namespace pg::platform;
using pg::testing::TempFolder;

namespace {

// The server is static and started once for the whole suite; client and policy are made anew for
// each test, so changes to them do not carry over.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new pg::testing::TestServer();
        auto& http = s_server->server();
        // Echoes four request headers with a bar between them, so a header that was not sent shows
        // as nothing between its bar and the next mark.
        http.Get("/page.html", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("<html>" + req.get_header_value("User-Agent") + "|" +
                                req.get_header_value("Accept") + "|" +
                                req.get_header_value("Accept-Language") + "|" +
                                req.get_header_value("Content-Type") + "</html>",
                            "text/html; charset=utf-8");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // /hop/n takes n + 1 redirects to reach the page: /hop/0 goes there directly, /hop/2 by
        // way of /hop/1 and /hop/0.
        http.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            res.set_redirect(n == 0 ? "/page.html" : "/hop/" + std::to_string(n - 1));
        });
        http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        pg::testing::ServeBodyThatBreaksOff(http, "/cut", std::string(300, 'x'),
                                            "application/octet-stream");
        http.Get("/file.bin", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'b'), "application/octet-stream");
        });
        s_server->start();
    }
    // The suite owns the server through a plain pointer, so it is deleted here, after the last
    // test.
    static void TearDownTestSuite() { delete s_server; }

    CurlHttpClient client;
    FetchPolicy policy;
    static pg::testing::TestServer* s_server;
};

// Null until SetUpTestSuite has run, so it must not be used while the fixtures' static data is
// being set up.
pg::testing::TestServer* HttpClientTest::s_server = nullptr;

} // namespace

TEST_F(HttpClientTest, getSpeaksWithTheIdentityItWasGivenAndReturnsTheBody) {
    CurlHttpClient browserLike({"Mozilla/5.0 Test Chrome/1.0", "zh-CN,zh;q=0.9"});
    const auto response = browserLike.get(s_server->url("/page.html"), policy);
    EXPECT_EQ(response.body, "<html>Mozilla/5.0 Test Chrome/1.0|*/*|zh-CN,zh;q=0.9|</html>")
        << "the agent and language given, and no Content-Type on a GET";
    EXPECT_EQ(response.contentType, "text/html; charset=utf-8");

    // The Accept header a browser sends for what is fetched.
    for (const auto kind : {FetchKind::Document, FetchKind::StyleSheet, FetchKind::Picture}) {
        FetchPolicy asKind = policy;
        asKind.kind = kind;
        // The bars on both sides make the whole header match, not merely a part of a longer one.
        EXPECT_NE(browserLike.get(s_server->url("/page.html"), asKind)
                      .body.find(std::string("|") + AcceptHeaderFor(kind) + "|"),
                  std::string::npos);
    }
    EXPECT_EQ(std::string(AcceptHeaderFor(FetchKind::StyleSheet)), "text/css,*/*;q=0.1");
    // This client was given no identity, so its default agent is what is checked.
    EXPECT_EQ(client.get(s_server->url("/page.html"), policy).body.find("Indy Library"),
              std::string::npos)
        << "the agent on common bot block lists is gone";
}

TEST_F(HttpClientTest, failuresRaise) {
    EXPECT_THROW(client.get(s_server->url("/missing"), policy), FetchError);
    EXPECT_NO_THROW(client.get(s_server->url("/hop/9"), policy)) << "ten redirects are followed";
    // Eleven redirects, one more than the limit, although the page at the end exists.
    EXPECT_THROW(client.get(s_server->url("/hop/10"), policy), FetchError);
    // Nothing is expected to listen on port 1, so the connection itself fails.
    EXPECT_THROW(client.get("http://127.0.0.1:1/", policy), FetchError);
    EXPECT_THROW(client.get("not an address", policy), FetchError);
}

TEST_F(HttpClientTest, localFilesOnlyWhenAllowedAndNeverThroughARedirect) {
    TempFolder folder;
    TempFolder::Write(folder.file("a.css"), "body{}");
    // The path is absolute, so the address gets its third slash from it.
    const std::string address = "file://" + folder.file("a.css");
    EXPECT_THROW(client.get(address, policy), FetchError);
    FetchPolicy local = policy;
    local.allowFile = true;
    EXPECT_EQ(client.get(address, local).body, "body{}");
    // Local files are allowed here and the fetch still fails: the permission covers the address
    // asked for, not one a server redirects to.
    EXPECT_THROW(client.get(s_server->url("/to-file"), local), FetchError);
}

TEST_F(HttpClientTest, aServerThatNeverAnswersIsGivenUp) {
    pg::testing::SilentServer silent;
    FetchPolicy quick = policy;
    // Shortens the low-speed rule to one second, so that a server that sends nothing is given up
    // quickly.
    quick.lowSpeedSeconds = 1;
    EXPECT_THROW(client.get(silent.url("/frame.html"), quick), FetchError);
}

TEST_F(HttpClientTest, downloadReplacesTheFileOnlyWhenComplete) {
    TempFolder folder;
    const std::string path = folder.file("file.bin");
    long long lastReceived = 0;
    client.download(s_server->url("/file.bin"), path, policy,
                    [&](long long received, long long) { lastReceived = received; });
    EXPECT_EQ(TempFolder::Read(path), std::string(100000, 'b'));
    // The callback's first number is the running total, so its last call must report the full
    // size.
    EXPECT_EQ(lastReceived, 100000);

    // Gives the failed downloads something to spoil. /cut breaks off within the body and /missing
    // answers 404, and neither may touch the older text.
    TempFolder::Write(path, "older");
    EXPECT_THROW(client.download(s_server->url("/cut"), path, policy), FetchError);
    EXPECT_THROW(client.download(s_server->url("/missing"), path, policy), FetchError);
    EXPECT_EQ(TempFolder::Read(path), "older");
    // The folder to write into does not exist, which is reported as a FetchError like a failure of
    // the network.
    EXPECT_THROW(client.download(s_server->url("/file.bin"), folder.file("no/such/x"), policy),
                 FetchError);
    // Counts every entry in the folder, so a leftover under any name would be noticed; only
    // file.bin may be there.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

namespace {

// Requests against a server that misbehaves. Each must end by the rule named; a request that
// did not would hang the test, so none of them needs a clock.
class HostileHttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new pg::testing::HostileServer();
        s_server->start();
    }
    static void TearDownTestSuite() { delete s_server; }

    CurlHttpClient client;
    static pg::testing::HostileServer* s_server;
};

pg::testing::HostileServer* HostileHttpTest::s_server = nullptr;

// Linux gives ru_maxrss in KiB. It is the highest use so far and never falls, so the difference of
// two readings shows growth beyond the earlier peak.
long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST_F(HostileHttpTest, aDripFeedingServerIsGivenUpAtTheDeadline) {
    FetchPolicy policy;
    policy.deadlineMs = 1500; // the low-speed rule (20 s under 1 byte a second) never fires
    try {
        client.get(s_server->url("/drip"), policy);
        FAIL() << "a drip that never ends cannot be fetched";
    } catch (const FetchError& e) {
        // The message is checked because another error, such as a refused connection, would also
        // be a FetchError.
        EXPECT_NE(std::string(e.what()).find("timed out"), std::string::npos) << e.what();
    }
    TempFolder folder;
    // A download keeps to the same deadline, and the bytes that did drip in must not be left as a
    // file.
    EXPECT_THROW(client.download(s_server->url("/drip"), folder.file("x.css"), policy), FetchError);
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.css")));
}

TEST_F(HostileHttpTest, aStopEndsARequestThatWouldHangForEver) {
    std::stop_source stop;
    // The request blocks this thread, so the stop has to come from another one. The 300 ms give
    // the request time to get under way.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    try {
        client.get(s_server->url("/hang"), FetchPolicy{}, stop.get_token());
        ADD_FAILURE() << "a hanging server cannot answer";
    } catch (const FetchError& e) {
        EXPECT_NE(std::string(e.what()).find("cancelled"), std::string::npos) << e.what();
    }
    // Reached on both paths, since the FetchError is caught above. A thread still joinable when
    // destroyed would end the whole program.
    stopper.join();
}

TEST_F(HostileHttpTest, aTextOverTheLimitIsGivenUpWithoutHoldingIt) {
    FetchPolicy policy;
    // 1 << 20 is 1048576 bytes, so the 1000000 of the next line just fit and must arrive whole.
    policy.maxTextBytes = 1 << 20;
    EXPECT_EQ(client.get(s_server->url("/inflate/1000000"), policy).body.size(), 1000000u);

    // A gigabyte, against the default limit: given up at the limit, and memory stays near it.
    const long before = PeakMemoryKiB();
    try {
        client.get(s_server->url("/inflate/1073741824"), FetchPolicy{});
        FAIL() << "a gigabyte is over the limit";
    } catch (const FetchError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
    }
    const long grewKiB = PeakMemoryKiB() - before;
    RecordProperty("peak_memory_growth_kib", static_cast<int>(grewKiB));
    std::cout << "peak memory grew by " << grewKiB / 1024 << " MiB for a 1 GiB text\n";
    // 256 MiB is a quarter of the text sent: room for the limit and its buffers, but not for the
    // whole text.
    EXPECT_LT(grewKiB, 256 * 1024) << "the text is not held beyond its limit";
}

TEST_F(HostileHttpTest, aCompressedAnswerArrivesDecodedAndABrokenOneFails) {
    // The body is compared with the plain text, so it must be unpacked by the time get returns; a
    // saved file likewise holds the text and not the gzip bytes.
    EXPECT_EQ(client.get(s_server->url("/gzip"), FetchPolicy{}).body,
              pg::testing::HostileServer::GzipText());
    TempFolder folder;
    client.download(s_server->url("/gzip"), folder.file("site.css"), FetchPolicy{});
    EXPECT_EQ(TempFolder::Read(folder.file("site.css")), pg::testing::HostileServer::GzipText());
    // A connection that breaks must raise, not return the part received so far.
    EXPECT_THROW(client.get(s_server->url("/reset/site.css"), FetchPolicy{}), FetchError);
}

TEST_F(HostileHttpTest, redirectsToLocalFilesAreRefusedEvenForALocalPage) {
    FetchPolicy local;
    local.allowFile = true;
    EXPECT_THROW(client.get(s_server->url("/redirect?to=file:///etc/hostname"), local), FetchError);
}

TEST_F(HostileHttpTest, aSavedFileOverTheLimitIsRefusedAndLeavesNothing) {
    TempFolder folder;
    FetchPolicy small;
    small.maxSaveBytes = 1 << 20;
    struct Case {
        std::string path;
        FetchPolicy policy;
    };
    // Each case reaches the limit another way: by the announced length, by the bytes that arrive,
    // and by the size after unpacking. The last shows that the limit counts unpacked bytes, as the
    // few kB sent are far below it.
    const Case cases[] = {
        {"/claims/5368709120", FetchPolicy{}}, // 5 GiB announced: refused before a byte
        {"/inflate/8388608", small},           // no length announced: cut at the limit
        {"/bomb/67108864", small},             // a few kB that inflate to 64 MiB
    };
    for (const auto& c : cases) {
        try {
            client.download(s_server->url(c.path), folder.file("x.png"), c.policy);
            ADD_FAILURE() << c.path << " was saved, "
                          << std::filesystem::file_size(folder.file("x.png")) << " bytes";
        } catch (const FetchError& e) {
            EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
        }
        // Looks at the whole folder, so a temporary file left under another name fails as well.
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << c.path << ": nothing left";
    }
    // 1000000 bytes against a limit of 1048576: a file that fits is still saved under the same
    // policy.
    client.download(s_server->url("/inflate/1000000"), folder.file("x.png"), small);
    EXPECT_EQ(std::filesystem::file_size(folder.file("x.png")), 1000000u) << "under the limit";
}

TEST_F(HostileHttpTest, aRedirectWithoutADestinationIsAFailureNotABody) {
    // A redirect status with no address to go to must not pass for a page, nor its body be saved
    // as a picture below.
    EXPECT_THROW(client.get(s_server->url("/nowhere"), FetchPolicy{}), FetchError);
    TempFolder folder;
    EXPECT_THROW(client.download(s_server->url("/nowhere"), folder.file("x.png"), FetchPolicy{}),
                 FetchError);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(HostileHttpTest, aNameTheFolderCannotTakeFailsBeforeTheRequestIsMade) {
    TempFolder folder;
    FetchPolicy policy;
    policy.deadlineMs = 10000; // only if the name were tried last would this be reached
    try {
        // The name has 304 bytes, and Linux file systems commonly take 255. As /hang does not
        // answer, asking first would end in a timeout, with another message than the one checked
        // below.
        client.download(s_server->url("/hang"), folder.file(std::string(300, 'x') + ".png"),
                        policy);
        ADD_FAILURE() << "saved under a name longer than any folder takes";
    } catch (const FetchError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be written"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(HostileHttpTest, aPublicPagesFetchesNeverReachThisMachinesOwnServers) {
    // An empty limit stands for a page from elsewhere. The last check asks for the same address
    // under {false, true} and gets it, so it is the limit that refuses and not the server.
    FetchPolicy remote = FetchPolicy{}.limitedTo({});
    TempFolder folder;
    for (const std::string& address :
         {s_server->url("/gzip"), "http://localhost:" + std::to_string(s_server->port()) + "/gzip",
          "http://0.0.0.0:" + std::to_string(s_server->port()) + "/gzip"}) {
        try {
            client.get(address, remote);
            ADD_FAILURE() << address;
        } catch (const FetchError& e) {
            EXPECT_NE(std::string(e.what()).find("this machine's own server"), std::string::npos)
                << e.what();
        }
        EXPECT_THROW(client.download(address, folder.file("x.css"), remote), FetchError);
    }
    // A page on this machine may.
    EXPECT_EQ(client.get(s_server->url("/gzip"), FetchPolicy{}.limitedTo({false, true})).body,
              pg::testing::HostileServer::GzipText());
}

TEST(LoopbackTest, hostsAndAddressesOfThisMachine) {
    // All of 127.x.x.x is loopback, not just 127.0.0.1. IPv6 hosts come with or without the
    // brackets of an address, and the unspecified addresses count too.
    for (const char* host :
         {"localhost", "a.localhost", "127.0.0.1", "127.8.9.10", "::1", "[::1]", "::", "0.0.0.0"})
        EXPECT_TRUE(pg::platform::IsLoopbackHost(host)) << host;
    // Near misses: names that merely begin with 127. or localhost, and addresses one step away. A
    // test by prefix alone would take some of them for this machine.
    for (const char* host : {"example.org", "128.0.0.1", "10.0.0.1", "localhost.example.org",
                             "127.example.com", "127.0.0.1.example.com", "::2", "[::2]", "[]", ""})
        EXPECT_FALSE(pg::platform::IsLoopbackHost(host)) << host;
    const auto v4 = [](const char* text) {
        sockaddr_in a{};
        // The callee gets a bare sockaddr pointer, and the family is what tells it which structure
        // lies behind.
        a.sin_family = AF_INET;
        inet_pton(AF_INET, text, &a.sin_addr);
        return pg::platform::IsLoopbackAddress(reinterpret_cast<sockaddr*>(&a));
    };
    const auto v6 = [](const char* text) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        inet_pton(AF_INET6, text, &a.sin6_addr);
        return pg::platform::IsLoopbackAddress(reinterpret_cast<sockaddr*>(&a));
    };
    EXPECT_TRUE(v4("127.0.0.1") && v4("127.255.0.1") && v4("0.0.0.0"));
    EXPECT_FALSE(v4("93.184.216.34") || v4("10.1.2.3"));
    // The last is an IPv4 address mapped into IPv6; it must be judged by the IPv4 part, as the
    // mapped public address below shows from the other side.
    EXPECT_TRUE(v6("::1") && v6("::") && v6("::ffff:127.0.0.1"));
    EXPECT_FALSE(v6("2001:db8::1") || v6("::ffff:93.184.216.34"));
}

TEST(RefererTest, strictOriginWhenCrossOrigin) {
    struct Case {
        const char* from;
        const char* to;
        const char* referer;
    };
    const Case cases[] = {
        {"http://e.org/a/page.html#top", "http://e.org/img/x.png", "http://e.org/a/page.html"},
        {"http://user:pw@e.org/p.html?q=1", "http://e.org/x.png", "http://e.org/p.html?q=1"},
        {"http://e.org/a/page.html", "http://cdn.e.org/x.png", "http://e.org/"},
        {"http://e.org:8080/a.html", "http://e.org/x.png", "http://e.org:8080/"},
        {"https://e.org/a.html", "https://e.org/b.png", "https://e.org/a.html"},
        {"https://e.org/a.html", "https://cdn.org/b.png", "https://e.org/"},
        {"https://e.org/a.html", "http://e.org/b.png", ""}, // never from https to http
        {"http://e.org/a.html", "https://e.org/b.png", "http://e.org/"},
        {"file:///home/u/a.html", "http://e.org/b.png", ""},
        {"", "http://e.org/b.png", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefererFor(c.from, c.to), c.referer) << c.from << " -> " << c.to;
}

// A busy server is asked again after the wait it asks for, or 1, 2 and 4 s; three times at the
// most, then its last answer is the failure. Meanwhile nothing else of the client goes there.
TEST(BusyServerTest, isAskedAgainAfterItsRetryAfter) {
    pg::testing::TestServer server;
    // The handler runs on the server's threads, so the counts are raised under a lock.
    std::mutex mutex;
    std::map<std::string, int> asked;
    server.server().Get(
        R"(/(once|always)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
            int times;
            {
                std::lock_guard lock(mutex);
                // The number is copied out, so the answer below is built without holding the lock.
                times = ++asked[req.matches[1].str()];
            }
            // once is busy for the first request only; always is busy every time.
            if (req.matches[1].str() == "always" || times == 1) {
                // Odd requests get 429 and even ones 503. With three retries the four answers are
                // 429, 503, 429, 503, so the status reported tells the last answer from the first.
                res.status = times % 2 ? 429 : 503;
                res.set_header("Retry-After", req.matches[1].str() == "once" ? "2" : "1");
                return;
            }
            res.set_content("picture", "image/png");
        });
    server.start();
    TempFolder folder;
    CurlHttpClient client;
    FetchPolicy policy;
    policy.allowLoopback = true;

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.download(server.url("/once.png"), folder.file("once.png"), policy));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "the server asked for two seconds";
    EXPECT_EQ(TempFolder::Read(folder.file("once.png")), "picture");
    // The busy answer and the one that brought the picture, with no request in between.
    EXPECT_EQ(asked["once"], 2);

    try {
        client.get(server.url("/always.png"), policy);
        ADD_FAILURE() << "a server busy every time fails";
    } catch (const FetchError& e) {
        EXPECT_EQ(e.status, 503) << "the last answer's";
        EXPECT_EQ(asked["always"], 1 + BusyHosts::kMaxRetries);
    }

    // A stop ends the wait at once.
    std::stop_source stop;
    // always asks for a wait of one second, so a stop after 200 ms should fall within the first
    // wait.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    EXPECT_THROW(client.probe(server.url("/always.png"), policy, 64, stop.get_token()), FetchError);
    stopper.join();
    // The get above left the count at 4. A second full round would bring it to 8, which is 2 + 2 *
    // 3, so anything less shows that the stop cut the retries short.
    EXPECT_LT(asked["always"], 2 + 2 * BusyHosts::kMaxRetries);
}

TEST(BusyServerTest, waitsGrowWithoutRetryAfterAndStayWithinTwoMinutes) {
    using std::chrono::seconds;
    // Without a wish from the server the wait doubles with each retry: 1, 2, 4 seconds.
    EXPECT_EQ(BusyHosts::WaitBefore(1, std::nullopt), seconds(1));
    EXPECT_EQ(BusyHosts::WaitBefore(2, std::nullopt), seconds(2));
    EXPECT_EQ(BusyHosts::WaitBefore(3, std::nullopt), seconds(4));
    // The server's wish takes the place of the 1 second the first retry would wait; a wish of a
    // whole day is cut to 120 seconds.
    EXPECT_EQ(BusyHosts::WaitBefore(1, seconds(30)), seconds(30));
    EXPECT_EQ(BusyHosts::WaitBefore(1, seconds(86400)), seconds(120));
}
