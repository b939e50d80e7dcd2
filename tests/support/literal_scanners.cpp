#include "support/literal_scanners.h"

#include "core/text.h"
#include "extract/page_address.h"
#include "extract/scanners.h"
#include "extract/url_resolution.h"

namespace pg::literal {

namespace {

// 1-based position of `part` in `text`, 0 when absent or when `part` is empty.
size_t Pos(std::string_view part, std::string_view text) {
    if (part.empty())
        return 0;
    const size_t at = text.find(part);
    return at == std::string_view::npos ? 0 : at + 1;
}

const char* const kQuoteReferences[] = {"&quot;", "&#34;", "&#39;", "&apos;"};

// Whether text[0, end) ends with a quote written as a character reference.
bool EndsWithQuoteReference(std::string_view text, size_t end) {
    for (const std::string_view quote : kQuoteReferences) {
        if (end >= quote.size() &&
            core::AsciiLower(text.substr(end - quote.size(), quote.size())) == quote)
            return true;
    }
    return false;
}

// The 1-based position of the last delimiter in head, 0 when there is none: a quote, "=", "<",
// ">", white space or a control character, "(" when `paren`. In markup a quote reference is one
// too.
size_t LastDelimiter(std::string_view head, bool paren, bool markup) {
    size_t cut = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        const char c = head[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' || byte <= 0x20 ||
            byte == 0x7F || (paren && c == '(') || (markup && EndsWithQuoteReference(head, i + 1)))
            cut = i + 1;
    }
    return cut;
}

// The query right after an extension ending at 0-based `at`: where it ends; `at` without one.
size_t QueryEnd(std::string_view text, size_t at, bool markup) {
    if (at >= text.size() || text[at] != '?')
        return at;
    for (size_t end = at + 1; end <= text.size(); ++end) {
        if (markup) {
            for (const std::string_view quote : kQuoteReferences) {
                if (end - at >= quote.size() &&
                    core::AsciiLower(text.substr(end - quote.size(), quote.size())) == quote)
                    return end - quote.size();
            }
        }
        if (end == text.size() ||
            std::string_view("\"' \t\r\n\f\v)<>").find(text[end]) != std::string_view::npos)
            return end;
    }
    return text.size();
}

// Whether the extension ending at 0-based `at` ends a name: the next character cannot go on
// with one.
bool EndsName(std::string_view text, size_t at) {
    if (at >= text.size())
        return true;
    const char c = text[at];
    return c == '"' || c == '\'' || c == ')' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
           c == '\f' || c == '\v' || c == '?' || c == '#' || c == '&' || c == ',' || c == ';' ||
           c == '<' || c == '>';
}

// 1-based position of the first hit of `ext` in `text` at or after 0-based `from` that ends a
// name; 0 when there is none. A hit that does not is passed over, `step` bytes on.
size_t PosEndingName(std::string_view ext, std::string_view text, size_t from, size_t step) {
    while (from < text.size()) {
        const size_t at = Pos(ext, core::AsciiLower(text.substr(from)));
        if (at == 0)
            return 0;
        const size_t h = from + at;
        if (EndsName(text, h + ext.size() - 1))
            return h;
        from = h - 1 + step;
    }
    return 0;
}

} // namespace

bool IsAlreadyListed(const std::vector<std::string>& list, std::string_view address) {
    const std::string key = core::AsciiLower(core::Trim(address));
    for (const auto& entry : list) {
        if (core::AsciiLower(core::Trim(entry)) == key)
            return true;
    }
    return false;
}

std::vector<std::string> FindReferences(std::string_view extension, std::string text,
                                        std::string_view base) {
    const std::string ext = core::AsciiLower(extension);
    std::vector<std::string> result;
    size_t h = PosEndingName(ext, text, 0, 1);
    int counter = 0;
    while (h != 0) {
        const size_t headLength = h + ext.size() - 1;
        ++counter;
        if (counter > extract::ScanHitLimit)
            break;
        const std::string head = text.substr(0, headLength);
        const size_t cut = LastDelimiter(head, true, true);
        const size_t queryEnd = QueryEnd(text, headLength, true);
        const std::string reference =
            core::Trim(head.substr(cut)) + text.substr(headLength, queryEnd - headLength);
        result.push_back(extract::ResolveUrl(base, extract::DecodeCharacterReferences(reference)));
        text = text.substr(queryEnd > headLength ? std::max(h, queryEnd)
                                                 : h); // from h + 1, or after the query
        h = PosEndingName(ext, text, 0, 1);
    }
    return result;
}

std::vector<std::string> FindStyleSheet(std::string_view styleSheetUrl,
                                        std::vector<std::string>& lines,
                                        const std::vector<std::string>& extensions) {
    std::vector<std::string> result;
    for (const auto& line : lines) {
        for (const auto& ext : extensions) {
            const size_t h = PosEndingName(ext, line, 0, 1);
            if (h == 0)
                continue;
            const size_t headLength = h + ext.size() - 1;
            const std::string head = line.substr(0, headLength);
            const size_t queryEnd = QueryEnd(line, headLength, false);
            const std::string reference =
                core::Trim(head.substr(LastDelimiter(head, true, false))) +
                line.substr(headLength, queryEnd - headLength);
            result.push_back(extract::ResolveUrl(styleSheetUrl, reference));
        }
    }
    return result;
}

namespace {
// The one rule added since: only addresses that can be fetched enter the lists.
bool Fetchable(std::string_view address, std::string_view pageUrl) {
    return extract::IsFetchableAddress(address, extract::IsFileAddress(pageUrl));
}
} // namespace

int ScanPagePictures(std::string_view markup, std::string_view pageUrl, Lists& lists) {
    int steps = 2;
    for (const auto& ext : extract::PagePictureExtensions()) {
        for (const auto& address : FindReferences(ext, std::string(markup), pageUrl)) {
            if (!Fetchable(address, pageUrl))
                continue;
            if (!IsAlreadyListed(lists.picture, address)) {
                lists.picture.push_back(address);
                lists.pictureCopy.push_back(address);
            }
        }
        ++steps;
    }
    return steps;
}

void ScanPageFlash(std::string_view markup, std::string_view pageUrl, Lists& lists) {
    std::string text(markup);
    int counter = 0;
    while (true) {
        const size_t h = PosEndingName(".swf", text, 0, 4);
        ++counter;
        if (counter > extract::ScanHitLimit)
            break;
        if (h == 0)
            break;
        const std::string head = text.substr(0, h + 3);
        const size_t queryEnd = QueryEnd(text, h + 3, true);
        const std::string reference =
            head.substr(LastDelimiter(head, false, true)) + text.substr(h + 3, queryEnd - (h + 3));
        text = text.substr(queryEnd > h + 3 ? std::max(h + 3, queryEnd)
                                            : h + 3); // from h + 4, or after the query
        const std::string address =
            extract::ResolveUrl(pageUrl, extract::DecodeCharacterReferences(reference));
        if (!Fetchable(address, pageUrl) || IsAlreadyListed(lists.flash, address) ||
            extract::IsPageOrSiteRoot(address))
            continue;
        lists.flash.push_back(address);
    }
}

} // namespace pg::literal
