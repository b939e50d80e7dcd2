/*
 * Drives SaveAddress into one failure after another and checks the Chinese text FailureReason
 * makes of each outcome. The failures come from a local server, a silent one, a closed port and a
 * folder that does not exist, under deliberately small limits. The second test needs no network:
 * it fills an outcome by hand and checks how the address is cut for the hint.
 */
#include "save/batch_saver.h"
#include "save/failure_text.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

using namespace pg::save;
using pg::testing::TempFolder;

// Real failures, from a real server and the real client, each told in a few Chinese words.
TEST(FailureTextTest, eachKindOfFailureHasItsChineseReason) {
    pg::testing::TestServer server;
    // The status to answer is read from the path, so /status/404.png answers 404 and one handler
    // serves all the status rows.
    server.server().Get(R"(/status/(\d+)\.png)",
                        [](const httplib::Request& req, httplib::Response& res) {
                            res.status = std::stoi(req.matches[1]);
                            res.set_header("Retry-After", "1"); // busy ones are asked again
                            res.set_content("no", "text/plain");
                        });
    server.server().Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(4096, 'b'), "image/png");
    });
    server.start();
    pg::testing::SilentServer silent;
    TempFolder folder;
    pg::platform::CurlHttpClient http;
    BatchServices services;
    services.http = &http;
    // Keeps the wait on the silent server short; that row ends only by timing out.
    services.policy.deadlineMs = 1000;
    // /big.png sends 4096 bytes, four times this limit.
    services.policy.maxSaveBytes = 1024;
    // The test server is on loopback, so without this its rows would be refused before any status
    // came back.
    services.policy.allowLoopback = true;

    struct Case {
        std::string address;
        std::string folder;
        const char* reason;
    };
    const std::string here = folder.path().string();
    // /big.png stands here twice. With a missing folder the outcome tells of the write, not of the
    // size, although the file is too big there as well.
    const Case cases[] = {
        {server.url("/status/401.png"), here, "拒绝访问"},
        {server.url("/status/403.png"), here, "拒绝访问"},
        {server.url("/status/404.png"), here, "文件不存在"},
        {server.url("/status/410.png"), here, "文件不存在"},
        {server.url("/status/500.png"), here, "服务器出错"},
        {server.url("/status/502.png"), here, "服务器出错"},
        {server.url("/status/503.png"), here, "服务器繁忙"},
        {server.url("/status/429.png"), here, "服务器繁忙"},
        {server.url("/status/418.png"), here, "下载失败"},
        {silent.url("/x.png"), here, "连接超时"},
        {"http://127.0.0.1:1/x.png", here, "无法连接服务器"},
        {server.url("/big.png"), here, "文件过大"},
        {server.url("/big.png"), folder.file("missing/folder"), "无法写入文件"},
    };
    for (const auto& c : cases) {
        const SaveOutcome outcome = SaveAddress(c.address, c.folder, services);
        ASSERT_EQ(outcome.kind, SaveOutcome::Kind::Failed) << c.address;
        EXPECT_EQ(FailureReason(outcome), c.reason) << c.address << ": " << outcome.reason;
    }
    // A public page's item on this machine's own server is refused before it is asked.
    services.policy.allowLoopback = false;
    EXPECT_EQ(FailureReason(SaveAddress(server.url("/big.png"), here, services)), "无法连接服务器");
}

// Lengths count characters, not bytes, and the ellipsis is one of them: 图片图片图片图片 is 8 characters
// in 24 bytes, and a limit of 5 keeps two at each end.
TEST(FailureTextTest, theAddressIsCutInItsMiddleToFitTheHintLine) {
    EXPECT_EQ(ShortenedInMiddle("http://e.org/x.png", 60), "http://e.org/x.png");
    EXPECT_EQ(ShortenedInMiddle("abcdefghij", 7), "abc…hij");
    EXPECT_EQ(ShortenedInMiddle("图片图片图片图片", 5), "图片…图片");
    SaveOutcome outcome;
    outcome.kind = SaveOutcome::Kind::Failed;
    outcome.address = "http://example.org/" + std::string(100, 'a') + "/picture.png";
    outcome.cause = pg::platform::FetchFailure::HttpStatus;
    outcome.status = 404;
    // The 30 bounds the address alone, not the words around it: 15 characters from the front, the
    // ellipsis and 14 from the end, the odd one going to the front.
    const std::string hint = FailedSaveHint(outcome, 30);
    EXPECT_EQ(hint, "保存失败：http://example.…aa/picture.png  文件不存在");
}
