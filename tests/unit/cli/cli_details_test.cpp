// pagegleaner-cli's picture details, picture filters and saves that never write a file twice,
// as a real process against served picture fixtures.

#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_server.h"
#include "support/tiny_png.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#ifdef PG_WITH_BROWSER

using pg::testing::ChildProcess;
using pg::testing::TempFolder;

namespace {

// Runs the command line as a child process against a local server, and checks its exit code,
// output and saved files against pictures of known size, type and bytes. SetUp registers the
// made-up routes, starts the server and settles the page's address. Each test then starts a
// program, waits for it, and only afterwards reads its output or lists the save folder. The tests
// expect 0 for a run that went well, 2 for options that are refused and 3 for a save in which an
// item failed.
const std::string kProgram = PG_CLI_PROGRAM;

// The PNG with a text chunk after its header: other bytes, the same picture.
std::string WithChunk(std::string png, const std::string& text) {
    // Only the chunk is wanted from this second PNG: it equals the tiny one but for the added
    // bytes, so the difference of the two sizes is the chunk's length.
    const std::string chunk = pg::testing::TinyPngWithChunk("tEXt", text);
    // 33 bytes: the PNG signature (8), then the IHDR chunk's length (4), type (4), data (13) and
    // checksum (4). IHDR must stay the first chunk, so this is the earliest place for another. A
    // png shorter than this makes insert() throw.
    const size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    const std::string tiny = pg::testing::TinyPng();
    // The chunk as TinyPngWithChunk placed it: what it added after the tiny PNG's header.
    png.insert(afterHeader, chunk.substr(afterHeader, chunk.size() - tiny.size()));
    return png;
}

class CliDetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A page of pictures of known sizes, one offered in three sizes by a srcset.
        pg::testing::ServeText(server.server(), "/page.html", R"(<html><body>
<img src="/plain.png" srcset="/plain.png 40w, /anim.gif 64w, /large.png 200w" sizes="40px">
<img src="/progressive.jpg"><img src="/lying.jpg"><img src="/copy-of-plain.png">
<img src="/gone.png"><img src="/not-a-picture.png"></body></html>)",
                               "text/html");
        // Galleries as lightbox2, Fancybox, PhotoSwipe and a zoom script write them, a
        // thumbnail that links to a page, and a picture offered by image-set() (prefixed too,
        // for engines before its unprefixed form).
        pg::testing::ServeText(server.server(), "/galleries.html", R"HTML(<html><body>
<a href="/full/l1.png" data-lightbox="set"><img src="/thumb/l1.png"></a>
<a data-fancybox="gallery" href="/full/f1.png?size=big"><img src="/thumb/f1.png"></a>
<a href="/full/p1.png" data-pswp-width="200" data-pswp-height="150"><img src="/thumb/p1.png"></a>
<img src="/thumb/z1.png" data-zoom-image="/full/z1.png">
<a href="/page2.html"><img src="/thumb/alone.png"></a>
<div style="width:9px;height:9px;background-image:image-set(url(/thumb/s1.png) 1x, url(/full/s1.png) 2x);
background-image:-webkit-image-set(url(/thumb/s1.png) 1x, url(/full/s1.png) 2x)"></div>
</body></html>)HTML",
                               "text/html");
        pg::testing::ServeText(server.server(), "/page2.html", "<p>a page</p>", "text/html");
        // Thumbnails 40×30 and full sizes 200×150, each of bytes of its own.
        for (const auto& [size, fixture] :
             {std::pair<std::string, std::string>{"thumb", "plain.png"}, {"full", "large.png"}}) {
            // Read once for each size and copied into the handler, which still needs the bytes
            // after this loop has ended.
            const std::string bytes =
                TempFolder::Read(pg::testing::FixturePath("pictures/" + fixture));
            // The route sees the path without its query, so /full/f1.png?size=big is answered too.
            server.server().Get("/" + size + R"(/(\w+)\.png)",
                                [bytes](const httplib::Request& req, httplib::Response& res) {
                                    // The path goes into the picture as text, so no two addresses
                                    // share their bytes. Without it the full sizes would be
                                    // duplicates of each other, and a save would write only one of
                                    // them.
                                    res.set_content(WithChunk(bytes, req.path), "image/png");
                                });
        }
        server.start();
        page = server.url("/page.html");
    }

    std::vector<std::string> environment() const {
        return {"HOME=" + home.slashed(), "XDG_CONFIG_HOME=" + home.slashed() + ".config",
                "QT_QPA_PLATFORM=offscreen"};
    }

    // Saves the pictures of page.html, with the options placed last. The caller must wait() for
    // the process before looking at files().
    ChildProcess save(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"save", "pictures", page, "--folder", folder.slashed()};
        args.insert(args.end(), options.begin(), options.end());
        return ChildProcess(kProgram, args, environment());
    }

    // Names only, of the save folder's top level; as a set, so the order of saving does not
    // matter.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Two folders, so that whatever the program writes under its home never shows up in files().
    TempFolder home, folder;
    pg::testing::TestServer server{pg::testing::FixturePath("pictures")};
    std::string page;
};

} // namespace

