#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace pg::platform {

// Writes through an AtomicFile, so a failed write leaves no partial file and keeps an older
// file of that name. False when it could not.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// The path of `name` in the folder, with one "/" between them; the folder itself for no name,
// the name itself for no folder.
std::string PathInFolder(const std::string& folder, const std::string& name);

// Creates the folder and its missing parents; returns the folder as given. A folder that
// cannot be created shows up later, when something is written into it.
std::string EnsureFolder(const std::string& folder);

// The whole content of a file; empty when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The content of a regular file of at most `maxBytes`; nothing for a larger file, one that
// is no regular file (a FIFO, a device: opening those never waits), or one that cannot be
// read.
std::optional<std::string> ReadFileUpTo(const std::string& path, std::size_t maxBytes);

} // namespace pg::platform
