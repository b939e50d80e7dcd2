#include "library/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <memory>

namespace pg::library {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// to the decoder with the message kept.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Libjpeg also warns about damaged data it can read past; a damaged picture is no preview.
void OnWarning(j_common_ptr info, int level) {
    if (level < 0)
        OnError(info);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

DecodedPicture DecodeJpegFile(const std::string& path, long long maxPixels, std::stop_token stop) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw JpegError(path + ": cannot be read");
    DecodedPicture picture;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnWarning;
    // Nothing with a destructor is made between here and the end of decoding.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        throw JpegError(path + ": " + errors.message);
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    const long long width = info.image_width, height = info.image_height;
    if (width * height > maxPixels) {
        jpeg_destroy_decompress(&info);
        throw JpegTooLarge(path, width, height);
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    const size_t stride = static_cast<size_t>(info.output_width) * 3;
    picture.rgb.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        if (info.output_scanline % 64 == 0 && stop.stop_requested()) {
            jpeg_destroy_decompress(&info);
            throw JpegError(path + ": stopped");
        }
        JSAMPROW row = picture.rgb.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

} // namespace pg::library
