// JPEG and WebP: their own decoders read the headers, which are not at fixed places.

#include "details/header_readers.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <webp/decode.h>

namespace pg::details::headers {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

} // namespace

PictureHeader ReadJpeg(std::string_view s) {
    // libjpeg reads the markers up to the frame header; a file cut short before it has no
    // size, which libjpeg reports as an error.
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
    };
    errors.manager.output_message = [](j_common_ptr) {}; // a cut file warns; nobody to tell
    PictureHeader header{PictureType::Jpeg};
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(s.data()),
                     static_cast<unsigned long>(s.size()));
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
            header = Sized(PictureType::Jpeg, info.image_width, info.image_height);
    }
    jpeg_destroy_decompress(&info);
    return header;
}

PictureHeader ReadWebp(std::string_view s) {
    int width = 0, height = 0;
    if (!WebPGetInfo(reinterpret_cast<const uint8_t*>(s.data()), s.size(), &width, &height))
        return {PictureType::Webp};
    return Sized(PictureType::Webp, width, height);
}

} // namespace pg::details::headers
