#include "extract/scanners.h"

#include "core/text.h"
#include "extract/page_address.h"
#include "extract/url_resolution.h"

#include <algorithm>
#include <cstring>

namespace pg::extract {

namespace {

struct CutRule {
    bool parenIsDelimiter; // every scanner but the page Flash scan
    bool trim;             // likewise
    bool markup;           // the text is markup: its quote references are quotes
};

constexpr CutRule kMarkupCut{true, true, true};
constexpr CutRule kStyleSheetCut{true, true, false};
constexpr CutRule kFlashCut{false, false, true};

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Where a reference begins: after a quote, "=", or (by the rule) "(", and after what no address
// holds unescaped, as a browser's URL parser refuses it: "<", ">", white space and control
// characters. "<code>close.png" is text around a name, not a path.
bool IsDelimiter(char c, const CutRule& rule) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' || byte <= 0x20 ||
           byte == 0x7F || (rule.parenIsDelimiter && c == '(');
}

// Whether text[from, end) ends with a reference to a quote character: a browser writes a quote
// inside an attribute so.
bool EndsWithQuoteReference(std::string_view text, size_t from, size_t end) {
    if (end == 0 || text[end - 1] != ';')
        return false;
    for (const std::string_view quote : {"&quot;", "&#34;", "&#39;", "&apos;"}) {
        if (end >= from + quote.size() &&
            core::AsciiLower(text.substr(end - quote.size(), quote.size())) == quote)
            return true;
    }
    return false;
}

// The reference that ends at headEnd: everything after the last delimiter at or after `from`.
std::string_view CutReference(std::string_view text, size_t from, size_t headEnd,
                              const CutRule& rule) {
    size_t begin = headEnd;
    while (begin > from && !IsDelimiter(text[begin - 1], rule) &&
           !(rule.markup && EndsWithQuoteReference(text, from, begin)))
        --begin;
    const std::string_view reference = text.substr(begin, headEnd - begin);
    return rule.trim ? core::TrimView(reference) : reference;
}

// Where the query that directly follows an extension ends: at the next quote, blank, ")",
// "<" or ">" (or a quote reference, in markup); `at` itself when no "?" is there.
size_t QueryEnd(std::string_view text, size_t at, const CutRule& rule) {
    if (at >= text.size() || text[at] != '?')
        return at;
    size_t end = at;
    while (end < text.size() &&
           std::string_view("\"' \t\r\n\f\v)<>").find(text[end]) == std::string_view::npos) {
        ++end;
        if (rule.markup && text[end - 1] == ';') {
            for (const std::string_view quote : {"&quot;", "&#34;", "&#39;", "&apos;"}) {
                if (end - at >= quote.size() &&
                    core::AsciiLower(text.substr(end - quote.size(), quote.size())) == quote)
                    return end - quote.size();
            }
        }
    }
    return end;
}

// A reference as a page writes it, with its query, and, in markup, its character references
// decoded.
std::string TakeReference(std::string_view text, size_t from, size_t headEnd, size_t queryEnd,
                          const CutRule& rule) {
    std::string reference(CutReference(text, from, headEnd, rule));
    reference.append(text.substr(headEnd, queryEnd - headEnd));
    return rule.markup ? DecodeCharacterReferences(reference) : reference;
}

// Whether an extension ending at `at` ends a name there: what follows cannot go on with it (a
// class ".icon" holds ".ico", ".pngfix" holds ".png").
bool EndsName(std::string_view text, size_t at) {
    return at >= text.size() ||
           std::string_view("\"' \t\r\n\f\v)?#&,;<>").find(text[at]) != std::string_view::npos;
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
// `onReference` is given each reference and where its extension stands in the text.
template <class OnReference>
void WalkHits(std::string_view source, std::string_view lowered, std::string_view extension,
              size_t advance, const CutRule& rule, OnReference&& onReference) {
    if (extension.empty())
        return;
    size_t start = 0;
    for (int hits = 1;; ++hits) {
        size_t hit = FindFrom(lowered, start, extension);
        while (hit != std::string_view::npos && !EndsName(source, hit + extension.size()))
            hit = FindFrom(lowered, hit + advance, extension);
        if (hit == std::string_view::npos || hits > ScanHitLimit)
            return;
        const size_t headEnd = hit + extension.size();
        const size_t queryEnd = QueryEnd(source, headEnd, rule);
        onReference(TakeReference(source, start, headEnd, queryEnd, rule), hit);
        // A query is part of its reference: the next one starts after it.
        start = queryEnd > headEnd ? std::max(hit + advance, queryEnd) : hit + advance;
    }
}

// A resolved reference and where in the text it was found.
struct PlacedReference {
    std::string address;
    size_t place = 0;
};

std::vector<PlacedReference> FindPlacedReferences(std::string_view text, std::string_view lowered,
                                                  std::string_view extension,
                                                  std::string_view base) {
    std::vector<PlacedReference> found;
    WalkHits(text, lowered, extension, 1, kMarkupCut,
             [&](const std::string& reference, size_t place) {
                 found.push_back({ResolveUrl(base, reference), place});
             });
    return found;
}

std::vector<std::string> FindReferencesLowered(std::string_view text, std::string_view lowered,
                                               std::string_view extension, std::string_view base) {
    std::vector<std::string> found;
    for (auto& reference : FindPlacedReferences(text, lowered, extension, base))
        found.push_back(std::move(reference.address));
    return found;
}

std::vector<std::string> FindInStyleSheet(std::string_view styleSheetUrl,
                                          const std::vector<std::string>& lines,
                                          const std::vector<std::string>& extensions) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        // Searched without regard to case; cut out as the style sheet writes it.
        const std::string lowered = core::AsciiLower(line);
        for (const auto& extension : extensions) {
            size_t hit = lowered.find(extension);
            while (hit != std::string::npos && !EndsName(line, hit + extension.size()))
                hit = lowered.find(extension, hit + 1);
            if (hit == std::string::npos)
                continue;
            const size_t headEnd = hit + extension.size();
            const auto reference = TakeReference(
                line, 0, headEnd, QueryEnd(line, headEnd, kStyleSheetCut), kStyleSheetCut);
            found.push_back(ResolveUrl(styleSheetUrl, reference));
        }
    }
    return found;
}

} // namespace

