/*
 * Compares the HTML that the report composers build from a PageLists with text written out by
 * hand. A report is the bundled template, line by line, followed by a heading row, the item rows
 * and the closing tags. The template is checked once in its own test; most others cut it off by
 * length and compare the rest exactly, so a change of one character in the row markup shows up
 * here. Escaping and line ends are tested on their own.
 */
#include "extract/report_pages.h"

#include <gtest/gtest.h>

using namespace pg::extract;

namespace {

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { CreatePageLists(doc); }
    void addPictures(int n) {
        for (int i = 1; i <= n; ++i)
            doc.appendPicture("http://e.org/" + std::to_string(i) + ".gif");
    }
    // Cuts by length without looking at what is cut, so it relies on the report starting with the
    // whole template. substr throws if the report is shorter than that.
    std::string afterTemplate(const std::string& report) const {
        return report.substr(templateText().size());
    }
    // Joins the lines as the composers do, with CR LF after the last one as well. The name is in
    // capitals here and in small letters in the next test, so the lookup has to ignore case.
    static std::string templateText() {
        std::string text;
        for (const auto& line : LoadTextResource("PAGE1"))
            text += line + "\r\n";
        return text;
    }
    PageLists doc;
};

// Expected cell for picture i, counted from 1. The second href has no quotes around its value,
// which is why blanks in an address must be escaped.
std::string PictureCell(int i) {
    const std::string a = "http://e.org/" + std::to_string(i) + ".gif";
    return "<td width=\"100\"><img src=\"" + a + "\" alt=\"" + a + "\" /><br><a href=" + a +
           " target=_blank class=\"moreintro\" onclick=\"return false;\">保存本图片</a></td>";
}

const std::string kPictureHeading = "<tr><td class=\"yemei\" colspan=\"4\">图片提取</td></tr>";

} // namespace

TEST_F(ReportTest, templateHeadAsBundled) {
    const auto lines = LoadTextResource("page1");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "<html> <style>");
    EXPECT_EQ(lines.back(), "<body><table>");
    EXPECT_EQ(lines[lines.size() - 2], "</style>");
    // An unknown resource name gives no lines instead of an error.
    EXPECT_TRUE(LoadTextResource("page2").empty());
    const std::string report = ComposePictureReport(doc);
    EXPECT_TRUE(report.starts_with("<html> <style>\r\ntable {\r\n"));
    EXPECT_NE(report.find("<body><table>\r\n<tr>"), std::string::npos);
}

TEST_F(ReportTest, rowsOfFourCells) {
    // Four pictures close their row without opening an empty second one, and a fifth starts a new
    // row that is not padded to four cells. With no pictures a single row carries the message.
    struct Case {
        int items;
        std::string rows;
    };
    // Nine slots let the index equal the picture number; c[0] stays empty and unused.
    std::string c[9];
    for (int i = 1; i <= 8; ++i)
        c[i] = PictureCell(i);
    const Case cases[] = {
        {0, "<tr><td colspan=\"4\">没有任何图片。</td></tr></table></body></html>"},
        {1, "<tr>" + c[1] + "</tr></table></body></html>"},
        {4, "<tr>" + c[1] + c[2] + c[3] + c[4] + "</tr></table></body></html>"},
        {5,
         "<tr>" + c[1] + c[2] + c[3] + c[4] + "</tr><tr>" + c[5] + "</tr></table></body></html>"},
        {8, "<tr>" + c[1] + c[2] + c[3] + c[4] + "</tr><tr>" + c[5] + c[6] + c[7] + c[8] +
                "</tr></table></body></html>"},
    };
    for (const auto& k : cases) {
        // The cases share the fixture's lists, so pictures of the case before would otherwise be
        // counted in.
        doc.clearPictures();
        addPictures(k.items);
        EXPECT_EQ(afterTemplate(ComposePictureReport(doc)), kPictureHeading + k.rows) << k.items;
    }
}

