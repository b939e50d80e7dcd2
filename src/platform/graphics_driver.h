#pragma once

#include <string_view>

namespace pg::platform {

// Whether an OpenGL renderer, by the name its driver gives (GL_RENDERER), draws on the CPU:
// Mesa's llvmpipe, softpipe and swrast, and Windows' basic render driver under WSL. Those
// emulate the graphics card, so composing a window through them costs more than plain raster.
bool IsSoftwareRasteriser(std::string_view renderer);

} // namespace pg::platform
