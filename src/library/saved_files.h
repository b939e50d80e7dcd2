#pragma once

// The saved-file library's rules: which folder the picture path box names, what it lists, how
// a listed file's path is made, how a file is previewed, and deleting.

#include "platform/file_trash.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pg::library {

inline constexpr const char* kSavedListTitle = "已保存资源列表";
inline constexpr const char* kPreviewTitle = "图片预览";
inline constexpr const char* kBadFolderHint = "请选择一个合法的文件夹名称";
inline constexpr const char* kEnterPathMessage = "请输入路径";
inline constexpr const char* kNoSuchFolderMessage = "不存在文件夹：";
inline constexpr const char* kSelectFilesMessage = "请选择一个或多个文件。";
inline constexpr const char* kCurrentFileHint = "当前文件:%s";
inline constexpr const char* kNoApplicationMessage = "没有可以打开此文件的程序";
inline constexpr const char* kOpenSourcePageText = "打开来源网页";

// The folder the path box's text names: nothing when the text is blank; a relative text is
// taken below the settings file's folder (which ends with "/"), never the working folder.
std::optional<std::string> PictureFolderOf(std::string_view boxText,
                                           const std::string& settingsFolder);

// Appends `folder` followed by the name of every file (not folder) in it whose name holds the
// mask, compared in capitals; a mask that is blank or ".*" takes every file. `folder` ends with
// a separator. Failures end the listing quietly with what was appended so far.
void ListFolderFiles(const std::string& folder, std::string_view mask,
                     std::vector<std::string>& list);

// The names of the folder's files, sorted by name (folder order is arbitrary here); the
// temporary files of saves under way are not among them.
std::vector<std::string> SavedFileNames(const std::string& folder);

// Removes the temporary files that saves left in the folder when they could not clean up (the
// program was killed) and that are older than `age`. Returns how many went.
int RemoveStaleTemporaryFiles(const std::string& folder,
                              std::chrono::seconds age = std::chrono::hours(24));

// A listed file's path: the folder, "/" and the entry.
std::string SavedFilePath(const std::string& folder, const std::string& entry);

// How a file is previewed: ".JPG" in any letter case through the JPEG decoder, everything else
// through the general picture loader (and, when that cannot read it, the desktop).
enum class PreviewKind { Jpeg, Picture };
PreviewKind PreviewKindOf(std::string_view path);

inline constexpr const char* kRemoveForGoodQuestion = "以下文件无法移到回收站，要永久删除吗？";

// Moves each named file of the folder into the trash. Returns the entries the trash could not
// take, in order: they are still there.
std::vector<std::string> TrashSavedFiles(const std::string& folder,
                                         const std::vector<std::string>& entries,
                                         platform::FileTrash& trash);

// The question asked before the entries the trash refused are removed for good: the question,
// then one name a line (hidden characters shown encoded), at most `shown` of them and a count
// of the rest.
std::string RemoveForGoodQuestion(const std::vector<std::string>& entries, size_t shown = 20);

// Removes the named files of the folder for good, once the user has said so. A file that
// cannot be removed is passed over. Returns how many went.
int RemoveSavedFiles(const std::string& folder, const std::vector<std::string>& entries);

} // namespace pg::library
