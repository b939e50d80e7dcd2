#include "platform/child_processes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pg::platform {

std::vector<ChildProcessInfo> ChildProcessesOf(pid_t parent) {
    std::vector<ChildProcessInfo> children;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the command may hold blanks, so read from its ")".
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        ChildProcessInfo child;
        pid_t ppid = 0;
        rest >> child.state >> ppid;
        if (ppid != parent)
            continue;
        child.pid = static_cast<pid_t>(std::stol(name));
        child.command = line.substr(open + 1, close - open - 1);
        children.push_back(std::move(child));
    }
    return children;
}

} // namespace pg::platform