TEST_F(ReportTest, aChosenOrderShowsThosePicturesInThatOrder) {
    addPictures(5);
    // The order holds zero-based places in the list: {4, 0, 2} shows pictures 5, 1 and 3 and
    // leaves out the other two.
    EXPECT_EQ(afterTemplate(ComposePictureReport(doc, {4, 0, 2})),
              kPictureHeading + "<tr>" + PictureCell(5) + PictureCell(1) + PictureCell(3) +
                  "</tr></table></body></html>");
    // An empty order means that nothing was chosen, which differs from passing no order: five
    // pictures are listed, yet the report says there are none.
    EXPECT_EQ(afterTemplate(ComposePictureReport(doc, {})),
              kPictureHeading +
                  "<tr><td colspan=\"4\">没有任何图片。</td></tr></table></body></html>");
}

TEST_F(ReportTest, flashAndOtherReports) {
    EXPECT_EQ(afterTemplate(ComposeFlashReport(doc)),
              "<tr><td class=\"yemei\" colspan=\"4\">Flash提取</td></tr>"
              "<tr><td colspan=\"4\">没有任何动画。</td></tr></table></body></html>");
    EXPECT_EQ(afterTemplate(ComposeOtherReport(doc)),
              "<tr><td class=\"yemei\" colspan=\"4\">其他提取</td></tr>"
              "<tr colspan=\"4\"><td>没有任何其他资源。</td></tr></table></body></html>");
    doc.FlashList->append("http://e.org/m.swf");
    doc.OtherResourceList->append("http://e.org/f.zip");
    const std::string m = "http://e.org/m.swf";
    EXPECT_EQ(
        afterTemplate(ComposeFlashReport(doc)),
        "<tr><td class=\"yemei\" colspan=\"4\">Flash提取</td></tr><tr><td width=\"100\"><a "
        "href=\"" +
            m +
            "\" target=\"_blank\">m.swf</a><br><span class=\"pg-size\">—</span><br><a href=" + m +
            " target=_blank onclick=\"return "
            "false;\">保存本Flash</a></td></tr></table></body></html>")
        << "no Flash player exists: the cell names the movie and keeps a place for its size";
    // Here the link text is the whole address, where the Flash cell shows just the file name, and
    // there is no save link.
    EXPECT_EQ(afterTemplate(ComposeOtherReport(doc)),
              "<tr><td class=\"yemei\" colspan=\"4\">其他提取</td></tr><tr><td width=\"100\"><a "
              "href=\"http://e.org/f.zip\" target=\"_blank\">http://e.org/f.zip</a></td></tr>"
              "</table></body></html>");
}

// Markup characters turn into character references, while blank, tab, CR and LF turn into percent
// escapes. In the unquoted href a raw blank would end the value and make "onerror=x" an attribute
// of its own.
TEST_F(ReportTest, valuesAreEscaped) {
    EXPECT_EQ(EscapeReportValue("http://e.org/a b.gif?x=1&y=<2>\"'\t\r\n"),
              "http://e.org/a%20b.gif?x=1&amp;y=&lt;2&gt;&quot;&#39;%09%0D%0A");
    doc.appendPicture("http://e.org/p.gif?a=1&b=\"><script>x</script> onerror=x");
    const std::string report = ComposePictureReport(doc);
    EXPECT_EQ(report.find("<script>"), std::string::npos);
    EXPECT_NE(report.find("<a href=http://e.org/p.gif?a=1&amp;b=&quot;&gt;&lt;script&gt;x&lt;/"
                          "script&gt;%20onerror=x target=_blank"),
              std::string::npos);
}

// LF, CR LF and a lone CR each count as one line end, so "b\r\nc" gains no empty line, and a last
// line without an end is given one.
TEST_F(ReportTest, documentTextEndsEveryLineWithCrLf) {
    EXPECT_EQ(ReportDocumentText("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd\r\n");
    const std::string text = ReportDocumentText(ComposeOtherReport(doc));
    EXPECT_TRUE(text.ends_with("</html>\r\n"));
}

// A missing list is an error, unlike an empty one, which yields the message row.
TEST(ReportWithoutLists, compositionFails) {
    PageLists none;
    EXPECT_THROW(ComposePictureReport(none), ListsNotCreated);
}
