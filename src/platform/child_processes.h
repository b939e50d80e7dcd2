#pragma once

// The child processes of a process, as /proc tells them.

#include <string>
#include <sys/types.h>
#include <vector>

namespace pg::platform {

struct ChildProcessInfo {
    pid_t pid = 0;
    std::string command; // the kernel's short name of the program, at most 15 bytes
    char state = 0;      // 'R', 'S', 'Z' (a zombie, ended and not collected) …
};

// The processes whose parent is `parent` right now.
std::vector<ChildProcessInfo> ChildProcessesOf(pid_t parent);

} // namespace pg::platform
