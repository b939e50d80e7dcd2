#pragma once

// The report pages of the picture, Flash and other-resource kinds: the "page1" template head,
// then one table whose first row names the report and whose further rows hold four items
// each. Pure text composition; showing the text is the resource window's business.

#include "extract/page_lists.h"

#include <string>
#include <string_view>
#include <vector>

namespace pg::extract {

// The lines of a bundled text resource, looked up regardless of ASCII case; empty when there
// is no such resource.
std::vector<std::string> LoadTextResource(std::string_view name);

// A value made safe for the report's markup: & < > " ' become character references and
// white space is percent-encoded, so an address reaches an unquoted attribute whole.
std::string EscapeReportValue(std::string_view value);

// What an address reads back as from a report's attribute: its white space percent-encoded.
std::string ReportAttributeValue(std::string_view address);

// The picture report of every listed picture, in the page's order (PicturesInPageOrder).
std::string ComposePictureReport(const PageLists& doc);
// The picture report of the listed pictures at `order`'s indexes, in that order: what the
// user's filters leave.
std::string ComposePictureReport(const PageLists& doc, const std::vector<size_t>& order);
// Each movie's cell names its file, with a place for its size ("—" until it is known) and its
// save link: no Flash player exists to show it.
std::string ComposeFlashReport(const PageLists& doc);
std::string ComposeOtherReport(const PageLists& doc);

// The text as the view is given it: every line break CR LF, and one after the last line.
std::string ReportDocumentText(std::string_view report);

} // namespace pg::extract
