#pragma once

// What the preview shows of a saved file, decoded off the window's thread: the file's bytes
// come from anyone, so a picture of any claimed size or damage is read within a pixel limit,
// and whatever goes wrong comes back as an outcome.

#include <QImage>
#include <stop_token>
#include <string>

namespace pg::library {

struct PreviewOutcome {
    enum class Kind {
        Picture,     // `picture` is shown
        TooLarge,    // more pixels than the preview decodes: said in the status line
        DamagedJpeg, // a ".JPG" the decoder refuses: the browser may still show it
        NoPicture,   // nothing this program reads: the desktop's application shows it
        Failed,      // the decoder failed in a way of its own: said in the status line
    };
    Kind kind = Kind::NoPicture;
    QImage picture;
    long long width = 0; // for TooLarge
    long long height = 0;
};

// Decodes the file as PreviewKindOf says: a ".JPG" through the JPEG decoder, the rest through
// Qt's picture reader; either refuses more than kMaxDecodedPixels before allocating them.
PreviewOutcome DecodePreview(const std::string& path, std::stop_token stop = {});

// The status line for a picture too large to preview.
std::string TooLargeHint(const PreviewOutcome& outcome);

inline constexpr const char* kPreviewFailedHint = "无法预览此文件";

} // namespace pg::library
