/*
 * Tests the harvest functions, which fetch a page's style sheets and frames and add the pictures
 * and movies they name to the page lists, and the saving of style sheets with its message. A test
 * builds a snapshot with Page(), gets services from a Harness and calls one or more harvests,
 * which add to the same lists in the order of the calls. Canned answers come from the fake client,
 * while timing, broken transfers, local files and saved origins are tested with the curl client,
 * mostly against servers started in the test. Failed fetches do not stop a harvest; they go to the
 * failures vector when the services carry one.
 */
#include "extract/harvest.h"
#include "extract/page_address.h"
#include "extract/style_sheet_message.h"
#include "platform/file_origin.h"
#include "support/fake_http.h"
#include "support/hostile_server.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace pg::extract;
using pg::extract::FrameDocument;
using pg::extract::PageSnapshot;
using pg::testing::TempFolder;
using Strings = std::vector<std::string>;

namespace {

// The page is the root of its own frame tree and the given frames are its children, which is the
// shape the frame walk expects.
PageSnapshot Page(const std::string& url, const std::string& source,
                  std::vector<FrameDocument> frames = {}) {
    PageSnapshot page;
    page.url = url;
    page.hasBody = true;
    page.source = source;
    page.frameTree = {true, url, std::move(frames)};
    return page;
}

// Holds what one harvest needs, with empty lists ready for use. Two harnesses in one test share
// nothing, which lets their lists be compared.
struct Harness {
    TempFolder folder;
    pg::testing::FakeHttp fake;
    pg::platform::CurlHttpClient curl;
    PageLists doc;
    int steps = 0;
    Harness() { CreatePageLists(doc); }
    HarvestServices services(pg::platform::HttpClient& http, int parallel = 6) {
        // The returned services point back into the harness, to its client and its step counter,
        // so they must not outlive it.
        HarvestServices s;
        s.http = &http;
        // One second without progress ends a transfer, which keeps tests with a silent server
        // short. Tests that need another rule change it in their copy.
        s.policy.lowSpeedSeconds = 1;
        // The folder is named but not created, so its absence after a harvest proves that nothing
        // was written.
        s.pictureFolder = folder.file("web");
        s.parallel = parallel;
        s.step = [this] { ++steps; };
        return s;
    }
};

} // namespace

// A harvest reads style sheets in memory: the picture folder is the user's, and only the
// style-sheet kind writes sheets there.
TEST(Harvest, styleSheetsAreScannedWithoutWritingAnything) {
    Harness h;
    // Neither a query nor an escaped colon in a sheet's address may disturb the scan, and the
    // pictures still resolve against the sheet's own folder, /css/.
    h.fake.serve("http://e.org/css/site.css?v=2", "a{background:url(bg.gif)}");
    h.fake.serve("http://e.org/css/a%3Ab.css", "b{background:url(two.gif)}");
    const auto page =
        Page("http://e.org/index.html", "<link href=css/site.css?v=2><link href=css/a%3Ab.css>");
    HarvestStyleSheetPictures(page, h.services(h.fake), h.doc);
    EXPECT_EQ(h.doc.PictureList->entries(),
              (Strings{"http://e.org/css/bg.gif", "http://e.org/css/two.gif"}));
    EXPECT_FALSE(std::filesystem::exists(h.folder.file("web")));
}

TEST(Harvest, styleSheetsOfOneNameAreEachScanned) {
    Harness h;
    h.fake.serve("http://e.org/x/site.css", "a{background:url(one.gif)}");
    h.fake.serve("http://e.org/y/site.css", "a{background:url(two.gif)}");
    const auto page = Page("http://e.org/index.html",
                           "<link href=x/site.css><link href=y/site.css><link href=x/site.css>");
    HarvestStyleSheetPictures(page, h.services(h.fake), h.doc);
    // The list of sheets keeps the repeated link, while its picture appears once. The progress
    // follows the links as well: 2 plus 3 for three links to two different sheets.
    EXPECT_EQ(
        h.doc.CssList->entries(),
        (Strings{"http://e.org/x/site.css", "http://e.org/y/site.css", "http://e.org/x/site.css"}));
    EXPECT_EQ(h.doc.PictureList->entries(),
              (Strings{"http://e.org/x/one.gif", "http://e.org/y/two.gif"}));
    EXPECT_EQ(h.steps, 2 + 3);
}