TEST_F(CliDetailsTest, detailsFollowEachAddressAsTextAndAsJson) {
    ChildProcess run(kProgram, {"extract", "pictures", page, "--details"}, environment());
    ASSERT_EQ(run.wait(), 0) << run.err();
    const std::string out = run.out();
    // The columns are address, status, width, height, bytes and type. lying.jpg is expected as
    // png, since the type comes from the bytes and not the name. What cannot be told stays empty
    // but keeps its tab: not-a-picture.png has 52 bytes and no size or type.
    const std::vector<std::string> expected = {
        server.url("/plain.png") + "\tok\t40\t30\t521\tpng\n",
        server.url("/anim.gif") + "\tok\t64\t48\t35\tgif\n",
        server.url("/lying.jpg") + "\tok\t12\t34\t512\tpng\n",
        server.url("/progressive.jpg") + "\tok\t320\t200\t" +
            std::to_string(
                std::filesystem::file_size(pg::testing::FixturePath("pictures/progressive.jpg"))) +
            "\tjpeg\n",
        server.url("/gone.png") + "\tmissing\t\t\t\t\n",
        server.url("/not-a-picture.png") + "\tnot-picture\t\t\t52\t\n",
    };
    for (const auto& line : expected)
        EXPECT_NE(out.find(line), std::string::npos) << line << "in\n" << out;

    ChildProcess json(kProgram, {"extract", "pictures", page, "--details", "--json"},
                      environment());
    ASSERT_EQ(json.wait(), 0) << json.err();
    std::istringstream lines(json.out());
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const auto object = nlohmann::json::parse(line);
        if (object["address"] == server.url("/large.png")) {
            EXPECT_EQ(object["status"], "ok");
            EXPECT_EQ(object["width"], 200);
            EXPECT_EQ(object["height"], 150);
            EXPECT_EQ(object["type"], "png");
        }
        if (object["address"] == server.url("/gone.png")) {
            EXPECT_EQ(object["status"], "missing");
            EXPECT_TRUE(object["width"].is_null());
            EXPECT_TRUE(object["bytes"].is_null());
        }
    }
    // Three addresses from the srcset, where plain.png counts once though src names it too, and
    // the five other images, gone.png included.
    EXPECT_EQ(count, 8u) << json.out();

    ChildProcess flash(kProgram, {"extract", "flash", page, "--details"}, environment());
    EXPECT_EQ(flash.wait(), 2) << "details are told of pictures only";
}

TEST_F(CliDetailsTest, filtersChooseWhatIsSaved) {
    struct Case {
        std::vector<std::string> options;
        std::set<std::string> files;
    };
    // copy-of-plain.png has plain.png's bytes, so it is never written beside it.
    const Case cases[] = {
        {{"--largest"}, {"large.png", "progressive.jpg", "lying.jpg", "copy-of-plain.png"}},
        {{"--min-width", "50"}, {"anim.gif", "large.png", "progressive.jpg"}},
        {{"--min-height", "31", "--type", "png"}, {"large.png", "lying.jpg"}},
        {{"--type", "gif,jpeg"}, {"anim.gif", "progressive.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.front());
        // A file left from the case before would be counted in this one's result.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        ChildProcess run = save(c.options);
        // 0 although the page names gone.png, which makes the unfiltered save end with 3: here the
        // missing picture is not among those chosen.
        EXPECT_EQ(run.wait(), 0) << run.err() << run.out();
        EXPECT_EQ(files(), c.files) << run.out();
    }
    ChildProcess bad = save({"--type", "tiff"});
    EXPECT_EQ(bad.wait(), 2);
}

// The full size behind a thumbnail is grouped with it: --largest keeps the full sizes, the
// thumbnail of a link to a page stays, and the page is never taken for a picture.
TEST_F(CliDetailsTest, largestKeepsTheFullSizeBehindEachThumbnail) {
    const std::string galleries = server.url("/galleries.html");
    ChildProcess list(kProgram, {"extract", "pictures", galleries}, environment());
    ASSERT_EQ(list.wait(), 0) << list.err();
    EXPECT_NE(list.out().find(server.url("/full/p1.png")), std::string::npos) << list.out();
    EXPECT_EQ(list.out().find("page2"), std::string::npos) << list.out();

    ChildProcess run(kProgram,
                     {"save", "pictures", galleries, "--folder", folder.slashed(), "--largest"},
                     environment());
    EXPECT_EQ(run.wait(), 0) << run.err() << run.out();
    // Thumbnail and full size share a file name, so a thumbnail saved as well would appear under a
    // numbered name and break this equality.
    EXPECT_EQ(files(), (std::set<std::string>{"l1.png", "f1.png", "p1.png", "z1.png", "s1.png",
                                              "alone.png"}))
        << run.out();
    // The names cannot tell which of the two sizes was written; the bytes can, as they carry the
    // path they were served under.
    EXPECT_EQ(TempFolder::Read(folder.file("p1.png")),
              WithChunk(TempFolder::Read(pg::testing::FixturePath("pictures/large.png")),
                        "/full/p1.png"));
}

TEST_F(CliDetailsTest, aSecondSaveOfThePageAddsNoFileAndSaysSame) {
    ChildProcess first = save({});
    EXPECT_EQ(first.wait(), 3) << "gone.png fails";
    const auto saved = files();
    EXPECT_TRUE(saved.count("plain.png"));
    EXPECT_FALSE(saved.count("copy-of-plain.png")) << "the same bytes as plain.png";
    EXPECT_NE(first.out().find("same\t" + server.url("/copy-of-plain.png") + "\t" +
                               folder.file("plain.png") + "\n"),
              std::string::npos)
        << first.out();

    ChildProcess second = save({});
    // gone.png fails again, so the code is the same as the first time even though nothing new is
    // written.
    EXPECT_EQ(second.wait(), 3);
    EXPECT_EQ(files(), saved);
    EXPECT_EQ(second.out().find("saved\t"), std::string::npos) << second.out();
    EXPECT_NE(second.out().find("same\t" + server.url("/large.png") + "\t" +
                                folder.file("large.png") + "\n"),
              std::string::npos)
        << second.out();
}

#endif
