#include "platform/file_origin.h"
#include "save/batch_saver.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

using namespace pg::save;
using pg::testing::TempFolder;

namespace {

class BatchSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server().Get(
            R"(/(a|b)/x\.png)", [](const httplib::Request& req, httplib::Response& res) {
                res.set_content("picture " + std::string(req.matches[1]), "image/png");
            });
        server.server().Get(R"(/slow/(\d+)\.gif)",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                const int now = ++m_atOnce;
                                for (int seen = m_most.load();
                                     now > seen && !m_most.compare_exchange_weak(seen, now);) {
                                }
                                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                --m_atOnce;
                                res.set_content("gif " + std::string(req.matches[1]), "image/gif");
                            });
        server.server().Get("/to-local.png",
                            [this](const httplib::Request&, httplib::Response& res) {
                                res.set_redirect(redirectTo);
                            });
        server.start();
        services.http = &http;
    }

    pg::testing::TestServer server;
    pg::platform::CurlHttpClient http;
    BatchServices services;
    TempFolder folder;
    std::atomic<int> m_atOnce{0}, m_most{0};
    std::string redirectTo; // where /to-local.png sends its client
};

} // namespace

TEST_F(BatchSaverTest, sameNamesAreBothKeptFailuresKeepOlderFilesPagesAreSkipped) {
    TempFolder::Write(folder.file("missing.png"), "older");
    const std::vector<std::string> addresses = {server.url("/a/x.png"), server.url("/b/x.png"),
                                                server.url("/missing.png"),
                                                server.url("/index.html"), server.url("/dir/")};
    size_t lastDone = 0;
    services.progress = [&](size_t done, size_t total) {
        EXPECT_EQ(total, addresses.size());
        lastDone = std::max(lastDone, done);
    };
    const auto outcomes = SaveBatch(addresses, folder.path().string(), services);
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(outcomes[0].kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(outcomes[0].path, folder.file("x.png"));
    EXPECT_EQ(outcomes[1].path, folder.file("x (2).png"));
    EXPECT_EQ(TempFolder::Read(folder.file("x.png")), "picture a");
    EXPECT_EQ(TempFolder::Read(folder.file("x (2).png")), "picture b");
    EXPECT_EQ(outcomes[2].kind, SaveOutcome::Kind::Failed);
    EXPECT_EQ(TempFolder::Read(folder.file("missing.png")), "older");
    EXPECT_EQ(outcomes[3].kind, SaveOutcome::Kind::Skipped);
    EXPECT_EQ(outcomes[4].kind, SaveOutcome::Kind::Failed) << "an address ending in / has no name";
    EXPECT_EQ(lastDone, 5u);
    EXPECT_EQ(BatchSummary(outcomes), "已保存 2 个文件，2 个失败");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";
}

TEST_F(BatchSaverTest, atMostSixDownloadsGoToOneHostAtOnce) {
    std::vector<std::string> addresses;
    for (int i = 0; i < 40; ++i)
        addresses.push_back(server.url("/slow/" + std::to_string(i) + ".gif"));
    const auto outcomes = SaveBatch(addresses, folder.path().string(), services);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        ASSERT_EQ(outcomes[i].kind, SaveOutcome::Kind::Saved) << outcomes[i].reason;
        EXPECT_EQ(TempFolder::Read(outcomes[i].path), "gif " + std::to_string(i));
    }
    EXPECT_LE(m_most.load(), 6);
    EXPECT_GE(m_most.load(), 2) << "downloads run side by side";
}

TEST_F(BatchSaverTest, aStoppedBatchSavesNothingMore) {
    std::stop_source stop;
    stop.request_stop();
    services.stop = stop.get_token();
    const auto outcomes = SaveBatch({server.url("/a/x.png"), server.url("/b/x.png")},
                                    folder.path().string(), services);
    for (const auto& outcome : outcomes)
        EXPECT_EQ(outcome.kind, SaveOutcome::Kind::Failed);
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.png")));
}

