#pragma once

// The loaded document as plain text. Each reader is empty when its part cannot be had: before
// the first navigation, while the document has no body yet, or when reading failed.

#include "extract/page_snapshot.h"

#include <string>

namespace pg::extract {

std::string ReadPageUrl(const PageSnapshot& page);
// Outer markup of the root element: no document type declaration, the live document.
std::string ReadPageSource(const PageSnapshot& page);
// The title on a line of its own (when the page has one), then the body text.
std::string ReadPageText(const PageSnapshot& page);

} // namespace pg::extract
