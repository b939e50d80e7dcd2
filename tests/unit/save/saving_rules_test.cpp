/*
 * Checks the rules that decide what a saved address is called and where it goes. Addresses are
 * first judged as pages or archives. BatchNamer then gives out file names one by one and remembers
 * them, so a name depends on those given before it; BatchNames does the same for a whole list.
 * Subfolder makes a folder name from the page's title or host.
 */
#include "save/saving_rules.h"

#include <gtest/gtest.h>

using namespace pg::save;
using Names = std::vector<std::optional<std::string>>;

// Neither the host nor the query counts, so img.php.example and ?from=x.php do not make a page. A
// page ending counts in the middle of a file name too, as in a.htm.png, and letter case is
// ignored.
TEST(SavingRules, pagesAndArchivesAreJudgedByThePathAlone) {
    const struct {
        const char* address;
        bool page, archive;
    } cases[] = {
        {"http://e.org/a.png", false, false},
        {"http://img.php.example/a.png", false, false},
        {"http://www.aspnet.example/x.gif", false, false},
        {"http://files.dat.example/x.gif", false, false},
        {"http://e.org/index.HTML", true, false},
        {"http://e.org/view.php?id=3", true, false},
        {"http://e.org/a.htm.png", true, false},
        {"http://e.org/setup.EXE", false, true},
        {"http://e.org/pack.zip#part", false, true},
        {"http://e.org/a.png?from=x.php", false, false},
        {"/local/pic.jsp.gif", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPageAddress(c.address), c.page) << c.address;
        EXPECT_EQ(IsArchiveAddress(c.address), c.archive) << c.address;
    }
}

// An address without a file name keeps its place as nullopt, so names and addresses line up by
// index. The fifth address brings its own "x (2).png", which the second already took, so it is
// numbered in turn: "x (2) (2).png". Without an extension the number goes at the end.
TEST(SavingRules, aBatchNeverGivesTwoAddressesOneFile) {
    EXPECT_EQ(BatchNames({"http://a.org/x.png", "http://b.org/x.png", "http://c.org/x.png?v=2",
                          "http://d.org/", "http://e.org/x (2).png", "http://f.org/README",
                          "http://g.org/README"}),
              (Names{"x.png", "x (2).png", "x (3).png", std::nullopt, "x (2) (2).png", "README",
                     "README (2)"}));
}

TEST(SavingRules, namesGivenOneAtATimeAreTheBatchsNames) {
    // A name taken as it stands ("x (3).png") between two that need numbers is passed over.
    const std::vector<std::string> addresses = {"http://a.org/x.png", "http://b.org/x.png",
                                                "http://c.org/x (3).png", "http://d.org/x.png",
                                                "http://e.org/x.png"};
    BatchNamer namer;
    Names oneByOne;
    for (const auto& address : addresses)
        oneByOne.push_back(namer.name(address));
    EXPECT_EQ(oneByOne, BatchNames(addresses));
    // The fourth address would be "x (3).png", but the third holds that name, so it moves on to 4.
    EXPECT_EQ(oneByOne, (Names{"x.png", "x (2).png", "x (3).png", "x (4).png", "x (5).png"}));
}

// A template's names clash as addresses' names do; {n} counts every address, a nameless one too.
TEST(SavingRules, templateNamesAreNumberedApartAndCountTheirPlace) {
    const PageNaming page{"Cats / Dogs", "http://e.org/gallery.html"};
    // Names clash only when they are equal with their extension: both jpg files become "Cats _
    // Dogs.jpg" and the second is numbered, while the png keeps the plain name. The slash in the
    // title becomes an underscore, as it would otherwise split the name into folders.
    EXPECT_EQ(BatchNames({"http://e.org/a.jpg", "http://e.org/b.jpg", "http://e.org/",
                          "http://e.org/c.png"},
                         BatchNamer(pg::core::NameTemplate::Parse("{page}{ext}"), "2026-12-17"),
                         page),
              (std::vector<std::optional<std::string>>{"Cats _ Dogs.jpg", "Cats _ Dogs (2).jpg",
                                                       std::nullopt, "Cats _ Dogs.png"}));
    // The nameless second address uses up number 2, so the png is 03. The date is passed in, which
    // keeps the expected names fixed.
    EXPECT_EQ(BatchNames({"http://e.org/a.jpg", "http://e.org/", "http://e.org/c.png"},
                         BatchNamer(pg::core::NameTemplate::Parse("{date}-{n:02}-{host}{ext}"),
                                    "2026-12-17"),
                         page),
              (std::vector<std::optional<std::string>>{"2026-12-17-01-e.org.jpg", std::nullopt,
                                                       "2026-12-17-03-e.org.png"}));
}

// An empty title falls back to the host without its port, and a file: page, which has no host, to
// "_". A title of ".." also becomes "_", since as a folder name it would mean the parent folder.
TEST(SavingRules, subfoldersAreThePagesTitleOrHost) {
    const struct {
        FolderScheme scheme;
        PageNaming page;
        std::string folder;
    } cases[] = {
        {FolderScheme::None, {"Gallery", "http://e.org/"}, ""},
        {FolderScheme::Page, {"  Gallery: cats\n", "http://e.org/"}, "Gallery_ cats"},
        {FolderScheme::Page, {"../..", "http://e.org/"}, ".._.."},
        {FolderScheme::Page, {"..", "http://e.org/"}, "_"},
        {FolderScheme::Page, {"", "http://img.e.org:8080/a.html"}, "img.e.org"},
        {FolderScheme::Host, {"Gallery", "http://img.e.org/a.html"}, "img.e.org"},
        {FolderScheme::Page, {"", "file:///tmp/a.html"}, "_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Subfolder(c.scheme, c.page), c.folder) << c.page.title;
    EXPECT_EQ(FolderSchemeNamed("page"), FolderScheme::Page);
    EXPECT_EQ(FolderSchemeNamed("Page"), std::nullopt);
}