TEST_F(BatchSaverTest, localFilesOnlyForALocalPageAndNeverThroughARedirect) {
    TempFolder source;
    TempFolder::Write(source.file("local.png"), "local picture");
    const std::string local = "file://" + source.file("local.png");
    redirectTo = local;
    const std::vector<std::string> addresses = {local, server.url("/to-local.png")};

    auto outcomes = SaveBatch(addresses, folder.path().string(), services);
    EXPECT_EQ(outcomes[0].kind, SaveOutcome::Kind::Failed) << "the page was not a local file";
    EXPECT_EQ(outcomes[1].kind, SaveOutcome::Kind::Failed);
    EXPECT_FALSE(std::filesystem::exists(folder.file("local.png")));

    services.policy.allowFile = true;
    outcomes = SaveBatch(addresses, folder.path().string(), services);
    EXPECT_EQ(outcomes[0].kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(TempFolder::Read(folder.file("local.png")), "local picture");
    EXPECT_EQ(outcomes[1].kind, SaveOutcome::Kind::Failed) << "a redirect never reaches a file";
    EXPECT_FALSE(std::filesystem::exists(folder.file("to-local.png")));
}

TEST_F(BatchSaverTest, equalBytesAreWrittenOnceAcrossTheBatchAndAcrossSaves) {
    // Two addresses with the same bytes, another with other bytes, and a file already in the
    // folder under a name of its own that equals the third.
    server.server().Get(R"(/same/(\d)\.png)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("the same picture", "image/png");
    });
    TempFolder::Write(folder.file("mine.png"), "picture b");
    TempFolder::Write(folder.file("same-size.png"), "picture c"); // equal size, other bytes
    const std::vector<std::string> addresses = {server.url("/same/1.png"),
                                                server.url("/same/2.png"), server.url("/b/x.png")};
    auto outcomes = SaveBatch(addresses, folder.path().string(), services);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(outcomes[1].kind, SaveOutcome::Kind::Same);
    EXPECT_EQ(outcomes[1].path, folder.file("1.png"));
    EXPECT_EQ(outcomes[2].kind, SaveOutcome::Kind::Same);
    EXPECT_EQ(outcomes[2].path, folder.file("mine.png"));
    EXPECT_EQ(BatchSummary(outcomes), "已保存 1 个文件，2 个已存在，0 个失败");
    EXPECT_EQ(BatchSummary(outcomes, 4), "已保存 1 个文件，2 个已存在，0 个失败，4 个未选");

    // A second save of the same page adds nothing.
    const auto countFiles = [&] {
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(folder.path()))
            ++files;
        return files;
    };
    EXPECT_EQ(countFiles(), 3u);
    outcomes = SaveBatch(addresses, folder.path().string(), services);
    for (const auto& outcome : outcomes)
        EXPECT_EQ(outcome.kind, SaveOutcome::Kind::Same) << outcome.address;
    EXPECT_EQ(countFiles(), 3u);
    EXPECT_EQ(TempFolder::Read(folder.file("same-size.png")), "picture c");
}

// A file in the folder is never replaced, whoever wrote it: other bytes under its name go under
// the next free number, a click save's as a save-all's.
TEST_F(BatchSaverTest, aSecondSaveOfAChangedPageKeepsTheOlderFiles) {
    std::atomic<int> version{1};
    server.server().Get("/v/pic.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("version " + std::to_string(version.load()), "image/png");
    });
    const std::vector<std::string> addresses = {server.url("/v/pic.png"), server.url("/a/x.png")};
    TempFolder::Write(folder.file("x.png"), "the user's x");
    TempFolder::Write(folder.file("x (2).png"), "the user's second x");

    auto outcomes = SaveBatch(addresses, folder.path().string(), services);
    EXPECT_EQ(outcomes[0].path, folder.file("pic.png"));
    EXPECT_EQ(outcomes[1].kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(outcomes[1].path, folder.file("x (3).png"));

    version = 2;
    outcomes = SaveBatch(addresses, folder.path().string(), services);
    EXPECT_EQ(outcomes[0].kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(outcomes[0].path, folder.file("pic (2).png"));
    EXPECT_EQ(outcomes[1].kind, SaveOutcome::Kind::Same);

    version = 3;
    const auto click = SaveAddress(server.url("/v/pic.png"), folder.path().string(), services);
    EXPECT_EQ(click.kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(click.path, folder.file("pic (3).png"));

    EXPECT_EQ(TempFolder::Read(folder.file("pic.png")), "version 1");
    EXPECT_EQ(TempFolder::Read(folder.file("pic (2).png")), "version 2");
    EXPECT_EQ(TempFolder::Read(folder.file("pic (3).png")), "version 3");
    EXPECT_EQ(TempFolder::Read(folder.file("x.png")), "the user's x");
    EXPECT_EQ(TempFolder::Read(folder.file("x (2).png")), "the user's second x");
}

// A saved file keeps where it came from as the desktop's browsers keep it: the item's address
// and the page it was found on, without a user name or password.
TEST_F(BatchSaverTest, aSavedFileKeepsItsAddressAndItsPage) {
    const std::string page = server.url("/gallery.html");
    services.foundIn[server.url("/a/x.png")] = page;
    const std::string withPassword = "http://user:secret@" + server.url("/b/x.png").substr(7);
    const auto outcomes =
        SaveBatch({server.url("/a/x.png"), withPassword}, folder.path().string(), services);
    ASSERT_EQ(outcomes.at(0).kind, SaveOutcome::Kind::Saved);
    ASSERT_EQ(outcomes.at(1).kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(pg::platform::ReadOrigin(outcomes[0].path),
              (pg::platform::FileOrigin{server.url("/a/x.png"), page}));
    EXPECT_EQ(pg::platform::ReadOrigin(outcomes[1].path),
              (pg::platform::FileOrigin{server.url("/b/x.png"), ""}))
        << "no password is kept beside a file";
}

// A file system without user attributes (ramfs; today's tmpfs takes them) still takes the
// file: the origin is best effort. Mounting needs root, so elsewhere the test is skipped.
TEST_F(BatchSaverTest, aFolderWithoutExtendedAttributesStillTakesTheFile) {
    const std::string mounted = folder.file("ramfs");
    std::filesystem::create_directory(mounted);
    if (geteuid() != 0 || mount("none", mounted.c_str(), "ramfs", 0, nullptr) != 0)
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mounted};
    services.foundIn[server.url("/a/x.png")] = server.url("/gallery.html");
    const auto outcomes = SaveBatch({server.url("/a/x.png")}, mounted, services);
    ASSERT_EQ(outcomes.at(0).kind, SaveOutcome::Kind::Saved) << outcomes[0].reason;
    EXPECT_EQ(TempFolder::Read(outcomes[0].path), "picture a");
    EXPECT_EQ(pg::platform::ReadOrigin(outcomes[0].path), pg::platform::FileOrigin{});
}
