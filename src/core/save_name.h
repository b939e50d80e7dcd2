#pragma once

// The one rule for the names of saved files, whatever is saved: pictures and Flash movies by a
// click or save-all, style sheets by an extraction.

#include <optional>
#include <string>
#include <string_view>

namespace pg::core {

// The path of an address: after "scheme://host", up to its query or fragment. An address
// without a scheme is all path.
std::string_view AddressPath(std::string_view address);

// The file name an address is saved under: the last segment of its path, without query and
// fragment, percent-escapes decoded when that gives UTF-8 (as browsers name downloads), and
// \ : * ? " < > | (which removable drives refuse) and invisible format characters (Unicode
// category Cf, such as bidirectional overrides) made "_". Nothing when no safe name can be
// made: empty, "." or "..", or holding "/" or a control byte once decoded.
std::optional<std::string> SaveName(std::string_view address);

// A file name as its stem and its extension (with the dot): "a.b.png" is "a.b" and ".png";
// a name whose only dot leads it (".htaccess") has no extension.
struct NameParts {
    std::string stem;
    std::string extension;
};
NameParts SplitName(std::string_view name);

// The text with "/", the characters SaveName replaces, control bytes, bytes that are no UTF-8
// and invisible format characters made "_", and nothing else changed.
std::string SafeNameCharacters(std::string_view text);

// Any text made fit to stand in a file or folder name, such as a page's title: "/", the
// characters SaveName replaces, control bytes, bytes that are no UTF-8 and invisible format
// characters become "_"; white space at either end goes, runs of it inside are one space, and at
// most `maxCharacters` are kept.
std::string SafeNamePart(std::string_view text, size_t maxCharacters = std::string_view::npos);

// The longest file name most Linux file systems take, in bytes.
inline constexpr size_t kMaxNameBytes = 255;

// The name cut to at most `maxBytes` at a character's boundary, its extension kept when that
// is at most 16 bytes (a longer one is part of the name); a shorter name as it is.
std::string NameCutTo(std::string_view name, size_t maxBytes);

// A name longer than `kMaxNameBytes` cut to 240 (room for " (99)"); a shorter one as it is.
std::string FittedName(std::string name);

} // namespace pg::core
