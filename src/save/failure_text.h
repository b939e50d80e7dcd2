#pragma once

// How the window tells of a save that failed: a short reason in Chinese and the address cut to
// fit the hint line. The reason in English goes to the log; the command line keeps it.

#include "save/batch_saver.h"

#include <string>
#include <string_view>

namespace pg::save {

// 拒绝访问 (401, 403, and a page's item refused on this machine), 文件不存在 (404, 410),
// 服务器出错 (5xx), 连接超时, 无法连接服务器, 文件过大, 无法写入文件, or 下载失败 for the rest.
std::string FailureReason(const SaveOutcome& outcome);

// The text cut in its middle to at most `maxCharacters` characters, "…" standing for what
// was cut; never inside a UTF-8 character.
std::string ShortenedInMiddle(std::string_view text, size_t maxCharacters);

// "保存失败：ADDRESS  REASON", the address shortened to `maxAddressCharacters`.
std::string FailedSaveHint(const SaveOutcome& outcome, size_t maxAddressCharacters = 60);

} // namespace pg::save