TEST(Harvest, importedStyleSheetsAreScannedEachOnceAFewLevelsDeep) {
    Harness h;
    // The chain is all.css, theme.css, sprites.css, four.css, five.css. Counting the page's own
    // sheet as level 0, four.css is level 3 and the last one fetched, so never.gif stays out. The
    // sheets use different ways to write an import, and sprites.css imports all.css again, a loop
    // that must not lead to a second scan.
    h.fake.serve("http://e.org/css/all.css",
                 "@import url(\"theme.css\");\na{background:url(a.png)}");
    h.fake.serve("http://e.org/css/theme.css", "@import 'deep/sprites.css' screen;\n");
    h.fake.serve("http://e.org/css/deep/sprites.css",
                 "@import url(../all.css);\n@IMPORT url( four.css );\n.s{background:url(s.png)}");
    h.fake.serve("http://e.org/css/deep/four.css",
                 "@import \"five.css\";\n.f{background:url(f.gif)}");
    h.fake.serve("http://e.org/css/deep/five.css", ".v{background:url(never.gif)}");
    const auto page = Page("http://e.org/index.html", "<link rel=stylesheet href=css/all.css>");
    HarvestStyleSheetPictures(page, h.services(h.fake), h.doc);
    EXPECT_EQ(h.doc.PictureList->entries(),
              (Strings{"http://e.org/css/a.png", "http://e.org/css/deep/s.png",
                       "http://e.org/css/deep/f.gif"}))
        << "three levels below the page's own sheet, and no more";
    EXPECT_EQ(h.doc.CssList->entries(),
              (Strings{"http://e.org/css/all.css", "http://e.org/css/theme.css",
                       "http://e.org/css/deep/sprites.css", "http://e.org/css/deep/four.css"}));
    // Imported sheets add no steps. The number of steps is settled by the page's own links, before
    // any import is known.
    EXPECT_EQ(h.steps, 2 + 1) << "the steps count the page's own sheets";
}

TEST(Harvest, aSheetImportingThousandsHasAHundredOfThemFetched) {
    Harness h;
    std::string imports;
    // None of these thousand sheets is served. The limit therefore counts the imports taken up,
    // whether or not they arrive, and the list ends at the page's own sheet plus 100.
    for (int i = 0; i < 1000; ++i)
        imports += "@import url(s" + std::to_string(i) + ".css);\n";
    h.fake.serve("http://e.org/all.css", imports);
    const auto page = Page("http://e.org/index.html", "<link rel=stylesheet href=all.css>");
    HarvestStyleSheetPictures(page, h.services(h.fake), h.doc);
    EXPECT_EQ(h.doc.CssList->count(), 1u + 100u);
}

TEST(Harvest, withoutStyleSheetsTheBarStillStepsTwiceAndTheMessageNamesNothing) {
    Harness h;
    const auto page = Page("http://e.org/index.html", "<p>plain</p>");
    HarvestStyleSheetFlash(page, h.services(h.fake), h.doc);
    // The two fixed steps come even when there is no sheet to read, so the progress bar still
    // moves.
    EXPECT_EQ(h.steps, 2);
    // A page without sheets gives an empty record of saves and not nullopt, which is kept for
    // missing lists.
    const auto saves = SaveStyleSheets(page, h.services(h.fake), h.doc);
    ASSERT_TRUE(saves);
    EXPECT_EQ(StyleSheetsMessage(*saves), "没有找到样式表");
    EXPECT_TRUE(h.fake.requested.empty());
}

