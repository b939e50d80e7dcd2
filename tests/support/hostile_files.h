#pragma once

// Small files that claim far more than they hold, made by the tests themselves.

#include <string>

namespace pg::testing {

// A baseline JPEG of one grey component whose frame header announces width × height pixels,
// cut short right after its scan header: a few hundred bytes that a decoder sizing its buffers
// from the header would take gigabytes for.
inline std::string JpegBomb(int width, int height) {
    std::string jpeg("\xFF\xD8", 2);
    jpeg += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01'); // quantisation
    jpeg += std::string("\xFF\xC0\x00\x0B\x08", 5);                           // frame header
    jpeg += static_cast<char>(height >> 8);
    jpeg += static_cast<char>(height & 0xFF);
    jpeg += static_cast<char>(width >> 8);
    jpeg += static_cast<char>(width & 0xFF);
    jpeg += std::string("\x01\x01\x11\x00", 4);
    jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10); // scan header
    return jpeg + std::string(200, '\x00');
}

} // namespace pg::testing
