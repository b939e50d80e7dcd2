#pragma once

namespace pg::browser {

// Has the windows compose in plain raster, not through OpenGL, when this machine's OpenGL is a
// software rasteriser (llvmpipe under Xvfb, a virtual machine without a graphics card). There
// every frame of a window holding a browser view went through a GPU emulated on the CPU, which
// cost more than drawing it in raster: the first frame alone held the start page up by a
// tenth of a second. A graphics card keeps OpenGL, and so does a user who chose a Qt Quick
// backend. After the application object is made and before any browser view or profile.
void ComposeInRasterOnSoftwareOpenGl();

} // namespace pg::browser
