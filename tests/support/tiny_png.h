#pragma once

// The smallest valid PNG, one transparent pixel: browsers decode it, and a fixture can pad
// it after its end to make pictures of any size, or of bytes of their own.

#include <cstdint>
#include <string>
#include <zlib.h>

namespace pg::testing {

inline std::string TinyPng() {
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
        0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng);
}

// The same pixel with a chunk of the given type and data after its header, as a picture
// whose decoder warns about it.
inline std::string TinyPngWithChunk(const std::string& type, const std::string& data) {
    auto bigEndian = [](uint32_t n) {
        return std::string{char(n >> 24), char(n >> 16 & 0xFF), char(n >> 8 & 0xFF),
                           char(n & 0xFF)};
    };
    const std::string body = type + data;
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    std::string png = TinyPng();
    const size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    png.insert(afterHeader, bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(crc));
    return png;
}

} // namespace pg::testing
