#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Splits a fuzz input at its first NUL byte into two texts, so one input feeds two arguments.
inline std::pair<std::string_view, std::string_view> SplitInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    if (nul == std::string_view::npos)
        return {all, {}};
    return {all.substr(0, nul), all.substr(nul + 1)};
}
