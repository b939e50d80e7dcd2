#pragma once

// The folder dialogs' rules, without the dialogs.

#include <optional>
#include <string>
#include <string_view>

namespace pg::dialogs {

inline constexpr const char* kFolderChooserCaption = "文件夹选择";
inline constexpr const char* kNewFolderCaption = "新建文件夹";
inline constexpr const char* kChooseAPathMessage = "请选择一个路径";
inline constexpr const char* kEnterAFolderMessage = "请输入一个文件夹";
// Save-all-as's naming choices.
inline constexpr const char* kFolderPerPageText = "按网页建立子文件夹";
inline constexpr const char* kNamePreviewPrefix = "第一个文件：";
inline constexpr const char* kBadTemplateText =
    "模板有误：字段只能是 {name} {ext} {n} {n:03} {page} {host} {date}，且不能含有 /";
inline constexpr const char* kBadTemplateMessage = "文件名模板有误，请修改";

// The folder a confirmation keeps: the selected path as it is, unless it is blank.
std::optional<std::string> ConfirmedFolder(const std::string& selectedPath);

// The name a confirmation in the new-folder dialog keeps: the text without surrounding blanks
// and control bytes. Nothing when it is empty, starts with "/" or holds a ".." part, so a new
// folder always lands inside the selected one. "a/b" is two levels.
std::optional<std::string> AcceptedFolderName(std::string_view text);

// The new folder's path inside the selected one; nothing when no folder is selected.
std::optional<std::string> NewFolderPath(const std::string& selectedFolder,
                                         const std::string& name);

} // namespace pg::dialogs
