/*
 * Builds each report as one HTML string. A public composer fetches its list, which throws
 * ListsNotCreated when missing, and hands Compose a ReportShape. Compose writes the template and
 * heading, then asks for one cell per index and lays the cells out in rows. The cell functions
 * hold references to the document's lists and run before the composer returns, so the lists must
 * not change meanwhile. Values from the lists go through EscapeReportValue on their way into the
 * markup.
 */
#include "extract/report_pages.h"

#include "core/percent_encoding.h"
#include "core/save_name.h"
#include "core/text.h"

#include <functional>

namespace pg::resources {
// A const at namespace scope is private to its source file by default; extern makes this name
// refer to the one shared template.
extern const std::string_view kReportTemplatePage1;
} // namespace pg::resources

namespace pg::extract {

namespace {

// Fills each "%s" of the format with the next value, in order.
std::string Format(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // Filled-in values are not scanned again, so a "%s" inside an address stays as text. Once
        // the values run out, a further "%s" is copied literally.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' &&
            value != values.end()) {
            out.append(*value++);
            ++i;
        } else {
            out.push_back(format[i]);
        }
    }
    return out;
}

struct ReportShape {
    const char* heading;
    const char* emptyList;
    // The cell of the item at an index; throws std::out_of_range when it cannot be composed.
    std::function<std::string(size_t index)> cell;
    size_t count;
};

std::string Compose(const ReportShape& shape) {
    std::string text;
    for (const auto& line : LoadTextResource("page1"))
        text += line + "\r\n";
    // The template goes in as a value, not as the format, so percent signs in it are left alone.
    text = Format(shape.heading, {text});
    if (shape.count == 0)
        return Format(shape.emptyList, {text});
    int counter = 0;
    std::string cell;
    for (size_t i = 0; i < shape.count; ++i) {
        try {
            cell = shape.cell(i);
        } catch (const std::out_of_range&) {
            continue; // an item without its partner entry is left out
        }
        // A first cell of 200 bytes and 1000 items reserve (250 + 8) * 1000 + 64 = 258064 bytes
        // more. If the first cell is left out nothing is reserved, which costs only speed.
        if (i == 0) // cells are alike in size: one is a fair guess for them all
            text.reserve(text.size() + (cell.size() * 5 / 4 + 8) * shape.count + 64);
        // Counts the cells in the open row, and only those composed, so an item left out makes no
        // gap. With five items the first opens a row, the fourth closes it and resets the count to
        // 0, and the fifth opens another, which the ending after the loop must close.
        ++counter;
        if (counter == 1)
            text += "<tr>";
        text += cell; // appended in place: composing stays linear in the number of items
        if (counter > 3) {
            counter = 0;
            text += "</tr>";
        }
    }
    text += counter == 0 ? "</table></body></html>" : "</tr></table></body></html>";
    return text;
}

// A report whose every cell shows one address, in each "%s" of the cell format.
std::string ComposeAddressReport(const AddressList& items, const char* heading,
                                 const char* emptyList, const char* cellFormat) {
    return Compose({
        heading,
        emptyList,
        [&](size_t i) {
            // One value goes to every "%s", however many the cell has; Format would need it passed
            // once for each.
            return core::ReplaceAll(cellFormat, "%s", EscapeReportValue(items.at(i)));
        },
        items.count(),
    });
}

} // namespace

std::vector<std::string> LoadTextResource(std::string_view name) {
    if (core::AsciiLower(name) != "page1")
        return {};
    return core::SplitLines(resources::kReportTemplatePage1);
}

std::string ReportAttributeValue(std::string_view address) {
    return core::PercentEncodeIf(address, [](unsigned char c) {
        return std::string_view(" \t\n\r\f\v").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

std::string EscapeReportValue(std::string_view value) {
    const std::string encoded = ReportAttributeValue(value);
    std::string out;
    out.reserve(encoded.size());
    // Each character is looked at once, so the "&" of a reference just written is not escaped
    // again: "a b&c.png" becomes "a%20b&amp;c.png".
    for (char c : encoded) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ComposePictureReport(const PageLists& doc) {
    doc.listOf(ListKind::Picture); // throws when there are no lists
    return ComposePictureReport(doc, PicturesInPageOrder(doc));
}

std::string ComposePictureReport(const PageLists& doc, const std::vector<size_t>& order) {
    const AddressList& pictures = doc.listOf(ListKind::Picture);
    if (!doc.PictureListCopy)
        throw ListsNotCreated();
    const AddressList& alternatives = *doc.PictureListCopy;
    return Compose({
        "%s<tr><td class=\"yemei\" colspan=\"4\">图片提取</td></tr>",
        "%s<tr><td colspan=\"4\">没有任何图片。</td></tr></table></body></html>",
        [&](size_t k) {
            // `k` is a position in the report and `i` an index into the lists. The same `i` serves
            // both lists because appendPicture fills them together.
            const size_t i = order.at(k);
            const std::string address = EscapeReportValue(pictures.at(i));
            return Format("<td width=\"100\"><img src=\"%s\" alt=\"%s\" /><br><a href=%s "
                          "target=_blank class=\"moreintro\" onclick=\"return "
                          "false;\">保存本图片</a></td>",
                          {address, EscapeReportValue(alternatives.at(i)), address});
        },
        order.size(),
    });
}

std::string ComposeFlashReport(const PageLists& doc) {
    const AddressList& movies = doc.listOf(ListKind::Flash);
    return Compose({
        "%s<tr><td class=\"yemei\" colspan=\"4\">Flash提取</td></tr>",
        "%s<tr><td colspan=\"4\">没有任何动画。</td></tr></table></body></html>",
        [&](size_t i) {
            const std::string address = EscapeReportValue(movies.at(i));
            // Falls back to the whole address when no file name can be had from it, so the link is
            // not left without text.
            const std::string name = core::SaveName(movies.at(i)).value_or(movies.at(i));
            return Format("<td width=\"100\"><a href=\"%s\" target=\"_blank\">%s</a><br><span "
                          "class=\"pg-size\">—</span><br><a href=%s target=_blank "
                          "onclick=\"return false;\">保存本Flash</a></td>",
                          {address, EscapeReportValue(name), address});
        },
        movies.count(),
    });
}

std::string ComposeOtherReport(const PageLists& doc) {
    return ComposeAddressReport(
        doc.listOf(ListKind::Other), "%s<tr><td class=\"yemei\" colspan=\"4\">其他提取</td></tr>",
        "%s<tr colspan=\"4\"><td>没有任何其他资源。</td></tr></table></body></html>",
        "<td width=\"100\"><a href=\"%s\" target=\"_blank\">%s</a></td>");
}

std::string ReportDocumentText(std::string_view report) {
    std::string out;
    // Compose ends its text at "</html>" without a line break; the one added here closes that last
    // line.
    for (const auto& line : core::SplitLines(report))
        out += line + "\r\n";
    return out;
}

} // namespace pg::extract
