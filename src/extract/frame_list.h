#pragma once

// The frames of a loaded page, as the frame harvesting reads them.

#include "extract/page_snapshot.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pg::extract {

class NoDocumentError : public std::runtime_error {
public:
    NoDocumentError() : std::runtime_error("no document is loaded") {}
};

// Called with each document of the walk; false stops the walk.
using FrameCallback = std::function<bool(const FrameDocument& document)>;

// Visits the document, then each of its frames in order, each before the frames inside it.
// A frame with nothing loaded is passed over. False when a callback stopped the walk.
bool EnumFrames(const FrameDocument& document, const FrameCallback& callback);

// Appends the document's address to `addresses`; goes on with the walk.
bool AddFrameUrl(const FrameDocument& document, std::vector<std::string>& addresses);

// The address of every frame and nested frame of the page, the page itself left out.
// Throws NoDocumentError when nothing is loaded.
std::vector<std::string> ListFrames(const PageSnapshot& page);

} // namespace pg::extract
