#include "core/text.h"
#include "extract/page_address.h"
#include "extract/scanners.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [markup, base] = SplitInput(data, size);
    pg::extract::PageLists doc;
    pg::extract::CreatePageLists(doc);
    pg::extract::ScanPagePictures(markup, base, {}, doc);
    pg::extract::ScanPageFlash(markup, base, doc);
    pg::extract::FindReferences(base.substr(0, 6), markup, base);
    auto lines = pg::core::SplitLines(markup);
    pg::extract::FindStyleSheetPictures(base, lines);
    pg::extract::FindStyleSheetFlash(base, lines);
    pg::extract::IsPageOrSiteRoot(markup);
    return 0;
}
