#include "core/file_url.h"

#include "core/percent_encoding.h"

namespace pg::core {

std::string FileUrl(const std::string& absolutePath) {
    return "file://" +
           PercentEncodeIf(absolutePath, [](unsigned char c) { return !IsPlainPathByte(c); });
}

} // namespace pg::core
