#pragma once

// The program as main() builds it, for the benchmarks that run it: its settings in a folder of
// the benchmark's own, and nothing opened on the desktop.

#include "app/program.h"
#include "platform/desktop_opener.h"

#include <string>

namespace pg::bench {

// Opening nothing: the program's pages must not reach the desktop during a benchmark.
class NoOpener : public platform::DesktopOpener {
public:
    void open(const std::string&, NoApplication) override {}
};

inline app::ProgramOptions BenchProgramOptions(const std::string& settingsFolder,
                                               NoOpener& opener) {
    app::ProgramOptions options;
    options.programFolder = std::string(PG_PROGRAM_DIR) + "/";
    options.settingsFolder = settingsFolder;
    options.opener = &opener;
    return options;
}

} // namespace pg::bench
