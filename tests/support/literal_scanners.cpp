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

// The 1-based position of the last delimiter in head, 0 when there is none.
size_t LastDelimiter(std::string_view head, bool paren) {
    size_t cut = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '"' || c == ' ' || c == '\'' || c == '=' || (paren && c == '('))
            cut = i + 1;
    }
    return cut;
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
    size_t h = Pos(ext, core::AsciiLower(text));
    int counter = 0;
    while (h != 0) {
        ++counter;
        if (counter > extract::ScanHitLimit)
            break;
        const std::string head = text.substr(0, h + ext.size() - 1);
        const size_t cut = LastDelimiter(head, true);
        const std::string reference = core::Trim(head.substr(cut));
        result.push_back(extract::ResolveUrl(base, reference));
        text = text.substr(h); // from position h + 1
        h = Pos(ext, core::AsciiLower(text));
    }
    return result;
}

std::vector<std::string> FindStyleSheet(std::string_view styleSheetUrl,
                                        std::vector<std::string>& lines,
                                        const std::vector<std::string>& extensions) {
    for (auto& line : lines)
        line = core::AsciiLower(line);
    std::vector<std::string> result;
    for (const auto& line : lines) {
        for (const auto& ext : extensions) {
            const size_t h = Pos(ext, line);
            if (h == 0)
                continue;
            const std::string head = line.substr(0, h + ext.size() - 1);
            const std::string reference = core::Trim(head.substr(LastDelimiter(head, true)));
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
    std::string text = core::AsciiLower(markup);
    int counter = 0;
    while (true) {
        ++counter;
        if (counter > extract::ScanHitLimit)
            break;
        const size_t h = Pos(".swf", text);
        if (h == 0)
            break;
        const std::string head = text.substr(0, h + 3);
        text = text.substr(h + 3); // from position h + 4
        const std::string reference = head.substr(LastDelimiter(head, false));
        const std::string address = extract::ResolveUrl(pageUrl, reference);
        if (!Fetchable(address, pageUrl) || IsAlreadyListed(lists.flash, address) ||
            extract::IsPageOrSiteRoot(address))
            continue;
        lists.flash.push_back(address);
    }
}

} // namespace pg::literal
