#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace pg::library {

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decoded picture: width × height pixels, three bytes (red, green, blue) each, row by row.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Decodes a JPEG file with libjpeg-turbo. Throws JpegError when the file is no JPEG, is
// damaged, or cannot be read.
DecodedPicture DecodeJpegFile(const std::string& path);

} // namespace pg::library
