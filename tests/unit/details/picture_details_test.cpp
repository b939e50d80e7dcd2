/*
 * Checks what is learnt of a picture from its first bytes and the server's answer: type, sides,
 * length, and the text that shows them. The fixture serves picture files from a local server, adds
 * routes that answer in awkward ways, and probes them with a real HTTP client. The tests after it
 * need no server: they hand byte strings straight to the header reader, some built box by box, or
 * fill in the details by hand to check their text.
 */
#include "details/picture_details.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

using namespace pg::details;
using pg::testing::FixturePath;
using pg::testing::TempFolder;

namespace {

std::string Picture(const std::string& name) {
    return FixturePath("pictures/" + name);
}

class ProbeTest : public ::testing::Test {
protected:
    // The routes are added before the server starts, because httplib reads its handler lists
    // without a lock while it serves.
    void SetUp() override {
        auto& s = server.server();
        const std::string large = TempFolder::Read(Picture("large.png"));
        const std::string small = TempFolder::Read(Picture("plain.png"));
        // No length announced: the size is known only when the whole body fits the probe.
        for (const auto& [path, body] :
             {std::pair("/chunked/large.png", large), std::pair("/chunked/small.png", small)}) {
            // The body is captured by value at both levels: the handler outlives this function's
            // locals, and the provider runs after the handler has returned.
            s.Get(path, [body](const httplib::Request&, httplib::Response& res) {
                res.set_chunked_content_provider("image/png", [body](size_t,
                                                                     httplib::DataSink& sink) {
                    // A failed write means the client has hung up, as a probe may once it has its
                    // fill; returning false then ends the answer.
                    for (size_t at = 0; at < body.size(); at += 4096)
                        if (!sink.write(body.data() + at, std::min<size_t>(4096, body.size() - at)))
                            return false;
                    sink.done();
                    return true;
                });
            });
        }
        // A server that knows no Range: the whole file, with its length.
        s.Get("/whole/large.png",
              [this, large](const httplib::Request& req, httplib::Response& res) {
                  // httplib would cut the content to the requested range by itself. Clearing the
                  // parsed ranges makes it send the whole file, while the Range header stays in
                  // place for the check on the next line.
                  const_cast<httplib::Request&>(req).ranges.clear();
                  sawRange = req.has_header("Range");
                  res.set_content(large, "image/png");
              });
        s.Get("/gone.png",
              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.start();
        services.http = &http;
        services.policy.kind = pg::platform::FetchKind::Picture;
    }

    PictureDetails probe(const std::string& path) {
        return ProbePicture(http, server.url(path), services.policy);
    }

    pg::testing::TestServer server{FixturePath("pictures")};
    pg::platform::CurlHttpClient http;
    ProbeServices services;
    // Written on a server thread and read by the test, hence atomic.
    std::atomic<bool> sawRange{false};
};

} // namespace

TEST_F(ProbeTest, typeSizeAndBytesComeFromTheFilesOwnBytes) {
    struct Case {
        const char* file;
        PictureType type;
        int width, height;
    };
    const Case cases[] = {
        {"plain.png", PictureType::Png, 40, 30},
        {"progressive.jpg", PictureType::Jpeg, 320, 200},
        {"anim.gif", PictureType::Gif, 64, 48},
        {"lossless.webp", PictureType::Webp, 300, 200},
        {"lossy.webp", PictureType::Webp, 300, 200},
        {"picture.avif", PictureType::Avif, 300, 200},
        {"viewbox.svg", PictureType::Svg, 120, 80},
        {"lying.jpg", PictureType::Png, 12, 34}, // a PNG, whatever its name says
        {"large.png", PictureType::Png, 200, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const PictureDetails d = probe(std::string("/") + c.file);
        EXPECT_EQ(d.status, PictureStatus::Ok);
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        // The expected length is read from disk. For large.png, which is longer than a probe, it
        // can't come from counting the bytes received.
        EXPECT_EQ(d.bytes, static_cast<long long>(std::filesystem::file_size(Picture(c.file))));
    }
}

TEST_F(ProbeTest, aProbeReadsAtMost64KiBWhateverTheServerSends) {
    const auto largeSize = static_cast<long long>(std::filesystem::file_size(Picture("large.png")));
    // With a fixture no longer than the probe, a reader without any limit would pass too.
    ASSERT_GT(largeSize, static_cast<long long>(kProbeBytes));
    for (const char* path : {"/large.png", "/whole/large.png", "/chunked/large.png"}) {
        SCOPED_TRACE(path);
        const auto answer = http.probe(server.url(path), services.policy, kProbeBytes);
        EXPECT_EQ(answer.head.size(), kProbeBytes);
        EXPECT_EQ(answer.head, TempFolder::Read(Picture("large.png")).substr(0, kProbeBytes));
    }
    // Set by the /whole/ route, so this has to follow the loop that asks for it.
    EXPECT_TRUE(sawRange); // it was asked for a range, and ignored it

    // The size: from Content-Range, from Content-Length, or unknown when neither tells.
    EXPECT_EQ(probe("/large.png").bytes, largeSize);
    EXPECT_EQ(probe("/whole/large.png").bytes, largeSize);
    const PictureDetails chunked = probe("/chunked/large.png");
    // -1 stands for an unknown length. The sides are known all the same, since a PNG holds them
    // near its start.
    EXPECT_EQ(chunked.bytes, -1);
    EXPECT_EQ(chunked.width, 200);
    EXPECT_EQ(DetailsText(chunked), "200×150 · — · PNG");
    EXPECT_EQ(probe("/chunked/small.png").bytes,
              static_cast<long long>(std::filesystem::file_size(Picture("plain.png"))));
}

TEST_F(ProbeTest, errorsAndWhatIsNoPictureAreInvalidATimeoutIsUnknown) {
    EXPECT_EQ(probe("/gone.png").status, PictureStatus::Missing);
    EXPECT_EQ(probe("/not-a-picture.png").status, PictureStatus::NotPicture);
    EXPECT_EQ(DetailsText(probe("/not-a-picture.png")), "无效");
    pg::platform::FetchPolicy refused = services.policy;
    // The test server is on the loopback address, so this policy refuses the address itself, and a
    // refused address counts as missing.
    refused.allowLoopback = false;
    EXPECT_EQ(ProbePicture(http, server.url("/plain.png"), refused).status, PictureStatus::Missing);
    std::stop_source stopped;
    // Stopped before the probe begins, so the result doesn't hang on timing.
    stopped.request_stop();
    const PictureDetails cancelled =
        ProbePicture(http, server.url("/plain.png"), services.policy, stopped.get_token());
    // A cancelled probe has learnt nothing about the picture, so it must not mark it as invalid.
    EXPECT_EQ(cancelled.status, PictureStatus::Unknown);
    EXPECT_FALSE(cancelled.invalid());
}

TEST_F(ProbeTest, manyProbesEachReportTheirOwnAddress) {
    std::vector<std::string> addresses;
    // Neighbouring addresses have different answers, so a result reported under the next index
    // would show up as a wrong type.
    for (int i = 0; i < 30; ++i)
        addresses.push_back(server.url(i % 3 == 0   ? "/gone.png"
                                       : i % 3 == 1 ? "/plain.png"
                                                    : "/anim.gif"));
    // With four probes at once the callback may come from several threads.
    std::mutex mutex;
    std::vector<PictureDetails> seen(addresses.size());
    std::vector<int> calls(addresses.size(), 0);
    services.parallel = 4;
    ProbePictures(addresses, services, [&](size_t i, const PictureDetails& d) {
        std::lock_guard lock(mutex);
        seen[i] = d;
        ++calls[i];
    });
    // Read without the lock: the test counts on ProbePictures returning only after its last
    // callback.
    for (size_t i = 0; i < addresses.size(); ++i) {
        EXPECT_EQ(calls[i], 1);
        const PictureType expected = i % 3 == 0   ? PictureType::None
                                     : i % 3 == 1 ? PictureType::Png
                                                  : PictureType::Gif;
        EXPECT_EQ(seen[i].type, expected) << i;
    }
}

TEST(PictureHeader, svgSizesFollowItsAttributesAndViewBox) {
    struct Case {
        const char* text;
        int width, height;
    };
    // An inch is 96 pixels, so 2in gives 192. Percentages give no size and leave it to the
    // viewBox. When only one side is given, the other follows the viewBox's proportions: 60 wide
    // in a 30 by 20 box is 60 * 20 / 30 = 40 high, and 10 high is 15 wide. A size in em without a
    // viewBox stays unknown, as 0.
    const Case cases[] = {
        {R"(<svg width="100" height="50"/>)", 100, 50},
        {R"(<svg width='2in' height="96px">)", 192, 96},
        {R"(<svg width="100%" height="100%" viewBox="0 0 30,20">)", 30, 20},
        {R"(<svg width="60" viewBox="0 0 30 20">)", 60, 40},
        {R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" height="10" viewBox="0 0 30 20">)", 15,
         10},
        {"\xEF\xBB\xBF<!DOCTYPE svg>\n<svg viewBox=\"0 0 8 4\">", 8, 4},
        {R"(<svg width="1em" height="1em">)", 0, 0},
        // An internal subset, as drawing programs export it, with '>' and ']' inside it.
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
         "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
         "  <!ENTITY arrow '->'>\n  <!-- ] > -->\n]>\n<svg width=\"612px\" height=\"792px\">",
         612, 792},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PictureHeader h = ReadPictureHeader(c.text);
        EXPECT_EQ(h.type, PictureType::Svg);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
    }
    // The svg tag has to be the root element under its exact name; one inside HTML doesn't count,
    // nor does one swallowed by a DOCTYPE whose subset never closes.
    for (const char* notSvg : {"<html><svg width=\"1\" height=\"1\"></svg></html>", "svg", "<svgx>",
                               "", "<!DOCTYPE svg [ <!ENTITY a \"b\"> <svg>"})
        EXPECT_EQ(ReadPictureHeader(notSvg).type, PictureType::None) << notSvg;
}

TEST(PictureHeader, cutAndLyingHeadersGiveTheTypeWithoutASize) {
    const std::string png = TempFolder::Read(Picture("plain.png"));
    const std::string jpeg = TempFolder::Read(Picture("progressive.jpg"));
    // Ten bytes cover PNG's eight-byte signature but end before the width, which starts at byte
    // 16.
    EXPECT_EQ(ReadPictureHeader(png.substr(0, 10)).type, PictureType::Png);
    EXPECT_EQ(ReadPictureHeader(png.substr(0, 10)).width, 0);
    EXPECT_EQ(ReadPictureHeader(jpeg.substr(0, 20)).type, PictureType::Jpeg);
    EXPECT_EQ(ReadPictureHeader(jpeg.substr(0, 20)).width, 0);
    std::string huge = png;
    // Byte 16 is the highest of the big-endian width, so 40 becomes 0x7f000028, or 2130706472.
    // Such a side is reported as unknown.
    huge[16] = '\x7f'; // a width of two thousand million
    EXPECT_EQ(ReadPictureHeader(huge).width, 0);
    // An icon directory claiming more entries than it holds is read as far as it goes.
    const std::string icon("\0\0\1\0\xff\xff\x20\x10", 8);
    // The count says 65535 entries, but only two bytes of the first one follow, so the reader has
    // to stop at the end of the data and not at the count.
    EXPECT_EQ(ReadPictureHeader(icon).type, PictureType::Ico);
}

namespace {

// Box sizes and sides as an AVIF file writes them, big-endian.
std::string Be32Of(uint32_t n) {
    // Each cast keeps the lowest eight bits after the shift: 300 is 0x12C and becomes the bytes 00
    // 00 01 2C.
    return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
            static_cast<char>(n)};
}
// A box's size includes its own eight bytes of size and type, so an ispe box with a 12-byte body
// says 20.
std::string Box(const std::string& type, const std::string& body) {
    return Be32Of(static_cast<uint32_t>(8 + body.size())) + type + body;
}
// The four zero bytes are the version and flags that come before the two sides.
std::string Ispe(uint32_t width, uint32_t height) {
    return Box("ispe", std::string(4, '\0') + Be32Of(width) + Be32Of(height));
}

} // namespace

