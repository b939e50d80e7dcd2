#include "library/preview_decoding.h"

#include "core/text.h"
#include "library/jpeg_decoder.h"
#include "library/saved_files.h"

#include <QImageReader>
#include <cstring>

namespace pg::library {

namespace {

PreviewOutcome TooLarge(long long width, long long height) {
    PreviewOutcome outcome;
    outcome.kind = PreviewOutcome::Kind::TooLarge;
    outcome.width = width;
    outcome.height = height;
    return outcome;
}

PreviewOutcome DecodeJpeg(const std::string& path, std::stop_token stop) {
    try {
        const DecodedPicture decoded = DecodeJpegFile(path, kMaxDecodedPixels, stop);
        QImage picture(decoded.width, decoded.height, QImage::Format_RGB888);
        if (picture.isNull()) // Qt could not allocate it
            return TooLarge(decoded.width, decoded.height);
        const size_t stride = static_cast<size_t>(decoded.width) * 3;
        for (int y = 0; y < decoded.height; ++y)
            std::memcpy(picture.scanLine(y), decoded.rgb.data() + stride * y, stride);
        return {PreviewOutcome::Kind::Picture, std::move(picture)};
    } catch (const JpegTooLarge& e) {
        return TooLarge(e.width, e.height);
    } catch (const JpegError&) {
        return {PreviewOutcome::Kind::DamagedJpeg, {}};
    }
}

PreviewOutcome DecodeOther(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > kMaxDecodedPixels)
        return TooLarge(size.width(), size.height());
    QImage picture = reader.read();
    if (picture.isNull())
        return {PreviewOutcome::Kind::NoPicture, {}};
    return {PreviewOutcome::Kind::Picture, std::move(picture)};
}

// Notes the picture's own size and scales it down to what a pane may show of it.
PreviewOutcome Reduced(PreviewOutcome outcome) {
    if (outcome.kind != PreviewOutcome::Kind::Picture)
        return outcome;
    outcome.width = outcome.picture.width();
    outcome.height = outcome.picture.height();
    outcome.picture = FittedPicture(outcome.picture, {kPreviewSide, kPreviewSide});
    return outcome;
}

} // namespace

PreviewOutcome DecodePreview(const std::string& path, std::stop_token stop) {
    try {
        PreviewOutcome outcome = Reduced(
            PreviewKindOf(path) == PreviewKind::Jpeg ? DecodeJpeg(path, stop) : DecodeOther(path));
        outcome.origin = platform::ReadOrigin(path);
        return outcome;
    } catch (const std::bad_alloc&) {
        // Within the limit, yet more than this machine could give it.
        return TooLarge(0, 0);
    } catch (const std::exception&) {
        // The preview runs on a thread of its own: nothing may escape it.
        return {PreviewOutcome::Kind::Failed, {}};
    }
}

QSize FittedSize(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    return picture.scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1});
}

QImage FittedPicture(const QImage& picture, QSize box) {
    const QSize fitted = FittedSize(picture.size(), box);
    if (fitted.isEmpty() || fitted == picture.size())
        return picture;
    return picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::string CurrentFileHint(const std::string& path, const PreviewOutcome* outcome) {
    std::string hint = core::ReplaceAll(kCurrentFileHint, "%s", path);
    if (outcome && outcome->kind == PreviewOutcome::Kind::Picture)
        hint += "（" + std::to_string(outcome->width) + "×" + std::to_string(outcome->height) +
                " 像素）";
    if (outcome && !outcome->origin.referrer.empty())
        hint += "，来源：" + outcome->origin.referrer;
    return hint;
}

std::string TooLargeHint(const PreviewOutcome& outcome) {
    if (outcome.width <= 0 || outcome.height <= 0)
        return "图片太大，无法预览";
    return "图片太大，无法预览（" + std::to_string(outcome.width) + "×" +
           std::to_string(outcome.height) + " 像素）";
}

} // namespace pg::library
