#pragma once

// Where a saved file came from, kept with the file as Chromium and Firefox keep it on Linux:
// the extended attributes "user.xdg.origin.url" (the item's address) and
// "user.xdg.referrer.url" (the page it was found on). Best effort: a file system without
// extended attributes still saves, it just keeps no origin.

#include <cstdio>
#include <string>

namespace pg::platform {

struct FileOrigin {
    std::string address;  // what was saved
    std::string referrer; // the page (or frame, or style sheet) that named it; may be empty
    bool operator==(const FileOrigin&) const = default;
};

// Writes the origin onto an open file (an AtomicFile's stream, before it is put in place), the
// addresses without user names, passwords or fragments. Whatever fails is passed over.
void MarkOrigin(std::FILE* file, const FileOrigin& origin);

// The origin kept with the file at `path`; empty parts where there is none.
FileOrigin ReadOrigin(const std::string& path);

} // namespace pg::platform
