#pragma once

#include <stdexcept>
#include <stop_token>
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

// A JPEG whose header announces more pixels than the decoder is allowed: nothing was
// allocated for it.
class JpegTooLarge : public JpegError {
public:
    JpegTooLarge(const std::string& path, long long width, long long height)
        : JpegError(path + ": " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels is too large to decode"),
          width(width), height(height) {}
    long long width;
    long long height;
};

// Pictures larger than this are not decoded: about 100 megapixels, 300 MB of pixels.
inline constexpr long long kMaxDecodedPixels = 100'000'000;

// Decodes a JPEG file with libjpeg-turbo. The size in the header is checked before anything
// is allocated for the pixels: over `maxPixels`, JpegTooLarge. Throws JpegError when the file
// is no JPEG, is damaged, cannot be read, or `stop` is requested while it is decoded.
DecodedPicture DecodeJpegFile(const std::string& path, long long maxPixels = kMaxDecodedPixels,
                              std::stop_token stop = {});

} // namespace pg::library