TEST(PictureHeader, avifSidesAreComparedWithoutOverflow) {
    const std::string ftyp = Box("ftyp", "avif" + Be32Of(0) + "mif1");
    const auto avif = [&](const std::string& properties) {
        // The meta box also starts with version and flags, while iprp and ipco hold their child
        // boxes directly.
        return ftyp + Box("meta", std::string(4, '\0') + Box("iprp", Box("ipco", properties)));
    };
    // The smaller entry comes first, so taking the first one found would give 64 by 32.
    const PictureHeader plain = ReadPictureHeader(avif(Ispe(64, 32) + Ispe(300, 200)));
    EXPECT_EQ(plain.type, PictureType::Avif);
    EXPECT_EQ(plain.width, 300);
    EXPECT_EQ(plain.height, 200);
    // The largest claims more than any picture has: no size, never the thumbnail's.
    const PictureHeader lying =
        ReadPictureHeader(avif(Ispe(0xFFFFFFFF, 0xFFFFFFFF) + Ispe(100, 50)));
    // Multiplied in 32 bits, these two sides wrap round to an area of 1, and the 100 by 50 entry
    // would win with 5000.
    EXPECT_EQ(lying.type, PictureType::Avif);
    EXPECT_EQ(lying.width, 0);
    EXPECT_EQ(lying.height, 0);
}

TEST(PictureDetailsText, readsAsTheReportShowsIt) {
    PictureDetails d;
    d.status = PictureStatus::Ok;
    d.type = PictureType::Jpeg;
    d.width = 1920;
    d.height = 1080;
    d.bytes = 245 * 1024;
    EXPECT_EQ(DetailsText(d), "1920×1080 · 245 KB · JPEG");
    // Each unknown part gets a dash of its own, so the text keeps its three places.
    EXPECT_EQ(DetailsText(PictureDetails{}), "— · — · —");
    EXPECT_EQ(ByteSizeText(512), "512 B");
    // Units are steps of 1024: 3565158 / 1048576 is just under 3.4 and is rounded to one decimal.
    EXPECT_EQ(ByteSizeText(3565158), "3.4 MB");
}
