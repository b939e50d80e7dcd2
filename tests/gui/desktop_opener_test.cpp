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
    // Once no opener of ours runs any more, none may be left as a zombie either.
    ASSERT_TRUE(WaitUntil([] {
        for (const char* name : {"xdg-open", "sleep"}) {
            for (const char state : ChildStates(name)) {
                if (state != 'Z')
                    return false;
            }
        }
        return true;
    }));
    EXPECT_TRUE(ChildStates("xdg-open").empty());
    EXPECT_TRUE(ChildStates("sleep").empty());
}
