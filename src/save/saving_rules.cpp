#include "save/saving_rules.h"

#include "core/encoding.h"
#include "core/hidden_characters.h"
#include "core/text.h"

#include <array>
#include <set>
#include <utility>

namespace pg::save {

namespace {

// Where the host of "scheme://host/…" starts and ends; both npos without a scheme.
std::pair<size_t, size_t> HostBounds(std::string_view address) {
    const size_t scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return {std::string_view::npos, std::string_view::npos};
    return {scheme + 3, address.find_first_of("/?#", scheme + 3)};
}

// The path of an address: after "scheme://host", up to its query or fragment.
std::string_view PathOf(std::string_view address) {
    const auto [host, hostEnd] = HostBounds(address);
    if (host != std::string_view::npos) {
        const size_t slash = address.find('/', host);
        address = slash == std::string_view::npos ? std::string_view() : address.substr(slash);
    }
    return address.substr(0, address.find_first_of("?#"));
}

bool PathHolds(std::string_view address, const std::array<std::string_view, 5>& marks) {
    const std::string path = core::AsciiLower(PathOf(address));
    for (const auto mark : marks) {
        if (path.find(mark) != std::string::npos)
            return true;
    }
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string HostOf(std::string_view address) {
    const auto [host, hostEnd] = HostBounds(address);
    if (host == std::string_view::npos)
        return {};
    return core::AsciiLower(address.substr(
        host, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - host));
}

bool IsPageAddress(std::string_view address) {
    return PathHolds(address, {".html", ".htm", ".asp", ".php", ".jsp"});
}

bool IsArchiveAddress(std::string_view address) {
    return PathHolds(address, {".rar", ".exe", ".zip", ".dat", ".tar"});
}

std::optional<std::string> SaveName(std::string_view address) {
    const std::string_view path = PathOf(address);
    const size_t slash = path.rfind('/');
    const std::string_view segment =
        slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string name = PercentDecoded(segment);
    if (!core::IsValidUtf8(name))
        name = std::string(segment);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return std::nullopt;
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            return std::nullopt;
        if (std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    // An invisible format character (a bidirectional override above all) would make the name
    // show as another: "rtl\u202Egnp.sh" as "rtlhs.png".
    return core::ReplaceHidden(name, [](std::string_view bytes) {
        return bytes.size() == 1 ? std::string(bytes) : std::string("_");
    });
}

std::vector<std::optional<std::string>> BatchNames(const std::vector<std::string>& addresses) {
    std::vector<std::optional<std::string>> names;
    std::set<std::string> taken;
    for (const auto& address : addresses) {
        auto name = SaveName(address);
        if (name && !taken.insert(*name).second) {
            const size_t dot = name->rfind('.');
            const bool hasExtension = dot != std::string::npos && dot > 0;
            const std::string stem = hasExtension ? name->substr(0, dot) : *name;
            const std::string extension = hasExtension ? name->substr(dot) : std::string();
            for (int n = 2;; ++n) {
                std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
                if (taken.insert(candidate).second) {
                    name = std::move(candidate);
                    break;
                }
            }
        }
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace pg::save
