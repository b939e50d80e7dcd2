#pragma once

#include <optional>
#include <string>

namespace pg::platform {

// Writes through an AtomicFile, so a failed write leaves no partial file and keeps an older
// file of that name. False when it could not.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Creates the folder and its missing parents; returns the folder as given. A folder that
// cannot be created shows up later, when something is written into it.
std::string EnsureFolder(const std::string& folder);

// The whole content of a file; empty when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

} // namespace pg::platform
