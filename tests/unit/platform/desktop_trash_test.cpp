#include "platform/desktop_trash.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using pg::testing::TempFolder;

TEST(DesktopTrash, aTrashedFileCanBePutBackAndNamesNeverClash) {
    TempFolder home;
    pg::platform::DesktopTrash trash(home.slashed() + ".local/share");
    std::filesystem::create_directory(home.file("web"));
    for (int round = 0; round < 2; ++round) {
        TempFolder::Write(home.file("web/a b.gif"), "round " + std::to_string(round));
        ASSERT_TRUE(trash.moveToTrash(home.file("web/a b.gif")));
        EXPECT_FALSE(std::filesystem::exists(home.file("web/a b.gif")));
    }
    const std::string files = home.slashed() + ".local/share/Trash/files/";
    const std::string info = home.slashed() + ".local/share/Trash/info/";
    EXPECT_EQ(TempFolder::Read(files + "a b.gif"), "round 0");
    EXPECT_EQ(TempFolder::Read(files + "a b.gif.2"), "round 1");
    const std::string note = TempFolder::Read(info + "a b.gif.trashinfo");
    EXPECT_EQ(note.rfind("[Trash Info]\nPath=", 0), 0u) << note;
    EXPECT_NE(note.find("/web/a%20b.gif\nDeletionDate="), std::string::npos) << note;
    EXPECT_TRUE(std::filesystem::exists(info + "a b.gif.2.trashinfo"));

    EXPECT_FALSE(trash.moveToTrash(home.file("web/missing.gif")));
    EXPECT_FALSE(trash.moveToTrash(home.file("web"))) << "folders are not for this trash";
}

