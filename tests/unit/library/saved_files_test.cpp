#include "library/jpeg_decoder.h"
#include "library/saved_files.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace pg::library;
using pg::testing::TempFolder;
using Strings = std::vector<std::string>;

namespace {

class RecordingTrash : public pg::platform::FileTrash {
public:
    bool moveToTrash(const std::string& path) override {
        if (refused.count(std::filesystem::path(path).filename().string()))
            return false;
        trashed.push_back(path);
        std::error_code ec;
        return std::filesystem::remove(path, ec);
    }
    std::set<std::string> refused;
    Strings trashed;
};

} // namespace

TEST(PictureFolderOf, blankIsNoneAndRelativeIsBelowTheSettingsFolder) {
    const struct {
        const char* box;
        std::optional<std::string> folder;
    } cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\t", std::nullopt},
        {"/home/u/web", "/home/u/web"},
        {"web", "/etc/pg/web"},
        {"pics/2026", "/etc/pg/pics/2026"},
        {" /home/u/web", "/etc/pg/ /home/u/web"}, // the box's text is used as it stands
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFolderOf(c.box, "/etc/pg/"), c.folder) << "'" << c.box << "'";
}

TEST(SavedFiles, listsFilesNotFoldersHiddenOnesTooSortedByName) {
    TempFolder folder;
    for (const char* name : {"b.png", "A.GIF", ".hidden.css", "c.swf"})
        TempFolder::Write(folder.file(name), "x");
    std::filesystem::create_directory(folder.file("sub"));
    EXPECT_EQ(SavedFileNames(folder.path().string()),
              (Strings{".hidden.css", "A.GIF", "b.png", "c.swf"}));
    EXPECT_TRUE(SavedFileNames(folder.file("missing")).empty());

    Strings masked;
    ListFolderFiles(folder.slashed(), "gif", masked);
    EXPECT_EQ(masked, (Strings{folder.slashed() + "A.GIF"})) << "the mask is compared in capitals";
    Strings all;
    ListFolderFiles(folder.slashed(), " .* ", all);
    EXPECT_EQ(all.size(), 4u);
}

TEST(SavedFiles, previewKindGoesByTheExtensionInCapitals) {
    EXPECT_EQ(PreviewKindOf("/a/x.JPG"), PreviewKind::Jpeg);
    EXPECT_EQ(PreviewKindOf("/a/x.jpg"), PreviewKind::Jpeg);
    EXPECT_EQ(PreviewKindOf("/a/x.jpeg"), PreviewKind::Picture);
    EXPECT_EQ(PreviewKindOf("/a.jpg/x.png"), PreviewKind::Picture);
    EXPECT_EQ(PreviewKindOf("/a/x.swf"), PreviewKind::Picture);
    EXPECT_EQ(SavedFilePath("/a/web", "x.png"), "/a/web/x.png");
}

TEST(SavedFiles, deletingTrashesAndKeepsWhatTheTrashRefusesUntilTheUserSaysSo) {
    TempFolder folder;
    for (const char* name : {"a.gif", "b.gif", "c.gif", "kept.gif"})
        TempFolder::Write(folder.file(name), "x");
    RecordingTrash trash;
    trash.refused = {"b.gif"};
    const Strings refused =
        TrashSavedFiles(folder.path().string(), {"a.gif", "b.gif", "c.gif"}, trash);
    EXPECT_EQ(refused, Strings{"b.gif"});
    EXPECT_EQ(trash.trashed, (Strings{folder.file("a.gif"), folder.file("c.gif")}));
    EXPECT_EQ(SavedFileNames(folder.path().string()), (Strings{"b.gif", "kept.gif"}))
        << "nothing removed for good without asking";

    EXPECT_EQ(RemoveSavedFiles(folder.path().string(), {"b.gif", "gone.gif"}), 1);
    EXPECT_EQ(SavedFileNames(folder.path().string()), (Strings{"kept.gif"}));
}

TEST(SavedFiles, theQuestionNamesTheFilesOnOneLineEach) {
    EXPECT_EQ(RemoveForGoodQuestion({"a.gif", "rtl\xE2\x80\xAEgnp.sh", "b\nc.png"}),
              "以下文件无法移到回收站，要永久删除吗？\na.gif\nrtl%E2%80%AEgnp.sh\nb%0Ac.png");
    EXPECT_EQ(RemoveForGoodQuestion({"a", "b", "c", "d"}, 2),
              "以下文件无法移到回收站，要永久删除吗？\na\nb\n……（另有 2 个文件）");
}

TEST(JpegDecoder, decodesARealPictureAndRefusesDamagedOnes) {
    const std::string photo = std::string(PG_SOURCE_DIR) + "/resources/site/img/photo.jpg";
    const DecodedPicture picture = DecodeJpegFile(photo);
    EXPECT_GT(picture.width, 0);
    EXPECT_GT(picture.height, 0);
    EXPECT_EQ(picture.rgb.size(), static_cast<size_t>(picture.width) * picture.height * 3);

    TempFolder folder;
    const std::string bytes = TempFolder::Read(photo);
    TempFolder::Write(folder.file("cut.JPG"), bytes.substr(0, bytes.size() / 2));
    TempFolder::Write(folder.file("text.JPG"), "not a picture at all");
    TempFolder::Write(folder.file("empty.JPG"), "");
    for (const char* name : {"cut.JPG", "text.JPG", "empty.JPG", "missing.JPG"})
        EXPECT_THROW(DecodeJpegFile(folder.file(name)), JpegError) << name;
}

TEST(JpegDecoder, aHeaderClaimingBillionsOfPixelsIsRefusedBeforeDecoding) {
    TempFolder folder;
    TempFolder::Write(folder.file("bomb.JPG"), pg::testing::JpegBomb(65500, 65500));
    try {
        DecodeJpegFile(folder.file("bomb.JPG"));
        ADD_FAILURE() << "decoded";
    } catch (const JpegTooLarge& e) {
        EXPECT_EQ(e.width, 65500);
        EXPECT_EQ(e.height, 65500);
    }
    // Within the limit, the same cut file is merely damaged.
    TempFolder::Write(folder.file("small.JPG"), pg::testing::JpegBomb(64, 64));
    try {
        DecodeJpegFile(folder.file("small.JPG"));
    } catch (const JpegTooLarge&) {
        ADD_FAILURE() << "a small picture is not too large";
    } catch (const JpegError&) {
    }
}

TEST(SavedFiles, temporaryFilesOfSavesAreNotListedAndStaleOnesGo) {
    TempFolder folder;
    for (const char* name : {".pg-a1B2c3", ".pg-Old123", ".pg-longer1", "x.png"})
        TempFolder::Write(folder.file(name), "x");
    std::filesystem::last_write_time(folder.file(".pg-Old123"),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(25));
    EXPECT_EQ(SavedFileNames(folder.path().string()), (Strings{".pg-longer1", "x.png"}));
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path().string()), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.file(".pg-Old123")));
    EXPECT_TRUE(std::filesystem::exists(folder.file(".pg-a1B2c3"))) << "a save may be under way";
}
