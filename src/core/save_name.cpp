/*
 * Turns addresses and free text into file names. SaveName takes the last segment of AddressPath,
 * decodes its percent-escapes, refuses what cannot name a file, and lets Replaced turn the
 * remaining unwanted characters into "_". SafeNamePart folds white space first, then replaces,
 * then cuts by characters, while NameCutTo and FittedName cut by bytes and use SplitName to keep a
 * short extension.
 */
#include "core/save_name.h"

#include "core/encoding.h"
#include "core/hidden_characters.h"
#include "core/percent_encoding.h"
#include "core/text.h"

#include <algorithm>

namespace pg::core {

namespace {

// "/" and the characters removable drives refuse become "_", and so do invisible format
// characters (a bidirectional override above all, which would make "rtl\u202Egnp.sh" show as
// "rtlhs.png"); control bytes and bytes that are no UTF-8 too when `bytesToo`.
std::string Replaced(std::string_view text, bool bytesToo) {
    // A single byte handed to the callback stays when `bytesToo` is false, so SaveName has to
    // refuse control bytes itself before it calls this.
    std::string safe = ReplaceHidden(text, [bytesToo](std::string_view bytes) {
        return bytes.size() == 1 && !bytesToo ? std::string(bytes) : std::string("_");
    });
    for (char& c : safe) {
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return safe;
}

} // namespace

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
    // A segment such as "%E7" decodes to a lone byte that is no UTF-8, so the name keeps the
    // escape as written.
    if (!IsValidUtf8(name))
        name = std::string(segment);
    // Checked after decoding, because "a%2Fb" and "%2E%2E" only show their slash or dots then.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return std::nullopt;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            return std::nullopt;
    }
    return Replaced(name, false);
}

NameParts SplitName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string SafeNameCharacters(std::string_view text) {
    return Replaced(text, true);
}

std::string SafeNamePart(std::string_view text, size_t maxCharacters) {
    // A title's line breaks and runs of spaces are one space, as the browser shows them.
    std::string spaced;
    for (const char c : TrimView(text)) {
        const bool space = std::string_view(" \t\n\r\f\v").find(c) != std::string_view::npos;
        if (!space)
            spaced += c;
        else if (!spaced.ends_with(' '))
            spaced += ' ';
    }
    const std::string safe = SafeNameCharacters(spaced);
    size_t characters = 0;
    for (size_t i = 0; i < safe.size(); ++i) {
        // Only bytes that start a character are counted. With a limit of 3, "abcd" returns at "d",
        // where the count is already 3, and the trim drops a space left at the cut.
        if ((static_cast<unsigned char>(safe[i]) & 0xC0) != 0x80 && characters++ == maxCharacters)
            return std::string(TrimView(std::string_view(safe).substr(0, i)));
    }
    return safe;
}

std::string NameCutTo(std::string_view name, size_t maxBytes) {
    if (name.size() <= maxBytes)
        return std::string(name);
    NameParts parts = SplitName(name);
    if (parts.extension.size() > 16)
        parts = {std::string(name), {}};
    // The extension's bytes come out of the limit: 240 with ".png" leaves 236 for the stem.
    size_t cut = maxBytes - std::min(maxBytes, parts.extension.size());
    // Never inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(name.substr(0, cut)) + parts.extension;
}

std::string FittedName(std::string name) {
    // Names of 241 to 255 bytes pass uncut; the shorter limit applies only once a name is over
    // 255.
    return name.size() <= kMaxNameBytes ? name : NameCutTo(name, kMaxNameBytes - 15);
}

} // namespace pg::core
