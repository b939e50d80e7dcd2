#pragma once

#include <string_view>

namespace pg::extract {

// Whether a browser shows an error page instead of the page asked for: the load failed (a
// network error, HTTP status 400 or above), or the body's markup holds one of the markers of
// an error page ("找不到网页", "无法", "取消", "not found", "notfound"; ASCII case ignored).
bool IsErrorPage(std::string_view bodyMarkup, bool loadFailed);

} // namespace pg::extract