std::string DecodeCharacterReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t semicolon = text.find(';', i);
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out += text[i];
            continue;
        }
        const std::string name = core::AsciiLower(text.substr(i + 1, semicolon - i - 1));
        long code = -1;
        if (name == "amp")
            code = '&';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            if (!digits.empty() &&
                digits.find_first_not_of(hex ? "0123456789abcdef" : "0123456789") ==
                    std::string::npos)
                code = std::stol(digits, nullptr, hex ? 16 : 10);
        }
        if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += text[i]; // not one this decodes: left as written
            continue;
        }
        AppendUtf8(out, static_cast<char32_t>(code));
        i = semicolon;
    }
    return out;
}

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
                                                const std::vector<std::string>& lines) {
    return FindInStyleSheet(styleSheetUrl, lines, StyleSheetPictureExtensions());
}

std::vector<std::string> FindStyleSheetFlash(std::string_view styleSheetUrl,
                                             const std::vector<std::string>& lines) {
    static const std::vector<std::string> flash = {".swf"};
    return FindInStyleSheet(styleSheetUrl, lines, flash);
}

std::vector<std::string> FindStyleSheetImports(std::string_view styleSheetUrl,
                                               const std::vector<std::string>& lines) {
    static constexpr std::string_view kImport = "@import";
    std::vector<std::string> found;
    for (const auto& line : lines) {
        const std::string lowered = core::AsciiLower(line);
        for (size_t at = lowered.find(kImport); at != std::string::npos;
             at = lowered.find(kImport, at + kImport.size())) {
            size_t i = at + kImport.size();
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            const bool wrapped = lowered.compare(i, 4, "url(") == 0;
            if (wrapped)
                i += 4;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            const char quote = i < line.size() && (line[i] == '"' || line[i] == '\'') ? line[i] : 0;
            if (quote)
                ++i;
            else if (!wrapped)
                continue; // "@import" without an address
            const std::string_view ends = quote == '"' ? "\"" : quote == '\'' ? "'" : ") \t";
            const size_t end = line.find_first_of(ends, i);
            const std::string reference = line.substr(i, end == std::string::npos ? end : end - i);
            if (!core::TrimView(reference).empty())
                found.push_back(ResolveUrl(styleSheetUrl, core::Trim(reference)));
        }
    }
    return found;
}

void ScanPagePictures(std::string_view markup, std::string_view pageUrl, const ProgressStep& step,
                      PageLists& doc, bool pagesOwn) {
    const auto advance = [&step] {
        if (step)
            step();
    };
    advance();
    const std::string lowered = core::AsciiLower(markup);
    advance();
    const bool allowFile = IsFileAddress(pageUrl);
    for (const auto& extension : PagePictureExtensions()) {
        for (const auto& [address, place] :
             FindPlacedReferences(markup, lowered, extension, pageUrl)) {
            if (!IsFetchableAddress(address, allowFile))
                continue;
            try {
                if (AppendIfNotListed(ListKind::Picture, address, doc, pageUrl) && pagesOwn)
                    doc.PicturePlaces.emplace(address, place);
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
        WalkHits(markup, lowered, kFlash, kFlash.size(), kFlashCut,
                 [&](const std::string& reference, size_t) {
                     const std::string address = ResolveUrl(pageUrl, reference);
                     if (IsFetchableAddress(address, allowFile) && !IsPageOrSiteRoot(address))
                         AppendIfNotListed(ListKind::Flash, address, doc, pageUrl);
                 });
    } catch (const ListsNotCreated&) {
        // Without a Flash list there is nothing to fill; what was appended stays.
    }
}

} // namespace pg::extract
