#include "platform/graphics_driver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace pg::platform {

bool IsSoftwareRasteriser(std::string_view renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 5> kSoftware = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "basic render driver"};
    return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

} // namespace pg::platform
