#pragma once

namespace pg::extract {

// The kinds of the kind list, by their index in it.
enum class DocKind {
    None = -1,
    Page = 0,
    Text = 1,
    Pictures = 2,
    Flash = 3,
    StyleSheets = 4,
    Other = 5
};

// The texts of the kind list, index by index.
inline constexpr const char* kDocKindTexts[] = {"原始网页",  "文字提取", "图片提取",
                                                "Flash提取", "CSS提取",  "其他提取"};

// Whether a kind's extraction ends in a report of the resource window.
constexpr bool HasReport(DocKind kind) {
    return kind == DocKind::Pictures || kind == DocKind::Flash || kind == DocKind::Other;
}

} // namespace pg::extract