TEST(Harvest, framesSkipBlankOnesAndResolveAgainstTheirOwnAddress) {
    Harness h;
    h.fake.serve("http://other.example/menu/menu.html", "<img src=\"pic.png\">", "text/html");
    // The two bytes are one character in GBK. The charset in the content type has to be applied
    // before the scan, so that the listed address comes out in UTF-8.
    h.fake.serve("http://e.org/gbk.html", "<img src=\"\xCD\xBC.gif\">", "text/html; charset=gbk");
    const auto page = Page("http://e.org/index.html", "",
                           {{true, "about:blank", {}},
                            {true, " http://other.example/menu/menu.html ", {}},
                            {true, "http://e.org/gbk.html", {}},
                            {true, "http://e.org/gone.html", {}}});
    // Of the four frames, about:blank is skipped without a request, the spaces around the second
    // address are trimmed, and gone.html fails without holding up the others.
    HarvestFramePictures(page, h.services(h.fake), h.doc);
    EXPECT_EQ(h.doc.PictureList->entries(),
              (Strings{"http://other.example/menu/pic.png", "http://e.org/图.gif"}));
    // The two frames that were read account for 16 steps each, 32 in all; the blank one and the
    // failed one add none.
    EXPECT_EQ(h.steps, 2 * 16);
    for (const auto& url : h.fake.requested)
        EXPECT_NE(url, "about:blank");
}

// Uses the curl client and real files, since the fake could not show that a local file stays
// unread. The markup and the frame are the same in both halves, so the page's address alone makes
// the difference.
TEST(Harvest, aRemotePageNeverReadsLocalFiles) {
    Harness h;
    TempFolder::Write(h.folder.file("secret.css"), "a{background:url(local.gif)}");
    TempFolder::Write(h.folder.file("frame.html"), "<img src=framed.png>");
    const std::string css = "file://" + h.folder.file("secret.css");
    const std::string frame = "file://" + h.folder.file("frame.html");
    const std::string markup = "<link href=\"" + css + "\">";

    auto remote = Page("http://e.org/index.html", markup, {{true, frame, {}}});
    HarvestStyleSheetPictures(remote, h.services(h.curl), h.doc);
    HarvestFramePictures(remote, h.services(h.curl), h.doc);
    EXPECT_EQ(h.doc.PictureList->count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(h.folder.file("web/secret.css")));

    // The list is still empty at this point, so both entries found below come from the local
    // page's harvests.
    auto local = Page("file://" + h.folder.file("index.html"), markup, {{true, frame, {}}});
    HarvestStyleSheetPictures(local, h.services(h.curl), h.doc);
    HarvestFramePictures(local, h.services(h.curl), h.doc);
    EXPECT_EQ(h.doc.PictureList->entries(), (Strings{"file://" + h.folder.file("local.gif"),
                                                     "file://" + h.folder.file("framed.png")}));
}

TEST(Harvest, concurrentFetchesGiveWhatOneAtATimeGives) {
    pg::testing::TestServer server;
    // Later style sheets answer sooner, so they finish first when fetched together.
    server.server().Get(R"(/css/(\d+)\.css)",
                        [](const httplib::Request& req, httplib::Response& res) {
                            const int n = std::stoi(req.matches[1]);
                            // Sheet 0 waits 60 ms and sheet 11 only 5 ms, so a harvest that listed
                            // pictures as answers arrive would give a different order from one
                            // fetch at a time.
                            std::this_thread::sleep_for(std::chrono::milliseconds(5 * (12 - n)));
                            res.set_content("a{background:url(p" + std::to_string(n) +
                                                ".gif)}\nb{background:url(same.png)}",
                                            "text/css");
                        });
    // A body that breaks off counts as a failed fetch: half.gif, though complete in the part that
    // arrived, must not be listed.
    pg::testing::ServeBodyThatBreaksOff(server.server(), "/cut.css", "a{background:url(half.gif)}",
                                        "text/css");
    server.start();
    // This server accepts the request but does not answer, so the fetch ends by the low-speed rule
    // of one second.
    pg::testing::SilentServer silent;
    std::string markup;
    for (int i = 0; i < 12; ++i)
        markup += "<link href=\"/css/" + std::to_string(i) + ".css\">";
    markup += "<link href=\"/cut.css\"><link href=\"" + silent.url("/never.css") + "\">";
    const auto page = Page(server.url("/index.html"), markup);

    // The first harness fetches one sheet at a time and serves as the reference; the second
    // fetches up to six together.
    Harness one, many;
    HarvestStyleSheetPictures(page, one.services(one.curl, 1), one.doc);
    HarvestStyleSheetPictures(page, many.services(many.curl, 6), many.doc);
    EXPECT_EQ(many.doc.PictureList->entries(), one.doc.PictureList->entries());
    // Twelve sheets give a picture of their own each, and same.png, which they all name, counts
    // once: 12 + 1 = 13. It stands second because sheet 0 names it right after p0.gif.
    ASSERT_EQ(many.doc.PictureList->count(), 13u);
    EXPECT_EQ(many.doc.PictureList->at(0), server.url("/css/p0.gif"));
    EXPECT_EQ(many.doc.PictureList->at(1), server.url("/css/same.png"));
    EXPECT_FALSE(std::filesystem::exists(many.folder.file("web")));
}

