/*
 * Checks that IsSoftwareRasteriser can tell from the renderer's name alone whether drawing falls
 * to the processor.
 */
#include "platform/graphics_driver.h"

#include <gtest/gtest.h>

namespace pg::platform {
namespace {

TEST(GraphicsDriverTest, softwareRasterisersAreToldFromGraphicsCards) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // The Radeon's name contains LLVM just as llvmpipe's does, so that word must not decide. An
    // empty name is not taken for software.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) UHD Graphics)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

} // namespace
} // namespace pg::platform
