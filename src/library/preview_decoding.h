#pragma once

// What the preview shows of a saved file, decoded off the window's thread: the file's bytes
// come from anyone, so a picture of any claimed size or damage is read within a pixel limit,
// and whatever goes wrong comes back as an outcome.

#include "platform/file_origin.h"

#include <QImage>
#include <QSize>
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
    QImage picture;      // at most kPreviewSide on a side, for the pane to scale again
    long long width = 0; // the picture's own size, for Picture and TooLarge
    long long height = 0;
    platform::FileOrigin origin = {}; // where the file came from, when it says
};

// The longest side of the picture a decode hands over: more than a preview pane ever shows, so
// a resized pane scales it again without keeping a large picture.
inline constexpr int kPreviewSide = 1024;

// Decodes the file as PreviewKindOf says: a ".JPG" through the JPEG decoder, the rest through
// Qt's picture reader; either refuses more than kMaxDecodedPixels before allocating them. A
// picture is scaled down to kPreviewSide.
PreviewOutcome DecodePreview(const std::string& path, std::stop_token stop = {});

// The size a picture is shown at in a box: its own when it fits, else scaled down to fit with
// its proportions kept; never scaled up.
QSize FittedSize(QSize picture, QSize box);
// The picture at its FittedSize in the box, smoothly scaled; itself when it fits.
QImage FittedPicture(const QImage& picture, QSize box);

// The status line while a file is previewed: "当前文件:PATH", with "（W×H 像素）" once a
// picture's size is known and "，来源：PAGE" when the file names the page it came from.
std::string CurrentFileHint(const std::string& path, const PreviewOutcome* outcome = nullptr);

// The status line for a picture too large to preview.
std::string TooLargeHint(const PreviewOutcome& outcome);

inline constexpr const char* kPreviewFailedHint = "无法预览此文件";

} // namespace pg::library