TEST(Harvest, missingListsEndTheOperationsQuietly) {
    Harness h;
    // These lists are left without CreatePageLists(), unlike those of the harness. The harvests
    // then return without an error, and the saving tells its caller through an empty optional.
    PageLists none;
    const auto page = Page("http://e.org/", "<link href=a.css>");
    EXPECT_NO_THROW(HarvestStyleSheetPictures(page, h.services(h.fake), none));
    EXPECT_NO_THROW(HarvestFrameFlash(page, h.services(h.fake), none));
    EXPECT_FALSE(SaveStyleSheets(page, h.services(h.fake), none));
    PageSnapshot nothing;
    // ListFrames() throws for a root that is not loaded. The frame harvest must not let that out
    // to its caller.
    nothing.frameTree.loaded = false;
    EXPECT_NO_THROW(HarvestFramePictures(nothing, h.services(h.fake), h.doc));
}

// Runs the same harvests with a filled cache and with none. The first shows how often each address
// is asked for, the second that caching changes nothing in the lists.
TEST(Harvest, prefetchedStyleSheetsAndFramesAreFetchedOnceAndGiveTheSameLists) {
    Harness cached, plain;
    for (auto* h : {&cached, &plain}) {
        h->fake.serve("http://e.org/s.css", "a{background:url(s.gif)}");
        h->fake.serve("http://e.org/f.html", "<img src=f.png>", "text/html");
    }
    // A sheet that fails is asked for once too.
    const auto page =
        Page("http://e.org/i.html", "<link href=s.css><link href=s.css><link href=gone.css>",
             {{true, "http://e.org/f.html", {}}});
    FetchCache cache;
    auto services = cached.services(cached.fake);
    // The prefetch and both harvests must be given the same services, because the cache they carry
    // is the one thing that links them.
    services.cache = &cache;
    PrefetchStyleSheetsAndFrames(page, services);
    HarvestStyleSheetPictures(page, services, cached.doc);
    HarvestFramePictures(page, services, cached.doc);
    // Three requests cover everything: s.css once for its two links, the frame, and gone.css,
    // whose failure is remembered like an answer.
    EXPECT_EQ(cached.fake.requested.size(), 3u);

    HarvestStyleSheetPictures(page, plain.services(plain.fake), plain.doc);
    HarvestFramePictures(page, plain.services(plain.fake), plain.doc);
    EXPECT_EQ(cached.doc.PictureList->entries(), plain.doc.PictureList->entries());
    EXPECT_EQ(cached.doc.PictureList->entries(),
              (Strings{"http://e.org/s.gif", "http://e.org/f.png"}));
}

