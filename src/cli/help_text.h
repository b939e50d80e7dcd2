#pragma once

// What pagegleaner-cli says about its use: the usage of every command, and each command's
// options, as --help prints them.

#include <optional>
#include <string>

namespace pg::cli {

// Every command's usage line, and how to ask for a command's options.
const char* UsageText();

// One command's usage, what it does and its options; nothing for an unknown command.
std::optional<std::string> CommandHelp(const std::string& command);

} // namespace pg::cli
