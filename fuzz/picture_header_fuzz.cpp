#include "details/picture_header.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    const pg::details::PictureHeader header = pg::details::ReadPictureHeader(head);
    // A size is both sides or neither, and never a negative one.
    if ((header.width == 0) != (header.height == 0) || header.width < 0 || header.height < 0)
        std::abort();
    return 0;
}
