#pragma once

#include <string>

namespace pg::core {

// The file:// address of an absolute local path, with every byte an address may not hold
// as it is ("#", "?", "%", blanks, non-ASCII) percent-encoded.
std::string FileUrl(const std::string& absolutePath);

} // namespace pg::core
