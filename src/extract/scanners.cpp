#include "extract/scanners.h"

#include "core/text.h"
#include "extract/page_address.h"
#include "extract/url_resolution.h"

#include <cstring>

namespace pg::extract {

namespace {

struct CutRule {
    bool parenIsDelimiter; // every scanner but the page Flash scan
    bool trim;             // likewise
};

constexpr CutRule kPictureCut{true, true};
constexpr CutRule kFlashCut{false, false};

bool IsDelimiter(char c, const CutRule& rule) {
    return c == '"' || c == ' ' || c == '\'' || c == '=' || (rule.parenIsDelimiter && c == '(');
}

// The reference that ends at headEnd: everything after the last delimiter at or after `from`.
std::string_view CutReference(std::string_view text, size_t from, size_t headEnd,
                              const CutRule& rule) {
    size_t begin = headEnd;
    while (begin > from && !IsDelimiter(text[begin - 1], rule))
        --begin;
    const std::string_view reference = text.substr(begin, headEnd - begin);
    return rule.trim ? core::TrimView(reference) : reference;
}

size_t FindFrom(std::string_view haystack, size_t from, std::string_view needle) {
    if (from >= haystack.size())
        return std::string_view::npos;
    const void* hit =
        memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return hit ? static_cast<const char*>(hit) - haystack.data() : std::string_view::npos;
}

// Walks the hits of a lower-case extension in `lowered` from left to right, cutting each
// reference out of `source` (the same text, in the case to keep). After a hit the searched
// text begins `advance` bytes after the hit, and the next reference cannot start before it.
// The walk is linear: each byte is searched once and looked at once more while cutting.
template <class OnReference>
void WalkHits(std::string_view source, std::string_view lowered, std::string_view extension,
              size_t advance, const CutRule& rule, OnReference&& onReference) {
    if (extension.empty())
        return;
    size_t start = 0;
    for (int hits = 1;; ++hits) {
        const size_t hit = FindFrom(lowered, start, extension);
        if (hit == std::string_view::npos || hits > ScanHitLimit)
            return;
        onReference(CutReference(source, start, hit + extension.size(), rule));
        start = hit + advance;
    }
}

std::vector<std::string> FindReferencesLowered(std::string_view text, std::string_view lowered,
                                               std::string_view extension, std::string_view base) {
    std::vector<std::string> found;
    WalkHits(text, lowered, extension, 1, kPictureCut,
             [&](std::string_view reference) { found.push_back(ResolveUrl(base, reference)); });
    return found;
}

std::vector<std::string> FindInStyleSheet(std::string_view styleSheetUrl,
                                          std::vector<std::string>& lines,
                                          const std::vector<std::string>& extensions) {
    std::vector<std::string> found;
    for (auto& line : lines)
        core::AsciiLowerInPlace(line);
    for (const auto& line : lines) {
        for (const auto& extension : extensions) {
            const size_t hit = line.find(extension);
            if (hit == std::string::npos)
                continue;
            const auto reference = CutReference(line, 0, hit + extension.size(), kPictureCut);
            found.push_back(ResolveUrl(styleSheetUrl, reference));
        }
    }
    return found;
}

} // namespace

const std::vector<std::string>& PagePictureExtensions() {
    static const std::vector<std::string> table = {".gif", ".png", ".jpg",  ".jpeg", ".ico",
                                                   ".png", ".bmp", ".tiff", ".psd",  ".svg",
                                                   ".emf", ".wmf", ".webp", ".avif"};
    return table;
}

const std::vector<std::string>& StyleSheetPictureExtensions() {
    static const std::vector<std::string> table = {".gif", ".png",  ".jpg", ".jpeg",
                                                   ".ico", ".webp", ".avif"};
    return table;
}

std::vector<std::string> FindReferences(std::string_view extension, std::string_view text,
                                        std::string_view base) {
    return FindReferencesLowered(text, core::AsciiLower(text), core::AsciiLower(extension), base);
}

std::vector<std::string> FindStyleSheetPictures(std::string_view styleSheetUrl,
                                                std::vector<std::string>& lines) {
    return FindInStyleSheet(styleSheetUrl, lines, StyleSheetPictureExtensions());
}

std::vector<std::string> FindStyleSheetFlash(std::string_view styleSheetUrl,
                                             std::vector<std::string>& lines) {
    static const std::vector<std::string> flash = {".swf"};
    return FindInStyleSheet(styleSheetUrl, lines, flash);
}

void ScanPagePictures(std::string_view markup, std::string_view pageUrl, const ProgressStep& step,
                      PageLists& doc) {
    const auto advance = [&step] {
        if (step)
            step();
    };
    advance();
    const std::string lowered = core::AsciiLower(markup);
    advance();
    const bool allowFile = IsFileAddress(pageUrl);
    for (const auto& extension : PagePictureExtensions()) {
        for (const auto& address : FindReferencesLowered(markup, lowered, extension, pageUrl)) {
            if (!IsFetchableAddress(address, allowFile))
                continue;
            try {
                AppendIfNotListed(ListKind::Picture, address, doc);
            } catch (const ListsNotCreated&) {
                // That address is skipped; the scan goes on as the lists may yet be usable.
            }
        }
        advance();
    }
}

void ScanPageFlash(std::string_view markup, std::string_view pageUrl, PageLists& doc) {
    const std::string lowered = core::AsciiLower(markup);
    static constexpr std::string_view kFlash = ".swf";
    const bool allowFile = IsFileAddress(pageUrl);
    try {
        WalkHits(lowered, lowered, kFlash, kFlash.size(), kFlashCut,
                 [&](std::string_view reference) {
                     const std::string address = ResolveUrl(pageUrl, reference);
                     if (IsFetchableAddress(address, allowFile) && !IsPageOrSiteRoot(address))
                         AppendIfNotListed(ListKind::Flash, address, doc);
                 });
    } catch (const ListsNotCreated&) {
        // Without a Flash list there is nothing to fill; what was appended stays.
    }
}

} // namespace pg::extract
