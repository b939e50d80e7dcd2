#include "platform/http_client.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

using namespace pg::platform;
using pg::testing::TempFolder;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new pg::testing::TestServer();
        auto& http = s_server->server();
        http.Get("/page.html", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("<html>" + req.get_header_value("User-Agent") + "|" +
                                req.get_header_value("Accept") + "|" +
                                req.get_header_value("Content-Type") + "</html>",
                            "text/html; charset=utf-8");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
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
    static void TearDownTestSuite() { delete s_server; }

    CurlHttpClient client;
    FetchPolicy policy;
    static pg::testing::TestServer* s_server;
};

pg::testing::TestServer* HttpClientTest::s_server = nullptr;

} // namespace

TEST_F(HttpClientTest, getSendsTheRequestSettingsAndReturnsTheBody) {
    const auto response = client.get(s_server->url("/page.html"), policy);
    EXPECT_EQ(response.body,
              "<html>Mozilla/3.0 (compatible; Indy Library)|text/html, */*|text/html</html>");
    EXPECT_EQ(response.contentType, "text/html; charset=utf-8");
}

TEST_F(HttpClientTest, failuresRaise) {
    EXPECT_THROW(client.get(s_server->url("/missing"), policy), FetchError);
    EXPECT_NO_THROW(client.get(s_server->url("/hop/9"), policy)) << "ten redirects are followed";
    EXPECT_THROW(client.get(s_server->url("/hop/10"), policy), FetchError);
    EXPECT_THROW(client.get("http://127.0.0.1:1/", policy), FetchError);
    EXPECT_THROW(client.get("not an address", policy), FetchError);
}

TEST_F(HttpClientTest, localFilesOnlyWhenAllowedAndNeverThroughARedirect) {
    TempFolder folder;
    TempFolder::Write(folder.file("a.css"), "body{}");
    const std::string address = "file://" + folder.file("a.css");
    EXPECT_THROW(client.get(address, policy), FetchError);
    FetchPolicy local = policy;
    local.allowFile = true;
    EXPECT_EQ(client.get(address, local).body, "body{}");
    EXPECT_THROW(client.get(s_server->url("/to-file"), local), FetchError);
}

TEST_F(HttpClientTest, aServerThatNeverAnswersIsGivenUp) {
    pg::testing::SilentServer silent;
    FetchPolicy quick = policy;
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
    EXPECT_EQ(lastReceived, 100000);

    TempFolder::Write(path, "older");
    EXPECT_THROW(client.download(s_server->url("/cut"), path, policy), FetchError);
    EXPECT_THROW(client.download(s_server->url("/missing"), path, policy), FetchError);
    EXPECT_EQ(TempFolder::Read(path), "older");
    EXPECT_THROW(client.download(s_server->url("/file.bin"), folder.file("no/such/x"), policy),
                 FetchError);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}
