/*
 * Turns a fetch's failure cause, and for HTTP failures the status code, into a short Chinese
 * reason, with one general reason for whatever has no words of its own.
 */
#include "platform/fetch_failure_words.h"

#include "platform/busy_hosts.h"

namespace pg::platform {

std::string FetchFailureWords(FetchFailure cause, long status) {
    switch (cause) {
    case FetchFailure::HttpStatus:
        if (status == 401 || status == 403)
            return "拒绝访问";
        if (status == 404 || status == 410)
            return "文件不存在";
        // Asked before the 5xx range: 503 lies in both and would otherwise read as 服务器出错.
        if (IsBusyStatus(status))
            return "服务器繁忙";
        if (status >= 500 && status < 600)
            return "服务器出错";
        return "下载失败";
    case FetchFailure::TimedOut:
        return "连接超时";
    case FetchFailure::NoConnection:
        return "无法连接服务器";
    case FetchFailure::TooLarge:
        return "文件过大";
    case FetchFailure::CannotWrite:
        return "无法写入文件";
    case FetchFailure::Cancelled:
    case FetchFailure::Other:
        break;
    }
    return "下载失败";
}

} // namespace pg::platform
