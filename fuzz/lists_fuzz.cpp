// Random appends and duplicate tests on one list, checked against a plain walk of the entries.
#include "core/text.h"
#include "extract/page_lists.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pg::extract;
    PageLists doc;
    CreatePageLists(doc);
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string address(all.substr(start, end - start));
        const std::string key = pg::core::AsciiLower(pg::core::TrimView(address));
        bool walked = false;
        for (const auto& entry : doc.PictureList->entries())
            walked = walked || pg::core::AsciiLower(pg::core::TrimView(entry)) == key;
        if (IsAlreadyListed(ListKind::Picture, address, doc) != walked)
            std::abort();
        AppendIfNotListed(ListKind::Picture, address, doc);
        if (doc.PictureList->count() != doc.PictureListCopy->count())
            std::abort();
        if (address.size() % 3 == 0)
            doc.clearPictures();
        start = end + 1;
    }
    return 0;
}
