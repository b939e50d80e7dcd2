/*
 * Recognises CPU renderers by looking for known names anywhere in the driver's renderer string,
 * ignoring ASCII case.
 */
#include "platform/graphics_driver.h"

#include "core/text.h"

#include <algorithm>
#include <array>
#include <string>

namespace pg::platform {

bool IsSoftwareRasteriser(std::string_view renderer) {
    const std::string lower = core::AsciiLower(renderer);
    // Must stay lower case, since they are searched for in the lowered string.
    static constexpr std::array<std::string_view, 5> kSoftware = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "basic render driver"};
    return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

} // namespace pg::platform
