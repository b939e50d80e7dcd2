#include "save/failure_text.h"

#include <vector>

namespace pg::save {

std::string FailureReason(const SaveOutcome& outcome) {
    using platform::FetchFailure;
    switch (outcome.cause) {
    case FetchFailure::HttpStatus:
        if (outcome.status == 401 || outcome.status == 403)
            return "拒绝访问";
        if (outcome.status == 404 || outcome.status == 410)
            return "文件不存在";
        if (platform::IsBusyStatus(outcome.status))
            return "服务器繁忙";
        if (outcome.status >= 500 && outcome.status < 600)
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

std::string ShortenedInMiddle(std::string_view text, size_t maxCharacters) {
    // Where each character starts.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    if (starts.size() <= maxCharacters || maxCharacters < 3)
        return std::string(text);
    const size_t keep = maxCharacters - 1; // one for "…"
    const size_t head = (keep + 1) / 2, tail = keep - head;
    return std::string(text.substr(0, starts[head])) + "…" +
           std::string(text.substr(starts[starts.size() - tail]));
}

std::string FailedSaveHint(const SaveOutcome& outcome, size_t maxAddressCharacters) {
    return "保存失败：" + ShortenedInMiddle(outcome.address, maxAddressCharacters) + "  " +
           FailureReason(outcome);
}

} // namespace pg::save
