#pragma once

// The built-in pictures, drawn by the program or made at build time: the about picture, the
// banner and the help page's fallback.

#include <QPixmap>

namespace pg::extras {

inline constexpr const char* kMakerName = "Zelko 工作室";
inline constexpr const char* kMakerAddress = "www.zelko.example";
inline constexpr const char* kMakerMail = "service@zelko.example";

// 356 × 221: the product's name, its version 1.3, the maker, its web address and its e-mail,
// one a line. The web-address line lies at kAboutAddressLineY.
QPixmap AboutPicture();
inline constexpr int kAboutAddressLineY = 108; // top of the web-address line in the picture
inline constexpr int kAboutValueLeft = 114;    // where each line's value starts

// 1925 × 95: the maker's name and web address on a night sky.
QPixmap BannerPicture();

// A rendering of the bundled help page, made by scripts/screenshot.
QPixmap HelpPagePicture();

} // namespace pg::extras
