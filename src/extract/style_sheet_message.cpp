/*
 * Puts the message together in two parts: one sentence about the sheets now on disk, then one line
 * for each failure. Either part may be missing; only when all three lists are empty does the fixed
 * "none found" text stand in.
 */
#include "extract/style_sheet_message.h"

#include "platform/fetch_failure_words.h"

#include <vector>

namespace pg::extract {

namespace {

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : "、") + name;
    return text;
}

} // namespace

std::string StyleSheetsMessage(const StyleSheetSaves& saves) {
    if (saves.written.empty() && saves.present.empty() && saves.failed.empty())
        return "没有找到样式表";
    std::vector<std::string> clauses;
    if (!saves.written.empty())
        clauses.push_back("已保存" + Listed(saves.written));
    if (!saves.present.empty())
        clauses.push_back("已存在" + Listed(saves.present));
    std::string message;
    if (!clauses.empty()) {
        for (const auto& clause : clauses)
            message += clause + "，";
        message += "你可以在『已保存资源列表』中找到。";
    }
    for (const auto& failure : saves.failed) {
        // A break goes in only after earlier text, so a message made of failures alone does not
        // open with an empty line.
        if (!message.empty())
            message += "\n";
        message += "保存失败：" + failure.address + "（" +
                   platform::FetchFailureWords(failure.cause, failure.status) + "）";
    }
    return message;
}

} // namespace pg::extract
