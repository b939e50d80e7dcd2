#pragma once

// The message the style-sheet kind ends with in the window: the files it wrote, those that held
// a sheet already, and every sheet it could not save, with why.

#include "extract/harvest.h"

#include <string>

namespace pg::extract {

// "已保存a.css、b (2).css，已存在c.css，你可以在『已保存资源列表』中找到。" with each part only
// when it names a file, then a line "保存失败：ADDRESS（无法连接服务器）" for each sheet not saved;
// "没有找到样式表" when the page has none.
std::string StyleSheetsMessage(const StyleSheetSaves& saves);

} // namespace pg::extract
