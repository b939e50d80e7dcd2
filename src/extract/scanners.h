#pragma once

// Finds pictures and Flash movies by reading text: every hit of a file extension in markup or
// a style sheet is cut out of the text around it and made absolute with ResolveUrl.

#include "extract/page_lists.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pg::extract {

// The largest number of extension hits one scan handles; the hit after it ends the scan.
inline constexpr int ScanHitLimit = 10000;

// Called at each progress step of ScanPagePictures.
using ProgressStep = std::function<void()>;

// Extensions of the page picture scan, in scan order (".png" stands twice).
const std::vector<std::string>& PagePictureExtensions();
// Extensions of the style-sheet picture scan, in scan order.
const std::vector<std::string>& StyleSheetPictureExtensions();

// A markup reference with its character references decoded: "&amp;" and numeric ones
// ("&#38;", "&#x26;"). Anything else is left as written.
std::string DecodeCharacterReferences(std::string_view text);

// An extension counts only where a name ends: followed by a quote, ")", a blank, "?", "#",
// "&", ",", ";", "<", ">" or the end of the text, so a class ".icon" or ".pngfix" is no picture.
//
// Every reference in the markup that ends with the extension (searched ignoring ASCII case),
// resolved against base, in text order and in the case the text writes it. A reference also
// ends at a quote written as a character reference ("&quot;", "&#34;", "&#39;", "&apos;"); a
// query right after the extension belongs to it; its character references are decoded.
std::vector<std::string> FindReferences(std::string_view extension, std::string_view text,
                                        std::string_view base);

// The picture or Flash references of a style sheet's lines, resolved against its own address:
// per line, the first hit of each extension in table order (searched ignoring ASCII case), in
// the case the line writes it, with a query right after the extension.
std::vector<std::string> FindStyleSheetPictures(std::string_view styleSheetUrl,
                                                const std::vector<std::string>& lines);
std::vector<std::string> FindStyleSheetFlash(std::string_view styleSheetUrl,
                                             const std::vector<std::string>& lines);

// The style sheets a style sheet's lines import ("@import url(a.css)", "@import 'b.css' print"),
// resolved against its own address, in the order written.
std::vector<std::string> FindStyleSheetImports(std::string_view styleSheetUrl,
                                               const std::vector<std::string>& lines);

// Appends the markup's pictures to PictureList and PictureListCopy, extension by extension,
// skipping addresses already listed. Calls `step` twice before the first extension and once
// after each. For the page's own markup (not a frame's), where each picture stands in it goes
// into PicturePlaces.
void ScanPagePictures(std::string_view markup, std::string_view pageUrl, const ProgressStep& step,
                      PageLists& doc, bool pagesOwn = true);

// Appends the markup's Flash movies (".swf") to FlashList, skipping addresses already listed
// and addresses that name a page or a bare site.
void ScanPageFlash(std::string_view markup, std::string_view pageUrl, PageLists& doc);

} // namespace pg::extract