// A page's style sheets and frames are kept up to a total; the rest are left out and named.
// Sheets past the total a page keeps are still read, each when its turn comes, and not kept.
TEST(Harvest, sheetsPastTheTotalAreReadInTurnAndNotKept) {
    Harness h;
    // The text is 24 bytes and the padding 40, so this sheet has 64 bytes.
    const std::string sheet = "a{background:url(x.gif)}" + std::string(40, ' ');
    h.fake.serve("http://e.org/1.css", sheet);
    h.fake.serve("http://e.org/2.css", "b{background:url(y.gif)}" + std::string(40, ' '));
    h.fake.serve("http://e.org/3.css", "c{background:url(z.gif)}");
    const auto page =
        Page("http://e.org/index.html", "<link href=1.css><link href=2.css><link href=3.css>");
    std::vector<FetchFailure> failures;
    FetchCache cache;
    // One fetch at a time fixes which sheet comes first, and with it which one is kept.
    auto services = h.services(h.fake, 1);
    // The total is 63 bytes, one less than the first sheet. That sheet is kept and uses the total
    // up, so 3.css is not kept either, though its 24 bytes would be within the total on their own.
    services.maxKeptBytes = static_cast<long long>(sheet.size()) - 1;
    services.failures = &failures;
    services.cache = &cache;
    HarvestStyleSheetPictures(page, services, h.doc);
    EXPECT_EQ(h.doc.PictureList->entries(),
              (Strings{"http://e.org/x.gif", "http://e.org/y.gif", "http://e.org/z.gif"}));
    // A sheet that is read but not kept is no failure, as its pictures are listed like the others.
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(cache.size(), 1u) << "only the first sheet fits the total";
    EXPECT_EQ(cache.count("http://e.org/1.css"), 1u);
}

// The style-sheet kind saves as every save does: the user's own file of a sheet's name stays,
// the sheet goes under a numbered name, and a second run writes nothing new.
TEST(Harvest, savedStyleSheetsNeverReplaceAFile) {
    Harness h;
    std::filesystem::create_directory(h.folder.file("web"));
    // The user's file has the name both sheets would get, so the first sheet must move on to
    // number 2 and the second, with different content, to number 3.
    TempFolder::Write(h.folder.file("web/site.css"), "the user's own notes");
    h.fake.serve("http://e.org/css/site.css", "a{}");
    h.fake.serve("http://e.org/x/site.css", "b{}");
    const auto page = Page("http://e.org/index.html",
                           "<link href=css/site.css><link href=x/site.css><link href=gone.css>");
    // The second run meets its own files from the first. It has to recognize them, or it would go
    // on to site (4).css and add copies each time.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(SaveStyleSheets(page, h.services(h.fake), h.doc));
        EXPECT_EQ(TempFolder::Read(h.folder.file("web/site.css")), "the user's own notes");
        EXPECT_EQ(TempFolder::Read(h.folder.file("web/site (2).css")), "a{}");
        EXPECT_EQ(TempFolder::Read(h.folder.file("web/site (3).css")), "b{}");
        EXPECT_FALSE(std::filesystem::exists(h.folder.file("web/site (4).css")));
        EXPECT_FALSE(std::filesystem::exists(h.folder.file("web/gone.css")));
    }
}

