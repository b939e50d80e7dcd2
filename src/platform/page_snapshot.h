#pragma once

#include <string>
#include <vector>

namespace pg::platform {

// Everything one extraction reads of a loaded document, fetched in a single round trip to the
// browser. Empty texts where the document could not be read.
struct PageSnapshot {
    std::string url;      // the browser's location address
    bool hasBody = false; // false while loading, for a body-less document, or on failure
    std::string source;   // outer markup of the root element
    std::string title;
    std::string bodyText;
    std::vector<std::string> links;  // addresses of the document's links, in document order
    std::vector<std::string> frames; // frame addresses, in walk order
};

} // namespace pg::platform
