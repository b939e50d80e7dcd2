#pragma once

#include <string>
#include <vector>

namespace pg::extract {

// A document and the documents of its frames, in document order. A frame whose document
// cannot be reached from the page (another origin) gives its address and no frames of its
// own; a frame with nothing loaded is marked not loaded.
struct FrameDocument {
    bool loaded = true;
    std::string url;
    std::vector<FrameDocument> frames;
};

// Everything one extraction reads of a loaded document, fetched in a single round trip to the
// browser. Empty texts where the document could not be read.
struct PageSnapshot {
    std::string url;         // the browser's location address
    bool unreadable = false; // the page did not answer the read (a busy page): nothing else holds
    bool hasBody = false;    // false while loading, for a body-less document, or on failure
    std::string source;      // outer markup of the root element
    std::string title;
    std::string bodyText;
    std::vector<std::string> links; // addresses of the document's links, in document order
    FrameDocument frameTree;        // the document itself and its frames
    // What the live document and its same-origin frames show beyond the text of their markup,
    // as absolute addresses in document order: every picture drawn or loaded (elements,
    // computed styles, resource timing), the Flash movies of embed, object and param
    // elements, and the style sheets, imported ones included.
    std::vector<std::string> documentPictures;
    std::vector<std::string> documentFlash;
    std::vector<std::string> documentStyleSheets;
    // The candidates of each srcset or <picture> that offers more than one: sizes of one
    // picture, as absolute addresses.
    std::vector<std::vector<std::string>> pictureGroups;
    // What the document held more of than is handed over ("source", "text", "links",
    // "pictures", "flash", "sheets", "groups"): the first part of each is there.
    std::vector<std::string> cut;
};

} // namespace pg::extract