// The message names the files written and those already there, and tells each failure's
// cause in the window's words; the English reasons still reach the failures for the log.
TEST(Harvest, theStyleSheetMessageNamesSavedFilesAndWhyTheOthersFailed) {
    Harness h;
    pg::testing::TestServer server;
    server.server().Get("/css/site.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a{}", "text/css");
    });
    // This sheet has the same file name as the one above but other content, which is why the
    // message below speaks of site (2).css.
    server.server().Get("/x/site.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("b{}", "text/css");
    });
    server.start();
    // Nothing is expected to listen on this port, so the connection itself fails. That gives a
    // cause different from the 404 of gone.css, and each has its own wording in the message.
    const std::string refused = "http://127.0.0.1:1/theme.css";
    const auto page = Page(server.url("/index.html"),
                           "<link href=css/site.css><link href=gone.css><link href=x/site.css>"
                           "<link href=\"" +
                               refused + "\">");
    std::vector<FetchFailure> failures;
    auto services = h.services(h.curl);
    services.failures = &failures;
    const auto first = SaveStyleSheets(page, services, h.doc);
    ASSERT_TRUE(first);
    EXPECT_EQ(StyleSheetsMessage(*first),
              "已保存site.css、site (2).css，你可以在『已保存资源列表』中找到。\n"
              "保存失败：" +
                  server.url("/gone.css") +
                  "（文件不存在）\n"
                  "保存失败：" +
                  refused + "（无法连接服务器）");
    // Checked before the second run, which reports into the same vector.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].reason.find("404"), std::string::npos) << failures[0].reason;
    EXPECT_EQ(pg::platform::ReadOrigin(h.folder.file("web/site.css")),
              (pg::platform::FileOrigin{server.url("/css/site.css"), server.url("/index.html")}))
        << "a saved sheet keeps where it came from";

    const auto second = SaveStyleSheets(page, services, h.doc);
    ASSERT_TRUE(second);
    // The files exist by now, so the same sheets are reported as present instead of written, under
    // the names they got the first time.
    EXPECT_TRUE(second->written.empty());
    EXPECT_EQ(second->present, (Strings{"site.css", "site (2).css"}));
    // The failures follow on lines of their own, so comparing up to the first line break leaves
    // just the clause about the files already there.
    EXPECT_EQ(StyleSheetsMessage(*second).substr(0, StyleSheetsMessage(*second).find('\n')),
              "已存在site.css、site (2).css，你可以在『已保存资源列表』中找到。");
}

TEST(Harvest, aStyleSheetMessageOfOnlyFailuresHasNoSavedClause) {
    StyleSheetSaves saves;
    // The English reasons do not appear in the message. Its wording follows from the cause and,
    // for an HTTP failure, the status, so 503 reads as a busy server.
    saves.failed.push_back(
        {"http://e.org/a.css", "HTTP 503", pg::platform::FetchFailure::HttpStatus, 503});
    saves.failed.push_back({"http://e.org/b.css", "slow", pg::platform::FetchFailure::TimedOut});
    EXPECT_EQ(StyleSheetsMessage(saves), "保存失败：http://e.org/a.css（服务器繁忙）\n"
                                         "保存失败：http://e.org/b.css（连接超时）");
}

// The silent frame comes first on purpose: its fetch has to be given up, after the one second of
// the low-speed rule, without costing the page the frame behind it.
TEST(Harvest, aFrameWhoseServerNeverAnswersIsSkippedAndTheOthersAreScanned) {
    Harness h;
    pg::testing::TestServer server;
    server.server().Get("/menu.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<img src=\"menu.png\">", "text/html");
    });
    server.start();
    pg::testing::SilentServer silent;
    const auto page =
        Page(server.url("/index.html"), "",
             {{true, silent.url("/never.html"), {}}, {true, server.url("/menu.html"), {}}});
    HarvestFramePictures(page, h.services(h.curl), h.doc);
    EXPECT_EQ(h.doc.PictureList->entries(), (Strings{server.url("/menu.png")}));
}

