/*
 * Exercises the address lists held by a PageLists together with the functions that create, query,
 * fill and free them. The fixture creates the lists before each of its tests, while the lifecycle
 * test begins without them to show both states. Adding through AppendIfNotListed must agree with
 * what IsAlreadyListed answers, so several tests append first and then ask.
 */
#include "extract/page_lists.h"

#include <gtest/gtest.h>

using namespace pg::extract;

class PageListsTest : public ::testing::Test {
protected:
    void SetUp() override { CreatePageLists(doc); }
    PageLists doc;
};

// A picture address is unknown to the Flash and other lists, so the same address may stand once
// under each kind.
TEST_F(PageListsTest, duplicateTestTrimsAndIgnoresAsciiCasePerKind) {
    doc.appendPicture("http://example.org/a.gif");
    EXPECT_TRUE(IsAlreadyListed(ListKind::Picture, " HTTP://EXAMPLE.ORG/A.GIF ", doc));
    EXPECT_FALSE(IsAlreadyListed(ListKind::Flash, " HTTP://EXAMPLE.ORG/A.GIF ", doc));
    EXPECT_FALSE(IsAlreadyListed(ListKind::Other, "http://example.org/a.gif", doc));
}

// Blanks are trimmed on both sides of the comparison: the first check has one in the stored
// address, the second a tab in the address asked about.
TEST_F(PageListsTest, blankInFrontIsFoundBothWays) {
    doc.FlashList->append(" http://example.org/m.swf");
    doc.OtherResourceList->append("http://example.org/f.zip");
    EXPECT_TRUE(IsAlreadyListed(ListKind::Flash, "http://example.org/m.swf", doc));
    EXPECT_TRUE(IsAlreadyListed(ListKind::Other, "\thttp://example.org/f.zip", doc));
}

TEST_F(PageListsTest, comparesAddressesWithoutFurtherNormalisation) {
    doc.appendPicture("http://example.org/a.gif");
    const char* different[] = {"http://example.org//a.gif", "http://example.org/a.gif?1",
                               "http://example.org/./a.gif"};
    for (const char* address : different)
        EXPECT_FALSE(IsAlreadyListed(ListKind::Picture, address, doc)) << address;
}

// Case folding covers ASCII letters alone, so ".GIF" equals ".gif" while the multi-byte characters
// must match byte for byte.
TEST_F(PageListsTest, chineseBytesAreComparedExactly) {
    doc.appendPicture("http://example.org/图片.GIF");
    EXPECT_TRUE(IsAlreadyListed(ListKind::Picture, "http://example.org/图片.gif", doc));
    EXPECT_FALSE(IsAlreadyListed(ListKind::Picture, "http://example.org/图.gif", doc));
}

// Of four addresses three are kept, since 1.GIF repeats 1.gif. Clearing has to empty both lists
// and the duplicate lookup; a leftover lookup entry would keep 1.gif from being listed again.
TEST_F(PageListsTest, picturePairsStayInStep) {
    for (const char* a : {"http://x/1.gif", "http://x/2.png", "http://x/1.GIF", "http://x/3.jpg"})
        AppendIfNotListed(ListKind::Picture, a, doc);
    EXPECT_EQ(doc.PictureList->entries(),
              (std::vector<std::string>{"http://x/1.gif", "http://x/2.png", "http://x/3.jpg"}));
    EXPECT_EQ(doc.PictureListCopy->entries(), doc.PictureList->entries());
    doc.clearPictures();
    EXPECT_EQ(doc.PictureList->count(), 0u);
    EXPECT_EQ(doc.PictureListCopy->count(), 0u);
    EXPECT_FALSE(IsAlreadyListed(ListKind::Picture, "http://x/1.gif", doc));
}

// A plain append makes no duplicate check. The joined text ends its last line with CR LF too.
TEST_F(PageListsTest, cssListKeepsRepeatsAndJoinsWithCrLf) {
    doc.CssList->append("http://x/main.css");
    doc.CssList->append("http://x/main.css");
    EXPECT_EQ(doc.CssList->count(), 2u);
    EXPECT_EQ(doc.CssList->text(), "http://x/main.css\r\nhttp://x/main.css\r\n");
}

TEST_F(PageListsTest, appendAllKeepsOrderAndIndex) {
    AddressList other;
    other.append("b");
    other.append("A");
    doc.OtherResourceList->append("c");
    doc.OtherResourceList->appendAll(other);
    EXPECT_EQ(doc.OtherResourceList->entries(), (std::vector<std::string>{"c", "b", "A"}));
    EXPECT_TRUE(IsAlreadyListed(ListKind::Other, "a", doc));
    // Appending a list to itself doubles it from 3 to 6 entries, so the copy must not chase a
    // source that grows while it is read.
    doc.OtherResourceList->appendAll(*doc.OtherResourceList);
    EXPECT_EQ(doc.OtherResourceList->count(), 6u);
}

// Without lists a query quietly answers false, but an append throws ListsNotCreated rather than
// losing the address. Freeing brings back the first state.
TEST(PageListsLifecycle, missingListsAnswerFalseAndAppendsFail) {
    PageLists doc;
    EXPECT_FALSE(IsAlreadyListed(ListKind::Picture, "x", doc));
    EXPECT_THROW(AppendIfNotListed(ListKind::Flash, "x", doc), ListsNotCreated);
    CreatePageLists(doc);
    EXPECT_TRUE(doc.listsExist());
    EXPECT_TRUE(AppendIfNotListed(ListKind::Flash, "x", doc));
    EXPECT_FALSE(AppendIfNotListed(ListKind::Flash, "X", doc));
    FreePageLists(doc);
    EXPECT_FALSE(doc.listsExist());
    EXPECT_FALSE(IsAlreadyListed(ListKind::Flash, "x", doc));
}
