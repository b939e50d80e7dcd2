#pragma once

// --json: one JSON object a line (JSON Lines), as jq reads them. Every text is written with
// escapes for anything outside printable ASCII, so a line is safe on a terminal too, and bytes
// that are no UTF-8 become U+FFFD.

#include "details/picture_details.h"

#include <string>

namespace pg::cli {

// An item an extraction found: {"page":…,"kind":…,"address":…}.
std::string ItemLine(const std::string& page, const std::string& kind, const std::string& address);
// A picture with what its probe found: ItemLine's fields, then "status", "width", "height",
// "bytes" and "type", null where unknown.
std::string PictureLine(const std::string& page, const std::string& address,
                        const details::PictureDetails& details);
// A page's text: {"page":…,"kind":"text","text":…}.
std::string TextLine(const std::string& page, const std::string& text);
// A save's outcome: {"address":…,"status":"saved|skipped|failed","path":…,"reason":…}, the
// path of a saved file and the reason of a failure only.
std::string OutcomeLine(const std::string& address, const std::string& status,
                        const std::string& path, const std::string& reason);
// A sorted link: {"kind":"flash|other","address":…}.
std::string LinkLine(const std::string& kind, const std::string& address);

} // namespace pg::cli
