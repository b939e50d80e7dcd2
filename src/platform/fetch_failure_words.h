#pragma once

// How the window tells why a fetch failed: a short reason in Chinese. The reason in English
// goes to the log, and the command line keeps it.

#include "platform/http_client.h"

#include <string>

namespace pg::platform {

// 拒绝访问 (401, 403, and a page's item refused on this machine), 文件不存在 (404, 410),
// 服务器繁忙 (429, 503), 服务器出错 (other 5xx), 连接超时, 无法连接服务器, 文件过大,
// 无法写入文件, or 下载失败 for the rest.
std::string FetchFailureWords(FetchFailure cause, long status);

} // namespace pg::platform
