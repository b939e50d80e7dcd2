// What the engine's helpers write on standard error: the picture decoder's warnings are taken
// out, everything else passes as it came, however the bytes are cut into pieces.

#include "cli/noise_sieve.h"

#include <gtest/gtest.h>

using pg::cli::NoiseSieve;

namespace {

// Feeds the text in pieces of `piece` bytes; what passed and the noise lines.
NoiseSieve::Sorted Sieve(const std::string& text, size_t piece) {
    NoiseSieve sieve;
    NoiseSieve::Sorted all;
    auto add = [&](NoiseSieve::Sorted sorted) {
        all.pass += sorted.pass;
        all.noise.insert(all.noise.end(), sorted.noise.begin(), sorted.noise.end());
    };
    for (size_t at = 0; at < text.size(); at += piece)
        add(sieve.feed(std::string_view(text).substr(at, piece)));
    add(sieve.finish());
    return all;
}

} // namespace

TEST(NoiseSieve, takesOutTheDecodersWarningsAndPassesTheRest) {
    struct Case {
        std::string text;
        std::string pass;
        std::vector<std::string> noise;
    } cases[] = {
        {"libpng warning: iCCP: too short\n", "", {"libpng warning: iCCP: too short"}},
        {"a\nlibpng error: bad\nb\n", "a\nb\n", {"libpng error: bad"}},
        {"libpng is fine\n", "libpng is fine\n", {}},
        {"pagegleaner-cli: x\tcannot load\n", "pagegleaner-cli: x\tcannot load\n", {}},
        {"  libpng warning: not at the start\n", "  libpng warning: not at the start\n", {}},
        // A line with no end yet: passed on as it is, noise or not at the end.
        {"progress 3 of 9", "progress 3 of 9", {}},
        {"libpng warning: cut", "", {"libpng warning: cut"}},
        {"lib", "lib", {}},
    };
    for (const auto& c : cases) {
        for (size_t piece : {size_t{1}, size_t{3}, c.text.size()}) {
            SCOPED_TRACE(c.text + " in pieces of " + std::to_string(piece));
            const auto sorted = Sieve(c.text, piece);
            EXPECT_EQ(sorted.pass, c.pass);
            EXPECT_EQ(sorted.noise, c.noise);
        }
    }
}

TEST(NoiseSieve, aLineThatCannotBeNoiseIsPassedBeforeItEnds) {
    NoiseSieve sieve;
    EXPECT_EQ(sieve.feed("pages done: 1").pass, "pages done: 1");
    EXPECT_EQ(sieve.feed(", queued: 2").pass, ", queued: 2");
    EXPECT_EQ(sieve.feed("\rlibpng warning: x\n").noise.size(), 0u) << "within a passed line";
}

TEST(NoiseSieve, aNoiseLineIsHeldNoLongerThanItsLimit) {
    NoiseSieve sieve;
    const std::string line = "libpng warning: " + std::string(NoiseSieve::kMaxLine * 2, 'x');
    auto sorted = sieve.feed(line);
    ASSERT_EQ(sorted.noise.size(), 1u);
    EXPECT_EQ(sorted.noise[0].size(), NoiseSieve::kMaxLine);
    sorted = sieve.feed(std::string(100, 'y') + "\nnext\n");
    EXPECT_EQ(sorted.pass, "next\n");
    EXPECT_TRUE(sorted.noise.empty());
}