TEST(Harvest, hostileStyleSheetsAndFramesAreAbandonedNotedAndTheRestGoesOn) {
    Harness h;
    pg::testing::HostileServer server;
    server.server().Get("/good.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(".g{background:url(good.png)}", "text/css");
    });
    server.server().Get("/frame.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<img src=\"framed.gif\">", "text/html");
    });
    server.start();
    // Each address makes the server misbehave in its own way. The good sheet comes last in the
    // markup and the good frame last in the tree, so both lie behind the trouble.
    const std::string drip = server.url("/drip/slow.css"), reset = server.url("/reset/site.css"),
                      big = server.url("/inflate/5000000/big.css"),
                      frame = server.url("/hang/frame.html");
    const auto page = Page(server.url("/index.html"),
                           "<link href=\"" + drip + "\"><link href=\"" + reset +
                               "\"><link href=\"" + big + "\"><link href=\"good.css\">",
                           {{true, frame, {}}, {true, server.url("/frame.html"), {}}});
    std::vector<FetchFailure> failures;
    auto services = h.services(h.curl);
    services.policy.lowSpeedSeconds = 20; // the drip passes this rule: only the deadline ends it
    services.policy.deadlineMs = 5000;    // long enough for the others on a busy machine
    // The limit is 1,048,576 bytes, and exceeding it is what ends big.css, as the reason checked
    // below shows.
    services.policy.maxTextBytes = 1 << 20;
    services.failures = &failures;

    HarvestStyleSheetPictures(page, services, h.doc);
    HarvestFramePictures(page, services, h.doc);

    EXPECT_EQ(h.doc.PictureList->entries(),
              (Strings{server.url("/good.png"), server.url("/framed.gif")}));
    // The failures stand in the order of the page's links, not in the order in which the fetches
    // ended. The frame comes last because its harvest ran second and reports into the same vector.
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0].address, drip);
    EXPECT_NE(failures[0].reason.find("timed out"), std::string::npos) << failures[0].reason;
    EXPECT_EQ(failures[1].address, reset);
    EXPECT_EQ(failures[2].address, big);
    EXPECT_NE(failures[2].reason.find("larger than"), std::string::npos) << failures[2].reason;
    EXPECT_EQ(failures[3].address, frame);
    EXPECT_FALSE(std::filesystem::exists(h.folder.file("web/slow.css")));
    EXPECT_FALSE(std::filesystem::exists(h.folder.file("web/big.css")));
}

TEST(Harvest, nonFetchableSchemesNeverEnterTheLists) {
    Harness h;
    // The same rules hold for addresses found in a sheet as for those in the markup: a script
    // address and a local file are turned away while ok.png next to them is kept.
    h.fake.serve("http://e.org/s.css", ".a{background:url(javascript://%0awindow.gif)}\n"
                                       ".b{background:url(ok.png)}\n"
                                       ".c{background:url(file:///etc/x.png)}");
    const auto page = Page("http://e.org/index.html",
                           "<img src=\"javascript://%0adocument.gif\">"
                           "<img src=\"file:///etc/secret.png\"><img src=\"ftp://e.org/f.jpg\">"
                           "<embed src=\"javascript://%0ax.swf\">"
                           "<link href=\"javascript://%0a.css\"><link href=\"s.css\">");
    ScanPagePictures(page.source, page.url, {}, h.doc);
    ScanPageFlash(page.source, page.url, h.doc);
    HarvestStyleSheetPictures(page, h.services(h.fake), h.doc);
    // The ftp picture is allowed, so the rule is not limited to http. It comes first because the
    // markup was scanned before the sheet.
    EXPECT_EQ(h.doc.PictureList->entries(), (Strings{"ftp://e.org/f.jpg", "http://e.org/ok.png"}));
    EXPECT_EQ(h.doc.FlashList->count(), 0u);
    EXPECT_EQ(h.doc.CssList->entries(), (Strings{"http://e.org/s.css"}));

    // A local page may name local files.
    PageLists local;
    CreatePageLists(local);
    ScanPagePictures("<img src=\"/home/u/a.png\"><img src=\"javascript://%0a.gif\">",
                     "file:///home/u/page.html", {}, local);
    EXPECT_EQ(local.PictureList->entries(), (Strings{"file:///home/u/a.png"}));
}

TEST(Harvest, aPagesFetchesReachThisMachineOnlyFromThisMachine) {
    struct Case {
        const char* page;
        bool localFiles;
        bool loopback;
    };
    const Case cases[] = {
        {"http://example.org/a.html", false, false},
        {"https://127.0.0.1.example.org/", false, false},
        {"http://127.0.0.1:8080/a.html", false, true},
        {"http://LOCALHOST/a.html", false, true},
        {"http://[::1]:80/", false, true},
        {"file:///home/u/a.html", true, true},
    };
    for (const auto& c : cases) {
        const auto reach = pg::extract::ReachOf(c.page);
        EXPECT_EQ(reach.localFiles, c.localFiles) << c.page;
        EXPECT_EQ(reach.loopback, c.loopback) << c.page;
    }
}