// The note's date is the local time of the trash's clock, as the desktop's file manager reads it.
TEST(DesktopTrash, theNoteIsDatedByTheClockInLocalTime) {
    const char* zone = std::getenv("TZ");
    const std::string oldZone = zone ? zone : "";
    setenv("TZ", "CST-8", 1); // eight hours east of UTC, as China
    tzset();
    TempFolder home;
    const pg::core::TestClock clock(1798772645000); // 2027-01-01 03:04:05 UTC
    pg::platform::DesktopTrash trash(home.slashed() + ".local/share",
                                     pg::platform::RealFileSystemOf, clock);
    TempFolder::Write(home.file("a.gif"), "a");
    ASSERT_TRUE(trash.moveToTrash(home.file("a.gif")));
    const std::string note =
        TempFolder::Read(home.slashed() + ".local/share/Trash/info/a.gif.trashinfo");
    EXPECT_NE(note.find("\nDeletionDate=2027-01-01T11:04:05\n"), std::string::npos) << note;
    if (zone)
        setenv("TZ", oldZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

namespace {

using pg::platform::DesktopTrash;
namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Files the trash once refused or lost, made in `folder`: a name as long as names go, a FIFO,
// a link to another file system, a link to nothing, and a plain picture.
std::vector<std::string> AwkwardFiles(const fs::path& folder) {
    fs::create_directories(folder);
    const std::string longName = std::string(246, 'x') + ".gif";
    TempFolder::Write((folder / longName).string(), "long");
    EXPECT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/proc/version", folder / "elsewhere.lnk");
    fs::create_symlink(folder / "gone", folder / "dangling.lnk");
    TempFolder::Write((folder / "clash.gif").string(), "picture");
    return {longName, "pipe", "elsewhere.lnk", "dangling.lnk", "clash.gif"};
}

// Trashes the files and checks that each left its folder and stands in `trash`, noted.
void ExpectAllTrashed(DesktopTrash& trash, const fs::path& folder,
                      const std::vector<std::string>& names, const fs::path& trashFolder) {
    for (const auto& name : names) {
        EXPECT_TRUE(trash.moveToTrash((folder / name).string())) << name;
        EXPECT_FALSE(Exists(folder / name)) << name;
    }
    size_t notes = 0;
    for (const auto& note : fs::directory_iterator(trashFolder / "info")) {
        ++notes;
        const std::string name = note.path().filename().string();
        EXPECT_TRUE(Exists(trashFolder / "files" / name.substr(0, name.size() - 10))) << name;
    }
    EXPECT_EQ(notes, names.size());
}

} // namespace

TEST(DesktopTrash, awkwardFilesOnTheHomeFileSystemAllReachTheHomeTrash) {
    TempFolder home;
    const fs::path trashFolder = home.path() / ".local/share/Trash";
    fs::create_directories(trashFolder / "files");
    // A name already in files/ without its note: the trash takes the next name.
    TempFolder::Write((trashFolder / "files/clash.gif").string(), "older");
    DesktopTrash trash(home.slashed() + ".local/share");
    const auto names = AwkwardFiles(home.path() / "web");
    ExpectAllTrashed(trash, home.path() / "web", names, trashFolder);
    EXPECT_EQ(TempFolder::Read((trashFolder / "files/clash.gif").string()), "older");
    EXPECT_EQ(TempFolder::Read((trashFolder / "files/clash.gif.2").string()), "picture");
    EXPECT_TRUE(fs::is_symlink(trashFolder / "files/dangling.lnk")) << "a link goes as the link";
    // The long name is shortened in the trash; its note keeps the whole original path.
    const std::string longName = names[0];
    const std::string shortened = pg::platform::TrashEntryName(longName, 1);
    EXPECT_EQ(TempFolder::Read((trashFolder / "files" / shortened).string()), "long");
    const std::string note =
        TempFolder::Read((trashFolder / "info" / (shortened + ".trashinfo")).string());
    EXPECT_NE(note.find("/web/" + longName + "\nDeletionDate="), std::string::npos) << note;
}

TEST(DesktopTrash, filesOnAnotherFileSystemGoToTheTrashAtItsTop) {
    TempFolder home;
    const fs::path usb = home.path() / "media/usb";
    fs::create_directories(usb);
    // The stick is a file system of its own, as far as the trash can tell.
    const auto fileSystemOf = [usb](const std::string& path) -> std::optional<dev_t> {
        if (path.rfind(usb.string(), 0) == 0)
            return 4242;
        return pg::platform::RealFileSystemOf(path);
    };
    DesktopTrash trash(home.slashed() + ".local/share", fileSystemOf);
    const auto names = AwkwardFiles(usb / "pictures");
    const fs::path own = usb / (".Trash-" + std::to_string(::getuid()));
    ExpectAllTrashed(trash, usb / "pictures", names, own);
    EXPECT_FALSE(Exists(home.path() / ".local/share/Trash/files/clash.gif"));
    const std::string note = TempFolder::Read((own / "info/clash.gif.trashinfo").string());
    EXPECT_NE(note.find("\nPath=pictures/clash.gif\n"), std::string::npos)
        << "relative to the top of the stick: " << note;

    // The administrator's shared .Trash, sticky, is used before the user's own one; a link
    // standing where it should be is not.
    fs::create_directory(usb / ".Trash");
    fs::permissions(usb / ".Trash", fs::perms::all | fs::perms::sticky_bit);
    TempFolder::Write((usb / "pictures/b.png").string(), "b");
    ASSERT_TRUE(trash.moveToTrash((usb / "pictures/b.png").string()));
    EXPECT_TRUE(Exists(usb / ".Trash" / std::to_string(::getuid()) / "files/b.png"));
    fs::remove_all(usb / ".Trash");
    fs::create_directory_symlink(home.path(), usb / ".Trash");
    TempFolder::Write((usb / "pictures/c.png").string(), "c");
    ASSERT_TRUE(trash.moveToTrash((usb / "pictures/c.png").string()));
    EXPECT_TRUE(Exists(own / "files/c.png"));
}

TEST(DesktopTrash, aRealSecondFileSystemWhereTheTestMayMountOne) {
    TempFolder home;
    const fs::path usb = home.path() / "usb";
    fs::create_directories(usb);
    // A mount of this process's own, gone with it.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("pg-test", usb.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    DesktopTrash trash(home.slashed() + ".local/share");
    const auto names = AwkwardFiles(usb / "pictures");
    ExpectAllTrashed(trash, usb / "pictures", names,
                     usb / (".Trash-" + std::to_string(::getuid())));
    ::umount2(usb.c_str(), MNT_DETACH);
}

TEST(DesktopTrash, aTooLongNameIsShortenedBeforeItsExtensionAndNeverInsideACharacter) {
    using pg::platform::TrashEntryName;
    EXPECT_EQ(TrashEntryName("a.gif", 1), "a.gif");
    EXPECT_EQ(TrashEntryName("a.gif", 3), "a.gif.3");
    const std::string longName = std::string(250, 'x') + ".gif";
    EXPECT_EQ(TrashEntryName(longName, 1), std::string(241, 'x') + ".gif");
    EXPECT_EQ(TrashEntryName(longName, 12), std::string(238, 'x') + ".gif.12");
    // "图" is three bytes: a cut never splits one.
    std::string chinese;
    for (int i = 0; i < 83; ++i)
        chinese += "图";
    const std::string cut = TrashEntryName(chinese + ".png", 1);
    EXPECT_LE(cut.size() + 10, 255u);
    EXPECT_EQ((cut.size() - 4) % 3, 0u) << cut;
    EXPECT_TRUE(cut.ends_with(".png"));
}
