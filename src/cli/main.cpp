/*
 * Passes the arguments after the program name and the standard streams to RunCli, whose result is
 * the exit code.
 */
#include "cli/cli_runner.h"

#ifdef PG_WITH_BROWSER
#include "cli/headless_extraction.h"
#endif

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Keeps its default value in a build without PG_WITH_BROWSER.
    pg::cli::ExtractRunner extract;
#ifdef PG_WITH_BROWSER
    extract = [](const pg::cli::ExtractRequest& request, std::ostream& out, std::ostream& err) {
        return pg::cli::RunHeadlessExtraction(request, out, err, ::isatty(STDERR_FILENO) == 1);
    };
#endif
    return pg::cli::RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                           std::cerr, extract);
}
