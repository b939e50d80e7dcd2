#include "core/save_name.h"

#include "core/encoding.h"
#include "core/hidden_characters.h"
#include "core/percent_encoding.h"

namespace pg::core {

std::string_view AddressPath(std::string_view address) {
    const size_t scheme = address.find("://");
    if (scheme != std::string_view::npos) {
        const size_t slash = address.find('/', scheme + 3);
        address = slash == std::string_view::npos ? std::string_view() : address.substr(slash);
    }
    return address.substr(0, address.find_first_of("?#"));
}

std::optional<std::string> SaveName(std::string_view address) {
    const std::string_view path = AddressPath(address);
    const size_t slash = path.rfind('/');
    const std::string_view segment =
        slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string name = PercentDecoded(segment);
    if (!IsValidUtf8(name))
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
    return ReplaceHidden(name, [](std::string_view bytes) {
        return bytes.size() == 1 ? std::string(bytes) : std::string("_");
    });
}

} // namespace pg::core
