#pragma once

#include "extract/page_lists.h"

#include <string>
#include <vector>

namespace pg::extract {

// Sorts the document's link addresses (absolute, as the browser gives them): Flash movies to
// FlashList, every other linked resource to OtherResourceList; script links, links with a
// fragment and page links are passed over. Empties OtherResourceList first; FlashList only
// grows.
void CollectLinks(const std::vector<std::string>& links, PageLists& doc);

} // namespace pg::extract
