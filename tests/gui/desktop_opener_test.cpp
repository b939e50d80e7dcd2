// Opening files and pages with the desktop's application, as the window program does: every
// opener that ends is collected by the desktop, none is left to the program as a zombie.

#include "core/text.h"
#include "gui_helpers.h"
#include "platform/child_processes.h"
#include "platform/desktop_opener.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace pg::testing;

namespace {

// The state of each child process of this one whose command is `name`.
std::vector<char> ChildStates(const std::string& name) {
    std::vector<char> states;
    for (const auto& child : pg::platform::ChildProcessesOf(::getpid())) {
        if (child.command == name)
            states.push_back(child.state);
    }
    return states;
}

} // namespace

TEST(DesktopOpenerTest, tenOpensLeaveNoDefunctProcess) {
    TempFolder folder;
    const std::string bin = folder.slashed() + "bin";
    std::filesystem::create_directories(bin);
    // Like the real one, it starts a program of its own and leaves it running.
    TempFolder::Write(bin + "/xdg-open", "#!/bin/sh\n(sleep 0.1 &)\necho \"$1\" >> \"" +
                                             folder.slashed() + "opened\"\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    pg::platform::XdgDesktopOpener opener;
    for (int i = 0; i < 10; ++i)
        opener.open(folder.slashed() + "file" + std::to_string(i) + ".png");
    setenv("PATH", path.c_str(), 1);

    ASSERT_TRUE(WaitUntil([&] {
        return pg::core::SplitLines(TempFolder::Read(folder.slashed() + "opened")).size() >= 10;
    }));
    // Every opener ends, and is collected: none is left behind as a zombie.
    EXPECT_TRUE(WaitUntil(
        [] { return ChildStates("xdg-open").empty() && ChildStates("sleep").empty(); }));
}

// The desktop has no application for a file when xdg-open says it failed, or when there is no
// xdg-open to ask; an opening that succeeds is not reported.
TEST(DesktopOpenerTest, aFailedOrMissingXdgOpenMeansNoApplication) {
    TempFolder folder;
    const std::string bin = folder.slashed() + "bin";
    std::filesystem::create_directories(bin);
    const std::string path = std::getenv("PATH");
    struct Case {
        const char* script; // nothing: no xdg-open at all
        bool noApplication;
    };
    for (const Case& c : {Case{"#!/bin/sh\nexit 3\n", true}, Case{"#!/bin/sh\nexit 4\n", true},
                          Case{"#!/bin/sh\nexit 0\n", false}, Case{nullptr, true}}) {
        std::filesystem::remove(bin + "/xdg-open");
        if (c.script) {
            TempFolder::Write(bin + "/xdg-open", c.script);
            std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        }
        setenv("PATH", bin.c_str(), 1);
        pg::platform::XdgDesktopOpener opener;
        int told = 0;
        opener.open(folder.slashed() + "data.bin", [&] { ++told; });
        setenv("PATH", path.c_str(), 1);
        // Collecting the ended opener and reporting its end are one step of the event loop.
        ASSERT_TRUE(WaitUntil(
            [&] { return ChildStates("xdg-open").empty() && (told > 0 || !c.noApplication); }));
        EXPECT_EQ(told, c.noApplication ? 1 : 0) << (c.script ? c.script : "no xdg-open");
    }
}
